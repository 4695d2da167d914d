// Names of what mappings point at, the refresh of the parameter selectors, the destinations a
// selector offers, and the choice of a default destination by conditions on the sound. Name
// chains (a control named after what it drives) stop, logged, at a parameter already visited.
#include <algorithm>
#include <cstring>

#include "wrapperlib/src/Macros/IParamSelectorView.h"
#include "wrapperlib/src/Macros/MappingWalk.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamFunctions.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Params/ParamsLog.h"

namespace Talvesk::WrapperLib
{
namespace
{
// Reads a data value as text up to its first zero byte, so the bytes "ab", zero, "cd" give "ab". A
// value that holds no data gives an empty text.
std::string DataText(const ParamValue& inValue)
{
    if (!inValue.IsData())
        return {};
    std::string text(reinterpret_cast<const char*>(inValue.GetBytes()), inValue.GetSize());
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    return text;
}

// There are prefixes for slots 0 to 2 only. A missing definition, no slot or a higher slot gives
// an empty prefix, which callers can append without checking.
std::string SlotPrefix(const MappingFamilyDefinition* inDefinition, std::optional<uint32_t> inSlot)
{
    if (inDefinition == nullptr || !inSlot || *inSlot >= 3)
        return {};
    return inDefinition->mSlotPrefixes[*inSlot];
}
} // namespace

// Works out the name shown for a parameter by following single mappings until something has a name
// of its own. outName is replaced at every hop, while ioPrefix is only appended to, so the caller
// may start it with a prefix. For a control mapped to a macro with several mappings, the first
// pass moves on to the macro and the second yields the macro's name.
void ParamMappingMgr::GetParamDisplayName(int32_t inParamId, std::string& outName,
                                          std::string& ioPrefix) const
{
    std::vector<int32_t> visited;
    int32_t id = inParamId;
    while (true)
    {
        // On a loop the name found at the previous hop is kept.
        if (MappingWalk::AlreadyVisited(visited, id, "GetParamDisplayName"))
            return;
        const ParameterDescriptor& descriptor = Descriptor(id);
        // The default result; the returns below that set nothing else leave this name in place.
        outName = descriptor.mDisplayName;
        const auto slot = SlotOf(id);
        if (!slot)
            return;
        const uint32_t instrument = mSlotMappings[*slot].mInstrument;
        if (instrument >= kMappingInstrumentCount)
            return;
        const ParamMappingInstrumentData& data = (*mInstrumentData)[instrument];
        const MappingDisplayName* displayName = nullptr;
        // The first entry that fits wins. An entry without a condition fits at once, so
        // conditional entries for the same parameter have an effect only when they stand before it
        // in the table.
        for (const MappingDisplayName& entry : data.mDisplayNames)
        {
            if (entry.mParam != descriptor.mName)
                continue;
            if (entry.mCondParam.empty())
            {
                displayName = &entry;
                break;
            }
            const auto cond = ResolveName(entry.mCondParam, static_cast<int32_t>(*slot));
            if (!cond)
                continue;
            // The condition compares item indices, so a parameter without items cannot meet it and
            // its entry is passed over.
            const size_t steps = Descriptor(*cond).GetItemList().GetItemCount();
            if (steps == 0)
                continue;
            if (static_cast<int32_t>(DiscreteIndex(Value(*cond), steps)) ==
                entry.mCondDiscreteValue)
            {
                displayName = &entry;
                break;
            }
        }
        const MappingDisplayParam* displayParam = nullptr;
        // A name that cannot be resolved gives an empty optional, which does not equal the one
        // holding id, so such entries drop out by themselves.
        for (const MappingDisplayParam& entry : data.mDisplayParams)
            if (ResolveName(entry.mName, static_cast<int32_t>(*slot)) == std::optional(id))
            {
                displayParam = &entry;
                break;
            }
        // A fixed display name counts only if no display parameter is listed for this parameter;
        // the text held in a parameter has precedence.
        if (displayParam == nullptr && displayName != nullptr)
        {
            outName = displayName->mDisplayName;
            return;
        }
        if (displayParam != nullptr)
            if (const auto source =
                    ResolveName(displayParam->mDisplayParamName, static_cast<int32_t>(*slot)))
            {
                const std::string text =
                    DataText(mController.GetInternalParamData(static_cast<uint32_t>(*source)));
                // An empty text keeps the descriptor's name, and the search ends here in either
                // case.
                if (!text.empty())
                    outName = text;
                return;
            }
        const MappableParamInfo* info = FindMappable(id);
        if (!IsMappable(id) || info == nullptr)
            return;
        // A control with at most one mapping takes the name of its target. Without a target the
        // name is emptied, which callers read as "not mapped".
        if (info->mNbMapping < 2)
        {
            int32_t target = -1;
            if (!GetNthMappingIndexOfParam(id, target, 0))
            {
                outName.clear();
                return;
            }
            // The prefix comes from the definition of the control being left and the slot of the
            // target being entered, so it is added before id moves on.
            ioPrefix += SlotPrefix(info->mDefinition, SlotOf(target));
            id = target;
            continue;
        }
        // With two or more mappings there is no single target to name. The macro's own name from
        // the current slot is used, or the descriptor's name if that is empty or the parameter is
        // not a macro there.
        if (mCurrentSlot >= 0 && mCurrentSlot < static_cast<int32_t>(kSlotCount))
        {
            const SlotMappings& record = mSlotMappings[static_cast<size_t>(mCurrentSlot)];
            const auto it = std::find(record.mMacroIds.begin(), record.mMacroIds.end(), id);
            if (it != record.mMacroIds.end())
            {
                const auto k = static_cast<size_t>(it - record.mMacroIds.begin());
                if (k < record.mMacroNames.size() && !record.mMacroNames[k].empty())
                    outName = record.mMacroNames[k];
            }
        }
        return;
    }
}

// Returns the name from GetParamDisplayName, with the collected prefix on request. An empty name
// stays empty, so a prefix is not shown on its own for an unmapped control.
std::string ParamMappingMgr::GetMappedParamName(int32_t inParamId, bool inWithPrefix) const
{
    if (inParamId == -1)
        return {};
    std::string name;
    std::string prefix;
    GetParamDisplayName(inParamId, name, prefix);
    if (!inWithPrefix)
        return name;
    return name.empty() ? std::string() : prefix + name;
}

// Updates the selectors registered for a control after its mapping or a name has changed. inTarget
// -1 stands for "no target" and gives an empty name; inMappingIndex picks the selectors whose text
// follows the target.
void ParamMappingMgr::RefreshParamSelectors(int32_t inControl, int32_t inTarget,
                                            int32_t inMappingIndex)
{
    const auto slot = SlotOf(inControl);
    const MappableParamInfo* info = FindMappable(inControl);
    if (!slot || info == nullptr)
        return;
    SlotMappings& record = mSlotMappings[*slot];
    std::string name;
    std::string prefix;
    if (inTarget != -1)
    {
        // Starts the prefix with the hop from the control to its target; GetParamDisplayName then
        // appends those of any further hops.
        prefix = SlotPrefix(info->mDefinition, SlotOf(inTarget));
        GetParamDisplayName(inTarget, name, prefix);
    }
    const auto it = record.mSelectors.find(inControl);
    if (it == record.mSelectors.end())
        return;
    const int32_t described = inTarget != -1 ? inTarget : inControl;
    const ParameterDescriptor& describedDescriptor = Descriptor(described);
    // The loop runs over a copy, so it stays valid even if a call to a selector alters the
    // registered list.
    for (IParamSelectorView* selector : std::vector<IParamSelectorView*>(it->second))
    {
        const int32_t h = selector->GetMappingIndex();
        // A macro's label (no mapping index) always shows the macro's name, also when the
        // refresh names no mapping index.
        if ((h != -1 && h == inMappingIndex) || (h == -1 && info->mNbMapping <= 1))
        {
            const std::string text =
                selector->GetShowPrefix() ? (name.empty() ? std::string() : prefix + name) : name;
            selector->SetSelectorText(text);
            // An empty name marks the selector as undefined, so its text and state agree.
            selector->EmitSetParamDefined(name.empty() ? 0 : 1);
        }
        else if (h == -1 && info->mNbMapping > 1)
        {
            std::string macroName;
            if (mCurrentSlot >= 0 && mCurrentSlot < static_cast<int32_t>(kSlotCount))
            {
                const SlotMappings& current = mSlotMappings[static_cast<size_t>(mCurrentSlot)];
                const auto m =
                    std::find(current.mMacroIds.begin(), current.mMacroIds.end(), inControl);
                if (m != current.mMacroIds.end())
                {
                    const auto k = static_cast<size_t>(m - current.mMacroIds.begin());
                    if (k < current.mMacroNames.size())
                        macroName = current.mMacroNames[k];
                }
            }
            // The macro name is looked up in the current slot; if it is empty or not found there,
            // the descriptor's display name takes its place.
            selector->SetSelectorText(macroName.empty() ? Descriptor(inControl).mDisplayName
                                                        : macroName);
        }
        // Done for every selector of the control, including those whose mapping index did not
        // match and whose text stayed as it was.
        if (describedDescriptor.mNbMapping > 1)
            if (const auto first = ResolveName(describedDescriptor.mMappingParam, 0))
            {
                bool any = false;
                // The mapping parameters have consecutive ids: with four mappings starting at 100,
                // ids 100 to 103 are read. The first one that is not -1 ends the search.
                for (uint64_t n = 0; n < describedDescriptor.mNbMapping && !any; ++n)
                    any = StoredNumber(*first + static_cast<int32_t>(n)) != -1;
                selector->EmitSetAssociatedMacroDefined(any ? 1 : 0);
            }
    }
}

// Lists what a control's selector can offer on its current mapping page, in the order of the page,
// with section, internal name and shown text. The result is empty without a valid current slot, a
// family definition or an existing page.
std::vector<ParamMappingMgr::SelectableParam>
ParamMappingMgr::GetSelectableParams(const std::string& inControlName, bool inWithPrefix)
{
    std::vector<SelectableParam> result;
    if (mCurrentSlot < 0 || mCurrentSlot >= static_cast<int32_t>(kSlotCount))
        return result;
    const auto control = ResolveName(inControlName, 0);
    const MappableParamInfo* info = control ? FindMappable(*control) : nullptr;
    if (info == nullptr || info->mDefinition == nullptr)
        return result;
    const MappingFamilyDefinition& definition = *info->mDefinition;
    const uint32_t page = GetCurrentMappingPage(definition.mType);
    if (page >= definition.mPages.size())
        return result;
    // Copied because the family's unknown destinations are appended below and the definition has
    // to stay unchanged.
    MappingDestList candidates = definition.mPages[page];
    for (const std::string& name : mSlotMappings[static_cast<size_t>(mCurrentSlot)]
                                       .mFamilies[definition.mName]
                                       .mUnknownDestinations)
    {
        MappingDest dest;
        dest.mName = name;
        candidates.push_back(dest);
    }
    // A control without a fixed slot counts as belonging to the current one.
    const int32_t own = info->mSlot >= 0 ? info->mSlot : mCurrentSlot;
    // d is the slot in which candidate names are resolved. Both "current" and "any" end up as the
    // control's own slot; other values are used as they are.
    int32_t d = definition.mTargetSlot == kTargetSlotCurrent ? own : definition.mTargetSlot;
    if (d == kTargetSlotAny)
        d = own;
    for (const MappingDest& candidate : candidates)
    {
        if (!candidate.mSelectable || candidate.mName == "-")
            continue;
        const auto destination = ResolveName(candidate.mName, d);
        if (!destination)
            continue;
        const std::string text =
            (inWithPrefix && d >= 0 && d < 3 ? definition.mSlotPrefixes[static_cast<size_t>(d)]
                                             : std::string()) +
            GetMappedParamName(*destination, inWithPrefix);
        if (text.empty())
            continue;
        if (IsMappable(*destination))
        {
            const auto slot = SlotOf(*destination);
            // Macros are not offered as destinations, and neither, below, is a control whose first
            // mapping leads to a macro. This keeps macros from being chained through the selector.
            const auto& macros = mSlotMappings[slot.value_or(0)].mMacroIds;
            if (std::find(macros.begin(), macros.end(), *destination) != macros.end())
                continue;
            int32_t driven = -1;
            int32_t macroNumber = 0;
            if (GetMappingIndexOfParam(*destination, driven) &&
                GetMacroIndexOfParam(driven, macroNumber))
                continue;
        }
        // Mappable destinations are grouped by their mapped slot; plain parameters go into section
        // 0.
        const int32_t section = IsMappable(*destination) ? Descriptor(*destination).mMappedSlot : 0;
        result.push_back({section, candidate.mName, text});
    }
    return result;
}

// Tests one parameter against one of the three groups of criteria in a condition: 0 for the first
// test, 1 and 2 for the additional ones. A criterion of -1 is unset. The first one that is set
// decides alone, in the order written here, and a group with none set passes.
bool ParamMappingMgr::CondTest(int32_t inParamId, const MappingCondition& inCondition,
                               int inGroup) const
{
    const ParameterDescriptor& descriptor = Descriptor(inParamId);
    const float value = Value(inParamId);
    // Converted to float because the index criteria are stored as float, with the same -1 mark as
    // the others.
    const auto index =
        static_cast<float>(DiscreteIndex(value, descriptor.GetItemList().GetItemCount()));
    const MappingCondition& c = inCondition;
    if (inGroup == 0)
    {
        // Takes precedence over the numeric criteria, and fails for a parameter that is not a
        // sample object.
        if (c.mSampleActive)
        {
            if ((descriptor.mFlags & kParamAudioSampleObject) == 0)
                return false;
            // The stored sample's reference is its first text: any non-empty leading text.
            return !DataText(mController.GetInternalParamData(static_cast<uint32_t>(inParamId)))
                        .empty();
        }
        if (c.mDiscreteValue != -1.f)
            return index == c.mDiscreteValue;
        if (c.mNotDiscreteValue != -1.f)
            return index != c.mNotDiscreteValue;
        if (c.mValue != -1.f)
            return value == c.mValue;
        // The limits are inclusive despite their names: a value of exactly 0.5 passes both a lower
        // and an upper limit of 0.5.
        if (c.mGreaterThan != -1.f)
            return value >= c.mGreaterThan;
        if (c.mLessThan != -1.f)
            return value <= c.mLessThan;
        return true;
    }
    if (inGroup == 1)
    {
        if (c.mAndGreaterThan != -1.f)
            return value >= c.mAndGreaterThan;
        if (c.mAndLessThan != -1.f)
            return value <= c.mAndLessThan;
        if (c.mAndDiscreteValue != -1.f)
            return index == c.mAndDiscreteValue;
        if (c.mAndNotDiscreteValue != -1.f)
            return index != c.mAndNotDiscreteValue;
        if (c.mAndValue != -1.f)
            return value == c.mAndValue;
        if (c.mAndNotValue != -1.f)
            return value != c.mAndNotValue;
        return true;
    }
    // Any group other than 0 and 1 ends up here; this one has no lower or upper limits.
    if (c.mAnd2DiscreteValue != -1.f)
        return index == c.mAnd2DiscreteValue;
    if (c.mAnd2NotDiscreteValue != -1.f)
        return index != c.mAnd2NotDiscreteValue;
    if (c.mAnd2Value != -1.f)
        return value == c.mAnd2Value;
    if (c.mAnd2NotValue != -1.f)
        return value != c.mAnd2NotValue;
    return true;
}

// Picks the destination and envelope by going through the conditions in order; the first that
// holds wins. If none decides, the destination's own name and envelope are returned. Names are
// resolved for the given instrument and slot, not for the current slot.
std::pair<std::string, MappingEnvelopeDef>
ParamMappingMgr::ResolveConditionalDestination(const MappingDest& inDest, uint32_t inInstrumentId,
                                               uint32_t inSlot) const
{
    const auto resolve = [&](const std::string& inName) -> std::optional<int32_t>
    {
        const auto [id, found] = GetGlobalParamIdFromName(inInstrumentId, inSlot, inName);
        if (!found)
        {
            PARAMS_LOG_AT("parameters", eLogError,
                          "ParamMappingMgr: Can't find parameter '" << inName << "' in slot "
                                                                    << inSlot);
            return std::nullopt;
        }
        return static_cast<int32_t>(id);
    };
    for (const MappingCondition& c : inDest.mConditions)
    {
        // "1" is not a parameter name but marks a condition that holds without a test.
        if (c.mIf == "1")
            return {c.mParam, c.mEnvelope};
        const auto tested = resolve(c.mIf);
        // An unknown first parameter ends the whole search, so later conditions are not tried and
        // the destination's own name is used.
        if (!tested)
            break;
        bool result = CondTest(*tested, c, 0);
        if (!c.mAndIf.empty())
        {
            // An unknown additional parameter is logged and its test left out, so the result so
            // far stands. The third test is reached only if the second parameter was found.
            if (const auto second = resolve(c.mAndIf))
            {
                result = result && CondTest(*second, c, 1);
                if (!c.mAnd2If.empty())
                {
                    if (const auto third = resolve(c.mAnd2If))
                        result = result && CondTest(*third, c, 2);
                }
            }
        }
        if (result)
            return {c.mParam, c.mEnvelope};
        // A failed condition with an alternative also ends the search. Only one without an
        // alternative passes on to the next condition. The envelope is the same for both outcomes.
        if (!c.mElseParam.empty())
            return {c.mElseParam, c.mEnvelope};
    }
    return {inDest.mName, inDest.mEnvelope};
}
} // namespace Talvesk::WrapperLib
