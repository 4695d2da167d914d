// Loading a slot: the families of the slot's active record brought in line with the parameter
// values a preset, a state or a part change has just set, with the migrations of older presets,
// the defaults of the mapping preferences where asked, and the derived values re-computed.
#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/text/VersionString.h"
#include "basictools/timing/CTiming.h"
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "wrapperlib/src/Macros/IMacroPanel.h"
#include "wrapperlib/src/Macros/IMappingPresetContext.h"
#include "wrapperlib/src/Macros/IParamSelectorView.h"
#include "wrapperlib/src/Macros/MacroShape.h"
#include "wrapperlib/src/Macros/MappingNumberText.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamFunctions.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParamsLog.h"

namespace Talvesk::WrapperLib
{
namespace
{
constexpr uint32_t kMigratedInstrument = 22;
constexpr uint32_t kMigratedSet[] = {71, 77, 78, 82, 84, 86, 96, 101};
constexpr int32_t kStride = static_cast<int32_t>(kSlotParamIdStride);

bool InMigratedSet(uint32_t inId)
{
    return std::find(std::begin(kMigratedSet), std::end(kMigratedSet), inId) !=
           std::end(kMigratedSet);
}

// An empty version text counts as older than any version, so a preset without one goes through the
// migrations.
bool VersionBelow(const std::string& inText, const char* inVersion)
{
    return inText.empty() || ParseVersion(inText) < ParseVersion(inVersion);
}
} // namespace

// An empty text gives the default, while a text that fails to parse gives -1 and a log entry, not
// the default. Without variables the text must be a plain number; with them it may be an
// expression such as one using _CUR_.
float ParamMappingMgr::EvaluateFormula(const std::string& inText, float inDefault,
                                       const ExpressionVariableMap* inVariables)
{
    if (inText.empty())
        return inDefault;
    try
    {
        if (inVariables == nullptr)
            return MappingNumberText::ParseFloat(inText);
        return static_cast<float>(ArithmeticExpression::Evaluate(inText, *inVariables));
    }
    catch (const std::exception&)
    {
        PARAMS_LOG_AT("parameters", eLogError, "Invalid formula " << inText);
        return -1.f;
    }
}

// Puts a point inside the envelope, or returns false and writes nothing when the point already
// lies on one of the active segments. Throws if the envelope has fewer than two points, so callers
// check the counts first.
bool ParamMappingMgr::InsertEnvelopeMidPoint(const EnvelopeControlIds& inEnvelope, float inX,
                                             float inY)
{
    const EnvelopeControlIds& e = inEnvelope;
    if (e.mPointXCount < 2 || e.mPointYCount < 2)
        throw std::out_of_range("Envelope with fewer than two points");
    const int32_t n = MacroShape::ActiveSegments(e.mPointXCount, Value(e.mEnvelopeId));
    for (int32_t j = 0; j < n && static_cast<uint32_t>(j) + 1 < e.mPointYCount; ++j)
    {
        const float x0 = Value(e.mPointX[j]), x1 = Value(e.mPointX[j + 1]);
        const float y0 = Value(e.mPointY[j]), y1 = Value(e.mPointY[j + 1]);
        // The test is an exact float comparison. On the segment (0,0) to (1,1) the point (0.5,0.5)
        // gives 0 + 1 * 0.5 / 1 = 0.5 and counts as present. Flat segments are tested apart,
        // because the division would be by zero.
        if (x0 <= inX && inX <= x1 &&
            ((y0 == y1 && y1 == inY) ||
             (y1 != y0 && inX == x0 + (x1 - x0) * (inY - y0) / (y1 - y0))))
            return false;
    }
    // With a single segment, the end point moves to place 2 to make room at place 1. It must be
    // copied before place 1 is overwritten below. From (0,0), (1,1) and a new (0.5,0.8) come
    // (0,0), (0.5,0.8), (1,1).
    if (n == 1 && inX != Value(e.mPointX[1]) && e.mPointXCount > 2 && e.mPointYCount > 2)
    {
        // The envelope parameter holds the number of segments divided by the number of points. Two
        // segments with five points available are stored as 0.4.
        Write(ChangeSource::kFramework, e.mEnvelopeId, 2.f / static_cast<float>(e.mPointXCount));
        Write(ChangeSource::kFramework, e.mPointX[2], Value(e.mPointX[1]));
        Write(ChangeSource::kFramework, e.mPointY[2], Value(e.mPointY[1]));
    }
    // With two or more segments, or when inX equals the x already there, point 1 is simply
    // replaced and no segment is added.
    Write(ChangeSource::kFramework, e.mPointX[1], inX);
    Write(ChangeSource::kFramework, e.mPointY[1], inY);
    return true;
}

// Brings one step of a macro family to its default: mapping, macro name, total, envelope and
// range, in that order. An empty default name unmaps the step, and a step left without a target
// stops before its values are written.
void ParamMappingMgr::DefaultMacroStep(MappingFamily& ioFamily,
                                       const MappingFamilyDefinition& inDefinition,
                                       uint32_t inIndex, int32_t inTargetSlot,
                                       std::vector<MappingRecord>& ioRecords)
{
    const auto slot = static_cast<uint32_t>(mCurrentSlot);
    SlotMappings& record = mSlotMappings[slot];
    const JuceTalveskLib::PresetData* preset =
        mPresetManager != nullptr ? mPresetManager->GetCurrentPreset() : nullptr;
    const uint32_t instrument =
        preset != nullptr ? preset->GetSlotInstrument(slot) : mController.GetInstrumentOfSlot(slot);
    const int32_t k = inDefinition.mIndex;
    const DefaultMacro* macro = nullptr;
    // An instrument or macro index outside the default table leaves macro null. The name then
    // stays empty and the step is unmapped below.
    if (instrument < kMappingInstrumentCount && k >= 0 &&
        static_cast<size_t>(k) < (*mDefaultMacros)[instrument].size())
        macro = &(*mDefaultMacros)[instrument][static_cast<size_t>(k)];
    std::string name;
    MappingEnvelopeDef envelope;
    if (macro != nullptr && inIndex < macro->mDests.size())
        std::tie(name, envelope) = ResolveConditionalDestination(
            macro->mDests[inIndex], mController.GetInstrumentOfSlot(slot), slot);
    const int32_t mapping = ioFamily.mMappingParamIds[inIndex];
    // Starts from the target already held by the family. If the default name can't be resolved,
    // this one stays and the values below are written for it.
    int32_t target = inIndex < ioFamily.mTargets.size() ? ioFamily.mTargets[inIndex] : -1;
    if (!name.empty())
    {
        if (const auto found = ResolveName(name, mCurrentSlot))
        {
            // A parameter may belong to one macro step at a time. Before the new mapping is
            // written, the macro families of all slots are searched and any other step on the same
            // parameter is unmapped.
            for (uint32_t j = 0; j < MacroEditedSteps(); ++j)
                for (SlotMappings& other : mSlotMappings)
                {
                    MappingFamily* family = FindMacroFamily(other, j);
                    if (family == nullptr)
                        continue;
                    for (size_t q = 0; q < family->mMappingParamIds.size(); ++q)
                    {
                        if (family == &ioFamily && q == inIndex)
                            continue;
                        if (GetMappedTarget(family->mMappingParamIds[q], other.mSlot) != *found)
                            continue;
                        PARAMS_LOG_AT("macro", eLogError,
                                      "Safety handling of parameters shared between multiple "
                                      "macros - should never happen");
                        const int32_t owner = family->mOwnerIds[q];
                        SetMapping(owner, -1, static_cast<int32_t>(q));
                        // Records collected earlier in this load still carry the old target. They
                        // are cleared so that ApplyLoadedMappings does not apply it for the former
                        // owner.
                        for (MappingRecord& collected : ioRecords)
                            if (collected.mOwner == owner)
                                collected.mTarget = -1;
                    }
                }
            WriteMappingParam(mapping, inTargetSlot, *found, ioFamily, inIndex);
            target = *found;
        }
        else
            PARAMS_LOG_AT("parameters", eLogError,
                          "ParamMappingMgr: Can't find parameter '" << name << "' in slot "
                                                                    << slot);
    }
    else
    {
        // An unmapped step stores -1 with kTargetSlotAny, and unmapping the first step also
        // returns the macro itself to 0.
        WriteMappingParam(mapping, kTargetSlotAny, -1, ioFamily, inIndex);
        target = -1;
        if (inIndex == 0 && static_cast<size_t>(k) < record.mMacroIds.size() && k >= 0)
            Write(ChangeSource::kFramework, record.mMacroIds[static_cast<size_t>(k)], 0.f);
    }
    // The name belongs to the whole macro, so it is written with the first step only.
    if (inIndex == 0 && k >= 0 && static_cast<size_t>(k) < record.mMacroNameIds.size() &&
        macro != nullptr)
    {
        std::string macroName = macro->mName;
        // A display parameter overrides the fixed name with its own text. If it resolves but holds
        // no data, the macro name becomes empty.
        if (!macro->mDisplayParamName.empty())
            if (const auto id = ResolveName(macro->mDisplayParamName, mCurrentSlot))
            {
                const ParamValue value =
                    mController.GetInternalParamData(static_cast<uint32_t>(*id));
                macroName = value.IsData()
                                ? std::string(reinterpret_cast<const char*>(value.GetBytes()),
                                              value.GetSize())
                                : std::string();
            }
        WriteData(ChangeSource::kProgram, record.mMacroNameIds[static_cast<size_t>(k)], macroName);
    }
    if (target == -1)
        return;
    // The target's present value is the anchor for everything that follows: it is written as the
    // total, offered to the formulas as _CUR_ and used to widen the range.
    const float cur = Value(target);
    const auto at = [inIndex](const std::vector<int32_t>& inList)
    { return inIndex < inList.size() ? inList[inIndex] : -1; };
    Write(ChangeSource::kFramework, at(ioFamily.mTotalValueIds), cur);
    const ExpressionVariableMap variables{{"_CUR_", static_cast<double>(cur)}};
    if (inIndex < ioFamily.mEnvelopes.size())
    {
        const EnvelopeControlIds& e = ioFamily.mEnvelopes[inIndex];
        if (e.mPointXCount >= 2 && e.mPointYCount >= 2)
        {
            // Starts with one segment from x 0 to x 1, stored as 1 divided by the point count. The
            // middle point or the steps below then refine this line.
            Write(ChangeSource::kFramework, e.mEnvelopeId,
                  1.f / static_cast<float>(e.mPointXCount));
            Write(ChangeSource::kFramework, e.mPointX[0], 0.f);
            Write(ChangeSource::kFramework, e.mPointY[0],
                  EvaluateFormula(envelope.mEnvYMin, 0.f, &variables));
            Write(ChangeSource::kFramework, e.mPointX[1], 1.f);
            Write(ChangeSource::kFramework, e.mPointY[1],
                  EvaluateFormula(envelope.mEnvYMax, 1.f, &variables));
            // A middle point takes precedence over a list of steps. Both coordinates default to
            // 0.5 when their text is empty.
            if (!envelope.mEnvYMid.empty())
                InsertEnvelopeMidPoint(e, EvaluateFormula(envelope.mEnvXMid, 0.5f, &variables),
                                       EvaluateFormula(envelope.mEnvYMid, 0.5f, &variables));
            else if (!envelope.mSteps.empty())
            {
                std::vector<std::string> steps = envelope.mSteps;
                // The last step is doubled so that its level has a point at x 1. Steps a, b, c
                // become the points a at 0, b at 1/3, c at 2/3 and c at 1.
                steps.push_back(steps.back());
                const size_t n = envelope.mSteps.size();
                // Runs to n inclusive because n segments need n + 1 points. Points beyond the
                // envelope's capacity are left out.
                for (size_t j = 0; j <= n && j < e.mPointXCount && j < e.mPointYCount; ++j)
                {
                    Write(ChangeSource::kFramework, e.mPointX[j],
                          static_cast<float>(j) / static_cast<float>(n));
                    Write(ChangeSource::kFramework, e.mPointY[j],
                          EvaluateFormula(steps[j], 0.f, &variables));
                }
                Write(ChangeSource::kFramework, e.mEnvelopeId,
                      static_cast<float>(n) / static_cast<float>(e.mPointXCount));
            }
        }
    }
    float lo = EvaluateFormula(envelope.mMin, 0.f, &variables);
    float hi = EvaluateFormula(envelope.mMax, 1.f, &variables);
    // The range is stretched until it contains the current value, in whichever direction it runs.
    // With 0.2 to 0.6 and a current 0.8 the upper end becomes 0.8; with 0.9 to 0.3 and a current
    // 0.1 the far end becomes 0.1.
    if (lo < hi)
    {
        lo = std::min(lo, cur);
        hi = std::max(hi, cur);
    }
    else
    {
        lo = std::max(lo, cur);
        hi = std::min(hi, cur);
    }
    Write(ChangeSource::kFramework, at(ioFamily.mMinValueIds), lo);
    Write(ChangeSource::kFramework, at(ioFamily.mMaxValueIds), hi);
    SyncMacroToDestination(k, static_cast<int32_t>(inIndex));
    // The owner's mirrored value in the preset manager is refreshed last, after the macro has been
    // synced to its destination.
    if (mPresetManager != nullptr && inIndex < ioFamily.mOwnerIds.size() &&
        ioFamily.mOwnerIds[inIndex] != -1)
        mPresetManager->SetValueMirror(static_cast<uint32_t>(ioFamily.mOwnerIds[inIndex]),
                                       Value(ioFamily.mOwnerIds[inIndex]));
}

// Works in two passes: the families are first read into records, then the records are applied to
// the values. inMappings, inMacros and inHardwareIndexes choose what goes back to defaults; with
// none of them set, the stored mappings are kept.
void ParamMappingMgr::LoadCurrentSlot(uint32_t inOrigin, bool inMappings, bool inMacros,
                                      bool inHardwareIndexes, uint32_t inSlot,
                                      std::optional<int32_t> inMacroIndex)
{
    CTiming timing("LoadCurrentSlot " + std::to_string(inSlot) + " Mappings (" +
                       (inMappings ? "1" : "0") + ") and macros (" + (inMacros ? "1" : "0") + ")",
                   eLogInfo, "timing");
    const int32_t remembered = mCurrentSlot;
    // Only a request for one macro moves to inSlot. Any other load works on the slot that is
    // already current, and inSlot then serves the timing text and the choice of migrations.
    if (inMacroIndex)
        mCurrentSlot = static_cast<int32_t>(inSlot);
    if (mCurrentSlot < 0 || mCurrentSlot >= static_cast<int32_t>(kSlotCount))
    {
        mCurrentSlot = remembered;
        return;
    }
    // The engine snapshot is rebuilt once at the end, also when a capacity error ends the load.
    const PublishAtEnd hold(*this);
    const auto current = static_cast<uint32_t>(mCurrentSlot);
    SlotMappings& record = mSlotMappings[current];
    for (auto& [id, selectors] : record.mSelectors)
        for (IParamSelectorView* selector : selectors)
            selector->SetSelectorText("");

    SlotLoadRequest request;
    request.mMappings = inMappings;
    request.mMacros = inMacros;
    request.mHardwareIndexes = inHardwareIndexes;
    request.mMacroIndex = inMacroIndex;
    request.mMigration = StoredIdMigrationFor(inSlot);
    std::vector<MappingRecord> records;
    // All families are read before anything is applied, because a later default step can still
    // take a target away from an earlier record.
    for (auto& [name, family] : record.mFamilies)
        LoadFamilyMappings(name, family, record, request, records);
    // Has to come before the records are applied, since ApplyLoadedMappings asks for base values
    // that are set here.
    if (inOrigin == ChangeSource::kPresetLock)
        RestoreLockedMacroRanges();
    ApplyLoadedMappings(inOrigin, records);
    RefreshAfterSlotLoad(record);
    // The panel's knobs follow the page's reloaded parameters.
    if (mMacroPanel != nullptr)
        mMacroPanel->UpdateMacroKnobs(mCurrentSlot);
    if (inMacroIndex)
        mCurrentSlot = remembered;
}

// Decides which renumberings the stored identifiers need. Without a current preset an empty one
// stands in, and without a preset manager every flag stays false.
ParamMappingMgr::StoredIdMigration ParamMappingMgr::StoredIdMigrationFor(uint32_t inSlot) const
{
    static const JuceTalveskLib::PresetData kEmptyPreset;
    const JuceTalveskLib::PresetData* presetPtr =
        mPresetManager != nullptr ? mPresetManager->GetCurrentPreset() : nullptr;
    const JuceTalveskLib::PresetData& c = presetPtr != nullptr ? *presetPtr : kEmptyPreset;
    StoredIdMigration migration;
    migration.mPart1 = c.mId.mInstrumentPart1;
    migration.mPart2 = c.mId.mInstrumentPart2;
    // The migrations concern just slot 0 of a multi preset, and just while the runtime part byte 0
    // names that slot.
    const bool multiMain = c.mId.mMode == JuceTalveskLib::kModeMulti && inSlot == 0 &&
                           mPresetManager != nullptr &&
                           mPresetManager->GetRuntimePartByte(0) == inSlot;
    migration.mOld52 = multiMain && VersionBelow(c.mId.mSVVersionLast, "5.2.0");
    // The wider flag covers all old identifiers, while this one also needs one of the two parts to
    // hold the migrated instrument.
    migration.mOld52Part = migration.mOld52 && (migration.mPart1 == kMigratedInstrument ||
                                                migration.mPart2 == kMigratedInstrument);
    migration.mOld585 = multiMain && VersionBelow(c.mId.mSVVersionLast, "5.8.5") &&
                        (InMigratedSet(migration.mPart1) || InMigratedSet(migration.mPart2));
    return migration;
}

// Takes each entry of a family through the same path: read the stored target, migrate it, reload
// it from defaults where asked, listen to it and collect a record. A family without a definition
// or a page is logged and skipped.
void ParamMappingMgr::LoadFamilyMappings(const std::string& inName, MappingFamily& ioFamily,
                                         SlotMappings& ioRecord, const SlotLoadRequest& inRequest,
                                         std::vector<MappingRecord>& ioRecords)
{
    const MappingFamilyDefinition* definition = FindDefinition(inName);
    if (definition == nullptr)
    {
        PARAMS_LOG_AT("parameters", eLogNotice, "Can't find mapping family " << inName);
        return;
    }
    // kTargetSlotCurrent is replaced by the slot being loaded. Other settings, kTargetSlotAny
    // included, are passed on as they are.
    const int32_t ts =
        definition->mTargetSlot == kTargetSlotCurrent ? mCurrentSlot : definition->mTargetSlot;
    const uint32_t page = GetCurrentMappingPage(definition->mType);
    if (page >= definition->mPages.size())
    {
        std::string where;
        if (definition->mType == kMappingTypeInstrument)
            where = " in instrument " + GetCatalogueName(static_cast<int32_t>(page));
        else if (definition->mType == kMappingTypeSlot)
            where = " in slot " + std::to_string(page);
        PARAMS_LOG_AT("parameters", eLogError, "No mapping for param " << inName << where);
        return;
    }
    const MappingDestList& defaults = definition->mPages[page];
    // The helpers below index mTargets without a check, so it has to cover every mapping parameter
    // first.
    if (ioFamily.mTargets.size() < ioFamily.mMappingParamIds.size())
        ioFamily.mTargets.resize(ioFamily.mMappingParamIds.size(), -1);
    int32_t previousOwner = -1;
    int32_t run = 0;
    for (uint32_t i = 0; i < ioFamily.mMappingParamIds.size(); ++i)
    {
        const int32_t m = ioFamily.mMappingParamIds[i];
        const int32_t owner = i < ioFamily.mOwnerIds.size() ? ioFamily.mOwnerIds[i] : -1;
        // Numbers the entries of one owner that stand next to each other. Owners 7, 7, 7, 9 give
        // 0, 1, 2, 0, and an entry without an owner gives 0. ApplyLoadedMappings uses the number
        // to ask for the owner's n-th mapping.
        run = owner == -1 || owner != previousOwner ? 0 : run + 1;
        previousOwner = owner;
        int32_t t = ReadStoredTarget(inName, ioFamily, i, ts);
        t = MigrateStoredTarget(inRequest.mMigration, ioFamily, i, ts, t);
        // A hardware index request reloads just the entries 1, 3, 5 and 7; a mapping request
        // reloads them all.
        const bool reload = inRequest.mMappings ||
                            (inRequest.mHardwareIndexes && (i == 1 || i == 3 || i == 5 || i == 7));
        bool keep = true;
        // A request for one macro bypasses both reload paths, and the default step then runs for
        // the family whose mIndex matches. When no branch applies, the stored and migrated target
        // is kept.
        if (inName == "__HW_Mapped__" && !inRequest.mMacroIndex)
            t = ReloadHardwareEntry(ioFamily, i, ts, t, defaults, owner, reload);
        else if (inName == "__Mapped__" && !inRequest.mMacroIndex)
            keep = ReloadGenericEntry(ioFamily, *definition, i, ts, t, defaults, owner, reload,
                                      ioRecord);
        else if (inRequest.mMacros ||
                 (inRequest.mMacroIndex && *inRequest.mMacroIndex == definition->mIndex))
        {
            DefaultMacroStep(ioFamily, *definition, i, ts, ioRecords);
            // DefaultMacroStep returns nothing, so its result is read back from the family.
            t = ioFamily.mTargets[i];
        }
        if (!keep)
            continue;
        // A target that can't be listened to is logged, its mapping is cleared and no record is
        // made, while the remaining entries still load.
        try
        {
            ListenToParam(t);
            ioRecords.push_back({owner, t, -1, run});
        }
        catch (const std::exception&)
        {
            PARAMS_LOG_AT("common", eLogError, "Mapped Param Id not found " << t);
            WriteMappingParam(m, ts, -1, ioFamily, i);
        }
    }
}

// Turns the stored number into a full identifier and keeps it in mTargets. A stored -1 means
// unmapped and is returned before any slot offset is added.
int32_t ParamMappingMgr::ReadStoredTarget(const std::string& inName, MappingFamily& ioFamily,
                                          uint32_t inIndex, int32_t inTargetSlot)
{
    const int32_t m = ioFamily.mMappingParamIds[inIndex];
    int32_t t = StoredNumber(m);
    if (t == -1)
    {
        ioFamily.mTargets[inIndex] = -1;
        return t;
    }
    // Under a fixed target slot the stored number is relative to that slot. With target slot 2, a
    // stored 150 becomes 2 * kStride + 150. With kTargetSlotAny it is already complete.
    if (inTargetSlot != kTargetSlotAny)
        t += inTargetSlot * kStride;
    ioFamily.mTargets[inIndex] = t;
    // Three slots exist, so an identifier from 3 * kSlotParamIdStride on is out of range. The
    // internal bit is masked because it is a flag and not part of the number. Such a mapping is
    // stored back as -1.
    if ((static_cast<uint32_t>(t) & ~kInternalParamBit) >= 3u * kSlotParamIdStride)
    {
        PARAMS_LOG_AT("common", eLogError,
                      "Incorrect mapped id " << t << " on slot " << mCurrentSlot
                                             << " mapping_family " << inName << " idx "
                                             << inIndex);
        WriteMappingParam(m, inTargetSlot, -1, ioFamily, inIndex);
        t = -1;
    }
    return t;
}

// Applies up to two renumberings in turn and writes each changed identifier back, so the stored
// mapping follows the new numbering. An unmapped entry passes through unchanged.
int32_t ParamMappingMgr::MigrateStoredTarget(const StoredIdMigration& inMigration,
                                             MappingFamily& ioFamily, uint32_t inIndex,
                                             int32_t inTargetSlot, int32_t inTarget)
{
    const int32_t m = ioFamily.mMappingParamIds[inIndex];
    int32_t t = inTarget;
    if (inMigration.mOld52 && inTargetSlot == 0 && t != -1)
    {
        const uint32_t u = static_cast<uint32_t>(t) & ~kInternalParamBit;
        // Identifiers below 180000 fall in three blocks of 60000. Larger ones are left alone.
        if (u < 180000)
        {
            // Moves block n from n * 60000 to n * 1000000 and puts the internal bit back. 125000
            // lies in block 2, so 1880000 is added and it becomes 2005000; anything below 60000
            // stays the same.
            t = static_cast<int32_t>((u + (u / 60000) * 940000) |
                                     (static_cast<uint32_t>(t) & kInternalParamBit));
            WriteMappingParam(m, 0, t, ioFamily, inIndex);
        }
    }
    // Must follow the renumbering above, since the slot is now derived from the new identifier.
    if ((inMigration.mOld52Part || inMigration.mOld585) && mCurrentSlot == 0 && t != -1)
    {
        const auto s = static_cast<int32_t>(SlotOfParamId(static_cast<uint32_t>(t)));
        const uint32_t partInstrument =
            s == 1 ? inMigration.mPart1 : s == 2 ? inMigration.mPart2 : 0;
        // The slot's offset is taken off but the internal bit stays. The test for 1180 to 1183
        // therefore matches host parameters, and the one for 142 to 145 asks for the internal bit
        // explicitly.
        const int32_t local = t - s * kStride;
        const uint32_t index = static_cast<uint32_t>(local) & ~kInternalParamBit;
        std::optional<int32_t> first;
        if (inMigration.mOld52Part && partInstrument == kMigratedInstrument && local >= 1180 &&
            local <= 1183)
            first = local - 1180;
        else if (inMigration.mOld585 && InMigratedSet(partInstrument) &&
                 IsInternalParamId(static_cast<uint32_t>(local)) && index >= 142 && index <= 145)
            first = static_cast<int32_t>(index - 142);
        if (first)
        {
            // The four old parameters land on four consecutive identifiers starting at __Macro1. A
            // local 1182 gives an offset of 2, so it becomes the identifier two after __Macro1 in
            // the same slot. If the name is not found, the old target is kept.
            const auto [macroId, found] =
                GetParamIdFromNameForInstrument(partInstrument, "__Macro1");
            if (found)
            {
                t = s * kStride + static_cast<int32_t>(macroId) + *first;
                WriteMappingParam(m, inTargetSlot, t, ioFamily, inIndex);
            }
        }
    }
    return t;
}

// On reload the entry takes its default parameter, which can depend on the selected MIDI
// controller. Without reload the target is written back as read. If the default can't be resolved,
// the previous target is returned.
int32_t ParamMappingMgr::ReloadHardwareEntry(MappingFamily& ioFamily, uint32_t inIndex,
                                             int32_t inTargetSlot, int32_t inTarget,
                                             const MappingDestList& inDefaults, int32_t inOwner,
                                             bool inReload)
{
    const int32_t m = ioFamily.mMappingParamIds[inIndex];
    int32_t t = inTarget;
    if (inReload && inIndex < inDefaults.size())
    {
        const MappingDest& dest = inDefaults[inIndex];
        std::string paramName = dest.mName;
        if (const auto controller = ResolveName("MIDI Controller", 0))
        {
            const auto& items = Descriptor(*controller).GetItemList().mNames;
            if (!items.empty())
            {
                // Scales the controller's value to an item index. With 4 items 0.5 gives 2, while
                // 1.0 gives 4 and is clamped to the last index, 3.
                const auto count = static_cast<int32_t>(items.size());
                const std::string& controllerItem = items[static_cast<size_t>(std::clamp(
                    static_cast<int32_t>(static_cast<float>(count) * Value(*controller)), 0,
                    count - 1))];
                // The loop does not stop at a match, so if several layouts name the controller the
                // last one wins.
                for (const MappingLayout& layout : dest.mLayouts)
                    if (layout.mControllerName == controllerItem)
                        paramName = layout.mParamName;
            }
        }
        if (const auto found = ResolveName(paramName, inTargetSlot))
        {
            WriteMappingParam(m, inTargetSlot, *found, ioFamily, inIndex);
            t = *found;
            // The owner's mirrored value takes over the value of the parameter it now controls.
            if (mPresetManager != nullptr && inOwner != -1)
                mPresetManager->SetValueMirror(static_cast<uint32_t>(inOwner), Value(*found));
        }
        else if (!paramName.empty())
            PARAMS_LOG_AT("parameters", eLogError,
                          "ParamMappingMgr: Can't find parameter '" << paramName << "' in slot "
                                                                    << inTargetSlot);
    }
    else if (!inReload)
        WriteMappingParam(m, inTargetSlot, t, ioFamily, inIndex);
    return t;
}

// Returns whether the entry should become a record. ioTarget changes only when a default is looked
// up; a false result tells the caller to skip listening and collecting.
bool ParamMappingMgr::ReloadGenericEntry(MappingFamily& ioFamily,
                                         const MappingFamilyDefinition& inDefinition,
                                         uint32_t inIndex, int32_t inTargetSlot, int32_t& ioTarget,
                                         const MappingDestList& inDefaults, int32_t inOwner,
                                         bool inReload, SlotMappings& ioRecord)
{
    const int32_t m = ioFamily.mMappingParamIds[inIndex];
    if (!inReload)
    {
        if (ioTarget != -1)
        {
            const std::string& targetName = Descriptor(ioTarget).mName;
            // A kept target that is not among the page's defaults is remembered by name as an
            // unknown destination of the family.
            if (std::none_of(inDefaults.begin(), inDefaults.end(),
                             [&](const MappingDest& inDest) { return inDest.mName == targetName; }))
                ioFamily.mUnknownDestinations.insert(targetName);
        }
        return true;
    }
    if (inDefinition.mDefaultMapping && inIndex < inDefaults.size())
    {
        // Cleared before the lookup, so an empty or unresolved default name leaves the entry
        // without a target instead of passing on the old one.
        ioTarget = -1;
        const auto current = static_cast<uint32_t>(mCurrentSlot);
        const std::string destName =
            ResolveConditionalDestination(inDefaults[inIndex],
                                          mController.GetInstrumentOfSlot(current), current)
                .first;
        if (destName.empty())
            WriteMappingParam(m, inTargetSlot, -1, ioFamily, inIndex);
        else if (const auto found = ResolveName(destName, inTargetSlot))
        {
            ioTarget = *found;
            WriteMappingParam(m, inTargetSlot, ioTarget, ioFamily, inIndex);
        }
        else
            PARAMS_LOG_AT("parameters", eLogError,
                          "ParamMappingMgr: Can't find parameter '" << destName << "' in slot "
                                                                    << inTargetSlot);
        return true;
    }
    // A reload without a default for this entry shows a dash in the owner's selectors and makes no
    // record.
    const auto it = ioRecord.mSelectors.find(inOwner);
    if (inOwner != -1 && it != ioRecord.mSelectors.end())
        for (IParamSelectorView* selector : it->second)
            selector->SetSelectorText("-");
    return false;
}

// Rebuilds base values and amounts from the stored minimum and maximum for the macro families of
// every slot, not just the one being loaded.
void ParamMappingMgr::RestoreLockedMacroRanges()
{
    for (SlotMappings& each : mSlotMappings)
        for (uint32_t k = 0; k < each.mMacroIds.size(); ++k)
        {
            MappingFamily* family = FindMacroFamily(each, k);
            if (family == nullptr)
                continue;
            // Slot 0 looks its targets up with kTargetSlotAny, the other slots with their own
            // number.
            const int32_t slotArg = each.mSlot == 0 ? kTargetSlotAny : each.mSlot;
            for (size_t l = 0; l < family->mMappingParamIds.size(); ++l)
            {
                const int32_t target = GetMappedTarget(family->mMappingParamIds[l], slotArg);
                if (target == -1)
                    continue;
                const auto at = [l](const std::vector<int32_t>& inList)
                { return l < inList.size() ? inList[l] : -1; };
                const float lo = Value(at(family->mMinValueIds));
                const float hi = Value(at(family->mMaxValueIds));
                if (at(family->mBaseValueIds) != -1)
                    SetBaseValue(target, lo);
                const int32_t amount = at(family->mAmountIds);
                // Maps the signed span hi - lo from -1..1 to 0..1, so a minimum of 0.2 and a
                // maximum of 0.7 give 0.75. The two values tested are what the formula yields for
                // an empty span, 0.5, and the full one, 1; any other amount is left as set.
                if (amount != -1 && (Value(amount) == 0.5f || Value(amount) == 1.f))
                    Write(ChangeSource::kFramework, amount, (hi + 1.f - lo) * 0.5f);
            }
        }
}

// Applies the collected records in order. The first record naming a target sets its values, and
// later ones for that target only refresh their selectors. Records without an owner are skipped
// altogether.
void ParamMappingMgr::ApplyLoadedMappings(uint32_t inOrigin,
                                          const std::vector<MappingRecord>& inRecords)
{
    std::set<int32_t> metTargets;
    std::vector<int32_t> owners;
    for (const MappingRecord& mapping : inRecords)
    {
        if (mapping.mOwner == -1)
            continue;
        if (std::find(owners.begin(), owners.end(), mapping.mOwner) == owners.end())
            owners.push_back(mapping.mOwner);
        int32_t mappingParam = -1;
        MacroDestination details;
        // The run index picks the mapping of this owner that the record came from. When it isn't
        // found, details must not be used, which is why the tests below check found first.
        const bool found = GetNthMappingDetails(
            mapping.mOwner, static_cast<uint64_t>(mapping.mRunIndex), mappingParam, details);
        // A destination whose stored mapping is -1 has its parameters reset, so values of an
        // earlier mapping do not linger.
        if (found && details.mAmountParamId != -1 && StoredNumber(mappingParam) == -1)
            ResetMacroDestinationParams(details);
        const int32_t target = mapping.mTarget;
        // The insert fails for a target already met, so its value is not applied twice.
        if (target != -1 && metTargets.insert(target).second)
        {
            const float cur = Value(target);
            if (found && details.mMinValueParamId != -1 && details.mMaxValueParamId != -1)
            {
                const float lo = Value(details.mMinValueParamId);
                const float hi = Value(details.mMaxValueParamId);
                // When both bounds lie within 0..1 the current value is taken as the total.
                // Otherwise the minimum is handed over as the base value.
                if (lo >= 0.f && lo <= 1.f && hi >= 0.f && hi <= 1.f)
                    SetDestinationTotalValue(inOrigin, target, cur);
                else
                    SetDestinationBaseValue(inOrigin, target, lo);
            }
            else if (NbMapping(target) <= 1)
                SetDestinationTotalValue(inOrigin, target, cur);
            else
            {
                // For a target with several mappings and no range, the macro and every control
                // mapped to it first get the shared base. SetMacroValue then runs with the current
                // value.
                if (found && details.mMacroParamId != -1)
                {
                    const float base = GetOrAddBaseValue(target, cur);
                    Write(ChangeSource::kFramework, details.mMacroParamId, base);
                    for (int32_t control : GetControlsMappedTo(details.mMacroParamId))
                        Write(ChangeSource::kFramework, control, base);
                }
                SetMacroValue(target, cur);
            }
        }
        // Runs for repeated and empty targets too, so each selector shows its own entry.
        RefreshParamSelectors(mapping.mOwner, target, mapping.mRunIndex);
    }
    // Display names wait until all records are applied, and each owner is refreshed once however
    // many mappings it has.
    for (int32_t owner : owners)
        RefreshDisplayName(owner);
}

void ParamMappingMgr::RefreshAfterSlotLoad(SlotMappings& ioRecord)
{
    // Loops over a copy, so the list may change during the calls without disturbing the iteration.
    // The hardware owners below are copied for the same reason.
    for (int32_t nameId : std::vector<int32_t>(ioRecord.mMacroNameIds))
        OnMacroNameChanged(nameId);
    const auto hw = ioRecord.mFamilies.find("__HW_Mapped__");
    if (hw != ioRecord.mFamilies.end())
        for (int32_t owner : std::vector<int32_t>(hw->second.mOwnerIds))
        {
            int32_t target = -1;
            // Each hardware control takes the value of the parameter it is mapped to, after the
            // load has settled those values. Owners without a mapping are left alone.
            if (owner != -1 && GetMappingIndexOfParam(owner, target))
                Write(ChangeSource::kUndoable, owner, Value(target));
        }
    RefreshSelectorIndicators();
}
} // namespace Talvesk::WrapperLib
