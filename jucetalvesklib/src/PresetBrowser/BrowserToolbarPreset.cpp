/*
 * Drives the preset toolbar: stepping, choosing, saving and marking favourites, and showing the
 * current name. A step or a menu choice selects the preset in the browser controller at once,
 * while the load waits for a delay timer, so that quick steps load only the last one. The
 * manager's events come back through OnPresetModified, which refreshes the buttons and emits the
 * signals other widgets connect to. A toolbar bound to a slot shows the record of one part, has no
 * buttons of its own looked up and does not register with the controller. Children are looked up
 * first, and components elsewhere in the GUI once all of it is loaded.
 */
#include "jucetalvesklib/src/PresetBrowser/BrowserToolbarPreset.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/DialogVocabulary.h"
#include "constants/PresetToolbarVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderUtils.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/SoundDesignerWindow.h"
#include "jucetalvesklib/src/debug/TutoEditor/TutoEditorOpener.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/src/widgets/ATopLevelComponent.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib
{
namespace fs = std::filesystem;
namespace V = PresetToolbarVocabulary;
namespace UI = DeclarativeUI;

namespace
{
constexpr int kLoadTimerId = 0;
// What the toolbar asks the controller to load with.
constexpr int32_t kLoadRequestCode = 3;

// The vocabulary constants are string views, which cannot be joined to a std::string with +
// directly.
std::string S(std::string_view inText)
{
    return std::string(inText);
}

// "/"-joined, whatever separators the parts carry.
std::string JoinFolder(std::string inBase, const std::string& inPart)
{
    // The result ends in "/", so it can serve as the next base. "C:\img" and "bmp" give
    // "C:/img/bmp/"; an empty base gets no leading slash.
    if (!inBase.empty() && inBase.back() != '/' && inBase.back() != '\\')
        inBase += '/';
    std::string joined = inBase + inPart + "/";
    for (char& c : joined)
        if (c == '\\')
            c = '/';
    return joined;
}

// What the controller holds once its toolbar went (it refuses none): the editor closes long
// before the controller, which must not call into the toolbar's memory then.
class InertToolbar : public IPresetToolbar
{
public:
    void Update() override {}
    void Save(int32_t, int32_t) override {}
    bool IsPopupShowing() const override { return false; }
    void ShowFavoriteState(bool) override {}
};

IPresetToolbar& DetachedToolbar()
{
    // One object serves every controller, as it holds no state. Being static, it outlives the
    // toolbars it stands in for.
    static InertToolbar sToolbar;
    return sToolbar;
}

int32_t TextWidth(const juce::Font& inFont, const std::string& inText)
{
    // Rounded up, so a text 99.2 wide counts as 100 and is not taken to fit into 99.
    return static_cast<int32_t>(std::ceil(inFont.getStringWidthFloat(juce::String::fromUTF8(inText.c_str()))));
}
} // namespace

BrowserToolbarPreset::BrowserToolbarPreset(const std::string& inName, IPresetManager& inManager,
                                           bool inStandalone, int32_t inHostCode,
                                           uint32_t inSlotIndex, IClock& inClock)
    : SmartComponent(inName), UI::ISmartComponentListener(inName + "_Listener"),
      mManager(inManager), mStandalone(inStandalone), mHostCode(inHostCode),
      mSlotIndex(inSlotIndex), mPresetMenu(inManager, PresetPopupMenu::kListAll, true)
{
    // Creates mLoadTimer, which the other methods and the destructor use without a null check, so
    // it has to come before the toolbar starts listening to the manager.
    SetClock(inClock);
    RegisterSignalsAndSlots();
    mManager.AddListener(this);
    mIncompatibleText = "This preset can't be opened in this version of " +
                        GetInstrumentFullName(static_cast<int32_t>(kOwnInstrumentKey), false) +
                        ".\nPlease update to the latest version.";
}

BrowserToolbarPreset::~BrowserToolbarPreset()
{
    // Stopped first, so that no delayed load fires into a toolbar that is being torn down.
    mLoadTimer->Stop();
    for (Button* button : {mPresetButton, mSettingsButton, mNextButton, mPreviousButton, mFavoriteButton})
        if (button != nullptr)
            button->RemoveListener(this);
    if (mSavePopup != nullptr)
        mSavePopup->ForgetListener(this);
    // Only the toolbar still registered is replaced. Another one may have taken its place in the
    // controller meanwhile, and that one has to stay.
    if (!IsSlotToolbar() && HasController() && GetController().GetToolbar() == this)
        GetController().SetToolbar(&DetachedToolbar());
    mManager.RemoveListener(this);
}

void BrowserToolbarPreset::RegisterSignalsAndSlots()
{
    RegisterSignal("CustomItemClicked", &mCustomItemClicked);
    RegisterSignal(V::kLoadAnyPresetSignalName, &mLoadAnyPreset);
    RegisterSignal(V::kLoadPresetSignalName, &mLoadPreset);
    RegisterSignal(V::kLoadPresetMultiSignalName, &mLoadPresetMulti);
    RegisterSignal("IsPlaylistPreset", &mIsPlaylistPreset);
    RegisterSignal(V::kChangeCurrentPresetNameSignalName, &mChangeCurrentPresetName);
    RegisterSignal(V::kChangeCurrentPresetMultiNameSignalName, &mChangeCurrentPresetMultiName);
    RegisterSignal(V::kStartLoadPresetMultiSignalName, &mStartLoadPresetMulti);
    RegisterSignal(V::kStopLoadPresetMultiSignalName, &mStopLoadPresetMulti);
    RegisterSignal(V::kStartLoadPresetSignalName, &mStartLoadPreset);
    RegisterSignal(V::kStopLoadPresetSignalName, &mStopLoadPreset);
    RegisterSignal(V::kOpenAudioSettingsSignalName, &mOpenAudioSettings);
    RegisterSignal(V::kOpenAboutSignalName, &mOpenAbout);
    RegisterSignal(V::kImportSuccessfulSignalName, &mImportSuccessful);
    RegisterSignal(V::kSaveSignalName, &mSave);
    RegisterSignal(V::kSaveDoneSignalName, &mSaveDone);
    RegisterSignal(V::kTutoClickedSignalName, &mTutoClicked);
    RegisterSignal(V::kZoomInSignalName, &mZoomIn);
    RegisterSignal(V::kZoomOutSignalName, &mZoomOut);
    RegisterSignal(V::kPresetLoadedAllDoneSignalName, &mPresetLoadedAllDone);
    RegisterSignal(V::kDeletePresetSignalName, &mDeletePreset);
    RegisterSignal(V::kDeletePlaylistPresetSignalName, &mDeletePlaylistPreset);
    RegisterSignal(V::kIsStandaloneSignalName, &mIsStandalone);
    RegisterSignal(V::kBrowserToolbarPresetCreateNewPlaylistSignalName, &mCreateNewPlaylist);
    RegisterSignal(V::kPresetSelectedInToolbarSignalName, &mPresetSelectedInToolbar);
    RegisterSignal("DiscoverSimilarPresets", &mDiscoverSimilarPresets);

    RegisterSlot<void(int)>(V::kSetAudioSettingsEnabledSlotName,
                            [this](int inValue) { mAudioSettingsEnabled = inValue > 0; });
    // Present so that a connection by name finds a slot; the toolbar has nothing to do when the
    // list changes.
    RegisterSlot<void()>(V::kResultListChangedSlotName, [] {});
    RegisterSlot<void(const std::string&, int)>(
        V::kNewPresetToLoadSlotName,
        [this](const std::string& inPath, int inSlot) { NewPresetToLoad(inPath, inSlot); });
    // The second value is the part to save. Both values are only a request: Save hands them to
    // PrepareSaveTarget and acts on what they are afterwards.
    RegisterSlot<void()>(V::kSaveSlotName, [this] { Save(SaveRequest{false, 0}); });
    RegisterSlot<void()>(V::kSaveAsSlotName, [this] { Save(SaveRequest{true, 0}); });
    RegisterSlot<void()>(V::kOpenSettingsMenuSlotName, [this] { OpenSettingsMenu(); });
    RegisterSlot<void()>(V::kConvertSingleToMultiSlotName,
                         [this] { mManager.ConvertCurrentEditedPresetFromSingleToMulti(1); });
    RegisterSlot<void()>(V::kConvertSingleToMultiWithoutDuplicatingChildSlotName,
                         [this] { mManager.ConvertCurrentEditedPresetFromSingleToMulti(0); });
    RegisterSlot<void()>(V::kConvertMultiToSingleSlotName,
                         [this] { mManager.ConvertCurrentEditedPresetFromMultiToSingle(); });
    RegisterSlot<void()>(V::kPresetInfoMenuClickedSlotName, [this] { ShowPresetContextMenu(); });
    // Any value other than 0 steps forward, -1 included; only 0 steps back.
    RegisterSlot<void(int)>(V::kLoadPreviousOrNextPresetSlotName, [this](int inValue)
                            { inValue != 0 ? LoadNextPreset() : LoadPreviousPreset(); });
    RegisterSlot<void()>(V::kFocusToolbarSlotName, [this] { FocusToolbar(); });
}

BrowserToolbarPresetAttributes BrowserToolbarPreset::ReadAttributes(const rapidxml::xml_node<char>& inNode,
                                                                    UI::SShared& ioShared)
{
    const auto* style = ioShared.GetStyleNode(&inNode);
    BrowserToolbarPresetAttributes attributes;
    const DrawableXml::Reader read(&inNode, style, ioShared);
    // Reads one yes/no attribute from the node or its style; inDefault applies when it is absent.
    const auto flag = [&](std::string_view inName, bool inDefault)
    {
        return XMLUtils::GetBoolAttributeWithVariables(inName, &inNode, style, inDefault,
                                                       ioShared.mDoubleConstants, true);
    };
    attributes.mExtension = read.Text(V::kExtensionAttributeName).value_or(std::string());
    attributes.mBackupExtension =
        read.Text(V::kBackupExtensionAttributeName).value_or(std::string());
    attributes.mInlineDelete = flag(V::kInlineDeleteAttributeName, false);
    attributes.mEnableSave = flag(V::kEnableSaveAttributeName, true);
    attributes.mUpdateFiltersAfterImport = flag(V::kUpdateFiltersAfterImportAttributeName, true);
    attributes.mPopupShowSubtype = flag("popup-show-subtype", false);
    attributes.mPopupPreserveTypeOrder = flag("popup-preserve-type-order", true);
    attributes.mPopupShownCharacs = read.Text("popup-shown-characs").value_or(std::string());
    attributes.mPopupShowSubtypeForTypes =
        ioShared.GetStringListAttribute("popup-show-subtype-for-types", &inNode, style, ",");
    // 10 is used when the attribute is absent. Zero is accepted and a negative delay is refused
    // below, before it could reach the timer.
    attributes.mPresetLoadDelay = XMLUtils::GetIntAttributeWithVariables(
        V::kPresetLoadDelayAttributeName, &inNode, style, 10, ioShared.mDoubleConstants, INT_MAX);
    if (attributes.mPresetLoadDelay < 0)
        throw CException("browser_toolbar_preset: preset-load-delay must not be negative",
                         "BrowserToolbarPreset::ReadAttributes", __LINE__);
    return attributes;
}

std::unique_ptr<UI::SmartComponent> BrowserToolbarPreset::Create(UI::WidgetRequest& ioRequest)
{
    IPresetManager* manager = ioRequest.mBuilder.GetPresetManager();
    if (manager == nullptr)
        throw CException("browser_toolbar_preset " + ioRequest.mTitle + ": no preset manager",
                         "BrowserToolbarPreset::Create", __LINE__);
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const BrowserToolbarPresetAttributes attributes = ReadAttributes(ioRequest.mNode, shared);
    // The file extensions belong to the controller, though they are written on the toolbar's node.
    // Without a controller they are not passed on, and the toolbar is still built.
    if (manager->HasPresetBrowserController())
        if (auto* controller = dynamic_cast<PresetBrowserController*>(&manager->GetPresetBrowserController()))
            controller->SetPresetFileExtensions(attributes.mExtension, attributes.mBackupExtension);
    // A negative slot index is raised to 0 before the conversion; -1 would otherwise become
    // 4294967295.
    auto toolbar = std::make_unique<BrowserToolbarPreset>(
        ioRequest.mTitle, *manager, juce::JUCEApplicationBase::isStandaloneApp(), shared.mHostCode,
        static_cast<uint32_t>(std::max(shared.mSlotIndex, 0)));
    toolbar->ApplyAttributes(attributes);
    toolbar->SetBuilder(&ioRequest.mBuilder);
    toolbar->SetPlaylistsEnabled(shared.IsUsingPlaylists());
    if (const auto* path = XMLUtils::FindAttribute("instruments-img-path", &ioRequest.mNode,
                                                   shared.GetStyleNode(&ioRequest.mNode)))
        toolbar->SetInstrumentsImagePath(shared.ExpandConstants(path->value()));
    return toolbar;
}

void BrowserToolbarPreset::ApplyAttributes(const BrowserToolbarPresetAttributes& inAttributes)
{
    // The toolbar keeps its own copy because OnPresetSelected needs the delay and
    // OnPresetChosenInPopup the subtype options. The menu gets the same options, so both agree on
    // when subtypes are shown.
    mAttributes = inAttributes;
    mPresetMenu.SetDisplayOptions(inAttributes.mPopupShowSubtype, inAttributes.mPopupShownCharacs,
                                  inAttributes.mPopupPreserveTypeOrder);
    mPresetMenu.mSubtypeTypes = inAttributes.mPopupShowSubtypeForTypes;
}

void BrowserToolbarPreset::SetClock(IClock& inClock)
{
    // The timer takes its clock at construction, so a new clock means a new timer.
    mLoadTimer = std::make_unique<ClockTimer>([this] { timerCallback(kLoadTimerId); }, inClock);
}

bool BrowserToolbarPreset::HasController() const
{
    // The same two conditions under which GetController returns instead of throwing; callers that
    // can do without a controller ask here first.
    return mManager.HasPresetBrowserController() &&
           dynamic_cast<PresetBrowserController*>(&mManager.GetPresetBrowserController()) != nullptr;
}

PresetBrowserController& BrowserToolbarPreset::GetController() const
{
    // Throws rather than returning null, so callers can use the reference at once. A manager whose
    // controller is of another class is treated like one without any.
    if (!mManager.HasPresetBrowserController())
        throw std::runtime_error(kNoController);
    auto* controller = dynamic_cast<PresetBrowserController*>(&mManager.GetPresetBrowserController());
    if (controller == nullptr)
        throw std::runtime_error(kNoController);
    return *controller;
}

// --- Loading of the GUI --------------------------------------------------------------------------

void BrowserToolbarPreset::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    TalveskImageManager& images = *TalveskImageManager::GetInstance();
    // Runs for slot toolbars too, ahead of the return below, because they also set the preset info
    // background.
    ScanBackgrounds(JoinFolder(JoinFolder(JoinFolder(images.GetSharedFolder(), "images"), "orv8_images"), "bmp"),
                    images.GetCurrentSize());
    // The button pointers of a slot toolbar stay null from here on, which is why later methods
    // test each of them before use.
    if (IsSlotToolbar())
        return;
    if (HasController())
        GetController().SetToolbar(this);
    const auto button = [this](const char* inName)
    { return dynamic_cast<Button*>(GetChild(inName, true)); };
    mPresetButton = button("Toolbar_Preset_Preset");
    mSettingsButton = button("Toolbar_Settings_Button");
    mBanner = GetChild("Toolbar_banner", true);
    mPreviousButton = button("Toolbar_Preset_Previous");
    mNextButton = button("Toolbar_Preset_Next");
    mFavoriteButton = button("Toolbar_Preset_Favorite");
    mLibButton = button("Toolbar_Preset_Lib");
    // Checked before the listeners are added, so the loop below can use all five pointers
    // untested. The library button and the banner are optional.
    if (!IsMandatoryButtonsDefined())
    {
        TLOG_AT("internal", eLogError, "Missing mandatory button in toolbar. ");
        throw CException("Missing at least one mandatory button", "BrowserToolbarPreset::UpdateAfterChildrenLoading",
                         __LINE__);
    }
    for (Button* each : {mPresetButton, mSettingsButton, mNextButton, mPreviousButton, mFavoriteButton})
        each->AddListener(this);
    TextDrawable& text = mPresetButton->GetTextDrawable();
    // An unset value and an explicit false both differ from true, so shortening is switched on in
    // either case.
    if (text.GetOwnEllipsize() != std::optional<bool>(true))
        text.SetEllipsize(true);
    mPresetButton->repaint();
}

