// Each scale's mask must equal its listed semitones, and its levels must follow the weighting
// rule: root 6, members 1 to 6, non-members 1 (the one exception being the blues' major
// seventh).
#include "constants/ScaleTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Talvesk::ScaleTable;

// One scale as the test expects it. The semitones count from the root, run from 0 to 11 and appear
// once each, because the test adds their bits and a repeated one would carry into the next bit.
struct ScaleCase
{
    const char* mName;
    std::vector<int> mSemitones;
};

// clang-format off
const ScaleCase kScales[] = {
    {"Chromatic", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    {"Major", {0, 2, 4, 5, 7, 9, 11}},
    {"Natural Minor", {0, 2, 3, 5, 7, 8, 10}},
    {"Harmonic Minor", {0, 2, 3, 5, 7, 8, 11}},
    {"Melodic Minor", {0, 2, 3, 5, 7, 9, 11}},
    {"Lydian", {0, 2, 4, 6, 7, 9, 11}},
    {"Mixolydian", {0, 2, 4, 5, 7, 9, 10}},
    {"Dorian", {0, 2, 3, 5, 7, 9, 10}},
    {"Phrygian", {0, 1, 3, 5, 7, 8, 10}},
    {"Locrian", {0, 1, 3, 5, 6, 8, 10}},
    {"Major Pentatonic", {0, 2, 4, 7, 9}},
    {"Minor Pentatonic", {0, 3, 5, 7, 10}},
    {"Blues", {0, 3, 5, 6, 7, 10}},
    {"Fifth", {0, 7}},
    {"Acid Trap Style", {0, 1, 3, 5, 7, 8, 10}},
    {"Pentacidic", {0, 1, 5, 7, 10}},
    {"All About The Bass", {0, 1, 3, 5, 7, 8, 10}},
    {"Fifth Cruiser", {0, 3, 5, 7, 8, 10}},
    {"Acid Dreams", {0, 2, 3, 6, 7, 9, 10}},
    {"Wonky Acid", {0, 3, 9}},
    {"Diminished", {0, 3, 6, 9}},
    {"Desert", {0, 1, 4, 5, 7, 10}},
    {"Maj/Min", {0, 3, 4, 7, 10}},
    {"BlueAcid", {0, 2, 3, 4, 5, 7, 9, 10}},
    {"Asian Penta", {0, 2, 4, 7, 9}},
    {"Contrasting Minor", {0, 2, 3, 5, 7, 8, 10}},
    {"Oriental", {0, 2, 3, 6, 7, 9, 10}},
    {"Japanese Thriller", {0, 2, 3, 7, 8}},
    {"Swinggity", {0, 3, 5, 6, 7, 10}},
};
// clang-format on

TEST(ScaleTableTest, MasksAndLevelsFollowTheSemitones)
{
    for (const auto& scale : kScales)
    {
        const ScaleRecord* record = kScaleTable.Find(scale.mName);
        // The fatal form is needed here, as the lines below read through the pointer; a missing
        // scale ends the test, so the scales after it go unchecked.
        ASSERT_NE(record, nullptr) << scale.mName;
        // Bit n stands for semitone n. "Fifth" with 0 and 7 gives 1 + 128 = 129, and "Major" gives
        // 2741.
        int32_t mask = 0;
        for (const int semitone : scale.mSemitones)
            mask += 1 << semitone;
        EXPECT_EQ(record->mMask, mask) << scale.mName;
        EXPECT_EQ(record->mLevels[0], 6) << scale.mName;
        for (int semitone = 0; semitone < 12; ++semitone)
        {
            const int level = record->mLevels[static_cast<std::size_t>(semitone)];
            const bool member = (mask >> semitone) & 1;
            EXPECT_TRUE(level >= 1 && level <= 6) << scale.mName << " " << semitone;
            // Semitone 11 is not among the blues' listed ones, so it reaches the non-member branch
            // below, where level 3 replaces the usual 1. Members are held only to the range 1 to
            // 6, with the root fixed at 6.
            const bool bluesSeventh = std::string(scale.mName) == "Blues" && semitone == 11;
            if (!member)
            {
                EXPECT_EQ(level, bluesSeventh ? 3 : 1) << scale.mName << " " << semitone;
            }
        }
    }
}

TEST(ScaleTableTest, NamesAreExactAndSomeScalesShareAMask)
{
    // A lookup has to match the whole name, with its case and no extra blank.
    EXPECT_EQ(kScaleTable.Find("major"), nullptr);
    EXPECT_EQ(kScaleTable.Find("Major "), nullptr);
    EXPECT_EQ(kScaleTable.At("Phrygian").mMask, kScaleTable.At("Acid Trap Style").mMask);
    EXPECT_EQ(kScaleTable.At("Phrygian").mMask, kScaleTable.At("All About The Bass").mMask);
    // An equal mask does not make two scales interchangeable: their weights can differ, so a scale
    // cannot be told from its mask alone.
    EXPECT_NE(kScaleTable.At("Phrygian").mLevels, kScaleTable.At("Acid Trap Style").mLevels);
    EXPECT_EQ(kScaleTable.At("Major Pentatonic").mMask, kScaleTable.At("Asian Penta").mMask);
    // Levels 1 to 6 map to slider weights 0 to 1 in steps of 0.2.
    EXPECT_FLOAT_EQ((kScaleTable.At("Major").mLevels[4] - 1) * 0.2f, 0.6f);
    EXPECT_EQ(kScaleNoteNames[1], "C#");
    EXPECT_EQ(kScaleNoteNames[11], "B");
}
} // namespace
