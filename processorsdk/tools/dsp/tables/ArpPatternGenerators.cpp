#include "processorsdk/tools/dsp/tables/ArpPatternGenerators.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace Talvesk::dsp::tables
{
namespace
{
using Positions = std::vector<uint16_t>;

void Append(Positions& outPositions, std::initializer_list<int> inSteps)
{
    for (const int step : inSteps)
        outPositions.push_back(static_cast<uint16_t>(step));
}

void AppendAscending(int inCount, Positions& outPositions)
{
    for (int i = 0; i < inCount; ++i)
        outPositions.push_back(static_cast<uint16_t>(i));
}

// 0, n-1, 1, n-1, ..., n-2, n-1; one note: 0.
void AlternateWithLast(uint16_t inCount, Positions& outPositions, uint32_t& /*ioRandom*/)
{
    outPositions.clear();
    const int n = inCount;
    if (n == 1)
        outPositions.push_back(0);
    for (int i = 0; i + 1 < n; ++i)
        Append(outPositions, {i, n - 1});
}

// 0, 1, 0, 2, ..., 0, n-1; one note: 0.
void AlternateWithFirst(uint16_t inCount, Positions& outPositions, uint32_t& /*ioRandom*/)
{
    outPositions.clear();
    const int n = inCount;
    if (n == 1)
        outPositions.push_back(0);
    for (int i = 1; i < n; ++i)
        Append(outPositions, {0, i});
}

// The cycle of AlternateWithLast with its last step moved to the front.
void LastThenAlternate(uint16_t inCount, Positions& outPositions, uint32_t& ioRandom)
{
    AlternateWithLast(inCount, outPositions, ioRandom);
    if (outPositions.size() > 1)
        std::rotate(outPositions.begin(), outPositions.end() - 1, outPositions.end());
}

// Pairs (r, r+2); three notes: 0, 2, 1.
void PairsSkipOne(uint16_t inCount, Positions& outPositions, uint32_t& /*ioRandom*/)
{
    outPositions.clear();
    const int n = inCount;
    if (n <= 2)
        return AppendAscending(n, outPositions);
    if (n == 3)
        return Append(outPositions, {0, 2, 1});
    for (int r = 0; r + 2 < n; ++r)
        Append(outPositions, {r, r + 2});
}

// Outside inwards: 0, n-1, 1, n-2, ...
void OutsideIn(uint16_t inCount, Positions& outPositions, uint32_t& /*ioRandom*/)
{
    outPositions.clear();
    const int n = inCount;
    for (int i = 0; i < n; ++i)
        outPositions.push_back(static_cast<uint16_t>(i % 2 == 0 ? i / 2 : n - (i + 1) / 2));
}

// Groups of three notes (r, r+1, r+2) and their variants, r = 0 ... n-3.
template <int A, int B, int C, int D = -1>
void SlidingGroups(uint16_t inCount, Positions& outPositions, uint32_t& /*ioRandom*/)
{
    outPositions.clear();
    const int n = inCount;
    if (n <= 2)
        return AppendAscending(n, outPositions);
    for (int r = 0; r + 2 < n; ++r)
    {
        Append(outPositions, {r + A, r + B, r + C});
        if constexpr (D >= 0)
            outPositions.push_back(static_cast<uint16_t>(r + D));
    }
}

// Groups (0, 1, r+2), (0, r+1, r+2) and (0, r+2, r+1): the first note anchors every group.
template <int B, int C, bool SecondSlides>
void AnchoredGroups(uint16_t inCount, Positions& outPositions, uint32_t& /*ioRandom*/)
{
    outPositions.clear();
    const int n = inCount;
    if (n <= 2)
        return AppendAscending(n, outPositions);
    for (int r = 0; r + 2 < n; ++r)
        Append(outPositions, {0, SecondSlides ? r + B : B, r + C});
}

// Groups (0, 0, i+2, 0, 0, i+1); two notes: 0, 0, 1; one note: 0.
void RepeatedFirst(uint16_t inCount, Positions& outPositions, uint32_t& /*ioRandom*/)
{
    outPositions.clear();
    const int n = inCount;
    if (n == 1)
        return Append(outPositions, {0});
    if (n == 2)
        return Append(outPositions, {0, 0, 1});
    for (int i = 0; i + 2 < n; ++i)
        Append(outPositions, {0, 0, i + 2, 0, 0, i + 1});
}

// Groups (r+3, r+1, r+2, r+3, r, r+2, r+3, r+1); three notes: 1, 2, 0, 2, 1.
void TopWeave(uint16_t inCount, Positions& outPositions, uint32_t& /*ioRandom*/)
{
    outPositions.clear();
    const int n = inCount;
    if (n <= 2)
        return AppendAscending(n, outPositions);
    if (n == 3)
        return Append(outPositions, {1, 2, 0, 2, 1});
    for (int r = 0; r + 3 < n; ++r)
        Append(outPositions, {r + 3, r + 1, r + 2, r + 3, r, r + 2, r + 3, r + 1});
}

// Groups (r, r+1, r+4, r+3, r+2, r+4); four notes: 0, 1, 3, 2, 1, 3; three: 0, 1, 2, 1, 0, 2.
void FiveNoteWeave(uint16_t inCount, Positions& outPositions, uint32_t& /*ioRandom*/)
{
    outPositions.clear();
    const int n = inCount;
    if (n <= 2)
        return AppendAscending(n, outPositions);
    if (n == 3)
        return Append(outPositions, {0, 1, 2, 1, 0, 2});
    if (n == 4)
        return Append(outPositions, {0, 1, 3, 2, 1, 3});
    for (int r = 0; r + 4 < n; ++r)
        Append(outPositions, {r, r + 1, r + 4, r + 3, r + 2, r + 4});
}

// Groups (0, 0, i+3, 0, i+1, 0, i+1, i+2); short counts have their own cycles.
void FirstPedal(uint16_t inCount, Positions& outPositions, uint32_t& /*ioRandom*/)
{
    outPositions.clear();
    const int n = inCount;
    if (n == 1)
        return Append(outPositions, {0});
    if (n == 2)
        return Append(outPositions, {0, 0, 1, 0, 1, 0, 1, 1});
    if (n == 3)
        return Append(outPositions, {0, 0, 2, 0, 1, 0, 1, 2});
    for (int i = 0; i + 3 < n; ++i)
        Append(outPositions, {0, 0, i + 3, 0, i + 1, 0, i + 1, i + 2});
}

// Groups (r, r+1, r+2, r+1, r, r+2, r+1, r+3); three notes: 0, 1, 2, 1, 0, 2, 1, 2.
void RollingGroups(uint16_t inCount, Positions& outPositions, uint32_t& /*ioRandom*/)
{
    outPositions.clear();
    const int n = inCount;
    if (n <= 2)
        return AppendAscending(n, outPositions);
    if (n == 3)
        return Append(outPositions, {0, 1, 2, 1, 0, 2, 1, 2});
    for (int r = 0; r + 3 < n; ++r)
        Append(outPositions, {r, r + 1, r + 2, r + 1, r, r + 2, r + 1, r + 3});
}

void Ascending(uint16_t inCount, Positions& outPositions, uint32_t& /*ioRandom*/)
{
    outPositions.clear();
    AppendAscending(inCount, outPositions);
}

void Descending(uint16_t inCount, Positions& outPositions, uint32_t& /*ioRandom*/)
{
    outPositions.clear();
    for (int i = inCount - 1; i >= 0; --i)
        outPositions.push_back(static_cast<uint16_t>(i));
}

// Fisher-Yates from the last position down with the caller's xorshift state, so that every
// cycle gets a fresh order and one engine seed reproduces them all.
void RandomOrder(uint16_t inCount, Positions& outPositions, uint32_t& ioRandom)
{
    Ascending(inCount, outPositions, ioRandom);
    uint32_t state = ioRandom != 0 ? ioRandom : 0x9E3779B9u;
    for (int j = inCount - 1; j >= 1; --j)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const auto other = static_cast<size_t>(std::lround(state * 0x1p-32 * j));
        std::swap(outPositions[static_cast<size_t>(j)], outPositions[other]);
    }
    ioRandom = state;
}
} // namespace

constinit const std::array<ArpPatternFunction, ArpPatternCount> ArpPatternGenerators{
    &AlternateWithLast,           // 0
    &AlternateWithFirst,          // 1
    &LastThenAlternate,           // 2
    &PairsSkipOne,                // 3
    &OutsideIn,                   // 4
    &SlidingGroups<0, 1, 2>,      // 5
    &SlidingGroups<0, 2, 1, 2>,   // 6
    &RepeatedFirst,               // 7
    &AnchoredGroups<1, 2, false>, // 8
    &AnchoredGroups<1, 2, true>,  // 9
    &AnchoredGroups<2, 1, true>,  // 10
    &TopWeave,                    // 11
    &FiveNoteWeave,               // 12
    &FirstPedal,                  // 13
    &RollingGroups,               // 14
    &Ascending,                   // 15
    &Descending,                  // 16
    &RandomOrder,                 // 17
    &RandomOrder,                 // 18
};

ArpPatternFunction FindArpPattern(int32_t inKey)
{
    if (inKey < 0 || inKey >= ArpPatternCount)
        return nullptr;
    return ArpPatternGenerators[static_cast<size_t>(inKey)];
}
} // namespace Talvesk::dsp::tables
