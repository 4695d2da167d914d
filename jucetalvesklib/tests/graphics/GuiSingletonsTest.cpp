#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/graphics/ALookAndFeel.h"
#include "jucetalvesklib/src/graphics/Fonts/AFont.h"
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

// Installing the look and feel reads no font: an instance without an editor never scans the
// installed typefaces. A window opened later still gets the icon font of the resources.
TEST(ALookAndFeel, AWindowOpenedAfterALazyStartStillGetsItsFonts)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const std::string previous = Resources::GetInstance()->GetResourcesFolder();
    Resources::GetInstance()->SetResourcesFolder(
        (::Talvesk::Test::SourceDir() / "kelvane/resources").string() + "/");
    ALookAndFeel::Delete();
    AFont::Kill();
    ALookAndFeel& look = ALookAndFeel::InstallAsDefault();
    EXPECT_FALSE(AFont::Exists() && AFont::GetInstance()->AreSystemFontsRead());

    std::unique_ptr<juce::Button> close(
        look.createDocumentWindowButton(juce::DocumentWindow::closeButton));
    auto* drawable = dynamic_cast<juce::DrawableButton*>(close.get());
    ASSERT_NE(drawable, nullptr);
    auto* icon = dynamic_cast<juce::DrawableText*>(drawable->getNormalImage());
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(AFont::GetInstance()->AreSystemFontsRead());
    // The icon font is the resources' file, not a fallback.
    EXPECT_EQ(AFont::GetInstance()->GetFontName(icon->getFont()), "Talvesk.ttf");
    EXPECT_FLOAT_EQ(icon->getFont().getHeight(), 60.0f);
    // Normal, over and down: white, then white darkened by 1/1.3 and by 0.625.
    const juce::Drawable* images[] = {drawable->getNormalImage(), drawable->getOverImage(),
                                      drawable->getDownImage()};
    const juce::uint8 greys[] = {255, 196, 159};
    for (int i = 0; i < 3; ++i)
    {
        const auto* text = dynamic_cast<const juce::DrawableText*>(images[i]);
        ASSERT_NE(text, nullptr) << i;
        EXPECT_EQ(text->getText(),
                  juce::String::charToString(static_cast<juce::juce_wchar>(0xE905)));
        EXPECT_EQ(text->getColour(), juce::Colour(greys[i], greys[i], greys[i])) << i;
    }
    // Its glyph paints white pixels.
    juce::Image image(juce::Image::ARGB, 60, 60, true);
    {
        juce::Graphics g(image);
        icon->draw(g, 1.0f);
    }
    int lit = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            lit += image.getPixelAt(x, y).getBrightness() > 0.9f ? 1 : 0;
    EXPECT_GT(lit, 20);
    ALookAndFeel::Delete();
    Resources::GetInstance()->SetResourcesFolder(previous);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
