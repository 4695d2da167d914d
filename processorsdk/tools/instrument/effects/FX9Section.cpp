#include "processorsdk/tools/instrument/effects/FX9Section.h"

#include "processorsdk/tools/dsp/effects/EffectParams.h"
#include "processorsdk/tools/dsp/simd/Lanes.h"

#include <cmath>
#include <cstring>
#include <tuple>

namespace Talvesk::Processor
{
namespace
{
static_assert(FX9Section::kParameterCount == 1573);
static_assert(FX9Section::SlotFirstId(1) == 523 && FX9Section::SlotFirstId(2) == 1046 &&
              FX9Section::kFx4Id == 1569 && FX9Section::kRouting == 1570);

constexpr FX9Section::ModulationRoute Route(uint8_t inA, uint8_t inB,
                                            std::initializer_list<uint8_t> inNulls)
{
    FX9Section::ModulationRoute route;
    route.a = inA;
    route.b = inB;
    for (const uint8_t entry : inNulls)
        route.nulls[route.nullCount++] = entry;
    return route;
}

// outTarget = inSource * inGain over lanes (the same product per sample as a scalar loop); a
// null source gives silence.
void FX9ScaleInto(float* outTarget, const float* inSource, float inGain, uint32_t inCount)
{
    if (inSource == nullptr)
    {
        std::memset(outTarget, 0, sizeof(float) * inCount);
        return;
    }
    // The usual unity gain: a product by 1 is the sample itself.
    if (inGain == 1.0f)
    {
        if (outTarget != inSource)
            std::memmove(outTarget, inSource, sizeof(float) * inCount);
        return;
    }
    dsp::simd::ForEachLane(
        inCount, [&]<typename T>(uint32_t inI)
        { dsp::simd::Store(outTarget + inI, dsp::simd::Load<T>(inSource + inI) * T(inGain)); });
}
} // namespace

FX9Section::ModulationRoute FX9Section::GetModulationRoute(uint32_t inType,
                                                           bool inDelayModulationOption)
{
    switch (inType)
    {
    case FXVariant::kTypeReverb:
        return Route(3, 6, {4, 5, 7, 8, 9, 11});
    case FXVariant::kTypeDelay:
        return inDelayModulationOption ? Route(12, 19, {13, 14, 15, 16, 17, 18})
                                       : Route(12, 13, {14, 15, 16, 17, 18, 19});
    case FXVariant::kTypeTapeEcho:
        return Route(20, 21, {22, 23, 24, 25});
    case FXVariant::kTypeOctaverDelay:
        return Route(28, 29, {30, 31, 32, 33, 34, 35, 36});
    case FXVariant::kTypeChorus:
        return Route(37, 39, {38});
    case FXVariant::kTypeCorvelChorus:
        return Route(40, 41, {});
    case FXVariant::kTypeFlanger:
        return Route(42, 43, {44});
    case FXVariant::kTypePhaser:
        return Route(45, 46, {47, 48});
    case FXVariant::kTypeCompressor:
        return Route(49, 52, {50, 51});
    case FXVariant::kTypeMultibandCompressor:
        return Route(55, 57, {56, 58, 59, 60, 61, 62});
    case FXVariant::kTypeBitCrusher:
        return Route(63, 64, {65});
    case FXVariant::kTypeMultiModeFilter:
        return Route(71, 72, {73});
    case FXVariant::kTypeParamEq:
        return Route(74, 75, {76, 77, 78, 79});
    case FXVariant::kTypeStereoPan:
        return Route(91, 90, {});
    case FXVariant::kTypeDistortion:
        return Route(93, 94, {95, 96, 97, 98});
    case FXVariant::kTypeFlangerBelLite:
        return Route(99, 100, {});
    default:
        return {};
    }
}

FX9Section::FX9Section(bool inDelayModulationOption)
    : FX9Bus(std::string(), static_cast<int32_t>(kNumInputs), static_cast<int32_t>(kNumOutputs),
             dsp::MakeParamsAtBuild(kFX9SectionParams), dsp::kChildArgs,
             std::make_tuple(std::string("FX1")), std::make_tuple(std::string("FX2")),
             std::make_tuple(std::string("FX3")), std::make_tuple(std::string("FX4"))),
      mDelayModulationOption(inDelayModulationOption)
{
    dsp::ApplyParamStarts(*this, kFX9SectionParams, kChildParameterCount);
    mRoutingFade.range = 1.0f;
    mRoutingFade.ResetTo(1.0f);
}

int32_t FX9Section::RequestedRouting()
{
    return static_cast<int32_t>(Own(kRouting).GetPlainValue()) == kParallel ? kParallel : kSerial;
}

void FX9Section::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    dsp::AllocateBlockBuffers<7>(inBlockSize, mScratchStorage, mScratch.data());
    mBlockSize = inBlockSize;
    mRoutingFade.sampleRate = inSampleRate;
    mRoutingFade.samplesPerTick = 1;
    mRoutingFade.UpdateCoefficients();
    mRoutingFade.ResetTo(1.0f);
    mRoutingMode = RequestedRouting();
    mSendActiveKept.fill(false);
    FX9Bus::SetProcessingSetup(inSampleRate, inBlockSize);
}

