/*
 * Connects a sample browser model with the lists and buttons that show it and with the parameters
 * that hold the sample paths. Choices made in the lists go to the model, which can write a path
 * back through a hook. A changed path or cue parameter arrives in UpdateViewFromModel and is
 * passed to the model, whose refresh hook ends in RefreshViews. A factory and a user bank list
 * share one sample list; mUserBankListShown tells which kind is chosen and mShownBankList which
 * list is filled. Lists are found in UpdateAfterChildrenLoading and the popup in
 * InitAfterAllGUILoaded, so several methods test for null.
 */
#include "jucetalvesklib/src/widgets/samples/NewSampleBrowser.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "jucetalvesklib/src/widgets/ParamDataText.h"
#include "jucetalvesklib/src/widgets/samples/SampleBrowser.h"
#include "wrapperlib/src/actions/ISamplesManager.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace fs = std::filesystem;
constexpr const char* kBrowserSource = "jucetalvesklib/src/SampleBrowser/NewSampleBrowser";

// Leading, trailing and doubled separators give no piece: "/a//b/" yields a and b, so a count of
// pieces does not depend on extra separators.
std::vector<std::string> SplitSkippingEmpty(const std::string& inText, char inSeparator)
{
    std::vector<std::string> pieces;
    std::string current;
    for (char c : inText)
    {
        if (c != inSeparator)
        {
            current.push_back(c);
            continue;
        }
        if (!current.empty())
            pieces.push_back(current);
        current.clear();
    }
    if (!current.empty())
        pieces.push_back(current);
    return pieces;
}
} // namespace

// Ids and titles are paired by position, and the shorter list ends the pairing. Sample paths are
// matched by prefix, so "sample-path1" and "sample-path2" are both collected. The cue and the
// selector need the exact title, and a later match replaces an earlier one.
NewSampleBrowser::Params NewSampleBrowser::ParamsFromTitles(const std::vector<int32_t>& inIds,
                                                            const std::vector<std::string>& inTitles)
{
    Params params;
    for (size_t i = 0; i < inIds.size() && i < inTitles.size(); ++i)
    {
        const std::string& title = inTitles[i];
        if (title.rfind("sample-path", 0) == 0)
            params.mSamplePaths.push_back(inIds[i]);
        else if (title == "cue-sample-path")
            params.mCueSample = inIds[i];
        else if (title == "current-sample")
            params.mCurrentSample = inIds[i];
    }
    // Sorting makes the slot number follow the parameter ids, not the order in which the
    // parameters were listed: ids 12, 10, 11 give slot 0 to id 10.
    std::sort(params.mSamplePaths.begin(), params.mSamplePaths.end());
    return params;
}