void BrowserToolbarPreset::InitAfterAllGUILoaded(UI::SShared& ioShared)
{
    SmartComponent::InitAfterAllGUILoaded(ioShared);
    // An unknown name gives null, and a dynamic_cast of null is null again, so the lookups below
    // need no separate test.
    const auto found = [&](const char* inName) -> UI::SmartComponent*
    {
        const auto it = ioShared.mComponents.find(inName);
        return it == ioShared.mComponents.end() ? nullptr : it->second;
    };
    mInfoBackground = found("preset info viewer image background");
    if (!IsSlotToolbar())
    {
        // A popup that is already set is kept and not looked up again.
        if (mMessagePopup == nullptr)
            mMessagePopup = dynamic_cast<Widgets::IMessagePopup*>(
                found(DialogVocabulary::kMessagePopupName.data()));
        if (HasController())
            mBrowserView = GetController().GetBrowserView();
        mSavePopup = dynamic_cast<PresetSavePopup*>(found("PresetSavePopup"));
        // Mandatory for the main toolbar: saving under a new name goes through it. A slot toolbar
        // skips this whole block and has no save popup.
        if (mSavePopup == nullptr)
            throw CException("Component PresetSavePopup missing or not a PresetSavePopup (in BrowserToolbarPreset)",
                             "BrowserToolbarPreset::InitAfterAllGUILoaded", __LINE__);
    }
    // Fills the toolbar for the first time by acting as if the manager had just reported a change.
    // The browser view and the info background have to be known by now, because this call updates
    // both.
    OnPresetManagerStateChanged();
    if (isVisible() && mMessagePopup != nullptr && HasController() && !GetController().IsSqliteLoaded())
        ShowError(kCorruptedText);
    mIsStandalone(mStandalone ? 1 : 0);
    // May stay null; OnPresetButtonClicked then shows the popup menu instead.
    mPopupContainer = dynamic_cast<Widgets::ATopLevelComponent*>(found("PresetToolbarPopup Container"));
}

