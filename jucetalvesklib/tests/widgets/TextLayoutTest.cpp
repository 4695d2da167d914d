/*
 * Checks how a description of styled text becomes runs, then an attributed string, then a laid-out
 * component. The early tests call the static functions directly: a parsed XML tree and a scripted
 * context go into the parser, and the resulting runs are compared or passed on to the string
 * builder. The last two tests build the real component through the builder rig and read back its
 * runs and its glyph layout. The XML trees have to outlive the contexts and parse calls that point
 * into them.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLParse.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/TextLayout.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// Constants "${NAME}" from a map, parameter names to ids, colours as hexadecimal ARGB.
class ScriptedContext : public TextLayout::Context
{
public:
    // The search restarts at the front after each replacement, so a value must not contain its own
    // key. "${NAME}: " becomes "Cutoff: ", and a name missing from the map stays in the text as
    // written.
    std::string ExpandConstants(const std::string& inText) override
    {
        std::string text = inText;
        for (const auto& [name, value] : mConstants)
        {
            const std::string key = "${" + name + "}";
            for (size_t at = text.find(key); at != std::string::npos; at = text.find(key))
                text.replace(at, key.size(), value);
        }
        return text;
    }
    // An unknown name throws std::out_of_range from at(), so a mistyped parameter in a test fails
    // instead of yielding an id.
    int32_t ResolveParam(const std::string& inName) override { return mParams.at(inName); }
    // Null stands for a style that doesn't exist; the "none" case further down depends on it.
    const rapidxml::xml_node<char>* FindStyle(const std::string& inName) override
    {
        const auto found = mStyles.find(inName);
        return found == mStyles.end() ? nullptr : found->second;
    }
    float EvaluateExpression(const std::string& inExpression) override { return std::stof(inExpression); }
    uint32_t ParseColour(const std::string& inText) override
    {
        return static_cast<uint32_t>(std::stoul(inText, nullptr, 16));
    }

    std::map<std::string, std::string> mConstants{{"NAME", "Cutoff"}};
    std::map<std::string, int32_t> mParams{{"Filter1Cutoff", 41}, {"Filter1Reso", 42}};
    // Borrowed nodes: the Document they come from must live as long as this context is used.
    std::map<std::string, const rapidxml::xml_node<char>*> mStyles;
};

// Keeps the text and its parsed tree together, because rapidxml nodes point into the character
// buffer instead of copying names and values.
struct Document
{
    // The text is moved into the member before the body runs, so the parse works on the buffer
    // that stays alive, not on the parameter.
    explicit Document(std::string inText) : mText(std::move(inText))
    {
        xml_tools::ParseInPlace(mDocument, mText, false);
    }
    // Dereferences the first node unchecked, so the text must hold a root element.
    const rapidxml::xml_node<char>& Root() const { return *mDocument.first_node(); }
    std::string mText;
    rapidxml::xml_document<char> mDocument;
};

TEST(TextLayoutTest, TextNormalisation)
{
    struct Case
    {
        const char* mIn;
        const char* mOut;
    };
    // Text without a line feed passes unchanged, double and trailing blanks included. Otherwise
    // the line feeds go, together with the indentation that follows them.
    const Case cases[] = {
        {"kept  as it is ", "kept  as it is "},
        {"Hello \n      world", "Hello world"},     // the blank ending a line survives
        {"Hello\n      world", "Helloworld"},       // without it the words are joined
        {"   lead\n  next", "   leadnext"},         // leading spaces kept once
        {"a\n\n\tb\n", "ab"},                       // empty pieces, tabs, a final line feed
        {"\n  x", "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextLayout::NormaliseText(c.mIn), c.mOut) << c.mIn;
}

TEST(TextLayoutTest, RunsStylesAndParameters)
{
    Document doc(R"(<text-layout><content>${NAME}: <param param="Filter1Cutoff"/><br/><br/>)"
                 R"(<font text-color="FF112233" fontsize="12">big <font font="Mono">mono</font> back</font>)"
                 R"( plain <param param="Filter1Reso"/></content><content>two</content></text-layout>)");
    ScriptedContext context;
    const auto parsed = TextLayout::Parse(doc.Root(), context);
    // Ids stand in order of appearance. A run stores an index into this list, so index 0 means id
    // 41 and index 1 means id 42.
    EXPECT_EQ(parsed.mParamIds, (std::vector<int32_t>{41, 42}));
    struct Expected
    {
        const char* mText;
        // -1 marks a run with text of its own; a parameter run has an index from 0 and an empty
        // text.
        int32_t mParam;
        // An empty optional means that the run sets nothing here and leaves the value to the
        // defaults.
        std::optional<uint32_t> mColour;
        std::optional<std::string> mFont;
        std::optional<float> mSize;
    };
    const Expected expected[] = {
        {"Cutoff: ", -1, {}, {}, {}},
        {"", 0, {}, {}, {}},
        {"\n", -1, {}, {}, {}},
        {"\n", -1, {}, {}, {}},
        {"big ", -1, 0xFF112233u, {}, 12.f},
        {"mono", -1, 0xFF112233u, "Mono", 12.f},  // the inner font overrides only its font
        {" back", -1, 0xFF112233u, {}, 12.f},      // the outer style again
        {" plain ", -1, {}, {}, {}},
        {"", 1, {}, {}, {}},
        {"two", -1, {}, {}, {}},                   // each content starts from the default style
    };
    // Fatal on a mismatch, because the loop indexes the runs by the expected count.
    ASSERT_EQ(parsed.mRuns.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(i);
        const auto& run = parsed.mRuns[i];
        EXPECT_EQ(run.mText, expected[i].mText);
        EXPECT_EQ(run.mParamIndex, expected[i].mParam);
        EXPECT_EQ(run.mStyle.mColour, expected[i].mColour);
        EXPECT_EQ(run.mStyle.mFont, expected[i].mFont);
        EXPECT_EQ(run.mStyle.mFontSize, expected[i].mSize);
    }
}

TEST(TextLayoutTest, FontAttributesFromTheNamedStyle)
{
    Document styles(R"(<styles><s1 fontsize="20" text-color="FF00FF00"/><s2 font="Serif"/></styles>)");
    Document doc(R"(<t><content><font style="s1" fontsize="9">a</font>)"
                 R"(<font predefined-style="s2">b</font><font style="none" predefined-style="s2">c</font></content></t>)");
    ScriptedContext context;
    // Registered before the parse, which looks the names up through FindStyle.
    context.mStyles["s1"] = styles.Root().first_node("s1");
    context.mStyles["s2"] = styles.Root().first_node("s2");
    const auto parsed = TextLayout::Parse(doc.Root(), context);
    ASSERT_EQ(parsed.mRuns.size(), 3u);
    EXPECT_EQ(parsed.mRuns[0].mStyle.mFontSize, 9.f);  // the element's own wins
    EXPECT_EQ(parsed.mRuns[0].mStyle.mColour, 0xFF00FF00u);
    EXPECT_EQ(parsed.mRuns[1].mStyle.mFont, "Serif");
    // "style" is looked at before "predefined-style", even when it names nothing.
    EXPECT_FALSE(parsed.mRuns[2].mStyle.mFont.has_value());
}

TEST(TextLayoutTest, PointSizes)
{
    TextLayout::Style sized;
    sized.mFontSize = 12.f;
    // The arguments are the style, the default size in points and the zoom. A size set by the
    // style is multiplied by the zoom: 12 x 2 = 24.
    EXPECT_FLOAT_EQ(TextLayout::PointSize(sized, 16.f, 2.f), 24.f);
    EXPECT_FLOAT_EQ(TextLayout::PointSize(sized, 16.f, 1.f), 12.f);
    // Without a size of its own the style takes the default as it stands: 16 at zoom 2 stays 16,
    // not 32.
    EXPECT_FLOAT_EQ(TextLayout::PointSize(TextLayout::Style{}, 16.f, 2.f), 16.f);
}

TEST(TextLayoutTest, TheStringCarriesEachRunsFontColourAndValue)
{
    Document doc(R"(<t><content>Cut <param param="Filter1Cutoff"/><br/>)"
                 R"(<font fontsize="12" text-color="FF0000FF" font="Mono">z</font></content></t>)");
    ScriptedContext context;
    const auto parsed = TextLayout::Parse(doc.Root(), context);
    TextLayout::Defaults defaults;
    defaults.mColour = juce::Colour(0xFFFFFFFFu);
    defaults.mFont = juce::Font(20.f);
    defaults.mJustification = juce::Justification::centredLeft;
    defaults.mZoom = 2.f;
    // Read from the font instead of written as 20, since a JUCE font height and its size in points
    // are different measures.
    const float defaultPoints = defaults.mFont.getHeightInPoints();
    std::string asked;
    // The second argument holds the parameter texts by run index, so "440 Hz" fills the run with
    // index 0. The callback supplies fonts by name; its height of 10 doesn't survive, as the run's
    // own size decides.
    const auto text = TextLayout::BuildString(parsed.mRuns, {"440 Hz"}, defaults, [&](const std::string& inName) {
        asked = inName;
        return juce::Font(10.f);
    });
    EXPECT_EQ(text.getText(), juce::String("Cut 440 Hz\nz"));
    EXPECT_EQ(asked, "Mono");
    EXPECT_EQ(text.getJustification(), juce::Justification(juce::Justification::centredLeft));
    EXPECT_EQ(text.getWordWrap(), juce::AttributedString::byWord);
    EXPECT_FLOAT_EQ(text.getLineSpacing(), 0.f);
    // The three runs in the default style make one attribute (the string merges equal neighbours).
    ASSERT_EQ(text.getNumAttributes(), 2);
    {
        const auto& attribute = text.getAttribute(0);
        // "Cut " has 4 characters, "440 Hz" 6 and the line feed 1, which makes 11; the end is
        // exclusive, so "z" at position 11 starts the next attribute.
        EXPECT_EQ(attribute.range, juce::Range<int>(0, 11));
        EXPECT_NEAR(attribute.font.getHeightInPoints(), defaultPoints, 1e-3f);
        EXPECT_EQ(attribute.colour, juce::Colour(0xFFFFFFFFu));
    }
    const auto& sized = text.getAttribute(1);
    // 12 points at zoom 2.
    EXPECT_NEAR(sized.font.getHeightInPoints(), 24.f, 1e-3f);
    EXPECT_EQ(sized.colour, juce::Colour(0xFF0000FFu));
}

TEST(TextLayoutTest, MalformedContentIsRefused)
{
    struct Case
    {
        const char* mXml;
        const char* mMessage;
    };
    // Plain text counts as a child node too: the "v" inside param is refused, and the message
    // shows its value because a text node has no name.
    const Case cases[] = {
        {"<t><content><b>x</b></content></t>", "[TextLayout] found unknown node b !"},
        {"<t><content><font><i/></font></content></t>", "[TextLayout] found unknown node i !"},
        {"<t><content><br><x/></br></content></t>", "[TextLayout] node br can't have child nodes ! (Found x)"},
        {"<t><content><param param=\"Filter1Reso\">v</param></content></t>",
         "[TextLayout] node param can't have child nodes ! (Found v)"},
        {"<t><content><param/></content></t>", "Attribute (param) required not defined"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mXml);
        Document doc(c.mXml);
        ScriptedContext context;
        try
        {
            TextLayout::Parse(doc.Root(), context);
            ADD_FAILURE() << "no exception";
        }
        catch (const CException& inError)
        {
            // Searched as a part of the message, so the exception may add text around it.
            EXPECT_NE(std::string(inError.what()).find(c.mMessage), std::string::npos) << inError.what();
        }
    }
}

// The component built from a description: its runs wrap in the text area, a parameter run shows
// the parameter's current text and follows its changes, a sized run scales with the zoom.
// Contents written with a loop or a template read as the same contents written out.
TEST(TextLayoutTest, LoopsAndTemplatesAmongTheContentsExpand)
{
    // Declared first so that it is destroyed last, after the rig and the components in it.
    juce::ScopedJuceInitialiser_GUI gui;
    RegisterWidgets();
    const std::string templates =
        "<templates><template id=\"line\"><attribute name=\"WORD\" type=\"string\"/>"
        "<content>${WORD}<br/></content></template></templates>";
    // The loop's upper bound is included: from 0 to 1 gives w0 and w1.
    const std::string forms[] = {
        "<content>w0<br/></content><content>w1<br/></content>",
        "<template:line WORD=\"w0\"/><template:line WORD=\"w1\"/>",
        "<for src=\"i\" from=\"0\" to=\"1\"><content>w${i}<br/></content></for>",
    };
    for (const std::string& contents : forms)
    {
        SCOPED_TRACE(contents);
        // A fresh rig for each form, so that "Info" can only be found in the tree just built.
        DeclarativeUI::UIBuilderRig rig;
        ASSERT_TRUE(rig.BuildText("<rootnode syntax_version=\"2\">" + templates +
                                  DeclarativeUI::Components("<text-layout title=\"Info\" x=\"0\" y=\"0\" w=\"300\" "
                                                            "h=\"100\">" + contents + "</text-layout>") +
                                  "</rootnode>"))
            << rig.mBuilder->GetLastError();
        auto* layout = dynamic_cast<TextLayout*>(rig.Find("Info"));
        ASSERT_NE(layout, nullptr);
        std::vector<std::string> texts;
        for (const TextLayout::Run& run : layout->GetRuns())
            texts.push_back(run.mText);
        // Each content yields two runs, its text and the line feed from br.
        EXPECT_EQ(texts, (std::vector<std::string>{"w0", "\n", "w1", "\n"}));
    }
}

TEST(TextLayoutTest, TheBuiltComponentLaysOutItsRunsAndFollowsItsParameter)
{
    juce::ScopedJuceInitialiser_GUI gui;
    RegisterWidgets();
    DeclarativeUI::UIBuilderRig rig;
    rig.mGenerator.mParams[7] = {"Shape", {"Low", "Highest"}, 0, 0.0f};
    const bool built = rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<text-layout title=\"Info\" x=\"0\" y=\"0\" w=\"300\" h=\"100\" text-fontsize=\"10\">"
        "<content>Shape: <param param=\"Shape\"/><br/><font fontsize=\"12\">big</font></content>"
        "</text-layout>")));
    ASSERT_TRUE(built) << rig.mBuilder->GetLastError();
    auto* layout = dynamic_cast<TextLayout*>(rig.Find("Info"));
    ASSERT_NE(layout, nullptr);
    // The runs replace the component's own text.
    EXPECT_TRUE(layout->GetTextDrawable().GetText().empty());
    // Sums over the line's runs, since a single line can be split into several. The layout is
    // fetched anew on each call, so the count follows a rebuild.
    const auto glyphsOfLine = [&](int inLine)
    {
        int count = 0;
        for (const auto* run : layout->GetLayout().getLine(inLine).runs)
            count += run->glyphs.size();
        return count;
    };
    ASSERT_EQ(layout->GetLayout().getNumLines(), 2);
    const int before = glyphsOfLine(0);
    // Only a lower bound: the 9 characters leave out the blank, which may or may not get a glyph.
    EXPECT_GE(before, static_cast<int>(std::string("Shape:Low").size()));

    rig.mGenerator.mParams[7].mCurrentItem = 1;
    // The model was changed behind the component's back; this call makes it fetch the text again.
    layout->UpdateViewFromModel(7);
    // 7 letters replace 3, and comparing the difference cancels out whatever the blank
    // contributed.
    EXPECT_EQ(glyphsOfLine(0) - before, 4) << "\"Low\" became \"Highest\"";

    // The last run is "big", whose own size of 12 overrides the component's text-fontsize of 10.
    const auto pointsOfLastRun = [&]
    {
        const auto& line = layout->GetLayout().getLine(layout->GetLayout().getNumLines() - 1);
        return line.runs.getLast()->font.getHeightInPoints();
    };
    EXPECT_NEAR(pointsOfLastRun(), 12.f, 0.01f);
    RenderContext zoomed;
    zoomed.mZoom = 2.f;
    layout->SetRenderContext(&zoomed);
    // Lays the text out again under the new zoom, giving 12 x 2 = 24 points.
    layout->resized();
    EXPECT_NEAR(pointsOfLastRun(), 24.f, 0.01f);
    // The context is a local declared after the rig and dies before it, so the component must let
    // go of the pointer first.
    layout->SetRenderContext(nullptr);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
