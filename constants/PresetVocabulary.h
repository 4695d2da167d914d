#pragma once
// The preset database's vocabulary as the preset code consults it: types and subtypes,
// characteristics, instrument variations, the renames that bring older presets up to date, the
// names the validator accepts and its code and fix texts. Built once at first use and never
// changed, so any thread may read them.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Talvesk::PresetVocabulary
{
// Type name to its subtype names, in list order.
using TypeSubtypeMap = std::map<std::string, std::vector<std::string>>;
// Characteristic kind ("Characteristics", "Genres", "Styles") to its allowed values.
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

// Catalogue identifier to the instrument's variations; only some instruments have a row.
const std::map<int32_t, VariationRow>& GetVariationsTable();
// The row of inInstrumentId, null when it has none.
const VariationRow* FindVariationRow(int32_t inInstrumentId);

// Old type to current type.
const RenameMap& GetTypeRenames();
// Per type, old subtype to current subtype.
const std::map<std::string, RenameMap>& GetSubtypeRenames();
// Legacy characteristic word to its current word; an empty word drops it.
const RenameMap& GetCharacteristicRenames();
// Per legacy type ("Bass", "Lead", "Pad", "SFX", "Strings"): characteristic word to subtype.
const std::map<std::string, RenameMap>& GetLegacySubtypeTables();

// Subtype that presets of instrument 23 get.
extern const char* const kInstrument23Subtype;
// The "Characteristics" value that tags presets carried over from an earlier factory edition.
extern const char* const kLegacyCollectionMarker;

// Names the validator accepts.
const std::set<std::string>& GetSoundDesigners();
const std::set<std::string>& GetTributeArtists();
// Allowed factory pack names of instruments 22, 26 and 66; an empty set for other identifiers.
const std::set<std::string>& GetFactoryPacks(int32_t inInstrumentId);

// Legacy instrument identifier to the identifier that replaces it.
const std::map<int32_t, int32_t>& GetInstrumentSuccession();

// Validation code to its description (codes 0 to 47 except 41).
const std::map<int32_t, std::string>& GetValidationCodeTexts();
// Validation code to the fix the tools offer (codes 10 to 14).
const std::map<int32_t, std::string>& GetValidationFixTexts();
} // namespace Talvesk::PresetVocabulary
