#pragma once
// The musical scale of the synced time rulers: bars of four beats cut into a resolution of
// ticks per bar (4, 6, 8, 12, 16, 24 or 32), the level of each tick (bar, beat, eighth,
// sixteenth, thirty-second), which levels get lines and labels at a width, and the labels.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace Talvesk::JuceTalveskLib::Widgets::SyncedRulerScale
{
constexpr int32_t kLevelCount = 5;
using Levels = std::array<bool, kLevelCount>;

// The resolution a discrete parameter index selects: 0 -> 32 ... 6 -> 4. An index outside the
// seven entries is kept to the nearest one; a non-finite one gives the first.
int32_t ResolutionForIndex(double inIndex);
// The tick count of a parameter-bound ruler: inLength counts thirty-seconds of a bar.
int32_t TickCount(int32_t inResolution, int32_t inLength);

// 0 bar, 1 beat, 2 eighth, 3 sixteenth, 4 thirty-second. A resolution below one tick per beat
// has bars and beats only; none at all, bars only.
int32_t TickLevel(int64_t inTick, int32_t inResolution);
// The levels that get lines: every visible tick needs 30 pixels of 70 % of the width.
Levels TickLines(int32_t inResolution, int32_t inTicks, double inWidth);
// The levels that get labels, with the widths of the texts "XX.X" and "X.X.X".
Levels TickLabels(int32_t inResolution, int32_t inTicks, double inMaxTime, double inWidth, double inShortLabel,
                  double inLongLabel);
// "B", "B.Q" or "B.Q.S" (bar, beat and subdivision from 1); none for ticks without a label.
std::optional<std::string> TickLabel(int64_t inTick, int32_t inResolution);
} // namespace Talvesk::JuceTalveskLib::Widgets::SyncedRulerScale
