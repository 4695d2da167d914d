#pragma once
// A curve together with the real-value range, the display precisions and the inversion flag:
// converts between the normalised value (0..1) that the host, the engine queues and the widgets
// exchange and the real value that is shown and typed. A plain value without locks; the
// conversions only read it and are safe on the audio thread.
#include <cstdint>
#include <string>

#include "basictools/math/mapping/IPotardMapping.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "basictools/math/mapping/PotardMappingVariant.h"

namespace Talvesk::MappingTools
{
class ValueMapping
{
public:
    // Linear curve over 0..1, precisions -1, not inverted.
    ValueMapping();
    // Curve built by PotardMappingUtils::CreateMapping(inType, inShape, 0.5); type 0 forces the
    // range 0..1. Throws what CreateMapping throws.
    ValueMapping(float inMin, float inMax, PotardMappingType inType, float inShape);
    // A ready curve (for instance from PotardMappingUtils::CreateMappingFromName) over a range.
    ValueMapping(const PotardMappingVariant& inCurve, float inMin, float inMax);
    // Refers to an outside table curve without owning it; the range is its first and last value.
    explicit ValueMapping(const IPotardMappingCustom& inOutsideCurve);

    ValueMapping(const ValueMapping& inOther);
    ValueMapping(ValueMapping&& ioOther) noexcept;
    ValueMapping& operator=(const ValueMapping& inOther);
    // Takes over the curve and leaves the source holding the linear curve (with its old range,
    // precisions and inversion).
    ValueMapping& operator=(ValueMapping&& ioOther) noexcept;
    ~ValueMapping() = default;

    // Normalised to real value. NaN and out-of-range positions are clamped first.
    float ToValue(float inNormalized) const;
    // Real value to normalised; always in [0, 1], NaN never passes.
    float ToNormalized(float inValue) const;

    // Points the active curve at the held (or referenced) curve and caches its HasOwnRange. A
    // variant that holds no curve is replaced by the linear curve.
    void BindCurve();

    // Replaces the curve and re-binds; range, precisions and inversion stay.
    void SetCurve(const PotardMappingVariant& inCurve);
    const PotardMappingVariant& GetCurveStore() const { return mCurveStore; }
    PotardMappingVariant::Kind GetKind() const { return mCurveStore.GetKind(); }
    const IPotardMapping& GetCurve() const { return *mCurve; }

    float GetMin() const { return mMin; }
    float GetMax() const { return mMax; }
    void SetRange(float inMin, float inMax)
    {
        mMin = inMin;
        mMax = inMax;
    }
    int32_t GetPrecision() const { return mPrecision; }
    void SetPrecision(int32_t inPrecision) { mPrecision = inPrecision; }
    int32_t GetFinePrecision() const { return mFinePrecision; }
    void SetFinePrecision(int32_t inPrecision) { mFinePrecision = inPrecision; }
    bool HasOwnRange() const { return mHasOwnRange; }
    bool IsInverted() const { return mInverted; }
    void SetInverted(bool inInverted) { mInverted = inInverted; }

    // Text of a real value: mode 0 with the normal precision, 2 with the fine precision less
    // the trailing zeros that the normal one would not show, any other mode with the fine one.
    std::string FormatValue(float inValue, int32_t inMode) const;

private:
    void CopyFrom(const ValueMapping& inOther);

    const IPotardMapping* mCurve = nullptr;
    PotardMappingVariant mCurveStore;
    float mMin = 0.f;
    float mMax = 1.f;
    int32_t mPrecision = -1;
    int32_t mFinePrecision = -1;
    bool mHasOwnRange = false;
    bool mInverted = false;
};

// Decimals shown for a value when the precision is automatic (negative): 2 below 0.0005, 3 below
// 1, 2 below 10, 1 below 100, else 0, judged on the absolute value.
int32_t AutomaticPrecision(float inValue);

// inValue rounded half away from zero to inPrecision decimals (automatic when negative) and
// printed with that many decimals, "-0" never shown. The text does not depend on the process
// locale: the decimal mark is always ".".
std::string FormatParamValue(float inValue, int32_t inPrecision);
} // namespace Talvesk::MappingTools
