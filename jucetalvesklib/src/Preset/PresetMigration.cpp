/*
 * Rewrites a freshly read preset record in place, each rule gated by instrument, mode or stored
 * version. MigrateAfterRead updates the ids, applies the rules to slot 0, prunes part lists for
 * certain instruments and then walks the remaining slots. The macro mapping rewrites share one
 * loop that decodes an identifier, asks a callback for its replacement and encodes the answer. The
 * host effect-mix rule is not repeatable, so it is held back until all slots have been looked at.
 * Some gates compare plain number triples, others the catalogue's parsed versions.
 */
#include "jucetalvesklib/src/Preset/PresetMigration.h"

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/text/VersionString.h"
#include "jucetalvesklib/src/Preset/PresetLog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr int32_t kMigrationMacroCount = 4;
constexpr int32_t kMigrationMacroDestinations = 36;

std::string SlotPrefix(uint32_t inSlot)
{
    // Slot 0 has bare keys; slot 2 gives kSlotPrefix followed by "2_".
    return inSlot == 0 ? std::string() : std::string(kSlotPrefix) + std::to_string(inSlot) + "_";
}

// Applies inRewrite to the identifier of every mapping entry of one macro; a rewrite that gives
// nothing leaves the entry as it is.
template <typename Rewrite>
void RewriteMacroEntries(PresetData& ioPreset, const std::string& inPrefix,
                         const std::string& inMacroName, Rewrite&& inRewrite)
{
    for (int32_t i = 1; i <= kMigrationMacroDestinations; ++i)
    {
        const auto found =
            ioPreset.mTextValues.find(inPrefix + inMacroName + "_Mapped" + std::to_string(i));
        if (found == ioPreset.mTextValues.end())
            continue;
        // Values too short to hold an identifier and the -1 of an unmapped entry are skipped here,
        // so the callbacks never see them.
        const std::optional<int32_t> id = ReadMappedId(found->second);
        if (!id || *id == -1)
            continue;
        // Writes only on a real change. A rewritten value is exactly 4 bytes long, while an
        // untouched one keeps whatever follows its fourth byte.
        if (const std::optional<int32_t> changed = inRewrite(*id); changed && *changed != *id)
            found->second = MakeMappedIdValue(*changed);
    }
}

int32_t AsInternal(uint32_t inIndex)
{
    // Setting the bit makes the signed value negative: 5 becomes 0x80000005. An identifier that is
    // already internal comes out unchanged.
    return static_cast<int32_t>(inIndex | kInternalParamBit);
}

// The number at the start of inText (digits up to the first other character), saturating.
int64_t LeadingNumber(std::string_view inText)
{
    int64_t value = 0;
    for (char c : inText)
    {
        if (c < '0' || c > '9')
            break;
        // Clamping after each digit keeps the next multiplication far inside 64 bits, however long
        // the digit run is.
        value = std::min<int64_t>(value * 10 + (c - '0'), std::numeric_limits<int32_t>::max());
    }
    return value;
}

std::array<int64_t, 3> VersionNumbers(const std::string& inText)
{
    // Starts at zero so that missing numbers count as 0: "4" gives {4, 0, 0}. "5.4.3.B" gives {5,
    // 4, 3}, as anything after the third number is not looked at.
    std::array<int64_t, 3> numbers{};
    std::string_view rest(inText);
    for (size_t i = 0; i < numbers.size(); ++i)
    {
        numbers[i] = LeadingNumber(rest);
        const size_t dot = rest.find('.');
        if (dot == std::string_view::npos)
            break;
        rest.remove_prefix(dot + 1);
    }
    return numbers;
}

// An optional "-" and decimal digits up to the first other character; 0 without digits or on
// overflow.
int32_t SignedLeadingNumber(std::string_view inText)
{
    bool negative = false;
    if (!inText.empty() && inText.front() == '-')
    {
        negative = true;
        inText.remove_prefix(1);
    }
    int64_t value = 0;
    bool any = false;
    for (char c : inText)
    {
        if (c < '0' || c > '9')
            break;
        any = true;
        value = value * 10 + (c - '0');
        // The limit is one above the largest int32_t so that "-2147483648" gets through; the same
        // digits without the sign are turned down by the range check after negation. Stopping here
        // also keeps the 64-bit value from overflowing.
        if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1)
            return 0;
    }
    if (!any)
        return 0;
    value = negative ? -value : value;
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
        return 0;
    return static_cast<int32_t>(value);
}

