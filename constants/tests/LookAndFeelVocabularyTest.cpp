#include "constants/LookAndFeelVocabulary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
using namespace Talvesk::LookAndFeelVocabulary;

// What the look and feel starts from before its description is read.
TEST(LookAndFeelVocabularyTest, StyleDefaultsAreTheUndescribedLook)
{
    struct Case
    {
        std::string_view mKey;
        float mValue;
    };
    const Case cases[] = {
        {"combo-roundedcorner", 5.0f},
        {"combo-two-triangles", 0.0f},
        {"combo-txt-padding", 2.0f},
        {"scrollbar-roundedcorner", 0.0f},
        {"scrollbar-thumbindent", 2.0f},
        {"popupmenu-item-height", 32.0f},
        {"popupmenu-rounded-corner-size", 0.0f},
    };
    ASSERT_EQ(kNumericStyleDefaults.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(kNumericStyleDefaults[i].mKey, cases[i].mKey);
        EXPECT_EQ(kNumericStyleDefaults[i].mValue, cases[i].mValue) << cases[i].mKey;
    }
}

// The font folder is filled from these files: each must be an installed font with its licence,
// or texts and symbols fall back to plain fonts.
TEST(LookAndFeelVocabularyTest, FontSourcesAreInstalledFontFiles)
{
    for (const FontFileSource& font : kFontFileSources)
    {
        std::ifstream file{std::string(font.mSourcePath), std::ios::binary};
        ASSERT_TRUE(file.good()) << font.mFileName << " from " << font.mSourcePath;
        char tag[4] = {};
        file.read(tag, 4);
        const std::string magic(tag, 4);
        // TrueType or OpenType (CFF) outlines: both load through the toolkit's font reader.
        EXPECT_TRUE(magic == std::string("\0\1\0\0", 4) || magic == "OTTO") << font.mSourcePath;
        // The package's copyright file states the licence the copy ships under.
        std::ifstream licence{std::string(font.mLicenceSourcePath)};
        const std::string text{std::istreambuf_iterator<char>(licence), {}};
        EXPECT_NE(text.find("License:"), std::string::npos) << font.mLicenceSourcePath;
        EXPECT_NE(font.mLicenceFileName, font.mFileName);
    }
    EXPECT_EQ(kFontFileSources[0].mFileName, "fontawesome-webfont.ttf");
}
} // namespace
