#pragma once
// Multi-distortion: a drive stage in dB in front of one of sixteen waveshaping curves, with
// optional 2x oversampling, optional first-order antiderivative anti-aliasing, a per-curve level
// compensation read from the input level, an output gain and an optional feedback send/return.
//
// Inputs: 0, 1 audio; 2 "Drive" modulation (first sample of the block, when connected); 3, 4
// feedback return (added after the drive gain, with "ConfFeedbackOn"). Outputs: 0, 1 result;
// 2, 3 the shaped signal before output gain and compensation (with "ConfFeedbackOn", and only
// where the owner supplies them).
//
// The owner decides which curves "DistType" reaches by installing a type map. Until it does,
// or when "DistType" points past the map, the first curve of the map is used, or the signal
// passes unshaped with 0 dB compensation when the map is empty.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/Downsampler.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/UnitModule.h"
#include "processorsdk/tools/dsp/effects/MultiDistortionCurves.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Talvesk::dsp
{
class MultiDist : public UnitModule
{
public:
    enum EParam : uint32_t
    {
        kStereo = 0,
        kDistType,
        kDrive,
        kOutputGain,
        kAutoComp,
        kConfFeedbackOn,
        kConfGainStagingIn,
        kConfGainStagingOut,
        kConfAntiAl,
        kConfUpsamp,
        kNumParams
    };
    static constexpr uint32_t kParameterCount = kNumParams;
    static constexpr uint32_t kNumInputs = 5;
    static constexpr uint32_t kNumOutputs = 4;
    static constexpr uint32_t kNumAlgorithms = MultiDistCurves::kNumTypes;
    // Internal type number meaning "no curve" (unshaped, 0 dB compensation).
    static constexpr uint32_t kNoType = kNumAlgorithms;

    explicit MultiDist(std::string inName = "MultiDist");

    // Installs the "DistType" position -> curve map (entries 0..15; others are dropped) and
    // makes "DistType" discrete over its positions, value 0. Not while processing.
    void SetTypeMap(const std::vector<uint32_t>& inTypeMap);
    // The same installation, named for the effect section.
    void SetAlgorithmList(const std::vector<uint32_t>& inAlgorithms) { SetTypeMap(inAlgorithms); }
    const std::vector<uint32_t>& GetAlgorithmList() const { return mTypeMap; }
    // Position of each curve number in the map, -1 when not listed.
    const std::array<int32_t, kNumAlgorithms>& GetAlgorithmPositions() const { return mPositions; }

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(ModuleProcessContext& ioContext) override;
    bool ProcessBlock(ModuleProcessContext& ioContext) override;

    // Inspection for owners and tests.
    uint32_t GetCurrentType() const { return mType; }
    uint32_t GetChannelCount() const { return mChannelCount; }
    float GetLastCompensation() const { return mCompLast; }

private:
    enum EBuffer : uint32_t
    {
        kLevelBuffer = 0,
        kGainedBuffer,
        kOutGainBuffer,
        kCompBuffer,
        kNumBuffers
    };

    float Plain(uint32_t inId) { return mParams[inId].GetPlainValue(); }
    float Normalized(uint32_t inId) { return mParams[inId].GetNormalized(); }
    float DriveTarget(const ModuleProcessContext& inContext);
    uint32_t TypeForPosition();
    void RefreshAntiderivatives();
    void ShapeWork(uint32_t inChannel, float* ioWork, uint32_t inCount);

    PageBlockStorage mBufferStorage;
    std::array<float*, kNumBuffers> mBuffers{};
    PageBlockStorage mWorkStorage;
    float* mWork = nullptr;
    uint32_t mBlockSize = 0;

    bool mOversample = true;
    uint32_t mChannelCount = 1;
    uint32_t mType = 1;
    bool mAutoComp = true;
    std::vector<uint32_t> mTypeMap;
    std::array<int32_t, kNumAlgorithms> mPositions{};
    std::array<Downsampler, 2> mResamplers{Downsampler(2), Downsampler(2)};
    SmootherInterpLPF mDriveSmoother{0.002};
    SmootherInterpLPF mOutGainSmoother{0.002};
    bool mAntiAlias = false;
    std::array<float, 2> mPrevInput{};
    std::array<double, 2> mPrevAntiderivative{};
    bool mFeedbackOn = false;
    float mStagingInDb = 0.0f;
    float mStagingOutDb = 0.0f;
    float mCompLast = 1.0f;
};

inline constexpr std::array<ParamRecord, MultiDist::kNumParams> kMultiDistParams{{
    SwitchParam(MultiDist::kStereo, "Stereo").StartPlain(1.0f),
    DiscreteParam(MultiDist::kDistType, "DistType", MultiDist::kNumAlgorithms, 0.0f, 1.0f)
        .StartPlain(1.0f),
    CurveParam(MultiDist::kDrive, "Drive", ModuleParam::eKindLinear, 0.0f, 60.0f, 1.0f)
        .StartPlain(0.0f),
    CurveParam(MultiDist::kOutputGain, "OutputGain", ModuleParam::eKindLinear, -24.0f, 3.0f, 1.0f)
        .StartPlain(0.0f),
    SwitchParam(MultiDist::kAutoComp, "AutoComp").StartPlain(1.0f),
    SwitchParam(MultiDist::kConfFeedbackOn, "ConfFeedbackOn").StartPlain(0.0f),
    CurveParam(MultiDist::kConfGainStagingIn, "ConfGainStagingIn", ModuleParam::eKindLinear, -60.0f,
               60.0f, 1.0f)
        .StartPlain(0.0f),
    CurveParam(MultiDist::kConfGainStagingOut, "ConfGainStagingOut", ModuleParam::eKindLinear,
               -60.0f, 60.0f, 1.0f)
        .StartPlain(0.0f),
    SwitchParam(MultiDist::kConfAntiAl, "ConfAntiAl").StartPlain(0.0f),
    SwitchParam(MultiDist::kConfUpsamp, "ConfUpsamp").StartPlain(1.0f),
}};
static_assert(IsWellFormedParamTable(kMultiDistParams));
} // namespace Talvesk::dsp