NewSampleBrowser::NewSampleBrowser(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                   const std::vector<int32_t>& inBoundIds, Params inParams, const Settings& inSettings)
    : SmartComponent(inName), ISmartComponentListener(inName), IViewControlled(inGenerator, inBoundIds, this),
      mParams(std::move(inParams)), mSettings(inSettings)
{
    // Every operation indexes the first sample path parameter: a list without one is refused.
    if (mParams.mSamplePaths.empty())
        throw CException("SampleBrowser : no sample path parameter (a multiple_params titled sample-path...).",
                         kBrowserSource, __LINE__);
    // The selector's item index picks an entry of mSamplePaths in GetCurrentSlotPathParamId, so 4
    // paths need a selector of exactly 4 items. Without a selector, which is id -1, the check is
    // skipped.
    if (mParams.mCurrentSample != -1 &&
        GetParamNbItems(mParams.mCurrentSample) != static_cast<int32_t>(mParams.mSamplePaths.size()))
        throw CException("SampleBrowser : Invalid correspondance between current slot discrete values and nb of samples.",
                         kBrowserSource, __LINE__);
    // A path is written and read as text, so each of these parameters has to hold data and not a
    // plain number.
    for (int32_t id : mParams.mSamplePaths)
    {
        const DeclarativeUI::IParameterController* controller = FindParamController(id);
        if (controller == nullptr || !controller->HoldsData())
            throw CException("SampleBrowser : Sample path param must be a data.", kBrowserSource, __LINE__);
    }
    if (mSettings.mSamplesRoot.empty())
        throw CException("SampleBrowser : sample root folder not defined.", kBrowserSource, __LINE__);

    JuceTalveskLib::SampleBrowser::SampleBrowserSettings settings;
    settings.mSamplesRoot = mSettings.mSamplesRoot;
    settings.mBankSubfolder = mSettings.mBankSubfolder;
    settings.mDefaultBank = mSettings.mDefaultBank;
    settings.mDefaultUserBank = mSettings.mDefaultUserBank;
    settings.mDefaultSample = mSettings.mDefaultSample;
    JuceTalveskLib::SampleBrowser::SampleBrowserHooks hooks;
    // The parameter id is looked up when the hook runs, not when it is made, so a write goes to
    // the slot selected at that moment.
    hooks.mWriteSamplePath = [this](const std::string& inPath) { WritePath(GetCurrentSlotPathParamId(), inPath); };
    hooks.mRemovedSample = [this](const std::string& inPath) { mRemovedSample(inPath); };
    hooks.mRemovedFolder = [this](const std::string& inPath) { mRemovedFolder(inPath); };
    // Runs when the model changes between the two kinds of banks. The flag is set around the
    // signal because a receiver may answer through "ViewFactoryBankList", and SwitchBankList then
    // returns at once instead of switching again. SwitchBankList sets the same flag around its own
    // call of the model, which keeps this hook quiet there.
    hooks.mSwitchedToFactoryBankList = [this](int inFactory) {
        if (mSwitchingBankList)
            return;
        mShownBankList = mUserBankListShown ? mUserBankList : mFactoryBankList;
        mSwitchingBankList = true;
        mSwitchedToFactoryBankList(inFactory);
        mSwitchingBankList = false;
    };
    hooks.mRefreshViews = [this](bool inBanks, bool inSamples, bool inRefresh, bool inCue) {
        RefreshViews(inBanks, inSamples, inRefresh, inCue);
    };
    hooks.mShowError = [this](const std::string& inText) { ShowLoadingError(inText); };
    mModel = std::make_unique<JuceTalveskLib::SampleBrowser::SampleBrowserModel>(settings, std::move(hooks));

    RegisterSignal("FileNameChanged", &mFileNameChanged);
    RegisterSignal("SamplePathChanged", &mSamplePathChanged);
    RegisterSignal("OpenFolderNavigator", &mOpenFolderNavigator);
    RegisterSignal("OpenFileNavigator", &mOpenFileNavigator);
    RegisterSignal("RemovedSample", &mRemovedSample);
    RegisterSignal("RemovedFolder", &mRemovedFolder);
    RegisterSignal("SwitchedToFactoryBankList", &mSwitchedToFactoryBankList);
    RegisterSignal("SampleDoubleClicked", &mSampleDoubleClicked);
    RegisterSlot<void(const std::string&)>("AddFolder", [this](const std::string& inPath) { mModel->AddFolder(inPath, true); });
    RegisterSlot<void(const std::string&)>("AddSample",
                                           [this](const std::string& inPath) { mModel->AddSample(inPath, true, true); });
    RegisterSlot<void(const std::string&)>("AddSamples", [this](const std::string& inList) { mModel->AddSamples(inList); });
    RegisterSlot<void(const std::string&)>("AddMultipleSamples",
                                           [this](const std::string& inList) { mModel->AddMultipleSamples(inList); });
    // These two load the neighbouring sample at once, while the arrow keys in keyPressed use
    // StepSample with false and move without loading.
    RegisterSlot<void()>("LoadPrevious", [this] { StepSample(-1, true); });
    RegisterSlot<void()>("LoadNext", [this] { StepSample(1, true); });
    RegisterSlot<void()>("LoadingFailed", [this] { ShowLoadingError({}); });
    RegisterSlot<void(const std::string&)>("LoadInSampleRoot", [this](const std::string& inText) { LoadInSampleRoot(inText); });
    // Zero chooses the user list and a positive value the factory list. The flag and both modes
    // are set before SwitchBankList, because it reads the flag to pick the list, and RefreshViews
    // reads it to decide how the sample folder is given.
    RegisterSlot<void(int)>("ViewFactoryBankList", [this](int inValue) {
        mUserBankListShown = inValue == 0;
        mModel->SetUserFolderMode(mUserBankListShown);
        if (mSampleList != nullptr)
            mSampleList->SetExplorerMode(mUserBankListShown);
        SwitchBankList(inValue > 0);
    });
    RegisterSlot<void()>("CloseBrowser", [this] { Hide(); });
    RegisterSlot<void()>("ClearSelection", [this] { mModel->ClearCurrentSample(); });
}

