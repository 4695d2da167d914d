// Names turned into numbers: exact comparison, the stated default for an unknown name, and
// checked access where a lookup must succeed.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "constants/ComponentAttributeNames.h"
#include "constants/ComponentSignalSlotNames.h"
#include "constants/EasingNames.h"
#include "constants/PresetLoaderNames.h"
#include "constants/TutorialVocabulary.h"

namespace
{
using namespace Talvesk;

TEST(KeywordLookupTest, EasingNamesGiveTheirNumberOrLinear)
{
    struct Case
    {
        const char* mName;
        int32_t mExpected;
    };
    // 0 stands for both "Linear" and an unknown name, so a caller cannot tell the two apart by the
    // result. Case, word order and a trailing blank all count: "QuadIn" is not "InQuad" and gives
    // 0.
    const Case cases[] = {
        {"Linear", 0},
        {"InQuad", 1},
        {"OutCubic", 5},
        {"InOutQuint", 12},
        {"SineEaseIn", 13},
        {"CircularEaseInOut", 18},
        {"ElasticEaseOut", 23},
        {"BackEaseIn", 25},
        {"BounceEaseInOut", 30},
        {"linear", 0},
        {"inquad", 0},
        {"QuadIn", 0},
        {"", 0},
        {"BounceEaseInOut ", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EasingNames::GetEasingFromName(c.mName), c.mExpected) << c.mName;
    // A name with an embedded NUL is not its prefix.
    EXPECT_EQ(EasingNames::GetEasingFromName(std::string("InQuad\0x", 8)), 0);
}

TEST(KeywordLookupTest, TutorialKindsAndSlotsMapBothWays)
{
    using namespace TutorialVocabulary;
    EXPECT_EQ(kTutorialTextKindByName.At("header3"), 5);
    EXPECT_EQ(kTutorialTextKindNameByNumber.At(5), "header3");
    EXPECT_EQ(kTutorialTextKindByName.At("above-header"), 10);
    EXPECT_FALSE(kTutorialTextKindByName.Contains("Header3"));
    // At throws for a missing key in either direction, so Contains is the way to ask without an
    // exception.
    EXPECT_THROW(kTutorialTextKindByName.At("Header3"), std::out_of_range);
    EXPECT_THROW(kTutorialTextKindNameByNumber.At(11), std::out_of_range);
    // Kinds run from 0 to 10, and 11 above is the first number past the end. Each kind goes from
    // number to name and back, so the name list, the lookup by name and the item identifiers have
    // to be changed together.
    for (int32_t kind = 0; kind <= 10; ++kind)
    {
        EXPECT_EQ(kTutorialTextKindByName.At(kTutorialTextKindNames[kind]), kind);
        EXPECT_EQ(kTutorialTextKindItemIds.At(kind), kind);
    }
    // The editor's combobox: identifier 7 is "tips".
    EXPECT_EQ(kTutorialTextKindNames[kTutorialTextKindItemIds.At(7)], "tips");
    // Slots count from 1, unlike the text kinds, which start at 0.
    EXPECT_EQ(kTutorialSwitchSlotByName.At("SwitchOn"), 1);
    EXPECT_EQ(kTutorialSwitchSlotByName.At("SwitchOff"), 2);
    EXPECT_EQ(kTutorialSwitchSlotNameByNumber.At(2), "SwitchOff");
    EXPECT_FALSE(kTutorialSwitchSlotByName.Contains("switchoff"));
}

TEST(KeywordLookupTest, OrderedKeywordTables)
{
    using ComponentAttributeNames::kAlignSelfValues;
    EXPECT_EQ(kAlignSelfValues.At("stretch"), 4);
    EXPECT_EQ(kAlignSelfValues.At("center"), 3);
    EXPECT_EQ(kAlignSelfValues.At(ComponentAttributeNames::kAlignSelfDefaultName), 0);
    EXPECT_FALSE(kAlignSelfValues.Contains("Stretch"));
    EXPECT_FALSE(kAlignSelfValues.Contains("baseline"));
    // Iteration follows the alphabet and not the stored numbers: "center" comes second although
    // its number is 3. A new keyword has to be added to the expected list at its sorted place.
    std::vector<std::string_view> keys;
    for (const auto& [keyword, value] : kAlignSelfValues)
        keys.push_back(keyword);
    EXPECT_EQ(keys, (std::vector<std::string_view>{"auto-align", "center", "flex-end", "flex-start",
                                                   "stretch"}));

    struct Case
    {
        const char* mText;
        int32_t mExpected;
    };
    // Here the fallback is 2, the number of "all", and not 0 as for easing names. "Single" differs
    // from "single" only in its first letter and already falls back to 2.
    const Case modes[] = {
        {"single", 0}, {"multi", 1}, {"all", 2}, {"Single", 2}, {"", 2}, {"any", 2},
    };
    for (const auto& c : modes)
        EXPECT_EQ(PresetLoaderNames::GetPresetLoaderMode(c.mText), c.mExpected) << c.mText;
    // A default-constructed attribute set describes the single type with no children.
    EXPECT_EQ(PresetLoaderNames::PresetMultiLoaderAttributes{}.mSingleType, "single");
    EXPECT_EQ(PresetLoaderNames::PresetMultiLoaderAttributes{}.mNbChild, 0);
}

TEST(KeywordLookupTest, EffectSlotNamesCarryTheirIndex)
{
    // The index is appended in plain decimal without padding, so 0 gives one digit and 12 gives
    // two.
    EXPECT_EQ(ComponentSignalSlotNames::MakeActivateComponentFXSlotName(0),
              "ActivateComponentFX_0");
    EXPECT_EQ(ComponentSignalSlotNames::MakeActivateComponentFXSlotName(12),
              "ActivateComponentFX_12");
}
} // namespace
