/*
 * Lists the preset tags as rows that can be chosen, renamed, switched in or out of the menu, or
 * given presets by drag and drop. TagsModel holds the entries, the current tag and the edit mode;
 * Rebuild makes a row per entry and announces the current tag through signals, and LayoutChildren
 * copies the model's state into the rows. Choosing a tag informs the browser controller and the
 * model, then posts a refresh. The favourites button lives outside the list but takes part in
 * selection and keyboard movement as index -1. Model, controller and button can each be null.
 */
#include "jucetalvesklib/src/UserPresets/TagsListComponent.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/PluginMainConstants.h"
#include "constants/PresetBrowserVocabulary.h"
#include "constants/SharedNameConstants.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Json/TagFile.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/IPresetDragSource.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/UserPresets/BrowserPlaylists.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/TextDrawable.h"

namespace Talvesk::JuceTalveskLib::UserPresets
{
namespace
{
constexpr const char* kTagsListNoController = "The preset Browser Controller hasn't been created yet";
constexpr const char* kTagRenameIcon = "\xEE\xA7\xBE";

// Gives null both for a source component that has been deleted and for one that drags no presets.
IPresetDragSource* TagDragSourceOf(const juce::DragAndDropTarget::SourceDetails& inDetails)
{
    return dynamic_cast<IPresetDragSource*>(inDetails.sourceComponent.get());
}

// Logs and swallows exceptions derived from std::exception, so a failing click, drop or slot does
// not reach the code that raised the event.
void Guarded(const char* inWhere, const std::function<void()>& inWork)
{
    try
    {
        inWork();
    }
    catch (const std::exception& e)
    {
        TLOG("gui", eLogError, "[TagsListComponent] " << inWhere << ": " << e.what());
    }
}
} // namespace

TagDetailComponent::TagDetailComponent(const std::string& inName, TagEntry inTag)
    : Button(inName, true), mTag(std::move(inTag))
{
    // The name is UTF-8 and is decoded as such, so that accessibility clients read accented names
    // correctly.
    setTitle(juce::String::fromUTF8(mTag.displayName.c_str()));
}

// Paints the button, then the tag's circle and, in edit mode, the switch. Sizes follow the row's
// own width and height, so they scale with the zoom.
void TagDetailComponent::Draw(juce::Graphics& ioGraphics)
{
    Button::Draw(ioGraphics);
    const int w = getWidth();
    const int h = getHeight();
    // A tag without a colour still gets its circle, in whatever colour the graphics context holds
    // after the base drawing. Only a colour that fails to parse suppresses it.
    bool circle = true;
    if (!mTag.colour.empty())
    {
        try
        {
            ioGraphics.setColour(AColour::ParseColourStringOrThrow(mTag.colour));
        }
        catch (const std::exception& e)
        {
            // A hand-edited tag file: no circle, said once.
            circle = false;
            if (!mColourReported)
                TLOG("gui", eLogError, "[TagDetailComponent] " << mTag.name << ": " << e.what());
            mColourReported = true;
        }
    }
    if (circle)
    {
        // The circle is a third of the row's height and starts a third down: a row 30 high has a
        // circle of 10 at y 10.
        const int d = h / 3;
        const juce::Rectangle<float> disc(static_cast<float>(mIconX), static_cast<float>(d),
                                          static_cast<float>(d), static_cast<float>(d));
        // The outline is drawn half a pixel inside, so its 1 pixel stroke stays within the box the
        // filled disc would cover.
        if (mIsCurrent)
            ioGraphics.fillEllipse(disc);
        else
            ioGraphics.drawEllipse(disc.reduced(0.5f), 1.0f);
    }
    if (!mEditMode)
        return;
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    ioGraphics.setColour(mTag.showInMenu ? mSwitchColour : juce::Colour(0xFFC4C4C4u));
    ioGraphics.fillRoundedRectangle(0.8f * fw, 0.3f * fh, 0.12f * fw, 0.47f * fh, 0.25f * fh);
    // A row of 200 by 40 with margin 2 has a track 24 wide and 18.8 high from x 160. The knob is
    // then 14.8 wide and sits at x 162 when off and at 167.2 when on, leaving the margin on the
    // side it touches.
    const float knob = 0.47f * fh - 2.0f * mMargin;
    const float x = 0.8f * fw + (mTag.showInMenu ? 0.12f * fw - knob - mMargin : mMargin);
    ioGraphics.setColour(juce::Colours::white);
    ioGraphics.fillEllipse(x, 0.3f * fh + mMargin, knob, knob);
}

TagsListComponent::TagsListComponent(const std::string& inName, TagsModel* inModel,
                                     PresetBrowserController* inController)
    : UserPresetsViewBase(inName), mModel(inModel), mController(inController)
{
    SetDrawSeparators(false);
    RegisterSignal("OpenTagsView", &mOpenTagsView);
    RegisterSignal("OpenAllSoundsView", &mOpenAllSoundsView);
    RegisterSignal("OpenFavoritesView", &mOpenFavoritesView);
    RegisterSignal("SelectTag", &mSelectTag);
    RegisterSignal("SetEditButtonText", &mSetEditButtonText);
    RegisterSignal("HideEditButton", &mHideEditButton);
    RegisterSlot<void()>("ExitTagsMode", [this] { Guarded("exit", [this] { ExitTagsMode(); }); });
    RegisterSlot<void()>("ToggleEditMode", [this] { Guarded("edit mode", [this] { ToggleEditMode(); }); });
    // In edit mode the button stays visible, because it then reads Done and is the way out of that
    // mode.
    RegisterSlot<void()>("ShouldHideEditButton",
                         [this]
                         {
                             if (mModel != nullptr && !mModel->IsEditMode())
                                 mHideEditButton();
                         });
    if (mModel != nullptr)
    {
        // The view is set before a rebuild is requested; PostRefresh keeps the same rule by asking
        // only while the model has a view.
        mModel->SetView(this);
        if (!mModel->GetCurrentTagName().empty())
            mModel->RebuildViewLater(false);
        mModel->Reload();
    }
}

TagsListComponent::~TagsListComponent()
{
    // The model may have been given another view since, which must not be cleared here.
    if (mModel != nullptr && mModel->GetView() == this)
        mModel->SetView(nullptr);
    // OnDeleted nulls the pointer when the button goes first, so a pointer that is still set can
    // be used.
    if (mFavorites != nullptr)
        mFavorites->RemoveListener(this);
}

// Throws when there is no preset manager, no browser controller or one of another type. A browser
// whose playlists are not BrowserPlaylists still gets a list, with a null model, and that list
// stays without rows.
std::unique_ptr<DeclarativeUI::SmartComponent> TagsListComponent::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    IPresetManager* manager = ioRequest.mBuilder.GetPresetManager();
    auto* browser = manager != nullptr && manager->HasPresetBrowserController()
                        ? dynamic_cast<PresetBrowserController*>(&manager->GetPresetBrowserController())
                        : nullptr;
    if (browser == nullptr)
        throw std::runtime_error(kTagsListNoController);
    auto* playlists = dynamic_cast<BrowserPlaylists*>(browser->GetPlaylists());
    auto list = std::make_unique<TagsListComponent>(
        ioRequest.mTitle, playlists != nullptr ? &playlists->GetTagsModel() : nullptr, browser);
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    ReadAttributes(*list, ioRequest.mNode, shared);
    const rapidxml::xml_node<char>* style = shared.GetStyleNode(&ioRequest.mNode);
    // The icon position and the switch colour are stored on the list and reach the rows at the
    // next LayoutChildren.
    list->SetTagIconX(XMLUtils::GetIntAttributeWithVariables("tag-icon-x", &ioRequest.mNode, style, 0,
                                                             ExpressionVariables(shared.mDoubleConstants),
                                                             std::numeric_limits<int32_t>::max()));
    if (const auto* colour = XMLUtils::FindAttribute("switch-color", &ioRequest.mNode, style))
        list->SetSwitchColour(AColour::GetColourFromAttribute(colour, shared));
    return list;
}

