#include <gtest/gtest.h>

#include "jucetalvesklib/src/Midi/MidiAssignmentResultList.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"

namespace Talvesk::JuceTalveskLib::AssignmentListTest
{
namespace
{
using namespace DeclarativeUI;
using WrapperLib::MidiAssignmentConfig;

const std::string kListStyle =
    "title-color='FF000001' header-color='FF000002' bar-color='FF000003' font='Inter' "
    "fontsize-title='14' fontsize='12' scrollbar-width='6' row-height='20' "
    "bg-hover-color='FF000004' bg-active-color='FF000005' text-hover-color='FF000006' "
    "text-active-color='FF000007' text-color-grey='FF000008'";
const std::string kSliderOptions =
    "slider-margin='4' slider-empty-color='FF101010' slider-fill-color='FF202020' "
    "slider-border-color='FF303030' slider-border-thickness='1' slider-text-color='FFFFFFFF' "
    "slider-background-transparency='0.5'";

class MidiAssignmentResultListTest : public ::testing::Test
{
protected:
    MidiAssignmentResultListTest() { RegisterWidgets(); }
    void Bind(std::vector<std::tuple<int32_t, int32_t, int32_t>> inBindings)
    {
        MidiAssignmentConfig config;
        config.SetName("Mine");
        for (const auto& binding : inBindings)
            config.AssignMidiCC(std::get<0>(binding), std::get<1>(binding), std::get<2>(binding),
                                false, false);
        mRig.mMidi.StoreMidiConfig({"Mine", false}, config, false);
        mRig.mMidi.SetCurrentMidiConfigName({"Mine", false});
        mRig.mMidi.NotifyMidiConfigChanged();
    }
    MidiAssignmentResultList* Build(const std::string& inMore = {})
    {
        const std::string list = "<midiassignmentresultlist title='List' x='0' y='0' w='400' h='200' " +
                                 kListStyle + " " + kSliderOptions + " " + inMore + "/>";
        const std::string header = "<midiassignmentresultlistheader title='Header' x='0' y='0' "
                                   "w='400' h='20' " + kListStyle + "/>";
        EXPECT_TRUE(mRig.BuildText(Description(Components(header + list)))) << mRig.mBuilder->GetLastError();
        auto* built = dynamic_cast<MidiAssignmentResultList*>(mRig.Find("List"));
        EXPECT_NE(dynamic_cast<MidiAssignmentResultListHeader*>(mRig.Find("Header")), nullptr);
        return built;
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    UIBuilderRig mRig;
};

TEST_F(MidiAssignmentResultListTest, BuiltFromItsElementItFollowsTheConfiguration)
{
    MidiAssignmentResultList* list = Build();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), 0u);
    Bind({{74, 0, 5}, {129, 15, 6}});
    ASSERT_EQ(list->size(), 2u);
    ASSERT_NE(list->GetSlider(0, MidiMinMaxSlider::kMinimum), nullptr);
    EXPECT_EQ(list->GetSlider(0, MidiMinMaxSlider::kMinimum)->getName(), "Param_5_Min_Slider");
    EXPECT_EQ(list->GetSlider(1, MidiMinMaxSlider::kMaximum)->getName(), "Param_6_Max_Slider");
    // The sliders sit in the range columns, inset by the margin, one row down each.
    const juce::Rectangle<int> second = list->GetSlider(1, MidiMinMaxSlider::kMinimum)->getBounds();
    EXPECT_EQ(second.getY(), 20);
    EXPECT_EQ(second.getHeight(), 19);
    EXPECT_EQ(list->GetColumns().size(), 5u);

    // Ctrl+A selects every row, Delete removes them and unassigns their parameters.
    EXPECT_TRUE(list->keyPressed(juce::KeyPress('a', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ(list->GetSelection().size(), 2u);
    EXPECT_TRUE(list->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(list->size(), 0u);
    EXPECT_FALSE(mRig.mMidi.GetCurrentMidiConfig(false).HasMidiCCEntry(74, 0));
    // Nothing left to delete: not handled.
    EXPECT_FALSE(list->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
}

TEST_F(MidiAssignmentResultListTest, LearnAddsAPlaceholderAndHidingEndsLearn)
{
    MidiAssignmentResultList* list = Build();
    ASSERT_NE(list, nullptr);
    Bind({{74, 0, 5}});
    mRig.mMidi.SetMidiLearnActive(true);
    mRig.mMidi.SetMidiLearnTargetParamId(8, false);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(list->GetRows().GetCellText(1, 0), "-");
    EXPECT_EQ(list->GetSlider(1, MidiMinMaxSlider::kMinimum), nullptr);
    // Learned: the placeholder becomes a row with its sliders on the next timer period.
    mRig.mMidi.SetMIDICCAssigned(8, 20, 2, false);
    list->ApplyPendingReplacements();
    EXPECT_EQ(list->GetRows().GetCellText(1, 0), "3");
    EXPECT_NE(list->GetSlider(1, MidiMinMaxSlider::kMinimum), nullptr);

    mRig.mMidi.SetMidiLearnTargetParamId(9, false);
    list->ShowingChanged(false);
    EXPECT_FALSE(mRig.mMidi.IsMidiLearnActive());
    EXPECT_EQ(mRig.mMidi.GetMidiLearnTargetParamId(), -1);
    EXPECT_EQ(list->size(), 2u);
}

TEST_F(MidiAssignmentResultListTest, MissingOptionsStopTheBuild)
{
    const std::string list = "<midiassignmentresultlist title='List' x='0' y='0' w='400' h='200' " +
                             kListStyle + "/>";
    EXPECT_FALSE(mRig.BuildText(Description(Components(list))));
    EXPECT_NE(mRig.ErrorMessage().find("Attribute (slider-margin) required not defined"),
              std::string::npos)
        << mRig.ErrorMessage();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::AssignmentListTest
