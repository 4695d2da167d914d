#pragma once
// The adapter's inner classes, shared by its two halves: Vst2Adapter.cpp (creation, parameters,
// programs, chunks, the dispatcher) and Vst2AdapterProcess.cpp (resume and suspend, events,
// processing) and Vst2AdapterEditor.cpp (the editor). See Vst2Adapter.h for why it is built this
// way.
#include "wrapperlib/src/TalveskProcessor/DeferredReport.h"
#include "wrapperlib/src/VST3/HostBlockSize.h"
#include "wrapperlib/src/VST3/UnwrittenAllocator.h"
#include "wrapperlib/src/VST3/sdkgap/INKSHost.h"
#include "wrapperlib/src/VST3/sdkgap/RunLoopHandlers.h"
#include "wrapperlib/src/VST3/sdkgap/vst2/AEffect.h"
#include "wrapperlib/src/VST3/sdkgap/vst2/HostProcessData.h"

#include <base/source/fstring.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <pluginterfaces/vst/ivstunits.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Talvesk::WrapperLib
{
class IBaseController;
class ISteadyAudioCall;
}

namespace Talvesk::WrapperLib::Vst2AdapterDetail
{
using namespace Steinberg;
using namespace Steinberg::Vst;
// The host's value type, not the library's class of the same name.
using Steinberg::Vst::ParamValue;
using Vst2::AEffect;
using Vst2::VstIntPtr;

inline constexpr const char* kLogCategory = "internal";
inline constexpr int32 kMaxEventsPerBlock = 2048;
inline constexpr int32 kMaxPointsPerParameter = 32;
// Controller numbers a VST3 controller maps: 0-127, channel aftertouch and pitch bend.
inline constexpr int32 kMidiMappedControllers = 130;
inline constexpr VstIntPtr kMaxChunkBytes = VstIntPtr(1) << 30;
inline constexpr int32 kMaxBlockSize = kMaxHostBlockSize;

class CVst2Adapter;

// The component handler the controller reports its edits to; it outlives the adapter when the
// plug-in keeps a reference, so the adapter detaches itself on close.
class CComponentHandler final : public IComponentHandler
{
public:
    explicit CComponentHandler(CVst2Adapter* inAdapter) : mAdapter(inAdapter) {}
    virtual ~CComponentHandler() = default;
    void Detach() { mAdapter.store(nullptr); }

    tresult PLUGIN_API beginEdit(ParamID inId) override;
    tresult PLUGIN_API performEdit(ParamID inId, ParamValue inValue) override;
    tresult PLUGIN_API endEdit(ParamID inId) override;
    tresult PLUGIN_API restartComponent(int32 inFlags) override;

    tresult PLUGIN_API queryInterface(const TUID inIid, void** outObj) override
    {
        if (!outObj)
            return kInvalidArgument;
        if (FUnknownPrivate::iidEqual(inIid, IComponentHandler::iid) ||
            FUnknownPrivate::iidEqual(inIid, FUnknown::iid))
        {
            addRef();
            *outObj = this;
            return kResultOk;
        }
        *outObj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return ++mRefCount; }
    uint32 PLUGIN_API release() override
    {
        const uint32 count = --mRefCount;
        if (count == 0)
            delete this;
        return count;
    }

private:
    std::atomic<uint32> mRefCount{1};
    std::atomic<CVst2Adapter*> mAdapter;
};

// The frame of the editor's view: the view's resize requests go to the VST2 host, and its run
// loop is the host's effEditIdle, so that the editor and the calls it makes to the host run on
// the host's editor thread (see ControllerMessageThread). Owned by the adapter; the references
// count what the view holds.
class CEditorFrame final : public RunLoopFrame
{
public:
    explicit CEditorFrame(CVst2Adapter& inAdapter) : RunLoopFrame(true), mAdapter(inAdapter) {}

    tresult PLUGIN_API resizeView(IPlugView* inView, ViewRect* inNewSize) override;
    // effEditIdle: the ready descriptors and the due timers, without waiting.
    void Idle() { Serve(0); }

private:
    CVst2Adapter& mAdapter;
};

// The host context handed to initialize: messages and attribute lists come from the SDK's host
// classes; the name is the VST2 host's own when it tells it. The SDK's host application counts
// no references: its owner deletes it after the instance is terminated.
class CHostApplication final : public HostApplication
{
public:
    explicit CHostApplication(std::string inName) : mName(std::move(inName)) {}

    tresult PLUGIN_API getName(String128 outName) override
    {
        String text(mName.c_str());
        text.toWideString(kCP_Utf8);
        text.copyTo16(outName, 0, 127);
        return kResultOk;
    }

    // Offered to the controller's query for the NKS host interface; null: not offered.
    void SetNksHost(nks::INKSHost* inHost) { mNksHost = inHost; }

