#pragma once
// The fixed-formula value-mapping curves. Each is a small value object holding only its
// construction constants. Curves whose block form is four-wide compute Map through the same
// four-lane kernel as MapBlock, so a block and a single value always agree to the bit.
//
// Degenerate shape parameters (a rate or power of 0, a centre at an end, a ratio of 0 or 1, a
// semitone span of 0, a base frequency of 0) fall back to the curve's limit or to a neutral
// answer instead of producing infinities or NaN.
#include <cstdint>

#include "basictools/math/mapping/IPotardMapping.h"
#include "basictools/math/mapping/InversePotardMapping.h"

namespace Talvesk::MappingTools
{
// Map(x) = x.
class LinearPotardMapping : public IPotardMapping
{
public:
    float Map(float inX) const override { return inX; }
    float Unmap(float inY) const override { return inY; }
    float GetShape() const override { return 0.f; }
    float GetSecondParameter() const override { return 0.f; }
    void MapBlock(float* ioValues, uint32_t inCount) const override;
    bool HasOwnRange() const override { return false; }
};

// Map(x) = 1 - x.
class ReversePotardMapping : public IPotardMapping
{
public:
    float Map(float inX) const override { return 1.f - inX; }
    float Unmap(float inY) const override { return 1.f - inY; }
    float GetShape() const override { return 0.f; }
    float GetSecondParameter() const override { return 0.f; }
    void MapBlock(float* ioValues, uint32_t inCount) const override;
    bool HasOwnRange() const override { return false; }
};

// Map(x) = (e^(k x) - 1) s with s = 1 / (e^k - 1). Rates too close to 0 for the formula to
// resolve in single precision behave as the linear curve, which is the limit.
class ExponentialPotardMapping : public IPotardMapping
{
public:
    explicit ExponentialPotardMapping(float inRate);
    // A rate with a ready scale (the fixed "PotA" curve).
    ExponentialPotardMapping(float inRate, float inScale);

    float Map(float inX) const override;
    float Unmap(float inY) const override;
    float GetShape() const override { return mRate; }
    float GetSecondParameter() const override { return 0.f; }
    void MapBlock(float* ioValues, uint32_t inCount) const override;
    bool HasOwnRange() const override { return false; }

    float GetScale() const { return mScale; }
    // Below this magnitude a rate is treated as 0 (linear).
    static constexpr float kMinRate = 1e-3f;

protected:
    float mRate;
    float mScale;
    bool mLinear;
};

// The exponential curve mirrored about the centre (0.5, 0.5).
class BipolarExpPotardMapping : public ExponentialPotardMapping
{
public:
    explicit BipolarExpPotardMapping(float inRate) : ExponentialPotardMapping(inRate) {}

    float Map(float inX) const override;
    float Unmap(float inY) const override;
    void MapBlock(float* ioValues, uint32_t inCount) const override;
};

// Map(x) = x^p.
class PolynomialPotardMapping : public IPotardMapping
{
public:
    explicit PolynomialPotardMapping(float inPower) : mPower(inPower) {}

    float Map(float inX) const override;
    float Unmap(float inY) const override;
    float GetShape() const override { return mPower; }
    float GetSecondParameter() const override { return 0.f; }
    void MapBlock(float* ioValues, uint32_t inCount) const override;
    bool HasOwnRange() const override { return false; }

private:
    float mPower;
};

// Map(x) = 1 - (1 - x)^p.
class InvPolynomialPotardMapping : public IPotardMapping
{
public:
    explicit InvPolynomialPotardMapping(float inPower) : mPower(inPower) {}

    float Map(float inX) const override;
    float Unmap(float inY) const override;
    float GetShape() const override { return mPower; }
    float GetSecondParameter() const override { return 0.f; }
    void MapBlock(float* ioValues, uint32_t inCount) const override;
    bool HasOwnRange() const override { return false; }

protected:
    float mPower;
};

// Bends like the polynomial curve below the centre c and like the inverse polynomial curve
// above it; passes through (c, c).
class BipolarVariableCenterInvPowPotardMapping : public InvPolynomialPotardMapping
{
public:
    BipolarVariableCenterInvPowPotardMapping(float inPower, float inCenter)
        : InvPolynomialPotardMapping(inPower), mCenter(inCenter)
    {
    }

