/*
 * Builds a real ZudadBaseView around ZudadEditorContent and checks what the editor does with its
 * root component, shortcuts, rebuilds, debug tool and tooltips. The view gets its content through
 * the fixture's factory, which hands the content the fake host; the tests then reach the content
 * through the factory's last product. Calls go in at the content or its host view, and results are
 * read from the fake host, the builder it holds or the captured log. The view has to stay alive as
 * long as those references are used.
 */
#include "wrapperlib/src/GUI/ZudadEditorContent.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "basictools/platform/Platform.h"
#include "jucetalvesklib/src/widgets/tooltips/ParamTooltipManager.h"
#include "jucetalvesklib/src/widgets/tooltips/TextTooltipManager.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/wrapper/FakeEditorContent.h"
#include "testsupport/wrapper/FakeEditorContentHost.h"
#include "wrapperlib/src/GUI/DebugToolWindow.h"
#include "wrapperlib/src/GUI/ZudadUIBuilder.h"

namespace Talvesk::WrapperLib
{
namespace
{
namespace T = ::Talvesk::Test;
namespace UI = JuceTalveskLib::DeclarativeUI;
using Steinberg::kResultFalse;
using Steinberg::kResultTrue;

class ZudadEditorContentTest : public T::ProcessLogFixture
{
protected:
    // The lambda holds the fixture and reads mHost only when a view is made, so it doesn't matter
    // that both members are built after the toolkit.
    ZudadEditorContentTest()
        : mFactory([this](ZudadBaseView& inView)
                   { return std::make_unique<ZudadEditorContent>(inView, mHost); })
    {
    }
    void SetUp() override { Configure("gui"); }
    Steinberg::IPtr<ZudadBaseView> MakeView()
    {
        // The new view starts with one reference, which owned() adopts without adding another. The
        // view therefore dies with the last IPtr, which the tests of teardown rely on.
        return Steinberg::owned(new ZudadBaseView(nullptr, mFactory));
    }

