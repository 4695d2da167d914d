#pragma once
// Fixed-order IIR sections in transposed direct form II, designed in double precision at set-up
// and run in single precision: y = b0 x + s1, s1 = b1 x - a1 y + s2, ..., sN = bN x - aN y.
// Also the bilinear designs the circuit models share (first-order RC high- and low-passes and
// prewarped all-pole prototypes).
#include <array>
#include <cstddef>

namespace Talvesk::dsp
{
template <std::size_t Order> struct IirCoefficients
{
    std::array<float, Order + 1> b{};
    std::array<float, Order> a{}; // a1 .. aN
};

template <std::size_t Order> struct IirState
{
    std::array<float, Order> s{};
    void Clear() { s.fill(0.0f); }
};

template <std::size_t Order>
inline float TickIir(const IirCoefficients<Order>& inC, IirState<Order>& ioState, float inX)
{
    const float y = inC.b[0] * inX + ioState.s[0];
    for (std::size_t k = 0; k + 1 < Order; ++k)
        ioState.s[k] = inC.b[k + 1] * inX - inC.a[k] * y + ioState.s[k + 1];
    ioState.s[Order - 1] = inC.b[Order] * inX - inC.a[Order - 1] * y;
    return y;
}

// First-order high-pass of an RC stage by the bilinear transform without prewarping, with
// h = 2 fs / wc given directly: b0 = h / (h + 1), b1 = -b0, a1 = (1 - h) / (h + 1), where h + 1
// is rounded to single precision first.
IirCoefficients<1> RcHighPass(double inH);
// First-order low-pass of the same kind: b0 = b1 = 1 / (h + 1), a1 = (1 - h) / (h + 1).
IirCoefficients<1> RcLowPass(double inH);
// First-order low-pass from e = tan(wc / (2 fs)) (single precision): b0 = b1 = 1 / (1/e + 1),
// a1 = b0 - b0 / e.
IirCoefficients<1> TanLowPass(float inE);

// K = wp / tan(wp / (2 fs)) of a prewarped bilinear design, with wp kept below Nyquist so that
// the tangent stays finite and positive at any sample rate.
double BilinearK(double inPrewarp, double inSampleRate);

// Highest prewarp frequency of the fixed circuit-model designs, as a fraction of the sample
// rate. A design whose corner lies above it (only below the supported sample rates) is scaled
// down in frequency as a whole: its poles would otherwise crowd z = -1, where single-precision
// coefficients of third to fifth order turn unstable.
inline constexpr double kMaxPrototypeRatio = 0.4;
// The factor r >= 1 by which a design prewarped at inPrewarp (rad/s) is scaled down: the
// prototype P(s) becomes P(r s) (coefficient k times r^k) and is prewarped at inPrewarp / r.
double PrototypeScale(double inPrewarp, double inSampleRate);
} // namespace Talvesk::dsp
