/*
 * Turns a linear progress into an eased one. ComputeEasing clamps the progress, then Ease picks
 * the formula by its code, with two helpers for the bounce and back shapes. The clamp matters:
 * several formulas take square roots that are only real inside [0, 1].
 */
#include "jucetalvesklib/src/Utils/Easing.h"

#include <cmath>

namespace Talvesk::JuceTalveskLib
{
namespace
{
// The curves are evaluated in single precision with these rounded constants, so animations
// land on the same frames everywhere.
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kSixthPi = 0.5235988f;
constexpr float kElastic = 20.420353f; // 13 pi / 2

// Four parabolas that meet at the value 1, where x is 4/11, 8/11 and 0.9. Between those points the
// curve dips to about 0.7, 0.91 and 0.973 before it ends at 1.
float BounceOut(float inX)
{
    // The branch is chosen in double precision: the float nearest 0.9 lies below 0.9.
    const double x = static_cast<double>(inX);
    if (x < 4.0 / 11.0)
        return 7.5625f * inX * inX;
    if (x < 8.0 / 11.0)
        return 9.075f * inX * inX - 9.9f * inX + 3.4f;
    if (x < 0.9)
        return 12.066482f * inX * inX - 19.635458f * inX + 8.898061f;
    return 10.8f * inX * inX - 20.52f * inX + 10.72f;
}

// Goes below zero before it rises: 0.5 gives 0.125 - 0.5 = -0.375.
float BackCore(float inF)
{
    return inF * inF * inF - inF * std::sin(inF * kPi);
}

float Ease(float x, int32_t inEasing)
{
    switch (inEasing)
    {
    case 1:
        return x * x;
    case 2:
        return x * (2.f - x);
    case 3:
        // The halves meet at 0.5: the second gives (4 - 1) * 0.5 - 1 = 0.5.
        return x < 0.5f ? 2.f * x * x : (4.f - 2.f * x) * x - 1.f;
    case 4:
        return x * x * x;
    case 5:
    {
        const float f = x - 1.f;
        return f * f * f + 1.f;
    }
    case 6:
    {
        if (x < 0.5f)
            return 4.f * x * x * x;
        const float f = 2.f * x - 2.f;
        return 0.5f * f * f * f + 1.f;
    }
    case 7:
        return x * x * x * x;
    case 8:
    {
        const float f = x - 1.f;
        return 1.f - f * f * f * f;
    }
    case 9:
    {
        if (x < 0.5f)
            return 8.f * x * x * x * x;
        const float f = x - 1.f;
        return 1.f - 8.f * f * f * f * f;
    }
    case 10:
        return x * x * x * x * x;
    case 11:
    {
        const float f = x - 1.f;
        return f * f * f * f * f + 1.f;
    }
    case 12:
    {
        if (x < 0.5f)
            return 16.f * x * x * x * x * x;
        const float f = 2.f * x - 2.f;
        return 0.5f * f * f * f * f * f + 1.f;
    }
    case 13:
        return std::sin((x - 1.f) * kHalfPi) + 1.f;
    case 14:
        return std::sin(x * kHalfPi);
    case 15:
        return 0.5f * (1.f - std::cos(x * kPi));
    case 16:
        return 1.f - std::sqrt(1.f - x * x);
    case 17:
        return std::sqrt((2.f - x) * x);
    case 18:
        return x < 0.5f ? 0.5f * (1.f - std::sqrt(1.f - 4.f * x * x))
                        : 0.5f * (std::sqrt(-(2.f * x - 3.f) * (2.f * x - 1.f)) + 1.f);
    case 19:
        // The power alone would start at 2^-10, about 0.001, so 0 is answered exactly. The next
        // two cases pin their ends for the same reason.
        return x == 0.f ? 0.f : std::pow(2.f, 10.f * (x - 1.f));
    case 20:
        return x == 1.f ? 1.f : 1.f - std::pow(2.f, -10.f * x);
    case 21:
        if (x == 0.f || x == 1.f)
            return x;
        return x < 0.5f ? 0.5f * std::pow(2.f, 20.f * x - 10.f)
                        : 1.f - 0.5f * std::pow(2.f, 10.f - 20.f * x);
    case 22:
        // The sine is 1 at the end, since 13 pi / 2 is a quarter turn past three full turns, so
        // the curve ends at 1.
        return std::sin(kElastic * x) * std::pow(2.f, 10.f * (x - 1.f));
    case 23:
        return std::sin(-kElastic * (x + 1.f)) * std::pow(2.f, -10.f * x) + 1.f;
    case 24:
    {
        const float c = 2.f * x - 1.f;
        return x < 0.5f ? 0.5f * std::sin(kElastic * 2.f * x) * std::pow(2.f, 10.f * c)
                        : 0.5f * std::sin(-kElastic * (c + 1.f)) * std::pow(2.f, -10.f * c) +
                              1.f;
    }
    case 25:
        // In and out differ on purpose: one scales the sine's argument, the other the sine.
        return x * x * x - x * std::sin(x * kSixthPi);
    case 26:
    {
        const float f = 1.f - x;
        return 1.f - (f * f * f - f * std::sin(f * kPi) / 6.f);
    }
    case 27:
        // Overshoots on both sides: 0.25 gives -0.1875 and 0.75 gives 1.1875.
        return x < 0.5f ? 0.5f * BackCore(2.f * x)
                        : 0.5f * (1.f - BackCore(2.f - 2.f * x)) + 0.5f;
    case 28:
        // The bounce run backwards and upside down, so it ends where BounceOut starts.
        return 1.f - BounceOut(1.f - x);
    case 29:
        return BounceOut(x);
    case 30:
        return x < 0.5f ? 0.5f * (1.f - BounceOut(1.f - 2.f * x))
                        : 0.5f * (BounceOut(2.f * x - 1.f) + 1.f);
    default:
        return x;
    }
}
} // namespace

float ComputeEasing(float inProgress, int32_t inEasing)
{
    // NaN fails both tests and starts the curve at 0.
    const float x = inProgress >= 1.f ? 1.f : (inProgress > 0.f ? inProgress : 0.f);
    return Ease(x, inEasing);
}
} // namespace Talvesk::JuceTalveskLib
