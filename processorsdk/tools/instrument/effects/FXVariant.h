#pragma once
// One effect slot of the effect section: a switchable module over the seventeen effect types
// with one dry/wet control that reaches whichever effect is selected, a tempo-sync selector per
// rate-carrying effect, a send mode for the four time-based effects (the effect runs fully wet
// behind a send level and the section keeps the dry signal going), and the instrument's fixed
// tuning of the effects' parameter ranges.
//
// Identifiers: 0-505 the effects in type order, 506-510 the variant's, 511-522 the slot's.
// Inputs: 0, 1 audio; 2-100 the effects' private blocks; 101 the send level modulation.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/NonFiniteGuard.h"
#include "processorsdk/tools/dsp/ParamEq.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/engine/IOSubset.h"
#include "processorsdk/tools/engine/ModuleVariant.h"
#include "processorsdk/tools/instrument/effects/DistoContainer.h"
#include "processorsdk/tools/instrument/effects/EffectTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace Talvesk::Processor
{
using FXVariantBase = engine::ModuleVariant<
    2, 2, engine::BypassedModule, SectionEffects::Reverb, SectionEffects::Delay,
    SectionEffects::SpaceEchoLite, SectionEffects::OctaverDelay, SectionEffects::Chorus,
    SectionEffects::CorvelChorus, SectionEffects::Flanger, SectionEffects::Phaser,
    SectionEffects::Compressor, SectionEffects::MultibandCompressor,
    engine::IOSubset<SectionEffects::BitCrusher, 10, 2>,
    SectionEffects::MultiModeFilterPresetQuenvarFX, dsp::ParamEq<5>, SectionEffects::StereoPan,
    DistoContainer<DistoDefaultFilterModes>, SectionEffects::FlangerBelLite>;

// Identifier of local parameter inLocal of effect type inType inside a slot.
constexpr uint32_t FXEffectId(uint32_t inType, uint32_t inLocal)
{
    return FXVariantBase::kChildOffsets[inType] + inLocal;
}

class FXVariant : public FXVariantBase
{
public:
    enum EType : uint32_t
    {
        kTypeBypassed = 0,
        kTypeReverb,
        kTypeDelay,
        kTypeTapeEcho,
        kTypeOctaverDelay,
        kTypeChorus,
        kTypeCorvelChorus,
        kTypeFlanger,
        kTypePhaser,
        kTypeCompressor,
        kTypeMultibandCompressor,
        kTypeBitCrusher,
        kTypeMultiModeFilter,
        kTypeParamEq,
        kTypeStereoPan,
        kTypeDistortion,
        kTypeFlangerBelLite,
        kNumTypes
    };
    static_assert(kNumTypes == kNumAlternatives);

    // Variant parameter identifiers.
    static constexpr uint32_t kModuleTypeId = kFirstVariantId + kModuleType;
    static constexpr uint32_t kBypassId = kFirstVariantId + kBypass;
    static constexpr uint32_t kCopyOnBypassId = kFirstVariantId + kCopyOnBypass;
    static constexpr uint32_t kCrossfadeOnBypassId = kFirstVariantId + kCrossfadeOnBypass;
    static constexpr uint32_t kFadeOnModuleChangeId = kFirstVariantId + kFadeOnModuleChange;
    // Slot parameter identifiers.
    enum ESlotParam : uint32_t
    {
        kDryWet = kFirstVariantId + kNumVariantParams,
        kStereoPanRateType,
        kOctaverDelayRateType,
        kCorvelChorusRateType,
        kDelayRateType,
        kPhaserRateType,
        kFlangerBelLiteRateType,
        kFlangerRateType,
        kTranceGateRateType,
        kRoutingMode,
        kSendLevel,
        kDryWetInternal,
        kEndSlotParams
    };
    static constexpr uint32_t kParameterCount = kEndSlotParams;
    // Index in the slot's table of slot parameter inId.
    static constexpr uint32_t SlotIndex(uint32_t inId) { return inId - kDryWet; }
    static constexpr uint32_t kVariantInputs = 101;
    static constexpr uint32_t kSendModulationInput = 101;
    static constexpr uint32_t kNumInputs = 102;
    static constexpr uint32_t kNumOutputs = 2;
    static constexpr float kSendGainTime = 0.02f;

    // First identifier of effect type inType.
    static constexpr uint32_t TypeFirstId(uint32_t inType) { return kChildOffsets[inType]; }
    // Identifier of local parameter inLocal of effect type inType.
    static constexpr uint32_t EffectId(uint32_t inType, uint32_t inLocal)
    {
        return FXEffectId(inType, inLocal);
    }

    // The effects' dry/wet parameters, in the order "Dry_Wet_Internal" forwards to them.
    static constexpr std::array<uint32_t, 16> kDryWetTargets{
        FXEffectId(kTypeReverb, 15),       FXEffectId(kTypeDelay, 2),
        FXEffectId(kTypeOctaverDelay, 34), FXEffectId(kTypeTapeEcho, 4),
        FXEffectId(kTypeChorus, 0),        FXEffectId(kTypeCorvelChorus, 26),
        FXEffectId(kTypeFlanger, 0),       FXEffectId(kTypePhaser, 25),
        FXEffectId(kTypeCompressor, 1),    FXEffectId(kTypeMultibandCompressor, 84),
        FXEffectId(kTypeBitCrusher, 0),    FXEffectId(kTypeMultiModeFilter, 12),
        FXEffectId(kTypeParamEq, 1),       FXEffectId(kTypeStereoPan, 30),
        FXEffectId(kTypeDistortion, 56),   FXEffectId(kTypeFlangerBelLite, 25)};

    // A rate-type selector and the two effect parameters it drives.
    struct RateTypeTarget
    {
        uint32_t id;          // the slot's selector
        uint32_t type;        // effect type
        uint32_t syncLocal;   // its sync switch
        uint32_t syncedLocal; // its synced-rate type
    };
    static constexpr std::array<RateTypeTarget, 7> kRateTypeTargets{{
        {kStereoPanRateType, kTypeStereoPan, 1, 5},
        {kOctaverDelayRateType, kTypeOctaverDelay, 43, 44},
        {kCorvelChorusRateType, kTypeCorvelChorus, 28, 5},
        {kDelayRateType, kTypeDelay, 8, 9},
        {kPhaserRateType, kTypePhaser, 1, 5},
        {kFlangerBelLiteRateType, kTypeFlangerBelLite, 29, 5},
        {kFlangerRateType, kTypeFlanger, 9, 10},
    }};

    // The slot's tempo-synced rate list (whole notes) for the chorus and phaser LFOs.
    static constexpr std::array<float, 8> kSlotSyncedRates{4.0f,  2.0f,   1.0f,    0.5f,
                                                           0.25f, 0.125f, 0.0625f, 0.03125f};

    // The effect types whose built state a slot copies from the process's prototype slot: their
    // copies hold no pointer into the original before a set-up, and their construction draws no
    // random seed, so a copy leaves every seed sequence as a build would.
    static constexpr bool IsCopiedType(uint32_t inType)
    {
        return inType == kTypeBypassed || inType == kTypeReverb || inType == kTypeDelay ||
               inType == kTypeMultiModeFilter || inType == kTypeParamEq ||
               inType == kTypeDistortion;
    }

    explicit FXVariant(std::string inName = {});
    ~FXVariant() override = default;
    // A slot with every effect built from its arguments (the prototype's way).
    static std::unique_ptr<FXVariant> MakeBuilt(std::string inName = {});

    // Rate-type selectors also set their effect's sync switch and synced-rate type.
    bool SetParamNormalized(uint32_t inId, float inValue) override;
    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    bool PrepareBlock(dsp::ModuleProcessContext& ioContext) override;
    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override;
    // A block the slot rests through, run straight on its effect when it can be: in insert
    // mode, not bypassed, nothing fading, no change since the last block (IsSteady), the send
    // gain at rest. Gives the outputs, state and answer RunModuleBlock(*this, ioContext) would;
    // false in outRan leaves the block to the protocol untouched (and ioContext as it was; a
    // block that ran leaves its input fields pointed at the effect's selection). inInputsChanged:
    // an entry of ioContext's input or connection table differs from the last block's.
    // inInputSilent: the caller knows input entries 0 and 1 to hold zeros only (an effect that
    // sleeps on silence is told so and need not scan them). inKnownSteady: the caller found
    // IsSteady() true since the slot's last block (it is not asked again).
    bool RunDirectBlock(dsp::ModuleProcessContext& ioContext, bool inInputsChanged, bool& outRan,
                        bool inInputSilent = false, bool inKnownSteady = false);
    // The last RunDirectBlock ran and its effect slept through the block: its outputs are zeros.
    bool DirectBlockSlept() const { return mDirectBlockSlept; }

    // Routed as a send: send routing asked for, a time-based effect active, not fully bypassed.
    bool IsSendActive();
    // Linear send gain (1 in insert mode or fully bypassed), modulated by input 101 when
    // connected.
    float GetSendGain(const dsp::ModuleProcessContext& inContext);
    bool IsSendMode() const { return mSendMode; }
    // Blocks that came out non-finite and were replaced by silence since the last call.
    uint64_t TakeNonFiniteBlocks() { return mGuard.TakeCount(); }
    const dsp::SmootherInterpLPF& GetSendGainSmoother() const { return mSendGain; }

    // The type index of a time-based effect that can run as a send.
    static bool IsSendType(uint64_t inType)
    {
        return inType >= kTypeReverb && inType <= kTypeOctaverDelay;
    }

private:
    struct BuildTag
    {
    };
    FXVariant(std::string inName, BuildTag);
    FXVariant(std::string inName, const FXVariant& inPrototype);
    // The process's read-only slot, built once outside any engine's seed sequence.
    static const FXVariant& Prototype();
    void FinishConstruction(bool inCopied);

    dsp::ModuleParam& Slot(uint32_t inId) { return GetOwnParam(inId - kChildParameterCount); }
    bool SlotChanged(uint32_t inId) const { return IsOwnParamChanged(inId - kChildParameterCount); }
    // inCopied: the copied types came tuned from the prototype.
    void ApplyTuning(bool inCopied);
    float SendLevelGain(const dsp::ModuleProcessContext& inContext);
    bool ProcessSlot(dsp::ModuleProcessContext& ioContext);
    // The NaN guard over the slot's first inOutputs outputs after a block: passed without a scan
    // when the effect slept through it (inSkipped), else checked, restarting a failed effect.
    void GuardOutputs(dsp::ModuleProcessContext& ioContext, uint32_t inOutputs, bool inSkipped);
    // After any change of the send gain.
    void NoteSendGain()
    {
        mSendGainAtRest = mSendGain.current == mSendGain.target && !mSendGain.IsRamping();
    }
    // The active effect cleared after a non-finite block.
    [[gnu::noinline]] void RestartActiveEffect();

    // A steady block's fields first, on as few lines as they fit.
    uint32_t mSlotBlockSize = 0;
    bool mSendMode = false;
    bool mLastFullyBypassed = false;
    bool mDirectBlockSlept = false;
    // The send gain rests (current at target, no ramp), as last left by a block or set-up.
    bool mSendGainAtRest = false;
    dsp::NonFiniteGuard mGuard;
    dsp::SmootherInterpLPF mSendGain{kSendGainTime};
    dsp::PageBlockStorage mScratchStorage;
    std::array<float*, 3> mScratch{}; // send ramp, scaled left, scaled right
    std::array<float*, kVariantInputs> mLocalInputs{};
};

// The slot's records after the variant's, by FXVariant::SlotIndex(identifier).
inline constexpr std::array<dsp::ParamRecord, FXVariant::SlotIndex(FXVariant::kEndSlotParams)>
    kFXVariantSlotParams{{
        dsp::IdentityParam(FXVariant::SlotIndex(FXVariant::kDryWet), "Dry_Wet"),
        dsp::DiscreteParam(FXVariant::SlotIndex(FXVariant::kStereoPanRateType),
                           "StereoPan_LFOSimple_RateType", 4, 0.0f, 1.0f),
        dsp::DiscreteParam(FXVariant::SlotIndex(FXVariant::kOctaverDelayRateType),
                           "OctaverDelay_RateType", 4, 0.0f, 1.0f),
        dsp::DiscreteParam(FXVariant::SlotIndex(FXVariant::kCorvelChorusRateType),
                           "CorvelChorus_RateType", 4, 0.0f, 1.0f),
        dsp::DiscreteParam(FXVariant::SlotIndex(FXVariant::kDelayRateType), "Delay_RateType", 4,
                           0.0f, 1.0f),
        dsp::DiscreteParam(FXVariant::SlotIndex(FXVariant::kPhaserRateType), "Phaser_RateType", 4,
                           0.0f, 1.0f),
        dsp::DiscreteParam(FXVariant::SlotIndex(FXVariant::kFlangerBelLiteRateType),
                           "FlangerBelLite_RateType", 4, 0.0f, 1.0f),
        dsp::DiscreteParam(FXVariant::SlotIndex(FXVariant::kFlangerRateType), "Flanger_RateType", 4,
                           0.0f, 1.0f),
        dsp::DiscreteParam(FXVariant::SlotIndex(FXVariant::kTranceGateRateType),
                           "TranceGate_RateType", 4, 0.0f, 1.0f),
        dsp::SwitchParam(FXVariant::SlotIndex(FXVariant::kRoutingMode), "RoutingMode"),
        dsp::CurveParam(FXVariant::SlotIndex(FXVariant::kSendLevel), "SendLevel", 4, -70.0f, 0.0f,
                        -1.5f),
        dsp::IdentityParam(FXVariant::SlotIndex(FXVariant::kDryWetInternal), "Dry_Wet_Internal"),
    }};
static_assert(dsp::IsWellFormedParamTable(kFXVariantSlotParams));
} // namespace Talvesk::Processor
