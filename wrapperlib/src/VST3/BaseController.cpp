/*
 * Carries a plug-in controller through its life: construction finds the description files beside
 * the module, initialize() builds parameters, units, presets and MIDI mapping from them, and
 * terminate() undoes that. The start and stop steps are handed to the message thread and report
 * back through a shared result, while toolkit registration and its release run on the calling
 * thread. Controllers in one process share a GUI registry, a look and feel and a cache of browser
 * instrument names, each under its own mutex. The order of the steps matters, since later ones
 * read what earlier ones leave in members. The destructor repeats the clean-up for hosts that
 * never call terminate().
 */
#include "wrapperlib/src/VST3/BaseController.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <juce_events/juce_events.h>
#include <pluginterfaces/vst/ivsthostapplication.h>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/exception/CException.h"
#include "basictools/files/ReplaceFile.h"
#include "basictools/log/CLog.h"
#include "basictools/log/LogBootstrap.h"
#include "basictools/modules/ModulePath.h"
#include "basictools/perf/PerfLogger.h"
#include "basictools/platform/Platform.h"
#include "wrapperlib/src/VST3/ControllerPerformance.h"
#include "basictools/resources/Resources.h"
#include "basictools/strings/PathUtils.h"
#include "basictools/timing/CTiming.h"
#include "basictools/xml/XMLReader.h"
#include "constants/DeveloperToolStatics.h"
#include "jucetalvesklib/src/Utils/Accessibility.h"
#include "jucetalvesklib/src/graphics/ALookAndFeel.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Fonts/AFont.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "wrapperlib/src/LogCategories.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Presets/PresetManager.h"
#include "wrapperlib/src/TalveskProcessor/ContentLoader.h"
#include "wrapperlib/src/TalveskProcessor/GuiToolkitReference.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"
#include "wrapperlib/src/VST3/AccessibilityStateFile.h"
#include "wrapperlib/src/VST3/HostDetection.h"
#include "wrapperlib/src/VST3/ProgramUnits.h"
#include "wrapperlib/src/VST3/sdkgap/INKSHost.h"

