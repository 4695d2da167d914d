#include "constants/PresetVocabulary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Talvesk::PresetVocabulary;

bool Lists(const TypeSubtypeMap& inTable, const std::string& inType, const std::string& inSubtype)
{
    const auto found = inTable.find(inType);
    return found != inTable.end() &&
           std::find(found->second.begin(), found->second.end(), inSubtype) != found->second.end();
}

// Every type and subtype that the classification migration can assign must be a word of the
// vocabulary, or the validator would reject freshly migrated presets.
TEST(PresetVocabularyTest, MigrationTargetsAreVocabularyWords)
{
    const std::vector<std::pair<std::string, std::string>> instrumentPairs = {
        {"Piano", "Acoustic Grand"},
        {"Piano", "Acoustic Upright"},
        {"Piano", "Hybrid"},
        {"Electric Piano", "Classic EP"},
        {"Electric Piano", kInstrument23Subtype},
        {"Organ", "Tonewheel Organ"},
        {"Organ", "Combo Organ"},
        {"Organ", "Synth Organ"},
        {"Keys", "Plucked Keys"},
        {"Keys", "Classic Synth Keys"},
        {"Sequence", "Arpeggio"},
        {"Sequence", "Noise Sequence"},
        {"Brass & Winds", "Brass Synth"},
        {"Brass & Winds", "Winds Synth"},
        {"Brass & Winds", "Brass Acoustic"},
        {"Brass & Winds", "Winds Acoustic"},
        {"Brass & Winds", "Winds Hybrid"},
        {"Brass & Winds", "Brass Hybrid"},
        {"Pad", "Classic Synth Pad"},
        {"Pad", "Atmosphere"},
        {"Bass", "Plucked Bass"},
        {"Bass", "Sub Bass"},
        {"Lead", "Poly Lead"},
        {"Strings", "Bowed Strings"},
        {"Sound Effects", "Ambient SFX"},
        {"Sound Effects", "Noise"},
    };
    for (const auto& [type, subtype] : instrumentPairs)
        EXPECT_TRUE(Lists(GetInstrumentTypeSubtypes(), type, subtype)) << type << " / " << subtype;

    const std::vector<std::pair<std::string, std::string>> effectPairs = {
        {"EQ", "Classic EQ"},     {"Filter", "Sequenced Filter"}, {"Dynamics", "Compressor"},
        {"Delay", "Tape Delay"},  {"Delay", "Digital Delay"},     {"Delay", "Analog Delay"},
        {"Reverb", "Room"},       {"Reverb", "Spring"},           {"Reverb", "Plate"},
        {"Modulation", "Chorus"}, {"Modulation", "Flanger"},      {"Modulation", "Phaser"},
    };
    for (const auto& [type, subtype] : effectPairs)
        EXPECT_TRUE(Lists(GetEffectTypeSubtypes(), type, subtype)) << type << " / " << subtype;

    // Every rename target type exists.
    for (const auto& [from, to] : GetTypeRenames())
        EXPECT_EQ(GetInstrumentTypeSubtypes().count(to), 1u) << from;
    EXPECT_TRUE(GetInstrumentTypeSubtypes().at("Template").empty());
    EXPECT_EQ(&GetTypeSubtypes(true), &GetEffectTypeSubtypes());
    EXPECT_EQ(&GetCharacteristics(false), &GetInstrumentCharacteristics());
}

TEST(PresetVocabularyTest, RenameTablesHoldTheirRows)
{
    const RenameMap types = {{"Percussive", "Drums"},    {"Percussion", "Drums"},
                             {"Brass", "Brass & Winds"}, {"Synth Lead", "Lead"},
                             {"SFX", "Sound Effects"},   {"Guitar", "Keys"}};
    EXPECT_EQ(GetTypeRenames(), types);

    const RenameMap characteristics = {{"Soundscapes", "Soundscape"},
                                       {"Sequence", "Sequence/Loop"},
                                       {"Overdrive", "Distorted"},
                                       {"Pop/Rock", "Pop"},
                                       {"Hip Hop / Trap", "Hip Hop/Trap"},
                                       {"Aggressive", ""},
                                       {"Arpeggio", ""},
                                       {"Kick", ""},
                                       {"Synth Choir", ""},
                                       {"Woodwind", ""},
                                       {"Initial", ""},
                                       {"Long", ""},
                                       {"Phase", ""},
                                       {"Quiet", ""}};
    EXPECT_EQ(GetCharacteristicRenames(), characteristics);

    struct SubtypeRow
    {
        const char* mType;
        const char* mOld;
        const char* mNew;
    };
    const SubtypeRow subtypes[] = {
        {"Piano", "Grand Piano", "Acoustic Grand"},
        {"Piano", "Upright Piano", "Acoustic Upright"},
        {"Piano", "Cinematic Piano", "Hybrid"},
        {"Piano", "Creative Piano", "Hybrid"},
        {"Brass & Winds", "Orchestral Brass", "Brass Acoustic"},
        {"Brass & Winds", "Creative Brass", "Brass Hybrid"},
        {"Brass & Winds", "Wind Ensemble", "Winds Hybrid"},
        {"Brass & Winds", "Woodwind", "Winds Acoustic"},
        {"Brass & Winds", "Synth Brass", "Brass Synth"},
    };
    size_t rows = 0;
    for (const auto& [type, renames] : GetSubtypeRenames())
        rows += renames.size();
    EXPECT_EQ(rows, std::size(subtypes));
    for (const SubtypeRow& row : subtypes)
        EXPECT_EQ(GetSubtypeRenames().at(row.mType).at(row.mOld), row.mNew) << row.mOld;

    const RenameMap bass = {{"Aggressive", "Hard Bass"}, {"Dark", "Sub Bass"},
                            {"Digital", "Digital Bass"}, {"Hard", "Hard Bass"},
                            {"Quiet", "Sub Bass"},       {"Short", "Plucked Bass"}};
    EXPECT_EQ(GetLegacySubtypeTables().at("Bass"), bass);
    const RenameMap sfx = {
        {"Ambient", "Ambient SFX"}, {"Noise", "Noise"}, {"Soundtrack", "Soundtrack"}};
    EXPECT_EQ(GetLegacySubtypeTables().at("SFX"), sfx);
    const RenameMap strings = {
        {"Ensemble", "String Ensemble"}, {"Long", "Bowed Strings"}, {"Short", "Plucked Strings"}};
    EXPECT_EQ(GetLegacySubtypeTables().at("Strings"), strings);
    EXPECT_EQ(GetLegacySubtypeTables().at("Lead").size(), 10u);
    EXPECT_EQ(GetLegacySubtypeTables().at("Lead").at("Ensemble"), "Poly Lead");
    EXPECT_EQ(GetLegacySubtypeTables().at("Pad").size(), 14u);
    EXPECT_EQ(GetLegacySubtypeTables().at("Pad").at("Soundtrack"), "Evolving Pad");
}

