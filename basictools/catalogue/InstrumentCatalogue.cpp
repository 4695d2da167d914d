/*
 * Answers questions about instruments by walking constant tables, reached partly through
 * GetCatalogueRow, FindInstrumentVariations and GetProductFactoryBanks. Searches by name run from
 * identifier 0 upward, so the lowest match wins and 0 doubles as "not found". The editor-entry
 * functions share DistinctIds and EntriesOf, which keeps the total count and the index of an entry
 * in agreement. The one value that changes at run time is the registered product identifier, held
 * in an atomic.
 */
#include "basictools/catalogue/InstrumentCatalogue.h"

#include "basictools/log/CLog.h"
#include "basictools/strings/StlUtils.h"

#include <algorithm>
#include <atomic>
#include <set>

namespace Talvesk
{
namespace
{
// Instruments whose full name never carries the generation number.
bool HidesGeneration(int32_t inId)
{
    // Among these, 60 is the one with a generation above 1: it reads "Solvarra" where "Solvarra4"
    // would otherwise be built.
    static constexpr int32_t kIds[] = {15, 22, 48, 60, 66, 71, 77, 78, 82, 84, 86, 96, 101};
    return std::find(std::begin(kIds), std::end(kIds), inId) != std::end(kIds);
}

std::set<int32_t> DistinctIds(const std::vector<std::string>& inIds)
{
    // Starting with 0 gives the unknown instrument the first entry even for an empty list. The set
    // sorts and removes duplicates, so entry order follows the identifiers, not the caller's list:
    // {"16", "7", "7"} becomes 0, 7, 16.
    std::set<int32_t> ids{0};
    for (const std::string& text : inIds)
        ids.insert(std::stoi(text));
    return ids;
}

const VariationInfo* SeparateVariants(int32_t inId)
{
    const VariationInfo* variations = FindInstrumentVariations(inId);
    return variations != nullptr && variations->mCountsEachVariation ? variations : nullptr;
}

int32_t EntriesOf(int32_t inId)
{
    const VariationInfo* variations = SeparateVariants(inId);
    return variations ? static_cast<int32_t>(variations->mNames.size()) : 1;
}

// The position is the kind code of a catalogue row, so entry 9 must stay "Effects" to match
// kEffectInstrumentKind.
constexpr std::array<std::string_view, 11> kCategoryNames = {
    "No Category",
    "Analog Synthesizers",
    "Digital Synthesizers",
    "Pianos",
    "Organs",
    "Vocals",
    "Strings",
    "Samplers",
    "Other",
    "Effects",
    "Companion",
};
} // namespace

std::string_view GetProductCategoryName(int32_t inCategory)
{
    if (inCategory < 0 || static_cast<size_t>(inCategory) >= kCategoryNames.size())
        return {};
    return kCategoryNames[static_cast<size_t>(inCategory)];
}

bool IsEffectInstrument(uint32_t inId)
{
    // A negative identifier cast to unsigned becomes a huge number and stops here too. The check
    // also guarantees a non-null row for the dereference below.
    if (inId >= static_cast<uint32_t>(kInstrumentCount))
        return false;
    return GetCatalogueRow(static_cast<int32_t>(inId))->mKind == kEffectInstrumentKind;
}

std::optional<int32_t> GetSuccessorId(int32_t inId)
{
    for (const auto& [legacy, successor] : InstrumentSuccessors)
        if (legacy == inId)
            return successor;
    return std::nullopt;
}

std::span<const std::string_view> GetFactoryBanksOfKind(uint32_t inProductId)
{
    if (IsEffectInstrument(inProductId))
        return EffectFactoryBanks;
    return InstrumentFactoryBanks;
}

std::span<const std::string_view> GetFactoryBanksOfProduct(int32_t inId)
{
    const std::span<const std::string_view> own = GetProductFactoryBanks(inId);
    return own.empty() ? GetFactoryBanksOfKind(static_cast<uint32_t>(inId)) : own;
}

bool IsFactoryBank(std::string_view inBank, uint32_t inProductId)
{
    // The list of the kind is used, not the product's own list from GetProductFactoryBanks. The
    // comparison is exact, including case.
    const std::span<const std::string_view> banks = GetFactoryBanksOfKind(inProductId);
    if (std::find(banks.begin(), banks.end(), inBank) != banks.end())
        return true;
    return inBank == GetPlayerFactoryBankName();
}

std::string GetPlayerFactoryBankName()
{
    return GetCatalogueName(kPresetPlayerCatalogueId) + " Factory";
}

std::string GetCatalogueName(int32_t inId)
{
    const InstrumentCatalogueRow* row = GetCatalogueRow(inId);
    return row ? row->mName : "";
}

std::string GetInstrumentName(int32_t inId)
{
    for (const auto& [id, name] : InstrumentNameOverrides)
        if (id == inId)
            return std::string(name);
    return GetCatalogueName(inId);
}

std::string GetCatalogueInstrumentName(const std::string& inName)
{
    for (const auto& [id, name] : InstrumentNameOverrides)
        if (name == inName)
            return GetCatalogueName(id);
    return inName;
}

int32_t GetInstrumentIdFromName(const std::string& inName)
{
    // Generations share a catalogue name, so "Duvessa" gives 7 and not 36 or 58.
    // GetInstrumentIdFromFullName tells them apart.
    for (int32_t id = 0; id < kInstrumentCount; ++id)
        if (inName == GetCatalogueRow(id)->mName)
            return id;
    return 0;
}

std::string GetInstrumentFullName(int32_t inId, bool inWithGeneration)
{
    if (inId == 0)
        return {};
    const InstrumentCatalogueRow* row = GetCatalogueRow(inId);
    if (!row)
        return {};
    // Identifier 36 gives "Duvessa" + " V" + "2", so "Duvessa V2"; without the generation it reads
    // "Duvessa V", the same as 7. The space in "Solvarra 3" comes from the suffix of row 1.
    std::string name = std::string(row->mName) + row->mSuffix;
    if (!HidesGeneration(inId) && inWithGeneration && row->mGeneration > 1)
        name += std::to_string(row->mGeneration);
    return name;
}

int32_t GetInstrumentIdFromFullName(const std::string& inFullName)
{
    for (int32_t id = 0; id < kInstrumentCount; ++id)
        if (GetInstrumentFullName(id, true) == inFullName)
            return id;
    return 0;
}

std::vector<std::string> GetInstrumentIdsOfKind9()
{
    std::vector<std::string> ids;
    ids.reserve(50);
    for (int32_t id = 0; id < kInstrumentCount; ++id)
        if (GetCatalogueRow(id)->mKind == kEffectInstrumentKind)
            ids.push_back(std::to_string(id));
    return ids;
}

std::string GetProductDisplayName()
{
    return "Kelvane V";
}

namespace
{
std::atomic<int32_t> gProductInstrumentId{0};
} // namespace

bool SetProductInstrumentId(int32_t inId)
{
    // 0 is refused because it stands for "nothing registered yet".
    if (inId <= 0 || inId >= kInstrumentCount)
    {
        TLOG("internal", eLogError,
             "product instrument refused, outside the catalogue " << TLOG_VALUE(inId));
        return false;
    }
    // Relaxed order is enough because the number stands alone: no other data is published with it.
    gProductInstrumentId.store(inId, std::memory_order_relaxed);
    return true;
}

int32_t GetProductInstrumentId()
{
    return gProductInstrumentId.load(std::memory_order_relaxed);
}

int32_t GetInstrumentEntryCount(const std::vector<std::string>& inIds)
{
    int32_t count = 0;
    for (int32_t id : DistinctIds(inIds))
        count += EntriesOf(id);
    return count;
}

std::pair<int32_t, std::string>
GetInstrumentEntryIndexAndName(const std::vector<std::string>& inIds, int32_t inId)
{
    const std::set<int32_t> ids = DistinctIds(inIds);
    if (ids.count(inId) == 0)
        return {0, std::string()};
    int32_t index = 0;
    // Adds up the entries of the smaller identifiers. With {"16", "7"}, 16 follows 0 and 7 and
    // gets index 2.
    for (int32_t id : ids)
    {
        if (id == inId)
            break;
        index += EntriesOf(id);
    }
    std::string name = GetCatalogueName(inId);
    // An instrument split into variations is named after its first variation. The empty test must
    // come before front(), which is undefined on an empty span.
    if (const VariationInfo* variations = SeparateVariants(inId);
        variations && !variations->mNames.empty())
        name = std::string(variations->mNames.front());
    return {index, name};
}

int32_t GetSlotCount(int32_t inId)
{
    switch (inId)
    {
    case 1:
    case 7:
    case 50:
    case 60:
        return 2;
    case 13:
        return 12;
    case 26:
        return 10;
    default:
        return 0;
    }
}

std::pair<std::string, std::string> GetSlotPrefixAndPartName(int32_t inSlot, int32_t inId)
{
    const std::string slot = std::to_string(inSlot);
    const std::string nextSlot = std::to_string(inSlot + 1);
    switch (inId)
    {
    case 1:
    case 50:
    case 60:
        // In the multi-part hosts slot 0 has no prefix and parts count from 1: slot 1 gives
        // "_Slot1_" and "Part 1". The voice instruments count from 0 in the prefix but from 1 in
        // the display: "Voice0_" is "Voice 1".
        if (inSlot == 0)
            return {};
        return {std::string(kSlotPrefix) + slot + "_", "Part " + slot};
    case 4:
        return {"Patch" + slot + "_", "Patch " + nextSlot};
    case 7:
        return {"PROG" + slot + "_", inSlot == 0 ? "Upper" : "Lower"};
    case 13:
    case 26:
        return {"Voice" + slot + "_", "Voice " + nextSlot};
    default:
        return {};
    }
}

std::string DescribePresetId(const PresetIdDescription& inId)
{
    std::string text;
    text += "p : " + inId.mPresetName;
    text += " sd : " + inId.mSoundDesigner;
    text += " pk : " + inId.mBankName;
    text += " i : " + GetCatalogueName(inId.mInstrumentId) + " " + std::to_string(inId.mIndex);
    text += " t : " + inId.mTypeName;
    text += " st : " + inId.mSubtypeName;
    // The explicit std::string is needed because two character pointers cannot be added.
    text += std::string(" m : ") + (inId.mIsMulti ? "Multi" : "Single");
    text += " c : [";
    for (const auto& [key, values] : inId.mCharacteristics)
        text += " [" + key + ", " + stlutils::join(", ", values.begin(), values.end()) + "] ";
    text += std::string("] (") + (inId.mIsFactory ? "Factory" : "User") + ")";
    return text;
}
} // namespace Talvesk
