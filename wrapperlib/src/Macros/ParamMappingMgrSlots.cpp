// Slot initialisation: the mapping families of one slot built from the descriptors of the
// instrument loaded in it, into the staging record that the controller then swaps in.
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "basictools/exception/CException.h"
#include "basictools/timing/CTiming.h"
#include "wrapperlib/src/Macros/MappingText.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamFunctions.h"
#include "wrapperlib/src/Params/ParamsLog.h"

namespace Talvesk::WrapperLib
{
namespace
{
// MappingText::WithoutTrailingDigits without the copy: slot initialisation tests every mapping
// parameter against every mappable entry.
std::string_view StemOf(const std::string& inName)
{
    // Scans from the end, so digits inside the name survive: "Env2Depth14" gives "Env2Depth". The
    // result points into inName's storage and must not outlive that string.
    size_t end = inName.size();
    while (end > 0 && inName[end - 1] >= '0' && inName[end - 1] <= '9')
        --end;
    // A name made only of digits is returned whole; with an empty stem instead, "12" and "7" would
    // pass the stem comparison in OwnsMappingParam.
    return end == 0 ? std::string_view(inName) : std::string_view(inName).substr(0, end);
}

// A slot-0 build of one instrument's table: what it read besides the table, and what it made.
// Every later instance of the process starts from the same table and mapping preferences, so
// its build is a copy of the first one's.
struct SlotZeroBuild
{
    // Flat copy of the MappableParamInfo fields that the build depends on. The definition is kept
    // as a flag and a name, not a pointer, because an equal definition of another manager may sit
    // at another address.
    struct Mappable
    {
        int32_t mId = -1;
        std::string mParamName;
        std::string mMappingParam;
        uint64_t mNbMapping = 1;
        int32_t mSlot = -1;
        bool mHasDefinition = false;
        std::string mDefinitionName;
    };
    // The fields of a MappingFamilyDefinition that the build depends on. A further field that
    // comes to influence the build belongs here, in KeepInputs and in Reads, or an outdated build
    // would be reused.
    struct Definition
    {
        std::string mName;
        int32_t mType = 0;
        int32_t mTargetSlot = 0;
    };

    // Serves as the key and is compared as an address only; mRevision and mInstrument must match
    // too before Find returns the build.
    const InstrumentParamDesc* mTable = nullptr;
    uint64_t mRevision = 0;
    uint32_t mInstrument = 0;
    std::vector<Mappable> mMappables;
    std::vector<Definition> mDefinitions;

    // Copied after InitializeSlot has levelled the list sizes, so reuse needs no further pass.
    std::map<std::string, MappingFamily> mFamilies;
    // In the order the build wrote them; the build listened to each.
    std::vector<std::pair<int32_t, MappingParamInfo>> mMappingParams;

    // Whether a build for inRecord's mappables and inDefinitions would read the same.
    bool Reads(const SlotMappings& inRecord,
               const std::deque<MappingFamilyDefinition>& inDefinitions) const
    {
        if (inRecord.mMappableOrder.size() != mMappables.size() ||
            inDefinitions.size() != mDefinitions.size())
            return false;
        for (size_t i = 0; i < mDefinitions.size(); ++i)
        {
            const MappingFamilyDefinition& d = inDefinitions[i];
            const Definition& kept = mDefinitions[i];
            if (d.mType != kept.mType || d.mTargetSlot != kept.mTargetSlot || d.mName != kept.mName)
                return false;
        }
        for (size_t i = 0; i < mMappables.size(); ++i)
        {
            const Mappable& kept = mMappables[i];
            // The order counts, not just the set of ids: FindOwner and firstByName take the first
            // match, so the same entries in another order can give other owners.
            if (inRecord.mMappableOrder[i] != kept.mId)
                return false;
            const auto it = inRecord.mMappables.find(kept.mId);
            if (it == inRecord.mMappables.end())
                return false;
            const MappableParamInfo& info = it->second;
            // Whether a definition exists is compared before its name, so the last condition
            // dereferences mDefinition only when both sides have one.
            if (info.mNbMapping != kept.mNbMapping || info.mSlot != kept.mSlot ||
                (info.mDefinition != nullptr) != kept.mHasDefinition ||
                info.mParamName != kept.mParamName || info.mMappingParam != kept.mMappingParam ||
                (kept.mHasDefinition && info.mDefinition->mName != kept.mDefinitionName))
                return false;
        }
        return true;
    }

