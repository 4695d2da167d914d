#pragma once
// Phase generator of a band-limited oscillator: a running phase in [0, 1) plus the timing that
// hard sync needs. A master reports each wrap (event flag) with the time until and since it in
// samples; a slave restarts at its sync phase on the master's events, advanced by the time that
// has passed since the event, so the restart lands between samples where it really happened.
// The shapers read all five outputs (phase, increment, event, time until, time since); a
// generator that is neither master nor slave has no events and leaves outputs 2 to 4 untouched.
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>

namespace Talvesk::dsp
{
class PolyBlepShaper;

template <uint32_t NumChannels> class PolyBlepPhaseGenBase : public UnitModule
{
    static_assert(NumChannels == 1, "the phase generator is mono");

public:
    static constexpr uint32_t kParameterCount = 7;
    // All records come from the parameter tables (checked by a container at compile time).
    static constexpr uint32_t TableParameterCount(std::type_identity<PolyBlepPhaseGenBase>);
    enum EParam : uint32_t
    {
        eParamOn = 0,
        eParamFrequency = 1, // Hz; 0 stands still, negative runs backwards
        eParamPhase0 = 2,    // phase taken at reset and when "on" changes
        eParamHSMaster = 3,
        eParamHSSlave = 4,
        eParamHSPhase0 = 5, // phase a sync restarts from
        eParamFMOn = 6,     // add input 3 (Hz) to the frequency per sample
    };
    // Inputs: 0 master's event flag, 1 master's time until its next event, 2 master's time since
    // its last event (samples), 3 frequency modulation in Hz.
    // Outputs: 0 phase, 1 increment used (cycles per sample), 2 event flag (1 when a phase jump
    // falls within the sample), 3 time until and 4 time since the event (samples; kNoEventTime
    // when there is none).
    explicit PolyBlepPhaseGenBase(std::string inName);

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(ModuleProcessContext& ioContext) override;
    bool ProcessBlock(ModuleProcessContext& ioContext) override;

    // What a block of a master looked like at its last sample, for a slave advanced silently.
    struct SilentBlock
    {
        bool event = false;            // an event fell within the block
        float timeSince = kNoEvent;    // samples since the last event, at the block's last sample
    };
    static constexpr float kNoEvent = 3.4028235e38f;

    // A block whose outputs nobody reads: the phase moves as inCount samples of ProcessBlock
    // would move it (without frequency modulation), in closed form, and nothing is written.
    // The parameter reactions of PrepareBlock must have run. A slave passes its master's result
    // for the same block. Keeps a silent voice's oscillators phase-continuous for a few
    // operations per block.
    SilentBlock AdvanceSilently(uint32_t inCount, const SilentBlock* inMaster);

    // ProcessBlock's block for a running generator that is neither master nor slave, straight
    // from its channels: inFm the frequency modulation input (read only with "FMOn"; null:
    // none), the phase and increment outputs (null: not written). Only for an owner that knows
    // nothing is pending (PrepareBlock would change nothing) and IsFree(). inFmSteady: every
    // sample of inFm holds inFm[0] (a modulation standing still for the block), which lets the
    // same phases come out in runs instead of one sample at a time.
    void RenderFreeBlock(const float* inFm, float* outPhase, float* outIncrement, uint32_t inFrames,
                         bool inFmSteady = false);
    // RenderFreeBlock(nullptr, outPhase, outIncrement, inFrames) and then inSaw's
    // RenderShareWithoutSync(outPhase, outIncrement, inGain, outShare, inFrames) in one pass
    // (AVX2, a rising chain, the saw's rising kernel): the same phases, increments and share;
    // outPhase (null: not written) is not read.
    // False, with nothing done, where either would take another path. The same conditions as
    // RenderFreeBlock, and without frequency modulation.
    bool RenderFreeBlockWithSawShare(const PolyBlepShaper& inSaw, float* outPhase,
                                     float* outIncrement, const float* inGain, float* outShare,
                                     uint32_t inFrames);
    // RenderFreeBlockWithSawShare's pass without its tests, for an owner that saw it answer true
    // for the same frames and has had neither this generator nor the saw prepared or set up
    // since (the tests read only what those change).
    void RenderRisingSawShare(float* outPhase, float* outIncrement, const float* inGain,
                              float* outShare, uint32_t inFrames);
    // Running, neither master nor slave, as of the last PrepareBlock.
    bool IsFree() const { return mOn && !mMaster && !mSlave; }

    float GetPhase() const { return mPhase; }
    float GetIncrement() const { return mIncrement; }
    // True when a block as of the last PrepareBlock writes GetIncrement() into every sample of
    // output 1 (running, without frequency modulation).
    bool WritesBlockIncrement() const { return mOn && !mFm; }
    // The increment a block writes into every sample with frequency modulation inFm standing
    // still (the per-sample sum, once).
    float SteadyFmIncrement(float inFm) const { return inFm * mInvSampleRate + mIncrement; }

private:
    void RenderSynced(const ModuleProcessContext& inContext);

    float mSampleRate = 0.0f;
    float mInvSampleRate = 0.0f;
    float mFrequency = -1.0f;
    float mSyncPhase = -1.0f;
    float mIncrement = 0.0f;
    float mInvIncrement = 0.0f; // 1 / |increment|, kept while the frequency is 0
    float mPhase = 0.0f;
    simd::Isa mIsa = simd::Isa::eSse2; // the free-running kernel's, chosen at set-up
    bool mOn = false;
    bool mMaster = false;
    bool mSlave = false;
    bool mFm = false;
};

extern template class PolyBlepPhaseGenBase<1>;

// Switches are identity records (plain value = normalised value), on from 0.5.
inline constexpr std::array<ParamRecord, PolyBlepPhaseGenBase<1>::kParameterCount>
    kPolyBlepPhaseGenParams{{
        IdentityParam(PolyBlepPhaseGenBase<1>::eParamOn, "on"),
        CurveParam(PolyBlepPhaseGenBase<1>::eParamFrequency, "frequency", ModuleParam::eKindLinear,
                   0.01f, 40000.0f, 0.0f),
        IdentityParam(PolyBlepPhaseGenBase<1>::eParamPhase0, "Phase0").StartNormalized(0.0f),
        IdentityParam(PolyBlepPhaseGenBase<1>::eParamHSMaster, "HSMaster"),
        IdentityParam(PolyBlepPhaseGenBase<1>::eParamHSSlave, "HSSlave"),
        IdentityParam(PolyBlepPhaseGenBase<1>::eParamHSPhase0, "HSPhase0"),
        IdentityParam(PolyBlepPhaseGenBase<1>::eParamFMOn, "FMOn"),
    }};
static_assert(IsWellFormedParamTable(kPolyBlepPhaseGenParams));

template <uint32_t NumChannels>
constexpr uint32_t
PolyBlepPhaseGenBase<NumChannels>::TableParameterCount(std::type_identity<PolyBlepPhaseGenBase>)
{
    return static_cast<uint32_t>(kPolyBlepPhaseGenParams.size());
}
} // namespace Talvesk::dsp
