// The widget editor's work on a GUI description in a temporary resources folder: a component
// found through an included file with its style chain, the preview text, and saving an edited
// element back (only that element changes; a malformed text or an unknown title changes nothing),
// and the search through "for" loops with its flags.
#include "jucetalvesklib/src/debug/WidgetEditor/WidgetSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "testsupport/src/LogCapture.h"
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
// Loops in the root file and in an included one: nested loops whose inner bound is the outer
// variable, letters, a bound from the plug-in's constants, a loop the builder refuses (a step of
// 0) and a variable used again by a later loop.
const char* const kLoopRootFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<rootnode syntax_version="2">
  <predefined-styles>
    <for src="s" from="1" to="2">
      <predefined-style title="row${s}" h="${s}0"/>
    </for>
  </predefined-styles>
  <components x="0" y="0" w="800" h="600">
    <label title="${PREFIX} Title" x="1" y="1" w="9" h="9"/>
    <for src="i" from="1" to="3">
      <imageslider title="Knob ${i}:base" x="${i}0" y="0" w="9" h="9"/>
      <for src="j" from="1" to="i">
        <label title="Cell ${i}-${j}" x="0" y="0" w="9" h="9"/>
      </for>
    </for>
    <for src="c" from="a" to="c" index="n">
      <label title="Letter ${c}${n}" x="0" y="0" w="9" h="9"/>
    </for>
    <for src="k" from="1" to="3" inc="0">
      <label title="Never ${k}" x="0" y="0" w="9" h="9"/>
    </for>
    <for src="i" from="7" to="8">
      <xmlfile_component title="Lanes" filename="gui_xml/lanes.xml"/>
    </for>
    <label title="After" x="0" y="0" w="9" h="9"/>
    <label title="Styled" predefined-style="row2" x="0" y="0" w="9" h="9">
      <label title="Inner" predefined-style="Knob 3" x="0" y="0" w="9" h="9"/>
    </label>
  </components>
</rootnode>
)";

const char* const kLanesFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<rootnode syntax_version="2">
  <components x="0" y="0" w="400" h="300">
    <for src="lane" from="1" to="LANES">
      <smartcomponent title="Lane ${i}.${lane}" x="0" y="0" w="9" h="9"/>
    </for>
  </components>
</rootnode>
)";

class WidgetLoopSearchTest : public ::testing::Test
{
protected:
    WidgetLoopSearchTest()
    {
        mDir.WriteFile("loops_gui.xml", kLoopRootFile);
        mDir.WriteFile("gui_xml/lanes.xml", kLanesFile);
        mResources = mDir.Path().string();
    }
    WidgetRecord Find(const std::string& inTitle, const WidgetSearchOptions& inOptions = {},
                      const std::string& inSection = "components")
    {
        return FindTitledElement(mResources, "loops_gui.xml", inSection, inTitle, mConstants,
                                 inOptions, mText);
    }
    Talvesk::Test::TempDir mDir;
    std::string mResources;
    ConstantTable mConstants{{"PREFIX", "Main"}, {"LANES", "2"}};
    std::string mText;
};

using Values = std::map<std::string, std::string>;

