/*
 * Checks how a PresetDataId rewrites its own type, subtype and characteristics, mostly through
 * tables of inputs and expected results. The methods under test take no arguments, so whatever
 * steers the result, such as instrument, factory flag, variation or legacy words, has to be set on
 * the id before the call. Four of the tests cover migration; the last one filters characteristics
 * and derives a type from a subtype. Table rows get a fresh id each, while the test of legacy
 * words copies a migrated id into its next step.
 */
#include "jucetalvesklib/src/Preset/PresetData.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
using namespace Talvesk::JuceTalveskLib;
using Words = std::vector<std::string>;
using Kinds = std::map<std::string, std::vector<std::string>>;

// Rows fill this by position, so a field added in the middle shifts every row, and neighbouring
// strings can be swapped without a compiler error.
struct PresetTypeMigrationRow
{
    const char* mCase;
    std::string mName;
    uint32_t mInstrument;
    bool mFactory;
    std::string mLegacyType;
    std::string mType;
    std::string mSubtype;
    Words mLegacy;
    std::string mExpectedType;
    std::string mExpectedSubtype;
};

// The pack is the same for all rows, and the variation and the grouped characteristics are not
// set, so a row's result rests on its own columns.
PresetDataId MakeId(const PresetTypeMigrationRow& inRow)
{
    PresetDataId id(inRow.mName, "Bank");
    id.mInstrumentId = inRow.mInstrument;
    id.mIsFactory = inRow.mFactory;
    id.mLegacyType = inRow.mLegacyType;
    id.mType = inRow.mType;
    id.mSubtype = inRow.mSubtype;
    id.mLegacyCharacteristics = inRow.mLegacy;
    return id;
}

// A set mType counts before the legacy one: "Synth Lead" becomes "Lead" though the legacy type is
// "Unknown", and "Growl", not a known type, moves to the subtype under "Custom". With mType empty,
// the legacy type is used and the words can pick the subtype: Bass with Warm, Short, Dark gives
// "Plucked Bass". The name "Default" stops that inference and "default" does not, while "ARP" in a
// name is found in capitals. Instruments 9, 14, 18, 29 and 47 get type and subtype without any
// words.
TEST(PresetTypeMigrationTest, TypeAndSubtypeTable)
{
    // Instrument 68 is this product (no classification of its own); 29 and 47 are effects.
    const PresetTypeMigrationRow rows[] = {
        {"subtype set: rename only",
         "A",
         68,
         false,
         "Unknown",
         "Synth Lead",
         "Solo Lead",
         {},
         "Lead",
         "Solo Lead"},
        {"Default is not inferred", "Default", 68, false, "Bass", "", "", {"Short"}, "Bass", ""},
        {"default is inferred",
         "default",
         68,
         false,
         "Bass",
         "",
         "",
         {"Short"},
         "Bass",
         "Plucked Bass"},
        {"first listed word wins",
         "A",
         68,
         false,
         "Bass",
         "",
         "",
         {"Warm", "Short", "Dark"},
         "Bass",
         "Plucked Bass"},
        {"keys funky", "A", 68, false, "Keys", "", "", {"Funky"}, "Keys", "Plucked Keys"},
        {"keys plain", "A", 68, false, "Keys", "", "", {"Warm"}, "Keys", "Classic Synth Keys"},
        {"organ", "A", 68, false, "Organ", "", "", {"Warm"}, "Organ", "Synth Organ"},
        {"arp in any case",
         "Big ARP line",
         68,
         false,
         "Sequence",
         "",
         "",
         {"Dark"},
         "Sequence",
         "Arpeggio"},
        {"noise sequence",
         "Pulse",
         68,
         false,
         "Sequence",
         "",
         "",
         {"Noise"},
         "Sequence",
         "Noise Sequence"},
        {"sequence without cue", "Pulse", 68, false, "Sequence", "", "", {"Dark"}, "Sequence", ""},
        {"sfx without word", "A", 68, false, "SFX", "", "", {"Warm"}, "Sound Effects", ""},
        {"sfx with word", "A", 68, false, "SFX", "", "", {"Noise"}, "Sound Effects", "Noise"},
        {"unknown legacy word", "A", 68, false, "Wobbly", "", "", {"Dark"}, "Wobbly", ""},
        {"unknown type becomes subtype",
         "A",
         68,
         false,
         "Bass",
         "Growl",
         "",
         {"Warm"},
         "Custom",
         "Growl"},
        {"no words, no inference", "A", 68, false, "Bass", "", "", {}, "Bass", ""},
        {"brass", "A", 68, false, "Brass", "", "", {"Warm"}, "Brass & Winds", "Synth Brass"},
        {"percussion renamed", "A", 68, false, "Percussion", "", "", {"Warm"}, "Drums", ""},
        {"electric piano by id", "A", 9, false, "Keys", "", "", {}, "Electric Piano", "Classic EP"},
        {"organ by id", "A", 18, false, "Keys", "", "", {}, "Organ", "Tonewheel Organ"},
        {"combo organ by id", "A", 14, false, "Unknown", "", "", {}, "Organ", "Combo Organ"},
        {"effect by id", "A", 29, false, "Unknown", "", "", {}, "EQ", "Classic EQ"},
        {"effect by id 47", "A", 47, false, "Unknown", "", "", {}, "Reverb", "Spring"},
        {"factory brass synth",
         "A",
         5,
         true,
         "Unknown",
         "Brass & Winds",
         "Woodwind",
         {},
         "Brass & Winds",
         "Winds Synth"},
        {"factory brass synth brass",
         "A",
         5,
         true,
         "Unknown",
         "Brass & Winds",
         "Creative Brass",
         {},
         "Brass & Winds",
         "Brass Synth"},
        {"factory acoustic winds",
         "A",
         22,
         true,
         "Unknown",
         "Brass & Winds",
         "Woodwind",
         {},
         "Brass & Winds",
         "Winds Acoustic"},
        {"factory piano rename",
         "A",
         68,
         true,
         "Unknown",
         "Piano",
         "Grand Piano",
         {},
         "Piano",
         "Acoustic Grand"},
        {"user piano kept",
         "A",
         68,
         false,
         "Unknown",
         "Piano",
         "Grand Piano",
         {},
         "Piano",
         "Grand Piano"},
        {"factory ambient pad",
         "A",
         68,
         true,
         "Pad",
         "",
         "",
         {"Quiet", "Soundtrack"},
         "Pad",
         "Atmosphere"},
        {"factory ambient pad plain",
         "A",
         68,
         true,
         "Pad",
         "",
         "",
         {"Dark"},
         "Pad",
         "Classic Synth Pad"},
        {"user ambient pad kept",
         "A",
         68,
         false,
         "Pad",
         "",
         "",
         {"Quiet", "Soundtrack"},
         "Pad",
         "Ambient Pad"},
    };
    // Some rows form pairs that differ in the factory flag alone: "Grand Piano" becomes "Acoustic
    // Grand", and Quiet with Soundtrack gives "Atmosphere", for a factory preset, where a user
    // preset keeps "Grand Piano" and gets "Ambient Pad".
    for (const PresetTypeMigrationRow& row : rows)
    {
        PresetDataId id = MakeId(row);
        // True is expected even for "user piano kept", whose type and subtype stay as they were,
        // so the result does not tell whether either changed.
        EXPECT_TRUE(id.MigrateTypeAndCharacteristics());
        EXPECT_EQ(id.mType, row.mExpectedType) << row.mCase;
        EXPECT_EQ(id.mSubtype, row.mExpectedSubtype) << row.mCase;
    }
}

