#pragma once
// Three-band dynamics: the gained input is split into low, mid and high bands, each band runs
// through its own upward/downward compressor, the bands are summed and the output gain is
// applied. Global controls fan out to the three band compressors every block. Each band
// detects its level on its own band and keys its upward gate on the gained full-band signal.
// An input gain before the split ("ConfInGainCompensated") is removed again after the sum.
//
// The container does not run its children through a generic pass: it drives the splitter and
// the bands itself in a fixed order. Inputs: 0, 1 audio; 2 "Amount", 3 "Attack", 4 "Release",
// 5 "Input", 6 "Output" modulation; 7, 8, 9 output-gain modulation of the low, mid and high
// band. Outputs 0, 1; with "Stereo" off the mono result goes to both.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/effects/CompressorUpDown.h"
#include "processorsdk/tools/dsp/effects/MultibandSplitter.h"
#include "processorsdk/tools/engine/ModuleContainer.h"

#include <array>
#include <cstdint>
#include <string>

namespace Talvesk::dsp
{
class MultibandCompressor : public ModuleContainer<MultibandSplitter, CompressorUpDown,
                                                   CompressorUpDown, CompressorUpDown>
{
public:
    static constexpr uint32_t kSplitterFirst = kChildOffsets[0];
    static constexpr uint32_t kLowFirst = kChildOffsets[1];
    static constexpr uint32_t kMidFirst = kChildOffsets[2];
    static constexpr uint32_t kHighFirst = kChildOffsets[3];

    enum EParam : uint32_t
    {
        kLowOnOff = kChildParameterCount,
        kHighOnOff,
        kRMS,
        kKneeWidth,
        kStereoLinked,
        kOutput,
        kTime,
        kAmount,
        kStereo,
        kAttack,
        kRelease,
        kInput,
        kMode,
        kConfInGainCompensated,
        kEndParams
    };
    static constexpr uint32_t kParameterCount = kEndParams;
    // Own index of identifier inId.
    static constexpr uint32_t OwnIndex(uint32_t inId) { return inId - kChildParameterCount; }
    static constexpr uint32_t kNumInputs = 10;
    static constexpr uint32_t kNumOutputs = 2;
    // Level-floor coefficients every band uses for its upward gate.
    static constexpr float kFloorP0 = -36.2f;
    static constexpr float kFloorP1 = -29.1f;
    static constexpr float kFloorP2 = -76.2f;

    explicit MultibandCompressor(std::string inName = "MultibandCompressor");

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(ModuleProcessContext& ioContext) override;
    bool ProcessBlock(ModuleProcessContext& ioContext) override;

    MultibandSplitter& Splitter() { return GetChild<0>(); }
    CompressorUpDown& Band(uint32_t inBand);
    uint32_t GetChannelCount() const { return mChannelCount; }
    bool IsLowBandOn() const { return mLowBandOn; }
    bool IsHighBandOn() const { return mHighBandOn; }
    float GetInputCompensation() const { return mInputCompensation; }
    float GetOutputCompensation() const { return mOutputCompensation; }

private:
    enum EBuffer : uint32_t
    {
        kSplitLowLeft = 0,
        kSplitLowRight,
        kSplitMidLeft,
        kSplitMidRight,
        kSplitHighLeft,
        kSplitHighRight,
        kBandLowLeft,
        kBandLowRight,
        kBandMidLeft,
        kBandMidRight,
        kBandHighLeft,
        kBandHighRight,
        kOutputGainBuffer,
        kInputGainBuffer,
        kGainedLeft,
        kGainedRight,
        kNumBuffers
    };

    ModuleParam& Own(uint32_t inId) { return GetOwnParam(inId - kChildParameterCount); }
    bool OwnChanged(uint32_t inId) const { return IsOwnParamChanged(inId - kChildParameterCount); }
    float Modulated(const ModuleProcessContext& inContext, uint32_t inId, uint32_t inChannel);
    void SetAllBandsValue(uint32_t inLocalId, float inValue);
    void SetAllBandsNormalized(uint32_t inLocalId, float inValue);
    void RunBand(CompressorUpDown& ioBand, const ModuleProcessContext& inContext,
                 uint32_t inSplitLeft, uint32_t inBandLeft, uint32_t inModulationInput,
                 uint32_t inFrames);

    PageBlockStorage mBufferStorage;
    std::array<float*, kNumBuffers> mBuffers{};
    uint32_t mBlockSize = 0;
    uint32_t mChannelCount = 2;
    bool mLowBandOn = true;
    bool mHighBandOn = true;
    bool mStereo = true;
    float mInputCompensation = 0.0f;
    float mOutputCompensation = 0.0f;
    SmootherInterpLPF mOutputGainSmoother{0.05};
    SmootherInterpLPF mInputGainSmoother{0.05};
};

// The MultibandCompressor's own records, by own index (MultibandCompressor::OwnIndex(identifier)).
inline constexpr std::array<ParamRecord,
                            MultibandCompressor::OwnIndex(MultibandCompressor::kEndParams)>
    kMultibandCompressorParams{{
        SwitchParam(MultibandCompressor::OwnIndex(MultibandCompressor::kLowOnOff), "LowOnOff"),
        SwitchParam(MultibandCompressor::OwnIndex(MultibandCompressor::kHighOnOff), "HighOnOff"),
        SwitchParam(MultibandCompressor::OwnIndex(MultibandCompressor::kRMS), "RMS"),
        CurveParam(MultibandCompressor::OwnIndex(MultibandCompressor::kKneeWidth), "KneeWidth",
                   ModuleParam::eKindLinear, 0.0f, 30.0f, 1.0f)
            .StartPlain(20.0f),
        SwitchParam(MultibandCompressor::OwnIndex(MultibandCompressor::kStereoLinked),
                    "StereoLinked")
            .StartNormalized(0.0f),
        CurveParam(MultibandCompressor::OwnIndex(MultibandCompressor::kOutput), "Output",
                   ModuleParam::eKindLinear, -24.0f, 24.0f, 1.0f)
            .StartPlain(0.0f),
        CurveParam(MultibandCompressor::OwnIndex(MultibandCompressor::kTime), "Time", 4, 10.0f,
                   1000.0f, 4.6f)
            .StartPlain(100.0f),
        CurveParam(MultibandCompressor::OwnIndex(MultibandCompressor::kAmount), "Amount",
                   ModuleParam::eKindLinear, 0.0f, 100.0f, 1.0f)
            .StartPlain(100.0f),
        SwitchParam(MultibandCompressor::OwnIndex(MultibandCompressor::kStereo), "Stereo")
            .StartNormalized(1.0f),
        CurveParam(MultibandCompressor::OwnIndex(MultibandCompressor::kAttack), "Attack", 4, 0.2f,
                   50.0f, 8.23f),
        CurveParam(MultibandCompressor::OwnIndex(MultibandCompressor::kRelease), "Release", 4, 0.1f,
                   20.0f, 6.1f),
        CurveParam(MultibandCompressor::OwnIndex(MultibandCompressor::kInput), "Input",
                   ModuleParam::eKindLinear, -24.0f, 24.0f, 1.0f),
        SwitchParam(MultibandCompressor::OwnIndex(MultibandCompressor::kMode), "Mode"),
        CurveParam(MultibandCompressor::OwnIndex(MultibandCompressor::kConfInGainCompensated),
                   "ConfInGainCompensated", ModuleParam::eKindLinear, -36.0f, 36.0f, 1.0f)
            .StartPlain(0.0f),
    }};
static_assert(IsWellFormedParamTable(kMultibandCompressorParams));
} // namespace Talvesk::dsp