bool BrowserToolbarPreset::IsMandatoryButtonsDefined() const
{
    return mPresetButton != nullptr && mSettingsButton != nullptr && mNextButton != nullptr &&
           mPreviousButton != nullptr && mFavoriteButton != nullptr;
}

// --- Backgrounds ---------------------------------------------------------------------------------

uint64_t BrowserToolbarPreset::HashName(const std::string& inName)
{
    // 64-bit FNV-1a, written out because std::hash may differ between standard libraries. The same
    // name has to give the same number everywhere, or a preset would change its background.
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : inName)
    {
        // Without the unsigned step a UTF-8 byte above 0x7F would be sign-extended where char is
        // signed, and the result would depend on the platform.
        hash ^= static_cast<uint64_t>(static_cast<unsigned char>(c));
        hash *= 0x100000001b3ull;
    }
    return hash;
}

void BrowserToolbarPreset::ScanBackgrounds(const std::string& inImageFolder, const std::string& inSizeFolder)
{
    mImageFolder = inImageFolder;
    // The size placeholder stays in the path that GetBackgroundPath returns. The real size folder
    // is used below for counting only.
    mBackgroundTemplate = JoinFolder(JoinFolder(mImageFolder, "__SIZE__"), S(V::kPresetBgName));
    // Cleared before the early return, so a missing folder leaves no counts of an earlier scan,
    // and each type gets the default background.
    mBackgroundCounts.clear();
    std::error_code error;
    // One subfolder per preset type is expected here, and the number of entries in it is the
    // number of backgrounds for that type.
    const fs::path folder = fs::path(mImageFolder) / inSizeFolder / S(V::kPresetBgName);
    if (!fs::is_directory(folder, error))
        return;
    for (const auto& entry : fs::directory_iterator(folder, error))
    {
        if (!entry.is_directory(error))
            continue;
        int32_t count = 0;
        // The error code overloads end the count at the first read error instead of throwing; what
        // was counted so far is kept.
        for (auto it = fs::directory_iterator(entry.path(), error); !error && it != fs::directory_iterator();
             it.increment(error))
            ++count;
        mBackgroundCounts.emplace(entry.path().filename().string(), count);
    }
}

