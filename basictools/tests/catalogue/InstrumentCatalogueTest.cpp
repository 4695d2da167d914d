#include "basictools/catalogue/InstrumentCatalogue.h"
#include "testsupport/src/LogCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace Talvesk
{
namespace
{
// The product's own row.
constexpr int32_t kKelvane = 68;

TEST(InstrumentCatalogueTest, ProductRowAndOutOfRangeIdentifiers)
{
    EXPECT_EQ(GetCatalogueName(kKelvane), "Kelvane");
    EXPECT_EQ(GetInstrumentFullName(kKelvane, true), "Kelvane V");
    EXPECT_EQ(GetInstrumentFullName(kKelvane, false), "Kelvane V");
    EXPECT_EQ(GetInstrumentIdFromFullName("Kelvane V"), kKelvane);
    EXPECT_EQ(GetInstrumentIdFromName("Kelvane"), kKelvane);
    EXPECT_EQ(GetProductDisplayName(), "Kelvane V");

    for (int32_t id : {-1, 105, 1000})
    {
        EXPECT_EQ(GetCatalogueRow(id), nullptr);
        EXPECT_EQ(GetCatalogueName(id), "");
        EXPECT_EQ(GetInstrumentName(id), "");
        EXPECT_EQ(GetInstrumentFullName(id, true), "");
    }
    EXPECT_EQ(GetInstrumentFullName(0, true), "");
    EXPECT_EQ(GetInstrumentIdFromName("No Such Instrument"), 0);
    EXPECT_EQ(GetInstrumentIdFromFullName("No Such Instrument"), 0);
    EXPECT_EQ(GetInstrumentIdFromFullName(""), 0);
}

// The running product is what its registration says; a registration outside the catalogue is
// refused with a log line and leaves the product as it was.
using ProductRegistrationTest = Test::ProcessLogFixture;

TEST_F(ProductRegistrationTest, KeepsTheLastIdentifierInsideTheCatalogue)
{
    Configure("internal error\n");
    const int32_t before = GetProductInstrumentId();
    EXPECT_EQ(before, kKelvane); // the test programs register the product under test

    struct Case
    {
        int32_t mId;
        bool mAccepted;
        int32_t mAfter;
    };
    const Case cases[] = {
        {1, true, 1},     {104, true, 104}, {105, false, 104},          {0, false, 104},
        {-1, false, 104}, {60, true, 60},   {kKelvane, true, kKelvane},
    };
    size_t refusals = 0;
    for (const Case& c : cases)
    {
        EXPECT_EQ(SetProductInstrumentId(c.mId), c.mAccepted) << c.mId;
        EXPECT_EQ(GetProductInstrumentId(), c.mAfter) << c.mId;
        refusals += c.mAccepted ? 0 : 1;
        ASSERT_EQ(Messages().size(), refusals) << c.mId;
        if (!c.mAccepted)
        {
            EXPECT_NE(Messages().back().find("product instrument refused"), std::string::npos);
        }
    }
    EXPECT_EQ(Levels(), std::vector<std::string>(3, "error"));
    SetProductInstrumentId(before);
}

TEST(InstrumentCatalogueTest, FullNamesCarryTheGenerationUnlessHidden)
{
    const std::set<int32_t> hidden = {15, 22, 48, 60, 66, 71, 77, 78, 82, 84, 86, 96, 101};
    for (int32_t id = 1; id < kInstrumentCount; ++id)
    {
        const InstrumentCatalogueRow& row = *GetCatalogueRow(id);
        const std::string base = std::string(row.mName) + row.mSuffix;
        ASSERT_FALSE(base.empty()) << id;
        EXPECT_EQ(GetInstrumentFullName(id, false), base) << id;
        const bool shows = hidden.count(id) == 0 && row.mGeneration > 1;
        EXPECT_EQ(GetInstrumentFullName(id, true),
                  shows ? base + std::to_string(row.mGeneration) : base)
            << id;
    }
    // Full names identify the rows: a preset folder never belongs to two instruments.
    std::set<std::string> fullNames;
    for (int32_t id = 1; id < kInstrumentCount; ++id)
        EXPECT_TRUE(fullNames.insert(GetInstrumentFullName(id, true)).second) << id;
    EXPECT_EQ(GetInstrumentIdFromFullName(GetInstrumentFullName(16, true)), 16);
    // The preset player's banks are named after its catalogue name.
    EXPECT_EQ(GetCatalogueName(60), "Solvarra");
    EXPECT_EQ(GetInstrumentFullName(60, true), "Solvarra");
    // The one row whose suffix is a blank shows its generation after it.
    EXPECT_EQ(GetInstrumentFullName(1, true), "Solvarra 3");
}

// The shape of the table: the counts of its suffixes and versions, its fixed rows, and the
// roles that the other tables give to some identifiers.
TEST(InstrumentCatalogueTest, RowsKeepTheirStatedShape)
{
    const InstrumentCatalogueRow& empty = *GetCatalogueRow(0);
    EXPECT_EQ(std::string(empty.mName) + empty.mKey + empty.mSuffix + empty.mFamilyKey, "");
    EXPECT_EQ(empty.mGeneration, 0);
    EXPECT_EQ(empty.mKind, 0);

    const InstrumentCatalogueRow& product = *GetCatalogueRow(kKelvane);
    EXPECT_STREQ(product.mName, "Kelvane");
    EXPECT_EQ(product.mGeneration, 1);
    EXPECT_STREQ(product.mKey, "kelvane");
    EXPECT_EQ(product.mKind, 1);
    EXPECT_STREQ(product.mSuffix, " V");
    EXPECT_STREQ(product.mFamilyKey, "kelvane-v");

    size_t vSuffixes = 0;
    size_t blankSuffixes = 0;
    size_t versionZero = 0;
    size_t effects = 0;
    for (int32_t id = 0; id < kInstrumentCount; ++id)
    {
        const InstrumentCatalogueRow& row = *GetCatalogueRow(id);
        const std::string suffix = row.mSuffix;
        vSuffixes += suffix == " V";
        blankSuffixes += suffix == " ";
        EXPECT_TRUE(suffix.empty() || suffix == " V" || suffix == " ") << id;
        versionZero += row.mGeneration == 0;
        effects += IsEffectInstrument(static_cast<uint32_t>(id));
        EXPECT_GE(row.mKind, 0) << id;
        EXPECT_LE(row.mKind, 10) << id;
        EXPECT_EQ(std::string(row.mKey).find(' '), std::string::npos) << id;
    }
    EXPECT_EQ(vSuffixes, 49u);
    EXPECT_EQ(blankSuffixes, 1u);
    EXPECT_EQ(versionZero, 2u);
    // About a third of the range are effects.
    EXPECT_GT(effects, 105u / 4);
    EXPECT_LT(effects, 105u / 2);

    // Every product with channel variations is an effect; the sampler with edit modes is not.
    for (const InstrumentVariationsEntry& entry : InstrumentVariations)
    {
        const bool channels = !entry.mInfo.mNames.empty() && entry.mInfo.mNames.front() == "Stereo";
        EXPECT_EQ(IsEffectInstrument(static_cast<uint32_t>(entry.mId)), channels) << entry.mId;
    }
    EXPECT_FALSE(IsEffectInstrument(kKelvane));
    EXPECT_FALSE(IsEffectInstrument(105));
    EXPECT_FALSE(IsEffectInstrument(static_cast<uint32_t>(-1)));
    EXPECT_FALSE(IsEffectInstrument(0));

    const std::pair<int32_t, const char*> categories[] = {
        {0, "No Category"},
        {1, "Analog Synthesizers"},
        {2, "Digital Synthesizers"},
        {3, "Pianos"},
        {4, "Organs"},
        {5, "Vocals"},
        {6, "Strings"},
        {7, "Samplers"},
        {8, "Other"},
        {9, "Effects"},
        {10, "Companion"},
        {11, ""},
        {-1, ""},
    };
    for (const auto& [category, name] : categories)
        EXPECT_EQ(GetProductCategoryName(category), name) << category;
}

TEST(InstrumentCatalogueTest, NameOverrides)
{
    std::vector<int32_t> ids;
    for (const auto& [id, name] : InstrumentNameOverrides)
    {
        ids.push_back(id);
        EXPECT_EQ(GetInstrumentName(id), name);
        EXPECT_EQ(GetCatalogueInstrumentName(std::string(name)), GetCatalogueName(id));
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{11, 60, 69, 77, 78, 82, 84, 86, 96, 101}));
    EXPECT_EQ(GetInstrumentName(kKelvane), "Kelvane");
    EXPECT_EQ(GetCatalogueInstrumentName("Orvelle"), "Orvelle Combo");
    EXPECT_EQ(GetCatalogueInstrumentName("Unknown"), "Unknown");
    EXPECT_EQ(GetCatalogueInstrumentName(""), "");
}

TEST(InstrumentCatalogueTest, EffectIdentifiers)
{
    const std::vector<std::string> effects = GetInstrumentIdsOfKind9();
    EXPECT_GE(effects.capacity(), 50u);
    ASSERT_FALSE(effects.empty());
    int32_t previous = -1;
    for (const std::string& text : effects)
    {
        const int32_t id = std::stoi(text);
        EXPECT_GT(id, previous);
        EXPECT_EQ(GetCatalogueRow(id)->mKind, kEffectInstrumentKind);
        previous = id;
    }
    size_t kind9 = 0;
    for (int32_t id = 0; id < kInstrumentCount; ++id)
        kind9 += GetCatalogueRow(id)->mKind == kEffectInstrumentKind;
    EXPECT_EQ(effects.size(), kind9);
}

TEST(InstrumentCatalogueTest, SuccessorsOfLegacyProducts)
{
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {1, 60}, {3, 94},  {4, 72},  {6, 68},  {7, 58},  {8, 103},
        {9, 88}, {16, 28}, {17, 59}, {18, 38}, {28, 73},
    };
    const std::vector<std::pair<int32_t, int32_t>> table(InstrumentSuccessors.begin(),
                                                          InstrumentSuccessors.end());
    EXPECT_EQ(table, expected);
    EXPECT_EQ(GetSuccessorId(6), kKelvane);
    // 28 succeeds 16 and is succeeded itself.
    EXPECT_EQ(GetSuccessorId(16), 28);
    EXPECT_EQ(GetSuccessorId(28), 73);
    EXPECT_EQ(GetSuccessorId(kKelvane), std::nullopt);
    EXPECT_EQ(GetSuccessorId(0), std::nullopt);
}