TEST_F(WidgetLoopSearchTest, LoopsAreSteppedAndTheRecordCarriesTheirValues)
{
    struct Row
    {
        const char* mTitle;
        bool mFound;
        const char* mFile;
        Values mValues;
    };
    const Row rows[] = {
        {"Main Title", true, "loops_gui.xml", {}}, // a constant of the build, outside loops
        {"Knob 1", true, "loops_gui.xml", {{"i", "1"}}},
        {"Knob 2", true, "loops_gui.xml", {{"i", "2"}}},
        {"Knob 3", true, "loops_gui.xml", {{"i", "3"}}},
        {"Knob 4", false, "", {}}, // the bound is inclusive, not beyond
        {"Knob 0", false, "", {}},
        {"Cell 3-2", true, "loops_gui.xml", {{"i", "3"}, {"j", "2"}}},
        {"Cell 2-2", true, "loops_gui.xml", {{"i", "2"}, {"j", "2"}}},
        {"Cell 2-3", false, "", {}}, // the inner loop ends at the outer value
        {"Letter b2", true, "loops_gui.xml", {{"c", "b"}, {"n", "2"}}},
        {"Letter d4", false, "", {}},
        // An included file searched inside a loop; its own bound from the build's constants.
        {"Lane 8.2", true, "gui_xml/lanes.xml", {{"i", "8"}, {"lane", "2"}}},
        {"Lane 8.3", false, "", {}},
        {"After", true, "loops_gui.xml", {}},
    };
    for (const Row& row : rows)
    {
        const WidgetRecord record = Find(row.mTitle);
        EXPECT_EQ(record.mFound, row.mFound) << row.mTitle;
        EXPECT_EQ(record.mFileName, row.mFile) << row.mTitle;
        EXPECT_EQ(record.mLoopValues, row.mValues) << row.mTitle;
        EXPECT_EQ(mText.empty(), !row.mFound) << row.mTitle;
    }
    // The element as written, its references left for the preview.
    Find("Knob 2");
    EXPECT_EQ(mText.rfind(R"(<imageslider title="Knob ${i}:base" x="${i}0")", 0), 0u) << mText;

    // Without the build's constants the included loop has no bound: skipped, said once for
    // both steps of the loop around the include.
    mConstants.clear();
    Talvesk::Test::LogCapture log;
    EXPECT_FALSE(Find("Lane 7.1").mFound);
    EXPECT_EQ(log.Matching("LANES").size(), 1u);
}

TEST_F(WidgetLoopSearchTest, ALoopTheBuilderRefusesIsSkippedInItsWords)
{
    Talvesk::Test::LogCapture log;
    const WidgetRecord never = Find("Never 1");
    EXPECT_FALSE(never.mFound);
    // The builder's text, with where it was thrown.
    EXPECT_EQ(never.mError.rfind("<for>: src needs a positive 'inc' (got 0).", 0), 0u)
        << never.mError;
    EXPECT_EQ(log.Matching("needs a positive 'inc'").size(), 1u);
    // What comes after it is still found; what comes before never meets it.
    const WidgetRecord after = Find("After");
    EXPECT_TRUE(after.mFound);
    EXPECT_EQ(after.mError, never.mError);
    EXPECT_EQ(Find("Knob 1").mError, "");
}

TEST_F(WidgetLoopSearchTest, TheFlagsTurnLoopsOffAndRetryInComponents)
{
    WidgetSearchOptions plain;
    plain.mExpandLoops = false;
    // Loops searched as written: only the unexpanded title answers, with no values.
    EXPECT_FALSE(Find("Knob 2", plain).mFound);
    const WidgetRecord written = Find("Knob ${i}", plain);
    EXPECT_TRUE(written.mFound);
    EXPECT_EQ(written.mLoopValues, Values{});
    EXPECT_TRUE(Find("Main Title", plain).mFound);
    // The refused loop is not stepped, so nothing is said about it.
    EXPECT_EQ(Find("Never ${k}", plain).mError, "");

    // A style in a loop of its own section.
    const WidgetRecord style = Find("row2", {}, "predefined-styles");
    EXPECT_TRUE(style.mFound);
    EXPECT_EQ(style.mLoopValues, (Values{{"s", "2"}}));
    EXPECT_EQ(mText.rfind(R"(<predefined-style title="row${s}" h="${s}0"/>)", 0), 0u) << mText;

    // A component is found from the style section only when asked.
    WidgetSearchOptions retry;
    retry.mSearchComponentsToo = true;
    EXPECT_FALSE(Find("Knob 3", {}, "predefined-styles").mFound);
    const WidgetRecord retried = Find("Knob 3", retry, "predefined-styles");
    EXPECT_TRUE(retried.mFound);
    EXPECT_EQ(retried.mLoopValues, (Values{{"i", "3"}}));
    EXPECT_FALSE(Find("Nowhere", retry, "predefined-styles").mFound);
    // Retrying never hides a style the section holds.
    EXPECT_EQ(Find("row1", retry, "predefined-styles").mLoopValues, (Values{{"s", "1"}}));

    // A component's style chain takes both ways, each style with its own loop's values.
    const LoadedWidget styled = LoadWidget(mResources, "loops_gui.xml", "Styled", mConstants);
    ASSERT_EQ(styled.mStyleRecords.size(), 2u);
    EXPECT_EQ(styled.mStyleRecords[0].mLoopValues, (Values{{"s", "2"}}));
    EXPECT_EQ(styled.mStyleRecords[1].mLoopValues, (Values{{"i", "3"}}));
    EXPECT_EQ(styled.mStyleTexts[1].rfind(R"(<imageslider title="Knob ${i}:base")", 0), 0u);
}

