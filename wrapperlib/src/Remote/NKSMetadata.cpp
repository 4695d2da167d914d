/*
 * Checks a parameter description and, if it passes, serialises it to MessagePack bytes.
 * WriteMetadata runs the attribute rules first, then the navigation checks, and encodes only when
 * both return code 0. A failed check comes back as a Result with a numeric code and a readable
 * message. The encoder's helpers throw instead, and the outer call turns the exception into a
 * Result of the same form.
 */
#include "wrapperlib/src/Remote/NKSMetadata.h"

#include <msgpack.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <stdexcept>

namespace nks::metadata::v1
{
namespace
{
// Follows printf rules: the arguments must match the conversions in the format, so callers widen
// small integers to unsigned and pass strings as c_str().
template <typename... Args>
std::string Format(const char* inFormat, Args... inArgs)
{
    // The first call only measures. The second needs one byte more for the terminating zero, which
    // the final resize removes again. An empty result counts as an error too.
    const int length = std::snprintf(nullptr, 0, inFormat, inArgs...);
    if (length <= 0)
        throw std::runtime_error("Formatting error");
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), inFormat, inArgs...);
    text.resize(static_cast<size_t>(length));
    return text;
}

bool IsDiscrete(const ParameterAttributes& inAttributes)
{
    return inAttributes.type == 3 || inAttributes.type == 4;
}

bool StyleFitsType(uint8_t inStyle, uint8_t inType)
{
    // Styles 0 and 2 suit every type, even one above 4; such a type is stopped only later, in
    // PackAttributes.
    if (inStyle == 0 || inStyle == 2)
        return true;
    // Type 4 has no styles of its own and ends in the default, so it takes just 0 and 2.
    switch (inType)
    {
    case 0:
    case 1:
        return inStyle == 1;
    case 2:
        return inStyle == 3 || inStyle == 4;
    case 3:
        return inStyle >= 5 && inStyle <= 7;
    default:
        return false;
    }
}

// Narrowed to match %u, which would misread a size_t on platforms where that type is wider.
unsigned DisplayCount(const ParameterAttributes& inAttributes)
{
    return static_cast<unsigned>(inAttributes.display_values.size());
}

// One check: mFails tests the attributes, and mResult builds the message only after a failure. The
// id is passed separately because the attributes do not hold it.
struct Rule
{
    std::function<bool(const ParameterAttributes&)> mFails;
    std::function<Result(uint32_t, const ParameterAttributes&)> mResult;
};

const std::vector<Rule>& DescriptiveRules()
{
    // Built on the first call and reused after that. The order of the list decides which failure
    // is reported when several apply.
    static const std::vector<Rule> rules{
        {[](const ParameterAttributes& a) { return !StyleFitsType(a.style, a.type); },
         [](uint32_t id, const ParameterAttributes& a)
         {
             return Result{2, Format("Parameter Descriptive Information: Attributes for parameter "
                                     "id '%u' define an incompatible style '%u' for the given "
                                     "parameter type '%u'",
                                     id, unsigned{a.style}, unsigned{a.type})};
         }},
        {[](const ParameterAttributes& a)
         { return IsDiscrete(a) && a.value_count == 0 && a.display_values.empty(); },
         [](uint32_t id, const ParameterAttributes&)
         {
             return Result{3, Format("Parameter Descriptive Information: Attributes for parameter "
                                     "id '%u' define it as a discrete parameter type, but 'display "
                                     "values' is empty and 'value count' is set to `0`",
                                     id)};
         }},
        {[](const ParameterAttributes& a)
         {
             // Either the count or the names may be left out, so a mismatch counts only when both
             // are given, for example a value_count of 5 with 4 names.
             return IsDiscrete(a) && a.value_count != 0 && !a.display_values.empty() &&
                    a.value_count != a.display_values.size();
         },
         [](uint32_t id, const ParameterAttributes& a)
         {
             return Result{4, Format("Parameter Descriptive Information: Attributes for parameter "
                                     "id '%u' define a 'value count' '%u' that does not match the "
                                     "defined 'display values' size '%u'",
                                     id, unsigned{a.value_count}, DisplayCount(a))};
         }},
        {[](const ParameterAttributes& a)
         {
             const size_t names = a.display_values.size();
             // Each figure is tested by itself and 0 means left out: a count of 0 with 3 names
             // passes, with 2 names it fails.
             return IsDiscrete(a) &&
                    (a.value_count == 1 || a.value_count == 2 || names == 1 || names == 2);
         },
         [](uint32_t id, const ParameterAttributes& a)
         {
             return Result{5, Format("Parameter Descriptive Information: Attributes for parameter "
                                     "id '%u' define a 'value count' of '%u' and 'display values' "
                                     "of size '%u' of which at least one is less than '3'. Please "
                                     "consider either using a toggle parameter type instead or "
                                     "increasing the defined 'value count'/'display values'",
                                     id, unsigned{a.value_count}, DisplayCount(a))};
         }},
        {[](const ParameterAttributes& a)
         { return IsDiscrete(a) && (a.value_count > 128 || a.display_values.size() > 128); },
         [](uint32_t id, const ParameterAttributes& a)
         {
             return Result{6, Format("Parameter Descriptive Information: Attributes for parameter "
                                     "id '%u' define a 'value count' of '%u' and 'display values' "
                                     "of size '%u' of which at least one is greater than '128'. "
                                     "Please consider either using a toggle parameter type instead "
                                     "or increasing the defined 'valuecount'/'display values'",
                                     id, unsigned{a.value_count}, DisplayCount(a))};
         }},
        {[](const ParameterAttributes& a)
         { return (a.style == 6 || a.style == 7) && a.display_values.empty(); },
         [](uint32_t id, const ParameterAttributes& a)
         {
             // Catches what the discrete rules let through: type 3 with style 6, a value_count of
             // 5 and no names passes everything above and fails here.
             return Result{7, Format("Parameter Descriptive Information: Attribute for parameter "
                                     "id '%u' defines style '%u' but no display values",
                                     id, unsigned{a.style})};
         }},
    };
    return rules;
}

