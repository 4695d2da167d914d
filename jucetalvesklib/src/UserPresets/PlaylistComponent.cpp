/*
 * Shows the controller's playlist as a column of rows, song headers and preset entries, and turns
 * clicks, keys, menus, prompts and drops into controller calls. The controller holds the playlist.
 * The view holds one row per controller item in the same order, so a row index is also an item
 * index, and a rebuild drops rows and selection together. Edits flow one way: a gesture updates
 * the selection, the selection picks the rows, the controller changes the playlist and is then
 * often asked to refresh. Menu choices, prompts and posted tasks run later, so they hold a safe
 * pointer to the view and test it first.
 */
#include "jucetalvesklib/src/UserPresets/PlaylistComponent.h"

#include <algorithm>
#include <stdexcept>

#include "basictools/log/CLog.h"
#include "constants/PlaylistStoreVocabulary.h"
#include "constants/SharedNameConstants.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/UserPresets/BrowserPlaylists.h"
#include "jucetalvesklib/src/graphics/Drawables/TextDrawable.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"

namespace Talvesk::JuceTalveskLib::UserPresets
{
namespace
{
constexpr const char* kPlaylistViewNoController = "The preset Browser Controller hasn't been created yet";
// Icons of the icon font: a plus, a pencil.
constexpr const char* kIconAdd = "\xEE\xAC\xAB";
constexpr const char* kIconRename = "\xEE\xA7\xBE";
constexpr const char* kSongTooltip = "Drag & Drop presets from the presets list";

// Runs one piece of work and turns a std::exception into a log line, so that it does not travel up
// into the GUI framework's event code. The caller goes on after a failure: what the work changed
// before the throw stays changed, and results it should have set keep their initial values.
// Exceptions not derived from std::exception still pass through.
void CatchAll(const char* inWhere, const std::function<void()>& inWork)
{
    try
    {
        inWork();
    }
    catch (const std::exception& e)
    {
        TLOG("gui", eLogError, "[PlaylistComponent] " << inWhere << ": " << e.what());
    }
}
} // namespace

// The row keeps its own copy of the song, a snapshot that lasts until the next rebuild. The rename
// prompt takes the old name from this copy.
SongDetailComponent::SongDetailComponent(const std::string& inName, PlaylistSong inSong)
    : Button(inName, true), mSong(std::move(inSong))
{
}

// Like the song row, this holds a snapshot of its entry. The grey is handed in because the row
// paints its number and type with it, while the name uses the text colour of the current drawable.
PresetsDetailComponent::PresetsDetailComponent(const std::string& inName, PlaylistPresetInfo inEntry,
                                               juce::Colour inGrey)
    : Button(inName, true), mEntry(std::move(inEntry)), mGrey(inGrey)
{
}

// Paints the row as a small table over the base drawing, so the base must come first or it would
// cover the text. The number column is as wide as "9999" plus 20 scaled pixels, and the rest is
// cut into thirds. With a width of 630 and a first column of 60, a third is 190: the name starts
// at 60, the type at 250, and nothing is drawn here from 440 on.
void PresetsDetailComponent::Draw(juce::Graphics& ioGraphics)
{
    SmartComponent::Draw(ioGraphics);
    const TextDrawable& text = GetCurrentDrawable().GetTextDrawable();
    const juce::Font font = text.GetFont();
    const juce::Justification justification(text.GetJustification());
    const int width = getWidth();
    const int first = static_cast<int>(font.getStringWidthFloat("9999") + 20.0f * GetScaleFactor());
    const int column = (width - first) / 3;
    ioGraphics.setFont(font);
    ioGraphics.setColour(mGrey);
    // The stored index counts from 0, the number shown from 1. Text too long for its column ends
    // in an ellipsis.
    ioGraphics.drawText(juce::String(mEntry.index + 1), 0, 0, first, getHeight(), justification, true);
    ioGraphics.setColour(text.GetTextColour());
    ioGraphics.drawText(juce::String::fromUTF8(mEntry.name.c_str()), first, 0, column, getHeight(),
                        justification, true);
    ioGraphics.setColour(mGrey);
    ioGraphics.drawText(juce::String::fromUTF8(mEntry.typeName.c_str()), first + column, 0, column,
                        getHeight(), justification, true);
}

// Accepts a null controller: the view then stays empty and its actions return early. A controller
// that is given is not owned and must outlive the view, because the destructor still calls it.
PlaylistComponent::PlaylistComponent(const std::string& inName, IPlaylistController* inController)
    : UserPresetsViewBase(inName), mController(inController)
{
    RegisterSignal("ItemDropped", &mItemDropped);
    RegisterSignal("RenamePresetDone", &mRenamePresetDone);
    RegisterSignal("RenamePlaylist", &mRenamePlaylist);
    RegisterSignal("DeletePlaylist", &mDeletePlaylist);
    RegisterSignal("ExportPlaylist", &mExportPlaylist);
    // Despite the slot's name this deletes the loaded entry, not the rows the user has selected:
    // DeleteCurrentPreset replaces the selection before it asks. The slots go through CatchAll
    // because whoever raises them expects no exception.
    RegisterSlot<void()>("DeleteSelectedPresets", [this] { CatchAll("delete", [this] { DeleteCurrentPreset(); }); });
    RegisterSlot<void()>("CreateNewSong", [this] { CatchAll("new song", [this] { ShowNewSongPopup(); }); });
    RegisterSlot<void()>("PlaylistMenuClicked", [this] { CatchAll("menu", [this] { ShowPlaylistMenu(); }); });
    setWantsKeyboardFocus(true);
    if (mController != nullptr)
        mController->AddView(this);
}

// Undoes the AddView of the constructor, so that the controller keeps no pointer to a destroyed
// view.
PlaylistComponent::~PlaylistComponent()
{
    if (mController != nullptr)
        mController->RemoveView(this);
}

// Factory for the widget registry. A missing preset manager or browser controller is an error and
// throws, while a browser or playlists object of another type only yields a view without a
// controller. HasPresetBrowserController is asked before the getter, and the attributes are read
// once the view exists.
std::unique_ptr<DeclarativeUI::SmartComponent> PlaylistComponent::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    IPresetManager* manager = ioRequest.mBuilder.GetPresetManager();
    if (manager == nullptr || !manager->HasPresetBrowserController())
        throw std::runtime_error(kPlaylistViewNoController);
    auto* browser = dynamic_cast<PresetBrowserController*>(&manager->GetPresetBrowserController());
    auto* playlists = browser != nullptr ? dynamic_cast<BrowserPlaylists*>(browser->GetPlaylists()) : nullptr;
    auto view = std::make_unique<PlaylistComponent>(
        ioRequest.mTitle, playlists != nullptr ? &playlists->GetController() : nullptr);
    ReadAttributes(*view, ioRequest.mNode, ioRequest.mBuilder.GetShared());
    return view;
}

