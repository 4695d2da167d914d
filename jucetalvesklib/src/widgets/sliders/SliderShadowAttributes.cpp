#include "jucetalvesklib/src/widgets/sliders/SliderShadowAttributes.h"

#include "basictools/exception/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"

namespace Talvesk::JuceTalveskLib
{
juce::Point<int> ParseShadowOffset(const std::string& inText)
{
    if (inText.empty())
        return {};
    const size_t comma = inText.find(',');
    const std::string first = inText.substr(0, comma);
    const int x = static_cast<int>(ArithmeticExpression::Evaluate(first));
    if (comma == std::string::npos)
        return {x, 0};
    const size_t next = inText.find(',', comma + 1);
    const std::string second =
        inText.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1);
    return {x, static_cast<int>(ArithmeticExpression::Evaluate(second))};
}

ShadowPlacement ParseShadowPlacement(const std::string& inText, const std::string& inElement,
                                     const std::string& inWhat)
{
    if (inText == "all")
        return ShadowPlacement::All;
    if (inText == "foreground")
        return ShadowPlacement::Foreground;
    if (inText == "background")
        return ShadowPlacement::Background;
    THROW_EXCEPTION(inElement << ": unknown " << inWhat << " : '" << inText << "'");
}
} // namespace Talvesk::JuceTalveskLib
