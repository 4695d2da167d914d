// The widget editor window built from its own description over a small GUI description in a
// temporary resources folder, with previews built by a basic builder: panel switching, a
// component loaded, edited, previewed and saved, a malformed text that changes no file, and a
// picture of the window.
#include "jucetalvesklib/src/debug/WidgetEditor/WidgetEditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "basictools/xml/ReadFile.h"
#include "jucetalvesklib/src/debug/BasicUIBuilder.h"
#include "jucetalvesklib/src/widgets/CodeBox.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Debug
{
namespace
{
namespace fs = std::filesystem;

// The styles live here and the components in gui_xml/panel.xml, so the tests can tell the file of
// a style from the file of a component. The title "bold:plain" names a style bold that builds on
// plain.
const char* const kEditorRootFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<rootnode syntax_version="2">
  <predefined-styles>
    <predefined-style title="plain" bg-color="FF3060A0"/>
    <predefined-style title="bold:plain" fontsize="14"/>
  </predefined-styles>
  <components x="0" y="0" w="800" h="600">
    <xmlfile_component title="Panel" filename="gui_xml/panel.xml"/>
  </components>
</rootnode>
)";

// Blue Box is the component that gets edited. Other Box is its neighbour, there to show that a
// save leaves the rest of the file alone.
const char* const kEditorPanelFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<rootnode syntax_version="2">
  <components x="0" y="0" w="400" h="300">
    <smartcomponent title="Blue Box" predefined-style="bold" x="10" y="10" w="200" h="100"/>
    <smartcomponent title="Other Box" x="220" y="10" w="60" h="20"/>
  </components>
</rootnode>
)";

class WidgetEditorWindowTest : public ::testing::Test
{
protected:
    WidgetEditorWindowTest()
    {
        RegisterWidgets();
        mDir.WriteFile("kelvane_gui.xml", kEditorRootFile);
        // The path is kept so that tests can read the file back from disk after a save.
        mPanel = mDir.WriteFile("gui_xml/panel.xml", kEditorPanelFile);
        fs::copy_file(Talvesk::Test::SourceDir() / "kelvane/resources" / WidgetEditorWindow::kGuiFile,
                      mDir.Path() / WidgetEditorWindow::kGuiFile);
        mSetup.mResourcesFolder = mDir.Path().string();
        mSetup.mGuiFile = "kelvane_gui.xml";
        mSetup.mMakeBuilder = [](SmartComponent& ioRoot) -> std::unique_ptr<DeclarativeUI::UIBuilder> {
            return std::make_unique<BasicUIBuilder>(&ioRoot);
        };
    }
    // Hands the click straight to the given listener, so the caller chooses who handles it: the
    // editor for panel switches, the advanced panel for its own buttons.
    void Click(SmartComponent& inComponent, ISmartComponentListener& ioListener)
    {
        ioListener.onSmartComponentClicked(inComponent,
                                           Talvesk::Test::MouseSynth(inComponent).Make({1, 1}, 0));
    }

    // Declared before the other members so that JUCE is initialised first and shut down last.
    juce::ScopedJuceInitialiser_GUI mJuce;
    Talvesk::Test::TempDir mDir;
    fs::path mPanel;
    WidgetEditorSetup mSetup;
};

