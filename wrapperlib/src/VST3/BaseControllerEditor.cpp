// The controller's editor: the component tree built once from the GUI description and kept
// for the controller's life, the views that show it, the per-slot UI builders and GUI-shown
// flags, and the tasks waiting for an editor.
#include "constants/ControllerCoreConstants.h"
#include "constants/DeveloperToolStatics.h"
#include "wrapperlib/src/VST3/ControllerPerformance.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/DeclarativeUI/GlContextDriver.h"
#include "jucetalvesklib/src/graphics/GL/DriverWarmUp.h"
#include "jucetalvesklib/src/Midi/IMidiAssignmentManager.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/graphics/ALookAndFeel.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "jucetalvesklib/src/widgets/opengl/BlurableComponent.h"
#include "wrapperlib/src/GUI/GuiParamSeams.h"
#include "wrapperlib/src/Midi/Controllers/OutputHWManager.h"
#include "wrapperlib/src/GUI/NKSColorUpdaterTimer.h"
#include "wrapperlib/src/GUI/SlotGuiGraft.h"
#include "wrapperlib/src/GUI/SlotUIBuilders.h"
#include "wrapperlib/src/GUI/ZudadEditorContent.h"
#include "wrapperlib/src/GUI/ZudadViewComp.h"
#include "wrapperlib/src/LogCategories.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/VST3/ControllerMidi.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/Preferences.h"
#include "wrapperlib/src/Presets/PresetManager.h"
#include "wrapperlib/src/Remote/NKSHostNotifier.h"
#include "wrapperlib/src/Remote/NKSKeyColours.h"
#include "wrapperlib/src/VST3/AAXZudadBaseView.h"
#include "wrapperlib/src/VST3/ControllerMidi.h"
#include "wrapperlib/src/VST3/HostDetection.h"
#include "wrapperlib/src/VST3/InternalParamReactions.h"
#include "wrapperlib/src/VST3/StandaloneHostLink.h"
#include "wrapperlib/src/VST3/ZudadBaseView.h"

namespace Talvesk::WrapperLib
{
using namespace Steinberg;

namespace
{
using LogCategories::kDescriptionCategory;
using LogCategories::kExitCategory;
using LogCategories::kGuiCategory;
using LogCategories::kInitCategory;
using LogCategories::kInternalCategory;
// Positions of the parameters the editor writes.
constexpr uint32_t kGuiSizeKnownIndex = 6;
constexpr uint32_t kAntiAliasingKnownIndex = 7;
constexpr uint32_t kFrameLimiterKnownIndex = 8;
// Reserved indices are looked up through GetReservedInternalId, the known ones above through
// GetKnownParamId, so the two sets of numbers are not interchangeable. The callers test either
// lookup's result before writing, because a controller may lack the parameter.
constexpr uint32_t kGuiVisibleReservedIndex = 14;
constexpr uint32_t kPluginHostTypeReservedIndex = 15;
// createView multiplies the host type by this to get a normalized value: type 10 is written as
// about 0.2128 and type 47 as about 1.0.
constexpr float kHostTypeScale = 0.021276595f; // one 47th per host kind
// A root the description gave no size (a failed build) still shows its error.
constexpr int kFallbackWidth = 800;
// BuildGUI uses this pair when no builder could be made, and when the built root has a width or
// height of zero or less. A root of 1200 by 0 becomes 800 by 600, so both sides are replaced, not
// just the bad one.
constexpr int kFallbackHeight = 600;
} // namespace

// One object stands behind three interfaces: it makes the view's content, answers that content's
// questions about the GUI and serves the widgets' parameter controllers. Editor() creates it on
// first use, and it stays while roots, builders and views come and go, so whatever must survive a
// rebuild belongs here.
struct BaseController::EditorState : IEditorContentFactory, IEditorContentHost, IGuiParamContext
{
    explicit EditorState(BaseController& inController) : mController(inController) {}

    // The widgets' parameter controllers reach MIDI learn here: a press picks its parameter as
    // the learn target. The mapping marks keep their neutral answers.
    void SetLastSelectedParameterId(int32_t inParamId, bool inFirst, bool inSecond, void*) override
    {
        // Without a ControllerMidi as the MIDI manager the press is dropped, since the cast then
        // yields null.
        if (auto* midi = dynamic_cast<ControllerMidi*>(mController.GetMidiConfigManager()))
            midi->SetLastSelectedParameterId(inParamId, inFirst, inSecond);
    }
    bool IsMidiAssignModeOn() const override
    {
        const auto* midi = dynamic_cast<const ControllerMidi*>(mController.GetMidiConfigManager());
        return midi != nullptr && midi->IsMidiLearnActive();
    }
    // From here to ForwardSecondQuery the answers are constants: -1 where a parameter id is asked
    // for, false for the flags, and notifications are ignored.
    int32_t GetTransferTargetParamId() const override { return -1; }
    void OnGuiValueChanged(int32_t, void*) override {}
    void OnGuiGestureBegin(int32_t, void*) override {}
    void OnGuiGestureEnd(int32_t, void*) override {}
    bool GetMappingIndexOfParam(int32_t, int32_t&) const override { return false; }
    bool IsMappedToMacro(int32_t) const override { return false; }
    bool IsMappedToUnassignableTarget(int32_t) const override { return false; }
    int32_t GetMapAssignTargetParamId() const override { return -1; }
    void ForwardNotice() override {}
    bool ForwardQuery() override { return false; }
    bool ForwardSecondQuery() override { return false; }

    // The content receives this state as its host, which is how a view reaches the shared root and
    // builder. The root itself stays owned here, so closing a view does not cost a new build.
    std::unique_ptr<IEditorContent> CreateContent(ZudadBaseView& inView) override
    {
        return std::make_unique<ZudadEditorContent>(inView, *this);
    }

    // A borrowed pointer: BuildGUI and TerminateEditor destroy the root behind it, so callers must
    // ask again after either of them.
    ZudadViewComp* GetRootView() override { return mRoot.get(); }
    // The instrument each part slot shows (empty: none).
    std::array<std::string, SlotUIBuilders::kSlotCount> mSlotInstruments;
    // Slot 0 is the main GUI and slots from 1 up are the parts. This is null before the first
    // build and after TerminateEditor.
    ZudadUIBuilder* GetMainBuilder() override { return mBuilders.mBuilders[0].get(); }
    // False after a failed build as well, although a root with the fallback size may exist then.
    // Test GetRootView to learn whether there is something to show.
    bool IsGuiBuilt() const override { return mBuildStatus; }
    void SetGuiVisible(bool inVisible) override { mController.SetGuiVisible(inVisible); }
    bool IsStandalone() const override { return mController.IsStandaloneHost(); }
    bool IsEffectProduct() const override { return mController.IsEffectProduct(); }
    bool RebuildGui() override
    {
        // The view shows the new root once it is made again.
        return mController.RebuildGUI();
    }
    IUndoSystem* GetUndoSystem() override { return mController.GetUndoSystem(); }
    // The mappings and macros of the current slot from their defaults again.
    void Automap() override
    {
        if (mController.mParamMappingMgr)
            mController.mParamMappingMgr->LoadCurrentSlot(ChangeSource::kProgram, true, true, false,
                                                          0);
    }
    void PlayKeyboardNote(int32_t inNote, bool inOn, bool inForce) override
    {
        mController.PlayKeyboardNote(inNote, inOn, inForce);
    }

