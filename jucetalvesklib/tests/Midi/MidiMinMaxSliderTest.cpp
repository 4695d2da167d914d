/*
 * Checks a slider that edits one end of a controller assignment's range. Setting a value rounds it
 * to a step of 1/127 and writes it through the assignment manager, and the label converts the
 * stored value to the parameter's own range and unit. Two sliders on the same entry act
 * independently. The manager holds the state, so a slider picks up outside changes when it is
 * refreshed.
 */
#include <gtest/gtest.h>

#include "jucetalvesklib/src/Midi/MidiMinMaxSlider.h"
#include "testsupport/widgets/FakeMidiAssignmentManager.h"
#include "testsupport/widgets/FakeParameterController.h"

namespace Talvesk::JuceTalveskLib::MinMaxSliderTest
{
namespace
{
using WrapperLib::MidiAssignmentConfig;

class MidiMinMaxSliderTest : public ::testing::Test
{
protected:
    MidiMinMaxSliderTest()
    {
        MidiAssignmentConfig config;
        config.SetName("Mine");
        config.AssignMidiCC(74, 2, 5, false, false);
        mManager.StoreMidiConfig({"Mine", false}, config, false);
        mManager.SetCurrentMidiConfigName({"Mine", false});
        mParam.mMapping.SetRange(0.0f, 100.0f);
        mParam.mMapping.SetPrecision(1);
        mParam.mUnit = "%";
    }
    const MidiAssignmentConfig& Current() const { return mManager.GetCurrentMidiConfig(false); }

    // Declared first so that JUCE is initialised before the other members and shut down after
    // them.
    juce::ScopedJuceInitialiser_GUI mGui;
    ::Talvesk::Test::FakeMidiAssignmentManager mManager;
    ::Talvesk::Test::FakeParameterController mParam{5, nullptr};
};

TEST_F(MidiMinMaxSliderTest, QuantisationRoundsHalfAwayFromZeroInStepsOf127)
{
    // 0.49 x 127 = 62.23 goes down to 62, while 31.75 goes up to 32.
    const std::pair<float, float> cases[] = {
        {0.0f, 0.0f},          {1.0f, 1.0f},
        {0.5f, 64.0f / 127.0f}, // round(63.5) = 64
        {0.49f, 62.0f / 127.0f}, {0.25f, 32.0f / 127.0f}, // 31.75
    };
    for (const auto& [in, out] : cases)
        EXPECT_FLOAT_EQ(MidiMinMaxSlider::Quantise(in), out) << in;
}

TEST_F(MidiMinMaxSliderTest, EachEndStoresItsQuantisedValueAndLabelsTheParameterValue)
{
    MidiMinMaxSlider minimum("Param_5_Min_Slider", mManager, &mParam, 74, 2,
                             MidiMinMaxSlider::kMinimum, false);
    MidiMinMaxSlider maximum("Param_5_Max_Slider", mManager, &mParam, 74, 2,
                             MidiMinMaxSlider::kMaximum, false);
    EXPECT_FLOAT_EQ(minimum.GetValue(), 0.0f);
    EXPECT_FLOAT_EQ(maximum.GetValue(), 1.0f);
    EXPECT_EQ(maximum.GetLabel(), "100.0%");

    // Dragged to the top: 127 stored, the label shows the parameter at its maximum.
    minimum.SetValue(1.0f);
    EXPECT_FLOAT_EQ(Current().GetMidiCCMin(74, 2), 1.0f);
    EXPECT_FLOAT_EQ(Current().GetMidiCCMax(74, 2), 1.0f);
    EXPECT_EQ(minimum.GetLabel(), "100.0%");
    // 0.5 stores 64/127; the minimum stays above the maximum, nothing reorders them.
    maximum.SetValue(0.5f);
    EXPECT_FLOAT_EQ(Current().GetMidiCCMax(74, 2), 64.0f / 127.0f);
    EXPECT_FLOAT_EQ(Current().GetMidiCCMin(74, 2), 1.0f);
    EXPECT_FLOAT_EQ(maximum.GetValue(), 64.0f / 127.0f);
    // 64/127 of the range 0 to 100 is 50.39, shown with one decimal.
    EXPECT_EQ(maximum.GetLabel(), "50.4%");

    // Without a parameter controller: no label.
    MidiMinMaxSlider bare("bare", mManager, nullptr, 74, 2, MidiMinMaxSlider::kMinimum, false);
    EXPECT_EQ(bare.GetLabel(), "");
    // The value comes from the stored entry and needs no parameter controller: it is the 1.0
    // written by the minimum slider above.
    EXPECT_FLOAT_EQ(bare.GetValue(), 1.0f);

    // The entry vanished: the next refresh shows 0 and 1.
    mManager.SetMIDICCAssigned(5, -1, -1, false);
    minimum.RefreshFromModel();
    maximum.RefreshFromModel();
    EXPECT_FLOAT_EQ(minimum.GetValue(), 0.0f);
    EXPECT_FLOAT_EQ(maximum.GetValue(), 1.0f);
}

TEST_F(MidiMinMaxSliderTest, ControllerEditModeEditsTheFallbackEntry)
{
    MidiAssignmentConfig layout;
    layout.SetName("Wistral");
    layout.mFactory = true;
    layout.AssignMidiCC(20, 0, 100, false, false);
    layout.SetMidiCCRange(20, 0, 0.25f, 0.75f);
    mManager.StoreMidiConfig({"Wistral", true}, layout, true);
    mManager.SetCurrentFallbackMidiConfigName("Wistral");
    MidiMinMaxSlider maximum("m", mManager, nullptr, 20, 0, MidiMinMaxSlider::kMaximum, true);
    EXPECT_FLOAT_EQ(maximum.GetValue(), 95.0f / 127.0f); // round(0.75 x 127)
    // 0.3 x 127 = 38.1 is stored as 38. Only the maximum moves: the minimum keeps 32, from 0.25 x
    // 127 = 31.75.
    maximum.SetValue(0.3f);
    EXPECT_FLOAT_EQ(mManager.GetCurrentMidiConfig(true).GetMidiCCMax(20, 0), 38.0f / 127.0f);
    EXPECT_FLOAT_EQ(mManager.GetCurrentMidiConfig(true).GetMidiCCMin(20, 0), 32.0f / 127.0f);
    // Edit mode works on the fallback configuration; the current one, "Mine", must not gain the
    // entry.
    EXPECT_FALSE(Current().HasMidiCCEntry(20, 0));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::MinMaxSliderTest
