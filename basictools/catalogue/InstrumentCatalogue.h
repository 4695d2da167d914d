#pragma once
// The maker's instrument catalogue: presets, the preset database and the editor name an
// instrument by its identifier, 0 to 104 (0 is "unknown instrument").
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Talvesk
{
constexpr int32_t kInstrumentCount = 105;
// Kind code of effect products.
constexpr int32_t kEffectInstrumentKind = 9;
// The preset player, which hosts other products as the parts of its presets.
constexpr int32_t kPresetPlayerCatalogueId = 60;
// The parameters of a part of a multi preset are named with this prefix, the part's slot
// number, "_" and the parameter's name.
inline constexpr std::string_view kSlotPrefix = "_Slot";

struct InstrumentCatalogueRow
{
    const char* mName;      // display name
    int32_t mGeneration;    // generation number, shown in the full name when above 1
    const char* mKey;       // lower-case identifier
    int32_t mKind;          // product kind code
    const char* mSuffix;    // placed between the name and the generation number
    const char* mFamilyKey; // lower-case identifier with hyphens
};

// The variations of a product that share one preset library: the parameter whose value
// selects the variation and the variation names (the position is the variation index).
struct VariationInfo
{
    std::string_view mParameterName;
    std::span<const std::string_view> mNames;
    // Shown as one editor entry per variation name.
    bool mCountsEachVariation = false;
};

// The parameter that selects the variation of the effects' channel forms; the controller
// follows every parameter of this name.
inline constexpr std::string_view kVariationsParameterName = "Variations";

struct InstrumentVariationsEntry
{
    int32_t mId;
    VariationInfo mInfo;
};

// The row of inId; null outside the catalogue.
const InstrumentCatalogueRow* GetCatalogueRow(int32_t inId);
// Short display names that replace the catalogue name of some instruments, ascending by
// identifier.
extern const std::array<std::pair<int32_t, std::string_view>, 10> InstrumentNameOverrides;

// Product category names (the kind code of a row, 0 to 10); empty for other numbers.
std::string_view GetProductCategoryName(int32_t inCategory);
// An effect product (kind 9): the effect vocabularies apply to its presets. False outside
// the catalogue.
bool IsEffectInstrument(uint32_t inId);

// Legacy identifier to the identifier of the product that succeeds it, ascending by the
// legacy identifier.
extern const std::array<std::pair<int32_t, int32_t>, 11> InstrumentSuccessors;
// The successor of inId; nothing when inId is no legacy identifier.
std::optional<int32_t> GetSuccessorId(int32_t inId);

// Products with variations, ascending by identifier. An identifier without an entry has one
// variation, index 0, named after the instrument.
extern const std::array<InstrumentVariationsEntry, 26> InstrumentVariations;
// The entry of inId; null when it has none.
const VariationInfo* FindInstrumentVariations(int32_t inId);

// The factory bank of every product, and the factory bank lists of the two product kinds.
inline constexpr std::string_view FactoryBankName = "Factory";
// The bank of the factory presets carried over from the instrument's earlier edition; those
// presets also carry it as a characteristic value.
inline constexpr std::string_view kLegacyFactoryBankName = "Senvale Factory";
extern const std::array<std::string_view, 2> InstrumentFactoryBanks;
extern const std::array<std::string_view, 4> EffectFactoryBanks;
// The list of the kind of inProductId (effect or instrument).
std::span<const std::string_view> GetFactoryBanksOfKind(uint32_t inProductId);
// The product's own factory bank list (some products renamed their factory banks from one
// version to the next); empty for products without one.
std::span<const std::string_view> GetProductFactoryBanks(int32_t inId);
// The product's own list where it has one, else the list of its kind.
std::span<const std::string_view> GetFactoryBanksOfProduct(int32_t inId);
// The bank the preset player's factory presets show in: its catalogue name and " Factory".
std::string GetPlayerFactoryBankName();
// Whether a bank of the running product inProductId is a factory bank, which the user may
// not delete or rename: a name of its kind's list, or the preset player's factory bank.
bool IsFactoryBank(std::string_view inBank, uint32_t inProductId);

// The row's display name; empty outside the catalogue.
std::string GetCatalogueName(int32_t inId);
// The override name when there is one, else the catalogue name.
std::string GetInstrumentName(int32_t inId);
// The catalogue name of the instrument whose override name is inName; inName when none is.
std::string GetCatalogueInstrumentName(const std::string& inName);
// The first identifier whose catalogue name is inName; 0 when none is.
int32_t GetInstrumentIdFromName(const std::string& inName);
// Name, suffix and (with inWithGeneration, when above 1) the generation number; some
// identifiers never show their generation. Empty for 0 and outside the catalogue.
std::string GetInstrumentFullName(int32_t inId, bool inWithGeneration);
// The first identifier whose full name with generation is inFullName; 0 when none is.
int32_t GetInstrumentIdFromFullName(const std::string& inFullName);
// The identifiers of the effect products, as decimal texts in identifier order.
std::vector<std::string> GetInstrumentIdsOfKind9();
// "Kelvane V".
std::string GetProductDisplayName();

// The running product's own identifier. The libraries that name the product by the catalogue
// read it here; the product registers it before their first use (the controller core does so
// from the identity the product hands it). Until then it is 0, the unknown instrument. An
// identifier outside 1 to 104 is refused and logged, keeping the one registered before.
// Lock-free: readable from the audio thread.
bool SetProductInstrumentId(int32_t inId);
int32_t GetProductInstrumentId();

// Entries of a multi-instrument editor. inIds are identifiers as decimal texts; identifier 0 is
// always included and duplicates count once; a product whose variations count each variation
// makes one entry per variation name. A text that is not a number throws
// std::invalid_argument (std::out_of_range when it does not fit).
int32_t GetInstrumentEntryCount(const std::vector<std::string>& inIds);
// {index of inId's first entry, its name}; {0, ""} when inId is not among inIds.
std::pair<int32_t, std::string>
GetInstrumentEntryIndexAndName(const std::vector<std::string>& inIds, int32_t inId);

// Parts of multi-part presets, by the identifier of the multi-part instrument.
int32_t GetSlotCount(int32_t inId);
// {parameter-name prefix, part display name} of a slot.
std::pair<std::string, std::string> GetSlotPrefixAndPartName(int32_t inSlot, int32_t inId);

// The one-line description of a preset identity used in log lines. The preset identity type
// formats itself through it.
struct PresetIdDescription
{
    std::string mPresetName;
    std::string mSoundDesigner;
    std::string mBankName;
    int32_t mInstrumentId = 0;
    int32_t mIndex = -1;
    std::string mTypeName;
    std::string mSubtypeName;
    bool mIsMulti = false;
    std::map<std::string, std::vector<std::string>> mCharacteristics;
    bool mIsFactory = false;
};
std::string DescribePresetId(const PresetIdDescription& inId);
} // namespace Talvesk
