/*
 * Computes the curves: Map shapes a position, Unmap solves the same formula for the position, and
 * MapBlock works in place. Curves with a kernel struct send single values through MapOne and
 * blocks through MapBlock4, so both run the same arithmetic; the scalar ones call their own Map
 * for each element. Constructors settle scales and special cases such as mLinear and mActiveRatio,
 * and the const methods only read them. A change to a Map formula has to be matched in its Unmap,
 * which is written separately with scalar library functions.
 */
#include "basictools/math/mapping/PotardMappings.h"

#include <cmath>
#include <cstddef>
#include <iterator>

#include "basictools/math/mapping/MappingSimd.h"

namespace Talvesk::MappingTools
{
using namespace Simd;

namespace
{
// b^e for a positive base, else 0: the rule of the four-lane Pow, kept by the inverses too.
float PowOrZero(float inBase, float inExponent)
{
    return inBase > 0.f ? std::pow(inBase, inExponent) : 0.f;
}

// A power of 0 has an infinite inverse exponent; its inverse is only finite inside 0..1.
float DomainForInverse(float inPower, float inY)
{
    // For a power of 0 the exponent 1/0 is infinite: a base of 0.5 then gives 0 and a base of 1
    // gives 1, but a base of 2 would give infinity.
    return inPower == 0.f ? Clamp01(inY) : inY;
}

bool IsNegligibleRate(float inRate)
{
    // Negated so that a NaN rate also counts as negligible and selects the linear path.
    return !(std::fabs(inRate) >= ExponentialPotardMapping::kMinRate);
}
} // namespace

// ---------------------------------------------------------------------------------------------
void LinearPotardMapping::MapBlock(float*, uint32_t) const {}

void ReversePotardMapping::MapBlock(float* ioValues, uint32_t inCount) const
{
    MapBlock4(ioValues, inCount, [](V4 inX) { return _mm_sub_ps(Set(1.f), inX); });
}

// ---------------------------------------------------------------------------------------------
ExponentialPotardMapping::ExponentialPotardMapping(float inRate)
    : mRate(inRate), mScale(1.f), mLinear(IsNegligibleRate(inRate))
{
    // The scale makes the curve reach 1 at position 1. It uses the same Exp as the kernel, so the
    // approximation error of the two cancels there. A negligible rate skips this, because e^rate -
    // 1 would be close to 0 or exactly 0.
    if (!mLinear)
        mScale = 1.f / (MapOne(inRate, [](V4 inX) { return Exp(inX); }) - 1.f);
}

// Takes the scale as given instead of deriving it, so the end value is (e^rate - 1) * scale. For
// the "PotA" constants this is about 82.89 * 0.012064 = 1. A scale that is not finite falls back
// to the straight line.
ExponentialPotardMapping::ExponentialPotardMapping(float inRate, float inScale)
    : mRate(inRate), mScale(inScale), mLinear(IsNegligibleRate(inRate) || !std::isfinite(inScale))
{
}

namespace
{
// Computes (e^(rate * x) - 1) * scale, which is 0 at position 0. With rate 2 and the derived scale
// 1 / (e^2 - 1), position 0.5 gives 1.718 / 6.389, about 0.27.
struct ExpKernel
{
    V4 mRate;
    V4 mScale;
    V4 operator()(V4 inX) const
    {
        return _mm_mul_ps(_mm_sub_ps(Exp(_mm_mul_ps(inX, mRate)), Set(1.f)), mScale);
    }
};

// Bends the distance from the centre, |2x - 1|, and adds it to or subtracts it from the centre, so
// the halves mirror each other. With rate 2 and scale 1 / (e^2 - 1), position 0.25 has distance
// 0.5, bent to 0.27, and gives about 0.37; position 0.75 gives about 0.63. Position 0.5 takes the
// lower side with distance 0 and stays at 0.5.
struct BipolarExpKernel
{
    V4 mRate;
    V4 mScale;
    V4 operator()(V4 inX) const
    {
        const V4 one = Set(1.f);
        const V4 upper = _mm_cmpgt_ps(inX, Set(0.5f));
        const V4 twice = _mm_mul_ps(inX, Set(2.f));
        const V4 distance = Select(upper, _mm_sub_ps(twice, one), _mm_sub_ps(one, twice));
        const V4 bent = _mm_mul_ps(_mm_sub_ps(Exp(_mm_mul_ps(distance, mRate)), one), mScale);
        return _mm_mul_ps(Select(upper, _mm_add_ps(one, bent), _mm_sub_ps(one, bent)), Set(0.5f));
    }
};
} // namespace

float ExponentialPotardMapping::Map(float inX) const
{
    if (mLinear)
        return inX;
    return MapOne(inX, ExpKernel{Set(mRate), Set(mScale)});
}

float ExponentialPotardMapping::Unmap(float inY) const
{
    if (mLinear)
        return inY;
    // Solves y = (e^(rate * x) - 1) * scale for x. log1p keeps precision when y / scale is small,
    // where adding 1 first would lose digits.
    return std::log1p(inY / mScale) / mRate;
}

void ExponentialPotardMapping::MapBlock(float* ioValues, uint32_t inCount) const
{
    // The linear case needs no work, because the values are mapped in place and stay as they are.
    if (!mLinear)
        MapBlock4(ioValues, inCount, ExpKernel{Set(mRate), Set(mScale)});
}

float BipolarExpPotardMapping::Map(float inX) const
{
    if (mLinear)
        return inX;
    return MapOne(inX, BipolarExpKernel{Set(mRate), Set(mScale)});
}

float BipolarExpPotardMapping::Unmap(float inY) const
{
    if (mLinear)
        return inY;
    // The centre maps to itself, so comparing the value with 0.5 finds the half to undo. Each half
    // recovers the distance from the centre and then halves it back to a position.
    if (inY > 0.5f)
        return 0.5f * (1.f + std::log1p((2.f * inY - 1.f) / mScale) / mRate);
    return 0.5f * (1.f - std::log1p((1.f - 2.f * inY) / mScale) / mRate);
}

void BipolarExpPotardMapping::MapBlock(float* ioValues, uint32_t inCount) const
{
    if (!mLinear)
        MapBlock4(ioValues, inCount, BipolarExpKernel{Set(mRate), Set(mScale)});
}

// ---------------------------------------------------------------------------------------------
namespace
{
struct PolynomialKernel
{
    V4 mPower;
    // Pow gives 0 for a lane at or below 0 whatever the power is, so a power of 0 yields 0 there
    // and 1 for positive lanes.
    V4 operator()(V4 inX) const { return Pow(inX, mPower); }
};

// The power curve turned by half a turn: with power 2, position 0.25 gives 1 - 0.75^2 = 0.4375.
// Positions of 1 and above leave no positive base and give 1.
struct InvPolynomialKernel
{
    V4 mPower;
    V4 operator()(V4 inX) const
    {
        const V4 one = Set(1.f);
        return _mm_sub_ps(one, Pow(_mm_sub_ps(one, inX), mPower));
    }
};

// Both sides raise a base to the same power, so one Pow per lane serves them. A centre of 0 or 1
// leaves one side without width: its division gives a base that is not positive, which Pow turns
// into 0, so those lanes still come out finite.
struct VariableCenterKernel
{
    V4 mPower;
    V4 mCenter;
    V4 operator()(V4 inX) const
    {
        const V4 one = Set(1.f);
        const V4 upperSide = _mm_cmpgt_ps(inX, mCenter);
        const V4 upperWidth = _mm_sub_ps(one, mCenter);
        // The base falls from 1 at the centre to 0 at position 1. With centre 0.3 and power 2,
        // position 0.65 has base 0.5, powered to 0.25, and gives 0.75 * 0.7 + 0.3 = 0.825.
        const V4 upperBase = _mm_sub_ps(one, _mm_div_ps(_mm_sub_ps(inX, mCenter), upperWidth));
        const V4 lowerBase = _mm_div_ps(inX, mCenter);
        const V4 powered = Pow(Select(upperSide, upperBase, lowerBase), mPower);
        const V4 upper = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, powered), upperWidth), mCenter);
        // At the centre the lower base is 1, so this side ends at the centre value, where the
        // upper side begins.
        const V4 lower = _mm_mul_ps(powered, mCenter);
        return Select(upperSide, upper, lower);
    }
};
} // namespace

