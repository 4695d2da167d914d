#pragma once
// The reverb effect: a first-order low-pass and high-pass band-limit the stereo input, the sum
// feeds the plate core, and the core's stereo output is mixed with the untouched dry input by an
// equal-power law (angle "Wet" x pi/2), a cross-mix of the two wet channels and an output gain.
//
// Identifiers 0..12 are the core's first thirteen parameters ("InterpType" is not exposed), 13..17
// the reverb's own: "LPBandWith", "HPBandWith", "Wet", "OutputGain", "MSMix".
//
// Inputs: 0/1 audio, 2 "Wet", 3 "LPBandWith", 4 "HPBandWith" modulation, 5..9 handed to the core
// as its inputs 1..5 (decay, size, predelay, damping, fine size), 10 "MSMix" modulation. Inputs
// beyond the context's count are handed on as absent. Outputs: 0 left, 1 right.
//
// A sample rate the core cannot run at is refused: the setup is logged and every block skipped
// (silent) until a usable rate arrives.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/effects/DattorroCore.h"
#include "processorsdk/tools/dsp/effects/DryPathInput.h"
#include "processorsdk/tools/dsp/effects/SilenceSleep.h"
#include "processorsdk/tools/dsp/primitives/BlockRecursion.h"
#include "processorsdk/tools/engine/ModuleContainer.h"

#include <array>
#include <cstdint>
#include <string>

namespace Talvesk::dsp
{
// The core as the reverb holds it: unnamed, and presenting only its first thirteen parameters to
// the container's identifier range.
class ReverbPlateCore : public DattorroCore
{
public:
    static constexpr uint32_t kParameterCount = DattorroCore::kInterpType;
    ReverbPlateCore() : DattorroCore(std::string()) {}
    uint32_t GetNumParams() const { return kParameterCount; }
};

class Reverb : public ModuleContainer<ReverbPlateCore>, public DryPathInput
{
public:
    // Holds audio longer than a fade: a cleared start ramps its input (ModuleVariant).
    static constexpr bool kDelaysAudio = true;
    enum EOwnParam : uint32_t
    {
        kLPBandWith = 0,
        kHPBandWith,
        kWet,
        kOutputGain,
        kMSMix,
        kNumOwnParams
    };
    // Identifier of own parameter inOwn.
    static constexpr uint32_t Id(uint32_t inOwn) { return kChildParameterCount + inOwn; }
    static constexpr uint32_t kParameterCount = kChildParameterCount + kNumOwnParams;
    static constexpr uint32_t kNumInputs = 11;
    static constexpr uint32_t kNumOutputs = 2;
    static constexpr float kWetScale = 0.26801017f;

    explicit Reverb(std::string inName = "Reverb");

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(ModuleProcessContext& ioContext) override;
    bool ProcessBlock(ModuleProcessContext& ioContext) override;

    // Recomputes the selected band filters from the stored cutoffs.
    void UpdateBandFilters(bool inLowPass, bool inHighPass);

    ReverbPlateCore& GetCore() { return GetChild<0>(); }
    bool IsReady() const { return mReady; }
    float GetLowPassCutoff() const { return mLowPassCutoff; }
    float GetHighPassCutoff() const { return mHighPassCutoff; }
    float GetOutputGain() const { return mLinearGain; }
    // Counts filter redesigns (how often UpdateBandFilters touched the low-pass / high-pass).
    uint32_t GetLowPassUpdates() const { return mLowPassUpdates; }
    uint32_t GetHighPassUpdates() const { return mHighPassUpdates; }
    SilenceSleep& GetSilenceSleep() { return mSleep; }

private:
    struct FirstOrder
    {
        float a0 = 0.0f;
        float a1 = 0.0f;
        float b1 = 0.0f;
        std::array<float, 2> state{};
        float Tick(float inX, uint32_t inChannel)
        {
            const float y = a0 * inX + state[inChannel];
            state[inChannel] = a1 * inX - b1 * y;
            return y;
        }
    };

