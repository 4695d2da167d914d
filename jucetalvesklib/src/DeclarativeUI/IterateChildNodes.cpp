/*
 * Walks the children of an XML node and hands the ordinary elements to a callback, expanding
 * control elements on the way. Iterate is the recursive centre: loops, conditions, constant scopes
 * and templates each prepare the shared constants and call it again one level deeper, while arrays
 * deliver their children straight to the callback. One Walk record travels through the recursion
 * and carries the filter, the flags and a visit count that bounds the whole expansion. Constants
 * defined for a loop or a "with" element live in BasicShared only while its content is walked;
 * scope objects take them out again, also when an exception passes through.
 */
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/timing/CTiming.h"
#include "jucetalvesklib/src/DeclarativeUI/ComponentTemplates.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderNames.h"
#include "jucetalvesklib/src/Utils/NodeArrays.h"
#include "jucetalvesklib/src/graphics/AColour.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using Node = rapidxml::xml_node<char>;

constexpr const char* kArrayRefused =
    "<array> and <replace> nodes are not supported in this context. Use <for> instead.";
constexpr std::string_view kTemplatePrefix = "template:";

// Keeps a missing attribute (nullopt) apart from an empty one (""), a difference that the callers'
// required-attribute checks rest on.
std::optional<std::string> FindText(const Node& inNode, const std::string& inName)
{
    const auto* attribute = inNode.first_attribute(inName.c_str(), inName.size());
    if (attribute == nullptr)
        return std::nullopt;
    return std::string(attribute->value(), attribute->value_size());
}

// Decimal text of a value truncated toward zero, also for values no integer holds.
std::string TruncatedText(double inValue)
{
    const double whole = std::trunc(inValue);
    // The bound lies just under 2^63 (about 9.22e18), so the cast cannot overflow, which would be
    // undefined. 2.7 gives "2" and -2.7 gives "-2"; a NaN fails the comparison and takes the
    // printf path.
    if (std::fabs(whole) < 9.0e18)
        return std::to_string(static_cast<long long>(whole));
    // The largest double has 309 digits before the point, so sign and terminator fit too.
    char text[400];
    std::snprintf(text, sizeof(text), "%.0f", whole);
    return text;
}

// The state of one IterateChildNodes call. It holds references and a view, so the callback and the
// filter text must outlive the walk.
struct Walk
{
    BasicShared& mShared;
    std::string_view mFilter;
    const ChildNodeCallback& mCallback;
    uint32_t mFlags;
    size_t mVisited = 0;

    bool RegisterNumeric() const { return (mFlags & kIterateRegisterNumeric) != 0; }
    void Count()
    {
        // The visit numbered kMaxIterateVisits still passes; the next one throws before its work
        // is done.
        if (++mVisited > kMaxIterateVisits)
            THROW_EXCEPTION("Loops and conditions expand to too many elements (max "
                            << kMaxIterateVisits << ")");
    }
};

void Iterate(const Node* inNode, Walk& ioWalk, int inDepth);

// "Build Array <title> - parent : <parent title>" while a titled loop or array is built.
std::unique_ptr<CTiming> StartTiming(const Node& inChild, const Node& inParent, const Walk& inWalk)
{
    // A null result means no timing. Otherwise the caller holds the object in a local variable, so
    // that it lives until the expansion ends.
    if ((inWalk.mFlags & kIterateTimed) == 0)
        return nullptr;
    const auto title = FindText(inChild, "title");
    if (!title)
        return nullptr;
    return std::make_unique<CTiming>("Build Array " + *title +
                                         " - parent : " + FindText(inParent, "title").value_or(""),
                                     eLogInfo, "timing");
}

