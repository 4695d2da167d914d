/*
 * Checks two controls that map a pin's position inside an area to an X and a Y parameter: a pad
 * that moves its pin to the pointer, and a pin that is dragged by itself. Synthetic mouse events
 * go in, and the results are read from the pin's position, from the generator's list of calls and
 * from each fake controller's gesture log. The pin's top left corner travels over the area less
 * the pin's own size, with Y growing upwards, so a 20 x 10 pin in a 200 x 100 area has 180 x 90
 * pixels to move in. The last test builds both controls from XML and reads the errors for
 * incomplete or malformed descriptions.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "jucetalvesklib/src/widgets/ParameterControlCreators.h"
#include "jucetalvesklib/src/widgets/XYPad.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/FakeParameterController.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Test::ControllerCall;
using Test::FakeControllerGenerator;
using Test::FakeParameterController;

// Both points are relative to inComponent. The event counts as a drag as soon as inAt differs from
// inPress, so a press or a plain release passes the same point twice. No modifier or button flags
// are set.
juce::MouseEvent XYPadEvent(juce::Component& inComponent, juce::Point<float> inPress,
                       juce::Point<float> inAt, int inClicks = 1)
{
    const juce::Time now;
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), inAt, {}, 0.0f,
                            0.0f, 0.0f, 0.0f, 0.0f, &inComponent, &inComponent, now, inPress, now,
                            inClicks, inAt != inPress);
}

// Binds the ids to the roles in order. There may be fewer ids than roles, but not more, since the
// titles are copied from the first mIds.size() role names: ids {1, 2} with three pad roles give
// titles for X and Y and leave the lock unbound.
UI::ParamRoleDescription Params(FakeControllerGenerator& ioGenerator,
                                const std::vector<std::string>& inRoles,
                                std::vector<int32_t> inIds)
{
    UI::ParamRoleDescription description;
    description.mRoleNames = inRoles;
    description.mIds = std::move(inIds);
    description.mTitles.assign(inRoles.begin(),
                               inRoles.begin() + static_cast<std::ptrdiff_t>(description.mIds.size()));
    description.mGenerator = &ioGenerator;
    return description;
}

class XYPadTest : public ::testing::Test
{
protected:
    // A pad of 200 x 100 with a pin of 20 x 10.
    XYPad& MakePad(std::vector<int32_t> inIds, int inWidth = 200)
    {
        // The old pad is destroyed before the list of controllers is emptied. After that Param(0)
        // is the new pad's X again. The recorded calls in mCalls are kept.
        mPad.reset();
        mGenerator.mMade.clear();
        mPad = std::make_unique<XYPad>(
            "P", Params(mGenerator, {"XYPad X", "XYPad Y", "XYPad Lock"}, std::move(inIds)));
        mPad->setSize(inWidth, 100);
        // The pad looks for its pin under its own title followed by " Pin", here "P Pin".
        auto pin = std::make_unique<UI::SmartComponent>("P Pin");
        pin->setSize(20, 10);
        mPad->addAndMakeVisible(pin.get());
        // AddChild takes over ownership, so the pointer is released only here, after its last use
        // through the unique_ptr. The caller still has to run UpdateAfterChildrenLoading, which
        // lets a test set options before it.
        mPad->AddChild(pin.release());
        return *mPad;
    }
    // The index is the order of creation, not the parameter id: Param(2) is the lock with id 3. A
    // wrong index throws instead of reading past the end.
    FakeParameterController& Param(size_t inIndex) { return *mGenerator.mMade.at(inIndex); }
    // Copies the value writes in the order they were made, X before Y for a pad, and drops the
    // other kinds of call.
    std::vector<ControllerCall> Writes() const
    {
        std::vector<ControllerCall> writes;
        for (const ControllerCall& call : mGenerator.mCalls)
            if (call.mWhat == "value")
                writes.push_back(call);
        return writes;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    FakeControllerGenerator mGenerator;
    // Destroyed before the generator its parameters come from, and before JUCE shuts down.
    std::unique_ptr<XYPad> mPad;
};

// X is (x - 10) / 180 and Y is 1 - (y - 5) / 90, both clamped to 0..1. A press at (28, 86) gives
// 18 / 180 = 0.1 and 1 - 81 / 90 = 0.1, with the pin at (18, 81). At (9, 96) both fall just
// outside the range and become 0.
TEST_F(XYPadTest, PressPutsThePinCentreUnderThePointerWithinTheArea)
{
    XYPad& pad = MakePad({1, 2});
    pad.UpdateAfterChildrenLoading();
    struct Case
    {
        juce::Point<float> mAt;
        float mX;
        float mY;
        juce::Point<int> mPin;
    };
    // Half a pin (10 x 5) from an edge is the edge value.
    const Case cases[] = {
        {{9.0f, 96.0f}, 0.0f, 0.0f, {0, 90}},
        {{195.0f, 2.0f}, 1.0f, 1.0f, {180, 0}},
        {{100.0f, 50.0f}, 0.5f, 0.5f, {90, 45}},
        {{28.0f, 86.0f}, 0.1f, 0.1f, {18, 81}},
    };
    for (const Case& c : cases)
    {
        // Only the calls are cleared for each case; the gesture logs keep growing and are checked
        // after the loop.
        mGenerator.mCalls.clear();
        pad.mouseDown(XYPadEvent(pad, c.mAt, c.mAt));
        const auto writes = Writes();
        ASSERT_EQ(writes.size(), 2u);
        EXPECT_NEAR(writes[0].mValue, c.mX, 1e-6) << c.mAt.toString();
        EXPECT_NEAR(writes[1].mValue, c.mY, 1e-6) << c.mAt.toString();
        // Notified, so the host and the other views follow the drag.
        EXPECT_TRUE(writes[0].mFlag && writes[1].mFlag);
        EXPECT_EQ(pad.GetPin()->getPosition(), c.mPin) << c.mAt.toString();
        pad.mouseUp(XYPadEvent(pad, c.mAt, c.mAt));
    }
    // Each press and release is one gesture on both parameters, around the writes.
    for (size_t i = 0; i < 2; ++i)
    {
        const auto& log = Param(i).mLog;
        // Three entries for each case, begin, write and end, so 12 for the four presses.
        ASSERT_EQ(log.size(), 3u * std::size(cases));
        for (size_t k = 0; k < std::size(cases); ++k)
        {
            EXPECT_EQ(log[3 * k], "begin");
            EXPECT_EQ(log[3 * k + 2], "end");
        }
        EXPECT_EQ(Param(i).mOpenGestures, 0);
    }
}

// A pad of 20 with a pin of 20 leaves a travel of zero to divide by, which has to give 0. The
// height is unaffected: 1 - (50 - 5) / 90 = 0.5.
TEST_F(XYPadTest, AreaNoWiderThanThePinGivesZeroNotNaN)
{
    XYPad& pad = MakePad({1, 2}, 20);
    pad.UpdateAfterChildrenLoading();
    // Neither result can be -1, so an output left unwritten would show.
    float x = -1.0f;
    float y = -1.0f;
    pad.PositionToValues(15.0f, 50.0f, x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_NEAR(y, 0.5f, 1e-6);
}

TEST_F(XYPadTest, LockDecidesThePinOnlyWithoutForceLock)
{
    {
        // The default force-lock shows the pin whatever the lock says.
        XYPad& pad = MakePad({1, 2, 3});
        pad.UpdateAfterChildrenLoading();
        pad.UpdateViewFromModel(3);
        EXPECT_TRUE(pad.GetPin()->isVisible());
    }
    {
        XYPad& pad = MakePad({1, 2, 3});
        // Without force-lock the pin follows the lock parameter: while that is 0 the pin shows
        // only during a press, and at 1 it stays after the release.
        pad.SetForceLock(false);
        pad.UpdateAfterChildrenLoading();
        EXPECT_FALSE(pad.GetPin()->isVisible());
        const juce::Point<float> at(50.0f, 50.0f);
        pad.mouseDown(XYPadEvent(pad, at, at));
        EXPECT_TRUE(pad.GetPin()->isVisible());
        pad.mouseUp(XYPadEvent(pad, at, at));
        EXPECT_FALSE(pad.GetPin()->isVisible());
        Param(2).mValue = 1.0f;
        pad.UpdateViewFromModel(3);
        EXPECT_TRUE(pad.GetPin()->isVisible());
        pad.mouseDown(XYPadEvent(pad, at, at));
        pad.mouseUp(XYPadEvent(pad, at, at));
        EXPECT_TRUE(pad.GetPin()->isVisible());
    }
    {
        // With no lock parameter bound there is nothing to hide the pin, so it stays visible after
        // the release even with force-lock off.
        XYPad& pad = MakePad({1, 2});
        pad.UpdateAfterChildrenLoading();
        pad.SetForceLock(false);
        const juce::Point<float> at(50.0f, 50.0f);
        pad.mouseDown(XYPadEvent(pad, at, at));
        pad.mouseUp(XYPadEvent(pad, at, at));
        EXPECT_TRUE(pad.GetPin()->isVisible());
    }
}

TEST_F(XYPadTest, WithoutJumpOnlyAPressOnThePinDrags)
{
    XYPad& pad = MakePad({1, 2});
    pad.SetJumpToMouse(false);
    pad.UpdateAfterChildrenLoading();
    // Values 0, 0: the pin sits at (0, 90).
    const juce::Point<float> outside(150.0f, 20.0f);
    // A press that misses the pin starts no gesture, and the drag that follows is ignored as well,
    // even if it were to cross the pin.
    pad.mouseDown(XYPadEvent(pad, outside, outside));
    pad.mouseDrag(XYPadEvent(pad, outside, {160.0f, 30.0f}));
    pad.mouseUp(XYPadEvent(pad, outside, {160.0f, 30.0f}));
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(Param(0).mLog.empty());
    const juce::Point<float> onPin(5.0f, 95.0f);
    pad.mouseDown(XYPadEvent(pad, onPin, onPin));
    EXPECT_TRUE(Writes().empty());
    // The drag centres the pin under the pointer, (100 - 10) / 180 = 0.5. Keeping the 5 pixel
    // offset of the grab would give 95 / 180, about 0.53.
    pad.mouseDrag(XYPadEvent(pad, onPin, {100.0f, 50.0f}));
    const auto writes = Writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_NEAR(writes[0].mValue, 0.5f, 1e-6);
    pad.mouseUp(XYPadEvent(pad, onPin, {100.0f, 50.0f}));
}

// The pin is tested without a pad, in a plain component of 200 x 100. The area only displays it;
// the fixture owns it and destroys it before the area.
class XYParameterPinTest : public ::testing::Test
{
protected:
    XYParameterPinTest()
    {
        mArea.setSize(200, 100);
        mPin = std::make_unique<XYParameterPin>("Pin", Params(mGenerator, {"X", "Y"}, {1, 2}));
        mPin->setSize(20, 10);
        mArea.addAndMakeVisible(mPin.get());
    }
    FakeParameterController& Param(size_t inIndex) { return *mGenerator.mMade.at(inIndex); }

    juce::ScopedJuceInitialiser_GUI mJuce;
    FakeControllerGenerator mGenerator;
    UI::SmartComponent mArea{"Area"};
    std::unique_ptr<XYParameterPin> mPin;
};

TEST_F(XYParameterPinTest, ValueChangesGlideIn20msStepsAndTheFirstPlacementIsImmediate)
{
    mPin->SetGlideTime(100);
    Param(0).mValue = 0.5f;
    Param(1).mValue = 0.5f;
    // The first update places the pin at once despite the glide time, so a newly shown pin does
    // not slide in from the corner.
    mPin->UpdateViewFromModel(1);
    EXPECT_EQ(mPin->getPosition(), juce::Point<int>(90, 45));
    EXPECT_FALSE(mPin->IsGliding());

    Param(0).mValue = 1.0f;
    Param(1).mValue = 0.0f;
    // One update for parameter 1 covers both axes: the pin also heads for the new Y, although no
    // update is sent for parameter 2.
    mPin->UpdateViewFromModel(1);
    EXPECT_TRUE(mPin->IsGliding());
    EXPECT_EQ(mPin->getPosition(), juce::Point<int>(90, 45));
    // Times are counted from the recorded start and passed in, so the steps do not depend on the
    // real clock. At 20 of 100 ms a fifth of the way is done: 90 + 90 / 5 = 108 and 45 + 45 / 5 =
    // 54.
    const int64_t start = mPin->GetGlideStartMs();
    // From (90, 45) to (180, 90) over 100 ms.
    const std::pair<int64_t, juce::Point<int>> steps[] = {
        {20, {108, 54}}, {40, {126, 63}}, {60, {144, 72}}, {80, {162, 81}}, {100, {180, 90}}};
    for (const auto& [elapsed, position] : steps)
    {
        mPin->AdvanceGlide(start + elapsed);
        EXPECT_EQ(mPin->getPosition(), position) << elapsed << " ms";
    }
    EXPECT_FALSE(mPin->IsGliding());
    EXPECT_EQ(mPin->getWidth(), 20);
}

TEST_F(XYParameterPinTest, DragMovesAtOnceNotifiedAndDoubleClickResets)
{
    mPin->SetGlideTime(100);
    mPin->UpdateViewFromModel(1);
    ASSERT_EQ(mPin->getPosition(), juce::Point<int>(0, 90));
    const juce::Point<float> press(5.0f, 5.0f);
    mPin->mouseDown(XYPadEvent(*mPin, press, press));
    mGenerator.mCalls.clear();
    // The pin moves by the pointer's offset from the press, 90 right and 45 up, from (0, 90) to
    // (90, 45). That is 90 / 180 and 1 - 45 / 90, so 0.5 on both axes. The glide time does not
    // delay a drag.
    mPin->mouseDrag(XYPadEvent(*mPin, press, {5.0f + 90.0f, 5.0f - 45.0f}));
    EXPECT_FALSE(mPin->IsGliding());
    EXPECT_EQ(mPin->getPosition(), juce::Point<int>(90, 45));
    ASSERT_EQ(mGenerator.mCalls.size(), 2u);
    EXPECT_FLOAT_EQ(mGenerator.mCalls[0].mValue, 0.5f);
    EXPECT_FLOAT_EQ(mGenerator.mCalls[1].mValue, 0.5f);
    EXPECT_TRUE(mGenerator.mCalls[0].mFlag && mGenerator.mCalls[1].mFlag);
    mPin->mouseUp(XYPadEvent(*mPin, press, press));
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(Param(i).mLog.front(), "begin");
        EXPECT_EQ(Param(i).mLog.back(), "end");
        EXPECT_EQ(Param(i).mOpenGestures, 0);
    }

    Param(0).mDefault = 0.25f;
    Param(1).mDefault = 1.0f;
    // The defaults put the pin at 0.25 x 180 = 45 and, for a Y of 1, at the top. This move is
    // immediate too, although the glide time is still 100 ms.
    mPin->mouseDoubleClick(XYPadEvent(*mPin, press, press, 2));
    EXPECT_FLOAT_EQ(Param(0).mValue, 0.25f);
    EXPECT_FLOAT_EQ(Param(1).mValue, 1.0f);
    EXPECT_EQ(mPin->getPosition(), juce::Point<int>(45, 0));

    // A double-click on the parent resets only when asked to.
    Param(0).mValue = 0.9f;
    mArea.mouseDoubleClick(XYPadEvent(mArea, {}, {}, 2));
    EXPECT_FLOAT_EQ(Param(0).mValue, 0.9f);
    mPin->SetResetFromParent(true);
    UI::SShared shared;
    // The option is set before this call, which completes the pin's loading; from then on a
    // double-click on the area resets the pin.
    mPin->InitAfterAllGUILoaded(shared);
    mArea.mouseDoubleClick(XYPadEvent(mArea, {}, {}, 2));
    EXPECT_FLOAT_EQ(Param(0).mValue, 0.25f);
}

// With no room to move sideways, a drag of 20 pixels to the right must still write exactly 0
// rather than the result of a division by zero.
TEST_F(XYParameterPinTest, AreaAsWideAsThePinDragsToZero)
{
    mArea.setSize(20, 100);
    mPin->UpdateViewFromModel(1);
    const juce::Point<float> press(5.0f, 5.0f);
    mPin->mouseDown(XYPadEvent(*mPin, press, press));
    mPin->mouseDrag(XYPadEvent(*mPin, press, {25.0f, 5.0f}));
    EXPECT_EQ(Param(0).mValue, 0.0f);
    mPin->mouseUp(XYPadEvent(*mPin, press, press));
}

using DeclarativeUI::Components;
using DeclarativeUI::Description;
using DeclarativeUI::UIBuilderRig;

// Wraps the three pieces in a 200 x 100 pad titled "P", so a pin among the children has to be
// called "P Pin" to be found.
std::string PadXml(const std::string& inAttributes, const std::string& inParams,
                   const std::string& inChildren)
{
    return Description(Components("<xypad title=\"P\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" " +
                                  inAttributes + ">" + inParams + inChildren + "</xypad>"));
}

TEST(XYPadBuildTest, BuiltWithItsPinAndRefusedWithoutIt)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    // The builder needs these creators to know the xypad and xyparameterpin elements.
    RegisterParameterControlCreators();
    const std::string params = "<multiple_params param=\"A\" title=\"XYPad X\"/>"
                               "<multiple_params param=\"B\" title=\"XYPad Y\"/>";
    const std::string pin = "<smartcomponent title=\"P Pin\" x=\"0\" y=\"0\" w=\"20\" h=\"10\"/>";
    {
        UIBuilderRig rig;
        rig.mGenerator.mParams[1] = {"A", {}, 0, 0.5f};
        rig.mGenerator.mParams[2] = {"B", {}, 0, 0.5f};
        ASSERT_TRUE(rig.BuildText(PadXml("force-lock=\"0\"", params, pin)))
            << rig.mBuilder->GetLastError();
        auto* pad = dynamic_cast<XYPad*>(rig.Find("P"));
        ASSERT_NE(pad, nullptr);
        ASSERT_NE(pad->GetPin(), nullptr);
        EXPECT_FALSE(pad->GetForceLock());
        // The build alone has placed the pin from the parameters: 0.5 of 180 and 0.5 of 90.
        EXPECT_EQ(pad->GetPin()->getPosition(), juce::Point<int>(90, 45));
    }
    // Each row holds attributes, parameters, children and a part of the expected error. A number
    // too large for 32 bits is refused like a word, not wrapped or clamped.
    const std::tuple<std::string, std::string, std::string, std::string> errors[] = {
        {"", "<multiple_params param=\"A\" title=\"XYPad X\"/>", pin,
         "XYPad P: needs to have at least X and Y params."},
        {"", params, "", "XYPad P: needs to have a Pin smartcomponent called \"P Pin\" inside it."},
        {"force-lock=\"yes\"", params, pin, "P: attribute force-lock is not a decimal integer: yes"},
        {"force-lock=\"99999999999\"", params, pin, "P: attribute force-lock is not a decimal"},
    };
    for (const auto& [attributes, paramsXml, children, message] : errors)
    {
        // A new rig for each row, so GetLastError can only report that row's failure.
        UIBuilderRig rig;
        rig.mGenerator.mParams[1] = {"A", {}, 0, 0.5f};
        rig.mGenerator.mParams[2] = {"B", {}, 0, 0.5f};
        EXPECT_FALSE(rig.BuildText(PadXml(attributes, paramsXml, children)));
        EXPECT_THAT(rig.mBuilder->GetLastError(), ::testing::HasSubstr(message)) << message;
    }
    {
        UIBuilderRig rig;
        rig.mGenerator.mParams[1] = {"A", {}, 0, 0.5f};
        rig.mGenerator.mParams[2] = {"B", {}, 0, 0.5f};
        // A fraction is refused as a whole, not cut to 1 ms, and the message names the pin, the
        // attribute and the text it was given.
        EXPECT_FALSE(rig.BuildText(Description(Components(
            "<smartcomponent title=\"Area\" x=\"0\" y=\"0\" w=\"200\" h=\"100\">"
            "<xyparameterpin title=\"Q\" x=\"0\" y=\"0\" w=\"20\" h=\"10\" time-ms=\"1.5\">"
            "<multiple_params param=\"A\"/><multiple_params param=\"B\"/>"
            "</xyparameterpin></smartcomponent>"))));
        EXPECT_THAT(rig.mBuilder->GetLastError(),
                    ::testing::HasSubstr("Q: attribute time-ms is not a decimal integer: 1.5"));
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
