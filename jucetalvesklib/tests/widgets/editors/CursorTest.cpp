/*
 * Drives a Cursor over a scripted fake parameter and checks the value it writes, where its bar,
 * overlay and selector lie, and how it answers the mouse. The fixture's Make builds the cursor,
 * and the tests then read its getters or the log of the controller it created. The fixture holds
 * one cursor at a time, so each Make replaces the cursor that earlier references point to.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/editors/Cursor.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Test::FakeControllerGenerator;
using Test::FakeParameterController;
using Test::MouseSynth;

class CursorTest : public ::testing::Test
{
protected:
    // The returned reference is good only until the next Make, which destroys the cursor behind
    // it.
    Cursor& Make(SCursorAttributes inAttributes, juce::Point<int> inSize, size_t inItems = 5, float inValue = 0.0f,
                 bool inSelector = false)
    {
        mGenerator.mCalls.clear();
        // Set before the cursor exists, so its controller starts with these items and this value.
        // Both are captured by copy because the lambda stays in the generator after Make returns.
        mGenerator.mOnCreate = [inItems, inValue](FakeParameterController& ioParam)
        {
            ioParam.mItems.assign(inItems, "v");
            ioParam.mValue = inValue;
        };
        mCursor = std::make_unique<Cursor>("C", inAttributes, &mGenerator, 4);
        mCursor->setSize(inSize.x, inSize.y);
        if (inSelector)
        {
            auto selector = std::make_unique<UI::SmartComponent>("C_CursorSelector");
            selector->setBounds(0, 0, 20, 20);
            // A JUCE parent does not own a component added this way, so the unique_ptr still holds
            // it until release hands it to AddChild.
            mCursor->addAndMakeVisible(selector.get());
            mCursor->AddChild(selector.release());
        }
        // Comes last, when the size and the selector are in place.
        mCursor->UpdateAfterChildrenLoading();
        return *mCursor;
    }
    FakeParameterController& Param() { return *mGenerator.mMade.at(0); }
    static SCursorAttributes Horizontal()
    {
        SCursorAttributes attributes;
        attributes.mHorizontal = true;
        return attributes;
    }

    // Declared first, so it is destroyed last and JUCE is still running while the cursor goes
    // away.
    juce::ScopedJuceInitialiser_GUI mJuce;
    FakeControllerGenerator mGenerator;
    std::unique_ptr<Cursor> mCursor;
};

TEST_F(CursorTest, DraggingPicksTheNearestOfTheDiscreteValues)
{
    // 150 px is 1.5 steps and the half goes up to step 2 of 4, hence 0.5; 349 px is 3.49 steps and
    // goes down to step 3, hence 0.75. Positions off the track take the nearer end.
    struct Case
    {
        float mX;
        float mValue;
    };
    // Five values on 400 px: 100 px per step.
    const Case cases[] = {{150.0f, 0.5f}, {-30.0f, 0.0f}, {500.0f, 1.0f}, {349.0f, 0.75f}};
    for (const Case& c : cases)
    {
        Cursor& cursor = Make(Horizontal(), {400, 30}, 5, 0.25f);
        cursor.DragTo({c.mX, 10.0f});
        EXPECT_EQ(cursor.GetValue(), c.mValue) << c.mX;
        // A write is one value between begin and end. A case that stayed at the starting 0.25
        // would log nothing.
        if (c.mValue != 0.25f)
        {
            EXPECT_EQ(Param().mLog, (std::vector<std::string>{
                                        "begin", FakeParameterController::FormatValue(c.mValue, true), "end"}))
                << c.mX;
        }
    }
    // An unchanged value writes nothing.
    Cursor& cursor = Make(Horizontal(), {400, 30}, 5, 0.5f);
    // 160 px is 1.6 steps, which rounds to step 2, the 0.5 already held.
    cursor.DragTo({160.0f, 10.0f});
    EXPECT_TRUE(Param().mLog.empty());
}

TEST_F(CursorTest, ContinuousOrSingleValueParametersAreNotDragged)
{
    for (size_t items : {size_t{0}, size_t{1}})
    {
        Cursor& cursor = Make(Horizontal(), {400, 30}, items);
        MouseSynth mouse(cursor);
        mouse.Down({0.0f, 10.0f});
        mouse.Drag({300.0f, 10.0f});
        mouse.Up({300.0f, 10.0f});
        EXPECT_TRUE(Param().mLog.empty()) << items;
    }
}

TEST_F(CursorTest, VerticalMarginsBoundTheTrack)
{
    SCursorAttributes attributes;
    attributes.mMarginTop = 10.0f;
    attributes.mMarginBottom = 10.0f;
    // 220 px less both margins leaves a 200 px track from y 10 to y 210, with value 1 at the upper
    // end.
    Cursor& top = Make(attributes, {30, 220}, 5, 1.0f);
    EXPECT_EQ(top.GetBar().getCentreY(), 10.0f);
    // The overlay is the part beyond the bar: nothing at the top.
    EXPECT_EQ(top.GetOverlay(), juce::Rectangle<float>(0.0f, 10.0f, 30.0f, 200.0f));
    Cursor& bottom = Make(attributes, {30, 220}, 5, 0.0f);
    EXPECT_EQ(bottom.GetBar().getCentreY(), 210.0f);
    // The overlay reaches from the bar down to the end of the track, so it shrinks from 200 px at
    // value 1 to nothing at value 0.
    EXPECT_EQ(bottom.GetOverlay().getHeight(), 0.0f);
    bottom.DragTo({5.0f, 10.0f});
    EXPECT_EQ(bottom.GetValue(), 1.0f);
}

TEST_F(CursorTest, ClampToEdgesKeepsBarAndSelectorInsideTheTrack)
{
    SCursorAttributes attributes = Horizontal();
    Cursor& loose = Make(attributes, {400, 30}, 5, 0.0f, true);
    // The 5 px bar is centred on x 0, so half of it hangs out on the left.
    EXPECT_EQ(loose.GetBar().getX(), -2.5f);
    EXPECT_EQ(loose.GetSelector()->getBounds().getCentreX(), 0);
    attributes.mSelectorClampToEdges = true;
    Cursor& clamped = Make(attributes, {400, 30}, 5, 0.0f, true);
    EXPECT_EQ(clamped.GetBar(), juce::Rectangle<float>(0.0f, 0.0f, 5.0f, 30.0f));
    EXPECT_EQ(clamped.GetSelector()->getX(), 0);
    // Only the bar and the selector take the mouse.
    EXPECT_TRUE(clamped.hitTest(3, 25));
    // x 15 is past the 5 px bar, so only the 20 px wide selector can answer here.
    EXPECT_TRUE(clamped.hitTest(15, 5));
    EXPECT_FALSE(clamped.hitTest(200, 10));
}

TEST_F(CursorTest, HoverOnlySelectorShowsWhileThePointerIsOverTheCursor)
{
    SCursorAttributes attributes = Horizontal();
    attributes.mSelectorHoverOnly = true;
    Cursor& cursor = Make(attributes, {400, 30}, 5, 0.5f, true);
    UI::SmartComponent& selector = *cursor.GetSelector();
    EXPECT_FALSE(selector.isVisible());
    MouseSynth mouse(cursor);
    mouse.Enter({200.0f, 10.0f});
    EXPECT_TRUE(selector.isVisible());
    // Leaving the bar into the selector keeps it shown; leaving both hides it.
    mouse.Exit({205.0f, 15.0f});
    // At 0.5 the bar is centred on x 200 and the selector covers about 190 to 210, so x 205 is off
    // the bar but on the selector.
    EXPECT_TRUE(selector.isVisible());
    mouse.Exit({350.0f, 15.0f});
    EXPECT_FALSE(selector.isVisible());
}

TEST_F(CursorTest, MarginsAcrossTheDragDirectionAreRefused)
{
    SCursorAttributes horizontal = Horizontal();
    horizontal.mMarginTop = 2.0f;
    EXPECT_THAT([&] { Cursor::CheckMargins(horizontal, "C"); },
                ::testing::ThrowsMessage<std::exception>(::testing::HasSubstr(
                    "C: you cannot use margin-top or margin-bottom attr if cursor drag direction is horizontal")));
    SCursorAttributes vertical;
    vertical.mMarginRight = 1.0f;
    EXPECT_THAT([&] { Cursor::CheckMargins(vertical, "C"); },
                ::testing::ThrowsMessage<std::exception>(::testing::HasSubstr(
                    "C: you cannot use margin-left or margin-right attr if cursor drag direction is vertical")));
    // The top margin has to go back to 0 first, or it would still be refused; a margin along the
    // drag direction is allowed.
    horizontal.mMarginTop = 0.0f;
    horizontal.mMarginLeft = 3.0f;
    EXPECT_NO_THROW(Cursor::CheckMargins(horizontal, "C"));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
