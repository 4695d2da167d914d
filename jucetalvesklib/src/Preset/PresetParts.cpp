// Part queries of a preset and the two-part layout of the host product: part n's parameter and
// text keys carry the prefix "_Slot" + n + "_"; keys without a prefix belong to the host preset.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "jucetalvesklib/src/Preset/PresetLog.h"
#include "jucetalvesklib/src/Preset/PresetMigration.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Text keys that begin with this hold a hardware-mapping identifier, the one kind of value that is
// renumbered when it moves into or out of part 2.
constexpr const char* kHardwareMappedKey = "__HW_Mapped__";
// Hardware-mapping identifiers of part 2 sit this far above those of part 1.
constexpr int32_t kPart2HardwareOffset = 20;
// The host product's major version, written as the version text of its presets.
constexpr const char* kSolvarraMajorVersion = "5";
constexpr size_t kHostPartCount = 2;

// The prefix is looked up for the host product whatever instrument a preset has, so it stays the
// same before and after a conversion replaces mId.
std::string HostPrefix(uint32_t inSlot)
{
    return GetSlotPrefixAndPartName(static_cast<int32_t>(inSlot),
                                    static_cast<int32_t>(kSolvarraInstrumentId))
        .first;
}

bool StartsWith(const std::string& inText, const std::string& inPrefix)
{
    // compare() shortens the range when inText is shorter than the prefix, so such a key simply
    // does not match and nothing throws.
    return inText.compare(0, inPrefix.size(), inPrefix) == 0;
}

// The entries of inMap under inPrefix, stored without it.
template <typename Value>
std::map<std::string, Value> ExtractPrefixed(const std::map<std::string, Value>& inMap,
                                             const std::string& inPrefix,
                                             const std::string& inNewPrefix = {})
{
    // Keys outside the prefix are left out. With prefix "_Slot1_" and new prefix "_Slot2_",
    // "_Slot1_Gain" becomes "_Slot2_Gain". The result is a separate map, so callers can assign it
    // back to the one they passed in.
    std::map<std::string, Value> result;
    for (const auto& [key, value] : inMap)
        if (StartsWith(key, inPrefix))
            result.emplace(inNewPrefix + key.substr(inPrefix.size()), value);
    return result;
}

template <typename Value>
void ErasePrefixed(std::map<std::string, Value>& ioMap, const std::string& inPrefix)
{
    // erase() returns the iterator after the removed entry, so the loop advances by exactly one
    // entry on either branch.
    for (auto it = ioMap.begin(); it != ioMap.end();)
        it = StartsWith(it->first, inPrefix) ? ioMap.erase(it) : std::next(it);
}

// The host identity repeats the instrument, variation and version of its two parts; this keeps
// that copy in step when a part changes. A default identity as inPart clears the copy, which is
// how RemoveSlot uses it. Slots other than 1 and 2 change nothing.
void SetPartMirror(PresetDataId& ioId, uint32_t inSlot, const PresetDataId& inPart)
{
    if (inSlot == 1)
    {
        ioId.mInstrumentPart1 = inPart.mInstrumentId;
        ioId.mInstrumentPart1VariationIdx = inPart.mVariationIdx;
        ioId.mInstVersionPart1 = inPart.mInstrumentVersion;
    }
    else if (inSlot == 2)
    {
        ioId.mInstrumentPart2 = inPart.mInstrumentId;
        ioId.mInstrumentPart2VariationIdx = inPart.mVariationIdx;
        ioId.mInstVersionPart2 = inPart.mInstrumentVersion;
    }
}

// Positions of the two effect selectors for an instrument, counted in twelfths of the parameter
// range. Instrument 9 gives {6, 4}, which SetSolvarraFxSelectors stores as 0.5 and about 0.333.
// Instrument 0, an empty part, gives zero for both.
std::pair<uint32_t, uint32_t> FxSelectorSteps(uint32_t inInstrumentId)
{
    switch (inInstrumentId)
    {
    case 0:
        return {0, 0};
    case 9:
    case 12:
    case 23:
    case 88:
        return {6, 4};
    case 11:
    case 14:
    case 18:
    case 38:
    case 57:
    case 87:
    case 98:
    case 103:
        return {4, 7};
    case 13:
    case 27:
    case 36:
        return {5, 4};
    case 17:
    case 59:
        return {5, 6};
    default:
        return {5, 7};
    }
}
} // namespace

