// The toolkit's list of installed typefaces made on a thread of its own: fonts asked for while it
// is being made, from the message thread and another, wait for it and come out as without it
// (under the thread checker, a path that reaches the toolkit's list without waiting is a race).
#include "jucetalvesklib/src/graphics/Fonts/TypefaceScan.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <thread>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/graphics/ALookAndFeel.h"
#include "jucetalvesklib/src/graphics/Fonts/AFont.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
const std::filesystem::path kScannedMonoFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

TEST(TypefaceScanTest, FontsAskedForWhileTheListIsMadeWaitForItAndComeOutTheSame)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    ::Talvesk::Test::TempDir folder{"kv-typeface-scan"};
    std::filesystem::create_directories(folder.Path() / "fonts");
    std::filesystem::copy_file(kScannedMonoFont, folder.Path() / "fonts" / "Mono.ttf");
    Resources::GetInstance()->SetResourcesFolder(folder.Path().string() + "/");
    ALookAndFeel::InstallAsDefault();

    // None started: nothing to wait for.
    TypefaceScan::Wait();

    TypefaceScan::Start();
    TypefaceScan::Start();
    // The look and feel's typeface of an installed font, from another thread.
    juce::String otherName;
    float otherWidth = 0.0f;
    std::thread other(
        [&]
        {
            const juce::Font font("DejaVu Sans", 14.0f, juce::Font::plain);
            otherName = font.getTypefacePtr()->getName();
            otherWidth = font.getStringWidthFloat("AVag");
        });
    // The font provider's names and a font file, on this thread.
    AFont& fonts = *AFont::GetInstance();
    EXPECT_TRUE(fonts.IsSystemFont("DejaVu Sans Mono"));
    EXPECT_FALSE(fonts.IsSystemFont("Mono.ttf"));
    const juce::Font file = fonts.GetFont("Mono.ttf");
    EXPECT_EQ(file.getTypefaceName(), "DejaVu Sans Mono");
    // A monospaced face: four letters, four equal advances.
    EXPECT_FLOAT_EQ(file.getStringWidthFloat("AVag"), 4.0f * file.getStringWidthFloat("m"));
    other.join();
    EXPECT_EQ(otherName, "DejaVu Sans");
    EXPECT_GT(otherWidth, 0.0f);
    TypefaceScan::Wait();

    ALookAndFeel::Delete();
    Resources::Kill();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
