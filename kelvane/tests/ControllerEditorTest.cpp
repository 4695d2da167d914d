// The controller's editor: the root built once from the bundle's GUI description and shown by
// each new view, what a broken description leaves, and the tasks waiting for an editor.
#include "jucetalvesklib/src/DeclarativeUI/Components/Flex.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonBase.h"
#include "jucetalvesklib/src/widgets/opengl/BlurableComponent.h"
#include "kelvane/tests/ControllerTestRig.h"
#include "testsupport/MessagePump.h"
#include "testsupport/widgets/FakeMessagePopup.h"
#include "testsupport/widgets/WidgetHarness.h"
#include "wrapperlib/src/GUI/SlotUIBuilders.h"
#include "wrapperlib/src/GUI/ZudadEditorContent.h"
#include "wrapperlib/src/GUI/ZudadViewComp.h"
#include "wrapperlib/src/Params/IUndoSystem.h"
#include "wrapperlib/src/VST3/HostDetection.h"
#include "wrapperlib/src/VST3/ZudadBaseView.h"

#include <pluginterfaces/gui/iplugview.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Talvesk::Kelvane
{
namespace
{
using Steinberg::IPlugView;
using Steinberg::kResultOk;
using Steinberg::kResultTrue;
using Steinberg::ViewRect;

// The build count and the root's address are the two witnesses here. The count is 1 after the
// first view, 2 after the one explicit rebuild, and still 2 when a second view opens on the same
// root, so opening a view is shown not to build again.
TEST(ControllerEditorTest, BuildsTheRootOnceAndShowsItInEachNewView)
{
    // The rig is declared before the controller in each test, so the controller, destroyed first,
    // can still use the rig's log and resources while it goes.
    ControllerTestRig rig;
    auto controller = rig.MakeInitializedController();
    IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), kResultTrue);
    ViewRect size;
    // This is asserted rather than expected because the pixel positions read further down have a
    // meaning only at this exact size.
    ASSERT_EQ(view->getSize(&size), kResultOk);
    // Without a display to fit, the editor opens at its reference size.
    EXPECT_EQ(size.getWidth(), 1500);
    EXPECT_EQ(size.getHeight(), 960);

    WrapperLib::ZudadViewComp* root = controller->GetRootViewComp();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "ZUDAD_VIEW_COMP");
    EXPECT_NE(root->GetChild("AboutPanel", true), nullptr);
    EXPECT_NE(root->GetChild("MessagePopup", true), nullptr);
    // Entry 0 holds the builder of the main GUI; the part slots use the entries from 1 on, as the
    // slot test below does with entry 1.
    WrapperLib::SlotUIBuilders* builders = controller->GetSlotUIBuilders();
    ASSERT_NE(builders->mBuilders[0], nullptr);
    EXPECT_EQ(builders->mBuilders[0]->GetLastError(), "");
    EXPECT_EQ(controller->GetPlugView(), view);
    EXPECT_EQ(controller->GetGuiBuildCount(), 1);
    // Without any host frame (no run loop offered) the root's size updater runs on the
    // controller's message thread.
    EXPECT_TRUE(root->IsSizeUpdaterRunning(WrapperLib::ZudadViewComp::kUpdateTimer));

    // The picture the editor paints, written for the developer to look at.
    const juce::Image picture = root->createComponentSnapshot(root->getLocalBounds(), true, 1.0f);
    // The snapshot is taken at scale 1, so picture pixels equal editor coordinates. The probes go
    // up to x 1498 and y 930, which lie inside the picture only if it is 1500 by 960.
    ASSERT_EQ(picture.getWidth(), 1500);
    ASSERT_EQ(picture.getHeight(), 960);
    // Each probe is a point and its fully opaque colour. The comparison is exact, so a point must
    // lie on a flat area, away from text and from smoothed edges.
    const struct
    {
        int mX, mY;
        juce::uint32 mArgb;
    } probes[] = {
        {1498, 930, 0xFF1B1E23u}, // the background at the right edge, above the resizer grip
        {210, 35, 0xFF2A2F37u},   // the preset bar between the logo and the loader
        {800, 5, 0xFF2A2F37u},    // the preset bar above the macros
    };
    for (const auto& p : probes)
        EXPECT_EQ(picture.getPixelAt(p.mX, p.mY).getARGB(), p.mArgb) << p.mX << "," << p.mY;
    // The scan covers 180 by 40 pixels, 7200 in all, and counts those that differ from the bar's
    // own colour. Smoothed glyph edges count too, so the test asks only for more than 50 and does
    // not depend on the exact font rendering.
    int textPixels = 0;
    for (int y = 15; y < 55; ++y)
        for (int x = 16; x < 196; ++x)
            textPixels += picture.getPixelAt(x, y).getARGB() != 0xFF2A2F37u ? 1 : 0;
    EXPECT_GT(textPixels, 50) << "the product's name is drawn in the preset bar";
    EXPECT_TRUE(::Talvesk::Test::WritePicture(picture, "editor.png"));

    // The developer's rebuild reads the description again into a new root in the same view.
    EXPECT_TRUE(controller->RebuildGUI());
    EXPECT_EQ(controller->GetGuiBuildCount(), 2);
    // The root is fetched again because the rebuild has replaced the one the old pointer referred
    // to; that pointer must not be used from here on.
    root = controller->GetRootViewComp();
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->GetHostView(), nullptr);
    EXPECT_EQ(root->getWidth(), 1500);

    // This gives up the reference that createView handed out. The view goes and the controller
    // forgets it, but the root stays alive without a host view, which is why it can still be
    // questioned below and shown again later.
    view->release();
    EXPECT_EQ(controller->GetPlugView(), nullptr);
    EXPECT_EQ(root->GetHostView(), nullptr);
    EXPECT_FALSE(controller->RebuildGUI()) << "no view is open";

    IPlugView* again = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(again, nullptr);
    // The same address and an unchanged count together show that the kept root was attached to the
    // new view and that no equal copy was built.
    EXPECT_EQ(controller->GetRootViewComp(), root);
    EXPECT_EQ(controller->GetGuiBuildCount(), 2);
    EXPECT_NE(root->GetHostView(), nullptr);
    // The view is released before terminate, the order the controller expects; with a view still
    // open, terminate logs a complaint, as a test below checks.
    again->release();
    EXPECT_EQ(controller->terminate(), kResultOk);
}