NewSampleBrowser::~NewSampleBrowser()
{
    // Undoes ListenToButtons from UpdateAfterChildrenLoading, so that no button keeps a listener
    // that is gone.
    StopListeningToButtons(this);
}

std::unique_ptr<DeclarativeUI::SmartComponent> NewSampleBrowser::Create(DeclarativeUI::WidgetRequest& ioRequest)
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
    const WrapperLib::ISamplesManager* samples = ioRequest.mBuilder.GetSamplesManager();
    // Without a samples manager the root stays empty, and the constructor then throws that the
    // sample root folder is not defined.
    settings.mSamplesRoot = samples != nullptr ? samples->GetSamplesRootFolder() : std::string();
    auto browser = std::make_unique<NewSampleBrowser>(ioRequest.mTitle, params.mGenerator, params.mIds,
                                                      ParamsFromTitles(params.mIds, params.mTitles), settings);
    DeclarativeUI::InitViewControlledAttributes(node, shared, params, *browser, false);
    return browser;
}

int32_t NewSampleBrowser::GetCurrentSlotPathParamId() const
{
    // Slot 0 serves when there is no selector or its controller is not found. A negative item
    // index is raised to 0 before the cast, which would turn -1 into a huge number. With 4 paths,
    // item 6 gives the path at 3; the subtraction in the last line cannot wrap, since the
    // constructor refuses an empty list.
    size_t slot = 0;
    if (mParams.mCurrentSample != -1)
        if (const DeclarativeUI::IParameterController* current = FindParamController(mParams.mCurrentSample))
            slot = static_cast<size_t>(std::max(0, current->GetCurrentItemIndex()));
    // A selector beyond the samples there are stays on the last.
    return mParams.mSamplePaths[std::min(slot, mParams.mSamplePaths.size() - 1)];
}

void NewSampleBrowser::UpdateAfterChildrenLoading()
{
    const std::string name = getName().toStdString();
    // Looks a child up by the browser's name plus a suffix, with a second search if GetChild finds
    // none. It throws the given text on failure, so the reference it returns can be used without a
    // test.
    const auto find = [&](const std::string& inSuffix, const char* inError) -> SmartComponent& {
        SmartComponent* child = GetChild(name + inSuffix, true);
        if (child == nullptr)
            child = FindBrowserDescendant(*this, juce::String(name + inSuffix));
        if (child == nullptr)
            throw CException(inError, kBrowserSource, __LINE__);
        return *child;
    };
    const auto bankList = [&](const std::string& inSuffix, const char* inError, bool inFactory) {
        // A component with the right name but another type is refused with the same message as a
        // missing one.
        auto* list = dynamic_cast<NewSampleBankList*>(&find(inSuffix, inError));
        if (list == nullptr)
            throw CException(inError, kBrowserSource, __LINE__);
        list->SetOwner(this);
        list->SetDefaultUserBank(mSettings.mDefaultUserBank);
        list->SetBankSubfolder(mSettings.mBankSubfolder);
        list->SetFactoryList(inFactory);
        return list;
    };
    mFactoryBankList = bankList("_FactoryBankList", "SampleBrowser : couldn't find sample factory bank list component.", true);
    mUserBankList = bankList("_UserBankList", "SampleBrowser : couldn't find sample user bank list component.", false);
    mSampleList = dynamic_cast<NewSampleList*>(&find("_SampleList", "SampleBrowser : couldn't find sample list component."));
    if (mSampleList == nullptr)
        throw CException("SampleBrowser : couldn't find sample list component.", kBrowserSource, __LINE__);
    mSampleList->SetOwner(this);
    mSampleList->SetDefaultEntryName(mSettings.mDefaultSample);
    // The extensions come from the list widget, so the model can get them only once that list is
    // found.
    mModel->SetExtensions(mSampleList->GetExtensions());
    mCloseButton = &find("_Close", "SampleBrowser : couldn't find close button.");
    mImportFolderButton = &find("_ImportFolder", "SampleBrowser : couldn't find import folder button.");
    mImportSampleButton = &find("_ImportSample", "SampleBrowser : couldn't find import sample button.");
    ListenToButtons(this);
    // RefreshViews leaves the bank part out while this pointer is null, so no bank list is filled
    // by it before this line.
    mShownBankList = mFactoryBankList;
}