void TagsListComponent::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    UserPresetsViewBase::InitAfterAllGUILoaded(ioShared);
    // The button is looked up by name and belongs to the browser view, so the search waits until
    // the whole GUI exists. If it is not found, the list works without favourites.
    if (mController != nullptr && mController->GetBrowserView() != nullptr)
        SetFavoritesComponent(dynamic_cast<DeclarativeUI::SmartComponent*>(
            mController->GetBrowserView()->FindBrowseButton(std::string(PresetBrowserVocabulary::kLikedSoundsButtonName))));
    setVisible(true);
    Rebuild(true);
}

// Leaves the previous button before joining the new one, so that the list listens to one button at
// a time. Passing null only detaches.
void TagsListComponent::SetFavoritesComponent(DeclarativeUI::SmartComponent* inFavorites)
{
    if (mFavorites != nullptr)
        mFavorites->RemoveListener(this);
    mFavorites = inFavorites;
    if (mFavorites != nullptr)
    {
        mFavorites->AddListener(this);
        // MoveFocusTo hands this button the keyboard focus, which a JUCE component has to be
        // willing to take.
        mFavorites->setWantsKeyboardFocus(true);
    }
}

// Presents the list to accessibility clients as a group that contains its rows.
class TagsListComponent::TagsListAH : public juce::AccessibilityHandler
{
public:
    explicit TagsListAH(TagsListComponent& ioList)
        : juce::AccessibilityHandler(ioList, juce::AccessibilityRole::group)
    {
    }
};

