#pragma once
// The instrument's main LFO, shared by all voices: the generator base's phase turned into a mix
// of rising ramp, triangle and square (the switch combination picks the gains from a table, so
// every combination keeps a similar depth), crossfaded with an alternative source (the noise
// source's slow output), scaled by the mod wheel amount, and delivered twice: directly and
// through a 159 Hz low-pass.
//
// The waveforms are evaluated per step from the phase buffer without transcendental functions;
// the crossfade amount is smoothed and advanced once per block.
//
// Engine use: SetProcessingSetup(fs, N) and Reset at set-up (not while processing), then per
// block PrepareBlock / ProcessBlock with 3 inputs and 2 outputs:
// - input 0: alternative source, read per sample without the connection test (null reads as 0);
// - input 1: rate modulation (first sample, when connected);
// - input 2: "SourceMix" modulation (first sample, when connected);
// - output 0: the mix x 0.09668342 x "ModWheel"; output 1: the low-passed mix x 0.89158326 x
//   "ModWheel".
// The engine writes "ModWheel" (kModWheel) every block; "RateType" 1..3 selects tempo sync with
// "RateSyncedType" 0..2.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/generators/IGenerator.h"
#include "processorsdk/tools/instrument/FirstOrderSection.h"

#include <array>
#include <cstdint>
#include <string>

namespace Talvesk::Processor
{
namespace KelvaneLfoParam
{
// This LFO's own records follow the generator base's.
inline constexpr uint32_t kFirstOwn = 14;
inline constexpr uint32_t kOwnCount = 7;
inline constexpr uint32_t kRampSwitch = 14;
inline constexpr uint32_t kTriSwitch = 15;
inline constexpr uint32_t kSqrSwitch = 16;
inline constexpr uint32_t kSourceMix = 17;
inline constexpr uint32_t kNoiseGain = 18;
inline constexpr uint32_t kModWheel = 19;
inline constexpr uint32_t kRateType = 20;
} // namespace KelvaneLfoParam

class KelvaneLfo : public dsp::IGenerator
{
public:
    static constexpr uint32_t kParameterCount = 21;
    static constexpr float kDirectGain = 0.09668342f;
    static constexpr float kSmoothGain = 0.89158326f;
    static constexpr double kLowPassConstant = 0.0020000620279461145; // about 159 Hz

    // Gains of one switch combination.
    struct MixGains
    {
        float ramp;
        float triangle;
        float square;
        float offset;
    };
    // Indexed by ramp * 4 + triangle * 2 + square.
    static const std::array<MixGains, 8> kMixTable;

    explicit KelvaneLfo(std::string inName = "KelvaneLfo");

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(dsp::ModuleProcessContext& ioContext) override;
    bool GenerateBlock(dsp::ModuleProcessContext& ioContext) override;
    // Keeps the crossfade moving while nobody reads the outputs; the low-pass restarts from
    // the first value read again rather than from a stale state.
    void SkippedBlock(dsp::ModuleProcessContext& ioContext) override;
    bool PrepareSteadyBlock(dsp::ModuleProcessContext& ioContext) override;
    // The crossfade target stands with the inputs.
    bool ContinueSteadyBlock(dsp::ModuleProcessContext& /*ioContext*/) override { return true; }
    // Unread outputs only: the crossfade moves on by the blocks.
    bool RepeatSteadyBlocks(uint32_t inBlocks) override;

    const MixGains& GetMixGains() const { return mGains; }
    // Whether the alternative source reaches the outputs now or once the crossfade settles
    // (the "SourceMix" modulation aside: the owner knows whether it is routed).
    bool ReadsSource()
    {
        return mSourceMixSmoother.current != 0.0 ||
               mParams[KelvaneLfoParam::kSourceMix].GetPlainValue() > 0.0f;
    }

private:
    void SetSourceMixTarget(const dsp::ModuleProcessContext& inContext);
    float* Work(uint32_t inIndex)
    {
        return mWorkStorage.empty() ? nullptr : mWorkStorage.data() + inIndex * mWorkStride;
    }

    uint8_t mRampOn = 0;
    uint8_t mTriangleOn = 0;
    uint8_t mSquareOn = 0;
    // Beside the crossfade: an unread block writes both.
    bool mLowPassStale = false;
    MixGains mGains{0.0f, 0.0f, 0.0f, 0.0f};
    dsp::SmootherLPF mSourceMixSmoother{0.005};
    FirstOrderSection mLowPass;
    // Ramp, triangle and square of one block, at offsets of one storage so copies own theirs.
    dsp::PageBlockStorage mWorkStorage; // out of memory until a block writes it
    uint32_t mWorkStride = 0;
};

// The records the LFO appends, numbered from KelvaneLfoParam::kFirstOwn.
inline constexpr std::array<dsp::ParamRecord, KelvaneLfoParam::kOwnCount> kKelvaneLfoParams{{
    dsp::SwitchParam(KelvaneLfoParam::kRampSwitch - KelvaneLfoParam::kFirstOwn, "RampSwitch"),
    dsp::SwitchParam(KelvaneLfoParam::kTriSwitch - KelvaneLfoParam::kFirstOwn, "TriSwitch"),
    dsp::SwitchParam(KelvaneLfoParam::kSqrSwitch - KelvaneLfoParam::kFirstOwn, "SqrSwitch"),
    dsp::IdentityParam(KelvaneLfoParam::kSourceMix - KelvaneLfoParam::kFirstOwn, "SourceMix"),
    dsp::CurveParam(KelvaneLfoParam::kNoiseGain - KelvaneLfoParam::kFirstOwn, "NoiseGain",
                    dsp::ModuleParam::eKindLinear, 1.0f, 30.0f, 0.0f),
    dsp::IdentityParam(KelvaneLfoParam::kModWheel - KelvaneLfoParam::kFirstOwn, "ModWheel")
        .StartNormalized(0.1f),
    dsp::DiscreteParam(KelvaneLfoParam::kRateType - KelvaneLfoParam::kFirstOwn, "RateType", 4, 0.0f,
                       1.0f),
}};
static_assert(dsp::IsWellFormedParamTable(kKelvaneLfoParams));
static_assert(KelvaneLfoParam::kFirstOwn == dsp::IGenerator::kParameterCount);
static_assert(KelvaneLfo::kParameterCount ==
              KelvaneLfoParam::kFirstOwn + KelvaneLfoParam::kOwnCount);
} // namespace Talvesk::Processor