void FX9Section::Reset(bool inHard)
{
    FX9Bus::Reset(inHard);
    mSendActiveKept.fill(false);
    mRoutingFade.ResetTo(1.0f);
    mRoutingMode = RequestedRouting();
}

bool FX9Section::PrepareBlock(dsp::ModuleProcessContext& /*ioContext*/)
{
    if (OwnChanged(kRouting))
    {
        const int32_t requested = RequestedRouting();
        if (IsSetupChanged())
        {
            mRoutingMode = requested;
            mRoutingFade.ResetTo(1.0f);
        }
        else
        {
            mRoutingFade.SetTarget(requested == mRoutingMode ? 1.0f : 0.0f);
        }
    }
    if (OwnChanged(kEnable) && Own(kEnable).GetNormalized() < 0.5f)
        Reconfigure(false);
    if (OwnChanged(kInGainCompensated))
    {
        const float g = std::pow(10.0f, Own(kInGainCompensated).GetPlainValue() / 20.0f);
        mGain.fill(g);
        mInverseGain.fill(g > 0.0f ? 1.0f / g : 0.0f);
    }
    return true;
}

FX9Section::FillKey FX9Section::MakeFillKey(const dsp::ModuleProcessContext& inContext)
{
    FillKey fill;
    for (uint32_t k = 0; k < 6; ++k)
    {
        fill.inputs[k] = inContext.Input(2 + k);
        fill.connected[k] = inContext.InputConnected(2 + k);
    }
    for (uint32_t s = 0; s < kNumSlots; ++s)
        fill.types[s] = GetSlot(s).GetActiveModuleIndex();
    return fill;
}

bool FX9Section::FillKeyHoldsGeneral(const dsp::ModuleProcessContext& inContext)
{
    return mFillKeyValid && MakeFillKey(inContext) == mFillKey;
}

inline bool FX9Section::FillKeyHolds(const dsp::ModuleProcessContext& inContext)
{
    // Compared where they lie, six entries of each table as one run of bytes: no key is built
    // (its stores would be read back at once).
    if (!mFillKeyValid || inContext.inputs == nullptr || inContext.inputConnected == nullptr ||
        inContext.numInputs < kNumInputs) [[unlikely]]
        return FillKeyHoldsGeneral(inContext);
    if (std::memcmp(inContext.inputs + 2, mFillKey.inputs.data(), sizeof(mFillKey.inputs)) != 0 ||
        std::memcmp(inContext.inputConnected + 2, mFillKey.connected.data(),
                    sizeof(mFillKey.connected)) != 0)
        return false;
    for (uint32_t s = 0; s < kNumSlots; ++s)
    {
        // A steady slot's active type is the one it had when last asked (nothing changed or
        // faded since): its records need not be read again.
        if (!mSteadyNow[s] && GetSlot(s).GetActiveModuleIndex() != mFillKey.types[s])
            return false;
    }
    return true;
}

inline bool FX9Section::SlotSendActive(uint32_t inSlot)
{
    // Asked once, the answer holds while the slot stays steady from one block to the next (no
    // set-up, no parameter of the slot changed, nothing fading).
    const bool steady = mSteadyNow[inSlot];
    if (steady && mSendActiveKept[inSlot])
        return mSendActive[inSlot];
    const bool active = GetSlot(inSlot).IsSendActive();
    mSendActive[inSlot] = active;
    mSendActiveKept[inSlot] = steady;
    return active;
}

