/*
 * Turns playlist entries into button rows and passes clicks, drags and drops on to a
 * PlaylistsMenuLogic, which acts back on the component through its view methods. Create looks up
 * the playlist controller, and the constructor makes the logic and attaches it. From then on
 * SetRows replaces the rows and LayoutChildren places them by the rectangles the logic gives. Rows
 * and logic share nothing but the row position, so the order of the items must stay the order of
 * the entries handed to SetRows.
 */
#include "jucetalvesklib/src/UserPresets/PlaylistsMenu.h"

#include <stdexcept>

#include "basictools/log/CLog.h"
#include "constants/PlaylistDebugExportVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/IPresetDragSource.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/UserPresets/BrowserPlaylists.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"

namespace Talvesk::JuceTalveskLib::UserPresets
{
namespace
{
constexpr const char* kMenuNoController = "The preset Browser Controller hasn't been created yet";

// The source is held by a weak reference, which is null once the component is gone. That case and
// a source of another type both give null here.
IPresetDragSource* MenuDragSourceOf(const juce::DragAndDropTarget::SourceDetails& inDetails)
{
    return dynamic_cast<IPresetDragSource*>(inDetails.sourceComponent.get());
}
} // namespace

PlaylistDetailComponent::PlaylistDetailComponent(const std::string& inName, const PlaylistEntry& inEntry)
    : Button(inName, true), mPlaylistName(inEntry.name), mPlaylistIndex(inEntry.index)
{
}

// inController may be null: Create passes null when the browser has no BrowserPlaylists.
PlaylistsMenu::PlaylistsMenu(const std::string& inName, IPresetManager* inManager,
                             IPlaylistController* inController, IClock& inClock)
    : UserPresetsViewBase(inName)
{
    SetDrawSeparators(false);
    RegisterSignal("OpenPlaylistsView", &mOpenPlaylistsView);
    RegisterSignal("OpenAllSoundsView", &mOpenAllSoundsView);
    mLogic = std::make_unique<PlaylistsMenuLogic>(inController, inManager, *this, inClock);
    RegisterSlot<void()>("ExitPlaylists", [this] { mLogic->OnExitPlaylists(); });
    RegisterSlot<void()>("RenameCurrentPlaylist", [this] { mLogic->OnRenameCurrentPlaylist(); });
    RegisterSlot<void()>("DeleteCurrentPlaylist", [this] { mLogic->OnDeleteCurrentPlaylist(); });
    RegisterSlot<void()>("ExportCurrentPlaylist", [this] { mLogic->OnExportCurrentPlaylist(); });
    RegisterSlot<void()>("DragEnded", [this] { mLogic->OnDragEnded(); });
    // Attach comes last, so that whatever it calls back finds the signals, the slots and mLogic in
    // place.
    mLogic->Attach();
}

PlaylistsMenu::~PlaylistsMenu()
{
    // The logic leaves the controller before the rows it would call go.
    mLogic.reset();
}

std::unique_ptr<DeclarativeUI::SmartComponent> PlaylistsMenu::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    IPresetManager* manager = ioRequest.mBuilder.GetPresetManager();
    // A missing manager, a controller not yet created and one of another type all end as null and
    // lead to the throw below. The Has call comes before the getter, because the getter returns a
    // reference and cannot answer that there is none.
    auto* browser = manager != nullptr && manager->HasPresetBrowserController()
                        ? dynamic_cast<PresetBrowserController*>(&manager->GetPresetBrowserController())
                        : nullptr;
    if (browser == nullptr)
        throw std::runtime_error(kMenuNoController);
    // Missing playlists are no error, unlike a missing browser: the menu is still made, with a
    // null controller.
    auto* playlists = dynamic_cast<BrowserPlaylists*>(browser->GetPlaylists());
    auto menu = std::make_unique<PlaylistsMenu>(ioRequest.mTitle, manager,
                                                playlists != nullptr ? &playlists->GetController() : nullptr);
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    ReadAttributes(*menu, ioRequest.mNode, shared);
    const Button::IconAttributes icon = Button::GetIconAttribute(ioRequest.mNode, shared);
    menu->SetRowIcon(icon);
    return menu;
}