// Whether a version text lies in [inLow, inHigh], first three numbers compared as the catalogue
// versions are.
bool VersionTextBetween(const std::string& inText, std::string_view inLow, std::string_view inHigh)
{
    const VersionTriple version = ParseVersion(inText);
    // Qualified because this namespace declares its own VersionLessOrEqual, which takes texts.
    return Talvesk::VersionLessOrEqual(ParseVersion(inLow), version) &&
           Talvesk::VersionLessOrEqual(version, ParseVersion(inHigh));
}

bool IsHostOrLegacyHost(uint32_t inId)
{
    return inId == kSolvarraInstrumentId || inId == kLegacySolvarraId1;
}

// Older host versions stored the macro values and names without the leading "__".
void RenameHostMacroKeys(PresetData& ioPreset)
{
    for (int32_t n = 1; n <= kMigrationMacroCount; ++n)
    {
        const std::string macro = "Macro" + std::to_string(n);
        // A value under the old key replaces one already stored under the new key. After that the
        // old key is gone, so the further calls MigrateSlot makes for other slots find nothing to
        // move.
        if (auto node = ioPreset.mParamValues.extract(macro))
            ioPreset.mParamValues.insert_or_assign("__" + macro, node.mapped());
        if (auto node = ioPreset.mTextValues.extract(macro + "_Name"))
            ioPreset.mTextValues.insert_or_assign("__" + macro + "_Name", std::move(node.mapped()));
    }
}

bool HostEffectMixApplies(const PresetData& inPreset, const std::string& inSlotVersion)
{
    // Instrument and mode come from the preset itself, and only the version comes from the slot
    // being examined.
    return inPreset.mId.mInstrumentId == kSolvarraInstrumentId &&
           inPreset.mId.mMode == kModeMulti &&
           VersionTextBetween(inSlotVersion, "5.4.1", "5.4.3.B");
}

// Host versions 5.4.1 to 5.4.3 stored the dry/wet of one effect type at half its level.
void FixHostEffectMix(PresetData& ioPreset)
{
    static constexpr std::array<std::pair<const char*, const char*>, 2> kPairs = {
        {{"FX1_SELECTOR", "FX1_Dry_Wet"}, {"FX2_SELECTOR", "FX2_Dry_Wet"}}};
    for (const auto& [selectorName, mixName] : kPairs)
    {
        const auto selector = ioPreset.mParamValues.find(selectorName);
        const auto mix = ioPreset.mParamValues.find(mixName);
        if (selector == ioPreset.mParamValues.end() || mix == ioPreset.mParamValues.end())
            continue;
        // The inner clamp comes before the cast because converting an out-of-range float to an
        // integer is undefined; a non-finite value counts as index 0. Index 9 covers selectors
        // from 9/13 up to but not including 10/13: 0.7 * 13 = 9.1 gives 9.
        const float scaled = selector->second * 13.f;
        const int32_t index =
            std::isfinite(scaled)
                ? std::clamp(static_cast<int32_t>(std::clamp(scaled, 0.f, 12.f)), 0, 12)
                : 0;
        // Capped at 1, so 0.3 becomes 0.6 and 0.7 becomes 1. A second pass would double the value
        // again, so this must run once per preset.
        if (index == 9)
            mix->second = std::min(mix->second * 2.f, 1.f);
    }
}

