/*
 * Lets the user browse banks of samples, load one into the current sample slot, and see what the
 * slots' path parameters hold. Two positions run side by side: the current bank and sample name,
 * derived from the current slot's path, and the shown bank, which is merely being browsed. The
 * sample list marks an entry when the two agree. A choice goes from a list to the model, whose
 * hook writes the path parameter; UpdateViewFromModel turns a parameter's value back into bank and
 * name, and Refresh brings the lists in line. UpdateAfterChildrenLoading binds the lists; until
 * then their pointers are null and Refresh and StepSample skip them.
 */
#include "jucetalvesklib/src/widgets/samples/SampleBrowser.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/text/TextHelpers.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/SampleBrowserStoreVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/SampleBrowser/SampleBrowserSlots.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "jucetalvesklib/src/widgets/ParamDataText.h"
#include "wrapperlib/src/actions/ISamplesManager.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace fs = std::filesystem;
namespace SlotRules = JuceTalveskLib::SampleBrowser::SampleBrowserSlots;
namespace Vocabulary = ::Talvesk::SampleBrowserStoreVocabulary;
constexpr const char* kOlderBrowserSource = "jucetalvesklib/src/SampleBrowser/SampleBrowser";

// An empty path reads "Empty", so a slot without a sample still has a text to show.
std::string StemOrEmpty(const std::string& inPath)
{
    return inPath.empty() ? std::string("Empty") : EntryDisplayText(inPath, false);
}
} // namespace