float PolynomialPotardMapping::Map(float inX) const
{
    return MapOne(inX, PolynomialKernel{Set(mPower)});
}

float PolynomialPotardMapping::Unmap(float inY) const
{
    // With power 2 the value 0.25 returns to position 0.5. Values at or below 0 return 0.
    return PowOrZero(DomainForInverse(mPower, inY), 1.f / mPower);
}

void PolynomialPotardMapping::MapBlock(float* ioValues, uint32_t inCount) const
{
    MapBlock4(ioValues, inCount, PolynomialKernel{Set(mPower)});
}

float InvPolynomialPotardMapping::Map(float inX) const
{
    return MapOne(inX, InvPolynomialKernel{Set(mPower)});
}

float InvPolynomialPotardMapping::Unmap(float inY) const
{
    return 1.f - PowOrZero(1.f - DomainForInverse(mPower, inY), 1.f / mPower);
}

void InvPolynomialPotardMapping::MapBlock(float* ioValues, uint32_t inCount) const
{
    MapBlock4(ioValues, inCount, InvPolynomialKernel{Set(mPower)});
}

float BipolarVariableCenterInvPowPotardMapping::Map(float inX) const
{
    return MapOne(inX, VariableCenterKernel{Set(mPower), Set(mCenter)});
}

float BipolarVariableCenterInvPowPotardMapping::Unmap(float inY) const
{
    const float y = DomainForInverse(mPower, inY);
    const float exponent = 1.f / mPower;
    // The centre maps to itself, so the value picks the same side as the position did. With centre
    // 0.3 and power 2, 0.825 gives the base 0.25, its root 0.5 and the position 0.65.
    if (y > mCenter)
    {
        const float width = 1.f - mCenter;
        return (1.f - PowOrZero(1.f - (y - mCenter) / width, exponent)) * width + mCenter;
    }
    // With a centre of 0 this division is not usable, but its result is never a positive base
    // here, so PowOrZero returns 0 and the position is 0.
    return PowOrZero(y / mCenter, exponent) * mCenter;
}

