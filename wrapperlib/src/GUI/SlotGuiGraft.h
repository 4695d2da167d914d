#pragma once
// A part slot's instrument GUI inside the main GUI: the instrument's own toolbars and settings
// panel are moved into the main GUI's areas named after the slot, and given back before the
// instrument's tree goes (they are deleted with it). While hosted, the instrument's tooltips
// show through the main GUI's message manager. Message thread.
#include <cstdint>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class SmartComponent;
class UIBuilder;
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI

namespace Talvesk::WrapperLib
{
namespace UI = JuceTalveskLib::DeclarativeUI;

// While a slot's GUI is built, its container paints its frozen look: the render thread does not
// draw the half-built subtree. The container's own mark comes back on every way out.
class SlotContainerBuildMark
{
public:
    explicit SlotContainerBuildMark(UI::SmartComponent& inContainer);
    ~SlotContainerBuildMark();
    SlotContainerBuildMark(const SlotContainerBuildMark&) = delete;
    SlotContainerBuildMark& operator=(const SlotContainerBuildMark&) = delete;

private:
    UI::SmartComponent& mContainer;
    bool mSaved;
};

class SlotGuiGraft
{
public:
    // A part moved into the main GUI and the slot GUI's component it goes back to.
    struct MovedPart
    {
        UI::SmartComponent* mPart = nullptr;
        std::string mHomeName;
    };

    // Moves the specific toolbar, the bottom toolbar and the settings panel of inSlotBuilder's
    // GUI into inMainBuilder's areas of slot inSlot, and links the tooltips. False when the
    // specific toolbar is missing or a toolbar is wider than its area (it is placed anyway).
    bool Graft(UI::UIBuilder& inMainBuilder, UI::UIBuilder& inSlotBuilder, uint32_t inSlot);
    // Gives every moved part back (a part whose home is gone is deleted) and cuts the tooltip
    // link and the root's connections to the slot GUI.
    void GiveBack(UI::UIBuilder& inSlotBuilder, UI::SmartComponent* inRoot);
    // The moved parts went with a deleted tree.
    void Forget() { mMoved.clear(); }
    const std::vector<MovedPart>& GetMovedParts() const { return mMoved; }

    // Cuts every connection from inRoot's signals to a component or action inSlotBuilder
    // registered; how many were cut.
    static size_t DisconnectFromRoot(UI::SmartComponent& inRoot, const UI::UIBuilder& inSlotBuilder);

private:
    bool GraftToolbar(UI::UIBuilder& inMain, UI::UIBuilder& inSlot, uint32_t inSlotNumber);
    bool GraftBottomToolbar(UI::UIBuilder& inMain, UI::UIBuilder& inSlot, uint32_t inSlotNumber);
    void GraftSettings(UI::UIBuilder& inMain, UI::UIBuilder& inSlot, uint32_t inSlotNumber);
    // Places inToolbar right-aligned and centred in inArea; false when it is wider than inArea.
    bool PlaceToolbar(UI::SmartComponent& inToolbar, UI::SmartComponent& inArea,
                      const char* inWhat);
    void Move(UI::SmartComponent& inPart, UI::SmartComponent& inTo, const std::string& inHomeName);

    std::vector<MovedPart> mMoved;
};
} // namespace Talvesk::WrapperLib
