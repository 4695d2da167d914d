/*
 * Shows menus, file choosers and modal windows without waiting for them, each call ending in one
 * continuation. A menu is first built as a plain MenuModel tree and becomes a juce::PopupMenu only
 * in the toolkit's presenter, so another presenter can read the model and answer with an id
 * directly. The ModalUi functions wrap the caller's continuation in a check that the owner
 * component still exists, then hand it to the current presenter. That presenter is a file-wide
 * pointer, and a function-local toolkit presenter stands in while it is null. The pointers have no
 * lock, so they belong to the message thread.
 */
#include "jucetalvesklib/src/widgets/ModalUi.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Holds no state: the model is read and converted during Show, so it need not outlive the call.
class ToolkitMenuPresenter : public IMenuPresenter
{
public:
    void Show(const MenuModel& inMenu, std::function<void(int32_t)> inDone) override
    {
        auto options = juce::PopupMenu::Options();
        if (inMenu.mTarget != nullptr)
            options = options.withTargetComponent(inMenu.mTarget);
        // Has to follow withTargetComponent, which sets the target area to the component's own
        // screen bounds; in the other order those bounds would replace the requested area.
        if (inMenu.mTargetScreenArea)
            options = options.withTargetScreenArea(*inMenu.mTargetScreenArea);
        if (inMenu.mItemHeight > 0)
            options = options.withStandardItemHeight(inMenu.mItemHeight);
        // The callback is called without a test, so inDone must hold a function; the lambda from
        // ModalUi::ShowMenu always does.
        inMenu.ToPopupMenu().showMenuAsync(options, [done = std::move(inDone)](int inResult)
                                           { done(static_cast<int32_t>(inResult)); });
    }
};

// Not owned; null selects the toolkit's presenter.
IMenuPresenter* gPresenter = nullptr;

// Keeps each chooser alive while its window is open, because launchAsync returns at once and
// destroying a FileChooser closes its dialog.
class ToolkitFileChooserPresenter : public IFileChooserPresenter
{
public:
    void Show(const FileChooserRequest& inRequest,
              std::function<void(const juce::Array<juce::File>&)> inDone) override
    {
        auto chooser = std::make_unique<juce::FileChooser>(
            juce::String::fromUTF8(inRequest.mTitle.c_str()), inRequest.mInitial,
            juce::String::fromUTF8(inRequest.mPatterns.c_str()));
        // Taken before the move empties the local pointer; the chooser itself stays at this
        // address when the vector grows.
        juce::FileChooser* raw = chooser.get();
        mOpen.push_back(std::move(chooser));
        raw->launchAsync(inRequest.mFlags,
                         [this, raw, done = std::move(inDone)](const juce::FileChooser& inChooser)
                         {
                             // Copied first, so the continuation works on its own array and not on
                             // one inside the chooser that is about to be released.
                             const juce::Array<juce::File> results = inChooser.getResults();
                             // The chooser goes once its callback has returned.
                             juce::MessageManager::callAsync([this, raw] { Forget(raw); });
                             if (done)
                                 done(results);
                         });
    }

private:
    void Forget(juce::FileChooser* inChooser)
    {
        for (auto it = mOpen.begin(); it != mOpen.end(); ++it)
            if (it->get() == inChooser)
            {
                // Erasing invalidates the iterator, so the loop must end here.
                mOpen.erase(it);
                return;
            }
    }
    std::vector<std::unique_ptr<juce::FileChooser>> mOpen;
};

class ToolkitDialogPresenter : public IDialogPresenter
{
public:
    void Enter(juce::Component& ioWindow, std::function<void(int)> inDone) override
    {
        // Takes the keyboard focus and returns at once. The toolkit owns the callback object and
        // deletes it after use.
        ioWindow.enterModalState(true, juce::ModalCallbackFunction::create(
                                           [done = std::move(inDone)](int inResult)
                                           {
                                               if (done)
                                                   done(inResult);
                                           }));
    }
    void Exit(juce::Component& ioWindow, int inResult) override
    {
        // The callback is delivered by a later message, so the continuation given to Enter has not
        // run yet when this returns.
        ioWindow.exitModalState(inResult);
    }
};

