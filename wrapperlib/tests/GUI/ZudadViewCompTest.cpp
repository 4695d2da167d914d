/*
 * Drives the root view component alone and inside an editor whose hosting view is a recording
 * fake. Keys and Emit calls leave the root as signals, slots invoked on the root arrive at the
 * hosting view, and the root's height follows the room left on the display. The fixture owns one
 * root, and its factory wraps that same root in the content of the editor, so probes set on the
 * root also see what the editor causes. Making an editor attaches the root and releasing it
 * detaches the root. The recording host is reached through the factory's last content, so an
 * editor must exist first.
 */
#include "wrapperlib/src/GUI/ZudadViewComp.h"

#include "testsupport/wrapper/FakeEditorContent.h"
#include "testsupport/widgets/WidgetHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
namespace T = ::Talvesk::Test;

class ZudadViewCompRecordingHost : public IStandaloneHost
{
public:
    // Only the code is kept; the data pointer is ignored.
    void Notify(int32_t inCode, const void*) override { mCodes.push_back(inCode); }
    std::vector<int32_t> mCodes;
};

class ZudadViewCompTest : public ::testing::Test
{
protected:
    ZudadViewCompTest()
        : mFactory([this](ZudadBaseView& inView)
                   { return std::make_unique<T::RootViewEditorContent>(inView, mRoot); })
    {
        mRoot.SetSize(640, 480); // as the builder sizes the root: the wished height
    }
    // owned takes over the reference that new created without adding another, so the caller's
    // pointer decides how long the editor lives.
    Steinberg::IPtr<ZudadBaseView> MakeEditor()
    {
        auto view = Steinberg::owned(new ZudadBaseView(nullptr, mFactory));
        // An empty registration function lets the editor work without a run loop from a plug-in
        // host.
        view->SetRunLoopRegistry([](Steinberg::Linux::IRunLoop*, bool) {});
        return view;
    }
    void InvokeSlot(const std::string& inName)
    {
        UI::SignalSlotEntry entry;
        ASSERT_TRUE(mRoot.GetSlot(inName, entry)) << inName;
        // The any_cast must name exactly the stored type; a slot with another signature would
        // throw bad_any_cast here. A failed ASSERT_TRUE above leaves only this helper, not the
        // calling test.
        boost::any_cast<UI::SlotFunction<void()>>(entry.mValue)();
    }

    // Declared first so that JUCE is running before mRoot is built and still running while it is
    // destroyed, as members go in reverse order. mFactory comes after mRoot because its lambda
    // hands out mRoot.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ZudadViewComp mRoot;
    T::ContentFactory<T::RootViewEditorContent> mFactory;
};
} // namespace