// A process given no display gets no editor: none is guessed (the toolkit would open ":0.0",
// whoever's server that is). The host is told with one line and goes on; an editor asked for once
// a display is given opens.
TEST(ControllerEditorTest, WithoutADisplayTheEditorIsRefusedWithOneLineAndTheHostGoesOn)
{
    // An absent variable and one that is present but empty are different states of the
    // environment, and both have to lead to the same refusal.
    const struct
    {
        const char* mName;
        std::optional<std::string> mDisplay;
    } cases[] = {{"unset", std::nullopt}, {"empty", std::string()}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mName);
        ControllerTestRig rig;
        auto controller = rig.MakeInitializedController();
        {
            // The inner block limits the changed DISPLAY to this one call. The earlier value must
            // be back before the second createView below, which needs a display to succeed.
            const Platform::ScopedEnvironmentVariable display("DISPLAY", c.mDisplay);
            EXPECT_EQ(controller->createView(Steinberg::Vst::ViewType::kEditor), nullptr);
        }
        const char* refusal = "no display: DISPLAY is not set, the editor does not open";
        // The short text and the full sentence are counted separately. One match for each means
        // that a single line speaks of the display and that it is exactly this sentence.
        EXPECT_EQ(rig.Log().Matching("no display").size(), 1u);
        EXPECT_EQ(rig.Log().Matching(refusal).size(), 1u);
        // The refusal must come before loading starts; otherwise the failure would also be
        // reported as a GUI that could not be loaded.
        EXPECT_TRUE(rig.Log().Matching("gui not loaded").empty());
        EXPECT_EQ(controller->GetRootViewComp(), nullptr) << "nothing of the editor was built";
        RecordingStream state;
        state.addRef(); // on the stack: never deleted by a release
        // Saving the state has to work with no editor built, since a host may store a project
        // whose editor was never opened.
        EXPECT_EQ(controller->getState(&state), kResultOk);

        IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        // The log still holds the one line from the refused attempt, so a count of 1 here means
        // the successful opening added none.
        EXPECT_EQ(rig.Log().Matching("no display").size(), 1u);
        view->release();
        EXPECT_EQ(controller->terminate(), kResultOk);
    }
}

TEST(ControllerEditorTest, BrokenDescriptionStillOpensAViewThatShowsTheError)
{
    // The array holds plain literals, and the loop variable turns each into a string of its own.
    // The first description breaks off inside a tag, before its root element is closed.
    for (const std::string text : {"<rootnode><components w=\"10\"", ""})
    {
        ControllerTestRig rig;
        rig.WriteResource("kelvane_vst3_gui.xml", text);
        auto controller = rig.MakeInitializedController();
        // Built ahead so the error's message box is caught here; the view reuses the tree.
        EXPECT_FALSE(controller->BuildGUI(false));
        ASSERT_NE(controller->GetRootViewComp(), nullptr);
        // The opener captures this list by reference, so the list must live until terminate has
        // deleted the root that was given the opener.
        std::vector<std::string> boxes;
        controller->GetRootViewComp()->SetErrorBoxOpener(
            [&](const std::string& inTitle, const std::string&, std::function<void()>)
            { boxes.push_back(inTitle); });
        IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
        ASSERT_NE(view, nullptr) << text;
        // Comparing the whole list checks the title and also that the box was opened exactly once.
        EXPECT_EQ(boxes, std::vector<std::string>{"Error while loading the plugin interface"});
        // The failed build counts as a build. The count stays at 1 because the view takes the tree
        // that is there and does not try the description a second time.
        EXPECT_EQ(controller->GetGuiBuildCount(), 1);
        ViewRect size;
        ASSERT_EQ(view->getSize(&size), kResultOk);
        EXPECT_GT(size.getWidth(), 0);
        EXPECT_GT(size.getHeight(), 0);
        EXPECT_NE(controller->GetSlotUIBuilders()->mBuilders[0]->GetLastError(), "") << text;
        view->release();
        EXPECT_EQ(controller->terminate(), kResultOk);
    }
}

