// Stepping a discrete parameter with the circular button over the fake controller.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/widgets/buttons/CircularButton.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using ::Talvesk::Test::FakeParameterController;
using ::Talvesk::Test::MouseSynth;
using Log = std::vector<std::string>;

class CircularButtonTest : public ::testing::Test
{
protected:
    // Generators hand out controllers with no items; the tests give them inItems.
    CircularButton& Make(int inItems, int inStep, bool inWrap, std::unordered_set<int32_t> inSkipped,
                         float inValue)
    {
        // Set before the construction below, because the button asks for its controller in the
        // constructor and checks the number of items there.
        mGenerator.mItemsForNext = inItems;
        // The new button is complete before the old one is released. If the constructor throws,
        // mButton keeps the earlier one.
        mButton = std::make_unique<CircularButton>("cb", &mGenerator, 3, inStep, inWrap,
                                                   std::move(inSkipped));
        mButton->setBounds(0, 0, 20, 20);
        // The press is left to the button; a controller that takes it would stop the step, as
        // TakenPressesTriggerOnPressAndContinuousParameters shows.
        Controller().mTakesSelection = false;
        Controller().mValue = inValue;
        return *mButton;
    }
    // The newest controller, which belongs to the current button. Make must have run first, as
    // back() on an empty list is undefined.
    FakeParameterController& Controller() { return *mGenerator.mMade.back(); }
    void Click()
    {
        MouseSynth mouse(*mButton);
        mouse.Click(mouse.Centre());
    }

    // A generator whose controllers have a given number of items at creation, so that the
    // constructor's check sees them.
    struct Generator : ::Talvesk::Test::FakeControllerGenerator
    {
        DeclarativeUI::IParameterController* CreateController(int32_t inParamId,
                                                              DeclarativeUI::SmartComponent* inC,
                                                              DeclarativeUI::IViewControlled* inV) override
        {
            // The cast is valid because the base generator makes fake controllers and nothing else
            // here replaces them.
            auto* controller = static_cast<FakeParameterController*>(
                FakeControllerGenerator::CreateController(inParamId, inC, inV));
            // The names "0", "1" and so on do not matter, just their number. Zero items make the
            // parameter continuous.
            for (int i = 0; i < mItemsForNext; ++i)
                controller->mItems.push_back(std::to_string(i));
            return controller;
        }
        int mItemsForNext = 0;
    };

    juce::ScopedJuceInitialiser_GUI mJuce;
    // Declared before the button so that it outlives it: the button was given a pointer to the
    // generator.
    Generator mGenerator;
    std::unique_ptr<CircularButton> mButton;
};