TEST(PresetTypeMigrationTest, PianoSubtypeFollowsTheVariation)
{
    struct PianoRow
    {
        uint32_t mInstrument;
        // Variations count from 0 and there are two, so 0 and 1 name a subtype, while -1, 2 and 99
        // fall outside and leave it empty. The type is "Piano" in each row all the same.
        int32_t mVariation;
        const char* mSubtype;
    };
    // The piano's variations: "Piano Grand", then "Piano Upright".
    const PianoRow rows[] = {{16, 1, "Acoustic Upright"},
                             {16, 0, "Acoustic Grand"},
                             {16, -1, ""},
                             {16, 2, ""},
                             {16, 99, ""}};
    for (const PianoRow& row : rows)
    {
        // "Keys" is the preset's name here, not a type. No legacy type or words are set, so the
        // type comes from the instrument id.
        PresetDataId id("Keys", "Bank");
        id.mInstrumentId = row.mInstrument;
        id.mVariationIdx = row.mVariation;
        id.MigrateTypeAndCharacteristics();
        EXPECT_EQ(id.mType, "Piano") << row.mInstrument << "/" << row.mVariation;
        EXPECT_EQ(id.mSubtype, row.mSubtype) << row.mInstrument << "/" << row.mVariation;
    }
}

TEST(PresetTypeMigrationTest, LegacyWordsRenamedAndGroupedByKind)
{
    PresetDataId factory("A", "Bank");
    factory.mInstrumentId = 68;
    factory.mIsFactory = true;
    factory.mSubtype = "Solo Lead";
    factory.mLegacyCharacteristics = {"Long", "Overdrive", "Aggressive", "Dark", "Overdrive"};
    factory.MigrateTypeAndCharacteristics();
    // For a factory preset the five words come down to two, in alphabetical order and without
    // repeats; "Long" leaves no trace.
    EXPECT_EQ(factory.mLegacyCharacteristics, (Words{"Dark", "Distorted"}));
    EXPECT_EQ(factory.mCharacteristics,
              (Kinds{{"Characteristics", {"Distorted"}}, {"Styles", {"Dark"}}}));

    PresetDataId user = factory;
    user.mIsFactory = false;
    // The copy was taken after migration and brought its groups along. They have to be cleared,
    // since filled groups are left as they are and the new words would not be sorted into kinds.
    user.mCharacteristics.clear();
    user.mLegacyCharacteristics = {"Warm", "Techno", "Zzz", "Warm"};
    user.MigrateTypeAndCharacteristics();
    // A user preset keeps its words untouched, order and repeats included. Grouping then files
    // "Warm" twice under "Styles", and "Zzz", which has no kind of its own, under
    // "Characteristics".
    EXPECT_EQ(user.mLegacyCharacteristics, (Words{"Warm", "Techno", "Zzz", "Warm"}));
    EXPECT_EQ(user.mCharacteristics, (Kinds{{"Characteristics", {"Zzz"}},
                                            {"Genres", {"Techno"}},
                                            {"Styles", {"Warm", "Warm"}}}));

    // Existing characteristics are not regrouped.
    PresetDataId grouped = user;
    grouped.mCharacteristics = {{"Styles", {"Soft"}}};
    grouped.MigrateTypeAndCharacteristics();
    EXPECT_EQ(grouped.mCharacteristics, (Kinds{{"Styles", {"Soft"}}}));
}