// Resources installed from another build than the plug-in's: the build still succeeds, and the
// editor shows the mismatch as its error. The versions compare as texts, a trailing blank too.
TEST(ControllerEditorTest, ResourcesOfAnotherVersionAreShownAsTheEditorsError)
{
    // The expected error is put together from three parts: the sentence with both versions, this
    // opening of the advice, and further text of which only the line about the DAW is checked.
    const std::string advice = ").\n\nTo resolve this issue:\n";
    const std::string daw =
        "- Make sure the VST paths matches the plugin folder defined in your DAW.\n";
    const struct
    {
        const char* mResources;
        bool mMismatch;
    } cases[] = {{"1.3.5.6366", false}, {"1.3.5.6366 ", true}, {"1.3.4.6366", true}, {"", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("'") + c.mResources + "'");
        // Each case gets its own rig, so the description rewritten for one version does not reach
        // the next case and the log counts start from nothing.
        ControllerTestRig rig;
        std::ifstream in(rig.ResourcesFolder() + "kelvane_vst3.xml");
        std::string description((std::istreambuf_iterator<char>(in)), {});
        const std::string attribute = "instrument_version_generated=\"1.3.5.6366\"";
        // If the product's description carried another version, the replacement would have nothing
        // to act on; the assertion stops the test there instead of letting it run on an unchanged
        // file.
        const size_t at = description.find(attribute);
        ASSERT_NE(at, std::string::npos);
        description.replace(at, attribute.size(),
                            std::string("instrument_version_generated=\"") + c.mResources + "\"");
        // The changed description has to be in place before the controller is made and
        // initialised, or the build could work from the earlier text.
        rig.WriteResource("kelvane_vst3.xml", description);
        auto controller = rig.MakeInitializedController();
        EXPECT_TRUE(controller->BuildGUI(false));
        const std::string error = controller->GetSlotUIBuilders()->mBuilders[0]->GetLastError();
        const std::string expected = "The instrument version (1.3.5.6366) does not match its "
                                     "resources version (" +
                                     std::string(c.mResources) + advice;
        if (c.mMismatch)
        {
            // Searching backwards from position 0 can match only at the very start, so a result of
            // 0 means the error begins with the expected text. The DAW advice may stand anywhere
            // after it.
            EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
            EXPECT_NE(error.find(daw), std::string::npos) << error;
            EXPECT_EQ(rig.Log().Matching("does not match its resources version").size(), 1u);
        }
        else
        {
            EXPECT_EQ(error, "");
        }
        std::vector<std::string> boxes;
        controller->GetRootViewComp()->SetErrorBoxOpener(
            [&](const std::string& inTitle, const std::string&, std::function<void()>)
            { boxes.push_back(inTitle); });
        IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        // The opener was set after the build, so a box counted here was opened by createView: the
        // build stores the error and opening the view shows it.
        EXPECT_EQ(boxes.size(), c.mMismatch ? 1u : 0u);
        view->release();
        EXPECT_EQ(controller->terminate(), kResultOk);
    }
}

// A flex asks the root whether the editor is switching resolution: only then does it resize at
// once rather than animated.
TEST(ControllerEditorTest, AFlexInTheEditorLaysOutAndKnowsTheRootView)
{
    ControllerTestRig rig;
    // The three children need 3 times 50, or 150, while the row declares a width of 100. The row
    // has to adapt to them, and the last child starts at 100, exactly where the declared width
    // ends.
    rig.WriteResource("kelvane_vst3_gui.xml", R"(<rootnode syntax_version="2">
  <resolutions><resolution name="50%" w="400" h="250"/><resolution name="100%" w="800" h="500"/></resolutions>
  <components x="0" y="0" w="800" h="500">
    <flex-horizontal title="Row" x="0" y="0" w="100" h="40" adapt-to-children-length="1"
                     animate-resize="1" animation-duration="200">
      <smartcomponent title="A" x="0" y="0" w="50" h="40"/>
      <smartcomponent title="B" x="0" y="0" w="50" h="40"/>
      <smartcomponent title="C" x="0" y="0" w="50" h="40"/>
    </flex-horizontal>
  </components>
</rootnode>)");
    auto controller = rig.MakeInitializedController();
    IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    WrapperLib::ZudadViewComp* root = controller->GetRootViewComp();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(controller->GetSlotUIBuilders()->mBuilders[0]->GetLastError(), "");
    // The title in the description is the name used for the lookup. A null result means either
    // that the name was not found or that the element did not become a flex.
    auto* row = dynamic_cast<JuceTalveskLib::DeclarativeUI::Flex*>(root->GetChild("Row", true));
    ASSERT_NE(row, nullptr);
    std::vector<int> xs;
    for (const char* name : {"A", "B", "C"})
        xs.push_back(row->GetChild(name, false)->getX());
    EXPECT_EQ(xs, (std::vector<int>{0, 50, 100}));
    EXPECT_FALSE(root->IsChangingResolution());

    // Outside a resolution change a grown child animates the row's growth.
    row->GetChild("C", false)->setSize(90, 40);
    EXPECT_TRUE(row->IsAnimating());

    // The root tells the flexes while the builder switches resolution, and only then.
    struct Probe : JuceTalveskLib::DeclarativeUI::IWindowResizer
    {
        WrapperLib::ZudadViewComp* mRoot = nullptr;
        std::vector<bool> mSeen;
        void OnResolutionChanged() override { mSeen.push_back(mRoot->IsChangingResolution()); }
    } probe;
    probe.mRoot = root;
    WrapperLib::ZudadUIBuilder& builder = *controller->GetSlotUIBuilders()->mBuilders[0];
    // The builder is handed a pointer to a local object, so terminate, which deletes the builders,
    // has to run before the probe leaves its scope.
    builder.AddResolutionListener(&probe);
    // The name must be one that the description declares; here it selects 400 by 250, half of the
    // 800 by 500 reference.
    builder.SetResolution("50%");
    // A list with the single value true says two things: the listener was called once, and the
    // flag was already set at that moment.
    EXPECT_EQ(probe.mSeen, std::vector<bool>{true});
    EXPECT_FALSE(root->IsChangingResolution());
    view->release();
    EXPECT_EQ(controller->terminate(), kResultOk);
}