std::string BrowserToolbarPreset::GetBackgroundPath(const PresetDataId& inPreset) const
{
    std::string sub = S(V::kDefaultFolderName) + "/";
    const auto found = mBackgroundCounts.find(inPreset.mType);
    // A type without a folder, or with an empty one, keeps the default path. The test for more
    // than 0 also guards the modulo below.
    if (found != mBackgroundCounts.end() && found->second > 0)
    {
        // Maps the name to a folder from 1 to the count. With 3 backgrounds and a hash of 10, 10 %
        // 3 + 1 = 2, so a Bass preset uses "Bass/2/".
        const uint64_t index = HashName(inPreset.mName) % static_cast<uint64_t>(found->second) + 1;
        sub = inPreset.mType + "/" + std::to_string(index) + "/";
    }
    return mBackgroundTemplate + sub + S(V::kPresetInfoPngName);
}

void BrowserToolbarPreset::UpdatePresetInfoBackground(const PresetDataId& inPreset)
{
    if (mInfoBackground == nullptr)
        return;
    mInfoBackground->SetBackgroundAndHoverImage(GetBackgroundPath(inPreset));
    mInfoBackground->repaint();
}

// --- Stepping and loading ------------------------------------------------------------------------

void BrowserToolbarPreset::LoadNextPreset()
{
    // No stepping while the save popup or its confirmation is open, as it would load another
    // preset behind the form.
    if (IsPopupShowing())
        return;
    TLOG("preset", eLogNotice, "Load Next Preset - val:" << 1);
    // True means the step was already dealt with; neither a selection nor a delayed load follows
    // then.
    if (HandleNextPreset())
        return;
    // A negative index means nothing was selected, so the current name and any load still waiting
    // are left alone.
    if (GetController().SelectNextResult(true) < 0)
        return;
    OnPresetSelected();
}

