// Parses arbitrary bytes as an XML description and runs every attribute reader over every
// element: whatever the text, the result is a document or a CException, never a crash.
#include "basictools/exception/CException.h"
#include "basictools/xml/XMLDocument.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Talvesk;

namespace
{
// Swallows CException only; any other exception leaves the fuzz entry point and ends the run,
// which is how it gets noticed.
template <typename Call> void Tolerate(Call&& inCall)
{
    try
    {
        inCall();
    }
    catch (const CException&)
    {
    }
}

// Runs the readers on each attribute of one element, with limits and flags taken from the bits of
// inSeed. Seed 5 (binary 101) gives intMax the int32 maximum, sizeMax 5 and a true last flag for
// the constants reader.
void ReadAttributes(const xml_tools::Node* inNode, const xml_tools::Node* inStyle, uint8_t inSeed)
{
    static const ExpressionVariableMap sVariables{{"ENABLED", 0.6}, {"W", 800}, {"N", -3}};
    static const ConstantTable sConstants{{"A", "1"}, {"B", "${A}"}, {"WIDTH", "10"}};
    const int32_t intMax = (inSeed & 1) ? std::numeric_limits<int32_t>::max() : inSeed;
    const uint64_t sizeMax = (inSeed & 2) ? std::numeric_limits<uint64_t>::max() : inSeed;
    for (const xml_tools::Attribute* a = inNode->first_attribute(); a; a = a->next_attribute())
    {
        const std::string name(a->name(), a->name_size());
        const std::string nodeName(inNode->name(), inNode->name_size());
        Tolerate([&] { xml_tools::GetBoolAttribute(a, nodeName); });
        Tolerate([&] { xml_tools::GetBoolAttribute(a, nodeName, sVariables); });
        Tolerate([&] { XMLUtils::GetIntAttribute(name, inNode, inStyle, 0, intMax); });
        Tolerate(
            [&]
            { XMLUtils::GetOptionalSizeAttribute(name, inNode, inStyle, 0, sVariables, sizeMax); });
        Tolerate(
            [&] {
                XMLUtils::GetRequiredIntAttribute(name, inNode, inStyle, sVariables, nodeName,
                                                  intMax);
            });
        Tolerate(
            [&]
            {
                XMLUtils::GetRequiredAttributeWithConstants(name, inNode, inStyle, nodeName,
                                                            sConstants, (inSeed & 4) != 0);
            });
        Tolerate([&] { xml_tools::GetRequiredAttribute(inNode, name); });
    }
    // The loop asks only for names the node has; these two calls ask for names it normally lacks.
    Tolerate([&] { XMLUtils::GetRequiredIntAttribute("", inNode, inStyle, {}, "", intMax); });
    Tolerate([&] { XMLUtils::GetIntAttribute("missing", inNode, inStyle, 1, intMax); });
    // Not wrapped in Tolerate, because here the standard exceptions that number conversions such
    // as std::stoi throw are accepted as well.
    try
    {
        int major, minor, patch;
        xml_tools::GetVersionAttribute(inNode, major, minor, patch);
    }
    catch (const CException&)
    {
    }
    catch (const std::invalid_argument&)
    {
    }
    catch (const std::out_of_range&)
    {
    }
    // Outside any try block, so a throw of any kind from this call ends the run.
    xml_tools::GetPredefinedStyleName(inNode);
}

void Walk(const xml_tools::Node* inRoot, uint8_t inSeed)
{
    // An explicit stack instead of recursion, so deeply nested input does not use up the call
    // stack in this walk. A parent is handled before its children, and the last child is taken
    // first.
    std::vector<const xml_tools::Node*> pending{inRoot};
    while (!pending.empty())
    {
        const xml_tools::Node* node = pending.back();
        pending.pop_back();
        if (node->type() == rapidxml::node_element)
            ReadAttributes(node, inRoot, inSeed);
        const xml_tools::Node* first = node->first_node();
        // Using the first child's name gives the range a name that occurs among the children; a
        // node without children is tried with an empty name.
        const std::string childName = first ? std::string(first->name(), first->name_size()) : "";
        for (const xml_tools::Node& child : XMLUtils::MakeNamedChildRange(node, childName))
            (void)child;
        for (const xml_tools::Node* child = first; child; child = child->next_sibling())
            pending.push_back(child);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte steers the run and the rest is the text, so a one-byte input tests empty
    // text. Seed 29 takes a name of up to 5 characters (29 % 8) and sets both the 8 and the 16
    // flag below.
    const uint8_t seed = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    // The text edits of the authoring tools, with a name taken from the text itself.
    const std::string name = text.substr(0, seed % 8);
    // These two get the raw text before any parsing and stand outside a try block, so they have to
    // cope with malformed text without throwing.
    xml_tools::FindAttributeAssignment(text, name);
    xml_tools::ExtractAttributeValue(text, name, (seed & 8) != 0);

    std::unique_ptr<XMLDocument> document;
    try
    {
        document = ParseXMLString(text, (seed & 16) != 0);
    }
    catch (const CException&)
    {
        // Refused text is a normal result, so the input ends here without reaching the walk.
        return 0;
    }
    Walk(document.get(), seed);

    // Copying and printing work on whatever the parser accepted.
    xml_tools::Document copy;
    // The copy gets its own root first, so there is a node to print even when the parsed document
    // has no root element.
    xml_tools::Node* root = xml_tools::CreateDocumentWithRootNode(&copy);
    if (document->GetRootElement())
        xml_tools::CopyNode(copy, "copy", root, document->GetRootElement());
    xml_tools::NodeToString(root);
    xml_tools::NodeToString(document.get());
    return 0;
}
