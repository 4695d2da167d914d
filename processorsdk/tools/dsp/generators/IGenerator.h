#pragma once
// Base of every periodic or one-shot generator (LFOs, function generators, envelopes, clocks).
// It owns the fourteen rate, sync, phase, tracking, gate and swing parameters and turns them,
// block by block, into a phase (0 up to just below 1) and a cycle-start flag per step, either
// free-running in hertz or locked to the host's tempo and song position. A subclass turns the
// phase into its outputs in GenerateBlock, which ProcessBlock calls last.
//
// Steps: one per sample, or one per block when "ControlRate" is on. Phases are kept in double
// precision so that slow cycles do not drift; the per-step buffers are single precision.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/dsp/tables/RateTables.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Talvesk::dsp
{
// The four per-step buffers of a generator in one aligned block. Copies point into their own
// storage, so cloned generators never share buffers.
struct GeneratorStepBuffers
{
    GeneratorStepBuffers() = default;
    GeneratorStepBuffers(const GeneratorStepBuffers& inOther);
    GeneratorStepBuffers& operator=(const GeneratorStepBuffers& inOther);

    // Not while processing: RoundedBlockSize(inBlockSize) zeroed floats per buffer.
    void Allocate(uint32_t inBlockSize);

    // The pointers first: a steady block reads them and not the storage.
    float* rate = nullptr;
    float* phase = nullptr;
    float* cycleStart = nullptr;
    float* cycleCount = nullptr;
    uint32_t capacity = 0; // floats per buffer
    PageBlockStorage storage; // out of memory until a block writes it (idle voices never do)

private:
    void Bind();
};

class IGenerator : public UnitModule
{
public:
    enum EParam : uint32_t
    {
        eParamMode = 0,         // 0 one-shot, 1 free-running loop, 2 locked to the transport
        eParamMidiSync,         // normalised >= 0.5: tempo-synced
        eParamRateUnSynced,     // hertz
        eParamRateSynced,       // index into the synced-rate table
        eParamAllRateSynced,    // index into the combined table (stored only)
        eParamRateSyncedType,   // 0 straight, 1 triplet, 2 dotted
        eParamPhaseInit,        // start phase in degrees
        eParamKbTracking,       // normalised > 0.5: keyboard tracking on
        eParamKbTrackingAmount, // percent
        eParamKbTrackingFreq,   // hertz of the played note
        eParamGateIn,           // a change to above 0.5 restarts (not in mode 2)
        eParamControlRate,      // >= 0.5: one step per block
        eParamSppHardFollow,    // >= 0.5: in mode 2 the phase follows the song position exactly
        eParamSwing,            // percent of a pair of cycles taken by its first cycle, 50..75
    };
    static constexpr uint32_t kParameterCount = 14;

    enum ERateInput : int32_t
    {
        eRateInputOff = 0,
        eRateInputPerBlock = 2, // the input's first sample offsets the active rate parameter
    };

    // Room for inFurtherCount parameters that the subclass appends after the fourteen.
    IGenerator(std::string inName, int32_t inNumInputs, int32_t inNumOutputs,
               uint32_t inFurtherCount);
    // Each further name becomes an identity (0..1) parameter after the fourteen.
    IGenerator(std::string inName, int32_t inNumInputs, int32_t inNumOutputs,
               std::span<const std::string_view> inFurtherNames);
    ~IGenerator() override;
    IGenerator(const IGenerator&) = default;
    IGenerator& operator=(const IGenerator&) = default;

    // Not while processing: sizes the step buffers for inBlockSize.
    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    // Forgets the transport state, then Restart.
    void Reset(bool inHard) override;
    bool PrepareBlock(ModuleProcessContext& ioContext) override;
    // Fills the step buffers for the context's frame count, then calls GenerateBlock with a copy
    // of the context whose frame count is the number of steps.
    bool ProcessBlock(ModuleProcessContext& ioContext) override;

    // A block that only moves the clock on: no set-up, parameter, tempo, transport or
    // song-position change since the last block, no restart pending, and one step (control rate,
    // or unread outputs without swing). Runs it without the module protocol, leaving the state
    // and outputs the protocol would have left, and answers true; false leaves the block to the
    // protocol untouched.
    bool RunSteadyBlock(ModuleProcessContext& ioContext);
    // Up to inBlocks such blocks in a row on one context, for a caller with nothing to do
    // between them: each as RunSteadyBlock would run it. Answers how many ran; the first block
    // that is not steady is left to the protocol.
    uint32_t RunSteadyBlocks(ModuleProcessContext& ioContext, uint32_t inBlocks);

    // Back to the start of a cycle at the next block.
    virtual void Restart();
    // Renders the subclass's outputs from the step buffers; ioContext.numFrames is the number
    // of steps of this block.
    virtual bool GenerateBlock(ModuleProcessContext& ioContext) = 0;
    // The current rate from the rate parameters (a cycle length in whole notes when synced, else
    // hertz).
    virtual void UpdateRate();
    // The rate of each of the block's first inSteps steps (the steps read no further).
    virtual void UpdateRateBuffer(const ModuleProcessContext& inContext, uint32_t inSteps);

    // Not while processing. Copies inRates as the synced-rate table ("RateSynced" becomes
    // discrete over it) and builds the combined table from inAllRates, or from inRates when
    // inAllRates is empty ("AllRateSynced" over it). An empty inRates is refused.
    void SetSyncedRates(std::span<const float> inRates, std::span<const float> inAllRates = {});
    // Every entry r as dotted (1.5 r), straight (r) and triplet (2 r / 3), sorted ascending.
    static std::vector<float> BuildAllRates(std::span<const float> inRates);

    // Not while processing.
    void SetRateInput(ERateInput inMode, uint32_t inChannel);

    // Whether anyone reads the outputs (yes by default). While nobody does, ProcessBlock only
    // moves the phase on, in one step per block when swing is off, and calls SkippedBlock in
    // place of GenerateBlock; the outputs keep their last contents.
    void SetOutputsInUse(bool inInUse) { mOutputsInUse = inInUse; }
    bool AreOutputsInUse() const { return mOutputsInUse; }
    // Called instead of GenerateBlock for a block whose outputs nobody reads.
    virtual void SkippedBlock(ModuleProcessContext& /*ioContext*/) {}
    // A steady block's share of the subclass's PrepareBlock: what it does when no parameter
    // changed. False, with nothing touched, when the block needs the whole PrepareBlock.
    virtual bool PrepareSteadyBlock(ModuleProcessContext& /*ioContext*/) { return false; }
    // The same for a later block of one steady run, after a block that set no value: the
    // context and the inputs stand, so checks the first block passed hold.
    virtual bool ContinueSteadyBlock(ModuleProcessContext& ioContext)
    {
        return PrepareSteadyBlock(ioContext);
    }
    // The subclass's share of inBlocks blocks of one steady run when it reads no step buffer,
    // the clock then stepping them in one loop. Asked after the run's PrepareSteadyBlock (for
    // the whole run), or after a later block that set no value (for the blocks after it):
    // what GenerateBlock or SkippedBlock, and ContinueSteadyBlock before each further block,
    // would do over those blocks. False, with nothing touched, runs them one by one.
    virtual bool RepeatSteadyBlocks(uint32_t /*inBlocks*/) { return false; }
    // Whether, for a steady run with its outputs read, the subclass's GenerateBlock over the
    // run's last step alone leaves what its blocks one by one leave: each block's outputs and
    // read-backs come from that block's step only, and no block sets a value or keeps anything
    // for the next. The clock then steps the run in one loop, and GenerateBlock runs once.
    virtual bool RepeatsFromLastStep() const { return false; }

    // Step buffers of the last block (RoundedBlockSize(block size) floats each, null before the
    // first SetProcessingSetup).
    const float* GetRateBuffer() const { return mSteps.rate; }
    const float* GetPhaseBuffer() const { return mSteps.phase; }
    const float* GetCycleStartBuffer() const { return mSteps.cycleStart; }
    const float* GetCycleCountBuffer() const { return mSteps.cycleCount; }
    // Steps computed by the last ProcessBlock.
    uint32_t GetNumSteps() const { return mNumSteps; }

    const std::vector<float>& GetSyncedRates() const { return *mSyncedRates; }
    const std::vector<float>& GetAllSyncedRates() const { return *mAllSyncedRates; }
    float GetCurrentRate() const { return mCurrentRate; }
    float GetSyncFactor() const { return mSyncFactor; }
    int32_t GetMode() const { return mMode; }
    bool IsSynced() const { return mSynced; }
    bool IsStopped() const { return mStopped; }
    bool IsControlRate() const { return mControlRate; }
    float GetSampleRate() const { return mSampleRate; }
    uint32_t GetBlockSize() const { return mBlockSize; }
    float GetTempo() const { return mTempo; }
    double GetBeatsPerSample() const { return mBeatsPerSample; }
    double GetFreePhase() const { return mFreePhase; }
    double GetSyncedPhase() const { return mSyncedPhase; }
    // The beat the last step stood at (the clock's position when synced or locked).
    double GetBeatPosition() const { return mBeatPos; }
    float GetStartPhase() const { return mStartPhase; }

    // The synced-type factor of a "RateSyncedType" value: 1, 2/3, 1.5 (out-of-range values are
    // limited to the table).
    static float SyncTypeFactor(float inTypeValue);

protected:
    // Forgets the remembered transport-playing state (the next playing block counts as a start).
    void ForgetTransportState() { mLastPlaying = false; }
    // Overwrites the phase in use (synced or free).
    void SetCurrentPhase(double inPhase);
    double GetCurrentPhase() const { return mSynced ? mSyncedPhase : mFreePhase; }
    void SetStopped(bool inStopped) { mStopped = inStopped; }
    // The synced-rate entry for a "RateSynced" value, its integer part limited to the table.
    float SyncedRateAt(float inIndexValue) const;

    // Members in the order a steady block reads them, so that its clock state, step buffers,
    // kept increment, switches and stand fill four cache lines; the rest come after.
    uint32_t mBlockSize = 0;
    float mSampleRate = 0.0f;
    float mTempo = 1.0f;
    double mBeatsPerSample = 0.0;
    double mFreePhase = 0.0;
    double mBeatPos = 0.0;

    GeneratorStepBuffers mSteps;

    // The free step's increment for the rate, sample rate, step length and tracking it was last
    // worked out for: a steady block asks again with the same ones, and the division would sit
    // on the step's chain.
    struct FreeIncrementMemo
    {
        uint32_t rateBits = 0;
        uint32_t sampleRateBits = 0;
        uint64_t lengthBits = 0;
        uint64_t trackingBits = 0;
        double increment = 0.0;
        bool valid = false;
    };
    FreeIncrementMemo mFreeIncrement;
    float mLastRate = 1.0f;
    float mCycleCount = -1.0f;
    double mOneMinusStartPhase = 1.0;
    int32_t mMode = 0;
    ERateInput mRateInputMode = eRateInputOff;

    bool mSynced = false;
    bool mSwingOn = false;
    bool mRestartPending = true;
    bool mStopped = false;
    bool mLastPlaying = false;
    bool mControlRate = false;
    bool mHardFollow = false;
    bool mOutputsInUse = true;
    float mLastSongPosition = 0.0f;
    uint32_t mRateInputChannel = 0;

private:
    // What the last single steady block checked and computed. Only the protocol, a set-up, a
    // restart or a parameter change move what IsSteady compares, the rate buffer's value and
    // the tracking factor; while none of them came between, a block with the same context
    // fields, outputs-in-use switch and rate input is steady with the same rate and factor.
    struct SteadyStand
    {
        bool valid = false;
        bool playing = false;
        bool outputsInUse = false;
        bool rateConnected = false;
        uint32_t frames = 0;
        uint32_t inputs = 0;
        uint32_t outputs = 0;
        float tempo = 0.0f;
        float songPosition = 0.0f;
        uint32_t rateOffsetBits = 0;
        // The last steady block's step was the in-range free one, its increment kept for the
        // rate it left: while the stand holds, the next one's is too.
        bool freeStep = false;
        double tracking = 1.0;
    };
    SteadyStand mStand;

protected:
    uint32_t mNumSteps = 0;
    double mStartPhaseD = 0.0;
    double mBeatsPerSampleFactor = 0.0;
    float mCurrentRate = 1.0f;
    // Shared and never written in place: a voice's copy of a generator takes no table of its own.
    std::shared_ptr<const std::vector<float>> mSyncedRates;
    std::shared_ptr<const std::vector<float>> mAllSyncedRates;
    // The synced table's entries as the block reads them (owned by mSyncedRates).
    const float* mSyncedData = nullptr;
    uint32_t mSyncedCount = 0;
    float mSyncFactor = 1.0f;
    double mSyncedPhase = 0.0;
    double mAnchorBeat = 0.0;
    float mStartPhase = 0.0f;
    float mSwingAmount = 0.5f;

private:
    void BuildGeneratorParams();
    // Keyboard tracking's factor on the rate.
    double TrackingFactor();
    // Step i of a block at beat, f frames per step and tracking factor k.
    void Step(uint32_t i, double f, double k, double beat);
    // Step 0 of a steady block where it is the common free-running one (a looping or running
    // one-shot cycle without swing, its increment kept, phase and offset in [0, 1)), with the
    // same results; false, with nothing touched, leaves it to Step.
    bool StepFreeInRange(double f, double k, double beat);
    // StepFreeInRange for a stood block after one that took it (SteadyStand::freeStep).
    bool StepFreeKept(double beat);
    // The free step itself, its checks passed (the last rate is left to the caller).
    void StepFree(double inc, double a, double phase, double beat);
    // The step count, then the subclass's outputs for the block's steps.
    void FinishSteps(ModuleProcessContext& ioContext, uint32_t inSteps);
    bool IsSteady(const ModuleProcessContext& inContext) const;
    // The last steady block still stands for this one (see SteadyStand).
    bool StandHolds(const ModuleProcessContext& inContext) const;
    void KeepStand(const ModuleProcessContext& inContext, double inTracking);
    // One steady block after its PrepareSteadyBlock (inRate: the rate buffer is filled anew;
    // inFreeKept: the stand holds with its free step, SteadyStand::freeStep); answers whether
    // it set a value.
    bool RunSteadyStep(ModuleProcessContext& ioContext, double inTracking, bool inRate,
                       bool inFreeKept);
    // The subclass's share of inBlocks blocks of a steady run taken at once, if it has one:
    // answers whether the last step's GenerateBlock is to follow the clock's steps.
    bool RepeatsSteadyShare(uint32_t inBlocks, bool& outFromLastStep);
    // The clock's steps of inBlocks blocks of a steady run (the rate buffer filled), only the
    // last one's left in the step buffers (their subclass share is RepeatSteadyBlocks's).
    void RepeatSteadySteps(const ModuleProcessContext& inContext, double inTracking,
                           uint32_t inBlocks);
};

// The fourteen records every generator starts with. The two synced-rate records step over the
// default synced-rate table and the combined table built from it (three entries per rate);
// SetSyncedRates redefines both.
inline constexpr std::array<ParamRecord, IGenerator::kParameterCount> kGeneratorParams{{
    DiscreteParam(IGenerator::eParamMode, "Mode", 3, 0.0f, 1.0f),
    IdentityParam(IGenerator::eParamMidiSync, "MidiSync"),
    IdentityParam(IGenerator::eParamRateUnSynced, "RateUnSynced"),
    DiscreteParam(IGenerator::eParamRateSynced, "RateSynced",
                  static_cast<uint32_t>(tables::DefaultSyncedRates.size()), 0.0f, 1.0f),
    DiscreteParam(IGenerator::eParamAllRateSynced, "AllRateSynced",
                  static_cast<uint32_t>(3 * tables::DefaultSyncedRates.size()), 0.0f, 1.0f),
    DiscreteParam(IGenerator::eParamRateSyncedType, "RateSyncedType", 3, 0.0f, 1.0f),
    CurveParam(IGenerator::eParamPhaseInit, "PhaseInit", ModuleParam::eKindLinear, 0.0f, 360.0f,
               1.0f),
    IdentityParam(IGenerator::eParamKbTracking, "KbTracking").StartNormalized(0.0f),
    IdentityParam(IGenerator::eParamKbTrackingAmount, "KbTrackingAmount"),
    CurveParam(IGenerator::eParamKbTrackingFreq, "KbTrackingFreq", ModuleParam::eKindLinear, 1.0f,
               40000.0f, 1.0f),
    IdentityParam(IGenerator::eParamGateIn, "GateIn"),
    IdentityParam(IGenerator::eParamControlRate, "ControlRate").StartNormalized(0.0f),
    IdentityParam(IGenerator::eParamSppHardFollow, "SppHardFollow"),
    CurveParam(IGenerator::eParamSwing, "Swing", ModuleParam::eKindLinear, 50.0f, 75.0f, 1.0f)
        .StartNormalized(0.0f),
}};
static_assert(IsWellFormedParamTable(kGeneratorParams));
} // namespace Talvesk::dsp