// One slot's rules; the host effect-mix rule only when asked (see MigrateAfterRead).
void MigrateSlot(PresetData& ioPreset, uint32_t inSlot, bool inWithEffectMix)
{
    const uint32_t instrument = ioPreset.GetSlotInstrument(inSlot);
    const std::string version = ioPreset.GetSlotVersionText(inSlot);
    // A slot above 0 without an instrument has nothing to migrate. Slot 0 goes on regardless,
    // because it also carries the preset-level rules.
    if (inSlot > 0 && instrument == 0)
        return;

    // Tests the preset's own version, not the slot's, so the outcome is the same for whichever
    // slot comes first.
    if (IsHostOrLegacyHost(ioPreset.mId.mInstrumentId) &&
        VersionLess(ioPreset.mId.mInstrumentVersion, "4.90.0"))
        RenameHostMacroKeys(ioPreset);

    if (inSlot == 0 && ioPreset.mId.mInstrumentId == kSolvarraInstrumentId &&
        ioPreset.mId.mMode == kModeMulti && !ioPreset.mId.IsFullMulti())
    {
        PRESET_LOG_AT("common", eLogNotice, "Remove macros on slot 0 on solvarra single preset");
        ioPreset.RemoveMacroMappedKeys();
    }

    if (instrument == static_cast<uint32_t>(GetProductInstrumentId()) &&
        Talvesk::VersionLessOrEqual(ParseVersion(version), ParseVersion("0.90.0.B")))
    {
        // Versions up to 0.90.0 numbered the parameters before four later insertions.
        const std::vector<int32_t> positions = {92, 136, 269, 402};
        // Each position is compared with the identifier as already shifted by the earlier ones. So
        // 91 stays, 92 becomes 94, and 134 becomes 136 and then 137, because 136 reaches the
        // second position. Reordering the pairs would change the results.
        const std::vector<int32_t> shifts = {2, 1, 1, 1};
        for (int32_t m = 1; m <= kMigrationMacroCount; ++m)
            ShiftMacroMappedIds(ioPreset, SlotPrefix(inSlot), "Macro" + std::to_string(m),
                                positions, shifts);
    }

    if (inWithEffectMix && HostEffectMixApplies(ioPreset, version))
        FixHostEffectMix(ioPreset);
}
} // namespace

std::optional<int32_t> ReadMappedId(const std::string& inValue)
{
    if (inValue.size() < 4)
        return std::nullopt;
    // Goes through uint8_t because a plain char may be signed, and sign extension would then fill
    // the higher bytes with ones.
    const auto byte = [&](size_t i)
    { return static_cast<uint32_t>(static_cast<uint8_t>(inValue[i])); };
    return static_cast<int32_t>(byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24));
}

std::string MakeMappedIdValue(int32_t inId)
{
    const auto bits = static_cast<uint32_t>(inId);
    // Inverse of ReadMappedId: the lowest byte comes first whatever the machine's byte order, so
    // 0x80000005 is stored as 05 00 00 80.
    std::string value(4, '\0');
    for (size_t i = 0; i < 4; ++i)
        value[i] = static_cast<char>((bits >> (8 * i)) & 0xFFu);
    return value;
}

void ShiftMacroMappedIds(PresetData& ioPreset, const std::string& inPrefix,
                         const std::string& inMacroName, const std::vector<int32_t>& inPositions,
                         const std::vector<int32_t>& inShifts)
{
    if (inPositions.size() != inShifts.size())
        return;
    RewriteMacroEntries(ioPreset, inPrefix, inMacroName,
                        [&](int32_t inId) -> std::optional<int32_t>
                        {
                            if ((static_cast<uint32_t>(inId) & kInternalParamBit) != 0)
                                return std::nullopt;
                            // Held in 64 bits so that adding shifts near the int32_t limit cannot
                            // overflow before the range check.
                            int64_t shifted = inId;
                            for (size_t p = 0; p < inPositions.size(); ++p)
                                if (shifted >= inPositions[p])
                                    shifted += inShifts[p];
                            // A result outside the non-negative int32_t range would be mistaken
                            // for an internal identifier, so the entry keeps its old value.
                            if (shifted < 0 || shifted > std::numeric_limits<int32_t>::max())
                                return std::nullopt;
                            return static_cast<int32_t>(shifted);
                        });
}

void RemapMacroMappedIdsByList(PresetData& ioPreset, const std::string& inPrefix,
                               const std::string& inMacroName, const std::vector<int32_t>& inOldIds,
                               int32_t inFirstNewIndex)
{
    // The mapping below is relative to the first element, which an empty list does not have.
    if (inOldIds.empty())
        return;
    RewriteMacroEntries(ioPreset, inPrefix, inMacroName,
                        [&](int32_t inId) -> std::optional<int32_t>
                        {
                            // Distances within the list are kept: with old ids {10, 12} and first
                            // new index 40, internal 10 becomes internal 40 and 12 becomes 42. The
                            // search ends at the first match, so a new identifier that is also in
                            // the list is not mapped again.
                            for (int32_t old : inOldIds)
                                if (inId == AsInternal(static_cast<uint32_t>(old)))
                                    return AsInternal(static_cast<uint32_t>(inFirstNewIndex + old -
                                                                            inOldIds.front()));
                            return std::nullopt;
                        });
}

