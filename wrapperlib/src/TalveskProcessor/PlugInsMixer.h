#pragma once
// Renders every processor engine of the instrument once per host block on the audio thread:
// up to four render records (slot 0's active and outgoing engines, two part records bound per
// block to slot 1 or 2), the parts' audio routed into the main engine's inputs, the fades and
// transitions the controller's MixerState names, timing columns and the DSP-load report.
//
// Record 2 may render on one worker thread while the audio thread waits for it. The wait is
// bounded: when the worker is late the block gives silence for record 2, its result is dropped
// when it arrives, and until then the audio thread touches neither record 2's data nor its
// buffers, and keeps its slot's lock word so that the engine cannot be taken away under it.
#include "basictools/perf/PerfLogger.h"
#include "wrapperlib/src/TalveskProcessor/LoadClock.h"
#include "wrapperlib/src/TalveskProcessor/MixerState.h"
#include "wrapperlib/src/TalveskProcessor/MixerStatistics.h"
#include "wrapperlib/src/TalveskProcessor/PageMapping.h"
#include "wrapperlib/src/TalveskProcessor/ProcessDataWithBuffers.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace Talvesk::WrapperLib
{
class PlugInHandler;
class PlugInsManager;
class ProcessDataManager;

class PlugInsMixer
{
public:
    static constexpr uint32_t kMaxBlock = 4096;
    static constexpr int kColumnCount = 13;
    enum Column
    {
        kColumnProcess = 0,
        kColumnAudioWait = 7,
        kColumnCallback = 8,
    };

    PlugInsMixer(PlugInsManager& inPlugInsManager, ProcessDataManager& inProcessDataManager);
    ~PlugInsMixer();
    PlugInsMixer(const PlugInsMixer&) = delete;
    PlugInsMixer& operator=(const PlugInsMixer&) = delete;

    void SetUpProcessing(float inSampleRate, int32_t inBlockSizeHint, bool inHintValid);
    void SetProcessing(bool inOn);
    // False when nothing rendered (the caller produces the outputs).
    bool Process(Steinberg::Vst::ProcessData& ioData, MixerState& ioState);
    // The last Process wrote only zeros to the host's outputs, for certain: one slot rendered
    // straight into the host's only output bus and its engine reported the block silent.
    bool IsOutputKnownSilent() const { return mOutputKnownSilent; }
    // The last Process (or quiet call) took the idle way of the lone main engine, kept its
    // record and wrote silence: a next block of the same layout may be a quiet call.
    bool IsQuietCallOpen() const { return mSteadyCallOpen && mOutputKnownSilent; }
    // As IsQuietCallOpen, whatever the output: a next block its caller vouches for may be a
    // steady call (ProcessSteadyCall).
    bool IsSteadyCallOpen() const { return mSteadyCallOpen; }
    // Process for a block after one that left the quiet call open, without the steps that
    // would find nothing to do: 1 rendered, 0 failed as Process would, -1 not such a block
    // (nothing touched; the caller takes Process).
    int32_t ProcessQuietCall(Steinberg::Vst::ProcessData& ioData, MixerState& ioState);
    // ProcessQuietCall for a block whose caller vouches that it repeats the last one but for the
    // host's channel pointers and the transport's sample positions (see
    // ControllerAudio::ProcessSteady): the layout and transport are not compared again.
    int32_t ProcessSteadyCall(Steinberg::Vst::ProcessData& ioData, MixerState& ioState);
    int32_t ApplyParameterChanges(Steinberg::Vst::IParameterChanges* inChanges, uint32_t inSlot,
                                  PlugInHandler& inHandler);

    // Sample k of the block is scaled by min(max(g - k * step, 0), 1).
    static void ApplyFadeRamp(float* ioChannel, uint32_t inCount, float inGain, float inStep);

    void SetStatisticsSink(IMixerStatisticsSink* inSink) { mStatisticsSink = inSink; }
    // Idle blocks of a lone main engine (no transition, nothing from the host or the message
    // thread) take a short way to the engine (the default); off, every block takes the whole
    // way, with the same result. Kept for comparing the two.
    void SetIdleBlocks(bool inOn)
    {
        mIdleBlocks = inOn;
        mSteadyCallOpen = false;
    }
    // How long the audio thread waits for record 2's worker; a late worker's block is silent.
    void SetWorkerTimeoutNanoseconds(int64_t inTimeout) { mWorkerTimeoutNs = inTimeout; }
    bool IsWorkerRunning() const { return mWorker.joinable(); }
    // Blocks in which record 2's worker missed its deadline.
    uint64_t GetLateWorkerBlocks() const { return mLateWorkerBlocks; }
    float GetSmoothedLoad() const { return mSmoothedLoad; }
    uint32_t GetSlotCheckPeriod() const { return static_cast<uint32_t>(mSlotCheckPeriod); }
    bool IsRecordActive(uint32_t inRecord) const { return mRecords[inRecord].mActive; }
    int64_t GetRecordCost(uint32_t inRecord) const { return mRecords[inRecord].mCost; }
    const float* GetRenderBuffer(uint32_t inIndex) const { return mRenderBuffers[inIndex]; }

private:
    struct MixRecord
    {
        uint32_t mSlot = 0;
        bool mOutgoing = false;
        std::atomic<uint32_t> mDone{1};
        std::condition_variable_any mWake;
        std::mutex mMutex;
        std::atomic<uint32_t> mSpin{0};
        bool mActive = false;
        ProcessDataWithBuffers mData;
        PlugInHandler* mHandler = nullptr;
        int64_t mCost = 0;
        float mWorkerLoad = 0.0f;
        // Whether this block took the record's lock word (value 1).
        bool mHoldsLock = false;
        // Record 2 only: the audio thread stopped waiting; whichever of the two threads takes
        // the flag back releases the lock word.
        std::atomic<bool> mAbandoned{false};
        float* mOutputPointers[2] = {};
        float* mInputPointers[4] = {};
        float* mAuxPointers[2] = {};
    };
    // Spin lock over MixRecord::mSpin, usable as the condition variable's lock.
    struct SpinLock
    {
        std::atomic<uint32_t>& mWord;
        void lock()
        {
            while (mWord.exchange(1, std::memory_order_acquire) != 0)
                ;
        }
        void unlock() { mWord.store(0, std::memory_order_release); }
    };

    bool ProcessSlots(Steinberg::Vst::ProcessData& ioData, MixerState& ioState, uint32_t inCount);
    // The steps of ProcessSlots, in order (inline: defined and used in its file only).
    inline void ClearPartRenderBuffers(uint32_t inSlots, uint32_t inCount);
    inline void PollSlots(uint32_t inSlots, Steinberg::Vst::ProcessData& ioData,
                          MixerState& ioState);
    // False when neither the main record nor its outgoing one is active this block.
    inline bool AcquireMainRecords(Steinberg::Vst::ProcessData& ioData, MixerState& ioState);
    // Slots and directions of the part records; the order in which they are acquired.
    inline std::array<uint32_t, 2> AssignPartRecords(const MixerState& inState);
    inline void RenderParts(Steinberg::Vst::ProcessData& ioData, MixerState& ioState,
                            uint32_t inCount);
    inline void RenderPartOnWorker(Steinberg::Vst::ProcessData& ioData, MixerState& ioState);
    inline void RenderMainRecords(Steinberg::Vst::ProcessData& ioData, MixerState& ioState,
                                  uint32_t inCount);
    inline void ReadBackDueParameters();
    // The whole of ProcessSlots for an idle block of the lone main engine: 1 rendered, 0 the
    // slot was not to be had (the block fails), -1 not an idle block (nothing touched).
    bool MainWroteSilenceToHost(const Steinberg::Vst::ProcessData& inData) const;
    inline int32_t RunIdleMainRecord(Steinberg::Vst::ProcessData& ioData, MixerState& ioState);
    inline bool IdleWayOpen(const Steinberg::Vst::ProcessData& inData, const MixerState& inState);
    // IdleWayOpen but for the inputs: what only the audio thread changes.
    inline bool IdleStateOpen(const MixerState& inState) const;
    // RunIdleMainRecord past its gate; inLayoutKept when KeepsQuietRecord held for this block,
    // inSteady when its caller vouched for the layout and transport (ProcessSteadyCall).
    inline int32_t RenderIdleMainRecord(Steinberg::Vst::ProcessData& ioData, MixerState& ioState,
                                        bool inLayoutKept, bool inSteady);
    enum BlockWay
    {
        kWholeBlock,
        kQuietBlock,  // ProcessQuietCall
        kSteadyBlock, // ProcessSteadyCall
    };
    // Process past its MIDI-helper step: ProcessSlots, or the idle main record alone.
    inline bool RunSlots(Steinberg::Vst::ProcessData& ioData, MixerState& ioState,
                         uint32_t inCount, BlockWay inWay);
    // The main record as the last idle block left it is what PrepareRecord would make of this
    // block but for the transport: the same handler, host channels and length, no input and
    // every list empty.
    inline bool KeepsQuietRecord(const Steinberg::Vst::ProcessData& inData) const;
    inline void NoteQuietRecord(const Steinberg::Vst::ProcessData& inData);
    inline void NoteKeptQuietRecord();
    inline void AdvanceSlotPhases(uint32_t inSlots, MixerState& ioState);
    bool Acquire(uint32_t inSlot, uint32_t inRecord, bool inOutgoing, MixerState& ioState);
    inline bool AcquireInline(uint32_t inSlot, uint32_t inRecord, bool inOutgoing,
                              MixerState& ioState);
    void PollSlot(uint32_t inSlot, Steinberg::Vst::ProcessData& ioData, MixerState& ioState);
    int32_t AcquirePartRecord(uint32_t inRecord, Steinberg::Vst::ProcessData& ioData,
                              MixerState& ioState);
    // inQuietInput: the slot's input is quiet (ProcessDataManager::IsQuietInput), so the record
    // needs no parameter or MIDI set-up.
    int32_t PrepareRecord(uint32_t inRecord, Steinberg::Vst::ProcessData& ioData,
                          MixerState& ioState, bool inQuietInput = false);
    void RouteMainInputs(uint32_t inRecord, const MixerState& inState);
    void SetUpRecordMidi(uint32_t inRecord, Steinberg::Vst::ProcessData& ioData,
                         MixerState& ioState, int32_t& ioGate);
    void RenderRecord(uint32_t inRecord);
    inline void RenderRecordInline(uint32_t inRecord);
    // RenderRecordInline for the steady block's main record, timed on the block's own readings.
    inline void RenderSteadyMainRecord();
    void FinishRecord(uint32_t inRecord, Steinberg::Vst::ProcessData& ioData,
                      const MixerState& inState);
    void MergePartPair(const MixerState& inState, uint32_t inCount);
    void ReleaseSlotLocks();
    // ReleaseSlotLocks for a quiet block, where only the main record took its lock.
    inline void ReleaseMainLock();
    inline void ReleaseRecordLock(MixRecord& ioRecord);
    bool AllSlotsReady(const MixerState& inState) const;
    int32_t GateOf(uint32_t inRecord, const MixerState& inState) const;
    static void StartFastFade(MixerState& ioState, uint32_t inSlot);
    static void StartSlowFade(MixerState& ioState, uint32_t inSlot);
    inline std::atomic<uint32_t>& LockWord(uint32_t inSlot, bool inOutgoing);
    // A thread waits for the word, or (active entry) a swapped-in engine is on hold.
    inline bool KeptFromAudio(uint32_t inSlot, bool inOutgoing) const;
    inline PlugInHandler* HandlerOf(uint32_t inSlot, bool inOutgoing) const;
    inline uint32_t SlotCount() const;
    inline void TransportInto(uint32_t inRecord, const Steinberg::Vst::ProcessData& inData);

    void StartWorker();
    void StopWorker();
    void WakeWorker();
    // False when the worker missed its deadline.
    bool WaitForWorker();
    void WorkerLoop();
    // A late worker has finished: drop its result and give its slot back.
    void CollectLateWorker();
    bool IsRecord2Busy() const { return mRecord2Late; }

    inline void BlockStartTiming(uint32_t inCount);
    inline void BlockEndTiming(const Steinberg::Vst::ProcessData& inData, uint32_t inCount);

    ProcessDataWithBuffers mScratch;
    ProcessDataManager& mProcessDataManager;
    PlugInsManager& mPlugInsManager;
    // The part render buffers and the silence start zero, from a mapping of their own (see
    // PageMapping.h): only the samples the blocks write become resident.
    PageMapping mZeroedPages{sizeof(float) * 7 * kMaxBlock};
    float (*const mRenderBuffers)[kMaxBlock] =
        static_cast<float (*)[kMaxBlock]>(mZeroedPages.Data());
    float* const mSilentBuffer = mRenderBuffers[6];
    // Where a record's engine writes channels that nobody listens to. Left unwritten: only
    // the record's own fade reads them, in place, and nothing they hold reaches the host.
    alignas(16) float mDiscardBuffers[4][2][kMaxBlock];

    float mSmoothedLoad = 0.0f;
    float mSampleAccumulator = 0.0f;
    float mWorkerLoad = 0.0f;
    std::unique_ptr<PerfMeasureGroup> mProbe;
    bool mProbeOn = false; // the process logger measures (fixed when the group is made)
    // This block times its records (probe or statistics) and hands statistics on.
    bool mTimeRecords = false;
    bool mRecordingStatistics = false;
    bool mIdleBlocks = true;
    // See KeepsQuietRecord; cleared wherever the main record is written another way.
    bool mQuietRecordKept = false;
    const PlugInHandler* mQuietRecordHandler = nullptr;
    bool mSteadyCallOpen = false;
    IMixerStatisticsSink* mStatisticsSink = nullptr;
    // Reads taken around the process call for the load figure, the probe and the statistics.
    LoadClock mLoadClock = LoadClock::Calibrated();
    uint64_t mProcessStart = 0;
    // The block's time, where its record's render already read it (the steady block's).
    int64_t mProcessTime = 0;
    bool mProcessTimed = false;

    float mSampleRate = 44100.0f;
    Processor::ParameterPacket mLoadPacket{Processor::kInvalidId, 0, 0.0f};
    int32_t mSlotCheckPeriod = 1320;
    int32_t mSlotCheckCounter = 0;
    uint8_t mSlotCheckDue[3] = {};
    bool mRunning = false;
    // Set once the controller's MIDI-helper tables were reset for the current transport run.
    bool mMidiHelperTablesReset = false;
    // Slot 0's active handler exists (seen under its lock word in this block).
    bool mSlot0HasHandler = false;
    // The handler of each slot that the slot poll of this block gave the host's parameter
    // changes to: its record then takes none of them again (ProcessSlots clears them).
    const PlugInHandler* mPolledChanges[3] = {};
    bool mOutputKnownSilent = false;
    std::atomic<bool> mStopWorker{false};
    std::thread mWorker;
    int64_t mWorkerTimeoutNs = 20000000;
    bool mRecord2Late = false;
    uint64_t mLateWorkerBlocks = 0;
    Steinberg::Vst::ProcessData* mCurrentHostData = nullptr;
    MixRecord mRecords[4];
};
} // namespace Talvesk::WrapperLib