void BipolarVariableCenterInvPowPotardMapping::MapBlock(float* ioValues, uint32_t inCount) const
{
    MapBlock4(ioValues, inCount, VariableCenterKernel{Set(mPower), Set(mCenter)});
}

// ---------------------------------------------------------------------------------------------
namespace
{
float BipolarPower(float inX, float inExponent)
{
    const float t = 2.f * inX - 1.f;
    const float sign = t > 0.f ? 1.f : (t < 0.f ? -1.f : 0.f);
    return 0.5f * (sign * PowOrZero(std::fabs(t), inExponent) + 1.f);
}
} // namespace

float BipolarPolynomialPotardMapping::Map(float inX) const
{
    return BipolarPower(inX, mPower);
}

float BipolarPolynomialPotardMapping::Unmap(float inY) const
{
    return BipolarPower(DomainForInverse(mPower, inY), 1.f / mPower);
}

void BipolarPolynomialPotardMapping::MapBlock(float* ioValues, uint32_t inCount) const
{
    // The qualified call names this class's own Map, so the loop makes no virtual call per
    // element.
    MapEach(ioValues, inCount,
            [this](float inX) { return BipolarPolynomialPotardMapping::Map(inX); });
}

// ---------------------------------------------------------------------------------------------
const float EnveloppeTimeMapping::kPoints[kPointCount] = {
    0.f,          0.00027507564f, 0.0010502888f, 0.0021755984f, 0.0035509765f,
    0.005501513f, 0.008077221f,   0.01192828f,   0.017554827f,  0.025682062f,
    0.037835404f, 0.049538624f,   0.07797144f,   0.09225037f,   0.1501913f,
    0.19727924f,  0.29808196f,    0.37982947f,   0.5333717f,    0.6857886f,
    1.f};