void ExpandArray(const Node& inNode, Walk& ioWalk)
{
    const std::vector<AliasedNode> entries = ReplaceNodeGetListOfAliasMap(inNode, ioWalk.mShared);
    // Delivers without going back through Iterate: a child that ApplyAliasedEntry passes on
    // reaches the caller as it is, and is not expanded here.
    const auto callback = [&](Node& inChild)
    {
        ioWalk.Count();
        ioWalk.mCallback(inChild);
    };
    for (const AliasedNode& entry : entries)
    {
        // An entry without children still costs its constants' update.
        ioWalk.Count();
        ApplyAliasedEntry(entry, ioWalk.mShared, ioWalk.mFilter, callback,
                          ioWalk.RegisterNumeric());
    }
}

// Removes a loop's variables however the loop ends.
struct LoopScope
{
    std::vector<ForLoopVariable>& mVariables;
    BasicShared& mShared;
    bool mRegisterNumeric;
    ~LoopScope() { FinishForLoop(mVariables, mShared, mRegisterNumeric); }
};

void ExpandFor(const Node& inFor, const Node& inParent, Walk& ioWalk, int inDepth)
{
    // Declared first and so destroyed last: the timing also spans the removal of the loop's
    // variables.
    const auto timing = StartTiming(inFor, inParent, ioWalk);
    auto variables = BuildForLoopVariables(inFor, ioWalk.mShared);
    // Must follow the variables it refers to: it is destroyed before them and can still read them
    // for FinishForLoop.
    const LoopScope scope{variables, ioWalk.mShared, ioWalk.RegisterNumeric()};
    for (;;)
    {
        bool more = true;
        // Next stands left of && so that each variable advances in each round, even after another
        // has run out. The variables step in parallel and the shortest one ends the loop: with 3
        // and 5 values the body is walked 3 times.
        for (auto& variable : variables)
            more = variable.Next(ioWalk.mShared, ioWalk.RegisterNumeric()) && more;
        if (!more)
            break;
        // Iterate counts a visit on entry, so even a loop with an empty body uses up the budget
        // and cannot run on without end.
        Iterate(&inFor, ioWalk, inDepth + 1);
    }
}

// Erases exactly what a "with" element defined, however its walk ends.
class WithScope
{
public:
    explicit WithScope(BasicShared& ioShared) : mShared(ioShared) {}
    // A number's name is in both mTexts and mNumbers, because Define registers it in two forms,
    // and both are removed here.
    ~WithScope()
    {
        for (const auto& name : mTexts)
            mShared.RemoveStringConstant(name);
        for (const auto& name : mNumbers)
            mShared.RemoveDoubleConstant(name);
        for (const auto& name : mColours)
            mShared.RemoveColourConstant(name);
    }
    WithScope(const WithScope&) = delete;
    WithScope& operator=(const WithScope&) = delete;

    void Define(const WithConstants& inConstants)
    {
        for (const auto& [name, value] : inConstants.mTexts)
        {
            // The name is recorded only after the add has returned, so a throwing add leaves
            // nothing to erase for it.
            mShared.AddStringConstant(name, value, false);
            mTexts.push_back(name);
        }
        for (const auto& [name, value] : inConstants.mNumbers)
        {
            mShared.AddDoubleConstant(name, value, false);
            mNumbers.push_back(name);
            // A number is also published as whole-number text: 2.7 is stored as the double 2.7 and
            // as the string "2".
            mShared.AddStringConstant(name, TruncatedText(value), false);
            mTexts.push_back(name);
        }
        for (const auto& [name, colour] : inConstants.mColours)
        {
            mShared.AddColourConstant(name, colour, false);
            mColours.push_back(name);
        }
    }

private:
    BasicShared& mShared;
    std::vector<std::string> mTexts;
    std::vector<std::string> mNumbers;
    std::vector<std::string> mColours;
};

