/*
 * Checks the joystick pad on its own and built from description text, plus the helpers that read
 * frame counts, decimals and image strips. In the fixture tests a pad is made first, which fills
 * the generator's list with a controller for each axis. A test then writes values into those
 * controllers, calls the view update or a mouse handler with a hand-made event, and reads back the
 * frame, the values or the logged gestures. The build test sets the parameters in a rig, builds
 * the element, and inspects the widget or the builder's last error.
 */
#include <algorithm>

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "jucetalvesklib/src/widgets/Joystick.h"
#include "jucetalvesklib/src/widgets/ParameterControlCreators.h"
#include "jucetalvesklib/src/widgets/WidgetImages.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/FakeParameterController.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Test::FakeControllerGenerator;
using Test::FakeParameterController;

// Makes an event without a real pointer. The drag flag comes from comparing the two points, so an
// event on the press point counts as not dragged; press and event share one time stamp.
juce::MouseEvent Event(juce::Component& inComponent, juce::Point<float> inPress,
                       juce::Point<float> inAt, juce::ModifierKeys inMods = {}, int inClicks = 1)
{
    const juce::Time now;
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), inAt, inMods, 0.0f,
                            0.0f, 0.0f, 0.0f, 0.0f, &inComponent, &inComponent, now, inPress, now,
                            inClicks, inAt != inPress);
}

class JoystickTest : public ::testing::Test
{
protected:
    // Must run before X() or Y(), whose at() throws while the generator has made no controllers.
    // Tests keep the pad in a local, so it is destroyed before the fixture's generator.
    std::unique_ptr<Joystick> Make(int32_t inFrames, bool inRotate = false)
    {
        SJoystickAttribute record;
        record.mFrameCount = inFrames;
        record.mRotate = inRotate;
        auto joystick = std::make_unique<Joystick>("J", record, &mGenerator, std::vector<int32_t>{3, 4});
        joystick->setSize(100, 100);
        return joystick;
    }
    FakeParameterController& X() { return *mGenerator.mMade.at(0); }
    FakeParameterController& Y() { return *mGenerator.mMade.at(1); }

    // Declared first so that JUCE starts before the generator and shuts down after it.
    juce::ScopedJuceInitialiser_GUI mJuce;
    FakeControllerGenerator mGenerator;
};

TEST_F(JoystickTest, FramesFollowTheGridCellOfBothValues)
{
    struct Case
    {
        int32_t mFrames;
        bool mRotate;
        float mX;
        float mY;
        int32_t mFrame;
    };
    // Frames count from 1, left to right and then down, while Y grows upwards. With 25 frames the
    // side is 5: X = 1.0 stays in column 4 and Y = 0.5 falls in row 2, so the frame is 2 * 5 + 4 +
    // 1 = 15. Rotated, the same values give 9, row 1 and column 3, as if the point had moved to
    // (0.75, 0.75). A count of 0 still gives frame 1.
    const Case cases[] = {
        {25, false, 0.0f, 1.0f, 1},   {25, false, 1.0f, 0.0f, 25}, {25, false, 0.5f, 0.5f, 13},
        {25, false, 1.0f, 0.5f, 15},  {25, true, 0.5f, 0.5f, 13},  {25, true, 1.0f, 0.5f, 9},
        // A 24-frame strip is a 4 x 4 grid: frames 17 to 24 are never shown.
        {24, false, 1.0f, 0.0f, 16},  {24, false, 0.0f, 1.0f, 1},
        // Values at the far edge stay in the last cell.
        {16, false, 1.0f, 1.0f, 4},   {0, false, 0.7f, 0.2f, 1},
    };
    for (const Case& c : cases)
    {
        auto joystick = Make(c.mFrames, c.mRotate);
        X().mValue = c.mX;
        Y().mValue = c.mY;
        // The -1 is neither of the pad's ids, 3 and 4, yet the expected frame depends on both
        // axes.
        joystick->UpdateViewFromModel(-1);
        EXPECT_EQ(joystick->GetFrameIndex(), c.mFrame)
            << c.mFrames << " frames, rotate " << c.mRotate << " at " << c.mX << "," << c.mY;
        // X() and Y() index from the front of this list, so without the clear the next case would
        // write to the controllers of the pad before it.
        mGenerator.mMade.clear();
    }
}

