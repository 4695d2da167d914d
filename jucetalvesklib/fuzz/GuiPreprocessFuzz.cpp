// Reads arbitrary bytes as a GUI description and runs the preprocessing a build does: constants,
// predefined styles, templates, then the components walked with every control element
// expanded and each built element's children walked again, as component nodes do. Whatever
// the text, the result is a CException or a finished walk: no crash, no hang, no constant left
// behind by a scope.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include <rapidxml/rapidxml.hpp>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "jucetalvesklib/src/DeclarativeUI/ComponentTemplates.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"

using namespace Talvesk;
using namespace Talvesk::JuceTalveskLib;

namespace
{
using Node = rapidxml::xml_node<char>;

// Element visits of one input; the walker bounds each walk, this bounds the walks together.
constexpr int kMaxCallbacks = 20000;
constexpr int kMaxComponentDepth = 16;

class FuzzShared : public BasicShared
{
public:
    DeclarativeUI::ComponentTemplates* GetComponentTemplates() override { return &mTemplates; }
    const Node* FindStyleNode(std::string_view inName) const override
    {
        const auto found = mStyles.find(std::string(inName));
        return found == mStyles.end() ? nullptr : found->second;
    }

    DeclarativeUI::ComponentTemplates mTemplates;
    std::map<std::string, const Node*> mStyles;
};

template <typename Call> void Tolerate(Call&& inCall)
{
    try
    {
        inCall();
    }
    catch (const CException&)
    {
    }
    // The colour and number readers report malformed numbers as the standard library does.
    catch (const std::invalid_argument&)
    {
    }
    catch (const std::out_of_range&)
    {
    }
}

std::string Text(const Node& inNode, const char* inName)
{
    const auto* attribute = inNode.first_attribute(inName);
    return attribute ? std::string(attribute->value(), attribute->value_size()) : std::string();
}

void ReadConstants(const Node& inSection, FuzzShared& ioShared)
{
    for (const Node* c = inSection.first_node(); c != nullptr; c = c->next_sibling())
    {
        const std::string_view kind(c->name(), c->name_size());
        const std::string name = Text(*c, "name");
        const std::string value = Text(*c, "value");
        Tolerate(
            [&]
            {
                if (kind == "string")
                    ioShared.AddStringConstant(name, ioShared.ResolveConstants(value), false);
                else if (kind == "double")
                    ioShared.AddDoubleConstant(
                        name,
                        ArithmeticExpression::Evaluate(
                            value, ExpressionVariables(ioShared.mDoubleConstants)),
                        false);
                else if (kind == "color")
                    ioShared.AddColourConstant(name, AColour::EvaluateColour(value, ioShared),
                                               false);
            });
    }
}

// Reads what a widget reads of an element, then walks its children as a component node does.
void BuildComponent(Node& inNode, FuzzShared& ioShared, int inDepth, int& ioCallbacks)
{
    if (++ioCallbacks > kMaxCallbacks)
        THROW_EXCEPTION("fuzz: enough elements");
    const Node* style = ioShared.GetPredefinedStyleOf(&inNode);
    for (const auto* a = inNode.first_attribute(); a != nullptr; a = a->next_attribute())
    {
        const std::string value(a->value(), a->value_size());
        Tolerate([&] { ioShared.ResolveConstants(value); });
        Tolerate([&] { ioShared.ExpandConstantsTolerant(value); });
        Tolerate(
            [&]
            {
                XMLUtils::GetDoubleAttribute(std::string_view(a->name(), a->name_size()), &inNode,
                                             style, 0.0, ioShared.mDoubleConstants, 1e6);
            });
    }
    if (inDepth >= kMaxComponentDepth)
        return;
    IterateChildNodes(
        &inNode, ioShared,
        [&](Node& inChild) { BuildComponent(inChild, ioShared, inDepth + 1, ioCallbacks); },
        kIterateRegisterNumeric | kIterateTimed);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    std::string text(reinterpret_cast<const char*>(inData), inSize);
    rapidxml::xml_document<char> document;
    try
    {
        document.parse<0>(text.data());
    }
    catch (const rapidxml::parse_error&)
    {
        return 0;
    }
    const Node* root = document.first_node("rootnode");
    if (root == nullptr)
        return 0;
    FuzzShared shared;
    shared.SetSyntaxVersion(std::atoi(Text(*root, "syntax_version").c_str()) > 1 ? 2 : 1);
    if (const Node* constants = root->first_node("constants"))
        ReadConstants(*constants, shared);
    if (const Node* styles = root->first_node("predefined-styles"))
        for (const Node* s = styles->first_node(); s != nullptr; s = s->next_sibling())
            shared.mStyles.emplace(Text(*s, "title"), s);
    const std::size_t strings = shared.mStringConstants.size();
    const std::size_t numbers = shared.mDoubleConstants.size();
    const std::size_t colours = shared.mColourConstants.size();
    Tolerate(
        [&]
        {
            if (const Node* templates = root->first_node("templates"))
                DeclarativeUI::BuildComponentTemplatesNode(*templates, shared, shared.mTemplates,
                                                           {});
        });
    int callbacks = 0;
    for (Node* section = root->first_node("components"); section != nullptr;
         section = section->next_sibling("components"))
        Tolerate(
            [&]
            {
                IterateChildNodes(
                    section, shared,
                    [&](Node& inChild) { BuildComponent(inChild, shared, 0, callbacks); },
                    kIterateRegisterNumeric | kIterateTimed);
            });
    // Loops, "with" and templates leave the tables as they found them (arrays only rebind).
    if (shared.mStringConstants.size() != strings || shared.mDoubleConstants.size() < numbers ||
        shared.mColourConstants.size() != colours || shared.mTemplates.IsInTemplate())
        std::abort();
    return 0;
}