// With one sample, inIds[0] is its path parameter. With several, inIds[0] is the parameter that
// selects the slot and the path parameters follow from inIds[1] on.
SampleBrowser::SampleBrowser(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                             const std::vector<int32_t>& inIds, const Settings& inSettings)
    : SmartComponent(inName), ISmartComponentListener(inName), IViewControlled(inGenerator, inIds, this), mIds(inIds),
      mSettings(inSettings)
{
    // Refuses a list that lacks the last slot's additional parameter, so no slot looks past it.
    mSampleCount = SlotRules::SampleCount(mIds.size(), mSettings.mAdditionalParameters);
    // Has to come before the first read of mIds[0] just below.
    if (mIds.empty())
        throw CException("SampleBrowser : no sample path parameter.", kOlderBrowserSource, __LINE__);
    // The selector's item index is used directly as the slot number, so three slots need a
    // selector with exactly three values.
    if (mSampleCount > 1 && GetParamNbItems(mIds[0]) != mSampleCount)
        throw CException("SampleBrowser : Invalid correspondance between current slot discrete values and nb of samples.",
                         kOlderBrowserSource, __LINE__);
    for (int32_t slot = 0; slot < mSampleCount; ++slot)
    {
        // Paths are read and written as the parameter's text, so a slot whose parameter is missing
        // or holds no data is refused here rather than on first use.
        const DeclarativeUI::IParameterController* controller = FindParamController(GetSamplePathParamId(slot));
        if (controller == nullptr || !controller->HoldsData())
            throw CException("SampleBrowser : Sample path param must be a data.", kOlderBrowserSource, __LINE__);
    }
    if (mSettings.mSamplesRoot.empty())
        throw CException("SampleBrowser : sample root folder not defined.", kOlderBrowserSource, __LINE__);
    // Until a path has been read, the current bank is the default factory bank. mModel is still
    // null at this point, so RootOf builds the name itself.
    mCurrentBankRoot = RootOf(true);
    mCurrentBank = mSettings.mDefaultBank;

    JuceTalveskLib::SampleBrowser::SampleBrowserSettings settings;
    settings.mSamplesRoot = mSettings.mSamplesRoot;
    settings.mBankSubfolder = mSettings.mBankSubfolder;
    settings.mDefaultBank = mSettings.mDefaultBank;
    settings.mDefaultUserBank = mSettings.mDefaultUserBank;
    settings.mDefaultSample = mSettings.mDefaultSample;
    JuceTalveskLib::SampleBrowser::SampleBrowserHooks hooks;
    // The slot is looked up when the hook runs, so a path goes to the slot selected at that moment
    // and not to the one selected at construction.
    hooks.mWriteSamplePath = [this](const std::string& inPath) { SetParamText(GetSamplePathParamId(GetCurrentSlot()), inPath, true); };
    hooks.mRemovedSample = [this](const std::string& inPath) { mRemovedSample(inPath); };
    hooks.mRemovedFolder = [this](const std::string& inPath) { mRemovedFolder(inPath); };
    hooks.mSwitchedToFactoryBankList = [this](int inFactory) {
        // While RemoveBank runs, the model's request to switch lists is ignored: it would change
        // mShownBank before RemoveBank has compared it with the removed name.
        if (!mRemovingBank)
            ShowBank(inFactory != 0, mModel->GetShownBank());
    };
    // The last two flags have no counterpart in Refresh, which sets the selection of both lists on
    // every call.
    hooks.mRefreshViews = [this](bool inBanks, bool inSamples, bool, bool) { Refresh(inBanks, inSamples); };
    hooks.mShowError = [this](const std::string& inText) { ShowLoadingFailed(inText); };
    mModel = std::make_unique<JuceTalveskLib::SampleBrowser::SampleBrowserModel>(settings, std::move(hooks));

    RegisterSignal(Vocabulary::kFileNameChangedSignalName, &mFileNameChanged);
    RegisterSignal(Vocabulary::kFileNameChangedOnIdxSignalName, &mFileNameChangedOnIdx);
    RegisterSignal(Vocabulary::kOpenFolderNavigatorSignalName, &mOpenFolderNavigator);
    RegisterSignal(Vocabulary::kOpenFileNavigatorSignalName, &mOpenFileNavigator);
    RegisterSignal(Vocabulary::kRemovedSampleSignalName, &mRemovedSample);
    RegisterSignal(Vocabulary::kRemovedFolderSignalName, &mRemovedFolder);
    RegisterSignal(Vocabulary::kSwitchedToFactoryBankListSignalName, &mSwitchedToFactoryBankList);
    RegisterSignal(Vocabulary::kAdditionalDisplaySelectedSignalName, &mAdditionalDisplaySelected);
    RegisterSlot<void(const std::string&)>(Vocabulary::kAddFolderSlotName,
                                           [this](const std::string& inPath)
                                           { ModelOnShownBank().AddFolder(inPath, true); });
    RegisterSlot<void(const std::string&)>(Vocabulary::kAddSampleSlotName,
                                           [this](const std::string& inPath)
                                           { ModelOnShownBank().AddSample(inPath, true, true); });
    RegisterSlot<void(const std::string&)>(Vocabulary::kAddSamplesSlotName,
                                           [this](const std::string& inList)
                                           { ModelOnShownBank().AddSamples(inList); });
    RegisterSlot<void(const std::string&)>(Vocabulary::kAddMultipleSamplesSlotName,
                                           [this](const std::string& inList)
                                           { ModelOnShownBank().AddMultipleSamples(inList); });
    RegisterSlot<void()>(Vocabulary::kLoadPreviousSlotName, [this] { StepSample(-1); });
    RegisterSlot<void()>(Vocabulary::kLoadNextSlotName, [this] { StepSample(1); });
    RegisterSlot<void()>(Vocabulary::kLoadingFailedSlotName, [this] { ShowLoadingFailed({}); });
    RegisterSlot<void(const std::string&)>(Vocabulary::kLoadInSampleRootSlotName,
                                           [this](const std::string& inText)
                                           { LoadInSampleRoot(inText); });
    // Zero and negative values choose the user list.
    RegisterSlot<void(int)>(Vocabulary::kViewFactoryBankListSlotName,
                            [this](int inValue) { SwitchBankList(inValue > 0); });
    // The additional parameter is written without notifying back: the value's listeners show it.
    RegisterSlot<void(int)>(
        Vocabulary::kAdditionalParamTriggerSlotName,
        [this](int inTrigger)
        {
            // Without additional parameters there is no such parameter to write, and the trigger
            // does nothing. mFactoryListShown is the state left by the last Refresh.
            if (mSettings.mAdditionalParameters)
                SetParamValue(GetAdditionalParamId(),
                              SlotRules::AdditionalTriggerValue(inTrigger, mFactoryListShown),
                              false);
        });
    RegisterSlot<void()>(
        Vocabulary::kFactoryButtonClickedSlotName,
        [this]
        {
            // The factory list is null until the children are bound, and its selected name decides
            // the value, so an earlier click is ignored.
            if (mSettings.mAdditionalParameters && mFactoryBankList != nullptr)
                SetParamValue(GetAdditionalParamId(),
                              SlotRules::FactoryButtonValue(mFactoryBankList->GetSelectedName(),
                                                            mSettings.mDefaultBank),
                              false);
        });
}