TEST_F(ZudadViewCompTest, ArrowKeysEmitTheirSignalsAndAreConsumed)
{
    T::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(int)>(mRoot, "UpOrDownArrowKeyPressed"));
    ASSERT_TRUE(probe.Watch<void(int)>(mRoot, "LeftOrRightArrowKeyPressed"));
    EXPECT_TRUE(mRoot.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_TRUE(mRoot.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_TRUE(mRoot.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_TRUE(mRoot.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    // The argument carries the direction: up and right send 1, down and left send 0.
    EXPECT_EQ(probe.Events(),
              (std::vector<std::string>{"UpOrDownArrowKeyPressed(1)", "UpOrDownArrowKeyPressed(0)",
                                        "LeftOrRightArrowKeyPressed(1)",
                                        "LeftOrRightArrowKeyPressed(0)"}));
}

TEST_F(ZudadViewCompTest, SignalsOfTheControllerAndTheSplash)
{
    T::SignalProbe probe;
    for (const char* name : {"CurrentGuiBuildInvalid", "SlotLoaded", "KeyPressedEchap", "GuiLoaded",
                             "BaseViewLoaded"})
        ASSERT_TRUE(probe.Watch<void()>(mRoot, name)) << name;
    for (const char* name : {"CurrentSlotEdited", "SetAudioSettingsEnabled", "CanOptimizeSize"})
        ASSERT_TRUE(probe.Watch<void(int)>(mRoot, name)) << name;
    ASSERT_TRUE(probe.Watch<void(const std::string&)>(mRoot, "CurrentGuiVariation"));
    // A name is wrapped into an image path, while an empty name is passed on as empty text instead
    // of a path without a file name.
    mRoot.ShowSplash("Foo");
    mRoot.ShowSplash("");
    mRoot.EmitCurrentSlotEdited(2);
    mRoot.EmitSetAudioSettingsEnabled(true);
    mRoot.EmitKeyPressedEscape();
    mRoot.EmitSlotLoaded();
    mRoot.EmitCurrentGuiBuildInvalid();
    mRoot.EmitGuiLoaded();
    EXPECT_EQ(probe.Events(),
              (std::vector<std::string>{"CurrentGuiVariation(images/instrument_splash/Foo.jpg)",
                                        "CurrentGuiVariation()", "CurrentSlotEdited(2)",
                                        "SetAudioSettingsEnabled(1)", "KeyPressedEchap", "SlotLoaded",
                                        "CurrentGuiBuildInvalid", "GuiLoaded"}));
    // BaseViewLoaded was watched from the start but did not appear above; after clearing,
    // attaching the root must be the one thing that emits it.
    probe.Clear();
    auto editor = MakeEditor(); // attaches the root to its base view
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{"BaseViewLoaded"}));
}

TEST_F(ZudadViewCompTest, SlotsReachTheHostingView)
{
    for (const char* slot : {"OpenAudioSettings", "OpenAbout", "Automap", "FocusSearchBar", "ZoomIn"})
        InvokeSlot(slot); // without a hosting view: nothing happens
    auto editor = MakeEditor();
    ZudadViewCompRecordingHost standalone;
    T::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(int)>(mRoot, "SetAudioSettingsEnabled"));
    // Setting the host is itself what emits SetAudioSettingsEnabled(1), before any slot is
    // invoked.
    editor->SetHost(&standalone);
    EXPECT_TRUE(editor->IsStandaloneHostSet());
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{"SetAudioSettingsEnabled(1)"}));
    for (const char* slot :
         {"OpenAudioSettings", "OpenAbout", "Automap", "FocusSearchBar", "ZoomIn", "ZoomOut"})
        InvokeSlot(slot);
    const auto& host = mFactory.mLast->mHost;
    // Of the six slots only OpenAudioSettings goes to the standalone host, as code 0; the other
    // five end in the counters of the hosting view.
    EXPECT_EQ(standalone.mCodes, (std::vector<int32_t>{0}));
    EXPECT_EQ(host.mAboutBoxes, 1);
    EXPECT_EQ(host.mAutomaps, 1);
    EXPECT_EQ(host.mSearchFocuses, 1);
    // ZoomIn arrives as true and ZoomOut as false, in call order.
    EXPECT_EQ(host.mZooms, (std::vector<bool>{true, false}));
}

TEST_F(ZudadViewCompTest, SizeUpdaterRunsEveryHundredMillisecondsOrAfterASecondInOptimiseMode)
{
    {
        // The editor lives in this inner scope only. Its release at the closing brace detaches the
        // root, which the check after the scope relies on.
        auto editor = MakeEditor();
        EXPECT_TRUE(mRoot.IsSizeUpdaterRunning(ZudadViewComp::kUpdateTimer));
        EXPECT_FALSE(mRoot.IsSizeUpdaterRunning(ZudadViewComp::kPostponeTimer));
    }
    EXPECT_FALSE(mRoot.IsSizeUpdaterRunning(ZudadViewComp::kUpdateTimer)); // detached

    auto editor = MakeEditor();
    mFactory.mLast->mHost.mOptimise = true;
    // The base view is set again so that the root starts its timers according to the changed
    // mOptimise.
    mRoot.SetBaseView(&mFactory.mLast->mHost);
    EXPECT_FALSE(mRoot.IsSizeUpdaterRunning(ZudadViewComp::kUpdateTimer));
    EXPECT_TRUE(mRoot.IsSizeUpdaterRunning(ZudadViewComp::kPostponeTimer));
    // A layout while updates run postpones them again.
    T::PumpMessages(1300);
    // 1300 ms were pumped, more than the one second of postponement, so the regular updates have
    // taken over by now.
    EXPECT_TRUE(mRoot.IsSizeUpdaterRunning(ZudadViewComp::kUpdateTimer));
    // JUCE reports a resize only when the size really changes, so this height has to differ from
    // the current one.
    mRoot.setSize(640, 470);
    EXPECT_FALSE(mRoot.IsSizeUpdaterRunning(ZudadViewComp::kUpdateTimer));
    EXPECT_TRUE(mRoot.IsSizeUpdaterRunning(ZudadViewComp::kPostponeTimer));
}