// A host context that reports a chosen name, which is what the undo key test varies to be taken
// for the standalone application or for a plug-in host.
class NamedHost : public WrapperLib::Test::TestHostContext
{
public:
    explicit NamedHost(std::u16string inName) : TestHostContext(true), mName(std::move(inName))
    {
        addRef(); // a local: never deleted by a release
    }
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 outName) override
    {
        // The copy includes the terminating zero: "Some Host" has 9 characters, so 10 units or 20
        // bytes are written. The target holds 128 units, so a name may have at most 127
        // characters.
        std::memcpy(outName, mName.c_str(), (mName.size() + 1) * sizeof(char16_t));
        return kResultOk;
    }

private:
    std::u16string mName;
};

// The GUI's message component as the toast reaches it.
struct ToastRecorder : JuceTalveskLib::DeclarativeUI::SmartComponent,
                       JuceTalveskLib::DeclarativeUI::ITimedMessageDisplay
{
    ToastRecorder() : SmartComponent("Message Manager") {}
    void ShowTimedMessage(const std::string& inText, int32_t inMilliseconds) override
    {
        mShown.emplace_back(inText, inMilliseconds);
    }
    std::vector<std::pair<std::string, int32_t>> mShown;
};

// The same undo and redo keys are sent under two host names. In the standalone case they must
// change the value, show a toast and be consumed; in a plug-in host they must do none of this, so
// that the host can use them for its own history.
TEST(ControllerEditorTest, UndoKeysReachTheControllersHistoryOnlyInTheStandaloneApplication)
{
    const struct
    {
        std::u16string mHostName;
        bool mConsumed;
    } cases[] = {{u"Standalone Talvesk", true}, {u"Some Host", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mConsumed ? "standalone" : "plug-in host");
        ControllerTestRig rig;
        // The host and the recorder are declared before the controller, so they outlive it; the
        // controller is given the host's address and the shared GUI state gets the recorder's.
        NamedHost host(c.mHostName);
        ToastRecorder toasts;
        // The controller is initialised step by step here because the ready-made rig call would
        // not pass the named host to it.
        auto controller = rig.MakeController();
        controller->LocateDescriptionFiles("kelvane_vst3");
        ASSERT_EQ(controller->initialize(host.unknownCast()), kResultOk);
        IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        // The recorder can be put in only after createView, since that call builds the builder
        // whose shared state is changed.
        controller->GetSlotUIBuilders()->mBuilders[0]->GetShared().mMessageManager = &toasts;
        // The static cast relies on the controller's views being of this base class. The cast to a
        // reference throws if the content has another type, so a wrong type ends the test instead
        // of giving a null pointer.
        auto& content = dynamic_cast<WrapperLib::ZudadEditorContent&>(
            static_cast<WrapperLib::ZudadBaseView*>(view)->GetContent());
        WrapperLib::EditorHostView& editor = content.GetHostView();

        WrapperLib::IUndoSystem& undo = *controller->GetUndoSystem();
        // The value starts at 1, as if the change had already been made. The first function redoes
        // it and the second undoes it: Ctrl+Z takes the value to 0 and Ctrl+Y brings it back to 1.
        int value = 1;
        undo.BeginTransaction("Cutoff up", false);
        undo.PushLambdaChange([&] { value = 1; return true; }, [&] { value = 0; return true; },
                              "x");
        undo.EndTransaction(false);
        ASSERT_TRUE(undo.CanUndo());

        const juce::KeyPress ctrlZ('Z', juce::ModifierKeys::ctrlModifier, 'z');
        const juce::KeyPress ctrlY('Y', juce::ModifierKeys::ctrlModifier, 'y');
        // The returned flag tells whether the editor took the key; false leaves it to whoever is
        // next in line.
        EXPECT_EQ(editor.keyPressed(ctrlZ), c.mConsumed);
        EXPECT_EQ(value, c.mConsumed ? 0 : 1);
        EXPECT_EQ(editor.keyPressed(ctrlY), c.mConsumed);
        EXPECT_EQ(value, 1);
        if (c.mConsumed)
        {
            // Each toast quotes the name given to the transaction and stays for 2000 milliseconds;
            // the order is that of the two key presses.
            const std::vector<std::pair<std::string, int32_t>> expected = {
                {"\"Cutoff up\" Undone !", 2000}, {"\"Cutoff up\" Redone !", 2000}};
            EXPECT_EQ(toasts.mShown, expected);
            // Nothing left to redo: the key is not the editor's.
            EXPECT_FALSE(editor.keyPressed(ctrlY));
        }
        else
            EXPECT_TRUE(toasts.mShown.empty());
        // The pointer to the local recorder is taken out again, so the teardown does not meet the
        // test's own object as the message component.
        controller->GetSlotUIBuilders()->mBuilders[0]->GetShared().mMessageManager = nullptr;
        view->release();
        EXPECT_EQ(controller->terminate(), kResultOk);
    }
}

