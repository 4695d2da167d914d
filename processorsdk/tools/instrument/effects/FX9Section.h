#pragma once
// The body of the effect section (FX9Container.h names it for the engine); see there.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/ModuleParam.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/engine/ModuleVariant.h"
#include "processorsdk/tools/engine/OrderableBus.h"
#include "processorsdk/tools/instrument/effects/FXVariant.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Talvesk::Processor
{
using FX9Bus = engine::OrderableBus<FXVariant, FXVariant, FXVariant, engine::BypassedModule>;

class FX9Section : public FX9Bus
{
public:
    static constexpr uint32_t kNumSlots = 3;
    static constexpr uint32_t kSlotInputs = FXVariant::kNumInputs;
    enum EParam : uint32_t
    {
        kRouting = kChildParameterCount,
        kEnable,
        kInGainCompensated,
        kEndParams
    };
    static constexpr uint32_t kParameterCount = kEndParams;
    // Own index of identifier inId.
    static constexpr uint32_t OwnIndex(uint32_t inId) { return inId - kChildParameterCount; }
    static constexpr uint32_t kNumInputs = 8;
    static constexpr uint32_t kNumOutputs = 2;
    static constexpr uint32_t kFx4Id = kChildOffsets[3];
    static constexpr float kParallelScale = 0.33333334f;
    static constexpr float kRoutingFadeTime = 0.025f;

    enum ERouting : int32_t
    {
        kSerial = 0,
        kParallel = 1,
    };

    // First identifier of slot inSlot (0 = "FX1").
    static constexpr uint32_t SlotFirstId(uint32_t inSlot) { return kChildOffsets[inSlot]; }

    // Where the section puts a slot's modulation inputs for one effect type: slot input entries
    // of modulation A and B (0: none) and the entries of the type's private block it nulls.
    struct ModulationRoute
    {
        uint8_t a = 0;
        uint8_t b = 0;
        std::array<uint8_t, 8> nulls{};
        uint8_t nullCount = 0;
    };
    static ModulationRoute GetModulationRoute(uint32_t inType, bool inDelayModulationOption);

    explicit FX9Section(bool inDelayModulationOption);
    ~FX9Section() override = default;

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(dsp::ModuleProcessContext& ioContext) override;
    bool ProcessBlock(dsp::ModuleProcessContext& ioContext) override;
    // The fourth position's placeholder only copies its input.
    bool PassesThrough(uint32_t inIndex) const final { return inIndex == kNumSlots; }
    void ProcessModuleAt(dsp::ModuleProcessContext& ioContext, uint32_t inIndex,
                         float* const* inInputPair, float* const* inOutputPair) final;

    FXVariant& GetSlot(uint32_t inSlot)
    {
        switch (inSlot)
        {
        case 0:
            return GetChild<0>();
        case 1:
            return GetChild<1>();
        default:
            return GetChild<2>();
        }
    }
    engine::BypassedModule& GetFx4() { return GetChild<3>(); }
    int32_t GetRoutingMode() const { return mRoutingMode; }
    float GetInputGain() const { return mGain[0]; }
    float GetInverseGain() const { return mInverseGain[0]; }
    bool GetDelayModulationOption() const { return mDelayModulationOption; }
    const std::array<float*, kSlotInputs>& GetSlotInputTable(uint32_t inModule) const
    {
        return mInputTables[inModule];
    }
    const std::array<const bool*, kSlotInputs>& GetSlotConnectedTable(uint32_t inModule) const
    {
        return mConnectedTables[inModule];
    }
    const dsp::SmootherSRL& GetRoutingFade() const { return mRoutingFade; }
    // The last block's output was its input, unchanged (the section off).
    bool PassedInputThrough() const { return mPassedThrough; }
    // The last block's output is zeros for certain: all three slots slept through it, straight,
    // with no send, no routing fade and a finite inverse gain (no scan is needed to know it).
    bool GaveSilence() const { return mGaveSilence; }
    // The last block's outputs are what the last slot's guard passed (finite), nothing added or
    // scaled after it: serial, that slot in insert mode, no send's return, no fade, unity inverse.
    bool GaveCheckedOutput() const { return mGaveChecked; }
    // Whether a slot that rests through a block runs its effect straight (the default) or
    // through the slot's full protocol, the section asking the slot's settings afresh every
    // block; either way the block gives the same output and state.
    void SetDirectSlotCallsAllowed(bool inAllowed) { mDirectCallsAllowed = inAllowed; }
    // Slot blocks run straight so far.
    uint64_t GetDirectSlotBlocks() const { return mDirectBlocks; }

private:
    dsp::ModuleParam& Own(uint32_t inId) { return GetOwnParam(inId - kChildParameterCount); }
    bool OwnChanged(uint32_t inId) const { return IsOwnParamChanged(inId - kChildParameterCount); }
    int32_t RequestedRouting();
    void FillSlotTable(uint32_t inSlot, const dsp::ModuleProcessContext& inContext);
    // Entry inEntry of slot inSlot's tables, noting a change for the slot's kept selection.
    void SetSlotEntry(uint32_t inSlot, uint32_t inEntry, float* inInput, const bool* inConnected)
    {
        float*& input = mInputTables[inSlot][inEntry];
        const bool*& connected = mConnectedTables[inSlot][inEntry];
        if (input != inInput || connected != inConnected)
        {
            input = inInput;
            connected = inConnected;
            mTableChanged[inSlot] = true;
        }
    }
    // Runs slot inIndex (or FX4 for 3) on its input table by the module protocol; a skipped or
    // refused block leaves silence. inInputSilent: the table's audio entries hold zeros only.
    // True when the slot's effect slept through the block (its outputs are zeros).
    bool RunModule(uint32_t inIndex, const dsp::ModuleProcessContext& inContext,
                   uint32_t inNumInputs, float* const* inOutputs, bool inInputSilent = false);
    // FXVariant::IsSendActive of slot inSlot, kept while the slot is steady.
    [[gnu::always_inline]] bool SlotSendActive(uint32_t inSlot);
    const float* RenderRoutingRamp(uint32_t inFrames);
    void FinishRoutingFade(const dsp::ModuleProcessContext& inContext, const float* inRamp);

    // Per slot, read once at the block's start: direct calls allowed and the slot steady.
    std::array<bool, kNumSlots> mSteadyNow{};
    dsp::AlignedFloatVector mScratchStorage;
    std::array<float*, 7> mScratch{}; // W left/right, S left/right, G left/right, fade ramp
    uint32_t mBlockSize = 0;
    bool mPassedThrough = false;
    bool mGaveSilence = false;
    bool mGaveChecked = false;
    // Slots that slept through this block, run straight.
    uint32_t mSleptSlots = 0;
    bool mFirstPositionPending = false;
    bool mSendFed = false;
    int32_t mRoutingMode = kSerial;
    std::array<float, 4> mGain{};
    std::array<float, 4> mInverseGain{};
    std::array<std::array<float*, kSlotInputs>, 4> mInputTables{};
    std::array<std::array<const bool*, kSlotInputs>, 4> mConnectedTables{};
    // What a slot's modulation entries were last filled from: while it stays, they still hold.
    struct RouteKey
    {
        uint64_t type = ~uint64_t{0};
        const float* a = nullptr;
        const float* b = nullptr;
        const bool* aConnected = nullptr;
        const bool* bConnected = nullptr;
        bool operator==(const RouteKey&) const = default;
    };
    std::array<RouteKey, kNumSlots> mRouteKeys{};
    // The section's modulation inputs (2 to 7) and the slots' types the tables were last filled
    // from: while all of them stay, filling the tables again would change nothing.
    // No member initialisers: the block's key, every field of which it sets, is not zeroed
    // first; the kept one is value-initialised.
    struct FillKey
    {
        std::array<float*, 6> inputs;
        std::array<const bool*, 6> connected;
        std::array<uint64_t, kNumSlots> types;
        bool operator==(const FillKey&) const = default;
    };
    FillKey MakeFillKey(const dsp::ModuleProcessContext& inContext);
    // The block's modulation inputs and slot types are the kept key's.
    [[gnu::always_inline]] bool FillKeyHolds(const dsp::ModuleProcessContext& inContext);
    // The same for tables that may be short or missing.
    [[gnu::noinline]] bool FillKeyHoldsGeneral(const dsp::ModuleProcessContext& inContext);
    FillKey mFillKey{};
    bool mFillKeyValid = false;
    // A slot's tables changed since its last block (its kept input selection is stale).
    std::array<bool, kNumSlots> mTableChanged{true, true, true};
    bool mDirectCallsAllowed = true;
    // Each slot's last IsSendActive answer, and whether it was asked while the slot was steady.
    std::array<bool, kNumSlots> mSendActive{};
    std::array<bool, kNumSlots> mSendActiveKept{};
    uint64_t mDirectBlocks = 0;
    bool mDelayModulationOption = true;
    dsp::SmootherSRL mRoutingFade{kRoutingFadeTime};
    const float* mRoutingRamp = nullptr; // this block's routing gain, null when settled at 1
    // The chain's gained input: the section's input itself or its gained copy (mScratch[4], [5]).
    std::array<float*, 2> mGained{};
    // The chain's pair known to hold zeros only (the outputs of a slot that slept, or their
    // copy): the position it feeds is told so instead of scanning it. Null: none known.
    const float* mSilentPair[2] = {nullptr, nullptr};
};

// The section's own records, by own index (FX9Section::OwnIndex(identifier)).
inline constexpr std::array<dsp::ParamRecord, FX9Section::OwnIndex(FX9Section::kEndParams)>
    kFX9SectionParams{{
        dsp::SwitchParam(FX9Section::OwnIndex(FX9Section::kRouting), "FX_Routing"),
        dsp::SwitchParam(FX9Section::OwnIndex(FX9Section::kEnable), "FX_Enable"),
        dsp::CurveParam(FX9Section::OwnIndex(FX9Section::kInGainCompensated),
                        "__FX_InGainCompensated", dsp::ModuleParam::eKindLinear, -40.0f, 40.0f,
                        1.0f)
            .StartPlain(0.0f),
    }};
static_assert(dsp::IsWellFormedParamTable(kFX9SectionParams));
} // namespace Talvesk::Processor
