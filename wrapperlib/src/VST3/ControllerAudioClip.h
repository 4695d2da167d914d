#pragma once
// The soft clipper's look at a stereo bus: both channels of a block in one pass, so that the
// usual block, with every sample within the knee, costs one scan and no clipping.
#include <cstdint>

namespace Talvesk::WrapperLib
{
// Whether the processor can take the eight-lane scan (asked once).
bool HasWideKneeScan();
// Whether every sample of both channels is a number within the clipper's knee (NaN is not),
// as IsWithinSoftClipKnee answers for each channel. inWide takes the eight-lane scan, only
// where HasWideKneeScan() said so.
bool IsStereoWithinSoftClipKnee(const float* inLeft, const float* inRight, int32_t inCount,
                                bool inWide);
} // namespace Talvesk::WrapperLib