// Takes "bank/sample": "Piano/Soft" shows bank "Piano" under the root already shown, then hands
// "Soft" to the model. The sample counts as the default one when its name equals mDefaultSample.
void SampleBrowser::LoadInSampleRoot(const std::string& inText)
{
    const std::vector<std::string> pieces = SplitString(inText, "/", false);
    // Any other number of pieces, as in "A/B/C", is ignored and leaves the shown bank as it was.
    if (pieces.size() != 2)
        return;
    mShownBank = pieces[0];
    // Moves the lists to the new bank before the model acts on the sample.
    Refresh(false, false);
    mModel->SampleSelected(pieces[1], pieces[1] == mSettings.mDefaultSample);
}

// Without a popup the error is dropped silently. InitAfterAllGUILoaded looks the popup up as its
// last step, after its first view update.
void SampleBrowser::ShowLoadingFailed(const std::string& inReason)
{
    if (mMessagePopup != nullptr)
        ShowSampleLoadingFailed(*mMessagePopup, inReason);
}

void ShowSampleLoadingFailed(IMessagePopup& ioPopup, const std::string& inReason)
{
    ioPopup.SetType(IMessagePopup::kError);
    ioPopup.SetTitleText("Loading failed");
    ioPopup.SetMessageTextVisible(true);
    // Reads "Failed to load sample." without a reason and "Failed to load sample: " followed by
    // the reason with one.
    ioPopup.SetMessageText("Failed to load sample" +
                           (inReason.empty() ? std::string(".") : ": " + inReason));
    ioPopup.SetRowText(0, "Ok");
    ioPopup.SetRowVisible(0, true);
    ioPopup.SetRowCallback(
        0, [] { return true; }, true);
    ioPopup.Show();
}

SampleBrowser::~SampleBrowser()
{
    // The buttons are told to forget this listener while it is still whole, since a later click
    // would otherwise reach a destroyed object.
    StopListeningToButtons(this);
}

// Reads the settings from the node and its style. The constructor's exceptions pass through to the
// caller.
std::unique_ptr<DeclarativeUI::SmartComponent> SampleBrowser::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto* node = &ioRequest.mNode;
    const auto* style = shared.GetStyleNode(node);
    const DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(node, ioRequest.mTitle, shared, "param");
    Settings settings;
    settings.mDefaultBank = BrowserTextAttribute("default-bank", *node, style, shared);
    settings.mDefaultSample = BrowserTextAttribute("default-sample", *node, style, shared);
    settings.mDefaultUserBank = BrowserTextAttribute("default-user-bank", *node, style, shared);
    settings.mBankSubfolder = BrowserTextAttribute("bank-subfolder", *node, style, shared);
    settings.mAdditionalParameters = XMLUtils::GetIntAttribute("additional-parameters", node, style, 0, INT32_MAX) != 0;
    const WrapperLib::ISamplesManager* samples = ioRequest.mBuilder.GetSamplesManager();
    // Without a samples manager the root stays empty, which the constructor refuses with an
    // exception.
    settings.mSamplesRoot = samples != nullptr ? samples->GetSamplesRootFolder() : std::string();
    std::vector<int32_t> ids = params.mIds;
    // A node may name one parameter instead of a list; that id then becomes a list of one, which
    // means one sample and no selector.
    if (ids.empty() && params.mId != -1)
        ids.push_back(params.mId);
    auto browser = std::make_unique<SampleBrowser>(ioRequest.mTitle, params.mGenerator, ids, settings);
    DeclarativeUI::InitViewControlledAttributes(node, shared, params, *browser, false);
    return browser;
}

