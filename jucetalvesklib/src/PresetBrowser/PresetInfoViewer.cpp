/*
 * Shows the description of one preset, or of several selected results, in text editors, selectors
 * and characteristic lists, and writes the user's edits back. UpdateInfo fills the model's record
 * and Display copies it to the widgets; SaveChanges goes the other way, reading the widgets
 * through BuildEdited and writing the result key by key through the controller. The number of keys
 * in the record decides the mode: none or one is treated as single, more than one as a shared edit
 * in which fields may be mixed. Children are looked up in UpdateAfterChildrenLoading, the popup
 * and the characteristic sets in InitAfterAllGUILoaded; both have to run before the display and
 * save paths can work.
 */
#include "jucetalvesklib/src/PresetBrowser/PresetInfoViewer.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "basictools/log/CLog.h"
#include "constants/DialogVocabulary.h"
#include "constants/SharedNameConstants.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/SimpleFilledComponent.h"
#include "jucetalvesklib/src/dialogs/BrowserCombobox.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr const char* kInfoViewerNoController =
    "The preset Browser Controller hasn't been created yet";
constexpr const char* kInfoViewerMultiple = "Multiple Selection";
constexpr const char* kInfoViewerCanceled = "Operation canceled";

// Cuts spaces and tabs at both ends and keeps those inside. For two spaces, "Deep Bass" and a tab,
// first is 2 and last is 10, so 9 characters are kept.
std::string TrimBlanks(const std::string& inText)
{
    const size_t first = inText.find_first_not_of(" \t");
    // Text that is empty or holds only blanks has no first position; substr would throw on npos,
    // so it ends here as an empty string.
    if (first == std::string::npos)
        return {};
    const size_t last = inText.find_last_not_of(" \t");
    return inText.substr(first, last - first + 1);
}

// A missing box reads as empty text, so BuildEdited needs no special case for a layout without the
// artist editor.
std::string TextOf(const TextBox* inBox)
{
    return inBox != nullptr ? std::string(inBox->GetText()) : std::string();
}

// Accepts null because the artist editor is optional and a selector may have no text box.
void SetBoxText(TextBox* ioBox, const std::string& inText)
{
    if (ioBox != nullptr)
        ioBox->SetTextBoxText(inText);
}

void SetBoxEmptyText(TextBox* ioBox, const std::string& inText)
{
    if (ioBox != nullptr)
        ioBox->SetEmptyText(inText);
}

// Each call replaces the former limit and character filter of the editor. The name editor relies
// on this to switch between its plain limit and the one that also admits a star.
void RestrictBox(TextBox* ioBox, int32_t inMaxLength, const std::string& inCharacters)
{
    if (ioBox != nullptr)
        ioBox->GetEditor().setInputRestrictions(inMaxLength,
                                                juce::String::fromUTF8(inCharacters.c_str()));
}

// Ends an edit in progress so that the typed text becomes the text of the box. A box that is not
// being edited is left alone.
void CommitBox(TextBox* ioBox)
{
    if (ioBox != nullptr && ioBox->IsEditing())
        ioBox->CommitEditorText();
}

// Flattens the map into one ascending list in which a name found under two types appears once:
// Genres with Dark and Ambient plus Styles with Dark gives Ambient, Dark.
std::vector<std::string> AllNames(const PresetSaveInfo::Characteristics& inMap)
{
    std::vector<std::string> names;
    for (const auto& [type, list] : inMap)
        names.insert(names.end(), list.begin(), list.end());
    // unique drops only neighbouring duplicates, so the sort has to come first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}
} // namespace

// Both pointers are later turned into strings without a length, so the shared constants behind
// them must end with a zero character and outlive the viewers.
const char* const PresetInfoViewer::kBaseCharacters = SharedNameConstants::kNameCharacters.data();
const char* const PresetInfoViewer::kExtraCharacters = SharedNameConstants::kTextPunctuation.data();

// Throws instead of returning null when the builder has no preset manager, because the viewer
// holds the manager by reference.
std::unique_ptr<DeclarativeUI::SmartComponent>
PresetInfoViewer::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    IPresetManager* manager = ioRequest.mBuilder.GetPresetManager();
    if (manager == nullptr)
        throw std::runtime_error(kInfoViewerNoController);
    return std::make_unique<PresetInfoViewer>(ioRequest.mTitle, *manager);
}

