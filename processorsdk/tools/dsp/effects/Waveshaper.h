#pragma once
// Cubic soft-clipping drive: drive gain, a fixed 2x oversampling pair (fourth-order low-passes,
// zeros at Nyquist) around the cubic curve with antiderivative anti-aliasing, an optional
// drive-dependent level compensation, output gain and a wet/dry mix. "Overload" reports while
// a level envelope of the driven signal exceeds 0.25.
//
// Inputs: 0, 1 audio; 2 "Wet" and 3 "Drive" modulation (first sample, when connected).
// Outputs: 0, 1. With one channel the right output repeats the left result.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/UnitModule.h"

#include <array>
#include <cstdint>
#include <string>

namespace Talvesk::dsp
{
class Waveshaper : public UnitModule
{
public:
    enum EParam : uint32_t
    {
        kDrive = 0,
        kOutGain,
        kWet,
        kOverload,
        kStereo,
        kAutoComp,
        kNumParams
    };
    static constexpr uint32_t kParameterCount = kNumParams;
    static constexpr uint32_t kNumInputs = 4;
    static constexpr uint32_t kNumOutputs = 2;

    explicit Waveshaper(std::string inName = "Waveshaper");

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(ModuleProcessContext& ioContext) override;
    bool ProcessBlock(ModuleProcessContext& ioContext) override;

    static float Curve(float inX);
    static float CurveIntegral(float inX);
    // Mean of the curve between inPrev and inX (the curve at the midpoint for close values).
    static float AntiAliasedCurve(float inX, float inPrev);
    // Compensation in dB for a drive in dB.
    static float CompensationDb(float inDriveDb);

    uint32_t GetChannelCount() const { return mChannelCount; }

private:
    enum EBuffer : uint32_t
    {
        kOutGainBuffer = 0,
        kDriveBuffer,
        kWetBuffer,
        kCompBuffer,
        kSpareBuffer,
        kNumBuffers
    };

    struct LowPass4
    {
        std::array<float, 4> s{};
        float Tick(float inX, const std::array<float, 5>& inB);
    };

    float Modulated(const ModuleProcessContext& inContext, uint32_t inId, uint32_t inChannel);
    void ClearChannelState();

    PageBlockStorage mBufferStorage;
    std::array<float*, kNumBuffers> mBuffers{};
    uint32_t mBlockSize = 0;
    uint32_t mChannelCount = 1;

    float mEnvB = 0.0f;
    float mEnvStateFactor = 1.0f;
    float mEnvY = 0.0f;
    float mEnvS = 0.0f;

    std::array<float, 2> mPrev{};
    std::array<LowPass4, 2> mUp{};
    std::array<LowPass4, 2> mDown{};

    SmootherInterpLPF mDriveSmoother{0.002};
    SmootherInterpLPF mOutGainSmoother{0.002};
    SmootherInterpLPF mWetSmoother{0.002};
    bool mAutoComp = false;
};

inline constexpr std::array<ParamRecord, Waveshaper::kNumParams> kWaveshaperParams{{
    IdentityParam(Waveshaper::kDrive, "Drive"),
    IdentityParam(Waveshaper::kOutGain, "OutGain"),
    IdentityParam(Waveshaper::kWet, "Wet"),
    IdentityParam(Waveshaper::kOverload, "Overload"),
    SwitchParam(Waveshaper::kStereo, "Stereo"),
    IdentityParam(Waveshaper::kAutoComp, "AutoComp").StartNormalized(0.0f),
}};
static_assert(IsWellFormedParamTable(kWaveshaperParams));
} // namespace Talvesk::dsp
