// The tutorial files read from a temporary folder tree: which tutorials are accepted, in which
// order and category, what each step holds, and the log line of every rejection.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/Tutorials/TutoFiles.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::JuceTalveskLib::Tutorials
{
namespace
{
// Wraps the given elements in the top-level element the reader looks for; another name there
// yields no tutorial and no message, as one case below shows.
std::string Root(const std::string& inBody)
{
    return "<?xml version=\"1.0\"?>\n<rootnode>" + inBody + "</rootnode>";
}
// A screen the reader accepts.
std::string Screen(const std::string& inAttributes = {}, const std::string& inChildren = {})
{
    // The condition is fixed to a known one, so a case built with this helper is rejected only for
    // what it adds itself.
    return "<screen cond=\"next\" " + inAttributes + ">" + inChildren + "</screen>";
}

// What one run of the reader produced, with its log messages split into the opening notice and all
// the rest.
struct Read
{
    TutoReadOutput mOutput;
    std::vector<std::string> mErrors;
    std::vector<std::string> mNotices;

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const TutoData& data : mOutput.mTutorials)
            names.push_back(data.mName);
        return names;
    }
    // The pointer leads into mOutput and lives as long as this object; an unknown name gives null.
    const TutoData* Find(const std::string& inName) const
    {
        for (const TutoData& data : mOutput.mTutorials)
            if (data.mName == inName)
                return &data;
        return nullptr;
    }
};

class TutoFilesTest : public ::testing::Test
{
protected:
    TutoFilesTest()
    {
        // Stands in for the plugin's parameter list. A name outside the table gives -1, which the
        // case with the parameter "Unknown" relies on for its rejection.
        mShared.mParamResolver = [](const std::string&, const std::string& inName, bool&) {
            static const std::map<std::string, int32_t> kIds = {{"Cutoff", 12}, {"Volume", 3}, {"Mode", 40}};
            const auto found = kIds.find(inName);
            return found == kIds.end() ? -1 : found->second;
        };
        mShared.mStrictNames = true;
        mShared.SetSyntaxVersion(2);
        // Used by name in a skip attribute, where the value 1 removes the screen.
        mShared.AddDoubleConstant("SKIP_IT", 1.0, false);
        mShared.AddStringConstant("PANEL", "Filter Panel", false);
        // The one preset that exists, so "Factory/Init.kvpreset" is found and
        // "Factory/Missing.kvpreset" is not.
        std::filesystem::create_directories(mPresets.Path() / "Factory");
        mPresets.WriteFile("Factory/Init.kvpreset", "x");
    }

    // Writes the files below the tutorial folder of a fresh resources tree and reads them.
    Read ReadTree(const std::map<std::string, std::string>& inFiles)
    {
        ::Talvesk::Test::TempDir resources("kv-tuto");
        // The files are written below gui_xml/tutorials/ of the same root, which has to be the
        // folder TutorialFolder returns, or the reader would find nothing.
        const std::string folder = TutorialFolder(resources.Path().string());
        for (const auto& [path, text] : inFiles)
            resources.WriteFile("gui_xml/tutorials/" + path, text);
        Read read;
        ::Talvesk::Test::LogCapture log("gui notice\n");
        // The capture starts after the files are written, so it holds the messages from listing
        // and reading them. The output is new on each call, while mShared is the same for all
        // cases of a test.
        GetTutosAndParams(SortedTutoFiles(folder), read.mOutput, mShared, mPresets.Path().string());
        for (const std::string& line : log.Messages())
        {
            // Cuts the log prefix up to and including the first "] ", so cases compare the bare
            // text: "[x] Parsing tutorials" becomes "Parsing tutorials".
            const std::string message = line.substr(line.find("] ") + 2);
            (message == "Parsing tutorials" ? read.mNotices : read.mErrors).push_back(message);
        }
        return read;
    }

    DeclarativeUI::SShared mShared;
    ::Talvesk::Test::TempDir mPresets{"kv-tuto-presets"};
};

// One row of the table: a folder tree, the tutorials expected from it in reading order, the
// expected errors and an optional closer look at the result.
struct Case
{
    const char* mWhat;
    // Path below the tutorial folder, mapped to the file's text. The map sorts by path, so the
    // order in which a case lists its files has no effect.
    std::map<std::string, std::string> mFiles;
    std::vector<std::string> mAccepted;
    // Each expected error line starts with one of these, in order.
    std::vector<std::string> mErrors;
    // Left null when the names and errors already say everything.
    std::function<void(const Read&)> mCheck;
};