PresetInfoViewer::PresetInfoViewer(const std::string& inName, IPresetManager& ioManager)
    : SmartComponent(inName), ISmartComponentListener(inName + "_Listener"),
      mPresetManager(ioManager)
{
    // Controller() throws when the manager has no browser controller. It is called before
    // AddListener so that a failed construction leaves no listener behind: the destructor does not
    // run for an object whose constructor threw.
    mModel = std::make_unique<PresetInfoModel>(Controller(), mPresetManager);
    mPresetManager.AddListener(this);
    RegisterSignal("Save", &mSave);
    RegisterSignal("SaveAs", &mSaveAs);
    RegisterSignal("DisableEdit", &mDisableEdit);
    using Named = DeclarativeUI::SlotFunction<void(const std::string&, int)>;
    using None = DeclarativeUI::SlotFunction<void()>;
    using Int = DeclarativeUI::SlotFunction<void(int)>;
    // A click in one of the characteristic views is first carried over to the other view and then
    // saved. Here the sets hold the new state and the viewer's own list is rebuilt from them.
    RegisterSlot<void(const std::string&, int)>(
        "AddOrRemoveCharacteristicsView", Named(
                                              [this](const std::string& inItem, int inSelected)
                                              {
                                                  Guarded("AddOrRemoveCharacteristicsView",
                                                          [&]
                                                          {
                                                              ToggleCharacteristic(inItem,
                                                                                   inSelected > 0);
                                                              SaveChanges();
                                                          });
                                              }));
    // The opposite direction: the click came from the viewer's own list. It has to reach the sets
    // before SaveChanges, which reads the chosen names from the sets alone.
    RegisterSlot<void(const std::string&, int)>(
        "AddOrRemoveCharacteristicsSet",
        Named(
            [this](const std::string& inItem, int inSelected)
            {
                Guarded("AddOrRemoveCharacteristicsSet",
                        [&]
                        {
                            ToggleCharacteristicInSets(inItem, inSelected > 0);
                            SaveChanges();
                        });
            }));
    RegisterSlot<void()>("UpdateInfo",
                         None([this] { Guarded("UpdateInfo", [&] { UpdateInfo(); }); }));
    // The name and value of the event are ignored; whatever happened, the record is read again in
    // full.
    RegisterSlot<void(const std::string&, int)>(
        "component-event", Named([this](const std::string&, int)
                                 { Guarded("component-event", [&] { UpdateInfo(); }); }));
    RegisterSlot<void()>("SaveChanges",
                         None([this] { Guarded("SaveChanges", [&] { SaveChanges(); }); }));
    RegisterSlot<void(int)>("SavePreset", Int(
                                              [this](int inValue)
                                              {
                                                  Guarded("SavePreset",
                                                          [&]
                                                          {
                                                              // Zero does nothing. Otherwise the Save signal goes
                                                              // out at once when nothing is being edited, and
                                                              // after a successful SaveChanges when something is;
                                                              // a refused save keeps the signal back.
                                                              if (inValue == 0)
                                                                  return;
                                                              if (!mEditing || SaveChanges())
                                                                  mSave();
                                                          });
                                              }));
    RegisterSlot<void()>("delete-preset",
                         None([this] { Guarded("delete-preset", [&] { DeleteSelection(); }); }));
    RegisterSlot<void()>("SaveAndLoadNextPreset",
                         None(
                             [this]
                             {
                                 Guarded("SaveAndLoadNextPreset",
                                         [&]
                                         {
                                             // The edits go first because BuildEdited and
                                             // SaveChanges read the current preset, which the next
                                             // call is about to replace.
                                             SaveChanges();
                                             Controller().LoadRelativePreset(1);
                                         });
                             }));
    // Sets the state of the widgets directly and leaves mEditing as it is. The next ApplyEditState
    // puts the answer of CanEdit back in force.
    RegisterSlot<void(int)>(
        "ToggleEdit",
        Int([this](int inOn) { Guarded("ToggleEdit", [&] { SetEditable(inOn != 0); }); }));
}

// Takes the viewer off the manager and the text editors, which would otherwise call a destroyed
// object. The null test covers a layout without an artist editor.
PresetInfoViewer::~PresetInfoViewer()
{
    mPresetManager.RemoveListener(this);
    for (TextBox* box : {mNameEditor, mDesignerEditor, mArtistEditor, mCommentsEditor})
        if (box != nullptr)
            box->RemoveListener(this);
}

// The bodies capture locals by reference and must therefore run before GuardUi returns; keyPressed
// reads its result right after the call.
template <typename F> void PresetInfoViewer::Guarded(const char* inWhere, F&& inBody)
{
    Widgets::GuardUi(inWhere, std::forward<F>(inBody));
}

// Looks the controller up on each call instead of keeping a pointer. A missing controller and one
// of another class both end in an exception, so callers use the result without a test.
PresetBrowserController& PresetInfoViewer::Controller() const
{
    auto* controller =
        mPresetManager.HasPresetBrowserController()
            ? dynamic_cast<PresetBrowserController*>(&mPresetManager.GetPresetBrowserController())
            : nullptr;
    if (controller == nullptr)
        throw std::runtime_error(kInfoViewerNoController);
    return *controller;
}

bool PresetInfoViewer::IsViewAttached() const
{
    return Controller().GetBrowserView() != nullptr;
}

// An empty selection counts as single too, which matches UpdateInfo: with fewer than two rows it
// describes the current preset.
bool PresetInfoViewer::IsSingleSelection() const
{
    return Controller().HasAtMostOneSelectedResult();
}

// Null in two cases: the selector has not been found yet, or it has no text box. The box helpers
// accept both.
TextBox* PresetInfoViewer::TypeBox() const
{
    return mTypeSelector != nullptr ? mTypeSelector->mTextBox : nullptr;
}

TextBox* PresetInfoViewer::PackBox() const
{
    return mPackSelector != nullptr ? mPackSelector->mTextBox : nullptr;
}

// ---- children --------------------------------------------------------------------------------

void PresetInfoViewer::PrepareEditor(TextBox*& outEditor, const std::string& inName,
                                     int32_t inMaxLength, bool inEditable,
                                     const std::string& inCharacters, bool inMandatory)
{
    // A child with the right name but another type counts as missing, because the cast then gives
    // null.
    outEditor = dynamic_cast<TextBox*>(GetChild(inName, true));
    if (outEditor == nullptr)
    {
        // Only a mandatory editor stops the loading. An optional one leaves the pointer null, and
        // later uses test for that.
        if (inMandatory)
            throw std::runtime_error("Mandatory component " + inName + " not found");
        return;
    }
    RestrictBox(outEditor, inMaxLength, inCharacters);
    // An editor that starts locked is first taken out of editing, so that no open input field
    // remains in a disabled box.
    if (!inEditable)
    {
        outEditor->CommitEditorText();
        outEditor->SetEditing(false);
    }
    outEditor->setEnabled(inEditable);
    outEditor->repaint();
    // Added after the commit above, so on a first load that commit cannot start a save through
    // OnTextEdited.
    outEditor->AddListener(this);
}

