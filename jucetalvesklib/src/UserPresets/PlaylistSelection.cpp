/*
 * Keeps the selected rows together with an anchor row and one row kind. ApplyClick changes the
 * three by the modifiers of a click, Focus and Clear replace them outright, and OperatedRows works
 * out from rows and anchor what an operation acts on. Row kinds come in with each call, so the
 * list passed must describe the same rows that the stored indices refer to.
 */
#include "jucetalvesklib/src/UserPresets/PlaylistSelection.h"

namespace Talvesk::JuceTalveskLib::UserPresets
{
namespace
{
int32_t KindOf(const std::vector<int32_t>& inKinds, int32_t inRow)
{
    return inRow >= 0 && static_cast<size_t>(inRow) < inKinds.size() ? inKinds[static_cast<size_t>(inRow)]
                                                                     : PlaylistSelection::kNone;
}
} // namespace

bool PlaylistSelection::ApplyClick(const std::vector<int32_t>& inKinds, int32_t inRow, Click inClick)
{
    const int32_t kind = KindOf(inKinds, inRow);
    if (kind == kNone)
        return false;
    bool plain = false;
    if (inClick.mShift && mAnchor >= 0)
    {
        // Clearing the rows leaves mKind as it was, which the range still needs below.
        if (!inClick.mCtrl)
            mRows.clear();
        // The range takes the rows of the kind already selected; the kind stays with them, so
        // that delete and copy act on the rows that are selected.
        const int32_t rangeKind = mKind != kNone ? mKind : kind;
        const int32_t step = inRow >= mAnchor ? 1 : -1;
        // Both ends are included, because the end test follows the insert. With kinds 2, 1, 1, 2,
        // 1, anchor 1 and mKind 1, a shift click on row 4 selects rows 1, 2 and 4.
        for (int32_t row = mAnchor;; row += step)
        {
            if (KindOf(inKinds, row) == rangeKind)
                mRows.insert(row);
            if (row == inRow)
                break;
        }
        mKind = mRows.empty() ? kind : rangeKind;
        mAnchor = inRow;
    }
    else if (inClick.mCtrl)
    {
        if (!IsSelected(inRow) || inClick.mRight)
        {
            if (kind != mKind)
                mRows.clear();
            mRows.insert(inRow);
            mAnchor = inRow;
            mKind = kind;
        }
        else
        {
            mRows.erase(inRow);
            // With no anchor, the next shift click is handled as if shift were not held.
            mAnchor = -1;
        }
    }
    else
    {
        // A right click keeps an existing selection and moves the anchor. With rows 2 and 3
        // selected, a right click on row 5 leaves them, and OperatedRows then gives row 5 alone.
        if (inClick.mRight)
        {
            if (mRows.empty())
                mRows.insert(inRow);
        }
        else if (!(mRows.size() < 2 && IsSelected(inRow)))
        {
            mRows.clear();
            mRows.insert(inRow);
        }
        mAnchor = inRow;
        mKind = kind;
        plain = true;
    }
    if (mRows.empty())
        mKind = kNone;
    return plain;
}

void PlaylistSelection::Focus(const std::vector<int32_t>& inKinds, int32_t inRow)
{
    mRows.clear();
    mAnchor = inRow;
    const int32_t kind = KindOf(inKinds, inRow);
    if (kind != kNone)
        mRows.insert(inRow);
    mKind = kind;
}

void PlaylistSelection::Clear()
{
    mRows.clear();
    mAnchor = -1;
    mKind = kNone;
}

std::set<int32_t> PlaylistSelection::OperatedRows() const
{
    if (mAnchor < 0)
        return {};
    if (IsSelected(mAnchor))
        return mRows;
    return {mAnchor};
}

std::string DeleteConfirmationText(int32_t inCount, int32_t inKind, const std::string& inPresetWord,
                                   const std::string& inSongWord)
{
    // The word is used as given, so it must already suit the count.
    const std::string& word = inKind == PlaylistSelection::kPresetRows ? inPresetWord : inSongWord;
    return "Are you sure you want to delete " + std::to_string(inCount) + " " + word + " ?\n";
}
} // namespace Talvesk::JuceTalveskLib::UserPresets