IFileChooserPresenter* gChooserPresenter = nullptr;
IDialogPresenter* gDialogPresenter = nullptr;

// Copies the tree into the toolkit's menu in order, calling itself for submenus. The toolkit
// answers with an id alone, so ids have to be unique over the whole tree and not just within one
// submenu.
void AddItems(juce::PopupMenu& ioMenu, const std::vector<MenuItem>& inItems)
{
    for (const MenuItem& item : inItems)
    {
        switch (item.mKind)
        {
        case MenuItem::Kind::kItem:
            ioMenu.addItem(item.mId, juce::String::fromUTF8(item.mText.c_str()), item.mEnabled,
                           item.mTicked, item.mImage);
            break;
        case MenuItem::Kind::kSubMenu:
        {
            juce::PopupMenu sub;
            AddItems(sub, item.mSubItems);
            // The submenu is filled before it is added because it is passed by value. The empty
            // image only fills the place before the tick: an mImage on a submenu is not drawn.
            ioMenu.addSubMenu(juce::String::fromUTF8(item.mText.c_str()), sub, item.mEnabled,
                              juce::Image(), item.mTicked);
            break;
        }
        case MenuItem::Kind::kSeparator:
            ioMenu.addSeparator();
            break;
        case MenuItem::Kind::kHeader:
            ioMenu.addSectionHeader(juce::String::fromUTF8(item.mText.c_str()));
            break;
        case MenuItem::Kind::kCustom:
            // The factory runs at each conversion, so each menu gets its own component. An entry
            // without a factory is left out of the menu, though Find still returns it.
            if (item.mCustom)
                ioMenu.addCustomItem(item.mId, item.mCustom(), nullptr,
                                     juce::String::fromUTF8(item.mText.c_str()));
            break;
        }
    }
}

// Searches depth first in menu order, so the first of two equal ids wins. Separators, headers and
// submenus keep id 0 when built by MenuModel; testing the kind stops a search for 0 from returning
// them.
const MenuItem* Find(const std::vector<MenuItem>& inItems, int32_t inId)
{
    for (const MenuItem& item : inItems)
    {
        if (item.mKind == MenuItem::Kind::kSubMenu)
        {
            if (const MenuItem* found = Find(item.mSubItems, inId))
                return found;
        }
        else if ((item.mKind == MenuItem::Kind::kItem || item.mKind == MenuItem::Kind::kCustom) &&
                 item.mId == inId)
        {
            return &item;
        }
    }
    return nullptr;
}
} // namespace

MenuModel& MenuModel::AddItem(int32_t inId, std::string inText, bool inTicked, bool inEnabled,
                              juce::Image inImage)
{
    MenuItem item;
    item.mId = inId;
    item.mText = std::move(inText);
    item.mTicked = inTicked;
    item.mEnabled = inEnabled;
    item.mImage = std::move(inImage);
    mItems.push_back(std::move(item));
    return *this;
}

// Copies only the items: the height and target of inSubMenu are dropped, and items added to it
// later do not appear here.
MenuModel& MenuModel::AddSubMenu(std::string inText, const MenuModel& inSubMenu, bool inTicked,
                                 bool inEnabled)
{
    MenuItem item;
    item.mKind = MenuItem::Kind::kSubMenu;
    item.mText = std::move(inText);
    item.mTicked = inTicked;
    item.mEnabled = inEnabled;
    item.mSubItems = inSubMenu.mItems;
    mItems.push_back(std::move(item));
    return *this;
}

MenuModel& MenuModel::AddSeparator()
{
    MenuItem item;
    item.mKind = MenuItem::Kind::kSeparator;
    mItems.push_back(std::move(item));
    return *this;
}

MenuModel& MenuModel::AddHeader(std::string inText)
{
    MenuItem item;
    item.mKind = MenuItem::Kind::kHeader;
    item.mText = std::move(inText);
    mItems.push_back(std::move(item));
    return *this;
}