void BrowserToolbarPreset::LoadPreviousPreset()
{
    // Same gates and same order as LoadNextPreset, in the other direction.
    if (IsPopupShowing())
        return;
    TLOG("preset", eLogNotice, "Load Previous Preset - val:" << 1);
    if (HandlePreviousPreset())
        return;
    if (GetController().SelectPreviousResult(true) < 0)
        return;
    OnPresetSelected();
}

void BrowserToolbarPreset::OnPresetSelected()
{
    PresetBrowserController& controller = GetController();
    const PresetBrowserModel& model = controller.GetModel();
    // Stored now and read by timerCallback, so the delayed load uses the path chosen here even if
    // the model's selection changes in between.
    mPendingPath = model.GetCurrentPath();
    const PresetDataId& selected = model.GetCurrentPreset();
    TLOG("preset", eLogNotice,
         "PreviousNextReloadTimer Selected : " << selected.mPack << "," << selected.mName);
    if (mPresetButton != nullptr)
    {
        // The new name is shown at once, before anything is loaded, so the user can follow quick
        // steps.
        mPresetButton->SetText(selected.mName);
        mPresetButton->setTitle(juce::String::fromUTF8(selected.mName.c_str()));
        if (mPresetButton->hasKeyboardFocus(false))
            if (auto* handler = mPresetButton->getAccessibilityHandler())
                handler->notifyAccessibilityEvent(juce::AccessibilityEvent::valueChanged);
        // The name has been dealt with for accessibility here. OnPresetModified checks this flag
        // and does not announce it a second time when the load completes.
        mAnnouncementPending = true;
        mPresetButton->repaint();
    }
    // Restarting the delay merges quick steps. With a delay of 10 and steps at 0, 4 and 8, the
    // first two are dropped and one load starts at 18.
    mLoadTimer->Stop();
    mLoadTimer->Start(mAttributes.mPresetLoadDelay);
}

void BrowserToolbarPreset::timerCallback(int inTimerId)
{
    if (inTimerId > 0)
        return;
    // Makes the timer fire once per Start; otherwise the same preset could be loaded again after
    // each delay.
    mLoadTimer->Stop();
    PresetBrowserController& controller = GetController();
    UpdatePresetInfoBackground(controller.GetPresetIdFromPath(mPendingPath));
    controller.LoadPresetFromPath(true, 0, mPendingPath, kLoadRequestCode, false);
}

void BrowserToolbarPreset::NewPresetToLoad(const std::string& inPath, int inSlot)
{
    // Checked before the conversion to unsigned further down, which would turn a negative slot
    // into a huge one.
    if (inSlot < 0 || inSlot > kLastSlot)
    {
        TLOG("preset", eLogError, "NewPresetToLoad: slot " << inSlot << " outside 0 to " << kLastSlot
                                                           << ", " << inPath << " not loaded");
        return;
    }
    // An explicit slot wins, and on the main toolbar 0 is passed on as it is. On a slot toolbar 0
    // stands for its own slot: the toolbar of slot 2 loads 0 into slot 2 but 1 into slot 1.
    if (inSlot != 0 || !IsSlotToolbar())
    {
        GetController().LoadPresetFromPath(true, static_cast<uint32_t>(inSlot), inPath, kLoadRequestCode, false);
        return;
    }
    // Only this route ignores an empty path; the one above hands it to the controller.
    if (inPath.empty())
        return;
    TLOG("preset", eLogNotice,
         "Loading preset on a slot toolbar (kelvane or stelvo), transfert to the main browser");
    GetController().LoadPresetFromPath(true, mSlotIndex, inPath, kLoadRequestCode, false);
}

bool BrowserToolbarPreset::IsPopupShowing() const
{
    // A slot toolbar looks up no save popup, so the answer there is false.
    return mSavePopup != nullptr && (mSavePopup->isVisible() || mSavePopup->IsConfirmationShowing());
}

// --- Saving --------------------------------------------------------------------------------------

void BrowserToolbarPreset::Save(const SaveRequest& inRequest)
{
    PresetBrowserController& controller = GetController();
    // Working copies, because the request is const and both values are read again after
    // PrepareSaveTarget has had them.
    int32_t part = inRequest.mPart;
    bool saveAs = inRequest.mSaveAs;
    PresetDataId description = controller.PrepareSaveTarget(part, saveAs);
    // Kept in a member because PopupSaveOk is told only the description, and through the popup it
    // runs much later than this method.
    mSavePart = part;
    if (saveAs)
    {
        if (mSavePopup != nullptr)
        {
            // Nothing is saved yet: the popup gets this toolbar as its listener, and the save
            // follows when PopupSaveOk is called.
            mSavePopup->SetPresetToSave(description, this, part);
            mSavePopup->Show();
        }
        return;
    }
    // Milliseconds to whole seconds: 1700000000123 becomes 1700000000.
    description.mTimeLastSave = static_cast<uint64_t>(juce::Time::currentTimeMillis() / 1000);
    PopupSaveOk(description, false);
}

