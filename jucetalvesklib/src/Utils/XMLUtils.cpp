/*
 * Looks an attribute up through FindAttribute, with the style node as second source, and turns its
 * text into a string, a boolean or a bounded number. Absence is settled first, by the caller's
 * default or an exception, so conversion starts only from an attribute that was found. Boolean
 * readers that accept constants meet in ParseWithNumbers, which replaces a constant's name by its
 * rounded number before the shared boolean parse. The functions keep no state between calls.
 */
#include "jucetalvesklib/src/Utils/XMLUtils.h"

#include <cmath>
#include <cstdio>

#include "basictools/exception/CException.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"

namespace Talvesk::XMLUtils
{
namespace
{
// The attribute must not be null. The stored size is used because rapidxml does not terminate
// values when it parses without string terminators.
std::string ValueOf(const Attribute* inAttribute)
{
    return {inAttribute->value(), inAttribute->value_size()};
}

// Being noreturn, it lets callers use the attribute right after their null check. An empty context
// drops the leading "<context>: " part.
[[noreturn]] void ThrowMissing(std::string_view inName, std::string_view inContext)
{
    if (inContext.empty())
        THROW_EXCEPTION("Attribute (" << inName << ") required not defined");
    THROW_EXCEPTION(inContext << ": Attribute (" << inName << ") required not defined");
}

// The largest double has 309 digits before the point; with sign, point, six decimals and
// terminator that makes 318 characters, so 400 hold any value.
std::string SixDecimals(double inValue)
{
    char text[400];
    std::snprintf(text, sizeof(text), "%f", inValue);
    return text;
}

// A value that names a numeric constant, bare or as one reference, becomes that number rounded
// half away from zero; the text is then read as a boolean.
bool ParseWithNumbers(const std::string& inValue, std::string_view inNodeName,
                      std::string_view inAttributeName, const ExpressionVariableHashMap& inNumbers)
{
    // Strips one enclosing reference: "${ON}" has five characters, so substr(2, 2) leaves "ON".
    // Text such as "${A}${B}" is stripped to "A}${B", which is then looked up as one name.
    std::string key = inValue;
    if (key.size() >= 3 && key.starts_with("${") && key.ends_with('}'))
        key = key.substr(2, key.size() - 3);
    // Without a matching constant the untouched text is parsed, not the stripped key.
    const auto found = inNumbers.find(key);
    if (found == inNumbers.end())
        return xml_tools::ParseBool(inValue, inNodeName, inAttributeName);
    // A constant of 0.6 becomes "1" and one of 0.4 becomes "0". A constant of 2 gives "2", which
    // is not a boolean text.
    const double rounded = std::round(found->second);
    // The bound lies below 2^63 (about 9.22e18), so the cast to long long further down stays
    // defined. Writing the test negated also sends NaN this way, since every comparison with NaN
    // is false.
    if (!(std::fabs(rounded) < 9.0e18))
        return xml_tools::ParseBool(SixDecimals(rounded), inNodeName, inAttributeName);
    return xml_tools::ParseBool(std::to_string(static_cast<long long>(rounded)), inNodeName,
                                inAttributeName);
}

// A null node yields an empty name, as the name serves only to describe the value to the parser.
std::string NodeNameOf(const Node* inNode)
{
    return inNode ? std::string(inNode->name(), inNode->name_size()) : std::string();
}
} // namespace

// The full name is built before the null check because the error text quotes it. A null node
// throws even when a style node is given.
const Attribute* FindAttributeWithPrefix(std::string_view inName, const Node* inNode,
                                         const Node* inStyleNode, std::string_view inPrefix)
{
    const std::string full = std::string(inPrefix) + std::string(inName);
    if (inNode == nullptr)
        THROW_EXCEPTION("Node null when accessing to attribute " << full);
    return FindAttribute(full, inNode, inStyleNode);
}

std::string GetRequiredAttribute(std::string_view inName, const Node* inNode,
                                 const Node* inStyleNode, std::string_view inContext)
{
    const Attribute* attribute = FindAttribute(inName, inNode, inStyleNode);
    if (attribute == nullptr)
        ThrowMissing(inName, inContext);
    return ValueOf(attribute);
}

std::string GetAttributeOr(std::string_view inName, const Node* inNode, const Node* inStyleNode,
                           std::string_view inDefault)
{
    const Attribute* attribute = FindAttribute(inName, inNode, inStyleNode);
    return attribute ? ValueOf(attribute) : std::string(inDefault);
}

// The default is returned as it is; only text that is present gets parsed, so a malformed value
// never falls back to the default.
bool GetBoolAttribute(std::string_view inName, const Node* inNode, const Node* inStyleNode,
                      bool inDefault)
{
    const Attribute* attribute = FindAttribute(inName, inNode, inStyleNode);
    if (attribute == nullptr)
        return inDefault;
    return xml_tools::ParseBool(ValueOf(attribute), NodeNameOf(inNode), inName);
}

bool GetBoolAttributeWithConstants(std::string_view inName, const Node* inNode,
                                   const Node* inStyleNode, bool inDefault,
                                   const ExpressionVariableHashMap& inNumbers)
{
    const Attribute* attribute = FindAttribute(inName, inNode, inStyleNode);
    if (attribute == nullptr)
        return inDefault;
    return ParseWithNumbers(ValueOf(attribute), NodeNameOf(inNode), inName, inNumbers);
}

// Resolves in two stages, strings first and numbers second: "${FLAG}" with the string FLAG = "ON"
// and the number ON = 1 expands to "ON" and then reads as true.
bool GetBoolAttributeWithConstants(const Attribute* inAttribute, std::string_view inNodeName,
                                   const ExpressionVariableHashMap& inNumbers,
                                   const ConstantTable& inStrings, bool inSubstitution)
{
    if (inAttribute == nullptr)
        THROW_EXCEPTION("Attribute empty for node " << inNodeName);
    const std::string value = ValueOf(inAttribute);
    const std::string_view name(inAttribute->name(), inAttribute->name_size());
    // The plain literals are settled before any lookup, so a string constant that happens to be
    // named "1" or "true" cannot change their meaning.
    if (value == "0" || value == "false")
        return false;
    if (value == "1" || value == "true")
        return true;
    // Expansion leaves an unknown reference in place, so "${ON}" with ON defined only as a number
    // still reaches ParseWithNumbers, which strips and finds it.
    const std::string resolved = inSubstitution ? JuceTalveskLib::ExpandVariables(value, inStrings)
                                                : GetConstantValue(value, inStrings);
    return ParseWithNumbers(resolved, inNodeName, name, inNumbers);
}

// The limit applies to the evaluated result, not to the text: "4*3" with a maximum of 10 throws
// for 12. The default is returned without being compared with the maximum.
double GetDoubleAttribute(std::string_view inName, const Node* inNode, const Node* inStyleNode,
                          double inDefault, const ExpressionVariableHashMap& inNumbers,
                          double inMax)
{
    const Attribute* attribute = FindAttribute(inName, inNode, inStyleNode);
    if (attribute == nullptr)
        return inDefault;
    const double value = ArithmeticExpression::Evaluate(ValueOf(attribute), inNumbers);
    if (value > inMax)
        THROW_EXCEPTION("attribute " << inName << " too big: " << SixDecimals(value) << " (max "
                                     << SixDecimals(inMax) << ")");
    return value;
}

// Differs from GetDoubleAttribute in having no fallback: absence ends in ThrowMissing, so
// evaluation below always has an attribute to read.
double GetRequiredDoubleAttribute(std::string_view inName, const Node* inNode,
                                  const Node* inStyleNode,
                                  const ExpressionVariableHashMap& inNumbers,
                                  std::string_view inContext, double inMax)
{
    const Attribute* attribute = FindAttribute(inName, inNode, inStyleNode);
    if (attribute == nullptr)
        ThrowMissing(inName, inContext);
    const double value = ArithmeticExpression::Evaluate(ValueOf(attribute), inNumbers);
    if (value > inMax)
        THROW_EXCEPTION(inContext << ": attribute " << inName << " too big: " << SixDecimals(value)
                                  << " (max " << SixDecimals(inMax) << ")");
    return value;
}
} // namespace Talvesk::XMLUtils