// Unlike PrepareEditor it has no optional case: a missing selector throws, and the caller may use
// the result directly.
BrowserCombobox* PresetInfoViewer::FindSelector(const std::string& inName, int32_t inMaxLength,
                                                const std::string& inCharacters)
{
    auto* selector = dynamic_cast<BrowserCombobox*>(GetChild(inName, true));
    if (selector == nullptr)
        throw std::runtime_error("Mandatory component " + inName + " not found");
    // When the selector does not know its text box yet, the first direct child of that type is
    // taken. The loop condition stops at the first hit, and without one the pointer stays null.
    if (selector->mTextBox == nullptr)
        for (size_t i = 0; i < selector->GetChildCount() && selector->mTextBox == nullptr; ++i)
            selector->mTextBox = dynamic_cast<TextBox*>(selector->GetChildAt(i));
    selector->AddListener(this);
    // Selectors start locked; SetEditable unlocks them once the record and the rights are known.
    selector->setEnabled(false);
    RestrictBox(selector->mTextBox, inMaxLength, inCharacters);
    return selector;
}

void PresetInfoViewer::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    mCharacteristics =
        dynamic_cast<SimpleFilledComponent*>(GetChild("preset_viewer_characteristics", true));
    if (mCharacteristics == nullptr)
        throw std::runtime_error("Mandatory component preset_viewer_characteristics for the "
                                 "characteristics not found");
    // Comments and type names may hold punctuation; names, designers, artists and packs are held
    // to the base characters.
    const std::string base = kBaseCharacters;
    const std::string extended = base + kExtraCharacters;
    PrepareEditor(mCommentsEditor, "Preset Comments Editor", 250, true, extended, true);
    PrepareEditor(mNameEditor, "Preset Name Editor", kNameLength, true, base, true);
    PrepareEditor(mDesignerEditor, "Preset Sound Designer Editor", 21, true, base, true);
    // The one editor a layout may leave out, and the one whose starting state depends on the sound
    // design mode.
    PrepareEditor(mArtistEditor, "Preset Artist Editor", 21, mPresetManager.IsSoundDesignMode(),
                  base, false);
    mTypeSelector = FindSelector("Preset Type Selector", 20, extended);
    mPackSelector = FindSelector("Preset Pack Selector", 24, base);
    // Optional: UpdateInfo tests the pointer before it writes the title.
    mPlaylistTitle = GetChild("Preset Playlist Title", true);
}

void PresetInfoViewer::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    SmartComponent::InitAfterAllGUILoaded(ioShared);
    mMessagePopup = &ioShared.GetRequiredComponentAs<Widgets::IMessagePopup>(
        DialogVocabulary::kMessagePopupName, GetName());
    // A second load would otherwise append the sets again, next to pointers from the previous
    // load.
    mCharacteristicSets.clear();
    // Each word serves twice: as the end of the component's name and as the key under which
    // FillCharacteristicSets looks in mCharacteristicTypes. A word that differs from the type name
    // in the database leaves its set unfilled.
    for (const char* type : {"Styles", "Genres", "Characteristics"})
    {
        auto& set = ioShared.GetRequiredComponentAs<SimpleFilledComponent>(
            std::string("Characteristics Set ") + type, GetName());
        // The sets join names with ",": a typed name holds none.
        set.SetItemInputRestriction(kBaseCharacters);
        mCharacteristicSets.emplace_back(type, &set);
    }
    ReloadCharacteristicTypes();
}

void PresetInfoViewer::InitAsynchronouslyAtTheEnd()
{
    Guarded("PresetInfoViewer::InitAsynchronouslyAtTheEnd",
            [&]
            {
                // UpdateInfo returns early when there is no browser view, and then does not touch
                // the edit state. The separate ApplyEditState call covers that case.
                UpdateInfo();
                ApplyEditState();
            });
}

void PresetInfoViewer::ReloadCharacteristicTypes()
{
    // Clearing also removes the add entries that FillCharacteristicSets appended to these lists.
    mCharacteristicTypes.clear();
    Controller().GetCharacteristicsByType(mCharacteristicTypes);
}

// ---- display ---------------------------------------------------------------------------------

