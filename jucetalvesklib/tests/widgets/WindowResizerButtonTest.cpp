/*
 * Checks a button that enlarges its root view while it is on and takes the same amount off again
 * when switched off. Each test builds the button from XML in a rig, moves it into a separate 400 x
 * 300 view and then toggles it, so the size of that view is the result being read. Loading is
 * finished by hand with InitAfterAllGUILoaded where a test needs it after the move, because the
 * build itself ran while the button was still outside the view. A button in the view still depends
 * on the rig that built it, so the view is emptied before that rig is replaced or destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/BaseView.h"
#include "jucetalvesklib/src/DeclarativeUI/ViewComp.h"
#include "testsupport/widgets/FakeViewBuilder.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/WindowResizerButton.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// A built resize button moved into an editor root view of 400 x 300.
class WindowResizerButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterWidgets();
        mView.SetSize(400, 300);
        NewRig();
    }

    // Starts over with an empty view and a new rig. The view is cleared first so that a button
    // from the old rig leaves it before that rig is destroyed. The view's size is not reset here.
    void NewRig()
    {
        mView.ClearChildren();
        mRig = std::make_unique<DeclarativeUI::UIBuilderRig>();
        // Parameter 1 has the two items "off" and "on" and starts off; the controlled button binds
        // to it by the title "Unfolded".
        mRig->mGenerator.mParams[1] = {"Unfolded", {"off", "on"}, 0, 0.0f};
    }

    // Builds <inElement title="Unfold" inAttributes/>; the button stays outside the view.
    DeclarativeUI::SmartComponent* Build(const std::string& inElement, const std::string& inAttributes)
    {
        const bool built = mRig->BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            "<" + inElement + " title=\"Unfold\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" " + inAttributes + "/>")));
        // A failed build is recorded but does not stop the test, so callers check the pointer
        // after their dynamic_cast, which also catches an element of the wrong type.
        EXPECT_TRUE(built) << mRig->mBuilder->GetLastError();
        return mRig->Find("Unfold");
    }

    // Moves the button from the built tree into the view.
    void MoveIntoView(DeclarativeUI::SmartComponent& ioButton)
    {
        // The assertion below leaves only this helper, not the calling test.
        auto* parent = dynamic_cast<DeclarativeUI::SmartComponent*>(ioButton.getParentComponent());
        ASSERT_NE(parent, nullptr);
        // Released by the title that Build gives each button. The built tree must let go of it
        // before the view takes it over, or two parents would hold the same component.
        DeclarativeUI::SmartComponent* child = parent->ReleaseChild("Unfold");
        mView.AddChild(child);
        mView.addAndMakeVisible(child);
        child->SetParentDrawable(&mView);
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    DeclarativeUI::ViewComp mView{"ZUDAD_VIEW_COMP"};
    // Declared after mView and so destroyed before it. That is why tests that leave a button in
    // the view end with ClearChildren.
    std::unique_ptr<DeclarativeUI::UIBuilderRig> mRig;
};

TEST_F(WindowResizerButtonTest, ToggleGrowsAndShrinksByTheZoomedStep)
{
    struct Case
    {
        const char* mAttributes;
        float mZoom;
        int mWidthOn;
        int mHeightOn;
    };
    // Width and height steps are scaled by the zoom and floored separately: 101 x 1.5 = 151.5
    // gives 151 and a width of 551. A step may be a sum, as 100+20 = 120, and a missing one counts
    // as 0.
    const Case cases[] = {
        {"width-resize=\"0\" height-resize=\"0\"", 1.0f, 400, 300},
        {"", 1.0f, 400, 300},
        {"width-resize=\"101\"", 1.5f, 551, 300},
        {"width-resize=\"100+20\" height-resize=\"30\"", 1.0f, 520, 330},
        // floor, not truncation: -7 x 1.5 = -10.5 -> -11.
        {"width-resize=\"-7\" height-resize=\"5\"", 1.5f, 389, 307},
    };
    for (const Case& c : cases)
    {
        auto* button = dynamic_cast<WindowResizerButton*>(Build("windowresizerbutton", c.mAttributes));
        ASSERT_NE(button, nullptr) << c.mAttributes;
        MoveIntoView(*button);
        mView.GetOwnRenderContext().mZoom = c.mZoom;
        // The base size is set directly in pixels; the zoom applies to the button's step alone.
        mView.SetSize(400, 300);
        button->InitAfterAllGUILoaded(mRig->mBuilder->GetShared());
        button->SetToggleState(true);
        EXPECT_EQ(mView.getWidth(), c.mWidthOn) << c.mAttributes;
        EXPECT_EQ(mView.getHeight(), c.mHeightOn) << c.mAttributes;
        // Switching off has to remove the step that was added. Flooring the negated value instead
        // would give floor(-151.5) = -152 and leave a width of 399.
        button->SetToggleState(false);
        EXPECT_EQ(mView.getWidth(), 400) << c.mAttributes;
        EXPECT_EQ(mView.getHeight(), 300) << c.mAttributes;
        NewRig();
    }
}

// With a user area 1000 high, the view starts at 950, asks for 1150 and is held at 1000. Off goes
// from 1150 back to 950; subtracting from the clamped height would end at 800.
TEST_F(WindowResizerButtonTest, OffSubtractsFromTheRequestedHeightNotTheClampedOne)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    const int userHeight = display->userArea.getHeight();
    auto* button = dynamic_cast<WindowResizerButton*>(Build("windowresizerbutton", "height-resize=\"200\""));
    ASSERT_NE(button, nullptr);
    MoveIntoView(*button);
    Talvesk::Test::FakeViewBuilder builder;
    DeclarativeUI::BaseView host(&builder, &mView, true);
    mView.AttachToHost(&host);
    mView.SetSize(400, userHeight - 50);
    button->InitAfterAllGUILoaded(mRig->mBuilder->GetShared());
    button->SetToggleState(true);
    EXPECT_EQ(mView.GetRequestedHeight(), userHeight + 150);
    EXPECT_EQ(mView.getHeight(), userHeight);
    button->SetToggleState(false);
    EXPECT_EQ(mView.GetRequestedHeight(), userHeight - 50);
    EXPECT_EQ(mView.getHeight(), userHeight - 50);
    mView.ClearChildren();
    // The host is a local of this test while the view belongs to the fixture, so the view is
    // detached before the host is destroyed.
    mView.AttachToHost(nullptr);
}

TEST_F(WindowResizerButtonTest, AToggleBeforeTheRootViewIsAppliedByTheRetry)
{
    auto* button = dynamic_cast<WindowResizerButton*>(Build("windowresizerbutton", "width-resize=\"50\""));
    ASSERT_NE(button, nullptr);
    // The button still sits in the built tree, where it finds no root view to resize, so the
    // request is kept as a pending retry.
    button->SetToggleState(true);
    EXPECT_TRUE(button->IsRetrying());
    EXPECT_TRUE(button->isTimerRunning());
    // Still no root view: the retry stays pending.
    button->timerCallback();
    EXPECT_TRUE(button->IsRetrying());
    MoveIntoView(*button);
    // The tick is called directly, so the test does not wait for the timer. It adds the 50 pixels
    // once, 400 to 450, and clears the flag.
    button->timerCallback();
    EXPECT_FALSE(button->IsRetrying());
    EXPECT_EQ(mView.getWidth(), 450);
    // The timer keeps running; with the flag clear its tick changes nothing.
    button->timerCallback();
    EXPECT_EQ(mView.getWidth(), 450);
    mView.ClearChildren();
}

TEST_F(WindowResizerButtonTest, AButtonThatStartsOnGrowsAfterLoadingAndAfterEachResolutionChange)
{
    auto* button = dynamic_cast<WindowResizerButton*>(
        Build("windowresizerbutton", "width-resize=\"60\" height-resize=\"40\""));
    ASSERT_NE(button, nullptr);
    MoveIntoView(*button);
    // The build loaded it while it was off; as before loading, it is not its own listener yet.
    button->RemoveListener(button);
    // Without its own listener the button changes state but leaves the view alone, which is how a
    // button that is on from the start looks before loading.
    button->SetToggleState(true);
    EXPECT_EQ(mView.getWidth(), 400);
    button->InitAfterAllGUILoaded(mRig->mBuilder->GetShared());
    EXPECT_EQ(mView.getBounds(), juce::Rectangle<int>(0, 0, 460, 340));
    // A resolution change sets the new base size, then tells every resizer.
    mView.SetSize(800, 600);
    // The step is added to the new base, 800 + 60 by 600 + 40. SetSize has already replaced the
    // enlarged size, so the earlier step is not counted twice.
    static_cast<DeclarativeUI::IWindowResizer*>(button)->OnResolutionChanged();
    EXPECT_EQ(mView.getBounds(), juce::Rectangle<int>(0, 0, 860, 640));
    mView.ClearChildren();
}

TEST_F(WindowResizerButtonTest, TheControlledButtonFollowsItsParameter)
{
    auto* button = dynamic_cast<WindowResizerButtonControlled*>(
        Build("windowresizerbuttoncontrolled", "param=\"Unfolded\" width-resize=\"30\""));
    ASSERT_NE(button, nullptr);
    MoveIntoView(*button);
    button->InitAfterAllGUILoaded(mRig->mBuilder->GetShared());
    EXPECT_EQ(mView.getWidth(), 400);
    // A preset or the host turns the parameter on: the window unfolds.
    mRig->mGenerator.mParams[1].mNormalized = 1.0f;
    mRig->mGenerator.mParams[1].mCurrentItem = 1;
    button->UpdateViewFromModel(1);
    EXPECT_TRUE(button->GetToggleState());
    EXPECT_EQ(mView.getWidth(), 430);
    mRig->mGenerator.mParams[1].mNormalized = 0.0f;
    mRig->mGenerator.mParams[1].mCurrentItem = 0;
    button->UpdateViewFromModel(1);
    EXPECT_EQ(mView.getWidth(), 400);
    mView.ClearChildren();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