// The catalogue is the panel shown at first, and just one of the two is visible after a click on
// either button.
TEST_F(WidgetEditorWindowTest, TheWindowBuildsAndSwitchesPanels)
{
    WidgetEditorWindow window(true, mSetup);
    ASSERT_TRUE(window.IsBuilt());
    EXPECT_EQ(window.getName(), "Widget Editor");
    WidgetEditor& editor = window.GetEditor();
    ASSERT_NE(editor.GetAdvancedPanel(), nullptr);
    SmartComponent& catalog = editor.GetCatalogPanel()->GetPanelComponent();
    SmartComponent& advanced = editor.GetAdvancedPanel()->GetPanelComponent();
    EXPECT_TRUE(catalog.isVisible());
    EXPECT_FALSE(advanced.isVisible());
    Click(*editor.FindBuilt("open-advanced-editor-panel-button"), editor);
    EXPECT_FALSE(catalog.isVisible());
    EXPECT_TRUE(advanced.isVisible());
    Click(*editor.FindBuilt("open-templates-panel-button"), editor);
    EXPECT_TRUE(catalog.isVisible());
    // Cleared at first: nothing to save, nothing to show.
    WidgetEditorAdvancedPanel& panel = *editor.GetAdvancedPanel();
    EXPECT_FALSE(panel.GetComponentSaveButton().isVisible());
    EXPECT_FALSE(panel.GetEraseButton().isVisible());
    EXPECT_EQ(panel.GetPreviewArea().GetText(), "No widget to show");
}

TEST_F(WidgetEditorWindowTest, AMissingDescriptionLeavesTheWindowEmptyAndLogged)
{
    // Removed before the window exists, since the window reads its description while it is
    // constructed.
    fs::remove(mDir.Path() / WidgetEditorWindow::kGuiFile);
    Talvesk::Test::LogCapture log;
    WidgetEditorWindow window(true, mSetup);
    EXPECT_FALSE(window.IsBuilt());
    // An unbuilt window has no advanced panel, which is why the other tests assert IsBuilt()
    // before they dereference it.
    EXPECT_EQ(window.GetAdvancedPanel(), nullptr);
    EXPECT_FALSE(log.Matching("Build ui failed for file " + window.GetGuiFilePath()).empty());
}

TEST_F(WidgetEditorWindowTest, LoadEditPreviewSaveAndReadBack)
{
    WidgetEditorWindow window(true, mSetup);
    ASSERT_TRUE(window.IsBuilt());
    WidgetEditorAdvancedPanel& panel = *window.GetAdvancedPanel();
    panel.OpenComponent("Blue Box");
    EXPECT_EQ(panel.GetComponentFileLabel().GetText(), "gui_xml/panel.xml");
    EXPECT_TRUE(panel.GetComponentSaveButton().isVisible());
    // The chain bold, plain: two styles, both buttons shown, the first one in its editor.
    EXPECT_EQ(panel.GetStyleCountLabel().GetText(), "2");
    EXPECT_TRUE(panel.GetPreviousButton().isVisible());
    EXPECT_TRUE(panel.GetNextButton().isVisible());
    // indexOf() gives -1 when the text is absent.
    EXPECT_NE(panel.GetStyleEditor().GetEditor().getText().indexOf("bold:plain"), -1);
    EXPECT_EQ(panel.GetStyleFileLabel().GetText(), "kelvane_gui.xml");
    // The preview holds the built widget.
    ASSERT_EQ(panel.GetPreviewArea().GetChildCount(), 2u) << panel.GetPreviewArea().GetText();
    // Child 0 is the built widget, the one tests look at by name and width.
    EXPECT_EQ(panel.GetPreviewArea().GetChildAt(0)->getName(), "Blue Box");
    Click(panel.GetPreviousButton(), panel);
    EXPECT_EQ(panel.GetStyleIndex(), 0u) << "already the first";
    Click(panel.GetNextButton(), panel);
    Click(panel.GetNextButton(), panel);
    // Two clicks from index 0 with two styles: the first moves to 1, the second changes nothing.
    EXPECT_EQ(panel.GetStyleIndex(), 1u) << "stops at the last";

    // Edited, previewed with Return, saved; the file holds the new element, the other stays.
    panel.GetComponentEditor().GetEditor().setText(
        R"(<smartcomponent title="Blue Box" predefined-style="bold" x="30" y="40" w="120" h="90"/>)");
    // Called directly in place of the key press. It rebuilds the preview from the editor's text;
    // writing to the file is left to the save button.
    panel.ApplyEdits();
    EXPECT_EQ(panel.GetPreviewArea().GetChildAt(0)->getName(), "Blue Box");
    Click(panel.GetComponentSaveButton(), panel);
    const std::string saved = Talvesk::ReadFileToString(mPanel.string());
    // Searched as one run of text, so the save must also keep the attributes in the order they
    // were typed.
    EXPECT_NE(saved.find(R"(x="30" y="40" w="120" h="90")"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"(title="Other Box" x="220")"), std::string::npos);
    panel.OpenComponent("Blue Box");
    // Opening the component again shows the saved x, so the load sees the new file content, not
    // the one read when the window was built.
    EXPECT_NE(panel.GetComponentEditor().GetEditor().getText().indexOf("x=\"30\""), -1);

    Click(panel.GetEraseButton(), panel);
    EXPECT_EQ(panel.GetComponentEditor().GetEditor().getText(), "");
    // Erasing removes the preview's children as well as the text.
    EXPECT_EQ(panel.GetPreviewArea().GetChildCount(), 0u);
    // A title that is not found is no error: the panel falls back to its cleared state.
    panel.OpenComponent("Nothing Here");
    EXPECT_FALSE(panel.GetComponentSaveButton().isVisible());
    EXPECT_EQ(panel.GetPreviewArea().GetText(), "No widget to show");
}