// Ctrl+F in the product's editor presses the browser's "All Sounds Button" (left alone when it
// is on already).
TEST(ControllerEditorTest, CtrlFPressesTheBrowsersAllSoundsButton)
{
    ControllerTestRig rig;
    auto controller = rig.MakeInitializedController();
    IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    auto& content = dynamic_cast<WrapperLib::ZudadEditorContent&>(
        static_cast<WrapperLib::ZudadBaseView*>(view)->GetContent());
    // Casting a null pointer gives null, so the assertion below covers both a button that is not
    // found and one of another type.
    auto* allSounds = dynamic_cast<JuceTalveskLib::ButtonBase*>(
        controller->GetRootViewComp()->GetChild("All Sounds Button", true));
    ASSERT_NE(allSounds, nullptr);
    // The button starts off, so the first press has to turn it on. The second press finds it on
    // and must leave it so; a plain toggle would pass the first round and fail the second.
    allSounds->SetToggleState(false);
    const juce::KeyPress ctrlF('f', juce::ModifierKeys::ctrlModifier, 'f');
    for (int press = 0; press < 2; ++press)
    {
        SCOPED_TRACE(press);
        EXPECT_TRUE(content.GetHostView().keyPressed(ctrlF));
        EXPECT_TRUE(allSounds->GetToggleState());
    }
    view->release();
    EXPECT_EQ(controller->terminate(), kResultOk);
}

// Both orders are tried: the view released before terminate, and the view still held by the host
// when terminate deletes the tree beneath it. In both cases the same controller must then be able
// to start again.
TEST(ControllerEditorTest, TerminateDeletesTheRootAndBuildersEvenUnderAnOpenView)
{
    for (const bool viewOpenAtTerminate : {false, true})
    {
        SCOPED_TRACE(viewOpenAtTerminate ? "view open" : "view released");
        ControllerTestRig rig;
        auto controller = rig.MakeInitializedController();
        IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        if (!viewOpenAtTerminate)
            view->release();
        EXPECT_EQ(controller->terminate(), kResultOk);
        EXPECT_EQ(controller->GetRootViewComp(), nullptr);
        // Terminate clears the entries but keeps the container of builders itself, so it can still
        // be walked here.
        for (const auto& builder : controller->GetSlotUIBuilders()->mBuilders)
            EXPECT_EQ(builder, nullptr);
        if (viewOpenAtTerminate)
        {
            EXPECT_EQ(rig.Log().Matching("PlugView should have been released before terminate").size(),
                      1u);
            // The host's view outlives the tree: it answers without one and goes cleanly.
            ViewRect size;
            // With its tree gone the view has no size to give. It must report that by its result
            // and not reach for the deleted root.
            EXPECT_EQ(view->getSize(&size), Steinberg::kResultFalse);
            view->release();
        }
        EXPECT_EQ(controller->GetPlugView(), nullptr);

        // A host that initialises the instance again gets a freshly built editor.
        ASSERT_EQ(controller->initialize(rig.HostContext()), kResultOk);
        IPlugView* again = controller->createView(Steinberg::Vst::ViewType::kEditor);
        ASSERT_NE(again, nullptr);
        // The count belongs to the controller and is not reset by terminate: one build before it
        // and one after make 2.
        EXPECT_EQ(controller->GetGuiBuildCount(), 2);
        ASSERT_NE(controller->GetRootViewComp(), nullptr);
        EXPECT_NE(controller->GetRootViewComp()->GetChild("AboutPanel", true), nullptr);
        again->release();
        EXPECT_EQ(controller->terminate(), kResultOk);
    }
}

