#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/graphics/ALookAndFeel.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
TEST(ALookAndFeel, IsTheDefaultUntilDeleted)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ALookAndFeel& installed = ALookAndFeel::InstallAsDefault();
    EXPECT_TRUE(ALookAndFeel::Exists());
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), &installed);
    {
        // A component created now uses it.
        juce::Component component;
        EXPECT_EQ(&component.getLookAndFeel(), &installed);
    }
    ALookAndFeel::Delete();
    EXPECT_FALSE(ALookAndFeel::Exists());
    // JUCE falls back to its own look and feel, never to the deleted one.
    EXPECT_EQ(dynamic_cast<ALookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    ALookAndFeel::Delete();
    ALookAndFeel::InstallAsDefault();
    EXPECT_TRUE(ALookAndFeel::Exists());
    ALookAndFeel::Delete();
}

TEST(TalveskImageManager, CachesImagesAndChecksTheCaseOfFileNames)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ::Talvesk::Test::TempDir folder("kv-images");
    const juce::File file(juce::String((folder.Path() / "Knob.png").string()));
    {
        juce::Image image(juce::Image::ARGB, 4, 3, true);
        image.setPixelAt(1, 1, juce::Colours::red);
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(stream.openedOk());
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
    }
    TalveskImageManager& images = *TalveskImageManager::GetInstance();
    const std::string path = file.getFullPathName().toStdString();
    const juce::Image first = images.GetImage(path);
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(first.getWidth(), 4);
    EXPECT_EQ(first.getPixelAt(1, 1), juce::Colours::red);
    EXPECT_EQ(images.GetCachedImageCount(), 1u);
    // Read once: the second request shares the cached pixels.
    EXPECT_TRUE(images.GetImage(path) == first);

    ::Talvesk::Test::LogCapture log;
    const std::string missing = (folder.Path() / "none.png").string();
    EXPECT_FALSE(images.GetImage(missing).isValid());
    EXPECT_FALSE(log.Matching("none.png").empty());
    EXPECT_EQ(images.GetCachedImageCount(), 1u);
    images.ReleaseImages();
    EXPECT_EQ(images.GetCachedImageCount(), 0u);

    const std::string wrongCase = (folder.Path() / "knob.png").string();
    EXPECT_TRUE(images.CheckFileNameCase(wrongCase));
    images.SetCaseCheckEnabled(true);
    EXPECT_FALSE(images.CheckFileNameCase(wrongCase));
    EXPECT_TRUE(images.CheckFileNameCase(path));
    EXPECT_TRUE(images.CheckFileNameCase(missing));
    images.ClearCaseCheckCache();
    images.SetCaseCheckEnabled(false);

    TalveskImageManager::Kill();
    EXPECT_FALSE(TalveskImageManager::Exists());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