TEST_F(WidgetEditorWindowTest, AMalformedEditChangesNoFileAndShowsItsError)
{
    WidgetEditorWindow window(true, mSetup);
    ASSERT_TRUE(window.IsBuilt());
    WidgetEditorAdvancedPanel& panel = *window.GetAdvancedPanel();
    panel.OpenComponent("Blue Box");
    // Taken before the edit, to compare the whole file afterwards and not just the changed
    // element.
    const std::string before = Talvesk::ReadFileToString(mPanel.string());
    // The element is cut off before its "/>", so it cannot be parsed.
    panel.GetComponentEditor().GetEditor().setText(R"(<smartcomponent title="Blue Box" x="1")");
    Talvesk::Test::LogCapture log;
    EXPECT_NO_THROW(panel.ApplyEdits());
    EXPECT_EQ(panel.GetPreviewArea().GetChildCount(), 0u);
    // The reason takes the widget's place in the preview area, so the user sees why nothing was
    // built.
    EXPECT_NE(panel.GetPreviewArea().GetText(), "");
    EXPECT_NO_THROW(Click(panel.GetComponentSaveButton(), panel));
    // The text is rejected before anything is written, so the file must match the earlier copy to
    // the last character.
    EXPECT_EQ(Talvesk::ReadFileToString(mPanel.string()), before);
    // The label that otherwise names the file now carries the error.
    EXPECT_NE(panel.GetComponentFileLabel().GetText().find("not well-formed XML"), std::string::npos);
    EXPECT_FALSE(log.Matching("not well-formed XML").empty());
    // An unknown reference in the text: shown, not thrown.
    panel.GetComponentEditor().GetEditor().setText(R"(<smartcomponent title="${NOPE}" x="1"/>)");
    // This text is well-formed XML, so it passes the parser and fails later, when ${NOPE} has no
    // value to put in. That second kind of failure must not throw either.
    EXPECT_NO_THROW(panel.ApplyEdits());
    EXPECT_NE(panel.GetPreviewArea().GetText().find("NOPE"), std::string::npos);
}

