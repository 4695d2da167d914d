#pragma once
// The controller's audio-processor side: the host's audio calls (bus arrangements, processing
// set-up, activation, process, latency), the creation and teardown of processor hosting (the
// plug-ins manager, the process data manager and the mixer), the engine outputs pushed into
// parameters, and the engine transitions that swap, mute and fade slot engines between blocks.
// The controller core owns one instance and forwards to it.
//
// Threads. Process and the Take/Update/Advance steps of the transitions run on the audio
// thread and never allocate, lock, wait or log: problems are counted and logged by the
// message thread (PushEngineOutputsToParameters). The swap, mute and lock operations run on
// the preset loader's thread and wait in 1 ms steps with fixed limits; ReleaseSwappedEngines
// and the engine-output push run on the message thread. Every host-facing call catches
// everything and answers an error code.
#include "wrapperlib/src/TalveskProcessor/DeferredReport.h"
#include "wrapperlib/src/TalveskProcessor/MixerState.h"
#include "wrapperlib/src/VST3/ControllerAudioClip.h"
#include "wrapperlib/src/VST3/ControllerAudioSlices.h"
#include "wrapperlib/src/VST3/IAudioEntryHost.h"
#include "wrapperlib/src/VST3/ISteadyAudioCall.h"
#include "wrapperlib/src/VST3/UnwrittenAllocator.h"

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Talvesk::WrapperLib
{
class PlugInsManager;
class PlugInsMixer;
class ProcessDataManager;
class ProcessorDescriptors;

class StreamingPreviewPlayer;

class ControllerAudio final : public ISteadyAudioCall
{
public:
    static constexpr uint32_t kSlotCount = 3;
    static constexpr float kDefaultMinimumSampleRate = 44100.0f;
    static constexpr float kDefaultMaximumSampleRate = 384000.0f;
    // Longest slice a host block is rendered in (the mixer's limit), and what the in-place
    // scratch buffers hold.
    static constexpr int32_t kMaxScratchBlock = 4096;
    static constexpr int32_t kSwapWaitMs = 500;
    static constexpr int32_t kMuteWaitMs = 100;
    static constexpr int32_t kReleaseTimerMs = 10;
    // Default limit of the waits for a slot's lock word outside the audio thread.
    static constexpr int32_t kDefaultLockWaitMs = 2000;

    enum SwapState : int32_t
    {
        kSwapIdle = 0,
        kSwapRequested = 1,
        kSwapTaken = 2,
        kSwapReleased = 3,
        // Audio thread only, between claiming a request and finishing its exchanges.
        kSwapTaking = 4,
    };
    enum MuteState : int32_t
    {
        kMuteIdle = 0,
        kMuteRequested = 1,
        kMuteFading = 2,
        kMuteSilent = 3,
    };
    enum FadeKind : int32_t
    {
        kFadeNone = 0,
        kFadeFast = 1,
        kFadeSlow = 2,
    };

    // The host must outlive this object.
    explicit ControllerAudio(IAudioEntryHost& inHost);
    // Tears processing down when the controller did not.
    ~ControllerAudio();
    ControllerAudio(const ControllerAudio&) = delete;
    ControllerAudio& operator=(const ControllerAudio&) = delete;

    // --- Host calls (never throw) -------------------------------------------------------------
    Steinberg::tresult SetBusArrangements(Steinberg::Vst::SpeakerArrangement* inInputs,
                                          Steinberg::int32 inInputCount,
                                          Steinberg::Vst::SpeakerArrangement* inOutputs,
                                          Steinberg::int32 inOutputCount);
    Steinberg::tresult SetupProcessing(const Steinberg::Vst::ProcessSetup& inSetup);
    Steinberg::tresult SetActive(bool inState);
    Steinberg::tresult SetProcessing(bool inState);
    // Audio thread.
    Steinberg::tresult Process(Steinberg::Vst::ProcessData& ioData) noexcept;
    // ISteadyAudioCall: Process's quiet call without the checks the caller's vouching settles;
    // open after a sounding call too, as nothing it skips depends on the output's silence.
    Steinberg::tresult ProcessSteady(Steinberg::Vst::ProcessData& ioData) noexcept override;
    bool IsSteady() const override { return mSteadyCallOpen; }
    uint32_t GetLatencySamples();

    // --- Processing objects (message thread) ---------------------------------------------------
    // Declares the buses, creates and wires processor hosting and reads the engine's supported
    // rates. False when a load step failed; throws std::out_of_range when slot 0 has no "CPU"
    // parameter (slot 0's lock is given back first).
    bool InitProcessing();
    // terminate: the process data manager goes first, then the engine streams are unbound,
    // then the mixer and the plug-ins manager.
    void Teardown();
    // Part 0 applies every slot, 1 or 2 that part alone.
    bool ApplyPresetToEngines(uint32_t inPart);
    // Every 20 ms: the engines' read-back values into parameters, and what the audio thread
    // signalled or counted since the last tick (note activity, problems to log).
    void PushEngineOutputsToParameters();
    // The DSP-load report of the mixer arrives with engine id -1: it goes to "CPU".
    std::optional<uint32_t> MapEngineOutputId(uint32_t inEngineOutputId) const;
    // Engine streams of a slot's instrument (throws CException for a stream id used twice).
    void BindEngineStreams(uint32_t inSlot, uint32_t inInstrumentId);
    void UnbindEngineStreams(uint32_t inSlot, uint32_t inInstrumentId);

    // --- Engine transitions (preset loader's thread unless said otherwise) ---------------------
    // Fades the slot out and waits at most 100 ms for silence.
    void FadeOutSlot(uint32_t inSlot);
    void ClearFadeMark(uint32_t inSlot);
    // Message thread (timer 0 too): frees the engines that left their slots.
    void ReleaseSwappedEngines();
    void FinishEngineSwaps() { ReleaseSwappedEngines(); }
    // Swap the engines of the marked slots (main or alternate record set) for the prepared
    // ones; each waits at most 0.5 s for the audio thread.
    void SwapSlotEngine(uint32_t inSlot, uint32_t inInstrumentId, bool inAlternate);
    void SwapAllEngines(const std::array<uint32_t, 3>& inInstruments, bool inAlternate);
    // Reads the instrument's description when needed and readies an engine for it in the
    // slot's incoming entry.
    void PrepareSlotForInstrument(uint32_t inSlot, uint32_t inInstrumentId);
    // Takes or gives back the slot's render lock (slot 0: every slot). The take waits at most
    // the lock wait limit and answers false when it gave up; a release gives back only what
    // this object took.
    bool LockSlot(uint32_t inSlot, bool inLock);
    // The engines waiting in the incoming entries go back to the cache or the disposal thread.
    void DiscardWaitingEngines();
    // The slot's own engine goes back to the cache or the disposal thread.
    void ReleaseSlotEngine(uint32_t inSlot);
    // Puts an engine of the instrument's processor into the slot (one already there is kept);
    // its parameters are bound when the preset reaches the engines.
    void PreloadSlotEngine(uint32_t inSlot, uint32_t inInstrumentId);
    // Whether the slot's engine is not already one of the instrument's processor.
    bool NeedsEnginePreload(uint32_t inSlot, uint32_t inInstrumentId);
    // The processor of an instrument: slot 0 the main one, a part slot the first whose library
    // path names the instrument's full name; the default descriptor's when none does (logged),
    // -1 for an empty part.
    static int32_t ChooseProcessor(const ProcessorDescriptors& inDescriptors, uint32_t inSlot,
                                   const std::string& inFullName);
    // Drops the values and data queued for the part's engines (every slot for part 0); MIDI
    // stays.
    void ClearPartQueues(uint32_t inPart);
    bool IsEngineCacheInUse() const;
    bool IsEngineSwappingEnabled() const;
    bool HasProcessorManager() const { return mPlugInsManager != nullptr; }
    bool HasMixer() const { return mMixer != nullptr; }

    // Holds slot 0's render lock (with every further slot) for a scope, as initialize does.
    class ScopedSlotLock
    {
    public:
        ScopedSlotLock(ControllerAudio& inAudio, uint32_t inSlot)
            : mAudio(inAudio), mSlot(inSlot), mTaken(inAudio.LockSlot(inSlot, true))
        {
        }
        ~ScopedSlotLock()
        {
            if (mTaken)
                mAudio.LockSlot(mSlot, false);
        }
        ScopedSlotLock(const ScopedSlotLock&) = delete;
        ScopedSlotLock& operator=(const ScopedSlotLock&) = delete;
        bool IsTaken() const { return mTaken; }

    private:
        ControllerAudio& mAudio;
        uint32_t mSlot;
        bool mTaken;
    };

    // --- State -------------------------------------------------------------------------------
    PlugInsManager* GetPlugInsManager() const { return mPlugInsManager.get(); }
    ProcessDataManager* GetProcessDataManager() const { return mProcessDataManager.get(); }
    PlugInsMixer* GetMixer() const { return mMixer.get(); }
    // The streamed preview player; null unless the product asked for one.
    StreamingPreviewPlayer* GetPreviewPlayer() const { return mPreview.get(); }
    // A call after a fully quiet one that finds nothing changed goes straight to the mixer's
    // quiet call (the default); off, every call takes the whole way, with the same result.
    // Kept for comparing the two.
    void SetQuietCalls(bool inOn)
    {
        mQuietCalls = inOn;
        mQuietCallOpen = false;
        mSteadyCallOpen = false;
    }
    // Counts every change made outside the audio thread that can make the next call differ
    // from the last quiet one: set-up, activity, slot mutes and swaps, the multi-core choice.
    void NoteChange() { mChangeCount.fetch_add(1, std::memory_order_release); }
    // Calls that took the quiet way since the controller was made.
    uint64_t GetQuietCallCount() const { return mQuietCallCount; }
    bool IsAudioStarted() const { return mAudioStarted.load(); }
    bool IsTransitionActive() const { return mTransitionActive.load(); }
    // On: the engine cache action's transition kind (automatic when it declares none) and its
    // wait-for-load flag; off: no transition. Nothing without an engine host.
    void SetSmoothPresetTransition(bool inOn);
    bool IsSampleRateSupported() const { return mSampleRateSupported.load(); }
    float GetMinimumSampleRate() const { return mMinimumSampleRate; }
    float GetMaximumSampleRate() const { return mMaximumSampleRate; }
    const Steinberg::Vst::ProcessSetup& GetProcessSetup() const { return mProcessSetup; }
    // Audio thread's record; read it only while no block runs.
    const MixerState& GetMixerState() const { return mMixerState; }
    int32_t GetSwapState(uint32_t inSlot) const;
    int32_t GetMuteState(uint32_t inSlot) const;
    // The instrument the slot's engine plays, as the transitions track it.
    uint32_t GetEngineInstrument(uint32_t inSlot) const;
    void SetLockWaitLimitMs(int32_t inLimit) { mLockWaitMs = inLimit; }
    // Runs instead of the 1 ms pause between two tries at a lock word; tests put another
    // thread's step there to fix an interleaving.
    void SetLockWaitStep(std::function<void()> inStep) { mLockWaitStep = std::move(inStep); }
    // Tests whose audio thread is a real thread lift the swap and fade-out limits far beyond
    // any scheduling delay.
    void SetSwapWaitLimitsMs(int32_t inSwap, int32_t inMute)
    {
        mSwapWaitMs = inSwap;
        mMuteWaitMs = inMute;
    }

private:
    // The bodies of setupProcessing and setActive, run inside the host-call guard.
    Steinberg::tresult ApplyProcessSetup(const Steinberg::Vst::ProcessSetup& inSetup);
    Steinberg::tresult ApplyActivity(bool inState);
    void PutEngineInActiveSlot(uint32_t inSlot, int32_t inProcessor, uint32_t inInstrumentId);

    struct SlotTransition
    {
        std::atomic<int32_t> mMute{kMuteIdle};
        std::atomic<int32_t> mSwap{kSwapIdle};
        uint32_t mPreviousInstrument = 0;
        std::atomic<uint32_t> mCurrentInstrument{0};
        std::atomic<uint32_t> mRequestedInstrument{0};
        // LockSlot's hold of the slot's render lock: the holding thread and its nesting depth.
        std::atomic<std::thread::id> mLockHolder{};
        int32_t mLockDepth = 0;
        // Audio thread only: an engine was moved out of the slot in this block.
        bool mSwapped = false;
    };

    // Audio thread.
    // In-place protection and the mix of one slice (at most kMaxScratchBlock samples); false
    // when it failed.
    bool RenderSlice(Steinberg::Vst::ProcessData& ioData);
    // The quiet call: -1 when the mixer finds the block is none (nothing touched), else as
    // RenderSlice answers (1 rendered, 0 failed), or 2 when rendered but silenced for want of
    // an initialised controller or a supported rate.
    // inSteady: the caller vouched for the layout and transport (ProcessSteady).
    template <bool inSteady> inline int32_t RunQuietCall(Steinberg::Vst::ProcessData& ioData);
    // What a quiet call that rendered (inQuiet as RunQuietCall answered) leaves and answers.
    inline Steinberg::tresult EndQuietCall(Steinberg::Vst::ProcessData& ioData, int32_t inQuiet,
                                           uint32_t inChanges);
    Steinberg::tresult ProcessWholeWay(Steinberg::Vst::ProcessData& ioData,
                                       uint32_t inChanges) noexcept;
    static bool IsQuietCallShape(const Steinberg::Vst::ProcessData& inData);
    // Audio thread: a render that threw (inError null when it was no std::exception).
    void NoteProcessException(const std::exception* inError);
    void NoteQuietCall(const Steinberg::Vst::ProcessData& inData, bool inFailed,
                       uint32_t inChanges);
    void RunBlock(Steinberg::Vst::ProcessData& ioData);
    void ApplyParameterOnlyBlock(Steinberg::Vst::ProcessData& ioData);
    void TakeEngineSwapRequests(uint32_t inKind);
    int32_t CommitEngineSwap(uint32_t inSlot);
    void UpdateSlotMuteRequests();
    void AdvanceSlotFades(int32_t inSamples);
    void EndTransition(uint32_t inSlot);
    void StartFastFade(uint32_t inSlot);
    void SilenceOutputs(Steinberg::Vst::ProcessData& ioData) const;
    void SoftClipOutputs(Steinberg::Vst::ProcessData& ioData) const;
    // SoftClipOutputs past its usual call; inFirstScanned: bus 0 is the lone one and was found
    // outside the knee already.
    void SoftClipBuses(Steinberg::Vst::ProcessData& ioData, bool inFirstScanned) const;
    // A stereo bus with both channels, all of whose samples are within the clipper's knee.
    bool IsBusWithinKnee(const Steinberg::Vst::AudioBusBuffers& inBus, int32_t inSamples) const;
    void SignalNoteActivity(const Steinberg::Vst::ProcessData& ioData);
    bool SlotRenders(uint32_t inSlot) const;
    uint32_t ManagerSlotCount() const;

    // Loader and message threads.
    bool SwapAndWait(const std::array<bool, kSlotCount>& inSlots,
                     const std::array<uint32_t, kSlotCount>& inInstruments);
    void SwapDirectly(uint32_t inSlot, uint32_t inInstrumentId);
    bool TakeWord(std::atomic<uint32_t>& ioWord, std::atomic<uint32_t>& ioWaiters) const;
    bool LockOneSlot(uint32_t inSlot);
    void UnlockOneSlot(uint32_t inSlot);
    void ReleaseSwappedEnginesLocked();
    void RefreshMultiCore();
    void LogAudioReports();

    IAudioEntryHost& mHost;
    std::unique_ptr<PlugInsManager> mPlugInsManager;
    std::unique_ptr<ProcessDataManager> mProcessDataManager;
    std::unique_ptr<PlugInsMixer> mMixer;
    std::unique_ptr<StreamingPreviewPlayer> mPreview;

    Steinberg::Vst::ProcessSetup mProcessSetup{};
    float mMinimumSampleRate = kDefaultMinimumSampleRate;
    float mMaximumSampleRate = kDefaultMaximumSampleRate;
    std::atomic<bool> mSampleRateSupported{true};
    std::atomic<bool> mAudioStarted{false};
    // Every slice of the current host block came out of the mixer as known zeros (nothing to
    // clip).
    bool mBlockKnownSilent = false;
    // The clipper scans a stereo bus eight samples a register (chosen at construction).
    const bool mWideKneeScan = HasWideKneeScan();
    // The last call ended fully quiet (NoteQuietCall) with mQuietChanges changes counted at
    // its start.
    bool mQuietCalls = true;
    bool mQuietCallOpen = false;
    // The last call ended as a quiet one would but for its output's silence: a next block the
    // caller vouches for may take the steady call (see ISteadyAudioCall).
    bool mSteadyCallOpen = false;
    // What else silences a rendered block (RunBlock, RunQuietCall): a sounding call opens the
    // steady one only while neither does.
    bool RendersOwnOutput() const
    {
        return mHost.IsControllerInitialized() &&
               mSampleRateSupported.load(std::memory_order_relaxed);
    }
    uint32_t mQuietChanges = 0;
    uint64_t mQuietCallCount = 0;
    std::atomic<uint32_t> mChangeCount{0};
    // Between setActive(true) and setActive(false).
    std::atomic<bool> mProcessingActive{false};
    std::atomic<bool> mTransitionActive{false};
    std::atomic<bool> mMultiCore{false};
    int32_t mLockWaitMs = kDefaultLockWaitMs;
    std::function<void()> mLockWaitStep;
    int32_t mSwapWaitMs = kSwapWaitMs;
    int32_t mMuteWaitMs = kMuteWaitMs;

    HostBlockSlices mSlices;
    // Scratch copies of in-place inputs, one slice long; read only after a slice is copied in.
    std::vector<float, UnwrittenAllocator<float>> mScratch[2];
    float* mInputReplacement[2] = {};

    MixerState mMixerState;
    bool mAllSilenced = false;
    SlotTransition mSlots[kSlotCount];

    std::optional<uint32_t> mPanicId;
    std::optional<uint32_t> mCpuId;
    // Read by the audio thread; written on the message thread before processing starts.
    std::atomic<uint32_t> mMidiEventId{~0u};
    std::atomic<bool> mNoteActivity{false};
    bool mStreamsBound = false;
    // Serialises the non-audio threads that move engines in and out of the manager's entries
    // and its cache (loader thread, message thread).
    mutable std::mutex mEngineMutex;

    // Audio-thread problems, logged by the message thread.
    DeferredReport mProcessExceptions;
    DeferredReport mOversizedBlocks;
    DeferredReport mRejectedBlocks;
    DeferredReport mSliceDrops;
    // The text of the last exception caught in process; written by the audio thread only after it
    // set the busy flag, which the message thread clears once it logged the text.
    std::atomic<bool> mExceptionTextBusy{false};
    char mExceptionText[256] = {};
};
} // namespace Talvesk::WrapperLib
