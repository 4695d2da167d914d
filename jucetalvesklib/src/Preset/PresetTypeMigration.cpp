// Classification upgrade of a preset identity: the legacy type and flat characteristic list
// become a type, a subtype and characteristics grouped by kind, with the vocabulary's renames
// applied.
#include "jucetalvesklib/src/Preset/PresetData.h"

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "constants/PresetVocabulary.h"

#include <algorithm>
#include <set>

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace TypeMigrationVocabulary = PresetVocabulary;

struct TypeAndSubtype
{
    const char* mType;
    const char* mSubtype;
};

bool IsEffect(uint32_t inInstrumentId)
{
    return IsEffectInstrument(inInstrumentId);
}

bool TypeMigrationContains(const std::vector<std::string>& inList, const std::string& inWord)
{
    return std::find(inList.begin(), inList.end(), inWord) != inList.end();
}

// Instruments whose id alone settles both type and subtype, for example 18 gives Organ and
// Tonewheel Organ. Null sends InferTypeAndSubtype on to its later branches. The entries are
// static, so the returned pointer stays valid.
const TypeAndSubtype* InstrumentClassification(uint32_t inId)
{
    static const TypeAndSubtype kClassicEp{"Electric Piano", "Classic EP"};
    static const TypeAndSubtype kEp23{"Electric Piano", TypeMigrationVocabulary::kInstrument23Subtype};
    static const TypeAndSubtype kTonewheel{"Organ", "Tonewheel Organ"};
    static const TypeAndSubtype kCombo{"Organ", "Combo Organ"};
    switch (inId)
    {
    case 9:
    case 17:
        return &kClassicEp;
    case 23:
        return &kEp23;
    case 18:
    case 38:
        return &kTonewheel;
    case 11:
    case 14:
        return &kCombo;
    default:
        return nullptr;
    }
}

// Effects are classified by id alone, without looking at the legacy words: 43 gives Reverb and
// Room. For an id outside the table the result is null and the caller leaves type and subtype as
// they were.
const TypeAndSubtype* EffectClassification(uint32_t inId)
{
    static const std::map<uint32_t, TypeAndSubtype> kTable = {
        {29, {"EQ", "Classic EQ"}},
        {30, {"EQ", "Classic EQ"}},
        {33, {"EQ", "Classic EQ"}},
        {24, {"Filter", "Sequenced Filter"}},
        {31, {"Filter", "Sequenced Filter"}},
        {32, {"Filter", "Sequenced Filter"}},
        {40, {"Dynamics", "Compressor"}},
        {41, {"Dynamics", "Compressor"}},
        {42, {"Dynamics", "Compressor"}},
        {44, {"Delay", "Tape Delay"}},
        {45, {"Delay", "Digital Delay"}},
        {46, {"Delay", "Analog Delay"}},
        {43, {"Reverb", "Room"}},
        {47, {"Reverb", "Spring"}},
        {49, {"Reverb", "Plate"}},
        {54, {"Modulation", "Chorus"}},
        {61, {"Modulation", "Chorus"}},
        {55, {"Modulation", "Flanger"}},
        {56, {"Modulation", "Phaser"}},
    };
    const auto found = kTable.find(inId);
    return found == kTable.end() ? nullptr : &found->second;
}

// The subtype the piano variation implies; empty for other variations or none.
std::string PianoSubtype(const PresetDataId& inId)
{
    const TypeMigrationVocabulary::VariationRow* row =
        TypeMigrationVocabulary::FindVariationRow(static_cast<int32_t>(inId.mInstrumentId));
    // No row, a negative index or one past the row's names all mean that no variation is known,
    // which gives an empty subtype.
    if (!row || inId.mVariationIdx < 0 ||
        static_cast<size_t>(inId.mVariationIdx) >= row->mNames.size())
        return {};
    const std::string& variation = row->mNames[static_cast<size_t>(inId.mVariationIdx)];
    if (variation == "Piano Upright")
        return "Acoustic Upright";
    if (variation == "Piano Grand")
        return "Acoustic Grand";
    return {};
}

// True for ids 0 to 85 except the listed ones: 85 passes, 84 is excluded and 86 is out of range.
// RenameFactorySubtype uses it to pick between two coarse subtypes and the detailed one.
bool IsBrassSynthInstrument(uint32_t inId)
{
    static const std::set<uint32_t> kExcluded = {22, 26, 35, 53, 69, 71, 77, 78, 82, 84};
    return inId <= 85 && kExcluded.count(inId) == 0;
}