    void KeepInputs(const SlotMappings& inRecord,
                    const std::deque<MappingFamilyDefinition>& inDefinitions)
    {
        // Appends to the lists, so it is meant to run once, on a new build, before the parameter
        // loop reads the same record.
        for (const MappingFamilyDefinition& d : inDefinitions)
            mDefinitions.push_back({d.mName, d.mType, d.mTargetSlot});
        for (int32_t id : inRecord.mMappableOrder)
        {
            const MappableParamInfo& info = inRecord.mMappables.at(id);
            mMappables.push_back({id, info.mParamName, info.mMappingParam, info.mNbMapping,
                                  info.mSlot, info.mDefinition != nullptr,
                                  info.mDefinition != nullptr ? info.mDefinition->mName
                                                              : std::string()});
        }
    }
};

// The process's slot-0 builds, one per table. Any thread.
class SlotZeroBuilds
{
public:
    static SlotZeroBuilds& Get()
    {
        static SlotZeroBuilds sBuilds;
        return sBuilds;
    }

    std::shared_ptr<const SlotZeroBuild> Find(const InstrumentParamDesc& inTable,
                                              uint32_t inInstrument, const SlotMappings& inRecord,
                                              const std::deque<MappingFamilyDefinition>& inDefs)
    {
        const uint64_t revision = inTable.GetRevision();
        std::shared_ptr<const SlotZeroBuild> build;
        {
            // The lock covers only the search and the copy of the shared pointer. That copy keeps
            // the build alive if Keep replaces it in the list while a caller still reads it.
            const std::lock_guard lock(mMutex);
            for (const auto& kept : mBuilds)
                if (kept->mTable == &inTable)
                    build = kept;
        }
        // What is kept is never changed: it is read outside the lock.
        if (build && build->mRevision == revision && build->mInstrument == inInstrument &&
            build->Reads(inRecord, inDefs))
            return build;
        return nullptr;
    }

