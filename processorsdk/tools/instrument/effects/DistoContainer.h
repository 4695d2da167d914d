/*
 * PrepareBlock turns changed parameters into cached switches, gains, a filter mode and a mix time,
 * and ProcessBlock then runs on those cached values. The input is first copied with the gain
 * applied; that copy feeds the stage and filter in the chosen order and also serves as the dry leg
 * of the mix. The wet result passes the dark low-pass and the DC blocker in the output buffers,
 * and the final loop blends both legs and divides the gain out. SetProcessingSetup has to come
 * first, since it sizes the work buffers and computes the coefficients.
 */
#pragma once
// The distortion effect type of an effect slot: the switchable distortion stage and a multimode
// filter that runs before it, after it or not at all, with an input gain that is removed again
// after the mix (driving the stage harder without raising the level), a fixed dark low-pass on
// the wet signal and a smoothed dry/wet mix whose time follows the distortion type. The wet
// signal leaves through a DC blocker: shaping a wave without half-wave symmetry (a filtered saw)
// leaves an offset, and two detuned oscillators one that wanders at their beat rate, which the
// output coupling of an analogue unit would take away.
//
// Identifiers: 0-43 the stage, 44-55 the filter, 56-63 own. Inputs: 0, 1 audio; 2 "DryWet"
// modulation; 3-5 to the stage's inputs 3-5; 6, 7 to the filter's inputs 3, 4 (and to the
// stage's 6, 7 when the stage runs first). Outputs 0, 1.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/Module.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/effects/EffectParams.h"
#include "processorsdk/tools/dsp/primitives/DcBlocker.h"
#include "processorsdk/tools/engine/ModuleContainer.h"
#include "processorsdk/tools/instrument/effects/DistoVariant.h"
#include "processorsdk/tools/instrument/effects/EffectTypes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace Talvesk::Processor
{
// Filter mode identifiers by filter family x 3 + slope.
struct DistoDefaultFilterModes
{
    // Indexed by PrepareBlock: family 1 with slope 2 gives index 5, mode 7. Each mode listed here
    // also appears in kAvailable, which the constructor passes to the filter.
    static constexpr std::array<uint32_t, 9> kModes{1, 2, 3, 5, 6, 7, 9, 10, 11};
    static constexpr std::array<uint32_t, 15> kAvailable{1,  2,  3,  5,  6,  7,  9, 10,
                                                         11, 12, 13, 14, 15, 16, 17};
};

// Modes supplies the two tables: kModes needs an entry for each index from 0 to 8, and kAvailable
// is handed to the filter as a list.
template <typename Modes>
class DistoContainer : public dsp::ModuleContainer<DistoVariant, SectionEffects::MultiModeFilter>
{
    using Base = dsp::ModuleContainer<DistoVariant, SectionEffects::MultiModeFilter>;

public:
    static constexpr uint32_t kStageFirst = kChildOffsets[0];
    static constexpr uint32_t kFilterFirst = kChildOffsets[1];
    enum EParam : uint32_t
    {
        // Own identifiers continue straight after those of the two children, so a child that gains
        // or loses a parameter shifts them all.
        kDryWet = kChildParameterCount,
        kType,
        kFilterRouting,
        kFilterOnOff,
        kFilterType,
        kFilterSlope,
        kDarkOn,
        kInGainCompensated,
        kEndParams
    };
    static constexpr uint32_t kParameterCount = kEndParams;
    static constexpr uint32_t kNumInputs = 8;
    static constexpr uint32_t kNumOutputs = 2;
    static constexpr uint32_t kFilterStereo = kFilterFirst + 0;
    static constexpr uint32_t kFilterMode = kFilterFirst + 1;
    static constexpr uint32_t kFilterFMAmount = kFilterFirst + 6;
    // Pins the layout: the filter starts at 44 and the eight own parameters end at 64, hence start
    // at 56. A change in a child's parameter count stops the build here instead of silently moving
    // identifiers.
    static_assert(kParameterCount == 64 && kFilterFirst == 44);
    // Own index of identifier inId.
    static constexpr uint32_t OwnIndex(uint32_t inId) { return inId - kChildParameterCount; }
    // The own records; the filter's switches (kFilterRouting .. kDarkOn) are named after the
    // filter: "<filter>_Routing".
    static constexpr std::array<dsp::ParamRecord, kEndParams - kChildParameterCount> kOwnParams{{
        dsp::IdentityParam(kDryWet - kChildParameterCount, "DryWet"),
        dsp::DiscreteParam(kType - kChildParameterCount, "Type", 16, 0.0f, 1.0f),
        dsp::SwitchParam(kFilterRouting - kChildParameterCount, "_Routing"),
        dsp::SwitchParam(kFilterOnOff - kChildParameterCount, "_OnOff"),
        dsp::DiscreteParam(kFilterType - kChildParameterCount, "_Type", 3, 0.0f, 1.0f),
        dsp::DiscreteParam(kFilterSlope - kChildParameterCount, "_Slope", 3, 0.0f, 1.0f),
        dsp::SwitchParam(kDarkOn - kChildParameterCount, "_DarkOn").StartNormalized(0.0f),
        dsp::CurveParam(kInGainCompensated - kChildParameterCount, "__InGainCompensated",
                        dsp::ModuleParam::eKindLinear, -40.0f, 40.0f, 1.0f)
            .StartPlain(0.0f),
    }};
    static_assert(dsp::IsWellFormedParamTable(kOwnParams));

    explicit DistoContainer(std::string inName = "Distortion", std::string inStageName = {},
                            std::string inFilterName = "Filter")
        : Base(std::move(inName), kNumInputs, kNumOutputs, OwnRecords(inFilterName),
               dsp::kChildArgs, std::make_tuple(std::move(inStageName), true),
               std::make_tuple(inFilterName))
    {
        // Links the container's type to the stage's internal type, so the stage and the mix time
        // chosen in PrepareBlock follow one parameter.
        SetForwardingList(kType, {DistoVariant::kInternalDistoType});
        dsp::ApplyParamStarts(*this, kOwnParams, kChildParameterCount);
        SetParamNormalized(kFilterStereo, 1.0f);
        SetParamNormalized(kFilterFMAmount, 0.0f);
        GetFilter().SetAvailableModes(
            std::vector<uint32_t>(Modes::kAvailable.begin(), Modes::kAvailable.end()));
    }

    DistoVariant& GetStage() { return GetChild<0>(); }
    SectionEffects::MultiModeFilter& GetFilter() { return GetChild<1>(); }
    bool IsFilterFirst() const { return mFilterFirst; }
    bool IsFilterOn() const { return mFilterOn; }
    bool IsDarkOn() const { return mDarkOn; }
    float GetInputGain() const { return mGain; }
    const dsp::SmootherInterpLPF& GetMixSmoother() const { return mMixSmoother; }
    const std::array<float, 5>& GetDarkCoefficients() const { return mDark; }

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override
    {
        // Five buffers of one block each: filter left and right, the mix curve, and the gained
        // input left and right. ProcessBlock refuses blocks longer than the size kept here.
        dsp::AllocateBlockBuffers<5>(inBlockSize, mWorkStorage, mWork.data());
        mBlockSize = inBlockSize;
        // 37699.113 is 2 pi times 6000, so the corner lies at 6 kHz; at 48 kHz w is about 0.785.
        // Halving the sine gives a Q of 1.
        const float w = 37699.113f / inSampleRate;
        const float c = std::cos(w);
        const float alpha = std::sin(w) * 0.5f;
        const float a0 = 1.0f + alpha;
        const float b1 = (1.0f - c) / a0;
        // Order b0, b1, b2, a1, a2, all divided by a0; ProcessBlock unpacks them in this order.
        // The gain at 0 Hz is 1, so switching the low-pass on leaves the lowest frequencies at
        // their level.
        mDark = {b1 * 0.5f, b1, b1 * 0.5f, -2.0f * c / a0, (1.0f - alpha) / a0};
        mDcBlocker.Design(inSampleRate, kDcBlockerHz);
        mMixSmoother.samplesPerTick = 1;
        mMixSmoother.sampleRate = inSampleRate;
        mMixSmoother.UpdateCoefficients();
        // At least one step, so that the inverse below stays finite for a block size of zero.
        mMixSmoother.interpSteps = inBlockSize > 0 ? inBlockSize : 1;
        mMixSmoother.invInterpSteps = 1.0 / static_cast<double>(mMixSmoother.interpSteps);
    }

    void Reset(bool /*inHard*/) override
    {
        mDarkState = {};
        mDcState = {};
        // Jumps to the current dry/wet setting, so the first block after a reset doesn't glide
        // there from an old mix.
        mMixSmoother.ResetTo(Own(kDryWet).GetPlainValue());
    }

    bool PrepareBlock(dsp::ModuleProcessContext& /*ioContext*/) override
    {
        if (OwnChanged(kFilterOnOff))
            mFilterOn = Own(kFilterOnOff).GetNormalized() >= 0.5f;
        // Plain value 0 puts the filter before the stage, anything else that truncates to non-zero
        // puts it after. It has no effect while the filter is off.
        if (OwnChanged(kFilterRouting))
            mFilterFirst = static_cast<int32_t>(Own(kFilterRouting).GetPlainValue()) == 0;
        if (OwnChanged(kFilterType) || OwnChanged(kFilterSlope))
        {
            // Negative values are raised to 0 before the cast, because converting a negative float
            // to unsigned is undefined, and the upper limit of 2 keeps the table index within 0 to
            // 8. Family 2 with slope 1 gives index 7, mode 10.
            const uint32_t family = std::min<uint32_t>(
                static_cast<uint32_t>(std::max(0.0f, Own(kFilterType).GetPlainValue())), 2);
            const uint32_t slope = std::min<uint32_t>(
                static_cast<uint32_t>(std::max(0.0f, Own(kFilterSlope).GetPlainValue())), 2);
            const uint32_t mode = Modes::kModes[family * 3 + slope];
            const auto& positions = GetFilter().GetModePositions();
            // The filter's mode parameter takes a position, not a mode number. A mode beyond the
            // list, or one with a negative position, falls back to position 0.
            const float position =
                mode < positions.size() && positions[mode] >= 0.0f ? positions[mode] : 0.0f;
            // The filter counts its parameters from its own zero, so the container's offset is
            // taken off.
            GetFilter().SetParamValue(kFilterMode - kFilterFirst, position);
        }
        if (OwnChanged(kType))
        {
            const int32_t type = static_cast<int32_t>(Own(kType).GetPlainValue());
            mMixSmoother.time = MixTime(type);
            // The coefficients depend on the time just set, so they are computed again before the
            // next block uses the smoother.
            mMixSmoother.UpdateCoefficients();
        }
        if (OwnChanged(kDarkOn))
        {
            const bool on = Own(kDarkOn).GetNormalized() > 0.5f;
            // Cleared only when going from off to on: the state was frozen while the low-pass was
            // off and would otherwise ring into the new signal. Writing "on" again leaves a
            // running filter alone.
            if (on && !mDarkOn)
                mDarkState = {};
            mDarkOn = on;
        }
        if (OwnChanged(kInGainCompensated))
        {
            // Decibels to a factor: +20 dB gives 10 and an inverse of 0.1. The parameter's range
            // of -40 to +40 dB keeps the gain between 0.01 and 100.
            mGain = std::pow(10.0f, 0.05f * Own(kInGainCompensated).GetPlainValue());
            mInverseGain = mGain > 0.0f ? 1.0f / mGain : 0.0f;
        }
        return true;
    }

    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override
    {
        const uint32_t n = ioContext.numFrames;
        float* outL = ioContext.Output(0);
        float* outR = ioContext.Output(1);
        // An empty block counts as success, while a block longer than the work buffers or a null
        // output fails. The outputs are silenced in each case.
        if (n == 0 || n > mBlockSize || outL == nullptr || outR == nullptr)
        {
            dsp::SilenceOutputs(ioContext);
            return n == 0;
        }
        float* filterL = mWork[0];
        float* filterR = mWork[1];
        float* mix = mWork[2];
        float* gainedL = mWork[3];
        float* gainedR = mWork[4];

        dsp::ModuleParam& dryWet = Own(kDryWet);
        // Modulation from input 2 is applied on the normalised scale and only then converted to
        // the plain mix value.
        const float m = dryWet.NormalizedToPlain(dryWet.GetModulatedNormalized(ioContext, 2));
        mMixSmoother.SetTarget(m);
        // The block version serves full blocks whose length is a multiple of 4. A shorter or odd
        // block steps sample by sample, so the mix array is filled for all n samples either way.
        if (n == mMixSmoother.interpSteps && n % 4 == 0)
            mMixSmoother.ProcessBlock(mix, n);
        else
            for (uint32_t i = 0; i < n; ++i)
                mix[i] = mMixSmoother.NextValue();

        const float* inL = ioContext.Input(0);
        const float* inR = ioContext.Input(1);
        for (uint32_t i = 0; i < n; ++i)
        {
            // A missing input becomes zeros here, so nothing further down has to test for it. The
            // copy also keeps the dry signal intact while the outputs are being written.
            gainedL[i] = inL != nullptr ? inL[i] * mGain : 0.0f;
            gainedR[i] = inR != nullptr ? inR[i] * mGain : 0.0f;
        }

        float* in3 = ioContext.Input(3);
        float* in4 = ioContext.Input(4);
        float* in5 = ioContext.Input(5);
        float* in6 = ioContext.Input(6);
        float* in7 = ioContext.Input(7);
        const bool* audio = &dsp::kAlwaysConnected;
        const bool* on3 = ioContext.InputConnected(3);
        const bool* on4 = ioContext.InputConnected(4);
        const bool* on5 = ioContext.InputConnected(5);
        const bool* on6 = ioContext.InputConnected(6);
        const bool* on7 = ioContext.InputConnected(7);
        // Shared by both routings, because the filter's modulation is on its inputs 3 and 4 (the
        // container's 6 and 7) wherever it runs.
        const std::array<const bool*, 7> filterOn{audio, audio,   nullptr, on6,
                                                  on7,   nullptr, nullptr};
        // Gained input to filter, filter buffers to stage, stage to outputs. The stage's inputs 6
        // and 7 stay empty, as those two signals go to the filter alone in this order.
        if (mFilterFirst && mFilterOn)
        {
            std::array<float*, 7> filterIn{gainedL, gainedR, nullptr, in6, in7, nullptr, nullptr};
            std::array<float*, 2> filterOut{filterL, filterR};
            Run(GetFilter(), ioContext, filterIn.data(), filterOn.data(), 7, filterOut.data());
            std::array<float*, 8> stageIn{filterL, filterR, nullptr, in3,
                                          in4,     in5,     nullptr, nullptr};
            const std::array<const bool*, 8> stageOn{audio, audio, nullptr, on3,
                                                     on4,   on5,   nullptr, nullptr};
            std::array<float*, 2> stageOut{outL, outR};
            Run(GetStage(), ioContext, stageIn.data(), stageOn.data(), 8, stageOut.data());
        }
        else
        {
            // Taken when the stage runs first and also whenever the filter is off; the stage then
            // gets inputs 6 and 7 as well.
            std::array<float*, 8> stageIn{gainedL, gainedR, nullptr, in3, in4, in5, in6, in7};
            const std::array<const bool*, 8> stageOn{audio, audio, nullptr, on3,
                                                     on4,   on5,   on6,     on7};
            std::array<float*, 2> stageOut{outL, outR};
            // With the filter still to come, the stage writes to the work buffers, so the filter
            // reads and writes different memory. Otherwise the stage's output is already the wet
            // signal.
            if (mFilterOn)
                stageOut = {filterL, filterR};
            Run(GetStage(), ioContext, stageIn.data(), stageOn.data(), 8, stageOut.data());
            if (mFilterOn)
            {
                std::array<float*, 7> filterIn{filterL, filterR, nullptr, in6,
                                               in7,     nullptr, nullptr};
                std::array<float*, 2> filterOut{outL, outR};
                Run(GetFilter(), ioContext, filterIn.data(), filterOn.data(), 7, filterOut.data());
            }
        }

        if (mDarkOn)
        {
            // A biquad in transposed direct form II, run in place on the wet signal. Its two state
            // values are held in locals during the loop and stored afterwards, so the filter
            // continues seamlessly into the next block.
            const auto [b0, b1, b2, a1, a2] = mDark;
            for (uint32_t c = 0; c < 2; ++c)
            {
                float* out = c == 0 ? outL : outR;
                float s1 = mDarkState[c][0];
                float s2 = mDarkState[c][1];
                for (uint32_t i = 0; i < n; ++i)
                {
                    const float x = out[i];
                    const float y = b0 * x + s1;
                    s1 = b1 * x - a1 * y + s2;
                    s2 = b2 * x - a2 * y;
                    out[i] = y;
                }
                mDarkState[c] = {s1, s2};
            }
        }
        // The sections run in series, each with its own state per channel. They come before the
        // mix, so the dry signal passes without them.
        for (uint32_t stage = 0; stage < kDcBlockerStages; ++stage)
        {
            mDcBlocker.Process(outL, n, mDcState[stage][0]);
            mDcBlocker.Process(outR, n, mDcState[stage][1]);
        }

        for (uint32_t i = 0; i < n; ++i)
        {
            // Both legs carry the input gain, so one multiplication removes it from both, and a
            // mix of 0 returns the input up to rounding. With gain 10, input 0.05, wet 0.8 and mix
            // 0.5: (0.25 + 0.4) * 0.1 = 0.065.
            outL[i] = ((1.0f - mix[i]) * gainedL[i] + mix[i] * outL[i]) * mInverseGain;
            outR[i] = ((1.0f - mix[i]) * gainedR[i] + mix[i] * outR[i]) * mInverseGain;
        }
        return true;
    }

    // Mix smoothing time of a distortion type: slow for the overdrive and the wavefolder,
    // fastest for the waveshaper.
    static double MixTime(int32_t inType)
    {
        if (inType == 0 || inType == 9)
            return 0.05;
        if (inType == 3)
            return 0.002;
        return 0.005;
    }

    // Two first-order sections at 5 Hz: a 30 Hz fundamental within 0.25 dB, an offset wandering
    // at a quarter of a hertz 50 dB down, and the offset a note's onset brings 60 dB down 0.3 s
    // later.
    static constexpr float kDcBlockerHz = 5.0f;
    static constexpr uint32_t kDcBlockerStages = 2;

private:
    static std::vector<dsp::ModuleParam> OwnRecords(const std::string& inFilterName)
    {
        std::vector<dsp::ModuleParam> records = dsp::MakeParamsAtBuild(kOwnParams);
        // Relies on the filter switches being consecutive in EParam: a parameter inserted between
        // kFilterRouting and kDarkOn would get the filter's name as a prefix too.
        for (uint32_t id = kFilterRouting; id <= kDarkOn; ++id)
            records[OwnIndex(id)].SetName(inFilterName + records[OwnIndex(id)].GetName());
        return records;
    }

    // Takes the container's identifier (56 to 63), not the own index; a smaller identifier would
    // wrap around in the unsigned subtraction.
    dsp::ModuleParam& Own(uint32_t inId) { return GetOwnParam(inId - kChildParameterCount); }
    bool OwnChanged(uint32_t inId) const { return IsOwnParamChanged(inId - kChildParameterCount); }

    // A sub-module by the block protocol on the given channels; a skipped block leaves silence.
    static void Run(dsp::Module& ioModule, const dsp::ModuleProcessContext& inContext,
                    float* const* inInputs, const bool* const* inConnected, uint32_t inNumInputs,
                    float* const* inOutputs)
    {
        // The copy keeps the frame count and the rest of the caller's context and swaps only the
        // channel arrays. These live on ProcessBlock's stack, so they hold for this call only.
        dsp::ModuleProcessContext sub = inContext;
        sub.inputs = inInputs;
        sub.inputConnected = inConnected;
        sub.numInputs = inNumInputs;
        sub.outputs = inOutputs;
        sub.numOutputs = 2;
        if (!dsp::RunModuleBlock(ioModule, sub))
            dsp::SilenceOutputs(sub);
    }

    dsp::PageBlockStorage mWorkStorage;
    std::array<float*, 5> mWork{};
    uint32_t mBlockSize = 0;
    dsp::SmootherInterpLPF mMixSmoother{0.005};
    bool mFilterFirst = true;
    bool mFilterOn = false;
    bool mDarkOn = false;
    std::array<float, 5> mDark{};
    // Two state values for each channel, left first.
    std::array<std::array<float, 2>, 2> mDarkState{};
    dsp::DcBlocker mDcBlocker;
    std::array<std::array<float, 2>, kDcBlockerStages> mDcState{};
    // Changed together in PrepareBlock: the mix is level only while the second is the reciprocal
    // of the first.
    float mGain = 1.0f;
    float mInverseGain = 1.0f;
};
} // namespace Talvesk::Processor