void ExpandIf(const Node& inIf, Walk& ioWalk, int inDepth)
{
    const auto constant = FindText(inIf, "constant");
    if (!constant)
        THROW_EXCEPTION("if"
                        << ": "
                        << "Attribute ("
                        << "constant"
                        << ") required not defined");
    const double value =
        ArithmeticExpression::Evaluate(ioWalk.mShared.ExpandConstantsTolerant(*constant),
                                       ExpressionVariables(ioWalk.mShared.mDoubleConstants));
    // Compared as a double: a huge or NaN constant is never converted to an integer.
    const double truncated = std::trunc(value);
    // Without the attribute only a truncated 1 holds: 1.9 passes, 0.5 and 2 do not. With it,
    // whatever its value, anything that truncates above 0 holds: 2 passes, 0.5 and -1 do not. NaN
    // fails both tests.
    const bool holds =
        inIf.first_attribute("positive_or_negative") != nullptr ? truncated > 0 : truncated == 1;
    if (holds)
        Iterate(&inIf, ioWalk, inDepth + 1);
}

// A "message" element never reaches the callback: it is a debug line, shown only when "gui"
// logs notices.
void ShowMessage(const Node& inMessage, const BasicShared& inShared)
{
    // Leaves before the text is expanded or evaluated, so a message costs almost nothing while the
    // log level is off.
    if (!CLog::Get().IsEnabled("gui", eLogNotice))
        return;
    const std::string text = inShared.ExpandConstants(FindText(inMessage, "text").value_or(""));
    std::string line =
        "[XML][DEBUG] Message node " + FindText(inMessage, "title").value_or("") + ": " + text;
    if (inMessage.first_attribute("eval") != nullptr)
        line += ". Evaluated to: " + TruncatedText(ArithmeticExpression::Evaluate(
                                         text, ExpressionVariables(inShared.mDoubleConstants)));
    TLOG("gui", eLogNotice, line);
}

void ExpandTemplate(const Node& inInstance, const std::string& inId, Walk& ioWalk, int inDepth)
{
    DeclarativeUI::ComponentTemplates* templates = ioWalk.mShared.GetComponentTemplates();
    // A missing template table is treated like an unknown id: both end in the exception below.
    const DeclarativeUI::ComponentTemplateDefinition* definition =
        templates ? templates->Find(inId) : nullptr;
    if (definition == nullptr)
        THROW_EXCEPTION("template:"
                        << " invalid id: '" << inId << "' not found in the component template map");
    // The content comes back through Iterate one level deeper, so a template that contains itself
    // is stopped by the depth limit at the latest.
    DeclarativeUI::InstantiateTemplate(*definition, inInstance, ioWalk.mShared, *templates,
                                       [&](const Node& inContent)
                                       { Iterate(&inContent, ioWalk, inDepth + 1); });
}

