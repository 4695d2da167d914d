#include "basictools/catalogue/InstrumentCatalogue.h"
#include "testsupport/src/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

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
        {1, true, 1},     {104, true, 104}, {105, false, 104},         {0, false, 104},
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
    EXPECT_EQ(GetInstrumentFullName(60, true), "Solvarra 4");
}

TEST(InstrumentCatalogueTest, NameOverrides)
{
    ASSERT_EQ(GetInstrumentNameOverrides().size(), 10u);
    for (const auto& [id, name] : GetInstrumentNameOverrides())
    {
        EXPECT_EQ(GetInstrumentName(id), name);
        EXPECT_EQ(GetCatalogueInstrumentName(name), GetCatalogueName(id));
    }
    EXPECT_EQ(GetInstrumentName(kKelvane), "Kelvane");
    EXPECT_EQ(GetCatalogueInstrumentName("Pocket"), "Lumen Pocket");
    EXPECT_EQ(GetCatalogueInstrumentName("Unknown"), "Unknown");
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

TEST(InstrumentCatalogueTest, EditorEntriesCountVariantsOnce)
{
    ASSERT_EQ(GetInstrumentVariantGroups().size(), 24u);
    // 5 has two separate variants, 6 has variants shown as one entry, 31 has none at all.
    EXPECT_EQ(GetInstrumentEntryCount({}), 1);
    EXPECT_EQ(GetInstrumentEntryCount({"3", "3"}), 3);
    EXPECT_EQ(GetInstrumentEntryCount({"68", "68"}), 2);
    EXPECT_EQ(GetInstrumentEntryCount({"0", "68", "6"}), 3);
    EXPECT_EQ(GetInstrumentEntryCount({"5", "68"}), 4);
    EXPECT_EQ(GetInstrumentEntryCount({"31"}), 1);

    const std::vector<std::string> ids = {"68", "5", "31", "6"};
    EXPECT_EQ(GetInstrumentEntryIndexAndName(ids, 0), (std::pair<int32_t, std::string>{0, ""}));
    EXPECT_EQ(GetInstrumentEntryIndexAndName(ids, 5),
              (std::pair<int32_t, std::string>{1, "Ostrevan Grand"}));
    EXPECT_EQ(GetInstrumentEntryIndexAndName(ids, 6),
              (std::pair<int32_t, std::string>{3, "Harrowind"}));
    EXPECT_EQ(GetInstrumentEntryIndexAndName(ids, 31),
              (std::pair<int32_t, std::string>{4, "Saltmere"}));
    EXPECT_EQ(GetInstrumentEntryIndexAndName(ids, 68),
              (std::pair<int32_t, std::string>{4, "Kelvane"}));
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
    EXPECT_EQ(DescribePresetId(id),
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
