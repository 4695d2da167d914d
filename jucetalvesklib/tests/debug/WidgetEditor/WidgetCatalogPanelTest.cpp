// The widget editor's catalogue panel over a template folder of two categories: the overview's
// tiles, a category paged eight at a time with its buttons, a template opened in the advanced
// panel, the hover colours of a tile, and a picture of a category's page.
#include "jucetalvesklib/src/debug/WidgetEditor/WidgetEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "jucetalvesklib/src/debug/BasicUIBuilder.h"
#include "jucetalvesklib/src/widgets/CodeBox.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "basictools/xml/ReadFile.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Debug
{
namespace
{
namespace fs = std::filesystem;

// The root description holds the style tile-red and an empty component area, so the tiles in these
// tests come from the template folder written by the fixture.
const char* const kCatalogGuiFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<rootnode syntax_version="2">
  <predefined-styles>
    <predefined-style title="tile-red" bg-color="FFC03020"/>
  </predefined-styles>
  <components x="0" y="0" w="800" h="600"/>
</rootnode>
)";

// A template file: its component, then the style it needs after a comma.
std::string BoxTemplate(const std::string& inTitle)
{
    // The two raw strings meet at ">,<": that ">," marks where the component ends and the style
    // begins. ATemplateTileOpensItsTextsInTheAdvancedPanel compares both halves literally, so a
    // change to an attribute here has to be made there too.
    return "<smartcomponent title=\"" + inTitle +
           R"(" predefined-style="tile-red" x="5" y="5" w="80" h="60"/>,)" +
           R"(<predefined-style title="tile-red" bg-color="FFC03020"/>)";
}

class WidgetCatalogPanelTest : public ::testing::Test
{
protected:
    // The folder has to be complete before a test creates its window, because the window builds
    // itself and reads the catalogue while it is constructed.
    WidgetCatalogPanelTest()
    {
        // gtest makes a new fixture for each test, so this registration is repeated within one
        // process when several tests run.
        RegisterWidgets();
        mDir.WriteFile("kelvane_gui.xml", kCatalogGuiFile);
        fs::create_directories(mDir.Path() / "gui_xml");
        // This is the real description from the source tree, so the titles and sizes the tests
        // expect (1200 wide, 1180 for the container) depend on it. copy_file throws if the target
        // exists, which is why it needs a fresh folder.
        fs::copy_file(Talvesk::Test::SourceDir() / "kelvane/resources" / WidgetEditorWindow::kGuiFile,
                      mDir.Path() / WidgetEditorWindow::kGuiFile);
        // The trailing slash matters, because the category folder's name is appended directly.
        const std::string folder = "gui_xml/widgetEditorTemplatesGenerated/";
        // Nine boxes: two pages. File names in byte order: "Box 1" ... "Box 9".
        for (int i = 1; i <= 9; ++i)
            mDir.WriteFile(folder + "Boxes/Box " + std::to_string(i) + ".xml",
                           BoxTemplate("Box " + std::to_string(i)));
        // A template without a style part, and the one valid file of Labels: it gives the tests a
        // category with a single tile.
        mDir.WriteFile(folder + "Labels/Caption.xml",
                       R"(<smartcomponent title="Caption" x="0" y="0" w="120" h="40" bg-color="FF20A040"/>)");
        // Neither gives a tile: no component text, and not exactly "xml".
        mDir.WriteFile(folder + "Labels/Empty.xml", "");
        // The content is a full template, so the file can be left out on account of its name
        // alone. Empty.xml tests the reverse: a right name without content. Labels therefore
        // counts 1.
        mDir.WriteFile(folder + "Labels/Notes.xml.bak", BoxTemplate("Notes"));
        mSetup.mResourcesFolder = mDir.Path().string();
        mSetup.mGuiFile = "kelvane_gui.xml";
        // The lambda captures nothing, so a copy of the setup does not depend on this fixture. The
        // builder gets the root's address, not its ownership.
        mSetup.mMakeBuilder = [](SmartComponent& ioRoot) -> std::unique_ptr<DeclarativeUI::UIBuilder>
        { return std::make_unique<BasicUIBuilder>(&ioRoot); };
    }
    // Calls the listener directly instead of sending a mouse event through the component tree.
    // Visibility and hit testing play no part, so a test can also click a hidden button and see
    // how the panel itself reacts.
    void Click(SmartComponent& inComponent, ISmartComponentListener& ioListener)
    {
        ioListener.onSmartComponentClicked(
            inComponent, Talvesk::Test::MouseSynth(inComponent).Make({1, 1}, 0));
    }
    // The tiles the container shows now, in the order they are laid out.
    static std::vector<WidgetTemplateComponent*> Shown(const WidgetEditorCatalogPanel& inPanel)
    {
        // GetTiles() also holds the tiles of other categories and pages, so the shown ones have to
        // be filtered out. The result keeps the order of GetTiles(), and its pointers do not own
        // the tiles.
        std::vector<WidgetTemplateComponent*> shown;
        // isVisible() reads the tile's own flag, not that of its parents, so the result does not
        // depend on the window being on screen.
        for (const auto& tile : inPanel.GetTiles())
            if (tile->isVisible() && tile->getParentComponent() == inPanel.GetContainer())
                shown.push_back(tile.get());
        return shown;
    }