// Gives the bank root relative to the samples root. The fallback serves the constructor, which
// needs a root before the model exists: subfolder "Drums" gives "Factory/Drums" or "User/Drums",
// an empty subfolder just "Factory" or "User".
std::string SampleBrowser::RootOf(bool inFactory) const
{
    return mModel != nullptr ? mModel->BankRoot(inFactory)
                             : std::string(inFactory ? "Factory" : "User") +
                                   (mSettings.mBankSubfolder.empty() ? "" : "/" + mSettings.mBankSubfolder);
}

// Tells the model which bank is shown before it acts on it. Browsing changes mShownBankRoot and
// mShownBank in this component alone, so an import or bank removal has to go through here to reach
// the bank the user sees.
JuceTalveskLib::SampleBrowser::SampleBrowserModel& SampleBrowser::ModelOnShownBank()
{
    mModel->SetShownBank(mShownBankRoot, mShownBank);
    return *mModel;
}

// The result is between 0 and mSampleCount - 1 when there are several samples, whatever index the
// selector reports, so it can be turned into a position in mIds. A selector that cannot be found
// counts as slot 0.
int32_t SampleBrowser::GetCurrentSlot() const
{
    if (mSampleCount <= 1)
        return 0;
    const DeclarativeUI::IParameterController* selector = FindParamController(mIds[0]);
    const int32_t index = selector != nullptr ? selector->GetCurrentItemIndex() : 0;
    return std::clamp(index, 0, mSampleCount - 1);
}

// The selector takes position 0 when there are several samples, so slot 1 is at mIds[2]. The slot
// is not checked here; callers pass values from GetCurrentSlot or from a loop up to mSampleCount.
int32_t SampleBrowser::GetSamplePathParamId(int32_t inSlot) const
{
    return mSampleCount <= 1 ? mIds[0] : mIds[static_cast<size_t>(inSlot + 1)];
}

// Returns -1 when the computed position lies beyond the id list. The result follows the current
// slot, so it changes with the selector.
int32_t SampleBrowser::GetAdditionalParamId() const
{
    const size_t position = SlotRules::AdditionalParamPosition(mSampleCount, GetCurrentSlot());
    return position < mIds.size() ? mIds[position] : -1;
}

// Yields 0 when no controller is found, which UpdateViewFromModel treats as the default bank being
// chosen.
float SampleBrowser::AdditionalValue() const
{
    const DeclarativeUI::IParameterController* controller = FindParamController(GetAdditionalParamId());
    return controller != nullptr ? controller->GetValue() : 0.0f;
}

// Finds the children by this component's own name plus a suffix, so a browser named "b" looks for
// "b_SampleList". Throws CException when a mandatory child is absent or the user children are
// incomplete.
void SampleBrowser::UpdateAfterChildrenLoading()
{
    const std::string name = getName().toStdString();
    const auto find = [&](const std::string& inSuffix) -> SmartComponent* {
        SmartComponent* child = GetChild(name + inSuffix, true);
        // A child that GetChild does not find is searched for among the descendants, so it may sit
        // deeper in the layout.
        return child != nullptr ? child : FindBrowserDescendant(*this, juce::String(name + inSuffix));
    };
    const auto require = [&](SmartComponent* inChild, const char* inError) {
        if (inChild == nullptr)
            throw CException(inError, kOlderBrowserSource, __LINE__);
        return inChild;
    };
    mFactoryBankList = dynamic_cast<SampleBankList*>(
        require(find("_FactoryBankList"), "SampleBrowser : couldn't find sample factory bank list component."));
    // The first check catches a missing child; this one catches a child of another type, for which
    // the cast gave null. The sample list below is checked twice for the same reason.
    require(mFactoryBankList, "SampleBrowser : couldn't find sample factory bank list component.");
    mSampleList = dynamic_cast<SampleList*>(require(find("_SampleList"), "SampleBrowser : couldn't find sample list component."));
    require(mSampleList, "SampleBrowser : couldn't find sample list component.");
    mCloseButton = require(find("_Close"), "SampleBrowser : couldn't find close button.");
    // The user children are optional. A child of this name but of another type also ends up null
    // and counts as absent in the sum below.
    mUserBankList = dynamic_cast<SampleBankList*>(find("_UserBankList"));
    mImportFolderButton = find("_ImportFolder");
    mImportSampleButton = find("_ImportSample");
    const int present = (mUserBankList != nullptr) + (mImportFolderButton != nullptr) + (mImportSampleButton != nullptr);
    // Accepts none or all three: a user list with one import button gives 2 and throws.
    if (present != 0 && present != 3)
        throw CException("SampleBrowser : To support user sample, define all children " + name + "_UserBankList, " + name +
                             "_ImportFolder, " + name + "_ImportSample. Define none of them to support only Factory samples",
                         kOlderBrowserSource, __LINE__);
    for (SampleBankList* list : {mFactoryBankList, mUserBankList})
        if (list != nullptr)
        {
            list->SetOwner(this);
            list->SetDefaultUserBank(mSettings.mDefaultUserBank);
            list->SetBankSubfolder(mSettings.mBankSubfolder);
            // Splits the banks between the two lists: the factory list shows factory banks, the
            // user list user banks.
            list->SetShownBanks(list == mFactoryBankList, list == mUserBankList);
        }
    mSampleList->SetOwner(this);
    mSampleList->SetDefaultEntryName(mSettings.mDefaultSample);
    // The model takes its file extensions from the list, so both work with the same set.
    mModel->SetExtensions(mSampleList->GetExtensions());
    ListenToButtons(this);
    mShownBankList = mFactoryBankList;
}

