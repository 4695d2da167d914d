/*
 * Finds an attribute on a node or else on its style node and, for the numeric readers, evaluates
 * its text as an arithmetic expression and narrows the double to the wanted type. The limits of
 * the target type are checked on the double before the cast, because casting an out-of-range
 * double is undefined behaviour. An absent attribute leads to a default, an empty optional or an
 * exception, depending on the reader. The child range filters the sibling list while it is walked
 * and copies no nodes.
 */
#include "basictools/xml/XMLUtils.h"

#include "basictools/exception/CException.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace Talvesk::XMLUtils
{
namespace
{
std::string_view NameOf(const Node* inNode)
{
    return {inNode->name(), inNode->name_size()};
}

std::string_view ValueOf(const Attribute* inAttribute)
{
    return {inAttribute->value(), inAttribute->value_size()};
}

// Attributes are tested in document order, so the first of several with the same name wins. The
// pointer belongs to the document and is valid only as long as that lives.
const Attribute* FindOwn(const Node* inNode, std::string_view inName)
{
    for (const Attribute* a = inNode->first_attribute(); a; a = a->next_attribute())
    {
        if (inName.empty() || std::string_view(a->name(), a->name_size()) == inName)
            return a;
    }
    return nullptr;
}

std::string ContextPrefix(std::string_view inContext)
{
    return inContext.empty() ? std::string() : std::string(inContext) + ": ";
}

// Being noreturn, it lets callers use the attribute after their null check without a return of
// their own.
[[noreturn]] void ThrowMissing(std::string_view inName, std::string_view inContext)
{
    THROW_EXCEPTION(ContextPrefix(inContext)
                    << "Attribute (" << inName << ") required not defined");
}

// Decimal text of a whole number held in a double, also outside the 64-bit range.
std::string WholeNumberText(double inValue)
{
    // The bounds lie just inside the signed 64-bit limit of about 9.223e18, so the cast is always
    // defined. A larger number such as 1e19 is printed by snprintf, and 512 characters hold even
    // the largest double, which has 309 digits.
    if (inValue > -9.2e18 && inValue < 9.2e18)
        return std::to_string(static_cast<long long>(inValue));
    char text[512];
    std::snprintf(text, sizeof(text), "%.0f", inValue);
    return text;
}

// Shortest text that reads back as the same number, whatever the numeric locale.
std::string ShortestText(double inValue)
{
    char text[64];
    // to_chars writes no terminator, so the end comes from result.ptr. A float limit arrives
    // widened to double and shows it: 0.1f is printed as 0.10000000149011612.
    const auto result = std::to_chars(text, text + sizeof(text), inValue);
    return std::string(text, result.ptr);
}

// The value converted toward zero. Values above the maximum are refused before the conversion,
// and values below the 32-bit range saturate, so no out-of-range conversion ever happens.
int32_t ToCheckedInt(double inValue, std::string_view inPrefix, std::string_view inName,
                     int32_t inMax)
{
    // NaN compares false with everything, so it would slip past both range checks below and reach
    // the cast.
    if (std::isnan(inValue))
        THROW_EXCEPTION(inPrefix << "attribute " << inName << " is not a number");
    const double whole = std::trunc(inValue);
    // The fraction is dropped before the comparison: with a maximum of 10, the value 10.9 passes
    // as 10 and 11.0 throws.
    if (whole > static_cast<double>(inMax))
        THROW_EXCEPTION(inPrefix << "attribute " << inName << " too big: " << WholeNumberText(whole)
                                 << " (max " << inMax << ")");
    if (whole < static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(whole);
}

// As ToCheckedInt for the unsigned form: negative values wrap as 64-bit integers would.
uint64_t ToCheckedSize(double inValue, std::string_view inName, uint64_t inMax)
{
    if (std::isnan(inValue))
        THROW_EXCEPTION("attribute " << inName << " is not a number");
    const double whole = std::trunc(inValue);
    constexpr double kTwoTo64 = 18446744073709551616.0;
    constexpr double kMinInt64 = -9223372036854775808.0;
    // The type limit is tested apart from inMax, since the cast below is undefined from 2^64
    // upwards.
    if (whole >= kTwoTo64)
        THROW_EXCEPTION("attribute " << inName << " too big: " << WholeNumberText(whole) << " (max "
                                     << inMax << ")");
    uint64_t value;
    // Negative values go through int64_t because a direct cast to unsigned would be undefined. So
    // -1 becomes 18446744073709551615, which any smaller inMax refuses, and values under the
    // signed minimum all become 9223372036854775808. A value of -0.5 truncates to negative zero,
    // takes the first branch and gives 0.
    if (whole >= 0.0)
        value = static_cast<uint64_t>(whole);
    else if (whole >= kMinInt64)
        value = static_cast<uint64_t>(static_cast<int64_t>(whole));
    else
        value = static_cast<uint64_t>(std::numeric_limits<int64_t>::min());
    // Compared as integers, since a large inMax could be rounded if it were converted to double.
    if (value > inMax)
        THROW_EXCEPTION("attribute " << inName << " too big: " << value << " (max " << inMax
                                     << ")");
    return value;
}

bool Matches(const Node* inNode, std::string_view inName)
{
    return inNode->type() == rapidxml::node_element && (inName.empty() || NameOf(inNode) == inName);
}

// The start node itself is tested too, so a caller that wants to advance must pass the next
// sibling. Text and comment nodes are skipped, and null means that no match is left.
Node* FirstMatching(Node* inNode, std::string_view inName)
{
    while (inNode && !Matches(inNode, inName))
        inNode = inNode->next_sibling();
    return inNode;
}
} // namespace

const Attribute* FindAttribute(std::string_view inName, const Node* inNode, const Node* inStyleNode)
{
    if (!inNode)
        THROW_EXCEPTION("Node null when accessing to attribute " << inName);
    // An own attribute hides the style's even when its value is empty. Only the style node may be
    // null.
    if (const Attribute* own = FindOwn(inNode, inName))
        return own;
    return inStyleNode ? FindOwn(inStyleNode, inName) : nullptr;
}

std::optional<double> GetExpressionAttribute(std::string_view inName, const Node* inNode,
                                             const Node* inStyleNode)
{
    const Attribute* attribute = FindAttribute(inName, inNode, inStyleNode);
    if (!attribute)
        return std::nullopt;
    return ArithmeticExpression::Evaluate(ValueOf(attribute));
}

int32_t GetIntAttribute(std::string_view inName, const Node* inNode, const Node* inStyleNode,
                        int32_t inDefault, int32_t inMax)
{
    const std::optional<double> value = GetExpressionAttribute(inName, inNode, inStyleNode);
    // The default is returned as it is, without a check against inMax.
    if (!value)
        return inDefault;
    return ToCheckedInt(*value, "", inName, inMax);
}

uint64_t GetOptionalSizeAttribute(std::string_view inName, const Node* inNode,
                                  const Node* inStyleNode, uint64_t inDefault,
                                  ExpressionVariables inVariables, uint64_t inMax)
{
    const Attribute* attribute = FindAttribute(inName, inNode, inStyleNode);
    if (!attribute)
        return inDefault;
    return ToCheckedSize(ArithmeticExpression::Evaluate(ValueOf(attribute), inVariables), inName,
                         inMax);
}

std::optional<float> GetOptionalFloatAttribute(std::string_view inName, const Node* inNode,
                                               const Node* inStyleNode,
                                               ExpressionVariables inVariables, float inMax)
{
    const Attribute* attribute = FindAttribute(inName, inNode, inStyleNode);
    if (!attribute)
        return std::nullopt;
    const double value = ArithmeticExpression::Evaluate(ValueOf(attribute), inVariables);
    // Must come before the comparisons, which are false for NaN and would let it through as a
    // result.
    if (std::isnan(value))
        THROW_EXCEPTION("attribute " << inName << " is not a number");
    // Compared before narrowing, so that rounding cannot hide an excess: with a maximum of 1, the
    // value 1.00000001 throws, although as a float it would be exactly 1.
    if (value > static_cast<double>(inMax))
        THROW_EXCEPTION("attribute " << inName << " too big: " << ShortestText(value) << " (max "
                                     << ShortestText(static_cast<double>(inMax)) << ")");
    // Below the float range the value saturates rather than overflowing the conversion.
    constexpr double kLowest = static_cast<double>(std::numeric_limits<float>::lowest());
    return value < kLowest ? std::numeric_limits<float>::lowest() : static_cast<float>(value);
}

std::optional<int32_t> GetOptionalIntAttribute(std::string_view inName, const Node* inNode,
                                               const Node* inStyleNode,
                                               ExpressionVariables inVariables, int32_t inMax)
{
    const Attribute* attribute = FindAttribute(inName, inNode, inStyleNode);
    if (!attribute)
        return std::nullopt;
    return ToCheckedInt(ArithmeticExpression::Evaluate(ValueOf(attribute), inVariables), "",
                        inName, inMax);
}

float GetFloatAttributeWithVariables(std::string_view inName, const Node* inNode,
                                     const Node* inStyleNode, float inDefault,
                                     ExpressionVariables inVariables, float inMax)
{
    // Only an absent attribute yields the default; a bad value still throws.
    return GetOptionalFloatAttribute(inName, inNode, inStyleNode, inVariables, inMax)
        .value_or(inDefault);
}

int32_t GetIntAttributeWithVariables(std::string_view inName, const Node* inNode,
                                     const Node* inStyleNode, int32_t inDefault,
                                     ExpressionVariables inVariables, int32_t inMax)
{
    return GetOptionalIntAttribute(inName, inNode, inStyleNode, inVariables, inMax)
        .value_or(inDefault);
}

bool GetBoolAttributeWithVariables(std::string_view inName, const Node* inNode,
                                   const Node* inStyleNode, bool inDefault,
                                   ExpressionVariables inVariables, bool inMax)
{
    const Attribute* attribute = FindAttribute(inName, inNode, inStyleNode);
    if (!attribute)
        return inDefault;
    const double number = ArithmeticExpression::Evaluate(ValueOf(attribute), inVariables);
    // Nothing is truncated, so 0.5 counts as true. NaN counts as false here, while the other
    // bounded readers throw on it.
    const bool value = number != 0.0 && !std::isnan(number);
    if (value && !inMax)
        THROW_EXCEPTION("attribute " << inName << " too big: 1 (max 0)");
    return value;
}

bool HasAttributeWithPrefix(std::string_view inPrefix, const Node* inNode,
                            const Node* inStyleNode)
{
    // Null nodes are skipped rather than refused, unlike in FindAttribute. An empty prefix matches
    // as soon as either node has an attribute.
    for (const Node* node : {inNode, inStyleNode})
    {
        if (!node)
            continue;
        for (const Attribute* a = node->first_attribute(); a; a = a->next_attribute())
            if (std::string_view(a->name(), a->name_size()).starts_with(inPrefix))
                return true;
    }
    return false;
}

int32_t GetRequiredIntAttribute(std::string_view inName, const Node* inNode,
                                const Node* inStyleNode, ExpressionVariables inVariables,
                                std::string_view inContext, int32_t inMax)
{
    const Attribute* attribute = FindAttribute(inName, inNode, inStyleNode);
    if (!attribute)
        ThrowMissing(inName, inContext);
    const double value = ArithmeticExpression::Evaluate(ValueOf(attribute), inVariables);
    return ToCheckedInt(value, std::string(inContext) + ": ", inName, inMax);
}

std::string GetRequiredAttributeWithConstants(std::string_view inName, const Node* inNode,
                                              const Node* inStyleNode, std::string_view inContext,
                                              const ConstantTable& inConstants,
                                              bool inSubstitutionMode)
{
    const Attribute* attribute = FindAttribute(inName, inNode, inStyleNode);
    if (!attribute)
        ThrowMissing(inName, inContext);
    const std::string value(ValueOf(attribute));
    return inSubstitutionMode ? ReplaceConstantsInString(value, inConstants)
                              : GetConstantValue(value, inConstants);
}

// The first match is looked up once here, so begin() and empty() cost nothing, and a null parent
// gives an empty range. It is set in the body because mFirst is declared before mName, which the
// search needs already constructed. Iterators from begin() point at mName, so the range must
// outlive them.
NamedChildRange::NamedChildRange(const Node* inParent, std::string_view inName) : mName(inName)
{
    if (inParent)
        mFirst = FirstMatching(inParent->first_node(), mName);
}

NamedChildRange::Iterator& NamedChildRange::Iterator::operator++()
{
    // The next sibling is read from the current node, so a loop must not detach that node before
    // advancing. After the last match mNode is null, which equals end(), and further increments
    // change nothing.
    if (mNode)
        mNode = FirstMatching(mNode->next_sibling(), mName ? std::string_view(*mName) : "");
    return *this;
}

NamedChildRange MakeNamedChildRange(const Node* inNode, std::string_view inName)
{
    return NamedChildRange(inNode, inName);
}
} // namespace Talvesk::XMLUtils