    tresult PLUGIN_API queryInterface(const TUID inIid, void** outObj) override
    {
        if (mNksHost != nullptr && FUnknownPrivate::iidEqual(inIid, nks::INKSHost::iid))
        {
            mNksHost->addRef();
            *outObj = mNksHost;
            return kResultOk;
        }
        return HostApplication::queryInterface(inIid, outObj);
    }

private:
    std::string mName;
    nks::INKSHost* mNksHost = nullptr;
};

class CVst2Adapter;

// The NKS host interface over the VST2 host callback: the controller's notifications (key
// colours) go out with the vendor-specific opcode. Like the host application it counts no
// references: the adapter owns it and keeps it until the controller is terminated.
class CVst2NksHost final : public nks::INKSHost
{
public:
    explicit CVst2NksHost(CVst2Adapter& inAdapter) : mAdapter(inAdapter) {}

    int64 PLUGIN_API vendorSpecific(int32 inIndex, int64 inValue, void* inPtr,
                                    float inOpt) override;
    tresult PLUGIN_API queryInterface(const TUID inIid, void** outObj) override
    {
        if (FUnknownPrivate::iidEqual(inIid, nks::INKSHost::iid) ||
            FUnknownPrivate::iidEqual(inIid, FUnknown::iid))
        {
            *outObj = this;
            return kResultOk;
        }
        *outObj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    CVst2Adapter& mAdapter;
};

struct ParamEntry
{
    ParamID mId = 0;
    int32 mFlags = 0;
    int32 mInfoIndex = 0; // position in the controller's parameter list
};

// One pending value per parameter: written by any thread, taken by one consumer. A flag per
// group of kGroup parameters says which groups to scan, so that taking one value after an edit
// or an automated block looks at a few dozen flags, not at every parameter's.
class PendingValues
{
public:
    static constexpr size_t kGroup = 64;

    void Resize(size_t inCount)
    {
        mFlags = std::make_unique<std::atomic<bool>[]>(inCount);
        mGroupCount = (inCount + kGroup - 1) / kGroup;
        mGroups = std::make_unique<std::atomic<bool>[]>(mGroupCount);
        mCount = inCount;
    }
    // The entry, then its group, then the whole: a taker that clears them in the other order
    // either finds the entry or leaves a mark that finds it next time.
    void Mark(size_t inIndex)
    {
        mFlags[inIndex].store(true, std::memory_order_release);
        mGroups[inIndex / kGroup].store(true, std::memory_order_release);
        mAny.store(true, std::memory_order_release);
    }
    // A plain read: whether Take may find something.
    bool MayHoldAny() const { return mAny.load(std::memory_order_relaxed); }
    // Calls inTake(index) for every marked entry, in ascending order, clearing it.
    template <typename F> void Take(F&& inTake)
    {
        // A plain read first: most blocks find nothing marked and write nothing shared.
        if (!mAny.load(std::memory_order_acquire) ||
            !mAny.exchange(false, std::memory_order_acq_rel))
            return;
        for (size_t g = 0; g < mGroupCount; ++g)
        {
            if (!mGroups[g].load(std::memory_order_relaxed) ||
                !mGroups[g].exchange(false, std::memory_order_acq_rel))
                continue;
            const size_t end = std::min(mCount, (g + 1) * kGroup);
            for (size_t i = g * kGroup; i < end; ++i)
                if (mFlags[i].load(std::memory_order_relaxed) &&
                    mFlags[i].exchange(false, std::memory_order_acq_rel))
                    inTake(i);
        }
    }

private:
    std::unique_ptr<std::atomic<bool>[]> mFlags;
    std::unique_ptr<std::atomic<bool>[]> mGroups;
    size_t mCount = 0;
    size_t mGroupCount = 0;
    std::atomic<bool> mAny{false};
};

class CVst2Adapter
{
public:
    static AEffect* Create(IPluginFactory* inFactory, const TUID inCid, int32 inVst2Id,
                           Vst2::audioMasterCallback inHost, void (*inOnClosed)() = nullptr);

    // Component handler calls.
    void OnBeginEdit(ParamID inId);
    void OnPerformEdit(ParamID inId, ParamValue inValue);
    void OnEndEdit(ParamID inId);
    void OnRestart(int32 inFlags);
    // The editor frame's resize request: the host sizes its window, then the view follows.
    tresult OnResizeRequest(IPlugView* inView, ViewRect& inNewSize);

private:
    friend class CVst2NksHost;
    // The controller's NKS part (a reference the caller releases), or null.
    nks::INKS1Plugin* FindNksPlugin();
    // effSetProgramName, effCanDo and effVendorSpecific.
    void SetProgramName(const char* inName);
    VstIntPtr CanDo(const char* inWhat);
    VstIntPtr VendorSpecific(int32_t inIndex, VstIntPtr inValue, void* inPtr, float inOpt);
    CVst2Adapter(Vst2::audioMasterCallback inHost, int32 inVst2Id);
    ~CVst2Adapter();