// In NKS-aware hosts the builder runs in optimise-size mode: the first size update waits a
// second after the last layout.
TEST(ControllerEditorTest, TheSizeUpdaterFollowsTheBuildersOptimiseSizeMode)
{
    for (const bool nks : {false, true})
    {
        ControllerTestRig rig;
        auto controller = rig.MakeInitializedController();
        // The GUI is built ahead because the mode is set on the builder, which has to exist first,
        // and must be set before createView starts one of the two timers.
        ASSERT_TRUE(controller->BuildGUI(false));
        controller->GetSlotUIBuilders()->mBuilders[0]->SetNksHost(nks);
        IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        WrapperLib::ZudadViewComp* root = controller->GetRootViewComp();
        // The two checks are opposites, so exactly one timer runs: the postponing one when the
        // mode is on, the regular one when it is off.
        EXPECT_EQ(root->IsSizeUpdaterRunning(WrapperLib::ZudadViewComp::kPostponeTimer), nks);
        EXPECT_EQ(root->IsSizeUpdaterRunning(WrapperLib::ZudadViewComp::kUpdateTimer), !nks);
        view->release();
        EXPECT_EQ(controller->terminate(), kResultOk);
    }
}

// A part slot's instrument GUI goes into the main GUI's container named after the slot.
TEST(ControllerEditorTest, SlotGuisArePlacedByNameAndTornDown)
{
    // The number in the titles is the slot number passed to BuildSlotGUI. Slot 1 therefore looks
    // for "Slot 1 View", and a main GUI without that title cannot take the instrument.
    const std::string mainWithSlot = R"(<rootnode syntax_version="2">
  <resolutions><resolution name="100%" w="800" h="500"/></resolutions>
  <components x="0" y="0" w="800" h="500">
    <smartcomponent title="Slot 1 View" x="0" y="100" w="800" h="300"/>
    <smartcomponent title="Slot 1 Toolbar_Specific" x="0" y="0" w="800" h="40"/>
  </components>
</rootnode>)";
    const std::string instrument = R"(<rootnode syntax_version="2">
  <components x="0" y="0" w="800" h="120">
    <smartcomponent title="Foo Panel" x="10" y="10" w="100" h="50"/>
    <smartcomponent title="toolbarfile" x="0" y="0" w="800" h="30">
      <smartcomponent title="Toolbar_Specific" x="0" y="0" w="200" h="30"/>
    </smartcomponent>
  </components>
</rootnode>)";
    {
        ControllerTestRig rig;
        rig.WriteResource("kelvane_vst3_gui.xml", mainWithSlot);
        // The file name is the instrument's name followed by "_gui.xml", so asking for "Foo" finds
        // this file, while "Missing" below has none and fails.
        rig.WriteResource("Foo_gui.xml", instrument);
        auto controller = rig.MakeInitializedController();
        ASSERT_TRUE(controller->BuildGUI(false));
        EXPECT_FALSE(controller->ClearSlotGUI(2, true)) << "a slot never built";
        EXPECT_FALSE(controller->BuildSlotGUI(1, "Missing", false));
        EXPECT_FALSE(controller->IsSlotGuiShown(1));

        ASSERT_TRUE(controller->BuildSlotGUI(1, "Foo", false))
            << controller->GetSlotUIBuilders()->mBuilders[1]->GetLastError();
        WrapperLib::ZudadViewComp* root = controller->GetRootViewComp();
        auto* container = root->GetChild("Slot 1 View", true);
        ASSERT_NE(container, nullptr);
        // The instrument is not put straight into the container: a component named after the
        // container with " Comp" added stands between them and holds the instrument's parts.
        auto* adapter = container->GetChild("Slot 1 View Comp", false);
        ASSERT_NE(adapter, nullptr);
        EXPECT_NE(dynamic_cast<JuceTalveskLib::Widgets::BaseViewOpenGLAdapter*>(adapter), nullptr);
        EXPECT_NE(adapter->GetChild("Foo Panel", true), nullptr);
        EXPECT_TRUE(adapter->isVisible());
        // The container is declared 300 high and the instrument 120, so equal heights show that
        // one has been fitted to the other.
        EXPECT_EQ(container->getHeight(), adapter->getHeight());
        EXPECT_EQ(adapter->getWidth(), 800);
        EXPECT_TRUE(controller->IsSlotGuiShown(1));
        EXPECT_NE(controller->GetSlotUIBuilders()->mBuilders[1], nullptr);

        // Built again, the slot starts from an empty container.
        ASSERT_TRUE(controller->BuildSlotGUI(1, "Foo", false));
        // One child after the second build means that the earlier adapter was removed; without
        // that, two instruments would lie on top of each other.
        EXPECT_EQ(container->GetChildCount(), 1u);

        // Clearing removes the slot's content and its builder, but the container belongs to the
        // main GUI and stays, so its pointer is still valid on the next line.
        EXPECT_TRUE(controller->ClearSlotGUI(1, true));
        EXPECT_EQ(container->GetChildCount(), 0u);
        EXPECT_EQ(controller->GetSlotUIBuilders()->mBuilders[1], nullptr);
        EXPECT_FALSE(controller->IsSlotGuiShown(1));

        // terminate tears a built slot down with the rest.
        ASSERT_TRUE(controller->BuildSlotGUI(1, "Foo", false));
        EXPECT_EQ(controller->terminate(), kResultOk);
        // Only the controller is asked after terminate, because the root, and the container with
        // it, have been deleted.
        EXPECT_FALSE(controller->IsSlotGuiShown(1));
    }
    {
        // A main GUI without the slot's container refuses the instrument.
        ControllerTestRig rig;
        // Only the instrument is written here. The main GUI is the product's own, which has no
        // container for slot 1.
        rig.WriteResource("Foo_gui.xml", instrument);
        auto controller = rig.MakeInitializedController();
        ASSERT_TRUE(controller->BuildGUI(false));
        EXPECT_FALSE(controller->BuildSlotGUI(1, "Foo", false));
        EXPECT_EQ(rig.Log().Matching("The GUI file does not contain any instrument View").size(),
                  1u);
        EXPECT_EQ(controller->terminate(), kResultOk);
    }
}