void PresetInfoViewer::UpdateInfo()
{
    // Reads the selection anew each time. The order below matters: the record is filled, then
    // displayed, and only then are the rights asked, because CanEdit looks at the keys and the
    // factory flag of the new record.
    PresetBrowserController& controller = Controller();
    IPresetBrowserView* view = controller.GetBrowserView();
    if (view == nullptr)
        return;
    IResultListView* list = view->GetResultList();
    // A view without a result list is treated like an empty selection.
    const std::vector<int32_t> rows = list ? list->GetSelectedRows() : std::vector<int32_t>();
    PresetBrowserModel& model = controller.GetModel();
    // With no row or one row, the preset described is the manager's current one, not the row in
    // the list.
    if (rows.size() < 2)
    {
        const PresetDataId& current = mPresetManager.GetCurrentPreset().mId;
        const bool soundDesign = mPresetManager.IsSoundDesignMode();
        // The record starts without keys and FindPresetKey adds one if it can. A preset unknown to
        // the database stays without a key, and SaveChanges then refuses to write.
        PresetSaveInfo info;
        info.mName = current.mName;
        info.mInstrumentKey = std::to_string(current.mInstrumentId);
        info.mComment = current.mComment;
        info.mTypeName = current.mType;
        info.mTypeKey = model.GetTypeKey(current.mType);
        info.mSubtypeName = current.mSubtype;
        info.mSubtypeKey = model.GetSubtypeKey(current.mSubtype, current.mType);
        info.mBankName = current.mPack;
        info.mBankKey = model.GetPackKey(current.mPack, soundDesign);
        info.mFavorite = current.mIsFavorite ? "1" : "0";
        info.mSoundDesigner = current.mSoundDesigner;
        info.mArtist = current.mArtist;
        info.mIsFactory = current.mIsFactory;
        info.mIsHidden = current.mIsHiddenInBrowser;
        info.mCharacteristics = current.mCharacteristics;
        IBrowserPlaylists* playlists = controller.GetPlaylists();
        // The path is filled in only while the current playlist entry bears the name of the
        // current preset; otherwise the key would be searched by the path of an entry that is not
        // the one on display.
        if (playlists != nullptr && playlists->IsActive() &&
            controller.GetCurrentPlaylistEntryName() == info.mName)
        {
            info.mFilePath = playlists->GetEntryPath(playlists->GetCurrentItemIndex());
            if (mPlaylistTitle != nullptr)
            {
                mPlaylistTitle->SetText(playlists->GetCurrentSongName() + ": " +
                                        controller.GetCurrentPlaylistEntryName());
                mPlaylistTitle->repaint();
            }
        }
        mModel->FindPresetKey(info);
    }
    else
    {
        const std::vector<PresetRow>& results = model.GetResults();
        std::vector<std::string> keys;
        // Rows are positions in the model's results, and those outside the list are skipped. With
        // 30 results, rows 2, 5 and 40 give two keys, so the number of keys can be lower than the
        // number of rows.
        for (const int32_t row : rows)
            if (row >= 0 && static_cast<size_t>(row) < results.size())
                keys.push_back(std::to_string(results[static_cast<size_t>(row)].mKey));
        // Fills the model's own record in place, so no FindPresetKey is needed on this path: the
        // keys are already known.
        mModel->GetInfo().LoadFromDatabase(keys, controller);
    }
    Display(mModel->GetInfo());
    const bool allowed = CanEdit();
    if (allowed != mEditing)
        mEditing = allowed;
    ApplyEditState();
}

void PresetInfoViewer::Display(const PresetSaveInfo& inInfo)
{
    // Goes by the keys of the record, not by the selected rows. A record without a key is
    // displayed like a single preset.
    const bool several = inInfo.mKeys.size() > 1;
    if (!several)
    {
        // Removes the hints that an earlier display of several presets left in the boxes.
        for (TextBox* box :
             {mNameEditor, mDesignerEditor, mArtistEditor, mCommentsEditor, TypeBox(), PackBox()})
            SetBoxEmptyText(box, "");
        FillCharacteristics(inInfo.mCharacteristics);
        FillCharacteristicSets(inInfo.mCharacteristics);
    }
    else
    {
        // With three keys the empty name box reads "Multiple Selection (3)". These are hints for
        // empty boxes, not text, so BuildEdited does not read them back as values.
        SetBoxEmptyText(mNameEditor, std::string(kInfoViewerMultiple) + " (" +
                                         std::to_string(inInfo.mKeys.size()) + ")");
        for (TextBox* box : {mDesignerEditor, mArtistEditor, mCommentsEditor, TypeBox(), PackBox()})
            SetBoxEmptyText(box, kInfoViewerMultiple);
        FillFromDescribed();
    }
    SetBoxText(mNameEditor, inInfo.mName);
    if (mNameEditor != nullptr)
    {
        mNameEditor->LayoutChildren();
        mNameEditor->repaint();
    }
    SetBoxText(mDesignerEditor, inInfo.mSoundDesigner);
    SetBoxText(mArtistEditor, inInfo.mArtist);
    SetBoxText(mCommentsEditor, inInfo.mComment);
    // A disagreement in either field empties the box and forgets the chosen type. Otherwise
    // BuildEdited would give all the presets the type of the one displayed before.
    if (inInfo.IsMixed(PresetSaveInfo::kFieldTypeKey) ||
        inInfo.IsMixed(PresetSaveInfo::kFieldSubtypeKey))
    {
        SetBoxText(TypeBox(), "");
        mChosenType.clear();
    }
    else
    {
        // The box has room for one name and prefers the subtype, so mChosenType keeps the type
        // beside it. For type Bass with subtype Sub Bass the box shows Sub Bass and mChosenType
        // holds Bass.
        SetBoxText(TypeBox(), inInfo.mSubtypeName.empty() ? inInfo.mTypeName : inInfo.mSubtypeName);
        mChosenType = inInfo.mTypeName;
    }
    SetBoxText(PackBox(),
               inInfo.IsMixed(PresetSaveInfo::kFieldBankKey) ? std::string() : inInfo.mBankName);
}

void PresetInfoViewer::FillFromDescribed()
{
    // The negative index asks for the characteristics of all described presets together, so a name
    // that only one of them has appears in the lists as well.
    PresetSaveInfo::Characteristics all;
    mModel->GetCharacteristics(all, -1);
    FillCharacteristics(all);
    FillCharacteristicSets(all);
}

// This list holds just the names in use, and each of them is selected. The sets filled by
// FillCharacteristicSets also offer the names that are not in use.
void PresetInfoViewer::FillCharacteristics(const PresetSaveInfo::Characteristics& inMap)
{
    if (mCharacteristics == nullptr)
        return;
    const std::vector<std::string> names = AllNames(inMap);
    mCharacteristics->SetItems(names, mModel->GetInfo().mKeys.size() > 1, true);
    mCharacteristics->SetSelectedNames(names, true);
}

