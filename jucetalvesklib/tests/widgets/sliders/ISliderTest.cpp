/*
 * Tests how a slider turns mouse, wheel, clock and model events into parameter values. A scripted
 * subclass answers the hooks that features would override, fake parameters record their values and
 * gestures, and a manual clock and a recording pointer warp replace real time and the real
 * pointer. Most tests build a slider from an attribute set, send it events and compare the
 * parameter with a number worked out by hand. Attributes, mapping and items have to be set before
 * the slider is made, because the parameters are filled at creation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "basictools/math/mapping/PotardMappingUtils.h"
#include "jucetalvesklib/src/widgets/sliders/ISlider.h"
#include "jucetalvesklib/tests/widgets/sliders/SliderTestRig.h"
#include "testsupport/widgets/ManualClock.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
// Fed through the hooks to check that a value that is not a number never ends up in a parameter.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A slider whose hooks answer what the test scripts: a sensitivity, a dragged value, a
// parameter the press and drags are sent to, and the kinds of event it consumes.
class ScriptedSlider : public ISlider
{
public:
    using ISlider::ISlider;

    // Without a scripted value the base class answers, so the same slider covers both the
    // overridden and the plain path.
    float GetDragSensitivity(const juce::MouseEvent& inEvent, int32_t inParamId) override
    {
        return mSensitivity.has_value() ? *mSensitivity
                                        : ISlider::GetDragSensitivity(inEvent, inParamId);
    }
    DraggedValue ComputeDraggedValue(float inBase, float inDelta, int32_t inParamId) override
    {
        return mDragged.has_value() ? *mDragged
                                    : ISlider::ComputeDraggedValue(inBase, inDelta, inParamId);
    }
    // Records the kind before answering, so consumed events are listed too. A redirect applies to
    // press and drag but not to release: the slider itself must remember which parameter the
    // gesture was opened on.
    bool HandleMouseEvent(int32_t inKind, const juce::MouseEvent&, int32_t& ioParamId) override
    {
        mKinds.push_back(inKind);
        if (mRedirect != -1 && (inKind == kSliderMouseDown || inKind == kSliderMouseDrag))
            ioParamId = mRedirect;
        return std::find(mConsumed.begin(), mConsumed.end(), inKind) != mConsumed.end();
    }

    bool IsParamAssigning(int32_t) const override { return mAssigning; }

    std::optional<float> mSensitivity;
    std::optional<DraggedValue> mDragged;
    bool mAssigning = false;
    // -1 means no redirect; any other value is a parameter id, not an index.
    int32_t mRedirect = -1;
    std::vector<int32_t> mConsumed;
    std::vector<int32_t> mKinds;
};

// Builds sliders on fake parameters and plays mouse gestures on them. Calling Make again replaces
// the slider, so a reference from an earlier call is then dangling.
class ISliderTest : public ::testing::Test
{
protected:
    // A vertical slider of 40 x 100 over parameters 5 (and 6 when asked), main value inValue.
    ScriptedSlider& Make(ISliderAttribute inAttributes = {}, float inValue = 0.2f,
                         std::vector<int32_t> inIds = {5})
    {
        // The old slider goes first, while the parameters it was made with are still in place.
        mSlider.reset();
        // Runs for each parameter the generator makes, so ids 5 and 6 start with the same value,
        // mapping and items. A test that needs them to differ changes Param(1) after Make.
        mGenerator.mSetup = [this, inValue](SliderParam& ioParam)
        {
            ioParam.mValue = inValue;
            ioParam.mMapping = mParamMapping;
            ioParam.mItems = mItems;
        };
        mSlider = std::make_unique<ScriptedSlider>("S", inAttributes, &mGenerator, inIds);
        mSlider->setSize(40, 100);
        // From here on time passes only through mClock.Step, and pointer moves are recorded
        // instead of carried out.
        mSlider->SetClock(mClock);
        mSlider->SetPointerWarp(mWarp);
        // Drops whatever construction logged, so the tests compare only what their own events
        // cause.
        for (FakeParameterController* made : mGenerator.mMade)
            made->mLog.clear();
        return *mSlider;
    }
    // The index follows the order of creation: 0 is id 5 and 1 is id 6.
    SliderParam& Param(size_t inIndex = 0) { return mGenerator.Param(inIndex); }
    // Press at (20, 50), drag up by each amount in turn (negative goes down), release.
    void Drag(ISlider& ioSlider, std::vector<float> inUps, int inMods = kLeft, bool inRelease = true)
    {
        // Every amount is measured from the press and not from the previous move, so {10, 50} ends
        // 50 pixels up, not 60. Screen y grows downwards, hence 50 - up. With a release the list
        // must not be empty, because its last entry gives the release point.
        const juce::Point<float> press(20.0f, 50.0f);
        ioSlider.mouseDown(Event(ioSlider, press, press, inMods));
        for (float up : inUps)
            ioSlider.mouseDrag(Event(ioSlider, {20.0f, 50.0f - up}, press, inMods));
        if (inRelease)
            ioSlider.mouseUp(Event(ioSlider, {20.0f, 50.0f - inUps.back()}, press, inMods));
    }

    // The order of these members matters. JUCE is set up first and torn down last, and the slider,
    // declared last, is destroyed before the generator, clock and warp it uses.
    juce::ScopedJuceInitialiser_GUI mJuce;
    SliderGenerator mGenerator;
    ::Talvesk::Test::ManualClock mClock;
    RecordingWarp mWarp;
    MappingTools::ValueMapping mParamMapping;
    std::vector<std::string> mItems;
    std::unique_ptr<ScriptedSlider> mSlider;
};

TEST_F(ISliderTest, SensitivityComesFromTheHookElseFromTheSettings)
{
    struct Case
    {
        // The hook's answer in value per pixel. 1000 and -1000 are special: they stand for the
        // sensitivity from the settings, with that sign. Other numbers are taken as they are, even
        // 0 and 999, while NaN counts as no answer.
        std::optional<float> mHook;
        // Ctrl or the right button selects the fine sensitivity, a sixteenth of the plain one for
        // a continuous parameter: 0.004 / 16 = 0.00025. With fine tuning off, Ctrl changes
        // nothing.
        int mMods;
        // n items make n - 1 steps. Up to 25 steps the plain result is the larger of 0.02 / steps
        // and 0.004: 2 items give 0.02, 11 items give 0.004. From 26 steps on it is 0.0666667 /
        // steps without that floor, so 27 items give about 0.00256. A single item has no step and
        // is treated as continuous.
        size_t mItems;
        bool mFineTune;
        bool mFollowMouse;
        bool mAuto;
        float mExpected;
    };
    const Case cases[] = {
        {std::nullopt, kLeft, 0, true, false, true, 0.004f},
        {1000.0f, kLeft, 0, true, false, true, 0.004f},
        {-1000.0f, kLeft, 0, true, false, true, -0.004f},
        {0.0f, kLeft, 0, true, false, true, 0.0f},
        {0.5f, kLeft, 0, true, false, true, 0.5f},
        {999.0f, kLeft, 0, true, false, true, 999.0f},
        {kNaN, kLeft, 0, true, false, true, 0.004f},
        {std::nullopt, kLeft | kCtrl, 0, true, false, true, 0.00025f},
        {-1000.0f, kRight, 0, true, false, true, -0.00025f},
        {std::nullopt, kLeft | kCtrl, 0, false, false, true, 0.004f},
        // Follow-mouse: one height (100) of drag covers the range, Ctrl or not.
        {std::nullopt, kLeft | kCtrl, 0, true, true, true, 0.01f},
        {std::nullopt, kLeft, 2, true, false, true, 0.02f},
        {std::nullopt, kLeft, 31, true, false, true, 0.0666667f / 30.0f},
        {std::nullopt, kLeft, 26, true, false, true, 0.004f},
        {std::nullopt, kLeft, 27, true, false, true, 0.0666667f / 26.0f},
        {std::nullopt, kLeft, 11, true, false, true, 0.004f},
        {std::nullopt, kLeft, 31, true, false, false, 0.004f},
        {std::nullopt, kLeft, 1, true, false, true, 0.004f},
        {std::nullopt, kLeft | kCtrl, 3, true, false, true, 0.0025f},
        {std::nullopt, kLeft | kCtrl, 101, true, false, true, 0.00025f},
    };
    for (const Case& c : cases)
    {
        // Filled before Make, which copies the items into the new parameter.
        mItems.assign(c.mItems, "x");
        ISliderAttribute attributes;
        attributes.mFineTune = c.mFineTune;
        attributes.mFollowMouse = c.mFollowMouse;
        attributes.mDiscreteAutoSensitivity = c.mAuto;
        ScriptedSlider& slider = Make(attributes);
        slider.mSensitivity = c.mHook;
        const juce::MouseEvent event = Event(slider, {1.0f, 1.0f}, {}, c.mMods);
        // The tolerance has to be far below the smallest expected value, 0.00025, or plain and
        // fine results could pass for each other.
        EXPECT_NEAR(slider.GetSensitivity(event, 5), c.mExpected, 1e-7f)
            << (c.mHook ? *c.mHook : 0.0f) << " mods " << c.mMods << " items " << c.mItems;
    }
}

TEST_F(ISliderTest, DragsMoveByPixelsTimesSensitivity)
{
    struct Case
    {
        int32_t mOrientation;
        bool mReverse;
        // Starting at 0.2 with 0.004 per pixel, 50 up gives 0.2 + 0.2 = 0.4. The list {10, 50}
        // must give the same, since the drag is computed from the press and not summed over the
        // moves.
        std::vector<float> mUps;
        float mExpected;
    };
    const Case cases[] = {
        {0, false, {50.0f}, 0.4f},
        {0, false, {10.0f, 50.0f}, 0.4f},
        {0, false, {-25.0f}, 0.1f},
        // Reversed: the shown position 0.8 rises, the value falls.
        {0, true, {50.0f}, 0.0f},
        // Horizontal: only x counts, and the helper moves y.
        {1, false, {50.0f}, 0.2f},
    };
    for (const Case& c : cases)
    {
        ISliderAttribute attributes;
        attributes.mOrientation = c.mOrientation;
        attributes.mReverse = c.mReverse;
        ScriptedSlider& slider = Make(attributes);
        Drag(slider, c.mUps);
        EXPECT_NEAR(Param().mValue, c.mExpected, 1e-5f) << c.mOrientation << c.mReverse;
    }

    // Repeats the horizontal case with x moving, which the Drag helper cannot do.
    ScriptedSlider& horizontal = Make([] {
        ISliderAttribute a;
        a.mOrientation = 1;
        return a;
    }());
    const juce::Point<float> press(10.0f, 50.0f);
    horizontal.mouseDown(Event(horizontal, press, press, kLeft));
    // 25 pixels to the right add 0.1. The 40 pixels of vertical travel must not count.
    horizontal.mouseDrag(Event(horizontal, {35.0f, 10.0f}, press, kLeft));
    EXPECT_NEAR(Param().mValue, 0.3f, 1e-5f);
}

// Applying the new sensitivity to the whole distance since the press would make the value jump: 60
// x 0.00025 from 0.2 is 0.215, far from the 0.4 already reached. The slider therefore starts
// counting again from the current value and position.
TEST_F(ISliderTest, ChangingSensitivityMidDragContinuesFromTheCurrentValue)
{
    ScriptedSlider& slider = Make();
    const juce::Point<float> press(20.0f, 50.0f);
    slider.mouseDown(Event(slider, press, press, kLeft));
    slider.mouseDrag(Event(slider, {20.0f, 0.0f}, press, kLeft));
    ASSERT_NEAR(Param().mValue, 0.4f, 1e-5f);
    // Ctrl goes down during this move. Just the last 10 pixels are scaled by the fine sensitivity.
    // The negative y lies above the slider, where a drag may continue.
    slider.mouseDrag(Event(slider, {20.0f, -10.0f}, press, kLeft | kCtrl));
    EXPECT_TRUE(slider.IsIncrementalDrag());
    EXPECT_NEAR(Param().mValue, 0.4f + 10.0f * 0.00025f, 1e-5f);
    slider.mouseDrag(Event(slider, {20.0f, -20.0f}, press, kLeft | kCtrl));
    EXPECT_NEAR(Param().mValue, 0.4f + 20.0f * 0.00025f, 1e-5f);
    // Ctrl is already up at the release, but the position is unchanged, so the value must stay at
    // 0.405.
    slider.mouseUp(Event(slider, {20.0f, -20.0f}, press, kLeft));
    // The next press starts plain again.
    Drag(slider, {25.0f});
    EXPECT_FALSE(slider.IsIncrementalDrag());
    // 25 pixels at the plain 0.004 add 0.1 to the 0.405 left by the first gesture.
    EXPECT_NEAR(Param().mValue, 0.405f + 0.1f, 1e-5f);
}

TEST_F(ISliderTest, UnboundedDragReanchorsAtTheEndsAndWrapOnlyOnTheCurrentParameter)
{
    struct Case
    {
        // Decides what happens past an end. From 0.9, 100 pixels up would be 1.3. Unbounded, the
        // drag is anchored again at 1, so coming back 10 pixels gives 0.96. Otherwise the full
        // distance of 90 still counts, giving 1.26, clamped to 1.
        bool mUnbounded;
        // Wrapping carries the excess to the other end: 0.9 + 0.2 = 1.1 becomes 0.1, and 0.9 - 1.0
        // = -0.1 becomes 0.9.
        bool mWrap;
        int32_t mRedirect;
        std::vector<float> mUps;
        float mMain;
        float mSecond;
    };
    const Case cases[] = {
        // Far past the top stays at 1; coming back down acts at once.
        {true, false, -1, {100.0f, 90.0f}, 0.96f, 0.2f},
        {false, false, -1, {100.0f, 90.0f}, 1.0f, 0.2f},
        {false, true, -1, {50.0f}, 0.1f, 0.2f},
        {false, true, -1, {-250.0f}, 0.9f, 0.2f},
        // A feature's parameter clamps.
        {false, true, 6, {50.0f}, 0.9f, 1.0f},
    };
    for (const Case& c : cases)
    {
        ISliderAttribute attributes;
        attributes.mUnboundedDrag = c.mUnbounded;
        attributes.mValueWrap = c.mWrap;
        ScriptedSlider& slider = Make(attributes, 0.9f, {5, 6});
        // Make gave both parameters 0.9. Unless the drag is redirected to it, the second one is
        // set to 0.2, so that a write to the wrong parameter would show.
        Param(1).mValue = 0.9f;
        if (c.mRedirect == -1)
            Param(1).mValue = 0.2f;
        slider.mRedirect = c.mRedirect;
        Drag(slider, c.mUps);
        EXPECT_NEAR(Param(0).mValue, c.mMain, 1e-5f) << c.mUnbounded << c.mWrap << c.mRedirect;
        EXPECT_NEAR(Param(1).mValue, c.mSecond, 1e-5f) << c.mUnbounded << c.mWrap << c.mRedirect;
    }
}

TEST_F(ISliderTest, DraggedValueHookAndNotANumber)
{
    ScriptedSlider& slider = Make();
    slider.mDragged = DraggedValue{kNaN, false};
    Drag(slider, {10.0f});
    // The fallback for NaN is 0, and it is reported as out of range.
    EXPECT_EQ(Param().mValue, 0.0f);
    EXPECT_TRUE(slider.WasOutOfRange());
    slider.mDragged = DraggedValue{0.75f, false};
    Drag(slider, {10.0f});
    EXPECT_FLOAT_EQ(Param().mValue, 0.75f);
    // The flag describes the latest drag, so a valid value clears it.
    EXPECT_FALSE(slider.WasOutOfRange());
}

TEST_F(ISliderTest, SnappingRoundsAtThePrecisionPerMode)
{
    // Mapped 0..10 at one decimal (three when fine).
    mParamMapping = MappingTools::ValueMapping(
        MappingTools::PotardMappingUtils::CreateMappingFromName("linear"), 0.0f, 10.0f);
    struct Case
    {
        // Main rounds the slider's current parameter, Features a parameter that a feature
        // redirected the drag to, All both and None neither.
        SnapToPrecision mMode;
        int32_t mRedirect;
        float mExpected;
    };
    // From 0.1 up 7 pixels: 0.128 unrounded, 0.13 rounded.
    const Case cases[] = {
        {SnapToPrecision::All, -1, 0.13f},
        {SnapToPrecision::All, 6, 0.13f},
        {SnapToPrecision::None, -1, 0.128f},
        {SnapToPrecision::Main, -1, 0.13f},
        {SnapToPrecision::Main, 6, 0.128f},
        {SnapToPrecision::Features, -1, 0.128f},
        {SnapToPrecision::Features, 6, 0.13f},
    };
    for (const Case& c : cases)
    {
        ISliderAttribute attributes;
        // The precision applies to mapped units. The drag ends at 0.128, which is 1.28 on the
        // 0..10 scale; one decimal makes it 1.3, so 0.13 is stored.
        attributes.mMappingPrecision = 1;
        attributes.mMappingFinePrecision = 3;
        attributes.mPrecisionGiven = true;
        attributes.mSnapToPrecision = c.mMode;
        attributes.mOwnMapping = true;
        attributes.mMapping = mParamMapping;
        ScriptedSlider& slider = Make(attributes, 0.1f, {5, 6});
        slider.mRedirect = c.mRedirect;
        Drag(slider, {7.0f});
        // A redirected drag moves the second parameter, so the result is read from there.
        const size_t moved = c.mRedirect == -1 ? 0 : 1;
        EXPECT_NEAR(Param(moved).mValue, c.mExpected, 1e-5f)
            << static_cast<int>(c.mMode) << " " << c.mRedirect;
    }
}

// Here the precisions come from the parameter's own mapping. A plain drag must not lose fine
// digits set earlier, so they are set aside as a remainder, the rest is rounded and the remainder
// is added back.
TEST_F(ISliderTest, PlainDragsRoundAtTheMainPrecisionAndKeepTheFineRemainder)
{
    mParamMapping = MappingTools::ValueMapping(
        MappingTools::PotardMappingUtils::CreateMappingFromName("linear"), 0.0f, 10.0f);
    mParamMapping.SetPrecision(1);
    mParamMapping.SetFinePrecision(3);
    struct Case
    {
        // 0.1234 is 1.234 mapped, so its remainder below one decimal is 0.034. Adding 0.3 gives
        // 1.534: 1.5 after rounding, plus the remainder. Rounding alone would leave 1.5.
        float mStart;
        float mSensitivity;
        int mMods;
        // In pixels. For the fine drag, 34 x 0.00025 = 0.0085 leads to 0.1085, or 1.085 mapped,
        // which three decimals keep.
        float mUp;
        float mExpectedMapped;
    };
    const Case cases[] = {
        // A plain drag rounds to one decimal, not three.
        {0.1f, 0.004f, kLeft, 7.0f, 1.3f},
        // Fine drag: three decimals.
        {0.1f, 0.004f, kLeft | kCtrl, 34.0f, 1.085f},
        // 1.234 dragged up by 0.3 keeps its fine digits.
        {0.1234f, 0.001f, kLeft, 30.0f, 1.534f},
    };
    for (const Case& c : cases)
    {
        ISliderAttribute attributes;
        attributes.mSensitivity = c.mSensitivity;
        ScriptedSlider& slider = Make(attributes, c.mStart);
        Drag(slider, {c.mUp}, c.mMods);
        EXPECT_NEAR(Param().mValue * 10.0f, c.mExpectedMapped, 1e-4f) << c.mStart;
    }

    // "mapping-precision" alone replaces both precisions of the copied mapping.
    mParamMapping.SetPrecision(-1);
    // -1 stands for a precision that is not set, so the attribute below is the only source of
    // rounding.
    mParamMapping.SetFinePrecision(-1);
    ISliderAttribute attributes;
    // Rounds to whole units: 0.1 + 40 x 0.004 = 0.26 is 2.6 mapped and becomes 3.
    attributes.mMappingPrecision = 0;
    attributes.mPrecisionGiven = true;
    ScriptedSlider& slider = Make(attributes, 0.1f);
    Drag(slider, {40.0f});
    EXPECT_NEAR(Param().mValue * 10.0f, 3.0f, 1e-4f);
    Drag(slider, {40.0f}, kLeft | kCtrl);
    // The fine drag adds 40 x 0.00025 = 0.01, reaching 3.1 mapped. Falling back to 3 shows that
    // the fine precision was replaced as well.
    EXPECT_NEAR(Param().mValue * 10.0f, 3.0f, 1e-4f);
}

TEST_F(ISliderTest, DiscreteParametersTakeTheirSteps)
{
    mItems = {"a", "b", "c", "d", "e"};
    ScriptedSlider& slider = Make({}, 0.25f);
    ::Talvesk::Test::SignalProbe probe;
    // Watched before the drag, because a probe misses signals sent earlier.
    ASSERT_TRUE(probe.Watch<void(int)>(slider, "DiscreteParameterValueChanged"));
    // max(0.02 / 4, 0.004) = 0.005 per pixel: 32 pixels from 0.25 land in item 2 of 5.
    Drag(slider, {32.0f});
    // The drag reaches 0.25 + 32 x 0.005 = 0.41, but the parameter takes the exact value of the
    // item, 2 / 4 = 0.5.
    EXPECT_FLOAT_EQ(Param().mValue, 0.5f);
    ASSERT_FALSE(probe.Events().empty());
    EXPECT_EQ(probe.Events().back(), "DiscreteParameterValueChanged(2)");
    // The text is the index of the item and not its name "c".
    EXPECT_EQ(slider.GetValueText(5), "2");
}

TEST_F(ISliderTest, WheelSteps)
{
    struct Case
    {
        std::vector<std::string> mItems;
        // True moves by steps whatever the size of the delta; false turns the wheel into an
        // imaginary drag in which the delta matters.
        bool mDiscreteWheel;
        // Items per notch: from item 1 of 5, an offset of 2 leads to item 3, which is 0.75.
        int32_t mItemsOffset;
        std::vector<float> mDeltas;
        // Smooth wheels, such as touch pads, send many small deltas. Stepping on each of them
        // would race through the range.
        bool mSmooth;
        // Set when the system has natural scrolling on; the direction is turned round.
        bool mReversed;
        float mExpected;
    };
    const Case cases[] = {
        {{"a", "b", "c", "d", "e"}, true, 1, {0.5f}, false, false, 0.5f},
        {{"a", "b", "c", "d", "e"}, true, 2, {0.5f}, false, false, 0.75f},
        {{"a", "b", "c", "d", "e"}, true, 1, {-0.5f}, false, false, 0.0f},
        {{"a", "b", "c", "d", "e"}, true, 1, {0.5f}, false, true, 0.0f},
        // Continuous: 0.1 in the mapped unit (0..10) per notch.
        {{}, true, 1, {0.5f}, false, false, 0.26f},
        {{}, true, 1, {0.5f, 0.5f}, false, false, 0.27f},
        // Smooth deltas add up to 0.1 before one step: 0.09 is short of it, exactly 0.1 steps.
        {{}, true, 1, {0.05f, 0.04f}, true, false, 0.25f},
        {{}, true, 1, {0.05f, 0.04f, 0.02f}, true, false, 0.26f},
        {{}, true, 1, {0.05f, 0.05f}, true, false, 0.26f},
        {{}, true, 1, {-0.05f, -0.05f}, true, false, 0.24f},
        // An emulated drag: 20 pixels per unit of delta.
        {{}, false, 1, {0.5f}, false, false, 0.25f + 10.0f * 0.004f},
        {{}, false, 1, {0.5f, 0.5f}, false, false, 0.25f + 20.0f * 0.004f},
        {{}, false, 1, {-0.5f}, false, false, 0.25f - 10.0f * 0.004f},
    };
    for (const Case& c : cases)
    {
        mItems = c.mItems;
        // In mapped units 0.25 is 2.5; one step of 0.1 makes it 2.6, stored as 0.26.
        mParamMapping = MappingTools::ValueMapping(
            MappingTools::PotardMappingUtils::CreateMappingFromName("linear"), 0.0f, 10.0f);
        ISliderAttribute attributes;
        attributes.mUseWheel = true;
        attributes.mDiscreteWheel = c.mDiscreteWheel;
        attributes.mWheelItemsOffset = c.mItemsOffset;
        ScriptedSlider& slider = Make(attributes, 0.25f);
        ::Talvesk::Test::SignalProbe probe;
        ASSERT_TRUE(probe.Watch<void(int)>(slider, "MouseWheelMove"));
        juce::Time time(1000);
        for (float delta : c.mDeltas)
        {
            // Each event needs a new time stamp, because the slider drops a second wheel event
            // that carries the same one.
            time = time + juce::RelativeTime::milliseconds(5);
            slider.mouseWheelMove(Event(slider, {5.0f, 5.0f}, {}, 0, time),
                                  Wheel(delta, c.mSmooth, c.mReversed));
        }
        EXPECT_NEAR(Param().mValue, c.mExpected, 1e-5f)
            << c.mItems.size() << " " << c.mDiscreteWheel << " " << c.mDeltas.size();
        const bool up = (c.mReversed ? -c.mDeltas.back() : c.mDeltas.back()) > 0.0f;
        // One signal per event, also for the smooth deltas that are too small to move the value
        // yet.
        ASSERT_EQ(probe.Events().size(), c.mDeltas.size());
        EXPECT_EQ(probe.Events().back(), up ? "MouseWheelMove(1)" : "MouseWheelMove(0)");
    }
}

// Separates three outcomes: the event is passed on to the parent, is swallowed without effect, or
// moves the value once.
TEST_F(ISliderTest, WheelEventsThatDoNotMoveTheValue)
{
    // Counts the wheel events that the slider hands on. An event has to reach the parent when the
    // slider does not use it, or a scrolling view would get stuck under the pointer.
    class Parent : public juce::Component
    {
    public:
        void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override
        {
            ++mWheels;
        }
        int mWheels = 0;
    };
    struct Case
    {
        bool mUseWheel;
        int mMods;
        int32_t mOrientation;
        // Inertial events come after the fingers have left the device. They must not move the
        // value, and they are not passed to the parent either.
        bool mInertial;
        bool mSameTime;
        float mExpected;
        int mParentWheels;
    };
    // A delta of 0.5 is an imaginary drag of 0.5 x 20 = 10 pixels, giving 0.25 + 0.04 = 0.29.
    const float moved = 0.25f + 10.0f * 0.004f;
    const Case cases[] = {
        {false, 0, 0, false, false, 0.25f, 1},
        {true, kShift, 0, false, false, 0.25f, 1},
        // Shift over a horizontal slider still moves it.
        {true, kShift, 1, false, false, moved, 0},
        // Not Shift alone; Ctrl makes the emulated drag fine.
        {true, kShift | kCtrl, 0, false, false, 0.25f + 10.0f * 0.00025f, 0},
        {true, 0, 0, true, false, 0.25f, 0},
        // Two events with one time stamp move once.
        {true, 0, 0, false, true, moved, 0},
    };
    for (const Case& c : cases)
    {
        ISliderAttribute attributes;
        attributes.mUseWheel = c.mUseWheel;
        attributes.mOrientation = c.mOrientation;
        Parent parent;
        ScriptedSlider& slider = Make(attributes, 0.25f);
        parent.addAndMakeVisible(slider);
        // Shared by both events of the last case, which makes the second one a duplicate.
        const juce::Time time(5000);
        slider.mouseWheelMove(Event(slider, {5.0f, 5.0f}, {}, c.mMods, time),
                              Wheel(0.5f, false, false, c.mInertial));
        if (c.mSameTime)
            slider.mouseWheelMove(Event(slider, {5.0f, 5.0f}, {}, c.mMods, time), Wheel(0.5f));
        EXPECT_NEAR(Param().mValue, c.mExpected, 1e-5f) << c.mMods << c.mInertial << c.mSameTime;
        EXPECT_EQ(parent.mWheels, c.mParentWheels) << c.mMods;
        // The slider lives on after this round's parent, so it is taken out before the parent is
        // destroyed.
        parent.removeChildComponent(&slider);
    }
}

TEST_F(ISliderTest, DoubleClickResets)
{
    mParamMapping = MappingTools::ValueMapping(
        MappingTools::PotardMappingUtils::CreateMappingFromName("linear"), 0.0f, 10.0f);
    mParamMapping.SetPrecision(1);
    mParamMapping.SetFinePrecision(3);
    struct Case
    {
        int mMods;
        // Without it the reset goes to the parameter's default, 0.5. With a reversed slider the
        // custom position 0.3 means the value 1 - 0.3 = 0.7.
        std::optional<float> mCustom;
        bool mReverse;
        // When false, the double click leaves the value as it is, fine digits included.
        bool mResetable;
        float mExpected;
    };
    const Case cases[] = {
        {kLeft, std::nullopt, false, true, 0.5f},
        {kLeft, 0.3f, false, true, 0.3f},
        // The custom value is a position.
        {kLeft, 0.3f, true, true, 0.7f},
        // Ctrl keeps the value but rounds it at the main precision, remainder dropped.
        {kLeft | kCtrl, std::nullopt, false, true, 0.12f},
        {kLeft, std::nullopt, false, false, 0.1234f},
    };
    for (const Case& c : cases)
    {
        ISliderAttribute attributes;
        attributes.mCustomResetValue = c.mCustom;
        attributes.mReverse = c.mReverse;
        ScriptedSlider& slider = Make(attributes, 0.1234f);
        Param().mResetable = c.mResetable;
        // The press takes the remainder 0.034 of 1.234.
        slider.mouseDown(Event(slider, {5.0f, 5.0f}, {5.0f, 5.0f}, c.mMods));
        slider.mouseUp(Event(slider, {5.0f, 5.0f}, {5.0f, 5.0f}, c.mMods));
        slider.mouseDoubleClick(Event(slider, {5.0f, 5.0f}, {5.0f, 5.0f}, c.mMods, {}, 2));
        // With Ctrl, 0.1234 is 1.234 mapped; one decimal gives 1.2, stored as 0.12.
        EXPECT_NEAR(Param().mValue, c.mExpected, 1e-5f) << c.mMods << c.mResetable;
        if (c.mResetable)
        {
            // A remainder kept here would be added back by the next plain drag and spoil the reset
            // value.
            EXPECT_EQ(slider.GetFineRemainder(), 0.0f);
        }
    }
}

// The interval is divided into ticks of 10 ms: 100 ms make ten steps, each a tenth of the distance
// from the released value to the default 0.5.
TEST_F(ISliderTest, AutomaticResetGlidesInEqualStepsToTheDefault)
{
    ISliderAttribute attributes;
    attributes.mAutomaticResetMs = 100;
    ScriptedSlider& slider = Make(attributes, 0.65f);
    Drag(slider, {25.0f});
    // 0.65 + 25 x 0.004 = 0.75, so the distance is 0.25 and one step is 0.025.
    ASSERT_NEAR(Param().mValue, 0.75f, 1e-5f);
    // One millisecond short of the first tick, so nothing may have moved yet.
    mClock.Step(9.0);
    EXPECT_NEAR(Param().mValue, 0.75f, 1e-5f);
    mClock.Step(1.0);
    EXPECT_NEAR(Param().mValue, 0.5f + 0.25f * 0.9f, 1e-5f);
    // The second tick follows after 1 ms, the others every 10 ms.
    mClock.Step(1.0);
    EXPECT_NEAR(Param().mValue, 0.5f + 0.25f * 0.8f, 1e-5f);
    mClock.Step(9.0);
    EXPECT_NEAR(Param().mValue, 0.5f + 0.25f * 0.8f, 1e-5f);
    mClock.Step(1.0);
    EXPECT_NEAR(Param().mValue, 0.5f + 0.25f * 0.7f, 1e-5f);
    // That is 90 ms after the release. Ticks came at 10, 11, 21 and then every 10 ms up to 81,
    // nine in all, which leaves a tenth of the distance.
    mClock.Step(69.0);
    EXPECT_NEAR(Param().mValue, 0.5f + 0.25f * 0.1f, 1e-5f);
    EXPECT_TRUE(slider.IsResetRunning());
    mClock.Step(10.0);
    // The tenth tick, at 91 ms, has to land on the default exactly, without an error left from
    // adding up steps.
    EXPECT_FLOAT_EQ(Param().mValue, 0.5f);
    EXPECT_FALSE(slider.IsResetRunning());

    // Both 0 and negative intervals switch the reset off.
    for (int32_t interval : {0, -1})
    {
        ISliderAttribute none;
        none.mAutomaticResetMs = interval;
        ScriptedSlider& still = Make(none, 0.65f);
        Drag(still, {25.0f});
        mClock.Step(500.0);
        EXPECT_NEAR(Param().mValue, 0.75f, 1e-5f) << interval;
        EXPECT_FALSE(still.IsResetRunning());
    }
}

// A host that sees a gesture begin waits for its end, so each begin needs exactly one end on the
// same parameter, whatever happens between press and release.
TEST_F(ISliderTest, EveryPressedGestureIsClosedOnce)
{
    struct Case
    {
        bool mDisableMidDrag;
        std::vector<int32_t> mConsumed;
        int32_t mRedirect;
        // The expected log of parameter 5; the one below is for parameter 6. The value entry comes
        // from 10 pixels up: 0.2 + 0.04 = 0.24.
        std::vector<std::string> mMainLog;
        std::vector<std::string> mSecondLog;
    };
    const Case cases[] = {
        {false, {}, -1, {"begin", "value 0.24 notify", "end"}, {}},
        // Disabled in the middle of the drag: the edit still ends.
        {true, {}, -1, {"begin", "end"}, {}},
        // A feature takes the release: the gesture the base opened still closes.
        {false, {kSliderMouseUp}, -1, {"begin", "value 0.24 notify", "end"}, {}},
        // A feature took the press: the base opened nothing and closes nothing.
        {false, {kSliderMouseDown, kSliderMouseDrag, kSliderMouseUp}, -1, {}, {}},
        // Redirected to the second parameter: its gesture closes, not the main one.
        {false, {}, 6, {}, {"begin", "value 0.24 notify", "end"}},
    };
    for (const Case& c : cases)
    {
        ScriptedSlider& slider = Make({}, 0.2f, {5, 6});
        Param(1).mValue = 0.2f;
        slider.mConsumed = c.mConsumed;
        slider.mRedirect = c.mRedirect;
        const juce::Point<float> press(20.0f, 50.0f);
        slider.mouseDown(Event(slider, press, press, kLeft));
        // Disabled after the press, when the gesture is already open. The drag must be ignored,
        // but the release may not be.
        if (c.mDisableMidDrag)
            slider.setEnabled(false);
        slider.mouseDrag(Event(slider, {20.0f, 40.0f}, press, kLeft));
        slider.mouseUp(Event(slider, {20.0f, 40.0f}, press, kLeft));
        EXPECT_EQ(Param(0).mLog, c.mMainLog) << c.mDisableMidDrag << c.mRedirect;
        EXPECT_EQ(Param(1).mLog, c.mSecondLog) << c.mDisableMidDrag << c.mRedirect;
        // Also catches a begin on one parameter that was closed on the other, together with the
        // two logs.
        EXPECT_EQ(Param(0).mOpenGestures + Param(1).mOpenGestures, 0);
    }
}

// A double click, a wheel notch and a tick of the automatic reset each edit inside a gesture of
// their own; a wheel notch while the button is held stays inside the press's gesture.
TEST_F(ISliderTest, EditsThatNoPressFramesHaveAGestureOfTheirOwn)
{
    // The starting values below are chosen so that each kind of edit ends at 0.5 and the same log
    // fits them all.
    const std::vector<std::string> framed = {"begin", "value 0.5 notify", "end"};
    const juce::Point<float> at(5.0f, 5.0f);
    {
        ScriptedSlider& slider = Make({}, 0.2f);
        Param().mResetable = true;
        slider.mouseDoubleClick(Event(slider, at, at, kLeft, {}, 2));
        EXPECT_EQ(Param().mLog, framed);
    }
    for (bool discrete : {true, false})
    {
        ISliderAttribute attributes;
        attributes.mUseWheel = true;
        attributes.mDiscreteWheel = discrete;
        attributes.mDiscreteWheelStep = 0.3f;
        // The discrete wheel adds its step, 0.2 + 0.3, and the emulated drag adds 10 x 0.004 to
        // 0.46; both arrive at 0.5.
        ScriptedSlider& slider = Make(attributes, discrete ? 0.2f : 0.46f);
        slider.mouseWheelMove(Event(slider, at, {}, 0, juce::Time(1000)), Wheel(0.5f));
        EXPECT_EQ(Param().mLog, framed) << discrete;
        Param().mLog.clear();
        slider.mouseDown(Event(slider, at, at, kLeft));
        // The time differs from that of the first notch, otherwise the event would be dropped as a
        // duplicate.
        slider.mouseWheelMove(Event(slider, at, {}, kLeft, juce::Time(2000)), Wheel(0.5f));
        slider.mouseUp(Event(slider, at, at, kLeft));
        // Begin, one value and end: a notch that opened its own gesture inside the press would
        // make the log longer.
        ASSERT_EQ(Param().mLog.size(), 3u) << discrete;
        EXPECT_EQ(Param().mLog.front(), "begin");
        EXPECT_EQ(Param().mLog.back(), "end");
        EXPECT_EQ(Param().mOpenGestures, 0);
    }
    {
        ISliderAttribute attributes;
        attributes.mAutomaticResetMs = 20;
        ScriptedSlider& slider = Make(attributes, 0.65f);
        Drag(slider, {25.0f});
        // Removes the entries of the drag itself, so that only those of the reset are compared.
        Param().mLog.clear();
        mClock.Step(100.0);
        // 20 ms make two ticks, so the way from 0.75 to 0.5 takes two steps of 0.125, each in its
        // own gesture.
        EXPECT_EQ(Param().mLog, (std::vector<std::string>{"begin", "value 0.625 notify", "end",
                                                          "begin", "value 0.5 notify", "end"}));
    }
}

TEST_F(ISliderTest, ReleasePutsThePointerWhereTheSettingSays)
{
    struct Case
    {
        DragReleasePosition mMode;
        float mUp;
        bool mDrag;
        // The expected point for the pointer; nullopt means that the warp is ended without moving
        // it.
        std::optional<juce::Point<int>> mTarget;
    };
    // Press at (20, 50); the value starts at 0.2; the handle is 8 pixels tall.
    const Case cases[] = {
        {DragReleasePosition::Click, 30.0f, true, juce::Point<int>(20, 50)},
        {DragReleasePosition::Middle, 30.0f, true, juce::Point<int>(20, 50)},
        // Within the click tolerance of 4 pixels the press point; at 4 pixels already the handle
        // centre of 0.216 (y = 92 x 0.784 + 4), after 30 that of 0.32 (y = 92 x 0.68 + 4).
        {DragReleasePosition::Value, 3.0f, true, juce::Point<int>(20, 50)},
        {DragReleasePosition::Value, 4.0f, true, juce::Point<int>(20, 76)},
        {DragReleasePosition::Value, 30.0f, true, juce::Point<int>(20, 67)},
        {DragReleasePosition::ClipToBounds, 30.0f, true, std::nullopt},
        // A release without a drag puts nothing anywhere.
        {DragReleasePosition::Middle, 0.0f, false, std::nullopt},
    };
    for (const Case& c : cases)
    {
        ISliderAttribute attributes;
        attributes.mDragReleasePosition = c.mMode;
        ScriptedSlider& slider = Make(attributes);
        // Placed at the origin, so that positions in the slider and in its parent are the same.
        slider.setBounds(0, 0, 40, 100);
        // The recorder is shared by all cases and has to start empty for the counts to hold.
        mWarp = RecordingWarp();
        const juce::Point<float> press(20.0f, 50.0f);
        slider.mouseDown(Event(slider, press, press, kLeft));
        if (c.mDrag)
            slider.mouseDrag(Event(slider, {20.0f, 50.0f - c.mUp}, press, kLeft));
        slider.mouseUp(Event(slider, {20.0f, 50.0f - c.mUp}, press, kLeft));
        // The warp begins with the press, before it is known whether a drag follows, so it must
        // also be ended after a mere click.
        EXPECT_EQ(mWarp.mBegins, 1);
        ASSERT_EQ(mWarp.mEnds.size(), 1u);
        EXPECT_EQ(mWarp.mEnds[0], c.mTarget) << static_cast<int>(c.mMode) << " " << c.mUp;
    }

    ISliderAttribute bounded;
    bounded.mUnboundedDrag = false;
    // Without unbounded dragging the pointer is left alone completely: neither a begin nor an end
    // is recorded.
    ScriptedSlider& slider = Make(bounded);
    mWarp = RecordingWarp();
    Drag(slider, {30.0f});
    EXPECT_EQ(mWarp.mBegins, 0);
    EXPECT_TRUE(mWarp.mEnds.empty());
}

// The template is a text with @ as the place for the value. Only the first @ is replaced, and a
// template without one gives way to the bare value.
TEST_F(ISliderTest, TooltipTextTakesTheValueAtTheFirstAt)
{
    struct Case
    {
        bool mSliderTooltip;
        std::string mTemplate;
        std::vector<std::string> mValueTexts;
    };
    const Case cases[] = {
        {true, "", {"0.42"}},
        {true, "Cutoff", {"0.42"}},
        {true, "Cutoff: @", {"Cutoff: 0.42"}},
        {true, "@ and @", {"0.42 and @"}},
        {false, "Cutoff: @", {}},
    };
    for (const Case& c : cases)
    {
        ISliderAttribute attributes;
        attributes.mSliderTooltip = c.mSliderTooltip;
        attributes.mSliderTooltipText = c.mTemplate;
        ScriptedSlider& slider = Make(attributes);
        Param().mValueText = "0.42";
        // Starts with three entries to show that the call replaces the list instead of adding to
        // it. With the tooltip off the list has to end up empty.
        std::vector<UI::ParamDisplayInfo> infos(3);
        slider.GetParamDisplayInfos(infos);
        std::vector<std::string> texts;
        for (const UI::ParamDisplayInfo& info : infos)
            texts.push_back(info.mValueText);
        EXPECT_EQ(texts, c.mValueTexts) << c.mTemplate;
    }

    // The slot replaces the template.
    ScriptedSlider& slider = Make();
    Param().mValueText = "7";
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(slider.GetSlot("SetSliderTooltip", entry));
    // The cast names the exact signature of the slot; any other type would make any_cast throw.
    boost::any_cast<UI::SlotFunction<void(const std::string&)>>(entry.mValue)("Gain @ dB");
    std::vector<UI::ParamDisplayInfo> infos;
    slider.GetParamDisplayInfos(infos);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].mValueText, "Gain 7 dB");
}

TEST_F(ISliderTest, ModelUpdatesRepaintOnlyChangedPositionsOfTheCurrentParameter)
{
    ScriptedSlider& slider = Make({}, 0.2f, {5, 6});
    ::Talvesk::Test::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(double)>(slider, "ParameterValueChanged"));
    // The first update counts as a change because no position has been shown yet. The second finds
    // the same value, and the third concerns parameter 6, which is not current, so neither sends a
    // signal.
    slider.UpdateViewFromModel(5);
    slider.UpdateViewFromModel(5);
    slider.UpdateViewFromModel(6);
    // Writing the field notifies nobody; the slider learns of it through the update that follows.
    Param(0).mValue = 0.3f;
    slider.UpdateViewFromModel(5);
    ASSERT_EQ(probe.Events().size(), 2u);
    EXPECT_EQ(probe.Events()[1], "ParameterValueChanged(0.3)");
    // The slot that switches the shown parameter shows the other one.
    Param(1).mValue = 0.6f;
    UI::SignalSlotEntry entry;
    ASSERT_TRUE(slider.GetSlot("SetParamIdxToPaint", entry));
    // The argument is an index into the slider's parameters, so 1 selects id 6.
    boost::any_cast<UI::SlotFunction<void(int)>>(entry.mValue)(1);
    EXPECT_EQ(slider.GetCurrentParamIndex(), 1u);
    // Switching counts as a new value to show, so a signal comes without a model update.
    ASSERT_EQ(probe.Events().size(), 3u);
    EXPECT_EQ(probe.Events()[2], "ParameterValueChanged(0.6)");
}

TEST_F(ISliderTest, ParameterMappingUpdatesLeaveTheSlidersOwnMapping)
{
    mParamMapping = MappingTools::ValueMapping(
        MappingTools::PotardMappingUtils::CreateMappingFromName("linear"), 0.0f, 10.0f);
    ISliderAttribute own;
    own.mOwnMapping = true;
    own.mMapping = MappingTools::ValueMapping(
        MappingTools::PotardMappingUtils::CreateMappingFromName("linear"), 20.0f, 20000.0f);
    ScriptedSlider& slider = Make(own);
    // The parameter's range is 0..10. Taking it over here would destroy the range that this slider
    // was given for itself.
    slider.UpdateParamMapping(0, 5);
    EXPECT_FLOAT_EQ(slider.mMapping.GetMax(), 20000.0f);

    // A slider without its own mapping follows the parameter's, but a precision of its own has to
    // survive each copy.
    ISliderAttribute copied;
    copied.mMappingPrecision = 2;
    copied.mPrecisionGiven = true;
    ScriptedSlider& plain = Make(copied);
    EXPECT_FLOAT_EQ(plain.mMapping.GetMax(), 10.0f);
    Param().mMapping.SetRange(0.0f, 5.0f);
    plain.UpdateParamMapping(0, 5);
    EXPECT_FLOAT_EQ(plain.mMapping.GetMax(), 5.0f);
    // The range came from the parameter and the precision from the attribute, so the precision has
    // to be applied again after copying.
    EXPECT_EQ(plain.mMapping.GetPrecision(), 2);
}

TEST_F(ISliderTest, ValueTextsUseTheFinePrecisionOnlyWhenItShowsMore)
{
    mParamMapping = MappingTools::ValueMapping(
        MappingTools::PotardMappingUtils::CreateMappingFromName("linear"), 0.0f, 10.0f);
    mParamMapping.SetPrecision(1);
    mParamMapping.SetFinePrecision(3);
    struct Case
    {
        // 0.1234 is 1.234 mapped, and one decimal would hide digits, so three are used. 0.12 is
        // 1.2 with either precision, so the short form is kept rather than 1.200.
        float mValue;
        int32_t mPrecision;
        std::string mText;
    };
    const Case cases[] = {
        {0.1234f, -1, "1.234"},
        {0.12f, -1, "1.2"},
        // The slider's own precisions replace the parameter's.
        {0.1234f, 0, "1"},
    };
    for (const Case& c : cases)
    {
        ISliderAttribute attributes;
        attributes.mMappingPrecision = c.mPrecision;
        // -1 marks the cases in which the parameter's precisions stay in force.
        attributes.mPrecisionGiven = c.mPrecision != -1;
        ScriptedSlider& slider = Make(attributes, c.mValue);
        EXPECT_EQ(slider.GetValueText(5), c.mText) << c.mValue;
        // The display value is mapped but not rounded, unlike the text.
        EXPECT_NEAR(slider.GetDisplayValue(5), c.mValue * 10.0f, 1e-5f);
    }

    mItems = {"saw", "square", "sine"};
    ISliderAttribute offset;
    offset.mDiscreteValueOffset = 1;
    ScriptedSlider& slider = Make(offset, 0.5f);
    Param().mUnit = "Hz";
    // 0.5 is index 1 of three items, and the offset of 1 turns it into 2 for both the text and the
    // number.
    EXPECT_EQ(slider.GetValueText(5), "2");
    EXPECT_FLOAT_EQ(slider.GetDisplayValue(5), 2.0f);
    // The first flag chooses the display form. For a discrete parameter that is the item's name
    // without unit; with the flag off it is the raw value with the given number of decimals.
    EXPECT_EQ(slider.GetValueDisplayText(5, true, true, 2), "square");
    EXPECT_EQ(slider.GetValueDisplayText(5, false, true, 2), "0.50");
    mItems.clear();
    ScriptedSlider& plain = Make({}, 0.25f);
    // Make created a new parameter, so the unit has to be set again.
    Param().mUnit = "Hz";
    Param().mValueText = "ignored";
    // For a continuous parameter the second flag adds the unit. The number comes from the slider's
    // own text and not from the parameter's "ignored".
    EXPECT_EQ(plain.GetValueDisplayText(5, true, true, 1), plain.GetValueText(5) + " Hz");
    EXPECT_EQ(plain.GetValueDisplayText(5, true, false, 1), plain.GetValueText(5));
}

TEST_F(ISliderTest, AppliedValuesAreSignalledAndSlotsChangeTheSettings)
{
    mParamMapping = MappingTools::ValueMapping(
        MappingTools::PotardMappingUtils::CreateMappingFromName("linear"), 0.0f, 10.0f);
    ScriptedSlider& slider = Make({}, 0.2f);
    ::Talvesk::Test::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(double, double)>(slider, "ValueScaledChanged"));
    ASSERT_TRUE(probe.Watch<void(int, float)>(slider, "ParameterValueChangedWithParamId"));
    Drag(slider, {25.0f});
    // One probe watches both signals, so the order is checked as well. The first carries the
    // mapped value, 0.3 x 10 = 3, and the second the raw 0.3.
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{"ValueScaledChanged(5,3)",
                                                        "ParameterValueChangedWithParamId(5,0.3)"}));

    // Fetches a slot by name. It fits slots that take one int; the cast throws for another
    // signature.
    const auto slot = [&](const std::string& inName)
    {
        UI::SignalSlotEntry entry;
        EXPECT_TRUE(slider.GetSlot(inName, entry)) << inName;
        return boost::any_cast<UI::SlotFunction<void(int)>>(entry.mValue);
    };
    slot("Reverse")(1);
    EXPECT_TRUE(slider.mReverse);
    // Reversing changes the position, 1 - 0.3, while the parameter keeps 0.3.
    EXPECT_NEAR(slider.GetPosition(5), 0.7f, 1e-5f);
    slot("Reverse")(0);
    EXPECT_FALSE(slider.mReverse);
    // The argument says whether to disable, so 0 turns the wheel on and 1 turns it off.
    slot("DisableWheel")(0);
    EXPECT_TRUE(slider.mUseWheel);
    slot("DisableWheel")(1);
    EXPECT_FALSE(slider.mUseWheel);
}

TEST_F(ISliderTest, MoveInParentFollowsTheValue)
{
    struct Case
    {
        int32_t mOrientation;
        float mValue;
        // Travel is 300 - 100 = 200. Vertically the top holds the maximum, so 0.25 gives 200 x
        // 0.75 = 150; horizontally it gives 200 x 0.25 = 50.
        juce::Point<int> mTopLeft;
    };
    // Parent 300 x 300, slider 100 x 100: 200 pixels of travel; reverse does not change it.
    const Case cases[] = {
        {0, 0.25f, {0, 150}},
        {0, 1.0f, {0, 0}},
        {1, 0.25f, {50, 0}},
        {1, 0.0f, {0, 0}},
    };
    for (const Case& c : cases)
    {
        ISliderAttribute attributes;
        attributes.mOrientation = c.mOrientation;
        attributes.mMoveInParent = true;
        attributes.mReverse = true;
        UI::SmartComponent parent("parent");
        parent.setSize(300, 300);
        ScriptedSlider& slider = Make(attributes, c.mValue);
        parent.addChildComponent(slider);
        slider.setBounds(0, 0, 100, 100);
        // The move happens on a model update; setBounds just puts the slider at a known start.
        slider.UpdateViewFromModel(5);
        EXPECT_EQ(slider.getPosition(), c.mTopLeft) << c.mOrientation << " " << c.mValue;
        // The parent is destroyed at the end of this round while the slider still exists, so they
        // are separated first.
        parent.removeChildComponent(&slider);
    }
}

TEST_F(ISliderTest, WhileTheMidiAssignmentLearnsPressesMoveNothing)
{
    ScriptedSlider& slider = Make({}, 0.2f);
    // While learning, a press selects the control for assignment, so neither the drag nor the
    // double click may edit the value.
    slider.mAssigning = true;
    Drag(slider, {25.0f});
    const juce::Point<float> at(5.0f, 5.0f);
    slider.mouseDoubleClick(Event(slider, at, at, kLeft, {}, 2));
    EXPECT_FLOAT_EQ(Param().mValue, 0.2f);
    // The press still frames a gesture, and its release closes it.
    EXPECT_EQ(Param().mLog, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(ISliderTest, HoverFadesInAndOutInSteps)
{
    ISliderAttribute attributes;
    attributes.mHoverAnimation = true;
    ScriptedSlider& slider = Make(attributes);
    slider.mouseEnter(Event(slider, {1.0f, 1.0f}));
    mClock.Step(40.0);
    // The amount grows by 0.16 every 20 ms, so 40 ms give 0.32.
    EXPECT_NEAR(slider.GetHoverAmount(), 0.32f, 1e-5f);
    mClock.Step(200.0);
    EXPECT_FLOAT_EQ(slider.GetHoverAmount(), 1.0f);
    // The amount stops at 1 instead of running past it, and the timer stops with it so that an
    // idle slider costs nothing.
    EXPECT_FALSE(slider.IsHoverTimerRunning());
    slider.mouseExit(Event(slider, {-1.0f, -1.0f}));
    mClock.Step(20.0);
    // Fading out uses the same speed: 1 - 0.16 = 0.84 after 20 ms.
    EXPECT_NEAR(slider.GetHoverAmount(), 0.84f, 1e-5f);
    mClock.Step(200.0);
    EXPECT_FLOAT_EQ(slider.GetHoverAmount(), 0.0f);
}

TEST_F(ISliderTest, DisabledSlidersIgnoreTheMouseUnlessTheyReactWhenDisabled)
{
    for (bool react : {false, true})
    {
        ScriptedSlider& slider = Make();
        // Disabled before the press, unlike the case above where it happens during the drag, so by
        // default no edit may start at all.
        slider.setEnabled(false);
        slider.SetReactToMouseWhenDisabled(react);
        Drag(slider, {25.0f});
        // When the slider reacts in spite of being disabled, the drag works as usual: 0.2 + 25 x
        // 0.004 = 0.3.
        EXPECT_NEAR(Param().mValue, react ? 0.3f : 0.2f, 1e-5f) << react;
        EXPECT_EQ(Param().mOpenGestures, 0);
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