void NewSampleBrowser::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    SmartComponent::InitAfterAllGUILoaded(ioShared);
    // Loads the initial path, for which no parameter change need have been reported. The popup is
    // looked up afterwards, so ShowLoadingError does nothing during this first call.
    UpdateViewFromModel(GetCurrentSlotPathParamId());
    try
    {
        mMessagePopup = &ioShared.GetRequiredComponentAs<IMessagePopup>("MessagePopup");
    }
    catch (const std::exception&)
    {
        // Whatever the lookup throws is replaced by one message that names the popup.
        throw std::runtime_error("Mandatory component MessagePopup not found");
    }
}

void NewSampleBrowser::UpdateViewFromModel(int32_t inParamId)
{
    // A changed selector is handled as a change of the path it now points to, and the nested call
    // goes one level deep since selector and path are different parameters. The test for -1 keeps
    // an unbound selector, which has that same value, from matching.
    if (inParamId != -1 && inParamId == mParams.mCurrentSample)
    {
        UpdateViewFromModel(GetCurrentSlotPathParamId());
        return;
    }
    // The path of a slot other than the current one is ignored here; it is read when the selector
    // moves to that slot.
    const bool isPath = inParamId == GetCurrentSlotPathParamId();
    const bool isCue = inParamId != -1 && inParamId == mParams.mCueSample;
    if (!isPath && !isCue)
        return;
    const std::string value = ParamDataText(FindParamController(inParamId));
    // The model refreshes the views through its hook.
    if (isCue)
    {
        mModel->OnCueSamplePathChanged(value);
        return;
    }
    // The model takes the new path first, because AfterSamplePathChanged reads the path back from
    // it.
    mModel->OnSamplePathChanged(value);
    AfterSamplePathChanged();
}

void NewSampleBrowser::AfterSamplePathChanged()
{
    const std::string& path = mModel->GetCurrentSamplePath();
    // The file name signal is sent in both cases, with the word "Empty" for no sample, while
    // SamplePathChanged is sent for a real path only.
    mFileNameChanged(path.empty() ? std::string("Empty") : EntryDisplayText(path, false));
    if (!path.empty())
        mSamplePathChanged(path);
}

