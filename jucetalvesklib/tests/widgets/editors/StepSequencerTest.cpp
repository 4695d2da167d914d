/*
 * Exercises StepSequencer against fake parameter controllers, covering its layout checks, mouse
 * tools, slots, grid lines and painting. Make seeds the fakes through a creation hook, builds the
 * sequencer with one slider child for each step and finishes it with UpdateAfterChildrenLoading.
 * Tests then call the mouse handlers or slots directly and read the result from the step
 * controllers, or paint into an image and probe its pixels. Values and items for the sequencer's
 * own parameters have to be in mValues and mItems before Make, because the hook copies them while
 * the controllers are made.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/any.hpp>

#include "jucetalvesklib/src/graphics/BaseLookAndFeel.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/editors/StepSequencer.h"
#include "jucetalvesklib/src/widgets/sliders/Slider.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Test::FakeControllerGenerator;
using Test::FakeParameterController;
using Test::MouseSynth;

// Ids from here up belong to steps, smaller ones to the sequencer itself. The creation hook in
// Make tells the two apart by this bound.
constexpr int32_t kFirstStepId = 100;

class StepSequencerTest : public ::testing::Test
{
protected:
    // A sequencer without links and accents: length (id 0), current step (1), grid selectors
    // (2, 3); its steps are sliders 25 px wide side by side, 100 px high (ids 100, 101, ...).
    StepSequencer& Make(std::vector<float> inSteps, SStepSequencerAttributes inAttributes = {},
                        std::vector<bool> inReversed = {}, SliderStyle inStyle = kRotaryKnob)
    {
        // The number of steps overrides whatever the caller put into the attributes:
        // UpdateAfterChildrenLoading throws when sliders and steps differ in number. Links and
        // accents go off so that four ids are enough.
        inAttributes.mMaxStep = static_cast<uint32_t>(inSteps.size());
        inAttributes.mLink = false;
        inAttributes.mAccent = false;
        // The hook has to be in place before the sequencer and the sliders are constructed, since
        // they ask the generator for their controllers. It holds its own copy of inSteps but reads
        // mValues and mItems through the fixture.
        mGenerator.mOnCreate = [this, inSteps](FakeParameterController& ioParam)
        {
            // Id 102 takes inSteps[2]. A step id past the end makes at() throw instead of reading
            // outside the vector.
            if (ioParam.mParamId >= kFirstStepId)
                ioParam.mValue = inSteps.at(static_cast<size_t>(ioParam.mParamId - kFirstStepId));
            else if (const auto it = mValues.find(ioParam.mParamId); it != mValues.end())
                ioParam.mValue = it->second;
            if (const auto it = mItems.find(ioParam.mParamId); it != mItems.end())
                ioParam.mItems = it->second;
        };
        mSequencer = std::make_unique<StepSequencer>("Seq", inAttributes, &mGenerator, std::vector<int32_t>{0, 1, 2, 3});
        mSequencer->setSize(25 * static_cast<int>(inSteps.size()), 100);
        for (size_t i = 0; i < inSteps.size(); ++i)
        {
            SSliderAttribute attributes;
            attributes.mReversed = i < inReversed.size() && inReversed[i];
            attributes.mStyle = inStyle;
            auto slider = std::make_unique<Slider>("Step" + std::to_string(i), attributes, &mGenerator,
                                                   kFirstStepId + static_cast<int32_t>(i));
            slider->setBounds(25 * static_cast<int>(i), 0, 25, 100);
            // The slider joins the JUCE component tree first and is then handed over by release().
            // After the release the unique_ptr is null, so the two calls can't change places.
            mSequencer->addAndMakeVisible(slider.get());
            mSequencer->AddChild(slider.release());
        }
        // This compares the children with the step count, so it has to wait until the last slider
        // is added. The calls recorded during the set-up are dropped afterwards, which leaves a
        // test with its own calls only.
        mSequencer->UpdateAfterChildrenLoading();
        mGenerator.mCalls.clear();
        return *mSequencer;
    }
    FakeParameterController& Param(int32_t inId)
    {
        // The search throws on an unknown id rather than returning null, so a wrong id ends the
        // test with an error instead of a crash.
        for (FakeParameterController* made : mGenerator.mMade)
            if (made->mParamId == inId)
                return *made;
        throw std::runtime_error("no parameter");
    }
    std::vector<float> StepValues()
    {
        // The values come from the controllers, not from what the sliders show. For a reversed
        // step the two differ: a stored 0.9 is shown as 0.1.
        std::vector<float> values;
        for (size_t i = 0; i < mSequencer->GetStepCount(); ++i)
            values.push_back(Param(kFirstStepId + static_cast<int32_t>(i)).mValue);
        return values;
    }
    UI::SmartComponent& StepSlider(size_t inIndex) { return *mSequencer->GetChildAt(inIndex); }
    void CallSlot(const std::string& inName)
    {
        DeclarativeUI::SignalSlotEntry entry;
        // A failed ASSERT leaves this helper only, and the calling test goes on. The any_cast
        // needs exactly the signature void() and throws for a slot that takes an argument.
        ASSERT_TRUE(mSequencer->GetSlot(inName, entry)) << inName;
        boost::any_cast<DeclarativeUI::SlotFunction<void()>>(entry.mValue)();
    }

    // Members are destroyed in reverse order: the sequencer goes first, then the maps and the
    // generator that its controllers came from, and the JUCE initialiser last. Keep mJuce at the
    // top and mSequencer at the bottom.
    juce::ScopedJuceInitialiser_GUI mJuce;
    FakeControllerGenerator mGenerator;
    std::map<int32_t, float> mValues;
    std::map<int32_t, std::vector<std::string>> mItems;
    std::unique_ptr<StepSequencer> mSequencer;
};

MATCHER_P(FloatsNear, inExpected, "")
{
    // Sizes are compared first, so the loop below never indexes past the shorter vector. The
    // tolerance absorbs the rounding of values computed from pixel positions.
    if (arg.size() != inExpected.size())
        return false;
    for (size_t i = 0; i < arg.size(); ++i)
        if (std::abs(arg[i] - inExpected[i]) > 1e-5f)
            return false;
    return true;
}

TEST_F(StepSequencerTest, LayoutErrorsAreRefusedWithTheirTexts)
{
    struct Case
    {
        uint32_t mSteps;
        bool mLink;
        bool mAccent;
        size_t mParams;
        const char* mMessage;
    };
    // The first two parameters are the length and the current step, then come links and accents,
    // one for each step. The link case needs 2 + 16 = 18 ids and gets 17; the last case needs 2 +
    // 4 = 6 and gets 4.
    const Case cases[] = {
        {1, false, false, 4, "Invalid number of steps, must be at least 2"},
        // 16 steps with links (2 .. 17) and accents (18 .. 33) need 34.
        {16, true, true, 33, "[StepSequencer] Not enough accent parameters given"},
        {16, true, false, 17, "[StepSequencer] Not enough link parameters given"},
        {4, false, true, 4, "[StepSequencer] Not enough accent parameters given"},
    };
    for (const Case& c : cases)
    {
        SStepSequencerAttributes attributes;
        attributes.mMaxStep = c.mSteps;
        attributes.mLink = c.mLink;
        attributes.mAccent = c.mAccent;
        // All ids are the same because these checks depend on how many there are, not on their
        // values.
        std::vector<int32_t> ids(c.mParams, 7);
        EXPECT_THAT([&] { StepSequencer("S", attributes, &mGenerator, ids); },
                    ::testing::ThrowsMessage<std::exception>(::testing::HasSubstr(c.mMessage)))
            << c.mMessage;
    }
    // Links and accents keep their defaults here, and the offsets show both to be on: 2 + 16 links
    // + 16 accents + 2 grid selectors = 36 ids, with the selectors at 34 and 35.
    SStepSequencerAttributes attributes;
    attributes.mMaxStep = 16;
    StepSequencer full("S", attributes, &mGenerator, std::vector<int32_t>(36, 7));
    EXPECT_EQ(full.GetLinkStart(), 2u);
    EXPECT_EQ(full.GetAccentStart(), 18u);
    EXPECT_EQ(full.GetGridHPosition(), 34u);
    // Links without accents: the selectors follow the links (2 .. 17), never on them.
    attributes.mAccent = false;
    // Here 2 + 16 links + 2 selectors = 20 ids. GetAccentStart falls back to 2 when there are no
    // accents, so the selector position can't be worked out from it alone.
    StepSequencer linked("S", attributes, &mGenerator, std::vector<int32_t>(20, 7));
    EXPECT_EQ(linked.GetAccentStart(), 2u);
    EXPECT_EQ(linked.GetGridHPosition(), 18u);
    // Children must match the steps.
    StepSequencer& sequencer = Make({0.0f, 0.0f, 0.0f});
    // Make has already accepted three sliders for three steps. A fourth child makes the counts
    // differ, and the same call now throws.
    auto extra = std::make_unique<UI::SmartComponent>("Extra");
    sequencer.AddChild(extra.release());
    EXPECT_THAT([&] { sequencer.UpdateAfterChildrenLoading(); },
                ::testing::ThrowsMessage<std::exception>(
                    ::testing::HasSubstr("Incompatible number of steps and sliders in sequencer")));
}

TEST_F(StepSequencerTest, TheLineToolDrawsAStraightRampAcrossTheTouchedSteps)
{
    StepSequencer& sequencer = Make(std::vector<float>(8, 0.5f));
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(sequencer.GetSlot("SelectCurrentTool", entry));
    boost::any_cast<DeclarativeUI::SlotFunction<void(int32_t)>>(entry.mValue)(1);
    EXPECT_EQ(sequencer.GetTool(), StepSequencer::kLine);
    // Values outside 0 .. 2 leave the tool as it is.
    boost::any_cast<DeclarativeUI::SlotFunction<void(int32_t)>>(entry.mValue)(5);
    EXPECT_EQ(sequencer.GetTool(), StepSequencer::kLine);
    // Press at the top of step 2, drag (in the pressed slider's coordinates) to the bottom of
    // step 6.
    UI::SmartComponent& pressed = StepSlider(2);
    // Event positions are relative to the pressed slider, which starts at x = 50. The press at 5
    // is therefore at 55 in the sequencer, and the drag to 105 is at 155, inside step 6 (150 ..
    // 175).
    MouseSynth mouse(pressed);
    sequencer.OnMouseDown(pressed, mouse.Make({5.0f, 0.0f}, MouseSynth::kLeft));
    sequencer.OnMouseDrag(pressed, mouse.Make({105.0f, 100.0f}, MouseSynth::kLeft, 1, true));
    // Height maps to 1 - y / 100, so the line runs from 1 at step 2 to 0 at step 6 and falls by
    // 0.25 a step. Steps 0, 1 and 7 lie outside the line and keep 0.5.
    EXPECT_THAT(StepValues(), FloatsNear(std::vector<float>{0.5f, 0.5f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.5f}));
    // The sequencer opened a gesture on each step it touched besides the pressed one.
    for (int32_t id = kFirstStepId + 3; id <= kFirstStepId + 6; ++id)
        EXPECT_EQ(Param(id).mOpenGestures, 1) << id;
    EXPECT_EQ(Param(kFirstStepId + 2).mOpenGestures, 0);
    sequencer.OnMouseUp(pressed, mouse.Make({105.0f, 100.0f}, MouseSynth::kLeft));
    // The release has to close each gesture the drag opened; a count left above zero would mean a
    // parameter still held by the editor.
    for (int32_t id = kFirstStepId; id < kFirstStepId + 8; ++id)
        EXPECT_EQ(Param(id).mOpenGestures, 0) << id;
}

TEST_F(StepSequencerTest, PencilResetAndTheRightButtonPassThrough)
{
    StepSequencer& sequencer = Make(std::vector<float>(4, 0.2f));
    UI::SmartComponent& step = StepSlider(1);
    MouseSynth mouse(step);
    // No tool has been selected, so this is the default pencil. A press at y = 25 of 100 writes 1
    // - 0.25 = 0.75.
    sequencer.OnMouseDown(step, mouse.Make({3.0f, 25.0f}, MouseSynth::kLeft));
    sequencer.OnMouseUp(step, mouse.Make({3.0f, 25.0f}, MouseSynth::kLeft));
    EXPECT_THAT(StepValues(), FloatsNear(std::vector<float>{0.2f, 0.75f, 0.2f, 0.2f}));
    sequencer.SelectTool(StepSequencer::kReset);
    // x = 30 in step 1's coordinates is 55 in the sequencer, so the reset lands on step 2 although
    // step 1 got the press. It writes the default reset value 0.5 and not the 0.1 that y = 90
    // would draw.
    sequencer.OnMouseDown(step, mouse.Make({30.0f, 90.0f}, MouseSynth::kLeft));
    sequencer.OnMouseUp(step, mouse.Make({30.0f, 90.0f}, MouseSynth::kLeft));
    EXPECT_THAT(StepValues(), FloatsNear(std::vector<float>{0.2f, 0.75f, 0.5f, 0.2f}));
    // The right button hands the gesture to the sliders themselves and changes nothing.
    sequencer.OnMouseDown(step, mouse.Make({3.0f, 0.0f}, MouseSynth::kRight));
    EXPECT_EQ(sequencer.GetTool(), StepSequencer::kPassThrough);
    EXPECT_TRUE(dynamic_cast<Slider&>(step).mDragDisabled);
    sequencer.OnMouseDrag(step, mouse.Make({3.0f, 99.0f}, MouseSynth::kRight, 1, true));
    sequencer.OnMouseUp(step, mouse.Make({3.0f, 99.0f}, MouseSynth::kRight));
    // Pass-through lasts from press to release. Afterwards the tool chosen before, the reset tool,
    // is back rather than the default pencil.
    EXPECT_EQ(sequencer.GetTool(), StepSequencer::kReset);
    EXPECT_FALSE(dynamic_cast<Slider&>(step).mDragDisabled);
    EXPECT_THAT(StepValues(), FloatsNear(std::vector<float>{0.2f, 0.75f, 0.5f, 0.2f}));
}

TEST_F(StepSequencerTest, ShiftsRotateThePatternReadThroughTheSliders)
{
    struct Case
    {
        const char* mSlot;
        std::vector<bool> mReversed;
        std::vector<float> mExpected;
    };
    // In the last case the sliders show 0.1, 0.8, 0.3. Shifted right they show 0.3, 0.1, 0.8, and
    // step 1 stores 1 - 0.1 = 0.9.
    const Case cases[] = {
        {"ShiftRight", {}, {0.3f, 0.1f, 0.2f}},
        {"ShiftLeft", {}, {0.2f, 0.3f, 0.1f}},
        // A reversed step shows 1 - value: the rotation moves what the sliders show.
        {"ShiftRight", {false, true, false}, {0.3f, 0.9f, 0.8f}},
    };
    for (const Case& c : cases)
    {
        Make({0.1f, 0.2f, 0.3f}, {}, c.mReversed);
        CallSlot(c.mSlot);
        EXPECT_THAT(StepValues(), FloatsNear(c.mExpected)) << c.mSlot;
    }
}

TEST_F(StepSequencerTest, EraseAndRandomizeWriteEveryStepWithinTheUnitRange)
{
    SStepSequencerAttributes attributes;
    attributes.mResetValue = 0.25f;
    StepSequencer& sequencer = Make({0.9f, 0.8f, 0.7f}, attributes);
    CallSlot("EraseAll");
    EXPECT_THAT(StepValues(), FloatsNear(std::vector<float>{0.25f, 0.25f, 0.25f}));
    // A source that returns exactly 1 tests the upper limit: the value is clamped to the constant
    // 0.9999999f, so a random step stays below 1. Smaller values pass unchanged, as the
    // ClampRandom check shows.
    sequencer.SetRandomSource([] { return 1.0f; });
    CallSlot("Randomize");
    for (float value : StepValues())
        EXPECT_EQ(value, 0.9999999f);
    EXPECT_EQ(StepSequencer::ClampRandom(0.4f), 0.4f);
    sequencer.SetRandomSource([] { return juce::Random::getSystemRandom().nextFloat(); });
    CallSlot("Randomize");
    for (float value : StepValues())
    {
        EXPECT_GE(value, 0.0f);
        EXPECT_LT(value, 1.0f);
    }
}

TEST_F(StepSequencerTest, LengthAndPlayheadComeFromTheirParameters)
{
    struct Case
    {
        float mLength;
        float mCurrent;
        int mSteps;
        int mPlaying;
    };
    // 4 .. 16 steps: 3.5 / 12 of the range is 7.5 steps, rounded away from zero.
    const Case cases[] = {
        {3.5f / 12.0f, 0.0f, 8, 0},
        {0.0f, 1.0f, 4, 15},
        {1.0f, 0.5f, 16, 8},
    };
    SStepSequencerAttributes attributes;
    // With 4 .. 16 steps the length is 4 + value * 12, rounded.
    attributes.mMinStep = 4;
    for (const Case& c : cases)
    {
        mValues = {{0, c.mLength}, {1, c.mCurrent}};
        StepSequencer& sequencer = Make(std::vector<float>(16, 0.0f), attributes);
        EXPECT_EQ(sequencer.GetLength(), c.mSteps) << c.mLength;
        // The playhead runs over all 16 steps whatever the length is: 1.0 gives index 15 even with
        // a length of 4, and 0.5 * 15 = 7.5 rounds to 8.
        EXPECT_EQ(sequencer.GetCurrentStep(), c.mPlaying) << c.mCurrent;
    }
    mValues.clear();
}

TEST_F(StepSequencerTest, GridSelectorsAndLineAlphas)
{
    mItems = {{2, {"4", "8", "16"}}};
    mValues = {{2, 0.5f}};
    StepSequencer& sequencer = Make(std::vector<float>(4, 0.0f));
    EXPECT_EQ(sequencer.GetHorizontalGridOptions(), (std::vector<uint32_t>{4, 8, 16}));
    // The selector's items are read as numbers, and its value picks one of them: 0.5 over three
    // items is index 1, which is 8.
    sequencer.UpdateViewFromModel(2);
    EXPECT_EQ(sequencer.GetHorizontalGridCount(), 8u);
    mItems.clear();
    mValues.clear();
    struct Case
    {
        uint32_t mCount;
        std::vector<float> mFactors;
    };
    // Factors are listed by line index, up to the next full line. Twelve divisions stress every
    // third line, 16 every fourth, 24 and 32 every eighth. With 32 the line halfway gets 0.675,
    // the mean of 0.35 and 1.
    const Case cases[] = {
        {8, {1, 1, 1, 1, 1}},
        {12, {1, 0.35f, 0.35f, 1, 0.35f, 0.35f, 1}},
        {16, {1, 0.35f, 0.35f, 0.35f, 1}},
        {32, {1, 0.35f, 0.35f, 0.35f, 0.675f, 0.35f, 0.35f, 0.35f, 1}},
        {24, {1, 0.35f, 0.35f, 0.35f, 0.35f, 0.35f, 0.35f, 0.35f, 1}},
    };
    for (const Case& c : cases)
        for (size_t i = 0; i < c.mFactors.size(); ++i)
            EXPECT_FLOAT_EQ(StepSequencer::GridLineFactor(c.mCount, static_cast<uint32_t>(i)), c.mFactors[i])
                << c.mCount << " line " << i;
}

TEST_F(StepSequencerTest, AutoLayoutSpacesTheStepsByTheZoomedMargin)
{
    // The width is what the three gaps leave, shared by four: (100 - 3 * 4) / 4 = 22 gives a pitch
    // of 26, and (100 - 3 * 8) / 4 = 19 gives a pitch of 27.
    struct Case
    {
        float mZoom;
        std::vector<int> mXs;
        std::vector<int> mWidths;
    };
    // 100 px, 4 steps, a margin of 4: gaps of 4, 8 and trunc(4.8) = 4.
    const Case cases[] = {
        {1.0f, {0, 26, 52, 78}, {22, 22, 22, 22}},
        {2.0f, {0, 27, 54, 81}, {19, 19, 19, 19}},
        {1.2f, {0, 26, 52, 78}, {22, 22, 22, 22}},
    };
    SStepSequencerAttributes attributes;
    attributes.mAutoLayout = true;
    attributes.mStepMargin = 4.0f;
    for (const Case& c : cases)
    {
        StepSequencer& sequencer = Make(std::vector<float>(4, 0.0f), attributes);
        RenderContext context;
        context.mZoom = c.mZoom;
        // The zoom has to be known before LayoutChildren, which replaces the 25 px bounds set by
        // Make. The context is a local of this loop, so the pointer is taken back before it goes
        // out of scope.
        sequencer.SetRenderContext(&context);
        sequencer.LayoutChildren();
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(StepSlider(i).getX(), c.mXs[i]) << c.mZoom << " step " << i;
            EXPECT_EQ(StepSlider(i).getWidth(), c.mWidths[i]) << c.mZoom << " step " << i;
        }
        sequencer.SetRenderContext(nullptr);
    }
}

TEST_F(StepSequencerTest, TheAxisGlowsOnlyWhenAsked)
{
    BaseLookAndFeel look("look");
    for (const bool glow : {false, true})
    {
        SStepSequencerAttributes attributes;
        attributes.mGlowOnAxis = glow;
        attributes.mDrawGradient = false;
        attributes.mAxisColour = juce::Colour(0xff00ff00);
        // The length parameter at its maximum keeps all four steps active, so no inactive step
        // lies under the probed pixels.
        mValues = {{0, 1.0f}};
        StepSequencer& sequencer = Make(std::vector<float>(4, 0.0f), attributes);
        sequencer.setLookAndFeel(&look);
        juce::Image image(juce::Image::ARGB, 100, 100, true);
        {
            // The inner scope ends the graphics context before pixels are read. Over the black
            // fill, any green comes from DrawOverChildren.
            juce::Graphics g(image);
            g.fillAll(juce::Colours::black);
            sequencer.DrawOverChildren(g);
        }
        // The look-and-feel is a local that dies before the fixture's sequencer, so it has to be
        // detached here; JUCE expects no component to use one that is being destroyed.
        sequencer.setLookAndFeel(nullptr);
        // The line itself, 2 px on the middle either way; the glow reaches 5 px off it.
        EXPECT_EQ(image.getPixelAt(50, 50).getGreen(), 0xff) << glow;
        const int beside = image.getPixelAt(50, 55).getGreen();
        if (glow)
            EXPECT_GT(beside, 10);
        else
            EXPECT_EQ(beside, 0);
        EXPECT_EQ(image.getPixelAt(50, 60).getGreen(), 0) << "beyond half the glow width, " << glow;
    }
    mValues.clear();
}

TEST_F(StepSequencerTest, PictureShowsBarsThePlayingStepAndInactiveSteps)
{
    SStepSequencerAttributes attributes;
    attributes.mMinStep = 4;
    attributes.mDrawGradient = false;
    attributes.mAxisColour = juce::Colour(0xff00ff00);
    attributes.mCurrentColour = juce::Colour(0xffff8000);
    mValues = {{0, 0.0f}, {1, 0.0f}};
    StepSequencer& sequencer = Make({0.1f, 0.3f, 0.5f, 0.7f, 0.9f, 0.7f, 0.5f, 0.3f}, attributes, {}, kVerticalBar);
    // The step fill, the normal step colour and the inactive overlay come from the first step.
    StepSlider(0).GetBackground().SetColour(juce::Colour(0xffffffff));
    StepSlider(0).GetForeground().SetColour(juce::Colour(0xff2040ff));
    // Make has already run this once with the sliders' earlier colours. It runs again because the
    // sequencer picks the colours up from the first step here.
    sequencer.UpdateAfterChildrenLoading();
    for (size_t i = 0; i < 8; ++i)
        dynamic_cast<Slider&>(StepSlider(i)).UpdateViewFromModel(kFirstStepId + static_cast<int32_t>(i));
    const juce::Image image = sequencer.createComponentSnapshot(sequencer.getLocalBounds(), true, 1.0f);
    ASSERT_TRUE(::Talvesk::Test::WritePicture(image, "step-sequencer.png"));
    // Step 2 (0.5): its bar in the step colour below the middle, the step fill above it.
    EXPECT_EQ(image.getPixelAt(62, 90).getARGB(), 0xff2040ffu);
    // Step 2 covers x = 50 .. 75, and 0.5 fills the lower half, so y = 90 is bar and y = 10 is
    // fill. Step 0's bar of 0.1 is 10 px high, which is why it is probed at y = 96.
    EXPECT_EQ(image.getPixelAt(62, 10).getARGB(), 0xffffffffu);
    // Step 0 plays: its bar (0.1) in the current colour.
    EXPECT_EQ(image.getPixelAt(12, 96).getARGB(), 0xffff8000u);
    // The axis over the sliders at mid-height.
    EXPECT_EQ(image.getPixelAt(62, 50).getARGB(), 0xff00ff00u);
    // Length 4: steps 4 .. 7 lie under the disabled overlay, darker than the active ones.
    const juce::Colour inactive = image.getPixelAt(140, 20);
    // x = 140 is in step 5 and y = 20 is above its 0.7 bar, so the white fill lies below the
    // overlay. Without the overlay the brightness would be 1.
    EXPECT_LT(inactive.getBrightness(), 0.6f);
    EXPECT_GT(inactive.getAlpha(), 200);
    mValues.clear();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