void FX9Section::FillSlotTable(uint32_t inSlot, const dsp::ModuleProcessContext& inContext)
{
    std::array<float*, kSlotInputs>& table = mInputTables[inSlot];
    std::array<const bool*, kSlotInputs>& connected = mConnectedTables[inSlot];
    // The audio entries are set where the slot runs (its place in the chain decides them).
    float* modA = inContext.Input(2 + inSlot);
    float* modB = inContext.Input(5 + inSlot);
    const bool* modAConnected = inContext.InputConnected(2 + inSlot);
    const bool* modBConnected = inContext.InputConnected(5 + inSlot);
    SetSlotEntry(inSlot, FXVariant::kSendModulationInput, modA, modAConnected);
    // Only the slot's audio entries are written elsewhere: the route's entries stay as filled.
    const RouteKey key{GetSlot(inSlot).GetActiveModuleIndex(), modA, modB, modAConnected,
                       modBConnected};
    if (key == mRouteKeys[inSlot])
        return;
    mRouteKeys[inSlot] = key;
    mTableChanged[inSlot] = true;
    const ModulationRoute route =
        GetModulationRoute(static_cast<uint32_t>(key.type), mDelayModulationOption);
    if (route.a != 0)
    {
        table[route.a] = modA;
        connected[route.a] = modAConnected;
    }
    if (route.b != 0)
    {
        table[route.b] = modB;
        connected[route.b] = modBConnected;
    }
    for (uint8_t k = 0; k < route.nullCount; ++k)
    {
        table[route.nulls[k]] = nullptr;
        connected[route.nulls[k]] = nullptr;
    }
}

bool FX9Section::RunModule(uint32_t inIndex, const dsp::ModuleProcessContext& inContext,
                           uint32_t inNumInputs, float* const* inOutputs, bool inInputSilent)
{
    dsp::ModuleProcessContext sub = inContext;
    sub.inputs = mInputTables[inIndex].data();
    sub.inputConnected = mConnectedTables[inIndex].data();
    sub.numInputs = inNumInputs;
    sub.outputs = inOutputs;
    sub.numOutputs = 2;
    if (inIndex < kNumSlots)
    {
        FXVariant& slot = GetSlot(inIndex);
        const bool changed = mTableChanged[inIndex];
        mTableChanged[inIndex] = false;
        if (mDirectCallsAllowed)
        {
            bool ran = false;
            const bool result =
                slot.RunDirectBlock(sub, changed, ran, inInputSilent, mSteadyNow[inIndex]);
            if (ran)
            {
                ++mDirectBlocks;
                const bool slept = result && slot.DirectBlockSlept();
                if (slept)
                    ++mSleptSlots;
                if (!result)
                    dsp::SilenceOutputs(sub);
                return slept;
            }
        }
        if (!dsp::RunModuleBlock(slot, sub))
            dsp::SilenceOutputs(sub);
        return false;
    }
    if (!dsp::RunModuleBlock(GetFx4(), sub))
        dsp::SilenceOutputs(sub);
    return false;
}

