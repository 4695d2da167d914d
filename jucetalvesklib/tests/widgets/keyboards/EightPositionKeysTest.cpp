#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/keyboards/EightPositionKeys.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace fs = std::filesystem;

TEST(EightPositionKeysTest, FoldersOfPositionPictures)
{
    ::Talvesk::Test::TempDir dir("kv-eightpos");
    dir.WriteFile("info.txt", "");
    dir.WriteFile("key_60/upper_pos_1_x_0.png", "x");
    dir.WriteFile("key_60/upper_pos_2_x_0.png", "x");
    dir.WriteFile("key_60/lower_pos_1_x_0.png", "x");
    dir.WriteFile("key_61/pos_3_x_12.png", "x");
    const auto keys = ScanEightPositionFolders(dir.Path(), 60, 2);
    ASSERT_EQ(keys.size(), 2u);
    const KeyPositionPictures& c = keys.at(60);
    EXPECT_FALSE(c.mUpper[0].empty());
    EXPECT_FALSE(c.mUpper[1].empty());
    EXPECT_TRUE(c.mUpper[2].empty());
    EXPECT_FALSE(c.mLower[0].empty());
    EXPECT_TRUE(c.mLower[1].empty());
    EXPECT_EQ(keys.at(61).mX[2], 12);
    EXPECT_FALSE(keys.at(61).mUpper[2].empty());
}

TEST(EightPositionKeysTest, ScanFailures)
{
    struct Case
    {
        std::vector<std::string> mFiles;
        int32_t mKeys;
        std::string mError;
    };
    const std::vector<Case> cases = {
        {{"key_60/pos_1_x_0.png", "notes_61/pos_1_x_0.png", "zz_62/x"}, 1, "no error"},
        // The "not a key" folder ends the scan: later keys are never read.
        {{"key_60/pos_1_x_0.png", "notes_61/pos_1_x_0.png", "zkey_62/pos_1_x_0.png"},
         2,
         "Nb keys in xml (2) is different of nb resources files (1)"},
        {{"key_60/side_1_x_0.png"},
         1,
         "EightPositionsKeyboard bitmap name not well formed : "
         "key_up_MIDI_bounds_POSXSTART_POSXEND "},
        {{"key_60/pos_9_x_0.png"},
         1,
         "EightPositionsKeyboard bitmap name not well formed : "
         "key_up_MIDI_bounds_POSXSTART_POSXEND "},
        {{"key/pos_1_x_0.png"}, 1, "EightPositionsKeyboard key folder without note"},
    };
    for (const Case& c : cases)
    {
        ::Talvesk::Test::LogCapture log("gui error\n");
        ::Talvesk::Test::TempDir dir("kv-eightpos");
        for (const std::string& file : c.mFiles)
            dir.WriteFile(file, "x");
        const std::string error =
            ActionTest::ErrorOf([&] { ScanEightPositionFolders(dir.Path(), 60, c.mKeys); });
        EXPECT_EQ(error.rfind(c.mError, 0), 0u) << c.mFiles[0] << ": " << error;
        if (c.mFiles.size() > 1)
        {
            EXPECT_EQ(
                log.Matching("Folder found in EightPositionsKeyboard path is not a key : notes_61")
                    .size(),
                1u);
        }
    }
}

TEST(EightPositionKeysTest, PressedNeighboursUncoverTheirSides)
{
    std::map<int32_t, KeyPositionPictures> keys;
    for (int32_t note = 60; note <= 65; ++note)
        keys[note] = {};
    EightPositionState state(keys);
    struct Step
    {
        int32_t mNote;
        bool mPressed;
        std::vector<std::pair<int32_t, int32_t>> mPositions;
    };
    const std::vector<Step> steps = {
        // C pressed: C shows index 1 and D, the next white key, index 4.
        {60, true, {{60, 1}, {62, 4}}},
        // C sharp as well: D shows 4 + 2.
        {61, true, {{61, 1}, {62, 6}}},
        {60, false, {{60, 0}, {62, 2}}},
        {61, false, {{62, 0}}},
        // E to F: no black key between them.
        {64, true, {{64, 1}, {65, 4}}},
        // The last key has no key above it: nothing else changes.
        {65, true, {{65, 5}}},
    };
    for (const Step& step : steps)
    {
        state.SetPressed(step.mNote, step.mPressed);
        for (const auto& [note, position] : step.mPositions)
            EXPECT_EQ(state.Position(note), position)
                << step.mNote << " " << step.mPressed << " note " << note;
    }
    EXPECT_EQ(KeyPositionIndex(true, true, true), 7);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