void RemapMappedIdsToInternal(PresetData& ioPreset, int32_t inFirst, int32_t inLast)
{
    for (auto& [key, value] : ioPreset.mTextValues)
    {
        // rfind from position 0 is a prefix test, so "__HW_Mapped__" keys and keys with a slot
        // prefix are passed over.
        if (key.rfind("__Mapped__", 0) != 0)
            continue;
        const std::optional<int32_t> id = ReadMappedId(value);
        // Both ends are inclusive: for the range 100 to 149, 120 becomes internal 20. The separate
        // -1 test keeps unmapped entries out even when the range starts below zero.
        if (!id || *id == -1 || *id < inFirst || *id > inLast)
            continue;
        value = MakeMappedIdValue(AsInternal(static_cast<uint32_t>(*id - inFirst)));
    }
}

bool VersionLessOrEqual(const std::string& inA, const std::string& inB)
{
    // Arrays compare number by number from the left, so "4.90.0" is below "5.0". Suffixes do not
    // count: "0.90.0.B" and "0.90.0" are equal here.
    return VersionNumbers(inA) <= VersionNumbers(inB);
}

bool VersionLess(const std::string& inA, const std::string& inB)
{
    return VersionNumbers(inA) < VersionNumbers(inB);
}

std::pair<int32_t, int32_t> ParseMajorMinor(const std::string& inText)
{
    std::pair<int32_t, int32_t> result{0, 0};
    // Without a dot nothing is parsed, so "5" gives (0, 0) and the warning, while "5.4.3" gives
    // (5, 4). "0.0" is warned about as well, since its result looks the same.
    if (const size_t dot = inText.find('.'); dot != std::string::npos)
    {
        result.first = SignedLeadingNumber(std::string_view(inText).substr(0, dot));
        result.second = SignedLeadingNumber(std::string_view(inText).substr(dot + 1));
    }
    if (result.first == 0 && result.second == 0)
        PRESET_LOG_AT("preset", eLogWarning, "Invalid version string : " << inText);
    return result;
}

bool PresetData::MigrateParamsForSlot(uint32_t inSlot)
{
    // Includes the effect-mix rule, unlike the calls in MigrateAfterRead. Repeating this for a
    // preset in that version range doubles the mix each time.
    MigrateSlot(*this, inSlot, true);
    return true;
}

bool PresetData::MigrateAfterRead()
{
    // Comes first because the rules below read the instrument and mode from this id.
    mId.MigrateTypeAndCharacteristics();
    MigrateSlot(*this, 0, false);
    for (PresetDataId& part : mPartIds)
        part.MigrateTypeAndCharacteristics();

    // Both part lists are emptied together, which also leaves the slot loop below with nothing to
    // visit.
    if (mId.mInstrumentId == 58 && mId.mMode == kModeSingle)
    {
        mPartChildIds.clear();
        mPartIds.clear();
    }
    else if (mId.mInstrumentId == kSolvarraInstrumentId && mId.mMode == kModeMulti &&
             mPartIds.size() >= 2 && mPartChildIds.size() >= 2)
    {
        // The size checks above cover these two indexes. The part itself stays and loses only its
        // child ids, so the slot numbering does not move.
        for (size_t part = 0; part < 2; ++part)
            if (mPartIds[part].mInstrumentId == 58)
                mPartChildIds[part].clear();
    }

    // Slot 0 is tested without regard to its instrument, whereas the other slots count only when
    // they hold one, the same distinction MigrateSlot makes.
    bool effectMixDue = HostEffectMixApplies(*this, GetSlotVersionText(0));
    for (uint32_t slot = 1; slot <= mPartIds.size(); ++slot)
    {
        // Passes false so that several slots in the version range raise the flag instead of each
        // doubling the shared mix values.
        MigrateSlot(*this, slot, false);
        effectMixDue = effectMixDue || (GetSlotInstrument(slot) != 0 &&
                                        HostEffectMixApplies(*this, GetSlotVersionText(slot)));
    }
    // The host-level dry/wet is doubled once, however many slots carry a version in the range.
    if (effectMixDue)
        FixHostEffectMix(*this);
    return true;
}
} // namespace Talvesk::JuceTalveskLib
