#include "processorsdk/tools/dsp/ModuleParam.h"

#include "basictools/math/mapping/PotardMappingUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace Talvesk::dsp
{
namespace
{
// Clamp to [0, 1]; a NaN becomes 0.
inline float ClampUnit(float inValue)
{
    return inValue > 0.0f ? (inValue < 1.0f ? inValue : 1.0f) : 0.0f;
}
} // namespace

ModuleParam::ModuleParam(std::string inName) : mName(std::move(inName)) {}

ModuleParam::ModuleParam(std::string inName, uint32_t inCount, float inFirst, float inStep)
    : mName(std::move(inName))
{
    DefineDiscrete(inCount, inFirst, inStep);
}

ModuleParam::ModuleParam(std::string inName, int32_t inKind, float inMin, float inMax,
                         float inShapeA)
    : mMapping(BuildMapping(inKind, inMin, inMax, inShapeA, 0.5f)), mName(std::move(inName)),
      mKind(inKind), mMin(inMin), mMax(inMax), mPlain(inMin)
{
}

ModuleParam::ModuleParam(std::string inName, const MappingTools::ValueMapping& inMapping)
    : mName(std::move(inName))
{
    SetMapping(inMapping);
}

MappingTools::ValueMapping ModuleParam::BuildMapping(int32_t inKind, float inMin, float inMax,
                                                     float inShapeA, float inShapeB)
{
    // A negative kind reaches the factory as a huge type and fails like any unknown kind.
    const auto type = static_cast<MappingTools::PotardMappingType>(inKind);
    MappingTools::PotardMappingVariant curve =
        MappingTools::PotardMappingUtils::CreateMapping(type, inShapeA, inShapeB);
    if (inKind == eKindIdentity)
        return MappingTools::ValueMapping(curve, 0.0f, 1.0f);
    return MappingTools::ValueMapping(curve, inMin, inMax);
}

void ModuleParam::Configure(int32_t inKind, float inMin, float inMax, float inShapeA,
                            float inShapeB, bool inInvert)
{
    MappingTools::ValueMapping mapping = BuildMapping(inKind, inMin, inMax, inShapeA, inShapeB);
    mapping.SetInverted(inInvert);
    mMapping = std::move(mapping);
    mKind = inKind;
    mMin = inMin;
    mMax = inMax;
    mPlain = inMin;
    mNormalized = 0.0f;
    mState = eStateValid;
}

void ModuleParam::DefineDiscrete(uint32_t inCount, float inFirst, float inStep)
{
    // Fewer than one value makes no parameter: treated as a single value.
    const uint32_t count = std::max<uint32_t>(inCount, 1u);
    mKind = eKindDiscrete;
    mValueCount = static_cast<float>(count);
    mStep = inStep;
    const float last = inFirst + (static_cast<float>(count) - 1.0f) * inStep;
    if (inStep >= 0.0f)
    {
        mMin = inFirst;
        mMax = last;
    }
    else
    {
        mMin = last;
        mMax = inFirst;
    }
    mPlain = mMin;
    mNormalized = 0.0f;
    mState = eStateValid;
}

void ModuleParam::SetMapping(const MappingTools::ValueMapping& inMapping)
{
    mMapping = inMapping;
    mMapping.SetInverted(false);
    mKind = eKindCustom;
    mMin = mMapping.GetMin();
    mMax = mMapping.GetMax();
    mPlain = mMin;
    mNormalized = 0.0f;
    mState = eStateValid;
}

float ModuleParam::DiscreteToPlain(float inNormalized) const
{
    float base = mMin;
    float sign = 1.0f;
    if (mStep < 0.0f)
    {
        base = mMax;
        sign = -1.0f;
    }
    // A NaN selects the first value; only products inside the 32-bit range are rounded (the
    // conversion of anything else is undefined); the result never leaves [min, max].
    float index = std::isnan(inNormalized) ? 0.0f : inNormalized * mValueCount;
    if (index > -2147483648.0f && index < 2147483648.0f)
        index = static_cast<float>(static_cast<int32_t>(std::floor(index)));
    const float span = mMax - mMin;
    const float offset = std::clamp(index * std::fabs(mStep), 0.0f, span > 0.0f ? span : 0.0f);
    return base + sign * offset;
}

float ModuleParam::NormalizedToPlain(float inNormalized) const
{
    switch (mKind)
    {
    case eKindIdentity:
        return inNormalized;
    case eKindDiscrete:
        return DiscreteToPlain(inNormalized);
    default:
        return mMapping.ToValue(inNormalized);
    }
}

float ModuleParam::PlainToNormalized(float inPlain) const
{
    switch (mKind)
    {
    case eKindIdentity:
        return inPlain;
    case eKindDiscrete:
    {
        const float span = mMax - mMin;
        if (span == 0.0f)
            return 0.0f; // a single value
        return mStep >= 0.0f ? (inPlain - mMin) / span : (mMax - inPlain) / span;
    }
    default:
        return mMapping.ToNormalized(inPlain);
    }
}

void ModuleParam::NormalizedToPlainBlock(const float* inNormalized, float* outPlain,
                                         uint32_t inCount) const
{
    if (mKind == eKindIdentity)
    {
        if (inNormalized != outPlain)
            std::memmove(outPlain, inNormalized, sizeof(float) * inCount);
        return;
    }
    if (mKind == eKindDiscrete)
    {
        for (uint32_t i = 0; i < inCount; ++i)
            outPlain[i] = DiscreteToPlain(inNormalized[i]);
        return;
    }
    const bool inverted = mMapping.IsInverted();
    for (uint32_t i = 0; i < inCount; ++i)
        outPlain[i] = ClampUnit(inverted ? 1.0f - inNormalized[i] : inNormalized[i]);
    mMapping.GetCurve().MapBlock(outPlain, inCount);
    if (!mMapping.HasOwnRange())
    {
        const float lo = mMapping.GetMin();
        const float span = mMapping.GetMax() - lo;
        for (uint32_t i = 0; i < inCount; ++i)
            outPlain[i] = lo + outPlain[i] * span;
    }
}

void ModuleParam::RefreshPlain()
{
    mPlain = NormalizedToPlain(mNormalized);
    mState = eStateValid;
}

void ModuleParam::RefreshNormalized()
{
    mNormalized = PlainToNormalized(mPlain);
    mState = eStateValid;
}

float ModuleParam::GetModulatedValue(float inOffset)
{
    return NormalizedToPlain(ClampUnit(GetNormalized() + inOffset));
}

float ModuleParam::GetModulatedNormalized(const ModuleProcessContext& inContext, uint32_t inChannel)
{
    const float normalized = GetNormalized();
    if (!IsModulationConnected(inContext, inChannel))
        return normalized;
    return ClampUnit(normalized + inContext.inputs[inChannel][0]);
}

void ModuleParam::GetModulatedBlock(const ModuleProcessContext& inContext, uint32_t inChannel,
                                    float* outPlain)
{
    const uint32_t frames = inContext.numFrames;
    if (IsModulationConnected(inContext, inChannel))
    {
        const float normalized = GetNormalized();
        const float* modulation = inContext.inputs[inChannel];
        for (uint32_t i = 0; i < frames; ++i)
            outPlain[i] = ClampUnit(modulation[i] + normalized);
        NormalizedToPlainBlock(outPlain, outPlain, frames);
        return;
    }
    std::fill(outPlain, outPlain + frames, GetPlainValue());
}

} // namespace Talvesk::dsp