TEST_F(WidgetLoopSearchTest, LoopsNestOnlySoDeepAndExpandOnlySoFar)
{
    // 64 nested loops are searched; a 65th is refused in the builder's words.
    const auto nested = [](int inLoops)
    {
        std::string text = R"(<rootnode syntax_version="2"><components>)";
        for (int i = 0; i < inLoops; ++i)
            text += "<for src=\"v" + std::to_string(i) + "\" from=\"1\" to=\"1\">";
        text += R"(<label title="Deep"/>)";
        for (int i = 0; i < inLoops; ++i)
            text += "</for>";
        return text + "</components></rootnode>";
    };
    mDir.WriteFile("deep_gui.xml", nested(64));
    mDir.WriteFile("deeper_gui.xml", nested(65));
    std::string text;
    const WidgetRecord deep =
        FindTitledElement(mResources, "deep_gui.xml", "components", "Deep", {}, {}, text);
    EXPECT_TRUE(deep.mFound);
    EXPECT_EQ(deep.mLoopValues.size(), 64u);
    const WidgetRecord deeper =
        FindTitledElement(mResources, "deeper_gui.xml", "components", "Deep", {}, {}, text);
    EXPECT_FALSE(deeper.mFound);
    EXPECT_EQ(deeper.mError, "Nested loops, conditions and templates are too deep");
    EXPECT_EQ(deeper.mLoopValues, Values{});

    // Two nested loops of 1000 steps and two elements each pass a million elements: the search
    // stops there instead of running on.
    mDir.WriteFile("wide_gui.xml", R"(<rootnode syntax_version="2"><components>
      <for src="a" from="1" to="1000"><for src="b" from="1" to="1000">
        <label title="x"/><label title="y"/>
      </for></for>
      <label title="End"/></components></rootnode>)");
    const WidgetRecord wide =
        FindTitledElement(mResources, "wide_gui.xml", "components", "End", {}, {}, text);
    EXPECT_FALSE(wide.mFound);
    EXPECT_EQ(wide.mError, "Loops and conditions expand to too many elements (max 1000000)");
}

TEST_F(WidgetLoopSearchTest, AComponentInALoopLoadsWithItsValuesIntoThePreview)
{
    const LoadedWidget loaded = LoadWidget(mResources, "loops_gui.xml", "Knob 2", mConstants);
    ASSERT_TRUE(loaded.mComponent.mFound);
    EXPECT_EQ(loaded.mComponent.mLoopValues, (Values{{"i", "2"}}));
    const std::string preview = BuildPreviewText(loaded.mComponentText, loaded.mStyleTexts,
                                                 mConstants, loaded.mComponent.mLoopValues);
    EXPECT_NE(preview.find(R"(<imageslider title="Knob 2:base" x="20")"), std::string::npos)
        << preview;
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Debug