    // The overview's click on the "Boxes" category.
    void OpenBoxes(WidgetEditorCatalogPanel& ioPanel)
    {
        // Works while the overview is shown, since it searches the tiles shown now. The loop runs
        // over the vector Shown() returned, which the click cannot change, and it ends at the
        // first match.
        for (WidgetTemplateComponent* tile : Shown(ioPanel))
            if (tile->GetRecord().mTitle == "Boxes")
            {
                Click(*tile, ioPanel);
                return;
            }
        // Marks the test as failed but lets the caller carry on.
        ADD_FAILURE() << "no Boxes tile";
    }

    // Declared first because members are built in this order and destroyed in reverse: JUCE is up
    // before the constructor's body registers widgets, and goes down after the other members.
    juce::ScopedJuceInitialiser_GUI mJuce;
    Talvesk::Test::TempDir mDir;
    WidgetEditorSetup mSetup;
};

// Walks one window through a chain of clicks, each step starting from the state the last one left.
// Boxes has nine templates, so page 0 shows eight and page 1 shows the ninth.
TEST_F(WidgetCatalogPanelTest, TheOverviewOpensACategoryPagedByEight)
{
    WidgetEditorWindow window(true, mSetup);
    ASSERT_TRUE(window.IsBuilt());
    WidgetEditorCatalogPanel& panel = *window.GetEditor().GetCatalogPanel();
    ASSERT_NE(panel.GetCatalogue(), nullptr) << "the first show reads the catalogue";
    // Overview, two categories, then 9 and 1 templates (categories in the folder listing's
    // order).
    std::vector<int32_t> counts = panel.GetCatalogue()->mCounts;
    // Fatal, because the index and the partial sort below need the entries to exist.
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts[0], 2);
    // The sort skips entry 0, the overview's count. The order of the two categories is not fixed,
    // so 2, 9, 1 and 2, 1, 9 both have to pass.
    std::sort(counts.begin() + 1, counts.end());
    EXPECT_EQ(counts, (std::vector<int32_t>{2, 1, 9}));
    // 2 + 1 + 9: there is a tile for each record, including those not shown at the moment.
    ASSERT_EQ(panel.GetTiles().size(), 12u);

    struct Step
    {
        // Goes into the trace, so a failure inside the shared lambda names the step it belongs to.
        const char* mWhat;
        int mCategory;
        int mPage;
        std::vector<std::string> mTitles;
        // min(4, shown): the tile is the container's width divided by it, less 20.
        int mDivisor;
        // The second page of Boxes shows one tile but still passes a divisor of 4: the count is
        // that of the whole category, nine, so the tile size stays the same from page to page.
        bool mPrevious, mNext, mBack;
    };
    // Reads the panel afresh on each call. The checks are not fatal, so one call reports all
    // differences of a step together.
    const auto check = [&](const Step& inStep)
    {
        SCOPED_TRACE(inStep.mWhat);
        EXPECT_EQ(panel.GetCategory(), inStep.mCategory);
        EXPECT_EQ(panel.GetPage(), inStep.mPage);
        const auto shown = Shown(panel);
        // Integer division: 1180 / 2 - 20 = 570 for the overview, 1180 / 4 - 20 = 275 for Boxes
        // and 1180 / 1 - 20 = 1160 for Labels. Width and height are compared with the same value,
        // so tiles must be square.
        const int size = panel.GetContainer()->getWidth() / inStep.mDivisor - 20;
        std::vector<std::string> titles;
        for (const WidgetTemplateComponent* tile : shown)
        {
            titles.push_back(tile->GetTitle()->GetText());
            EXPECT_EQ(tile->getWidth(), size);
            EXPECT_EQ(tile->getHeight(), size);
        }
        // A copy, because the step is const and the sort below works in place.
        std::vector<std::string> expected = inStep.mTitles;
        // The overview follows the folder listing's order.
        if (inStep.mCategory == 0)
        {
            std::sort(titles.begin(), titles.end());
            std::sort(expected.begin(), expected.end());
        }
        // Inside a category nothing was sorted, so this also checks that templates follow the byte
        // order of their file names.
        EXPECT_EQ(titles, expected);
        EXPECT_EQ(panel.GetPreviousButton().isVisible(), inStep.mPrevious);
        EXPECT_EQ(panel.GetNextButton().isVisible(), inStep.mNext);
        EXPECT_EQ(panel.GetBackButton().isVisible(), inStep.mBack);
    };
    // The window keeps the description's size: the container is 1180 wide.
    EXPECT_EQ(window.GetEditor().getWidth(), 1200);
    EXPECT_EQ(panel.GetContainer()->getWidth(), 1180);
    // 1180 / 2 - 20. at() throws when no tile is shown, where an index would be undefined.
    EXPECT_EQ(Shown(panel).at(0)->getWidth(), 570);
    check({"overview", 0, 0, {"Boxes", "Labels"}, 2, false, false, false});
    // Tiles of a row side by side, each 20 apart.
    const auto overview = Shown(panel);
    // Fatal, because the next check indexes both tiles.
    ASSERT_EQ(overview.size(), 2u);
    EXPECT_EQ(overview[1]->getX() - overview[0]->getRight(), 20);

    // Looks a tile up by its title, since its position depends on the folder listing. It searches
    // the tiles shown now, so the overview must be open when it is called.
    const auto overviewOf = [&](const std::string& inTitle) -> WidgetTemplateComponent&
    {
        for (WidgetTemplateComponent* tile : Shown(panel))
            if (tile->GetRecord().mTitle == inTitle)
                return *tile;
        ADD_FAILURE() << "no overview tile " << inTitle;
        // A reference has to be returned even after the failure, so the first tile stands in.
        return *Shown(panel).at(0);
    };
    // The category number a click on the tile leads to. Both are read now, while the overview is
    // shown, and the steps below compare GetCategory() with them.
    const int boxes = overviewOf("Boxes").GetRecord().mStandsFor;
    const int labels = overviewOf("Labels").GetRecord().mStandsFor;
    EXPECT_EQ(boxes + labels, 3) << "categories 1 and 2";
    Click(overviewOf("Boxes"), panel);
    check({"first page of Boxes", boxes, 0,
           {"Box 1", "Box 2", "Box 3", "Box 4", "Box 5", "Box 6", "Box 7", "Box 8"},
           4, false, true, true});
    const auto first = Shown(panel);
    // The fifth tile starts the second row.
    EXPECT_EQ(first[4]->getX(), first[0]->getX());
    EXPECT_EQ(first[4]->getY() - first[0]->getBottom(), 20);
    Click(panel.GetNextButton(), panel);
    check({"second page", boxes, 1, {"Box 9"}, 4, true, false, true});
    // Next on the last page stays there instead of showing the next category's tiles.
    Click(panel.GetNextButton(), panel);
    // Next is already hidden on this page, but Click() reaches the panel anyway, so the panel
    // itself has to hold page 1.
    check({"next on the last page", boxes, 1, {"Box 9"}, 4, true, false, true});
    Click(panel.GetPreviousButton(), panel);
    check({"previous", boxes, 0,
           {"Box 1", "Box 2", "Box 3", "Box 4", "Box 5", "Box 6", "Box 7", "Box 8"},
           4, false, true, true});
    Click(panel.GetPreviousButton(), panel);
    EXPECT_EQ(panel.GetPage(), 0) << "previous on the first page";
    Click(panel.GetBackButton(), panel);
    check({"back", 0, 0, {"Boxes", "Labels"}, 2, false, false, false});
    Click(overviewOf("Labels"), panel);
    // One template: neither paging button is needed, but the way back to the overview is.
    check({"Labels", labels, 0, {"Caption"}, 1, false, false, true});

    // A panel switch and back keeps the category and page.
    WidgetEditor& editor = window.GetEditor();
    // These clicks go to the editor, not to the catalogue panel, because the editor handles the
    // switch between panels. The buttons are found by their titles in the copied description.
    Click(*editor.FindBuilt("open-advanced-editor-panel-button"), editor);
    Click(*editor.FindBuilt("open-templates-panel-button"), editor);
    check({"after the panel switch", labels, 0, {"Caption"}, 1, false, false, true});
}

