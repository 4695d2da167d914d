#pragma once
// A menu of the preset toolbar as it is built: the toolkit-neutral model with the action of each
// item. Actions hold copies of what they act on, taken when the menu is built, so a choice made
// after the state changed acts on what the menu showed.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "jucetalvesklib/src/widgets/ModalUi.h"

namespace Talvesk::JuceTalveskLib
{
class ToolbarMenu
{
public:
    using Action = std::function<void()>;

    ToolbarMenu() : mNextId(std::make_shared<int32_t>(1)) {}

    void AddItem(const std::string& inText, bool inEnabled, bool inTicked, Action inAction);
    // Only after an item that is not a separator: empty sections leave no double separators.
    void AddSeparator();
    // A menu whose ids follow this one's, to be added with AddSubMenu.
    ToolbarMenu MakeSubMenu() const;
    // A submenu without items is shown disabled.
    void AddSubMenu(const std::string& inText, ToolbarMenu&& inSubMenu, bool inEnabled = true);

    bool IsEmpty() const { return mModel.mItems.empty(); }
    // Whether it holds an item that is neither a separator nor an empty submenu.
    bool HasRealItem() const;
    const MenuModel& GetModel() const { return mModel; }
    MenuModel& GetModel() { return mModel; }
    // The item with that text at any depth (submenus by their own text too); null when none.
    const MenuItem* FindByText(const std::string& inText) const;
    // Runs the action of the item with that text; false when there is none or it is disabled.
    bool Choose(const std::string& inText);
    // Runs the action of inId; 0 and unknown ids do nothing.
    void Run(int32_t inId) const;
    // The actions, for a continuation that outlives the menu.
    std::map<int32_t, Action> TakeActions() { return std::move(mActions); }

private:
    MenuModel mModel;
    std::map<int32_t, Action> mActions;
    std::shared_ptr<int32_t> mNextId;
};
} // namespace Talvesk::JuceTalveskLib
