#pragma once
// Attribute readers over the parsed description files, with a fallback to the node's predefined
// style node, and iteration over the children that carry one element name. Numeric attributes
// are arithmetic expressions. Every error is a CException.
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/strings/ConstantSubstitution.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace Talvesk::XMLUtils
{
using Node = rapidxml::xml_node<char>;
using Attribute = rapidxml::xml_attribute<char>;

// The node's attribute of that exact name, else the style node's, else null; an empty name
// selects the first attribute. A null node throws "Node null when accessing to attribute <name>".
const Attribute* FindAttribute(std::string_view inName, const Node* inNode,
                               const Node* inStyleNode);

// The attribute evaluated as an expression without variables; empty when it is absent.
std::optional<double> GetExpressionAttribute(std::string_view inName, const Node* inNode,
                                             const Node* inStyleNode);

// Optional integer (fraction dropped); above inMax throws "attribute <name> too big: ...".
int32_t GetIntAttribute(std::string_view inName, const Node* inNode, const Node* inStyleNode,
                        int32_t inDefault, int32_t inMax);

// Optional unsigned size evaluated with variables; a negative value wraps and fails inMax.
uint64_t GetOptionalSizeAttribute(std::string_view inName, const Node* inNode,
                                  const Node* inStyleNode, uint64_t inDefault,
                                  ExpressionVariables inVariables, uint64_t inMax);

// Required integer evaluated with variables; missing or above inMax throws, with inContext.
int32_t GetRequiredIntAttribute(std::string_view inName, const Node* inNode,
                                const Node* inStyleNode, ExpressionVariables inVariables,
                                std::string_view inContext, int32_t inMax);

// Optional bounded readers: the attribute (node, else style node) evaluated as an expression
// with inVariables; absent gives no value (or the default). A value above inMax throws
// "attribute <name> too big: <value> (max <max>)", a NaN "attribute <name> is not a number".
std::optional<float> GetOptionalFloatAttribute(std::string_view inName, const Node* inNode,
                                               const Node* inStyleNode,
                                               ExpressionVariables inVariables, float inMax);
// Fraction dropped; values below the 32-bit range saturate.
std::optional<int32_t> GetOptionalIntAttribute(std::string_view inName, const Node* inNode,
                                               const Node* inStyleNode,
                                               ExpressionVariables inVariables, int32_t inMax);
float GetFloatAttributeWithVariables(std::string_view inName, const Node* inNode,
                                     const Node* inStyleNode, float inDefault,
                                     ExpressionVariables inVariables, float inMax);
int32_t GetIntAttributeWithVariables(std::string_view inName, const Node* inNode,
                                     const Node* inStyleNode, int32_t inDefault,
                                     ExpressionVariables inVariables, int32_t inMax);
// True for a non-zero value; with inMax false a true value throws "... too big: 1 (max 0)".
// Absent gives inDefault unchecked.
bool GetBoolAttributeWithVariables(std::string_view inName, const Node* inNode,
                                   const Node* inStyleNode, bool inDefault,
                                   ExpressionVariables inVariables, bool inMax);

// True when the node or its style node has an attribute whose name starts with inPrefix.
bool HasAttributeWithPrefix(std::string_view inPrefix, const Node* inNode,
                            const Node* inStyleNode);

// The value of a required attribute (the empty text when it has none) with the build's
// constants resolved: with inSubstitutionMode every ${NAME} reference is expanded
// (ReplaceConstantsInString), otherwise the whole value is looked up (GetConstantValue).
// Missing throws "<context>: Attribute (<name>) required not defined" (no prefix for an empty
// context). The build context's required-attribute reader forwards here.
std::string GetRequiredAttributeWithConstants(std::string_view inName, const Node* inNode,
                                              const Node* inStyleNode, std::string_view inContext,
                                              const ConstantTable& inConstants,
                                              bool inSubstitutionMode);

// The children of a node that carry one element name (every element for an empty name).
class NamedChildRange
{
public:
    class Iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Node;
        using difference_type = std::ptrdiff_t;
        using pointer = Node*;
        using reference = Node&;

        Iterator() = default;
        Iterator(Node* inNode, const std::string* inName) : mNode(inNode), mName(inName) {}
        Node& operator*() const { return *mNode; }
        Node* operator->() const { return mNode; }
        Iterator& operator++();
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& inOther) const { return mNode == inOther.mNode; }

    private:
        Node* mNode = nullptr;
        const std::string* mName = nullptr;
    };

    NamedChildRange(const Node* inParent, std::string_view inName);

    Iterator begin() const { return Iterator(mFirst, &mName); }
    Iterator end() const { return Iterator(); }
    bool empty() const { return mFirst == nullptr; }

private:
    Node* mFirst = nullptr;
    std::string mName; // owned: the range may outlive the caller's text
};

NamedChildRange MakeNamedChildRange(const Node* inNode, std::string_view inName);
} // namespace Talvesk::XMLUtils