// Each of these four parts is required: with one missing the window reports itself unbuilt and
// logs the name it looked for.
TEST_F(WidgetCatalogPanelTest, AMissingPartOfTheCatalogueLeavesTheWindowUnbuiltAndLogged)
{
    const fs::path description = mDir.Path() / WidgetEditorWindow::kGuiFile;
    // Read once before the loop. Each pass starts again from this text, so exactly one title is
    // missing at a time.
    const std::string whole = Talvesk::ReadFileToString(description.string());
    for (const std::string name : {"catalog-templates", "catalog-templates-previous-button",
                                   "catalog-templates-next-button", "catalog-templates-back-button"})
    {
        SCOPED_TRACE(name);
        // The element's title renamed: the editor's builder makes it under another name.
        std::string text = whole;
        // The closing quote keeps the shortest name, catalog-templates, from matching inside
        // catalog-templates-previous-button.
        const std::string title = "title=\"" + name + "\"";
        const size_t at = text.find(title);
        // Stops when the description no longer has the title; replace() would throw on npos.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, title.size(), "title=\"renamed\"");
        mDir.WriteFile(WidgetEditorWindow::kGuiFile, text);
        // Must exist before the window, which logs the missing component while it is constructed.
        Talvesk::Test::LogCapture log;
        WidgetEditorWindow window(true, mSetup);
        EXPECT_FALSE(window.IsBuilt());
        EXPECT_FALSE(log.Matching("Component \"" + name + "\" not found.").empty());
    }
}