TEST_F(JoystickTest, DragIsRelativeToThePressAndFineWithCtrlOrRightButton)
{
    auto joystick = Make(25);
    X().mValue = 0.2f;
    Y().mValue = 0.3f;
    const juce::Point<float> press(50.0f, 50.0f);
    // The press captures both values, and later drags are measured from it rather than from the
    // previous drag event.
    joystick->mouseDown(Event(*joystick, press, press));
    // Straight up by half the coarse range raises Y by 0.5 and leaves X alone.
    joystick->mouseDrag(Event(*joystick, press, {50.0f, 50.0f - 125.0f}));
    EXPECT_FLOAT_EQ(X().mValue, 0.2f);
    EXPECT_FLOAT_EQ(Y().mValue, 0.8f);
    // Right by 25 px: 0.1 of the range; both values clamp at the edges.
    joystick->mouseDrag(Event(*joystick, press, {75.0f, -500.0f}));
    EXPECT_FLOAT_EQ(X().mValue, 0.3f);
    // The pointer is now 550 px above the press, 2.2 times the 250 px range, so 0.3 + 2.2 is held
    // at 1.0.
    EXPECT_FLOAT_EQ(Y().mValue, 1.0f);
    // Back on the press point restores what the press captured.
    joystick->mouseDrag(Event(*joystick, press, press));
    EXPECT_FLOAT_EQ(X().mValue, 0.2f);
    // An implementation that added up steps would fail here, since the clamp above would have lost
    // part of the way.
    EXPECT_FLOAT_EQ(Y().mValue, 0.3f);
    joystick->mouseUp(Event(*joystick, press, press));
    // One gesture on each axis around the notified writes.
    for (FakeParameterController* axis : {&X(), &Y()})
    {
        // Stops the test before front() and back() are called on an empty log.
        ASSERT_GE(axis->mLog.size(), 2u);
        EXPECT_EQ(axis->mLog.front(), "begin");
        EXPECT_EQ(axis->mLog.back(), "end");
        EXPECT_EQ(axis->mOpenGestures, 0);
        EXPECT_EQ(std::count(axis->mLog.begin(), axis->mLog.end(), "begin"), 1);
    }

    for (const juce::ModifierKeys mods :
         {juce::ModifierKeys(juce::ModifierKeys::ctrlModifier),
          juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)})
    {
        // Each pass starts from the same values, because the pass before it moved Y.
        X().mValue = 0.2f;
        Y().mValue = 0.3f;
        joystick->mouseDown(Event(*joystick, press, press, mods));
        joystick->mouseDrag(Event(*joystick, press, {50.0f, 50.0f - 125.0f}, mods));
        // Sixteen times finer than the plain drag.
        EXPECT_NEAR(Y().mValue, 0.3f + 0.5f / 16.0f, 1e-6);
        joystick->mouseUp(Event(*joystick, press, press, mods));
    }
}

TEST_F(JoystickTest, RotatedDragTurnsTheOffsetOntoTheDiamondAxes)
{
    auto joystick = Make(25, true);
    float dx = 100.0f;
    float dy = 0.0f;
    // 100 px to the right turned by 45 degrees is about 70.7 on each axis, and the scaling brings
    // that back to 100.
    joystick->TransformDragOffset(dx, dy);
    // Turned by 45 degrees and scaled by the square root of 2: equal parts on both axes.
    EXPECT_NEAR(dx, 100.0f, 0.01);
    EXPECT_NEAR(dy, 100.0f, 0.01);
    auto plain = Make(25);
    dx = 10.0f;
    dy = 40.0f;
    plain->TransformDragOffset(dx, dy);
    EXPECT_FLOAT_EQ(dx, 10.0f);
    // Screen Y grows downwards and the parameter upwards, so the unrotated pad only flips the
    // vertical sign.
    EXPECT_FLOAT_EQ(dy, -40.0f);
}