// Works from the bank list to the sample list to the marked sample, as each stage rests on the one
// before: a bank can be selected once its list is filled, and mShownBankIsFactory, set from that
// selection, is then used to fill the samples.
void NewSampleBrowser::RefreshViews(bool inRescanBanks, bool inRescanSamples, bool inRefreshSamples, bool inMarkCue)
{
    const std::string bank = mModel->ShownBankOrDefault();
    if (mShownBankList != nullptr)
    {
        mShownBankList->SetPath(mSettings.mSamplesRoot, inRescanBanks, true, false);
        mShownBankList->SelectItem(bank, false);
        // With no current item the flag keeps its former value.
        if (const NewSampleBrowserItem* current = mShownBankList->GetCurrentBankItem())
            mShownBankIsFactory = current->IsFactory();
    }
    if (mSampleList == nullptr)
        return;
    if (inRefreshSamples)
    {
        // In user mode the bank is passed on as the path just as it stands. Otherwise BankFolder
        // builds the folder from the shown root and the bank name.
        if (mUserBankListShown)
            mSampleList->SetPath(bank, inRescanSamples, false, false);
        else
            mSampleList->SetPath(mModel->BankFolder(mModel->GetShownBankRoot(), bank), inRescanSamples,
                                 mShownBankIsFactory,
                                 mShownBankIsFactory && bank == mSettings.mDefaultBank && !mSettings.mDefaultSample.empty());
    }
    // Tells whether a bank is the one on show. Outside user mode the root has to match too, so two
    // banks of the same name under different roots are not mixed up.
    const auto shows = [&](const std::string& inBankRoot, const std::string& inBank)
    { return (mUserBankListShown || inBankRoot == mModel->GetShownBankRoot()) && inBank == bank; };
    // If the current sample lies in another bank the selection is cleared, so that no sample of
    // this bank looks like the current one. A cue in another bank leaves the marks untouched.
    if (!inMarkCue)
    {
        if (shows(mModel->GetCurrentBankRoot(), mModel->GetCurrentBank()))
            mSampleList->SelectItem(mModel->GetCurrentSamplePath(), false);
        else
            mSampleList->ClearSelection();
    }
    else if (const auto& cue = mModel->GetCueLocation(); shows(cue.mBankRoot, cue.mBank))
        mSampleList->SelectItem(mModel->GetCueSamplePath(), true);
}

void NewSampleBrowser::Show()
{
    // The model brings its current sample into the views before the browser becomes visible.
    mModel->ShowCurrent();
    FocusBankList();
    setVisible(true);
    // The argument false leaves children out of the test, so the browser takes the focus itself
    // even when one of its lists has it, and keyPressed then gets the keys. It has to want the
    // focus before it grabs it, and Hide withdraws that wish.
    if (!hasKeyboardFocus(false))
    {
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
    }
}

void NewSampleBrowser::Hide()
{
    setWantsKeyboardFocus(false);
    setVisible(false);
}

void NewSampleBrowser::SwitchBankList(bool inFactory)
{
    if (mSwitchingBankList)
        return;
    const std::string root = mModel->BankRoot(inFactory);
    NewSampleBankList* list = mUserBankListShown ? mUserBankList : mFactoryBankList;
    // The name selected in the chosen list wins; the default bank of that kind steps in when
    // nothing is selected there.
    std::string bank = list != nullptr ? list->GetSelectedName() : std::string();
    if (bank.empty())
        bank = inFactory ? mSettings.mDefaultBank : mSettings.mDefaultUserBank;
    // Root, list and bank must all be the ones on show for the call to be skipped. The same bank
    // name in the other list still needs a refresh.
    if (root == mModel->GetShownBankRoot() && list == mShownBankList && bank == mModel->GetShownBank())
        return;
    // The flag silences the switch hook while the model shows the bank, so no signal goes out for
    // a change that was asked for from outside. That hook would also have set mShownBankList, so
    // it is set here, before RefreshViews fills the list it points to.
    mSwitchingBankList = true;
    mModel->ShowBank(inFactory, bank);
    mSwitchingBankList = false;
    mShownBankList = list;
    RefreshViews(true, true, true, false);
}

void NewSampleBrowser::BankSelected(const std::string& inName, bool inIsFactory)
{
    mModel->BankSelected(inName, inIsFactory);
}

void NewSampleBrowser::RemoveBank(const std::string& inName)
{
    mModel->RemoveBank(inName);
}

void NewSampleBrowser::RemoveSample(const std::string& inPath)
{
    mModel->RemoveSample(inPath);
}

