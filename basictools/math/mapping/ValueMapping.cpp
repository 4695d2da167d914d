#include "basictools/math/mapping/ValueMapping.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>
#include <utility>

#include "basictools/math/mapping/MappingSimd.h"

namespace Talvesk::MappingTools
{
namespace
{
// What a moved-from mapping holds; the linear curve has no range of its own.
void LeaveLinear(PotardMappingVariant& ioStore, const IPotardMapping*& outCurve,
                 bool& outHasOwnRange)
{
    outCurve = ioStore.HoldLinear();
    outHasOwnRange = false;
}
} // namespace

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

// A source's store always holds a curve and its flag caches that curve's HasOwnRange, so copies
// take the flag and only re-point at their own store (no virtual call, no fallback test).
ValueMapping::ValueMapping(const ValueMapping& inOther)
    : mCurveStore(inOther.mCurveStore), mMin(inOther.mMin), mMax(inOther.mMax),
      mPrecision(inOther.mPrecision), mFinePrecision(inOther.mFinePrecision),
      mHasOwnRange(inOther.mHasOwnRange), mInverted(inOther.mInverted)
{
    mCurve = mCurveStore.Get();
}

// Takes the source's store as it is (its flag still describes that curve), then leaves the
// source linear.
ValueMapping::ValueMapping(ValueMapping&& ioOther) noexcept
    : mCurveStore(std::move(ioOther.mCurveStore)), mMin(ioOther.mMin), mMax(ioOther.mMax),
      mPrecision(ioOther.mPrecision), mFinePrecision(ioOther.mFinePrecision),
      mHasOwnRange(ioOther.mHasOwnRange), mInverted(ioOther.mInverted)
{
    mCurve = mCurveStore.Get();
    LeaveLinear(ioOther.mCurveStore, ioOther.mCurve, ioOther.mHasOwnRange);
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
        mCurveStore = std::move(ioOther.mCurveStore);
        mCurve = mCurveStore.Get();
        mHasOwnRange = ioOther.mHasOwnRange;
        mMin = ioOther.mMin;
        mMax = ioOther.mMax;
        mPrecision = ioOther.mPrecision;
        mFinePrecision = ioOther.mFinePrecision;
        mInverted = ioOther.mInverted;
        LeaveLinear(ioOther.mCurveStore, ioOther.mCurve, ioOther.mHasOwnRange);
    }
    return *this;
}

void ValueMapping::CopyFrom(const ValueMapping& inOther)
{
    mCurveStore = inOther.mCurveStore;
    mCurve = mCurveStore.Get();
    mHasOwnRange = inOther.mHasOwnRange;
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

namespace Talvesk::MappingTools
{
namespace
{
// "%.*f" prints into 64 characters, the terminator included.
constexpr std::size_t kFormatBufferSize = 64;
} // namespace

int32_t AutomaticPrecision(float inValue)
{
    const float v = std::fabs(inValue);
    if (v < 0.0005f)
        return 2;
    if (v < 1.f)
        return 3;
    if (v < 10.f)
        return 2;
    if (v < 100.f)
        return 1;
    return 0;
}

std::string FormatParamValue(float inValue, int32_t inPrecision)
{
    const int32_t precision = inPrecision < 0 ? AutomaticPrecision(inValue) : inPrecision;
    float scale = 1.f;
    for (int32_t i = 0; i < precision; ++i)
        scale *= 10.f;
    // Past float's range of powers of ten the rounding step changes nothing.
    const float scaled = inValue * scale;
    float rounded = std::isfinite(scaled) ? std::round(scaled) / scale : inValue;
    if (std::fabs(rounded) < 1.1920929e-7f)
        rounded = 0.f;
    // to_chars prints like "%.*f" in the C locale, whatever locale the host set.
    char buffer[kFormatBufferSize];
    const auto result =
        std::to_chars(buffer, buffer + kFormatBufferSize - 1, static_cast<double>(rounded),
                      std::chars_format::fixed, precision);
    if (result.ec != std::errc())
        return {};
    return std::string(buffer, result.ptr);
}

std::string ValueMapping::FormatValue(float inValue, int32_t inMode) const
{
    if (inMode == 0)
        return FormatParamValue(inValue, mPrecision);
    if (inMode != 2)
        return FormatParamValue(inValue, mFinePrecision);
    const int32_t normal = mPrecision < 0 ? AutomaticPrecision(inValue) : mPrecision;
    const int32_t fine = mFinePrecision < 0 ? AutomaticPrecision(inValue) : mFinePrecision;
    if (normal >= fine)
        return FormatParamValue(inValue, normal);
    std::string text = FormatParamValue(inValue, fine);
    const std::size_t extra = static_cast<std::size_t>(fine - normal);
    if (text.size() > extra && std::all_of(text.end() - static_cast<std::ptrdiff_t>(extra),
                                           text.end(), [](char inChar) { return inChar == '0'; }))
    {
        text.resize(text.size() - extra);
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return text;
}
} // namespace Talvesk::MappingTools