    // The views' components ask the toolkit about the mouse and the desktop: held for the case,
    // it is shut down again after them, leaving no message manager to the next case.
    const juce::ScopedJuceInitialiser_GUI mToolkit;
    T::FakeEditorContentHost mHost;
    T::ContentFactory<ZudadEditorContent> mFactory;
};

TEST_F(ZudadEditorContentTest, TheRootIsShownWhileTheViewLivesAndFollowsTheHostWindow)
{
    {
        // The inner block ends the view's life early, so that the checks after it see what the
        // teardown left.
        auto view = MakeView();
        ZudadEditorContent& content = *mFactory.mLast;
        EXPECT_EQ(mHost.mRoot.GetHost(), &content.GetHostView());
        EXPECT_EQ(mHost.mRoot.getParentComponent(), &content.GetHostView());
        EXPECT_EQ(content.GetRoot(), &mHost.mRoot);
        EXPECT_EQ(content.GetViewComponent().getWidth(), 640);
        EXPECT_EQ(content.GetViewComponent().getHeight(), 360);

        // No host window: nothing to render into.
        view->WatchHostWindow();
        EXPECT_FALSE(view->IsHostWindowShown());
        EXPECT_FALSE(content.GetHostView().ShouldRenderOpenGL());
        content.HostWindowShownChanged(true);
        // The whole list is compared, so a repeated or missing visibility call fails too: one
        // false, then one true.
        EXPECT_EQ(mHost.mVisibleCalls, (std::vector<bool>{false, true}));
    }
    // The root survives the view, detached.
    EXPECT_EQ(mHost.mRoot.GetHost(), nullptr);
    // The root belongs to mHost and lives on, so a link left to the destroyed host view would
    // dangle.
    EXPECT_EQ(mHost.mRoot.getParentComponent(), nullptr);
    EXPECT_EQ(mHost.mRoot.GetHostView(), nullptr);
}

TEST_F(ZudadEditorContentTest, AThrowingShortcutIsLoggedAndTheKeyConsumed)
{
    auto view = MakeView();
    EditorHostView& hostView = mFactory.mLast->GetHostView();
    // Ctrl+F asks the preset browser, which does not exist yet.
    EXPECT_TRUE(hostView.keyPressed(juce::KeyPress('f', juce::ModifierKeys::ctrlModifier, 'f')));
    bool logged = false;
    // The text is searched for inside each message, whatever else the log line carries.
    for (const std::string& message : Messages())
        logged = logged || message.find("The preset Browser Controller hasn't been created yet") !=
                               std::string::npos;
    EXPECT_TRUE(logged);
    // The host's offer of the same key is answered once.
    EXPECT_EQ(view->onKeyDown(u'f', 0, 0), kResultTrue);
    // Both offers have the same arguments, so the differing answers come from state: the consumed
    // press covers one offer and is then used up.
    EXPECT_EQ(view->onKeyDown(u'f', 0, 0), kResultFalse);
}

TEST_F(ZudadEditorContentTest, ARebuildThatThrowsIsLoggedAndAnswersFalse)
{
    auto view = MakeView();
    EditorHostView& hostView = mFactory.mLast->GetHostView();
    mHost.mRebuild = [] { return true; };
    EXPECT_TRUE(hostView.Rebuild());
    mHost.mRebuild = []() -> bool { throw std::runtime_error("no description"); };
    EXPECT_FALSE(hostView.Rebuild());
    // An int is no std::exception, so a handler for that type alone would let it escape from
    // Rebuild().
    mHost.mRebuild = []() -> bool { throw 7; };
    EXPECT_FALSE(hostView.Rebuild());
    std::vector<std::string> failures;
    for (const std::string& message : Messages())
        if (message.find("GUI rebuild failed") != std::string::npos)
            failures.push_back(message);
    // Exactly two entries also show that the first, successful rebuild logged no failure. The
    // assertion has to come before the indexing below.
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0].find("no description"), std::string::npos);
    EXPECT_NE(failures[1].find("non std exception"), std::string::npos);
}
// Shift+D opens and closes the main builder's debug tool window, in developer mode "debug" only.
TEST_F(ZudadEditorContentTest, ShiftDTogglesTheDebugToolWindowInDebugModeOnly)
{
    T::TempDir data("kv-debugmode");
    // Points the program data at an empty directory, so a marker on the machine running the test
    // can't change the result.
    Platform::ScopedEnvironmentVariable root("TALVESK_PROGRAMDATA", data.Path().string());
    auto view = MakeView();
    EditorHostView& hostView = mFactory.mLast->GetHostView();
    ZudadUIBuilder& builder = *mHost.mBuilder;
    const juce::KeyPress shiftD('D', juce::ModifierKeys::shiftModifier, 'D');
    EXPECT_FALSE(hostView.keyPressed(shiftD)) << "no marker: not consumed";
    EXPECT_FALSE(builder.IsDebugToolWindowOpen());

    // The marker appears after the view was made and a press was refused, and the next press
    // honours it: the earlier answer was not kept.
    data.WriteFile("Talvesk/debugmode.txt", "");
    EXPECT_TRUE(hostView.keyPressed(shiftD));
    ASSERT_TRUE(builder.IsDebugToolWindowOpen());
    EXPECT_FALSE(builder.GetDebugToolWindow()->GetController().GetFlag());
    EXPECT_EQ(builder.GetDebugListener(), &builder.GetDebugToolWindow()->GetController());
    EXPECT_TRUE(hostView.keyPressed(shiftD));
    EXPECT_FALSE(builder.IsDebugToolWindowOpen());
    // The listener is the window's own controller, so it must be cleared when the window goes.
    EXPECT_EQ(builder.GetDebugListener(), nullptr);
    // With control held the tool opens with its flag set.
    EXPECT_TRUE(hostView.keyPressed(juce::KeyPress(
        'D', juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier, 'D')));
    ASSERT_TRUE(builder.IsDebugToolWindowOpen());
    EXPECT_TRUE(builder.GetDebugToolWindow()->GetController().GetFlag());
}
// The editor losing the keyboard focus takes the shown tooltips with it, of either manager.
TEST_F(ZudadEditorContentTest, LosingTheFocusHidesTheShownTooltips)
{
    auto view = MakeView();
    ZudadEditorContent& content = *mFactory.mLast;
    UI::SShared& shared = mHost.mBuilder->GetShared();
    UI::SmartComponent label("label");
    UI::SmartComponent knob("knob");
    UI::TextTooltipManager texts(&mHost.mRoot);
    UI::ParamTooltipManager params(&mHost.mRoot);
    texts.Watch(label);
    params.Watch(knob, nullptr);
    const struct
    {
        bool mText;
        bool mParam;
    } cases[] = {{true, true}, {true, false}, {false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mText) + std::to_string(c.mParam));
        // A null pointer here means the editor doesn't know that manager, although the manager
        // itself goes on working.
        shared.mTextTooltipManager = c.mText ? &texts : nullptr;
        shared.mParamTooltipManager = c.mParam ? &params : nullptr;
        // Both tooltips are brought up in each round, including the one whose manager is not in
        // the shared state.
        texts.OnDoubleClick(label, T::MouseSynth(label).Make({1.0f, 1.0f}, 0));
        params.OnMouseDrag(knob, T::MouseSynth(knob).Make({1.0f, 1.0f}, 0));
        ASSERT_EQ(texts.GetHoveredComponent(), &label);
        ASSERT_EQ(params.GetHoveredComponent(), &knob);
        content.EditorFocusLost();
        // In the round {true, false} the label is let go while the knob stays hovered: the content
        // reaches the managers through the shared state alone.
        EXPECT_EQ(texts.GetHoveredComponent(), c.mText ? nullptr : &label);
        EXPECT_EQ(params.GetHoveredComponent(), c.mParam ? nullptr : &knob);
    }
    // The shared state outlives this test body's managers, so their addresses are taken out before
    // they are destroyed.
    shared.mTextTooltipManager = nullptr;
    shared.mParamTooltipManager = nullptr;
}
} // namespace
} // namespace Talvesk::WrapperLib