TEST(InstrumentCatalogueTest, FactoryBanksOfTheProductKinds)
{
    EXPECT_EQ(FactoryBankName, "Factory");
    const auto list = [](std::span<const std::string_view> inBanks)
    { return std::vector<std::string>(inBanks.begin(), inBanks.end()); };
    using Names = std::vector<std::string>;
    EXPECT_EQ(list(InstrumentFactoryBanks), (Names{"Factory", "Senvale Factory"}));
    EXPECT_EQ(list(EffectFactoryBanks), (Names{"Factory", "Mono", "Stereo", "MonoToStereo"}));
    EXPECT_EQ(list(GetFactoryBanksOfKind(kKelvane)), list(InstrumentFactoryBanks));
    EXPECT_EQ(list(GetFactoryBanksOfKind(95)), list(EffectFactoryBanks));
    EXPECT_EQ(list(GetFactoryBanksOfKind(105)), list(InstrumentFactoryBanks));
    EXPECT_EQ(list(GetFactoryBanksOfKind(0)), list(InstrumentFactoryBanks));

    // Products with their own lists use them; the others use their kind's.
    for (int32_t id : {22, 26, 48, 60, 66, 77, 78})
    {
        EXPECT_FALSE(GetProductFactoryBanks(id).empty()) << id;
        EXPECT_EQ(list(GetFactoryBanksOfProduct(id)), list(GetProductFactoryBanks(id))) << id;
    }
    EXPECT_TRUE(GetProductFactoryBanks(kKelvane).empty());
    EXPECT_EQ(list(GetFactoryBanksOfProduct(kKelvane)), list(InstrumentFactoryBanks));
    EXPECT_EQ(list(GetFactoryBanksOfProduct(95)), list(EffectFactoryBanks));
    EXPECT_EQ(GetPlayerFactoryBankName(), "Solvarra Factory");

    struct Case
    {
        const char* mBank;
        uint32_t mProduct;
        bool mFactory;
    };
    const Case cases[] = {
        {"Factory", kKelvane, true},
        {"Senvale Factory", kKelvane, true},
        {"Solvarra Factory", kKelvane, true},
        {"Mono", kKelvane, false},
        {"Mono", 95, true},
        {"Solvarra Factory", 95, true},
        {"Senvale Factory", 95, false},
        {"factory", kKelvane, false},
        {"Solvarra Factory ", kKelvane, false},
        {"Solvarra 4 Factory", kKelvane, false},
        {"Solvarra", kKelvane, false},
        {"My Bank", kKelvane, false},
        {"", kKelvane, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFactoryBank(c.mBank, c.mProduct), c.mFactory) << c.mBank << " " << c.mProduct;
}

TEST(InstrumentCatalogueTest, VariationsOfTheChannelFormsAndTheSampler)
{
    using Names = std::vector<std::string>;
    const auto names = [](int32_t inId)
    {
        const VariationInfo* info = FindInstrumentVariations(inId);
        return info ? Names(info->mNames.begin(), info->mNames.end()) : Names{"none"};
    };
    EXPECT_EQ(InstrumentVariations.size(), 26u);
    for (int32_t id : {20, 29, 30, 33, 40, 41, 42, 44, 45, 46, 54, 55, 56, 61, 63, 64})
    {
        EXPECT_EQ(names(id), (Names{"Stereo", "Mono"})) << id;
        EXPECT_EQ(FindInstrumentVariations(id)->mParameterName, "Variations") << id;
    }
    for (int32_t id : {79, 90, 99})
        EXPECT_EQ(names(id), (Names{"Stereo", "MonoToStereo", "Mono"})) << id;
    for (int32_t id : {95, 100, 104})
        EXPECT_EQ(names(id), (Names{"Stereo", "MonoToStereo"})) << id;
    EXPECT_EQ(names(0), (Names{"Undefined"}));
    EXPECT_EQ(FindInstrumentVariations(0)->mParameterName, "");
    EXPECT_EQ(names(26), (Names{"Hesket", "Hesket", "Hesket"}));
    EXPECT_EQ(FindInstrumentVariations(26)->mParameterName, "Voice1_Drussel_Voice_EditMode");
    // The piano line's models select its subtype when old presets are upgraded.
    EXPECT_EQ(names(16), (Names{"Piano Grand", "Piano Upright"}));
    EXPECT_EQ(FindInstrumentVariations(28)->mParameterName, "Piano Model");
    EXPECT_EQ(FindInstrumentVariations(kKelvane), nullptr);
    EXPECT_EQ(FindInstrumentVariations(105), nullptr);
    EXPECT_EQ(FindInstrumentVariations(-1), nullptr);
    for (const InstrumentVariationsEntry& entry : InstrumentVariations)
        EXPECT_FALSE(entry.mInfo.mCountsEachVariation) << entry.mId;
}

TEST(InstrumentCatalogueTest, EditorEntriesCountEachInstrumentOnce)
{
    // No product counts its variations separately: every distinct identifier is one entry.
    EXPECT_EQ(GetInstrumentEntryCount({}), 1);
    EXPECT_EQ(GetInstrumentEntryCount({"3", "3"}), 2);
    EXPECT_EQ(GetInstrumentEntryCount({"68", "68"}), 2);
    EXPECT_EQ(GetInstrumentEntryCount({"0", "68", "6"}), 3);
    EXPECT_EQ(GetInstrumentEntryCount({"79", "68"}), 3);
    EXPECT_EQ(GetInstrumentEntryCount({"26"}), 2);

    const std::vector<std::string> ids = {"68", "79", "26", "6"};
    EXPECT_EQ(GetInstrumentEntryIndexAndName(ids, 0), (std::pair<int32_t, std::string>{0, ""}));
    EXPECT_EQ(GetInstrumentEntryIndexAndName(ids, 6),
              (std::pair<int32_t, std::string>{1, "Senvale"}));
    EXPECT_EQ(GetInstrumentEntryIndexAndName(ids, 26),
              (std::pair<int32_t, std::string>{2, "Drussel"}));
    EXPECT_EQ(GetInstrumentEntryIndexAndName(ids, 68),
              (std::pair<int32_t, std::string>{3, "Kelvane"}));
    EXPECT_EQ(GetInstrumentEntryIndexAndName(ids, 79),
              (std::pair<int32_t, std::string>{4, "Duskline Delay"}));
    EXPECT_EQ(GetInstrumentEntryIndexAndName(ids, 7), (std::pair<int32_t, std::string>{0, ""}));

    EXPECT_THROW(GetInstrumentEntryCount({"abc"}), std::invalid_argument);
    EXPECT_THROW(GetInstrumentEntryIndexAndName({"68", "x"}, 68), std::invalid_argument);
}

TEST(InstrumentCatalogueTest, SlotsOfMultiPartInstruments)
{
    struct SlotCase
    {
        int32_t mSlot;
        int32_t mId;
        const char* mPrefix;
        const char* mPart;
    };
    const SlotCase cases[] = {
        {0, 1, "", ""},
        {1, 1, "_Slot1_", "Part 1"},
        {2, 60, "_Slot2_", "Part 2"},
        {0, 4, "Patch0_", "Patch 1"},
        {0, 7, "PROG0_", "Upper"},
        {1, 7, "PROG1_", "Lower"},
        {2, 13, "Voice2_", "Voice 3"},
        {9, 26, "Voice9_", "Voice 10"},
        {1, 68, "", ""},
    };
    for (const SlotCase& c : cases)
        EXPECT_EQ(GetSlotPrefixAndPartName(c.mSlot, c.mId),
                  (std::pair<std::string, std::string>{c.mPrefix, c.mPart}))
            << c.mSlot << " " << c.mId;

    for (int32_t id : {1, 7, 50, 60})
        EXPECT_EQ(GetSlotCount(id), 2);
    EXPECT_EQ(GetSlotCount(13), 12);
    EXPECT_EQ(GetSlotCount(26), 10);
    EXPECT_EQ(GetSlotCount(68), 0);
}

TEST(InstrumentCatalogueTest, PresetIdDescription)
{
    PresetIdDescription id;
    id.mPresetName = "Warm Pad";
    id.mBankName = "Factory Bank";
    id.mInstrumentId = kKelvane;
    id.mTypeName = "Pad";
    id.mSubtypeName = "Soft";
    EXPECT_EQ(
        DescribePresetId(id),
        "p : Warm Pad sd :  pk : Factory Bank i : Kelvane -1 t : Pad st : Soft m : Single c : "
        "[] (User)");

    id.mSoundDesigner = "A. Maker";
    id.mIndex = 12;
    id.mIsMulti = true;
    id.mIsFactory = true;
    id.mCharacteristics = {{"Timbre", {"Bright", "Warm"}}, {"Genre", {"Ambient"}}};
    EXPECT_EQ(DescribePresetId(id),
              "p : Warm Pad sd : A. Maker pk : Factory Bank i : Kelvane 12 t : Pad st : Soft m : "
              "Multi c : [ [Genre, Ambient]  [Timbre, Bright, Warm] ] (Factory)");
}
} // namespace
} // namespace Talvesk