TEST_F(WidgetEditorWindowTest, APictureOfTheEditor)
{
    WidgetEditorWindow window(true, mSetup);
    ASSERT_TRUE(window.IsBuilt());
    WidgetEditor& editor = window.GetEditor();
    // A new window shows the catalogue, so the advanced panel has to be brought up before it can
    // appear in the picture.
    editor.ShowAdvanced(true);
    WidgetEditorAdvancedPanel& panel = *window.GetAdvancedPanel();
    panel.OpenComponent("Blue Box");
    const juce::Image picture = editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
    Talvesk::Test::WritePicture(picture, "widget_editor.png");
    // The previewed box, centred in the preview area, in its style's colour.
    SmartComponent& area = panel.GetPreviewArea();
    const juce::Point<int> centre = editor.getLocalPoint(&area, area.getLocalBounds().getCentre());
    // Blue Box uses bold, which sets just a font size. Its colour comes from plain, so this pixel
    // also shows that the style chain is resolved.
    EXPECT_EQ(picture.getPixelAt(centre.x, centre.y).getARGB(), 0xFF3060A0u);
    // The preview area's background beside it.
    const juce::Point<int> corner = editor.getLocalPoint(&area, juce::Point<int>(5, 5));
    // Close to the area's own corner, outside the centred box.
    EXPECT_EQ(picture.getPixelAt(corner.x, corner.y).getARGB(), 0xFF101014u);
}
TEST_F(WidgetEditorWindowTest, AComponentOfALoopPreviewsWithItsLoopValues)
{
    // Replaces the fixture's panel file before the window reads it. With ROWS as 3 the loop gives
    // Row 1 to Row 3; for i = 2 the element gets y 20 and w 20.
    mDir.WriteFile("gui_xml/panel.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<rootnode syntax_version="2">
  <components x="0" y="0" w="400" h="300">
    <for src="i" from="1" to="ROWS">
      <smartcomponent title="Row ${i}" predefined-style="plain" x="0" y="${i}0" w="${i}0" h="20"/>
    </for>
  </components>
</rootnode>
)");
    // Must be set before the window is constructed from mSetup; the loop's upper bound is this
    // constant's name, not a number.
    mSetup.mConstants = {{"ROWS", "3"}};
    WidgetEditorWindow window(true, mSetup);
    ASSERT_TRUE(window.IsBuilt());
    WidgetEditorAdvancedPanel& panel = *window.GetAdvancedPanel();
    // The file holds the title "Row ${i}", so the lookup has to go through the loop's values to
    // find the one that makes "Row 2".
    panel.OpenComponent("Row 2");
    EXPECT_EQ(panel.GetLoaded().mComponent.mLoopValues,
              (std::map<std::string, std::string>{{"i", "2"}}));
    EXPECT_EQ(panel.GetComponentFileLabel().GetText(), "gui_xml/panel.xml");
    // plain builds on no other style, so the chain has one entry.
    EXPECT_EQ(panel.GetStyleCountLabel().GetText(), "1");
    ASSERT_EQ(panel.GetPreviewArea().GetChildCount(), 2u) << panel.GetPreviewArea().GetText();
    EXPECT_EQ(panel.GetPreviewArea().GetChildAt(0)->getName(), "Row 2");
    const int width = panel.GetPreviewArea().GetChildAt(0)->getWidth();
    EXPECT_GT(width, 0);

    // Return keeps the values; the save writes the loop's element as written.
    panel.GetComponentEditor().GetEditor().setText(
        R"(<smartcomponent title="Row ${i}" predefined-style="plain" x="0" y="${i}0" w="${i}00" h="20"/>)");
    // The new text still contains ${i}, so the preview can be built only if the value 2 from the
    // load is kept.
    panel.ApplyEdits();
    ASSERT_EQ(panel.GetPreviewArea().GetChildCount(), 2u) << panel.GetPreviewArea().GetText();
    // 200 in place of 20, at the preview's scale.
    EXPECT_GT(panel.GetPreviewArea().GetChildAt(0)->getWidth(), 5 * width);
    Click(panel.GetComponentSaveButton(), panel);
    const std::string saved = Talvesk::ReadFileToString(mPanel.string());
    // The placeholders must survive the save. Writing the value 2 instead would turn every row of
    // the loop into the same one.
    EXPECT_NE(saved.find(R"(title="Row ${i}" predefined-style="plain" x="0" y="${i}0" w="${i}00")"),
              std::string::npos)
        << saved;
    panel.OpenComponent("Row 4");
    // The loop ends at 3, so no value of i gives this title and the load reports it as not found.
    EXPECT_FALSE(panel.GetLoaded().mComponent.mFound);
}

} // namespace
} // namespace Talvesk::JuceTalveskLib::Debug
