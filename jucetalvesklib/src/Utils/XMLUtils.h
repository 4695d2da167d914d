#pragma once
// The attribute readers that widget factories use beside those of basictools: each reads the
// node's attribute and falls back to the node's predefined style node. Every error is a
// CException.
#include <optional>
#include <string>
#include <string_view>

#include <rapidxml/rapidxml.hpp>

#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/strings/ConstantSubstitution.h"
#include "basictools/xml/XMLUtils.h"

namespace Talvesk::XMLUtils
{
// The attribute inPrefix + inName (node, else style); a null node throws "Node null when
// accessing to attribute <prefix><name>".
const Attribute* FindAttributeWithPrefix(std::string_view inName, const Node* inNode,
                                         const Node* inStyleNode, std::string_view inPrefix);

// The raw value; missing throws "<context>: Attribute (<name>) required not defined".
std::string GetRequiredAttribute(std::string_view inName, const Node* inNode,
                                 const Node* inStyleNode, std::string_view inContext);
// The raw value, or inDefault when absent.
std::string GetAttributeOr(std::string_view inName, const Node* inNode, const Node* inStyleNode,
                           std::string_view inDefault);
// "0"/"false" and "1"/"true"; inDefault when absent; any other text throws.
bool GetBoolAttribute(std::string_view inName, const Node* inNode, const Node* inStyleNode,
                      bool inDefault);
// As GetBoolAttribute, where the value may also name a numeric constant (bare or as one
// ${NAME} reference), whose value rounded to the nearest integer is read instead.
bool GetBoolAttributeWithConstants(std::string_view inName, const Node* inNode,
                                   const Node* inStyleNode, bool inDefault,
                                   const ExpressionVariableHashMap& inNumbers);
// One attribute read with the string constants first (tolerant ${NAME} expansion with
// inSubstitution, else the whole-text lookup) and then as above. A null attribute throws
// "Attribute empty for node <name>".
bool GetBoolAttributeWithConstants(const Attribute* inAttribute, std::string_view inNodeName,
                                   const ExpressionVariableHashMap& inNumbers,
                                   const ConstantTable& inStrings, bool inSubstitution);

// The value as an expression over inNumbers; inDefault when absent. A value above inMax throws
// "attribute <name> too big: <value> (max <max>)" (six decimals); equal to inMax passes.
double GetDoubleAttribute(std::string_view inName, const Node* inNode, const Node* inStyleNode,
                          double inDefault, const ExpressionVariableHashMap& inNumbers,
                          double inMax);
// The same, required: missing throws the required text, too big "<context>: attribute ...".
double GetRequiredDoubleAttribute(std::string_view inName, const Node* inNode,
                                  const Node* inStyleNode,
                                  const ExpressionVariableHashMap& inNumbers,
                                  std::string_view inContext, double inMax);
} // namespace Talvesk::XMLUtils