    static CVst2Adapter* From(AEffect* inEffect)
    {
        return inEffect ? static_cast<CVst2Adapter*>(inEffect->object) : nullptr;
    }
    static VstIntPtr DispatcherProc(AEffect* inEffect, int32_t inOpcode, int32_t inIndex,
                                    VstIntPtr inValue, void* inPtr, float inOpt);
    static void ProcessReplacingProc(AEffect* inEffect, float** inInputs, float** outOutputs,
                                     int32_t inFrames);
    static void ProcessAccumulatingProc(AEffect* inEffect, float** inInputs, float** outOutputs,
                                        int32_t inFrames);
    static void ProcessDoubleProc(AEffect* inEffect, double** inInputs, double** outOutputs,
                                  int32_t inFrames);
    static void SetParameterProc(AEffect* inEffect, int32_t inIndex, float inValue);
    static float GetParameterProc(AEffect* inEffect, int32_t inIndex);

    bool Open(IPluginFactory* inFactory, const TUID inCid);
    void FindPrograms();
    void Close();
    void LogProcessFailures();
    VstIntPtr Dispatch(int32_t inOpcode, int32_t inIndex, VstIntPtr inValue, void* inPtr,
                       float inOpt);

    bool OnAudioThread() const { return mAudioThread.load() == std::this_thread::get_id(); }
    VstIntPtr CallHost(int32_t inOpcode, int32_t inIndex, VstIntPtr inValue, void* inPtr,
                       float inOpt);
    int32 IndexOf(ParamID inId) const;
    void SetParameter(int32_t inIndex, float inValue);
    void SetController(ParamID inId, ParamValue inValue);
    void FlushControllerValues();
    void RefreshValues();

    std::string ParamName(int32 inIndex);
    std::string ParamLabel(int32 inIndex);
    // Names and steps of a parameter for hosts that show switches and stepped controls.
    bool ParamProperties(int32 inIndex, Vst2::VstParameterProperties& outProperties);
    std::string ParamDisplay(int32 inIndex);
    bool StringToParameter(int32 inIndex, const char* inText);

    void SetProgram(int32 inProgram);
    std::string ProgramName(int32 inProgram);

    // The editor: the controller's view, embedded in the host's X window.
    bool EnsureView();
    VstIntPtr EditGetRect(void* outRect);
    VstIntPtr EditOpen(void* inWindow);
    void EditClose();
    void EditIdle();

    VstIntPtr GetChunk(int32 inIndex, void** outData);
    VstIntPtr SetChunk(VstIntPtr inSize, const void* inData);

    void Resume();
    void Suspend();
    void SetSampleRate(float inRate);
    void SetBlockSize(VstIntPtr inSize);

    void ProcessEvents(const Vst2::VstEvents* inEvents);
    void StageMidi(const Vst2::VstMidiEvent& inEvent);
    void StageParam(int32 inOffset, ParamID inId, ParamValue inValue);
    void Process(float** inInputs, float** outOutputs, int32 inFrames);
    // Process for a block that does not start steady (inactive included), and the whole way
    // of an active block once the host's transport of it is known.
    void ProcessUnsteady(float** inInputs, float** outOutputs, int32 inFrames);
    void ProcessWholeBlock(float** inInputs, float** outOutputs, int32 inFrames,
                           const Vst2::VstTimeInfo* inTime);
    void NoteAudioThread();
    void ProcessSlice(float** inInputs, float** outOutputs, int32 inStart, int32 inFrames,
                      bool inFirst);
    // The host's transport of this block (audioMasterGetTime), asked once per block.
    const Vst2::VstTimeInfo* AskHostTime();
    void FillContext(const Vst2::VstTimeInfo* inTime);
    // The straight way of a block that repeats the last steady one; false, with nothing
    // touched, when it is not such a block.
    bool RunSteadyBlock(float** outOutputs, int32 inFrames, const Vst2::VstTimeInfo* inTime);
    // After a full block: whether the next may take the straight way, and what it must repeat.
    void NoteSteadyBlock(int32 inFrames, const Vst2::VstTimeInfo* inTime);
    static void Silence(float** outOutputs, int32 inChannels, int32 inFrames);

    AEffect mEffect{};
    Vst2::audioMasterCallback mHost = nullptr;
    int32 mVst2Id = 0;
    void (*mOnClosed)() = nullptr;
    bool mReady = false;
    std::string mClassName;
    std::string mVendor;
    std::string mSubCategories;
    int32 mVendorVersion = 0;