float EnveloppeTimeMapping::Map(float inX) const
{
    if (inX >= 1.f)
        return 1.f;
    // Written as a negation so that NaN also returns 0. Both bounds must be handled before the
    // cast below, since converting a negative or NaN float to an unsigned integer is undefined.
    if (!(inX > 0.f))
        return 0.f;
    // The 21 points are evenly spaced in position, 0.05 apart. Position 0.525 gives u = 10.5, so
    // the result lies halfway between points 10 and 11, about 0.0437. The cap on i keeps i + 1
    // inside the table however the product rounds.
    const float u = 20.f * inX;
    uint32_t i = static_cast<uint32_t>(u);
    if (i > kPointCount - 2)
        i = kPointCount - 2;
    const float f = u - static_cast<float>(i);
    return (1.f - f) * kPoints[i] + f * kPoints[i + 1];
}

float EnveloppeTimeMapping::Unmap(float inY) const
{
    if (inY >= 1.f)
        return 1.f;
    if (!(inY > 0.f))
        return 0.f;
    // Finds the first segment whose upper point reaches the value, stopping at the last one. The
    // points must keep rising strictly: the search relies on their order and the division on their
    // difference. The value 0.0437 stops at i = 10 and returns about 0.525.
    uint32_t i = 0;
    while (i < kPointCount - 2 && !(inY <= kPoints[i + 1]))
        ++i;
    return ((inY - kPoints[i]) / (kPoints[i + 1] - kPoints[i]) + static_cast<float>(i)) * 0.05f;
}

void EnveloppeTimeMapping::MapBlock(float* ioValues, uint32_t inCount) const
{
    MapEach(ioValues, inCount, [this](float inX) { return EnveloppeTimeMapping::Map(inX); });
}

const float MixerTimeMapping::kPoints[kPointCount] = {
    0.f,         0.0014065391f, 0.0041949414f, 0.008587291f, 0.019222703f,
    0.03842073f, 0.09179519f,   0.28584823f,   0.55262184f,  1.f};

float MixerTimeMapping::Map(float inX) const
{
    if (inX >= 1.f)
        return 1.f;
    if (!(inX >= 0.f))
        return 0.f;
    // Ten points make nine equal steps: position 0.5 gives u = 4.5 and a result halfway between
    // points 4 and 5, about 0.0288.
    const float u = 9.f * inX;
    uint32_t i = static_cast<uint32_t>(u);
    if (i > kPointCount - 2)
        i = kPointCount - 2;
    const float f = u - static_cast<float>(i);
    return (1.f - f) * kPoints[i] + f * kPoints[i + 1];
}

float MixerTimeMapping::Unmap(float inY) const
{
    if (inY >= 1.f)
        return 1.f;
    if (!(inY >= 0.f))
        return 0.f;
    uint32_t i = 0;
    while (i < kPointCount - 2 && !(inY <= kPoints[i + 1]))
        ++i;
    // The factor is 1/9, undoing the scaling by nine in Map, so both must change with the number
    // of points.
    return ((inY - kPoints[i]) / (kPoints[i + 1] - kPoints[i]) + static_cast<float>(i)) *
           0.11111111f;
}

void MixerTimeMapping::MapBlock(float* ioValues, uint32_t inCount) const
{
    MapEach(ioValues, inCount, [this](float inX) { return MixerTimeMapping::Map(inX); });
}

