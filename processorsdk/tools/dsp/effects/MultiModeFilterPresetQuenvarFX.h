#pragma once
// The filter effect type: the multimode filter reduced to five choices (low-pass, high-pass,
// band-pass, feedback comb, feed-forward comb) with a slope selector, cutoff, resonance, comb
// frequency and a wet/dry mix. "Freq", "Q" and "CombFreq" forward to the child filter; "Mode"
// and "Slope" pick the child's internal mode.
//
// Inputs: 0, 1 audio; 2 "Wet" modulation; 3 cutoff modulation and 4 resonance modulation,
// handed to the child's inputs 3 and 4. Outputs: 0, 1.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/effects/MultiModeFilter.h"
#include "processorsdk/tools/engine/ModuleContainer.h"

#include <array>
#include <cstdint>
#include <string>

namespace Talvesk::dsp
{
class MultiModeFilterPresetQuenvarFX : public ModuleContainer<MultiModeFilter>
{
public:
    static constexpr uint32_t kWet = kChildParameterCount;
    static constexpr uint32_t kMode = kChildParameterCount + 1;
    static constexpr uint32_t kFreq = kChildParameterCount + 2;
    static constexpr uint32_t kQ = kChildParameterCount + 3;
    static constexpr uint32_t kSlope = kChildParameterCount + 4;
    static constexpr uint32_t kCombFreq = kChildParameterCount + 5;
    static constexpr uint32_t kParameterCount = kChildParameterCount + 6;
    static constexpr uint32_t kNumOwnParams = kParameterCount - kChildParameterCount;
    // Own index of identifier inId.
    static constexpr uint32_t OwnIndex(uint32_t inId) { return inId - kChildParameterCount; }
    static constexpr uint32_t kNumInputs = 5;
    static constexpr uint32_t kNumOutputs = 2;

    explicit MultiModeFilterPresetQuenvarFX(std::string inName = "MultiModeFilter");

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(ModuleProcessContext& ioContext) override;
    bool ProcessBlock(ModuleProcessContext& ioContext) override;

    MultiModeFilter& GetFilter() { return GetChild<0>(); }
    // Child internal mode for an own "Mode" (0..4) and slope index (0..2); -1 otherwise.
    static int32_t SelectMode(int32_t inMode, int32_t inSlopeIndex);

private:
    PageBlockStorage mBufferStorage;
    std::array<float*, 1> mWetBuffer{};
    uint32_t mBlockSize = 0;
    SmootherInterpLPF mWetSmoother{0.01};
};

// The preset's own records, by own index (MultiModeFilterPresetQuenvarFX::OwnIndex(identifier)).
inline constexpr std::array<ParamRecord, MultiModeFilterPresetQuenvarFX::kNumOwnParams>
    kMultiModeFilterPresetQuenvarFXParams{{
        IdentityParam(
            MultiModeFilterPresetQuenvarFX::OwnIndex(MultiModeFilterPresetQuenvarFX::kWet), "Wet"),
        DiscreteParam(
            MultiModeFilterPresetQuenvarFX::OwnIndex(MultiModeFilterPresetQuenvarFX::kMode), "Mode",
            5, 0.0f, 1.0f),
        CurveParam(MultiModeFilterPresetQuenvarFX::OwnIndex(MultiModeFilterPresetQuenvarFX::kFreq),
                   "Freq", 4, 20.0f, 20000.0f, 6.0f)
            .StartNormalized(0.0f),
        CurveParam(MultiModeFilterPresetQuenvarFX::OwnIndex(MultiModeFilterPresetQuenvarFX::kQ),
                   "Q", 4, 0.5f, 15.0f, 5.0f)
            .StartNormalized(0.0f),
        DiscreteParam(
            MultiModeFilterPresetQuenvarFX::OwnIndex(MultiModeFilterPresetQuenvarFX::kSlope),
            "Slope", 3, 12.0f, 12.0f),
        CurveParam(
            MultiModeFilterPresetQuenvarFX::OwnIndex(MultiModeFilterPresetQuenvarFX::kCombFreq),
            "CombFreq", 4, 20.0f, 2000.0f, 6.0f)
            .StartNormalized(0.0f),
    }};
static_assert(IsWellFormedParamTable(kMultiModeFilterPresetQuenvarFXParams));
} // namespace Talvesk::dsp
