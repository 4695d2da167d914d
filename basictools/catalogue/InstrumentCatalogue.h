#pragma once
// The maker's instrument catalogue: presets, the preset database and the editor name an
// instrument by its identifier, 0 to 104 (0 is "unknown instrument").
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Talvesk
{
constexpr int32_t kInstrumentCount = 105;
// Kind code of effect products.
constexpr int32_t kEffectInstrumentKind = 9;

struct InstrumentCatalogueRow
{
    const char* mName;       // display name
    int32_t mGeneration;     // generation number, shown in the full name when above 1
    const char* mKey;        // lower-case identifier
    int32_t mKind;           // product kind code
    const char* mSuffix;     // placed between the name and the generation number
    const char* mFamilyKey;  // lower-case identifier with hyphens
};

struct InstrumentVariantGroup
{
    std::string mGroupName;
    std::vector<std::string> mVariantNames;
    // Shown as one editor entry per variant name.
    bool mSeparateEntries = false;
};

// The row of inId; null outside the catalogue.
const InstrumentCatalogueRow* GetCatalogueRow(int32_t inId);
// Short display names that replace the catalogue name of some instruments.
const std::map<int32_t, std::string>& GetInstrumentNameOverrides();
// The variations of some instruments.
const std::map<int32_t, InstrumentVariantGroup>& GetInstrumentVariantGroups();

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
// always included and duplicates count once. A text that is not a number throws
// std::invalid_argument (std::out_of_range when it does not fit).
int32_t GetInstrumentEntryCount(const std::vector<std::string>& inIds);
// {index of inId's first entry, its name}; {0, ""} when inId is not among inIds.
std::pair<int32_t, std::string> GetInstrumentEntryIndexAndName(const std::vector<std::string>& inIds,
                                                               int32_t inId);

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