void SampleBrowser::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    SmartComponent::InitAfterAllGUILoaded(ioShared);
    // Shows the current slot's path once at start, without waiting for a parameter change.
    UpdateViewFromModel(GetSamplePathParamId(GetCurrentSlot()));
    try
    {
        mMessagePopup = &ioShared.GetRequiredComponentAs<IMessagePopup>("MessagePopup");
    }
    catch (const std::exception&)
    {
        // Replaces whatever the lookup threw with one message naming the missing component.
        throw std::runtime_error("Mandatory component MessagePopup not found");
    }
}

// Handles three cases: the selector changed, another slot's path changed, or the current slot's
// path changed. Ids that match none of these are ignored.
void SampleBrowser::UpdateViewFromModel(int32_t inParamId)
{
    if (inParamId == -1)
        return;
    const std::string factory = RootOf(true);
    if (mSampleCount > 1 && inParamId == mIds[0])
    {
        // Tells the nested call below that the slot changed and not the path, so it leaves the
        // shown bank alone.
        mUpdatingFromModel = true;
        if (mSettings.mAdditionalParameters)
        {
            // Below 0.5 the slot stands on the default factory bank: that bank is shown, and the
            // slot's path is not read nor a file name signalled.
            if (AdditionalValue() < 0.5f)
            {
                mCurrentBankRoot = factory;
                mCurrentBank = mSettings.mDefaultBank;
                ShowBank(true, mSettings.mDefaultBank);
                Refresh(true, true);
                mUpdatingFromModel = false;
                return;
            }
            // The additional value says the slot is not on the default bank, so a leftover default
            // is replaced by the bank "Factory". It has to be shown here because the nested call
            // does not change the shown bank.
            if (mCurrentBank == mSettings.mDefaultBank && mCurrentBankRoot == factory)
            {
                mCurrentBank = "Factory";
                ShowBank(true, "Factory");
            }
        }
        // Continues with the newly selected slot's path, which updates the current bank and name,
        // the marks and the file name signals.
        UpdateViewFromModel(GetSamplePathParamId(GetCurrentSlot()));
        mUpdatingFromModel = false;
        return;
    }
    const int32_t current = GetCurrentSlot();
    for (int32_t slot = 0; slot < mSampleCount; ++slot)
        if (slot != current && inParamId == GetSamplePathParamId(slot))
        {
            // Another slot's change touches neither the lists nor the current bank; listeners just
            // learn the new name and its slot number.
            mFileNameChangedOnIdx(StemOrEmpty(ParamDataText(FindParamController(inParamId))), slot);
            return;
        }
    if (inParamId != GetSamplePathParamId(current))
        return;
    const std::string value = WithForwardSlashes(ParamDataText(FindParamController(inParamId)));
    if (value.empty())
    {
        // With no path and a default sample, the slot counts as holding that sample in the default
        // factory bank. With no default sample the name becomes empty and the current bank stays
        // as it was.
        if (!mSettings.mDefaultSample.empty())
        {
            mCurrentBankRoot = factory;
            mCurrentBank = mSettings.mDefaultBank;
        }
        mCurrentSampleName = mSettings.mDefaultSample;
    }
    else
    {
        const std::string& root = mSettings.mSamplesRoot;
        const std::string prefix = value.substr(0, std::min(value.size(), root.size()));
        std::error_code error;
        // Asks the file system whether both names lead to the same folder, so different spellings
        // of the root still match. The error code keeps a path that cannot be resolved from
        // throwing; it then counts as outside the root.
        const bool underRoot = !prefix.empty() && fs::equivalent(fs::u8path(prefix), fs::u8path(root), error) && !error;
        mCurrentSampleName = EntryDisplayText(value, false);
        if (!underRoot)
        {
            // A sample from elsewhere has no bank of its own here, so it is filed under the
            // default factory bank while keeping its name.
            mCurrentBank = mSettings.mDefaultBank;
            mCurrentBankRoot = factory;
        }
        else
        {
            // With root "/S" and subfolder "Sub", "/S/User/Sub/Kit/Kick.wav" leaves
            // "/User/Sub/Kit/Kick.wav": the bank is "Kit", the folder above the subfolder is
            // "User", and the bank root becomes "User/Sub".
            const fs::path rest = fs::u8path(value.substr(root.size()));
            mCurrentBank = rest.parent_path().filename().string();
            fs::path above = rest.parent_path().parent_path();
            if (!mSettings.mBankSubfolder.empty())
                above = above.parent_path();
            mCurrentBankRoot = above.filename().string() +
                               (mSettings.mBankSubfolder.empty() ? std::string() : "/" + mSettings.mBankSubfolder);
            // Catches paths at another depth. Without a subfolder, "/S/User/Kit/Deep/Kick.wav"
            // gives bank "Deep" and root "Kit", which is neither bank root, so the default factory
            // bank is used.
            if (mCurrentBankRoot != factory && mCurrentBankRoot != RootOf(false))
            {
                mCurrentBank = mSettings.mDefaultBank;
                mCurrentBankRoot = factory;
            }
        }
    }
    // A new path brings its bank into view. A mere change of slot keeps the bank being browsed,
    // and Refresh then marks the sample only if it lies there.
    if (!(mUpdatingFromModel && mSampleCount > 1))
        ShowBankOf(mCurrentBankRoot, mCurrentBank);
    Refresh(false, false);
    const std::string shown = mCurrentSampleName.empty() ? std::string("Empty") : mCurrentSampleName;
    mFileNameChanged(shown);
    mFileNameChangedOnIdx(shown, current);
}