void FX9Section::ProcessModuleAt(dsp::ModuleProcessContext& ioContext, uint32_t inIndex,
                                 float* const* inInputPair, float* const* inOutputPair)
{
    if (inIndex > kNumSlots)
        return;
    std::array<float*, kSlotInputs>& table = mInputTables[inIndex];
    // The previous position's outputs may be known to be zeros (a slot that slept, or the
    // placeholder's copy of them).
    const bool inputSilent = !mFirstPositionPending && inInputPair[0] != nullptr &&
                             inInputPair[0] == mSilentPair[0] && inInputPair[1] == mSilentPair[1];
    mSilentPair[0] = mSilentPair[1] = nullptr;
    // A slot in the first position takes the gained input, any other the previous position's
    // output.
    if (inIndex < kNumSlots)
    {
        const bool first = mFirstPositionPending;
        SetSlotEntry(inIndex, 0, first ? mGained[0] : inInputPair[0], &dsp::kAlwaysConnected);
        SetSlotEntry(inIndex, 1, first ? mGained[1] : inInputPair[1], &dsp::kAlwaysConnected);
    }
    else if (!mFirstPositionPending)
    {
        table[0] = inInputPair[0];
        table[1] = inInputPair[1];
        mConnectedTables[inIndex][0] = mConnectedTables[inIndex][1] = &dsp::kAlwaysConnected;
    }
    if (!mFirstPositionPending)
    {
        if (mRoutingRamp != nullptr && inIndex < kNumSlots)
        {
            for (uint32_t c = 0; c < 2; ++c)
            {
                float* pair = inInputPair[c];
                if (pair == nullptr)
                    continue;
                for (uint32_t i = 0; i < ioContext.numFrames; ++i)
                    pair[i] *= mRoutingRamp[i];
            }
        }
    }
    mFirstPositionPending = false;
    if (inIndex == kNumSlots)
    {
        RunModule(inIndex, ioContext, 2, inOutputPair);
        if (inputSilent)
        {
            mSilentPair[0] = inOutputPair[0];
            mSilentPair[1] = inOutputPair[1];
        }
        return;
    }
    if (SlotSendActive(inIndex))
    {
        std::array<float*, 2> wet{mScratch[0], mScratch[1]};
        RunModule(inIndex, ioContext, kSlotInputs, wet.data());
        const uint32_t n = ioContext.numFrames;
        // The return starts from silence at the block's first send.
        if (!mSendFed)
        {
            std::memset(mScratch[2], 0, sizeof(float) * n);
            std::memset(mScratch[3], 0, sizeof(float) * n);
        }
        for (uint32_t c = 0; c < 2; ++c)
        {
            engine::CopyChannel(inOutputPair[c], table[c], n);
            float* ret = mScratch[2 + c];
            const float* w = wet[c];
            for (uint32_t i = 0; i < n; ++i)
                ret[i] += w[i];
        }
        mSendFed = true;
        return;
    }
    if (RunModule(inIndex, ioContext, kSlotInputs, inOutputPair, inputSilent))
    {
        mSilentPair[0] = inOutputPair[0];
        mSilentPair[1] = inOutputPair[1];
    }
}

const float* FX9Section::RenderRoutingRamp(uint32_t inFrames)
{
    // A gain resting below 1 (a fade-out asked for while the gain was already at 0) is applied
    // as well and completes the switch.
    if (mRoutingFade.target == mRoutingFade.current && mRoutingFade.current == 1.0f)
        return nullptr;
    mRoutingFade.ProcessBlock(mScratch[6], inFrames);
    return mScratch[6];
}

void FX9Section::FinishRoutingFade(const dsp::ModuleProcessContext& inContext, const float* inRamp)
{
    if (inRamp == nullptr)
        return;
    const uint32_t n = inContext.numFrames;
    for (uint32_t c = 0; c < 2; ++c)
    {
        float* out = inContext.outputs[c];
        for (uint32_t i = 0; i < n; ++i)
            out[i] *= inRamp[i];
    }
    if (mRoutingFade.target == mRoutingFade.current && mRoutingFade.current == 0.0f)
    {
        mRoutingMode = RequestedRouting();
        mRoutingFade.SetTarget(1.0f);
    }
}

