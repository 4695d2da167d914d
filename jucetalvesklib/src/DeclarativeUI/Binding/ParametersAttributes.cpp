/*
 * Reads the parameter attributes of an XML element into a record and applies such a record to a
 * binding. GetParametersAttributes gathers ids in a fixed order: the multi-param range, then
 * multiple_params children of the style, then those of the element, and last the single attribute.
 * Names have their constants expanded before ResolveParamId turns them into ids. The shared state
 * is changed on the way, since a multi-param range writes its bounds and running index into the
 * constants. InitViewControlledAttributes afterwards passes ids, macro controller and tooltip
 * settings to the binding.
 */
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/IParameterControllerGenerator.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/graphics/AColour.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
using Node = rapidxml::xml_node<char>;
using Attribute = rapidxml::xml_attribute<char>;

constexpr std::string_view kMultipleParams = "multiple_params";
constexpr std::string_view kParams = "params";
constexpr const char* kParamIdx = "PARAM_IDX";

std::string ValueOf(const Attribute* inAttribute)
{
    // rapidxml gives a pointer and a length, and the text need not end in a null character, so the
    // size is always passed along.
    return std::string(inAttribute->value(), inAttribute->value_size());
}

// Looks at the element alone; attributes that may also come from the style go through
// XMLUtils::FindAttribute instead.
const Attribute* OwnAttribute(const Node* inNode, std::string_view inName)
{
    return inNode->first_attribute(inName.data(), inName.size());
}