    void Keep(std::shared_ptr<const SlotZeroBuild> inBuild)
    {
        const std::lock_guard lock(mMutex);
        // One build per table address: a newer one takes the place of the older, even when it was
        // made for another instrument or other mappables, so the list grows with the number of
        // tables and not of builds.
        for (auto& kept : mBuilds)
            if (kept->mTable == inBuild->mTable)
            {
                kept = std::move(inBuild);
                return;
            }
        mBuilds.push_back(std::move(inBuild));
    }

private:
    std::mutex mMutex;
    std::vector<std::shared_ptr<const SlotZeroBuild>> mBuilds;
};
} // namespace

// Decides by name whether a mapping parameter falls in the run of consecutive numbers that an
// entry claims. With mMappingParam ending in 3 and mNbMapping 4, names of the same stem ending in
// 3 to 6 belong to it: 6 gives offset 3, below 4, while 7 gives offset 4 and is refused.
bool ParamMappingMgr::OwnsMappingParam(const std::string& inName, const MappableParamInfo& inInfo,
                                       int32_t inSlot)
{
    // An entry with slot -1 serves every slot; another value limits it to that one.
    if (inInfo.mSlot != -1 && inInfo.mSlot != inSlot)
        return false;
    if (inName == inInfo.mMappingParam)
        return true;
    if (inInfo.mNbMapping < 2 || StemOf(inName) != StemOf(inInfo.mMappingParam))
        return false;
    const int64_t offset =
        MappingText::TrailingNumber(inName) - MappingText::TrailingNumber(inInfo.mMappingParam);
    return offset >= 0 && offset < static_cast<int64_t>(inInfo.mNbMapping);
}

// Searches the one record it is given; InitializeSlot turns to the other slots' records only when
// this returns nothing.
std::optional<int32_t> ParamMappingMgr::FindOwner(const SlotMappings& inRecord,
                                                  const std::string& inName, int32_t inSlot) const
{
    // Descriptor order, so that the first declared match wins whatever the hash order.
    for (int32_t id : inRecord.mMappableOrder)
        if (OwnsMappingParam(inName, inRecord.mMappables.at(id), inSlot))
            return id;
    return std::nullopt;
}

// Gives the kind and the target slot of a family. A definition that targets kTargetSlotCurrent is
// resolved here: for slot 2 it yields 2, so the stored MappingParamInfo carries the slot and not
// the marker.
std::pair<int32_t, int32_t> ParamMappingMgr::FamilyKind(const std::string& inFamily,
                                                        int32_t inSlot) const
{
    if (inFamily == "__Mapped__" || inFamily == "__HW_Mapped__")
        return {kMappingKindReserved, 0};
    if (const MappingFamilyDefinition* definition = FindDefinition(inFamily))
        return {definition->mType,
                definition->mTargetSlot == kTargetSlotCurrent ? inSlot : definition->mTargetSlot};
    // Reached by a family name that is neither reserved nor defined; the exception leaves
    // InitializeSlot with the staging record partly filled and mInstrument not yet updated.
    THROW_EXCEPTION("Can't find mapping family " << inFamily);
}

// Fills the staging record, reading the active records in mSlotMappings for cross-slot look-ups.
// Returns false for a slot out of range, otherwise the result of InitMacroParameters, or true
// where that is not called.
bool ParamMappingMgr::InitializeSlot(uint32_t inSlot, uint32_t inInstrumentId)
{
    CTiming timing("ParamMappingMgr::InitializeSlot", eLogInfo, "timing");
    if (inSlot >= kSlotCount)
        return false;
    // An id of 0 means the manager's own instrument in slot 0 but an empty slot elsewhere: there
    // the families are cleared, the id is stored and nothing is built.
    if (inSlot == 0 && inInstrumentId == 0)
        inInstrumentId = mOwnInstrumentId;
    mCurrentSlot = static_cast<int32_t>(inSlot);
    const auto slot = static_cast<int32_t>(inSlot);
    SlotMappings& record = mStagingSlotMappings[inSlot];
    // Only the families are cleared here. Slot 0 relies on the mappables already present in the
    // staging record, since the two Init calls below are made for the other slots alone.
    record.mFamilies.clear();
    bool result = true;
    if (inInstrumentId != 0)
    {
        if (inSlot != 0)
        {
            result = InitMacroParameters(record, inSlot, inInstrumentId, MacroEditedSteps());
            InitMappableParameters(record, inSlot, inInstrumentId, mFamilyDefinitions);
        }
        const InstrumentParamDesc* table = FindInstrumentParamDesc(inInstrumentId);
        // Slot 0 of a fresh manager (no other slot's entries to look through) builds what the
        // process built before from the same table and preferences.
        bool othersEmpty = true;
        // An entry in another slot could become an owner through findElsewhere, and a
        // SlotZeroBuild does not record such entries among its inputs, so a single one rules out
        // reuse.
        for (uint32_t other = 1; other < kSlotCount; ++other)
            othersEmpty = othersEmpty && mSlotMappings[other].mMappableOrder.empty();
        const bool reusable = inSlot == 0 && table != nullptr && othersEmpty;
        if (reusable)
            if (const auto kept = SlotZeroBuilds::Get().Find(*table, inInstrumentId, record,
                                                             mFamilyDefinitions))
            {
                record.mFamilies = kept->mFamilies;
                for (const auto& [id, info] : kept->mMappingParams)
                {
                    // Registration binds this manager to its own controller, so it is repeated for
                    // each reused parameter; copying the families alone would not register
                    // anything.
                    ListenToMappingParam(id);
                    record.mMappingParams[id] = info;
                }
                record.mInstrument = inInstrumentId;
                return result;
            }
        std::shared_ptr<SlotZeroBuild> build;
        if (reusable)
        {
            build = std::make_shared<SlotZeroBuild>();
            build->mTable = table;
            build->mRevision = table->GetRevision();
            build->mInstrument = inInstrumentId;
            build->KeepInputs(record, mFamilyDefinitions);
        }
        // A family's parameters mostly follow each other in the description: the last family
        // and kind found serve the next parameter without a search by name.
        std::map<std::string, std::pair<int32_t, int32_t>> kinds;
        // Points at a map node. std::map does not move its nodes on insertion, so this pointer and
        // lastFamily below stay valid while further families are added; a vector would break both.
        const std::pair<const std::string, std::pair<int32_t, int32_t>>* lastKind = nullptr;
        const auto kindOf = [&](const std::string& inFamily)
        {
            if (lastKind == nullptr || lastKind->first != inFamily)
            {
                auto it = kinds.find(inFamily);
                if (it == kinds.end())
                    it = kinds.emplace(inFamily, FamilyKind(inFamily, slot)).first;
                lastKind = &*it;
            }
            return lastKind->second;
        };
        std::pair<const std::string, MappingFamily>* lastFamily = nullptr;
        const auto familyNamed = [&](const std::string& inFamily) -> MappingFamily&
        {
            // try_emplace leaves an existing family untouched, so companions met before their
            // mapping parameters can open the family.
            if (lastFamily == nullptr || lastFamily->first != inFamily)
                lastFamily = &*record.mFamilies.try_emplace(inFamily).first;
            return lastFamily->second;
        };
        // An entry of another slot's active record, in slot order, skipping inSlot.
        const auto findElsewhere = [&](auto&& inMatch) -> std::optional<int32_t>
        {
            // Slot 0 comes first and the first match ends the search. The active records are read,
            // not the staging ones.
            for (uint32_t other = 0; other < kSlotCount; ++other)
                if (other != inSlot)
                    for (int32_t id : mSlotMappings[other].mMappableOrder)
                        if (inMatch(mSlotMappings[other].mMappables.at(id)))
                            return id;
            return std::nullopt;
        };
        // Every companion parameter looks for the first entry of the record, in its order, that
        // names it and may serve this slot: found once per name here, not by a scan per
        // parameter. The record's entries do not change in the loop below.
        std::unordered_map<std::string_view, const MappableParamInfo*> firstByName;
        firstByName.reserve(record.mMappableOrder.size());
        for (int32_t ownerId : record.mMappableOrder)
        {
            const MappableParamInfo& info = record.mMappables.at(ownerId);
            // Entries bound to another slot are left out before emplace, which keeps the first
            // entry of a name; otherwise such an entry could hide a later one that does serve this
            // slot.
            if (info.mSlot == -1 || info.mSlot == slot)
                firstByName.emplace(info.mParamName, &info);
        }
        std::string_view lastMappableName;
        const MappableParamInfo* lastMappableEntry = nullptr;
        // Tells a remembered miss, where lastMappableEntry is null, from having looked up nothing
        // yet.
        bool haveLastMappable = false;
        const std::string* lastCompanionName = nullptr;
        MappingFamily* lastCompanionFamily = nullptr;
        int32_t lastCompanionKind = 0;
        if (table != nullptr)
            for (const auto& mappable : table->GetMappableParams())
            {
                // Named members, not a structured binding: lambdas below capture them.
                const uint32_t localId = mappable.first;
                const ParameterDescriptor* d = mappable.second;
                const auto id = static_cast<int32_t>(GlobalParamId(inSlot, localId));
                if ((d->mMappingFlags & kMappingIsMappingParam) != 0)
                {
                    const std::string familyName = MappingText::WithoutTrailingDigits(d->mName);
                    MappingFamily& family = familyNamed(familyName);
                    // The position in this list is the mapping index, which SyncMacroToDestination
                    // also uses for the owners, amounts, totals and envelopes.
                    family.mMappingParamIds.push_back(id);
                    const auto [kind, target] = kindOf(familyName);
                    family.mKind = kind;
                    // Reserved families get neither a listener nor a MappingParamInfo, but their
                    // parameters still receive an owner entry below.
                    if (kind != kMappingKindReserved)
                    {
                        ListenToMappingParam(id);
                        MappingParamInfo& info = record.mMappingParams[id];
                        // The id was pushed above, hence the minus one: the first parameter of a
                        // family gets index 0.
                        info = {familyName,
                                static_cast<uint32_t>(family.mMappingParamIds.size() - 1), slot,
                                target};
                        if (build)
                            build->mMappingParams.emplace_back(id, info);
                    }
                    // The slot's own record has priority. Elsewhere an entry counts only if its
                    // mSlot is -1 or the slot being built, not the slot searched.
                    std::optional<int32_t> owner = FindOwner(record, d->mName, slot);
                    if (!owner)
                        owner = findElsewhere([&](const MappableParamInfo& inInfo)
                                              { return OwnsMappingParam(d->mName, inInfo, slot); });
                    // An unowned parameter adds -1 and is not skipped, or the owners after it
                    // would shift against mMappingParamIds.
                    family.mOwnerIds.push_back(owner.value_or(-1));
                    continue;
                }
                constexpr uint32_t kCompanions =
                    kMappingIsAmountParam | kMappingIsAmountEnvParam | kMappingIsBaseValueParam |
                    kMappingIsTotalValueParam | kMappingIsMinValueParam | kMappingIsMaxValueParam;
                if ((d->mMappingFlags & kCompanions) == 0)
                    continue;
                const auto matches = [&](const MappableParamInfo& inInfo) {
                    return (inInfo.mSlot == -1 || inInfo.mSlot == slot) &&
                           inInfo.mParamName == d->mMappableParam;
                };
                // A mappable's companions follow each other: the last name's entry (or its
                // absence) serves the next companion without a look-up.
                const MappableParamInfo* entry = lastMappableEntry;
                if (!haveLastMappable || d->mMappableParam != lastMappableName)
                {
                    entry = nullptr;
                    if (const auto found = firstByName.find(d->mMappableParam);
                        found != firstByName.end())
                        entry = found->second;
                    if (entry == nullptr)
                        if (const auto other = findElsewhere(matches))
                            entry = FindMappable(*other);
                    lastMappableName = d->mMappableParam;
                    lastMappableEntry = entry;
                    haveLastMappable = true;
                }
                if (entry == nullptr || entry->mDefinition == nullptr)
                    continue;
                // A definition's name stays put through the loop: the same one as the last
                // companion's is the same family and kind, without comparing the texts.
                const std::string& familyName = entry->mDefinition->mName;
                if (&familyName != lastCompanionName)
                {
                    lastCompanionFamily = &familyNamed(familyName);
                    lastCompanionKind = kindOf(familyName).first;
                    lastCompanionName = &familyName;
                }
                MappingFamily& family = *lastCompanionFamily;
                family.mKind = lastCompanionKind;
                const uint32_t flags = d->mMappingFlags;
                // The first flag found set, in this fixed order, decides the list, so a descriptor
                // with several of them is filed once.
                if ((flags & kMappingIsAmountParam) != 0)
                    family.mAmountIds.push_back(id);
                else if ((flags & kMappingIsAmountEnvParam) != 0)
                {
                    if (family.mEnvelopes.empty())
                        family.mPointsPerEnvelope = d->GetItemList().GetItemCount();
                    // An envelope is complete after its own id plus one X and one Y per point.
                    // With 4 points that is 2 * 4 + 1 = 9 parameters, so the tenth opens the next
                    // envelope.
                    if (family.mEnvelopes.empty() || family.mEnvelopes.back().mCollected >=
                                                         2 * family.mEnvelopes.back().mPoints + 1)
                    {
                        EnvelopeControlIds envelope;
                        envelope.mPoints = static_cast<uint32_t>(family.mPointsPerEnvelope);
                        family.mEnvelopes.push_back(envelope);
                    }
                    EnvelopeControlIds& envelope = family.mEnvelopes.back();
                    ++envelope.mCollected;
                    // Arrival order alone decides the place: the first id is the envelope itself,
                    // the next mPoints are X, the rest Y. With 4 points, parameters 2 to 5 become
                    // X and 6 to 9 become Y, so the description must list them in that order.
                    if (envelope.mEnvelopeId == -1)
                        envelope.mEnvelopeId = id;
                    else if (envelope.mPointXCount < envelope.mPoints)
                        envelope.AddPointX(id);
                    else if (envelope.mPointYCount < envelope.mPoints)
                        envelope.AddPointY(id);
                }
                else if ((flags & kMappingIsBaseValueParam) != 0)
                    family.mBaseValueIds.push_back(id);
                else if ((flags & kMappingIsTotalValueParam) != 0)
                    family.mTotalValueIds.push_back(id);
                else if ((flags & kMappingIsMinValueParam) != 0)
                    family.mMinValueIds.push_back(id);
                else
                    family.mMaxValueIds.push_back(id);
            }
        if (inSlot != 0)
        {
            // The total, minimum and maximum ids come from the active record of slot 0, so they
            // are as current as its last swap. operator[] creates an empty family where none
            // exists, in that record too.
            const MappingFamily& source = mSlotMappings[0].mFamilies["__HW_Mapped__"];
            MappingFamily& family = record.mFamilies["__HW_Mapped__"];
            family.mTotalValueIds = source.mTotalValueIds;
            family.mMinValueIds = source.mMinValueIds;
            family.mMaxValueIds = source.mMaxValueIds;
        }
        for (auto& [name, family] : record.mFamilies)
        {
            // Has to precede the resizing, which gives both lists the same length and would hide a
            // mismatch.
            if (family.mAmountIds.size() != family.mEnvelopes.size())
                THROW_EXCEPTION("Inconsistency between macro amount and envelopes size");
            const size_t n = family.mMappingParamIds.size();
            // Levels these lists to one element per mapping parameter: missing ids become -1,
            // surplus ones are cut. With 8 mapping parameters and 6 amounts, the last two amounts
            // are -1. The minimum and maximum lists keep their length, so their readers must check
            // the index.
            family.mAmountIds.resize(n, -1);
            family.mTargets.resize(n, -1);
            family.mBaseValueIds.resize(n, -1);
            family.mTotalValueIds.resize(n, -1);
            family.mEnvelopes.resize(n);
        }
        if (build)
        {
            // Kept only after the checks above have passed, so a build that threw is not offered
            // to a later manager.
            build->mFamilies = record.mFamilies;
            SlotZeroBuilds::Get().Keep(std::move(build));
        }
    }
    record.mInstrument = inInstrumentId;
    return result;
}

void ParamMappingMgr::ListenToMappingParam(int32_t inId)
{
    try
    {
        mController.RegisterController(static_cast<uint32_t>(inId), *this);
    }
    catch (const std::exception& e)
    {
        // A failed registration is logged and the slot carries on: the parameter keeps its place
        // in the family and its MappingParamInfo.
        PARAMS_LOG_AT("parameters", eLogError,
                      "Cannot listen to mapping parameter " << inId << ": " << e.what());
    }
}
} // namespace Talvesk::WrapperLib