// With additional parameters, an empty root together with an empty bank means that no bank is
// known, and the default factory bank is shown instead.
void SampleBrowser::ShowBankOf(const std::string& inRoot, const std::string& inBank)
{
    if (!mSettings.mAdditionalParameters || !inRoot.empty() || !inBank.empty())
        ShowBank(inRoot == RootOf(true), inBank);
    else
        ShowBank(true, mSettings.mDefaultBank);
}

// Sets the shown bank and announces the list, but does not fill the lists; callers follow with
// Refresh where the contents must change. Without a user list the factory list is used for both.
void SampleBrowser::ShowBank(bool inFactory, const std::string& inBank)
{
    mShownBankRoot = RootOf(inFactory);
    mShownBankList = inFactory || mUserBankList == nullptr ? mFactoryBankList : mUserBankList;
    mShownBank = inBank;
    // The signal may come back through the slot that calls SwitchBankList. The flag makes that
    // call return at once, which would otherwise replace inBank with the list's own selected name.
    mSwitchingBankList = true;
    mSwitchedToFactoryBankList(inFactory ? 1 : 0);
    mSwitchingBankList = false;
}

// Serves a switch asked for from outside: the bank is the one last selected in that list, or that
// side's default if none is selected.
void SampleBrowser::SwitchBankList(bool inFactory)
{
    if (mSwitchingBankList)
        return;
    mShownBankRoot = RootOf(inFactory);
    mShownBankList = inFactory || mUserBankList == nullptr ? mFactoryBankList : mUserBankList;
    mShownBank = mShownBankList != nullptr ? mShownBankList->GetSelectedName() : std::string();
    if (mShownBank.empty())
        mShownBank = inFactory ? mSettings.mDefaultBank : mSettings.mDefaultUserBank;
    Refresh(true, true);
}

