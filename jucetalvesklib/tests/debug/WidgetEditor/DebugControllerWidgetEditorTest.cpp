// The debug tool's widget editor window as the controller owns it: opened once (its button and a
// second call keep the one window), deleted by its close button and opened afresh after, an
// Alt-click pick loaded into its advanced panel, and a setup that fails leaving no window.
#include "jucetalvesklib/src/debug/DebugController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "jucetalvesklib/src/debug/BasicUIBuilder.h"
#include "jucetalvesklib/src/widgets/CodeBox.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib::Debug
{
namespace
{
namespace fs = std::filesystem;
using ::Talvesk::Test::MouseSynth;
// A plain int, so that it can be combined by | with MouseSynth::kLeft into the flags of one click.
constexpr int kAltKey = juce::ModifierKeys::altModifier;

// The description that picks are looked up in. It holds one component, "Blue Box", and the one
// style it refers to, "plain", so a loaded panel must show both titles.
const char* const kPickedGuiFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<rootnode syntax_version="2">
  <predefined-styles>
    <predefined-style title="plain" bg-color="FF3060A0"/>
  </predefined-styles>
  <components x="0" y="0" w="800" h="600">
    <smartcomponent title="Blue Box" predefined-style="plain" x="10" y="10" w="200" h="100"/>
  </components>
</rootnode>
)";

// Sets up a temporary resources folder and a controller whose widget editor is still closed, so
// each test decides when and how the window opens.
class DebugControllerWidgetEditorTest : public ::testing::Test
{
protected:
    DebugControllerWidgetEditorTest()
    {
        RegisterWidgets();
        mDir.WriteFile("kelvane_gui.xml", kPickedGuiFile);
        fs::create_directories(mDir.Path() / "gui_xml");
        // The window's own layout comes from the source tree, while kelvane_gui.xml above is the
        // description being edited. copy_file throws if the source is missing, which fails the
        // test during set-up.
        fs::copy_file(Talvesk::Test::SourceDir() / "kelvane/resources" / WidgetEditorWindow::kGuiFile,
                      mDir.Path() / WidgetEditorWindow::kGuiFile);
        mController.setBounds(0, 0, 500, 680);
        const std::string resources = mDir.Path().string();
        // The lambda holds its own copy of the path, because the local string is gone once this
        // constructor returns and the controller calls the function later, when a window is
        // opened.
        mController.SetWidgetEditorSetup(
            [resources]
            {
                WidgetEditorSetup setup;
                setup.mResourcesFolder = resources;
                setup.mGuiFile = "kelvane_gui.xml";
                setup.mMakeBuilder = [](SmartComponent& ioRoot) -> std::unique_ptr<DeclarativeUI::UIBuilder>
                { return std::make_unique<BasicUIBuilder>(&ioRoot); };
                return setup;
            });
    }

    // Declared first so that it is built before the controller and destroyed after it: JUCE must
    // be initialised for as long as components exist. The folder likewise outlives the controller
    // that reads from it.
    juce::ScopedJuceInitialiser_GUI mJuce;
    Talvesk::Test::TempDir mDir;
    // The false flag keeps the window closed at construction; TheFlagOpensItWithTheController
    // covers true.
    DebugController mController{nullptr, false};
};

TEST_F(DebugControllerWidgetEditorTest, OpensOnceAndTheCloseButtonDeletesIt)
{
    EXPECT_EQ(mController.GetWidgetEditorWindow(), nullptr) << "opened without the flag";
    MouseSynth(mController.GetWidgetEditorButton()).Click({5.0f, 5.0f});
    WidgetEditorWindow* window = mController.GetWidgetEditorWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsBuilt());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isAlwaysOnTop());
    EXPECT_FALSE(window->isOpaque());
    // A SafePointer turns null when its component is deleted. A raw pointer could not tell a kept
    // window from a new one made at the same address.
    const juce::Component::SafePointer<WidgetEditorWindow> first(window);

    // Again, by the button and by the call: the same window, nothing rebuilt.
    MouseSynth(mController.GetWidgetEditorButton()).Click({5.0f, 5.0f});
    mController.OpenWidgetEditor();
    EXPECT_EQ(mController.GetWidgetEditorWindow(), window);
    EXPECT_NE(first.getComponent(), nullptr);

    // The window is deleted by the time this call returns, so the raw window pointer must not be
    // used from here on.
    window->closeButtonPressed();
    EXPECT_EQ(first.getComponent(), nullptr) << "the closed window was kept";
    EXPECT_EQ(mController.GetWidgetEditorWindow(), nullptr);

    mController.OpenWidgetEditor();
    ASSERT_NE(mController.GetWidgetEditorWindow(), nullptr);
    EXPECT_TRUE(mController.GetWidgetEditorWindow()->IsBuilt());
}

