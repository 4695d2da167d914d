#pragma once
// Precision snapping of mapped slider values. A coarse operation rounds a value at the main
// precision; the digits below it that a fine-tune drag or a typed value produced are kept aside
// as the remainder and added back, so a coarse drag does not throw them away.
#include <cstdint>

namespace Talvesk::JuceTalveskLib
{
// inValue printed at inPrecision decimals (automatic when negative) and read back as a number.
float RoundAtPrecision(float inValue, int32_t inPrecision);

// The part of inValue below the main precision that the fine precision still shows:
// RoundAtPrecision(inValue, inFinePrecision) - RoundAtPrecision(inValue, inPrecision).
float GetPrecisionRemainder(float inValue, int32_t inPrecision, int32_t inFinePrecision);

// A mapped value after snapping: at the fine precision in fine mode; otherwise at the main
// precision plus the remainder when there is one.
float SnapMappedValue(float inValue, int32_t inPrecision, int32_t inFinePrecision, bool inFine,
                      float inRemainder);
} // namespace Talvesk::JuceTalveskLib