    BaseController& mController;
    // Builders first: their widgets live in the root's tree.
    std::unique_ptr<ZudadViewComp> mRoot;
    // Members are destroyed in reverse order of declaration. Standing after mRoot is what lets the
    // builders go before the root even where nobody resets them by hand, so keep the two in this
    // order.
    SlotUIBuilders mBuilders;
    // Atomic, so IsSlotGuiShown can read a flag without a lock. Entry 0 follows the view being
    // attached and removed; the part entries follow BuildSlotGUI and ClearSlotGUI, and
    // SetGuiVisible for the current part.
    std::array<std::atomic<bool>, SlotUIBuilders::kSlotCount> mGuiShown{};
    // Filled by QueueGuiTask and emptied by createView, first in, first out. No lock guards it, so
    // adding and draining must not overlap.
    std::deque<std::function<void(BaseController&)>> mTasks;
    // The message thread's timers reach the view through this: it is cleared there, as the
    // view's content goes, not later by the view's last destructor on the host's thread.
    void ContentGoing(ZudadBaseView& inView) override
    {
        // The content of an earlier view may go after a newer view was made; the newer view's
        // pointer must then stay.
        if (mPlugView != &inView)
            return;
        mPlugView = nullptr;
        // Kept as the EditorView base pointer because editorDestroyed receives that type, and a
        // base's address can differ from that of the whole object. It is compared there and not
        // dereferenced.
        mGoneView = static_cast<const Steinberg::Vst::EditorView*>(&inView);
    }