void PresetInfoViewer::FillCharacteristicSets(const PresetSaveInfo::Characteristics& inMap)
{
    const std::vector<std::string> chosen = AllNames(inMap);
    for (auto& [type, set] : mCharacteristicSets)
    {
        // A set whose type the database does not know is skipped and keeps the items it had.
        const auto found = mCharacteristicTypes.find(type);
        if (found == mCharacteristicTypes.end())
            continue;
        std::vector<std::string>& list = found->second;
        // The add entry is appended to the cached list itself, so it is still there on the next
        // call. The test on the last element keeps refills from adding it again: Dark, Warm grows
        // to three entries once and stays there.
        if (mAddAddElement && (list.empty() || list.back() != set->GetAddItemName()))
            list.push_back(set->GetAddItemName());
        set->SetItems(list, mModel->GetInfo().mKeys.size() > 1, true);
        set->SetSelectedNames(chosen, true);
    }
}

// ---- edit state ------------------------------------------------------------------------------

bool PresetInfoViewer::CanEdit()
{
    const PresetSaveInfo& info = mModel->GetInfo();
    // For several presets the controller is not asked when the record is marked as factory; then
    // the sound design mode alone decides.
    if (info.mKeys.size() > 1 && info.mIsFactory)
        return mPresetManager.IsSoundDesignMode();
    return Controller().CanEditPresetInfo();
}

// Goes by a fresh CanEdit and not by mEditing, so a caller that changes mEditing gets widgets that
// match the current rights.
void PresetInfoViewer::ApplyEditState()
{
    // The identity carries no edit lock in this product.
    SetEditable(CanEdit());
    if (mPresetManager.GetCurrentPreset().mId.mIsHiddenInBrowser && mPackSelector != nullptr)
        mPackSelector->setEnabled(false);
}

void PresetInfoViewer::SetEditable(bool inEditable)
{
    const bool hidden = mPresetManager.GetCurrentPreset().mId.mIsHiddenInBrowser;
    // The name needs exactly one key: with several, one text would rename them all, and with none
    // there is nothing to write to.
    const bool single = mModel->GetInfo().mKeys.size() == 1;
    if (mNameEditor != nullptr)
        mNameEditor->setEnabled(inEditable && single && !hidden);
    if (mPackSelector != nullptr)
        mPackSelector->setEnabled(inEditable && !hidden);
    // The list type is spelled out because the pointers have different classes and need a common
    // base. Null entries are skipped.
    for (juce::Component* component : std::initializer_list<juce::Component*>{
             mCommentsEditor, mTypeSelector, mCharacteristics, mDesignerEditor, mArtistEditor})
        if (component != nullptr)
            component->setEnabled(inEditable);
    // The lists are refilled only when the state really changes, so repeated calls with the same
    // value leave them as they are.
    if (mCharacteristicsEditable != inEditable)
    {
        mCharacteristicsEditable = inEditable;
        if (mModel->GetInfo().mKeys.size() > 1)
            FillFromDescribed();
        else
        {
            FillCharacteristics(mModel->GetInfo().mCharacteristics);
            FillCharacteristicSets(mModel->GetInfo().mCharacteristics);
        }
    }
    // Locking reports through mDisableEdit on each call, even when the widgets were locked before.
    if (inEditable)
    {
        const bool shortName =
            mPresetManager.GetCurrentPreset().mId.mInstrumentId == kShortNameInstrument;
        // Also takes back the extra character and the star that OnCurrentPresetEdited admits for
        // an edited preset. One instrument has a shorter name limit than the rest.
        RestrictBox(mNameEditor, shortName ? kShortNameLength : kNameLength, kBaseCharacters);
        RestrictBox(PackBox(), 24, kBaseCharacters);
    }
    else
        mDisableEdit();
}

// ---- characteristics -------------------------------------------------------------------------

void PresetInfoViewer::ToggleCharacteristic(const std::string&, bool)
{
    if (mCharacteristics == nullptr)
        return;
    // The arguments are not needed, since the sets already carry the new state. The ordered set
    // sorts the names and merges those selected under more than one type.
    std::set<std::string> gathered;
    for (auto& [type, set] : mCharacteristicSets)
        for (const std::string& name : set->GetSelectedItems())
            gathered.insert(name);
    const std::vector<std::string> names(gathered.begin(), gathered.end());
    mCharacteristics->SetItems(names, mModel->GetInfo().mKeys.size() > 1, false);
    mCharacteristics->SetSelectedNames(names, false);
}

void PresetInfoViewer::ToggleCharacteristicInSets(const std::string& inName, bool inSelected)
{
    if (mCharacteristics == nullptr)
        return;
    // The viewer's own list is the source here. The clicked name is switched in the sets that
    // offer it, and then each set receives the whole selection, so they agree even if they
    // differed before.
    const std::vector<std::string> selected = mCharacteristics->GetSelectedItems();
    for (auto& [type, set] : mCharacteristicSets)
    {
        const std::vector<std::string> items = set->GetItems();
        if (std::find(items.begin(), items.end(), inName) != items.end())
            set->SetItemSelected(inSelected, inName, false, false);
        set->SetSelectedNames(selected, false);
    }
}

// ---- saving ----------------------------------------------------------------------------------

