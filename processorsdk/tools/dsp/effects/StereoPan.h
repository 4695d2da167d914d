#pragma once
// Stereo pan with auto-pan: a static position plus an LFO whose two outputs run half a cycle
// apart, so the sides move in opposition. Two laws: linear (gain 1 + offset, 2 at the end stop)
// and sine (equal-power shape normalised so the largest reachable gain is 1). The auto-pan depth
// shrinks as the position moves off centre, so depth plus offset never pass the end stops. Low
// mono splits off the band below "LoMonoCutoff", sums it to mono and adds it back unpanned.
//
// The LFO runs at control rate (one value per block); the per-sample movement comes from the
// smoothers that ramp across each block.
//
// Identifiers: 0..24 the LFO, 25..29 the splitter, 30..35 own ("Amount", "LoMono",
// "LoMonoCutoff", "Pan", "PanMode", "Invert"). Inputs: 0 left, 1 right, 2 auto-pan rate
// modulation (the LFO's rate input), 3 "Amount", 4 "Pan" modulation. Outputs: 0 left, 1 right.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/effects/MultibandSplitter.h"
#include "processorsdk/tools/dsp/generators/LFO.h"
#include "processorsdk/tools/engine/ModuleContainer.h"

#include <cstdint>
#include <string>

namespace Talvesk::dsp
{
class StereoPan : public ModuleContainer<LFO, MultibandSplitter>
{
public:
    enum EOwnParam : uint32_t
    {
        kAmount = 0,
        kLoMono,
        kLoMonoCutoff,
        kPan,
        kPanMode,
        kInvert,
        kNumOwnParams
    };
    static constexpr uint32_t Id(uint32_t inOwn) { return kChildParameterCount + inOwn; }
    static constexpr uint32_t kParameterCount = kChildParameterCount + kNumOwnParams;
    static constexpr uint32_t kLfoFirstId = kChildOffsets[0];
    static constexpr uint32_t kSplitterFirstId = kChildOffsets[1];
    static constexpr uint32_t kNumInputs = 5;
    static constexpr uint32_t kNumOutputs = 2;

    // Four lanes of gains: a amount, b LFO value, d signed pan offset.
    using PanGainFunction = void (*)(const float* inA, const float* inB, const float* inD,
                                     float* outGain);
    static void PanGainLinear(const float* inA, const float* inB, const float* inD, float* outGain);
    static void PanGainLinearInverted(const float* inA, const float* inB, const float* inD,
                                      float* outGain);
    static void PanGainSine(const float* inA, const float* inB, const float* inD, float* outGain);
    static void PanGainSineInverted(const float* inA, const float* inB, const float* inD,
                                    float* outGain);
    static PanGainFunction SelectPanGain(int32_t inPanMode, bool inInvert);

    explicit StereoPan(std::string inName = "StereoPan");

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(ModuleProcessContext& ioContext) override;
    bool ProcessBlock(ModuleProcessContext& ioContext) override;

    LFO& GetLfo() { return GetChild<0>(); }
    MultibandSplitter& GetSplitter() { return GetChild<1>(); }
    bool IsLoMono() const { return mLoMono; }
    int32_t GetPanMode() const { return mPanMode; }
    bool IsInverted() const { return mInvert; }
    float GetCutoff() const { return static_cast<float>(mCutoffSmoother.current); }

private:
    float OwnModulated(uint32_t inOwn, const ModuleProcessContext& inContext, uint32_t inChannel);

    SmootherInterpLPF mLfoLeftSmoother{0.05};
    SmootherInterpLPF mLfoRightSmoother{0.05};
    SmootherInterpLPF mAmountSmoother{0.05};
    SmootherInterpLPF mPanSmoother{0.05};
    SmootherLPF mCutoffSmoother{0.05};
    bool mLoMono = false;
    int32_t mPanMode = 0;
    bool mInvert = false;
    const float* mSourceLeft = nullptr;
    const float* mSourceRight = nullptr;

    PageBlockStorage mBufferStorage;
    float* mBuffers[10] = {};
    uint32_t mBlockCapacity = 0;
};

// The pan's own records, by own index (identifier StereoPan::Id(index)).
inline constexpr std::array<ParamRecord, StereoPan::kNumOwnParams> kStereoPanParams{{
    IdentityParam(StereoPan::kAmount, "Amount"),
    IdentityParam(StereoPan::kLoMono, "LoMono").StartNormalized(0.0f),
    CurveParam(StereoPan::kLoMonoCutoff, "LoMonoCutoff", ModuleParam::eKindLinear, 50.0f, 200.0f,
               1.0f)
        .StartPlain(150.0f),
    CurveParam(StereoPan::kPan, "Pan", ModuleParam::eKindLinear, -1.0f, 1.0f, 1.0f)
        .StartPlain(0.0f),
    SwitchParam(StereoPan::kPanMode, "PanMode").StartPlain(0.0f),
    IdentityParam(StereoPan::kInvert, "Invert").StartNormalized(0.0f),
}};
static_assert(IsWellFormedParamTable(kStereoPanParams));
} // namespace Talvesk::dsp
