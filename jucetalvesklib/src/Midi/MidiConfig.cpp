/*
 * Keeps one configuration's control-to-parameter bindings in three hash tables (controllers, RPN,
 * NRPN) plus an index from parameter to controls. Assigning first clears the control's own
 * binding, then drops the parameter's other bindings under the exclusivity rule, and only then
 * writes index and table entry. The tables answer lookups by control; the index answers lookups by
 * parameter and must be edited along with them. Ranges are stored as 7-bit or 14-bit integers and
 * come back as floats. Setters for ranges and flags change existing entries only, so they have to
 * follow the assignment that creates the entry.
 */
#include "jucetalvesklib/src/Midi/MidiConfig.h"

#include "jucetalvesklib/src/Preset/PresetData.h"

#include <algorithm>
#include <cmath>

namespace Talvesk::WrapperLib
{
uint8_t MidiRangeToByte(float inValue)
{
    // std::clamp hands a NaN straight through and the result of rounding it is unspecified, so it
    // is caught first.
    if (std::isnan(inValue))
        return 0;
    // Halves round up here: 0.5 gives 63.5, stored as 64 and read back as about 0.504. A range
    // therefore does not survive storage exactly. Values outside 0..1 end at 0 or 127.
    return static_cast<uint8_t>(std::lround(std::clamp(inValue, 0.0f, 1.0f) * 127.0f));
}

uint16_t MidiRangeTo14Bit(float inValue)
{
    if (std::isnan(inValue))
        return 0;
    // Same scheme on the finer scale: 0.5 gives 8191.5, stored as 8192.
    return static_cast<uint16_t>(std::lround(std::clamp(inValue, 0.0f, 1.0f) * 16383.0f));
}

namespace
{
// Reciprocals of 127 and 16383, so a stored full-scale value reads back as 1.0.
constexpr float kByteToRange = 0.007874016f;
constexpr float k14BitToRange = 0.00006103888f;
} // namespace

void MidiAssignmentConfig::SetName(const std::string& inName)
{
    mName = JuceTalveskLib::TruncateUtf8(inName, kMaxNameLength);
}

// Null when the control has no entry, which is what turns the setters below into no-ops. The
// controller must lie in 0..129, because the key is not checked: 130 on channel 0 would give the
// same key as 0 on channel 1. The pointer survives later insertions, but not the erasure of its
// entry.
MidiCCAssignment* MidiAssignmentConfig::FindCC(int32_t inController, int32_t inChannel)
{
    const auto found = mCCTable.find(CCKey(inController, inChannel));
    return found == mCCTable.end() ? nullptr : &found->second;
}

// The number must stay below 16384 for the key to be unique per channel. Any row other than
// kNrpnRow selects the RPN table.
MidiRPNAssignment* MidiAssignmentConfig::FindRPN(int32_t inNumber, int32_t inChannel, int inRow)
{
    RPNTable& table = Rows(inRow);
    const auto found = table.find(RPNKey(inNumber, inChannel));
    return found == table.end() ? nullptr : &found->second;
}

// True also for an entry that is kept without a parameter, so this is not the same question as
// GetMidiCCParamId answering something other than -1.
bool MidiAssignmentConfig::HasMidiCCEntry(int32_t inController, int32_t inChannel) const
{
    return mCCTable.count(CCKey(inController, inChannel)) != 0;
}

int32_t MidiAssignmentConfig::GetMidiCCParamId(int32_t inController, int32_t inChannel) const
{
    const auto found = mCCTable.find(CCKey(inController, inChannel));
    return found == mCCTable.end() ? -1 : found->second.mParamId;
}

// A missing entry reads as the full range, 0 here and 1 in GetMidiCCMax.
float MidiAssignmentConfig::GetMidiCCMin(int32_t inController, int32_t inChannel) const
{
    const auto found = mCCTable.find(CCKey(inController, inChannel));
    return found == mCCTable.end() ? 0.0f : found->second.mMin * kByteToRange;
}

float MidiAssignmentConfig::GetMidiCCMax(int32_t inController, int32_t inChannel) const
{
    const auto found = mCCTable.find(CCKey(inController, inChannel));
    return found == mCCTable.end() ? 1.0f : found->second.mMax * kByteToRange;
}

// Only the stored value 1 counts as relative here.
bool MidiAssignmentConfig::IsMidiCCRelative(int32_t inController, int32_t inChannel) const
{
    const auto found = mCCTable.find(CCKey(inController, inChannel));
    return found != mCCTable.end() && found->second.mIsRelative == 1;
}

bool MidiAssignmentConfig::IsMidiCCEditable(int32_t inController, int32_t inChannel) const
{
    const auto found = mCCTable.find(CCKey(inController, inChannel));
    return found != mCCTable.end() && found->second.mEditable != 0;
}

bool MidiAssignmentConfig::IsMidiCCNonExclusive(int32_t inController, int32_t inChannel) const
{
    const auto found = mCCTable.find(CCKey(inController, inChannel));
    return found != mCCTable.end() && found->second.mNonExclusive != 0;
}

int32_t MidiAssignmentConfig::GetMidiCCTakeover(int32_t inController, int32_t inChannel) const
{
    const auto found = mCCTable.find(CCKey(inController, inChannel));
    return found == mCCTable.end() ? 0 : found->second.mTakeover;
}

void MidiAssignmentConfig::SetMidiCCRange(int32_t inController, int32_t inChannel, float inMin,
                                          float inMax)
{
    if (MidiCCAssignment* entry = FindCC(inController, inChannel))
    {
        entry->mMin = MidiRangeToByte(inMin);
        // A range end that is no number keeps its default.
        entry->mMax = std::isnan(inMax) ? uint8_t{127} : MidiRangeToByte(inMax);
    }
}

// Keeps the low byte only. AssignMidiCC sets the flag back to 0, so this too has to come after it.
void MidiAssignmentConfig::SetMidiCCRelative(int32_t inController, int32_t inChannel,
                                             int32_t inValue)
{
    if (MidiCCAssignment* entry = FindCC(inController, inChannel))
        entry->mIsRelative = static_cast<uint8_t>(inValue & 0xFF);
}

// AssignMidiCC leaves the mode alone: an entry that outlives a rebind keeps its takeover, while
// one that was erased and created again starts at 0.
void MidiAssignmentConfig::SetMidiCCTakeover(int32_t inController, int32_t inChannel,
                                             int32_t inMode)
{
    if (MidiCCAssignment* entry = FindCC(inController, inChannel))
        entry->mTakeover = inMode;
}

// An editable entry stays in the table when its control is unassigned. Clearing the flag does not
// remove an entry that is already unbound.
void MidiAssignmentConfig::SetMidiCCEditable(int32_t inController, int32_t inChannel, bool inValue)
{
    if (MidiCCAssignment* entry = FindCC(inController, inChannel))
        entry->mEditable = inValue ? 1 : 0;
}

// The flag takes effect at the next assignment; changing it neither drops nor restores bindings
// made before. Like the editable flag, it also keeps the entry in the table on unassignment.
void MidiAssignmentConfig::SetMidiCCNonExclusive(int32_t inController, int32_t inChannel,
                                                 bool inValue)
{
    if (MidiCCAssignment* entry = FindCC(inController, inChannel))
        entry->mNonExclusive = inValue ? 1 : 0;
}

MidiControllerAssignment MidiAssignmentConfig::GetMidiCCAssignment(int32_t inController,
                                                                   int32_t inChannel) const
{
    const auto found = mCCTable.find(CCKey(inController, inChannel));
    if (found == mCCTable.end())
        return {};
    return AssignmentOf(found->second);
}

// mFound tells a bound entry from one kept without a parameter; the latter still reports its
// stored range, takeover and flags.
MidiControllerAssignment MidiAssignmentConfig::AssignmentOf(const MidiCCAssignment& inEntry)
{
    MidiControllerAssignment result;
    result.mParamId = inEntry.mParamId;
    result.mFound = inEntry.mParamId != -1;
    result.mMin = inEntry.mMin * kByteToRange;
    result.mMax = inEntry.mMax * kByteToRange;
    result.mTakeover = inEntry.mTakeover;
    result.mIsRelative = inEntry.mIsRelative != 0;
    result.mIgnore = inEntry.mIgnore != 0;
    result.mOnlyIfChanged = inEntry.mOnlyIfChanged != 0;
    return result;
}

std::pair<float, float> MidiAssignmentConfig::GetMidiRPNRange(int32_t inNumber, int32_t inChannel,
                                                              int inRow) const
{
    const RPNTable& table = GetRPNTable(inRow);
    const auto found = table.find(RPNKey(inNumber, inChannel));
    if (found == table.end())
        return {0.0f, 1.0f};
    return {found->second.mMin * k14BitToRange, found->second.mMax * k14BitToRange};
}

void MidiAssignmentConfig::SetMidiRPNRange(int32_t inNumber, int32_t inChannel, float inMin,
                                           float inMax, int inRow)
{
    if (MidiRPNAssignment* entry = FindRPN(inNumber, inChannel, inRow))
    {
        entry->mMin = MidiRangeTo14Bit(inMin);
        entry->mMax = std::isnan(inMax) ? uint16_t{16383} : MidiRangeTo14Bit(inMax);
    }
}

void MidiAssignmentConfig::SetMidiRPNEditable(int32_t inNumber, int32_t inChannel, bool inValue,
                                              int inRow)
{
    if (MidiRPNAssignment* entry = FindRPN(inNumber, inChannel, inRow))
        entry->mEditable = inValue ? 1 : 0;
}

void MidiAssignmentConfig::SetMidiRPNNonExclusive(int32_t inNumber, int32_t inChannel, bool inValue,
                                                  int inRow)
{
    if (MidiRPNAssignment* entry = FindRPN(inNumber, inChannel, inRow))
        entry->mNonExclusive = inValue ? 1 : 0;
}

bool MidiAssignmentConfig::IsMidiRPNNonExclusive(int32_t inNumber, int32_t inChannel,
                                                 int inRow) const
{
    const RPNTable& table = GetRPNTable(inRow);
    const auto found = table.find(RPNKey(inNumber, inChannel));
    return found != table.end() && found->second.mNonExclusive != 0;
}

// True means that an entry exists, not that it is bound: a kept entry answers true with -1. On
// false, outParamId is left untouched.
bool MidiAssignmentConfig::GetMidiRPNParamId(int32_t inNumber, int32_t inChannel,
                                             int32_t& outParamId) const
{
    const auto found = mRpnTable.find(RPNKey(inNumber, inChannel));
    if (found == mRpnTable.end())
        return false;
    outParamId = found->second.mParamId;
    return true;
}

bool MidiAssignmentConfig::GetMidiNRPNParamId(int32_t inNumber, int32_t inChannel,
                                              int32_t& outParamId) const
{
    const auto found = mNrpnTable.find(RPNKey(inNumber, inChannel));
    if (found == mNrpnTable.end())
        return false;
    outParamId = found->second.mParamId;
    return true;
}

// Removes at most one reference. Finding no match is fine, and UnassignMidiCC depends on that when
// the entry was already unbound.
void MidiAssignmentConfig::RemoveIndexEntry(int32_t inParamId, const MidiParamAssignmentRef& inRef)
{
    auto [first, last] = mParamIndex.equal_range(inParamId);
    for (auto it = first; it != last; ++it)
    {
        const MidiParamAssignmentRef& ref = it->second;
        if (ref.mKind == inRef.mKind && ref.mNumber == inRef.mNumber &&
            ref.mChannel == inRef.mChannel)
        {
            // Erasing invalidates the iterator, so the loop must end here.
            mParamIndex.erase(it);
            return;
        }
    }
}

void MidiAssignmentConfig::UnassignMidiCC(int32_t inController, int32_t inChannel)
{
    const auto found = mCCTable.find(CCKey(inController, inChannel));
    if (found == mCCTable.end())
        return;
    MidiCCAssignment& entry = found->second;
    // An ignored entry refuses to be unassigned; AssignMidiCC and RemoveOtherAssignmentsOfParam
    // correct the index for it themselves.
    if (entry.mIgnore != 0)
        return;
    // Copied first, because erasing the entry below leaves the reference dangling.
    const int32_t oldParam = entry.mParamId;
    // Entries with either flag stay as unbound slots, since erasing them would lose the flags
    // along with the takeover mode.
    if (entry.mEditable != 0 || entry.mNonExclusive != 0)
        entry.mParamId = -1;
    else
        mCCTable.erase(found);
    RemoveIndexEntry(oldParam, {inController, inChannel, MidiParamAssignmentRef::kCC});
}

void MidiAssignmentConfig::UnassignMidiRPN(int32_t inNumber, int32_t inChannel, int inRow)
{
    RPNTable& table = Rows(inRow);
    const auto found = table.find(RPNKey(inNumber, inChannel));
    if (found == table.end())
        return;
    const int32_t oldParam = found->second.mParamId;
    if (found->second.mEditable != 0 || found->second.mNonExclusive != 0)
        found->second.mParamId = -1;
    else
        table.erase(found);
    // Index kind is table row plus one: row 0 becomes kRPN (1), row 1 becomes kNRPN (2).
    // RemoveOtherAssignmentsOfParam subtracts the one again.
    RemoveIndexEntry(oldParam, {inNumber, inChannel, inRow + 1});
}

// Works across all control kinds, so a new RPN binding can displace a controller. A control
// without an entry yet counts as exclusive.
void MidiAssignmentConfig::RemoveOtherAssignmentsOfParam(int32_t inParamId,
                                                         const MidiParamAssignmentRef& inRef)
{
    bool newIsNonExclusive = false;
    if (inRef.mKind == MidiParamAssignmentRef::kCC)
        newIsNonExclusive = IsMidiCCNonExclusive(inRef.mNumber, inRef.mChannel);
    else
        newIsNonExclusive = IsMidiRPNNonExclusive(inRef.mNumber, inRef.mChannel, inRef.mKind - 1);

    // Collect first: un-assigning edits the index.
    std::vector<MidiParamAssignmentRef> toRemove;
    auto [first, last] = mParamIndex.equal_range(inParamId);
    for (auto it = first; it != last; ++it)
    {
        const MidiParamAssignmentRef& ref = it->second;
        const bool otherNonExclusive =
            ref.mKind == MidiParamAssignmentRef::kCC
                ? IsMidiCCNonExclusive(ref.mNumber, ref.mChannel)
                : IsMidiRPNNonExclusive(ref.mNumber, ref.mChannel, ref.mKind - 1);
        // One flagged side is enough to keep both. If controller 7 holds parameter 12 and
        // controller 10 is assigned to it, controller 7 goes unless it or controller 10 is
        // non-exclusive.
        if (!newIsNonExclusive && !otherNonExclusive)
            toRemove.push_back(ref);
    }
    for (const MidiParamAssignmentRef& ref : toRemove)
    {
        if (ref.mKind == MidiParamAssignmentRef::kCC)
        {
            const auto entry = mCCTable.find(CCKey(ref.mNumber, ref.mChannel));
            // Read before the call below, which may erase the entry and invalidate the iterator.
            const bool ignored = entry != mCCTable.end() && entry->second.mIgnore != 0;
            UnassignMidiCC(ref.mNumber, ref.mChannel);
            // An ignored entry keeps its binding, but the parameter is no longer indexed there.
            if (ignored)
                RemoveIndexEntry(inParamId, ref);
        }
        else
            UnassignMidiRPN(ref.mNumber, ref.mChannel, ref.mKind - 1);
    }
}

void MidiAssignmentConfig::AssignMidiCC(int32_t inController, int32_t inChannel, int32_t inParamId,
                                        bool inIgnore, bool inOnlyIfChanged)
{
    UnassignMidiCC(inController, inChannel);
    RemoveOtherAssignmentsOfParam(inParamId,
                                  {inController, inChannel, MidiParamAssignmentRef::kCC});
    // An ignored entry survived the un-assignment: its old parameter leaves the index.
    if (const MidiCCAssignment* kept = FindCC(inController, inChannel))
        if (kept->mParamId != -1)
            RemoveIndexEntry(kept->mParamId,
                             {inController, inChannel, MidiParamAssignmentRef::kCC});
    // Must come after the exclusivity pass, which would otherwise find this new reference under
    // the parameter and remove it.
    mParamIndex.emplace(
        inParamId, MidiParamAssignmentRef{inController, inChannel, MidiParamAssignmentRef::kCC});
    // Creates the entry or reuses the one that was kept; takeover, editable and non-exclusive
    // flags of a kept entry carry over.
    MidiCCAssignment& entry = mCCTable[CCKey(inController, inChannel)];
    entry.mParamId = inParamId;
    entry.mIsRelative = 0;
    entry.mMin = 0;
    entry.mMax = 127;
    entry.mOnlyIfChanged = inOnlyIfChanged ? 1 : 0;
    entry.mIgnore = inIgnore ? 1 : 0;
}

void MidiAssignmentConfig::AssignMidiRPN(int32_t inNumber, int32_t inChannel, int32_t inParamId,
                                         bool inSendRpnByAction, int inRow)
{
    UnassignMidiRPN(inNumber, inChannel, inRow);
    RemoveOtherAssignmentsOfParam(inParamId, {inNumber, inChannel, inRow + 1});
    mParamIndex.emplace(inParamId, MidiParamAssignmentRef{inNumber, inChannel, inRow + 1});
    // Unlike a controller entry, a kept RPN entry retains its old range here; a newly created one
    // has the full range.
    MidiRPNAssignment& entry = Rows(inRow)[RPNKey(inNumber, inChannel)];
    entry.mParamId = inParamId;
    entry.mSendRpnByAction = inSendRpnByAction ? 1 : 0;
}

// Only entries that already exist here and are editable change; entries found only in inOther are
// not added. The exclusivity rule is not applied to the copied bindings.
void MidiAssignmentConfig::UpdateEditableFrom(const MidiAssignmentConfig& inOther)
{
    for (auto& [key, entry] : mCCTable)
    {
        if (entry.mEditable == 0)
            continue;
        const auto other = inOther.mCCTable.find(key);
        if (other == inOther.mCCTable.end())
        {
            // An editable controller missing from inOther becomes unbound with default range, but
            // keeps its takeover mode and flags.
            entry.mParamId = -1;
            entry.mMin = 0;
            entry.mMax = 127;
            entry.mIsRelative = 0;
            entry.mIgnore = 0;
        }
        else
        {
            entry.mParamId = other->second.mParamId;
            entry.mMin = other->second.mMin;
            entry.mMax = other->second.mMax;
            entry.mIsRelative = other->second.mIsRelative;
            entry.mIgnore = other->second.mIgnore;
        }
    }
    for (int row : {kNrpnRow, kRpnRow})
    {
        const RPNTable& others = inOther.GetRPNTable(row);
        for (auto& [key, entry] : Rows(row))
        {
            const auto other = others.find(key);
            // An editable RPN or NRPN entry missing from inOther keeps its current binding, in
            // contrast to the controllers above.
            if (entry.mEditable == 0 || other == others.end())
                continue;
            entry.mParamId = other->second.mParamId;
            entry.mMin = other->second.mMin;
            entry.mMax = other->second.mMax;
        }
    }
    // Rebuild the index from the tables, which now hold other bindings.
    mParamIndex.clear();
    // Walking the numbers instead of the hash table gives the index a fixed order, by channel and
    // then controller. Ignored entries that had left the index are listed again.
    for (int32_t channel = 0; channel < kNbChannels; ++channel)
        for (int32_t controller = 0; controller < kNbControllersPerChannel; ++controller)
        {
            const int32_t param = GetMidiCCParamId(controller, channel);
            if (param != -1)
                mParamIndex.emplace(param, MidiParamAssignmentRef{controller, channel,
                                                                  MidiParamAssignmentRef::kCC});
        }
    // The key is split back into its parts: 32773 is number 5 on channel 2, since 2 x 16384 + 5 =
    // 32773.
    for (int row : {kRpnRow, kNrpnRow})
        for (const auto& [key, entry] : GetRPNTable(row))
            if (entry.mParamId != -1)
                mParamIndex.emplace(
                    entry.mParamId,
                    MidiParamAssignmentRef{key % kRpnNumbers, key / kRpnNumbers, row + 1});
}

// Reads the index alone, so an ignored entry whose reference was dropped is not reported although
// its table entry still names the parameter.
std::vector<std::pair<int32_t, int32_t>>
MidiAssignmentConfig::GetControllersOfParam(int32_t inParamId, bool inOnlyNonExclusive) const
{
    std::vector<std::pair<int32_t, int32_t>> result;
    auto [first, last] = mParamIndex.equal_range(inParamId);
    for (auto it = first; it != last; ++it)
    {
        const MidiParamAssignmentRef& ref = it->second;
        if (ref.mKind != MidiParamAssignmentRef::kCC)
            continue;
        if (inOnlyNonExclusive && !IsMidiCCNonExclusive(ref.mNumber, ref.mChannel))
            continue;
        result.emplace_back(ref.mNumber, ref.mChannel);
    }
    return result;
}

// The counts are totals, not additions: asking for 10 with 40 entries stored reserves for 40.
void MidiAssignmentConfig::Reserve(size_t inCC, size_t inRpn, size_t inNrpn)
{
    mCCTable.reserve(std::max(inCC, mCCTable.size()));
    mRpnTable.reserve(std::max(inRpn, mRpnTable.size()));
    mNrpnTable.reserve(std::max(inNrpn, mNrpnTable.size()));
}

bool MidiAssignmentConfig::SameBindings(const MidiAssignmentConfig& inOther) const
{
    // With equal sizes, finding each key of this table in the other proves that the key sets
    // match; without the size test, extra entries in inOther would go unnoticed.
    if (mName != inOther.mName || mFactory != inOther.mFactory ||
        mCCTable.size() != inOther.mCCTable.size())
        return false;
    for (const auto& [key, entry] : mCCTable)
    {
        const auto other = inOther.mCCTable.find(key);
        if (other == inOther.mCCTable.end())
            return false;
        const MidiCCAssignment& o = other->second;
        // Ranges are compared as stored bytes, so 0.5 and 0.502 count as equal: both are stored as
        // 64.
        if (entry.mParamId != o.mParamId || entry.mIsRelative != o.mIsRelative ||
            entry.mMin != o.mMin || entry.mMax != o.mMax || entry.mTakeover != o.mTakeover ||
            entry.mIgnore != o.mIgnore || entry.mEditable != o.mEditable ||
            entry.mNonExclusive != o.mNonExclusive)
            return false;
    }
    return true;
}
} // namespace Talvesk::WrapperLib
