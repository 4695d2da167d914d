// Top-level components built from a description: flags, centring, the panel, keys, clicks
// beside the popup, reference containers and the focus given back on hiding.
#include <gtest/gtest.h>

#include <string>

#include "jucetalvesklib/src/widgets/ATopLevelComponent.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/SourceText.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/DesktopWindows.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using DeclarativeUI::UIBuilderRig;

std::string ReadFixture(const std::string& inName)
{
    return ::Talvesk::Test::ReadSourceText(std::filesystem::path("jucetalvesklib/tests/widgets/fixtures") / inName);
}

// Looks the slot up by name and unpacks it with an any_cast. The cast must name exactly the stored
// function type, or boost throws bad_any_cast. A failed ASSERT leaves only this helper, so the
// calling test goes on and its position checks fail next.
void CallTextSlot(DeclarativeUI::Slots& ioTarget, const std::string& inSlot,
                  const std::string& inArgument)
{
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(ioTarget.GetSlot(inSlot, entry));
    boost::any_cast<DeclarativeUI::SlotFunction<void(const std::string&)>>(entry.mValue)(
        inArgument);
}

// mJuce is declared before mRig, so JUCE is running before the rig creates any component and shuts
// down only after the rig is destroyed. Keep that order.
class ATopLevelComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The registration takes no rig, so it also serves tests that build a second rig of their
        // own.
        RegisterWidgets();
        ASSERT_TRUE(mRig.BuildText(ReadFixture("toplevel.xml"))) << mRig.mBuilder->GetLastError();
    }
    // inName must name an ATopLevelComponent in the loaded description, because the result is
    // returned by reference. Being non-void, the method cannot use an ASSERT macro; the
    // expectation prints the name that failed.
    ATopLevelComponent& Popup(const std::string& inName)
    {
        auto* popup = dynamic_cast<ATopLevelComponent*>(mRig.Find(inName));
        EXPECT_NE(popup, nullptr) << inName;
        return *popup;
    }
    juce::ScopedJuceInitialiser_GUI mJuce;
    UIBuilderRig mRig;
};

TEST_F(ATopLevelComponentTest, AttributesSetTheFlagsOverTheCreatorsCentring)
{
    struct Case
    {
        const char* mName;
        // Expected flags are written as numbers, so renumbering the flag values fails here even if
        // their names stay. Closing sums to 27 and Bare to 17. Swallowing is exactly 32, without
        // the 16 the other three share, which is why it keeps its place in the resize test.
        int mFlags;
    };
    for (const Case& c : {Case{"Plain", 16}, Case{"Closing", 1 + 2 + 8 + 16},
                          Case{"Swallowing", 32}, Case{"Bare", 1 + 16}})
    {
        ATopLevelComponent& popup = Popup(c.mName);
        EXPECT_EQ(popup.GetFlags(), c.mFlags) << c.mName;
        EXPECT_FALSE(popup.isVisible()) << c.mName << " is built hidden";
    }
    EXPECT_EQ(Popup("Plain").GetDarkeningColour(), juce::Colour(0x80000000u));
    EXPECT_EQ(Popup("Closing").GetDarkeningColour(), juce::Colour(0x40102030u));
    EXPECT_EQ(Popup("Plain").GetPanel().getName(), "Plain_TransparentPanel");
    // The panel is a child of Host, not of the popup, so it can cover the area around the popup.
    EXPECT_EQ(Popup("Plain").GetPanel().getParentComponent(), mRig.Find("Host"));
    // Without the overlay nothing catches clicks beside the popup.
    EXPECT_TRUE(Popup("Bare").IsOverlayDisabled());
    EXPECT_EQ(Popup("Bare").GetPanel().getParentComponent(), nullptr);
}

TEST_F(ATopLevelComponentTest, MalformedBooleanRefusesTheDescription)
{
    // Uses its own rig, since the fixture's rig already holds a built description. The build must
    // report failure through its return value, and the error must name the offending attribute;
    // the rest of the wording is free.
    UIBuilderRig rig;
    EXPECT_FALSE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<toplevel title=\"T\" x=\"0\" y=\"0\" w=\"5\" h=\"5\" close-on-click=\"yes\"/>"))));
    EXPECT_NE(rig.mBuilder->GetLastError().find("close-on-click"), std::string::npos)
        << rig.mBuilder->GetLastError();
}

TEST_F(ATopLevelComponentTest, ParentThatIsNoSmartComponentThrows)
{
    juce::Component plain;
    // Built by hand and given a plain JUCE parent, so the loading step has to be called directly
    // below.
    ATopLevelComponent popup("Lost", ATopLevelComponent::kCenterOnOpening);
    plain.addChildComponent(popup);
    try
    {
        popup.UpdateAfterChildrenLoading();
        FAIL() << "no exception";
    }
    catch (const CException& inError)
    {
        // The whole text is compared, including the source location at its end, so moving the
        // throw within its file changes the expected string.
        EXPECT_EQ(std::string(inError.what()),
                  "The parent component of toplevel Lost should be a smartcomponent"
                  "(jucetalvesklib/src/widgets/ATopLevelComponent:53)");
    }
    plain.removeChildComponent(&popup);
}