TEST_F(ZudadViewCompTest, UpdateSizeFloorsTheMaximumAndReportsWhetherTheWishFits)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    auto editor = MakeEditor();
    auto& host = mFactory.mLast->mHost;
    host.mOptimise = true;
    host.setVisible(true);
    // The host's window sits so low that less than 500 pixels are left: the floor applies.
    juce::Component hostWindow;
    hostWindow.setBounds(0, display->userArea.getBottom() - 400, 1000, 400);
    hostWindow.addAndMakeVisible(host);
    // 68 pixels are taken off the 400 below the window's top, which gives 332. This value is not
    // floored; the floor of 500 belongs to UpdateSize.
    EXPECT_EQ(mRoot.GetAvailableHeight(), 400 - 68);

    T::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(int)>(mRoot, "CanOptimizeSize"));
    // SetSize records 900 as the wished height, whereas JUCE's own setSize further down changes
    // only the current height. The room of 332 is raised to the floor of 500, and that cuts the
    // 900 down to 500.
    mRoot.SetSize(640, 900);
    mRoot.UpdateSize();
    EXPECT_EQ(mRoot.GetAppliedMaxHeight(), 500);
    EXPECT_EQ(mRoot.getHeight(), 500);
    EXPECT_EQ(host.mScaleRefreshes, 1); // the display scale was new
    mRoot.setSize(640, 200);
    mRoot.UpdateSize();
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{"CanOptimizeSize(1)"}));
    // After the request the next update starts from the wished 900 again and not from the current
    // 200. This time the room of 332 limits it without the floor.
    mRoot.RequestSizeUpdate();
    mRoot.UpdateSize();
    EXPECT_EQ(mRoot.getHeight(), 400 - 68); // the wished height capped by the room left
    EXPECT_EQ(probe.Events(), (std::vector<std::string>{"CanOptimizeSize(1)"}));
    // The change to 0 is reported one update after the height was cut, not in the same one.
    mRoot.UpdateSize();
    EXPECT_EQ(probe.Events(),
              (std::vector<std::string>{"CanOptimizeSize(1)", "CanOptimizeSize(0)"}));
    // UpdateSize was called four times, but the display scale changed only at the first.
    EXPECT_EQ(host.mScaleRefreshes, 1);
}

TEST(ZudadViewComp, AvailableHeightOutsideAViewKeepsTheZoomedMinimum)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    ZudadViewComp root;
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    root.setBounds(0, 10, 100, 100);
    // The root's y of 10 is taken off the display height, with 1150 as the minimum: a usable
    // height of 1080 leaves 1070 and so yields 1150.
    EXPECT_EQ(root.GetAvailableHeight(), std::max(display->userArea.getHeight() - 10, 1150));
    root.GetOwnRenderContext().mZoom = 2.0f;
    // Zoom 2 doubles the minimum to 2 x 1150 = 2300, while the room on the display is not scaled.
    EXPECT_EQ(root.GetAvailableHeight(), std::max(display->userArea.getHeight() - 10, 2300));
}
} // namespace Talvesk::WrapperLib