    // Not owned. createView sets it; ContentGoing and editorDestroyed clear it. Null means no
    // editor is open, and then RebuildGUI and ApplyGuiSizeSetting do nothing.
    ZudadBaseView* mPlugView = nullptr;
    // The view whose content went and whose destruction has not reached the controller yet.
    const Steinberg::Vst::EditorView* mGoneView = nullptr;
    bool mBuildStatus = false;
    // Goes up with each BuildGUI call, whether or not the build succeeds.
    int32_t mBuildCount = 0;
    // The editor's settings outlive its roots: a rebuilt root takes them over.
    struct RenderSettings
    {
        // HandleEditorSettingsRow stores here first and then tells the root if there is one, so a
        // change made before the first build is not lost: BuildGUI passes both values to the new
        // root.
        bool mAntiAliasing = false;
        int32_t mFrameRate = UI::GlContextDriver::kDefaultFrameRate;
    } mRenderSettings;
    // Empty means nothing to apply, and ApplyGuiSizeSetting then leaves the size alone.
    std::string mSizeSetting; // the item name of "GUI Size" last applied
    // Its callback holds a bare controller pointer, so the timer has to stop before the controller
    // goes; TerminateEditor and the deleter both reset it.
    std::unique_ptr<NKSColorUpdaterTimer> mNksTimer;
    // What each part slot's GUI moved into the main GUI.
    std::array<SlotGuiGraft, SlotUIBuilders::kSlotCount> mGrafts;
    // When set, it replaces the display lookup in GetEditorWorkArea entirely, an empty result
    // included.
    std::function<std::optional<EditorWorkArea>()> mWorkAreaProvider;
};

// Takes the editor apart in a fixed order on the message thread: the root lets go of its view,
// then the builders go, the timer, the root and last the state itself.
void BaseController::EditorStateDeleter::operator()(EditorState* inState) const
{
    // The components go on the message thread; the task holds them if it runs late.
    auto holder = std::make_shared<std::unique_ptr<EditorState>>(inState);
    // The unique_ptr sits inside a shared_ptr so that the lambda stays copyable, which it would
    // not be with the unique_ptr captured directly. Whichever copy runs, there is one owner of the
    // state.
    RunOnMessageThreadHook(
        [holder]
        {
            EditorState& state = **holder;
            // Done while the root is still whole, so that it keeps no pointer to a view during the
            // teardown below.
            if (state.mRoot)
                state.mRoot->SetBaseView(nullptr);
            for (auto& builder : state.mBuilders.mBuilders)
                builder.reset();
            state.mNksTimer.reset();
            state.mRoot.reset();
            // Must stay the last step: it deletes the object that the reference named state refers
            // to.
            holder->reset();
        },
        kLifecycleHopTimeoutMs);
}

// Empties the editor but keeps the EditorState, so a view the host still holds finds a living
// content host. A later createView would see no root and build again.
void BaseController::TerminateEditor()
{
    if (!mEditor)
        return;
    EditorState& editor = *mEditor;
    // The host still holds its view (and through it this controller): it stays open, empty.
    auto* content = editor.mPlugView != nullptr
                        ? dynamic_cast<ZudadEditorContent*>(&editor.mPlugView->GetContent())
                        : nullptr;
    if (editor.mPlugView != nullptr)
        TLOG(kInternalCategory, eLogError, "PlugView should have been released before terminate");
    // Either the open content releases the root or the root is told directly that it has no view.
    // Both must come before the tree is destroyed.
    if (content != nullptr)
        content->ReleaseRoot();
    else if (editor.mRoot)
        editor.mRoot->SetBaseView(nullptr);
    // Parts first, starting at 1: their GUIs hang in the main tree, and ClearSlotGUI needs that
    // tree alive to hand moved parts back.
    for (uint32_t slot = 1; slot < SlotUIBuilders::kSlotCount; ++slot)
        if (editor.mBuilders.mBuilders[slot])
        {
            ClearSlotGUI(slot, true);
            // ClearSlotGUI resets the builder only when it finds the slot's container in the main
            // GUI; this covers the case where it does not.
            editor.mBuilders.mBuilders[slot].reset();
        }
    // The main builder goes after the parts, whose clearing works on the main tree, and before the
    // root that holds its widgets.
    editor.mBuilders.mBuilders[0].reset();
    editor.mRoot.reset();
    editor.mBuildStatus = false;
    editor.mNksTimer.reset();
}

// Creates the state on first use, which makes the result valid at any time. Code that merely asks
// a question tests mEditor instead, so that a query does not bring an editor state into being.
BaseController::EditorState& BaseController::Editor()
{
    if (!mEditor)
        mEditor.reset(new EditorState(*this));
    return *mEditor;
}

// Never null, and stable over rebuilds: the builders inside are replaced, the holder is not.
SlotUIBuilders* BaseController::GetSlotUIBuilders()
{
    return &Editor().mBuilders;
}

// Replaces the slot's builder and returns a borrowed pointer that lasts until the slot is built or
// cleared again. The slot range and the MIDI manager are checked before the old builder is
// touched, so those two failures leave it in place.
UIBuilder* BaseController::CreateUIBuilder(juce::Component* inComponent, uint32_t inSlot)
{
    if (inSlot >= SlotUIBuilders::kSlotCount)
        return nullptr;
    auto* midi = dynamic_cast<JuceTalveskLib::IMidiAssignmentManager*>(GetMidiConfigManager());
    if (midi == nullptr)
    {
        TLOG(kGuiCategory, eLogError, "no MIDI assignment manager: no UI builder for slot " << inSlot);
        return nullptr;
    }
    auto& slot = Editor().mBuilders.mBuilders[inSlot];
    // A separate step because a plain assignment would construct the new builder while the old one
    // still lives; this way a slot never has two at a time.
    slot.reset();
    slot = MakeUIBuilder(*midi, dynamic_cast<JuceTalveskLib::DeclarativeUI::SmartComponent*>(inComponent),
                         static_cast<int32_t>(inSlot));
    if (slot)
        slot->SetGuiParamContext(&Editor());
    // The slot's sample loaders and browsers work on its samples manager, when it has one.
    if (SlotActions* actions = GetSlotActionsOf(0, inSlot))
        slot->SetSamplesManager(actions->mSamplesManager.get());
    return slot.get();
}

std::unique_ptr<ZudadUIBuilder>
BaseController::MakeUIBuilder(JuceTalveskLib::IMidiAssignmentManager& inMidi,
                              JuceTalveskLib::DeclarativeUI::SmartComponent* inRoot, int32_t inSlot)
{
    // BuildGUI and BuildSlotGUI cast the result of CreateUIBuilder statically to ZudadUIBuilder.
    // That holds because of this return type, so an override may return a derived builder but
    // nothing unrelated.
    return std::make_unique<ZudadUIBuilder>(*this, inMidi, inRoot, inSlot);
}

// Answers false for a slot out of range and before any editor state exists, without creating one.
bool BaseController::IsSlotGuiShown(uint32_t inSlot) const
{
    return mEditor && inSlot < SlotUIBuilders::kSlotCount && mEditor->mGuiShown[inSlot].load();
}

ZudadViewComp* BaseController::GetRootViewComp() const
{
    return mEditor ? mEditor->mRoot.get() : nullptr;
}

// No reference is added for the caller. The pointer is null as soon as the view's content has
// gone, even if the host has not released the view yet.
IPlugView* BaseController::GetPlugView() const
{
    return mEditor ? mEditor->mPlugView : nullptr;
}

// Two equal readings mean that BuildGUI was not entered in between, so component pointers taken at
// the first one were not lost to a rebuild.
int32_t BaseController::GetGuiBuildCount() const
{
    return mEditor ? mEditor->mBuildCount : 0;
}

// The task runs in the next createView, after the view exists and the values were broadcast. One
// queued while an editor is already open waits for the next createView too.
void BaseController::QueueGuiTask(std::function<void(BaseController&)> inTask)
{
    Editor().mTasks.push_back(std::move(inTask));
}

namespace
{
// The editor's message when the resources in the bundle are not those this build was made
// with (the texts must match byte for byte); empty when they match.
std::string ResourcesVersionMismatch(const std::string& inCompiled, const std::string& inResources)
{
    // A missing parameter table reaches this as an empty resources version, so "1.2.0" against ""
    // counts as a mismatch and the message shows empty brackets.
    if (inCompiled == inResources)
        return {};
    return "The instrument version (" + inCompiled + ") does not match its resources version (" +
           inResources +
           ").\n\nTo resolve this issue:\n"
           "- Open the Talvesk installer application and check the folders in its "
           "preferences.\n"
           "- Make sure the VST paths matches the plugin folder defined in your DAW.\n"
           "- Reinstall the instrument from the Talvesk installer application.";
}
} // namespace

// Replaces the main GUI and reports whether the description was built. A root with a usable size
// exists afterwards even when the result is false, because the editor needs something on which to
// show the error. It does not tell an open view about the new root; RebuildGUI does that.
bool BaseController::BuildGUI(bool inCaseCheck)
{
    EditorState& editor = Editor();
    ++editor.mBuildCount;
    // The part slots' GUIs live in the old main GUI: they go first, with their moved parts.
    for (uint32_t slot = 1; slot < SlotUIBuilders::kSlotCount; ++slot)
        if (editor.mBuilders.mBuilders[slot])
            ClearSlotGUI(slot, true);
    // The built slots have returned their parts by now. Each graft is still told to forget,
    // including those of slots without a builder, because the widgets of the old tree are about to
    // be destroyed.
    for (SlotGuiGraft& graft : editor.mGrafts)
        graft.Forget();
    // The old root lets go of the view before its builders and tree are destroyed.
    if (editor.mRoot)
        editor.mRoot->SetBaseView(nullptr);
    for (auto& builder : editor.mBuilders.mBuilders)
        builder.reset();
    // The new root is constructed before the assignment destroys the old one. From here on,
    // pointers into the old tree are invalid.
    editor.mRoot = std::make_unique<ZudadViewComp>();
    editor.mRoot->SetMultisampling(editor.mRenderSettings.mAntiAliasing);
    editor.mRoot->SetFrameRate(editor.mRenderSettings.mFrameRate);
    // The recorder outlives the editor's root, whose context stops rendering before it goes.
    if (ControllerPerformance* performance = GetPerformance())
        editor.mRoot->SetFrameStatisticsSink(
            [performance](const UI::GlFrameStatistics& inFrame)
            { performance->PushRenderFrame(inFrame.mLockMs, inFrame.mRenderMs); });
    // Cleared before the first early return, so that IsGuiBuilt cannot go on reporting the success
    // of the previous build.
    editor.mBuildStatus = false;
    auto* builder = static_cast<ZudadUIBuilder*>(CreateUIBuilder(editor.mRoot.get(), 0));
    if (builder == nullptr)
    {
        // createView derives the view's rectangle from the root, so even this path gives it a
        // size.
        editor.mRoot->setSize(kFallbackWidth, kFallbackHeight);
        return false;
    }
    // These settings go in before BuildUI, so that they are in force while the description is
    // read.
    builder->SetPerformanceRecorder(GetPerformanceRecorder());
    builder->SetNksHost(mNksHost != nullptr);
    builder->SetHostCode(mHostFamily);
    // The case check adds the bit of value 4 to the 2 that part GUIs are built with as well.
    builder->SetFlags(inCaseCheck ? 6u : 2u);
    if (mGUIXML.empty())
        TLOG(kDescriptionCategory, eLogError, "[XML] File not found " << mInstrumentName << "_gui.xml");
    // Stays false when BuildUI throws. The exception is held here, so a bad description ends in
    // the fallback size and an error text instead of leaving the function half done.
    bool built = false;
    try
    {
        built = builder->BuildUI(mGUIXML, "", "", false, nullptr);
    }
    catch (const std::exception& inError)
    {
        TLOG(kGuiCategory, eLogError, "GUI build failed: " << inError.what());
    }
    if (!built)
        TLOG(kGuiCategory, eLogError, "GUI build failed: " << builder->GetLastError());
    // Shown by the editor; the build's result stands.
    const InstrumentParamDesc* table = GetMainInstrumentParamDesc();
    const std::string mismatch = ResourcesVersionMismatch(
        mIdentity.mVersion, table != nullptr ? table->GetInstrumentVersionGenerated() : "");
    // A mismatch changes the text the editor shows, not the returned result. It is set after the
    // log line above, which therefore still carries the builder's own error.
    if (!mismatch.empty())
    {
        TLOG(kInitCategory, eLogError, mismatch);
        if (!IsWrapperLibTestBinary())
            builder->SetLastError(mismatch);
    }
    // Asked after the build because the description is what normally gives the root its size.
    if (editor.mRoot->getWidth() <= 0 || editor.mRoot->getHeight() <= 0)
        editor.mRoot->setSize(kFallbackWidth, kFallbackHeight);
    // Stored before EmitGuiLoaded, so a listener that asks IsGuiBuilt gets the result of this
    // build.
    editor.mBuildStatus = built;
    editor.mRoot->EmitGuiLoaded();
    StartKeyboardFocusTimer();
    return built;
}

// With no view open nothing is stored here; createView fetches the host from the standalone link
// instead. A null host detaches the current one.
void BaseController::ShareStandaloneHostWithView(IStandaloneHost* inHost)
{
    if (!mEditor || mEditor->mPlugView == nullptr)
        return;
    if (inHost == nullptr)
        mEditor->mPlugView->ClearHost();
    else
        mEditor->mPlugView->SetHost(inHost);
}

void BaseController::FocusFirstStartPopup()
{
    // The root outlives the views, so its existence alone does not mean that a popup could be seen
    // and take the focus.
    if (!mEditor || mEditor->mPlugView == nullptr || !mEditor->mRoot)
        return;
    FocusFirstStartPopupIn(*mEditor->mRoot);
}

// Builds the main GUI again under an open view and joins the two. Without an open view it does
// nothing and returns false. False can also mean that the build failed, in which case the view
// still shows the new root with its error.
bool BaseController::RebuildGUI()
{
    if (!mEditor || mEditor->mPlugView == nullptr)
        return false;
    // Both ways out below clear this mark again, the exception path included.
    SetSlotBusy(true);
    if (mPresetManager)
        mPresetManager->SetUiRebuildPending(true);
    bool rebuilt = false;
    try
    {
        // The browser view of the old tree lets the controller go before the tree does, so
        // that the new tree's view binds and no filter column keeps a view about to go.
        if (mPresetManager && mPresetManager->HasPresetBrowserController())
            if (auto* browser = dynamic_cast<JuceTalveskLib::PresetBrowserController*>(
                    &mPresetManager->GetPresetBrowserController()))
                browser->SetBrowserShown(false);
        rebuilt = BuildGUI(false);
        // BuildGUI destroyed the root this content was showing, so it must take the new one before
        // anything else uses the view.
        if (auto* content = dynamic_cast<ZudadEditorContent*>(&mEditor->mPlugView->GetContent()))
            content->AdoptRoot();
        // The AAX view was given the old root when it was constructed and has to be pointed at the
        // new one to go on reporting control touches.
        if (auto* aax = dynamic_cast<AAXZudadBaseView*>(mEditor->mPlugView))
            aax->ListenTo(mEditor->mRoot.get());
        // The widgets are new and get the current values through this broadcast. It runs once the
        // view and root are joined.
        BroadcastSlotParameters(0, ChangeSource::kProgram);
        if (OutputHWManager* hardware = GetHardwareManager())
            hardware->RebuildSysexBrowserForEditor();
    }
    catch (...)
    {
        SetSlotBusy(false);
        throw;
    }
    SetSlotBusy(false);
    return rebuilt;
}

bool BaseController::BuildSlotGUI(uint32_t inSlot, const std::string& inInstrument,
                                  bool /*inCaseCheck*/)
{
    // Slot 0 is the main GUI, which BuildGUI makes; a part GUI needs that one as its surroundings.
    if (inSlot == 0 || inSlot >= SlotUIBuilders::kSlotCount)
        return false;
    EditorState& editor = Editor();
    std::atomic<bool>& busy = mSlots[0][inSlot].mBusy;
    busy.store(true);
    Resources& resources = *Resources::GetInstance();
    // A copy, taken before the file lookup and the build. Restore keeps a reference to it, so it
    // must be declared before restore in order to outlive it.
    const std::string resourcesFolder = resources.GetResourcesFolder();
    // Every way out: the slot is free again and the main resources are current.
    struct Restore
    {
        std::atomic<bool>& mBusy;
        Resources& mResources;
        const std::string& mFolder;
        ~Restore()
        {
            // The folder comes first and the flag second, so the slot is not reported free while
            // the part's resources may still be the current ones.
            mResources.AddNewResourcesPath(mFolder);
            mBusy.store(false);
        }
    } restore{busy, resources, resourcesFolder};

    const std::string fileName = inInstrument + "_gui.xml";
    std::string folder;
    if (!resources.FindFile(fileName, folder, true) || !editor.mRoot)
        return false;
    // Slot 3 looks for a container named "Slot 3 View" in the main GUI and fills it with an
    // adapter named "Slot 3 View Comp".
    const std::string slotName = "Slot " + std::to_string(inSlot);
    JuceTalveskLib::DeclarativeUI::SmartComponent* container =
        editor.mRoot->GetChild(slotName + " View", true);
    if (container == nullptr)
    {
        TLOG(kGuiCategory, eLogError, "The GUI file does not contain any instrument View");
        return false;
    }
    // A GUI built before gives its moved parts back before its tree goes.
    if (ZudadUIBuilder* previous = editor.mBuilders.mBuilders[inSlot].get())
    {
        // Order matters: the main GUI's parts leave the old tree, the GL context is closed for the
        // container, the builder goes, and only then are the children removed.
        editor.mGrafts[inSlot].GiveBack(*previous, editor.mRoot.get());
        editor.mRoot->CloseOpenGLContextFor(*container);
    }
    editor.mBuilders.mBuilders[inSlot].reset();
    container->ClearChildren();
    // Its subtree is told of the root's OpenGL context, though it comes after the context.
    auto adapter =
        std::make_unique<JuceTalveskLib::Widgets::BaseViewOpenGLAdapter>(slotName + " View Comp");
    // The adapter starts with the container's size so that the build has an area to lay out in.
    // Its height is read back after the build.
    adapter->setBounds(0, 0, container->getWidth(), container->getHeight());
    ZudadUIBuilder* main = editor.GetMainBuilder();
    // Read from the main GUI so that the part can be brought to the same resolution once it is
    // built. Empty when there is no main builder, and then the part keeps its own.
    const std::string resolution = main != nullptr ? main->GetShared().mCurrentResolution : "";
    // Held in an optional so that the mark can end right after BuildUI. On the early return below
    // its destructor ends it.
    std::optional<SlotContainerBuildMark> buildMark(std::in_place, *container);
    // What the instrument's GUI leaves unset comes from the container's look.
    adapter->SetParentDrawable(container);
    auto* builder = static_cast<ZudadUIBuilder*>(CreateUIBuilder(adapter.get(), inSlot));
    if (builder == nullptr)
        return false;
    builder->SetPerformanceRecorder(GetPerformanceRecorder());
    builder->SetMainRoot(editor.mRoot.get());
    // That instrument's description lays its bottom row out by this padding when hosted.
    if (inInstrument == "Harnel V")
        builder->GetShared().AddDoubleConstant("SOLVARRA_BOTTOM_PADDING", 30.0, true);
    builder->SetHostedSlot(true);
    builder->SetFlags(2u);
    if (mPresetManager)
        mPresetManager->AddStatsEventContent("GUI", "Open Instrument", inInstrument, 1);
    bool built = false;
    try
    {
        // With the folder the lookup found and an instrument named X, the path is
        // folder/X_gui.xml. Unlike the main build, the instrument name is passed along too.
        built = builder->BuildUI((std::filesystem::path(folder) / fileName).string(), inInstrument,
                                 "", false, nullptr);
    }
    catch (const std::exception& inError)
    {
        TLOG(kGuiCategory, eLogError, "GUI build of " << inInstrument << " failed: " << inError.what());
    }
    // Ended before the sizes are changed and parts are moved, so the mark covers the build alone.
    buildMark.reset();
    if (built)
    {
        // Comes before the height is read below, because the resolution can change the adapter's
        // size.
        if (!resolution.empty())
            builder->SetResolution(resolution);
        // The height follows the instrument, the width stays the container's. A container of 1000
        // by 600 with an adapter 720 high becomes 1000 by 720, and the adapter then fills it.
        container->setSize(container->getWidth(), adapter->getHeight());
        adapter->setBounds(0, 0, container->getWidth(), container->getHeight());
        // Runs when the part was built. A graft that fails turns the result to false, although the
        // part's tree is still put in place below.
        if (main != nullptr)
            built = editor.mGrafts[inSlot].Graft(*main, *builder, inSlot) && built;
    }
    else
        TLOG(kGuiCategory, eLogError, "GUI build of " << inInstrument << " failed: "
                                                      << builder->GetLastError());
    // From here the adapter is a raw pointer entered in two lists, JUCE's child list and the
    // container's own. JUCE does not take ownership of components added this way.
    auto* shown = adapter.release();
    container->addAndMakeVisible(shown);
    container->AddChild(shown);
    BroadcastSlotParameters(inSlot, ChangeSource::kProgram);
    container->repaint();
    container->LayoutChildren();
    // Recorded after a failed build as well. UpdateSlotGUI clears the slot in that case, which
    // empties the name, so the next edit of the slot tries the build again.
    editor.mSlotInstruments[inSlot] = inInstrument;
    editor.mGuiShown[inSlot].store(true);
    if (const auto id = GetReservedInternalId(kGuiVisibleReservedIndex, inSlot))
        SetParamValue(ChangeSource::kProgram, *id, ParamValue(1.0f));
    return built;
}

// Removes a slot's GUI and returns whether it was shown before. The name and the shown flag are
// reset even when there is no root or container, so the bookkeeping does not depend on finding the
// widgets.
bool BaseController::ClearSlotGUI(uint32_t inSlot, bool inResetGuiVisible)
{
    if (inSlot >= SlotUIBuilders::kSlotCount || !mEditor)
        return false;
    EditorState& editor = *mEditor;
    // An empty name makes UpdateSlotGUI see a change next time, which is what brings a cleared GUI
    // back.
    editor.mSlotInstruments[inSlot].clear();
    if (editor.mRoot)
    {
        auto& builder = editor.mBuilders.mBuilders[inSlot];
        // The moved parts go home first: they are deleted with the instrument's tree.
        if (builder && inSlot != 0)
            editor.mGrafts[inSlot].GiveBack(*builder, editor.mRoot.get());
        if (auto* container =
                editor.mRoot->GetChild("Slot " + std::to_string(inSlot) + " View", true))
        {
            // Its GL widgets free what they hold in the root's context before they go.
            editor.mRoot->CloseOpenGLContextFor(*container);
            // The builder's actions go before the components they follow.
            builder.reset();
            container->ClearChildren();
        }
        // Placed after the tree is gone: an image still held by a widget counts as used and would
        // stay in the cache.
        JuceTalveskLib::TalveskImageManager::GetInstance()->ReleaseImages();
        juce::ImageCache::releaseUnusedImages();
    }
    const bool previous = editor.mGuiShown[inSlot].exchange(false);
    // While the controller terminates the parameter is left as it is; the flag above has been
    // cleared all the same.
    if (inResetGuiVisible && !mTerminating.load())
        if (const auto id = GetReservedInternalId(kGuiVisibleReservedIndex, inSlot))
            SetParamValue(ChangeSource::kProgram, *id, ParamValue(0.0f));
    return previous;
}

// Makes the slot show the instrument of the current preset. It builds again only when the
// instrument differs from the one shown, but the slot events are sent either way.
void BaseController::UpdateSlotGUI(uint32_t inSlot)
{
    if (inSlot == 0 || inSlot >= SlotUIBuilders::kSlotCount || !mEditor || !mEditor->mRoot ||
        !mPresetManager)
        return;
    const auto& parts = mPresetManager->GetCurrentPreset().mPartIds;
    // Slot n belongs to the entry n - 1, because slot 0 has none: slot 2 reads parts[1] and needs
    // at least two entries.
    if (parts.size() < inSlot)
        return;
    const uint32_t instrument = parts[inSlot - 1].mInstrumentId;
    // Zero stands for a part without an instrument; whatever the slot shows is left alone.
    if (instrument == 0)
        return;
    EditorState& editor = *mEditor;
    const std::string name = Talvesk::GetCatalogueName(static_cast<int32_t>(instrument));
    const bool change = name != editor.mSlotInstruments[inSlot];
    // Throws before anything changed when there is no browser controller.
    JuceTalveskLib::IPresetBrowserController& browser = mPresetManager->GetPresetBrowserController();
    editor.mRoot->EmitCurrentSlotEdited(static_cast<int>(inSlot));
    bool failed = false;
    if (change)
    {
        ClearSlotGUI(inSlot, true);
        const auto* known = dynamic_cast<JuceTalveskLib::PresetBrowserController*>(&browser);
        // The splash appears before the build, since building blocks this thread. The name comes
        // from the browser controller when it is the known type, else from the catalogue.
        editor.mRoot->ShowSplash(known != nullptr ? known->GetInstrumentDisplayName(instrument)
                                                  : Talvesk::GetInstrumentName(static_cast<int32_t>(instrument)));
        if (!BuildSlotGUI(inSlot, name, false))
        {
            TLOG(kGuiCategory, eLogError, "Building gui failed for " << name);
            // Takes the unfinished tree out again and forgets its name, so the same instrument is
            // not mistaken for one already shown.
            ClearSlotGUI(inSlot, true);
            failed = true;
        }
    }
    editor.mRoot->EmitSlotLoaded();
    editor.mRoot->ShowSplash("");
    // Sent last, after the slot-loaded event and the end of the splash, so those do not follow the
    // failure.
    if (failed)
        editor.mRoot->EmitCurrentGuiBuildInvalid();
}

void BaseController::PreparePartEditor(int32_t inPart)
{
    // Part 0 has no editor of its own. The test also keeps negative numbers from turning into huge
    // slot numbers in the cast below.
    if (inPart <= 0)
        return;
    // The preset manager goes on whatever the editor makes of it.
    const auto update = [](BaseController& ioController, int32_t inSlot)
    {
        try
        {
            // May throw, for instance when there is no preset browser controller. Non-standard
            // exceptions are not caught here.
            ioController.UpdateSlotGUI(static_cast<uint32_t>(inSlot));
        }
        catch (const std::exception& inError)
        {
            TLOG(kGuiCategory, eLogError, "part editor " << inSlot << ": " << inError.what());
        }
    };
    if (IsMessageThreadHook())
    {
        // Already on the right thread: the GUI is up to date when this returns, whereas the posted
        // path below returns first.
        update(*this, inPart);
        return;
    }
    // A load that ended on the loader thread: the GUI follows on the message thread.
    addRef();
    // The reference taken above keeps the controller alive until the posted call has run. If
    // posting fails the call will never come, so the reference is given back here; each path
    // releases exactly once.
    if (!juce::MessageManager::callAsync(
            [this, inPart, update]
            {
                update(*this, inPart);
                // Last in the call, because it may be the final reference and destroy the
                // controller.
                release();
            }))
        release();
}

// Does nothing when the sample rate is supported. Otherwise it shows the popup if a main GUI
// exists and, with or without one, tells the host that the latency changed.
void BaseController::ShowUnsupportedSampleRate()
{
    float lowest = 0.0f;
    float highest = 0.0f;
    if (GetSupportedSampleRates(lowest, highest))
        return;
    if (ZudadUIBuilder* builder = mEditor ? mEditor->GetMainBuilder() : nullptr)
    {
        auto* popup = dynamic_cast<JuceTalveskLib::Widgets::IMessagePopup*>(
            builder->FindComponentByName("MessagePopup"));
        // The exception goes to the caller; createView catches and logs it, so the editor opens
        // without the warning.
        if (popup == nullptr)
            throw std::runtime_error("Mandatory component MessagePopup not found");
        // The fraction is cut off, and the text and the range sent to the application both use
        // these whole numbers.
        const auto low = static_cast<int32_t>(lowest);
        const auto high = static_cast<int32_t>(highest);
        const std::string text =
            "This sample rate is not supported. Please select a sample rate between " +
            std::to_string(low) + " Hz and " + std::to_string(high) + " Hz.";
        popup->SetType(JuceTalveskLib::Widgets::IMessagePopup::kWarning);
        // The title also serves as a mark: HideUnsupportedSampleRatePopup hides the shared popup
        // only while it carries this exact text.
        popup->SetTitleText(std::string(ControllerCoreConstants::kUnsupportedSampleRateTitle));
        popup->SetMessageText(text);
        popup->SetMessageTextVisible(true);
        popup->FitToMessage(text);
        popup->SetRowText(0, "Ok");
        popup->SetRowCallback(
            0,
            [this, low, high]
            {
                // The standalone application opens its audio settings at the right range.
                if (IsStandaloneHost() && mEditor && mEditor->mRoot &&
                    mEditor->mPlugView != nullptr)
                {
                    // The range is sent before the settings open, so that they already have it
                    // when they appear. The conditions are tested at the click, as the view may
                    // have gone since the popup was made.
                    if (StandaloneHostLink* link = GetStandaloneLink())
                        link->SendSampleRateRange(low, high);
                    mEditor->mPlugView->OpenAudioSettings();
                }
                return true;
            },
            true);
        popup->Show();
    }
    if (componentHandler)
        RestartComponent(Vst::kLatencyChanged);
}

void BaseController::HideUnsupportedSampleRatePopup()
{
    ZudadUIBuilder* builder = mEditor ? mEditor->GetMainBuilder() : nullptr;
    // Hiding is quiet where showing is strict: without a GUI or a popup there is nothing to take
    // back.
    if (builder == nullptr)
        return;
    auto* popup = dynamic_cast<JuceTalveskLib::Widgets::IMessagePopup*>(
        builder->FindComponentByName("MessagePopup"));
    // The shared popup may be telling something else by now.
    if (popup != nullptr && popup->GetTitleText() == ControllerCoreConstants::kUnsupportedSampleRateTitle)
        popup->Hide();
}

juce::Component* BaseController::GetKeyboardFocusTarget()
{
    if (!mEditor || mEditor->mPlugView == nullptr)
        return nullptr;
    auto* content = dynamic_cast<ZudadEditorContent*>(&mEditor->mPlugView->GetContent());
    // JUCE's isShowing also requires the parents to be visible, so a view that exists but is not
    // on screen gets no focus.
    if (content == nullptr || !content->GetHostView().isShowing())
        return nullptr;
    return &content->GetHostView();
}

void BaseController::SetEditorWorkAreaProvider(
    std::function<std::optional<EditorWorkArea>()> inProvider)
{
    // Works before the first view, since Editor() creates the state. An empty function brings the
    // display lookup back.
    Editor().mWorkAreaProvider = std::move(inProvider);
}

std::optional<BaseController::EditorWorkArea> BaseController::GetEditorWorkArea()
{
    EditorState& editor = Editor();
    if (editor.mWorkAreaProvider)
        return editor.mWorkAreaProvider();
    // The host draws the window frame here: the display's user area is the room.
    const juce::Displays& displays = juce::Desktop::getInstance().getDisplays();
    const juce::Displays::Display* display =
        editor.mRoot ? displays.getDisplayForRect(editor.mRoot->getScreenBounds()) : nullptr;
    // There may be no root yet, or none on a known display; then the primary display decides.
    // Without any display the result is empty and RestoreGuiSize leaves the size unfitted.
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    if (display == nullptr)
        return std::nullopt;
    return EditorWorkArea{display->userArea.getWidth(), display->userArea.getHeight(),
                          static_cast<float>(display->scale)};
}

// Applies the remembered size, if there is one, and then checks it against the screen. With none
// remembered, the builder picks a size that fits. createView must have set mPlugView before, or
// ApplyGuiSizeSetting ignores the remembered name.
void BaseController::RestoreGuiSize()
{
    EditorState& editor = Editor();
    bool remembered = false;
    if (Preferences* prefs = GetSlotPreferences(0))
        for (const auto& [name, value] : prefs->GetFloatParams())
            if (name == "GUI Size")
            {
                if (const auto id = GetKnownParamId(kGuiSizeKnownIndex, 0))
                {
                    SetParamValue(ChangeSource::kProgram, *id, ParamValue(value));
                    // The parameter may hold that value already: then no change applied it.
                    editor.mSizeSetting = GuiSizeItemName(*id, value);
                    // If the parameter write above already switched the size, this finds it
                    // current and returns.
                    ApplyGuiSizeSetting();
                }
                remembered = true;
                break;
            }
    ZudadUIBuilder* builder = editor.GetMainBuilder();
    if (builder == nullptr || editor.mRoot == nullptr)
        return;
    const std::optional<EditorWorkArea> area = GetEditorWorkArea();
    if (!area)
        return;
    if (remembered)
    {
        // The size chosen on a larger screen may not fit this one: then the fit decides.
        const auto& shared = builder->GetShared();
        // A current size of 1400 by 900 is kept on an area of 1920 by 1040 but not on one of 1280
        // by 760. A current size that is not in the list goes to the fit as well.
        for (const auto& entry : shared.mResolutions)
            if (entry.mName == shared.mCurrentResolution && entry.mWidth <= area->mWidth &&
                entry.mHeight <= area->mHeight)
                return;
        TLOG(kGuiCategory, eLogNotice,
             "remembered GUI size " << shared.mCurrentResolution << " does not fit "
                                    << area->mWidth << "x" << area->mHeight);
    }
    builder->FitToArea(area->mWidth, area->mHeight, area->mScale);
}

std::string BaseController::GuiSizeItemName(uint32_t inParamId, float inValue) const
{
    const ParamItemList& items = GetDescriptor(inParamId).GetItemList();
    const size_t index = items.GetIndexOfNormalized(inValue);
    // An index beyond the names gives an empty string, which ApplyGuiSizeSetting treats as nothing
    // to do.
    return index < items.mNames.size() ? items.mNames[index] : std::string();
}

void BaseController::ApplyGuiSizeSetting()
{
    EditorState& editor = Editor();
    ZudadUIBuilder* builder = editor.GetMainBuilder();
    // A description without sizes has none to switch to.
    if (editor.mPlugView == nullptr || builder == nullptr || editor.mRoot == nullptr ||
        editor.mSizeSetting.empty() || builder->GetShared().mResolutions.empty() ||
        builder->GetShared().mCurrentResolution == editor.mSizeSetting)
        return;
    // The resolution changes the root's size first; the host's window is then asked to follow.
    builder->SetResolution(editor.mSizeSetting);
    editor.mRoot->ResizeHost();
}

// Tells the caller how far it got: kNotMatched for a parameter that is none of the three, kReturn
// for one of them whose change is ignored here, kTail once the setting is stored.
ReactionRowOutcome BaseController::HandleEditorSettingsRow(uint32_t inParamId,
                                                           const ParamValue& inValue,
                                                           uint32_t inChangeSource)
{
    const auto matches = [&](uint32_t inKnownIndex)
    {
        // A parameter the controller lacks matches nothing, so an empty lookup cannot be taken for
        // the changed one.
        const auto id = GetKnownParamId(inKnownIndex, 0);
        return id && *id == inParamId;
    };
    const bool size = matches(kGuiSizeKnownIndex);
    const bool antiAliasing = !size && matches(kAntiAliasingKnownIndex);
    const bool frameLimiter = !size && !antiAliasing && matches(kFrameLimiterKnownIndex);
    if (!size && !antiAliasing && !frameLimiter)
        return ReactionRowOutcome::kNotMatched;
    // The render settings follow only the program's changes. The size also follows the
    // editor's own controls (its size menu, with their private codes): nothing else shows
    // their choice. The builder's write-back of a size it shows finds that size current.
    const bool fromEditor = size && inChangeSource >= ChangeSource::kFirstPrivate;
    // An anti-aliasing change from a private source stops here, while a size change from the same
    // source goes on. A value that is not a float is ignored in either case.
    if ((inChangeSource != ChangeSource::kProgram && !fromEditor) || !inValue.IsFloat())
        return ReactionRowOutcome::kReturn;
    EditorState& editor = Editor();
    if (size)
    {
        editor.mSizeSetting = GuiSizeItemName(inParamId, inValue.GetFloat());
        ApplyGuiSizeSetting();
    }
    else if (antiAliasing)
    {
        editor.mRenderSettings.mAntiAliasing = inValue.GetFloat() >= 0.5f;
        if (editor.mRoot)
            editor.mRoot->SetMultisampling(editor.mRenderSettings.mAntiAliasing);
    }
    else
    {
        // A step's index is its frame rate; the first, "Minimum", runs at one frame a second.
        const size_t index =
            GetDescriptor(inParamId).GetItemList().GetIndexOfNormalized(inValue.GetFloat());
        // Item 60 gives 60 frames a second; item 0 is raised to 1, since a rate of zero would mean
        // no frames.
        editor.mRenderSettings.mFrameRate = std::max<int32_t>(static_cast<int32_t>(index), 1);
        if (editor.mRoot)
            editor.mRoot->SetFrameRate(editor.mRenderSettings.mFrameRate);
    }
    return ReactionRowOutcome::kTail;
}

// Opens the editor for the host. The root and main builder are built on the first call and reused
// when the editor is opened again. The result is null for another view name, without a display, or
// when no view could be made.
IPlugView* PLUGIN_API BaseController::createView(FIDString inName)
{
    // The editor is the one view there is.
    if (inName == nullptr || std::strcmp(inName, Vst::ViewType::kEditor) != 0)
    {
        TLOG(kGuiCategory, eLogWarning,
             "createView: no view named " << (inName != nullptr ? inName : "(null)"));
        return nullptr;
    }
    IPlugView* result = nullptr;
    RunOnMessageThreadHook(
        [this, &result]
        {
            // Leaves result null, so the host is told that there is no editor instead of getting
            // one that cannot be shown.
            if (!PrepareDisplayOnMessageThread())
                return;
            SetSlotBusy(true);
            TLOG(kInitCategory, eLogDebug, "BaseController::createView");
            EditorState& editor = Editor();
            try
            {
                if (!editor.mRoot || !editor.mBuilders.mBuilders[0])
                    BuildGUI(false);
                ViewRect rect(0, 0, editor.mRoot->getWidth(), editor.mRoot->getHeight());
                // Inside the AAX plug-in the view also reports control touches to it.
                ZudadBaseView* view = IsAAXHost()
                                          ? new AAXZudadBaseView(this, editor, editor.mRoot.get(), &rect)
                                          : new ZudadBaseView(this, editor, &rect);
                view->SetHostType(GetHostType(), IsVst2WrapperHost());
                // Set before RestoreGuiSize, which reaches ApplyGuiSizeSetting, and that does
                // nothing while this is null.
                editor.mPlugView = view;
                RestoreGuiSize();
                BroadcastSlotParameters(0, ChangeSource::kProgram);
                // The view was given the root's size from before RestoreGuiSize, so the host is
                // brought up to date here.
                editor.mRoot->ResizeHost();
                // An application attached before the editor existed reaches the view as well.
                if (StandaloneHostLink* link = GetStandaloneLink(); link && link->GetHost())
                    view->SetHost(link->GetHost());
                while (!editor.mTasks.empty())
                {
                    auto task = std::move(editor.mTasks.front());
                    // Removed before it runs: a task that throws is not repeated by the next view,
                    // and one that queues another has it run in this same loop.
                    editor.mTasks.pop_front();
                    task(*this);
                }
                if (mNksHost != nullptr)
                {
                    editor.mNksTimer = std::make_unique<NKSColorUpdaterTimer>(
                        [this](int32_t inParamId) { UpdateNKSKeyColours(inParamId); });
                    editor.mNksTimer->Start();
                }
            }
            catch (const std::exception& inError)
            {
                // A failure after mPlugView was set still returns the view; one before that, with
                // no view from earlier, ends at the null test below.
                TLOG(kInternalCategory, eLogError,
                     "exception caught when creating view :" << inError.what());
            }
            catch (...)
            {
                TLOG(kInternalCategory, eLogError, "non std exception caught when creating view");
            }
            // The GL driver sets up while the host makes the editor's window and the first
            // picture is painted; the window's context needs it.
            JuceTalveskLib::GL::StartDriverWarmUp();
            SetSlotBusy(false);
            if (editor.mPlugView == nullptr)
            {
                TLOG(kGuiCategory, eLogError, "gui not loaded");
                return;
            }
            try
            {
                ShowUnsupportedSampleRate();
            }
            catch (const std::exception& inError)
            {
                TLOG(kGuiCategory, eLogError, inError.what());
            }
            if (const auto hostType = GetReservedInternalId(kPluginHostTypeReservedIndex, 0))
                SetParamValue(ChangeSource::kProgram, *hostType,
                              ParamValue(static_cast<float>(GetHostType()) * kHostTypeScale));
            // Once per process: the time from the module load to the first editor.
            static std::atomic<bool> sFirstView{true};
            // mPerformance is tested first, so a controller without a recorder does not use up the
            // one chance to report the first view.
            if (mPerformance && sFirstView.exchange(false))
                mPerformance->GetRecorder().AddNamedDataPoint(
                    std::string(DeveloperToolStatics::kFirstCreateViewFinishedName),
                    std::string(DeveloperToolStatics::kSecondsUnitName),
                    DeveloperToolStatics::SecondsSinceModuleLoad(
                        DeveloperToolStatics::MonotonicNowNs()));
            result = editor.mPlugView;
        },
        kLifecycleHopTimeoutMs);
    return result;
}

Performance::IMeasureRecorder* BaseController::GetPerformanceRecorder()
{
    return mPerformance ? &mPerformance->GetRecorder() : nullptr;
}

namespace
{
// The slot-0 instrument's keyboard-layout parameters, by name.
class ControllerKeyLayout : public INksKeyLayout
{
public:
    explicit ControllerKeyLayout(const BaseController& inController) : mController(inController) {}
    // Turns the table's pair of id and found flag into an optional; no main table counts as not
    // found.
    std::optional<uint32_t> FindParam(const std::string& inName) const override
    {
        const InstrumentParamDesc* table = mController.GetMainInstrumentParamDesc();
        if (table == nullptr)
            return std::nullopt;
        const auto [id, found] = table->GetParamIdFromName(inName);
        return found ? std::optional<uint32_t>(id) : std::nullopt;
    }
    float GetValue(uint32_t inParamId) const override
    {
        return mController.GetParamFloatValue(inParamId);
    }
    int32_t GetItemIndex(uint32_t inParamId) const override
    {
        return InternalParamReactions::ItemIndex(mController.GetDescriptor(inParamId),
                                                 mController.GetParamFloatValue(inParamId));
    }

private:
    const BaseController& mController;
};
} // namespace

void BaseController::UpdateNKSKeyColours(int32_t inParamId)
{
    // The qualified name is needed: inside this member the plain name would find the member itself
    // and hide the free function. The layout object is a temporary that lives for this one call.
    WrapperLib::UpdateNKSKeyColours(inParamId, ControllerKeyLayout(*this), GetNksHostNotifier());
}

void BaseController::editorAttached(Vst::EditorView* /*inView*/)
{
    TLOG(kInitCategory, eLogDebug, "BaseController::editorAttached");
    SetGuiVisible(true);
}

void BaseController::editorRemoved(Vst::EditorView* /*inView*/)
{
    TLOG(kExitCategory, eLogDebug, "BaseController::editorRemoved");
    SetGuiVisible(false);
}

// Sorts the end of a view into three cases: the pointer is still set and is cleared here,
// ContentGoing cleared it earlier and left the view in mGoneView, or the view is unknown, which is
// logged as an error.
void BaseController::editorDestroyed(Vst::EditorView* inView)
{
    TLOG(kExitCategory, eLogDebug, "BaseController::editorDestroyed");
    if (inView == nullptr)
        TLOG(kGuiCategory, eLogError, "inView is null" << __FILE__ << ":" << __LINE__ << " ["
                                                       << __func__ << "] ");
    if (mEditor && mEditor->mPlugView != nullptr)
    {
        if (inView == nullptr)
            TLOG(kGuiCategory, eLogWarning,
                 "mPlugView != null but inView == null -> we delete mPlugView anyway"
                     << __FILE__ << ":" << __LINE__ << " [" << __func__ << "] ");
        mEditor->mPlugView = nullptr;
        // Without a view argument the root may still point at the view that has gone, so that link
        // is cut here.
        if (mEditor->mRoot && mEditor->mRoot->GetHostView() != nullptr && inView == nullptr)
            mEditor->mRoot->SetBaseView(nullptr);
        return;
    }
    if (mEditor && inView != nullptr && mEditor->mGoneView == inView)
    {
        // The expected late arrival after ContentGoing. The mark is dropped so that it cannot
        // match another view later made at the same address.
        mEditor->mGoneView = nullptr;
        return;
    }
    TLOG(kGuiCategory, eLogError, "mPlugView already destroyed and null" << __FILE__ << ":"
                                                                         << __LINE__ << " ["
                                                                         << __func__ << "] ");
}

bool BaseController::SetGuiVisible(bool inVisible)
{
    EditorState& editor = Editor();
    // The flag is updated before the initialization test, so it is right even while parameters
    // cannot be written yet.
    const bool previous = editor.mGuiShown[0].exchange(inVisible);
    if (!mInitialized.load())
        return previous;
    const ParamValue value(inVisible ? 1.0f : 0.0f);
    if (const auto id = GetReservedInternalId(kGuiVisibleReservedIndex, 0))
        SetParamValue(ChangeSource::kProgram, *id, value);
    const int32_t part = mPresetManager ? mPresetManager->GetCurrentPart() : 0;
    // The current part goes with the main editor. With part 2 current and built, slot 2 gets the
    // same flag and parameter value as slot 0; other parts keep theirs.
    if (part > 0 && static_cast<size_t>(part) < SlotUIBuilders::kSlotCount &&
        editor.mBuilders.mBuilders[static_cast<size_t>(part)])
    {
        const auto slot = static_cast<uint32_t>(part);
        editor.mGuiShown[slot].store(inVisible);
        if (const auto id = GetReservedInternalId(kGuiVisibleReservedIndex, slot))
            SetParamValue(ChangeSource::kProgram, *id, value);
    }
    return previous;
}

void BaseController::CreateLookAndFeelHook()
{
    // Not yet the toolkit's default: that makes the desktop, which opens the display.
    JuceTalveskLib::ALookAndFeel::GetInstance();
}

// Returns whether a primary display was found, which is also the call that first creates the
// desktop.
bool BaseController::CreateDesktopHook(bool inWithLookAndFeel)
{
    // Its dark-mode detector opens the display.
    const bool shown = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    // Tells the desktop's components as well.
    if (inWithLookAndFeel)
        JuceTalveskLib::ALookAndFeel::InstallAsDefault();
    return shown;
}

void BaseController::DeleteLookAndFeelHook()
{
    JuceTalveskLib::ALookAndFeel::Delete();
    // Asked first, so that the image manager is not created just to be destroyed.
    if (JuceTalveskLib::TalveskImageManager::Exists())
        JuceTalveskLib::TalveskImageManager::Kill();
}
} // namespace Talvesk::WrapperLib
