/*
 * Does the arithmetic of a ruler in bars and beats, without drawing or stored state. A tick index
 * is mapped to a level, and that level indexes the arrays from TickLines and TickLabels, which
 * decide by available width what is shown. Both go from coarse to fine and stop at the first level
 * that does not fit. TickLabel then gives the text, or nothing for a tick without one.
 */
#include "jucetalvesklib/src/widgets/SyncedRulerScale.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::JuceTalveskLib::Widgets::SyncedRulerScale
{
namespace
{
constexpr int32_t kTickPixels = 30;
constexpr std::array<int32_t, 7> kResolutions = {32, 24, 16, 12, 8, 6, 4};

// Counts whole beats: 22 ticks at resolution 16 are 1 bar and 6 ticks, so 4 + floor(0.25 * 6) = 5.
// The resolution must be above zero, which both callers check first.
int32_t Beats(int32_t inResolution, int32_t inTicks)
{
    const int32_t bars = inTicks / inResolution;
    const auto partial = static_cast<int32_t>(std::floor(4.0 / inResolution * (inTicks % inResolution)));
    return bars * 4 + partial;
}

// The ticks counted for the sixteenth level.
int32_t SixteenthTicks(int32_t inResolution, int32_t inTicks)
{
    if (inResolution == 12 || inResolution == 16)
        return inTicks;
    if (inResolution == 24 || inResolution == 32)
        return inTicks / 2;
    return 0;
}

bool HasEighths(int32_t inResolution)
{
    return inResolution == 6 || inResolution == 8;
}

bool HasThirtySeconds(int32_t inResolution)
{
    return inResolution == 24 || inResolution == 32;
}
} // namespace

int32_t ResolutionForIndex(double inIndex)
{
    // std::clamp lets NaN through, and casting NaN to an index is undefined, so this test comes
    // first.
    if (!std::isfinite(inIndex))
        return kResolutions.front();
    const double kept = std::clamp(inIndex, 0.0, static_cast<double>(kResolutions.size() - 1));
    return kResolutions[static_cast<size_t>(kept)];
}

int32_t TickCount(int32_t inResolution, int32_t inLength)
{
    // The product is formed in 64 bits so that it cannot overflow before the division. Resolution
    // 16 with length 40 gives 20 ticks; a fraction is dropped.
    return static_cast<int32_t>(static_cast<int64_t>(inResolution) * inLength / 32);
}

int32_t TickLevel(int64_t inTick, int32_t inResolution)
{
    if (inResolution <= 0)
        return 0;
    const int64_t inBar = inTick % inResolution;
    if (inBar == 0)
        return 0;
    const int32_t perBeat = inResolution / 4;
    // Below 4 ticks per bar perBeat is 0, and testing it first avoids a modulo by zero.
    if (perBeat == 0 || inBar % perBeat == 0)
        return 1;
    if (HasEighths(inResolution))
        return 2;
    const int64_t inBeat = inBar % perBeat;
    // Ticks between two sixteenths: at 32, perBeat is 8 and step 2, so tick 2 is a sixteenth and
    // tick 3 a thirty-second. The lower bound of 1 keeps the modulo below valid when the division
    // gives 0, as at resolution 10.
    const int32_t step = std::max(1, inResolution % 3 == 0 ? perBeat / 3 : perBeat / 4);
    return inBeat % step == 0 ? 3 : 4;
}

Levels TickLines(int32_t inResolution, int32_t inTicks, double inWidth)
{
    Levels levels{true, false, false, false, false};
    if (inResolution <= 0)
        return levels;
    const double room = 0.7 * inWidth;
    // At width 600 there is room for 420 pixels. With 32 ticks at resolution 16, 8 beats need 240
    // and fit, but 32 sixteenths need 960, so lines stop at the beats.
    if (Beats(inResolution, inTicks) * double{kTickPixels} > room)
        return levels;
    levels[1] = true;
    if (HasEighths(inResolution))
    {
        levels[2] = inTicks * double{kTickPixels} <= room;
        return levels;
    }
    if (SixteenthTicks(inResolution, inTicks) * double{kTickPixels} > room)
        return levels;
    levels[3] = true;
    levels[4] = HasThirtySeconds(inResolution) && inTicks * double{kTickPixels} <= room;
    return levels;
}

Levels TickLabels(int32_t inResolution, int32_t inTicks, double inMaxTime, double inWidth, double inShortLabel,
                  double inLongLabel)
{
    Levels levels{};
    if (inResolution <= 0)
        return levels;
    const double room = 0.3 * inWidth;
    // The integer division comes first, so a started last bar is not counted: 40 ticks at
    // resolution 16 count as 2 bars.
    if (inTicks / inResolution * inShortLabel > 0.85 * inWidth)
        return levels;
    levels[0] = true;
    if (Beats(inResolution, inTicks) * inShortLabel > room)
        return levels;
    levels[1] = true;
    if (HasEighths(inResolution))
    {
        levels[2] = inShortLabel * inMaxTime <= room;
        return levels;
    }
    if (SixteenthTicks(inResolution, inTicks) * inLongLabel > room)
        return levels;
    levels[3] = true;
    levels[4] = HasThirtySeconds(inResolution) && inLongLabel * inMaxTime <= room;
    return levels;
}

std::optional<std::string> TickLabel(int64_t inTick, int32_t inResolution)
{
    if (inResolution <= 0 || inTick < 0)
        return std::nullopt;
    const std::string bar = std::to_string(inTick / inResolution + 1);
    const int64_t j = inTick % inResolution;
    if (j == 0)
        return bar;
    const auto joined = [&bar](int64_t inBeat, int64_t inSub)
    {
        std::string text = bar + "." + std::to_string(inBeat);
        return inSub == 0 ? text : text + "." + std::to_string(inSub);
    };
    switch (inResolution)
    {
    case 4:
        return joined(j + 1, 0);
    case 8:
        return j % 2 == 0 ? std::optional<std::string>(joined(j / 2 + 1, 0)) : std::nullopt;
    case 12:
    case 16:
    {
        const int64_t perBeat = inResolution / 4;
        // Tick 22 at resolution 16 is in bar 2 with j = 6, which gives beat 2, subdivision 3 and
        // the text "2.2.3". On the beat itself the 0 leaves the third number out.
        return joined(j / perBeat + 1, j % perBeat == 0 ? 0 : j % perBeat + 1);
    }
    case 24:
    case 32:
    {
        const int64_t perBeat = inResolution / 4;
        const int64_t k = j % perBeat;
        if (k % 2 != 0)
            return std::nullopt;
        return joined(j / perBeat + 1, k == 0 ? 0 : k / 2 + 1);
    }
    default:
        return std::nullopt;
    }
}
} // namespace Talvesk::JuceTalveskLib::Widgets::SyncedRulerScale