// Brings the bank list, then the sample list, in line with the shown bank. The flags ask for the
// folders to be read again; selections are set in either case.
void SampleBrowser::Refresh(bool inRescanBanks, bool inRescanSamples)
{
    if (mSettings.mAdditionalParameters)
        mAdditionalDisplaySelected(AdditionalValue() != 0.0f ? 1 : 0);
    if (mShownBankList != nullptr)
    {
        mShownBankList->SetPath(mSettings.mSamplesRoot, inRescanBanks, true, false);
        mShownBankList->SelectItem(mShownBank);
    }
    // Updated here and not in ShowBank, so after a switch it keeps the previous list's state until
    // the refresh.
    mFactoryListShown = mShownBankList == mFactoryBankList;
    if (mSampleList == nullptr)
        return;
    // Root "/S", bank root "Factory/Sub" and bank "Piano" give "/S/Factory/Sub/Piano".
    const std::string folder = (fs::u8path(mSettings.mSamplesRoot) / fs::u8path(mShownBankRoot) / fs::u8path(mShownBank))
                                   .generic_string();
    mSampleList->SetPath(folder, inRescanSamples, mFactoryListShown,
                         mFactoryListShown && mShownBank == mSettings.mDefaultBank && !mSettings.mDefaultSample.empty());
    // Root and bank must both match, since a factory and a user bank may share a name. In any
    // other bank no sample is marked.
    if (mCurrentBankRoot == mShownBankRoot && mCurrentBank == mShownBank)
        mSampleList->SelectItem(mCurrentSampleName);
    else
        mSampleList->ClearSelection();
}

void SampleBrowser::Show()
{
    // Reopening keeps the bank last browsed; the loaded sample's bank is used only when no bank is
    // set yet.
    if (mShownBankRoot.empty() || mShownBank.empty())
        ShowBankOf(mCurrentBankRoot, mCurrentBank);
    Refresh(true, true);
    // Has to come before the focus call, as JUCE gives keyboard focus only to a component that is
    // showing.
    setVisible(true);
    FocusBankList();
}

void SampleBrowser::Hide()
{
    setWantsKeyboardFocus(false);
    setVisible(false);
}

// Changes only the shown bank. The current bank follows when a sample is chosen and its path comes
// back through the parameter.
void SampleBrowser::BankSelected(const std::string& inName, bool)
{
    mShownBank = inName;
    Refresh(false, false);
}

// Applies to the user list only; while the factory list is shown the call does nothing.
void SampleBrowser::RemoveBank(const std::string& inName)
{
    if (mUserBankList == nullptr || mShownBankList != mUserBankList)
        return;
    mRemovingBank = true;
    ModelOnShownBank().RemoveBank(inName);
    mRemovingBank = false;
    // The list would otherwise point at a folder that is gone, so the default user bank takes its
    // place.
    if (inName == mShownBank)
    {
        ShowBank(false, mSettings.mDefaultUserBank);
        mShownBankList->SelectItem(mSettings.mDefaultUserBank);
    }
    if (inName == mCurrentBank)
    {
        mCurrentBankRoot = RootOf(true);
        mCurrentBank = mSettings.mDefaultBank;
        mCurrentSampleName.clear();
    }
}

void SampleBrowser::RemoveSample(const std::string& inPath)
{
    mModel->RemoveSample(inPath);
}

// Hands the selected entry to the list as chosen, or the first entry when none is selected (index
// -1 becomes 0). An empty list is left alone.
void SampleBrowser::FocusSampleList()
{
    if (mSampleList == nullptr || mSampleList->GetItems().empty())
        return;
    const int64_t index = std::max<int64_t>(mSampleList->GetSelectedIndex(), 0);
    if (static_cast<size_t>(index) < mSampleList->GetItems().size())
        mSampleList->OnItemChosen(mSampleList->GetItems()[static_cast<size_t>(index)].get());
}