TEST_F(TutoFilesTest, TreeOfFilesAsATable)
{
    // A set with one valid parameter, so the cases that use it turn on where the set stands and
    // not on its content.
    const std::string kSetParam = "<set><multiple_params param=\"Cutoff\" title=\"SetToMapped:440\"/></set>";
    const std::vector<Case> cases = {
        {"empty folder: nothing, only the notice", {}, {}, {},
         [](const Read& inRead) { EXPECT_EQ(inRead.mNotices, std::vector<std::string>{"Parsing tutorials"}); }},
        {"order by name across sub-folders, category inherited from the file read before",
         {{"z/b.xml", Root(Screen())}, {"a.xml", Root("<category title=\"Basics\"/>" + Screen())},
          {"c.txt", Root(Screen())}},
         {"a", "b"},
         {},
         [](const Read& inRead) {
             // The title comes from a.xml itself; b has no category element and takes over the one
             // in force when it is read after a. The .txt file is not read at all.
             EXPECT_EQ(inRead.Find("a")->mCategory, "Basics");
             EXPECT_EQ(inRead.Find("b")->mCategory, "Basics");
             EXPECT_TRUE(inRead.mOutput.mHasCategories);
         }},
        {"no category anywhere: Main Panel",
         {{"b.xml", Root(Screen())}, {"a.xml", Root(Screen())}},
         {"a", "b"},
         {},
         [](const Read& inRead) {
             EXPECT_EQ(inRead.Find("a")->mCategory, "Main Panel");
             EXPECT_EQ(inRead.Find("b")->mCategory, "Main Panel");
             // "Main Panel" is only the fallback name and does not count as a category found in
             // the files.
             EXPECT_FALSE(inRead.mOutput.mHasCategories);
         }},
        {"top-level element not rootnode: nothing, no message",
         {{"a.xml", "<other>" + Screen() + "</other>"}}, {}, {}, nullptr},
        {"set, set, screen: the second set reported, the screen still read",
         {{"a.xml", Root(kSetParam + kSetParam + Screen("title=\"T1\""))}},
         {},
         {"Tutorials - The node 'Set' isn't followed by a node 'Screen'a"},
         nullptr},
        {"a set as last element adds a last step with an empty screen",
         {{"a.xml", Root(Screen() + kSetParam)}},
         {"a"},
         {},
         [](const Read& inRead) {
             const TutoData& data = *inRead.Find("a");
             // Step 0 is the screen and step 1 the trailing set, whose screen keeps its default
             // values. The size is asserted first because the next lines index step 1.
             ASSERT_EQ(data.mSteps.size(), 2u);
             EXPECT_EQ(data.mSteps[1].mParams.size(), 1u);
             EXPECT_TRUE(data.mSteps[1].mScreen.mTitle.empty());
         }},
        {"screen without cond read fully, then rejected",
         {{"a.xml", Root("<screen title=\"First\"/>")}},
         {},
         {"Tutorials - No condition has been specified to go to the next step : First a"},
         nullptr},
        {"unknown condition drops the screen and rejects",
         {{"a.xml", Root("<screen cond=\"later\"/>")}},
         {},
         {"Tutorials - The specified condition is unknownlater a"},
         nullptr},
        {"a condition is compared with case: Next is unknown",
         {{"a.xml", Root("<screen cond=\"Next\"/>")}},
         {},
         {"Tutorials - The specified condition is unknownNext a"},
         nullptr},
        {"an empty condition is known (no next step), unlike no condition at all",
         {{"a.xml", Root("<screen cond=\"\" title=\"Empty\"/>")}},
         {},
         {"Tutorials - No condition has been specified to go to the next step : Empty a"},
         nullptr},
        {"skip 1 (also through a constant) removes the element silently; skip 0 keeps it",
         {{"a.xml", Root("<screen skip=\"1\" cond=\"bad\"/><screen skip=\"SKIP_IT\"/>" +
                         Screen("skip=\"0\" title=\"Kept\""))}},
         {"a"},
         {},
         [](const Read& inRead) {
             // The first screen has an unknown condition and the second none, so either would
             // reject the tutorial if it were read. A single step shows that they leave no empty
             // step behind either.
             ASSERT_EQ(inRead.Find("a")->mSteps.size(), 1u);
             EXPECT_EQ(inRead.Find("a")->mSteps[0].mScreen.mTitle, "Kept");
         }},
        {"screen texts in order: title, text, bodies; hidden body passed over; constants",
         {{"a.xml",
           Root(Screen("title=\"${PANEL}\" text=\"${PANEL} as written\"",
                       "<body style=\"header\" text=\"${PANEL}\"/><body style=\"tips\" text=\"x\" hide=\"1\"/>"
                       "<body style=\"image\" path=\"pics/a.png\"/>"))}},
         {"a"},
         {},
         [](const Read& inRead) {
             const TutoScreen& screen = inRead.Find("a")->mSteps[0].mScreen;
             EXPECT_EQ(screen.mTitle, "Filter Panel");
             // The numbers are style ids: 0 for the title attribute, 2 for the text attribute, 1
             // for the header body and 8 for the image, whose text is its path. Constants are
             // replaced in the title and in the body text, but the text attribute stays as
             // written. The hidden tips body leaves no entry.
             const std::vector<TutoText> expected = {{0, "Filter Panel"},
                                                     {2, "${PANEL} as written"},
                                                     {1, "Filter Panel"},
                                                     {8, "pics/a.png"}};
             EXPECT_EQ(screen.mTexts, expected);
         }},
        {"unknown style rejects", {{"a.xml", Root(Screen({}, "<body style=\"huge\" text=\"x\"/>"))}}, {},
         {"Tutorials - Style doesn't exists  : huge a"}, nullptr},
        {"zones: hidden left out, offset-y only with a parent",
         {{"a.xml", Root(Screen({}, "<zone id=\"1\" x=\"10\" y=\"20px\" w=\"30\" h=\"40\" offset-y=\"9\"/>"
                                    "<zone x=\"1\" y=\"1\" w=\"1\" h=\"1\" hide=\"1\"/>"
                                    "<zone x=\"5\" y=\"6\" w=\"7\" h=\"abc\" parent=\"Panel\" offset-y=\"-12\"/>"))}},
         {"a"},
         {},
         [](const Read& inRead) {
             const auto& zones = inRead.Find("a")->mSteps[0].mScreen.mZones;
             // Three zones are written and the hidden one is dropped, so index 1 is the third
             // element.
             ASSERT_EQ(zones.size(), 2u);
             EXPECT_EQ(zones[0].mId, "1");
             // Trailing letters after a number are ignored: "20px" gives 20.
             EXPECT_EQ(zones[0].mRect, juce::Rectangle<int>(10, 20, 30, 40));
             // The zone asks for 9 but names no parent, so the offset stays 0.
             EXPECT_EQ(zones[0].mOffsetY, 0);
             // A height that does not start with a number, "abc", gives 0 and does not reject the
             // zone.
             EXPECT_EQ(zones[1].mRect, juce::Rectangle<int>(5, 6, 7, 0));
             EXPECT_EQ(zones[1].mParent, "Panel");
             EXPECT_EQ(zones[1].mOffsetY, -12);
         }},
        {"zone without h stops the zones and rejects",
         {{"a.xml", Root(Screen("title=\"S\"", "<zone x=\"1\" y=\"1\" w=\"1\"/>"))}},
         {},
         {"Tutorials - A zone is missing a mandatory argument for step S a"},
         nullptr},
        {"tooltips: line breaks, with and without position, second placeless one rejects",
         {{"a.xml", Root(Screen({}, "<tooltip id=\"1\" text=\"one\\ntwo\" x=\"3\" y=\"4\" w=\"50\"/>"
                                    "<tooltip id=\"1\" text=\"free\" x=\"3\"/>"))},
          {"b.xml", Root(Screen({}, "<tooltip id=\"1\" text=\"a\"/><tooltip id=\"1\" text=\"b\"/>"))}},
         {"a"},
         {"Tutorials - This tooltip already has empty coords b b"},
         [](const Read& inRead) {
             const auto& tips = inRead.Find("a")->mSteps[0].mScreen.mTooltips.at("1");
             // Tooltips with the same id share one list in document order. One of them may lack a
             // position; a second such one, as in b.xml, rejects the tutorial.
             ASSERT_EQ(tips.size(), 2u);
             // The attribute holds a backslash followed by n, which the reader turns into a real
             // line break.
             EXPECT_EQ(tips[0].mText, "one\ntwo");
             // No h is given, and the height becomes 1.
             EXPECT_EQ(tips[0].mRect, juce::Rectangle<int>(3, 4, 50, 1));
             EXPECT_FALSE(tips[0].mNoCoords);
             // An x alone is not a position: the tooltip counts as placeless and its rectangle
             // stays empty.
             EXPECT_TRUE(tips[1].mNoCoords);
             EXPECT_TRUE(tips[1].mRect.isEmpty());
         }},
        {"tooltip without text rejects",
         {{"a.xml", Root(Screen("title=\"S\"", "<tooltip id=\"1\"/>"))}},
         {},
         {"Tutorials - A tooltip is missing a mandatory argument for step S a"},
         nullptr},
        {"parameter settings: SetToMapped, plain value, name only; signals of set and screen",
         {{"a.xml",
           Root("<set><multiple_params param=\"Cutoff\" title=\"SetToMapped:440\"/>"
                "<multiple_params param=\"Volume\" title=\"Other:0.5\"/>"
                "<multiple_params param=\"Mode\" title=\"Mode\"/>"
                "<multiple_params param=\"Volume\" title=\"SetToMappedX:2\"/>"
                "<signal dest=\"Knob\" slot=\"Set\" value=\"1|2\"/></set>" +
                Screen({}, "<signal dest=\"${PANEL}\" slot=\"Show\"/>"))}},
         {"a"},
         {},
         [](const Read& inRead) {
             const TutoStep& step = inRead.Find("a")->mSteps[0];
             // Four settings are written but three are kept: "SetToMappedX:2" adds no setting to
             // the step.
             ASSERT_EQ(step.mParams.size(), 3u);
             EXPECT_EQ(step.mParams[0].mParamId, 12);
             // The number after the colon is the value, and the word SetToMapped before it marks
             // it as mapped. "Other:0.5" below gives 0.5 unmapped.
             EXPECT_FLOAT_EQ(step.mParams[0].mValue, 440.0f);
             EXPECT_TRUE(step.mParams[0].mMapped);
             EXPECT_FLOAT_EQ(step.mParams[1].mValue, 0.5f);
             EXPECT_FALSE(step.mParams[1].mMapped);
             EXPECT_FALSE(step.mParams[2].mMapped);
             // The ids are listed for each setting in document order, with repeats: Volume (3)
             // appears twice, the second time for the setting that the step itself did not keep.
             EXPECT_EQ(inRead.mOutput.mParams, (std::vector<int32_t>{12, 3, 40, 3}));
             // The signals of the set come before those of the screen that follows it, and a
             // signal without a value attribute has an empty string.
             ASSERT_EQ(step.mSignals.size(), 2u);
             EXPECT_EQ(step.mSignals[0].mDest, "Knob");
             EXPECT_EQ(step.mSignals[0].mValue, "1|2");
             EXPECT_EQ(step.mSignals[1].mDest, "Filter Panel");
             EXPECT_EQ(step.mSignals[1].mValue, "");
         }},
        {"news tutorial: the last one read wins",
         {{"a.xml", Root(Screen("is-news-tuto=\"true\""))},
          {"b.xml", Root(Screen("is-news-tuto=\"1\""))},
          {"c.xml", Root(Screen("is-news-tuto=\"false\""))}},
         {"a", "b", "c"},
         {},
         [](const Read& inRead) { EXPECT_EQ(inRead.mOutput.mNewsTutoName, "b"); }},
        {"preset: relative to the presets root with one separator, or a path of its own",
         {{"a.xml", Root(Screen("preset=\"Factory/Init.kvpreset\""))},
          {"b.xml", Root(Screen("preset=\"Factory/Missing.kvpreset\""))}},
         {"a"},
         {"Tutorials - Preset not found  : Factory/Missing.kvpreset b"},
         [](const Read& inRead) { EXPECT_EQ(inRead.Find("a")->mSteps[0].mPreset, "Factory/Init.kvpreset"); }},
        {"one file's exception rejects only that tutorial",
         {{"a.xml", Root(Screen({}, "<body style=\"body\"/>"))},
          {"b.xml", Root("<set><multiple_params param=\"Unknown\" title=\"x:1\"/></set>" + Screen())},
          {"c.xml", Root(Screen({}, "<zone x=\"1\" y=\"1\" w=\"1\" h=\"1\" parent=\"P\" offset-y=\"up\"/>"))},
          {"d.xml", Root(Screen("is-news-tuto=\"yes\""))},
          {"e.xml", Root(Screen())}},
         {"e"},
         {"Tutorials - Tutorial rejected a: Attribute (text) required not defined",
          "Tutorials - Tutorial rejected b: Param id not found Unknown", "Tutorials - Tutorial rejected c",
          "Tutorials - Tutorial rejected d"},
         nullptr},
        {"malformed XML: logged, the others read",
         {{"a.xml", "<rootnode><screen cond=\"next\">"}, {"b.xml", Root(Screen())}},
         {"b"},
         {"Tutorials - Error parsing the XML document a\n"},
         nullptr},
    };
    for (const Case& c : cases)
    {
        // Names the row in failure output, since all rows share the same assertions.
        SCOPED_TRACE(c.mWhat);
        const Read read = ReadTree(c.mFiles);
        // Compares order as well as content, so a change in sorting fails here.
        EXPECT_EQ(read.Names(), c.mAccepted);
        // A different number of errors ends the whole test, which keeps the indexing below in
        // range; the first message is printed when there is one.
        ASSERT_EQ(read.mErrors.size(), c.mErrors.size()) << (read.mErrors.empty() ? "" : read.mErrors[0]);
        // rfind with position 0 can match only at the start, so this is a prefix test. A row can
        // thus give "Tutorials - Tutorial rejected c" and leave out the exception text after it.
        for (size_t i = 0; i < c.mErrors.size(); ++i)
            EXPECT_EQ(read.mErrors[i].rfind(c.mErrors[i], 0), 0u) << read.mErrors[i];
        // Calling an empty std::function would throw, so rows without a check are skipped.
        if (c.mCheck)
            c.mCheck(read);
    }
}

