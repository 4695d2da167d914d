// The widget editor's work on a GUI description in a temporary resources folder: a component
// found through an included file with its style chain, the preview text, and saving an edited
// element back (only that element changes; a malformed text or an unknown title changes nothing).
#include "jucetalvesklib/src/debug/WidgetEditor/WidgetSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "testsupport/src/SourceText.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::JuceTalveskLib::Debug
{
namespace
{
const char* const kRootFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<rootnode syntax_version="2">
  <predefined-styles>
    <predefined-style title="knob-big:knob" image-nb="65"/>
    <predefined-style title="knob:base" view="imageslider"/>
    <predefined-style title="base" use-wheel="1"/>
    <predefined-style title="plain" fontsize="12"/>
  </predefined-styles>
  <components x="0" y="0" w="800" h="600">
    <label title="Heading" x="5" y="5" w="90" h="20" text="Top"/>
    <xmlfile_component title="Panel" filename="gui_xml/panel.xml"/>
  </components>
</rootnode>
)";

const char* const kPanelFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<rootnode syntax_version="2">
  <components x="0" y="0" w="400" h="300">
    <smartcomponent title="Filter Box" x="10" y="10" w="200" h="100">
      <imageslider title="Cutoff:1" predefined-style="knob-big" x="4" y="4" w="40" h="40"/>
      <label title="Cutoff Label" predefined-style="plain" x="4" y="50" w="40" h="20" text="Cutoff"/>
    </smartcomponent>
    <label title="Plain Label" x="220" y="10" w="60" h="20" text="&lt;Res&gt;"/>
  </components>
</rootnode>
)";

class WidgetSourceTest : public ::testing::Test
{
protected:
    WidgetSourceTest()
    {
        mDir.WriteFile("kelvane_gui.xml", kRootFile);
        mPanel = mDir.WriteFile("gui_xml/panel.xml", kPanelFile);
        mResources = mDir.Path().string();
    }
    Talvesk::Test::TempDir mDir;
    std::filesystem::path mPanel;
    std::string mResources;
};

TEST_F(WidgetSourceTest, AComponentComesWithItsFileAndTheStyleChainsBelowIt)
{
    const LoadedWidget loaded = LoadWidget(mResources, "kelvane_gui.xml", "Filter Box");
    ASSERT_TRUE(loaded.mComponent.mFound);
    EXPECT_EQ(loaded.mComponent.mFileName, "gui_xml/panel.xml");
    EXPECT_EQ(loaded.mComponentText.rfind("<smartcomponent title=\"Filter Box\"", 0), 0u)
        << loaded.mComponentText;
    EXPECT_NE(loaded.mComponentText.find("Cutoff Label"), std::string::npos);
    // The slider's chain knob-big, knob, base; then the label's plain, in document order.
    std::vector<std::string> titles;
    for (const std::string& style : loaded.mStyleTexts)
        titles.push_back(style.substr(0, style.find("\"", 26) + 1));
    EXPECT_EQ(titles, (std::vector<std::string>{"<predefined-style title=\"knob-big:knob\"",
                                                "<predefined-style title=\"knob:base\"",
                                                "<predefined-style title=\"base\"",
                                                "<predefined-style title=\"plain\""}));
    ASSERT_EQ(loaded.mStyleRecords.size(), 4u);
    EXPECT_EQ(loaded.mStyleRecords[0].mFileName, "kelvane_gui.xml");

    struct Row
    {
        const char* mTitle;
        bool mFound;
        const char* mFile;
        size_t mStyles;
    };
    const Row rows[] = {
        {"Heading", true, "kelvane_gui.xml", 0},
        {"Cutoff", true, "gui_xml/panel.xml", 3}, // the title before ':'
        {"Plain Label", true, "gui_xml/panel.xml", 0},
        {"Missing", false, "", 0},
        {"", false, "", 0},
    };
    for (const Row& row : rows)
    {
        const LoadedWidget one = LoadWidget(mResources, "kelvane_gui.xml", row.mTitle);
        EXPECT_EQ(one.mComponent.mFound, row.mFound) << row.mTitle;
        EXPECT_EQ(one.mComponent.mFileName, row.mFile) << row.mTitle;
        EXPECT_EQ(one.mStyleTexts.size(), row.mStyles) << row.mTitle;
        EXPECT_EQ(one.mComponentText.empty(), !row.mFound) << row.mTitle;
    }
    EXPECT_FALSE(LoadWidget(mResources, "absent_gui.xml", "Heading").mComponent.mFound);
}

