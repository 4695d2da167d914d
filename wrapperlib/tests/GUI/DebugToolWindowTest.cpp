/*
 * Drives the debug tool window through the builder that owns it, with synthetic mouse events sent
 * to a real desktop window. The builder attaches the window's controller as a listener to its
 * built components, so a press on a knob reaches the controller, and with Alt held it also picks
 * the knob for the mover. The tests follow that link through opening, detaching, closing and
 * rebuilding. A window pointer is good only until the window closes, so the tests ask the builder
 * for it again afterwards.
 */
#include "wrapperlib/src/GUI/DebugToolWindow.h"

#include "jucetalvesklib/src/DeclarativeUI/BaseView.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "testsupport/MessagePump.h"
#include "testsupport/widgets/FakeMidiAssignmentManager.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/wrapper/FakeParamManager.h"
#include "wrapperlib/src/GUI/ZudadUIBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Talvesk::WrapperLib
{
namespace
{
namespace T = ::Talvesk::Test;
namespace UI = JuceTalveskLib::DeclarativeUI;

// Counts the calls to Rebuild and reports success without building anything, which lets a test see
// that the rebuild button reached the view.
class CountingView : public UI::BaseView
{
public:
    explicit CountingView(UI::IViewBuilder* inBuilder) : BaseView(inBuilder, nullptr, true) {}
    bool Rebuild() override
    {
        ++mRebuilds;
        return true;
    }
    int mRebuilds = 0;
};

// A builder whose built components are its root and two knobs (beside a component it did not
// build) on the test's X server.
class DebugToolWindowTest : public ::testing::Test
{
protected:
    DebugToolWindowTest() : mBuilder(mParams, mMidi, &mRoot, 0)
    {
        // Three fields side by side, each 100 wide: x = 50 hits Knob A, 150 Knob B and 250 the
        // component that is not built.
        mRoot.setBounds(0, 0, 300, 100);
        mKnobA.setBounds(0, 0, 100, 100);
        mKnobB.setBounds(100, 0, 100, 100);
        mRoot.addAndMakeVisible(mKnobA);
        mRoot.addAndMakeVisible(mKnobB);
        mOther.setBounds(200, 0, 100, 100);
        mRoot.addAndMakeVisible(mOther);
        // This map is what makes a component a built one. mOther is left out on purpose, to show
        // that it gets no listener.
        mBuilder.GetShared().mComponents["Knob A"] = &mKnobA;
        mBuilder.GetShared().mComponents["Knob B"] = &mKnobB;
        // Creates the native peer that Press sends its events through.
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
    }
    ~DebugToolWindowTest() override { mRoot.removeFromDesktop(); }

    // Sends a left click at height 50: one event with the button down, then one at the same place
    // with it up. The assertion on the peer ends just this helper, not the calling test.
    void Press(int inX, int inModifiers = 0)
    {
        juce::ComponentPeer* peer = mRoot.getPeer();
        ASSERT_NE(peer, nullptr);
        const juce::Point<float> at(static_cast<float>(inX), 50.0f);
        // Puts a second between presses, so that two in a row are not taken for a double-click.
        mTime += 1000;
        // The toolkit takes the keyboard modifiers from its current state, not from the event.
        const juce::ModifierKeys keys = juce::ModifierKeys::currentModifiers;
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys(inModifiers);
        for (const auto& modifiers :
             {juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | inModifiers),
              juce::ModifierKeys(inModifiers)})
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, modifiers,
                                   juce::MouseInputSource::defaultPressure,
                                   juce::MouseInputSource::defaultOrientation, mTime);
        // currentModifiers is static and shared by the whole process, so an Alt left set would
        // leak into code that runs later.
        juce::ModifierKeys::currentModifiers = keys;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    T::FakeParamManager mParams;
    T::FakeMidiAssignmentManager mMidi;
    UI::SmartComponent mRoot{"root"};
    UI::SmartComponent mKnobA{"Knob A"};
    UI::SmartComponent mKnobB{"Knob B"};
    UI::SmartComponent mOther{"Other"}; // not a built component
    // Declared after the managers and components it was given, so that it is destroyed while they
    // still exist.
    ZudadUIBuilder mBuilder;
    juce::int64 mTime = 0;
};

TEST_F(DebugToolWindowTest, OpensOnceAsTheDeveloperToolAndListensToTheBuiltComponents)
{
    EXPECT_FALSE(mBuilder.IsDebugToolWindowOpen());
    mBuilder.OpenDebugToolWindow(true);
    DebugToolWindow* window = mBuilder.GetDebugToolWindow();
    ASSERT_NE(window, nullptr);
    // The second call neither replaces the window nor changes its flag: GetFlag below is still
    // true from the first call.
    mBuilder.OpenDebugToolWindow(false);
    EXPECT_EQ(mBuilder.GetDebugToolWindow(), window) << "one window";

    EXPECT_EQ(window->getName(), "Debug Tool Window");
    EXPECT_EQ(window->getBackgroundColour().getARGB(), 0xFF1B1B20u);
    EXPECT_NE(window->getCloseButton(), nullptr);
    EXPECT_NE(window->getMinimiseButton(), nullptr);
    EXPECT_NE(window->getMaximiseButton(), nullptr);
    EXPECT_TRUE(window->isOnDesktop());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isAlwaysOnTop());
    EXPECT_EQ(window->getBounds(), juce::Rectangle<int>(100, 100, 500, 680));
    EXPECT_EQ(window->getContentComponent(), &window->GetController().GetTool());
    EXPECT_TRUE(window->GetController().GetFlag());
    EXPECT_EQ(mBuilder.GetDebugListener(), &window->GetController());

    Press(150);
    EXPECT_EQ(window->GetController().GetLastComponentName(), "Knob B");
    Press(50);
    EXPECT_EQ(window->GetController().GetLastComponentName(), "Knob A");

    // A component the builder no longer shows loses the listener without harm.
    mKnobB.setVisible(false);
    // Knob B leaves the component tree but stays in the builder's map, so clearing the listener
    // has to cope with an entry that is no longer shown.
    mRoot.removeChildComponent(&mKnobB);
    mBuilder.SetDebugListener(nullptr);
    EXPECT_EQ(mBuilder.GetDebugListener(), nullptr);
    Press(50);
    EXPECT_EQ(window->GetController().GetLastComponentName(), "Knob A");
    mBuilder.SetDebugListener(&window->GetController());
    // This press lands on mOther, so the last name stays the one Knob A left.
    Press(250);
    EXPECT_EQ(window->GetController().GetLastComponentName(), "Knob A");
}