std::vector<uint32_t> SortedIds(const parameter_descriptive_info& inInfo)
{
    std::vector<uint32_t> ids;
    ids.reserve(inInfo.size());
    for (const auto& entry : inInfo)
        ids.push_back(entry.first);
    // An unordered_map may yield equal content in a different order, so the ids are sorted to keep
    // the reported error and the encoded bytes repeatable.
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool HasValidParameter(const NavigationSection& inSection)
{
    // One valid id is enough. An empty section has none and fails, while invalid ids beside a
    // valid one pass and are encoded as they are.
    return std::any_of(inSection.parameters.begin(), inSection.parameters.end(),
                       [](const NavigationParameter& p) { return p.id != kInvalidParameterId; });
}

using Packer = msgpack::packer<msgpack::sbuffer>;

uint32_t CheckedSize(size_t inSize)
{
    // MessagePack lengths have at most 32 bits, so a larger size is refused rather than cut short;
    // WriteMetadata reports the exception as code 8.
    if (inSize > std::numeric_limits<uint32_t>::max())
        throw std::length_error("container size overflow");
    return static_cast<uint32_t>(inSize);
}

void PackString(Packer& ioPacker, const std::string& inText)
{
    // The header announces the byte count and must be followed by exactly that many bytes.
    // CheckedSize has run by the next line, so the plain cast there loses nothing.
    ioPacker.pack_str(CheckedSize(inText.size()));
    ioPacker.pack_str_body(inText.data(), static_cast<uint32_t>(inText.size()));
}

void PackSection(Packer& ioPacker, const NavigationSection& inSection)
{
    // MessagePack stores the number of pairs ahead of them, so adding a key means raising this
    // count as well; otherwise a reader misinterprets the rest of the stream.
    ioPacker.pack_map(2);
    PackString(ioPacker, "name");
    PackString(ioPacker, inSection.name);
    PackString(ioPacker, "parameters");
    ioPacker.pack_array(CheckedSize(inSection.parameters.size()));
    for (const NavigationParameter& parameter : inSection.parameters)
    {
        ioPacker.pack_map(2);
        PackString(ioPacker, "id");
        ioPacker.pack_uint32(parameter.id);
        PackString(ioPacker, "name");
        PackString(ioPacker, parameter.name);
    }
}

void PackAttributes(Packer& ioPacker, const ParameterAttributes& inAttributes)
{
    // Validation lets type 5 with style 0 through, so it fails here. The throw can come after part
    // of the output is packed; that buffer is local to Encode and is discarded with it.
    if (inAttributes.type > 4 || inAttributes.style > 7)
        throw std::range_error("bad cast");
    ioPacker.pack_map(4);
    PackString(ioPacker, "type");
    ioPacker.pack_uint8(inAttributes.type);
    PackString(ioPacker, "style");
    ioPacker.pack_uint8(inAttributes.style);
    PackString(ioPacker, "value_count");
    ioPacker.pack_uint32(inAttributes.value_count);
    PackString(ioPacker, "display_values");
    ioPacker.pack_array(CheckedSize(inAttributes.display_values.size()));
    for (const std::string& value : inAttributes.display_values)
        PackString(ioPacker, value);
}

std::vector<uint8_t> Encode(const Metadata& inMetadata)
{
    msgpack::sbuffer buffer;
    Packer packer(buffer);
    packer.pack_map(3);
    PackString(packer, "version");
    packer.pack_uint8(1);

    PackString(packer, "parameter_descriptive_info");
    const parameter_descriptive_info& info = inMetadata.parameter_descriptive_info;
    packer.pack_map(CheckedSize(info.size()));
    for (uint32_t id : SortedIds(info))
    {
        // The keys of this map are integers, while the other maps here use string keys.
        packer.pack_uint32(id);
        PackAttributes(packer, info.at(id));
    }

    const ParameterNavigation& navigation = inMetadata.parameter_navigation;
    PackString(packer, "parameter_navigation");
    // Both entries are written even when there are no groups; the second is then an empty array.
    packer.pack_map(2);
    PackString(packer, "performance_mode");
    packer.pack_array(CheckedSize(navigation.performance_mode.size()));
    for (const NavigationSection& section : navigation.performance_mode)
        PackSection(packer, section);
    PackString(packer, "groups");
    packer.pack_array(CheckedSize(navigation.groups.size()));
    for (const NavigationGroup& group : navigation.groups)
    {
        packer.pack_map(2);
        PackString(packer, "name");
        PackString(packer, group.name);
        PackString(packer, "sections");
        packer.pack_array(CheckedSize(group.sections.size()));
        for (const NavigationSection& section : group.sections)
            PackSection(packer, section);
    }
    const auto* data = reinterpret_cast<const uint8_t*>(buffer.data());
    // Copied out because the sbuffer frees its memory when this function returns.
    return std::vector<uint8_t>(data, data + buffer.size());
}
} // namespace