std::unique_ptr<juce::AccessibilityHandler> TagsListComponent::createAccessibilityHandler()
{
    return std::make_unique<TagsListAH>(*this);
}

// Index -1 is the favourites button and 0 upwards are the rows. An index outside that range
// returns false and changes nothing, which keyPressed uses to wrap around. True means the index
// was accepted, even if the target is hidden or missing and gets no focus.
bool TagsListComponent::MoveFocusTo(int32_t inIndex)
{
    if (inIndex < -1 || inIndex >= static_cast<int32_t>(GetItems().size()))
        return false;
    mSelection = {inIndex};
    mFocusedIndex = inIndex;
    juce::Component* target = inIndex == -1 ? mFavorites : GetItems()[static_cast<size_t>(inIndex)].get();
    if (target != nullptr && target->isShowing())
        target->grabKeyboardFocus();
    return true;
}

bool TagsListComponent::keyPressed(const juce::KeyPress& inKey)
{
    // Focus on the list itself, not on one of its rows.
    const bool listHasFocus = hasKeyboardFocus(false);
    const int code = inKey.getKeyCode();
    // Tab on a row returns the focus to the list; with the list itself focused the key goes on to
    // the base class.
    if (code == juce::KeyPress::tabKey && !listHasFocus)
    {
        grabKeyboardFocus();
        return true;
    }
    if (code == juce::KeyPress::downKey)
    {
        // Moves down a ring of favourites and rows. With three rows, down from row 2 asks for 3,
        // is refused and lands on the favourites button.
        if (listHasFocus || !MoveFocusTo(mFocusedIndex + 1))
            MoveFocusTo(-1);
        return true;
    }
    if (code == juce::KeyPress::upKey)
    {
        // Up from the favourites button asks for -2, is refused and lands on the last row. Without
        // rows that last index is -1, the button itself.
        if (listHasFocus)
            MoveFocusTo(-1);
        else if (!MoveFocusTo(mFocusedIndex - 1))
            MoveFocusTo(static_cast<int32_t>(GetItems().size()) - 1);
        return true;
    }
    return SmartComponent::keyPressed(inKey);
}

