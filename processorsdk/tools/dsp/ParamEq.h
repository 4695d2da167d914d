/*
 * Filters one or two audio channels in place through B bands, at most eight. PrepareBlock turns
 * switches, modes and modulated values into band coefficients, and ProcessBlock runs the samples
 * through them, so each block needs the two calls in that order. SetProcessingSetup comes before
 * both, since it fixes the longest block accepted and the smoothers' tick length. The parameter
 * enum is the shared key: the compile-time table, the constructor and the per-block reads all
 * index by it, while modulation inputs have a numbering of their own.
 */
#pragma once
// Parametric equaliser: B bands in series, each a second-order state-variable filter in
// topology-preserving (trapezoidal, zero-delay feedback) form whose low-, band- and high-pass
// outputs are mixed into one of six responses. Coefficients are recomputed once per block and
// ramped linearly across it (or applied at once after a state clear), so sweeps do not step;
// optional one-pole smoothing of gain, frequency and Q ticks once per block.
//
// Inputs: 0, 1 audio; 2 "Scale" modulation; then per band the frequency, gain and Q
// modulations (3 .. 2+B, 3+B .. 2+2B, 3+2B .. 2+3B), each read once per block. Outputs 0, 1.
// With "Stereo" off only channel 0 is filtered and output 1 carries a copy of output 0.
#include "processorsdk/tools/dsp/ParamEqBand.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/UnitModule.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace Talvesk::dsp
{
// Per-band names: the word followed directly by the band number.
struct ParamEqBandNames
{
    static constexpr uint32_t kMaxBands = 8;
    static constexpr const char* kOn[kMaxBands] = {"On1", "On2", "On3", "On4",
                                                   "On5", "On6", "On7", "On8"};
    static constexpr const char* kMode[kMaxBands] = {"Mode1", "Mode2", "Mode3", "Mode4",
                                                     "Mode5", "Mode6", "Mode7", "Mode8"};
    static constexpr const char* kGain[kMaxBands] = {"Gain1", "Gain2", "Gain3", "Gain4",
                                                     "Gain5", "Gain6", "Gain7", "Gain8"};
    static constexpr const char* kCutoff[kMaxBands] = {"Cutoff1", "Cutoff2", "Cutoff3", "Cutoff4",
                                                       "Cutoff5", "Cutoff6", "Cutoff7", "Cutoff8"};
    static constexpr const char* kQ[kMaxBands] = {"Q1", "Q2", "Q3", "Q4", "Q5", "Q6", "Q7", "Q8"};
};

template <uint32_t B> class ParamEq : public UnitModule
{
public:
    // Grouped by kind, not by band, so band b (from 0) is found at the group's first index plus b.
    // With B = 4, On starts at 3, Mode at 7, Gain at 11, Cutoff at 15 and Q at 19, and the count
    // is 23.
    enum EParam : uint32_t
    {
        kStereo = 0,
        kScale = 1,
        kSmoothOn = 2,
        kFirstOn = 3,
        kFirstMode = kFirstOn + B,
        kFirstGain = kFirstMode + B,
        kFirstCutoff = kFirstGain + B,
        kFirstQ = kFirstCutoff + B,
        kNumParams = kFirstQ + B
    };
    static constexpr uint32_t kParameterCount = kNumParams;
    static constexpr uint32_t kNumInputs = 3 + 3 * B;
    static constexpr uint32_t kNumOutputs = 2;
    static constexpr uint32_t kScaleInput = 2;
    // The inputs put frequency before gain, the parameters gain before cutoff, so one offset
    // cannot serve both. With B = 4, frequency starts at input 3, gain at 7 and Q at 11, for 15
    // inputs in all.
    static constexpr uint32_t kFirstCutoffInput = 3;
    static constexpr uint32_t kFirstGainInput = 3 + B;
    static constexpr uint32_t kFirstQInput = 3 + 2 * B;

    explicit ParamEq(std::string inName = "ParamEq");

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override
    {
        // The fallback of 1 avoids a division by zero; cutoffs in hertz then end at the limit in
        // FrequencyGoal.
        mInvSampleRate = inSampleRate > 0.0f ? 1.0f / inSampleRate : 1.0f;
        mBlockSize = inBlockSize;
        for (ParamEqBand& band : mBands)
            band.SetBlockSize(inBlockSize);
        for (uint32_t b = 0; b < B; ++b)
        {
            for (SmootherLPF* smoother :
                 {&mGainSmoothers[b], &mFrequencySmoothers[b], &mQSmoothers[b]})
            {
                // PrepareBlock takes one value per block, so a tick is worth a whole block of
                // samples; a block size of 0 counts as 1.
                smoother->samplesPerTick = inBlockSize > 0 ? inBlockSize : 1;
                smoother->sampleRate = inSampleRate;
                smoother->UpdateCoefficients();
            }
        }
    }

    // Clears only the filters' memory: smoothers and the cached switches and modes keep their
    // values.
    void Reset(bool /*inHard*/) override
    {
        for (ParamEqBand& band : mBands)
            band.ClearState();
    }

    bool PrepareBlock(ModuleProcessContext& ioContext) override
    {
        // In mono the bands' second channel is not run, so its state would be out of date when
        // stereo returns.
        if (IsParamChanged(kStereo))
        {
            mStereo = GetParam(kStereo).GetPlainValue() > 0.5f;
            for (ParamEqBand& band : mBands)
                band.ClearState();
        }
        // Read before anything below calls GainGoal, which multiplies by it. It is read every
        // block because its modulation can move while the parameter stays still.
        mScale = Modulated(kScale, ioContext, kScaleInput);
        if (IsParamChanged(kSmoothOn))
            mSmoothOn = GetParam(kSmoothOn).GetPlainValue() > 0.5f;
        // After a new setup the smoothers start at their goals instead of gliding there from an
        // older value.
        if (IsSetupChanged())
        {
            for (uint32_t b = 0; b < B; ++b)
            {
                mGainSmoothers[b].ResetTo(GainGoal(b, ioContext));
                mFrequencySmoothers[b].ResetTo(FrequencyGoal(b, ioContext));
                mQSmoothers[b].ResetTo(DampingGoal(b, ioContext));
            }
        }
        for (uint32_t b = 0; b < B; ++b)
        {
            ParamEqBand& band = mBands[b];
            // A band that is off is skipped by ProcessBlock, so its state dates from when it last
            // ran and must not ring into the new signal.
            if (IsParamChanged(kFirstOn + b))
            {
                mBandOn[b] = GetParam(kFirstOn + b).GetPlainValue() > 0.5f;
                band.ClearState();
            }
            const bool modeChanged = IsParamChanged(kFirstMode + b);
            if (modeChanged)
                mBandMode[b] = static_cast<int32_t>(GetParam(kFirstMode + b).GetPlainValue());
            const int32_t m = mBandMode[b];
            const bool gainType = m == kEqLowShelf || m == kEqBell || m == kEqHighShelf;
            float a = 0.0f;
            float f = 0.0f;
            float k = 0.0f;
            if (mSmoothOn)
            {
                if (gainType)
                {
                    // The gain smoother ticks only in the three gain modes. After a spell in
                    // another mode its value is old, so a mode change jumps to the goal rather
                    // than gliding from there.
                    const float goal = GainGoal(b, ioContext);
                    if (modeChanged)
                        mGainSmoothers[b].ResetTo(goal);
                    else
                        mGainSmoothers[b].SetTarget(goal);
                    a = mGainSmoothers[b].NextValue();
                }
                mFrequencySmoothers[b].SetTarget(FrequencyGoal(b, ioContext));
                f = mFrequencySmoothers[b].NextValue();
                mQSmoothers[b].SetTarget(DampingGoal(b, ioContext));
                k = mQSmoothers[b].NextValue();
            }
            else
            {
                a = gainType ? GainGoal(b, ioContext) : 0.0f;
                f = FrequencyGoal(b, ioContext);
                k = DampingGoal(b, ioContext);
            }
            // Bands that are off are updated too, so one switched on starts with current
            // coefficients.
            band.SetCoefficients(m, a, f, k);
            band.UpdateRamps();
        }
        return true;
    }

    bool ProcessBlock(ModuleProcessContext& ioContext) override
    {
        const uint32_t n = ioContext.numFrames;
        float* left = ioContext.Output(0);
        float* right = ioContext.Output(1);
        // The frame index is passed on to the bands, which were set up for mBlockSize frames, so a
        // longer block is silenced and answered with false. As mBlockSize starts at 0, this also
        // holds for any non-empty block before SetProcessingSetup. An empty block is no failure
        // and answers true.
        if (n == 0 || left == nullptr || n > mBlockSize)
        {
            SilenceOutputs(ioContext);
            return n == 0;
        }
        // The bands work in place on the outputs, so with all of them off the input passes
        // unchanged.
        Copy(left, ioContext.Input(0), n);
        if (mStereo)
            Copy(right, ioContext.Input(1), n);
        for (uint32_t b = 0; b < B; ++b)
        {
            if (!mBandOn[b])
                continue;
            ParamEqBand& band = mBands[b];
            // Stereo without a second output buffer still filters the left channel.
            if (mStereo && right != nullptr)
            {
                for (uint32_t i = 0; i < n; ++i)
                {
                    left[i] = band.ProcessSample(left[i], i, 0);
                    right[i] = band.ProcessSample(right[i], i, 1);
                }
            }
            else
            {
                for (uint32_t i = 0; i < n; ++i)
                    left[i] = band.ProcessSample(left[i], i, 0);
            }
        }
        // Mono: the second channel follows the first, so no stale block stays on it.
        if (!mStereo)
            Copy(right, left, n);
        return true;
    }

    // These answer what the last PrepareBlock cached, not the parameters' present values. Band
    // indices must be below B.
    bool IsStereo() const { return mStereo; }
    bool IsSmoothOn() const { return mSmoothOn; }
    float GetScale() const { return mScale; }
    bool IsBandOn(uint32_t inBand) const { return mBandOn[inBand]; }
    int32_t GetBandMode(uint32_t inBand) const { return mBandMode[inBand]; }
    ParamEqBand& GetBand(uint32_t inBand) { return mBands[inBand]; }
    const SmootherLPF& GetFrequencySmoother(uint32_t inBand) const
    {
        return mFrequencySmoothers[inBand];
    }

private:
    // A null source writes zeros, so a missing input becomes silence; a null destination or a
    // buffer copied onto itself is left alone.
    static void Copy(float* outDestination, const float* inSource, uint32_t inCount)
    {
        if (outDestination == nullptr || outDestination == inSource)
            return;
        for (uint32_t i = 0; i < inCount; ++i)
            outDestination[i] = inSource != nullptr ? inSource[i] : 0.0f;
    }

    // Plain value moved by its modulation input when that is connected.
    float Modulated(uint32_t inParam, const ModuleProcessContext& inContext, uint32_t inInput)
    {
        // Modulation is applied on the normalized scale and only then mapped to plain units, so it
        // follows the parameter's own curve.
        ModuleParam& param = GetParam(inParam);
        if (!IsModulationConnected(inContext, inInput))
            return param.GetPlainValue();
        return param.NormalizedToPlain(param.GetModulatedNormalized(inContext, inInput));
    }
    float GainGoal(uint32_t inBand, const ModuleProcessContext& inContext)
    {
        const float gain = Modulated(kFirstGain + inBand, inContext, kFirstGainInput + inBand);
        // The exponent is dB / 40, which gives the square root of the amplitude gain: at scale 1,
        // 20 dB gives 10^0.5 = 3.162, whose square is 10. Scale 0 gives 1 whatever the gain.
        return std::pow(10.0f, 0.025f * mScale * gain);
    }
    // Answers cycles per sample: 20000 Hz at 48000 is 0.4167 and passes, at 32000 it would be
    // 0.625 and becomes 0.4999.
    float FrequencyGoal(uint32_t inBand, const ModuleProcessContext& inContext)
    {
        const float cutoff =
            Modulated(kFirstCutoff + inBand, inContext, kFirstCutoffInput + inBand);
        // Below Nyquist, whatever the rate: tan(pi f) must stay positive and finite.
        return std::fmin(cutoff * mInvSampleRate, 0.4999f);
    }
    float DampingGoal(uint32_t inBand, const ModuleProcessContext& inContext)
    {
        // Q from 0.1 to 20 becomes damping from 10 down to 0.05. The division relies on the
        // parameter's range staying above 0.
        return 1.0f / Modulated(kFirstQ + inBand, inContext, kFirstQInput + inBand);
    }

    float mInvSampleRate = 1.0f;
    uint32_t mBlockSize = 0;
    bool mStereo = true;
    bool mSmoothOn = true;
    float mScale = 0.0f;
    std::array<ParamEqBand, B> mBands{};
    std::array<bool, B> mBandOn{};
    std::array<int32_t, B> mBandMode{};
    // The smoothers hold the converted goals, not parameter units: linear gain, cycles per sample
    // and 1/Q.
    std::array<SmootherLPF, B> mGainSmoothers;
    std::array<SmootherLPF, B> mFrequencySmoothers;
    std::array<SmootherLPF, B> mQSmoothers;
};

// The module's records in index order, built for its band count.
template <uint32_t B>
constexpr std::array<ParamRecord, ParamEq<B>::kParameterCount> MakeParamEqTable()
{
    // Without this bound a larger B would read past the end of the name arrays.
    static_assert(B <= ParamEqBandNames::kMaxBands);
    using Eq = ParamEq<B>;
    using Names = ParamEqBandNames;
    // Each record is written at the index it also carries, so the order of these statements does
    // not matter but every enum index needs one.
    std::array<ParamRecord, Eq::kParameterCount> table{};
    table[Eq::kStereo] = SwitchParam(Eq::kStereo, "Stereo");
    table[Eq::kScale] = IdentityParam(Eq::kScale, "Scale");
    table[Eq::kSmoothOn] = IdentityParam(Eq::kSmoothOn, "SmoothOn");
    for (uint32_t b = 0; b < B; ++b)
    {
        table[Eq::kFirstOn + b] = SwitchParam(Eq::kFirstOn + b, Names::kOn[b]);
        table[Eq::kFirstMode + b] =
            DiscreteParam(Eq::kFirstMode + b, Names::kMode[b], 6, 0.0f, 1.0f);
        table[Eq::kFirstGain + b] = CurveParam(Eq::kFirstGain + b, Names::kGain[b],
                                               ModuleParam::eKindLinear, -20.0f, 20.0f, 1.0f);
        table[Eq::kFirstCutoff + b] = CurveParam(Eq::kFirstCutoff + b, Names::kCutoff[b],
                                                 ModuleParam::eKindLinear, 20.0f, 20000.0f, 1.0f);
        table[Eq::kFirstQ + b] =
            CurveParam(Eq::kFirstQ + b, Names::kQ[b], ModuleParam::eKindLinear, 0.1f, 20.0f, 1.0f);
    }
    return table;
}

template <uint32_t B> inline constexpr auto kParamEqParams = MakeParamEqTable<B>();

// Defined down here because it needs the table, which in turn needs the class's enum and parameter
// count.
template <uint32_t B>
ParamEq<B>::ParamEq(std::string inName)
    : UnitModule(std::move(inName), kNumInputs, kNumOutputs, MakeParams(kParamEqParams<B>))
{
    static_assert(IsWellFormedParamTable(kParamEqParams<B>));
    for (uint32_t b = 0; b < B; ++b)
    {
        // Set ahead of SetProcessingSetup, which has the smoothers update their coefficients.
        // Damping gets a longer time than gain and frequency.
        mGainSmoothers[b].time = 0.02;
        mFrequencySmoothers[b].time = 0.02;
        mQSmoothers[b].time = 0.05;
    }
}
} // namespace Talvesk::dsp