// Returns an instrument and the slot it was found in. Slot 0 means the preset answers for itself,
// as a plain instrument or a full multi does. Otherwise the first occupied part wins, part 1
// before part 2.
std::pair<uint32_t, uint32_t> PresetData::GetPartInstrument() const
{
    if (!IsMultiCapableInstrument(mId.mInstrumentId) || mId.IsFullMulti())
        return {mId.mInstrumentId, 0};
    if (mId.mInstrumentPart1 != 0)
        return {mId.mInstrumentPart1, 1};
    if (mId.mInstrumentPart2 != 0)
        return {mId.mInstrumentPart2, 2};
    // The copies in mId named no part, so the part identities themselves are asked, in the same
    // order. {0, 0} remains when neither part is occupied.
    if (mPartIds.size() >= 2)
    {
        if (mPartIds[0].mInstrumentId != 0)
            return {mPartIds[0].mInstrumentId, 1};
        if (mPartIds[1].mInstrumentId != 0)
            return {mPartIds[1].mInstrumentId, 2};
    }
    return {0, 0};
}

// Unlike GetPartInstrument, this never falls through to part 2: outside multi mode a multi-capable
// preset answers with its first part, and with 0 when it has fewer than two parts.
uint32_t PresetData::GetMainInstrument() const
{
    if (!IsMultiCapableInstrument(mId.mInstrumentId) || mId.mMode == kModeMulti)
        return mId.mInstrumentId;
    return mPartIds.size() >= 2 ? mPartIds[0].mInstrumentId : 0;
}

namespace
{
// The identity answering for a slot; null (after logging) for a slot beyond the parts.
const PresetDataId* SlotIdentity(const PresetData& inPreset, uint32_t inSlot)
{
    // Slot 0 is the preset itself; part n is slot n and sits at index n - 1.
    if (inSlot == 0)
        return &inPreset.mId;
    if (inSlot <= inPreset.mPartIds.size())
        return &inPreset.mPartIds[inSlot - 1];
    TLOG("preset", eLogInfo,
         "Cannot get instrument on slot " << inSlot << " - only " << inPreset.mPartIds.size()
                                          << " slots availables");
    return nullptr;
}
} // namespace

uint32_t PresetData::GetSlotInstrument(uint32_t inSlot) const
{
    const PresetDataId* id = SlotIdentity(*this, inSlot);
    return id ? id->mInstrumentId : 0;
}

// For a part, -1 means that the slot does not exist, because a negative index stored in an
// existing part is raised to 0. Slot 0 returns its stored index unchanged.
int32_t PresetData::GetSlotVariation(uint32_t inSlot) const
{
    const PresetDataId* id = SlotIdentity(*this, inSlot);
    if (!id)
        return -1;
    if (inSlot == 0)
        return id->mVariationIdx;
    return std::max(id->mVariationIdx, 0);
}

std::string PresetData::GetSlotVersionText(uint32_t inSlot) const
{
    const PresetDataId* id = SlotIdentity(*this, inSlot);
    return id ? id->mInstrumentVersion : std::string();
}

VersionTriple PresetData::GetSlotVersion(uint32_t inSlot) const
{
    std::string text = GetSlotVersionText(inSlot);
    if (text.empty())
        return {};
    while (std::count(text.begin(), text.end(), '.') > 2)
        text.erase(text.rfind('.'));
    return ParseVersion(text);
}

// The preset's own instrument comes first, then the parts in slot order. Empty parts stay in as 0
// and repeated instruments are not merged, so index n matches slot n.
std::vector<uint32_t> PresetData::GetAllInstruments() const
{
    std::vector<uint32_t> instruments{mId.mInstrumentId};
    for (const auto& part : mPartIds)
        instruments.push_back(part.mInstrumentId);
    return instruments;
}

bool PresetData::UpdateVariationIndex()
{
    return UpdateVariationIndex(PresetVocabulary::GetVariationsTable());
}