namespace Talvesk::WrapperLib
{
namespace
{
using namespace Steinberg;

using LogCategories::kDescriptionCategory;
using LogCategories::kExitCategory;
using LogCategories::kGuiCategory;
using LogCategories::kInitCategory;
using LogCategories::kInternalCategory;
constexpr const char* kMakerFolder = "Talvesk";

// The module's process-wide singletons are deleted at unload in the reverse of this order,
// whatever order the instances were first used in: the controller's (descriptors, parameter
// tables, look and feel, images, fonts, performance logger) before the colour table, the
// resources finder and the logger, which goes last so that the others can still log. Run
// before every other initialiser of the module, so no singleton registers earlier.
struct ModuleUnloadOrder
{
    ModuleUnloadOrder()
    {
        CSingleton<CLog>::RegisterForUnload();
        CSingleton<Resources>::RegisterForUnload();
        CSingleton<JuceTalveskLib::AColour>::RegisterForUnload();
        CSingleton<ProcessorDescriptors>::RegisterForUnload();
        CSingleton<InstrumentParamDescArray>::RegisterForUnload();
        CSingleton<JuceTalveskLib::ALookAndFeel>::RegisterForUnload();
        CSingleton<JuceTalveskLib::TalveskImageManager>::RegisterForUnload();
        CSingleton<JuceTalveskLib::AFont>::RegisterForUnload();
        CSingleton<PerfLogger>::RegisterForUnload();
    }
};
// Lower priorities run earlier, and 101 is the first one open to user code, as 0 to 100 are
// reserved for the implementation.
__attribute__((init_priority(101))) const ModuleUnloadOrder gModuleUnloadOrder;

// Process-wide counts; only lifecycle calls touch them.
std::mutex gProcessMutex;
// Atomic so that GetObjectCount() can read it without taking gProcessMutex.
std::atomic<int32_t> gObjectCount{0};
// Hosts initialise and terminate instances on several threads at once: the registry and the
// look-and-feel it keeps change only under this lock.
std::mutex gGuiMutex;
// Holds each controller once, by address and without ownership. Its becoming empty is the signal
// for ShutdownGui() to take the shared look and feel down.
std::vector<BaseController*> gGuiRegistry;
// Set after the hook that makes the look and feel has returned, and cleared when the last
// registered controller leaves, so a later first instance makes a new one.
bool gLookAndFeelInstalled = false;
// The desktop is made and the look and feel made meanwhile is its default.
bool gDisplayReady = false;

bool PathExists(const std::string& inPath)
{
    // The overload with an error code reports a path that cannot be examined as absent instead of
    // throwing.
    std::error_code error;
    return !inPath.empty() && std::filesystem::exists(inPath, error);
}

// The product's folder below the maker's data root, where everything we write lives (never
// inside the installed bundle, which may be read-only and is replaced by updates).
std::string ProductDataFolder()
{
    Resources& resources = *Resources::GetInstance();
    const std::string& root = resources.GetProgramDataPath();
    // An empty root gives an empty result, which callers must test before appending to it, or they
    // would build a path from the file system root. Otherwise the result has no trailing slash:
    // root "/data" and product "Foo" give "/data/Talvesk/Foo".
    if (root.empty())
        return {};
    return root + "/" + kMakerFolder + "/" + resources.GetProductName();
}
} // namespace

// The identity is moved into mIdentity first, because everything below reads the member;
// inIdentity is spent by then. No description is parsed here: the constructor only locates the
// files, and a missing one shows up as a failed initialize().
BaseController::BaseController(ProductIdentity inIdentity) : mIdentity(std::move(inIdentity))
{
    mParams = std::make_unique<ControllerParams>(*this);
    // The presets, the editor and the engine slots below name the product by the catalogue.
    SetProductInstrumentId(static_cast<int32_t>(mIdentity.mInstrumentId));
    gObjectCount.fetch_add(1);
    // Taken before RecordBootFirstMessage() posts to the toolkit's message queue, and given back
    // as the last act of the destructor.
    mJuceInitialiser = std::make_unique<GuiToolkitReference>();
    mPerformance = std::make_unique<ControllerPerformance>(mIdentity.mPresetProductName);

    InstrumentParamDescArray::Get().Create(mIdentity.mInstrumentId);
    mDescProxy = std::make_unique<InstrumentParamDescProxy>(kControllerSlotCount);
    // A shared cell holding this pointer. Deferred tasks keep a weak reference to the cell rather
    // than a bare pointer, and the destructor stores null in it, so a task that runs late can tell
    // that the controller is gone.
    mAlive = std::make_shared<std::atomic<BaseController*>>(this);
    CreateHostAdapters();
    // Built with the MIDI configuration's answers about assigned controllers.
    mParamMappingMgr = std::make_unique<ParamMappingMgr>(*this, GetMidiAssignmentQuery(),
                                                         *mDescProxy, mIdentity.mInstrumentId);

    // The count returned is 1 for the first instance, and that one alone records the boot time.
    const int32_t instances = OnInstanceCreated();
    TLOG(kInitCategory, eLogDebug, "In : BaseController:487 [BaseController] " << this);
    if (instances == 1)
        RecordBootFirstMessage();

    LocateDescriptionFiles(InstrumentNameFromModulePath(GetModulePath()));

    const std::string& dataRoot = Resources::GetInstance()->GetProgramDataPath();
    // The path has no product name in it, so products under the same data root share one
    // accessibility switch. Without a data root it stays empty and the switch is not written to
    // disk.
    mAccessibilityPath = dataRoot.empty()
                             ? std::string()
                             : dataRoot + "/" + kMakerFolder + "/AccessibilityState.txt";
}

void BaseController::RecordBootFirstMessage()
{
    // The time from the module load until the message thread serves its first task.
    std::weak_ptr<std::atomic<BaseController*>> alive = mAlive;
    juce::MessageManager::callAsync(
        [alive]
        {
            // Read before the controller is looked up, so that the figure marks the moment the
            // task began.
            const float seconds = DeveloperToolStatics::SecondsSinceModuleLoad(
                DeveloperToolStatics::MonotonicNowNs());
            // The lock fails once the cell is freed, and the cell holds null once the destructor
            // has reached its store. In both cases the measurement is dropped.
            const auto token = alive.lock();
            BaseController* controller = token ? token->load() : nullptr;
            if (controller != nullptr && controller->mPerformance)
                controller->mPerformance->GetRecorder().AddNamedDataPoint(
                    std::string(DeveloperToolStatics::kBootFirstMessageName),
                    std::string(DeveloperToolStatics::kSecondsUnitName), seconds);
        });
}

// Works in two guarded stages: first terminate() and the GUI registry, then the members that could
// call back. An exception leaving a destructor would end the process, and with separate try blocks
// a throw in the first stage does not skip the second.
BaseController::~BaseController()
{
    TLOG(kExitCategory, eLogDebug,
         "In : BaseController:586 [~BaseController] " << this << " FirstCtorLastDtor::Id "
                                                      << GetLiveInstanceCount());
    try
    {
        // A host that skipped terminate.
        if (mInitialized.load())
            terminate();
        // Needed even without a terminate() above: a controller whose initialize() failed half-way
        // has mInitialized false but is still registered. After a regular terminate() the entry is
        // gone and this call returns at once.
        ShutdownGui(this);
    }
    catch (...)
    {
        TLOG(kInternalCategory, eLogError, "could not terminate in the destructor");
    }
    // From here on pending tasks find null instead of a controller whose members are being taken
    // apart.
    mAlive->store(nullptr);
    ControllerMessageThread::DropHostCalls(this);
    try
    {
        // A host that skipped terminate: stop what would call back into a half-destroyed
        // object.
        if (mPresetManager)
        {
            // Told first, so that the manager knows of the shutdown before its own destruction
            // starts; TerminateSteps() keeps the same order.
            mPresetManager->SetShuttingDown();
            mPresetManager.reset();
        }
        DestroyHostAdapters();
        mParamMappingMgr.reset();
        for (auto& set : mSlots)
            for (ParamSlot& slot : set)
            {
                slot.mInternalParameters.clear();
                slot.mPartParameters.clear();
            }
        mHostParameters.Clear();
        mLoadingSetPending.store(false);
        mAlternateParameters.Clear();
        mNotifier.Shutdown();
    }
    catch (...)
    {
        TLOG(kInternalCategory, eLogError, "could not destroy the controller cleanly");
    }
    {
        std::lock_guard<std::mutex> lock(gProcessMutex);
        OnInstanceDestroyed();
    }
    gObjectCount.fetch_sub(1);
    // The last reference of the process shuts the toolkit down.
    mJuceInitialiser.reset();
}

// Turns the module's path into the base name of the description files. "/x/libFoo.so" becomes
// "libFoo.so", then "Foo.so"; the extension is left on and removed by LocateDescriptionFiles().
std::string BaseController::InstrumentNameFromModulePath(const std::string& inModulePath)
{
    std::string name = GetFileName(inModulePath);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test: "libFoo" loses its "lib", "Foolib" keeps it.
    if (name.rfind("lib", 0) == 0)
        name.erase(0, 3);
    return name;
}

// Derives the file names from one base name: "Foo.so" leads to "Foo.xml", "Foo_actions.xml" and
// "Foo_gui.xml". Each path member ends up either complete or empty, and later steps test for
// empty. Only the parameter file is indispensable: without it ReadParameterDescription() fails and
// so does initialize().
void BaseController::LocateDescriptionFiles(const std::string& inName)
{
    Resources& resources = *Resources::GetInstance();
    const std::string name = RemoveExtension(inName);
    mInstrumentName = name;

    std::string folder;
    const std::string fileName = name + ".xml";
    if (resources.FindFile(fileName, folder, true))
    {
        // The two parts are joined without a separator, so FindFile() has to deliver the folder
        // with its trailing one.
        mParamXML = folder + fileName;
    }
    else
    {
        mParamXML.clear();
        TLOG(kDescriptionCategory, eLogError,
             "Condition failed  => fileStatus BaseController:539"
                 << "\n[XML] File not found, unlock and exit."
                 << "\n[LOG] ## filename = " << fileName << "\n[LOG] ## mParamXML = " << mParamXML);
    }

    const std::string actionsName = name + "_actions.xml";
    folder.clear();
    if (resources.FindFile(actionsName, folder, false))
        mActionsXML = folder + actionsName;
    else
    {
        // Actions are optional, hence a notice here where the other two files log an error.
        mActionsXML.clear();
        TLOG(kDescriptionCategory, eLogNotice, "There's no parameter actions XML.");
    }

    // The plain controllers file wins over the common one. With neither present, or without a
    // parameter file to look beside, the path stays empty.
    mControllerPrefsXML.clear();
    if (!mParamXML.empty())
    {
        const std::string parent = GetParentFolder(mParamXML);
        const std::string prefs = parent + "/controllers/controllers.prefmidi.xml";
        const std::string common = parent + "/controllers/controllers-common.prefmidi.xml";
        if (PathExists(prefs))
            mControllerPrefsXML = prefs;
        else if (PathExists(common))
            mControllerPrefsXML = common;
    }

    const std::string guiName = name + "_gui.xml";
    folder.clear();
    if (resources.FindFile(guiName, folder, true))
        mGUIXML = folder + guiName;
    else
    {
        mGUIXML.clear();
        TLOG(kDescriptionCategory, eLogError,
             "Condition failed  => fileStatus BaseController:558"
                 << "\n[XML] File not found, unlock and exit."
                 << "\n[LOG] ## filename_gui = " << guiName << "\n[LOG] ## mGUIXML = " << mGUIXML);
    }

    if (!mParamXML.empty())
    {
        const std::string resourcesFolder = GetParentFolder(mParamXML);
        TLOG(kDescriptionCategory, eLogNotice, "Set Resources Folder to : " << resourcesFolder);
        resources.SetResourcesFolder(resourcesFolder);
    }

    // The user preferences live below the data root, not in the installed bundle.
    const std::string dataFolder = ProductDataFolder();
    // Slot 0 of each set gets the folder. ProductDataFolder() returns no trailing slash, so it is
    // added here; an unknown data root is passed on as an empty folder.
    for (auto& set : mSlots)
        set[0].mPreferences.SetFolder(dataFolder.empty() ? std::string() : dataFolder + "/");
}

// --- initialize --------------------------------------------------------------------------------

tresult PLUGIN_API BaseController::initialize(FUnknown* inContext)
{
    // A repeated call from a plain host succeeds without doing anything. For the other host kinds
    // the call goes on, and AttachToHost() turns it down while a host context is still held.
    if (mInitialized.load() && IsPlainHost())
        return kResultOk;
    TLOG(kInitCategory, eLogDebug, "In : BaseController:610 [initialize] ");
    TLOG(kDescriptionCategory, eLogNotice, "VST3 64 bits");
    try
    {
        // Must come before the hop to the message thread: InstallLookAndFeelOnMessageThread() does
        // nothing while the registry is empty.
        InitialiseGui(this);
        AcquireMessageThreadHook(inContext);
    }
    catch (...)
    {
        TLOG(kGuiCategory, eLogError, "could not initialise the GUI toolkit");
        return kResultFalse;
    }
    // Shared with the closure, so it still exists if the closure runs after this function has
    // stopped waiting. It starts as a failure, which is then the answer for a closure that has not
    // run or that threw.
    auto result = std::make_shared<tresult>(kResultFalse);
    RunOnMessageThreadHook(
        [this, inContext, result]
        {
            try
            {
                // The handlers of this inner block report through AssertFailed(), which may itself
                // throw. The outer block keeps that from leaving the closure, and the result stays
                // kResultFalse.
                try
                {
                    InstallLookAndFeelOnMessageThread();
                    *result = InitializeSteps(inContext);
                }
                catch (const std::exception& inError)
                {
                    CLog::AssertFailed(inError.what(), 1036, "BaseController");
                }
                catch (...)
                {
                    CLog::AssertFailed("false", 1041, "BaseController");
                }
            }
            catch (...)
            {
                // The assertion report escalated (logic error at "except" level).
            }
        },
        kLifecycleHopTimeoutMs);
    // A failed start is not rolled back here. The registry entry, and the host context if it was
    // attached, remain until terminate(), so a second initialize() without one is refused.
    return *result;
}

// Each step leans on earlier ones. The content loader and the host name must exist before the
// description is read, the description yields the parameters, and units, mapping, presets and
// listeners all look those up. A step that returns false ends the sequence with mInitialized still
// false.
tresult BaseController::InitializeSteps(FUnknown* inContext)
{
    const PinnedThreadAnswer pinned(*this);
    if (!AttachToHost(inContext))
        return kResultFalse;
    OnInitializeStep("attach");
    CreateScratchFolder();
    CreatePresetManager();
    OnInitializeStep("presets");
    const uint32_t instrument = CreateMainContentLoader();
    ReadHostName(inContext);
    OnInitializeStep("loader");
    if (!ReadParameterDescription())
        return kResultFalse;
    if (!InitParameterMapping(instrument))
        return kResultFalse;
    OnInitializeStep("mapping");
    BuildUnitsAndPrograms();
    ReadActionsHook();
    OnInitializeStep("units");
    if (!InitProcessing())
        return kResultFalse;
    OnInitializeStep("processing");
    ApplyStartupPreset();
    OnInitializeStep("preset");
    RegisterOwnReservedListeners();
    ReadHostKindAndMidi();
    OnInitializeStep("midi");
    FinishInitialize();
    OnInitializeStep("finish");
    TLOG(kInitCategory, eLogDebug, "Out : BaseController:1031 [initialize] ");
    return kResultOk;
}

bool BaseController::AttachToHost(FUnknown* inContext)
{
    OnInitializeBegin();
    // TerminateSteps() shuts the notifier down; reopening it lets the same controller be
    // initialised again.
    mNotifier.Reopen();
    PrepareMidiHook();

    // A context that is still set means an earlier initialize() was not matched by a terminate().
    if (hostContext)
        return false;
    if (EditControllerEx1::initialize(inContext) != kResultOk)
        return false;

    if (IsPlainHost() && inContext)
    {
        FUnknown* nksHost = nullptr;
        // A successful query hands over a reference that this object then owns. After a failed one
        // the pointer is set to null rather than relied on.
        if (inContext->queryInterface(nks::INKSHost::iid, reinterpret_cast<void**>(&nksHost)) !=
            kResultOk)
            nksHost = nullptr;
        // The reference from an earlier start is given back before its pointer is overwritten;
        // TerminateSteps() releases the last one.
        if (mNksHost)
            mNksHost->release();
        mNksHost = nksHost;
        SetNksHostHook(mNksHost);
    }
    return true;
}

void BaseController::CreateScratchFolder()
{
    // Scratch files go below the data root, never into the installed bundle.
    const std::string dataFolder = ProductDataFolder();
    if (dataFolder.empty())
        return;
    std::error_code error;
    // Creates missing parents as well, and a folder that already exists is no error. A failure is
    // only logged, so initialisation goes on without the scratch folder.
    std::filesystem::create_directories(dataFolder + "/tmp", error);
    if (error)
        TLOG(kInitCategory, eLogWarning,
             "could not create " << dataFolder << "/tmp: " << error.message());
}

void BaseController::CreatePresetManager()
{
    // Destroys an old manager before the new one is built. The assignment alone would construct
    // the new one while the old one still lived.
    mPresetManager.reset();
    mPresetManager = std::make_unique<PresetManager>(this);
    mPresetManager->AddListener(this);
    mPresetManager->SetPresetsRootFolder(JuceTalveskLib::GetPresetsRootFolder());

    // Reads from the folder set by LocateDescriptionFiles(). ApplyStartupPreset() later applies
    // the preference values for this slot.
    mSlots[0][0].mPreferences.Load();
    InitPresetDatabase();
}

uint32_t BaseController::CreateMainContentLoader()
{
    const std::vector<std::string> controllerNames = ReadControllerNamesHook();
    // An instrument already chosen for slot 0 takes precedence over the product's own; 0 stands
    // for none chosen.
    if (mSlots[0][0].mInstrumentId == 0)
        mSlots[0][0].mInstrumentId = mIdentity.mInstrumentId;
    // The slot record holds what registration builds; the instrument is only chosen here.
    const uint32_t instrument = mSlots[0][0].mInstrumentId;
    mSlots[0][0].mInstrumentId = 0;
    mContentLoader = CreateContentLoader(instrument, true, controllerNames);
    return instrument;
}

void BaseController::ReadHostName(FUnknown* inContext)
{
    // Cleared first, so that a host which offers no name leaves an empty one and not that of an
    // earlier host. The host kind tests at the end of the file read this member.
    mHostName.clear();
    if (!inContext)
        return;
    Vst::IHostApplication* application = nullptr;
    if (inContext->queryInterface(Vst::IHostApplication::iid,
                                  reinterpret_cast<void**>(&application)) == kResultOk &&
        application)
    {
        Vst::String128 name = {};
        if (application->getName(name) == kResultOk)
        {
            // The buffer holds 128 UTF-16 units. Forcing the last one to zero ends the text even
            // when a host fills the whole buffer.
            name[127] = 0;
            mHostName = VstParam::HostTextToUtf8(name);
        }
        // The successful query added a reference, so it is returned whether or not getName()
        // worked.
        application->release();
    }
}

bool BaseController::ReadParameterDescription()
{
    if (mParamXML.empty())
        return false;
    {
        // The braces limit the timer to the load itself, leaving parameter registration out of the
        // figure.
        CTiming timing("Read Parameter XML " + GetFileName(mParamXML), eLogNotice, "timing");
        // Only kLoadFailed stops the start; any other outcome counts as loaded.
        if (mContentLoader->LoadOnce(mParamXML, mHostName) == MultiThreadLoader::kLoadFailed)
            return false;
    }
    OnInitializeStep("description");
    InitDefaultPresetHook();

    if (!RegisterParameters())
        return false;
    OnInitializeStep("parameters");
    ResolveReactionIdsHook();
    mSlots[0][0].mInstrumentUI = mInstrumentName;
    return true;
}

bool BaseController::InitParameterMapping(uint32_t inInstrument)
{
    // Having nothing to map for is not a failure, so the start goes on.
    if (!mPresetManager || !mParamMappingMgr)
        return true;
    // Has to precede Init(), which reads the mapping preferences and fails the whole start if it
    // cannot.
    if (!mParamXML.empty())
        mParamMappingMgr->SetResourcesFolder(GetParentFolder(mParamXML));
    if (!mParamMappingMgr->Init(&GetMappingContext(), inInstrument))
    {
        TLOG(kInitCategory, eLogError,
             "parameter mapping not available: the mapping preferences could not be read");
        return false;
    }
    mParamMappingMgr->InitializeSlot(0, inInstrument);
    mParamMappingMgr->SwapStagingSlot(0);
    return true;
}

void BaseController::ApplyStartupPreset()
{
    // Only a default preset file read whole is applied.
    if (!HasDefaultPresetHook() || mDefaultPreset.mId.mName.empty() ||
        mDefaultPreset.mId.mPack.empty())
    {
        // Branch for no usable default preset: no file, or an identity that lacks its name or
        // pack. The engines are still brought up to slot 0's state, and the flag records that no
        // default preset was applied.
        mDefaultPresetNotApplied = true;
        mStartupLoadMark = true;
        // The wait for the lock is limited, and the work goes ahead even when it was not obtained.
        // The result is kept so that unlocking happens only for a lock really taken.
        const bool locked = LockSlotZeroRender();
        ApplyPresetToEnginesHook(0);
        mStartupLoadMark = false;
        if (locked)
            UnlockSlotZeroRender();
    }
    else
    {
        mDefaultPresetNotApplied = !ApplyDefaultPresetHook();
    }
    // Preferences come after the preset, so for a parameter that both set, the preference value is
    // the one that stays.
    const bool locked = LockSlotZeroRender();
    ApplyPreferenceValues(0);
    if (locked)
        UnlockSlotZeroRender();
}

void BaseController::ReadHostKindAndMidi()
{
    if (const InstrumentParamDesc* table = GetMainInstrumentParamDesc())
    {
        const auto [panic, found] = table->GetParamIdFromName("Panic");
        // -1 means that the table has no parameter of this name. With no table at all the member
        // is left as it was.
        mPanicParamId = found ? static_cast<int32_t>(panic) : -1;
    }

    // An override, when present, wins over detection. The family is derived from the kind, and
    // both are set before the MIDI hook runs.
    mHostKind = mHostKindOverride.value_or(GetHostType());
    mHostFamily = WrapperLib::GetHostFamily(mHostKind);
    InitMidiHook();

    if (mPresetManager)
        mPresetManager->SetHardwareFilterDisplay(0.f);
}

void BaseController::FinishInitialize()
{
    mInitialized.store(true);
    mTerminating.store(false);
    if (mPresetManager)
        mPresetManager->NotifyPresetManagerChanged();
    if (mParamMappingMgr && mPresetManager)
    {
        // Set before the reload, which is the first one made with the manager marked ready. The
        // startup mark is up just for the length of that call.
        mParamMappingMgr->mReady = true;
        mStartupMappingMark = true;
        mParamMappingMgr->ReloadMappingsForPart(0);
        mStartupMappingMark = false;
    }

    // Starts at 1 because slot 0 is the product's own. Each further slot is active exactly when
    // its record names an instrument, that is, when its id is not 0.
    for (uint32_t slot = 1; slot < kControllerSlotCount; ++slot)
        SetSlotActive(slot, mSlots[0][slot].mInstrumentId != 0);

    AfterInitializeHostKind();
    ApplyAccessibilitySwitch();
}

bool BaseController::RegisterParameters()
{
    // Lock order: mParamContainerMutex first, mLoadingSetMutex second. Code that holds
    // mLoadingSetMutex must not go on to take mParamContainerMutex, or two threads could wait for
    // each other.
    std::lock_guard<std::mutex> lock(mParamContainerMutex);
    // The first index of mSlots picks the set, 0 for the active values and 1 for the loading ones;
    // the second picks the slot. The closing flag is false for the active set and true where
    // EnsureLoadingSet() builds the other.
    SlotData data{&mSlots[0][0], &mHostParameters, &mNotifier, 0, false};
    mSlots[0][0].mInstrumentId = 0;
    if (!CreateSlotParameters(data, mReservedTables[0], mIdentity.mInstrumentId, &mOwnDescriptors))
        return false;
    // Slot 0's loading record: an asynchronous load writes the next preset's values there
    // while the active ones keep playing. Its objects wait for their first use; the record
    // names its instrument and the reserved ids now, as a built one would.
    ParamSlot& loading = mSlots[1][0];
    {
        std::lock_guard<std::mutex> pending(mLoadingSetMutex);
        loading.mInternalParameters.clear();
        mAlternateParameters.Clear();
        // The active record's instrument: its ids as the active record found them.
        mReservedTables[1].CopySlotRows(mReservedTables[0], 0);
        loading.mInstrumentId = mIdentity.mInstrumentId;
        // Set last, with release order: a thread that reads true in EnsureLoadingSet() also sees
        // the copied rows and the instrument id written above.
        mLoadingSetPending.store(true, std::memory_order_release);
    }
    return true;
}

// Builds slot 0's loading objects on first use. Callers may race: one builds while the others wait
// at the mutex and then find the work done. After terminate() the pending flag is false, so
// nothing is built.
void BaseController::EnsureLoadingSet()
{
    // Fast path without a lock. Reading false with acquire order also makes the finished objects
    // visible, as the flag is cleared with release order after they are built.
    if (!mLoadingSetPending.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(mLoadingSetMutex);
    // Checked again because another thread may have built the set while this one waited. Relaxed
    // order is enough here, as the mutex already orders the accesses.
    if (!mLoadingSetPending.load(std::memory_order_relaxed))
        return;
    // The record keeps naming its instrument throughout: readers of it never see it empty.
    ParamSlot& loading = mSlots[1][0];
    SlotData data{&loading, &mAlternateParameters, &mNotifier, 0, true};
    CreateSlotParameters(data, mReservedTables[1], loading.mInstrumentId, &mOwnDescriptors);
    mLoadingSetPending.store(false, std::memory_order_release);
}

void BaseController::BuildUnitsAndPrograms()
{
    // Stays empty when the instrument has no reserved program change parameter; the builder
    // receives that as it is.
    std::optional<Vst::ParamID> firstProgramChange;
    if (const auto id = GetReservedVstParamId(kReservedVstProgramChange0, 0))
        firstProgramChange = *id;
    BuildUnitsAndProgramLists(*this, mUnits, mHostParameters, firstProgramChange, BuildUnitGroups());
}

void BaseController::ClearUnitsAndProgramLists()
{
    // The qualifier is needed: the member of the same name hides the free function, and an
    // unqualified call would not find it.
    WrapperLib::ClearUnitsAndProgramLists(*this, mUnits, programLists, programIndexMap);
}

namespace
{
// The browser's instrument names of a GUI file for the product inProduct, or nullopt when the
// file cannot be read; throws on a name no instrument has.
std::optional<std::vector<std::string>> ReadDatabaseInstrumentNames(const std::string& inGuiXml,
                                                                    int32_t inProduct)
{
    // Declared outside the try block because root points into the document the reader owns, and
    // both are used until the end of the function.
    std::unique_ptr<XMLReader> reader;
    const rapidxml::xml_node<char>* root = nullptr;
    try
    {
        reader = std::make_unique<XMLReader>(inGuiXml);
        if (reader->IsLoaded())
            root = reader->GetRootNode();
    }
    catch (const std::exception& inError)
    {
        TLOG(kInitCategory, eLogError, "GUI XML file not readable: " << inError.what());
    }
    // Covers a parse error, a file that did not load and one without a root alike. The caller then
    // falls back to the product's own name.
    if (!root)
        return std::nullopt;
    std::vector<std::string> names;
    // Three cases: a database node with an instruments list gives those names, one without the
    // list gives the product's catalogue name, and no database node gives the product's full name,
    // or no names at all if that is empty.
    if (const auto* database = root->first_node("database"))
    {
        if (const auto* instruments = database->first_attribute("instruments"))
        {
            const std::string list(instruments->value(), instruments->value_size());
            size_t start = 0;
            // Worked example: "A, B" has size 4. The comma at 1 yields "A" and start 2; then no
            // comma is found, " B" is trimmed to "B" and the loop ends. With "A," start becomes 2,
            // equal to the size, so an empty last name is still checked.
            while (start <= list.size())
            {
                const size_t comma = list.find(',', start);
                std::string name =
                    list.substr(start, comma == std::string::npos ? std::string::npos
                                                                  : comma - start);
                // Strips leading white space only. For a name of nothing but blanks the search
                // gives npos, which erases all of it.
                name.erase(0, name.find_first_not_of(" \t\r\n"));
                // Either the short or the full name will do. The throw lies outside the try block
                // above, so it travels up through InitPresetDatabase() and makes initialize()
                // fail.
                if (GetInstrumentIdFromName(name) == 0 && GetInstrumentIdFromFullName(name) == 0)
                    THROW_EXCEPTION("Error: Unknown instrument name '" << name << "' in gui xml. ");
                names.push_back(name);
                if (comma == std::string::npos)
                    break;
                start = comma + 1;
            }
        }
        else
        {
            const std::string own = GetCatalogueName(inProduct);
            if (GetInstrumentIdFromName(own) == 0)
                THROW_EXCEPTION("Error: Unknown default instrument name '"
                                << own << "' for browser config. ");
            names.push_back(own);
        }
    }
    else
    {
        const std::string fullName = GetInstrumentFullName(inProduct, true);
        if (!fullName.empty())
            names.push_back(fullName);
    }
    return names;
}

// Every instance would parse the whole GUI file for one attribute: the names read last are kept
// with the file's size and time, and read again when either changes. A file that fails is read
// anew each time, so that its error is logged or thrown again.
std::optional<std::vector<std::string>> DatabaseInstrumentNames(const std::string& inGuiXml,
                                                                int32_t inProduct)
{
    // One entry for the whole process. The product is part of the key because the names fall back
    // to it when the file lists none; another file or product replaces the entry.
    struct Kept
    {
        std::string mPath;
        int32_t mProduct = 0;
        std::uintmax_t mSize = 0;
        std::filesystem::file_time_type mTime;
        std::vector<std::string> mNames;
    };
    static std::mutex mutex;
    static std::optional<Kept> kept;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(inGuiXml, error);
    if (error)
        return std::nullopt;
    // Size and time are taken before the file is parsed. If it changes during the parse, the entry
    // carries the old stamp, and the next call reads the file again.
    const std::filesystem::file_time_type time = std::filesystem::last_write_time(inGuiXml, error);
    if (error)
        return std::nullopt;
    {
        // Held for the comparison and the copy, not for the parse. Two threads may therefore both
        // read the file, and the later one's entry stays.
        const std::lock_guard<std::mutex> lock(mutex);
        if (kept && kept->mPath == inGuiXml && kept->mProduct == inProduct && kept->mSize == size &&
            kept->mTime == time)
            return kept->mNames;
    }
    std::optional<std::vector<std::string>> names =
        ReadDatabaseInstrumentNames(inGuiXml, inProduct);
    if (names)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        kept = Kept{inGuiXml, inProduct, size, time, *names};
    }
    return names;
}
} // namespace

void BaseController::InitPresetDatabase()
{
    std::optional<std::vector<std::string>> names;
    if (PathExists(mGUIXML))
        names = DatabaseInstrumentNames(mGUIXML, ProductCatalogueId());
    if (!names)
    {
        TLOG(kInitCategory, eLogError,
             "GUI XML file not found for database initialization " << mGUIXML);
        // Without a browser controller no state could be saved or restored: make the one of
        // the product's own presets.
        const std::string own = GetInstrumentFullName(ProductCatalogueId(), true);
        // A product without a full name gets an empty list, not a list with one empty name in it.
        CreatePresetBrowserHook(own.empty() ? std::vector<std::string>{}
                                            : std::vector<std::string>{own});
        return;
    }
    CreatePresetBrowserHook(*names);
}

void BaseController::RegisterOwnReservedListeners()
{
    // Several hundred ids, mostly in runs: gathered, sorted, then registered in one call. The
    // registrations end the same in any order.
    std::vector<uint32_t> candidates;
    candidates.reserve(512);
    // Adds a run of consecutive ids, or nothing when the instrument lacks the parameter: first id
    // 100 with a count of 3 adds 100, 101 and 102.
    auto run = [&](std::optional<uint32_t> inFirst, uint32_t inCount)
    {
        if (!inFirst)
            return;
        for (uint32_t i = 0; i < inCount; ++i)
            candidates.push_back(*inFirst + i);
    };
    // Run lengths of the first four known parameters, by position; later positions are single ids.
    // Together with the 4 runs of 16 and 2 runs of 20 below, that is 261 + 64 + 40 = 365
    // candidates before the single ones, so the reserved 512 is only a starting capacity.
    const uint32_t knownRuns[] = {128, 128, 2, 3};
    for (uint32_t position = 0; position < 4; ++position)
        run(GetKnownParamId(position, 0), knownRuns[position]);
    for (uint32_t position = 4; position < kKnownParamCount; ++position)
        run(GetKnownParamId(position, 0), 1);
    for (uint32_t position = 0; position < 4; ++position)
        run(GetReservedVstParamId(position, 0), 16);
    for (uint32_t position = 4; position < kReservedVstParamCount; ++position)
        run(GetReservedVstParamId(position, 0), 1);
    for (uint32_t position = 0; position < 2; ++position)
        run(GetReservedInternalId(position, 0), 20);
    for (uint32_t position = 2; position < kReservedInternalParamCount; ++position)
        run(GetReservedInternalId(position, 0), 1);
    std::sort(candidates.begin(), candidates.end());
    // Removes neighbouring duplicates only, hence the sort before it. Runs may overlap, and no id
    // should be registered twice.
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

    // An id looked at once is never looked at again, found or not.
    std::vector<uint32_t> ids;
    ids.reserve(candidates.size());
    // The first known entries are sorted from earlier calls. The search below covers just that
    // part, because the ids appended behind it are not yet merged; as candidates hold no
    // duplicates, those need no search.
    const size_t known = mOwnListenedIds.size();
    for (uint32_t id : candidates)
    {
        if (std::binary_search(mOwnListenedIds.begin(),
                               mOwnListenedIds.begin() + static_cast<std::ptrdiff_t>(known), id))
            continue;
        mOwnListenedIds.push_back(id);
        // Ids without a parameter in their slot are remembered as looked at but not listened to.
        // This is why the parameters have to be registered before this method runs.
        if (FindParamInSlotQuiet(GetSlotContextOfParam(id), id))
            ids.push_back(id);
    }
    // Both parts are sorted, so a merge restores the order the binary search of the next call
    // depends on: {3, 9} followed by {5, 7} becomes {3, 5, 7, 9}.
    std::inplace_merge(mOwnListenedIds.begin(),
                       mOwnListenedIds.begin() + static_cast<std::ptrdiff_t>(known),
                       mOwnListenedIds.end());
    mNotifier.AddListeners(ids, this, false);
}

void BaseController::ApplyAccessibilitySwitch()
{
    const auto id = GetReservedInternalId(kReservedInternalEnableAccessibility, 0);
    if (!id)
        return;
    // The file has precedence: a readable state is put into both the toolkit and the parameter.
    // Otherwise the parameter's value is written out and becomes the state for the next start.
    const auto [value, readable] = ReadAccessibilityState();
    if (readable)
    {
        JuceTalveskLib::SetAccessibilityEnabled(value);
        SetParamValue(ChangeSource::kProgram, *id, ParamValue(value ? 1.f : 0.f));
        return;
    }
    const BaseParameter* param = FindParamInSlotQuiet(GetSlotContextOfParam(*id), *id);
    // A missing parameter or one that holds no float counts as off, as does a value of exactly
    // 0.5.
    const bool on = param && param->GetValue().IsFloat() && param->GetValue().GetFloat() > 0.5f;
    WriteAccessibilityState(on);
}

bool BaseController::IsAccessibilityAnnouncementOn()
{
    return JuceTalveskLib::IsAccessibilityEnabled();
}

void BaseController::WriteAccessibilityState(bool inOn)
{
    // Takes effect in this process even when there is no path to store it under.
    JuceTalveskLib::SetAccessibilityEnabled(inOn);
    const std::string& dataRoot = Resources::GetInstance()->GetProgramDataPath();
    if (!mAccessibilityPath.empty())
        WriteAccessibilityStateFile(mAccessibilityPath, inOn, dataRoot + "/" + kMakerFolder);
}

std::pair<bool, bool> BaseController::ReadAccessibilityState() const
{
    // The first value is the switch, the second says whether the file gave one. eOff yields
    // {false, true}, while any state other than on or off yields {false, false}, so the first must
    // not be used without the second.
    const AccessibilityFileState state = ReadAccessibilityStateFile(mAccessibilityPath);
    return {state == AccessibilityFileState::eOn,
            state == AccessibilityFileState::eOn || state == AccessibilityFileState::eOff};
}

bool BaseController::LockSlotZeroRender()
{
    return LockSlotZeroRenderHook(kRenderLockWaitMs);
}

void BaseController::UnlockSlotZeroRender()
{
    UnlockSlotZeroRenderHook();
}

// --- terminate ---------------------------------------------------------------------------------

tresult PLUGIN_API BaseController::terminate()
{
    // Same arrangement as in initialize(): shared with the closure, and a failure until the steps
    // say otherwise.
    auto result = std::make_shared<tresult>(kResultFalse);
    RunOnMessageThreadHook(
        [this, result]
        {
            try
            {
                *result = TerminateSteps();
            }
            catch (const std::exception& inError)
            {
                TLOG(kInternalCategory, eLogError,
                     "could not terminate with exception : " << inError.what());
                *result = kResultFalse;
            }
            catch (...)
            {
                TLOG(kInternalCategory, eLogError, "could not terminate");
                *result = kResultFalse;
            }
        },
        kLifecycleHopTimeoutMs);
    try
    {
        // Reached when the steps threw, did not run or ended in a failure of the base class. The
        // parts the host can see are then taken down here, so that the base class is still
        // terminated.
        if (*result == kResultFalse)
        {
            std::lock_guard<std::mutex> lock(mParamContainerMutex);
            mHostParameters.Clear();
            removeAllBusses();
            EditControllerEx1::terminate();
        }
        // What was still queued for the host goes with the host's handler.
        ControllerMessageThread::DropHostCalls(this);
        // Back on the host's thread: our own message thread may stop now.
        ReleaseMessageThreadHook();
        ShutdownGui(this);
    }
    catch (...)
    {
        TLOG(kInternalCategory, eLogError, "could not terminate");
        return kResultFalse;
    }
    return *result;
}

tresult BaseController::TerminateSteps()
{
    TLOG(kExitCategory, eLogDebug, "In : BaseController:1492 [terminate] ");
    // Raised before anything is dismantled, and lowered again by FinishInitialize() on the next
    // start.
    mTerminating.store(true);
    if (mPresetManager)
        mPresetManager->SetShuttingDown();
    TerminateHostAdapters();
    ReleaseOutputMidiHook();

    if (mParamMappingMgr)
        mParamMappingMgr->Shutdown();
    mNotifier.Shutdown();
    TerminateEditor();

    // Has to run before the slots are emptied below, while the parameter values are still there to
    // be saved.
    for (uint32_t slot = 0; slot < kControllerSlotCount; ++slot)
        SavePreferenceValues(slot);

    mPresetManager.reset();
    {
        std::lock_guard<std::mutex> lock(mParamContainerMutex);
        // Done under the mutex that RegisterParameters() holds while filling the records. Setting
        // the id back to 0 marks a slot as having no instrument.
        for (auto& set : mSlots)
            for (ParamSlot& slot : set)
            {
                slot.mInternalParameters.clear();
                slot.mPartParameters.clear();
                slot.mInstrumentId = 0;
                slot.mInstrumentUI.clear();
            }
        mLoadingSetPending.store(false);
        mAlternateParameters.Clear();
    }
    mContentLoader.reset();
    TLOG(kExitCategory, eLogDebug, "Out : BaseController:1602 [terminate] ");

    // The hook lets go of the pointer before the reference behind it is released.
    SetNksHostHook(nullptr);
    if (mNksHost)
    {
        mNksHost->release();
        mNksHost = nullptr;
    }
    tresult result = kResultFalse;
    {
        std::lock_guard<std::mutex> lock(mParamContainerMutex);
        mHostParameters.Clear();
        removeAllBusses();
        ClearUnitsAndProgramLists();
        // The base class drops its host context here, which is what lets AttachToHost() accept a
        // new one. Its result becomes the answer of terminate().
        result = EditControllerEx1::terminate();
    }
    // Otherwise ApplyStartupPreset() could take the old identity for a valid default on the next
    // start.
    mDefaultPreset = JuceTalveskLib::PresetData();
    mInitialized.store(false);
    return result;
}

// --- GUI registry ------------------------------------------------------------------------------

void BaseController::InitialiseGui(BaseController* inController)
{
    const std::lock_guard lock(gGuiMutex);
    // A second entry for the same controller would survive the single erase in ShutdownGui() and
    // keep the look and feel from being deleted.
    if (std::find(gGuiRegistry.begin(), gGuiRegistry.end(), inController) != gGuiRegistry.end())
        return;
    if (!gGuiRegistry.empty())
    {
        TLOG(kGuiCategory, eLogError,
             "JUCE already initialized, " << gGuiRegistry.size() << " running.");
    }
    else
    {
        TLOG(kGuiCategory, eLogNotice, "JUCE INITIALIZE GUI");
    }
    gGuiRegistry.push_back(inController);
}

void BaseController::InstallLookAndFeelOnMessageThread()
{
    // Created on the one message thread only, as the singletons it fills are.
    const std::lock_guard lock(gGuiMutex);
    // The registry can be empty if the controller was shut down before this task got its turn;
    // there is then nobody to install it for.
    if (gLookAndFeelInstalled || gGuiRegistry.empty())
        return;
    CreateLookAndFeelHook();
    // Set after the hook, so that a throw leaves it false and the next controller tries again.
    gLookAndFeelInstalled = true;
}

bool BaseController::PrepareDisplayOnMessageThread()
{
    // Two host threads creating the toolkit's desktop at once would make two of them.
    const std::lock_guard lock(gGuiMutex);
    if (gDisplayReady)
        return true;
    // The toolkit opens ":0.0" when it is given no display: whoever's server that is, and an
    // export ends with it when it goes away.
    const std::string display = Platform::GetDisplayName();
    if (display.empty())
    {
        // The one case that returns false. A display that is named but cannot be opened is logged
        // below and still counts as prepared.
        TLOG(kGuiCategory, eLogError, "no display: DISPLAY is not set, the editor does not open");
        return false;
    }
    // A display that answers not leaves the toolkit without a window system, as it always was.
    if (!CreateDesktopHook(gLookAndFeelInstalled))
        TLOG(kGuiCategory, eLogWarning, "the display " << display << " cannot be opened");
    // Without a look and feel the desktop is not final: the flag stays false and the next call
    // runs the hook again.
    gDisplayReady = gLookAndFeelInstalled;
    return true;
}

void BaseController::ShutdownGui(BaseController* inController)
{
    const std::lock_guard lock(gGuiMutex);
    const auto it = std::find(gGuiRegistry.begin(), gGuiRegistry.end(), inController);
    // Makes repeated calls harmless to the others: terminate() and the destructor both come here,
    // and the second finds no entry.
    if (it == gGuiRegistry.end())
        return;
    gGuiRegistry.erase(it);
    if (!gGuiRegistry.empty())
    {
        TLOG(kGuiCategory, eLogError,
             "JUCE shutdowned asked, still " << gGuiRegistry.size() << " running.");
        return;
    }
    TLOG(kGuiCategory, eLogNotice, "JUCE SHUTDOWN GUI " << gGuiRegistry.size() << " instance");
    // Reached by the last controller only. Both flags are cleared, so the next first instance
    // builds look and feel and desktop anew.
    if (gLookAndFeelInstalled)
        DeleteLookAndFeelHook();
    gLookAndFeelInstalled = false;
    gDisplayReady = false;
}

size_t BaseController::GetGuiRegistryCount()
{
    const std::lock_guard lock(gGuiMutex);
    return gGuiRegistry.size();
}

int32_t BaseController::GetObjectCount()
{
    return gObjectCount.load();
}

// --- Host detection ----------------------------------------------------------------------------

bool BaseController::IsVst2WrapperHost() const
{
    return IsVst2WrapperHostName(mHostName);
}
bool BaseController::IsVst3AUWrapperHost() const
{
    return IsVst3AUWrapperHostName(mHostName);
}
bool BaseController::IsStandaloneHost() const
{
    return IsStandaloneHostName(mHostName);
}
bool BaseController::IsAAXHost() const
{
    return IsAAXHostName(mHostName);
}
bool BaseController::IsPlainHost() const
{
    // Plain is what remains when none of the four name tests matches, so a host with an unfamiliar
    // name counts as plain.
    return !IsVst2WrapperHost() && !IsVst3AUWrapperHost() && !IsStandaloneHost() && !IsAAXHost();
}
} // namespace Talvesk::WrapperLib
