#include "basictools/math/mapping/ValueMapping.h"

#include <algorithm>
#include <cmath>

#include "basictools/math/mapping/MappingSimd.h"

namespace Talvesk::MappingTools
{
ValueMapping::ValueMapping() : mCurveStore(LinearPotardMapping{})
{
    BindCurve();
}

ValueMapping::ValueMapping(float inMin, float inMax, PotardMappingType inType, float inShape)
    : mCurveStore(PotardMappingUtils::CreateMapping(inType, inShape, 0.5f)),
      mMin(inType == 0 ? 0.f : inMin), mMax(inType == 0 ? 1.f : inMax)
{
    BindCurve();
}

ValueMapping::ValueMapping(const PotardMappingVariant& inCurve, float inMin, float inMax)
    : mCurveStore(inCurve), mMin(inMin), mMax(inMax)
{
    BindCurve();
}

ValueMapping::ValueMapping(const IPotardMappingCustom& inOutsideCurve)
    : mCurveStore(PotardMappingVariant::External(&inOutsideCurve)),
      mMin(inOutsideCurve.GetMinValue()), mMax(inOutsideCurve.GetMaxValue())
{
    BindCurve();
}

ValueMapping::ValueMapping(const ValueMapping& inOther) : mCurveStore(LinearPotardMapping{})
{
    CopyFrom(inOther);
}

ValueMapping::ValueMapping(ValueMapping&& ioOther) noexcept : mCurveStore(LinearPotardMapping{})
{
    CopyFrom(ioOther);
    ioOther.mCurveStore = LinearPotardMapping{};
    ioOther.BindCurve();
}

ValueMapping& ValueMapping::operator=(const ValueMapping& inOther)
{
    if (this != &inOther)
        CopyFrom(inOther);
    return *this;
}

ValueMapping& ValueMapping::operator=(ValueMapping&& ioOther) noexcept
{
    if (this != &ioOther)
    {
        CopyFrom(ioOther);
        ioOther.mCurveStore = LinearPotardMapping{};
        ioOther.BindCurve();
    }
    return *this;
}

void ValueMapping::CopyFrom(const ValueMapping& inOther)
{
    mCurveStore = inOther.mCurveStore;
    BindCurve();
    mMin = inOther.mMin;
    mMax = inOther.mMax;
    mPrecision = inOther.mPrecision;
    mFinePrecision = inOther.mFinePrecision;
    mInverted = inOther.mInverted;
}

void ValueMapping::BindCurve()
{
    // A holder always has a curve: holding none (kind 0, or a null outside curve) means linear.
    if (mCurveStore.Get() == nullptr)
        mCurveStore = LinearPotardMapping{};
    mCurve = mCurveStore.Get();
    mHasOwnRange = mCurve->HasOwnRange();
}

void ValueMapping::SetCurve(const PotardMappingVariant& inCurve)
{
    mCurveStore = inCurve;
    BindCurve();
}

float ValueMapping::ToValue(float inNormalized) const
{
    const float n = Simd::Clamp01(mInverted ? 1.f - inNormalized : inNormalized);
    const float y = mCurve->Map(n);
    if (mHasOwnRange)
        return y;
    return y * (mMax - mMin) + mMin;
}

float ValueMapping::ToNormalized(float inValue) const
{
    float t;
    if (!mHasOwnRange)
    {
        const float lo = std::min(mMin, mMax);
        const float hi = std::max(mMin, mMax);
        const float v =
            std::isnan(inValue) ? lo : (inValue < lo ? lo : (inValue > hi ? hi : inValue));
        const float range = mMax - mMin;
        t = range == 0.f ? 0.f : (v - mMin) / range;
    }
    else
    {
        // No range to clamp into: a NaN is answered here instead of reaching the curve.
        if (std::isnan(inValue))
            return 0.f;
        t = inValue;
    }
    float n = mCurve->Unmap(t);
    if (mInverted)
        n = 1.f - n;
    return Simd::Clamp01(n);
}
} // namespace Talvesk::MappingTools