bool PresetData::UpdateVariationIndex(
    const std::map<int32_t, PresetVocabulary::VariationRow>& inTable)
{
    // The index is reset before anything is looked up. An instrument without a row therefore ends
    // at 0 and still succeeds, while a missing parameter value returns false with the index at 0
    // and the mode untouched.
    mId.mVariationIdx = 0;
    const auto row = inTable.find(static_cast<int32_t>(mId.mInstrumentId));
    if (row != inTable.end())
    {
        const auto value = mParamValues.find(row->second.mParameterName);
        if (value == mParamValues.end())
            return false;
        const auto count = static_cast<int32_t>(row->second.mNames.size());
        // Without names the upper bound below would be -1, under the lower one, which std::clamp
        // does not allow. A NaN would pass through the clamp and make the integer cast undefined.
        if (count > 0 && std::isfinite(value->second))
        {
            // The parameter value is spread over the names: with four names, 0.6 gives 2.4 and so
            // index 2, while 1.0 gives 4 and is held at 3. Clamping happens before the cast so
            // that a huge value cannot overflow the integer.
            const double scaled =
                std::trunc(static_cast<double>(count) * static_cast<double>(value->second));
            mId.mVariationIdx = static_cast<int32_t>(std::clamp(scaled, 0.0, count - 1.0));
        }
    }
    // Instrument 7 has no mode of its own: variation 0 makes it a single and any other variation a
    // multi, so the mode has to follow the index computed above.
    if (mId.mInstrumentId == 7)
        mId.mMode = mId.mVariationIdx != 0 ? kModeMulti : kModeSingle;
    return true;
}

// Refreshes both parts' copies in mId from mPartIds. A part that does not exist is written as
// instrument 0, variation -1 and an empty version text.
bool PresetData::UpdatePartFields()
{
    if (!IsMultiCapableInstrument(mId.mInstrumentId))
        return false;
    mId.mInstrumentPart1 = GetSlotInstrument(1);
    mId.mInstrumentPart2 = GetSlotInstrument(2);
    mId.mInstrumentPart1VariationIdx = GetSlotVariation(1);
    mId.mInstrumentPart2VariationIdx = GetSlotVariation(2);
    mId.mInstVersionPart1 = GetSlotVersionText(1);
    mId.mInstVersionPart2 = GetSlotVersionText(2);
    return true;
}

// Wraps the whole preset as one part of a new two-part host preset. Both refusals come before the
// first write, so a false return leaves the preset as it was. The other part starts with a default
// identity, and mId keeps the fields not set here, such as name and pack.
bool PresetData::ConvertPresetToSolvarraSlot(uint32_t inSlot, int32_t inMode)
{
    if (inSlot == 0)
    {
        TLOG("preset", eLogInfo, "Cannot load a preset on slot 0 " << mId.ToString());
        return false;
    }
    if (inSlot > kHostPartCount)
    {
        PRESET_LOG(eLogError,
                   "Cannot convert on slot bigger than 2 (solvarra slots nb)" << mId.ToString());
        return false;
    }
    // Copies are needed because the lines below overwrite both members. The old identity becomes
    // the part, and the old parts become that part's children.
    const PresetDataId oldId = mId;
    const std::vector<PresetDataId> oldParts = mPartIds;
    mPartIds.assign(kHostPartCount, PresetDataId());
    mPartChildIds.assign(kHostPartCount, {});
    mPartIds[inSlot - 1] = oldId;
    mPartChildIds[inSlot - 1] = oldParts;
    SetPartMirror(mId, inSlot, oldId);
    mId.mInstrumentId = kSolvarraInstrumentId;
    mId.mMode = inMode;
    mId.mInstrumentVersion = kSolvarraMajorVersion;

    const std::string prefix = HostPrefix(inSlot);
    std::map<std::string, float> params;
    // Map keys cannot be changed in place, so the values are gathered in a new map under their
    // prefixed names.
    for (const auto& [key, value] : mParamValues)
        params.emplace(prefix + key, value);
    mParamValues = std::move(params);

    std::map<std::string, std::string> texts;
    for (const auto& [key, value] : mTextValues)
    {
        // Both parts share one range of hardware identifiers, so part 2 is moved up: 3 becomes 23.
        // ConvertSolvarraSlotToPluginSingle takes the same offset off again.
        if (inSlot == 2 && StartsWith(key, kHardwareMappedKey))
        {
            const std::optional<int32_t> mapped = ReadMappedId(value);
            // An entry whose identifier cannot be read is dropped from the converted preset.
            if (!mapped)
                continue;
            // An unmapped control stays unmapped in part 2.
            texts.emplace(prefix + key,
                          MakeMappedIdValue(*mapped == -1 ? -1 : *mapped + kPart2HardwareOffset));
            continue;
        }
        texts.emplace(prefix + key, value);
    }
    mTextValues = std::move(texts);
    return true;
}

