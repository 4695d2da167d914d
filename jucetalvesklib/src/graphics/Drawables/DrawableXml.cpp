/*
 * Looks up attributes on an element and its style and converts them to text, numbers, switches and
 * colours, with an absent attribute giving an empty optional. A Reader keeps a small bitmap of the
 * names present, which answers many questions about absent names without a search. Readers alive
 * on a thread form a linked list, and the free functions use one from it when it covers the same
 * two nodes, so nested code gains from the bitmap without being handed the Reader. The bitmap is a
 * snapshot: names added to the nodes during a Reader's life can be missed.
 */
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"

#include <cfloat>
#include <cstring>
#include <limits>

#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "jucetalvesklib/src/graphics/AColour.h"

namespace Talvesk::JuceTalveskLib::DrawableXml
{
namespace
{
// The size is passed along because a rapidxml name need not end in a null character. The view
// points into the node's text and lasts no longer than that.
std::string_view NodeName(const Node* inNode)
{
    return inNode != nullptr ? std::string_view(inNode->name(), inNode->name_size())
                             : std::string_view();
}

// Tied to the final shift in NameBit: 64 - 55 leaves 9 bits, hence 512 values. Change both
// together.
constexpr size_t kNameBits = 8 * 64;

// Cheap rather than thorough: the length and the first and last four letters, where names of
// one family ("bg-color", "border-color") differ.
size_t NameBit(std::string_view inName)
{
    // Different names may share a bit: "text-a-size" and "text-b-size" agree in length, head and
    // tail. A clear bit therefore proves a name absent, while a set bit only makes it possible.
    const size_t size = inName.size();
    uint64_t value = size * 0x9E3779B97F4A7C15ull;
    // Shorter names take the loop below, as a four-byte read would run past their end. From 4 to 7
    // letters head and tail overlap, so the whole name still counts.
    if (size >= 4)
    {
        uint32_t head = 0;
        uint32_t tail = 0;
        std::memcpy(&head, inName.data(), 4);
        std::memcpy(&tail, inName.data() + size - 4, 4);
        value ^= static_cast<uint64_t>(head) << 32 | tail;
    }
    else
        for (const char c : inName)
            value = value * 131 + static_cast<uint8_t>(c);
    value *= 0xFF51AFD7ED558CCDull;
    value ^= value >> 29;
    value *= 0xC4CEB9FE1A85EC53ull;
    return static_cast<size_t>(value >> 55); // the top 9 bits: 0 to kNameBits - 1
}

// The readers alive on this thread, newest first.
thread_local Reader* tLiveReaders = nullptr;

// Both ways give the same attribute; a live Reader only saves the search when the name's bit is
// clear.
const Attribute* FindIn(std::string_view inName, const Node* inNode, const Node* inStyleNode)
{
    if (const Reader* live = Reader::Live(inNode, inStyleNode); live != nullptr)
        return live->Find(inName);
    return XMLUtils::FindAttribute(inName, inNode, inStyleNode);
}

// The value of the attribute already found, on a stand-in node under the name asked for, so
// that the bounded conversion (and its messages) runs without searching the element and its
// style again.
struct Alone
{
    // Name and value are stored as pointers, not copied, so both texts must outlive this object.
    // The node also links to mAttribute by address: a copy of an Alone would have a node pointing
    // at the first one's attribute.
    Alone(std::string_view inName, const Attribute& inAttribute) : mNode(rapidxml::node_element)
    {
        mAttribute.name(inName.data(), inName.size());
        mAttribute.value(inAttribute.value(), inAttribute.value_size());
        mNode.append_attribute(&mAttribute);
    }