// Finds the companions of this view by name, so it can run only when the other components have
// been created. A view named "List" looks for "List Zoomable", "List Current Playlist Name" and
// "List Current Playlist Info". The zoomable is required; a missing label stays null and is
// skipped later. The rows are built last because RebuildItems fills the labels found here.
void PlaylistComponent::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    UserPresetsViewBase::InitAfterAllGUILoaded(ioShared);
    setVisible(true);
    const std::string name = getName().toStdString();
    mZoomable = &ioShared.GetRequiredComponentAs<Widgets::ZoomableComponent>(name + " Zoomable", "playlistcomponent", "");
    const auto find = [&](const std::string& inName) -> DeclarativeUI::SmartComponent*
    {
        const auto found = ioShared.mComponents.find(inName);
        return found != ioShared.mComponents.end() ? found->second : nullptr;
    };
    mPlaylistNameLabel = find(name + " Current Playlist Name");
    mPlaylistInfoLabel = find(name + " Current Playlist Info");
    if (mController != nullptr)
        RebuildItems();
}

// The selection object knows no widgets, so it is given the kind of each row, in row order, with
// the calls that change it. The list is made anew for each call and therefore cannot lag behind a
// rebuild.
std::vector<int32_t> PlaylistComponent::RowKinds() const
{
    std::vector<int32_t> kinds;
    for (const auto& row : mItems)
        kinds.push_back(dynamic_cast<const SongDetailComponent*>(row.get()) != nullptr
                            ? PlaylistSelection::kSongRows
                            : PlaylistSelection::kPresetRows);
    return kinds;
}

// Compares addresses, so a component that is no row of this view gives -1. Mouse handlers use that
// to ignore events from elsewhere.
int32_t PlaylistComponent::GetRowIndex(const DeclarativeUI::SmartComponent& inRow) const
{
    for (size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i].get() == &inRow)
            return static_cast<int32_t>(i);
    return -1;
}

// Replaces all rows with the controller's present items. The selection is cleared along with the
// rows because it stores row indexes, which would point at other items afterwards. Without a
// controller the list is left empty. Each item adds exactly one row, which keeps row and item
// indexes equal; a filter added here would break every call that passes a row index to the
// controller.
void PlaylistComponent::RebuildItems()
{
    ClearItems();
    mSelection.Clear();
    if (mController == nullptr)
        return;
    if (mPlaylistNameLabel != nullptr)
    {
        mPlaylistNameLabel->SetText(mController->GetCurrentPlaylistName());
        mPlaylistNameLabel->repaint();
    }
    if (mPlaylistInfoLabel != nullptr)
    {
        mPlaylistInfoLabel->SetText(mController->GetCurrentPlaylistInfo());
        mPlaylistInfoLabel->repaint();
    }
    const std::string prefix = getName().toStdString() + "_Item_";
    for (const PlaylistItem& item : mController->GetItems())
    {
        // The count is read before the row is added, so names run from 0: a view named "List"
        // makes "List_Item_0", then "List_Item_1".
        const std::string name = prefix + std::to_string(mItems.size());
        if (item.isSongHeader)
        {
            auto row = std::make_unique<SongDetailComponent>(name, item.song);
            row->SetText(item.song.name);
            // A song row never paints a background of its own.
            row->GetCurrentDrawable().SetBackgroundColour(juce::Colour(Button::kUnset));
            AddItem(std::move(row));
            // The row is reached through mItems because the local pointer was moved from in the
            // line above and is now null.
            static_cast<Button&>(*mItems.back()).SetToggleColour(juce::Colour(Button::kUnset));
        }
        else
            AddItem(std::make_unique<PresetsDetailComponent>(name, item.preset, GetGreyTextColour()));
    }
    // The new rows carry no state yet, so the loaded mark and the selection are applied again
    // before the layout gives them their bounds.
    OnCurrentItemChanged(mController->GetCurrentItem());
    UpdateSelectionDisplay();
    LayoutChildren();
}

// Stacks the visible rows from the top without gaps; a hidden row takes no space and keeps its old
// bounds. The row height is cut to whole pixels: a scale of 1.5 and an item height of 25 give 37,
// not 37.5.
void PlaylistComponent::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const auto rowHeight = static_cast<int>(GetScaleFactor() * static_cast<float>(GetItemHeight()));
    const float fontSize = GetCurrentDrawable().GetTextDrawable().GetFontSize();
    int y = 0;
    for (const auto& row : mItems)
    {
        if (!row->isVisible())
            continue;
        TextDrawable& text = row->GetCurrentDrawable().GetTextDrawable();
        const bool song = dynamic_cast<const SongDetailComponent*>(row.get()) != nullptr;
        // Song headers use the list's font size times kSongFontScale. Setting it is skipped when
        // the size already fits.
        const float wanted = song ? fontSize * kSongFontScale : fontSize;
        if (text.GetFontSize() != wanted)
            text.SetFontSize(wanted);
        row->setBounds(0, y, getWidth(), rowHeight);
        row->repaint();
        y += rowHeight;
    }
    // The view is as tall as its rows but not shorter than the minimum component, or
    // kEmptyListHeight when there is none. Three rows of 37 reach 111, so a minimum of 300 gives
    // 300 and leaves room below the last row.
    const int minimum = GetMinimumHeightComponent() != nullptr ? GetMinimumHeightComponent()->getHeight()
                                                               : kEmptyListHeight;
    const int height = std::max(y, minimum);
    if (height != getHeight())
        setSize(getWidth(), height);
    repaint();
}

