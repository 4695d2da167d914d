#pragma once
// Menus, file choosers and dialogs of the editor, shown without a modal loop (a plug-in cannot
// own the host's event loop): each is shown asynchronously, and the caller's continuation runs
// with the answer only if the component that asked is still alive. Tests put scripted
// presenters in place of the toolkit's.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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
    // Drawn before the text of an item; none when invalid.
    juce::Image mImage;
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
    // Screen area the menu opens at instead of the target's bounds (it stays attached to the
    // target).
    std::optional<juce::Rectangle<int>> mTargetScreenArea;

    MenuModel& AddItem(int32_t inId, std::string inText, bool inTicked = false,
                       bool inEnabled = true, juce::Image inImage = {});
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

// What a file chooser asks for.
struct FileChooserRequest
{
    std::string mTitle;
    juce::File mInitial;
    // Wildcards separated by ";" ("*.wav;*.aif"); empty accepts every file.
    std::string mPatterns;
    // juce::FileBrowserComponent flags (open or save, files or folders, several).
    int mFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
};

// Shows a file chooser and later calls inDone with the chosen files, none when cancelled.
class IFileChooserPresenter
{
public:
    virtual ~IFileChooserPresenter() = default;
    virtual void Show(const FileChooserRequest& inRequest,
                      std::function<void(const juce::Array<juce::File>&)> inDone) = 0;
};

// Puts a window into a modal state without a loop of its own: inDone runs once with the result
// after Exit (or with 0 when the window goes away first).
class IDialogPresenter
{
public:
    virtual ~IDialogPresenter() = default;
    virtual void Enter(juce::Component& ioWindow, std::function<void(int)> inDone) = 0;
    virtual void Exit(juce::Component& ioWindow, int inResult) = 0;
};

class ModalUi
{
public:
    static void SetFileChooserPresenter(IFileChooserPresenter* inPresenter);
    static IFileChooserPresenter& GetFileChooserPresenter();
    static void SetDialogPresenter(IDialogPresenter* inPresenter);
    static IDialogPresenter& GetDialogPresenter();

    // Shows the chooser for inOwner; inAfterChoice runs with the files unless inOwner has been
    // deleted in the meantime.
    static void ShowFileChooser(const FileChooserRequest& inRequest, juce::Component& inOwner,
                                std::function<void(const juce::Array<juce::File>&)> inAfterChoice);
    // Makes ioWindow modal for inOwner; inAfterClose runs with the result unless inOwner has
    // been deleted by then.
    static void EnterModal(juce::Component& ioWindow, juce::Component& inOwner,
                           std::function<void(int)> inAfterClose);
    static void ExitModal(juce::Component& ioWindow, int inResult);

    // Replaces the presenter (tests); null restores the toolkit's asynchronous menu.
    static void SetMenuPresenter(IMenuPresenter* inPresenter);
    static IMenuPresenter& GetMenuPresenter();

    // Shows the menu for inOwner; inAfterChoice runs with the choice (0: dismissed) unless inOwner
    // has been deleted in the meantime.
    static void ShowMenu(const MenuModel& inMenu, juce::Component& inOwner,
                         std::function<void(int32_t)> inAfterChoice);
};
} // namespace Talvesk::JuceTalveskLib
