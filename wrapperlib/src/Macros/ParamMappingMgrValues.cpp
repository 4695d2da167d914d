// The macro value engine: a destination's base value (what the user set) kept apart from what
// the macros add, the total written to the destination, and the companion parameters of every
// macro mapping slot kept in step. Recursions through part macros and chained controls carry
// the identifiers visited and stop (logged) at a repeat.
#include <algorithm>
#include <cmath>

#include "wrapperlib/src/Macros/IMappingPresetContext.h"
#include "wrapperlib/src/Macros/MacroShape.h"
#include "wrapperlib/src/Macros/MappingWalk.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamFunctions.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Params/ParamsLog.h"

namespace Talvesk::WrapperLib
{
namespace
{
using MappingWalk::AlreadyVisited;

// Relies on the numeric order of the ChangeSource values: everything from kSilent to
// kCompleteEdit, both included, counts as internal, and SetDestinationBaseValueImpl then skips its
// undoable write.
bool OriginIsInternal(uint32_t inOrigin)
{
    return inOrigin >= ChangeSource::kSilent && inOrigin <= ChangeSource::kCompleteEdit;
}
} // namespace

// inValue matters only while the parameter has no entry; after that the stored value is returned.
// The list grows under the engine lock, since push_back may move all entries.
float ParamMappingMgr::GetOrAddBaseValue(int32_t inParamId, float inValue)
{
    for (const MacroBaseValue& entry : mBaseValues)
        if (entry.mParamId == inParamId)
            return entry.mValue;
    LockEngine();
    mBaseValues.push_back({inParamId, inValue});
    UnlockEngine();
    return inValue;
}

// Keeps one entry per parameter by overwriting an existing one in place. The value is stored as
// given, even outside 0 to 1.
void ParamMappingMgr::SetBaseValue(int32_t inParamId, float inValue)
{
    for (MacroBaseValue& entry : mBaseValues)
        if (entry.mParamId == inParamId)
        {
            LockEngine();
            entry.mValue = inValue;
            UnlockEngine();
            return;
        }
    LockEngine();
    mBaseValues.push_back({inParamId, inValue});
    UnlockEngine();
}

float ParamMappingMgr::ComputeMacroContribution(const MacroDestination& inDestination,
                                                bool inTwoStateDestination) const
{
    return MacroShape::Contribution(inDestination, inTwoStateDestination,
                                    [this](int32_t inId) { return Value(inId); });
}

// The sum is not limited to 0 to 1; callers clamp what they derive from it. The two-state test is
// made once because it depends only on the destination.
float ParamMappingMgr::SumMacroContributions(const MacroDestinationList& inList,
                                             int32_t inDestination) const
{
    if (inDestination == -1)
        return 0.f;
    const bool twoState = IsTwoState(inDestination);
    float sum = 0.f;
    for (const MacroDestination& destination : inList)
        sum += ComputeMacroContribution(destination, twoState);
    return sum;
}

void ParamMappingMgr::SetDestinationBaseValue(uint32_t inOrigin, int32_t inDestination,
                                              float inBase)
{
    std::vector<int32_t> visited;
    SetDestinationBaseValueImpl(inOrigin, inDestination, inBase, visited);
}

// Recomputes the total from the new base and the macros' present contributions, then passes both
// on. Entries without an amount parameter are served by MirrorBaseValue, those with one by
// WriteDestinationCompanions.
void ParamMappingMgr::SetDestinationBaseValueImpl(uint32_t inOrigin, int32_t inDestination,
                                                  float inBase, std::vector<int32_t>& ioVisited)
{
    if (inDestination == -1 || AlreadyVisited(ioVisited, inDestination, "SetDestinationBaseValue"))
        return;
    mMacrosEdited = true;
    MacroDestinationList list;
    GetMacroDestinationsForParam(inDestination, list);
    // Only the total is limited, not the base. Base 0.7 with contributions of 0.5 gives 1.2,
    // written as 1, while 0.7 stays stored; when the contributions fall back to 0 the destination
    // returns to 0.7.
    const float total = MacroShape::ClampUnit(inBase + SumMacroContributions(list, inDestination));
    SetBaseValue(inDestination, inBase);
    MirrorBaseValue(list, inDestination, inBase, total);
    WriteDestinationCompanions(list, inDestination, inBase, total);
    if (!OriginIsInternal(inOrigin))
    {
        bool opened = false;
        // Ids below kSlotParamIdStride are reported to the preset manager as slot 0; other
        // destinations get the undoable write without an edit or a notification here.
        if (inDestination >= 0 && inDestination < static_cast<int32_t>(kSlotParamIdStride))
        {
            opened = mController.BeginEdit(ChangeSource::kMappingManager,
                                           static_cast<uint32_t>(inDestination));
            if (mPresetManager != nullptr)
                mPresetManager->NotifyPresetEdited(inDestination, 0,
                                                   Descriptor(inDestination).mSingleId);
        }
        Write(ChangeSource::kUndoable, inDestination, total);
        // Closed only if BeginEdit returned true, and after the write, so that the write lies
        // inside the edit.
        if (opened)
            mController.EndEdit(ChangeSource::kMappingManager,
                                static_cast<uint32_t>(inDestination));
    }
    const auto slot = SlotOf(inDestination);
    // A destination outside slot 0 with several mappings is itself a macro, so its own targets
    // have to follow. This comes after the writes of the total, because contributions are computed
    // from present parameter values. A target without a base value yet takes its present value as
    // one.
    if (NbMapping(inDestination) > 1 && slot && *slot != 0)
        for (uint64_t i = 0; i < NbMapping(inDestination); ++i)
        {
            int32_t target = -1;
            if (GetNthMappingIndexOfParam(inDestination, target, i))
                SetDestinationBaseValueImpl(ChangeSource::kProgram, target,
                                            GetOrAddBaseValue(target, Value(target)), ioVisited);
        }
}

// Works backwards from the value the destination should show: with a total of 0.8 and
// contributions of 0.3 the base becomes 0.5.
void ParamMappingMgr::SetDestinationTotalValue(uint32_t inOrigin, int32_t inDestination,
                                               float inTotal)
{
    if (inDestination == -1)
        return;
    mMacrosEdited = true;
    MacroDestinationList list;
    GetMacroDestinationsForParam(inDestination, list);
    const float base = inTotal - SumMacroContributions(list, inDestination);
    const float clampedBase = std::clamp(base, 0.f, 1.f);
    // Stored unclamped so that base plus contributions still gives the requested total: 0.2 minus
    // 0.5 is kept as -0.3, while MirrorBaseValue receives 0.
    SetBaseValue(inDestination, base);
    MirrorBaseValue(list, inDestination, clampedBase, inTotal);
    WriteDestinationCompanions(list, inDestination, base, inTotal);
    if (!IsListenedParam(inDestination))
        return;
    // A macro without an amount parameter carries the base itself, so a change that is not
    // internal is written to it as undoable.
    for (const MacroDestination& entry : list)
        if (entry.mMacroParamId != -1 && entry.mAmountParamId == -1 && !OriginIsInternal(inOrigin))
            Write(ChangeSource::kUndoable, entry.mMacroParamId, clampedBase);
    for (const MacroDestination& entry : list)
    {
        if (entry.mMacroParamId == -1 || entry.mAmountParamId == -1 ||
            inOrigin < ChangeSource::kMappingManager)
            continue;
        const auto slot = SlotOf(entry.mMacroParamId);
        if (!slot || *slot == 0)
            continue;
        // For a destination with named items the first two envelope points go to 0, and the
        // envelope parameter gets one over the point count, 0.25 with 4 points.
        if (!Descriptor(inDestination).GetItemList().mNames.empty())
        {
            const EnvelopeControlIds& e = entry.mEnvelope;
            if (e.mPointXCount >= 2 && e.mPointYCount >= 2)
            {
                for (int32_t id : {e.mPointX[0], e.mPointY[0], e.mPointX[1], e.mPointY[1]})
                    WriteIfChanged(ChangeSource::kFramework, id, 0.f);
                WriteIfChanged(ChangeSource::kFramework, e.mEnvelopeId,
                               1.f / static_cast<float>(e.mPointXCount));
            }
        }
        Write(ChangeSource::kUndoable, inDestination, inTotal);
    }
}

// Serves links without an amount parameter: the macro and each control mapped to it show the base,
// while a control's total parameter and the destination show the total. A destination that is not
// listened to gets no write here.
void ParamMappingMgr::MirrorBaseValue(const MacroDestinationList& inList, int32_t inDestination,
                                      float inBase, float inTotal)
{
    if (!IsListenedParam(inDestination))
        return;
    for (const MacroDestination& entry : inList)
    {
        if (entry.mMacroParamId == -1 || entry.mAmountParamId != -1)
            continue;
        Write(ChangeSource::kFramework, entry.mMacroParamId, inBase);
        for (int32_t control : GetControlsMappedTo(entry.mMacroParamId))
        {
            Write(ChangeSource::kFramework, control, inBase);
            int32_t totalId = -1;
            if (GetTotalValueParamOfControl(control, totalId) && totalId != -1)
                Write(ChangeSource::kFramework, totalId, inTotal);
        }
        RefreshParamSelectors(entry.mMacroParamId, inDestination, 0);
        RefreshDisplayName(entry.mMacroParamId);
    }
    Write(ChangeSource::kFramework, inDestination, inTotal);
}

void ParamMappingMgr::WriteDestinationCompanions(const MacroDestinationList& inList,
                                                 int32_t inDestination, float inBase, float inTotal)
{
    for (const MacroDestination& entry : inList)
    {
        if (entry.mMacroParamId == -1 || entry.mAmountParamId == -1)
            continue;
        const float amount = Value(entry.mAmountParamId);
        Write(ChangeSource::kFramework, entry.mBaseValueParamId, inBase);
        Write(ChangeSource::kFramework, entry.mTotalValueParamId, inTotal);
        Write(ChangeSource::kFramework, inDestination, inTotal);
        Write(ChangeSource::kFramework, entry.mMinValueParamId, inBase);
        // Turns the amount, 0 to 1, into a signed span of -1 to 1 added to the base. Base 0.3 and
        // amount 0.75 give 0.8; amount 0.25 gives -0.2, so the maximum can lie below the minimum.
        // SyncMacroToDestination applies the inverse.
        Write(ChangeSource::kFramework, entry.mMaxValueParamId, inBase + 2.f * amount - 1.f);
    }
}

// A source with several mappings goes to SetMacroValue, which is not told the origin; otherwise
// the value is forwarded to the single target together with its origin.
void ParamMappingMgr::OnSourceChanged(uint32_t inOrigin, int32_t inParamId, float inValue)
{
    if (!IsMappingSource(inParamId))
        return;
    if (NbMapping(inParamId) > 1)
        SetMacroValue(inParamId, inValue);
    else
        ForwardMappedControlValue(inOrigin, inParamId, inValue);
}

void ParamMappingMgr::ForwardMappedControlValue(uint32_t inOrigin, int32_t inControl, float inValue)
{
    std::vector<int32_t> visited;
    ForwardMappedControlValueImpl(inOrigin, inControl, inValue, visited);
}

// Follows a chain of single mappings until it meets a target that is not mappable, which is the
// final destination, or a macro with several mappings. The visited list ends a chain that loops
// back.
void ParamMappingMgr::ForwardMappedControlValueImpl(uint32_t inOrigin, int32_t inControl,
                                                    float inValue, std::vector<int32_t>& ioVisited)
{
    if (AlreadyVisited(ioVisited, inControl, "ForwardMappedControlValue"))
        return;
    const ParameterDescriptor& control = Descriptor(inControl);
    const bool plain = control.mMappedSlot == -1 && control.mNbMapping == 1;
    int32_t target = -1;
    if (!GetNthMappingIndexOfParam(inControl, target, 0))
        return;
    const bool recordable =
        inOrigin > ChangeSource::kCompleteEdit || inOrigin == ChangeSource::kMidiLearned;
    const auto record = [&](int32_t inId, bool inForce)
    {
        mController.RecordParamChange(inOrigin, static_cast<uint32_t>(inId), ParamValue(inValue),
                                      inForce);
    };
    if (!IsMappable(target))
    {
        // A plain control passes on kProgram for learned MIDI and host automation and
        // kMappingManager for the rest; a control that is not plain keeps the value as its own
        // base and passes on kFramework.
        uint32_t origin = ChangeSource::kFramework;
        if (plain)
        {
            if (recordable)
                record(target, false);
            origin =
                inOrigin == ChangeSource::kMidiLearned || inOrigin == ChangeSource::kHostAutomation
                    ? ChangeSource::kProgram
                    : ChangeSource::kMappingManager;
        }
        else
            SetBaseValue(inControl, inValue);
        SetDestinationBaseValue(origin, target, inValue);
        ApplyParamLinks(target);
        return;
    }
    if (NbMapping(target) <= 1)
    {
        if (recordable)
            record(target, false);
        // The recursion runs before the target's own write below, so the far end of a chain is
        // updated first.
        ForwardMappedControlValueImpl(inOrigin, target, inValue, ioVisited);
    }
    else
    {
        if (recordable)
            record(inControl, true);
        SetBaseValue(target, inValue);
        SetDestinationBaseValue(ChangeSource::kFramework, target, inValue);
        // Drives the macro with the value read back and not with inValue, because the total of the
        // target may include what other macros add to it.
        SetMacroValue(target, Value(target));
    }
    if (inOrigin > ChangeSource::kUndoable || inOrigin == ChangeSource::kMidiLearned)
    {
        bool opened = false;
        if (plain)
        {
            if (inOrigin != ChangeSource::kMidiLearned)
                opened = mController.BeginEdit(ChangeSource::kMappingManager,
                                               static_cast<uint32_t>(target));
            if (mPresetManager != nullptr)
                mPresetManager->NotifyPresetEdited(target,
                                                   static_cast<int32_t>(SlotOf(target).value_or(0)),
                                                   Descriptor(target).mSingleId);
        }
        // A target with a single mapping shows the value that came in, a macro its present value.
        // Learned MIDI is written with kFramework and without opening an edit, other origins as
        // undoable.
        Write(inOrigin == ChangeSource::kMidiLearned ? ChangeSource::kFramework
                                                     : ChangeSource::kUndoable,
              target, NbMapping(target) == 1 ? inValue : Value(target));
        if (opened)
            mController.EndEdit(ChangeSource::kMappingManager, static_cast<uint32_t>(target));
    }
}

// Sets further parameters when a destination changes, following the links of the instrument in the
// current slot. The slot and the instrument number are checked before use, the latter because it
// indexes mInstrumentData.
void ParamMappingMgr::ApplyParamLinks(int32_t inDestination)
{
    if (mCurrentSlot < 0 || mCurrentSlot >= static_cast<int32_t>(kSlotCount))
        return;
    const uint32_t instrument =
        mController.GetInstrumentOfSlot(static_cast<uint32_t>(mCurrentSlot));
    if (instrument >= kMappingInstrumentCount)
        return;
    for (const MappingLink& link : (*mInstrumentData)[instrument].mLinks)
    {
        if (ResolveName(link.mName, mCurrentSlot) != std::optional<int32_t>(inDestination))
            continue;
        const auto linked = ResolveName(link.mLinkedParam, mCurrentSlot);
        // A condition value of -1 means no condition. Otherwise the linked parameter must hold
        // exactly mLinkedIfValue before it is overwritten; the comparison has no tolerance.
        if (!linked || (link.mLinkedIfValue != -1.f && Value(*linked) != link.mLinkedIfValue))
            continue;
        Write(ChangeSource::kProgram, *linked, link.mLinkedValue);
        // The second parameter is reached only if the first was written, and its condition is read
        // after that write.
        if (link.mLinkedParam2.empty())
            continue;
        const auto linked2 = ResolveName(link.mLinkedParam2, mCurrentSlot);
        if (linked2 && (link.mLinkedIfValue2 == -1.f || Value(*linked2) == link.mLinkedIfValue2))
            Write(ChangeSource::kProgram, *linked2, link.mLinkedValue2);
    }
}

// Returns one mapping to neutral: amount 1 is a span of 2 * 1 - 1 = 1, which agrees with minimum 0
// and maximum 1, and the first two envelope points form the line from (0, 0) to (1, 1).
void ParamMappingMgr::ResetMacroDestinationParams(const MacroDestination& inDestination)
{
    if (inDestination.mAmountParamId == -1)
        return;
    WriteIfChanged(ChangeSource::kFramework, inDestination.mAmountParamId, 1.f);
    WriteIfChanged(ChangeSource::kFramework, inDestination.mBaseValueParamId, 0.f);
    WriteIfChanged(ChangeSource::kFramework, inDestination.mTotalValueParamId, 0.f);
    WriteIfChanged(ChangeSource::kFramework, inDestination.mMinValueParamId, 0.f);
    WriteIfChanged(ChangeSource::kFramework, inDestination.mMaxValueParamId, 1.f);
    const EnvelopeControlIds& e = inDestination.mEnvelope;
    if (e.mPointXCount >= 2 && e.mPointYCount >= 2)
    {
        WriteIfChanged(ChangeSource::kFramework, e.mPointX[0], 0.f);
        WriteIfChanged(ChangeSource::kFramework, e.mPointY[0], 0.f);
        WriteIfChanged(ChangeSource::kFramework, e.mPointX[1], 1.f);
        WriteIfChanged(ChangeSource::kFramework, e.mPointY[1], 1.f);
    }
    // Tested apart from the points so that an envelope without X points causes no division by
    // zero.
    if (e.mPointXCount > 0)
        WriteIfChanged(ChangeSource::kFramework, e.mEnvelopeId,
                       1.f / static_cast<float>(e.mPointXCount));
}

// Solves a mapping backwards: from the total, minimum and maximum now held by the companion
// parameters it derives the amount and then a macro position or an envelope shape to match. A
// macro index of -1 means the one being edited.
void ParamMappingMgr::SyncMacroToDestination(int32_t inMacroIndex, int32_t inMappingIndex)
{
    if (inMacroIndex == -1)
        inMacroIndex = GetEditedMacroIndex();
    if (inMacroIndex < 0 || inMappingIndex < 0 || mCurrentSlot < 0 ||
        mCurrentSlot >= static_cast<int32_t>(kSlotCount))
        return;
    SlotMappings& record = mSlotMappings[static_cast<size_t>(mCurrentSlot)];
    MappingFamily* family = FindMacroFamily(record, static_cast<uint32_t>(inMacroIndex));
    const auto b = static_cast<size_t>(inMappingIndex);
    if (family == nullptr || b >= family->mMappingParamIds.size())
        return;
    const int32_t targetSlot = mCurrentSlot == 0 ? kTargetSlotAny : mCurrentSlot;
    const int32_t target = GetMappedTarget(family->mMappingParamIds[b], targetSlot);
    if (target == -1)
        return;
    // The minimum and maximum lists may be shorter than the mapping list; a missing element reads
    // as -1.
    const auto at = [](const std::vector<int32_t>& inList, size_t inIndex)
    { return inIndex < inList.size() ? inList[inIndex] : -1; };
    const int32_t owner = at(family->mOwnerIds, b);
    const auto targetOf = [&](size_t inIndex)
    { return GetMappedTarget(family->mMappingParamIds[inIndex], targetSlot); };

    // One target that is not two-state is enough to choose the second method below; mappings
    // without a target do not count.
    bool allTwoState = true;
    for (size_t j = 0; j < family->mTotalValueIds.size() && j < family->mMappingParamIds.size();
         ++j)
    {
        const int32_t t = targetOf(j);
        if (t != -1 && !IsTwoState(t))
            allTwoState = false;
    }
    if (allTwoState)
    {
        Write(ChangeSource::kFramework, at(family->mMinValueIds, b), 0.f);
        Write(ChangeSource::kFramework, at(family->mMaxValueIds, b), 1.f);
        Write(ChangeSource::kFramework, at(family->mAmountIds, b), 1.f);
        // Holds the macro positions at which each two-state target examined so far keeps its
        // present value. If one target allows 0.5 to 1 and the next 0 to 0.7, then 0.5 to 0.7
        // remains and the macro is set to 0.5.
        std::vector<std::pair<float, float>> intervals{{0.f, 1.f}};
        for (size_t j = 0; j < family->mMappingParamIds.size(); ++j)
        {
            const int32_t t = targetOf(j);
            if (t == -1 || !IsTwoState(t) || j >= family->mEnvelopes.size())
                continue;
            const EnvelopeControlIds& e = family->mEnvelopes[j];
            const float v = Value(t);
            const int32_t m = MacroShape::ActiveSegments(e.mPointXCount, Value(e.mEnvelopeId));
            std::vector<std::pair<float, float>> collected;
            // Segment k runs from point k to point k + 1 and holds the level of point k.
            for (int32_t k = 0; k < m && static_cast<uint32_t>(k) + 1 < e.mPointXCount; ++k)
                if (static_cast<uint32_t>(k) < e.mPointYCount && Value(e.mPointY[k]) == v)
                    collected.emplace_back(Value(e.mPointX[k]), Value(e.mPointX[k + 1]));
            std::vector<std::pair<float, float>> next;
            for (const auto& [lo, hi] : intervals)
                for (const auto& [clo, chi] : collected)
                {
                    const float low = std::max(lo, clo);
                    const float high = std::min(hi, chi);
                    if (low < high)
                        next.emplace_back(low, high);
                }
            intervals = std::move(next);
        }
        if (intervals.empty())
        {
            // No position fits all targets: the macro goes to 1, and for the mappings up to the
            // edited one the point at index m, the end of the last active segment, takes the
            // target's present value. Later mappings keep their envelopes.
            Write(ChangeSource::kFramework, owner, 1.f);
            for (size_t j = 0; j <= b && j < family->mMappingParamIds.size(); ++j)
            {
                const int32_t t = targetOf(j);
                if (t == -1 || !IsTwoState(t) || j >= family->mEnvelopes.size())
                    continue;
                const EnvelopeControlIds& e = family->mEnvelopes[j];
                const int32_t m = MacroShape::ActiveSegments(e.mPointXCount, Value(e.mEnvelopeId));
                if (static_cast<uint32_t>(m) < e.mPointYCount)
                    Write(ChangeSource::kFramework, e.mPointY[static_cast<size_t>(m)], Value(t));
            }
        }
        else
            Write(ChangeSource::kFramework, owner, intervals.front().first);
        return;
    }

    const float total = Value(at(family->mTotalValueIds, b));
    const float lo = Value(at(family->mMinValueIds, b));
    const float hi = Value(at(family->mMaxValueIds, b));
    const float r = hi - lo;
    Write(ChangeSource::kFramework, at(family->mAmountIds, b), (r + 1.f) / 2.f);
    // The envelope level that gives the total: with minimum 0.2, maximum 0.6 and total 0.5, r is
    // 0.4, the amount 0.7 and t 0.3 / 0.4 = 0.75. A zero span takes 1 in place of a division by
    // zero.
    const float t = r == 0.f ? 1.f : (total - lo) / r;
    int32_t withTarget = 0;
    for (size_t j = 0; j < family->mMappingParamIds.size() && j < 36 && withTarget < 2; ++j)
        if (targetOf(j) != -1)
            ++withTarget;
    const EnvelopeControlIds empty;
    const EnvelopeControlIds& e = b < family->mEnvelopes.size() ? family->mEnvelopes[b] : empty;
    if (withTarget < 2)
    {
        // With a single target the macro itself can move, so the envelope is read backwards: on a
        // segment from (0, 0) to (0.5, 1), t = 0.75 gives x = 0.5 * 0.75 = 0.375. The first
        // segment that fits wins; a flat one at that level gives its start.
        float x = -1.f;
        const int32_t m = MacroShape::ActiveSegments(e.mPointXCount, Value(e.mEnvelopeId));
        for (int32_t k = 0; k < m && x == -1.f && static_cast<uint32_t>(k) + 1 < e.mPointXCount &&
                            static_cast<uint32_t>(k) + 1 < e.mPointYCount;
             ++k)
        {
            const float x0 = Value(e.mPointX[k]), x1 = Value(e.mPointX[k + 1]);
            const float y0 = Value(e.mPointY[k]), y1 = Value(e.mPointY[k + 1]);
            if (y0 == y1 && y0 == t)
                x = x0;
            else if (std::min(y0, y1) <= t && t <= std::max(y0, y1) && y0 != y1)
                x = x0 + (x1 - x0) * (t - y0) / (y1 - y0);
        }
        Write(ChangeSource::kFramework, owner, x);
    }
    else if (e.mPointXCount >= 2 && e.mPointYCount >= 2)
    {
        // With several targets the macro stays where it is, or the others would move; the envelope
        // is changed around the current position c instead. Both levels are read before the writes
        // below can alter them.
        const float y0 = Value(e.mPointY[0]);
        const float y1 = Value(e.mPointY[1]);
        const float c = Value(owner);
        if (c == 1.f)
        {
            Write(ChangeSource::kFramework, e.mEnvelopeId,
                  1.f / static_cast<float>(e.mPointXCount));
            Write(ChangeSource::kFramework, e.mPointY[1], t);
            Write(ChangeSource::kFramework, e.mPointX[1], c);
        }
        else if (InsertEnvelopeMidPoint(e, c, t) && y0 == y1)
        {
            Write(ChangeSource::kFramework, e.mPointY[0], t);
            Write(ChangeSource::kFramework, e.mPointX[1], std::max(c, 0.5f));
        }
    }
    // Runs last, since it recomputes the total from the parameters written above. With the minimum
    // as base, WriteDestinationCompanions arrives at the same maximum again: 0.2 + 2 * 0.7 - 1 =
    // 0.6.
    SetDestinationBaseValue(ChangeSource::kProgram, target, lo);
}
} // namespace Talvesk::WrapperLib