TEST_F(ATopLevelComponentTest, PlainPopupCentresWithIntegerHalvesOverAClearPanel)
{
    ATopLevelComponent& popup = Popup("Plain");
    ::Talvesk::Test::SignalProbe probe;
    // The probe must be attached before Show. No messages are pumped before the events are read,
    // so the signal has to be sent before Show returns.
    ASSERT_TRUE(probe.Watch<void()>(popup, "OpenFinished"));
    popup.Show();
    // 101 / 2 - 50 / 2 = 50 - 25; 80 / 2 - 20 / 2.
    EXPECT_EQ(popup.getPosition(), juce::Point<int>(25, 30));
    EXPECT_TRUE(popup.isVisible());
    EXPECT_TRUE(popup.isAlwaysOnTop());
    EXPECT_TRUE(popup.GetPanel().isVisible());
    EXPECT_EQ(popup.GetPanel().getBounds(), juce::Rectangle<int>(0, 0, 101, 80));
    // Alpha 0 makes the overlay clear although this popup's darkening colour is 0x80000000: having
    // a colour is not enough to darken the panel.
    EXPECT_EQ(popup.GetPanel().GetOverlayColour(), juce::Colour(0x00FFFFFFu));
    EXPECT_EQ(probe.Events(), std::vector<std::string>{"OpenFinished"});

    // A press on the panel does not close a popup without close-on-click.
    ::Talvesk::Test::MouseSynth mouse(popup.GetPanel());
    popup.onSmartComponentClicked(popup.GetPanel(), mouse.Make({3.0f, 3.0f}, mouse.kLeft));
    EXPECT_TRUE(popup.isVisible());

    popup.Hide();
    EXPECT_FALSE(popup.isVisible());
    EXPECT_FALSE(popup.GetPanel().isVisible());
    EXPECT_FALSE(popup.isAlwaysOnTop());
    popup.Show();
    // One event for each Show, so reopening after a Hide signals again.
    EXPECT_EQ(probe.Events().size(), 2u);
}

TEST_F(ATopLevelComponentTest, PanelPressClosesAndDarkens)
{
    ATopLevelComponent& popup = Popup("Closing");
    popup.Show();
    EXPECT_EQ(popup.GetPanel().GetOverlayColour(), juce::Colour(0x40102030u));
    ::Talvesk::Test::MouseSynth mouse(popup.GetPanel());
    // The panel reports on the press.
    mouse.Down({3.0f, 3.0f});
    EXPECT_FALSE(popup.isVisible());
    EXPECT_FALSE(popup.GetPanel().isVisible());
}

TEST_F(ATopLevelComponentTest, EscapeClosesOnlyWithoutModifiersAndCaptureSwallowsKeys)
{
    using juce::KeyPress;
    using juce::ModifierKeys;
    struct Case
    {
        // mHandled is the expected result of keyPressed; false lets JUCE offer the key to the
        // parent component. Visibility is checked separately, because Swallowing consumes Escape
        // and yet stays open.
        const char* mPopup;
        KeyPress mKey;
        bool mHandled;
        bool mStillVisible;
    };
    const Case cases[] = {
        {"Closing", KeyPress(KeyPress::escapeKey), true, false},
        {"Closing", KeyPress(KeyPress::escapeKey, ModifierKeys::shiftModifier, 0), false, true},
        {"Closing", KeyPress(KeyPress::escapeKey, ModifierKeys::ctrlModifier, 0), false, true},
        {"Plain", KeyPress(KeyPress::escapeKey), false, true},
        {"Plain", KeyPress('a'), false, true},
        {"Swallowing", KeyPress('a'), true, true},
        {"Swallowing", KeyPress(KeyPress::escapeKey), true, true},
    };
    for (const Case& c : cases)
    {
        ATopLevelComponent& popup = Popup(c.mPopup);
        // Each case opens the popup afresh, since an earlier one may have closed it. After the
        // plain Escape on Closing, the Hide at the end of the loop runs on a popup that is already
        // hidden, so Hide must accept that.
        popup.Show();
        EXPECT_EQ(popup.keyPressed(c.mKey), c.mHandled) << c.mPopup << " " << c.mKey.getTextDescription();
        EXPECT_EQ(popup.isVisible(), c.mStillVisible) << c.mPopup << " " << c.mKey.getTextDescription();
        popup.Hide();
    }
}

