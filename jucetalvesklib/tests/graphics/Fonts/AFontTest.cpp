#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/graphics/Fonts/AFont.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
const std::filesystem::path kMonoFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// A resources folder with a "fonts" folder of its own, and a fresh font provider.
class AFontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(mFolder.Path() / "fonts");
        Resources::GetInstance()->SetResourcesFolder(mFolder.Path().string() + "/");
        AFont::Kill();
    }
    void TearDown() override
    {
        AFont::Kill();
        Resources::Kill();
    }
    std::filesystem::path FontFile(const std::string& inName) const
    {
        return mFolder.Path() / "fonts" / inName;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::TempDir mFolder{"kv-fonts"};
};

TEST_F(AFontTest, FileFontsAreReadOnceAndKeepTheirRequestedName)
{
    std::filesystem::copy_file(kMonoFont, FontFile("Mono.ttf"));
    std::filesystem::copy_file(kMonoFont, FontFile("Mono2.ttf"));
    AFont& fonts = *AFont::GetInstance();

    const juce::Font first = fonts.GetFont("Mono.ttf");
    EXPECT_EQ(first.getTypefaceName(), "DejaVu Sans Mono");
    EXPECT_FLOAT_EQ(first.getHeight(), 14.0f);
    EXPECT_FALSE(first.isUnderlined());
    // Served from the cache: the file is not needed any more.
    std::filesystem::remove(FontFile("Mono.ttf"));
    EXPECT_TRUE(fonts.GetFont("Mono.ttf") == first);

    // A second name for the same typeface: the first name stays the shown one.
    EXPECT_EQ(fonts.GetFont("Mono2.ttf").getTypefaceName(), "DejaVu Sans Mono");
    EXPECT_EQ(fonts.GetFontName(first), "Mono.ttf");
    EXPECT_EQ(fonts.GetFontName(fonts.GetFont("Mono2.ttf")), "Mono.ttf");
    // A font that never came from here is shown by its typeface name.
    EXPECT_EQ(fonts.GetFontName(juce::Font("Some Face", 12.0f, juce::Font::plain)), "Some Face");
}

TEST_F(AFontTest, SystemNamesMatchExactly)
{
    AFont& fonts = *AFont::GetInstance();
    ::Talvesk::Test::LogCapture log;
    CLog::Get().SetCategoryLevel("gui", eLogInfo);
    // The toolkit's default names count as installed.
    const juce::Font sans = fonts.GetFont(juce::Font::getDefaultSansSerifFontName().toStdString());
    EXPECT_EQ(sans.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    const juce::Font serif = fonts.GetFont("DejaVu Serif");
    EXPECT_EQ(serif.getTypefaceName(), "DejaVu Serif");
    EXPECT_EQ(fonts.GetFontName(serif), "DejaVu Serif");
    EXPECT_TRUE(log.Matching("not available").empty());

    // Another letter case is no installed font: it is looked for in the fonts folder.
    try
    {
        fonts.GetFont("dejavu serif");
        FAIL() << "no exception";
    }
    catch (const CException& error)
    {
        EXPECT_EQ(std::string(error.what()).rfind("Font dejavu serif not existing on folder fonts/"
                                                  "(Talvesk::JuceTalveskLib::AFont::LoadFont:",
                                                  0),
                  0u)
            << error.what();
    }
    EXPECT_EQ(log.Matching("Font dejavu serif not available on the system").size(), 1u);
    EXPECT_EQ(log.Matching("not available").size(), 1u);
}

// The installed typefaces are scanned by the first question that needs them, once, even when
// two threads ask at the same time; a file font is still told apart from an installed one.
TEST_F(AFontTest, InstalledFontsAreScannedOnTheFirstQuestion)
{
    std::filesystem::copy_file(kMonoFont, FontFile("Mono.ttf"));
    AFont& fonts = *AFont::GetInstance();
    EXPECT_FALSE(fonts.AreSystemFontsRead());
    bool installed[2] = {false, false};
    std::thread first([&] { installed[0] = fonts.IsSystemFont("DejaVu Sans Mono"); });
    std::thread second([&] { installed[1] = fonts.IsSystemFont("DejaVu Sans Mono"); });
    first.join();
    second.join();
    EXPECT_TRUE(fonts.AreSystemFontsRead());
    EXPECT_TRUE(installed[0]);
    EXPECT_TRUE(installed[1]);
    EXPECT_FALSE(fonts.IsSystemFont("Mono.ttf"));
    EXPECT_EQ(fonts.GetFont("Mono.ttf").getTypefaceName(), "DejaVu Sans Mono");
    EXPECT_EQ(fonts.GetFontName(fonts.GetFont("Mono.ttf")), "Mono.ttf");
}

TEST_F(AFontTest, ABrokenFontFileGivesTheDefaultFontAndIsNotReadAgain)
{
    {
        std::ofstream stream(FontFile("Broken.ttf"), std::ios::binary);
        stream << "this is no font at all";
    }
    {
        // A real font cut short.
        std::ifstream in(kMonoFont, std::ios::binary);
        std::string bytes(4096, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::ofstream out(FontFile("Cut.ttf"), std::ios::binary);
        out << bytes;
    }
    AFont& fonts = *AFont::GetInstance();
    ::Talvesk::Test::LogCapture log;
    const juce::Font font = fonts.GetFont("Broken.ttf");
    EXPECT_FLOAT_EQ(font.getHeight(), 14.0f);
    EXPECT_EQ(font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    std::filesystem::remove(FontFile("Broken.ttf"));
    // Remembered: no second read (the file is gone, which would throw) and no second line.
    EXPECT_NO_THROW(fonts.GetFont("Broken.ttf"));
    EXPECT_EQ(log.Matching("Font Broken.ttf could not be loaded.").size(), 1u);
    EXPECT_FLOAT_EQ(fonts.GetFont("Cut.ttf").getHeight(), 14.0f);
    EXPECT_EQ(log.Matching("Font Cut.ttf could not be loaded.").size(), 1u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
