#pragma once
// The selection of the playlist editor's rows: clicks with their modifiers as flags, over rows
// given by kind only, so that it is checked without components.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib::UserPresets
{
class PlaylistSelection
{
public:
    enum Kind : int32_t
    {
        kNone = 0,
        kPresetRows = 1,
        kSongRows = 2,
    };
    struct Click
    {
        bool mShift = false;
        bool mCtrl = false;
        bool mRight = false;
    };

    // inKinds: the kind of every row in list order. Answers whether this was a plain click.
    bool ApplyClick(const std::vector<int32_t>& inKinds, int32_t inRow, Click inClick);
    // One row chosen by the controller (its focus) or by a lookup; another index clears.
    void Focus(const std::vector<int32_t>& inKinds, int32_t inRow);
    void Clear();

    // The rows a single-row operation acts on: the selection when the anchor is in it, else
    // the anchor alone (none without an anchor).
    std::set<int32_t> OperatedRows() const;
    bool IsSelected(int32_t inRow) const { return mRows.count(inRow) != 0; }

    const std::set<int32_t>& GetRows() const { return mRows; }
    int32_t GetAnchor() const { return mAnchor; }
    int32_t GetKind() const { return mKind; }

private:
    std::set<int32_t> mRows;
    int32_t mAnchor = -1;
    int32_t mKind = kNone;
};

// "Are you sure you want to delete <n> <word> ?\n", the word by the kind and the count.
std::string DeleteConfirmationText(int32_t inCount, int32_t inKind, const std::string& inPresetWord,
                                   const std::string& inSongWord);
} // namespace Talvesk::JuceTalveskLib::UserPresets