void BrowserToolbarPreset::RequestSave()
{
    mSave(1);
}

void BrowserToolbarPreset::PopupSaveOk(const PresetDataId& inDescription, bool /*inFromPopup*/)
{
    // Both ways of saving end here, the direct one and the popup's. The done signal goes out only
    // on success; on failure the manager's last message is shown.
    if (GetController().SaveEditedPreset(inDescription, mSavePart))
    {
        mSaveDone();
        return;
    }
    TLOG_AT("preset", eLogError, "could not save preset ... " << inDescription.ToString());
    ShowError(mManager.GetLastSaveMessage());
}

void BrowserToolbarPreset::PopupSaveClosed()
{
    // Clears the pressed look of the step buttons. OnLoadStateChanged calls this too, at the start
    // of each load.
    for (Button* button : {mNextButton, mPreviousButton})
        if (button != nullptr)
            button->SetToggleState(false);
}

// --- Load states and the manager's events --------------------------------------------------------

void BrowserToolbarPreset::ShowError(const std::string& inMessage)
{
    // Toolbars without a message popup, slot toolbars among them, show nothing.
    if (mMessagePopup == nullptr)
        return;
    mMessagePopup->SetType(Widgets::IMessagePopup::kError);
    // With an empty message the popup opens with its text left as it was.
    if (!inMessage.empty())
    {
        mMessagePopup->SetMessageText(inMessage);
        mMessagePopup->SetMessageTextVisible(true);
        mMessagePopup->FitToMessage(inMessage);
    }
    mMessagePopup->Show();
}

void BrowserToolbarPreset::OnLoadStateChanged(int32_t inCode)
{
    // Handled ahead of the visibility test, so a hidden toolbar still sends the start signal to
    // whatever is connected to it.
    if (inCode == kLoadStarted)
    {
        PopupSaveClosed();
        mStartLoadPreset();
        return;
    }
    if (!isVisible() || mMessagePopup == nullptr)
        return;
    if (inCode == kLoadMissing)
        ShowError(kNotFoundText);
    else if (inCode == kLoadVersion)
        ShowError(mIncompatibleText);
    else
    {
        // Codes without a text of their own still open the error popup, but no message is set for
        // them.
        mMessagePopup->SetType(Widgets::IMessagePopup::kError);
        mMessagePopup->Show();
    }
}

PresetDataId BrowserToolbarPreset::GetCurrentRecord() const
{
    const PresetData& current = mManager.GetCurrentPreset();
    // Slots count from 1 and parts from 0: slot 2 reads mPartIds[1] and needs at least two parts.
    // With fewer parts, or on the main toolbar, the record of the whole preset is used.
    if (IsSlotToolbar() && current.mPartIds.size() >= mSlotIndex)
        return current.mPartIds[mSlotIndex - 1];
    return current.mId;
}

std::string BrowserToolbarPreset::FormatPresetNameForButton(const PresetDataId& inRecord) const
{
    const std::string& name = inRecord.mName;
    if (name.empty())
        return {};
    const std::string mark = mManager.GetModifiedMark();
    if (mPresetButton == nullptr)
        return mark + name;
    const juce::Font font = mPresetButton->GetTextDrawable().GetFont();
    const int32_t width = mPresetButton->getWidth();
    if (TextWidth(font, name) <= width)
        return mark + name;
    // Whole characters only: the name is UTF-8.
    const juce::String wide = juce::String::fromUTF8(name.c_str());
    std::string candidate;
    // Drops characters from the end until the text with its dots fits. "Warm Pad" has 8
    // characters, so the first try keeps 6, "Warm P...", and the next keeps 5. In a shortened name
    // the modified mark stands after the text, not before it.
    for (int k = wide.length() - 2; k >= 0; --k)
    {
        candidate = wide.substring(0, k).toStdString() + mark + "...";
        if (TextWidth(font, candidate) <= width)
            return candidate;
    }
    // A one-character name never enters the loop and gets the mark and dots alone. Otherwise
    // candidate is the last try, which is used even though it is still too wide.
    return candidate.empty() ? mark + "..." : candidate;
}

void BrowserToolbarPreset::EmitCurrentPresetName()
{
    // The signals carry the full name; only the button's own text is shortened.
    const std::string text = mManager.GetModifiedMark() + GetCurrentRecord().mName;
    // A slot toolbar uses the single-preset signal even inside a multi, as its name is that of one
    // part.
    if (mManager.GetCurrentPreset().mId.mMode == kModeMulti && !IsSlotToolbar())
        mChangeCurrentPresetMultiName(text);
    else
        mChangeCurrentPresetName(text);
}

bool BrowserToolbarPreset::IsCurrentPresetPlaylistPreset() const
{
    return GetCurrentRecord().mPlaylistPreset != 0;
}

void BrowserToolbarPreset::ShowFavoriteState(bool inFavorite)
{
    // Shows a state handed in by the caller, while UpdateFavoriteButton reads it from the current
    // record.
    if (mFavoriteButton != nullptr)
        mFavoriteButton->SetToggleState(inFavorite);
}