// The button can gain focus without MoveFocusTo, by a click for instance; this keeps the next
// arrow key starting from the right place.
void TagsListComponent::OnFocusGained(DeclarativeUI::SmartComponent& inComponent)
{
    if (&inComponent == mFavorites)
        mFocusedIndex = -1;
}

void TagsListComponent::OnDeleted(DeclarativeUI::SmartComponent& inComponent)
{
    // The browser view's entry may go first; the list must not reach it afterwards.
    if (&inComponent == mFavorites)
        mFavorites = nullptr;
}

// Arrow keys pressed on the favourites button enter the list at its near end for down and at its
// far end for up. With no rows, or for any other component, the key is reported as not handled.
bool TagsListComponent::OnUpDownKeyPressed(DeclarativeUI::SmartComponent& inComponent, bool inUp)
{
    if (&inComponent != mFavorites || GetItems().empty())
        return false;
    MoveFocusTo(inUp ? static_cast<int32_t>(GetItems().size()) - 1 : 0);
    return true;
}

// Passes false so that the existing rows are kept and only the signals and the layout are redone.
void TagsListComponent::PostRefresh()
{
    if (mModel != nullptr && mModel->GetView() != nullptr)
        mModel->RebuildViewLater(false);
}

void TagsListComponent::PostRefreshThenFocusResults()
{
    if (mModel == nullptr || mModel->GetView() == nullptr || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;
    // The list may be gone when the call runs.
    juce::Component::SafePointer<TagsListComponent> self(this);
    juce::MessageManager::callAsync(
        [self]
        {
            if (self == nullptr)
                return;
            Guarded("refresh", [&] { self->Rebuild(false); });
            // Tested again because the rebuild emits signals, and a handler of one of them could
            // have destroyed the list.
            if (self == nullptr || self->mController == nullptr || self->mController->GetBrowserView() == nullptr)
                return;
            // The focus moves after the rebuild, and only to a result list that is on screen.
            if (auto* results = dynamic_cast<juce::Component*>(self->mController->GetBrowserView()->GetResultList());
                results != nullptr && results->isShowing())
                results->grabKeyboardFocus();
        });
}

// With true the rows are made anew from the model's entries. In both cases the current tag is
// announced again and the rows are laid out, so this also serves as a plain refresh.
void TagsListComponent::Rebuild(bool inRecreateItems)
{
    if (mModel == nullptr)
        return;
    if (inRecreateItems)
    {
        ClearItems();
        const std::string prefix = getName().toStdString() + "_Item_";
        for (const TagEntry& entry : mModel->GetEntries())
        {
            // The number is the count of rows added so far, so the names run from _Item_0 upwards
            // without repeats.
            auto row = std::make_unique<TagDetailComponent>(prefix + std::to_string(GetItems().size()), entry);
            row->setDescription(juce::String::fromUTF8(("Opens the " + entry.displayName + " preset tag").c_str()));
            AddItem(std::move(row));
        }
    }
    const std::string current = mModel->GetCurrentDisplayName();
    if (!current.empty())
    {
        // The view signal goes out before mSelectTag, so the matching view has been asked for when
        // the tag is named.
        if (current == PluginMainConstants::kLikedTagName)
            mOpenFavoritesView();
        else
            mOpenTagsView();
        mSelectTag(current);
    }
    else if (!mModel->GetCurrentTagName().empty())
    {
        // The current tag is gone.
        mModel->SetCurrentTagName("");
        // The name has just been cleared, so the posted rebuild does not come back into this
        // branch and post again.
        PostRefresh();
        mOpenAllSoundsView();
    }
    LayoutChildren();
}

// Stacks the visible rows and fits the list's height to them. At zoom 1.5 a row height of 25 gives
// 37, truncated from 37.5, and a spacing of 2 gives 3, so two rows start at 0 and 40 and the list
// is 77 high.
void TagsListComponent::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const float zoom = GetScaleFactor();
    const auto rowHeight = static_cast<int>(zoom * static_cast<float>(GetItemHeight()));
    const auto spacing = static_cast<int>(zoom * GetItemSpacing());
    int y = 0;
    const auto& items = GetItems();
    for (size_t i = 0; i < items.size(); ++i)
    {
        auto* row = dynamic_cast<TagDetailComponent*>(items[i].get());
        // A hidden row takes no space; the next visible one moves up into its place.
        if (row == nullptr || !row->isVisible())
            continue;
        row->setBounds(0, y, getWidth(), rowHeight);
        // Rows keep copies of the model's and the list's state, so a change there shows only after
        // this has run again.
        row->mIsCurrent = mModel != nullptr && row->GetTag().name == mModel->GetCurrentTagName();
        row->mIconX = static_cast<int32_t>(zoom * static_cast<float>(mTagIconX));
        row->mSwitchColour = mSwitchColour;
        row->mMargin = zoom * kMarginAtZoom1;
        row->mEditMode = mModel != nullptr && mModel->IsEditMode();
        row->SetText(row->GetTag().displayName);
        row->RepaintPaintingBounds();
        y += rowHeight;
        if (i + 1 < items.size())
            y += spacing;
    }
    // An empty list keeps a height of 1 pixel. The height is otherwise set only when it differs,
    // so a layout run again by the resize finds nothing left to change and ends.
    if (items.empty())
        setSize(getWidth(), 1);
    else if (y != getHeight() && y > 0)
        setSize(getWidth(), y);
    RefreshItemStates();
    RepaintPaintingBounds();
}