// The selectors follow the instrument in part 1, so that part has to be in place before the call.
// Their keys carry no slot prefix because they belong to the host preset.
bool PresetData::SetSolvarraFxSelectors()
{
    if (mPartIds.empty() || mId.mInstrumentId != kSolvarraInstrumentId)
        return false;
    const auto [fx1, fx2] = FxSelectorSteps(mPartIds[0].mInstrumentId);
    const float step = 1.0f / 12.0f;
    mParamValues["FX1_SELECTOR"] = static_cast<float>(fx1) * step;
    mParamValues["FX2_SELECTOR"] = static_cast<float>(fx2) * step;
    return true;
}

// The reverse of ConvertPresetToSolvarraSlot: the part becomes the whole preset. Every refusal
// comes before the first write, so false means nothing has changed.
bool PresetData::ConvertSolvarraSlotToPluginSingle(uint32_t inSlot, bool inKeepName)
{
    if (inSlot == 0)
    {
        TLOG("preset", eLogInfo, "Cannot convert slot 0 (Not supported) - " << mId.ToString());
        return false;
    }
    if (!IsMultiCapableInstrument(mId.mInstrumentId))
    {
        PRESET_LOG(eLogError, "Can convert ONLY solvarra - " << mId.ToString());
        return false;
    }
    // A host preset in single mode can only give up its first part.
    if (mId.mMode == kModeSingle && inSlot != 1)
    {
        PRESET_LOG(eLogError, "Cannot convert slot " << inSlot
                                                     << " as the current slot is a Single - "
                                                     << mId.ToString());
        return false;
    }
    if (inSlot > mPartIds.size())
    {
        PRESET_LOG(eLogError, "Trying to extract slot "
                                  << inSlot << " to single when preset only has " << mPartIds.size()
                                  << " children - " << mId.ToString());
        return false;
    }
    std::string keptName;
    std::string keptPack;
    // Name and pack have to be saved before mId is replaced. A full multi never passes its name on
    // to one of its parts, and an empty name or pack does not replace the part's own.
    if (!mId.IsFullMulti() && inKeepName)
    {
        keptName = mId.mName;
        keptPack = mId.mPack;
    }
    mId = mPartIds[inSlot - 1];
    // The part's children move up to become the parts of the extracted preset; a slot without a
    // child list yields none.
    std::vector<PresetDataId> parts =
        inSlot <= mPartChildIds.size() ? mPartChildIds[inSlot - 1] : std::vector<PresetDataId>();
    mPartIds = std::move(parts);
    mPartChildIds.resize(mPartIds.size());
    if (!keptName.empty())
        mId.mName = keptName;
    if (!keptPack.empty())
        mId.mPack = keptPack;

    const std::string prefix = HostPrefix(inSlot);
    // Only this part's keys survive, without their prefix. The host's own values and those of the
    // other part are dropped.
    mParamValues = ExtractPrefixed(mParamValues, prefix);
    std::map<std::string, std::string> texts = ExtractPrefixed(mTextValues, prefix);
    if (inSlot == 2)
        for (auto& [key, value] : texts)
        {
            const std::optional<int32_t> mapped =
                StartsWith(key, kHardwareMappedKey) ? ReadMappedId(value) : std::nullopt;
            // Takes the part 2 offset off again, so 23 becomes 3. Unmapped controls (-1) and
            // values that cannot be read stay as they are.
            if (mapped && *mapped != -1)
                value = MakeMappedIdValue(*mapped - kPart2HardwareOffset);
        }
    mTextValues = std::move(texts);
    return true;
}

