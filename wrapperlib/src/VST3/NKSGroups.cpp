/*
 * Sorts an instrument's automatable parameters into named groups and sections, shortening each
 * name by what its group and section already say. BuildNKSGroups does this in one pass over the
 * descriptors, and ToUnitGroups reduces the result to parameter ids. SharedUnitGroups keeps that
 * reduced form for a table, and BaseController::BuildUnitGroups hands it out for the main
 * instrument.
 */
#include "wrapperlib/src/VST3/NKSGroups.h"

#include <algorithm>
#include <string_view>

#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/TableRevisionMemo.h"
#include "wrapperlib/src/VST3/BaseController.h"

namespace Talvesk::WrapperLib
{
namespace
{
bool IsBlank(char inCharacter)
{
    return inCharacter == ' ' || inCharacter == '\t' || inCharacter == '\n' ||
           inCharacter == '\v' || inCharacter == '\f' || inCharacter == '\r';
}

constexpr std::string_view kDefaultGroup = "Master";
constexpr std::string_view kDefaultSection = "Main";

// The item named inName; a new one goes at the end, or at the front when it is named inFirst.
template <typename T>
T& FindOrAdd(std::vector<T>& ioList, std::string_view inName, std::string_view inFirst)
{
    // Items are matched by name across the whole list, so parameters of one group are gathered
    // even when others come between them. The returned reference holds only until the next
    // insertion into the same list.
    auto found = std::find_if(ioList.begin(), ioList.end(),
                              [&](const T& inItem) { return inItem.mName == inName; });
    if (found != ioList.end())
        return *found;
    return *ioList.insert(inName == inFirst ? ioList.begin() : ioList.end(),
                          T{std::string(inName), {}});
}

// The affix of inLength characters already matched: strips it and the blanks around the rest,
// unless nothing or a number would be left.
void StripMatchedAffix(std::string& ioName, size_t inLength)
{
    size_t begin = inLength;
    size_t end = ioName.size();
    while (begin < end && IsBlank(ioName[begin]))
        ++begin;
    while (end > begin && IsBlank(ioName[end - 1]))
        --end;
    // A bare number says too little on its own: "Osc 1" with the affix "Osc" stays whole. The name
    // is then left untouched, outer blanks included.
    if (begin == end || (ioName[begin] >= '0' && ioName[begin] <= '9'))
        return;
    // The tail goes first, because erasing the front would shift the position held in end.
    ioName.erase(end);
    ioName.erase(0, begin);
}

// StripNameAffix with the affix inFirst + inSecond + inThird, without joining them.
void StripJoinedAffix(std::string& ioName, std::string_view inFirst, std::string_view inSecond = {},
                      std::string_view inThird = {})
{
    const std::string_view name = ioName;
    const size_t length = inFirst.size() + inSecond.size() + inThird.size();
    // The order of the tests matters: each substr starts within the name only because the parts
    // before it have matched. An empty affix is refused, as it would match every name and trim its
    // blanks.
    if (length == 0 || !name.starts_with(inFirst) ||
        !name.substr(inFirst.size()).starts_with(inSecond) ||
        !name.substr(inFirst.size() + inSecond.size()).starts_with(inThird))
        return;
    StripMatchedAffix(ioName, length);
}
} // namespace

void StripNameAffix(std::string& ioName, const std::string& inPrefix)
{
    StripJoinedAffix(ioName, inPrefix);
}

std::vector<NKSGroup> BuildNKSGroups(const std::vector<ParameterDescriptor>& inHostDescriptors)
{
    std::vector<NKSGroup> groups;
    // The index also counts the parameters skipped below, so an entry's number remains its
    // position in the host list.
    for (size_t i = 0; i < inHostDescriptors.size(); ++i)
    {
        const ParameterDescriptor& descriptor = inHostDescriptors[i];
        if ((descriptor.mHostFlags & kHostAutomatable) == 0)
            continue;
        const std::string_view group = descriptor.mParentGroupName.empty()
                                           ? kDefaultGroup
                                           : std::string_view(descriptor.mParentGroupName);
        std::string section =
            descriptor.mGroupName.empty() ? std::string(kDefaultSection) : descriptor.mGroupName;
        std::string name = descriptor.mDisplayName;

        // "Osc 2 Mod" gives the prefix "Osc 2": the group up to its last digit.
        std::string_view prefix;
        const size_t digit = group.find_last_of("0123456789");
        // A group that ends in its last digit, such as "Osc 2", gets no prefix, since that would
        // be the group itself.
        if (digit != std::string_view::npos && digit + 1 < group.size())
            prefix = group.substr(0, digit + 1);
        // The joined forms come first so that group and section go together where possible. In
        // group "Osc 2 Mod" and section "LFO", "Osc 2 LFO Rate" matches prefix and section and
        // becomes "Rate". Each later call works on what the earlier ones left; "Osc LFO 1" in
        // group "Osc" and section "LFO" ends as "LFO 1", because the joined form would leave only
        // a number.
        StripJoinedAffix(name, group, " ", section);
        if (!prefix.empty())
            StripJoinedAffix(name, prefix, " ", section);
        StripJoinedAffix(name, section);
        StripJoinedAffix(name, group);
        if (!prefix.empty())
            StripJoinedAffix(name, prefix);
        // The section is shortened only now, because the calls above match names against its full
        // text. "Osc 2 Env" in group "Osc 2" becomes "Env", and sections that end up with equal
        // names in a group are merged.
        StripJoinedAffix(section, group);

        FindOrAdd(FindOrAdd(groups, group, kDefaultGroup).mSections, section, kDefaultSection)
            .mEntries.emplace_back(static_cast<uint32_t>(i), std::move(name));
    }
    return groups;
}

std::vector<UnitGroup> ToUnitGroups(const std::vector<NKSGroup>& inGroups)
{
    std::vector<UnitGroup> units;
    units.reserve(inGroups.size());
    for (const NKSGroup& group : inGroups)
    {
        UnitGroup unit{group.mName, {}};
        for (const NKSSection& section : group.mSections)
        {
            UnitSection unitSection{section.mName, {}};
            unitSection.mParams.reserve(section.mEntries.size());
            for (const auto& entry : section.mEntries)
                unitSection.mParams.push_back(GlobalParamId(0, entry.first));
            unit.mSections.push_back(std::move(unitSection));
        }
        units.push_back(std::move(unit));
    }
    return units;
}

std::shared_ptr<const std::vector<UnitGroup>> SharedUnitGroups(const InstrumentParamDesc& inTable)
{
    // One memo serves all callers in the process, so controllers that pass the same unchanged
    // table can share one list.
    static TableRevisionMemo<std::vector<UnitGroup>> sMemo;
    return sMemo.Get(inTable, [](const InstrumentParamDesc& inDesc)
                     { return ToUnitGroups(BuildNKSGroups(inDesc.GetVstParamDescriptors())); });
}

std::shared_ptr<const std::vector<UnitGroup>> BaseController::BuildUnitGroups()
{
    // Without a main instrument table the caller gets a shared empty list rather than a null
    // pointer.
    static const auto sNone = std::make_shared<const std::vector<UnitGroup>>();
    const InstrumentParamDesc* table = GetMainInstrumentParamDesc();
    return table ? SharedUnitGroups(*table) : sNone;
}
} // namespace Talvesk::WrapperLib
