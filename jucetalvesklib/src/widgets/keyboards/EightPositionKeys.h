#pragma once
// The picture logic of the perspective keyboard, whose key pictures depend on the keys below
// them: a key shows position own pressed + 2 x (black key below pressed) + 4 x (previous white
// key pressed). Its pictures come from a folder of "key_<note>" sub-folders holding
// [<part>_]pos_<n>_x_<x> files (n from 1 to 8, part "lower" or upper). Folders are read in byte
// order of names. Message thread only.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <juce_graphics/juce_graphics.h>

namespace Talvesk::JuceTalveskLib::Widgets
{
struct KeyPositionPictures
{
    std::array<std::string, 8> mLower;
    std::array<std::string, 8> mUpper;
    std::array<int32_t, 8> mX{};
};

// The "_"-separated parts of a key picture's or folder's name, empty parts kept ("" gives one).
std::vector<std::string> SplitKeyName(const std::string& inText);

// Throws CException for a badly formed picture name (a position outside 1..8 included), a
// "key" folder without a note, a key count that differs from inKeyCount or a lowest note that
// is not inFirstNote. A folder whose name does not start with "key" ends the scan (logged).
// Stored paths start with inPathPrefix (default: the folder) in place of the folder.
std::map<int32_t, KeyPositionPictures>
ScanEightPositionFolders(const std::filesystem::path& inFolder, int32_t inFirstNote,
                         int32_t inKeyCount, const std::string& inPathPrefix = {});

// The ratio of the playable part of a black key's picture: from row 10 down, the first row
// without a pixel of alpha above 0.2 that follows such a row, over the picture's height; 1
// when there is none.
float MeasureBlackKeyRatio(const juce::Image& inPicture);

int32_t KeyPositionIndex(bool inPressed, bool inBlackBelowPressed, bool inWhiteBelowPressed);

// The pressed states of a row of keys and the positions they give.
class EightPositionState
{
public:
    explicit EightPositionState(const std::map<int32_t, KeyPositionPictures>& inKeys);
    // A key's pressed state changed: its own position and that of the key it uncovers follow.
    void SetPressed(int32_t inNote, bool inPressed);
    int32_t Position(int32_t inNote) const;

private:
    struct Flags
    {
        bool mPressed = false;
        bool mBlackBelow = false;
        bool mWhiteBelow = false;
    };
    std::map<int32_t, Flags> mFlags;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