// Counts one visit per call and one more per delivered child. A node whose only child is a loop of
// 3 rounds over 2 plain elements costs 1 + 3 x (1 + 2) = 10 visits.
void Iterate(const Node* inNode, Walk& ioWalk, int inDepth)
{
    if (inNode == nullptr)
        return;
    ioWalk.Count();
    if (inDepth > kMaxIterateDepth)
        THROW_EXCEPTION("Nested loops, conditions and templates are too deep");
    // A direct "replace" or "group" child turns the whole node into an array, and the child loop
    // below is not reached. An "array" child, in contrast, is expanded in its place among its
    // siblings.
    if (inNode->first_node("replace") != nullptr || inNode->first_node("group") != nullptr)
    {
        if ((ioWalk.mFlags & kIterateRefuseArrays) != 0)
            THROW_EXCEPTION(kArrayRefused);
        if (inNode->first_node("for") != nullptr)
            THROW_EXCEPTION("Can't mix <for> and <replace> inside the same node");
        ExpandArray(*inNode, ioWalk);
        return;
    }
    for (Node* child = inNode->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        // A view: the callback is the only one that may want a string.
        const std::string_view name(child->name(), child->name_size());
        // Control names are tested before the filter, so a filtered walk still enters loops,
        // conditions and templates, and the filter decides only about the remaining elements. A
        // bare "template:" without an id counts as an ordinary element.
        if (name == "for")
            ExpandFor(*child, *inNode, ioWalk, inDepth);
        else if (name.size() > kTemplatePrefix.size() && name.starts_with(kTemplatePrefix))
            ExpandTemplate(*child, std::string(name.substr(kTemplatePrefix.size())), ioWalk,
                           inDepth);
        else if (name == "attribute")
            continue;
        else if (name == "if")
            ExpandIf(*child, ioWalk, inDepth);
        else if (name == "with")
        {
            // The scope exists before Define runs, so constants already added are erased even if a
            // later one throws.
            WithScope scope(ioWalk.mShared);
            // The element is read completely before anything is defined: an expression in double2
            // sees the constants from outside, not the one that src of the same element
            // introduces.
            scope.Define(ReadWithNode(*child, ioWalk.mShared));
            Iterate(child, ioWalk, inDepth + 1);
        }
        else if (name == "array")
        {
            if ((ioWalk.mFlags & kIterateRefuseArrays) != 0)
                THROW_EXCEPTION(kArrayRefused);
            const auto timing = StartTiming(*child, *inNode, ioWalk);
            ExpandArray(*child, ioWalk);
        }
        else if (name == "message")
            ShowMessage(*child, ioWalk.mShared);
        else if (ioWalk.mFilter.empty() || ioWalk.mFilter == name)
        {
            ioWalk.Count();
            // The walk does not descend into a delivered element; its children are left to the
            // callback.
            ioWalk.mCallback(*child);
        }
    }
}
} // namespace

void IterateChildNodes(const rapidxml::xml_node<char>* inNode, BasicShared& ioShared,
                       std::string_view inFilter, const ChildNodeCallback& inCallback,
                       uint32_t inFlags)
{
    // Each call starts with a fresh count and depth 0, so a callback that calls IterateChildNodes
    // for a nested element gets its own limits.
    Walk walk{ioShared, inFilter, inCallback, inFlags};
    Iterate(inNode, walk, 0);
}

// Reads numbered groups: src with string, double or color, then src2 with string2 and so on. Each
// src needs exactly one value. The first missing src ends the list, so src3 is ignored when src2
// is absent, and a node without src gives an empty result.
WithConstants ReadWithNode(const rapidxml::xml_node<char>& inNode, const BasicShared& inShared)
{
    WithConstants constants;
    for (int i = 1;; ++i)
    {
        const std::string suffix = i == 1 ? "" : std::to_string(i);
        const std::string srcName = "src" + suffix;
        const auto name = FindText(inNode, srcName);
        if (!name)
            break;
        const std::string stringName = "string" + suffix;
        const std::string doubleName = "double" + suffix;
        const std::string colorName = "color" + suffix;
        const auto text = FindText(inNode, stringName);
        const auto number = FindText(inNode, doubleName);
        const auto colour = FindText(inNode, colorName);
        if (text && number)
            THROW_EXCEPTION("<with>: " << srcName << " can't have both " << stringName << " and "
                                       << doubleName << ".");
        if (text && colour)
            THROW_EXCEPTION("<with>: " << srcName << " can't have both " << stringName << " and "
                                       << colorName << ".");
        if (number && colour)
            THROW_EXCEPTION("<with>: " << srcName << " can't have both " << doubleName << " and "
                                       << colorName << ".");
        if (text)
            constants.mTexts.emplace_back(*name, inShared.ResolveConstants(*text));
        else if (number)
            constants.mNumbers.emplace_back(
                *name,
                ArithmeticExpression::Evaluate(inShared.ExpandConstantsTolerant(*number),
                                               ExpressionVariables(inShared.mDoubleConstants)));
        else if (colour)
            constants.mColours.emplace_back(*name, AColour::EvaluateColour(*colour, inShared));
        else
            THROW_EXCEPTION("<with>: " << srcName << " needs " << stringName << " or " << doubleName
                                       << " or " << colorName << ".");
    }
    return constants;
}
} // namespace Talvesk::JuceTalveskLib