// The toggle state marks the loaded item and is separate from the selection. Going through all
// rows clears the former mark in the same pass, and an index that matches no row, such as -1,
// leaves none marked.
void PlaylistComponent::OnCurrentItemChanged(int32_t inIndex)
{
    for (size_t i = 0; i < mItems.size(); ++i)
        mItems[i]->SetToggleState(static_cast<int32_t>(i) == inIndex);
    repaint();
}

// Makes the given row the selection through the same rules as a click, which need the kinds of the
// rows.
void PlaylistComponent::OnFocusedItemChanged(int32_t inIndex)
{
    mSelection.Focus(RowKinds(), inIndex);
    UpdateSelectionDisplay();
}

// Scrolls a row into view, and leaves the position alone when the row is already fully visible.
// During a drop nothing scrolls, so the list stays still while the controller rebuilds it. An
// index out of range, or a call before the zoomable was found, does nothing.
void PlaylistComponent::ShowItem(int32_t inIndex)
{
    if (mDropping || inIndex < 0 || static_cast<size_t>(inIndex) >= mItems.size() || mZoomable == nullptr)
        return;
    juce::Viewport& viewport = mZoomable->GetViewport();
    const Button& row = *mItems[static_cast<size_t>(inIndex)];
    const juce::Rectangle<int> visible = viewport.getViewArea();
    if (row.getY() >= visible.getY() && row.getBottom() <= visible.getBottom())
        return;
    // Puts the middle of the row at the middle of the zoomable. A row at 400 with height 40 in a
    // zoomable 200 high gives 400 + 20 - 100 = 320.
    viewport.setViewPosition(0, row.getY() + row.getHeight() / 2 - mZoomable->getHeight() / 2);
}

// While presets from elsewhere hover over the list, the header of the song that would receive them
// counts as selected too. It is highlighted that way without touching the real selection.
bool PlaylistComponent::IsItemSelected(int32_t inIndex) const
{
    return inIndex == mDropHeaderIndex || mSelection.IsSelected(inIndex);
}

void PlaylistComponent::UpdateSelectionDisplay()
{
    RefreshItemStates();
}

// Applies a click to the selection, then either opens the row menu or loads the preset. The
// selection comes first because the menu's entries and their enabled states depend on it. Clicks
// are ignored while something is dragged over the list.
void PlaylistComponent::ClickRow(int32_t inRow, PlaylistSelection::Click inClick, bool inMouseMoved)
{
    if (mDraggingOver || inRow < 0 || static_cast<size_t>(inRow) >= mItems.size())
        return;
    const bool plain = mSelection.ApplyClick(RowKinds(), inRow, inClick);
    UpdateSelectionDisplay();
    Button& row = *mItems[static_cast<size_t>(inRow)];
    if (inClick.mRight)
    {
        // -2 stands for no paste position. -1 is a valid position, before the first row, so it
        // cannot serve as the marker.
        int32_t paste = -2;
        MenuModel menu = BuildItemMenu(inRow, paste);
        menu.mTarget = &row;
        // The choice arrives through a callback, when the view may be gone. The row is passed as
        // an index, which ApplyItemMenuChoice checks against the rows of that moment.
        juce::Component::SafePointer<PlaylistComponent> self(this);
        ModalUi::ShowMenu(menu, *this,
                          [self, inRow, paste](int32_t inChoice)
                          {
                              if (self != nullptr)
                                  CatchAll("row menu", [&] { self->ApplyItemMenuChoice(inRow, paste, inChoice); });
                          });
        return;
    }
    // Loading needs a click that the selection reports as plain, a mouse that was not dragged, and
    // a preset row. Clicking a song header therefore changes the selection and loads nothing.
    if (plain && !inMouseMoved && dynamic_cast<PresetsDetailComponent*>(&row) != nullptr && mController != nullptr)
        mController->SelectItem(inRow, false);
}

void PlaylistComponent::onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                                const juce::MouseEvent& inEvent)
{
    const int32_t row = GetRowIndex(inComponent);
    if (row < 0)
        return;
    const juce::ModifierKeys modifiers = inEvent.mods;
    PlaylistSelection::Click click;
    click.mShift = modifiers.isShiftDown();
    // JUCE's command modifier is Cmd on macOS and Ctrl elsewhere, so mCtrl follows the platform's
    // habit. The popup test likewise covers Ctrl-click on macOS as well as the right button.
    click.mCtrl = modifiers.isCommandDown();
    click.mRight = modifiers.isPopupMenu();
    CatchAll("click", [&] { ClickRow(row, click, inEvent.mouseWasDraggedSinceMouseDown()); });
}

// The rename starts from a posted task, and by then the list may have been rebuilt. The index is
// captured instead of the component, whose reference could dangle, and it is checked again when
// the task runs.
void PlaylistComponent::OnDoubleClick(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    const int32_t row = GetRowIndex(inComponent);
    if (row < 0)
        return;
    juce::Component::SafePointer<PlaylistComponent> self(this);
    Post([self, row]
         {
             if (self == nullptr || static_cast<size_t>(row) >= self->mItems.size())
                 return;
             Button& item = *self->mItems[static_cast<size_t>(row)];
             CatchAll("rename", [&]
                      {
                          if (auto* preset = dynamic_cast<PresetsDetailComponent*>(&item))
                              self->ShowRenamePresetPopup(*preset);
                          else if (auto* song = dynamic_cast<SongDetailComponent*>(&item))
                              self->ShowRenameSongPopup(*song);
                      });
         });
}

void PlaylistComponent::OnMouseEnter(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    if (dynamic_cast<SongDetailComponent*>(&inComponent) != nullptr)
        inComponent.SetTooltipText(kSongTooltip);
}

void PlaylistComponent::OnMouseExit(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    if (dynamic_cast<SongDetailComponent*>(&inComponent) != nullptr)
        inComponent.SetTooltipText("");
}