PresetSaveInfo PresetInfoViewer::BuildEdited()
{
    PresetBrowserController& controller = Controller();
    PresetBrowserModel& model = controller.GetModel();
    const PresetSaveInfo& shown = mModel->GetInfo();
    const bool soundDesign = mPresetManager.IsSoundDesignMode();
    std::string bank = TrimBlanks(TextOf(PackBox()));
    std::string name = TextOf(mNameEditor);
    // An edited preset may show a star behind its name, which is not part of the name. It goes
    // before the blanks do: "Warm Pad *" becomes "Warm Pad " and then "Warm Pad". One star at most
    // is removed.
    if (!name.empty() && name.back() == '*')
        name.pop_back();
    name = TrimBlanks(name);
    // Zero stands for no pack. A pack typed for the first time is inserted here, so that the
    // record can refer to it by key.
    int32_t bankKey = 0;
    if (!bank.empty())
        bankKey = model.GetOrInsertPack(bank, soundDesign);

    std::string type = mChosenType;
    std::string subtype = TrimBlanks(TextOf(TypeBox()));
    // Without a chosen type, as after a mixed display, the text is looked up as a subtype of the
    // current instrument and its type is adopted. If nothing is found, the type stays empty.
    if (type.empty() && !subtype.empty())
    {
        uint32_t instrument = mPresetManager.GetCurrentPreset().mId.mInstrumentId;
        if (const auto found = FindTypeOfSubtype(instrument, subtype); found.first)
        {
            type = found.second;
            mChosenType = type;
        }
    }
    // The box shows the type when there is no subtype, so equal texts mean that no subtype was
    // given. With Bass chosen, the text Bass gives no subtype, while Sub Bass gives a subtype of
    // Bass.
    if (subtype == type)
        subtype.clear();
    if (!type.empty())
    {
        // The type comes before its subtype, which is inserted under it, and both come before the
        // key lookups further down.
        model.GetOrInsertTypeV2(type);
        if (!subtype.empty())
            model.GetOrInsertSubtypeV2(subtype, type);
    }
    SetBoxText(TypeBox(), subtype.empty() ? type : subtype);

    PresetSaveInfo edited;
    edited.mName = name;
    // Puts the name back without the star and outer blanks, so the box shows what will be saved.
    SetBoxText(mNameEditor, name);
    edited.mComment = TextOf(mCommentsEditor);
    edited.mSoundDesigner = TrimBlanks(TextOf(mDesignerEditor));
    edited.mArtist = TrimBlanks(TextOf(mArtistEditor));
    edited.mTypeName = type;
    edited.mTypeKey = model.GetTypeKey(type);
    edited.mSubtypeName = subtype;
    edited.mSubtypeKey = model.GetSubtypeKey(subtype, type);
    // A subtype without a key is dropped, so the record never carries a subtype name that has no
    // key beside it.
    if (edited.mSubtypeKey.empty())
        edited.mSubtypeName.clear();
    if (bankKey >= 1)
    {
        edited.mBankName = bank;
        edited.mBankKey = std::to_string(bankKey);
    }
    edited.mFavorite = mPresetManager.GetCurrentPreset().mId.mIsFavorite ? "1" : "0";
    // The identity comes from the record on display and not from the widgets: these keys say which
    // presets the edit is meant for.
    edited.mInstrumentKey = shown.mInstrumentKey;
    edited.mVariationKey = shown.mVariationKey;
    edited.mKeys = shown.mKeys;
    edited.mIsFactory = shown.mIsFactory;
    // Tells an artist the user has just emptied from a field that merely is empty. The flag is
    // used up here, so it counts for one save only.
    edited.mNoArtist = mArtistCleared;
    mArtistCleared = false;
    // A field the described presets disagreed on stays unwritten while the user leaves it
    // empty.
    const std::pair<int32_t, const std::string*> fields[] = {
        {PresetSaveInfo::kFieldName, &edited.mName},
        {PresetSaveInfo::kFieldTypeKey, &edited.mTypeName},
        {PresetSaveInfo::kFieldTypeName, &edited.mTypeName},
        {PresetSaveInfo::kFieldSubtypeKey, &edited.mSubtypeName},
        {PresetSaveInfo::kFieldSubtypeName, &edited.mSubtypeName},
        {PresetSaveInfo::kFieldBankKey, &edited.mBankName},
        {PresetSaveInfo::kFieldBankName, &edited.mBankName},
        {PresetSaveInfo::kFieldSoundDesigner, &edited.mSoundDesigner},
        {PresetSaveInfo::kFieldArtist, &edited.mArtist},
        {PresetSaveInfo::kFieldComment, &edited.mComment},
    };
    // If two presets have different artists, the box starts empty. Left empty, the field keeps its
    // mixed bit; once the user types a name the bit is absent and the name is written to both.
    // Field number 3 would set bit value 8, so the numbers must stay below the width of the mask.
    for (const auto& [field, text] : fields)
        if (shown.IsMixed(field) && text->empty())
            edited.mMixedFields |= 1u << field;
    return edited;
}

