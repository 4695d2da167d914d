/*
 * Exercises the Scales widget, which shows a twelve-bit note mask on twelve toggle buttons and can
 * follow a scale selector and twelve weight sliders. Make() builds the widget with fake
 * parameters, buttons and bars; UpdateAfterChildrenLoading must run before clicks or view updates.
 * The tests set a fake parameter's current item and call UpdateViewFromModel, or click and drag
 * the buttons, then compare button states and written values. Parameter values are normalised by
 * item count minus one, so a mask m is written as m / 4095.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/editors/Scales.h"
#include "jucetalvesklib/src/widgets/sliders/views/SoftBar.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/FakeToggleButton.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Test::FakeControllerGenerator;
using Test::FakeParameterController;
using Test::FakeToggleButton;
using Test::MouseSynth;

constexpr int32_t kMask = 1;
constexpr int32_t kSelector = 2;
constexpr int32_t kFirstWeight = 10;
// The index is both the semitone and its bit in the mask: C is bit 0, D# is bit 3 with value 8.
const char* const kNotes[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// Answers the loading query as the controller core would while a preset loads.
class LoadingGenerator : public FakeControllerGenerator
{
public:
    class Controller : public FakeParameterController
    {
    public:
        Controller(int32_t inId, std::vector<Test::ControllerCall>* ioCalls, const bool& inLoading)
            : FakeParameterController(inId, ioCalls), mLoading(inLoading)
        {
        }
        bool ForwardQuery() override { return mLoading; }
        // A reference to the generator's flag, so flipping it there changes the answer of
        // controllers that already exist. The generator must therefore outlive them.
        const bool& mLoading;
    };
    UI::IParameterController* CreateController(int32_t inParamId, UI::SmartComponent*, UI::IViewControlled*) override
    {
        auto* controller = new Controller(inParamId, &mCalls, mLoading);
        mMade.push_back(controller);
        controller->mMadeList = &mMade;
        // Runs before the controller is handed back, because the Scales constructor already checks
        // the mask's item count.
        if (mOnCreate)
            mOnCreate(*controller);
        return controller;
    }
    bool mLoading = false;
};

class ScalesTest : public ::testing::Test
{
protected:
    // Twelve buttons side by side (20 px each) and, on request, twelve weight bars.
    Scales& Make(bool inSelector, size_t inSliders = 0, int32_t inMaskItems = 4096, std::vector<std::string> inNames = {})
    {
        mGenerator.mCalls.clear();
        // The item counts set the value steps: 4096 mask items, three selector items (0, 0.5, 1)
        // and six weight items in steps of 0.2.
        mGenerator.mOnCreate = [inMaskItems](FakeParameterController& ioParam)
        {
            if (ioParam.mParamId == kMask)
                ioParam.mItems.assign(static_cast<size_t>(inMaskItems), "m");
            else if (ioParam.mParamId == kSelector)
                ioParam.mItems = {"Major", "Dorian", "Custom"};
            else
                ioParam.mItems.assign(6, "w");
        };
        std::vector<int32_t> ids = {kMask};
        if (inSelector)
            ids.push_back(kSelector);
        // A successful call destroys the previous widget, so references from an earlier Make() and
        // the old button pointers end here. If the constructor throws, the assignment never
        // happens and the previous widget stays.
        mScales = std::make_unique<Scales>("Sc", &mGenerator, ids, std::move(inNames));
        mScales->setSize(240, 100);
        for (int i = 0; i < 12; ++i)
        {
            // The widget finds its buttons by name, its own name followed by an underscore and the
            // note, so this pattern has to match.
            auto button = std::make_unique<FakeToggleButton>(std::string("Sc_") + kNotes[i]);
            button->setBounds(20 * i, 0, 20, 20);
            mButtons[i] = button.get();
            // addAndMakeVisible only shows the button and does not own it. Ownership passes to the
            // widget with release() on the next line, while mButtons keeps a plain pointer.
            mScales->addAndMakeVisible(button.get());
            mScales->AddChild(button.release());
        }
        for (size_t j = 0; j < inSliders; ++j)
        {
            auto bar = std::make_unique<SoftBar>("W" + std::to_string(j), ISliderAttribute{}, &mGenerator,
                                                 std::vector<int32_t>{kFirstWeight + static_cast<int32_t>(j)});
            bar->setBounds(20 * static_cast<int>(j), 30, 20, 60);
            mScales->addAndMakeVisible(bar.get());
            mScales->AddChild(bar.release());
        }
        return *mScales;
    }
    // Throws for an unknown id, so SliderValues() can be used only when Make() was asked for
    // twelve bars.
    FakeParameterController& Param(int32_t inId)
    {
        for (FakeParameterController* made : mGenerator.mMade)
            if (made->mParamId == inId)
                return *made;
        throw std::runtime_error("no parameter");
    }
    std::vector<int> ButtonStates() const
    {
        std::vector<int> states;
        for (const FakeToggleButton* button : mButtons)
            states.push_back(button->mOn ? 1 : 0);
        return states;
    }
    std::vector<float> SliderValues()
    {
        std::vector<float> values;
        for (int32_t j = 0; j < 12; ++j)
            values.push_back(Param(kFirstWeight + j).mValue);
        return values;
    }
    // The handler receives just the button and the mouse event, so the new state has to be on the
    // button before the call.
    void Click(int inNote, bool inOn)
    {
        mButtons[inNote]->mOn = inOn;
        mScales->onSmartComponentClicked(*mButtons[inNote], MouseSynth(*mButtons[inNote]).Make({1.0f, 1.0f}, MouseSynth::kLeft));
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    LoadingGenerator mGenerator;
    FakeToggleButton* mButtons[12] = {};
    std::unique_ptr<Scales> mScales;
};

// Rebuilds each mask from its semitones: Major is 1 + 4 + 16 + 32 + 128 + 512 + 2048 = 2741.
// Lookup by name is case-sensitive.
TEST_F(ScalesTest, PredefinedMasksHoldTheirSemitones)
{
    struct Case
    {
        const char* mName;
        uint32_t mMask;
        std::vector<int> mSemitones;
    };
    const Case cases[] = {
        {"Major", 2741, {0, 2, 4, 5, 7, 9, 11}},
        {"Dorian", 1709, {0, 2, 3, 5, 7, 9, 10}},
        {"Blues", 1257, {0, 3, 5, 6, 7, 10}},
        {"Fifth", 129, {0, 7}},
        {"Japanese Thriller", 397, {0, 2, 3, 7, 8}},
        {"Chromatic", 4095, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const Case& c : cases)
    {
        const auto definition = Scales::FindScale(c.mName);
        ASSERT_TRUE(definition.has_value()) << c.mName;
        EXPECT_EQ(definition->mMask, c.mMask) << c.mName;
        uint32_t mask = 0;
        for (int semitone : c.mSemitones)
            mask |= 1u << semitone;
        EXPECT_EQ(mask, c.mMask) << c.mName;
        EXPECT_EQ(definition->mWeights[0], 6) << c.mName;
    }
    EXPECT_FALSE(Scales::FindScale("major").has_value());
}

// The mask parameter needs exactly 2^12 = 4096 items, one per combination of notes, so the counts
// on either side are both refused.
TEST_F(ScalesTest, CreationRefusesAWrongMaskSizeAndUnknownScales)
{
    for (int32_t items : {4095, 4097})
        EXPECT_THAT([&] { Make(false, 0, items); },
                    ::testing::ThrowsMessage<std::exception>(
                        ::testing::HasSubstr("[Scales] : ScaleData parameter has not a valid size.")))
            << items;
    EXPECT_THAT([&] { Make(true, 0, 4096, {"Major", "Nope"}); },
                ::testing::ThrowsMessage<std::exception>(::testing::HasSubstr("[Scales] : Scale Nope does not exist")));
    // Without "scales-to-use" the selector's names but "Custom".
    EXPECT_EQ(Make(true).GetDefinitions().size(), 2u);
}

// Weight bars come as none or twelve. These checks run after loading, since the children are added
// after construction.
TEST_F(ScalesTest, ChildrenAreCheckedAfterLoading)
{
    Scales& elevenBars = Make(true, 11);
    EXPECT_THAT([&] { elevenBars.UpdateAfterChildrenLoading(); },
                ::testing::ThrowsMessage<std::exception>(
                    ::testing::HasSubstr("[Scales] : if using weights, 12 weight sliders must be defined")));
    Scales& noBars = Make(true, 0);
    EXPECT_NO_THROW(noBars.UpdateAfterChildrenLoading());
    Scales& missing = Make(false);
    // TakeChild gives up ownership, so the button is held here and freed at the end of the test.
    // An absent child gets the same message as one of the wrong type.
    const std::unique_ptr<UI::SmartComponent> taken(missing.TakeChild("Sc_F#", false));
    EXPECT_THAT([&] { missing.UpdateAfterChildrenLoading(); },
                ::testing::ThrowsMessage<std::exception>(::testing::HasSubstr("[Scales] : component Sc_F# is not a button.")));
}

TEST_F(ScalesTest, SelectingDorianShowsItsNotesAndWeightsAndCustomBringsBackTheOwnNotes)
{
    Scales& scales = Make(true, 12, 4096, {"Major", "Dorian"});
    Param(kSelector).mCurrentItem = 2;
    scales.UpdateAfterChildrenLoading();
    // The own notes: C, E, G.
    Click(4, true);
    Click(7, true);
    const std::vector<int> own = ButtonStates();
    Param(kSelector).mCurrentItem = 1;
    // Setting mCurrentItem on the fake notifies nobody; this call stands for the change reaching
    // the view.
    scales.UpdateViewFromModel(kSelector);
    EXPECT_EQ(ButtonStates(), (std::vector<int>{1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 1, 0}));
    const std::vector<float> expected = {1.0f, 0.0f, 0.2f, 0.6f, 0.0f, 0.2f, 0.0f, 0.6f, 0.0f, 0.6f, 0.4f, 0.0f};
    const std::vector<float> values = SliderValues();
    for (size_t j = 0; j < 12; ++j)
        EXPECT_NEAR(values[j], expected[j], 1e-6f) << j;
    Param(kSelector).mCurrentItem = 2;
    scales.UpdateViewFromModel(kSelector);
    // The own notes have to be kept apart from the displayed ones, or showing Dorian would have
    // overwritten C, E and G.
    EXPECT_EQ(ButtonStates(), own);
}

// The edit starts from the notes of the selected scale. Removing E, bit 4, from Major gives 2741 -
// 16 = 2725 for the mask.
TEST_F(ScalesTest, ClickingANoteWhileAScaleIsSelectedSwitchesToCustom)
{
    Scales& scales = Make(true, 0, 4096, {"Major", "Dorian"});
    Param(kSelector).mCurrentItem = 0;
    scales.UpdateAfterChildrenLoading();
    scales.UpdateViewFromModel(kSelector);
    // Major and E taken away.
    mGenerator.mCalls.clear();
    Click(4, false);
    std::vector<std::pair<int32_t, float>> writes;
    for (const auto& call : mGenerator.mCalls)
        if (call.mWhat == "value")
            writes.emplace_back(call.mParamId, call.mValue);
    ASSERT_EQ(writes.size(), 2u);
    // The selector goes first, to item 2 of 0..2, which is 1.0, and the edited mask follows.
    EXPECT_EQ(writes[0], (std::pair<int32_t, float>{kSelector, 1.0f}));
    EXPECT_EQ(writes[1], (std::pair<int32_t, float>{kMask, static_cast<float>(2741 - 16) / 4095.0f}));
}

TEST_F(ScalesTest, WithoutSelectorClicksToggleBitsAndDragsPaintTheFirstState)
{
    Scales& scales = Make(false);
    scales.UpdateAfterChildrenLoading();
    Click(3, true);
    // D# alone would be 8. C is held on as bit 0, which makes 9.
    EXPECT_FLOAT_EQ(Param(kMask).mValue, 9.0f / 4095.0f);
    // From D# (on) across E, F and F# (off), in D#'s own coordinates.
    MouseSynth mouse(*mButtons[3]);
    // D# starts at x = 60 in the widget, so 25, 45 and 65 land at 85, 105 and 125, inside E, F and
    // F#. They take the state of D#, which is on, instead of each being toggled.
    for (float x : {25.0f, 45.0f, 65.0f})
        scales.OnMouseDrag(*mButtons[3], mouse.Make({x, 5.0f}, MouseSynth::kLeft, 1, true));
    EXPECT_EQ(ButtonStates(), (std::vector<int>{1, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0}));
    EXPECT_FLOAT_EQ(Param(kMask).mValue, static_cast<float>(1 + 8 + 16 + 32 + 64) / 4095.0f);
}

TEST_F(ScalesTest, CIsShownOnAtEveryMaskChangeWhateverBitZeroHolds)
{
    Scales& scales = Make(false);
    // Item 2 is binary 10, C# alone with bit 0 clear, yet C must show as on in both the button and
    // the widget's states.
    Param(kMask).mCurrentItem = 2;
    scales.UpdateAfterChildrenLoading();
    EXPECT_EQ(ButtonStates(), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(scales.GetStates()[0], 1);
}

// While the controller answers that a load is running, switching to Custom must not write the
// weights, which would replace values the preset is bringing in.
TEST_F(ScalesTest, CustomDuringALoadLeavesTheWeightSlidersAlone)
{
    Scales& scales = Make(true, 12, 4096, {"Major", "Dorian"});
    Param(kSelector).mCurrentItem = 0;
    scales.UpdateAfterChildrenLoading();
    scales.UpdateViewFromModel(kSelector);
    const std::vector<float> major = SliderValues();
    EXPECT_NEAR(major[0], 1.0f, 1e-6f);
    mGenerator.mLoading = true;
    Param(kSelector).mCurrentItem = 2;
    scales.UpdateViewFromModel(kSelector);
    EXPECT_EQ(SliderValues(), major);
    mGenerator.mLoading = false;
    scales.UpdateViewFromModel(kSelector);
    // The same call with the flag off does write the twelve sliders, so the flag alone held them
    // back before.
    EXPECT_EQ(SliderValues(), std::vector<float>(12, 0.0f));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