// Builds the row menu and works out where a paste would go. The ids are the cases of
// ApplyItemMenuChoice and must match them; the order of the entries is free. Copy and Duplicate
// appear for preset rows only. Paste needs copied items and a position of -1 or more, so the -2 of
// a refused place disables it.
MenuModel PlaylistComponent::BuildItemMenu(int32_t inRow, int32_t& outPastePosition) const
{
    const bool clipboard = mController != nullptr && !mController->GetCopiedItems().empty();
    // As a drop of the copied rows on the clicked row's last pixel line: after that row.
    outPastePosition = -2;
    if (clipboard && inRow >= 0 && static_cast<size_t>(inRow) < mItems.size())
    {
        const Button& row = *mItems[static_cast<size_t>(inRow)];
        // The bottom of a JUCE rectangle lies one past its last pixel. A row at 80 with height 40
        // has its bottom at 120, and asking at 119 still hits that row and not the next.
        outPastePosition = MakeDropLogic().GetDropIndex({row.getX(), row.getBottom() - 1}, mSelection.GetKind(), false);
    }
    const bool presets = mSelection.GetKind() == PlaylistSelection::kPresetRows;
    const bool any = !mSelection.GetRows().empty();
    MenuModel menu;
    menu.AddItem(2, "Rename", false, mSelection.GetAnchor() >= 0);
    if (presets)
        menu.AddItem(1, "Copy", false, any);
    menu.AddItem(3, "Paste", false, clipboard && outPastePosition >= -1);
    menu.AddItem(4, "Delete", false, any);
    if (presets)
        menu.AddItem(5, "Duplicate", false, any);
    return menu;
}

// Carries out an id from BuildItemMenu. Rename acts on the clicked row, Copy, Delete and Duplicate
// on the selection, and Paste on the position computed when the menu was built. Any other id only
// redraws the selection.
void PlaylistComponent::ApplyItemMenuChoice(int32_t inRow, int32_t inPastePosition, int32_t inChoice)
{
    switch (inChoice)
    {
    case 1:
        CopySelection();
        break;
    case 2:
        if (inRow >= 0 && static_cast<size_t>(inRow) < mItems.size())
        {
            if (auto* preset = dynamic_cast<PresetsDetailComponent*>(mItems[static_cast<size_t>(inRow)].get()))
                ShowRenamePresetPopup(*preset);
            else if (auto* song = dynamic_cast<SongDetailComponent*>(mItems[static_cast<size_t>(inRow)].get()))
                ShowRenameSongPopup(*song);
        }
        break;
    case 3:
        PasteAt(inPastePosition);
        break;
    case 4:
        ConfirmDeleteSelection();
        break;
    case 5:
        if (!mSelection.GetRows().empty())
            Duplicate();
        break;
    default:
        UpdateSelectionDisplay();
        break;
    }
}

// The entries use the controller's own word for a playlist. Their ids are separate from those of
// the row menu and are read by ApplyPlaylistMenuChoice.
void PlaylistComponent::ShowPlaylistMenu()
{
    if (mController == nullptr)
        return;
    const std::string word = mController->GetPlaylistWord(false);
    MenuModel menu;
    menu.AddItem(1, "Rename " + word);
    menu.AddItem(2, "Save " + word + " As");
    menu.AddItem(3, "Export " + word);
    menu.AddItem(4, "Delete " + word);
    juce::Component::SafePointer<PlaylistComponent> self(this);
    ModalUi::ShowMenu(menu, *this,
                      [self](int32_t inChoice)
                      {
                          if (self != nullptr)
                              CatchAll("playlist menu", [&] { self->ApplyPlaylistMenuChoice(inChoice); });
                      });
}

// Rename, export and delete are only signalled, and the work is left to whatever is connected.
// Save As is handled here with a prompt.
void PlaylistComponent::ApplyPlaylistMenuChoice(int32_t inChoice)
{
    if (inChoice == 1)
        mRenamePlaylist();
    else if (inChoice == 2)
        ShowSavePlaylistAsPopup();
    else if (inChoice == 3)
        mExportPlaylist();
    else if (inChoice == 4)
        mDeletePlaylist();
}

// Defers a task to a later turn of the message thread, or hands it to mPoster when one is set. A
// task may run after the view is destroyed, so it must capture a safe pointer and not a bare this.
void PlaylistComponent::Post(std::function<void()> inTask)
{
    if (mPoster)
        mPoster(std::move(inTask));
    else
        juce::MessageManager::callAsync(std::move(inTask));
}

// With no rows to operate on, the copied items stay as they were, so an empty copy does not wipe
// an earlier one.
void PlaylistComponent::CopySelection()
{
    const std::set<int32_t> rows = mSelection.OperatedRows();
    if (mController != nullptr && !rows.empty())
        mController->CopyItems(rows);
}

// Pastes the copied items after the given row, where -1 means before the first row; lower values
// are refused. The position is fixed at the call while the paste itself is posted. The list is
// refreshed only when the controller reports that the paste was done.
void PlaylistComponent::PasteAt(int32_t inPosition)
{
    if (inPosition < -1 || mController == nullptr)
        return;
    juce::Component::SafePointer<PlaylistComponent> self(this);
    Post([self, inPosition]
         {
             if (self == nullptr || self->mController == nullptr)
                 return;
             CatchAll("paste", [&]
                      {
                          if (self->mController->PasteCopiedElements(inPosition, ""))
                              self->mController->RefreshIfCurrentListed();
                      });
         });
}

// Copy and paste in one step, so it also replaces the items copied before. The copies go after the
// last selected row: rows 2, 3 and 5 are pasted at 5, not each behind its original.
void PlaylistComponent::Duplicate()
{
    juce::Component::SafePointer<PlaylistComponent> self(this);
    Post([self]
         {
             // The emptiness is tested inside the task because the selection may have changed
             // since the key or menu, and reading the last element of an empty set is undefined.
             if (self == nullptr || self->mController == nullptr || self->mSelection.GetRows().empty())
                 return;
             CatchAll("duplicate", [&]
                      {
                          const int32_t last = *self->mSelection.GetRows().rbegin();
                          self->CopySelection();
                          if (self->mController->PasteCopiedElements(last, ""))
                              self->mController->RefreshIfCurrentListed();
                      });
         });
}

