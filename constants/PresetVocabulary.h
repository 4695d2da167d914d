#pragma once
// The preset database's vocabulary as the preset code consults it: types and subtypes,
// characteristics, the renames that bring older presets up to date, the names the validator
// accepts and its code and fix texts.
//
// The tables are literals built by constant initialisation (no order of construction, nothing
// destroyed at module unload while a worker still reads). The std::map views below are built
// from them on first use and never destroyed; they exist for callers that iterate standard
// containers.
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "constants/FixedTable.h"

namespace Talvesk::PresetVocabulary
{
using NameList = std::span<const std::string_view>;
using TextPairs = std::span<const std::pair<std::string_view, std::string_view>>;

// Type name to its subtype names in list order; iterated in byte-wise order of the type name.
extern const Constants::FixedMap<std::string_view, NameList, 15> InstrumentTypes;
extern const Constants::FixedMap<std::string_view, NameList, 18> EffectTypes;
// The instrument types in the order of the browser's type column.
extern const std::array<std::string_view, 15> TypeDisplayOrder;

// Characteristic kind ("Characteristics", "Genres", "Styles") to its allowed values.
extern const Constants::FixedMap<std::string_view, NameList, 3> InstrumentCharacteristics;
extern const Constants::FixedMap<std::string_view, NameList, 3> EffectCharacteristics;

// Legacy presets: the subtype a characteristic of the flat list gives, per old type.
extern const Constants::FixedMap<std::string_view, std::string_view, 6>
    BassSubtypeFromCharacteristic;
extern const Constants::FixedMap<std::string_view, std::string_view, 10>
    LeadSubtypeFromCharacteristic;
extern const Constants::FixedMap<std::string_view, std::string_view, 14>
    PadSubtypeFromCharacteristic;
extern const Constants::FixedMap<std::string_view, std::string_view, 3>
    SoundEffectsSubtypeFromCharacteristic;
extern const Constants::FixedMap<std::string_view, std::string_view, 3>
    StringsSubtypeFromCharacteristic;
// Old type to current type.
extern const Constants::FixedMap<std::string_view, std::string_view, 6> LegacyTypeRemap;
// Per type, old subtype to current subtype (pairs in byte-wise key order).
extern const Constants::FixedMap<std::string_view, TextPairs, 2> LegacySubtypeRemap;
// Old characteristic to current; an empty value removes the characteristic.
extern const Constants::FixedMap<std::string_view, std::string_view, 14> LegacyCharacteristicRemap;

// Validation code to its title (codes 0 to 47 except 41), and the codes whose results the
// tools can repair to the description of the repair.
extern const Constants::FixedMap<int32_t, std::string_view, 47> ValidationMessages;
extern const Constants::FixedMap<int32_t, std::string_view, 5> ValidationFixes;
// The title of code 41, which the combo organ's rule produces and the table has no row for.
extern const std::string_view kComboOrganValidationTitle;
// The title a result group shows: the table's, the combo organ's for 41, and for a code that
// has none "Validation code " and the number. Never throws.
std::string GetValidationTitle(int32_t inCode);
// The repair's description; empty when the code has none.
std::string_view GetValidationFix(int32_t inCode);

// The rules below apply the vocabulary of the instrument concerned: the effect one for an
// effect product of the catalogue, else the instrument one.
//
// The first type, in key order of inInstrumentId's vocabulary, whose list holds inSubtype
// (exact match); {"", false} when none does.
std::pair<std::string_view, bool> TypeOfSubtype(uint32_t inInstrumentId,
                                                std::string_view inSubtype);
// The subtypes the browser offers for inType: inUsedSubtypes (the database's, empty names
// left out), then each subtype of the type's vocabulary list not already present, the whole
// sorted stably without regard to case.
std::vector<std::string> SubtypesOfType(std::string_view inType, uint32_t inInstrumentId,
                                        const std::vector<std::string>& inUsedSubtypes);
// The names of inNames that TypeDisplayOrder lists, in its order; others are dropped.
std::vector<std::string> OrderTypeColumn(const std::vector<std::string>& inNames);
// Keeps, for each kind of ioCharacteristics that inInstrumentId's vocabulary knows, only the
// values that its list holds, in their order; other kinds are untouched. Always true.
bool KeepAuthorisedCharacteristics(
    std::map<std::string, std::vector<std::string>>& ioCharacteristics, uint32_t inInstrumentId);
// The kind a loose legacy value belongs to: the first kind, in key order, whose list holds it;
// "Characteristics" when none does.
std::string_view KindOfLooseValue(std::string_view inValue, uint32_t inInstrumentId);

// Standard-container views of the tables above, for callers that iterate them.
using TypeSubtypeMap = std::map<std::string, std::vector<std::string>>;
using CharacteristicMap = std::map<std::string, std::vector<std::string>>;
using RenameMap = std::map<std::string, std::string>;

struct VariationRow
{
    // The parameter whose normalised value selects the variation.
    std::string mParameterName;
    // Variation names; the position is the variation index.
    std::vector<std::string> mNames;
};

const TypeSubtypeMap& GetInstrumentTypeSubtypes();
const TypeSubtypeMap& GetEffectTypeSubtypes();
const CharacteristicMap& GetInstrumentCharacteristics();
const CharacteristicMap& GetEffectCharacteristics();
// The pair of an instrument (inIsEffect false) or of an effect.
const TypeSubtypeMap& GetTypeSubtypes(bool inIsEffect);
const CharacteristicMap& GetCharacteristics(bool inIsEffect);

// Catalogue identifier to the instrument's variations (the catalogue's InstrumentVariations).
const std::map<int32_t, VariationRow>& GetVariationsTable();
// The row of inInstrumentId, null when it has none.
const VariationRow* FindVariationRow(int32_t inInstrumentId);

const RenameMap& GetTypeRenames();
const std::map<std::string, RenameMap>& GetSubtypeRenames();
const RenameMap& GetCharacteristicRenames();
// Per legacy type ("Bass", "Lead", "Pad", "SFX", "Strings"): characteristic word to subtype.
const std::map<std::string, RenameMap>& GetLegacySubtypeTables();

// Subtype that presets of instrument 23 get.
extern const char* const kInstrument23Subtype;
// The "Characteristics" value that tags presets carried over from an earlier factory edition;
// the name of that edition's factory bank.
extern const char* const kLegacyCollectionMarker;

// Names the validator accepts.
const std::set<std::string>& GetSoundDesigners();
const std::set<std::string>& GetTributeArtists();
// The product's own factory pack names (the catalogue's product factory banks); an empty set
// for products without a list.
const std::set<std::string>& GetFactoryPacks(int32_t inInstrumentId);

// Legacy instrument identifier to the identifier that replaces it (the catalogue's
// InstrumentSuccessors).
const std::map<int32_t, int32_t>& GetInstrumentSuccession();

// Validation code to its title, and to its fix (views of ValidationMessages and
// ValidationFixes).
const std::map<int32_t, std::string>& GetValidationCodeTexts();
const std::map<int32_t, std::string>& GetValidationFixTexts();
} // namespace Talvesk::PresetVocabulary
