/*
 * Checks how a viewport turns wheel movement into scrolling, what it passes on to its parent, and
 * how it reports changes of its visible area. A 100 by 100 viewport shows 1000 by 1000 content
 * inside a parent that records the wheel events reaching it. Each wheel case starts from position
 * (500, 500), so scrolling has room in both directions and the resulting position gives the pixels
 * moved. Listener spies record the areas they are told about.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "jucetalvesklib/src/widgets/TalveskViewport.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// Stands in as the parent and keeps the wheel details it receives, so a test can see both whether
// an event was passed up and how much of its delta was left.
class ParentSpy : public juce::Component
{
public:
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& inWheel) override
    {
        mWheels.push_back(inWheel);
    }
    std::vector<juce::MouseWheelDetails> mWheels;
};

class AreaSpy : public TalveskViewport::IListener
{
public:
    void OnVisibleAreaChanged(juce::Rectangle<int> inArea) override { mAreas.push_back(inArea); }
    std::vector<juce::Rectangle<int>> mAreas;
};

juce::MouseWheelDetails Wheel(float inX, float inY)
{
    // The braces zero the remaining fields, so the reversed, smooth and inertial flags are false
    // and not random.
    juce::MouseWheelDetails wheel{};
    wheel.deltaX = inX;
    wheel.deltaY = inY;
    return wheel;
}

class TalveskViewportTest : public ::testing::Test
{
protected:
    TalveskViewportTest()
    {
        mParent.setSize(300, 300);
        mParent.addAndMakeVisible(mViewport);
        mViewport.setBounds(0, 0, 100, 100);
        mContent.setSize(1000, 1000);
        // The false keeps ownership with the fixture: mContent is a member, and a viewport that
        // deleted it would free it twice.
        mViewport.setViewedComponent(&mContent, false);
        // A step of 1 makes a delta of 1.0 worth 14 pixels, the unit used by the expected
        // positions below.
        mViewport.SetSingleStepSizes(1, 1);
    }
    // Starts from the middle of the content.
    juce::MouseEvent Event(int inModifiers)
    {
        // Moving the view here, as part of making the event, undoes the scrolling of the previous
        // case. Call it after the scroll bars are set and before the wheel is sent.
        mViewport.setViewPosition(500, 500);
        return ::Talvesk::Test::MouseSynth(mViewport).Make({10.0f, 10.0f}, inModifiers);
    }

    // First member, so JUCE is running before the components are constructed and until they are
    // destroyed.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ParentSpy mParent;
    TalveskViewport mViewport;
    juce::Component mContent;
};

// The distance is delta x 14 x step, cut towards zero but at least one pixel unless the delta is
// 0. One notch at step 16 gives 50 / 256 x 14 x 16 = 43.75, so 43, and -43 the other way, not -44.
TEST_F(TalveskViewportTest, WheelDeltaInPixels)
{
    struct Case
    {
        float mDelta;
        int mStep;
        int mPixels;
    };
    const Case cases[] = {
        {0.0f, 16, 0},
        {0.5f, 1, 7},
        {-0.5f, 1, -7},
        {0.001f, 1, 1}, // 0.014 px still moves one pixel
        {-0.001f, 1, -1},
        {50.0f / 256.0f, 16, 43}, // one wheel notch of the X11 back end, default step
        {-50.0f / 256.0f, 16, -43},
        {0.1f, 3, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TalveskViewport::WheelPixels(c.mDelta, c.mStep), c.mPixels) << c.mDelta << " x " << c.mStep;
}

// A positive delta moves the view towards the start: 500 - 14 = 486. The part of the delta used
// for scrolling is removed, and the parent hears of the event only if something remains. With just
// a horizontal bar, a wheel of (1.0, 0.5) scrolls x to 486 and sends (0, 0.5) upwards.
TEST_F(TalveskViewportTest, WheelScrollsWhatItCanAndRoutesTheRestToTheParent)
{
    const int shift = juce::ModifierKeys::shiftModifier;
    const int ctrl = juce::ModifierKeys::ctrlModifier;
    const int alt = juce::ModifierKeys::altModifier;
    struct Case
    {
        bool mShowV;
        bool mShowH;
        bool mAllowV;
        bool mAllowH;
        int mModifiers;
        juce::MouseWheelDetails mWheel;
        juce::Point<int> mPosition;
        bool mToParent;
        float mParentX;
        float mParentY;
    };
    // Deltas of 1.0 with a step of 1 are 14 px.
    const Case cases[] = {
        // Only a horizontal bar: Shift turns the vertical wheel sideways, nothing is left over.
        {false, true, false, false, shift, Wheel(0.0f, 1.0f), {486, 500}, false, 0.0f, 0.0f},
        // Without Shift the vertical wheel cannot be used: the parent gets all of it.
        {false, true, false, false, 0, Wheel(0.0f, 1.0f), {500, 500}, true, 0.0f, 1.0f},
        // Both axes usable: both deltas taken.
        {true, true, false, false, 0, Wheel(1.0f, -1.0f), {486, 514}, false, 0.0f, 0.0f},
        // Both deltas with a horizontal bar only: sideways by dx, the vertical rest goes up.
        {false, true, false, false, 0, Wheel(1.0f, 0.5f), {486, 500}, true, 0.0f, 0.5f},
        {true, false, false, false, 0, Wheel(0.0f, 0.5f), {500, 493}, false, 0.0f, 0.0f},
        // No bars, but scrolling without a bar allowed vertically.
        {false, false, true, false, 0, Wheel(0.0f, 1.0f), {500, 486}, false, 0.0f, 0.0f},
        // Nothing usable at all.
        {false, false, false, false, 0, Wheel(0.3f, 1.0f), {500, 500}, true, 0.3f, 1.0f},
        // Ctrl or Alt never scroll.
        {true, true, true, true, ctrl, Wheel(0.0f, 1.0f), {500, 500}, true, 0.0f, 1.0f},
        {true, true, true, true, alt, Wheel(1.0f, 0.0f), {500, 500}, true, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        mViewport.SetScrollBarsShown(c.mShowV, c.mShowH, c.mAllowV, c.mAllowH);
        // The spy lives as long as the fixture, so events of the previous case have to be dropped
        // before counting.
        mParent.mWheels.clear();
        const juce::MouseEvent event = Event(c.mModifiers);
        mViewport.mouseWheelMove(event, c.mWheel);
        const auto where = [&c] { return ::testing::Message() << c.mShowV << c.mShowH << c.mAllowV << c.mAllowH
                                                                << " mods " << c.mModifiers << " wheel "
                                                                << c.mWheel.deltaX << "," << c.mWheel.deltaY; };
        EXPECT_EQ(mViewport.getViewPosition(), c.mPosition) << where();
        // Has to be an ASSERT: the checks below read element 0, which does not exist if nothing
        // was passed on.
        ASSERT_EQ(mParent.mWheels.size(), c.mToParent ? 1u : 0u) << where();
        if (c.mToParent)
        {
            EXPECT_FLOAT_EQ(mParent.mWheels[0].deltaX, c.mParentX) << where();
            EXPECT_FLOAT_EQ(mParent.mWheels[0].deltaY, c.mParentY) << where();
        }
    }
}

TEST_F(TalveskViewportTest, ListenersHearEveryChangeOnceEach)
{
    AreaSpy first;
    AreaSpy second;
    mViewport.AddListener(&first);
    // Added a second time on purpose: a duplicate is ignored, so the count is 2 and the first
    // listener does not hear a change twice.
    mViewport.AddListener(&first);
    mViewport.AddListener(&second);
    EXPECT_EQ(mViewport.GetListenerCount(), 2u);
    mViewport.setViewPosition(30, 40);
    ASSERT_FALSE(first.mAreas.empty());
    // Looks at the last report because a single move may produce more than one; the equal counts
    // below then show that both listeners got the same number.
    EXPECT_EQ(first.mAreas.back().getPosition(), juce::Point<int>(30, 40));
    EXPECT_EQ(first.mAreas.size(), second.mAreas.size());
    mViewport.RemoveListener(&first);
    // Counted after the removal, so any report from the next move would show up as a difference.
    const size_t heard = first.mAreas.size();
    mViewport.setViewPosition(60, 70);
    EXPECT_EQ(first.mAreas.size(), heard);
    EXPECT_EQ(second.mAreas.back().getPosition(), juce::Point<int>(60, 70));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