void NewSampleBrowser::FocusSampleList()
{
    if (mSampleList == nullptr)
        return;
    // With nothing selected the first entry is taken. The size is tested last, so for an empty
    // list no item is fetched.
    int64_t index = mSampleList->GetSelectedIndex(true);
    if (index < 0)
    {
        index = 0;
        mSampleList->SetSelectedIndex(0, true);
    }
    if (static_cast<size_t>(index) < mSampleList->GetItems().size())
        mSampleList->OnItemChosen(mSampleList->GetItems()[static_cast<size_t>(index)].get(), true);
}

void NewSampleBrowser::FocusBankList()
{
    if (mShownBankList == nullptr || mShownBankList->hasKeyboardFocus(false))
        return;
    mShownBankList->setWantsKeyboardFocus(true);
    mShownBankList->grabKeyboardFocus();
}

bool NewSampleBrowser::WritePath(int32_t inParamId, const std::string& inPath)
{
    // The length is counted in bytes, not characters. A path over the limit is logged and reported
    // but not written, so the parameter keeps its former value, and the result false lets
    // SampleCued stop.
    if (inPath.size() > JuceTalveskLib::SampleBrowser::SampleBrowserModel::kMaxSamplePathBytes)
    {
        TLOG("sample", eLogError, "The selected sample path is too long to be loaded. (" << inPath << ").");
        ShowLoadingError("Sample path is too long.");
        return false;
    }
    SetParamText(inParamId, inPath, true);
    return true;
}

void NewSampleBrowser::SampleSelected(const std::string& inPath, bool inIsDefault, int64_t inDepth)
{
    // A negative depth becomes 0 before the cast to unsigned. The depth is handed over first, so
    // that the model has it while it handles the selection.
    mModel->SetSampleDepth(static_cast<uint64_t>(std::max<int64_t>(inDepth, 0)));
    mModel->SampleSelected(inPath, inIsDefault);
}

void NewSampleBrowser::SampleCued(const std::string& inPath, int64_t inDepth)
{
    mModel->SetSampleDepth(static_cast<uint64_t>(std::max<int64_t>(inDepth, 0)));
    // Without a cue parameter, or with a path that is too long, the depth is still stored but the
    // focus is not taken.
    if (mParams.mCueSample == -1 || !WritePath(mParams.mCueSample, inPath))
        return;
    if (!hasKeyboardFocus(false))
    {
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
    }
}

void NewSampleBrowser::SampleDoubleClicked(const std::string&)
{
    // Hidden before the signal goes out, so receivers find the browser already closed.
    Hide();
    mSampleDoubleClicked();
}

void NewSampleBrowser::onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent&)
{
    OnButtonClicked(inComponent, *this);
}

void NewSampleBrowser::OnDeleted(SmartComponent& inComponent)
{
    ForgetButton(inComponent);
}

bool NewSampleBrowser::keyPressed(const juce::KeyPress& inKey)
{
    const int code = inKey.getKeyCode();
    // Escape does not return here: in user mode the key still goes on to the sample list, and
    // otherwise it ends below as not handled.
    if (code == juce::KeyPress::escapeKey)
        Hide();
    if (mUserBankListShown)
        return mSampleList != nullptr && mSampleList->keyPressed(inKey);
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey || code == juce::KeyPress::rightKey)
    {
        // The right key passes a step of 0, so the move starts and ends at the marked sample.
        StepSample(code == juce::KeyPress::upKey ? -1 : code == juce::KeyPress::downKey ? 1 : 0, false);
        return true;
    }
    if (code != juce::KeyPress::returnKey)
        return false;
    if (mSampleList != nullptr && mShownBankList != nullptr && !mSampleList->GetItems().empty())
    {
        const auto count = static_cast<int64_t>(mSampleList->GetItems().size());
        // No selection gives -1, which becomes 0. The remainder keeps the index inside the list:
        // index 7 with 5 items gives 2. The list is known not to be empty, so there is no division
        // by zero.
        const int64_t index = std::max<int64_t>(mSampleList->GetSelectedIndex(false), 0) % count;
        mSampleList->OnItemChosen(mSampleList->GetItems()[static_cast<size_t>(index)].get(), true);
        mSampleList->SetSelectedIndex(index, true);
    }
    return true;
}