// Shared text prompt of the naming actions. The operation receives the typed name, returns whether
// it succeeded and fills the error text when it did not. Typing is limited to the characters in
// kNameCharacters.
void PlaylistComponent::Prompt(const std::string& inTitle, const char* inIcon, const std::string& inText,
                               std::function<bool(const std::string&, std::string&)> inOperation)
{
    TextPromptRequest request;
    request.mTitle = inTitle;
    request.mIconText = inIcon;
    request.mText = inText;
    request.mAllowedCharacters = std::string(SharedNameConstants::kNameCharacters);
    juce::Component::SafePointer<PlaylistComponent> self(this);
    // The operation is moved into the callback, which outlives this method. When the view is gone
    // by then, the operation is not run at all; this also protects the raw controller pointers
    // that the operations capture.
    request.mConfirm = [self, operation = std::move(inOperation)](const std::string& inTyped)
    {
        if (self == nullptr)
            return true;
        std::string error;
        // Starts as false so that an operation that throws ends in the same error popup as one
        // that reports failure.
        bool done = false;
        CatchAll("name", [&] { done = operation(inTyped, error); });
        if (!done)
            self->mPopups->ShowInfoPopup("Error", error);
        return true;
    };
    mPopups->ShowTextPrompt(std::move(request));
}

void PlaylistComponent::ShowSavePlaylistAsPopup()
{
    if (mController == nullptr)
        return;
    // The name is taken when the prompt opens. If another playlist becomes current before the user
    // confirms, the one named here is still the one duplicated.
    const std::string current = mController->GetCurrentPlaylistName();
    IPlaylistController* controller = mController;
    Prompt("Save " + mController->GetPlaylistWord(false) + " As", kIconAdd, current,
           [controller, current](const std::string& inName, std::string& outError)
           { return controller->DuplicatePlaylist(current, inName, outError); });
}

// A song needs a playlist to go into, so without a current one no prompt opens. The prompt starts
// with a unique name from the controller, and the song goes to the playlist that was current at
// opening.
void PlaylistComponent::ShowNewSongPopup()
{
    if (mController == nullptr || mController->GetCurrentPlaylistName().empty())
        return;
    const std::string playlist = mController->GetCurrentPlaylistName();
    IPlaylistController* controller = mController;
    Prompt("New " + mController->GetSongWord(false), kIconAdd, mController->MakeUniqueSongName(),
           [controller, playlist](const std::string& inName, std::string& outError)
           { return controller->AddSong(playlist, inName, outError, true); });
}

// The song is identified by its old name within the playlist. Both are copied because the row may
// be rebuilt while the prompt is open.
void PlaylistComponent::ShowRenameSongPopup(const SongDetailComponent& inRow)
{
    if (mController == nullptr)
        return;
    const std::string playlist = mController->GetCurrentPlaylistName();
    const std::string old = inRow.GetSong().name;
    IPlaylistController* controller = mController;
    Prompt("Rename " + mController->GetSongWord(false), kIconRename, old,
           [controller, playlist, old](const std::string& inName, std::string& outError)
           { return controller->RenameSong(playlist, old, inName, outError); });
}

void PlaylistComponent::ShowRenamePresetPopup(const PresetsDetailComponent& inRow)
{
    if (mController == nullptr)
        return;
    const std::string playlist = mController->GetCurrentPlaylistName();
    // A full copy, since the row that owns the entry can be destroyed before the user confirms or
    // by the rename itself.
    const PlaylistPresetInfo entry = inRow.GetEntry();
    IPlaylistController* controller = mController;
    juce::Component::SafePointer<PlaylistComponent> self(this);
    Prompt("Rename " + mController->GetPresetWord(false), kIconRename, entry.name,
           [controller, playlist, entry, self](const std::string& inName, std::string& outError)
           {
               if (!controller->RenamePreset(playlist, entry.name, entry.uuid, inName, outError))
                   return false;
               // Prompt tested the view before the rename, but the rename may have ended it, so it
               // is tested again. The signal is sent only when the renamed entry is the loaded
               // one, and the uuid decides that, not the name.
               if (self != nullptr && controller->GetCurrentItemUuid() == entry.uuid)
                   self->mRenamePresetDone(inName);
               return true;
           });
}

// Asks before deleting, and does nothing for an empty selection. The count sets both the wording
// and the later choice of rows: 1 uses the singular words, 2 or more the plural.
void PlaylistComponent::ConfirmDeleteSelection()
{
    if (mSelection.GetRows().empty() || mController == nullptr)
        return;
    const auto count = static_cast<int32_t>(mSelection.OperatedRows().size());
    const bool plural = count > 1;
    MessagePopupRequest request;
    request.mType = 1;
    request.mMessage = DeleteConfirmationText(count, mSelection.GetKind(), mController->GetPresetWord(plural),
                                              mController->GetSongWord(plural));
    request.mFirstButton = "Ok";
    request.mFirstButtonVisible = true;
    request.mSecondButton = "Cancel";
    request.mSecondButtonVisible = true;
    juce::Component::SafePointer<PlaylistComponent> self(this);
    // Only the first button has an action, so Cancel leaves the playlist as it is. The count
    // travels with the callback, while DeleteItems reads the rows from the selection when it runs.
    request.mOnFirst = [self, count]
    {
        if (self != nullptr)
            CatchAll("delete", [&] { self->DeleteItems(count); });
    };
    mPopups->ShowMessage(std::move(request));
}

// Deletes the selection, or just the anchor row when the count is 1: a count of 3 with rows 2, 3
// and 4 removes those three. Presets are removed by row, songs by name. The result is true on
// every path.
bool PlaylistComponent::DeleteItems(int32_t inCount)
{
    if (mController == nullptr)
        return true;
    const std::set<int32_t> rows =
        inCount > 1 ? mSelection.GetRows() : std::set<int32_t>{mSelection.GetAnchor()};
    if (mSelection.GetKind() == PlaylistSelection::kPresetRows)
        mController->RemovePresets(rows);
    else
    {
        // The rows are turned into names before anything is removed, because removing songs shifts
        // the rows and the indexes would no longer fit.
        std::vector<std::string> names;
        for (const PlaylistSong& song : mController->GetSongsOfItems(rows))
            names.push_back(song.name);
        mController->RemoveSongs(mController->GetCurrentPlaylistName(), names);
        if (PresetBrowserController* browser = mController->GetBrowserController())
            browser->DeleteUnusedDatabaseEntries(true);
    }
    mController->RefreshIfCurrentListed();
    return true;
}