// ---------------------------------------------------------------------------------------------
// The meter scale: deflection s = slope * L + offset on each stretch, L = log10 of the linear
// level (0 dB -> s = 1, -70 dB -> s = 0), tested from the loudest stretch down.
namespace
{
struct MeterStretch
{
    float mAboveLevel;      // the stretch applies while the linear level is above this
    float mAboveDeflection; // the same bound as a deflection
    float mSlope;
    float mOffset;
};
// Must stay ordered from loud to quiet, because both loops take the first match. Neighbours meet
// at their bound: at level 0.1 the logarithm is -1, and 0.5 * -1 + 1 equals 0.4 * -1 + 0.9.
constexpr MeterStretch kMeterStretches[] = {
    {0.1f, 0.5f, 0.5f, 1.f},      {0.031622775f, 0.3f, 0.4f, 0.9f},
    {0.01f, 0.15f, 0.3f, 0.75f},  {0.0031622776f, 0.075f, 0.15f, 0.45f},
    {0.001f, 0.05f, 0.05f, 0.2f}, {0.00031622776f, 0.f, 0.1f, 0.35f},
};
} // namespace

float VuMeterMapping::Unmap(float inY) const
{
    // Value 0 is 0 dB and value 1 is -60 dB. Value 0.4 has the logarithm -1.2, falls in the second
    // stretch with deflection 0.42, and returns 0.58. A level below every stretch keeps deflection
    // 0 and returns 1.
    const float level = std::pow(10.f, -3.f * inY);
    const float logLevel = std::log10(level);
    float deflection = 0.f;
    for (const MeterStretch& stretch : kMeterStretches)
    {
        if (level > stretch.mAboveLevel)
        {
            deflection = stretch.mSlope * logLevel + stretch.mOffset;
            break;
        }
    }
    return 1.f - deflection;
}

float VuMeterMapping::Map(float inX) const
{
    if (!(inX > 0.f))
        return 0.f;
    // Positions past -60 dB (Unmap(1)) stand for the bottom of the value range.
    const float deflection = 1.f - inX;
    // The last stretch holds the values beyond 1 only.
    for (std::size_t k = 0; k + 1 < std::size(kMeterStretches); ++k)
    {
        // Inverts the stretch's line and then the factor -3 from Unmap: position 0.58 has
        // deflection 0.42, so the logarithm is (0.42 - 0.9) / 0.4 = -1.2 and the value 0.4.
        const MeterStretch& stretch = kMeterStretches[k];
        if (deflection > stretch.mAboveDeflection)
            return -((deflection - stretch.mOffset) / stretch.mSlope) / 3.f;
    }
    return 1.f;
}

void VuMeterMapping::MapBlock(float* ioValues, uint32_t inCount) const
{
    MapEach(ioValues, inCount, [this](float inX) { return VuMeterMapping::Map(inX); });
}

// ---------------------------------------------------------------------------------------------
HarmonicMapping::HarmonicMapping(float inRatio)
    : mRatio(inRatio), mActiveRatio(inRatio == 0.f ? 1.f : inRatio)
{
}

namespace
{
// Runs from 1/h at position 0 through 1 at the centre to h at position 1, h being the ratio. With
// h = 4, position 0.25 gives 1 / 2.5 = 0.4 and position 0.75 gives 2.5; positions mirrored about
// the centre give reciprocal values.
struct HarmonicKernel
{
    V4 mRatio;
    V4 operator()(V4 inX) const
    {
        const V4 one = Set(1.f);
        const V4 twice = _mm_mul_ps(inX, Set(2.f));
        const V4 below =
            _mm_div_ps(one, _mm_add_ps(_mm_mul_ps(twice, _mm_sub_ps(one, mRatio)), mRatio));
        const V4 above =
            _mm_add_ps(_mm_mul_ps(_mm_sub_ps(twice, one), _mm_sub_ps(mRatio, one)), one);
        return Select(_mm_cmplt_ps(inX, Set(0.5f)), below, above);
    }
};
} // namespace

float HarmonicMapping::Map(float inX) const
{
    // Uses the active ratio, where the constructor has replaced 0 by 1; a ratio of 0 would divide
    // by 0 at position 0.
    return MapOne(inX, HarmonicKernel{Set(mActiveRatio)});
}