TEST_F(CircularButtonTest, StepsWrapSkipAndStopAtTheEnds)
{
    struct Case
    {
        int mItems;
        int mStep;
        bool mWrap;
        std::unordered_set<int32_t> mSkipped;
        float mFrom;
        float mWritten;
    };
    const float third = 1.0f / 3.0f;
    // With four items the values are 0, 1/3, 2/3 and 1. From 0.75 the index is 3, and 3 + 2 = 5
    // wraps to 1, so 1/3 is written. A step of -5 from index 1 gives -4, which wraps to 0. With 3
    // and 2 skipped, a step back from 0 passes both and stops at 1. A single item stays at 0.
    const Case cases[] = {
        {4, 1, true, {}, 1.0f, 0.0f},
        {4, 1, false, {}, 1.0f, 1.0f},
        {4, -1, true, {}, 0.0f, 1.0f},
        {4, -1, false, {}, 0.0f, 0.0f},
        {4, 1, true, {1}, 0.0f, 2.0f * third},
        {4, 1, false, {3}, 2.0f * third, 1.0f},
        {4, -1, true, {3, 2}, 0.0f, third},
        {4, 2, true, {}, 0.75f, third},
        {4, -5, true, {}, third, 0.0f},
        {1, 1, true, {}, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        Make(c.mItems, c.mStep, c.mWrap, c.mSkipped, c.mFrom);
        Click();
        // One begin, one write and one end for every click, also when the button stands at an end
        // without wrapping and writes the value it already had.
        ASSERT_EQ(Controller().mLog.size(), 3u) << c.mStep << " from " << c.mFrom;
        EXPECT_EQ(Controller().mLog.front(), "begin");
        EXPECT_EQ(Controller().mLog.back(), "end");
        EXPECT_NEAR(Controller().mValue, c.mWritten, 1e-6f) << c.mStep << " from " << c.mFrom;
        // The button is a push button: after the release it is off again.
        EXPECT_FALSE(mButton->GetToggleState());
    }
}

TEST_F(CircularButtonTest, SkippingEveryValueIsRefusedAtConstructionAndIgnoredLater)
{
    try
    {
        Make(4, 1, true, {0, 1, 2, 3}, 0.0f);
        FAIL() << "no error";
    }
    catch (const CException& e)
    {
        EXPECT_NE(std::string(e.what()).find("[CircularButton] You should not skip as many values "
                                             "as the number of discrete values of the parameter "
                                             "controlled"),
                  std::string::npos);
    }
    // One value, index 3, is left open, which is enough for the constructor to accept the set.
    CircularButton& button = Make(4, 1, true, {0, 1, 2}, 0.0f);
    auto skip = boost::any_cast<DeclarativeUI::SlotFunction<void(int, int)>>(
        [&]
        {
            DeclarativeUI::SignalSlotEntry entry;
            EXPECT_TRUE(button.GetSlot("SetValueSkipped", entry));
            return entry.mValue;
        }());
    // The second argument adds the value to the skipped set when 1 and takes it out when 0. This
    // closes the last open value, so the click finds no target and must not even begin a change.
    skip(3, 1);
    Click();
    EXPECT_TRUE(Controller().mLog.empty());
    EXPECT_EQ(Controller().mValue, 0.0f);
    skip(2, 0);
    // 7 is neither an item nor in the set; removing it changes nothing. The next click from 0
    // passes 1, still skipped, and lands on 2, which is 2/3.
    skip(7, 0);
    Click();
    EXPECT_NEAR(Controller().mValue, 2.0f / 3.0f, 1e-6f);
}

TEST_F(CircularButtonTest, TakenPressesTriggerOnPressAndContinuousParameters)
{
    Make(4, 1, true, {}, 0.0f);
    // A controller that takes the press leaves the button off and no value is written, at the
    // press or at the release.
    Controller().mTakesSelection = true;
    MouseSynth mouse(*mButton);
    mouse.Down(mouse.Centre());
    EXPECT_FALSE(mButton->GetToggleState());
    mouse.Up(mouse.Centre());
    EXPECT_TRUE(Controller().mLog.empty());

    Make(4, 1, true, {}, 0.0f);
    mButton->SetClickOnPress(true);
    // A new mouse is needed because Make has replaced the button that the first one was created
    // for.
    MouseSynth press(*mButton);
    press.Down(press.Centre());
    EXPECT_TRUE(mButton->GetToggleState());
    EXPECT_NEAR(Controller().mValue, 1.0f / 3.0f, 1e-6f);
    // The step was already made at the press; the release must not make another, so the log keeps
    // its three entries.
    press.Up(press.Centre());
    EXPECT_NEAR(Controller().mValue, 1.0f / 3.0f, 1e-6f);
    EXPECT_EQ(Controller().mLog.size(), 3u);

    ::Talvesk::Test::LogCapture log;
    // The constructor accepts a parameter without items. The click then writes nothing and logs
    // the message, once in total as the capture has been open since before the construction.
    Make(0, 1, true, {}, 0.5f);
    Click();
    EXPECT_TRUE(Controller().mLog.empty());
    EXPECT_EQ(log.Matching("Parameter is not discrete for circular button").size(), 1u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