bool FX9Section::ProcessBlock(dsp::ModuleProcessContext& ioContext)
{
    const uint32_t n = ioContext.numFrames;
    float* outL = ioContext.Output(0);
    float* outR = ioContext.Output(1);
    mPassedThrough = false;
    mGaveSilence = false;
    mGaveChecked = false;
    mSleptSlots = 0;
    if (outL == nullptr || outR == nullptr || n == 0) [[unlikely]]
        return true;
    const float* inL = ioContext.Input(0);
    const float* inR = ioContext.Input(1);
    if (Own(kEnable).GetNormalized() < 0.5f || n > mBlockSize) [[unlikely]]
    {
        engine::CopyChannel(outL, inL, n);
        engine::CopyChannel(outR, inR, n);
        mPassedThrough = true;
        return true;
    }

    float* gL = mScratch[4];
    float* gR = mScratch[5];
    const float gain = mGain[0];
    const float inverse = mInverseGain[0];
    // While the routing changes, every slot's input and the output follow the fade, so the
    // slots' delay lines hold silence where their input source switches (in the serial chain
    // the gains compound: g^4 through three pass-through slots, g^2 in parallel).
    mRoutingRamp = RenderRoutingRamp(n);
    float* sourceL = ioContext.Input(0);
    float* sourceR = ioContext.Input(1);
    // The serial chain's first slot may read the input itself where the gained copy would hold
    // the same samples (a product by 1 is the sample itself, and no fade): no slot writes its
    // input, and the first position writes the chain's own buffers. In parallel the first slot
    // writes the outputs, which may be the input, before the others read it.
    if (gain == 1.0f && mRoutingRamp == nullptr && mRoutingMode == kSerial && sourceL != nullptr &&
        sourceR != nullptr)
    {
        gL = sourceL;
        gR = sourceR;
    }
    else
    {
        FX9ScaleInto(gL, inL, gain, n);
        FX9ScaleInto(gR, inR, gain, n);
        if (mRoutingRamp != nullptr) [[unlikely]]
        {
            for (uint32_t i = 0; i < n; ++i)
            {
                gL[i] *= mRoutingRamp[i];
                gR[i] *= mRoutingRamp[i];
            }
        }
    }
    mGained[0] = gL;
    mGained[1] = gR;
    for (uint32_t s = 0; s < kNumSlots; ++s)
        mSteadyNow[s] = mDirectCallsAllowed && GetSlot(s).IsSteady();
    if (!FillKeyHolds(ioContext)) [[unlikely]]
    {
        for (uint32_t s = 0; s < kNumSlots; ++s)
            FillSlotTable(s, ioContext);
        mFillKey = MakeFillKey(ioContext);
        mFillKeyValid = true;
    }

    float* wL = mScratch[0];
    float* wR = mScratch[1];
    float* sL = mScratch[2];
    float* sR = mScratch[3];
    if (mRoutingMode == kSerial)
    {
        mFirstPositionPending = true;
        mSendFed = false;
        mSilentPair[0] = mSilentPair[1] = nullptr;
        RunChainOf(*this, ioContext, {sourceL, sourceR}, {outL, outR});
        // The chain's last position writes the outputs (the placeholder's is left out); a slot
        // there in insert mode had its guard pass them. Its send answer is this block's.
        const uint32_t last = mOrder[kNumSlots] == kNumSlots ? mOrder[kNumSlots - 1]
                                                             : mOrder[kNumSlots];
        mGaveChecked = last < kNumSlots && !mSendActive[last] && !mSendFed &&
                       inverse == 1.0f && mRoutingRamp == nullptr;
        // The return is added once, when any slot fed it in this block (a slot that leaves
        // send routing during the block still hands over its last, fading, return).
        if (mSendFed) [[unlikely]]
        {
            for (uint32_t i = 0; i < n; ++i)
            {
                outL[i] += sL[i];
                outR[i] += sR[i];
            }
        }
        // The usual unity inverse leaves the chain's output as it is.
        if (inverse != 1.0f) [[unlikely]]
        {
            FX9ScaleInto(outL, outL, inverse, n);
            FX9ScaleInto(outR, outR, inverse, n);
        }
    }
    else
    {
        std::array<float*, 2> outputs{outL, outR};
        std::array<float*, 2> wet{wL, wR};
        std::array<float*, 2> ret{sL, sR};
        for (uint32_t s = 0; s < kNumSlots; ++s)
        {
            SetSlotEntry(s, 0, gL, &dsp::kAlwaysConnected);
            SetSlotEntry(s, 1, gR, &dsp::kAlwaysConnected);
        }
        RunModule(0, ioContext, kSlotInputs, outputs.data());
        RunModule(1, ioContext, kSlotInputs, wet.data());
        RunModule(2, ioContext, kSlotInputs, ret.data());
        for (uint32_t i = 0; i < n; ++i)
        {
            outL[i] = (wL[i] + outL[i] + sL[i]) * kParallelScale * inverse;
            outR[i] = (wR[i] + outR[i] + sR[i]) * kParallelScale * inverse;
        }
    }
    if (mRoutingRamp != nullptr) [[unlikely]]
        FinishRoutingFade(ioContext, mRoutingRamp);
    // Sleeping slots wrote zeros, and zeros stay zeros through the chain's copies, sums and a
    // finite gain; a send's return or a fade is left to the caller's scan.
    mGaveSilence =
        mSleptSlots == kNumSlots && !mSendFed && mRoutingRamp == nullptr && std::isfinite(inverse);
    return true;
}
} // namespace Talvesk::Processor
