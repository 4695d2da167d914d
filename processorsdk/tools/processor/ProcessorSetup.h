#pragma once
// Sample-rate range and block-size rule of the engines of this library.
#include <cstdint>

namespace Talvesk::Processor
{
inline constexpr float kMinSupportedSampleRate = 44100.0f;
inline constexpr float kMaxSupportedSampleRate = 192000.0f;

// True for a finite rate inside the supported range; the engine refuses to set up otherwise,
// since rendering at a clamped rate would play at the wrong pitch.
bool IsSupportedSampleRate(float inSampleRate);

// A rate above the range or not a number becomes the maximum, one below it the minimum.
float ClampSampleRate(float inSampleRate);

// The multiple of 4 samples nearest to 44/44100 s at the clamped rate, at least 4: 44 at
// 44100 Hz, 48 at 48000, 96 at 96000, 192 at 192000.
uint32_t BlockSizeForSampleRate(float inSampleRate);
} // namespace Talvesk::Processor
