// Keyword tables turn attribute values into stored numbers; a keyword is matched exactly and
// only in its own table.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "constants/BlockGroupVocabulary.h"
#include "constants/ConverterVocabulary.h"
#include "constants/FilterColumnVocabulary.h"
#include "constants/FlexLayoutVocabulary.h"
#include "constants/TextBoxComboboxVocabulary.h"
#include "constants/VuMeterListVocabulary.h"

namespace
{
using namespace Talvesk;

// Find returns a pointer to the stored number, or null when the keyword is absent. Turning that
// into an optional keeps "absent" apart from the valid number 0: "flex-start" in the justify table
// gives 0, while "stretch" gives an empty optional.
template <typename Table>
std::optional<int32_t> Lookup(const Table& inTable, std::string_view inKeyword)
{
    const int32_t* found = inTable.Find(inKeyword);
    return found ? std::optional<int32_t>(*found) : std::nullopt;
}

// mActual is computed while the array of cases is built, so the lookups have all run before the
// first comparison. mTable is only the label printed when a case fails.
struct Case
{
    const char* mTable;
    std::optional<int32_t> mActual;
    std::optional<int32_t> mExpected;
};

TEST(KeywordTablesTest, KeywordsMapToTheirOwnTablesNumbers)
{
    using namespace FlexLayoutVocabulary;
    const std::optional<int32_t> none;
    // The same keyword may have another number in another table: "flex-start" is 0 for justify but
    // 1 for align-content, and 5 means "space-evenly" in the first and "space-around" in the
    // second. The list display mode differs from the other lookups, as an unknown text such as
    // "Grid" gives 0, the number of "vertical", and not an empty result.
    const Case cases[] = {
        {"justify flex-start", Lookup(kFlexJustifyContentTable, "flex-start"), 0},
        {"justify space-evenly", Lookup(kFlexJustifyContentTable, "space-evenly"), 5},
        {"justify stretch", Lookup(kFlexJustifyContentTable, "stretch"), none},
        {"content flex-start", Lookup(kFlexAlignContentTable, "flex-start"), 1},
        {"content space-around", Lookup(kFlexAlignContentTable, "space-around"), 5},
        {"content space-evenly", Lookup(kFlexAlignContentTable, "space-evenly"), none},
        {"items center", Lookup(kFlexAlignItemsTable, "center"), 3},
        {"items space-between", Lookup(kFlexAlignItemsTable, "space-between"), none},
        {"wrap no-wrap", Lookup(kFlexWrapTable, "no-wrap"), 0},
        {"wrap wrapReverse", Lookup(kFlexWrapTable, "wrapReverse"), 2},
        {"wrap wrap-reverse", Lookup(kFlexWrapTable, "wrap-reverse"), none},
        {"wrap WrapReverse", Lookup(kFlexWrapTable, "WrapReverse"), none},
        {"justify Flex-Start", Lookup(kFlexJustifyContentTable, "Flex-Start"), none},
        {"not-matching hide", Lookup(FilterColumnVocabulary::kNotMatchingModes, "hide"), 2},
        {"not-matching Hide", Lookup(FilterColumnVocabulary::kNotMatchingModes, "Hide"), none},
        {"data-type hex", Lookup(TextBoxComboboxVocabulary::kTextBoxDataTypes, "hex"), 4},
        {"data-type string", Lookup(TextBoxComboboxVocabulary::kTextBoxDataTypes, "string"), 0},
        {"data-type HEX", Lookup(TextBoxComboboxVocabulary::kTextBoxDataTypes, "HEX"), none},
        {"suspend-link ctrlcmd", Lookup(BlockGroupVocabulary::kSuspendLinkModifiers, "ctrlcmd"), 2},
        {"suspend-link ctrl", Lookup(BlockGroupVocabulary::kSuspendLinkModifiers, "ctrl"), none},
        {"converter double", ConverterVocabulary::FindConverterValueType("double"), 3},
        {"converter gradient", ConverterVocabulary::FindConverterValueType("gradient"), 8},
        {"converter Double", ConverterVocabulary::FindConverterValueType("Double"), none},
        {"converter float", ConverterVocabulary::FindConverterValueType("float"), none},
        {"dyna grid", VuMeterListVocabulary::GetDynaListDisplayMode("grid"), 1},
        {"dyna vertical", VuMeterListVocabulary::GetDynaListDisplayMode("vertical"), 0},
        {"dyna Grid", VuMeterListVocabulary::GetDynaListDisplayMode("Grid"), 0},
        {"dyna empty", VuMeterListVocabulary::GetDynaListDisplayMode(""), 0},
    };
    // Two empty optionals compare equal, while an empty one never equals 0, so a missing keyword
    // cannot pass for the first entry of a table.
    for (const Case& c : cases)
        EXPECT_EQ(c.mActual, c.mExpected) << c.mTable;
}

TEST(KeywordTablesTest, OnlyTextColorAndIntConvertersTakeChildValueChanges)
{
    using namespace ConverterVocabulary;
    // The slot flag is tied to the position: rows 0, 1 and 2 have it and the later ones do not, so
    // reordering the rows fails here.
    for (std::size_t i = 0; i < kConverterValueTypes.size(); ++i)
    {
        const ConverterValueType& type = kConverterValueTypes[i];
        EXPECT_EQ(type.mHasChangeChildValueSlot, i <= 2) << type.mTypeName;
        // The count tells how many places of the fixed-size attribute array are in use. It has to
        // be at least 1 and at most the array size, or a loop up to the count would run past the
        // array.
        EXPECT_GE(type.mValueAttributeCount, 1u);
        EXPECT_LE(type.mValueAttributeCount, type.mValueAttributes.size());
    }
    // Row 6 holds three integers under one type name, and index 2 is the attribute for the third
    // of them.
    const ConverterValueType& triple = kConverterValueTypes[6];
    EXPECT_EQ(triple.mTypeName, "int_int_int");
    EXPECT_EQ(triple.mChangedSignal, "IntIntIntChanged");
    EXPECT_EQ(triple.mValueAttributes[2], "int3");
}
} // namespace
