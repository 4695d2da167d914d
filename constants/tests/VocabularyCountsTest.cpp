// Sizes and spellings the files, GUI descriptions and stored presets depend on. Odd spellings
// are the system's own and must survive any tidying.
#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

#include "constants/ChordParamNames.h"
#include "constants/ComponentAttributeNames.h"
#include "constants/ComponentSignalSlotNames.h"
#include "constants/DrawableAttributeNames.h"
#include "constants/EasingNames.h"
#include "constants/EffectScreenNames.h"
#include "constants/LookAndFeelVocabulary.h"
#include "constants/MCBBrowserNames.h"
#include "constants/MidiAssignmentNames.h"
#include "constants/ParamListRoleNames.h"
#include "constants/PresetDatabaseSchema.h"
#include "constants/PresetIdentityNames.h"
#include "constants/PresetLoaderNames.h"
#include "constants/ReservedDeviceNames.h"
#include "constants/ScaleTable.h"
#include "constants/ShapeScreenWidgetNames.h"
#include "constants/SharedNameConstants.h"
#include "constants/TutorialVocabulary.h"
#include "constants/UserPresetJsonKeys.h"

namespace
{
using namespace Talvesk;

// Collects the names by text, so repeats count once. The result holds views into the container's
// names and must not outlive what they point to.
template <typename Container> std::set<std::string_view> Distinct(const Container& inNames)
{
    return {inNames.begin(), inNames.end()};
}

// Two rows for one table, its size and its distinct size, together prove that no name repeats: 31
// easing names of which 31 differ, 28 chord roles of which 28 differ. The other tables are checked
// for size alone, so a repeated name there would pass as long as the total stays the same.
TEST(VocabularyCountsTest, TablesHaveTheirStatedSizes)
{
    struct Case
    {
        const char* mTable;
        std::size_t mSize;
        std::size_t mExpected;
    };
    // The rows mix tables and single texts. For a text, such as the bank image key, the number is
    // its length in bytes.
    const Case cases[] = {
        {"name characters", SharedNameConstants::kNameCharacters.size(), 74},
        {"text punctuation", SharedNameConstants::kTextPunctuation.size(), 13},
        {"bank image key", SharedNameConstants::kBankImageKey.size(), 12},
        {"easing names", EasingNames::kEasingNames.size(), 31},
        {"distinct easing names", Distinct(EasingNames::kEasingNames).size(), 31},
        {"tutorial kinds", TutorialVocabulary::kTutorialTextKindNames.size(), 11},
        {"reserved device names", ReservedDeviceNames::kReservedDeviceNames.size(), 22},
        {"chord roles", ChordParamNames::kChordParamNames.size(), 28},
        {"distinct chord roles", Distinct(ChordParamNames::kChordParamNames).size(), 28},
        {"multi-column browser roles", MCBBrowserNames::kMCBBrowserParamNames.size(), 5},
        {"function editor roles", ParamListRoleNames::kFunctionEditorParamNames.size(), 13},
        {"free piano roll roles", ParamListRoleNames::kFreePianoRollParamNames.size(), 6},
        {"free velocity roll roles", ParamListRoleNames::kFreeVelocityRollParamNames.size(), 3},
        {"scales", ScaleTable::kScaleTable.size(), 29},
        {"note names", ScaleTable::kScaleNoteNames.size(), 12},
        {"filter screen roles", ShapeScreenWidgetNames::kFilterScreenParamNames.size(), 4},
        {"LFO shape roles", ShapeScreenWidgetNames::kLfoShapeScreenParamNames.size(), 12},
        {"LFO waveforms", ShapeScreenWidgetNames::kLfoWaveformNames.size(), 6},
        {"reverb roles", EffectScreenNames::kReverbScreenParamNames.size(), 4},
        {"unison roles", EffectScreenNames::kUnisonScreenParamNames.size(), 5},
        {"pitch-shift delay roles", EffectScreenNames::kPitchShiftDelayScreenParamNames.size(), 9},
        {"delay roles", EffectScreenNames::kDelayScreenParamNames.size(), 11},
        {"chorus roles", EffectScreenNames::kCorvelChorusScreenParamNames.size(), 7},
        {"MIDI assignment columns", MidiAssignmentNames::kMidiAssignmentColumns.size(), 5},
        {"metadata keys removed when unset",
         PresetIdentityNames::kMetadataKeysRemovedWhenUnset.size(), 19},
        {"schema tables", PresetDatabaseSchema::kTableStatements.size(), 35},
        {"schema indexes", PresetDatabaseSchema::kIndexStatements.size(), 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.mSize, c.mExpected) << c.mTable;
}

// Rows with an index fix a position along with a spelling. Index 10 is the last of the eleven
// delay roles, and index 10 of the tutorial kinds is likewise their last, so inserting a name
// earlier in either list breaks its row even when each text is unchanged.
TEST(VocabularyCountsTest, OddSpellingsAreKept)
{
    struct Case
    {
        std::string_view mActual;
        std::string_view mExpected;
    };
    // "hover-bg-image" and "bg-image-hover" are two constants with the same words in another
    // order; a row for each keeps them from being merged into one.
    const Case cases[] = {
        {ParamListRoleNames::kFreePianoRollParamNames[1], "CurentPosition"},
        {ParamListRoleNames::kFreeVelocityRollParamNames[1], "CurentPosition"},
        {EffectScreenNames::kUnisonScreenElementName, "unison-screen"},
        {EffectScreenNames::kWTFrameVisualizerElementName, "wt-frame-visualizer"},
        {EffectScreenNames::kDelayScreenParamNames[10], "Pingpong"},
        {EffectScreenNames::kMultiDistScreenParamNames[2], "DistoType"},
        {ComponentAttributeNames::kHoverBgImageAttributeName, "hover-bg-image"},
        {ComponentAttributeNames::kBgImageHoverAttributeName, "bg-image-hover"},
        {ComponentAttributeNames::kBgNoiseTextureAttributeName, "bg-noise-texture"},
        {ComponentSignalSlotNames::kParameterNotifyIdxSlotName, "Parameter_NotifyIdx"},
        {ComponentSignalSlotNames::kSetNotInterceptMouseClickAllowClickOnChildrenSlotName,
         "SetNotInterceptMouseClickAllowClickOnChildren"},
        {DrawableAttributeNames::kFontsizeAttributeName, "fontsize"},
        {PresetLoaderNames::kPresetchangedSlotName, "presetchanged"},
        {PresetLoaderNames::kChildrenStateChangedSignalName, "Children_State_Changed"},
        {PresetIdentityNames::kSVVersionFirstKey, "SVVersionFirst"},
        {PresetIdentityNames::kInstVersionPart2Key, "InstVersionPart2"},
        {UserPresetJsonKeys::kShowInMenuKey, "show_in_menu"},
        {MCBBrowserNames::kMCBLegacyNodeId, "##LEGACY"},
        {MidiAssignmentNames::kFactoryMidiConfigNames[1], "Brisklet 3"},
        {TutorialVocabulary::kTutorialTextKindNames[10], "above-header"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.mActual, c.mExpected);
    // The slash in "Maj/Min" and the doubled g in "Swinggity" are part of the lookup keys.
    EXPECT_TRUE(ScaleTable::kScaleTable.Contains("Swinggity"));
    EXPECT_TRUE(ScaleTable::kScaleTable.Contains("Maj/Min"));
}

// Roles that two screens share sit in the same positions, so one binding code serves both.
TEST(VocabularyCountsTest, SharedRolesKeepTheirPositions)
{
    // The delay screen has eleven roles and the pitch-shift delay nine; only the first five, at 0
    // to 4, are required to match. A role added to one list before position 5 has to be added to
    // the other at the same place.
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(EffectScreenNames::kDelayScreenParamNames[i],
                  EffectScreenNames::kPitchShiftDelayScreenParamNames[i]);
    // Three samples across the chord roles: note n is expected at index n + 2, so 1 is at 3, 13 at
    // 15 and 25 at 27, the last of the 28 entries.
    EXPECT_EQ(ChordParamNames::kChordParamNames[3], "ChordNote1");
    EXPECT_EQ(ChordParamNames::kChordParamNames[15], "ChordNote13");
    EXPECT_EQ(ChordParamNames::kChordParamNames[27], "ChordNote25");
    EXPECT_EQ(ParamListRoleNames::kFunctionEditorDataParamNames[0], "function-data");
    EXPECT_EQ(ShapeScreenWidgetNames::kFilterScreenParamNames[0], "Cutoff");
    // The order matters as well as the names: swapping the two folders would fail here though both
    // were still present.
    EXPECT_EQ(PresetIdentityNames::kPresetRootFolderNames[0], "Factory");
    EXPECT_EQ(PresetIdentityNames::kPresetRootFolderNames[1], "User");
    // Two constants, one text.
    EXPECT_EQ(ShapeScreenWidgetNames::kFilterScreenDrawGlowAttributeName,
              ShapeScreenWidgetNames::kLfoShapeDrawGlowAttributeName);
    // The addresses must differ: the two names are separate objects, and making one a reference to
    // the other would fail here although the text check above still passed.
    EXPECT_NE(&ShapeScreenWidgetNames::kFilterScreenDrawGlowAttributeName,
              &ShapeScreenWidgetNames::kLfoShapeDrawGlowAttributeName);
}

TEST(VocabularyCountsTest, ColumnWidthsFillTheList)
{
    // The widths are shares of the whole list, so the five must add up to 1, and widening one
    // column means narrowing others. The third takes 0.35 and leaves 0.65 for the rest. The float
    // comparison allows a few units of rounding, which repeated addition can bring.
    float total = 0.f;
    for (const auto& column : MidiAssignmentNames::kMidiAssignmentColumns)
        total += column.mWidth;
    EXPECT_FLOAT_EQ(total, 1.f);
    EXPECT_EQ(MidiAssignmentNames::kMidiAssignmentColumns[2].mTitle, "Control");
    EXPECT_FLOAT_EQ(MidiAssignmentNames::kMidiAssignmentColumns[2].mWidth, 0.35f);
    EXPECT_EQ(MidiAssignmentNames::kDefaultSliderEmptyColour, 0xA07FFF00u);
}

// The component core's copy of the unset colour is the look and feel's.
TEST(VocabularyCountsTest, UnsetColourCopiesAgree)
{
    // This check fixes the value and the next one the agreement, so changing either copy alone
    // fails, and changing both alike still fails here.
    EXPECT_EQ(ComponentAttributeNames::kUnsetColour, 0x00FFFFFFu);
    EXPECT_EQ(ComponentAttributeNames::kUnsetColour, LookAndFeelVocabulary::kUnsetColour);
}
} // namespace
