/*
 * Turns the text of shadow attributes into pixel offsets and placement numbers. Of the two offset
 * parsers, one fills in or ignores parts while the other insists on two; both evaluate each part
 * as an expression and cut the result toward zero. The bar and ring placement words go through one
 * shared parser that differs only in its message.
 */
#include "jucetalvesklib/src/widgets/sliders/SliderShadowAttributes.h"

#include "basictools/exception/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"

#include <algorithm>
#include <vector>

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
    // Text after a second comma is ignored, so "3,4,5" gives 3,4.
    const std::string second =
        inText.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1);
    return {x, static_cast<int>(ArithmeticExpression::Evaluate(second))};
}

juce::Point<int> ParseShadowOffsetPair(const std::string& inText)
{
    if (inText.empty())
        return {};
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= inText.size())
    {
        // Empty pieces are dropped before the count: ",3,,4" passes as 3,4, while "3," has one
        // piece and is refused.
        const size_t comma = std::min(inText.find(',', start), inText.size());
        if (comma > start)
            pieces.push_back(inText.substr(start, comma - start));
        start = comma + 1;
    }
    if (pieces.size() != 2)
        THROW_EXCEPTION("shadow offset '" << inText << "' must be two expressions: x,y");
    // If both expressions are bad, the exception for y is the one that gets out.
    const int y = static_cast<int>(ArithmeticExpression::Evaluate(pieces[1]));
    const int x = static_cast<int>(ArithmeticExpression::Evaluate(pieces[0]));
    return {x, y};
}

// Returns a plain number so that it fits the parser pointer PlacementRow takes.
int32_t ParseBarShadowPosition(const std::string& inText, const std::string& inContext)
{
    return static_cast<int32_t>(ParseShadowPlacement(inText, inContext, "shadow position"));
}

int32_t ParseRingShadowPosition(const std::string& inText, const std::string& inContext)
{
    return static_cast<int32_t>(ParseShadowPlacement(inText, inContext, "ring shadow position"));
}

// The numbers stay within 0 to 2, the range AddPlacementAttribute clamps to.
int32_t ParseCenterShadowPosition(const std::string& inText, const std::string& inContext)
{
    if (inText == "under-everything")
        return 0;
    if (inText == "over-outlines")
        return 1;
    if (inText == "over-outlines-ring")
        return 2;
    THROW_EXCEPTION(inContext << ": unknown center-shadow-position : '" << inText << "'");
}

// The match is exact, so a capital letter or a stray space makes the word unknown.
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