TEST_F(ATopLevelComponentTest, ParentResizeReplacesAHiddenPopupWithoutShowingIt)
{
    // The popup is never shown in this test, so its new position comes from the resize alone.
    ATopLevelComponent& popup = Popup("Plain");
    mRig.Find("Host")->setSize(201, 100);
    // The parent scales its children first; the popup is centred with its new size.
    EXPECT_EQ(popup.getX(), 201 / 2 - popup.getWidth() / 2);
    EXPECT_EQ(popup.getY(), 100 / 2 - popup.getHeight() / 2);
    EXPECT_FALSE(popup.isVisible());
    // Without centring, the popup keeps its place.
    ATopLevelComponent& fixed = Popup("Swallowing");
    const juce::Point<int> before = fixed.getPosition();
    mRig.Find("Host")->setSize(150, 90);
    EXPECT_EQ(fixed.getPosition(), before);
}

TEST_F(ATopLevelComponentTest, ReferenceContainerFollowsTheSlotUntilTheNextHide)
{
    ::Talvesk::Test::LogCapture log("[ATopLevelComponent] error\ngui info\n");
    ATopLevelComponent& popup = Popup("Placed");
    // The last container listed is the declared one: above RefB, centred on it.
    EXPECT_EQ(popup.GetDeclaredPosition().mCurrentReference, "RefB");
    popup.Show();
    EXPECT_EQ(popup.getPosition(), juce::Point<int>(225, 130));

    CallTextSlot(popup, "SetReferencePosition", "RefA");
    EXPECT_EQ(popup.getPosition(), juce::Point<int>(25, 80));
    // Relayout while shown keeps the chosen container.
    popup.LayoutChildren();
    EXPECT_EQ(popup.getPosition(), juce::Point<int>(25, 80));

    // A name that is not a container changes nothing.
    CallTextSlot(popup, "SetReferencePosition", "Nowhere");
    EXPECT_EQ(popup.getPosition(), juce::Point<int>(25, 80));

    // A placement that cannot fit is refused with a log line and nothing moves.
    popup.setSize(500, 20);
    // Taken after setSize, so that only a move made by the refused slot call could make the
    // comparison fail.
    const juce::Point<int> before = popup.getPosition();
    CallTextSlot(popup, "SetReferencePosition", "RefTop");
    // The count covers the whole test so far, so the unknown name above must not have logged this
    // message.
    EXPECT_EQ(log.Matching("Can not set the reference position: ").size(), 1u);
    EXPECT_EQ(popup.getPosition(), before);
    // Back to a size that fits. At (225, 130) a popup of 50 by 20 spans x 225 to 275, with its
    // middle at 250, and ends at y 150.
    popup.setSize(50, 20);

    popup.Hide();
    // Hide puts the declared container back in place of the one chosen through the slot, and the
    // next Show places the popup by it.
    EXPECT_EQ(popup.GetReferencePosition().mCurrentReference, "RefB");
    popup.Show();
    EXPECT_EQ(popup.getPosition(), juce::Point<int>(225, 130));
}

// As a base class, DesktopWindowsAllowed is constructed before mJuce and destroyed after it. The
// rig is local to the test, so nothing is built when the test is skipped.
class ATopLevelFocusTest : public ::testing::Test, private ::Talvesk::Test::DesktopWindowsAllowed
{
protected:
    juce::ScopedJuceInitialiser_GUI mJuce;
};

TEST_F(ATopLevelFocusTest, FocusGoesToThePopupAndBackToTheComponentThatHadIt)
{
    if (!::Talvesk::Test::DesktopWindowsAllowed::HasDisplay())
        GTEST_SKIP() << "no display";
    RegisterWidgets();
    UIBuilderRig rig;
    ASSERT_TRUE(rig.BuildText(ReadFixture("toplevel.xml"))) << rig.mBuilder->GetLastError();
    // JUCE gives keyboard focus only to components that are showing in a desktop window, so the
    // root needs a real one here.
    rig.mRoot.addToDesktop(0);
    rig.mRoot.setVisible(true);
    DeclarativeUI::SmartComponent* field = rig.Find("RefA");
    field->setWantsKeyboardFocus(true);
    field->grabKeyboardFocus();
    // Focus may arrive through window messages, hence the pumping. This one is an ASSERT because
    // Show can only remember the field if it already has the focus.
    ASSERT_TRUE(::Talvesk::Test::PumpUntil([&] { return field->hasKeyboardFocus(false); }));

    auto& popup = dynamic_cast<ATopLevelComponent&>(*rig.Find("Closing"));
    popup.Show();
    // Checked before any pumping: Show itself must record the old focus owner before the popup
    // takes over.
    EXPECT_EQ(popup.GetPreviousFocus(), field);
    EXPECT_TRUE(::Talvesk::Test::PumpUntil([&] { return popup.hasKeyboardFocus(false); }));
    ::Talvesk::Test::MouseSynth mouse(popup.GetPanel());
    mouse.Down({3.0f, 3.0f});
    EXPECT_FALSE(popup.isVisible());
    EXPECT_TRUE(::Talvesk::Test::PumpUntil([&] { return field->hasKeyboardFocus(false); }));
    // The remembered component is dropped once the focus has gone back to it.
    EXPECT_EQ(popup.GetPreviousFocus(), nullptr);
    rig.mRoot.removeFromDesktop();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
