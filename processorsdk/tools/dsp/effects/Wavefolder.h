#pragma once
// Wavefolder distortion: the signal, raised by drive^1.25, goes through a sine fold or a
// triangle fold (period 4, identity on [-1, 1]), optionally at twice the sample rate and, for
// the triangle, with first-order antiderivative anti-aliasing (the mean of the fold over the
// segment between two samples, from its integral). The level is restored by drive^-0.25 (a
// fixed partial make-up), the output gain and an optional automatic compensation read from a
// table over the total drive, then mixed with the dry signal. An overload indicator holds for
// about 50 ms after the folder input passed +-1.
//
// Inputs: 0, 1 audio; 2 "Wet" and 3 "Drive" modulation; 4, 5 feedback return (added before the
// fold with "eConfFeedbackOn"). Outputs: 0, 1 result; 2, 3 the folded signal before the gain
// and mix stage (with "eConfFeedbackOn", and only where the owner supplies them). A mono pass
// writes its result to both outputs of each pair.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/dsp/primitives/OversamplingLowPass.h"
#include "processorsdk/tools/dsp/simd/Lanes.h"

#include <array>
#include <cstdint>
#include <string>

namespace Talvesk::dsp
{
class Wavefolder : public UnitModule
{
public:
    enum EParam : uint32_t
    {
        kType = 0,
        kWet,
        kDrive,
        kOutputGain,
        kOverload,
        kStereo,
        kUpsmp,
        kAntiAl,
        kAutoComp,
        kConfFeedbackOn,
        kConfGainStagingIn,
        kConfGainStagingOut,
        kNumParams
    };
    static constexpr uint32_t kParameterCount = kNumParams;
    static constexpr uint32_t kNumInputs = 6;
    static constexpr uint32_t kNumOutputs = 4;
    static constexpr uint32_t kCompensationSize = 42;

    explicit Wavefolder(std::string inName = "Wavefolder");

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(ModuleProcessContext& ioContext) override;
    bool ProcessBlock(ModuleProcessContext& ioContext) override;

    // The folding curves.
    static double TriangleFold(double inX);
    static double TriangleFoldIntegral(double inX);
    static float SineFold(float inX);
    // Mean of the triangle fold between inPrev and inX.
    static float AntiAliasedTriangleFold(float inX, float inPrev);
    // Make-up in dB for a total drive in dB, interpolated in the table of the fold type; drives
    // beyond the table's span (-60 .. +63 dB) take its end values.
    static float CompensationDb(bool inSineType, float inDriveDb);
    static const std::array<float, kCompensationSize>& CompensationTable(bool inSineType);

    // Inspection for owners and tests.
    uint32_t GetChannelCount() const { return mChannelCount; }
    uint32_t GetHoldLength() const { return mHoldLength; }
    bool IsOverloaded() const { return mOverload; }
    float GetLastCompensation() const { return mCompLast; }

private:
    enum EBuffer : uint32_t
    {
        kDriveBuffer = 0,
        kQuarter,
        kInverseQuarter,
        kOutGainBuffer,
        kWetBuffer,
        kCompBuffer,
        kFolderInput,
        kNumBuffers
    };

    // The oversampling path's low-pass.
    using Oversampler = OversamplingLowPass;

    float Plain(uint32_t inId) { return mParams[inId].GetPlainValue(); }
    float Normalized(uint32_t inId) { return mParams[inId].GetNormalized(); }
    float Modulated(const ModuleProcessContext& inContext, uint32_t inId, uint32_t inChannel);
    void FirstBlockSetup(const ModuleProcessContext& inContext);
    void ClearChannelState();
    float Fold(float inX, float inPrev) const;
    void QuarterPowerBlock(uint32_t inCount, const float* inGain, float* outQuarter,
                           float* outInverseQuarter) const;

    PageBlockStorage mBufferStorage;
    std::array<float*, kNumBuffers> mBuffers{};
    uint32_t mBlockSize = 0;
    float mInvBlockSize = 1.0f;
    float mSampleRate = 48000.0f;

    bool mSineType = true;
    uint32_t mChannelCount = 1;
    bool mOversample = true;
    bool mAntiAlias = true;
    bool mAutoComp = false;
    bool mFeedbackOn = false;
    float mGainInDb = 0.0f;
    float mGainOutDb = 0.0f;

    bool mOverload = false;
    uint32_t mHoldCounter = 0;
    uint32_t mHoldLength = 0;
    std::array<float, 2> mPrev{};
    std::array<Oversampler, 2> mUpFilters{};
    std::array<Oversampler, 2> mDownFilters{};

    SmootherInterpLPF mDriveSmoother{0.005};
    SmootherInterpLPF mWetSmoother{0.005};
    SmootherLPF mOutGainSmoother{0.005};
    float mCompLast = 1.0f;
};

inline constexpr std::array<ParamRecord, Wavefolder::kNumParams> kWavefolderParams{{
    IdentityParam(Wavefolder::kType, "Type"),
    IdentityParam(Wavefolder::kWet, "Wet"),
    IdentityParam(Wavefolder::kDrive, "Drive"),
    IdentityParam(Wavefolder::kOutputGain, "OutputGain"),
    IdentityParam(Wavefolder::kOverload, "Overload"),
    SwitchParam(Wavefolder::kStereo, "Stereo"),
    IdentityParam(Wavefolder::kUpsmp, "Upsmp").StartNormalized(1.0f),
    IdentityParam(Wavefolder::kAntiAl, "AntiAl").StartNormalized(1.0f),
    IdentityParam(Wavefolder::kAutoComp, "AutoComp").StartNormalized(0.0f),
    IdentityParam(Wavefolder::kConfFeedbackOn, "eConfFeedbackOn").StartNormalized(0.0f),
    CurveParam(Wavefolder::kConfGainStagingIn, "ConfGainStagingIn", ModuleParam::eKindLinear,
               -60.0f, 60.0f, 1.0f)
        .StartPlain(0.0f),
    CurveParam(Wavefolder::kConfGainStagingOut, "ConfGainStagingOut", ModuleParam::eKindLinear,
               -60.0f, 60.0f, 1.0f)
        .StartPlain(0.0f),
}};
static_assert(IsWellFormedParamTable(kWavefolderParams));
} // namespace Talvesk::dsp
