#include "jucetalvesklib/src/Utils/Easing.h"

#include <cmath>
#include <numbers>

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr double kPi = std::numbers::pi;

double BounceOut(double inX)
{
    if (inX < 4.0 / 11.0)
        return 121.0 * inX * inX / 16.0;
    if (inX < 8.0 / 11.0)
        return 363.0 / 40.0 * inX * inX - 99.0 / 10.0 * inX + 17.0 / 5.0;
    if (inX < 9.0 / 10.0)
        return 4356.0 / 361.0 * inX * inX - 35442.0 / 1805.0 * inX + 16061.0 / 1805.0;
    return 54.0 / 5.0 * inX * inX - 513.0 / 25.0 * inX + 268.0 / 25.0;
}

double BackIn(double inX)
{
    return inX * inX * inX - inX * std::sin(inX * kPi);
}

double Ease(double x, int32_t inEasing)
{
    switch (inEasing)
    {
    case 1:
        return x * x;
    case 2:
        return 1.0 - (1.0 - x) * (1.0 - x);
    case 3:
        return x < 0.5 ? 2.0 * x * x : 1.0 - 2.0 * (1.0 - x) * (1.0 - x);
    case 4:
        return x * x * x;
    case 5:
        return 1.0 - std::pow(1.0 - x, 3.0);
    case 6:
        return x < 0.5 ? 4.0 * x * x * x : 1.0 - 4.0 * std::pow(1.0 - x, 3.0);
    case 7:
        return std::pow(x, 4.0);
    case 8:
        return 1.0 - std::pow(1.0 - x, 4.0);
    case 9:
        return x < 0.5 ? 8.0 * std::pow(x, 4.0) : 1.0 - 8.0 * std::pow(1.0 - x, 4.0);
    case 10:
        return std::pow(x, 5.0);
    case 11:
        return 1.0 - std::pow(1.0 - x, 5.0);
    case 12:
        return x < 0.5 ? 16.0 * std::pow(x, 5.0) : 1.0 - 16.0 * std::pow(1.0 - x, 5.0);
    case 13:
        return 1.0 - std::cos(x * kPi / 2.0);
    case 14:
        return std::sin(x * kPi / 2.0);
    case 15:
        return 0.5 * (1.0 - std::cos(x * kPi));
    case 16:
        return 1.0 - std::sqrt(1.0 - x * x);
    case 17:
        return std::sqrt((2.0 - x) * x);
    case 18:
        return x < 0.5 ? 0.5 * (1.0 - std::sqrt(1.0 - 4.0 * x * x))
                       : 0.5 * (std::sqrt((3.0 - 2.0 * x) * (2.0 * x - 1.0)) + 1.0);
    case 19:
        return x <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * (x - 1.0));
    case 20:
        return x >= 1.0 ? 1.0 : 1.0 - std::pow(2.0, -10.0 * x);
    case 21:
        if (x <= 0.0 || x >= 1.0)
            return x;
        return x < 0.5 ? 0.5 * std::pow(2.0, 20.0 * x - 10.0)
                       : 1.0 - 0.5 * std::pow(2.0, 10.0 - 20.0 * x);
    case 22:
        return std::sin(13.0 * kPi / 2.0 * x) * std::pow(2.0, 10.0 * (x - 1.0));
    case 23:
        return std::sin(-13.0 * kPi / 2.0 * (x + 1.0)) * std::pow(2.0, -10.0 * x) + 1.0;
    case 24:
        return x < 0.5 ? 0.5 * std::sin(13.0 * kPi * x) * std::pow(2.0, 10.0 * (2.0 * x - 1.0))
                       : 0.5 * (std::sin(-13.0 * kPi * x) * std::pow(2.0, -10.0 * (2.0 * x - 1.0)) +
                                2.0);
    case 25:
        return BackIn(x);
    case 26:
        return 1.0 - BackIn(1.0 - x);
    case 27:
        return x < 0.5 ? 0.5 * BackIn(2.0 * x) : 1.0 - 0.5 * BackIn(2.0 - 2.0 * x);
    case 28:
        return 1.0 - BounceOut(1.0 - x);
    case 29:
        return BounceOut(x);
    case 30:
        return x < 0.5 ? 0.5 * (1.0 - BounceOut(1.0 - 2.0 * x))
                       : 0.5 * BounceOut(2.0 * x - 1.0) + 0.5;
    default:
        return x;
    }
}
} // namespace

float ComputeEasing(float inProgress, int32_t inEasing)
{
    // NaN fails both tests and starts the curve at 0.
    const double x =
        inProgress >= 1.f ? 1.0 : (inProgress > 0.f ? static_cast<double>(inProgress) : 0.0);
    return static_cast<float>(Ease(x, inEasing));
}
} // namespace Talvesk::JuceTalveskLib
