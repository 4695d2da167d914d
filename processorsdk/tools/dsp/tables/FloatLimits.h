#pragma once
// Floating-point limits shared by the generators.

namespace Talvesk::dsp::tables
{
/// The largest float below 1 (1 - 2^-24, 0.99999994): the next float from 1 towards 0. Phases
/// and function-generator outputs are limited to it so that they stay below 1.
inline constexpr float LargestBelowOne = 0x1.fffffep-1f;
} // namespace Talvesk::dsp::tables
