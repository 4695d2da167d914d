/*
 * Runs guided tutorials over the plugin's GUI: it reads them from a folder, lists them by category
 * and walks the user through their steps. Creation reads the files once to learn which parameters
 * must be bound, and onAllGUILoaded then finds the views, reads the files again and may show the
 * first-start prompt. LoadTuto copies the steps of a tutorial and GoToStep carries out a step's
 * action before it shows the step's zones and texts; CloseTuto runs the closing step and resets
 * the state. A tutorial id is its position in the loaded list, so it holds until the next reload.
 * Work started by slots and popup rows goes through Guarded, which logs exceptions instead of
 * letting them reach the caller.
 */
#include "jucetalvesklib/src/Tutorials/TutorialAction.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>
#include <stdexcept>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/text/TextHelpers.h"
#include "basictools/xml/xml_tools.h"
#include "constants/TutorialVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Tutorials/TutoFiles.h"
#include "jucetalvesklib/src/Tutorials/TutoFocusComponent.h"
#include "jucetalvesklib/src/Tutorials/TutoListComponent.h"
#include "jucetalvesklib/src/Tutorials/TutoTextDisplay.h"
#include "jucetalvesklib/src/actions/MultiStepComponentAnimator.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonBase.h"

namespace Talvesk::JuceTalveskLib::Tutorials
{
namespace
{
constexpr const char* kTutorialActionCategory = "gui";
constexpr const char* kTutorialActionSource = "jucetalvesklib/src/Tutorials/TutorialAction";
namespace TV = TutorialVocabulary;

// Rounds outwards so that the scaled area is fully covered: a 15 by 15 square at (10, 10) and zoom
// 1.5 ends at 37.5 and becomes 23 by 23 at (15, 15).
juce::Rectangle<int> TutorialActionScaled(juce::Rectangle<int> inRect, float inZoom)
{
    return (inRect.toFloat() * inZoom).getSmallestIntegerContainer();
}
} // namespace

// Gathers the folders and the product kind from the running plugin, then passes them to the
// overload below, which does the work and can be given any Setup. Without a preset manager the
// presets root keeps its default.
std::unique_ptr<TutorialAction> TutorialAction::Create(const Node& inNode, const std::string& inName,
                                                       IPresetManager* inPresetManager,
                                                       DeclarativeUI::SShared& ioShared)
{
    Setup setup;
    setup.mTutorialFolder = TutorialFolder(Resources::GetInstance()->GetResourcesFolder());
    if (inPresetManager != nullptr)
        setup.mPresetsRoot = inPresetManager->GetPresetsRootFolderPath();
    setup.mIsEffect = IsEffectInstrument(static_cast<uint32_t>(GetProductInstrumentId()));
    return Create(inNode, inName, inPresetManager, ioShared, setup);
}

std::unique_ptr<TutorialAction> TutorialAction::Create(const Node& inNode, const std::string& inName,
                                                       IPresetManager* inPresetManager,
                                                       DeclarativeUI::SShared& ioShared, const Setup& inSetup)
{
    Setup setup = inSetup;
    // Without the attribute the value from inSetup stands.
    if (const auto* launch = inNode.first_attribute("launch-first-time"))
        setup.mLaunchFirstTime = xml_tools::ParseBool(
            ioShared.ExpandConstants(std::string(launch->value(), launch->value_size())), "tuto_action",
            "launch-first-time");
    if (inPresetManager != nullptr)
    {
        float value = 0.0f;
        // The default is written only when no stored preference is reported, so a value saved
        // earlier, such as the 0 set by the first-start prompt, is not overwritten.
        if (!inPresetManager->GetNumberPreference(std::string(TV::kStartTutoOnLaunchKey), value, 0))
            inPresetManager->SetNumberPreference(std::string(TV::kStartTutoOnLaunchKey),
                                                 setup.mLaunchFirstTime ? 1.0f : 0.0f, 0);
    }
    TutoReadOutput read;
    // The files are read before the object exists because the base class is given the parameter
    // ids in the constructor.
    GetTutosAndParams(SortedTutoFiles(setup.mTutorialFolder), read, ioShared, setup.mPresetsRoot);
    std::vector<int32_t> ids = read.mParams;
    std::sort(ids.begin(), ids.end());
    // unique removes neighbouring duplicates only, hence the sort before it: 7, 3, 7 becomes 3, 7.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    int32_t host = -1;
    if (inNode.first_attribute("param") != nullptr)
        host = DeclarativeUI::GetParametersAttributes(&inNode, inName, ioShared, "param").mId;
    // In slots other than 0, a missing host parameter falls back to id 0. In slot 0 it stays -1,
    // which switches UpdateViewFromModel off.
    if (ioShared.mSlotIndex != 0 && host == -1)
        host = 0;
    // The host id has to be first, even when it is -1, because the constructor takes mHostParamId
    // from the front: host 5 with 3, 7 gives 5, 3, 7.
    ids.insert(ids.begin(), host);
    return std::make_unique<TutorialAction>(inName, inPresetManager, ioShared, setup, std::move(read), ids);
}

// Without a controller generator nothing is bound, although mBoundIds still records the ids. The
// host parameter is the first bound id, or -1 for an empty list.
TutorialAction::TutorialAction(const std::string& inName, IPresetManager* inPresetManager,
                               DeclarativeUI::SShared& ioShared, const Setup& inSetup, TutoReadOutput&& ioRead,
                               const std::vector<int32_t>& inBoundIds)
    : ISmartComponentListener(inName),
      IViewControlled(ioShared.mControllerGenerator,
                      ioShared.mControllerGenerator != nullptr ? inBoundIds : std::vector<int32_t>{}, nullptr),
      mShared(ioShared), mPresetManager(inPresetManager), mSetup(inSetup),
      mTutorials(std::move(ioRead.mTutorials)), mNewsTutoName(std::move(ioRead.mNewsTutoName)),
      mHasCategories(ioRead.mHasCategories), mBoundIds(inBoundIds),
      mHostParamId(inBoundIds.empty() ? -1 : inBoundIds.front()),
      mListTitle(std::string("Explore The ") + (inSetup.mIsEffect ? "Effect" : "Instrument"))
{
    // The signals are registered by the address of the members, so they are tied to this object's
    // lifetime and place in memory.
    RegisterSignal<void(int)>(std::string(TV::kTutoLaunchedSignal), &mLaunched);
    RegisterSignal<void()>(std::string(TV::kTutoLaunchedVoidSignal), &mLaunchedVoid);
    RegisterSignal<void()>(std::string(TV::kTutoClosedVoidSignal), &mClosedVoid);
    RegisterSignal<void()>(std::string(TV::kTutoHelpLaunchedSignal), &mHelpLaunched);
    RegisterSlot<void()>(std::string(TV::kLoadTutoHelpSlot), [this] {
        Guarded(TV::kLoadTutoHelpSlot.data(), [this] {
            LoadTutoHelp();
            return true;
        });
    });
    RegisterSlot<void()>(std::string(TV::kCloseTutoHelpSlot), [this] {
        Guarded(TV::kCloseTutoHelpSlot.data(), [this] {
            CloseTutoHelp();
            return true;
        });
    });
    RegisterSlot<void()>(std::string(TV::kCloseTutoSlot), [this] {
        // With no tutorial running there is nothing to close, which counts as success.
        Guarded(TV::kCloseTutoSlot.data(), [this] { return mCurrentTutorial == nullptr || CloseTuto(); });
    });
}

TutorialAction::~TutorialAction() = default;

// Returns the result of inWork, or false after logging an exception. What does not derive from
// std::exception still passes through.
bool TutorialAction::Guarded(const char* inWhat, const std::function<bool()>& inWork)
{
    try
    {
        return inWork();
    }
    catch (const std::exception& inError)
    {
        TLOG_AT(kTutorialActionCategory, eLogError, "Tutorials - [" << inWhat << "] " << inError.what());
        return false;
    }
}

// Looks the views up by names built from the listener name. In slot 0 a missing view throws and
// the views after it are not looked up; in other slots it becomes null, which is why later methods
// test these pointers.
void TutorialAction::FindViews()
{
    const std::string& name = GetListenerName();
    const bool required = mShared.mSlotIndex == 0;
    // The typed null pointer passed in serves only to tell the lambda which type to look for.
    const auto find = [&](const std::string& inName, auto* inTyped, const std::string& inMessage) {
        using T = std::remove_pointer_t<decltype(inTyped)>;
        const auto found = mShared.mComponents.find(inName);
        // A component of the wrong type is treated like a missing one.
        T* typed = found == mShared.mComponents.end() ? nullptr : dynamic_cast<T*>(found->second);
        if (typed == nullptr && required)
            throw CException(inMessage, kTutorialActionSource, __LINE__);
        return typed;
    };
    mFocus = find(name + "_Focus", static_cast<TutoFocusComponent*>(nullptr),
                  "TutoFocusComponent " + name + "_Focus not found .");
    mMain = find(name + "_Main", static_cast<SmartComponent*>(nullptr), "Tuto_ " + name + " not found .");
    mList = find("Tuto_List", static_cast<TutoListComponent*>(nullptr), "Tuto_List not found .");
    mTextDisplay = find(name + "_TextDisplay", static_cast<TutoTextDisplay*>(nullptr),
                        "TutoTextDisplay " + name + "_TextDisplay not found.");
    mTitle = find(name + "_Title", static_cast<SmartComponent*>(nullptr), "TutoTitle " + name + "_Title not found.");
    mTextViewport = find("Tuto Text Viewport", static_cast<Widgets::ZoomableComponent*>(nullptr),
                         "Tuto Text Viewport from tuto-gui-generated not found.");
}

// The order counts: ReloadTutos fills the list that FindViews has found, and the prompt needs the
// news tutorial name that ReloadTutos reads. Clearing the flag makes the next tutorial collect the
// popups of the new GUI.
void TutorialAction::onAllGUILoaded()
{
    FindViews();
    CollectAnimators();
    ReloadTutos();
    mPopupsCollected = false;
    ShowFirstStartPrompt();
}

// Runs once per loaded GUI, on the first tutorial start. Without a focus component the flag stays
// clear, so a later call tries again.
void TutorialAction::CollectPopupsOnce()
{
    if (mFocus == nullptr || mPopupsCollected)
        return;
    mFocus->CollectPopups();
    mPopupsCollected = true;
}

// Starts from an empty list so that another GUI load leaves no stale pointers. The animators
// belong to others; only their addresses are kept.
void TutorialAction::CollectAnimators()
{
    mAnimators.clear();
    for (const auto& [name, action] : mShared.mActions)
        if (auto* animator = dynamic_cast<MultipleStepComponentAnimator*>(action))
            mAnimators.push_back(animator);
}

void TutorialAction::SetAnimatorsTutorialFlag(bool inRunning)
{
    for (MultipleStepComponentAnimator* animator : mAnimators)
        animator->SetTutorialRunning(inRunning);
}

// Hands over the categories one by one and rebuilds the list once at the end.
void TutorialAction::FillList()
{
    if (mList == nullptr)
        return;
    for (const auto& [category, names] : GetTutosByCategory())
        mList->AddTutorials(category, names);
    mList->Rebuild();
}

void TutorialAction::ReloadTutos()
{
    // The running tutorial refers to the records that are about to be replaced.
    if (mCurrentTutorial != nullptr || mCurrentIndex != -1)
        CloseTuto();
    TutoReadOutput read;
    GetTutosAndParams(SortedTutoFiles(mSetup.mTutorialFolder), read, mShared, mSetup.mPresetsRoot);
    mTutorials = std::move(read.mTutorials);
    mHasCategories = read.mHasCategories;
    mNewsTutoName = std::move(read.mNewsTutoName);
    // The bindings were made at creation; a parameter only a new file names cannot be set.
    std::set<int32_t> reported;
    // insert reports whether the id is new, so a parameter used by several settings is logged
    // once.
    for (int32_t id : read.mParams)
        if (std::find(mBoundIds.begin(), mBoundIds.end(), id) == mBoundIds.end() && reported.insert(id).second)
            TLOG_AT(kTutorialActionCategory, eLogError,
                    "Tutorials - [ReloadTutos] Parameter " << id << " is not bound: its settings will be refused");
    FillList();
}

// Returns the position in mTutorials; the first of two tutorials with the same name wins. A miss
// is logged here, so callers need only test for -1.
int32_t TutorialAction::GetTutoIdFromName(const std::string& inName) const
{
    for (size_t i = 0; i < mTutorials.size(); ++i)
        if (mTutorials[i].mName == inName)
            return static_cast<int32_t>(i);
    TLOG_AT(kTutorialActionCategory, eLogError, "Tutorials - [GetTutoIdFromName] Couldn't load Tutorial " << inName);
    return -1;
}

// Drops a leading number from the name: "03_Filters" gives "Filters", and "Intro_Part" gives
// "Intro". Pieces after the chosen one are not used, so "03_Filters_Advanced" also gives
// "Filters".
std::string TutorialAction::GetTutoTitle(const std::string& inName)
{
    const std::vector<std::string> pieces = SplitString(inName, "_", false);
    if (pieces.empty())
        return inName;
    try
    {
        (void)std::stoi(pieces[0]);
    }
    catch (const std::exception&)
    {
        // stoi throws when the piece does not begin with a number, so this piece is already the
        // title. Leading digits are enough to count as one: "2nd_Look" gives "Look".
        return pieces[0];
    }
    // A name that is a number alone keeps the whole name.
    return pieces.size() > 1 ? pieces[1] : inName;
}

std::vector<std::pair<std::string, std::vector<std::string>>> TutorialAction::GetTutosByCategory() const
{
    std::vector<std::pair<std::string, std::vector<std::string>>> categories;
    for (const TutoData& tutorial : mTutorials)
    {
        // A linear search keeps the categories in the order of their first appearance, where a map
        // would sort them. Tutorials of categories B, A, B give B with two names, then A with one.
        auto found = std::find_if(categories.begin(), categories.end(),
                                  [&](const auto& inEntry) { return inEntry.first == tutorial.mCategory; });
        if (found == categories.end())
            categories.push_back({tutorial.mCategory, {tutorial.mName}});
        else
            found->second.push_back(tutorial.mName);
    }
    return categories;
}

std::vector<std::string> TutorialAction::GetTutoNames() const
{
    std::vector<std::string> names;
    for (const TutoData& tutorial : mTutorials)
        names.push_back(tutorial.mName);
    return names;
}

// Reacts to the host parameter alone. Its current item text, reduced by ReduceHostName, becomes
// the name of the help tutorial that LoadTutoHelp and CloseTutoHelp look for.
void TutorialAction::UpdateViewFromModel(int32_t inParamId)
{
    if (mHostParamId == -1 || inParamId != mHostParamId)
        return;
    DeclarativeUI::IParameterController* controller = FindParamController(inParamId);
    if (controller == nullptr)
        return;
    const std::vector<std::string>& items = controller->GetItemNames();
    const int32_t index = controller->GetCurrentItemIndex();
    // A host parameter without item texts names no host: the name stays.
    if (index < 0 || static_cast<size_t>(index) >= items.size())
        return;
    mRoutingHelpName = std::string(TV::ReduceHostName(items[static_cast<size_t>(index)]));
    if (mList == nullptr)
        return;
    // The routing help category is handed over again, now that the host name has changed; the
    // other categories are left alone.
    for (const auto& [category, names] : GetTutosByCategory())
        if (category == TV::kRoutingHelpTutorial)
            mList->AddTutorials(category, names);
    mList->Rebuild();
}

// Throws without a preset manager and returns false when the preset cannot be loaded, so callers
// have to expect both.
bool TutorialAction::LoadPreset(const std::string& inPreset, const char* inWhere)
{
    if (mPresetManager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    // Loaded before returning: the step's parameter settings apply over the loaded preset.
    const bool loaded = mPresetManager->GetPresetBrowserController().LoadPresetFromPath(
        false, 0, ResolvePresetPath(mSetup.mPresetsRoot, inPreset), 3, false);
    if (!loaded)
        TLOG_AT(kTutorialActionCategory, eLogError, "Tutorials - " << inWhere << " Couldn't load preset " << inPreset);
    return loaded;
}

// Expects mCurrentStep to be null, as it is after a successful CloseTuto; GoToStep then begins at
// step 0 instead of continuing from the old position.
bool TutorialAction::LoadTuto(int32_t inIndex)
{
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= mTutorials.size())
    {
        TLOG_AT(kTutorialActionCategory, eLogError, "Tutorials - [LoadTuto] No tutorial " << inIndex);
        return false;
    }
    mLaunched(1);
    mLaunchedVoid();
    SetAnimatorsTutorialFlag(true);
    mCurrentTutorial = &mTutorials[static_cast<size_t>(inIndex)];
    mCurrentIndex = inIndex;
    // A copy, into which mCurrentStep will point. It must not be changed while a step is current.
    mSteps = mCurrentTutorial->mSteps;
    // Listeners of the help signal are told after the general launch signals, and only for the
    // tutorial named by the current host.
    if (GetTutoIdFromName(mRoutingHelpName) == inIndex)
        mHelpLaunched();
    // Loaded before the first step, whose parameter settings would otherwise be overwritten by the
    // preset.
    if (!mCurrentTutorial->mPreset.empty() && !LoadPreset(mCurrentTutorial->mPreset, "[LoadTuto]"))
        return false;
    CollectPopupsOnce();
    if (mMain != nullptr && mFocus != nullptr && mList != nullptr && mTitle != nullptr)
    {
        mFocus->Show();
        mFocus->setWantsKeyboardFocus(true);
        mMain->Show();
        mTitle->SetText(GetTutoTitle(*mCurrentTutorial));
        mTitle->repaint();
    }
    return GoToStep(true);
}

// Moves one step forward or back, or shows the first step when none is current. Leaving the range
// at either end closes the tutorial, as does an empty step list. Missing views make it return
// false before anything changes.
bool TutorialAction::GoToStep(bool inForward)
{
    if (mFocus == nullptr || mMain == nullptr || mList == nullptr || mTextDisplay == nullptr ||
        mTextViewport == nullptr)
        return false;
    CollectPopupsOnce();
    mTextViewport->GetViewport().setViewPosition(0, 0);
    // Popups opened during the previous step are closed so that they do not stay over the next
    // one.
    for (SmartComponent* popup : mFocus->GetPopups())
        if (popup->isVisible())
            popup->Hide();
    if (mSteps.empty())
        return CloseTuto();
    size_t next = 0;
    // Going back from step 0 wraps the unsigned index to its largest value, so the range test
    // below catches both ends. With three steps, forward from index 2 gives 3 and closes as well.
    if (mCurrentStep != nullptr)
        next = inForward ? mStepIndex + 1 : mStepIndex - 1;
    if (next >= mSteps.size())
        return CloseTuto();
    const TutoStep& step = mSteps[next];
    // The step becomes current only once its action went through: a failure leaves the
    // previous step current and shown.
    if (!ExecuteAction(&step))
        return false;
    mStepIndex = next;
    mCurrentStep = &step;
    // On the last step the control reads "Close", because pressing on from there ends the
    // tutorial; on other steps it gets the list's own text back.
    if (SmartComponent* nextControl = mList->GetNext())
        nextControl->SetText(next + 1 == mSteps.size() ? "Close" : mList->GetNextText());
    ShowZonesAndTexts(next);
    return true;
}

// inIndex must be valid and the focus, list and text views present; GoToStep checks this before
// calling.
void TutorialAction::ShowZonesAndTexts(size_t inIndex)
{
    const TutoScreen& screen = mSteps[inIndex].mScreen;
    const float zoom = mFocus->GetZoomFactor();
    std::vector<TutoZone>& zones = mFocus->GetZones();
    // The focus component gets a copy, so the scaled rectangles and parent pointers set below do
    // not enter the step, which can be shown again at another zoom.
    zones = screen.mZones;
    for (TutoZone& zone : zones)
    {
        zone.mScaledRect = TutorialActionScaled(zone.mRect, zoom);
        // A zone that names a parent is tied to that component, looked up from the root; the
        // others are tied to the focus component's viewport.
        if (!zone.mParent.empty())
            zone.mParentComponent =
                mShared.mRootComponent != nullptr ? mShared.mRootComponent->GetChild(zone.mParent, true) : nullptr;
        else
            zone.mParentComponent = mFocus->GetViewport();
    }
    mFocus->SetScrollOffset(0);
    mFocus->UpdateFocus();
    mFocus->RepaintPaintingBounds();

    TutoTooltipMap& tooltips = mFocus->GetTooltips();
    // Copied and scaled like the zones, with the same zoom.
    tooltips = screen.mTooltips;
    for (auto& [id, list] : tooltips)
        for (TutoTooltip& tip : list)
            tip.mScaledRect = TutorialActionScaled(tip.mRect, zoom);

    // Names without a component are skipped and repeated names count once. For a step that names
    // none, the empty set still goes out and replaces the components of the previous step.
    std::set<SmartComponent*> focus;
    if (!screen.mComponents.empty())
        for (const std::string& name : SplitString(screen.mComponents, ";", true))
            if (const auto found = mShared.mComponents.find(name);
                found != mShared.mComponents.end() && found->second != nullptr)
                focus.insert(found->second);
    mFocus->SetFocusComponents(focus);

    // The next control appears only on steps whose condition is the next button, and the previous
    // control on every step but the first.
    if (SmartComponent* nextControl = mList->GetNext())
        nextControl->setVisible(screen.mCondition == kConditionNext);
    if (SmartComponent* previous = mList->GetPrevious())
        previous->setVisible(inIndex != 0);
    SmartComponent* textBox = mList->GetTextBox();
    // The text box is hidden while its blocks are exchanged and shown again after the rebuild.
    if (textBox != nullptr)
        textBox->Hide();
    if (mTextDisplay->GetTexts() != screen.mTexts)
        mTextDisplay->SetTexts(screen.mTexts);
    // Runs even when the texts are unchanged and were not assigned again.
    mTextDisplay->Rebuild();
    if (textBox != nullptr)
        textBox->Show();
    // Shown counting from 1: index 2 of 8 steps reads "3/8".
    if (SmartComponent* steps = mList->GetSteps())
        steps->SetText(std::to_string(inIndex + 1) + "/" + std::to_string(mSteps.size()));
}

// Applies the preset, then the parameters, then the signals, so that later parts act on the result
// of earlier ones. It stops at the first failure and does not undo what was already applied.
bool TutorialAction::ExecuteAction(const TutoStep* inStep)
{
    if (inStep == nullptr)
    {
        TLOG_AT(kTutorialActionCategory, eLogError, "Tutorials - [ExecuteAction] Action is null ");
        return false;
    }
    if (!inStep->mPreset.empty() && !LoadPreset(inStep->mPreset, "[ExecuteAction]"))
        return false;
    for (const TutoParamSetting& setting : inStep->mParams)
    {
        DeclarativeUI::IParameterController* controller = FindParamController(setting.mParamId);
        if (controller == nullptr)
        {
            TLOG_AT(kTutorialActionCategory, eLogError,
                    "Tutorials - [ExecuteAction] Parameter " << setting.mParamId << " is not bound");
            return false;
        }
        // An unmapped value is passed on as it stands, so it has to be normalized already.
        float normalized = setting.mValue;
        if (setting.mMapped)
        {
            if (controller->IsDiscrete())
            {
                const auto count = static_cast<int32_t>(controller->GetItemNames().size());
                // The item index is spread over 0 to 1: index 2 of 5 items gives 2 / 4 = 0.5. With
                // one item or none the result is 0, which avoids dividing by zero.
                normalized = count - 1 > 0 ? std::trunc(setting.mValue) / static_cast<float>(count - 1) : 0.0f;
            }
            else
                normalized = controller->GetValueMapping().ToNormalized(setting.mValue);
        }
        controller->SetValueFromGui(normalized, true);
    }
    for (const TutoSignal& signal : inStep->mSignals)
        if (!SendPreSignal(signal))
            return false;
    return true;
}

// The closing step runs first; if it fails, the tutorial stays current and the views stay open.
// Without a current tutorial that step is skipped, but the signals are still sent and the state is
// reset.
bool TutorialAction::CloseTuto()
{
    if (mCurrentTutorial != nullptr && !ExecuteAction(&mCurrentTutorial->mClosingStep))
    {
        TLOG_AT(kTutorialActionCategory, eLogError, "Tutorials - [CloseTuto] Couldn't close tutorial");
        return false;
    }
    mLaunched(0);
    mClosedVoid();
    SetAnimatorsTutorialFlag(false);
    // Cleared before mSteps because it points into that list. mStepIndex can keep its value, since
    // GoToStep ignores it while no step is current.
    mCurrentStep = nullptr;
    mSteps.clear();
    mCurrentTutorial = nullptr;
    if (mMain != nullptr && mFocus != nullptr)
    {
        mFocus->Hide();
        mMain->Hide();
        mFocus->setWantsKeyboardFocus(false);
    }
    mCurrentIndex = -1;
    return true;
}

// Returns the popup interface and, through outComponent, the same object as a component, for
// callers that need its name, children or bounds. Throws when the component is missing or is no
// popup.
Widgets::IMessagePopup& TutorialAction::RequirePopup(const std::string& inName, SmartComponent*& outComponent) const
{
    const auto found = mShared.mComponents.find(inName);
    auto* popup = found == mShared.mComponents.end() ? nullptr : dynamic_cast<Widgets::IMessagePopup*>(found->second);
    if (popup == nullptr)
        throw std::runtime_error("Mandatory component " + inName + " not found");
    outComponent = found->second;
    return *popup;
}

void TutorialAction::SwitchLibraryButtonOff()
{
    const auto found = mShared.mComponents.find("Toolbar_Preset_Lib");
    if (found == mShared.mComponents.end())
        return;
    if (auto* button = dynamic_cast<ButtonBase*>(found->second))
        button->SetToggleState(false);
}

// A successful close clears the current step, which lets LoadTuto begin at the first one.
void TutorialAction::CloseThenLoad(int32_t inIndex)
{
    CloseTuto();
    LoadTuto(inIndex);
}

// An unknown name ends in an error popup for the user, in addition to the log entry made by the
// lookup.
void TutorialAction::LaunchTutoByName(const std::string& inName)
{
    Guarded("LaunchTutoByName", [&] {
        const int32_t index = GetTutoIdFromName(inName);
        if (index != -1)
        {
            ConfirmAndLoadTuto(index);
            return true;
        }
        SmartComponent* component = nullptr;
        Widgets::IMessagePopup& popup = RequirePopup(kMessagePopup, component);
        popup.SetType(Widgets::IMessagePopup::kError);
        const std::string message = "Error while loading Tutorial: " + inName;
        popup.SetMessageText(message);
        popup.SetMessageTextVisible(true);
        popup.FitToMessage(message);
        popup.SetRowText(0, "Ok");
        popup.SetRowVisible(0, true);
        popup.SetRowCallback(
            0,
            [this] {
                // The row callback has its own Guarded, since it may run after the one around this
                // method has returned. It answers true whatever the outcome.
                Guarded("error popup", [this] {
                    SwitchLibraryButtonOff();
                    return true;
                });
                return true;
            },
            true);
        popup.Show();
        return true;
    });
}

// Loads at once when no unsaved preset changes are reported. Otherwise it returns after showing a
// warning, and the load happens in the callback of the "Ok" row, so callers cannot rely on the
// tutorial running when this returns.
void TutorialAction::ConfirmAndLoadTuto(int32_t inIndex)
{
    if (mPresetManager == nullptr || !mPresetManager->IsModified())
    {
        CloseThenLoad(inIndex);
        return;
    }
    SmartComponent* component = nullptr;
    Widgets::IMessagePopup& popup = RequirePopup(kMessagePopup, component);
    popup.SetType(Widgets::IMessagePopup::kWarning);
    const std::string message = "Launching tutorial will override your current preset. Make sure you have "
                                "saved your modifications before continuing.";
    popup.SetMessageText(message);
    popup.SetMessageTextVisible(true);
    popup.FitToMessage(message);
    popup.SetRowText(0, "Ok");
    popup.SetRowVisible(0, true);
    popup.SetRowCallback(
        0,
        [this, inIndex] {
            Guarded("warning popup", [this, inIndex] {
                SwitchLibraryButtonOff();
                // The index was taken when the popup opened; LoadTuto checks its range again.
                CloseThenLoad(inIndex);
                return true;
            });
            return true;
        },
        true);
    popup.SetRowText(1, "Cancel");
    popup.SetRowVisible(1, true);
    popup.SetRowCallback(1, [] { return true; }, true);
    popup.Show();
}

void TutorialAction::LoadTutoHelp()
{
    const int32_t id = GetTutoIdFromName(mRoutingHelpName);
    // Help that is already running is left as it is instead of starting over.
    if (id != -1 && id != mCurrentIndex)
        CloseThenLoad(id);
}

void TutorialAction::CloseTutoHelp()
{
    const int32_t id = GetTutoIdFromName(mRoutingHelpName);
    // Closes the help tutorial alone; any other running tutorial continues.
    if (id != -1 && id == mCurrentIndex)
        CloseTuto();
}

// Asks for a tour in two cases: the launch preference is above 0, or a news tutorial exists that
// has not been offered. When both hold, the welcome texts win.
void TutorialAction::ShowFirstStartPrompt()
{
    if (mPresetManager == nullptr)
        return;
    float onLaunch = 0.0f;
    float newsShown = 0.0f;
    mPresetManager->GetNumberPreference(std::string(TV::kStartTutoOnLaunchKey), onLaunch, 0);
    mPresetManager->GetNumberPreference(std::string(TV::kStartNewsTutoKey), newsShown, 0);
    const bool welcome = onLaunch > 0.0f;
    // The preference is a number used as a flag: 1 means the news tutorial was already offered,
    // and 0, also the value when nothing is stored, means it was not.
    const bool update = !mNewsTutoName.empty() && static_cast<int32_t>(std::trunc(newsShown)) != 1;
    if (!welcome && !update)
        return;
    SmartComponent* component = nullptr;
    Widgets::IMessagePopup& popup = RequirePopup(kFirstStartPopup, component);
    popup.SetType(6);
    // The title and icon are found by names built from the popup's own name, so renaming the popup
    // means renaming these children too.
    const std::string name = component->getName().toStdString();
    if (SmartComponent* title = component->GetChild(name + " Title", true))
        title->SetText(welcome ? "Welcome" : "Thank You For Updating!");
    if (SmartComponent* icon = component->GetChild(name + " Title Icon", true))
        icon->SetText("\xEE\xA4\x80");
    const std::string message =
        welcome ? std::string("Hello! Thank you for installing this Talvesk plugin. ") + "\n" +
                      " Would you like to take a quick tour of some of its features?"
                : std::string("Hello! This update brings exciting new features and improvements to enhance "
                              "your musical adventures. ") +
                      "\n" + " Would you like a quick tour of the latest features? ";
    popup.SetMessageText(message);
    popup.SetMessageTextVisible(true);
    popup.FitToMessage(message);
    popup.SetRowText(0, "Yes");
    popup.SetRowVisible(0, true);
    popup.SetRowCallback(
        0,
        [this, welcome, update] {
            Guarded("first start prompt", [&] { return OnPromptYes(welcome, update); });
            return true;
        },
        true);
    popup.SetRowText(1, "No");
    popup.SetRowVisible(1, true);
    popup.SetRowCallback(1, [] { return true; }, true);
    auto* parent = component->findParentComponentOfClass<SmartComponent>();
    // Returns before the preferences are written, so a prompt that could not be placed does not
    // count as shown.
    if (parent == nullptr)
        return;
    // Both preferences are written before the popup appears, so it is not repeated whatever the
    // user answers. A welcome prompt thereby also marks the news tutorial as offered.
    mPresetManager->SetNumberPreference(std::string(TV::kStartTutoOnLaunchKey), 0.0f, 0);
    mPresetManager->SetNumberPreference(std::string(TV::kStartNewsTutoKey), 1.0f, 0);
    popup.Show();
    // Centres the popup in its parent: a width of 400 in 1000 gives x 300.
    const int32_t x = (parent->getWidth() - component->getWidth()) / 2;
    const int32_t y = (parent->getHeight() - component->getHeight()) / 2;
    component->setBounds(x, y, component->getWidth(), component->getHeight());
    parent->SetChildBounds(component, x, y, component->getWidth(), component->getHeight());
}

// Sends the toolbar's "TutoClicked" signal, and for an update also starts the news tutorial.
// Without the toolbar neither happens.
bool TutorialAction::OnPromptYes(bool inWelcome, bool inUpdate)
{
    const auto toolbar = mShared.mComponents.find("ToolbarPreset");
    if (toolbar == mShared.mComponents.end() || toolbar->second == nullptr)
        return true;
    DeclarativeUI::SignalSlotEntry entry;
    // The type is tested before the cast because boost::any_cast throws when the stored type
    // differs.
    if (toolbar->second->GetSignal("TutoClicked", entry) && entry.mType == DeclarativeUI::e_void_void)
        if (auto* signal = boost::any_cast<DeclarativeUI::Signal<void()>*>(entry.mValue))
            (*signal)();
    if (inWelcome || !inUpdate)
        return true;
    const int32_t id = GetTutoIdFromName(mNewsTutoName);
    if (id != -1 && id != mCurrentIndex)
        CloseThenLoad(id);
    return true;
}

// ---- pre-signals --------------------------------------------------------------------------------

bool TutorialAction::CreateSignal(const std::string& inName)
{
    // Tries the pre-signal names in turn and stops at the first that matches; other names go to
    // the base class. EmitPreSignal builds its names from the same prefix and tags, so the two
    // have to be changed together.
    const std::string prefix(TV::kPreActionSlotPrefix);
    return CreateNamedSignal(inName, prefix + "void", mPreVoid) ||
           CreateNamedSignal(inName, prefix + "int", mPreInt) ||
           CreateNamedSignal(inName, prefix + "int_int", mPreIntInt) ||
           CreateNamedSignal(inName, prefix + "int_float", mPreIntFloat) ||
           CreateNamedSignal(inName, prefix + "string", mPreString) ||
           CreateNamedSignal(inName, prefix + "string_string", mPreStringString) ||
           CreateNamedSignal(inName, prefix + "string_int", mPreStringInt) ||
           CreateNamedSignal(inName, prefix + "string_int_int", mPreStringIntInt) ||
           CreateNamedSignal(inName, prefix + "double", mPreDouble) ||
           CreateNamedSignal(inName, prefix + "double_double", mPreDoubleDouble) ||
           CreateNamedSignal(inName, prefix + "double_int", mPreDoubleInt) ||
           DeclarativeUI::Signals::CreateSignal(inName);
}

// Connects the member signal to the target slot for a single send, emits it and disconnects again.
// Without the disconnect, a later send with the same signature would also reach this slot.
template <typename Sig, typename... A>
bool TutorialAction::EmitPreSignal(const std::string& inTag, DeclarativeUI::Slots& ioTarget,
                                   const TutoSignal& inSignal,
                                   std::unique_ptr<DeclarativeUI::Signal<Sig>>& ioMember, A... inArgs)
{
    const std::string name = std::string(TV::kPreActionSlotPrefix) + inTag;
    DeclarativeUI::SignalConnector connector(*this, ioTarget);
    if (!connector.Connect(name, inSignal.mSlot))
    {
        TLOG_AT(kTutorialActionCategory, eLogError, "Tutorials - [SendPreSignal] Couldn't connect signal " << name);
        if (inTag == "void")
            TLOG_AT(kTutorialActionCategory, eLogError, "Tutorials - [SendPreSignal] Couldn't send signal to : " << inSignal.mDest);
        else
            TLOG_AT(kTutorialActionCategory, eLogError, "Tutorials - [SendPreSignal] Couldn't send signal to" << inSignal.mDest);
        return false;
    }
    // Disconnected also when the slot throws, so that the next send can connect again.
    struct Disconnect
    {
        // References are enough: the guard is declared after the connector and the name, so it is
        // destroyed before them.
        DeclarativeUI::SignalConnector& mConnector;
        const std::string& mName;
        const std::string& mSlot;
        ~Disconnect() { mConnector.Disconnect(mName, mSlot); }
    } disconnect{connector, name, inSignal.mSlot};
    if (ioMember != nullptr)
        (*ioMember)(inArgs...);
    return true;
}

// The signature of the target slot, not the step, decides how the value text is read. For an int
// and float slot, "3|0.5" is split into 3 and 0.5. A piece that is no number makes the conversion
// throw, which is logged below and fails the step.
bool TutorialAction::SendPreSignal(const TutoSignal& inSignal)
{
    try
    {
        DeclarativeUI::Slots* target = mShared.GetSlotTarget(inSignal.mDest);
        // Thrown rather than returned, so that the handler at the end logs it along with the
        // conversion errors.
        if (target == nullptr)
            throw std::runtime_error("'" + inSignal.mDest + "' not found in components and actions.");
        const std::vector<std::string> pieces = SplitString(inSignal.mValue, "|", false);
        DeclarativeUI::SignalSlotEntry slot;
        if (!target->GetSlot(inSignal.mSlot, slot))
        {
            TLOG_AT(kTutorialActionCategory, eLogError, "Tutorials - [SendPreSignal] slot doesn't exist : " << inSignal.mSlot);
            return false;
        }
        // Used when the number of pieces does not fit the signature; the slot is then not called.
        const auto wrongCount = [&] {
            TLOG_AT(kTutorialActionCategory, eLogError, "Tutorials - [SendPreSignal] Couldn't send signal to" << inSignal.mDest);
            return false;
        };
        const auto& p = pieces;
        switch (slot.mType)
        {
        case DeclarativeUI::e_void_void:
            return EmitPreSignal("void", *target, inSignal, mPreVoid);
        case DeclarativeUI::e_void_int:
            // Only the first piece is used and further ones are ignored: "4|9" sends 4. The single
            // double case does the same.
            return p.empty() ? wrongCount() : EmitPreSignal("int", *target, inSignal, mPreInt, std::stoi(p[0]));
        case DeclarativeUI::e_void_int_int:
            return p.size() != 2 ? wrongCount()
                                 : EmitPreSignal("int_int", *target, inSignal, mPreIntInt, std::stoi(p[0]), std::stoi(p[1]));
        case DeclarativeUI::e_void_int_float:
            return p.size() != 2 ? wrongCount()
                                 : EmitPreSignal("int_float", *target, inSignal, mPreIntFloat, std::stoi(p[0]),
                                                 std::stof(p[1]));
        case DeclarativeUI::e_void_string:
            // The whole value goes out unsplit, so a "|" in the text survives: "a|b" arrives as
            // one string here and as two in the case below.
            return EmitPreSignal("string", *target, inSignal, mPreString, inSignal.mValue);
        case DeclarativeUI::e_void_string_string:
            return p.size() != 2 ? wrongCount()
                                 : EmitPreSignal("string_string", *target, inSignal, mPreStringString, p[0], p[1]);
        case DeclarativeUI::e_void_string_int:
            return p.size() != 2 ? wrongCount()
                                 : EmitPreSignal("string_int", *target, inSignal, mPreStringInt, p[0], std::stoi(p[1]));
        case DeclarativeUI::e_void_string_int_int:
            return p.size() != 3 ? wrongCount()
                                 : EmitPreSignal("string_int_int", *target, inSignal, mPreStringIntInt, p[0],
                                                 std::stoi(p[1]), std::stoi(p[2]));
        case DeclarativeUI::e_void_double:
            return p.empty() ? wrongCount() : EmitPreSignal("double", *target, inSignal, mPreDouble, std::stod(p[0]));
        case DeclarativeUI::e_void_double_double:
            return p.size() != 2 ? wrongCount()
                                 : EmitPreSignal("double_double", *target, inSignal, mPreDoubleDouble, std::stod(p[0]),
                                                 std::stod(p[1]));
        case DeclarativeUI::e_void_double_int:
            return p.size() != 2 ? wrongCount()
                                 : EmitPreSignal("double_int", *target, inSignal, mPreDoubleInt, std::stod(p[0]),
                                                 std::stoi(p[1]));
        default:
            // No pre-signal has this signature: nothing to call, and the step goes on.
            return true;
        }
    }
    catch (const std::exception& inError)
    {
        // Exceptions thrown by the called slot end up here too, so a failing slot stops the step
        // like a missing one.
        TLOG_AT(kTutorialActionCategory, eLogError, "Tutorials - [SendPreSignal] Slot destination doesn't exist " << inError.what());
        return false;
    }
}
} // namespace Talvesk::JuceTalveskLib::Tutorials