void BrowserToolbarPreset::UpdateFavoriteButton()
{
    if (mFavoriteButton != nullptr)
        mFavoriteButton->SetToggleState(GetCurrentRecord().mIsFavorite);
}

void BrowserToolbarPreset::UpdateBanner()
{
    if (mBanner != nullptr)
        mBanner->SetText(GetInstrumentFullName(static_cast<int32_t>(kOwnInstrumentKey), false));
}

void BrowserToolbarPreset::OnPresetManagerStateChanged()
{
    UpdateBanner();
    // Slot toolbars have no buttons to enable, so this step is left out for them.
    if (!IsSlotToolbar())
        enablementChanged();
    OnPresetModified();
    UpdateFavoriteButton();
}

void BrowserToolbarPreset::OnPresetModified()
{
    // A copy, so the name and background used below stay the same while the signals in between run
    // connected code.
    const PresetDataId record = GetCurrentRecord();
    const std::string shown = mManager.GetModifiedMark() + record.mName;
    if (mPresetButton != nullptr)
    {
        mPresetButton->SetText(FormatPresetNameForButton(record));
        // The title, which screen readers use, carries the full name even when the button shows a
        // shortened one.
        mPresetButton->setTitle(juce::String::fromUTF8(shown.c_str()));
        if (!mAnnouncementPending)
            if (auto* handler = mPresetButton->getAccessibilityHandler())
                handler->notifyAccessibilityEvent(juce::AccessibilityEvent::valueChanged);
        // Cleared after one use, so the next change that does not come from a step is announced
        // again.
        mAnnouncementPending = false;
    }
    if (!IsSlotToolbar() && mBrowserView != nullptr)
        mBrowserView->OnPresetLoaded();
    // Connected widgets hear that loading has stopped before they hear that a preset is there; the
    // signal for any preset follows the specific one.
    mStopLoadPreset();
    if (mManager.GetCurrentPreset().mId.mMode == kModeMulti)
        mLoadPresetMulti();
    else
        mLoadPreset();
    mLoadAnyPreset();
    EmitCurrentPresetName();
    mIsPlaylistPreset(IsCurrentPresetPlaylistPreset() ? 1 : 0);
    OnAfterPresetChanged();
    for (Button* button : {mNextButton, mPreviousButton})
        if (button != nullptr)
            button->setEnabled(true);
    setEnabled(true);
    UpdatePresetInfoBackground(record);
}

void BrowserToolbarPreset::OnCurrentPresetEdited(PresetDataId inId, int32_t inPart, int32_t inChild)
{
    OnPresetInfoChanged(inId, inPart, inChild);
}

void BrowserToolbarPreset::OnPresetInfoChanged(const PresetDataId& inInfo, int32_t inA, int32_t inB)
{
    // Changes reported from inside a load are dropped, so no half-loaded name is shown or emitted.
    if (const PresetLoader* loader = mManager.GetPresetLoader(); loader != nullptr && loader->IsInsideLoad())
        return;
    // inInfo is used only for the pair 0 and -1. For other values the name comes from the current
    // record, which on a slot toolbar is that of its part.
    const std::string text = FormatPresetNameForButton(inA != 0 || inB != -1 ? GetCurrentRecord() : inInfo);
    // With a button, an unchanged text ends the method without a signal. Without one there is
    // nothing to compare, so the name is emitted each time.
    if (mPresetButton != nullptr && text != mPresetButton->GetText())
    {
        mPresetButton->SetText(text);
        mPresetButton->setTitle(juce::String::fromUTF8(text.c_str()));
        mPresetButton->repaint();
    }
    else if (mPresetButton != nullptr)
        return;
    EmitCurrentPresetName();
}

// --- Clicks and keys -----------------------------------------------------------------------------

void BrowserToolbarPreset::onSmartComponentClicked(UI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    if (&inComponent == mSettingsButton)
    {
        // A click that switches the toggle off opens nothing, so a second click does not bring the
        // menu up again.
        if (mSettingsButton->GetToggleState())
            OpenSettingsMenu();
    }
    else if (&inComponent == mNextButton)
        LoadNextPreset();
    else if (&inComponent == mPreviousButton)
        LoadPreviousPreset();
    else if (&inComponent == mPresetButton)
        OnPresetButtonClicked();
    else if (&inComponent == mFavoriteButton)
    {
        // The click has already flipped the toggle, so its state is the wish to apply. It is then
        // read back from the record, so the button shows what was really stored.
        GetController().SetCurrentPresetFavorite(mFavoriteButton->GetToggleState());
        UpdateFavoriteButton();
    }
}

bool BrowserToolbarPreset::keyPressed(const juce::KeyPress& inKey)
{
    const juce::ModifierKeys mods = inKey.getModifiers();
    const bool ctrlOnly = mods.isCtrlDown() && !mods.isAltDown();
    // The arrow keys step whatever modifiers are held.
    if (inKey.getKeyCode() == juce::KeyPress::downKey)
    {
        LoadNextPreset();
        return true;
    }
    if (inKey.getKeyCode() == juce::KeyPress::upKey)
    {
        LoadPreviousPreset();
        return true;
    }
    const juce::juce_wchar c = inKey.getTextCharacter();
    const int code = inKey.getKeyCode();
    // With Ctrl held the text character can be a control code instead of the letter, so the key
    // code is tested as well.
    if (ctrlOnly && (c == 'L' || c == 'l' || code == 'L' || code == 'l'))
    {
        if (mFavoriteButton != nullptr)
        {
            // Flipped by hand, because the click handler expects the toggle to be in its new state
            // already.
            mFavoriteButton->SetToggleState(!mFavoriteButton->GetToggleState());
            onSmartComponentClicked(*mFavoriteButton, MakeMouseEvent(*mFavoriteButton));
        }
        return true;
    }
    if (ctrlOnly && code >= '1' && code <= '9')
    {
        // The digits belong to the result list. The key counts as handled even when there is no
        // list to receive it.
        if (mBrowserView != nullptr)
            if (auto* list = dynamic_cast<juce::Component*>(mBrowserView->GetResultList()))
                list->keyPressed(inKey);
        return true;
    }
    return SmartComponent::keyPressed(inKey);
}