TEST_F(WidgetCatalogPanelTest, ATemplateTileOpensItsTextsInTheAdvancedPanel)
{
    WidgetEditorWindow window(true, mSetup);
    ASSERT_TRUE(window.IsBuilt());
    WidgetEditorCatalogPanel& panel = *window.GetEditor().GetCatalogPanel();
    OpenBoxes(panel);
    // The third tile in byte order. The title check below confirms it before its texts are
    // compared.
    WidgetTemplateComponent& box = *Shown(panel)[2];
    ASSERT_EQ(box.GetRecord().mTitle, "Box 3");
    Click(box, panel);
    WidgetEditorAdvancedPanel& advanced = *window.GetAdvancedPanel();
    EXPECT_TRUE(advanced.GetPanelComponent().isVisible());
    EXPECT_FALSE(panel.GetPanelComponent().isVisible());
    // Compared in full: the comma that separated the two texts in the file must appear in neither
    // editor.
    EXPECT_EQ(advanced.GetComponentEditor().GetEditor().getText().toStdString(),
              R"(<smartcomponent title="Box 3" predefined-style="tile-red" x="5" y="5" w="80" h="60"/>)");
    EXPECT_EQ(advanced.GetStyleEditor().GetEditor().getText().toStdString(),
              R"(<predefined-style title="tile-red" bg-color="FFC03020"/>)");
    // No file behind a template: nothing to save into.
    EXPECT_FALSE(advanced.GetComponentSaveButton().isVisible());
    // Fatal, since the next line takes child 0. On failure the preview's text is printed, which is
    // where a build error is shown.
    ASSERT_GE(advanced.GetPreviewArea().GetChildCount(), 1u) << advanced.GetPreviewArea().GetText();
    EXPECT_EQ(advanced.GetPreviewArea().GetChildAt(0)->getName(), "Box 3");
}