// The current tag counts as selected whatever the mouse does, so a second row can be selected
// beside it during a drag or a highlight. Of those two, the drag's row takes precedence.
bool TagsListComponent::IsItemSelected(int32_t inIndex) const
{
    if (mModel != nullptr && inIndex >= 0 && static_cast<size_t>(inIndex) < mModel->GetEntries().size() &&
        mModel->GetEntries()[static_cast<size_t>(inIndex)].name == mModel->GetCurrentTagName())
        return true;
    if (mDragHover)
        return *mDragHover == inIndex;
    return mHighlighted && *mHighlighted == inIndex;
}

// Takes -1 for the favourites and 0 upwards for the model's entries; other indices are ignored. In
// edit mode a row is not chosen, its switch is flipped instead.
void TagsListComponent::SelectItem(int32_t inIndex)
{
    if (mModel == nullptr || inIndex < -1 || inIndex >= static_cast<int32_t>(mModel->GetEntries().size()))
        return;
    if (inIndex == -1)
    {
        mModel->SetCurrentTagName(std::string(PluginMainConstants::kLikedTagName));
        PostRefreshThenFocusResults();
        mFocusedIndex = -1;
        return;
    }
    // Copied, because the Reload further down may replace the entries.
    const TagEntry entry = mModel->GetEntries()[static_cast<size_t>(inIndex)];
    if (mModel->IsEditMode())
    {
        if (mController == nullptr)
            return;
        TagFile file(entry.name, *mController);
        // The new value is the opposite of the one in the tag's record, not of what the row shows.
        // It is given to the browser's model as well as to the file.
        const bool show = !file.GetRecord().show_in_menu;
        file.GetRecord().show_in_menu = show;
        mController->GetModel().SetTagShowInMenu(file.GetKey(), show);
        if (!file.Save(false))
            TLOG("gui", eLogError, "[TagsListComponent] could not save the tag " << entry.name);
        mModel->Reload();
        // The row owns a copy of its entry, so it is told the new value directly instead of being
        // recreated.
        if (auto* row = dynamic_cast<TagDetailComponent*>(GetItems()[static_cast<size_t>(inIndex)].get()))
        {
            row->SetShowInMenu(show);
            row->repaint();
        }
        return;
    }
    if (mController != nullptr)
    {
        // The browser's tag filter lists the chosen tag: a switch to the tags mode alone kept
        // the tag chosen before, and a second tag left the list as it was.
        mController->SetSelectedTagName(entry.name);
        // Already in the tags mode, the list only needs a refresh; otherwise the mode is switched.
        if (mController->GetBrowseMode() == TagsModel::kTagsBrowseMode)
            mController->RefreshPresetList(true, true);
        else
            mController->SetBrowseMode(TagsModel::kTagsBrowseMode, true);
    }
    // The row takes the focus for now; the refresh posted below hands it to the result list if
    // that is showing.
    if (auto* row = GetItems()[static_cast<size_t>(inIndex)].get(); row->isShowing())
        row->grabKeyboardFocus();
    // Set before the refresh is posted, because Rebuild reads the current tag from the model.
    mModel->SetCurrentTagName(entry.name);
    PostRefreshThenFocusResults();
}

