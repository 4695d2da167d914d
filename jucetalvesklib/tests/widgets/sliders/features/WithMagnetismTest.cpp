/*
 * Checks how a slider with magnet zones maps pointer travel to values. A zone is a stretch of
 * travel with a value range; where both ends of that range are equal, the value holds still while
 * the pointer crosses it, which makes the magnet. The tests go from building zones out of XML,
 * through dragging, wheel steps and zone texts, to magnetism combined with discretization, a fader
 * and a switch. Several call the feature's methods by qualified name or set its drag state
 * directly, to look at one step without the rest of the mouse handling.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithMagnetism.h"

#include "jucetalvesklib/src/widgets/sliders/features/WithDiscretization.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithFader.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithSwitch.h"
#include "jucetalvesklib/tests/widgets/sliders/features/FeatureTestRig.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using Magnetic = TestBar<WithMagnetism>;

// Children go in as raw text, so a case can combine or leave out zones freely, including sets that
// creation has to refuse.
std::string WithMagnetismElement(const std::string& inChildren, const std::string& inAttributes = "")
{
    return "<s param='5' " + inAttributes + ">" + inChildren + "</s>";
}

TEST_F(FeatureTest, MagnetismConfigurationErrors)
{
    struct Case
    {
        std::string mChildren;
        std::string mError;
    };
    // A zone with equal from and to leaves no travel to cross, so it can hold a single value, as
    // the accepted one at 0.2 does, but not a range. For magnet-values exactly one of the two
    // attributes is allowed: neither and both give the same message.
    const Case cases[] = {
        {"<magnet-values norm-values='0.5'/><zone val-to='1'/>",
         "(fader1) WithMagnetism: <zone> and <magnet-values> are exclusive."},
        {"", "(fader1) WithMagnetism: need at least one <zone>."},
        {"<zone val='0.5'/>", "(fader1) WithMagnetism: zones with val or mapped-val must have a "
                              "size or from/to attributes"},
        {"<zone val-from='0.2' val-to='0.4' from='0.5' to='0.5'/>",
         "(fader1) WithMagnetism: punctual zone can't have a val-from and a val-to"},
        {"<zone val-to='0.5' from='0.6' to='0.4'/>",
         "(fader1) WithMagnetism: zone attribute 'to' must be greater than attribute 'from'."},
        {"<zone val-to='0.5' skip-at-drag-start='1'/>",
         "(fader1) WithMagnetism: skip-at-drag-start is only for zones with a single 'val'."},
        {"<magnet-values/>",
         "(fader1) magnet-values: needs either norm-values or mapped-values attribute."},
        {"<magnet-values norm-values='0.5' mapped-values='0.5'/>",
         "(fader1) magnet-values: needs either norm-values or mapped-values attribute."},
        {"<zone val='0.5' from='0.2' to='0.2'/>", ""},
        {"<zone val='0.5' size='0.1' skip-at-drag-start='1'/>", ""},
    };
    for (const Case& c : cases)
    {
        const std::string error = CreationError<Magnetic>(WithMagnetismElement(c.mChildren));
        if (c.mError.empty())
            EXPECT_EQ(error, "") << c.mChildren;
        else
            EXPECT_TRUE(StartsWith(error, c.mError)) << c.mChildren;
    }
}

TEST_F(FeatureTest, MagnetismBuildsZones)
{
    struct Case
    {
        std::string mChildren;
        std::string mAttributes;
        std::vector<MagnetZone> mZones;
    };
    // Two dead zones of the default 0.1 lengthen the travel from 1 to 1.2, and normalize-drag
    // squeezes it back to 1 with this factor. It applies to the from and to of a zone, not to its
    // values.
    const float k = 1.0f / 1.2f;
    // A magnet list becomes alternating moving and still zones: the value reaches 0.25 at travel
    // 0.25, holds until 0.35, then goes on to 0.5 at 0.6. Still zones made this way are skipped at
    // drag start; a written zone without the attribute is not. A written zone without 'from'
    // starts where the one before ended, in travel and in value: after sizes 0.5 and 0.2 the third
    // begins at travel 0.7 with value 0.7.
    const Case cases[] = {
        {"<magnet-values norm-values='0.25,0.5'/>",
         "",
         {{0.0f, 0.25f, 0.0f, 0.25f, false, ""},
          {0.25f, 0.35f, 0.25f, 0.25f, true, ""},
          {0.35f, 0.6f, 0.25f, 0.5f, false, ""},
          {0.6f, 0.7f, 0.5f, 0.5f, true, ""},
          {0.7f, 1.2f, 0.5f, 1.0f, false, ""}}},
        {"<magnet-values norm-values='0.25,0.5'/>",
         "normalize-drag='1'",
         {{0.0f, 0.25f * k, 0.0f, 0.25f, false, ""},
          {0.25f * k, 0.35f * k, 0.25f, 0.25f, true, ""},
          {0.35f * k, 0.6f * k, 0.25f, 0.5f, false, ""},
          {0.6f * k, 0.7f * k, 0.5f, 0.5f, true, ""},
          {0.7f * k, 1.0f, 0.5f, 1.0f, false, ""}}},
        // Magnets at the ends or repeated give no dead zone; a trailing comma no item.
        {"<magnet-values norm-values='0,0.5,0.5,1,' dead-zone-size='0.2'/>",
         "",
         {{0.0f, 0.5f, 0.0f, 0.5f, false, ""},
          {0.5f, 0.7f, 0.5f, 0.5f, true, ""},
          {0.7f, 1.2f, 0.5f, 1.0f, false, ""}}},
        // Tooltips: the last magnet's carries on after it; "a" is not carried.
        {"<magnet-values norm-values='0.5' tooltip='b'/><magnet-values norm-values='0.25' "
         "tooltip='a'/>",
         "",
         {{0.0f, 0.25f, 0.0f, 0.25f, false, "a"},
          {0.25f, 0.35f, 0.25f, 0.25f, true, "a"},
          {0.35f, 0.6f, 0.25f, 0.5f, false, "b"},
          {0.6f, 0.7f, 0.5f, 0.5f, true, "b"},
          {0.7f, 1.2f, 0.5f, 1.0f, false, "b"}}},
        {"<zone val-to='0.4' size='0.5'/><zone val='0.7' size='0.2'/><zone val-to='1'/>",
         "",
         {{0.0f, 0.5f, 0.0f, 0.4f, false, ""},
          {0.5f, 0.7f, 0.7f, 0.7f, false, ""},
          {0.7f, 1.0f, 0.7f, 1.0f, false, ""}}},
        // Sorted by from, then to.
        {"<zone val='0.9' from='0.5' to='0.6'/><zone val='0.1' from='0' to='0.2'/>",
         "",
         {{0.0f, 0.2f, 0.1f, 0.1f, false, ""}, {0.5f, 0.6f, 0.9f, 0.9f, false, ""}}},
        // Zones written by a loop.
        {"<for src='i' from='0' to='1'><zone val='0.5*i' from='i' to='i+0.5'/></for>",
         "",
         {{0.0f, 0.5f, 0.0f, 0.0f, false, ""}, {1.0f, 1.5f, 0.5f, 0.5f, false, ""}}},
        // A travel of length 0 is not stretched.
        {"<zone val='0.5' from='0' to='0'/>", "normalize-drag='1'", {{0.0f, 0.0f, 0.5f, 0.5f, false, ""}}},
    };
    for (const Case& c : cases)
    {
        auto slider = Make<Magnetic>(WithMagnetismElement(c.mChildren, c.mAttributes));
        // Has to stop on a different count, because the loop below indexes both lists by the
        // expected size.
        ASSERT_EQ(slider->mZones.size(), c.mZones.size()) << c.mChildren;
        for (size_t i = 0; i < c.mZones.size(); ++i)
        {
            const MagnetZone& got = slider->mZones[i];
            const MagnetZone& want = c.mZones[i];
            EXPECT_NEAR(got.mFrom, want.mFrom, 1e-5f) << c.mChildren << " zone " << i;
            EXPECT_NEAR(got.mTo, want.mTo, 1e-5f) << c.mChildren << " zone " << i;
            EXPECT_NEAR(got.mValueFrom, want.mValueFrom, 1e-5f) << c.mChildren << " zone " << i;
            EXPECT_NEAR(got.mValueTo, want.mValueTo, 1e-5f) << c.mChildren << " zone " << i;
            EXPECT_EQ(got.mSkipAtDragStart, want.mSkipAtDragStart) << c.mChildren << " zone " << i;
            EXPECT_EQ(got.mTooltip, want.mTooltip) << c.mChildren << " zone " << i;
        }
        const bool anyTooltip = c.mChildren.find("tooltip") != std::string::npos;
        // A single zone with a tooltip is enough to turn the slider's own tooltip off. Whether the
        // case has one is read from its markup.
        EXPECT_EQ(slider->mSliderTooltip, !anyTooltip) << c.mChildren;
    }
}

// The base value is turned into its place on the travel, the delta is added there, and the sum is
// turned back into a value. Base 0.25 plus 0.5 ends at travel 0.75, which is 0.05 into the last
// zone, so the value is 0.55. A base of 0.5 fits the whole magnet and is put at its middle, 0.6:
// +0.05 stays inside, +0.15 comes out at 0.55.
TEST_F(FeatureTest, MagnetismDragMapping)
{
    struct Case
    {
        std::string mAttributes;
        float mBase;
        float mDelta;
        bool mArmed;
        bool mJustLeft;
        int32_t mParamId;
        float mExpected;
        bool mReset;
    };
    // Zones: [0, 0.5] values 0..0.5, [0.5, 0.7] magnet 0.5 skipped at drag start, [0.7, 1.2]
    // values 0.5..1.
    const Case cases[] = {
        {"", 0.25f, 0.1f, false, false, 5, 0.35f, false},
        {"", 0.25f, 0.3f, false, false, 5, 0.5f, false},
        {"", 0.25f, 0.5f, false, false, 5, 0.55f, false},
        // From the magnet's middle: half the dead zone before the value moves.
        {"", 0.5f, 0.05f, false, false, 5, 0.5f, false},
        {"", 0.5f, 0.15f, false, false, 5, 0.55f, false},
        {"", 0.5f, -0.15f, false, false, 5, 0.45f, false},
        // A drag starting on it leaves from the edge in the drag's direction.
        {"", 0.5f, 0.01f, true, false, 5, 0.51f, false},
        {"", 0.5f, -0.01f, true, false, 5, 0.49f, false},
        {"", 0.5f, 0.01f, false, true, 5, 0.51f, true},
        {"", 0.9f, 0.2f, false, false, 5, 1.3f, false},
        {"value-wrap='1'", 0.9f, 0.2f, false, false, 5, 0.1f, false},
        {"value-wrap='1'", 0.1f, -0.2f, false, false, 5, 0.9f, false},
        {"", 0.25f, 0.1f, false, false, 6, -1.0f, false},
    };
    // Value 0.9 lies at travel 1.1, so +0.2 makes 1.3, past the end at 1.2. Without value-wrap
    // that travel is returned unclamped; with it, 1.2 is taken off and travel 0.1 gives value 0.1.
    // Downwards, 0.1 - 0.2 = -0.1 comes round to travel 1.1, value 0.9. For parameter 6, which is
    // not the main one, -1 means that the feature has no answer.
    for (const Case& c : cases)
    {
        auto slider = Make<Magnetic>(
            WithMagnetismElement("<magnet-values norm-values='0.5' dead-zone-size='0.2'/>", c.mAttributes));
        // The drag flags are set by hand in place of the mouse events that maintain them. With
        // either one, +0.01 starts from the magnet's upper edge: travel 0.71 gives 0.51. mJustLeft
        // also asks the caller to take a new reference.
        slider->mArmed = c.mArmed;
        slider->mJustLeft = c.mJustLeft;
        const DraggedValue dragged =
            slider->WithMagnetism::ComputeDraggedValue(c.mBase, c.mDelta, c.mParamId);
        EXPECT_NEAR(dragged.mValue, c.mExpected, 1e-5f)
            << c.mAttributes << " " << c.mBase << " + " << c.mDelta;
        EXPECT_EQ(dragged.mResetReference, c.mReset) << c.mBase << " + " << c.mDelta;
    }
}

// mArmed holds from the press until a drag event finds a value other than the one at the start.
// mJustLeft is then true for one drag event and cleared by the next. The press returns false, so
// the feature watches it without claiming it.
TEST_F(FeatureTest, MagnetismTracksTheDragStart)
{
    mGenerator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = 0.5f; };
    auto slider = Make<Magnetic>(WithMagnetismElement("<magnet-values norm-values='0.5'/>"));
    const juce::MouseEvent event = Event(*slider, {10.0f, 50.0f});
    int32_t id = 5;
    EXPECT_FALSE(slider->WithMagnetism::HandleMouseEvent(kSliderMouseDown, event, id));
    EXPECT_TRUE(slider->mArmed);
    EXPECT_FLOAT_EQ(slider->mDragStartValue, 0.5f);
    slider->WithMagnetism::HandleMouseEvent(kSliderMouseDrag, event, id);
    EXPECT_TRUE(slider->mArmed);
    EXPECT_FALSE(slider->mJustLeft);
    // Stands for a value written by the drag between two events.
    mGenerator.Param(0).mValue = 0.6f;
    slider->WithMagnetism::HandleMouseEvent(kSliderMouseDrag, event, id);
    EXPECT_FALSE(slider->mArmed);
    EXPECT_TRUE(slider->mJustLeft);
    slider->WithMagnetism::HandleMouseEvent(kSliderMouseDrag, event, id);
    EXPECT_FALSE(slider->mJustLeft);
    int32_t other = 6;
    // A drag of another parameter drops the tracked start; -1 lies outside the value range and so
    // can't equal a real one.
    slider->WithMagnetism::HandleMouseEvent(kSliderMouseDrag, event, other);
    EXPECT_FLOAT_EQ(slider->mDragStartValue, -1.0f);
}

// The wheel jumps only where the neighbouring zone's value is apart from the current one. The
// values 0.2 and 0.6 of the second set don't touch, so one notch up from 0.2 lands on 0.6. When
// the result is false, the parameter has to be untouched, or a step applied afterwards would come
// on top of a jump.
TEST_F(FeatureTest, MagnetismWheelJumpsBetweenZones)
{
    struct Case
    {
        std::string mChildren;
        float mPosition;
        float mDeltaY;
        bool mReversed;
        bool mInertial;
        bool mConsumed;
        float mAfter;
    };
    const std::string magnets = "<magnet-values norm-values='0.25,0.5'/>";
    const std::string gaps = "<zone val='0.2' from='0' to='0.1'/><zone val='0.6' from='0.3' to='0.4'/>";
    // A reversed wheel flips the sign, so -1 counts as up: 0.2 goes to 0.6, while at 0.6 no zone
    // follows and the event is consumed without a change. Inertial movement and a delta of 0 are
    // neither used nor consumed.
    const Case cases[] = {
        // Neighbours start and end at the magnet's value: the slider's own step applies.
        {magnets, 0.25f, 1.0f, false, false, false, 0.25f},
        {magnets, 0.5f, -1.0f, false, false, false, 0.5f},
        {magnets, 0.3f, 1.0f, false, false, false, 0.3f},
        // At the top of the last zone: consumed, nothing changes.
        {magnets, 1.0f, 1.0f, false, false, true, 1.0f},
        {gaps, 0.2f, 1.0f, false, false, true, 0.6f},
        {gaps, 0.6f, -1.0f, false, false, true, 0.2f},
        {gaps, 0.6f, -1.0f, true, false, true, 0.6f},
        {gaps, 0.2f, -1.0f, true, false, true, 0.6f},
        {gaps, 0.2f, 1.0f, false, true, false, 0.2f},
        {gaps, 0.2f, 0.0f, false, false, false, 0.2f},
    };
    for (const Case& c : cases)
    {
        mGenerator.mSetup = [&c](SliderParam& ioParam) { ioParam.mValue = c.mPosition; };
        auto slider = Make<Magnetic>(WithMagnetismElement(c.mChildren));
        int32_t id = 5;
        const bool consumed = slider->WithMagnetism::HandleMouseWheel(
            Event(*slider, {10.0f, 50.0f}), Wheel(c.mDeltaY, false, c.mReversed, c.mInertial), id);
        EXPECT_EQ(consumed, c.mConsumed) << c.mChildren << " at " << c.mPosition;
        // The generator keeps the parameters of earlier passes, so the last one is that of the
        // slider made in this pass.
        EXPECT_NEAR(mGenerator.Param(mGenerator.mMade.size() - 1).mValue, c.mAfter, 1e-5f)
            << c.mChildren << " at " << c.mPosition << " dy " << c.mDeltaY;
    }
}

// Braces hold an expression, with the number of decimals after the colon and two when none is
// given: nval*100:1 at 0.25 gives 25.0. nval is the normalized value; zval is the progress through
// the zone's values, so 0.125 in a zone from 0 to 0.25 gives 0.50. A brace that is not closed is
// shown as written, while a broken expression such as nval+ yields no text at all.
TEST_F(FeatureTest, MagnetismZoneTexts)
{
    struct Case
    {
        std::string mTooltip;
        float mPosition;
        std::vector<std::string> mTexts;
    };
    const Case cases[] = {
        {"{nval*100:1} %", 0.25f, {"25.0 %"}},
        {"{nval:2}-{nval*2:2}", 0.25f, {"0.25-0.50"}},
        {"a {nval", 0.25f, {"a {nval"}},
        {"{zval:2}", 0.125f, {"0.50"}},
        {"{nval+}", 0.25f, {}},
        {"{nval*100:0}%", 0.25f, {"25%"}},
    };
    for (const Case& c : cases)
    {
        mGenerator.mSetup = [&c](SliderParam& ioParam) { ioParam.mValue = c.mPosition; };
        auto slider = Make<Magnetic>(WithMagnetismElement("<zone val-to='0.25' tooltip='" + c.mTooltip +
                                             "'/><zone val='0.5' size='0.1' tooltip='{zval}'/>"
                                             "<zone val-to='1'/>"));
        std::vector<UI::ParamDisplayInfo> infos;
        slider->GetParamDisplayInfos(infos);
        std::vector<std::string> texts;
        for (const UI::ParamDisplayInfo& info : infos)
            texts.push_back(info.mValueText);
        EXPECT_EQ(texts, c.mTexts) << c.mTooltip;
        for (const UI::ParamDisplayInfo& info : infos)
        {
            EXPECT_EQ(info.mParamId, 5);
        }
    }
    // In a magnet zval is 1; a zone without text shows nothing while zone texts exist.
    mGenerator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = 0.5f; };
    // Value 0.5 ends the first zone, fills the magnet and starts the last zone. The text expected
    // below is the magnet's, so the magnet wins over both neighbours.
    auto slider = Make<Magnetic>(WithMagnetismElement("<zone val-to='0.5'/><zone val='0.5' size='0.1' "
                                         "tooltip='{zval}'/><zone val-to='1'/>"));
    std::vector<UI::ParamDisplayInfo> infos;
    slider->GetParamDisplayInfos(infos);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].mValueText, "1.00");
    mGenerator.Param(mGenerator.mMade.size() - 1).mValue = 0.75f;
    // Emptied so that the entry from the first call can't be taken for a new one.
    infos.clear();
    slider->GetParamDisplayInfos(infos);
    EXPECT_TRUE(infos.empty());
}
// The -1 from magnetism for a parameter other than the main one hands the question on to
// discretization. Five steps lie 0.25 apart, so for parameter 6 a sum of 0.35 snaps to 0.25 and
// 0.4 snaps to 0.5. For parameter 5 the 0.35 stays between the steps.
TEST_F(FeatureTest, MagnetismDecidesBeforeDiscretization)
{
    using MagneticSteps = TestBar<WithMagnetism, WithDiscretization>;
    auto slider = Make<MagneticSteps>(
        "<s param='5' steps='5' mapping-min='0' mapping-max='100'>"
        "<multiple_params title='other' param='6'/>"
        "<magnet-values norm-values='0.5' dead-zone-size='0.2'/></s>");
    // The main parameter: the magnet's value, not a step.
    EXPECT_NEAR(slider->ComputeDraggedValue(0.25f, 0.1f, 5).mValue, 0.35f, 1e-5f);
    EXPECT_NEAR(slider->ComputeDraggedValue(0.25f, 0.3f, 5).mValue, 0.5f, 1e-5f);
    // Another parameter: the magnet has no opinion and the steps apply.
    const DraggedValue other = slider->ComputeDraggedValue(0.25f, 0.1f, 6);
    EXPECT_NEAR(other.mValue, 0.25f, 1e-5f);
    EXPECT_FALSE(other.mResetReference);
    EXPECT_NEAR(slider->ComputeDraggedValue(0.3f, 0.1f, 6).mValue, 0.5f, 1e-5f);
}
// Each gesture begun on either parameter has to be ended by the release, whichever feature began
// it; a host would otherwise go on treating the parameter as held.
TEST_F(FeatureTest, MagneticFaderSwitchKeepsGesturesBalanced)
{
    using MagneticFaderSwitch = TestBar<WithMagnetism, WithFader, WithSwitch>;
    struct Case
    {
        float mPressY;
        float mReleaseY;
    };
    // The handle at 0.5 covers rows 45 to 54: a press at 10 jumps, one at 50 drags through the
    // magnet at 0.5; a release at the bottom goes past the end of the travel.
    const Case cases[] = {{10.0f, 10.0f}, {50.0f, 50.0f}, {50.0f, 20.0f}, {10.0f, 80.0f},
                          {50.0f, 140.0f}};
    for (const Case& c : cases)
    {
        mGenerator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = 0.5f; };
        auto slider = Make<MagneticFaderSwitch>(
            "<s param='5' fader-size='10'><multiple_params title='Switch' param='6'/>"
            "<magnet-values norm-values='0.5'/></s>");
        RecordingWarp warp;
        slider->SetPointerWarp(warp);
        const juce::Point<float> press(10.0f, c.mPressY);
        const juce::Point<float> release(10.0f, c.mReleaseY);
        slider->mouseDown(Event(*slider, press, press, kLeft));
        // Without movement no drag event is sent, so these cases are plain clicks of press and
        // release.
        if (release != press)
            slider->mouseDrag(Event(*slider, release, press, kLeft));
        slider->mouseUp(Event(*slider, release, press, kLeft));
        // Goes over the parameters of earlier passes as well, since the generator still holds
        // them.
        for (auto* made : mGenerator.mMade)
        {
            EXPECT_EQ(made->mOpenGestures, 0)
                << "param " << made->mParamId << " press " << c.mPressY << " release "
                << c.mReleaseY;
        }
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
