#pragma once
// The constant tables of one build (a GUI description or one actions file): string constants
// for ${NAME} references and names, double constants for arithmetic expressions, and the
// syntax version that decides how references are expanded.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/strings/ConstantSubstitution.h"

namespace Talvesk::JuceTalveskLib
{
class BasicShared
{
public:
    using Node = rapidxml::xml_node<char>;

    BasicShared() = default;
    virtual ~BasicShared() = default;
    BasicShared(const BasicShared&) = delete;
    BasicShared& operator=(const BasicShared&) = delete;

    // Versions above 1 expand every ${NAME} inside a text; older files look the whole text up.
    void SetSyntaxVersion(int32_t inVersion);
    int32_t GetSyntaxVersion() const { return mSyntaxVersion; }
    bool IsConstantSubstitution() const { return mConstantSubstitution; }

    // An existing name throws unless inIgnoreIfExists (the earlier value stays). Without
    // substitution a name contained in another one (or the reverse) is refused, since the
    // whole-text lookup would replace the shorter inside the longer.
    void AddStringConstant(const std::string& inName, const std::string& inValue,
                           bool inIgnoreIfExists);
    void AddDoubleConstant(const std::string& inName, double inValue, bool inIgnoreIfExists);
    // An existing name throws unless inIgnoreIfExists (the earlier colour stays).
    void AddColourConstant(const std::string& inName, juce::Colour inColour,
                           bool inIgnoreIfExists);

    // inText with the string constants applied by the syntax version's rule.
    std::string ExpandConstants(const std::string& inText) const;
    // The node's (then the style node's) attribute, constants expanded; missing throws
    // "<context>: Attribute (<name>) required not defined".
    std::string GetRequiredAttribute(std::string_view inName, const Node* inNode,
                                     const Node* inStyleNode, std::string_view inContext) const;

    ConstantTable mStringConstants;
    ExpressionVariableHashMap mDoubleConstants;
    std::map<std::string, juce::Colour> mColourConstants;

private:
    int32_t mSyntaxVersion = 1;
    bool mConstantSubstitution = false;
};
} // namespace Talvesk::JuceTalveskLib