void TagsListComponent::ShowItemMenu(Button& inItem)
{
    if (mModel == nullptr || mModel->IsEditMode())
        return;
    MenuModel menu;
    menu.AddItem(1, "Rename");
    menu.mTarget = &inItem;
    juce::Component::SafePointer<TagsListComponent> self(this);
    // The rows may be recreated while the menu is open. The pointer is then null, and a choice
    // only refreshes the item states.
    juce::Component::SafePointer<Button> item(&inItem);
    ModalUi::ShowMenu(menu, *this,
                      [self, item](int32_t inChoice)
                      {
                          if (self == nullptr)
                              return;
                          auto* row = dynamic_cast<TagDetailComponent*>(item.getComponent());
                          if (inChoice == 1 && row != nullptr)
                              self->ShowRenamePopup(*row);
                          else
                              self->RefreshItemStates();
                      });
}

void TagsListComponent::ShowRenamePopup(const TagDetailComponent& inRow)
{
    TextPromptRequest request;
    request.mTitle = "Rename " + TagsModel::GetTagWord();
    request.mIconText = kTagRenameIcon;
    request.mText = inRow.GetTag().displayName;
    request.mAllowedCharacters = std::string(SharedNameConstants::kNameCharacters);
    // The prompt outlives this call and possibly the row, so it works on its own copy of the tag.
    const TagEntry tag = inRow.GetTag();
    juce::Component::SafePointer<TagsListComponent> self(this);
    request.mConfirm = [self, tag](const std::string& inName)
    {
        if (self == nullptr || self->mModel == nullptr)
            return true;
        std::string error;
        bool renamed = false;
        // An exception is logged and leaves renamed false, so it takes the same popup path as a
        // refusal.
        Guarded("rename", [&] { renamed = self->mModel->RenameTag(tag, tag.displayName, inName, error); });
        if (renamed)
            self->mSelectTag(inName);
        else
            self->mPopups->ShowInfoPopup("Error", error);
        return true;
    };
    mPopups->ShowTextPrompt(std::move(request));
}

void TagsListComponent::ToggleEditMode()
{
    if (mModel == nullptr)
        return;
    // The mode changes first, so that the button text, the reload and the rebuild all see the new
    // one. The rebuild passes true, which recreates the rows.
    mModel->SetEditMode(!mModel->IsEditMode());
    mSetEditButtonText(mModel->IsEditMode() ? "Done" : "Edit");
    mModel->Reload();
    mModel->RebuildViewLater(true);
    if (mController != nullptr)
        mController->AddFavoritesBranch();
}

// Emits no view signal itself: with the name empty, the posted rebuild skips the branch for a
// vanished tag.
void TagsListComponent::ExitTagsMode()
{
    if (mModel == nullptr)
        return;
    mModel->SetCurrentTagName("");
    PostRefresh();
}