TEST(PresetVocabularyTest, VariationRowsOfThePianoRuleAndTheEffects)
{
    for (int32_t id : {16, 28})
    {
        const VariationRow* row = FindVariationRow(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_NE(std::find(row->mNames.begin(), row->mNames.end(), "Piano Upright"),
                  row->mNames.end());
        EXPECT_NE(std::find(row->mNames.begin(), row->mNames.end(), "Piano Grand"),
                  row->mNames.end());
        EXPECT_FALSE(row->mParameterName.empty());
    }
    EXPECT_EQ(FindVariationRow(68), nullptr);
    const VariationRow* stereoOnly = FindVariationRow(95);
    ASSERT_NE(stereoOnly, nullptr);
    EXPECT_EQ(stereoOnly->mNames, (std::vector<std::string>{"Stereo", "MonoToStereo"}));
    EXPECT_EQ(FindVariationRow(26)->mParameterName, "Voice1_Drussel_Voice_EditMode");
}

TEST(PresetVocabularyTest, SuccessionNamesItsElevenPairs)
{
    const std::map<int32_t, int32_t> expected = {{1, 60}, {18, 38}, {4, 72},  {7, 58},
                                                 {3, 94}, {8, 103}, {16, 28}, {28, 73},
                                                 {6, 68}, {17, 59}, {9, 88}};
    EXPECT_EQ(GetInstrumentSuccession(), expected);
}

TEST(PresetVocabularyTest, ValidationTextsAreTheSystemsOwn)
{
    const auto& codes = GetValidationCodeTexts();
    EXPECT_EQ(codes.size(), 47u);
    EXPECT_EQ(codes.count(41), 0u);
    EXPECT_EQ(codes.rbegin()->first, 47);
    const std::pair<int32_t, const char*> samples[] = {
        {0, "Comment shoud start with a capital letter "},
        {17, "Guideline"},
        {29, "The preset name shouldn't contain the word \"Vorlach\""},
        {36, "Invalid PresetData Version for file"},
        {37, "Invalid PresetDataVersion for file"},
        {47, "Preset contains negative parameter values"},
    };
    for (const auto& [code, text] : samples)
        EXPECT_EQ(codes.at(code), text) << code;

    const auto& fixes = GetValidationFixTexts();
    EXPECT_EQ(fixes.size(), 5u);
    EXPECT_EQ(fixes.begin()->first, 10);
    EXPECT_EQ(fixes.at(11), "Force the type according to the subtype.");
    EXPECT_EQ(fixes.at(14), "Set Parts to Active.");
}

TEST(PresetVocabularyTest, NameSetsAndCharacteristicKinds)
{
    EXPECT_FALSE(GetSoundDesigners().empty());
    EXPECT_FALSE(GetTributeArtists().empty());
    for (int32_t id : {22, 26, 66})
        EXPECT_FALSE(GetFactoryPacks(id).empty()) << id;
    EXPECT_TRUE(GetFactoryPacks(68).empty());
    for (const CharacteristicMap* table :
         {&GetInstrumentCharacteristics(), &GetEffectCharacteristics()})
    {
        std::vector<std::string> kinds;
        for (const auto& [kind, values] : *table)
            kinds.push_back(kind);
        EXPECT_EQ(kinds, (std::vector<std::string>{"Characteristics", "Genres", "Styles"}));
    }
    const auto& instrumentValues = GetInstrumentCharacteristics().at("Characteristics");
    EXPECT_EQ(std::count(instrumentValues.begin(), instrumentValues.end(),
                         std::string(kLegacyCollectionMarker)),
              0);
}
} // namespace