void NewSampleBrowser::StepSample(int32_t inStep, bool inLoad)
{
    if (mSampleList == nullptr || mShownBankList == nullptr)
        return;
    if (inLoad)
    {
        // Across banks at either end, as the model steps.
        mModel->LoadStep(inStep);
        return;
    }
    int64_t mark = mSampleList->GetSelectedIndex(false);
    if (mark < 0)
    {
        // With no sample marked, the model is asked to show its current one, which may set a mark.
        // If it does not, the mark stays negative, and a step of 1 from -1 leads to the first
        // sample.
        mModel->ShowCurrent();
        mark = mSampleList->GetSelectedIndex(false);
    }
    const auto count = static_cast<int64_t>(mSampleList->GetItems().size());
    // With 5 samples, mark 4 and step 1 give 5 and leave the bank forwards; mark 0 and step -1
    // give -1 and leave it backwards.
    const int64_t target = mark + inStep;
    if (target >= 0 && target < count)
    {
        mSampleList->MoveSelection(inStep, false, false);
        return;
    }
    // At either end the cue goes on in the previous or next bank that has samples.
    const auto banks = static_cast<int64_t>(mShownBankList->GetItems().size());
    if (banks == 0)
        return;
    const bool back = target < 0;
    int64_t bank = mShownBankList->GetSelectedIndex(true);
    // The first round goes to the neighbour of the selected bank and wraps at both ends, or takes
    // bank 0 if none is selected. Later rounds pass over empty banks: backwards the search gives
    // up after bank 0, forwards it may wrap. With 3 banks and bank 0 selected, going back tries 2,
    // 1 and 0. The limit of one round per bank ends the search when all are empty.
    for (int64_t moves = 0; moves < banks; ++moves)
    {
        if (moves == 0)
            bank = bank < 0 ? 0 : back ? (bank == 0 ? banks - 1 : bank - 1) : (bank + 1) % banks;
        else if (back && bank == 0)
            return;
        else
            bank = back ? bank - 1 : (bank + 1) % banks;
        // The choice reaches BankSelected, which refills the sample list.
        mShownBankList->OnItemChosen(mShownBankList->GetItems()[static_cast<size_t>(bank)].get(), false);
        mShownBankList->SetSelectedIndex(bank, false);
        if (!mSampleList->GetItems().empty())
            break;
    }
    // Counted again, since the loop has refilled the sample list. Zero means that the search found
    // no bank with samples.
    const auto samples = static_cast<int64_t>(mSampleList->GetItems().size());
    if (samples == 0)
        return;
    // Going back enters a bank at its last sample and going forward at its first, so stepping runs
    // on across banks without a jump.
    const int64_t index = back ? samples - 1 : 0;
    mSampleList->OnItemChosen(mSampleList->GetItems()[static_cast<size_t>(index)].get(), false);
    mSampleList->SetSelectedIndex(index, false);
}

void NewSampleBrowser::LoadInSampleRoot(const std::string& inText)
{
    // Expects a bank and a sample: "Kits/Snare.wav" selects the factory bank Kits and then
    // Snare.wav. A text with more or fewer pieces is ignored. The bank goes first, so that the
    // model handles the sample after the change of bank.
    const std::vector<std::string> pieces = SplitSkippingEmpty(inText, '/');
    if (pieces.size() != 2)
        return;
    BankSelected(pieces[0], true);
    SampleSelected(pieces[1], pieces[1] == mSettings.mDefaultSample, 0);
}

void NewSampleBrowser::ShowLoadingError(const std::string& inReason)
{
    // An error raised before the popup is known is dropped here. The slot "LoadingFailed" passes
    // an empty reason.
    if (mMessagePopup != nullptr)
        ShowSampleLoadingFailed(*mMessagePopup, inReason);
}

bool RegisterNewSampleBrowserCreator()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"newsamplebrowser", {}, 0, &NewSampleBrowser::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
