#pragma once
// The attribute readers every element shares: each looks the attribute up on the node, else on
// its predefined style node, and gives nothing when it is absent.
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cfloat>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <rapidxml/rapidxml.hpp>

namespace Talvesk::JuceTalveskLib
{
class BasicShared;

namespace DrawableXml
{
using Node = rapidxml::xml_node<char>;
using Attribute = rapidxml::xml_attribute<char>;

bool Has(std::string_view inName, const Node* inNode, const Node* inStyleNode);
// True when the node or its style has an attribute whose name starts with inPrefix.
bool HasPrefix(std::string_view inPrefix, const Node* inNode, const Node* inStyleNode);
// The raw text.
std::optional<std::string> Text(const std::string& inName, const Node* inNode,
                                const Node* inStyleNode);
// The text with the build's string constants applied.
std::optional<std::string> ExpandedText(const std::string& inName, const Node* inNode,
                                        const Node* inStyleNode, const BasicShared& inShared);
// "0", "false", "1", "true" or a whole ${name} numeric constant.
std::optional<bool> Bool(const std::string& inName, const Node* inNode, const Node* inStyleNode,
                         const BasicShared& inShared);
// An arithmetic expression over the numeric constants, at most FLT_MAX.
std::optional<float> Float(const std::string& inName, const Node* inNode,
                           const Node* inStyleNode, const BasicShared& inShared);
// The same truncated to an integer, at most INT32_MAX.
std::optional<int32_t> Int(const std::string& inName, const Node* inNode,
                           const Node* inStyleNode, const BasicShared& inShared);
// A colour expression (literal, named colour, constant, mix).
std::optional<juce::Colour> Colour(const std::string& inName, const Node* inNode,
                                   const Node* inStyleNode, const BasicShared& inShared);

// The same readers bound to one element, its style node and the build context, so that a
// widget reads its attributes without repeating them. Absent gives nothing; Read leaves the
// value as it was. Lives no longer than the node and the context, on the thread that made it,
// and the node's and the style's attributes stay as they are meanwhile.
class Reader
{
public:
    Reader(const Node* inNode, const Node* inStyleNode, const BasicShared& inShared);
    Reader(const Reader& inOther);
    Reader& operator=(const Reader&) = delete;
    ~Reader();

    const Attribute* Find(std::string_view inName) const;
    bool Has(std::string_view inName) const { return Find(inName) != nullptr; }
    bool HasPrefix(std::string_view inPrefix) const;
    std::optional<std::string> Raw(std::string_view inName) const;
    // Constants applied.
    std::optional<std::string> Text(std::string_view inName) const;
    std::optional<bool> Bool(std::string_view inName) const;
    std::optional<float> Float(std::string_view inName, float inMax = FLT_MAX) const;
    std::optional<int32_t> Int(std::string_view inName,
                               int32_t inMax = std::numeric_limits<int32_t>::max()) const;
    std::optional<juce::Colour> Colour(std::string_view inName) const;

    void Read(std::string_view inName, bool& ioValue) const;
    void Read(std::string_view inName, float& ioValue) const;
    void Read(std::string_view inName, int32_t& ioValue) const;
    void Read(std::string_view inName, juce::Colour& ioValue) const;
    void Read(std::string_view inName, std::string& ioValue) const;

    const Node* GetNode() const { return mNode; }
    const Node* GetStyleNode() const { return mStyle; }
    std::string_view NodeName() const;

    // False only when neither the node nor its style has an attribute of that name. While a
    // reader lives, the free readers above consult it for its node and style too.
    bool MayHave(std::string_view inName) const;
    // The reader alive on this thread over that node and style, if any.
    static const Reader* Live(const Node* inNode, const Node* inStyleNode);

private:
    void Link();

    const Node* mNode;
    const Node* mStyle;
    const BasicShared& mShared;
    // One bit per hashed attribute name of the node and its style: most names asked for are
    // absent, and a clear bit answers without walking both attribute lists.
    std::array<uint64_t, 8> mNames{};
    // The same for every leading part of those names that ends with a dash ("hover-",
    // "hover-bg-"), made on the first prefix question: each drawable state asks for its parts.
    mutable std::array<uint64_t, 8> mPrefixes{};
    mutable bool mPrefixesMade = false;
    Reader* mPrevious = nullptr;
    Reader* mNext = nullptr;
};
} // namespace DrawableXml
} // namespace Talvesk::JuceTalveskLib