void TagsListComponent::onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                                const juce::MouseEvent& inEvent)
{
    auto* button = dynamic_cast<Button*>(&inComponent);
    if (button == nullptr)
        return;
    // Here -1 also stands for a button that is not in the list, so the selection below
    // additionally requires a found row or the favourites button.
    int32_t index = -1;
    for (size_t i = 0; i < GetItems().size(); ++i)
        if (GetItems()[i].get() == button)
            index = static_cast<int32_t>(i);
    const bool favourites = &inComponent == mFavorites;
    Guarded("click", [&]
            {
                // The row menu does not apply to favourites; a right click there falls through and
                // selects them like a left click. A click that became a drag selects nothing.
                if (inEvent.mods.isPopupMenu() && !favourites)
                    ShowItemMenu(*button);
                else if (!inEvent.mouseWasDraggedSinceMouseDown() && (index >= 0 || favourites))
                    SelectItem(index);
            });
    mHighlighted.reset();
    RefreshItemStates();
}

bool TagsListComponent::isInterestedInDragSource(const SourceDetails& inDetails)
{
    return TagDragSourceOf(inDetails) != nullptr;
}

void TagsListComponent::itemDragEnter(const SourceDetails&)
{
    mDragHover.reset();
}

void TagsListComponent::itemDragMove(const SourceDetails& inDetails)
{
    std::optional<int32_t> over;
    for (size_t i = 0; i < GetItems().size(); ++i)
        if (GetItems()[i]->getBounds().contains(inDetails.localPosition))
        {
            over = static_cast<int32_t>(i);
            break;
        }
    // Moves within the same row stop here, so the states are refreshed only when the row under the
    // mouse changes.
    if (over == mDragHover)
        return;
    mDragHover = over;
    RefreshItemStates();
    if (over)
    {
        // Remembered for itemDropped. The copying cursor appears once a row is reached and is set
        // back on exit or drop.
        mDraggedFrom = TagDragSourceOf(inDetails);
        if (inDetails.sourceComponent != nullptr)
            inDetails.sourceComponent->setMouseCursor(juce::MouseCursor::CopyingCursor);
    }
}

void TagsListComponent::itemDragExit(const SourceDetails& inDetails)
{
    if (inDetails.sourceComponent != nullptr)
        inDetails.sourceComponent->setMouseCursor(juce::MouseCursor::NormalCursor);
    mDragHover.reset();
    RefreshItemStates();
}

void TagsListComponent::itemDropped(const SourceDetails& inDetails)
{
    if (inDetails.sourceComponent != nullptr)
        inDetails.sourceComponent->setMouseCursor(juce::MouseCursor::NormalCursor);
    // The source seen while hovering is preferred; the one delivered with the drop is used when
    // none was remembered.
    IPresetDragSource* source = mDraggedFrom != nullptr ? mDraggedFrom : TagDragSourceOf(inDetails);
    if (mDragHover && source != nullptr && mModel != nullptr &&
        static_cast<size_t>(*mDragHover) < GetItems().size())
        if (auto* row = dynamic_cast<TagDetailComponent*>(GetItems()[static_cast<size_t>(*mDragHover)].get()))
            Guarded("drop", [&]
                    {
                        std::vector<std::string> paths;
                        for (const auto& [preset, path] : source->GetDraggedPresets())
                        {
                            std::string slashed = path;
                            // Paths go to the model with forward slashes on every platform:
                            // Bank\Lead becomes Bank/Lead.
                            std::replace(slashed.begin(), slashed.end(), '\\', '/');
                            paths.push_back(slashed);
                        }
                        mModel->AddPresetsToTag(paths, row->GetTag());
                    });
    // Cleared even when nothing was added, because the pointer does not own the source and must
    // not be used for a later drag.
    mDraggedFrom = nullptr;
    mDragHover.reset();
    RefreshItemStates();
}

// Makes the tagslistcomponent element known to the UI builder, with Create as its factory. The
// result tells whether the batch was accepted.
bool RegisterTagsListWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"tagslistcomponent", {}, 0, &TagsListComponent::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::UserPresets