float HarmonicMapping::Unmap(float inY) const
{
    const float h = mActiveRatio;
    // A ratio of 1 maps every position to 1: its centre stands for all of them.
    if (h == 1.f || inY == 1.f)
        return 0.5f;
    // Values at or below 0 lie beyond the curve's smaller end (1/h for h > 1, else h).
    if (!(inY > 0.f))
        return h > 1.f ? 0.f : 1.f;
    // The first half of the travel holds the values between 1/h and 1, whichever side of 1 that
    // is.
    if ((inY < 1.f) == (h > 1.f))
        return (1.f / inY - h) * (0.5f / (1.f - h));
    // The second half is linear: with a ratio of 4, value 2.5 gives 1.5 * 0.5 / 3 + 0.5 = 0.75.
    return (inY - 1.f) * (0.5f / (h - 1.f)) + 0.5f;
}

void HarmonicMapping::MapBlock(float* ioValues, uint32_t inCount) const
{
    MapBlock4(ioValues, inCount, HarmonicKernel{Set(mActiveRatio)});
}

// ---------------------------------------------------------------------------------------------
float PiecewiseLinearPotardMapping::Map(float inX) const
{
    // Two lines meet at position 0.75 with the knee's value. With a knee of 0.2, position 0.375
    // gives 0.1 and position 0.875 gives 0.6.
    if (inX >= 0.75f)
        return (inX - 0.75f) * 4.f * (1.f - mKnee) + mKnee;
    return inX * 1.3333334f * mKnee;
}

float PiecewiseLinearPotardMapping::Unmap(float inY) const
{
    float position;
    if (inY >= mKnee)
    {
        // A knee of 1 makes the last quarter flat: its start stands for it.
        const float upperHeight = 1.f - mKnee;
        position = upperHeight != 0.f ? (inY - mKnee) / upperHeight * 0.25f + 0.75f : 0.75f;
    }
    else
    {
        // With a knee of 0, values below 0 arrive here and get position 0 instead of a division by
        // 0.
        position = mKnee != 0.f ? inY / mKnee * 0.75f : 0.f;
    }
    // Map extrapolates outside 0..1 but this does not: values beyond the ends return the nearest
    // end.
    return Clamp01(position);
}

void PiecewiseLinearPotardMapping::MapBlock(float* ioValues, uint32_t inCount) const
{
    MapEach(ioValues, inCount,
            [this](float inX) { return PiecewiseLinearPotardMapping::Map(inX); });
}

// ---------------------------------------------------------------------------------------------
SemiToneToFreqMapping::SemiToneToFreqMapping(float inBaseFrequency, float inSemitoneCount)
    : mBaseFrequency(inBaseFrequency), mSpan(inSemitoneCount - 1.f), mTwelfth(1.f / 12.f),
      mInvBaseFrequency(1.f / inBaseFrequency), mInvSpan(1.f / (inSemitoneCount - 1.f))
{
}

float SemiToneToFreqMapping::Map(float inX) const
{
    // Twelve semitones double the frequency. A base of 100 with a count of 13 has span 12, so
    // position 1 gives 200 and position 0.5 about 141.4.
    return mBaseFrequency * std::exp2(inX * mSpan * mTwelfth);
}

float SemiToneToFreqMapping::Unmap(float inY) const
{
    // Without a span or a base frequency every position gives the same frequency.
    if (mSpan == 0.f || mBaseFrequency == 0.f)
        return 0.f;
    // The guard above comes first because the stored reciprocals are not finite when the span or
    // the base is 0. With base 100 and span 12, a value of 200 has log2 equal to 1 and returns
    // position 1.
    return mInvSpan * 12.f * std::log2(inY * mInvBaseFrequency);
}

void SemiToneToFreqMapping::MapBlock(float* ioValues, uint32_t inCount) const
{
    MapEach(ioValues, inCount, [this](float inX) { return SemiToneToFreqMapping::Map(inX); });
}
} // namespace Talvesk::MappingTools
