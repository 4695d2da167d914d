/*
 * Rounds by printing a number and parsing the text back, and builds the remainder and the snapping
 * on that one rounding.
 */
#include "jucetalvesklib/src/widgets/sliders/PrecisionRemainder.h"

#include <charconv>
#include <string>

#include "basictools/math/mapping/ValueMapping.h"

namespace Talvesk::JuceTalveskLib
{
float RoundAtPrecision(float inValue, int32_t inPrecision)
{
    const std::string text = MappingTools::FormatParamValue(inValue, inPrecision);
    // The text is written in the C locale; read it back the same way, whatever the host set.
    float value = 0.0f;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text that does not parse as a number leaves the value unrounded.
    return result.ec == std::errc() ? value : inValue;
}

float GetPrecisionRemainder(float inValue, int32_t inPrecision, int32_t inFinePrecision)
{
    // 0.127 with precisions 1 and 3 gives 0.127 - 0.1 = 0.027.
    return RoundAtPrecision(inValue, inFinePrecision) - RoundAtPrecision(inValue, inPrecision);
}

float SnapMappedValue(float inValue, int32_t inPrecision, int32_t inFinePrecision, bool inFine,
                      float inRemainder)
{
    if (inFine)
        return RoundAtPrecision(inValue, inFinePrecision);
    const float main = RoundAtPrecision(inValue, inPrecision);
    // A coarse 0.38 at precision 1 with a remainder of 0.027 gives 0.4 + 0.027 = 0.427.
    return inRemainder != 0.0f ? main + inRemainder : main;
}
} // namespace Talvesk::JuceTalveskLib