Result ValidateDescriptiveInfo(const parameter_descriptive_info& inInfo)
{
    const std::vector<uint32_t> ids = SortedIds(inInfo);
    // Rules form the outer loop, so rule order outranks id order: if id 1 breaks the code 5 rule
    // and id 9 the code 2 rule, id 9 is reported.
    for (const Rule& rule : DescriptiveRules())
        for (uint32_t id : ids)
        {
            const ParameterAttributes& attributes = inInfo.at(id);
            if (rule.mFails(attributes))
                return rule.mResult(id, attributes);
        }
    return {};
}

Result ValidateNavigation(const ParameterNavigation& inNavigation)
{
    // Only the performance page is required: the list of groups may be empty, and a group may have
    // no sections.
    if (inNavigation.performance_mode.empty())
        return {9, "Parameter navigation: The Performance Mode is undefined"};
    // All group names are checked before any section, so the group messages further down always
    // have a name to quote.
    for (size_t i = 0; i < inNavigation.groups.size(); ++i)
        if (inNavigation.groups[i].name.empty())
            return {10, Format("Parameter navigation: Undefined name for group at index '%zu' "
                               "(0-based)",
                               i)};
    for (size_t i = 0; i < inNavigation.performance_mode.size(); ++i)
    {
        const NavigationSection& section = inNavigation.performance_mode[i];
        // The name is checked first so that the code 12 message has one to show. Codes 11 and 12
        // also serve group sections; the message tells the two apart.
        if (section.name.empty())
            return {11, Format("Parameter navigation: Undefined name for section at index '%zu' "
                               "(0-based) in Performance Mode",
                               i)};
        if (!HasValidParameter(section))
            return {12, Format("Parameter navigation: Section '%s' in Performance Mode does not "
                               "define any parameter with a valid id",
                               section.name.c_str())};
    }
    for (const NavigationGroup& group : inNavigation.groups)
        for (size_t i = 0; i < group.sections.size(); ++i)
        {
            const NavigationSection& section = group.sections[i];
            if (section.name.empty())
                return {11, Format("Parameter navigation: Undefined name for section at index "
                                   "'%zu' (0-based) of group '%s'",
                                   i, group.name.c_str())};
            if (!HasValidParameter(section))
                return {12, Format("Parameter navigation: Section '%s' in group '%s' does not "
                                   "define any parameter with a valid id",
                                   section.name.c_str(), group.name.c_str())};
        }
    return {};
}

Result WriteMetadata(const Metadata& inMetadata, std::vector<uint8_t>& outBytes)
{
    Result result = ValidateDescriptiveInfo(inMetadata.parameter_descriptive_info);
    if (result.code != 0)
        return result;
    result = ValidateNavigation(inMetadata.parameter_navigation);
    if (result.code != 0)
        return result;
    try
    {
        // Encode either returns a complete vector or throws before the assignment, so a failure
        // leaves the caller's bytes as they were.
        outBytes = Encode(inMetadata);
    }
    catch (const std::exception& e)
    {
        return {8, Format("Error on writing metadata: %s", e.what())};
    }
    return {};
}
} // namespace nks::metadata::v1