void SampleBrowser::FocusBankList()
{
    if (mShownBankList == nullptr || mShownBankList->hasKeyboardFocus(false))
        return;
    // The component must accept keyboard focus before it asks for it, or JUCE would pass the focus
    // elsewhere.
    mShownBankList->setWantsKeyboardFocus(true);
    mShownBankList->grabKeyboardFocus();
}

// Takes the keyboard focus after a choice the model accepts, so the up and down keys reach
// keyPressed and step on from that sample.
void SampleBrowser::SampleSelected(const std::string& inPath, bool inIsDefault)
{
    if (mModel->SampleSelected(inPath, inIsDefault) && !hasKeyboardFocus(false))
    {
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
    }
}

void SampleBrowser::SampleDoubleClicked(const std::string&)
{
    Hide();
}

void SampleBrowser::onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent&)
{
    OnButtonClicked(inComponent, *this);
}

void SampleBrowser::OnDeleted(SmartComponent& inComponent)
{
    ForgetButton(inComponent);
}

bool SampleBrowser::keyPressed(const juce::KeyPress& inKey)
{
    if (inKey.getKeyCode() == juce::KeyPress::upKey)
        StepSample(-1);
    else if (inKey.getKeyCode() == juce::KeyPress::downKey)
        StepSample(1);
    else
        return false;
    // True ends the key's handling here; other keys return false above and go on to the parent
    // components.
    return true;
}

void SampleBrowser::Choose(SampleBrowserList& ioList, int64_t inIndex)
{
    const auto& items = ioList.GetItems();
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= items.size())
        return;
    ioList.OnItemChosen(items[static_cast<size_t>(inIndex)].get());
    // The list's own mark is moved by the owner's marking; the index stands for the step.
    if (&ioList == mSampleList)
        mSampleList->SelectItem(EntryDisplayText(items[static_cast<size_t>(inIndex)]->getName().toStdString(), false));
}

void SampleBrowser::StepSample(int32_t inStep)
{
    // Steps start from the loaded sample, not from the bank being browsed, so the lists first
    // return to the current bank.
    if (mShownBankRoot != mCurrentBankRoot || mShownBank != mCurrentBank)
    {
        ShowBankOf(mCurrentBankRoot, mCurrentBank);
        Refresh(false, false);
    }
    if (mSampleList == nullptr || mShownBankList == nullptr)
        return;
    const int64_t selected = mSampleList->GetSelectedIndex();
    const auto count = static_cast<int64_t>(mSampleList->GetItems().size());
    const int64_t target = selected + inStep;
    // With five samples, entry 3 plus 1 gives 4 and stays in the bank; entry 4 plus 1 gives 5 and
    // moves on to the next bank. With nothing selected (-1), a step forward lands on entry 0.
    if (target >= 0 && target < count)
    {
        Choose(*mSampleList, target);
        return;
    }
    const auto banks = static_cast<int64_t>(mShownBankList->GetItems().size());
    if (banks == 0)
        return;
    const bool back = target < 0;
    int64_t bank = mShownBankList->GetSelectedIndex();
    // Skips empty banks, relying on the sample list being refilled when a bank is chosen. The
    // limit of one move per bank ends the search when every bank is empty, and lets a single bank
    // wrap onto itself.
    for (int64_t moves = 0; moves < banks; ++moves)
    {
        // Wraps at both ends: of three banks, going back from 0 gives 2 and going forward from 2
        // gives 0. With no bank selected it starts at 0.
        bank = bank < 0 ? 0 : back ? (bank == 0 ? banks - 1 : bank - 1) : (bank + 1) % banks;
        Choose(*mShownBankList, bank);
        if (!mSampleList->GetItems().empty())
            break;
    }
    if (mSampleList->GetItems().empty())
        return;
    // Going back enters a bank at its last sample, going forward at its first, so stepping runs
    // through the banks without a jump.
    Choose(*mSampleList, back ? static_cast<int64_t>(mSampleList->GetItems().size()) - 1 : 0);
}

// Makes the widget name "samplebrowser" build through Create; returns whether the registration was
// accepted.
bool RegisterSampleBrowserCreator()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"samplebrowser", {}, 0, &SampleBrowser::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
