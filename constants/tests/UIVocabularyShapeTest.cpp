// Counts, lengths and spellings the vocabulary has to keep exactly: GUI descriptions, tag files
// and the database were written against these texts, typos included.
#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

#include "constants/AdsrEnvelopeVocabulary.h"
#include "constants/AnimationVocabulary.h"
#include "constants/BlockGroupVocabulary.h"
#include "constants/ButtonFeatureNames.h"
#include "constants/ButtonHighlightVocabulary.h"
#include "constants/ConverterVocabulary.h"
#include "constants/DefaultTagTable.h"
#include "constants/EffectPedalVocabulary.h"
#include "constants/EnvelopeEditorVocabulary.h"
#include "constants/FileNavigatorVocabulary.h"
#include "constants/FilterScreenParamNames.h"
#include "constants/FlexLayoutVocabulary.h"
#include "constants/KeyboardSliderVocabulary.h"
#include "constants/LocalPresetVocabulary.h"
#include "constants/LookAndFeelVocabulary.h"
#include "constants/ModulationManagerVocabulary.h"
#include "constants/MultiBandEqVocabulary.h"
#include "constants/NksWaveformNames.h"
#include "constants/PianoRollVocabulary.h"
#include "constants/PresetInfoQueries.h"
#include "constants/PresetQueryFragments.h"
#include "constants/PresetSearchVocabulary.h"
#include "constants/SignalDispatcherVocabulary.h"
#include "constants/SliderFeatureSetNames.h"
#include "constants/SpectrumVocabulary.h"
#include "constants/StreamTracerVocabulary.h"
#include "constants/TextBoxComboboxVocabulary.h"
#include "constants/XYPadVocabulary.h"