TEST(PresetTypeMigrationTest, FactoryMarkerAndLongReleaseOfInstrumentsOnly)
{
    for (uint32_t instrument : {68u, 29u})
    {
        PresetDataId id("A", "Bank");
        id.mInstrumentId = instrument;
        id.mIsFactory = true;
        id.mSubtype = "Solo Lead";
        id.mCharacteristics = {
            {"Characteristics",
             {"Senvale Factory", "Long Release", "Long Release", "Senvale Factory"}}};
        id.MigrateTypeAndCharacteristics();
        // Instrument 68 gains "Long" beside "Long Release", and the list comes out sorted with
        // each word once. The effect, 29, keeps its four words in their order, repeats included,
        // though it is marked as factory too.
        const Words expected = instrument == 68 ? Words{"Long", "Long Release", "Senvale Factory"}
                                                : Words{"Senvale Factory", "Long Release",
                                                        "Long Release", "Senvale Factory"};
        EXPECT_EQ(id.mCharacteristics.at("Characteristics"), expected) << instrument;
    }
}

TEST(PresetTypeMigrationTest, FilterAndTypeFromSubtype)
{
    PresetDataId id("A", "Bank");
    id.mInstrumentId = 68;
    id.mCharacteristics = {
        {"Styles", {"Warm", "Bogus", "Dark"}}, {"Unknown", {"x"}}, {"Genres", {"Dub / Reggae"}}};
    EXPECT_TRUE(id.FilterCharacteristics());
    // "Bogus" goes and the words around it keep their order. A kind that is not known is not
    // filtered, so "x" stays, and a kind that loses its last word remains as a key with an empty
    // list.
    EXPECT_EQ(id.mCharacteristics,
              (Kinds{{"Styles", {"Warm", "Dark"}}, {"Unknown", {"x"}}, {"Genres", {}}}));

    struct TypeRow
    {
        uint32_t mInstrument;
        const char* mType;
        const char* mSubtype;
        bool mChanged;
        const char* mExpected;
    };
    // With instrument 29, "Doubler" turns an empty type into "Delay" and "Delay" into "Pitch", so
    // a second call can move the type again. "Sweeps" shows that the instrument matters:
    // "Transition" for 29, "Sound Effects" for 68. "Sub Bass", already under Bass, and "Nope",
    // found nowhere, return false and leave the type alone.
    const TypeRow rows[] = {
        {29, "Delay", "Doubler", true, "Pitch"}, // listed under its own type and a later one
        {29, "", "Doubler", true, "Delay"},        {29, "", "Sweeps", true, "Transition"},
        {68, "", "Sweeps", true, "Sound Effects"}, {68, "Bass", "Sub Bass", false, "Bass"},
        {68, "Bass", "Nope", false, "Bass"},
    };
    for (const TypeRow& row : rows)
    {
        PresetDataId typed("A", "Bank");
        typed.mInstrumentId = row.mInstrument;
        typed.mType = row.mType;
        typed.mSubtype = row.mSubtype;
        EXPECT_EQ(typed.UpdateTypeFromSubtype(), row.mChanged) << row.mSubtype;
        EXPECT_EQ(typed.mType, row.mExpected) << row.mSubtype;
    }
}
} // namespace
