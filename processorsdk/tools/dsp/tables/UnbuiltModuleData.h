#pragma once
// Load-time data of module kinds and features that this engine does not build. The library's
// module declarations carry it, so the library carries it too; no engine code reads any of it,
// and an engine without it would behave the same. Everything is constant-initialised.

#include "processorsdk/tools/dsp/tables/UnbuiltModuleParamNames.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace Talvesk::dsp::tables::unbuilt
{
/// Basic waveform table: three single-cycle frames (sine, triangle, square), frame after frame.
/// Sine sample i = sin(2 pi (i / 2048 - 1/4)) (-1 at 0, +1 at 1024); the triangle rises from -1
/// to +1 at 1024 and falls back; the square is +1 for the first half and -1 for the second.
inline constexpr uint32_t BasicWaveformFrameLength = 2048;
inline constexpr uint32_t BasicWaveformFrameCount = 3;
extern const std::array<float, BasicWaveformFrameCount * BasicWaveformFrameLength>
    BasicWaveformTable;

/// A chord as semitone offsets from its root, in the order the chord was declared.
struct ChordIntervals
{
    std::array<int32_t, 4> mOffsets;
    uint32_t mCount;
};

inline constexpr std::array<ChordIntervals, 12> ChordIntervalSets{{
    {{0}, 1},
    {{0, 7}, 2},
    {{0, 3, 7}, 3},
    {{0, 10, 3, 7}, 4},
    {{0, 14, 3, 7}, 4},
    {{0, 4, 7}, 3},
    {{0, 10, 4, 7}, 4},
    {{0, 11, 4, 7}, 4},
    {{0, 14, 4, 7}, 4},
    {{0, 14, 9, 4}, 4},
    {{0, 2, 7}, 3},
    {{0, 5, 7}, 3},
}};

/// Points of two table-mapping curves (strictly increasing, eleven points each).
inline constexpr std::array<float, 11> TableCurvePoints1{
    0.001f, 0.01f, 0.02f, 0.044f, 0.085f, 0.12f, 0.182f, 0.279f, 0.45f, 0.7f, 5.0f};
inline constexpr std::array<float, 11> TableCurvePoints2{0.0f,  0.02f, 0.08f, 0.16f, 0.4f, 1.0f,
                                                         1.08f, 1.12f, 1.16f, 1.28f, 2.0f};

/// Stereo spread positions for one to five voices, from -1 to 1; unused places are 0. The
/// four-voice set uses 0.3333 as declared, not 1/3.
inline constexpr std::array<std::array<float, 5>, 5> SpreadPositions{{
    {0.0f},
    {-1.0f, 1.0f},
    {-1.0f, 0.0f, 1.0f},
    {-1.0f, -0.3333f, 0.3333f, 1.0f},
    {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f},
}};

/// Two sizes and a flag.
struct SizeRecord
{
    uint32_t mFirstSize;
    uint32_t mSecondSize;
    bool mFlag;
};

inline constexpr std::array<SizeRecord, 4> SizeRecords{{
    {1024, 4, false},
    {4096, 8, false},
    {32768, 8, true},
    {65536, 8, true},
}};

inline constexpr std::array<uint32_t, 10> Sizes{3, 4, 6, 8, 12, 16, 32, 64, 128, 256};

/// 0.25, 0.5, then 1 to 48 in steps of 1.
inline constexpr std::array<float, 50> QuarterHalfThenWholeSteps = []
{
    std::array<float, 50> values{0.25f, 0.5f};
    for (uint32_t i = 2; i < values.size(); ++i)
        values[i] = static_cast<float>(i - 1);
    return values;
}();

/// Powers of two, 1/64 to 1.
inline constexpr std::array<float, 7> PowersOfTwoUpToOne{1.0f / 64, 1.0f / 32, 1.0f / 16, 1.0f / 8,
                                                         1.0f / 4,  1.0f / 2,  1.0f};
/// Powers of two, 1/16 to 4.
inline constexpr std::array<float, 7> PowersOfTwoUpToFour{1.0f / 16, 1.0f / 8, 1.0f / 4, 1.0f / 2,
                                                          1.0f,      2.0f,     4.0f};
/// Powers of two, 2 down to 1/256.
inline constexpr std::array<float, 10> PowersOfTwoDown{2.0f,       1.0f,      1.0f / 2,  1.0f / 4,
                                                       1.0f / 8,   1.0f / 16, 1.0f / 32, 1.0f / 64,
                                                       1.0f / 128, 1.0f / 256};

/// Every value from 1/32 to 2 that is a power of two, or 3/2 or 2/3 of one, ascending.
inline constexpr std::array<float, 19> StraightDottedTripletValues{
    1.0f / 32, 1.0f / 24, 3.0f / 64, 1.0f / 16, 1.0f / 12, 3.0f / 32, 1.0f / 8,
    1.0f / 6,  3.0f / 16, 1.0f / 4,  1.0f / 3,  3.0f / 8,  1.0f / 2,  2.0f / 3,
    3.0f / 4,  1.0f,      4.0f / 3,  3.0f / 2,  2.0f};
/// The first sixteen of StraightDottedTripletValues.
inline constexpr std::array<float, 16> StraightDottedTripletValuesShort = []
{
    std::array<float, 16> values{};
    for (uint32_t i = 0; i < values.size(); ++i)
        values[i] = StraightDottedTripletValues[i];
    return values;
}();

inline constexpr std::array<float, 6> SixZeros{};
inline constexpr std::array<float, 6> SixOnes{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

inline constexpr std::array<float, 8> OtherFloatList1{0.0f,   791.0f, 636.0f, 580.0f,
                                                      452.0f, 306.0f, 202.0f, 105.0f};
inline constexpr std::array<float, 3> OtherFloatList2{-18.0f, -14.0f, -8.0f};

/// Four-lane float and two-lane double constants.
inline constexpr std::array<float, 4> TinyFloatLanes{1e-12f, 1e-12f, 1e-12f, 1e-12f};
inline constexpr std::array<float, 4> TwelfthLanes{1.0f / 12, 1.0f / 12, 1.0f / 12, 1.0f / 12};
inline constexpr std::array<float, 4> TwoPiLanes{6.28318531f, 6.28318531f, 6.28318531f,
                                                 6.28318531f};
inline constexpr std::array<double, 2> TinyDoubleLanes{1e-12, 1e-12};

/// Two text constants: a character set (74 characters) and a punctuation set (13).
inline constexpr std::string_view CharacterSetText =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
inline constexpr std::string_view PunctuationText = "+,;:!?=<>#/\\\"";
} // namespace Talvesk::dsp::tables::unbuilt