    Attribute mAttribute;
    Node mNode;
};

// A bounded numeric read of XMLUtils (float or int) of the attribute already found.
template <class V>
std::optional<V> Bounded(std::optional<V> (*inRead)(std::string_view, const Node*, const Node*,
                                                    ExpressionVariables, V),
                         std::string_view inName, const Attribute* inAttribute,
                         const BasicShared& inShared, V inMax)
{
    if (inAttribute == nullptr)
        return std::nullopt;
    const Alone alone(inName, *inAttribute);
    return inRead(inName, &alone.mNode, nullptr, inShared.mDoubleConstants, inMax);
}

// A null attribute stays an empty optional, so callers can tell an absent attribute from one with
// an empty value.
std::optional<std::string> ExpandedValue(const Attribute* inAttribute, const BasicShared& inShared)
{
    if (inAttribute == nullptr)
        return std::nullopt;
    return inShared.ExpandConstants(std::string(inAttribute->value(), inAttribute->value_size()));
}
} // namespace

bool Has(std::string_view inName, const Node* inNode, const Node* inStyleNode)
{
    return FindIn(inName, inNode, inStyleNode) != nullptr;
}

bool HasPrefix(std::string_view inPrefix, const Node* inNode, const Node* inStyleNode)
{
    if (const Reader* live = Reader::Live(inNode, inStyleNode); live != nullptr)
        return live->HasPrefix(inPrefix);
    return XMLUtils::HasAttributeWithPrefix(inPrefix, inNode, inStyleNode);
}

// Gives the value as written, with constants not expanded. Reader::Text does expand them: its
// match here is ExpandedText, and the match of this function is Reader::Raw.
std::optional<std::string> Text(const std::string& inName, const Node* inNode,
                                const Node* inStyleNode)
{
    const Attribute* attribute = FindIn(inName, inNode, inStyleNode);
    if (attribute == nullptr)
        return std::nullopt;
    return std::string(attribute->value(), attribute->value_size());
}

std::optional<std::string> ExpandedText(const std::string& inName, const Node* inNode,
                                        const Node* inStyleNode, const BasicShared& inShared)
{
    return ExpandedValue(FindIn(inName, inNode, inStyleNode), inShared);
}

std::optional<bool> Bool(const std::string& inName, const Node* inNode, const Node* inStyleNode,
                         const BasicShared& inShared)
{
    const Attribute* attribute = FindIn(inName, inNode, inStyleNode);
    if (attribute == nullptr)
        return std::nullopt;
    // The name passed is the element's, even when the attribute was found on the style.
    return xml_tools::GetBoolAttribute(attribute, NodeName(inNode), inShared.mDoubleConstants);
}

std::optional<float> Float(const std::string& inName, const Node* inNode,
                           const Node* inStyleNode, const BasicShared& inShared)
{
    // FLT_MAX sets no limit tighter than the type's own; callers that need one use Reader::Float
    // with inMax.
    return Bounded(&XMLUtils::GetOptionalFloatAttribute, inName,
                   FindIn(inName, inNode, inStyleNode), inShared, FLT_MAX);
}

std::optional<int32_t> Int(const std::string& inName, const Node* inNode,
                           const Node* inStyleNode, const BasicShared& inShared)
{
    return Bounded(&XMLUtils::GetOptionalIntAttribute, inName,
                   FindIn(inName, inNode, inStyleNode), inShared,
                   std::numeric_limits<int32_t>::max());
}

std::optional<juce::Colour> Colour(const std::string& inName, const Node* inNode,
                                   const Node* inStyleNode, const BasicShared& inShared)
{
    const Attribute* attribute = FindIn(inName, inNode, inStyleNode);
    if (attribute == nullptr)
        return std::nullopt;
    return AColour::GetColourFromAttribute(attribute, inShared);
}

Reader::Reader(const Node* inNode, const Node* inStyleNode, const BasicShared& inShared)
    : mNode(inNode), mStyle(inStyleNode), mShared(inShared)
{
    // Asked before Link, so the new reader can't find itself. A live reader over the same nodes
    // has the bitmaps already, which saves walking the attributes again.
    if (const Reader* live = Live(inNode, inStyleNode); live != nullptr)
    {
        mNames = live->mNames;
        mPrefixes = live->mPrefixes;
        mPrefixesMade = live->mPrefixesMade;
    }
    else
        for (const Node* node : {inNode, inStyleNode})
            if (node != nullptr)
                for (const Attribute* a = node->first_attribute(); a != nullptr;
                     a = a->next_attribute())
                {
                    // Element and style share one bitmap. Bit 200, for example, is bit 8 of word
                    // 3.
                    const size_t bit = NameBit(std::string_view(a->name(), a->name_size()));
                    mNames[bit / 64] |= uint64_t{1} << (bit % 64);
                }
    Link();
}

// The list links are left out on purpose: the copy enters the list as a reader of its own. With
// copied links, its destructor would unhook the wrong neighbours.
Reader::Reader(const Reader& inOther)
    : mNode(inOther.mNode), mStyle(inOther.mStyle), mShared(inOther.mShared),
      mNames(inOther.mNames), mPrefixes(inOther.mPrefixes), mPrefixesMade(inOther.mPrefixesMade)
{
    Link();
}

// Linked both ways, readers may go in any order, not just newest first. Each must be destroyed on
// the thread that made it, because tLiveReaders is per thread.
Reader::~Reader()
{
    if (mPrevious != nullptr)
        mPrevious->mNext = mNext;
    else
        tLiveReaders = mNext;
    if (mNext != nullptr)
        mNext->mPrevious = mPrevious;
}

void Reader::Link()
{
    mNext = tLiveReaders;
    if (mNext != nullptr)
        mNext->mPrevious = this;
    tLiveReaders = this;
}

// Compares addresses, not contents, so the nodes must outlive their readers. Both must match: a
// reader made with a style is not used for a question without one.
const Reader* Reader::Live(const Node* inNode, const Node* inStyleNode)
{
    for (const Reader* reader = tLiveReaders; reader != nullptr; reader = reader->mNext)
        if (reader->mNode == inNode && reader->mStyle == inStyleNode)
            return reader;
    return nullptr;
}

bool Reader::MayHave(std::string_view inName) const
{
    // An empty name matches any attribute.
    if (inName.empty())
        return true;
    const size_t bit = NameBit(inName);
    return (mNames[bit / 64] >> (bit % 64) & 1u) != 0;
}

const Attribute* Reader::Find(std::string_view inName) const
{
    // Only a clear bit settles the question; a set one may belong to another name, so the real
    // search still follows.
    if (!MayHave(inName))
        return nullptr;
    return XMLUtils::FindAttribute(inName, mNode, mStyle);
}

bool Reader::HasPrefix(std::string_view inPrefix) const
{
    // A name that starts with inPrefix starts with its part up to its last dash, and that part
    // of the name ends with a dash of the name's own: a clear bit rules every name out.
    const size_t dash = inPrefix.rfind('-');
    if (dash != std::string_view::npos)
    {
        // Built at the first question whose prefix has a dash, and copied by readers made later
        // from this one.
        if (!mPrefixesMade)
        {
            for (const Node* node : {mNode, mStyle})
                if (node != nullptr)
                    for (const Attribute* a = node->first_attribute(); a != nullptr;
                         a = a->next_attribute())
                    {
                        const std::string_view name(a->name(), a->name_size());
                        // Marks the name's part up to each dash: "text-shadow-color" marks "text-"
                        // and "text-shadow-".
                        for (size_t at = name.find('-'); at != std::string_view::npos;
                             at = name.find('-', at + 1))
                        {
                            const size_t bit = NameBit(name.substr(0, at + 1));
                            mPrefixes[bit / 64] |= uint64_t{1} << (bit % 64);
                        }
                    }
            mPrefixesMade = true;
        }
        // The prefix "border-co" is tested as "border-". If only "border-width" is present the bit
        // is set all the same, so the full search below decides. A prefix without a dash goes
        // straight to that search.
        const size_t bit = NameBit(inPrefix.substr(0, dash + 1));
        if ((mPrefixes[bit / 64] >> (bit % 64) & 1u) == 0)
            return false;
    }
    return XMLUtils::HasAttributeWithPrefix(inPrefix, mNode, mStyle);
}

std::string_view Reader::NodeName() const
{
    // Qualified because a plain NodeName would name this member and call itself.
    return DrawableXml::NodeName(mNode);
}

std::optional<std::string> Reader::Raw(std::string_view inName) const
{
    const Attribute* attribute = Find(inName);
    if (attribute == nullptr)
        return std::nullopt;
    return std::string(attribute->value(), attribute->value_size());
}

std::optional<std::string> Reader::Text(std::string_view inName) const
{
    return ExpandedValue(Find(inName), mShared);
}

std::optional<bool> Reader::Bool(std::string_view inName) const
{
    const Attribute* attribute = Find(inName);
    if (attribute == nullptr)
        return std::nullopt;
    return xml_tools::GetBoolAttribute(attribute, NodeName(), mShared.mDoubleConstants);
}

std::optional<float> Reader::Float(std::string_view inName, float inMax) const
{
    return Bounded(&XMLUtils::GetOptionalFloatAttribute, inName, Find(inName), mShared, inMax);
}

std::optional<int32_t> Reader::Int(std::string_view inName, int32_t inMax) const
{
    return Bounded(&XMLUtils::GetOptionalIntAttribute, inName, Find(inName), mShared, inMax);
}

std::optional<juce::Colour> Reader::Colour(std::string_view inName) const
{
    const Attribute* attribute = Find(inName);
    if (attribute == nullptr)
        return std::nullopt;
    return AColour::GetColourFromAttribute(attribute, mShared);
}
// In this and the overloads below an absent attribute leaves ioValue as it was, so callers put the
// default there first.
void Reader::Read(std::string_view inName, bool& ioValue) const
{
    ioValue = Bool(inName).value_or(ioValue);
}

void Reader::Read(std::string_view inName, float& ioValue) const
{
    ioValue = Float(inName).value_or(ioValue);
}

void Reader::Read(std::string_view inName, int32_t& ioValue) const
{
    ioValue = Int(inName).value_or(ioValue);
}

void Reader::Read(std::string_view inName, juce::Colour& ioValue) const
{
    ioValue = Colour(inName).value_or(ioValue);
}

void Reader::Read(std::string_view inName, std::string& ioValue) const
{
    // Goes through Text, so the stored string has its constants expanded.
    ioValue = Text(inName).value_or(ioValue);
}
} // namespace Talvesk::JuceTalveskLib::DrawableXml