std::string TypeMigrationAsciiLowerCopy(const std::string& inText)
{
    std::string lower = inText;
    // Only A to Z change, whatever the locale, so the bytes of multi-byte characters in a preset
    // name stay intact.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Subtype inference from the legacy type and words.
void InferFromLegacyType(PresetDataId& ioId)
{
    const std::string& legacy = ioId.mLegacyType;
    const auto& tables = TypeMigrationVocabulary::GetLegacySubtypeTables();
    // A legacy type that has its own word table never reaches the branches below. If none of its
    // words is in the table, the subtype stays empty.
    if (const auto table = tables.find(legacy); table != tables.end())
    {
        if (legacy == "SFX")
            ioId.mType = "Sound Effects";
        for (const std::string& word : ioId.mLegacyCharacteristics)
        {
            if (const auto subtype = table->second.find(word); subtype != table->second.end())
            {
                // The first matching word in list order decides, so the order of the legacy
                // characteristics matters here. This is why the words are sorted by
                // RenameLegacyCharacteristics only after the inference.
                ioId.mSubtype = subtype->second;
                break;
            }
        }
    }
    else if (legacy == "Brass")
    {
        ioId.mType = "Brass & Winds";
        ioId.mSubtype = "Synth Brass";
    }
    else if (legacy == "Keys")
        ioId.mSubtype =
            TypeMigrationContains(ioId.mLegacyCharacteristics, "Funky") ? "Plucked Keys" : "Classic Synth Keys";
    else if (legacy == "Organ")
        ioId.mSubtype = "Synth Organ";
    else if (legacy == "Sequence")
    {
        // The name is tested before the words: a preset called "Slow ARP" with the word Noise
        // becomes Arpeggio, not Noise Sequence. With neither hint the subtype stays empty.
        if (TypeMigrationAsciiLowerCopy(ioId.mName).find("arp") != std::string::npos)
            ioId.mSubtype = "Arpeggio";
        else if (TypeMigrationContains(ioId.mLegacyCharacteristics, "Noise"))
            ioId.mSubtype = "Noise Sequence";
    }
}

// Goes from the surest evidence to the weakest: the piano variation, the instrument id, the effect
// id, then the legacy type and words. An instrument preset that reaches the third test without
// legacy words is left unchanged, so even a legacy type of Brass is not converted here.
void InferTypeAndSubtype(PresetDataId& ioId, bool inIsEffect)
{
    if (ioId.mInstrumentId == 16 || ioId.mInstrumentId == 28)
    {
        ioId.mType = "Piano";
        ioId.mSubtype = PianoSubtype(ioId);
    }
    else if (const TypeAndSubtype* known = InstrumentClassification(ioId.mInstrumentId))
    {
        ioId.mType = known->mType;
        ioId.mSubtype = known->mSubtype;
    }
    else if (ioId.mLegacyCharacteristics.empty() && !inIsEffect)
        return;
    else if (inIsEffect)
    {
        if (const TypeAndSubtype* effect = EffectClassification(ioId.mInstrumentId))
        {
            ioId.mType = effect->mType;
            ioId.mSubtype = effect->mSubtype;
        }
    }
    else
        InferFromLegacyType(ioId);
}

// Looks the subtype up under the current type, so the type must already carry its new name. An
// unknown type or subtype is left alone. For the brass synth instruments the new name is only
// searched for "Brass", which reduces it to Brass Synth or Winds Synth.
void RenameFactorySubtype(PresetDataId& ioId)
{
    const auto& renames = TypeMigrationVocabulary::GetSubtypeRenames();
    const auto type = renames.find(ioId.mType);
    if (type == renames.end())
        return;
    const auto subtype = type->second.find(ioId.mSubtype);
    if (subtype == type->second.end())
        return;
    if (ioId.mType == "Brass & Winds" && IsBrassSynthInstrument(ioId.mInstrumentId))
        ioId.mSubtype =
            subtype->second.find("Brass") != std::string::npos ? "Brass Synth" : "Winds Synth";
    else
        ioId.mSubtype = subtype->second;
}

void RenameLegacyCharacteristics(PresetDataId& ioId)
{
    const auto& renames = TypeMigrationVocabulary::GetCharacteristicRenames();
    // The set merges words that end up with the same new name and leaves the list sorted. A word
    // whose new name is empty is dropped.
    std::set<std::string> words;
    for (const std::string& word : ioId.mLegacyCharacteristics)
    {
        const auto found = renames.find(word);
        if (found == renames.end())
            words.insert(word);
        else if (!found->second.empty())
            words.insert(found->second);
    }
    ioId.mLegacyCharacteristics.assign(words.begin(), words.end());
}

// Returns the first kind whose values hold the word, and "Characteristics" as the catch-all for
// words the table does not list.
std::string KindOf(const std::string& inWord, const TypeMigrationVocabulary::CharacteristicMap& inTable)
{
    for (const auto& [kind, values] : inTable)
        if (TypeMigrationContains(values, inWord))
            return kind;
    return "Characteristics";
}
} // namespace