TEST_F(WidgetCatalogPanelTest, HoverLightensTheTilesColoursAndLeavingRestoresThem)
{
    // 255 - (255 - c) * 0.71428573, truncated, alpha kept.
    const struct
    {
        // For 0x3c, which is 60: 255 - 195 * 0.71428573 = 115.7, truncated to 115 or 0x73. White
        // has no distance left to 255 and stays as it is, and black becomes 72 or 0x48.
        juce::uint32 mNormal;
        juce::uint32 mHovered;
    } cases[] = {{0x553c3a45u, 0x5573727au}, {0x22ffffffu, 0x22ffffffu},
                 {0x33ccccccu, 0x33dadadau}, {0xFF000000u, 0xFF484848u}};
    for (const auto& c : cases)
        EXPECT_EQ(WidgetTemplateComponent::Lightened(juce::Colour(c.mNormal)).getARGB(), c.mHovered)
            << std::hex << c.mNormal;

    WidgetTemplateRecord record{1, 1, "Box", BoxTemplate("Box"), {}};
    // Built directly from a record, without window or catalogue, so the colours can be checked on
    // one tile alone.
    WidgetTemplateComponent tile(record);
    tile.BuildChildren();
    tile.SetUp(mSetup);
    // Reads the fill, the first gradient stop and the border anew at each call, so the same lambda
    // serves before, during and after the hover.
    const auto colours = [&]
    {
        return std::vector<juce::uint32>{tile.GetBackground().GetColour().getARGB(),
                                         tile.GetBackground().GetGradient().mStops.at(0).mColour,
                                         tile.GetBorder().GetColour().getARGB()};
    };
    EXPECT_EQ(colours(), (std::vector<juce::uint32>{0x553c3a45u, 0x22ffffffu, 0x33ccccccu}));
    EXPECT_TRUE(tile.GetBackground().GetGradientOn());
    EXPECT_EQ(tile.GetBackground().GetGradient().mStops.at(0).mPosition, 1.0f);
    EXPECT_TRUE(tile.GetBorderOn());
    EXPECT_EQ(tile.GetRoundedCorners(), 15);
    const juce::MouseEvent event = Talvesk::Test::MouseSynth(tile).Make({1, 1}, 0);
    // The handlers are called directly; no real pointer has to move over the tile.
    tile.OnMouseEnter(tile, event);
    // The gradient stop is white, so it is the one value that hovering leaves unchanged.
    EXPECT_EQ(colours(), (std::vector<juce::uint32>{0x5573727au, 0x22ffffffu, 0x33dadadau}));
    // The old colours cannot be computed back from the hovered ones, since truncation loses the
    // fraction: from 0x73, 255 - 140 / 0.71428573 gives 59, not 60. This check demands the exact
    // start values.
    tile.OnMouseExit(tile, event);
    EXPECT_EQ(colours(), (std::vector<juce::uint32>{0x553c3a45u, 0x22ffffffu, 0x33ccccccu}));
    // The title and the preview leave clicks to the tile.
    for (SmartComponent* child : {tile.GetTitle(), tile.GetPreview()})
    {
        // Both start as true, so the check passes only if the call really writes false into them.
        bool self = true, children = true;
        child->getInterceptsMouseClicks(self, children);
        EXPECT_FALSE(self || children) << child->getName();
    }
    EXPECT_EQ(tile.GetTitle()->GetTextDrawable().GetTextColour().getARGB(), 0xFFAAAAAAu);
}

TEST_F(WidgetCatalogPanelTest, APictureOfACategoryPage)
{
    WidgetEditorWindow window(true, mSetup);
    ASSERT_TRUE(window.IsBuilt());
    WidgetEditor& editor = window.GetEditor();
    WidgetEditorCatalogPanel& panel = *editor.GetCatalogPanel();
    OpenBoxes(panel);
    // Renders the editor into an image at scale 1, so a pixel's position equals the editor's own
    // coordinates.
    const juce::Image picture = editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
    Talvesk::Test::WritePicture(picture, "widget_catalogue_page.png");
    const auto shown = Shown(panel);
    // Fatal, because the points below are taken relative to the first tile.
    ASSERT_EQ(shown.size(), 8u);
    for (const WidgetTemplateComponent* tile : shown)
    {
        SCOPED_TRACE(tile->GetRecord().mTitle);
        // Each tile's box, centred in it, in its style's red.
        const juce::Point<int> centre = editor.getLocalPoint(tile, tile->getLocalBounds().getCentre());
        // The box's colour is opaque, so the pixel can be compared exactly, whatever lies below
        // it.
        EXPECT_EQ(picture.getPixelAt(centre.x, centre.y).getARGB(), 0xFFC03020u);
    }
    // Between two tiles of a row: the catalogue panel's own background.
    const juce::Point<int> gap =
        editor.getLocalPoint(shown[0], juce::Point<int>(shown[0]->getWidth() + 10, 100));
    // The gap between tiles is 20 wide, so 10 past the first tile's right edge lies in its middle.
    EXPECT_EQ(picture.getPixelAt(gap.x, gap.y).getARGB(), 0xFF222228u);
    // Inside a tile beside its box: the tile's translucent fill lightens the panel.
    const juce::Point<int> inside = editor.getLocalPoint(shown[0], juce::Point<int>(20, 200));
    const juce::Colour tileFill = picture.getPixelAt(inside.x, inside.y);
    // The blended colour is not pinned to a value, just required to be brighter than the panel.
    // The box's red would pass that too, so the next check rules it out.
    EXPECT_GT(tileFill.getBrightness(), juce::Colour(0xFF222228u).getBrightness());
    EXPECT_NE(tileFill.getARGB(), 0xFFC03020u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Debug