// At a rate the engine cannot run, opening the editor tells the user which range works.
TEST(ControllerEditorTest, AnUnsupportedRateShowsTheRangeInTheMessagePopup)
{
    const struct
    {
        double mRate;
        bool mShown;
    } cases[] = {{48000.0, false}, {8000.0, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mRate);
        ControllerTestRig rig;
        ::Talvesk::Test::FakeMessagePopup popup;
        auto controller = rig.MakeInitializedController();
        Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32,
                                           512, c.mRate};
        // The rate must be known to the controller before the view is created, as opening the view
        // is what checks it and shows the message.
        controller->setupProcessing(setup);
        float lowest = 0.0f;
        float highest = 0.0f;
        // The result tells whether the current rate is supported, and the range is written to the
        // two arguments. For 8000 Hz it is false, with a lowest rate above 8000, so the rate lies
        // below the range.
        EXPECT_EQ(controller->GetSupportedSampleRates(lowest, highest), !c.mShown);
        ASSERT_TRUE(controller->BuildGUI(false));
        auto& components = controller->GetSlotUIBuilders()->mBuilders[0]->GetShared().mComponents;
        // The popup is found by name in this shared table. The replacement goes in between the
        // build and createView, so the message raised on opening lands in the fake.
        components["MessagePopup"] = &popup;
        IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(popup.mShown, c.mShown);
        if (c.mShown)
        {
            EXPECT_GT(lowest, 8000.0f);
            // The limits are cut to whole numbers before they become text; std::to_string on a
            // float would add six decimals to each.
            EXPECT_EQ(popup.mMessage,
                      "This sample rate is not supported. Please select a sample rate between " +
                          std::to_string(static_cast<int>(lowest)) + " Hz and " +
                          std::to_string(static_cast<int>(highest)) + " Hz.");
            EXPECT_EQ(popup.mTitle, "Unsupported Sample Rate");
            EXPECT_EQ(popup.mRows[0].mText, "Ok");
            popup.Press(0);
            EXPECT_FALSE(popup.mShown);
            // Shown again at the next unsupported rate, it goes when a supported rate comes; a
            // popup that tells something else by then stays.
            for (const bool retitled : {false, true})
            {
                setup.sampleRate = 8000.0;
                controller->setupProcessing(setup);
                controller->ShowUnsupportedSampleRate();
                ASSERT_TRUE(popup.mShown);
                if (retitled)
                    popup.SetTitleText("Save");
                setup.sampleRate = 48000.0;
                controller->setupProcessing(setup);
                // The hide may be on its way to the message thread: a later call there has
                // seen it.
                std::atomic<bool> later{false};
                juce::Timer::callAfterDelay(50, [&] { later = true; });
                ASSERT_TRUE(::Talvesk::Test::PumpUntil([&] { return later.load(); }, 30000));
                EXPECT_EQ(popup.mShown, retitled) << retitled;
            }
        }
        // The entry that points to the local popup is taken out before the view and the tree are
        // torn down.
        components.erase("MessagePopup");
        view->release();
        EXPECT_EQ(controller->terminate(), kResultOk);
    }
}

// The root's "Automap" slot loads the current slot's mappings and macros from their defaults.
TEST(ControllerEditorTest, TheAutomapSlotReloadsTheCurrentSlotsMappingsAndMacros)
{
    ControllerTestRig rig;
    auto controller = rig.MakeInitializedController();
    IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    JuceTalveskLib::DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(controller->GetRootViewComp()->GetSlot("Automap", entry));
    // The cast must name the exact stored type, a function without arguments or result; any other
    // type makes it throw.
    const auto automap =
        boost::any_cast<JuceTalveskLib::DeclarativeUI::SlotFunction<void()>>(entry.mValue);
    ::Talvesk::Test::LogCapture timing("timing info\n");
    automap();
    // The slot only starts the load, so its effect is read from the timing log: one entry, for
    // slot 0, naming both mappings and macros.
    EXPECT_EQ(timing.Matching("LoadCurrentSlot 0 Mappings (1) and macros (1)").size(), 1u);
    view->release();
    EXPECT_EQ(controller->terminate(), kResultOk);
}