    float Map(float inX) const override;
    float Unmap(float inY) const override;
    float GetSecondParameter() const override { return mCenter; }
    void MapBlock(float* ioValues, uint32_t inCount) const override;

private:
    float mCenter;
};

// With t = 2x - 1: Map(x) = 0.5 (sign(t) |t|^p + 1).
class BipolarPolynomialPotardMapping : public IPotardMapping
{
public:
    explicit BipolarPolynomialPotardMapping(float inPower) : mPower(inPower) {}

    float Map(float inX) const override;
    float Unmap(float inY) const override;
    float GetShape() const override { return mPower; }
    float GetSecondParameter() const override { return 0.f; }
    void MapBlock(float* ioValues, uint32_t inCount) const override;
    bool HasOwnRange() const override { return false; }

private:
    float mPower;
};

// Envelope times: linear between 21 fixed points at positions k / 20.
class EnveloppeTimeMapping : public IPotardMapping
{
public:
    float Map(float inX) const override;
    float Unmap(float inY) const override;
    float GetShape() const override { return 0.f; }
    float GetSecondParameter() const override { return 0.f; }
    void MapBlock(float* ioValues, uint32_t inCount) const override;
    bool HasOwnRange() const override { return false; }

    static constexpr uint32_t kPointCount = 21;
    static const float kPoints[kPointCount];
};

// Mixer times: linear between 10 fixed points at positions k / 9.
class MixerTimeMapping : public IPotardMapping
{
public:
    float Map(float inX) const override;
    float Unmap(float inY) const override;
    float GetShape() const override { return 0.f; }
    float GetSecondParameter() const override { return 0.f; }
    void MapBlock(float* ioValues, uint32_t inCount) const override;
    bool HasOwnRange() const override { return false; }

    static constexpr uint32_t kPointCount = 10;
    static const float kPoints[kPointCount];
};

// Meter deflection. Values are attenuations in units of 60 dB; Unmap gives the deflection
// position (0 dB -> 0, -70 dB and below -> 1), linear in dB between the scale's marks. Map is
// the inverse of Unmap on values 0..1 (positions past -60 dB give 1).
class VuMeterMapping : public IPotardMapping
{
public:
    float Map(float inX) const override;
    float Unmap(float inY) const override;
    float GetShape() const override { return 0.f; }
    float GetSecondParameter() const override { return 0.f; }
    void MapBlock(float* ioValues, uint32_t inCount) const override;
    bool HasOwnRange() const override { return false; }
};

// Ratio h: position 0 gives 1/h, the centre 1, position 1 gives h. Yields real units. A ratio of
// 0 (which has no reciprocal) behaves as the neutral ratio 1.
class HarmonicMapping : public IPotardMapping
{
public:
    explicit HarmonicMapping(float inRatio);

    float Map(float inX) const override;
    float Unmap(float inY) const override;
    float GetShape() const override { return mRatio; }
    float GetSecondParameter() const override { return 0.f; }
    void MapBlock(float* ioValues, uint32_t inCount) const override;
    bool HasOwnRange() const override { return true; }

private:
    float mRatio;
    float mActiveRatio;
};

// The first three quarters of the travel cover 0..a, the last quarter a..1.
class PiecewiseLinearPotardMapping : public IPotardMapping
{
public:
    explicit PiecewiseLinearPotardMapping(float inKnee) : mKnee(inKnee) {}

    float Map(float inX) const override;
    float Unmap(float inY) const override;
    float GetShape() const override { return mKnee; }
    float GetSecondParameter() const override { return 0.f; }
    void MapBlock(float* ioValues, uint32_t inCount) const override;
    bool HasOwnRange() const override { return false; }

private:
    float mKnee;
};

// Map(x) = f0 * 2^(x (n - 1) / 12): position 1 is n - 1 semitones above f0. Yields Hz.
class SemiToneToFreqMapping : public IPotardMapping
{
public:
    SemiToneToFreqMapping(float inBaseFrequency, float inSemitoneCount);

    float Map(float inX) const override;
    float Unmap(float inY) const override;
    float GetShape() const override { return mBaseFrequency; }
    float GetSecondParameter() const override { return mSpan + 1.f; }
    void MapBlock(float* ioValues, uint32_t inCount) const override;
    bool HasOwnRange() const override { return true; }

private:
    float mBaseFrequency;
    float mSpan;
    float mTwelfth;
    float mInvBaseFrequency;
    float mInvSpan;
};
} // namespace Talvesk::MappingTools