TEST_F(JoystickTest, DoubleClickCentresOrResendsWithCtrl)
{
    auto joystick = Make(25);
    X().mValue = 0.1f;
    Y().mValue = 0.9f;
    // Emptied so that the count of two below covers this double click alone.
    mGenerator.mCalls.clear();
    const juce::Point<float> at(10.0f, 10.0f);
    joystick->mouseDoubleClick(Event(*joystick, at, at, juce::ModifierKeys::ctrlModifier, 2));
    ASSERT_EQ(mGenerator.mCalls.size(), 2u);
    EXPECT_FLOAT_EQ(mGenerator.mCalls[0].mValue, 0.1f);
    // With ctrl the current values go out again with the flag false; the plain double click
    // further down sends its values with the flag true.
    EXPECT_FALSE(mGenerator.mCalls[0].mFlag);
    EXPECT_FLOAT_EQ(mGenerator.mCalls[1].mValue, 0.9f);
    EXPECT_FALSE(mGenerator.mCalls[1].mFlag);
    mGenerator.mCalls.clear();
    joystick->mouseDoubleClick(Event(*joystick, at, at, {}, 2));
    // The centre, not the reset value, and notified.
    ASSERT_EQ(mGenerator.mCalls.size(), 2u);
    for (const auto& call : mGenerator.mCalls)
    {
        EXPECT_FLOAT_EQ(call.mValue, 0.5f);
        EXPECT_TRUE(call.mFlag);
    }
}

TEST_F(JoystickTest, DisabledPadMovesNothingAndRefusesASingleParameter)
{
    auto joystick = Make(25);
    X().mValue = 0.2f;
    joystick->setEnabled(false);
    const juce::Point<float> press(50.0f, 50.0f);
    joystick->mouseDown(Event(*joystick, press, press));
    // On an enabled pad these 40 px would raise X by 40 / 250 = 0.16, to 0.36.
    joystick->mouseDrag(Event(*joystick, press, {90.0f, 50.0f}));
    EXPECT_FLOAT_EQ(X().mValue, 0.2f);
    // The empty log shows that the disabled press did not even open a gesture.
    EXPECT_TRUE(X().mLog.empty());

    // Disabled during a drag: the release still ends both gestures.
    joystick->setEnabled(true);
    joystick->mouseDown(Event(*joystick, press, press));
    joystick->setEnabled(false);
    joystick->mouseUp(Event(*joystick, press, press));
    EXPECT_EQ(X().mOpenGestures, 0);
    EXPECT_EQ(Y().mOpenGestures, 0);

    // The pad needs an id for each axis; a list with a single one is refused in the constructor.
    EXPECT_THROW(Joystick("J1", {}, &mGenerator, {3}), CException);
}