bool PresetData::ReplaceSolvarraSlotWithPluginSingle(const PresetData& inSource, uint32_t inSlot)
{
    if (inSlot == 0)
    {
        TLOG("preset", eLogInfo, "Cannot load a preset on slot 0 " << mId.ToString());
        return false;
    }
    // The conditions are tested in order and the first that applies is logged. Nothing has been
    // written by then, so a refused call leaves the preset unchanged.
    const char* refusal = nullptr;
    if (inSlot > kHostPartCount)
        refusal = "Cannot convert on slot bigger than 2 (solvarra slots nb)";
    else if (mId.mInstrumentId != kSolvarraInstrumentId)
        refusal = "Cannot replace a slot in a preset that is not an solvarra preset.";
    else if (inSource.mId.mInstrumentId == kSolvarraInstrumentId)
        refusal = "Must replace an solvarra slot with a single instrument preset data source.";
    else if (mId.mMode != kModeMulti)
        refusal = "Solvarra presets must have eMode_Multi.";
    if (refusal)
    {
        PRESET_LOG(eLogError, refusal << mId.ToString());
        return false;
    }
    if (mPartIds.size() < kHostPartCount)
        mPartIds.resize(kHostPartCount);
    if (mPartChildIds.size() < kHostPartCount)
        mPartChildIds.resize(kHostPartCount);
    mPartIds[inSlot - 1] = inSource.mId;
    mPartChildIds[inSlot - 1] = inSource.mPartIds;
    SetPartMirror(mId, inSlot, inSource.mId);
    mId.mInstrumentVersion = kSolvarraMajorVersion;

    const std::string prefix = HostPrefix(inSlot);
    // The old part's values go first; otherwise a parameter the new source does not have would
    // linger under the slot's prefix.
    ErasePrefixed(mParamValues, prefix);
    ErasePrefixed(mTextValues, prefix);
    for (const auto& [key, value] : inSource.mParamValues)
        mParamValues[prefix + key] = value;
    for (const auto& [key, value] : inSource.mTextValues)
        mTextValues[prefix + key] = value;
    return true;
}

// Empties a slot without closing the gap: mPartIds keeps its size, so after part 1 is removed part
// 2 is still slot 2 and its prefixed keys still match.
bool PresetData::RemoveSlot(uint32_t inSlot)
{
    if (inSlot == 0)
    {
        PRESET_LOG(eLogError, "This preset is a Single - cannot remove slot - " << mId.ToString());
        return false;
    }
    if (!IsMultiCapableInstrument(mId.mInstrumentId))
    {
        PRESET_LOG(eLogError, "Can remove slot ONLY on solvarra - " << mId.ToString());
        return false;
    }
    if (inSlot > mPartIds.size())
    {
        PRESET_LOG(eLogError, "Trying to remove slot " << inSlot << " when preset only has "
                                                       << mPartIds.size() << " children - "
                                                       << mId.ToString());
        return false;
    }
    SetPartMirror(mId, inSlot, PresetDataId());
    mPartIds[inSlot - 1] = PresetDataId();
    if (inSlot <= mPartChildIds.size())
        mPartChildIds[inSlot - 1].clear();
    const std::string prefix = HostPrefix(inSlot);
    ErasePrefixed(mParamValues, prefix);
    ErasePrefixed(mTextValues, prefix);
    return true;
}

// Moves the values of one part to another part's prefix. Everything outside child X is dropped,
// including the host's own values. Only the two value maps change; mId and mPartIds are not
// touched.
bool PresetData::ConvertPresetChildXToChildY(uint32_t inX, uint32_t inY)
{
    if (inX == inY)
    {
        TLOG("preset", eLogInfo, "Do not convert when src and dest are identical");
        return false;
    }
    const auto instrument = static_cast<int32_t>(mId.mInstrumentId);
    if (GetSlotPrefixAndPartName(0, instrument).first.empty())
    {
        PRESET_LOG(eLogError,
                   "Cannot convert slot when no instrument specified - " << mId.ToString());
        return false;
    }
    // Children count from 0 and slots from 1, hence the + 1: for the host product, moving child 0
    // to child 1 turns "_Slot1_" keys into "_Slot2_" keys.
    const std::string prefixX =
        GetSlotPrefixAndPartName(static_cast<int32_t>(inX) + 1, instrument).first;
    const std::string prefixY =
        GetSlotPrefixAndPartName(static_cast<int32_t>(inY) + 1, instrument).first;
    mParamValues = ExtractPrefixed(mParamValues, prefixX, prefixY);
    mTextValues = ExtractPrefixed(mTextValues, prefixX, prefixY);
    return true;
}
} // namespace Talvesk::JuceTalveskLib
