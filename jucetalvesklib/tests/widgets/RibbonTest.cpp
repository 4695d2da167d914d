/*
 * Drives a ribbon control with synthetic mouse events and checks the parameter writes and the
 * marker that result, then checks the build errors for its image attribute. The fixture puts one
 * ribbon on a fake controller generator that records calls: Writes() filters that record, while
 * Param() gives the fake controller whose value and log the tests set and read. The hide timer is
 * run by direct calls, so no test waits for real time.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "jucetalvesklib/src/widgets/ParameterControlCreators.h"
#include "jucetalvesklib/src/widgets/Ribbon.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/FakeParameterController.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using ::Talvesk::Test::ControllerCall;
using ::Talvesk::Test::FakeControllerGenerator;

// The drag flag follows from the two positions, so a drag that ends on the press point, such as 5
// to 5, carries false. The ribbon is still expected to write a value for it.
juce::MouseEvent Event(juce::Component& inComponent, float inPressX, float inX)
{
    const juce::Time now;
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {inX, 5.0f}, {},
                            0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &inComponent, &inComponent, now,
                            {inPressX, 5.0f}, now, 1, inX != inPressX);
}

class RibbonTest : public ::testing::Test
{
protected:
    RibbonTest()
    {
        // The tests pass the same id 9 to UpdateViewFromModel(). The ribbon must exist before
        // Param() is used, since at(0) throws while no controller has been made.
        mRibbon = std::make_unique<Ribbon>("R", &mGenerator, 9);
        mRibbon->setSize(200, 20);
        Param().mValue = 0.5f;
        mGenerator.mCalls.clear();
    }
    ::Talvesk::Test::FakeParameterController& Param() { return *mGenerator.mMade.at(0); }
    // The value writes since the last clear.
    std::vector<ControllerCall> Writes() const
    {
        std::vector<ControllerCall> writes;
        for (const ControllerCall& call : mGenerator.mCalls)
            if (call.mWhat == "value")
                writes.push_back(call);
        return writes;
    }

    // Members are destroyed in reverse order: the ribbon goes first, then the generator it was
    // given a pointer to, and JUCE last.
    juce::ScopedJuceInitialiser_GUI mJuce;
    FakeControllerGenerator mGenerator;
    std::unique_ptr<Ribbon> mRibbon;
};

TEST_F(RibbonTest, SlideFromThePressPointWithEdgesSnappedAndValuesInRange)
{
    struct Case
    {
        float mPress;
        float mTo;
        int32_t mZeroPoint;
        // With x held to 0..c, the value is (c + x - zero point) * 0.5 / c, and not below 0.
        // Pressing at 100 and dragging to 150 gives 249 * 0.5 / 199, about 0.626.
        float mValue;
    };
    // W = 200, c = 199; the outer 2 % (4 px) of each side snap to the edges.
    const Case cases[] = {
        {4.0f, 199.0f, 0, 1.0f},
        {5.0f, 5.0f, 5, 0.5f},
        {100.0f, 150.0f, 100, (199.0f + 150.0f - 100.0f) * (0.5f / 199.0f)},
        // Snapped to W: the far left would be -0.5 / c, which stays at 0.
        {196.0f, 0.0f, 200, 0.0f},
        {100.0f, 500.0f, 100, (199.0f + 199.0f - 100.0f) * (0.5f / 199.0f)},
    };
    for (const Case& c : cases)
    {
        // Cleared before the press, so the single write expected after the drag also shows that
        // pressing writes nothing. The release of the previous case would be counted otherwise.
        mGenerator.mCalls.clear();
        mRibbon->mouseDown(Event(*mRibbon, c.mPress, c.mPress));
        EXPECT_EQ(mRibbon->GetPressX(), c.mZeroPoint) << c.mPress;
        mRibbon->mouseDrag(Event(*mRibbon, c.mPress, c.mTo));
        const auto writes = Writes();
        ASSERT_EQ(writes.size(), 1u) << c.mPress;
        EXPECT_FLOAT_EQ(writes[0].mValue, c.mValue) << c.mPress << " -> " << c.mTo;
        EXPECT_TRUE(writes[0].mFlag);
        // The marker follows the pointer, not the value: for 100 to 150 it stands at 150 although
        // the value is only about 0.626.
        EXPECT_EQ(mRibbon->GetMarkerPosition(), std::clamp(static_cast<int32_t>(c.mTo), 0, 199));
        Param().mLog.clear();
        mRibbon->mouseUp(Event(*mRibbon, c.mPress, c.mTo));
        // The centre is written inside the gesture, which the release closes.
        EXPECT_EQ(Param().mLog, (std::vector<std::string>{"value 0.5", "end"}));
        EXPECT_EQ(Param().mOpenGestures, 0);
    }
}

TEST_F(RibbonTest, ReleaseReturnsToTheCentreAndTheMarkerHidesOnceTheValueIsBack)
{
    mRibbon->mouseDown(Event(*mRibbon, 60.0f, 60.0f));
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(mRibbon->IsMarkerVisible());
    mRibbon->mouseUp(Event(*mRibbon, 60.0f, 60.0f));
    // Released without a drag: 0.5 is written anyway, without notification.
    const auto writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_FLOAT_EQ(writes[0].mValue, 0.5f);
    EXPECT_FALSE(writes[0].mFlag);
    EXPECT_TRUE(mRibbon->IsHideTimerRunning());
    // The marker waits at the press point although the value is already back at 0.5.
    EXPECT_EQ(mRibbon->GetMarkerPosition(), 60);

    // The host holds the value away from the centre: the marker stays, at the value.
    Param().mValue = 0.75f;
    mRibbon->UpdateViewFromModel(9);
    mRibbon->RunHideTimer();
    EXPECT_TRUE(mRibbon->IsMarkerVisible());
    // 199 * 0.75 is 149.25, which the cast cuts to pixel 149.
    EXPECT_EQ(mRibbon->GetMarkerPosition(), static_cast<int32_t>(199.0f * 0.75f));

    // Back at the centre: hidden one timer step later.
    Param().mValue = 0.5f;
    mRibbon->UpdateViewFromModel(9);
    EXPECT_TRUE(mRibbon->IsHideTimerRunning());
    EXPECT_TRUE(mRibbon->IsMarkerVisible());
    mRibbon->RunHideTimer();
    EXPECT_FALSE(mRibbon->IsMarkerVisible());
    EXPECT_EQ(mRibbon->GetPressX(), -1);
    EXPECT_FALSE(mRibbon->IsHideTimerRunning());
}

TEST_F(RibbonTest, TimerWhilePressedKeepsTheMarker)
{
    mRibbon->mouseDown(Event(*mRibbon, 60.0f, 60.0f));
    mRibbon->RunHideTimer();
    EXPECT_TRUE(mRibbon->IsMarkerVisible());
    // A drag without a press (the press went to another component) writes nothing.
    mRibbon->mouseUp(Event(*mRibbon, 60.0f, 60.0f));
    // Drops the write made by the release, which would hide whether the drag wrote anything.
    mGenerator.mCalls.clear();
    mRibbon->mouseDrag(Event(*mRibbon, 60.0f, 90.0f));
    EXPECT_TRUE(Writes().empty());
}

using DeclarativeUI::Components;
using DeclarativeUI::Description;
using DeclarativeUI::UIBuilderRig;

TEST(RibbonBuildTest, TheImageIsRequiredAndMustExist)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    RegisterParameterControlCreators();
    const std::pair<std::string, std::string> errors[] = {
        {"", "Attribute (image) required not defined"},
        {"image=\"nope.png\"", "Can't find image nope.png for ribbon R"},
    };
    for (const auto& [attributes, message] : errors)
    {
        UIBuilderRig rig;
        // The parameter exists, so the image is what makes the build fail.
        rig.mGenerator.mParams[1] = {"Bend", {}, 0, 0.5f};
        EXPECT_FALSE(rig.BuildText(Description(Components(
            "<ribbon title=\"R\" x=\"0\" y=\"0\" w=\"50\" h=\"10\" param=\"Bend\" " + attributes +
            "/>"))));
        EXPECT_THAT(rig.mBuilder->GetLastError(), ::testing::HasSubstr(message)) << attributes;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