TEST_F(DebugControllerWidgetEditorTest, TheFlagOpensItWithTheController)
{
    // The lambda is called at once, so its controller dies on return and only the SafePointer
    // comes out. That pointer is taken while the window still exists, and it must be null
    // afterwards.
    const juce::Component::SafePointer<WidgetEditorWindow> window = [&]
    {
        DebugController controller(nullptr, true);
        EXPECT_NE(controller.GetWidgetEditorWindow(), nullptr);
        return juce::Component::SafePointer<WidgetEditorWindow>(controller.GetWidgetEditorWindow());
    }();
    // Deleting the controller deletes its widget editor.
    EXPECT_EQ(window.getComponent(), nullptr);
}

TEST_F(DebugControllerWidgetEditorTest, AnAltClickPickIsLoadedIntoTheAdvancedPanel)
{
    SmartComponent parent("parent");
    parent.setBounds(0, 0, 300, 200);
    // The name equals the title in kPickedGuiFile. The size does not match the file (50 by 40
    // here, 200 by 100 there), so the lookup cannot depend on it.
    SmartComponent* picked = new SmartComponent("Blue Box");
    parent.addAndMakeVisible(picked);
    parent.AddChild(picked);
    picked->setBounds(10, 10, 50, 40);
    // The controller hears of clicks on this component as its listener; without this line no pick
    // would reach it.
    picked->AddListener(&mController);

    // Picked before the window is open: nothing to load into.
    MouseSynth(*picked).Click({2.0f, 2.0f}, MouseSynth::kLeft | kAltKey);
    EXPECT_EQ(mController.GetSelectedComponent(), picked);
    // Clears the first pick. Otherwise the selection check after the later Alt-click would already
    // hold before that click.
    mController.DropSelection();

    mController.OpenWidgetEditor();
    ASSERT_NE(mController.GetWidgetEditorWindow(), nullptr);
    WidgetEditorAdvancedPanel* panel = mController.GetWidgetEditorWindow()->GetAdvancedPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetComponentEditor().GetEditor().getText(), "");

    // A plain click picks nothing and loads nothing.
    MouseSynth(*picked).Click({2.0f, 2.0f});
    EXPECT_EQ(panel->GetComponentEditor().GetEditor().getText(), "");

    // The same component and position as the plain click, so the Alt modifier alone makes the
    // difference. The title leads to the component's text and file name, its predefined-style
    // leads to "plain", and the preview gets a widget.
    MouseSynth(*picked).Click({2.0f, 2.0f}, MouseSynth::kLeft | kAltKey);
    EXPECT_EQ(mController.GetSelectedComponent(), picked);
    EXPECT_TRUE(panel->GetLoaded().mComponent.mFound);
    EXPECT_NE(panel->GetComponentEditor().GetEditor().getText().indexOf("title=\"Blue Box\""), -1);
    EXPECT_EQ(panel->GetComponentFileLabel().GetText(), "kelvane_gui.xml");
    EXPECT_NE(panel->GetStyleEditor().GetEditor().getText().indexOf("title=\"plain\""), -1);
    // An ASSERT, since the next line takes child 0. On failure it prints the text the preview area
    // shows instead.
    ASSERT_GE(panel->GetPreviewArea().GetChildCount(), 1u) << panel->GetPreviewArea().GetText();
    EXPECT_EQ(panel->GetPreviewArea().GetChildAt(0)->getName(), "Blue Box");

    // A pick the description does not hold: cleared, nothing to save.
    SmartComponent* unknown = new SmartComponent("Nowhere");
    parent.addAndMakeVisible(unknown);
    parent.AddChild(unknown);
    unknown->setBounds(100, 10, 30, 30);
    unknown->AddListener(&mController);
    MouseSynth(*unknown).Click({2.0f, 2.0f}, MouseSynth::kLeft | kAltKey);
    EXPECT_EQ(mController.GetSelectedComponent(), unknown);
    EXPECT_FALSE(panel->GetLoaded().mComponent.mFound);
    EXPECT_FALSE(panel->GetComponentSaveButton().isVisible());
    EXPECT_EQ(panel->GetPreviewArea().GetText(), "No widget to show");
    // The parent is local and goes away before the fixture's controller, so the selection is
    // dropped while the component still exists.
    mController.DropSelection();
}

TEST_F(DebugControllerWidgetEditorTest, ASetupThatFailsOpensNoWindowAndIsLogged)
{
    // Replaces the fixture's setup. The return type is spelled out because a body that only throws
    // would be deduced as void.
    mController.SetWidgetEditorSetup([]() -> WidgetEditorSetup
                                     { throw std::runtime_error("no resources folder"); });
    // Capturing starts before the click, since the failure is logged during it.
    Talvesk::Test::LogCapture log;
    // The setup throws while the click is handled; the exception must stop inside the controller,
    // leave no half-made window and put its text in the log.
    EXPECT_NO_THROW(MouseSynth(mController.GetWidgetEditorButton()).Click({5.0f, 5.0f}));
    EXPECT_EQ(mController.GetWidgetEditorWindow(), nullptr);
    EXPECT_FALSE(log.Matching("no resources folder").empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Debug
