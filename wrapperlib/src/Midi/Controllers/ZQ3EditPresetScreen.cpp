/*
 * Works out the two text lines of the screen from the current item and the control chosen for it,
 * where control 0 stands for the item's overview. The selection setters ignore invalid indexes and
 * only store the choice; the lines follow at the next Refresh.
 */
#include "wrapperlib/src/Midi/Controllers/ZQ3EditPresetScreen.h"

namespace Talvesk::WrapperLib
{
namespace
{
constexpr uint16_t kEditPresetSymbol = 77;
} // namespace

void ZQ3EditPresetScreen::Refresh(bool inDisplay)
{
    const int32_t item = mCurrentItem;
    if (!IsItem(item))
        return;
    const int32_t control = mItemControls[static_cast<size_t>(item)];
    if (control == 0)
    {
        mSymbol = {kEditPresetSymbol, true};
        SetLineText(0, "EDIT PRESET");
        // Parts are shown counting from 1, so item 0 reads "EDITING PART 1".
        SetLineText(1, item == kMasterItem ? "EDITING MASTER"
                                           : "EDITING PART " + std::to_string(item + 1));
        SetLineStyle(0, GetDefaultLineStyle(0));
        SetLineStyle(1, {mSymbol.Word(), 0});
        mEditing = false;
    }
    else
    {
        mSymbol.mShown = false;
        SetLineStyle(0, {mSymbol.Word(), 0});
        SetLineStyle(1, GetDefaultLineStyle(1));
        SetLineText(0, mItemNames[static_cast<size_t>(item)]);
        // A control without a label leaves the second line empty.
        SetLineText(1, GetControlLabel(item, control).value_or(""));
        mEditing = true;
    }
    if (inDisplay)
        Display(false);
}

void ZQ3EditPresetScreen::SetCurrentItem(int32_t inItem)
{
    if (IsItem(inItem))
        mCurrentItem = inItem;
}

int32_t ZQ3EditPresetScreen::GetItemControl(int32_t inItem) const
{
    // An invalid item gives the control count, one past the last valid control, so it can't be
    // mistaken for a real selection.
    return IsItem(inItem) ? mItemControls[static_cast<size_t>(inItem)] : GetControlCount();
}

void ZQ3EditPresetScreen::SetItemControl(int32_t inItem, int32_t inControl)
{
    if (IsItem(inItem) && inControl >= 0 && inControl < GetControlCount())
        mItemControls[static_cast<size_t>(inItem)] = inControl;
}

bool ZQ3EditPresetScreen::IsItemOverview(int32_t inItem) const
{
    return IsItem(inItem) && mItemControls[static_cast<size_t>(inItem)] == 0;
}

std::string ZQ3EditPresetScreen::GetItemName(int32_t inItem) const
{
    return IsItem(inItem) ? mItemNames[static_cast<size_t>(inItem)] : std::string();
}

void ZQ3EditPresetScreen::SetItemName(int32_t inItem, const std::string& inName)
{
    // An unchanged name returns early and causes no redraw.
    if (!IsItem(inItem) || mItemNames[static_cast<size_t>(inItem)] == inName)
        return;
    mItemNames[static_cast<size_t>(inItem)] = inName;
    if (inItem == mCurrentItem)
        SetLineText(0, inName);
    Display(false);
}

std::optional<std::string> ZQ3EditPresetScreen::GetControlLabel(int32_t inItem,
                                                                int32_t inControl) const
{
    if (inItem == kMasterItem)
    {
        static const char* const kMaster[] = {"BASS", "MID", "TREBLE", "VOLUME"};
        // Labels start at 1 because 0 is the overview: 1 gives "BASS", 4 gives "VOLUME", and 0 or
        // 5 give nullopt.
        if (inControl >= 1 && inControl <= 4)
            return kMaster[inControl - 1];
        return std::nullopt;
    }
    if (inControl == 1)
        return "PAN";
    if (inControl == 2)
        return "VOLUME";
    return std::nullopt;
}
} // namespace Talvesk::WrapperLib