// Offers the loaded entry for deletion. It is looked up by uuid in the rows and made the
// selection, and the usual confirmation then works on it. When no row matches, the selection stays
// empty and the confirmation returns at once.
void PlaylistComponent::DeleteCurrentPreset()
{
    if (mController == nullptr || mController->GetCurrentItemUuid().empty())
        return;
    const std::string uuid = mController->GetCurrentItemUuid();
    // The rows the user clicked are not the loaded entry: when the entry is of another
    // playlist, nothing of this one is offered for deletion.
    mSelection.Clear();
    // Row 0 is passed over, as in the methods that supply dragged presets: an entry is expected
    // below a song header. The search ends at the first match.
    for (size_t i = 1; i < mItems.size(); ++i)
        if (auto* row = dynamic_cast<PresetsDetailComponent*>(mItems[i].get()); row != nullptr && row->GetEntry().uuid == uuid)
        {
            mSelection.Focus(RowKinds(), static_cast<int32_t>(i));
            break;
        }
    UpdateSelectionDisplay();
    ConfirmDeleteSelection();
}

// Up and Down move the loaded item, and the other keys act on the selection. The arrows need a
// current item and the rest need selected rows. A key that is not used goes to the base class, so
// it can still reach other handlers.
bool PlaylistComponent::keyPressed(const juce::KeyPress& inKey)
{
    if (mController == nullptr)
        return SmartComponent::keyPressed(inKey);
    bool used = false;
    CatchAll("key", [&]
             {
                 const int32_t current = mController->GetCurrentItem();
                 const juce::ModifierKeys mods = inKey.getModifiers();
                 const int code = inKey.getKeyCode();
                 if (code == juce::KeyPress::downKey && current != -1)
                 {
                     mController->SelectNextPreset();
                     used = true;
                 }
                 else if (code == juce::KeyPress::upKey && current != -1)
                 {
                     // Up counts as used even on the first row, where there is nowhere to go.
                     used = true;
                     if (current > 0)
                     {
                         const auto before = static_cast<size_t>(current - 1);
                         if (before < mItems.size() && dynamic_cast<SongDetailComponent*>(mItems[before].get()) != nullptr)
                         {
                             // The row above is a song header, which holds no preset. With entry 5
                             // loaded and a header at 4, row 4 becomes current first, and the step
                             // to the previous preset then starts from there.
                             mController->SelectItem(current - 1, true);
                             mController->SelectPreviousPreset();
                         }
                         else
                             mController->SelectItem(current - 1, false);
                     }
                 }
                 else if (!mSelection.GetRows().empty())
                 {
                     // With Ctrl held the typed character can be a control code instead of the
                     // letter, so the key code is compared as well. Both are lowered, so caps lock
                     // makes no difference.
                     const juce::juce_wchar character = juce::CharacterFunctions::toLowerCase(inKey.getTextCharacter());
                     const int letter = juce::CharacterFunctions::toLowerCase(static_cast<juce::juce_wchar>(code));
                     const auto is = [&](char inLetter) { return character == inLetter || letter == inLetter; };
                     if (code == juce::KeyPress::deleteKey && !mods.isShiftDown() && !mods.isCommandDown() && !mods.isAltDown())
                     {
                         ConfirmDeleteSelection();
                         used = true;
                     }
                     else if (mods.isCommandDown() && is('c'))
                     {
                         CopySelection();
                         used = true;
                     }
                     else if (mods.isCommandDown() && is('d'))
                     {
                         Duplicate();
                         used = true;
                     }
                     else if (mods.isCommandDown() && is('v'))
                     {
                         // Pastes after the last selected row; the set is sorted and was found
                         // non-empty above.
                         PasteAt(*mSelection.GetRows().rbegin());
                         used = true;
                     }
                 }
             });
    return used || SmartComponent::keyPressed(inKey);
}
// --- Drag and drop ----------------------------------------------------------------------------

PlaylistDropLogic PlaylistComponent::MakeDropLogic() const
{
    // A snapshot of the rows' places, visibility and kinds, in row order, so the indexes the logic
    // returns are valid for mItems. It is made at each use because a layout or rebuild would make
    // a stored one wrong.
    std::vector<PlaylistDropRow> rows;
    for (const auto& item : mItems)
        rows.push_back({item->getBounds(), item->isVisible(), dynamic_cast<const SongDetailComponent*>(item.get()) != nullptr});
    return PlaylistDropLogic(std::move(rows), getHeight());
}

// Starts a drag of the selected rows once the mouse has moved far enough from where it was
// pressed. Drag events keep coming while the mouse moves, so the test for an active drag keeps a
// second one from starting.
void PlaylistComponent::OnMouseDrag(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent)
{
    if (!PlaylistDropLogic::PassesDragThreshold(inEvent.getMouseDownPosition(), inEvent.getPosition()))
        return;
    auto* button = dynamic_cast<Button*>(&inComponent);
    juce::DragAndDropContainer* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    const int32_t row = GetRowIndex(inComponent);
    if (button == nullptr || container == nullptr || container->isDragAndDropActive() || row < 0 || mController == nullptr)
        return;
    CatchAll("drag", [&]
             {
                 if (!mSelection.IsSelected(row))
                 {
                     // With ctrl the row joins the selection; a row of the other kind starts a
                     // new one, so that the selection keeps one kind.
                     if (inEvent.mods.isCommandDown())
                         mSelection.ApplyClick(RowKinds(), row, PlaylistSelection::Click{false, true, false});
                     else
                         mSelection.Focus(RowKinds(), row);
                     UpdateSelectionDisplay();
                 }
                 // The drag travels through the controller's copied items, so it replaces an
                 // earlier copy. The playlist's name is kept as well: at the drop it tells a move
                 // within the playlist from a paste into another one.
                 mController->CopyItems(mSelection.GetRows());
                 mDragSourcePlaylist = mController->GetCurrentPlaylistName();
                 int offset = 0;
                 const juce::Image image = MakeDragImage(row, offset);
                 const juce::Point<int> at = inEvent.getPosition();
                 // The container copies the offset.
                 const juce::Point<int> grab(-at.x, -(offset + at.y));
                 // The description string lets another playlist editor recognise these rows and
                 // refuse them. The false keeps the drag within this window.
                 container->startDragging(juce::String(std::string(PlaylistStoreVocabulary::kDragPresetsFromPlaylistsName)),
                                          this, juce::ScaledImage(image), false, &grab);
             });
}