TEST_F(TutoFilesTest, FilesAreListedOnceAndSortedByNameThenPath)
{
    ::Talvesk::Test::TempDir dir("kv-tuto-list");
    // Two files share the name x, so only their paths can decide the order between them.
    dir.WriteFile("b/x.xml", "");
    dir.WriteFile("a/x.xml", "");
    dir.WriteFile("w.xml", "");
    dir.WriteFile("v.XML", "");
    std::vector<TutoFile> files = SortedTutoFiles(dir.Path().string());
    // v.XML is left out: the extension is compared with case.
    ASSERT_EQ(files.size(), 3u);
    // The name decides before the path: sorted by path alone, a/x.xml would come ahead of w.xml.
    EXPECT_EQ(files[0].mName, "w");
    EXPECT_EQ(files[1].mName, "x");
    EXPECT_EQ(files[1].mPath, (dir.Path() / "a/x.xml").string());
    EXPECT_EQ(files[2].mPath, (dir.Path() / "b/x.xml").string());
    // The vector already holds these three files, and collecting the same folder again adds none
    // of them twice.
    CollectTutoFiles(dir.Path().string(), files);
    EXPECT_EQ(files.size(), 3u);
    // A missing folder, a path to a file and an empty path each give an empty list and no
    // exception.
    EXPECT_TRUE(SortedTutoFiles((dir.Path() / "none").string()).empty());
    EXPECT_TRUE(SortedTutoFiles((dir.Path() / "w.xml").string()).empty());
    EXPECT_TRUE(SortedTutoFiles("").empty());
}

TEST(TutoTextStyles, NamesAndIds)
{
    EXPECT_EQ(TextStyleFromName("title"), 0);
    EXPECT_EQ(TextStyleFromName("image"), 8);
    EXPECT_EQ(TextStyleFromName("above-header"), 10);
    // Names are compared with case, and an unknown one gives -1, which the reader's unknown style
    // case turns into a rejection.
    EXPECT_EQ(TextStyleFromName("Title"), -1);
    EXPECT_EQ(TextStyleName(9), "maintitle");
    // The ids run from 0 to 10. Unlike the lookup by name, an id just outside either end throws.
    EXPECT_THROW(TextStyleName(11), std::out_of_range);
    EXPECT_THROW(TextStyleName(-1), std::out_of_range);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Tutorials
