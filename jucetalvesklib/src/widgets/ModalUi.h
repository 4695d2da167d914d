#pragma once
// Menus of the editor, shown without a modal loop (a plug-in cannot own the host's event loop):
// a plain model of the menu becomes a toolkit menu shown asynchronously, and the caller's
// continuation runs with the choice only if the control that asked is still alive. Tests put a
// scripted presenter in place of the toolkit's.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib
{
struct MenuModel;

struct MenuItem
{
    enum class Kind
    {
        kItem,
        kSubMenu,
        kSeparator,
        kHeader,
        kCustom,
    };
    using CustomFactory = std::function<std::unique_ptr<juce::PopupMenu::CustomComponent>()>;

    Kind mKind = Kind::kItem;
    // The result of choosing the item; 0 is reserved for "nothing chosen".
    int32_t mId = 0;
    std::string mText;
    bool mTicked = false;
    bool mEnabled = true;
    std::vector<MenuItem> mSubItems;
    CustomFactory mCustom;
};

struct MenuModel
{
    std::vector<MenuItem> mItems;
    // Pixels; 0 keeps the look and feel's height.
    int32_t mItemHeight = 0;
    // The menu opens beside it; none: at the mouse.
    juce::Component* mTarget = nullptr;

    MenuModel& AddItem(int32_t inId, std::string inText, bool inTicked = false,
                       bool inEnabled = true);
    MenuModel& AddSubMenu(std::string inText, const MenuModel& inSubMenu, bool inTicked = false,
                          bool inEnabled = true);
    MenuModel& AddSeparator();
    MenuModel& AddHeader(std::string inText);
    MenuModel& AddCustom(int32_t inId, MenuItem::CustomFactory inFactory, std::string inText = {});

    // The item of that id at any depth, else null.
    const MenuItem* FindItem(int32_t inId) const;
    juce::PopupMenu ToPopupMenu() const;
};

// Shows a menu and later calls inDone with the chosen id, 0 when it was dismissed.
class IMenuPresenter
{
public:
    virtual ~IMenuPresenter() = default;
    virtual void Show(const MenuModel& inMenu, std::function<void(int32_t)> inDone) = 0;
};

class ModalUi
{
public:
    // Replaces the presenter (tests); null restores the toolkit's asynchronous menu.
    static void SetMenuPresenter(IMenuPresenter* inPresenter);
    static IMenuPresenter& GetMenuPresenter();

    // Shows the menu for inOwner; inAfterChoice runs with the choice (0: dismissed) unless inOwner
    // has been deleted in the meantime.
    static void ShowMenu(const MenuModel& inMenu, juce::Component& inOwner,
                         std::function<void(int32_t)> inAfterChoice);
};
} // namespace Talvesk::JuceTalveskLib
