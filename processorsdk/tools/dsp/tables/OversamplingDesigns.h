#pragma once
// Filter designs of the integer-factor resampler (raise a block N times by zero insertion and
// filtering, bring it back down by filtering and keeping one sample in N).
//
// Each design is a cascade of second-order sections
//     (1 + b1 z^-1 + z^-2) / (1 + a1 z^-1 + a2 z^-2)
// scaled by one overall gain: an order-16 inverse Chebyshev low-pass, 100 dB down from 10/9 of
// the base-rate Nyquist frequency, zeros on the unit circle, unity gain at zero frequency. The
// designs are fixed data: no filter design runs while an engine is created or plays. They are
// constant-initialised and never change, so any thread may read them at any time.

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace Talvesk::dsp::tables
{
/// One resampler filter design. Immutable; views coefficient storage of static duration.
class BiquadCascadeDesign
{
public:
    /// inZeroCoefficients: b1 per section; inPoleCoefficients: a1, a2 per section, section after
    /// section; inLatency: samples at the base rate that a round trip up and down adds.
    constexpr BiquadCascadeDesign(float inGain, std::span<const float> inZeroCoefficients,
                                  std::span<const float> inPoleCoefficients, int32_t inLatency,
                                  int32_t inSections)
        : mGain(inGain), mZeroCoefficients(inZeroCoefficients),
          mPoleCoefficients(inPoleCoefficients), mLatency(inLatency), mSections(inSections)
    {
        // Evaluated at compile time for every table entry, so a malformed design cannot build.
        if (inSections < 1 || inZeroCoefficients.size() != static_cast<size_t>(inSections) ||
            inPoleCoefficients.size() != 2 * static_cast<size_t>(inSections))
            throw std::invalid_argument("BiquadCascadeDesign: coefficient counts do not match");
    }

    /// Overall gain: applied to each sample going down, N times it to each inserted sample
    /// going up.
    constexpr float GetGain() const { return mGain; }
    /// b1 of each section, in section order.
    constexpr std::span<const float> GetZeroCoefficients() const { return mZeroCoefficients; }
    /// a1 then a2 of each section, in section order (twice the section count).
    constexpr std::span<const float> GetPoleCoefficients() const { return mPoleCoefficients; }
    /// Delay in base-rate samples added by a round trip through the design.
    constexpr int32_t GetLatency() const { return mLatency; }
    constexpr int32_t GetSections() const { return mSections; }

private:
    float mGain;
    std::span<const float> mZeroCoefficients;
    std::span<const float> mPoleCoefficients;
    int32_t mLatency;
    int32_t mSections;
};

/// One entry of the design table.
struct OversamplingDesignEntry
{
    int32_t mFactor;
    const BiquadCascadeDesign* mDesign;
};

/// Designs by oversampling factor: 2, 4, 6, 8, 16 and 32, in this order. The engine itself only
/// builds factor-2 resamplers (eight sections, latency 4).
extern const std::array<OversamplingDesignEntry, 6> OversamplingDesigns;

/// The design for a factor without an entry: gain 0 (silence both ways), one zeroed section,
/// latency 0.
extern const BiquadCascadeDesign EmptyDesign;

/// Largest factor the resampler supports; larger requests are limited to it.
inline constexpr uint32_t MaxOversamplingFactor = 32;

/// The resampler's lookup: the factor is limited to at most 32, then the entry with that factor
/// is returned, or EmptyDesign when there is none. Never fails, allocates nothing.
const BiquadCascadeDesign& FindOversamplingDesign(uint32_t inFactor);
} // namespace Talvesk::dsp::tables