bool PresetInfoViewer::SaveChanges()
{
    PresetBrowserController& controller = Controller();
    // A record without keys has no preset to write to. This returns false without a message,
    // unlike the failures below.
    if (!IsViewAttached() || mModel->GetInfo().mKeys.empty())
        return false;
    // Has to precede BuildEdited, which reads the text of the boxes and would miss what is still
    // being typed.
    for (TextBox* box :
         {mNameEditor, TypeBox(), PackBox(), mDesignerEditor, mArtistEditor, mCommentsEditor})
        CommitBox(box);
    const PresetSaveInfo edited = BuildEdited();
    // A copy, because the model's record is changed further down and the refresh may fill it anew.
    // The loop over the keys and the failure count need the values from before.
    const PresetSaveInfo shown = mModel->GetInfo();
    std::string message;
    // Checked before the first preset is written. On refusal the old record is displayed again,
    // which discards the edits in the boxes.
    if (!controller.CheckPresetSaveTarget(edited, shown, message))
    {
        ShowOperationCanceled(kInfoViewerCanceled, message);
        Display(shown);
        return false;
    }
    // Read before the refresh below, which may change the selection.
    const bool single = IsSingleSelection();
    PresetInfoModel::Toggles toggles;
    PresetSaveInfo::Characteristics chosen;
    bool anyToggle = false;
    // Collects two views of the sets: the full selection for a single preset, and only the
    // recorded changes for several, whose other characteristics must survive.
    for (auto& [type, set] : mCharacteristicSets)
    {
        for (const auto& change : set->GetRecordedChanges())
        {
            toggles[type].push_back(change);
            anyToggle = true;
        }
        chosen[type] = set->GetSelectedItems();
    }
    bool characteristicsSaved = false;
    std::string failure;
    // Without the sets nothing says what the preset's characteristics are: they are left alone.
    if (!mCharacteristicSets.empty() && (single || anyToggle))
    {
        characteristicsSaved = mModel->SaveCharacteristics(chosen, toggles);
        // Does not stop the save: the other fields are still written, and the message appears at
        // the end.
        if (!characteristicsSaved)
            failure = "The characteristics could not be saved.";
    }
    // Read before the writes, which give the current preset the identity its file holds.
    const bool hidden = mPresetManager.GetCurrentPreset().mId.mIsHiddenInBrowser;
    std::vector<std::string> failed;
    // One failed preset does not hold up the rest. The failed keys are collected, and the first
    // failure supplies the text of the message.
    for (const std::string& key : shown.mKeys)
    {
        std::string reason;
        if (!controller.UpdatePresetFromInfo(edited, key, characteristicsSaved, &reason))
        {
            failed.push_back(key);
            if (failure.empty())
                failure = reason.empty() ? "The preset could not be saved." : reason;
        }
    }
    // A preset whose file was not written keeps the characteristics its file holds.
    if (characteristicsSaved && !failed.empty())
        mModel->RestoreCharacteristics(failed);
    if (characteristicsSaved)
    {
        // The save can bring names the cached lists do not have yet, so they are read again before
        // the sets are refilled.
        ReloadCharacteristicTypes();
        if (shown.mKeys.size() > 1)
            FillFromDescribed();
        else
        {
            // SetEditable refills the lists from this record, so it has to hold the new selection
            // or the old one would come back.
            mModel->GetInfo().mCharacteristics = chosen;
            FillCharacteristics(chosen);
            FillCharacteristicSets(chosen);
        }
    }
    // Comes after the writes, because until then the presets still refer to the packs and types
    // they are leaving.
    controller.DeleteUnusedDatabaseEntries(false);
    controller.UpdateSmartFilledControllers(false);
    if (edited.IsMixed(PresetSaveInfo::kFieldName))
        controller.RefreshPresetList(true, single);
    else
    {
        controller.RefreshPresetList(true, true);
        mPresetManager.NotifyCurrentPresetChanged();
    }
    // A preset hidden in the browser (a playlist's copy) is not reloaded by the refresh: it
    // stays modified, and the manager's listeners hear of its new description.
    if (hidden)
    {
        // The flag was read before the writes for the reason given there; asking the current
        // preset at this point could give another answer.
        mPresetManager.SetModified(true);
        if (!mPresetManager.GetCurrentPresetPath().empty())
            mPresetManager.NotifyPartChanged(mPresetManager.GetCurrentPresetPart());
    }
    if (!failure.empty())
    {
        const size_t count = shown.mKeys.size();
        std::string text = failure;
        // With two failures among five presets the text begins "2 of 5 presets were not saved: ".
        // If only the characteristics failed, the list is empty and the plain message is shown.
        if (count > 1 && !failed.empty())
            text = std::to_string(failed.size()) + " of " + std::to_string(count) +
                   " presets were not saved: " + failure;
        ShowOperationCanceled(kInfoViewerCanceled, text);
        // False can also mean that part of the presets was written. The SavePreset slot then keeps
        // its signal back.
        return false;
    }
    ReturnFocusToResultList();
    return true;
}

// ---- delete ----------------------------------------------------------------------------------

void PresetInfoViewer::DeleteSelection()
{
    PresetBrowserController& controller = Controller();
    // Without the popup no question can be asked, so nothing is deleted.
    if (!IsViewAttached() || mMessagePopup == nullptr)
        return;
    // Edits that were not saved are dropped first; the widgets show the record again while the
    // question is open.
    if (mEditing)
    {
        Display(mModel->GetInfo());
        if (mEditing || CanEdit())
        {
            mEditing = false;
            ApplyEditState();
        }
    }
    mMessagePopup->SetType(Widgets::IMessagePopup::kDelete);
    const std::vector<std::string> keys = mModel->GetInfo().mKeys;
    if (CanEdit() && !keys.empty())
    {
        // The presets the question names are the ones deleted, whatever the list selects by then.
        std::vector<std::string> paths;
        for (const std::string& key : keys)
        {
            const std::string path = controller.GetPresetFilePathFromKey(key);
            if (!path.empty())
                paths.push_back(path);
        }
        // Gives "1 preset" for one key and "2 presets" for two.
        const size_t count = keys.size();
        const std::string text = "Are you sure you want to delete " + std::to_string(count) +
                                 " preset" + (count > 1 ? "s" : "") + "?";
        mMessagePopup->SetMessageText(text);
        mMessagePopup->SetMessageTextVisible(true);
        mMessagePopup->FitToMessage(text);
        // The popup can outlive the viewer. The pointer turns null when the viewer is destroyed,
        // and the callback tests it before use.
        juce::Component::SafePointer<PresetInfoViewer> self(this);
        mMessagePopup->SetRowText(0, "Ok");
        mMessagePopup->SetRowVisible(0, true);
        // The paths are captured by value, because the local list is gone when the user answers.
        mMessagePopup->SetRowCallback(
            0,
            [self, paths]
            {
                if (self != nullptr)
                    Widgets::GuardUi("delete-preset confirmed",
                                     [&] { self->Controller().DeletePresets(paths); });
                return true;
            },
            true);
        mMessagePopup->SetRowText(1, "Cancel");
        mMessagePopup->SetRowVisible(1, true);
        mMessagePopup->SetRowCallback(
            1, [] { return true; }, true);
    }
    else
    {
        // Also reached when the record has no key, not only when the rights are missing.
        const std::string text = "You are not allowed to delete the selected presets";
        mMessagePopup->SetMessageText(text);
        mMessagePopup->SetMessageTextVisible(true);
        mMessagePopup->FitToMessage(text);
        mMessagePopup->SetRowText(0, "Ok");
    }
    mMessagePopup->Show();
}