TEST(WidgetImagesTest, FrameCountsAndDecimalsReadAsTheDescriptionWritesThem)
{
    // The count is the number after the underscore in the last path part, so the dot in the folder
    // name does not matter. Letters after the digits are ignored, while a name with no digits
    // there gives no value.
    EXPECT_EQ(FrameCountFromFileName("skin.v2/knob_128.png"), 128);
    EXPECT_EQ(FrameCountFromFileName("pad_16"), 16);
    EXPECT_EQ(FrameCountFromFileName("a\\b_3x.png"), 3);
    EXPECT_EQ(FrameCountFromFileName("knob.png"), std::nullopt);
    EXPECT_EQ(FrameCountFromFileName("knob_big.png"), std::nullopt);
    // LeadingDecimal skips leading blanks, stops at the first character that is no digit, gives 0
    // when there is no number and holds at the 32-bit limit on overflow.
    EXPECT_EQ(LeadingDecimal("  42px"), 42);
    EXPECT_EQ(LeadingDecimal("-7"), -7);
    EXPECT_EQ(LeadingDecimal("x1"), 0);
    EXPECT_EQ(LeadingDecimal("99999999999"), 2147483647);
    // WholeDecimal is strict: trailing letters, a lone sign or a value past the 32-bit range give
    // no value instead of a clamped one.
    EXPECT_EQ(WholeDecimal("+12"), 12);
    EXPECT_EQ(WholeDecimal("-2147483648"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(WholeDecimal("2147483648"), std::nullopt);
    EXPECT_EQ(WholeDecimal("12a"), std::nullopt);
    EXPECT_EQ(WholeDecimal("-"), std::nullopt);

    juce::Image strip(juce::Image::ARGB, 4, 12, true);
    // Three frames in 12 rows are 4 rows each, so row 4 is the top row of frame 2.
    strip.setPixelAt(0, 4, juce::Colours::red);
    const juce::Image second = StripFrame(strip, 3, 2);
    ASSERT_TRUE(second.isValid());
    EXPECT_EQ(second.getHeight(), 4);
    EXPECT_EQ(second.getPixelAt(0, 0), juce::Colours::red);
    // Frame numbers run from 1 to the count; 0 and 4 both give an invalid image.
    EXPECT_FALSE(StripFrame(strip, 3, 4).isValid());
    EXPECT_FALSE(StripFrame(strip, 3, 0).isValid());
    EXPECT_EQ(StripFrame(strip, 1, 1).getHeight(), 12);
}

using DeclarativeUI::Components;
using DeclarativeUI::Description;
using DeclarativeUI::UIBuilderRig;

// A pad "J" on the parameters "PadX" (at 1) and "PadY" (at 0.5) with inAttributes.
bool BuildJoystickInto(UIBuilderRig& ioRig, const std::string& inAttributes)
{
    // The parameters go in before the build because the element refers to them by name.
    ioRig.mGenerator.mParams[1] = {"PadX", {}, 0, 1.0f};
    ioRig.mGenerator.mParams[2] = {"PadY", {}, 0, 0.5f};
    return ioRig.BuildText(Description(Components(
        "<joystick title=\"J\" x=\"0\" y=\"0\" w=\"50\" h=\"50\" " + inAttributes + ">"
        "<multiple_params param=\"PadX\" title=\"x\"/><multiple_params param=\"PadY\" "
        "title=\"y\"/></joystick>")));
}

TEST(JoystickBuildTest, BuiltFromTheDescriptionWithItsErrors)
{
    // Declared ahead of the rigs, so it outlives the components they build.
    juce::ScopedJuceInitialiser_GUI juceInit;
    Widgets::RegisterParameterControlCreators();
    {
        UIBuilderRig rig;
        ASSERT_TRUE(BuildJoystickInto(rig, "rotate=\"1\"")) << rig.mBuilder->GetLastError();
        auto* joystick = dynamic_cast<Widgets::Joystick*>(rig.Find("J"));
        ASSERT_NE(joystick, nullptr);
        EXPECT_TRUE(joystick->GetRotate());
        EXPECT_EQ(joystick->GetAttributes().GetClassName(), "joystick");
    }
    {
        // The element's mapping for both axes, in place of the parameters' own.
        UIBuilderRig rig;
        ASSERT_TRUE(BuildJoystickInto(rig, "mapping-min=\"-10\" mapping-max=\"30\" mapping-precision=\"1\""))
            << rig.mBuilder->GetLastError();
        auto* joystick = dynamic_cast<Widgets::Joystick*>(rig.Find("J"));
        ASSERT_NE(joystick, nullptr);
        for (size_t axis : {size_t{0}, size_t{1}})
        {
            EXPECT_FLOAT_EQ(joystick->GetMapping(axis).GetMin(), -10.0f) << axis;
            EXPECT_FLOAT_EQ(joystick->GetMapping(axis).GetMax(), 30.0f) << axis;
        }
        // The first parameter is axis 0: -10 + 1.0 * 40 = 30. The second, at 0.5, gives -10 + 20 =
        // 10, and precision 1 prints one decimal.
        EXPECT_EQ(joystick->GetValueText(0), "30.0");
        EXPECT_EQ(joystick->GetValueText(1), "10.0");
    }
    // The first two rows differ in the file name: pad.png carries no count and so needs image-nb,
    // while pad_9.png supplies 9 and fails later, on the absent file. The last two show that
    // either mapping limit requires the other.
    const std::pair<std::string, std::string> errors[] = {
        {"image=\"pad.png\"", "Attribute (image-nb) required not defined"},
        {"image=\"pad_9.png\"", "Can't find image pad_9.png for joystick J"},
        {"rotate=\"2\"", "rotate"},
        {"mapping=\"linear\" mapping-max=\"1\"", "Attribute (mapping-min) required not defined"},
        {"mapping-min=\"0\"", "Attribute (mapping-max) required not defined"},
    };
    for (const auto& [attributes, message] : errors)
    {
        // A fresh rig for each row, so the last error read below belongs to this build.
        UIBuilderRig rig;
        EXPECT_FALSE(BuildJoystickInto(rig, attributes));
        EXPECT_THAT(rig.mBuilder->GetLastError(), ::testing::HasSubstr(message)) << attributes;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