// Upgrades the identity in place, and the steps depend on each other: inference reads the legacy
// words before they are renamed, the type is renamed before the subtype lookup, and grouping comes
// last so that it sees the final words. A subtype or grouped characteristics already present are
// not inferred again. The result is true in every case.
bool PresetDataId::MigrateTypeAndCharacteristics()
{
    if (mType.empty())
        mType = mLegacyType;
    const bool isEffect = IsEffect(mInstrumentId);
    const auto& types = TypeMigrationVocabulary::GetTypeSubtypes(isEffect);
    const auto& typeRenames = TypeMigrationVocabulary::GetTypeRenames();

    if (mSubtype.empty() && mName != "Default")
    {
        InferTypeAndSubtype(*this, isEffect);
        // A type outside the vocabulary was really a subtype.
        if (mType != mLegacyType && types.count(mType) == 0 && typeRenames.count(mType) == 0)
        {
            // The subtype must be taken first, since the next line overwrites the type with the
            // category. This replaces any subtype the inference found. A type still equal to the
            // legacy type does not get here.
            mSubtype = mType;
            mType = mLegacyCategory;
        }
    }

    if (const auto renamed = typeRenames.find(mType); renamed != typeRenames.end())
        mType = renamed->second;

    if (mIsFactory)
    {
        RenameFactorySubtype(*this);
        RenameLegacyCharacteristics(*this);
        // Needs both renames done, because "Ambient Pad" may itself be a new name and Soundtrack
        // is looked for among the renamed words.
        if (mSubtype == "Ambient Pad")
            mSubtype =
                TypeMigrationContains(mLegacyCharacteristics, "Soundtrack") ? "Atmosphere" : "Classic Synth Pad";
    }

    // Only an empty map is filled, so migrating the same identity twice does not append the words
    // a second time.
    if (mCharacteristics.empty())
    {
        const auto& table = TypeMigrationVocabulary::GetCharacteristics(isEffect);
        for (const std::string& word : mLegacyCharacteristics)
            mCharacteristics[KindOf(word, table)].push_back(word);
    }

    if (mIsFactory && !isEffect)
    {
        if (const auto kind = mCharacteristics.find("Characteristics");
            kind != mCharacteristics.end())
        {
            // Only the catch-all group is adjusted; the same words under another kind stay. The
            // second search starts afresh because erasing the marker invalidates iterators into
            // the list.
            std::vector<std::string>& values = kind->second;
            if (const auto marker =
                    std::find(values.begin(), values.end(), TypeMigrationVocabulary::kLegacyCollectionMarker);
                marker != values.end())
                values.erase(marker);
            if (const auto release = std::find(values.begin(), values.end(), "Long Release");
                release != values.end())
                *release = "Long";
        }
    }
    return true;
}

// Drops values the vocabulary does not list under their own kind, even if another kind lists them.
// Kinds missing from the vocabulary are kept whole, and a kind that loses all its values stays as
// an empty list.
bool PresetDataId::FilterCharacteristics()
{
    const auto& table = TypeMigrationVocabulary::GetCharacteristics(IsEffect(mInstrumentId));
    for (auto& [kind, values] : mCharacteristics)
    {
        const auto allowed = table.find(kind);
        if (allowed == table.end())
            continue;
        std::erase_if(values, [&](const std::string& inValue)
                      { return !TypeMigrationContains(allowed->second, inValue); });
    }
    return true;
}

// Moves the preset to the first other type that lists its subtype. True means the type was
// changed; false leaves the identity as it was.
bool PresetDataId::UpdateTypeFromSubtype()
{
    for (const auto& [type, subtypes] : TypeMigrationVocabulary::GetTypeSubtypes(IsEffect(mInstrumentId)))
    {
        if (type != mType && TypeMigrationContains(subtypes, mSubtype))
        {
            mType = type;
            return true;
        }
    }
    return false;
}
} // namespace Talvesk::JuceTalveskLib