MenuModel& MenuModel::AddCustom(int32_t inId, MenuItem::CustomFactory inFactory,
                                std::string inText)
{
    MenuItem item;
    item.mKind = MenuItem::Kind::kCustom;
    item.mId = inId;
    item.mText = std::move(inText);
    item.mCustom = std::move(inFactory);
    mItems.push_back(std::move(item));
    return *this;
}

// The pointer leads into the model's vectors and is valid only until items are added or removed.
const MenuItem* MenuModel::FindItem(int32_t inId) const
{
    return Find(mItems, inId);
}

// Carries the items only; height and target are applied by the presenter as menu options.
juce::PopupMenu MenuModel::ToPopupMenu() const
{
    juce::PopupMenu menu;
    AddItems(menu, mItems);
    return menu;
}

// The presenter is not owned and must stay alive until it is replaced or reset with null.
void ModalUi::SetMenuPresenter(IMenuPresenter* inPresenter)
{
    gPresenter = inPresenter;
}

IMenuPresenter& ModalUi::GetMenuPresenter()
{
    static ToolkitMenuPresenter toolkit;
    return gPresenter != nullptr ? *gPresenter : toolkit;
}

void ModalUi::SetFileChooserPresenter(IFileChooserPresenter* inPresenter)
{
    gChooserPresenter = inPresenter;
}

IFileChooserPresenter& ModalUi::GetFileChooserPresenter()
{
    // Static because it owns the open choosers, and their callbacks hold a pointer to it.
    static ToolkitFileChooserPresenter toolkit;
    return gChooserPresenter != nullptr ? *gChooserPresenter : toolkit;
}

void ModalUi::SetDialogPresenter(IDialogPresenter* inPresenter)
{
    gDialogPresenter = inPresenter;
}

IDialogPresenter& ModalUi::GetDialogPresenter()
{
    static ToolkitDialogPresenter toolkit;
    return gDialogPresenter != nullptr ? *gDialogPresenter : toolkit;
}

void ModalUi::ShowFileChooser(const FileChooserRequest& inRequest, juce::Component& inOwner,
                              std::function<void(const juce::Array<juce::File>&)> inAfterChoice)
{
    juce::Component::SafePointer<juce::Component> owner(&inOwner);
    GetFileChooserPresenter().Show(
        inRequest, [owner, after = std::move(inAfterChoice)](const juce::Array<juce::File>& inFiles)
        {
            // An empty continuation is allowed and simply drops the answer. A cancelled chooser
            // still gets through with an empty array, which the continuation must handle.
            if (owner == nullptr || !after)
                return;
            after(inFiles);
        });
}

// Only inOwner is watched. A continuation that uses ioWindow has to know by itself that the window
// still exists.
void ModalUi::EnterModal(juce::Component& ioWindow, juce::Component& inOwner,
                         std::function<void(int)> inAfterClose)
{
    juce::Component::SafePointer<juce::Component> owner(&inOwner);
    GetDialogPresenter().Enter(ioWindow, [owner, after = std::move(inAfterClose)](int inResult)
                               {
                                   // The dialog may have gone while its window was open.
                                   if (owner == nullptr || !after)
                                       return;
                                   after(inResult);
                               });
}

void ModalUi::ExitModal(juce::Component& ioWindow, int inResult)
{
    // The presenter is looked up afresh, so replacing it between EnterModal and ExitModal would
    // send the exit to one that never saw the window.
    GetDialogPresenter().Exit(ioWindow, inResult);
}

// Choosing the item with id 7 runs inAfterChoice(7), and dismissing the menu runs
// inAfterChoice(0), so the continuation must treat 0 as no choice.
void ModalUi::ShowMenu(const MenuModel& inMenu, juce::Component& inOwner,
                       std::function<void(int32_t)> inAfterChoice)
{
    juce::Component::SafePointer<juce::Component> owner(&inOwner);
    GetMenuPresenter().Show(inMenu, [owner, after = std::move(inAfterChoice)](int32_t inChoice)
                            {
                                // The control may have gone while the menu was open.
                                if (owner == nullptr || !after)
                                    return;
                                after(inChoice);
                            });
}
} // namespace Talvesk::JuceTalveskLib