    float OwnModulated(uint32_t inOwn, const ModuleProcessContext& inContext, uint32_t inChannel);
    // Both channels through the low-pass and the high-pass into mFilteredLeft/Right and their
    // mean into mMono.
    void FilterBands(const float* inLeft, const float* inRight, uint32_t inCount);
    // The two sections four frames at a time, from the coefficients in force.
    void DesignBandBlocks();

    FirstOrder mLowPass;
    FirstOrder mHighPass;
    BlockRecursion mBandBlocks;
    float mLowPassCutoff = 0.0f;
    float mHighPassCutoff = 0.0f;
    bool mLowPassWasModulated = true;
    bool mHighPassWasModulated = true;
    // Angle and cross-mix smoothers through their buffers, then the equal-power mix.
    void MixMoving(const float* inDry0, const float* inDry1, float* outLeft, float* outRight,
                   uint32_t inCount);

    float mSampleRate = 0.0f;
    bool mReady = false;
    uint32_t mBlockCapacity = 0;
    uint32_t mLowPassUpdates = 0;
    uint32_t mHighPassUpdates = 0;

    PageBlockStorage mBufferStorage;
    float* mAngle = nullptr;
    float* mMono = nullptr;
    float* mFilteredLeft = nullptr;
    float* mFilteredRight = nullptr;
    float* mWetLeft = nullptr;
    float* mWetRight = nullptr;
    float* mCrossMix = nullptr;
    float* mSine = nullptr;
    float* mCosine = nullptr;
    SettledFill mSineFill; // what mSine holds (and mCosine its cosine) while the angle rests
    // The sine and cosine of the resting angle whose bits mRestAngle holds (mixes without the
    // buffers while both smoothers rest).
    struct RestingAngle
    {
        uint32_t bits = 0;
        bool known = false;
        float sine = 0.0f;
        float cosine = 0.0f;
    } mRestAngle;

    SmootherInterpLPF mAngleSmoother{0.002};
    SmootherInterpLPF mCrossMixSmoother{0.002};
    SmootherLPF mGainSmoother{0.002};
    float mLinearGain = 1.0f;
    SilenceSleep mSleep;
    bool mWide = false; // the eight-lane kernels of ReverbAvx2.cpp run
};

// AVX2 only (ReverbAvx2.cpp): the mono feed and the resting mix over whole groups of eight
// frames; each answers the frames it did.
uint32_t ReverbMonoFeedAvx2(const float* inLeft, const float* inRight, float* outMono,
                            uint32_t inCount);
uint32_t ReverbRestMixAvx2(const float* inDry0, const float* inDry1, const float* inWetLeft,
                           const float* inWetRight, float inGain, float inCosine, float inWetGain,
                           float inCross, float* outLeft, float* outRight, uint32_t inCount);

// The reverb's own records, by own index (identifier Reverb::Id(index)).
inline constexpr std::array<ParamRecord, Reverb::kNumOwnParams> kReverbParams{{
    CurveParam(Reverb::kLPBandWith, "LPBandWith", 4, 100.0f, 20000.0f, 6.0f)
        .StartNormalized(0.9995f),
    CurveParam(Reverb::kHPBandWith, "HPBandWith", 4, 30.0f, 10000.0f, 6.0f)
        .StartNormalized(0.0005f),
    CurveParam(Reverb::kWet, "Wet", ModuleParam::eKindLinear, 0.0f, 1.0f, 1.0f)
        .StartNormalized(0.5f),
    CurveParam(Reverb::kOutputGain, "OutputGain", ModuleParam::eKindLinear, -20.0f, 20.0f, 1.0f)
        .StartPlain(0.0f),
    CurveParam(Reverb::kMSMix, "MSMix", ModuleParam::eKindLinear, 0.0f, 0.5f, 1.0f)
        .StartPlain(0.5f),
}};
static_assert(IsWellFormedParamTable(kReverbParams));
} // namespace Talvesk::dsp