TEST_F(DebugToolWindowTest, AnAltClickOnABuiltComponentPicksItForTheMover)
{
    mBuilder.OpenDebugToolWindow(false);
    ASSERT_NE(mBuilder.GetDebugToolWindow(), nullptr);
    auto& tool = mBuilder.GetDebugToolWindow()->GetController().GetTool();
    Press(150);
    EXPECT_EQ(tool.GetSelectedComponent(), nullptr) << "no Alt";
    Press(150, juce::ModifierKeys::altModifier);
    EXPECT_EQ(tool.GetSelectedComponent(), &mKnobB);
    EXPECT_TRUE(mKnobB.mHighlight);
    // The mover shows the bounds of the picked component; 100 is the x given to Knob B in the
    // fixture.
    EXPECT_EQ(tool.GetMover().GetRow("x")->GetEditor().getText(), "100");
    Press(250, juce::ModifierKeys::altModifier);
    EXPECT_EQ(tool.GetSelectedComponent(), &mKnobB) << "not a built component";
    Press(50, juce::ModifierKeys::altModifier);
    EXPECT_EQ(tool.GetSelectedComponent(), &mKnobA);
    // Picking another component takes the highlight off the one before.
    EXPECT_FALSE(mKnobB.mHighlight);
    // Closing drops the pick.
    mBuilder.CloseDebugToolWindow();
    EXPECT_FALSE(mKnobA.mHighlight);
}

TEST_F(DebugToolWindowTest, TheCloseButtonDetachesAndDeletesTheWindow)
{
    mBuilder.OpenDebugToolWindow(false);
    ASSERT_NE(mBuilder.GetDebugToolWindow(), nullptr);
    // The window is deleted by this call, so a pointer taken earlier must not be used after it.
    mBuilder.GetDebugToolWindow()->closeButtonPressed();
    EXPECT_FALSE(mBuilder.IsDebugToolWindowOpen());
    EXPECT_EQ(mBuilder.GetDebugListener(), nullptr);
    // Would reach a deleted controller if the close had left the listener attached.
    Press(50); // no listener left on the components
    mBuilder.OpenDebugToolWindow(false);
    EXPECT_TRUE(mBuilder.IsDebugToolWindowOpen()) << "opens again after a close";
}

TEST_F(DebugToolWindowTest, RebuildReloadsTheViewAndTheWindowComesBackWhereItWas)
{
    mBuilder.OpenDebugToolWindow(false);
    ASSERT_NE(mBuilder.GetDebugToolWindow(), nullptr);
    CountingView view(&mBuilder);
    // Nothing here calls SetBaseView with the view: constructing it with the builder is enough to
    // register it.
    ASSERT_EQ(mBuilder.GetBaseView(), &view);
    // This reference and the one to the button belong to the first window. The rebuild deletes
    // that window, so neither may be used after the click.
    DebugController& controller = mBuilder.GetDebugToolWindow()->GetController();
    EXPECT_EQ(controller.GetBaseView(), &view) << "the listener follows the builder's view";
    auto& rebuild = controller.GetTool().GetRebuildButton();
    EXPECT_EQ(rebuild.getName(), "Rebuild_Button");
    EXPECT_EQ(rebuild.GetText(), "Rebuild");
    // Bounds unlike the default of 100, 100, 500, 680, so that finding them again proves they were
    // carried over to the new window.
    mBuilder.GetDebugToolWindow()->setBounds(300, 200, 450, 600);
    T::MouseSynth(rebuild).Click({5.0f, 5.0f});
    // The click does not rebuild at once; the work runs from a timer and needs the message loop.
    ASSERT_TRUE(T::PumpUntil([&] { return view.mRebuilds == 1; })) << "hang guard";
    T::PumpMessages(50);
    // The rebuild timer closed the window and opened it again at its bounds.
    ASSERT_TRUE(mBuilder.IsDebugToolWindowOpen());
    EXPECT_EQ(mBuilder.GetDebugToolWindowBounds(), juce::Rectangle<int>(300, 200, 450, 600));
    EXPECT_EQ(mBuilder.GetDebugToolWindow()->GetController().GetBaseView(), &view);
    // The view is a local and dies before the fixture's builder, which would otherwise keep a
    // pointer to it.
    mBuilder.SetBaseView(nullptr);
}
} // namespace
} // namespace Talvesk::WrapperLib