void PlaylistsMenu::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    UserPresetsViewBase::InitAfterAllGUILoaded(ioShared);
    setVisible(true);
    mLogic->OnGuiLoaded();
}

void PlaylistsMenu::SetRows(const std::vector<PlaylistEntry>& inRows)
{
    ClearItems();
    const std::string prefix = getName().toStdString() + "_Item_";
    for (const PlaylistEntry& entry : inRows)
    {
        // The number is the count of rows before this one is added, so a menu named Side gives
        // Side_Item_0, then Side_Item_1.
        auto row = std::make_unique<PlaylistDetailComponent>(prefix + std::to_string(GetItems().size()), entry);
        row->SetText(entry.name);
        row->GetCurrentDrawable().GetTextDrawable().SetEllipsize(true);
        if (mHasRowIcon)
            row->SetIconAttributes(mRowIcon);
        AddItem(std::move(row));
    }
}

void PlaylistsMenu::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // The logic gets the present measures first; its rectangles are read after that, and its
    // result becomes the menu's height.
    const int32_t height =
        mLogic->Layout(getWidth(), GetScaleFactor(), GetItemHeight(), GetItemSpacing(), getHeight());
    const auto& bounds = mLogic->GetRowBounds();
    // Stops at the shorter of the two lists, so a difference in count leaves rows unplaced instead
    // of reading past the end.
    for (size_t i = 0; i < GetItems().size() && i < bounds.size(); ++i)
    {
        GetItems()[i]->setBounds(bounds[i]);
        GetItems()[i]->RepaintPaintingBounds();
    }
    if (height != getHeight())
        setSize(getWidth(), height);
    UserPresetsViewBase::RefreshItemStates();
    RepaintPaintingBounds();
}

void PlaylistsMenu::Emit(std::string_view inSignal)
{
    if (inSignal == "OpenPlaylistsView")
        mOpenPlaylistsView();
    else if (inSignal == "OpenAllSoundsView")
        mOpenAllSoundsView();
}

// Works while a drag callback has the source set; after an exit or a drop there is none, and no
// cursor is touched.
void PlaylistsMenu::SetSourceCopyCursor(bool inCopying)
{
    if (mDragSourceComponent != nullptr)
        mDragSourceComponent->setMouseCursor(inCopying ? juce::MouseCursor::CopyingCursor
                                                       : juce::MouseCursor::NormalCursor);
}

void PlaylistsMenu::SendMouseExit(int32_t inRow)
{
    if (inRow >= 0 && static_cast<size_t>(inRow) < GetItems().size())
    {
        Button& row = *GetItems()[static_cast<size_t>(inRow)];
        row.mouseExit(MakeMouseEvent(row));
    }
}

void PlaylistsMenu::ShowMenu(const MenuModel& inMenu, std::function<void(int32_t)> inDone)
{
    ModalUi::ShowMenu(inMenu, *this, std::move(inDone));
}

void PlaylistsMenu::ShowFileChooser(const FileChooserRequest& inRequest,
                                    std::function<void(const std::string&)> inDone)
{
    ModalUi::ShowFileChooser(inRequest, *this,
                             [done = std::move(inDone)](const juce::Array<juce::File>& inFiles)
                             {
                                 // An empty string tells the logic that no file was chosen; of
                                 // several files the first one counts.
                                 done(inFiles.isEmpty() ? std::string()
                                                        : inFiles.getFirst().getFullPathName().toStdString());
                             });
}

// Compares addresses, so a component that is not itself a row, such as a child of one, gives -1.
int32_t PlaylistsMenu::RowOf(const DeclarativeUI::SmartComponent& inComponent) const
{
    for (size_t i = 0; i < GetItems().size(); ++i)
        if (GetItems()[i].get() == &inComponent)
            return static_cast<int32_t>(i);
    return -1;
}