// Paints the selected rows one below the other, though they may lie apart in the list. The heights
// are added up first because the image needs its size before painting. The offset returned is
// where the dragged row begins in the image, or 0 when it is not among the painted rows.
juce::Image PlaylistComponent::MakeDragImage(int32_t inRow, int& outOffset)
{
    outOffset = 0;
    int height = 0;
    for (const int32_t index : mSelection.GetRows())
        if (index >= 0 && static_cast<size_t>(index) < mItems.size())
            height += mItems[static_cast<size_t>(index)]->getHeight();
    const int width = inRow >= 0 && static_cast<size_t>(inRow) < mItems.size() ? mItems[static_cast<size_t>(inRow)]->getWidth() : 0;
    // An image needs at least one pixel each way, hence the lower bound of 1 when no row counts.
    juce::Image image(juce::Image::ARGB, std::max(width, 1), std::max(height, 1), true);
    {
        // The inner scope ends the graphics context before the alpha of the finished image is
        // changed.
        juce::Graphics graphics(image);
        int y = 0;
        for (const int32_t index : mSelection.GetRows())
        {
            if (index < 0 || static_cast<size_t>(index) >= mItems.size())
                continue;
            Button& item = *mItems[static_cast<size_t>(index)];
            if (index == inRow)
                outOffset = y;
            // setOrigin adds to the origin in force, so it is restored after each row. Without
            // that, the third of three rows 40 high would land at 120, not 80.
            const juce::Graphics::ScopedSaveState state(graphics);
            graphics.setOrigin(0, y);
            graphics.reduceClipRegion(0, 0, item.getWidth(), item.getHeight());
            item.paintEntireComponent(graphics, false);
            y += item.getHeight();
        }
    }
    image.multiplyAllAlphas(kDragImageAlpha);
    return image;
}

// Decides whose drags this view takes. Another playlist editor is a preset source too, so the type
// alone does not tell it apart and the description is compared. A source component that no longer
// exists yields null and is refused.
bool PlaylistComponent::isInterestedInDragSource(const SourceDetails& inDetails)
{
    if (inDetails.sourceComponent.get() == this)
        return true;
    // Rows of another playlist editor are refused; presets of any other source are taken.
    return dynamic_cast<IPresetDragSource*>(inDetails.sourceComponent.get()) != nullptr &&
           inDetails.description.toString().toStdString() != PlaylistStoreVocabulary::kDragPresetsFromPlaylistsName;
}

bool PlaylistComponent::IsInternalDrag(const SourceDetails& inDetails) const
{
    return inDetails.sourceComponent.get() == this;
}

int32_t PlaylistComponent::GetItemIndexAt(const SourceDetails& inDetails, bool inAdjust)
{
    return MakeDropLogic().GetItemIndexAt(inDetails.localPosition, mSelection.GetKind(), inAdjust);
}

// Returns the row after which a drop would land, -1 for the place above the first row, and less
// than -1 for no valid place. The answer depends on the kind of rows selected and on whether a
// drag is over the list.
int32_t PlaylistComponent::GetDropIndex(const SourceDetails& inDetails)
{
    return MakeDropLogic().GetDropIndex(inDetails.localPosition, mSelection.GetKind(), mDraggingOver);
}

// Shows where a drop would go while the mouse moves. The flag is set first because GetDropIndex
// passes it on and ClickRow uses it to ignore clicks. Drags from this view get a line at the drop
// position, others also get a highlighted song header.
void PlaylistComponent::itemDragMove(const SourceDetails& inDetails)
{
    CatchAll("drag move", [&]
             {
                 mDraggingOver = true;
                 if (!IsInternalDrag(inDetails))
                     ShowExternalDropTarget(inDetails);
                 else
                 {
                     const int32_t r = GetDropIndex(inDetails);
                     if (r < -1)
                         HideDraggingLine();
                     else if (r == -1)
                         ShowDraggingLine(0);
                     else if (static_cast<size_t>(r) < mItems.size())
                         ShowDraggingLine(mItems[static_cast<size_t>(r)]->getBottom());
                 }
                 // The position is relative to this view, which scrolls inside the zoomable, so it
                 // is converted to the zoomable's own coordinates first.
                 if (mZoomable != nullptr)
                     mZoomable->ChildDraggedY(mZoomable->getLocalPoint(this, inDetails.localPosition).y);
             });
}

void PlaylistComponent::ShowExternalDropTarget(const SourceDetails& inDetails)
{
    const PlaylistDropLogic logic = MakeDropLogic();
    const int32_t r = logic.GetItemIndexAt(inDetails.localPosition, mSelection.GetKind(), true);
    // Set before the display is refreshed, because IsItemSelected reads it to highlight the
    // receiving song's header.
    mDropHeaderIndex = r >= 0 ? logic.HeaderOf(r) : -1;
    UpdateSelectionDisplay();
    if (r < 0)
    {
        mDropHeaderIndex = -1;
        HideDraggingLine();
    }
    else if (static_cast<size_t>(r) + 1 < mItems.size())
        ShowDraggingLine(mItems[static_cast<size_t>(r) + 1]->getY());
    else
        ShowDraggingLine(mItems.back()->getBottom());
    repaint();
}

// Clears what the hovering left behind, for a drag that leaves as well as for one that drops. The
// header index is reset before the refresh, otherwise its highlight would stay.
void PlaylistComponent::EndDragOver()
{
    mDropHeaderIndex = -1;
    UpdateSelectionDisplay();
    HideDraggingLine();
    mDraggingOver = false;
    repaint();
}

void PlaylistComponent::itemDragExit(const SourceDetails&)
{
    EndDragOver();
}

