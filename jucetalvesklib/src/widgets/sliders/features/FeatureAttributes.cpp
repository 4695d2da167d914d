/*
 * Finds a parameter by its title and turns hexadecimal text into a colour for the slider features,
 * both reporting failure through the return value rather than by throwing.
 */
#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

#include <algorithm>
#include <cctype>

#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"

namespace Talvesk::JuceTalveskLib::SliderFeatureDetail
{
int32_t IndexOfTitle(const UI::ParametersAttributes& inParams, const char* inTitle)
{
    const auto found = std::find(inParams.mTitles.begin(), inParams.mTitles.end(), inTitle);
    return found == inParams.mTitles.end() ? -1
                                           : static_cast<int32_t>(found - inParams.mTitles.begin());
}

std::optional<juce::Colour> ParseHexColour(const std::string& inText)
{
    size_t start = 0;
    if (inText.size() > 2 && inText[0] == '0' && (inText[1] == 'x' || inText[1] == 'X'))
        start = 2;
    else if (!inText.empty() && inText[0] == '#')
        start = 1;
    // Eight digits fill the 32 bits of value, so longer text is refused before the shifts could
    // drop its leading digits.
    const size_t digits = inText.size() - start;
    if (digits == 0 || digits > 8)
        return std::nullopt;
    uint32_t value = 0;
    for (size_t i = start; i < inText.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(inText[i]);
        if (std::isxdigit(c) == 0)
            return std::nullopt;
        const uint32_t digit = std::isdigit(c) != 0 ? c - '0' : (std::tolower(c) - 'a' + 10u);
        // "#80ff0000" becomes 0x80ff0000, while "#336699" becomes 0x00336699, which is fully
        // transparent, since six digits leave the alpha at 0.
        value = (value << 4u) | digit;
    }
    return juce::Colour(value);
}
} // namespace Talvesk::JuceTalveskLib::SliderFeatureDetail