// A decimal integer as the standard conversion reads it: leading blanks and a sign, trailing
// text ignored; nullopt when the text does not begin with a number or leaves the 32-bit range.
std::optional<int32_t> LeadingInteger(std::string_view inText)
{
    size_t start = 0;
    while (start < inText.size() && std::isspace(static_cast<unsigned char>(inText[start])) != 0)
        ++start;
    std::string_view rest = inText.substr(start);
    bool negative = false;
    // The sign is taken off by hand because std::from_chars does not accept a leading plus.
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-'))
    {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    // Parsing in 64 bits lets the range test run after the sign is applied: "-2147483648" is read
    // as 2147483648, which fits only once negated.
    int64_t value = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    // Trailing text is no error: "12abc" gives 12, while "abc" consumes nothing and gives nullopt.
    if (error != std::errc() || end == rest.data())
        return std::nullopt;
    value = negative ? -value : value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

// "0"/"false" and "1"/"true" as they stand; any other text has its constants expanded and is
// then read as a boolean, or as a whole ${NAME} of a numeric constant.
bool ConditionAttribute(const Attribute* inAttribute, const Node* inNode, const SShared& inShared)
{
    const std::string value = ValueOf(inAttribute);
    if (value == "0" || value == "false")
        return false;
    if (value == "1" || value == "true")
        return true;
    // The temporary attribute only points into this string, so expanded has to outlive the call
    // that reads resolved.
    const std::string expanded = inShared.ExpandConstants(value);
    Attribute resolved;
    resolved.name(inAttribute->name(), inAttribute->name_size());
    resolved.value(expanded.data(), expanded.size());
    return xml_tools::GetBoolAttribute(&resolved, inNode->name(),
                                       ExpressionVariables(inShared.mDoubleConstants));
}
} // namespace

// Tries the resolver first, with -1 meaning that it does not know the name. Strict mode then
// throws; otherwise the name itself is read as a number, so "42" gives 42 and "cutoff" gives -1.
int32_t ResolveParamId(const std::string& inComponent, const SShared& inShared,
                       const std::string& inName, bool inInternal)
{
    if (inShared.mParamResolver)
    {
        const int32_t id = inShared.mParamResolver(inComponent, inName, inInternal);
        if (id != -1)
            return id;
    }
    if (inShared.mStrictNames)
        THROW_EXCEPTION("Param id not found " << inName);
    return LeadingInteger(inName).value_or(-1);
}

// Throws when the attribute is absent, so callers for which it is optional test for it first.
ParameterAttribute GetParameterAttribute(const Node* inNode, const std::string& inComponent,
                                         std::string_view inAttribute, const SShared& inShared)
{
    const Attribute* attribute = OwnAttribute(inNode, inAttribute);
    if (attribute == nullptr)
        THROW_EXCEPTION("No parameter attribute for node " << inComponent);
    ParameterAttribute result;
    result.mName = inShared.ExpandConstants(ValueOf(attribute));
    // Read before the id is resolved, because the resolver receives this flag. Text that is no
    // number counts as 0 and therefore as false.
    if (const Attribute* internal = OwnAttribute(inNode, "internal"))
        result.mInternal = LeadingInteger(ValueOf(internal)).value_or(0) > 0;
    result.mId = ResolveParamId(inComponent, inShared, result.mName, result.mInternal);
    return result;
}

// Adds one multiple_params entry or, when its title is already known, replaces the id stored under
// that title. The result reports a replaced index so that the caller can tell an override from a
// duplicate.
ParametersAttributes::ReadResult
ParametersAttributes::ReadMultipleParams(const Node* inElement, const std::string& inComponent,
                                         SShared& ioShared, std::vector<int32_t>& ioIds,
                                         std::vector<std::string>& ioTitles)
{
    const std::string name = ioShared.GetRequiredAttribute("param", inElement, nullptr, {});
    const int32_t id = ResolveParamId(inComponent, ioShared, name, false);
    const Attribute* titleAttribute = OwnAttribute(inElement, "title");
    // An untitled entry lengthens the ids but not the titles. Untitled entries may follow titled
    // ones, but never the reverse.
    if (titleAttribute == nullptr)
    {
        ioIds.push_back(id);
        return {};
    }
    const std::string title = ioShared.ExpandConstants(ValueOf(titleAttribute));
    // Equal sizes mean that every id so far has a title. After one untitled entry they differ for
    // good, and a title pushed now would sit beside the wrong id.
    if (ioTitles.size() != ioIds.size())
        THROW_EXCEPTION("Component " << inComponent
                                     << " : You cannot add multiple_params with a title after "
                                        "multiple_params without title.");
    const auto found = std::find(ioTitles.begin(), ioTitles.end(), title);
    if (found == ioTitles.end())
    {
        ioTitles.push_back(title);
        ioIds.push_back(id);
        return {};
    }
    const auto index = static_cast<size_t>(found - ioTitles.begin());
    // The entry keeps its position and only the id changes, so the order set by the first
    // appearance survives an override.
    ioIds[index] = id;
    return {static_cast<int32_t>(index), true};
}

// Runs the style's children before the element's own, so the element can override an id that the
// style gave to the same title. Nested params nodes are walked by recursion into the same two
// vectors.
void ParametersAttributes::CollectMultipleParams(const Node* inNode,
                                                 const std::string& inComponent,
                                                 SShared& ioShared, std::vector<int32_t>& ioIds,
                                                 std::vector<std::string>& ioTitles)
{
    const auto pass = [&](const Node* inParent, bool inOwnPass)
    {
        // Marks where this pass begins. Suppose the style left two titles: an own entry repeating
        // one of them replaces index 0 or 1, which is allowed. A new own title lands at index 2,
        // and repeating that one throws because 2 is not below the mark.
        const size_t titlesAtStart = ioTitles.size();
        IterateChildNodes(
            inParent, ioShared,
            [&](rapidxml::xml_node<char>& inChild)
            {
                const std::string_view name(inChild.name(), inChild.name_size());
                if (name == kMultipleParams)
                {
                    const ReadResult result =
                        ReadMultipleParams(&inChild, inComponent, ioShared, ioIds, ioTitles);
                    if (inOwnPass && result.mReplaced &&
                        static_cast<size_t>(result.mIndex) >= titlesAtStart)
                        THROW_EXCEPTION("Component " << inComponent
                                                     << " : There are multiple_params nodes "
                                                        "sharing the same title, this seems to "
                                                        "be a typo.");
                }
                else if (name == kParams)
                {
                    // The nested call takes its own mark, so a title already collected outside the
                    // params node counts there as an override.
                    CollectMultipleParams(&inChild, inComponent, ioShared, ioIds, ioTitles);
                }
            },
            0);
    };
    if (const Node* style = ioShared.GetStyleNode(inNode))
        pass(style, false);
    pass(inNode, true);
}

ParametersAttributes GetParametersAttributes(const Node* inNode, const std::string& inComponent,
                                             SShared& ioShared, std::string_view inAttribute)
{
    ParametersAttributes record;
    record.mGenerator = ioShared.mControllerGenerator;

    if (OwnAttribute(inNode, "multi-param") != nullptr)
    {
        const auto bound = [&](const char* inName, const char* inConstant)
        {
            const Attribute* attribute = OwnAttribute(inNode, inName);
            if (attribute == nullptr)
                THROW_EXCEPTION("Attribute (" << inName << ") required not defined");
            const int32_t value = LeadingInteger(ValueOf(attribute)).value_or(0);
            // The bound also becomes a numeric constant and stays in the shared state after this
            // function returns.
            ioShared.mDoubleConstants[inConstant] = value;
            return value;
        };
        const int32_t first = bound("param-idx-min", "PARAM_MIN");
        const int32_t last = bound("param-idx-max", "PARAM_MAX");
        // The entry has to exist beforehand, as it is looked up and never created here. The
        // iterator stays usable during the loop because only the value of the entry is rewritten.
        const auto index = ioShared.mStringConstants.find(kParamIdx);
        if (index == ioShared.mStringConstants.end())
            THROW_EXCEPTION(kParamIdx << " need to be defined as string when using multi-param");
        // A 64-bit counter lets the loop end even when the upper bound is the largest 32-bit
        // value. Bounds 3 and 5 give three entries; an upper bound below the lower one gives none.
        for (int64_t i = first; i <= last; ++i)
        {
            // Has to be set before the attribute is read, since the expansion of the name picks up
            // the current index from the constants.
            index->second = std::to_string(i);
            ParameterAttribute entry =
                GetParameterAttribute(inNode, inComponent, "multi-param", ioShared);
            record.mIds.push_back(entry.mId);
            // The expanded name serves as the title, which keeps ids and titles equally long, so
            // titled multiple_params can still follow and replace one of these ids by name.
            record.mTitles.push_back(std::move(entry.mName));
        }
    }

    ParametersAttributes::CollectMultipleParams(inNode, inComponent, ioShared, record.mIds,
                                                record.mTitles);

    // The single attribute decides the main id when present, even if a list was collected;
    // otherwise the first id of the list stands in. The list itself is not changed by either case.
    if (OwnAttribute(inNode, inAttribute) != nullptr)
    {
        ParameterAttribute single = GetParameterAttribute(inNode, inComponent, inAttribute, ioShared);
        record.mName = std::move(single.mName);
        record.mId = single.mId;
        record.mInternal = single.mInternal;
    }
    else if (!record.mIds.empty())
    {
        record.mId = record.mIds.front();
    }

    const Node* style = ioShared.GetStyleNode(inNode);
    if (const Attribute* tooltip = XMLUtils::FindAttribute("param-tooltip", inNode, style))
        record.mParamTooltip =
            LeadingInteger(ioShared.ExpandConstants(ValueOf(tooltip))).value_or(0) > 0;
    if (const Attribute* popup = XMLUtils::FindAttribute("param-tooltip-popup", inNode, style))
        record.mTooltipPopup = ConditionAttribute(popup, inNode, ioShared) ? 1 : 0;
    // Unlike the popup flag above, this value goes to GetBoolAttribute directly, without expanding
    // string constants first.
    if (const Attribute* description = XMLUtils::FindAttribute("param-tooltip-desc", inNode, style))
        record.mTooltipDescription = xml_tools::GetBoolAttribute(
            description, inNode->name(), ExpressionVariables(ioShared.mDoubleConstants));
    return record;
}

void InitViewControlledAttributes(const Node* inNode, SShared& ioShared,
                                  const ParametersAttributes& inRecord, IViewControlled& ioBinding,
                                  bool inRebind)
{
    // An empty list leaves the binding's current ids alone instead of clearing them.
    if (inRebind && !inRecord.mIds.empty())
        ioBinding.SetParamIds(inRecord.mIds);
    if (const Attribute* macro = OwnAttribute(inNode, "macro-param-id"))
    {
        // Only the resolver can supply this id: there is no strict-mode exception and no reading
        // of the name as a number. An unresolved macro still reaches the generator, with -1 or
        // whatever the resolver returned.
        int32_t id = -1;
        bool internal = false;
        if (ioShared.mParamResolver)
            id = ioShared.mParamResolver(ioBinding.GetOwner() != nullptr
                                             ? ioBinding.GetOwner()->getName().toStdString()
                                             : std::string(),
                                         ValueOf(macro), internal);
        // The unique_ptr takes ownership of the created controller and moves it into the binding.
        // Without a generator, null is passed instead.
        IParameterControllerGenerator* generator = ioBinding.GetGenerator();
        ioBinding.SetMacroParamController(
            generator != nullptr ? std::unique_ptr<IParameterController>(
                                       generator->CreateController(id, ioBinding.GetOwner(),
                                                                   &ioBinding))
                                 : nullptr);
    }
    const Node* style = ioShared.GetStyleNode(inNode);
    // The name is set only when the attribute exists, so a binding keeps an earlier one; the
    // colour below is written on every call.
    if (const Attribute* name = XMLUtils::FindAttribute("param-tooltip-name", inNode, style))
        ioBinding.SetTooltipName(ioShared.ExpandConstants(ValueOf(name)));
    const Attribute* colour = XMLUtils::FindAttribute("param-tooltip-color", inNode, style);
    // The fallback is white with zero alpha, so a missing attribute replaces any colour set before
    // with a fully transparent one.
    ioBinding.SetTooltipColour(colour != nullptr
                                   ? AColour::GetColourFromAttribute(colour, ioShared).getARGB()
                                   : 0x00FFFFFFu);
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