// Performs the drop, then resets the drag state. The reset follows CatchAll, so it also happens
// when the drop throws. It must not come earlier: GetDropIndex still needs the flag that a drag is
// over the list.
void PlaylistComponent::itemDropped(const SourceDetails& inDetails)
{
    // The drop rebuilds the list through the controller, which may end this view's life: the
    // steps after it run only while it lives.
    juce::Component::SafePointer<PlaylistComponent> self(this);
    // Keeps ShowItem from scrolling while the drop changes the list.
    mDropping = true;
    CatchAll("drop", [&]
             {
                 // Whatever is connected to this signal may destroy the view, hence the test right
                 // after it.
                 mItemDropped();
                 if (self == nullptr)
                     return;
                 if (!IsInternalDrag(inDetails))
                 {
                     if (auto* source = dynamic_cast<IPresetDragSource*>(inDetails.sourceComponent.get()))
                         DropExternalPresets(inDetails, *source);
                 }
                 else
                 {
                     const int32_t r = GetDropIndex(inDetails);
                     if (r >= -1)
                         MoveDraggedItems(r);
                 }
             });
    if (self == nullptr)
        return;
    EndDragOver();
    setMouseCursor(juce::MouseCursor::NormalCursor);
    mDropping = false;
}

// Handles a drop of this view's own rows. Presets are moved when the playlist is the one the drag
// began in, and pasted from the copied items when another has become current since. Songs move as
// a whole, whichever of a song's rows the drop hit.
void PlaylistComponent::MoveDraggedItems(int32_t inDropIndex)
{
    if (inDropIndex < -1 || mController == nullptr)
        return;
    const std::string playlist = mController->GetCurrentPlaylistName();
    if (mSelection.GetKind() == PlaylistSelection::kPresetRows)
    {
        if (playlist != mDragSourcePlaylist)
            mController->PasteCopiedElements(inDropIndex, "");
        else
        {
            // The entries come from the items copied at the start of the drag, and song headers
            // among them are left out because MovePresets takes entries only.
            std::vector<PlaylistPresetInfo> moved;
            for (const PlaylistItem& item : mController->GetCopiedItems())
                if (!item.isSongHeader)
                    moved.push_back(item.preset);
            std::vector<PlaylistItem> items = mController->GetItems();
            mController->MovePresets(playlist, items, moved, inDropIndex);
        }
    }
    else
    {
        // The drop position is a row, but songs are ordered among themselves, so the row is
        // translated to the index of its song.
        const int32_t target = mController->GetSongOfItem(inDropIndex).index;
        const std::vector<PlaylistSong> moved = mController->GetSongsOfItems(mSelection.GetRows());
        std::vector<PlaylistSong> songs = mController->GetSongsOfCurrent();
        mController->MoveSongs(playlist, songs, moved, target);
    }
    mController->RefreshIfCurrentListed();
}

// Adds presets from another source in two steps: they are appended at the end of the playlist,
// then the appended ones are moved to the drop position. If nothing was appended, nothing moves.
void PlaylistComponent::DropExternalPresets(const SourceDetails& inDetails, IPresetDragSource& inSource)
{
    if (mController == nullptr)
        return;
    // Read before the presets are added, because new rows would change the layout that the mouse
    // position refers to.
    const int32_t r = GetDropIndex(inDetails);
    if (r < -1)
        return;
    // Counts entries without song headers, so that the difference below is a number of presets.
    // With 12 before and 15 after a drag of 4, three were added and three are moved.
    const auto entries = [this]
    {
        int32_t count = 0;
        for (const PlaylistItem& item : mController->GetItems())
            count += item.isSongHeader ? 0 : 1;
        return count;
    };
    const std::string playlist = mController->GetCurrentPlaylistName();
    const DraggedPresets presets = inSource.GetDraggedPresets();
    const int32_t before = entries();
    mController->AddPresets(presets, playlist, -1);
    // The playlist skips presets it cannot read: only what it appended moves.
    const int32_t added = entries() - before;
    if (added > 0)
        mController->MoveLastItems(playlist, added, r);
}

// Gives the file of the first selected row, or an empty string for row 0 and for rows past the
// end. The count is 0 without a controller, so the first test also guards the use of the
// controller below.
std::string PlaylistComponent::GetDraggedPresetPath() const
{
    if (GetDraggedPresetCount() == 0 || mSelection.GetRows().empty())
        return {};
    const int32_t first = *mSelection.GetRows().begin();
    const std::vector<PlaylistItem>& items = mController->GetItems();
    return first > 0 && static_cast<size_t>(first) < items.size() ? items[static_cast<size_t>(first)].preset.filePath
                                                                  : std::string();
}

// Reads the files of the selected entries when asked, checking and migrating them on the way. An
// entry that has no path or cannot be read is logged and left out, so the list can be shorter than
// GetDraggedPresetCount says.
IPresetDragSource::DraggedPresetList PlaylistComponent::GetDraggedPresets() const
{
    DraggedPresetList presets;
    if (mController == nullptr || mSelection.GetKind() != PlaylistSelection::kPresetRows)
        return presets;
    const std::vector<PlaylistItem>& items = mController->GetItems();
    for (const int32_t index : mSelection.GetRows())
    {
        const PlaylistPresetInfo entry =
            index > 0 && static_cast<size_t>(index) < items.size() ? items[static_cast<size_t>(index)].preset : PlaylistPresetInfo();
        PresetData preset;
        if (!entry.filePath.empty() && PresetData::ReadPresetFile(entry.filePath, preset, kReadCheckAgainstFileSystem | kReadMigrate))
            presets.emplace_back(std::move(preset), entry.filePath);
        else
            TLOG("playlists", eLogError, "Preset " << entry.filePath << " could not be read");
    }
    return presets;
}

// Counts the copied items, not the selection. During a drag they agree, because OnMouseDrag copies
// the selected rows as it starts.
int32_t PlaylistComponent::GetDraggedPresetCount() const
{
    if (mController == nullptr || mSelection.GetKind() != PlaylistSelection::kPresetRows)
        return 0;
    return static_cast<int32_t>(mController->GetCopiedItems().size());
}

// Makes "playlistcomponent" a widget name that the UI builder can create through Create. The
// result tells whether the registration was accepted.
bool RegisterPlaylistComponentWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"playlistcomponent", {}, 0, &PlaylistComponent::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::UserPresets
