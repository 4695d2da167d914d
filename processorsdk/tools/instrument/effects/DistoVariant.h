#pragma once
// The switchable distortion stage: four distortion engines behind one 16-value type selector,
// three macro controls ("Drive", "AutoGain", "OutputGain") forwarded to the matching parameter
// of every engine, and a fixed level compensation for the overdrive. Engines with other channel
// layouts are fitted in with IOSubset and IgnoreInputs.
//
// Identifiers: 0-5 waveshaper, 6-12 overdrive, 13-24 wavefolder, 25-34 multi-distortion, 35-39
// the variant's own, 40 "InternalDistoType", 41 "Drive", 42 "AutoGain", 43 "OutputGain".
// Inputs 0, 1 audio; 2-7 handed to the engines beyond their audio pair.
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/engine/IOSubset.h"
#include "processorsdk/tools/engine/ModuleVariant.h"
#include "processorsdk/tools/instrument/effects/EffectTypes.h"

#include <array>
#include <cstdint>
#include <string>

namespace Talvesk::Processor
{
using DistoVariantBase = engine::ModuleVariant<
    8, 2, SectionEffects::Waveshaper, SectionEffects::TubeScreamer808,
    engine::IOSubset<SectionEffects::Wavefolder, 6, 2>,
    engine::IOSubset<engine::IgnoreInputs<SectionEffects::MultiDist, 2>, 6, 2>>;

class DistoVariant : public DistoVariantBase
{
public:
    enum EAlternative : uint32_t
    {
        kWaveshaper = 0,
        kOverdrive = 1,
        kWavefolder = 2,
        kMultiDist = 3,
    };
    static constexpr uint32_t kWaveshaperFirst = kChildOffsets[0];
    static constexpr uint32_t kOverdriveFirst = kChildOffsets[1];
    static constexpr uint32_t kWavefolderFirst = kChildOffsets[2];
    static constexpr uint32_t kMultiDistFirst = kChildOffsets[3];
    static constexpr uint32_t kModuleTypeId = kFirstVariantId + kModuleType;
    static constexpr uint32_t kInternalDistoType = kFirstVariantId + kNumVariantParams;
    static constexpr uint32_t kDrive = kInternalDistoType + 1;
    static constexpr uint32_t kAutoGain = kInternalDistoType + 2;
    static constexpr uint32_t kOutputGain = kInternalDistoType + 3;
    static constexpr uint32_t kParameterCount = kOutputGain + 1;
    // Index in the stage's table of its record inId (kInternalDistoType onwards).
    static constexpr uint32_t StageIndex(uint32_t inId) { return inId - kInternalDistoType; }
    static constexpr uint32_t kNumTypes = 16;
    static constexpr float kOverdriveAutoGain = 0.251189f;
    // The overdrive's level at "OutputGain" -24 dB and +3 dB (10^(dB / 20)).
    static constexpr float kOverdriveLevelMin = 0.063095734f;
    static constexpr float kOverdriveLevelMax = 1.4125376f;
    // The multi-distortion's algorithm for each type number (-1: another engine).
    static constexpr std::array<int32_t, kNumTypes> kMultiDistAlgorithm{
        -1, 0, 1, -1, 2, 3, 4, 5, 6, -1, 7, 8, 9, 10, 11, 12};

    // inForwardOutputGain: "OutputGain" drives the engines' output levels.
    explicit DistoVariant(std::string inName = {}, bool inForwardOutputGain = true);
    ~DistoVariant() override = default;

    bool PrepareBlock(dsp::ModuleProcessContext& ioContext) override;
    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override;

    // The engine alternative that a type number selects.
    static uint32_t AlternativeForType(uint32_t inType);

    SectionEffects::Waveshaper& GetWaveshaper() { return GetChild<0>(); }
    SectionEffects::TubeScreamer808& GetOverdrive() { return GetChild<1>(); }
    engine::IOSubset<SectionEffects::Wavefolder, 6, 2>& GetWavefolder() { return GetChild<2>(); }
    engine::IOSubset<engine::IgnoreInputs<SectionEffects::MultiDist, 2>, 6, 2>& GetMultiDist()
    {
        return GetChild<3>();
    }
};

// The records the stage adds after the variant's, by DistoVariant::StageIndex(identifier).
inline constexpr std::array<dsp::ParamRecord,
                            DistoVariant::StageIndex(DistoVariant::kParameterCount)>
    kDistoVariantParams{{
        dsp::DiscreteParam(DistoVariant::StageIndex(DistoVariant::kInternalDistoType),
                           "InternalDistoType", DistoVariant::kNumTypes, 0.0f, 1.0f),
        dsp::IdentityParam(DistoVariant::StageIndex(DistoVariant::kDrive), "Drive"),
        dsp::IdentityParam(DistoVariant::StageIndex(DistoVariant::kAutoGain), "AutoGain"),
        dsp::CurveParam(DistoVariant::StageIndex(DistoVariant::kOutputGain), "OutputGain",
                        dsp::ModuleParam::eKindLinear, -24.0f, 3.0f, 1.0f),
    }};
static_assert(dsp::IsWellFormedParamTable(kDistoVariantParams));
} // namespace Talvesk::Processor