void PlaylistsMenu::onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                            const juce::MouseEvent& inEvent)
{
    if (dynamic_cast<Button*>(&inComponent) == nullptr)
        return;
    PlaylistsMenuLogic::ClickFlags click;
    click.mRightButton = inEvent.mods.isPopupMenu();
    // Lets the logic tell the release that ends a drag from a plain click.
    click.mMoved = inEvent.mouseWasDraggedSinceMouseDown();
    mLogic->OnRowClicked(RowOf(inComponent), click);
}

juce::Image PlaylistsMenu::MakeDragImage(Button& inRow)
{
    // A juce::Image needs at least one pixel each way, so a row that has no size yet still gives a
    // valid image.
    juce::Image image(juce::Image::ARGB, std::max(1, inRow.getWidth()), std::max(1, inRow.getHeight()), true);
    {
        // The inner block ends the Graphics before the alphas are changed, so that its drawing has
        // reached the image by then.
        juce::Graphics graphics(image);
        inRow.Draw(graphics);
    }
    image.multiplyAllAlphas(kDragImageAlpha);
    return image;
}

void PlaylistsMenu::OnMouseDrag(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent)
{
    auto* row = dynamic_cast<Button*>(&inComponent);
    juce::DragAndDropContainer* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (row == nullptr || container == nullptr)
        return;
    const int32_t index = RowOf(inComponent);
    // Mouse drag events keep coming while the button is held, so the logic also learns whether a
    // drag already runs. When it answers false, the selection and focus stay as they were.
    if (!mLogic->BeginRowDrag(index, inEvent.getMouseDownPosition(), inEvent.getPosition(),
                              container->isDragAndDropActive()))
        return;
    mSelection = {index};
    mFocusedIndex = index;
    UserPresetsViewBase::RefreshItemStates();
    // The offset made from this point leads from the pointer to the image's top left corner. For a
    // row 20 high held at (30, 5) it is (-30, -25), so the image's lower edge lies 5 above the
    // pointer.
    const juce::Point<int> at = inEvent.getPosition();
    // The container copies the offset: a local, not a block it would never free.
    const juce::Point<int> offset(-at.x, -(row->getHeight() + at.y));
    // The menu itself is the source, not the row, which is how the drop callbacks below recognise
    // a drag of its own rows. The text is the description that itemDropped reads back.
    container->startDragging(juce::String(std::string(PlaylistDebugExportVocabulary::kDragPlaylistsInMenuName)),
                             this, juce::ScaledImage(MakeDragImage(*row)), false, &offset);
}

bool PlaylistsMenu::isInterestedInDragSource(const SourceDetails& inDetails)
{
    return mLogic->IsInterestedIn(inDetails.sourceComponent.get() == this, MenuDragSourceOf(inDetails));
}

void PlaylistsMenu::itemDragEnter(const SourceDetails&)
{
    mLogic->OnDragEnter();
}

void PlaylistsMenu::itemDragMove(const SourceDetails& inDetails)
{
    // Set before the call, so that SetSourceCopyCursor has a component if the logic asks for
    // another cursor.
    mDragSourceComponent = inDetails.sourceComponent.get();
    mLogic->OnDragMove(inDetails.sourceComponent.get() == this, MenuDragSourceOf(inDetails),
                       inDetails.localPosition);
}

void PlaylistsMenu::itemDragExit(const SourceDetails& inDetails)
{
    mDragSourceComponent = inDetails.sourceComponent.get();
    // The source stays set while the logic reacts, so the cursor can still be put back, and is
    // forgotten afterwards, as the component need not live on after the drag.
    mLogic->OnDragExit();
    mDragSourceComponent = nullptr;
}

void PlaylistsMenu::itemDropped(const SourceDetails& inDetails)
{
    mDragSourceComponent = inDetails.sourceComponent.get();
    const std::string description = inDetails.description.toString().toStdString();
    mLogic->OnDrop(inDetails.sourceComponent.get() == this, description, MenuDragSourceOf(inDetails),
                   inDetails.localPosition);
    mDragSourceComponent = nullptr;
}

bool RegisterPlaylistsMenuWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"playlistsmenu", {}, 0, &PlaylistsMenu::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::UserPresets