// The root's "OpenAbout" slot reaches the GUI's about box through the open view: the
// product's own, another put in its place, and none (logged).
TEST(ControllerEditorTest, TheAboutSlotShowsTheAboutPanelOrLogsItsAbsence)
{
    struct AboutPanel : JuceTalveskLib::DeclarativeUI::SmartComponent,
                        JuceTalveskLib::DeclarativeUI::IAboutPanel
    {
        AboutPanel() : SmartComponent("AboutPanel") {}
        void ShowAboutPanel() override { ++mShown; }
        int mShown = 0;
    };
    ControllerTestRig rig;
    AboutPanel panel;
    auto controller = rig.MakeInitializedController();
    IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    WrapperLib::ZudadViewComp* root = controller->GetRootViewComp();
    JuceTalveskLib::DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(root->GetSlot("OpenAbout", entry));
    const auto openAbout =
        boost::any_cast<JuceTalveskLib::DeclarativeUI::SlotFunction<void()>>(entry.mValue);
    auto& components = controller->GetSlotUIBuilders()->mBuilders[0]->GetShared().mComponents;
    ASSERT_EQ(components.count("AboutPanel"), 1u) << "the product's description has no about box";
    // The product's own box is remembered, so that it can be put back once the entry has been
    // replaced and erased.
    JuceTalveskLib::DeclarativeUI::SmartComponent* own = components["AboutPanel"];
    ASSERT_NE(own, nullptr);
    // The box is hidden first, so finding it visible afterwards can only be the slot's doing.
    own->setVisible(false);
    openAbout();
    EXPECT_TRUE(own->isVisible()) << "the product's about box did not show";
    // The slot function fetched earlier is used again without a new lookup. The box is therefore
    // searched for by name at each call, and a changed table takes effect at once.
    components["AboutPanel"] = &panel;
    openAbout();
    EXPECT_EQ(panel.mShown, 1);
    components.erase("AboutPanel");
    openAbout();
    // The text is matched from its source tag on, so a change to that tag fails the test just as a
    // change to the message does.
    EXPECT_EQ(rig.Log().Matching("UIBuilder.cpp:3447 [OpenAboutBox] No component called AboutPanel")
                  .size(),
              1u);
    components["AboutPanel"] = own;
    view->release();
    EXPECT_EQ(controller->terminate(), kResultOk);
}

TEST(ControllerEditorTest, QueuedTasksRunInOrderAtTheNextViewAndTheShownFlagFollows)
{
    ControllerTestRig rig;
    auto controller = rig.MakeInitializedController();
    std::vector<int> runs;
    // The tasks capture the list by reference and run only inside a later createView, so the list
    // must still exist at that point.
    controller->QueueGuiTask([&](WrapperLib::BaseController&) { runs.push_back(1); });
    controller->QueueGuiTask([&](WrapperLib::BaseController&) { runs.push_back(2); });
    EXPECT_TRUE(runs.empty());
    IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(runs, (std::vector<int>{1, 2}));

    // "PluginHostType" holds the host kind in 47ths.
    const auto hostType = controller->GetReservedInternalId(15, 0);
    ASSERT_TRUE(hostType.has_value());
    // The factor is 1/47 rounded: a host kind of 2 would be stored as about 0.042553. The
    // tolerance allows for float rounding but is far smaller than the step between two kinds.
    EXPECT_NEAR(controller->GetParamFloatValue(*hostType),
                static_cast<float>(WrapperLib::GetHostType()) * 0.021276595f, 1e-6f);

    const auto guiVisible = controller->GetReservedInternalId(14, 0);
    ASSERT_TRUE(guiVisible.has_value());
    // Creating a view is not enough to count as shown; the flag follows the attach and remove
    // calls, which the test makes itself in place of a host window.
    EXPECT_FALSE(controller->IsSlotGuiShown(0));
    controller->editorAttached(nullptr);
    EXPECT_TRUE(controller->IsSlotGuiShown(0));
    EXPECT_EQ(controller->GetParamFloatValue(*guiVisible), 1.0f);
    // The flag and its parameter have to move together, so both are checked after every change: 1
    // when shown, 0 when hidden.
    EXPECT_TRUE(controller->SetGuiVisible(false));
    EXPECT_FALSE(controller->IsSlotGuiShown(0));
    EXPECT_EQ(controller->GetParamFloatValue(*guiVisible), 0.0f);
    // The editor is attached again first, because the flag is already off here and a removal would
    // otherwise have nothing to clear.
    controller->editorAttached(nullptr);
    controller->editorRemoved(nullptr);
    EXPECT_FALSE(controller->IsSlotGuiShown(0));
    EXPECT_EQ(controller->GetParamFloatValue(*guiVisible), 0.0f);
    view->release();

    // A second destruction finds no view.
    EXPECT_TRUE(rig.Log().Matching("mPlugView already destroyed and null").empty());
    // The view released above has already gone through its own destruction without a complaint.
    // This extra call passes no view and finds none stored, so each of the two messages is logged
    // once.
    controller->editorDestroyed(nullptr);
    EXPECT_EQ(rig.Log().Matching("inView is null").size(), 1u);
    EXPECT_EQ(rig.Log().Matching("mPlugView already destroyed and null").size(), 1u);
    EXPECT_EQ(controller->terminate(), kResultOk);
}
} // namespace
} // namespace Talvesk::Kelvane
