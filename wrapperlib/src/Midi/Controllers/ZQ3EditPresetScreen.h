#pragma once
// The ZQ3 page on which the player edits a preset from the keyboard: three items (part 1,
// part 2, master), each with a selected control (0 none, 1 to 4). With no control selected the
// page says which item is edited; with one it shows the item's name and the control's label.
#include "wrapperlib/src/Midi/Controllers/ZQ3ParamControlScreen.h"

#include <array>
#include <string>

namespace Talvesk::WrapperLib
{
class ZQ3EditPresetScreen : public ZQ3ParamControlScreen
{
public:
    static constexpr int32_t kMasterItem = 2;

    void Refresh(bool inDisplay) override;
    int32_t GetCurrentItem() const override { return mCurrentItem; }
    int32_t GetItemCount() const override { return 3; }
    void SetCurrentItem(int32_t inItem) override;
    int32_t GetItemControl(int32_t inItem) const override;
    int32_t GetControlCount() const override { return 5; }
    void SetItemControl(int32_t inItem, int32_t inControl) override;
    bool IsItemOverview(int32_t inItem) const override;
    std::string GetItemName(int32_t inItem) const override;
    // Shows a new name of the current item on line 0 at once.
    void SetItemName(int32_t inItem, const std::string& inName) override;
    std::optional<std::string> GetControlLabel(int32_t inItem, int32_t inControl) const override;

private:
    bool IsItem(int32_t inItem) const { return inItem >= 0 && inItem < GetItemCount(); }

    int32_t mCurrentItem = 0;
    std::array<int32_t, 3> mItemControls{0, 0, 0};
    std::array<std::string, 3> mItemNames;
};
} // namespace Talvesk::WrapperLib