TEST_F(WidgetSourceTest, ThePreviewTextResolvesStylesConstantsAndLoops)
{
    const std::vector<std::string> styles = {
        R"(<predefined-style title="knob-big:knob" image-nb="65"/>)",
        R"(<predefined-style title="knob:base" view="imageslider"/>)",
        R"(<predefined-style title="base" use-wheel="1"/>)"};
    const std::string text = BuildPreviewText(
        R"(<imageslider title="K${I}" predefined-style="knob-big" x="${X0}" y="1" w="PW" h="${PH}"/>)",
        styles, {{"X0", "12"}, {"PH", "999"}}, {{"I", "3"}});
    EXPECT_EQ(text,
              R"(<components title="GUI" x="0" y="0" w="PW" h="PH">)"
              R"(<imageslider title="K3"  image-nb="65" view="imageslider" use-wheel="1" x="12" y="1" w="PW" h="${PH}" check-bounds="0"/>)"
              R"(<smartcomponent title="Toolbar_bottom_BG" x="0" y="0" w="PW" h="PH" hide="1"/> </components>)");
    // check-bounds goes before whichever of ">" and "/>" comes first.
    EXPECT_NE(BuildPreviewText(R"(<a title="A"><b title="B"/></a>)", {}, {}, {})
                  .find(R"(<a title="A" check-bounds="0"><b title="B"/>)"),
              std::string::npos);

    for (const char* bad : {R"(<a title="${UNKNOWN}"/>)", R"(<a title="${OPEN"/>)"})
        EXPECT_THROW(BuildPreviewText(bad, {}, {}, {}), CException) << bad;
    // Styles that name each other as parents end in an error, not a endless loop.
    EXPECT_THROW(BuildPreviewText(R"(<a title="A" predefined-style="x"/>)",
                                  {R"(<predefined-style title="x:y" a="1"/>)",
                                   R"(<predefined-style title="y:x" b="1"/>)"},
                                  {}, {}),
                 CException);
}

TEST_F(WidgetSourceTest, SavingReplacesOnlyTheEditedElement)
{
    const std::string before = Talvesk::ReadFileToString(mPanel.string());
    const WidgetSaveResult saved = SaveWidgetText(
        mResources, "gui_xml/panel.xml",
        R"(<label title="Plain Label" x="230" y="12" w="70" h="20" text="&lt;Res&gt;"/>)");
    ASSERT_TRUE(saved.mOk) << saved.mError;
    const std::string after = Talvesk::ReadFileToString(mPanel.string());
    EXPECT_NE(after.find(R"(x="230" y="12" w="70")"), std::string::npos) << after;
    EXPECT_NE(after.find(R"(text="&lt;Res&gt;")"), std::string::npos) << "entities kept";
    EXPECT_EQ(after.find(R"(x="220")"), std::string::npos);
    // Everything before the element is as it was.
    const size_t at = before.find("<label title=\"Plain Label\"");
    EXPECT_EQ(after.substr(0, at), before.substr(0, at));

    // Read back through the search.
    const LoadedWidget loaded = LoadWidget(mResources, "kelvane_gui.xml", "Plain Label");
    EXPECT_NE(loaded.mComponentText.find(R"(x="230")"), std::string::npos);
}

TEST_F(WidgetSourceTest, AMalformedTextOrAnUnknownTitleLeavesTheFileUnchanged)
{
    const std::string before = Talvesk::ReadFileToString(mPanel.string());
    struct Row
    {
        const char* mText;
        const char* mFile;
        const char* mErrorStart;
    };
    const Row rows[] = {
        {R"(<label title="Plain Label" x="1")", "gui_xml/panel.xml", "Not saved, the text is not well-formed XML"},
        {R"(<label title="Plain Label" x="1"></lable>)", "gui_xml/panel.xml", "Not saved, the text is not well-formed XML"},
        {"", "gui_xml/panel.xml", "Not saved, the text has no titled element"},
        {R"(<label x="1"/>)", "gui_xml/panel.xml", "Not saved, the text has no titled element"},
        {R"(<label title="Nowhere" x="1"/>)", "gui_xml/panel.xml", "Not saved, no element titled \"Nowhere\""},
        {R"(<label title="Plain Label" x="1"/>)", "gui_xml/absent.xml", "Not saved, no element titled"},
        {R"(<label title="Plain Label" x="1"/>)", "", "No file to save into"},
    };
    for (const Row& row : rows)
    {
        const WidgetSaveResult result = SaveWidgetText(mResources, row.mFile, row.mText);
        EXPECT_FALSE(result.mOk) << row.mText;
        EXPECT_EQ(result.mError.rfind(row.mErrorStart, 0), 0u) << result.mError;
        EXPECT_EQ(Talvesk::ReadFileToString(mPanel.string()), before) << row.mText;
    }
    EXPECT_FALSE(std::filesystem::exists(mDir.Path() / "gui_xml/absent.xml"));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Debug