    IPtr<IPluginFactory> mFactory;
    std::unique_ptr<CVst2NksHost> mNksHost; // only for hosts that take NKS notifications
    std::unique_ptr<CHostApplication> mHostContext;
    IPtr<CComponentHandler> mHandler;
    IPtr<IComponent> mComponent;
    IPtr<IAudioProcessor> mProcessor;
    IPtr<IEditController> mController;
    IPtr<IMidiMapping> mMidiMapping;
    IPtr<IUnitInfo> mUnitInfo;
    // Our own controller core behind mController (null for any other class).
    IBaseController* mCore = nullptr;
    bool mSeparateController = false;
    bool mComponentInitialized = false;
    bool mControllerInitialized = false;

    std::vector<ParamEntry> mParams;
    // (id, index) sorted by id, the first of equal ids first; empty when mParams is already in
    // strictly ascending id order.
    std::vector<std::pair<ParamID, int32>> mIndexById;
    std::unique_ptr<std::atomic<float>[]> mValues;
    PendingValues mToProcessor;
    PendingValues mToController;

    // Programs: a program-change parameter and the program list of its unit.
    ParamID mProgramParam = kNoParamId;
    ProgramListID mProgramList = kNoProgramListId;
    int32 mProgramCount = 0;
    std::atomic<int32> mCurrentProgram{0};
    std::atomic<bool> mProgramPending{false};
    std::atomic<bool> mProgramToController{false};
    std::vector<std::string> mProgramNames; // names a host set; empty: the list's name

    std::string mChunk; // the data of the last effGetChunk, valid until the next one

    // The editor: the view from effEditGetRect or effEditOpen to effEditClose.
    bool mHasEditor = false;
    IPtr<IPlugView> mView;
    std::unique_ptr<CEditorFrame> mEditorFrame;
    bool mEditorOpen = false;
    Vst2::ERect mEditorRect{};

    // Processing state, sized on resume.
    double mSampleRate = 44100.0;
    int32 mBlockSize = 1024;
    bool mActive = false;
    bool mHasEventInput = false;
    int32 mEventChannels = 0;
    int32 mMainInputs = 0;  // channels of input bus 0 (0 when the class has no audio input)
    int32 mMainOutputs = 0; // channels of output bus 0
    std::atomic<std::thread::id> mAudioThread{};
    // Process calls that failed (the block was silenced or left as it was); the audio thread
    // counts them, the next dispatcher call off the audio thread logs them.
    DeferredReport mProcessFailures;
    std::vector<AudioBusBuffers> mInBuses;
    std::vector<AudioBusBuffers> mOutBuses;
    std::vector<std::vector<float*>> mInPointers;
    std::vector<std::vector<float*>> mOutPointers;
    std::vector<float> mScratch; // extra buses, missing host channels, the accumulating process
    std::vector<float*> mMainInScratch;
    std::vector<float*> mMainOutScratch;
    std::vector<float*> mAccumulate;
    std::vector<float*> mSliceInputs;
    // Inside the adapter rather than allocated apart: every block clears and reads them, and
    // the idle call then touches fewer pages.
    std::optional<Vst3Hosting::ParameterChanges> mInputChanges;
    std::optional<Vst3Hosting::ParameterChanges> mOutputChanges;
    std::optional<Vst3Hosting::EventList> mEventList;
    struct StagedParam
    {
        int32 mOffset;
        ParamID mId;
        ParamValue mValue;
    };
    // Read only up to the counts a block wrote: left unwritten until an instance's first events.
    std::vector<Event, UnwrittenAllocator<Event>> mStagedEvents;
    int32 mStagedEventCount = 0;
    std::vector<StagedParam, UnwrittenAllocator<StagedParam>> mStagedParams;
    int32 mStagedParamCount = 0;
    uint64_t mDroppedEvents = 0;
    ProcessContext mContext{};
    // The slices' process data: what every slice passes the same is written at resume.
    ProcessData mSliceData{};
    int64 mSamplePosition = 0;
    // Our own controller's audio side (null for any other class), for the straight way.
    ISteadyAudioCall* mAudioEntry = nullptr;
    // The last block was one slice of mSteadyFrames with nothing staged, and the audio side ended
    // it steady (ISteadyAudioCall::IsSteady). A block of the same length with nothing staged or
    // pending, whose host transport repeats mSteadyTime but for the sample position, then takes
    // the straight way: ISteadyAudioCall::ProcessSteady.
    bool mSteady = false;
    int32 mSteadyFrames = 0;
    bool mSteadyHasTime = false;
    Vst2::VstTimeInfo mSteadyTime{};
    // Bus 0's output table and its scratch channels, as resume sized them: the steady block
    // sets the host's channels without going through the tables of every bus.
    float** mMainOutTable = nullptr;
    float* const* mMainOutScratchTable = nullptr;
    size_t mMainOutTableSize = 0;
};
} // namespace Talvesk::WrapperLib::Vst2AdapterDetail