void PresetInfoViewer::ShowOperationCanceled(const std::string& inTitle,
                                             const std::string& inMessage)
{
    // The popup is set in InitAfterAllGUILoaded. A failure before that goes to the log instead of
    // being lost.
    if (mMessagePopup == nullptr)
    {
        TLOG("preset", eLogError, inTitle << ": " << inMessage);
        return;
    }
    mMessagePopup->SetType(6);
    mMessagePopup->SetTitleText(inTitle);
    mMessagePopup->SetMessageText(inMessage);
    mMessagePopup->SetMessageTextVisible(!inMessage.empty());
    mMessagePopup->FitToMessage(inMessage);
    mMessagePopup->SetRowText(0, "Ok");
    mMessagePopup->Show();
}

void PresetInfoViewer::ReturnFocusToResultList()
{
    PresetBrowserController& controller = Controller();
    IPresetBrowserView* view = controller.GetBrowserView();
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    // The focus moves only when it lies in a child of the viewer, at whatever depth. Taking it
    // from elsewhere would interrupt the user in another component.
    if (view == nullptr || focused == nullptr || !isParentOf(focused))
        return;
    // The list is a component of the view; the interface does not say which.
    if (auto* list = dynamic_cast<juce::Component*>(view->GetResultList()))
        list->grabKeyboardFocus();
}

// ---- listeners -------------------------------------------------------------------------------

void PresetInfoViewer::OnCurrentPresetEdited(PresetDataId inId, int32_t, int32_t)
{
    Guarded("PresetInfoViewer::OnCurrentPresetEdited",
            [&]
            {
                // With several presets the name box is empty and shows their number as a hint; the
                // name of the current preset must not replace it.
                if (!IsSingleSelection() || mNameEditor == nullptr)
                    return;
                const bool shortName = inId.mInstrumentId == kShortNameInstrument;
                // One character more than in SetEditable, and the star is admitted, so that a name
                // of full length still fits with the star behind it.
                RestrictBox(mNameEditor, shortName ? kShortNameLength + 1 : kNameLength + 1,
                            std::string(kBaseCharacters) + "*");
                mNameEditor->SetTextBoxText(mPresetManager.GetCurrentPreset().mId.mName);
                mNameEditor->repaint();
            });
}

void PresetInfoViewer::OnTextEdited(DeclarativeUI::SmartComponent& inComponent, bool inAccepted)
{
    Guarded("PresetInfoViewer::OnTextEdited",
            [&]
            {
                // A cancelled edit saves nothing; it only hands the keyboard back to the list.
                if (!inAccepted)
                {
                    ReturnFocusToResultList();
                    return;
                }
                // True only if the commit came from the artist editor and left it empty. Each
                // accepted edit sets the flag anew, so accepting another box does not count as
                // clearing the artist.
                mArtistCleared = &inComponent == mArtistEditor && TextOf(mArtistEditor).empty();
                SaveChanges();
            });
}

bool PresetInfoViewer::keyPressed(const juce::KeyPress& inKey)
{
    // The shortcuts are plain letters, so outside the sound design mode, or while the viewer is
    // hidden, they are passed on as unhandled.
    if (!mPresetManager.IsSoundDesignMode() || !isVisible())
        return false;
    bool handled = false;
    Guarded("PresetInfoViewer::keyPressed",
            [&]
            {
                // Compares the typed character, so the keys work in lower case only. Other
                // characters leave handled false and stay available to other components.
                const juce::juce_wchar key = inKey.getTextCharacter();
                if (key == 'q')
                {
                    const bool allowed = CanEdit();
                    if (allowed != mEditing)
                    {
                        mEditing = allowed;
                        ApplyEditState();
                    }
                    if (TextBox* box = PackBox())
                        box->SetEditing(false);
                    handled = true;
                }
                else if (key == 'z')
                {
                    SaveChanges();
                    if (mEditing || CanEdit())
                    {
                        mEditing = false;
                        ApplyEditState();
                    }
                    handled = true;
                }
                else if (key == 'd')
                {
                    // Moves on without saving, unlike the SaveAndLoadNextPreset slot.
                    Controller().LoadRelativePreset(1);
                    handled = true;
                }
            });
    return handled;
}

// Ties the name preset-viewer to PresetInfoViewer::Create, so a layout that uses the name needs
// this call to have been made first. The result says whether the batch was accepted.
bool RegisterPresetInfoViewerWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget(
        {"preset-viewer", {}, DeclarativeUI::kPlaceholderInSecondary, &PresetInfoViewer::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