void BrowserToolbarPreset::OnPresetButtonClicked()
{
    if (IsSlotToolbar() || mPresetButton == nullptr)
        return;
    // A popup container in the GUI takes precedence, and the menu below is not built then.
    if (mPopupContainer != nullptr)
    {
        mPopupContainer->Show();
        return;
    }
    const PresetBrowserModel& model = GetController().GetModel();
    mPresetMenu.SetSelected({model.GetCurrentPreset(), 0});
    mPresetButton->SetToggleState(true);
    mPresetMenu.SetTarget(mPresetButton);
    // The menu answers later, when the button may be gone; the SafePointer is null then.
    juce::Component::SafePointer<Button> button = mPresetButton;
    mPresetMenu.ShowPopupMenu(PresetPopupMenu::MenuKind::kTypes, *this,
                              [this, button](int32_t inChoice)
                              {
                                  if (button != nullptr)
                                      button->SetToggleState(false);
                                  // Zero or less means nothing was chosen: the toggle is released,
                                  // and no preset is selected.
                                  if (inChoice > 0)
                                      OnPresetChosenInPopup(inChoice);
                              });
}

void BrowserToolbarPreset::OnPresetChosenInPopup(int32_t inChoice)
{
    PresetBrowserController& controller = GetController();
    const PresetPopupMenu::Entry chosen = mPresetMenu.GetSelected();
    const std::string path = controller.GetPresetFilePath(chosen.mId, true);
    const auto& results = controller.GetModel().GetResults();
    // A preset without a file never counts as listed, so an empty path cannot match a row whose
    // path is empty too.
    const bool listed =
        !path.empty() && std::any_of(results.begin(), results.end(),
                                     [&](const PresetRow& inRow) { return inRow.mFilePath == path; });
    // A choice among the liked or tagged presets on show keeps that list.
    if (controller.GetBrowseMode() == 0 || !listed)
    {
        controller.ClearSearchAndFilters(true);
        mPresetSelectedInToolbar();
        // A choice below "All Presets" came from a type's folder: the browser narrows to it.
        if (inChoice > mPresetMenu.GetAllPresetsCount() && !chosen.mId.mType.empty())
        {
            const auto& subtypeTypes = mAttributes.mPopupShowSubtypeForTypes;
            // The subtype column is narrowed only where the menu showed subtypes: for all types
            // with the general option, or for the types named in the list. With only "Bass"
            // listed, a Lead preset narrows by type alone.
            const bool bySubtype =
                !chosen.mId.mSubtype.empty() &&
                (mAttributes.mPopupShowSubtype ||
                 std::find(subtypeTypes.begin(), subtypeTypes.end(), chosen.mId.mType) !=
                     subtypeTypes.end());
            controller.GetTypesColumn().SetSelectedItems({chosen.mId.mType}, false);
            if (bySubtype)
                controller.GetSubtypesColumn().SetSelectedItems({chosen.mId.mSubtype}, false);
            // Refreshed once, after both columns are set, so the list is not built from half of
            // the choice.
            controller.RefreshActiveFilters();
            controller.RefreshPresetList(true, true);
        }
    }
    // Comes after the filters were changed: the list may already show the chosen type, but with no
    // file to load the current preset is reset and nothing is loaded.
    if (path.empty())
    {
        TLOG("preset", eLogError,
             "The preset chosen in the list has no file: " << chosen.mId.mPack << ", " << chosen.mId.mName);
        controller.GetModel().ResetCurrentPreset();
        return;
    }
    // The row is put together here because the chosen preset came from the menu and need not be
    // among the browser's results.
    PresetRow row;
    row.mId = chosen.mId;
    row.mFilePath = path;
    controller.SelectResultRow(row, path);
    // Ends like a step: the name is shown and the load waits for the delay.
    OnPresetSelected();
}

void BrowserToolbarPreset::FocusToolbar()
{
    if (mLibButton != nullptr)
        mLibButton->grabKeyboardFocus();
}

void BrowserToolbarPreset::SelectInBrowserFilter(const std::string& inName, bool /*inFlag*/)
{
    if (mBrowserView == nullptr || !HasController())
        return;
    PresetBrowserController& controller = GetController();
    // Replaces a bank choice but does not start one: with no bank selected, the list stays
    // unrestricted by bank.
    if (controller.GetBanksColumn().GetSelectedItems().empty())
        return;
    controller.GetBanksColumn().SetSelectedItems({inName}, true);
}

bool RegisterBrowserToolbarWidget()
{
    // Create is handed over as a function pointer and runs when a node of this name is built, not
    // at registration.
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"browser_toolbar_preset",
                  {},
                  DeclarativeUI::kProductFirstInMain,
                  &BrowserToolbarPreset::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
