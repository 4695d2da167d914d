#pragma once
// Three-band splitter: two fourth-order Linkwitz-Riley crossovers, each a cascade of two equal
// second-order Butterworth sections. The low band is the LR4 low-pass at the low/mid crossover,
// the high band the LR4 high-pass at the mid/high crossover (both taken from the input), and the
// mid band what lies between. No allpass compensation: low + mid sums flat in magnitude with an
// allpass phase. Switching an outer band off leaves it silent and lets the mid band extend over
// it (both off: the mid band is the input).
//
// Inputs: 0 left (or mono), 1 right (input 0 stands in when it is missing). Outputs: 0/1 low,
// 2/3 mid, 4/5 high (left/right). With "Stereo" off only channel 0 is computed and its three
// bands are copied to outputs 1, 3 and 5, so no output is left with stale samples.
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/dsp/primitives/Biquad.h"

#include <array>
#include <cstdint>
#include <string>

namespace Talvesk::dsp
{
class MultibandSplitter : public UnitModule
{
public:
    enum EParam : uint32_t
    {
        kLowMidCrossover = 0,
        kMidHighCrossover,
        kLowOnOff,
        kHighOnOff,
        kStereo,
        kNumParams
    };
    static constexpr uint32_t kParameterCount = kNumParams;
    static constexpr uint32_t kNumInputs = 2;
    static constexpr uint32_t kNumOutputs = 6;

    // Second-order section in direct form I; one coefficient set, state per channel.
    struct Section : BiquadCoefficients
    {
        Section() : BiquadCoefficients{0.0f, 0.0f, 0.0f, 0.0f, 0.0f} {}

        std::array<BiquadState, 2> state{};

        float Tick(float inX, uint32_t inChannel) { return state[inChannel].Tick(*this, inX); }
        void ClearState() { state = {}; }
    };

    // Section order: low-pass 1a, 1b and high-pass 1a, 1b (low/mid crossover), then low-pass
    // 2a, 2b and high-pass 2a, 2b (mid/high crossover).
    enum ESection : uint32_t
    {
        kLowPass1a = 0,
        kLowPass1b,
        kHighPass1a,
        kHighPass1b,
        kLowPass2a,
        kLowPass2b,
        kHighPass2a,
        kHighPass2b,
        kNumSections
    };

    explicit MultibandSplitter(std::string inName = "MultibandSplitter");

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(ModuleProcessContext& ioContext) override;
    bool ProcessBlock(ModuleProcessContext& ioContext) override;

    // Butterworth low-pass and high-pass coefficients at inFrequency (limited below Nyquist).
    static void DesignLowPass(Section& outSection, float inFrequency, float inSampleRate);
    static void DesignHighPass(Section& outSection, float inFrequency, float inSampleRate);

    // Inspection for owners and tests.
    uint32_t GetChannelCount() const { return mChannelCount; }
    bool IsLowBandOn() const { return mLowBandOn; }
    bool IsHighBandOn() const { return mHighBandOn; }
    const Section& GetSection(uint32_t inIndex) const { return mSections[inIndex]; }

private:
    void ClearCrossover(uint32_t inFirstSection);

    std::array<Section, kNumSections> mSections{};
    float mSampleRate = 1.0f;
    uint32_t mChannelCount = 2;
    bool mLowBandOn = true;
    bool mHighBandOn = true;
};

inline constexpr std::array<ParamRecord, MultibandSplitter::kNumParams> kMultibandSplitterParams{{
    CurveParam(MultibandSplitter::kLowMidCrossover, "LowMidCrossover", ModuleParam::eKindLinear,
               30.0f, 3000.0f, 1.0f),
    CurveParam(MultibandSplitter::kMidHighCrossover, "MidHighCrossover", ModuleParam::eKindLinear,
               300.0f, 15000.0f, 1.0f),
    SwitchParam(MultibandSplitter::kLowOnOff, "LowOnOff"),
    SwitchParam(MultibandSplitter::kHighOnOff, "HighOnOff"),
    SwitchParam(MultibandSplitter::kStereo, "Stereo").StartNormalized(1.0f),
}};
static_assert(IsWellFormedParamTable(kMultibandSplitterParams));
} // namespace Talvesk::dsp