namespace
{
using namespace Talvesk;

// One size check. The label is printed on a mismatch, as two bare numbers would not tell which of
// the tables differs. Both sizes are plain numbers, so tables of different types fit in one list.
struct CountCase
{
    const char* mWhat;
    std::size_t mActual;
    std::size_t mExpected;
};

// Sizes are read from the tables at run time and set against numbers written here by hand, so
// adding or removing an entry needs the same change in this list. Only the size is checked: two
// entries that swap places, or one that is renamed, pass this test.
TEST(UIVocabularyShapeTest, CountsAndByteLengthsAreTheStatedOnes)
{
    // For the texts, size() counts bytes without a terminator: "center-noise" has 6 + 1 + 5 = 12.
    // For the tables it counts entries. The query lengths therefore include each blank in the SQL,
    // and an added blank alone changes them. The combobox-text row counts the ids behind one name,
    // while the row above it counts the names.
    const CountCase cases[] = {
        {"default tags", DefaultTagTable::kDefaultTags.size(), 7},
        {"preset info query bytes", PresetInfoQueries::kPresetInfoQuery.size(), 686},
        {"preset characteristics query bytes",
         PresetInfoQueries::kPresetCharacteristicsQuery.size(), 213},
        {"named colours", LookAndFeelVocabulary::kLookAndFeelColourIds.size(), 10},
        {"combobox-text ids",
         LookAndFeelVocabulary::FindLookAndFeelColourIds("combobox-text").size(), 3},
        {"copied colour ids", LookAndFeelVocabulary::kCopiedLookAndFeelColourIds.size(), 28},
        {"numeric style keys", LookAndFeelVocabulary::kNumericStyleDefaults.size(), 7},
        {"text style keys", LookAndFeelVocabulary::kTextStyleKeys.size(), 2},
        {"feature sets", SliderFeatureSetNames::kFeatureSetNames.size(), 46},
        {"centre-noise flag bytes", SliderFeatureSetNames::kCenterNoiseAttributeName.size(), 12},
        {"justify keywords", FlexLayoutVocabulary::kFlexJustifyContentTable.size(), 6},
        {"align-content keywords", FlexLayoutVocabulary::kFlexAlignContentTable.size(), 6},
        {"align-items keywords", FlexLayoutVocabulary::kFlexAlignItemsTable.size(), 4},
        {"wrap keywords", FlexLayoutVocabulary::kFlexWrapTable.size(), 3},
        {"piano roll roles", PianoRollVocabulary::kPianoRollParamRoles.size(), 9},
        {"ADSR roles", AdsrEnvelopeVocabulary::kADSREnvelopeParamNames.size(), 16},
        {"modulation manager roles",
         ModulationManagerVocabulary::kModulationManagerParamRoles.size(), 8},
        {"highlight container roles",
         ButtonHighlightVocabulary::kHighlightContainerParamNames.size(), 4},
        {"XY pad roles", XYPadVocabulary::kXYPadParamNames.size(), 3},
        {"EQ band roles", MultiBandEqVocabulary::kEqBandParamRoles.size(), 5},
        {"comb filter roles", SpectrumVocabulary::kCombFilterParamRoles.size(), 5},
        {"keyboard selector roles", KeyboardSliderVocabulary::kKeyboardSelectorParamRoles.size(),
         6},
        {"slider styles", KeyboardSliderVocabulary::kSliderStyleNames.size(), 9},
        {"converter value types", ConverterVocabulary::kConverterValueTypes.size(), 9},
        {"filter categories", PresetSearchVocabulary::kFilterCategoryNames.size(), 9},
        {"group colours", BlockGroupVocabulary::kGroupColours.size(), 5},
        {"cluster spread rows", FilterScreenParamNames::kClusterFilterSpreadPositions.size(), 5},
        {"formant screen roles", FilterScreenParamNames::kFormantFilterScreenParamNames.size(), 5},
        {"phaser screen roles", FilterScreenParamNames::kPhaserFilterScreenParamNames.size(), 1},
        {"value computing types", StreamTracerVocabulary::kStreamValueComputingTypeNames.size(), 3},
        {"VU mappings", FileNavigatorVocabulary::kVuMeterMappingNames.size(), 2},
        {"button features", ButtonFeatureNames::kButtonFeatureNames.size(), 4},
    };
    // The non-fatal check lets the loop go on, so one run reports each table whose size is off.
    for (const CountCase& c : cases)
        EXPECT_EQ(c.mActual, c.mExpected) << c.mWhat;
}

// A constant's text and the spelling it must have. The views own nothing; the expected ones point
// at string literals, which live for the whole run.
struct SpellingCase
{
    std::string_view mActual;
    std::string_view mExpected;
};

// The comparison is exact in case, blanks and punctuation. Correcting a misspelled text in a
// constant makes it fail, and names on the C++ side may follow the odd spelling too, as
// kInteruptVoidSlotName does.
TEST(UIVocabularyShapeTest, OddSpellingsAndBlanksAreKept)
{
    // Misspellings stand beside texts whose form is easy to change by accident: " In " and " Out "
    // carry a blank on both sides, "mapped_sensitivity" uses an underscore, "diplay-pt-img"
    // hyphens. "${BLOCK_IDX}" is ordinary text to C++, and the constant must hold it unexpanded,
    // braces and dollar sign included.
    const SpellingCase cases[] = {
        {SliderFeatureSetNames::kRadomfaderandtooltipFeatureSetName, "radomfaderandtooltip"},
        {SliderFeatureSetNames::kMappedSensitivityFeatureSetName, "mapped_sensitivity"},
        {LocalPresetVocabulary::kUnknownProtectionFlagMessage,
         "Unkonwn protection flag. Set to User by default"},
        {AnimationVocabulary::kInteruptVoidSlotName, "interuptVoid"},
        {AdsrEnvelopeVocabulary::kDiplayPtImgAttributeName, "diplay-pt-img"},
        {SignalDispatcherVocabulary::kSlotTransferedAttributeName, "slot_transfered"},
        {SignalDispatcherVocabulary::kTransfertVoidToChildrenSlotName, "TransfertVoidToChildren"},
        {EnvelopeEditorVocabulary::kEnvelopLastActivePointIndexName, "EnvelopLastActivePointIndex"},
        {BlockGroupVocabulary::kRefreshEmptynessSlotName, "RefreshEmptyness"},
        {TextBoxComboboxVocabulary::kInName, " In "},
        {TextBoxComboboxVocabulary::kOutName, " Out "},
        {ButtonHighlightVocabulary::kSDTipsOverlayName, "SD Tips Overlay"},
        {EffectPedalVocabulary::kStartLoadingStompsName, "Start Loading Stomps"},
        {NksWaveformNames::kSaw3Name, "saw3"},
        {LocalPresetVocabulary::kBlockIdxMacroReference, "${BLOCK_IDX}"},
        {PresetQueryFragments::kMultipleSelectionName, "Multiple Selection"},
    };
    // No label is needed, since a failed comparison prints both texts.
    for (const SpellingCase& c : cases)
        EXPECT_EQ(c.mActual, c.mExpected);
    // Only the camel-case form selects reversed wrapping.
    EXPECT_EQ(FlexLayoutVocabulary::kFlexWrapTable.Find("wrapReverse") != nullptr, true);
}
} // namespace
