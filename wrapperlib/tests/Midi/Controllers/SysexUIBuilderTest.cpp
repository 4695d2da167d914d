/*
 * Feeds small XML documents to the sysex browser builder and checks what comes out: the components
 * created, or the error lines logged. Built owns the toolkit, a holder component and the shared
 * state the builder fills; its Build wraps a body in the root element and its Names reads the
 * created titles back. The first two tests run tables of bodies, one for accepted documents and
 * one for refused ones, with a new Built for each body. The last test keeps one Built and drives
 * the created components to see their connections work.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testsupport/src/LogCapture.h"
#include "wrapperlib/src/Midi/Controllers/HardwareDisplay.h"
#include "wrapperlib/src/Midi/Controllers/SysexComponent.h"
#include "wrapperlib/src/Midi/Controllers/SysexShared.h"
#include "wrapperlib/src/Midi/Controllers/SysexUIBuilder.h"

namespace Talvesk::WrapperLib
{
namespace
{
// The shared state is given the holder's address, so the holder is declared, and thus constructed,
// before it and destroyed after it.
struct Built
{
    Built() : mHolder("Meltrix mk3"), mShared(nullptr, &mHolder) {}
    // inBody holds only what goes inside the root element. The general parse error quotes the name
    // test.xml, so the expected messages depend on it.
    bool Build(const std::string& inBody)
    {
        return SysexUIBuilder::BuildSysexBrowserFromXML(mShared, "<rootnode>" + inBody + "</rootnode>",
                                                        "test.xml");
    }
    std::vector<std::string> Names() const
    {
        // Keeps the iteration order of GetComponents. The tables compare whole vectors, so their
        // names must be listed in that order: the nested case expects c before its parent p.
        std::vector<std::string> names;
        for (const auto& entry : mShared.GetComponents())
            names.push_back(entry.first);
        return names;
    }
    // The components' refresh timers are the toolkit's, whose thread needs a message manager to
    // start; held for the case and shut down after the components, it leaves none behind.
    const juce::ScopedJuceInitialiser_GUI mToolkit;
    SysexComponent mHolder;
    SysexShared mShared;
};

TEST(SysexUIBuilder, ConstantsConditionsAndLoops)
{
    struct Case
    {
        const char* mLabel;
        std::string mBody;
        // The complete list of titles; one component too many fails just as a lacking one does.
        std::vector<std::string> mNames;
    };
    // Both conditions on IS_SOLVARRA leave their component out, as a value of 0 would. With that
    // 0, TWO is 2 and TWO - 1 is 1, which keeps its component. X is 1.9 and counts as 1, so the
    // plain condition and the one with positive_or_negative 1 both keep theirs, while X + 1 with
    // positive_or_negative 0 drops 'two'. The loop includes both ends: 1 to 3 gives three titles,
    // with K replaced inside slot_K.
    const Case cases[] = {
        {"no constants nor actions", "<syxcomponents><syxcomponent title='a'/></syxcomponents>",
         {"a"}},
        {"if IS_SOLVARRA skips",
         "<syxcomponents><if constant='IS_SOLVARRA'><syxcomponent title='a'/></if>"
         "<if constant='IS_SOLVARRA' positive_or_negative='1'><syxcomponent title='b'/></if>"
         "</syxcomponents>",
         {}},
        {"1.9 truncates to 1",
         "<constants><double name='X' value='1.9'/></constants><syxcomponents>"
         "<if constant='X'><syxcomponent title='kept'/></if>"
         "<if constant='X' positive_or_negative='1'><syxcomponent title='positive'/></if>"
         "<if constant='X + 1' positive_or_negative='0'><syxcomponent title='two'/></if>"
         "</syxcomponents>",
         {"kept", "positive"}},
        {"double uses earlier constants",
         "<constants><double name='TWO' value='IS_SOLVARRA + 2'/></constants><syxcomponents>"
         "<if constant='TWO - 1'><syxcomponent title='a'/></if></syxcomponents>",
         {"a"}},
        {"string constant in a title",
         "<constants><string name='PAGE' value='Presets'/></constants><syxcomponents>"
         "<syxcomponent title='PAGE'/></syxcomponents>",
         {"Presets"}},
        {"for of three", "<syxcomponents><for src='K' from='1' to='3'>"
                         "<syxcomponent title='slot_K'/></for></syxcomponents>",
         {"slot_1", "slot_2", "slot_3"}},
        {"nested components", "<syxcomponents><syxcomponent title='p'><syxcomponent title='c'/>"
                              "</syxcomponent></syxcomponents>",
         {"c", "p"}},
        {"unknown constant kind with a name is ignored",
         "<constants><thing name='T'/></constants><syxcomponents/>", {}},
    };
    for (const Case& c : cases)
    {
        // Titles such as 'a' recur between cases, and a title already present is an error, so no
        // state may carry over.
        Built built;
        EXPECT_TRUE(built.Build(c.mBody)) << c.mLabel;
        EXPECT_EQ(built.Names(), c.mNames) << c.mLabel;
        // IS_SOLVARRA is there even when the body has no constants element, so documents can name
        // it without defining it.
        EXPECT_TRUE(built.mShared.mDoubleConstants.count("IS_SOLVARRA")) << c.mLabel;
    }
}

TEST(SysexUIBuilder, EachErrorIsLoggedWithItsText)
{
    // One refused body and a text that its log must contain in exactly one line. A body may log
    // several lines: the zero step appears twice below, once for the general parse error and once
    // for the line naming the loop.
    struct Case
    {
        const char* mLabel;
        std::string mBody;
        std::string mMessage;
    };
    // Forty levels pass the limit of 32. Each level has its own title, n0 to n39, so the duplicate
    // check has nothing to report before the depth check.
    const std::string deep = [] {
        std::string open;
        std::string close;
        for (int i = 0; i < 40; ++i)
        {
            open += "<syxcomponent title='n" + std::to_string(i) + "'>";
            close += "</syxcomponent>";
        }
        return "<syxcomponents>" + open + close + "</syxcomponents>";
    }();
    // Nesting of one element, inDepth deep, around one component.
    const auto nested = [](const std::string& inOpen, const std::string& inClose, int inDepth)
    {
        std::string open;
        std::string close;
        for (int i = 0; i < inDepth; ++i)
        {
            // Each # becomes the level number, which makes titles and loop names differ per level.
            // The search can restart from the front because a number never brings in a new #. In
            // V#X the trailing X keeps the names apart: V1 would occur inside V10, but V1X does
            // not occur inside V10X.
            std::string level = inOpen;
            for (size_t at = level.find('#'); at != std::string::npos; at = level.find('#'))
                level.replace(at, 1, std::to_string(i));
            open += level;
            close += inClose;
        }
        return "<syxcomponents>" + open + "<syxcomponent title='leaf'/>" + close +
               "</syxcomponents>";
    };
    // A text of 1 MiB, read again by each pass of a loop; a list of 1 MiB (500 values), read
    // again by each pass of the loop around it; a constant of 64 KiB named 300 times.
    const std::string longText(1u << 20, 'x');
    // Each value starts with its own number, so no two are equal. The list comes to 1,001,889
    // bytes, so by itself it crosses 16,777,216 in the 17th outer pass, after some 8,000 inner
    // passes and well short of the limit of 100,000 passes.
    std::string longList;
    for (int i = 0; i < 500; ++i)
        longList += (i == 0 ? "" : ",") + std::to_string(i) + std::string(2000, 'v');
    // Naming A 300 times with nothing between turns into 300 * 65,536 = 19,660,800 bytes, past the
    // bound of 16,777,216; 256 names would land exactly on it.
    const std::string repeated(300, 'A');
    // The loop limits are separate: 0 to 1000000000 has 1000000001 values, refused for one loop
    // alone, while 1000 by 1000 passes the single-loop check and fails on the total of a million
    // passes. The tag syxcomponeoS differs in its last two letters only, and in a hash that
    // multiplies by 33 they weigh the same: 111 * 33 + 83 and 110 * 33 + 116 are both 3746. A
    // lookup by hash alone would take it for syxcomponent, so the full name has to be compared.
    const Case cases[] = {
        {"long text in a loop",
         "<syxcomponents><for src='K' from='1' to='100'><syxcomponent title='tK' text='" +
             longText + "'/></for></syxcomponents>",
         "[SYXML] More than 16777216 bytes of text read and resolved"},
        {"long loop list read by each outer pass",
         "<syxcomponents><for src='I' from='1' to='100'><for src='J' in='" + longList +
             "'/></for></syxcomponents>",
         "[SYXML] More than 16777216 bytes of text read and resolved at for"},
        {"a constant repeated past the bound",
         "<constants><string name='A' value='" + std::string(1u << 16, 'c') +
             "'/></constants><syxcomponents><syxcomponent title='t' text='" + repeated +
             "'/></syxcomponents>",
         "Text longer than 16777216 bytes once its constants are replaced"},
        {"components 100 deep", nested("<syxcomponent title='n#'>", "</syxcomponent>", 100),
         "[SYXML] Nesting deeper than 32 at syxcomponent"},
        {"loops 100 deep", nested("<for src='V#X' from='1' to='1'>", "</for>", 100),
         "[SYXML] Nesting deeper than 32 at for"},
        {"conditions 100 deep", nested("<if constant='1'>", "</if>", 100),
         "[SYXML] Nesting deeper than 32 at if"},
        {"fixed title in a loop",
         "<syxcomponents><for src='K' from='1' to='3'><syxcomponent title='same'/></for>"
         "</syxcomponents>",
         "[SYXML] Component same already found."},
        {"duplicate anywhere",
         "<syxcomponents><syxcomponent title='a'><syxcomponent title='b'/></syxcomponent>"
         "<syxcomponent title='b'/></syxcomponents>",
         "[SYXML] Component b already found."},
        {"no syxcomponents", "<constants/>", "Node (syxcomponents) required not defined "},
        {"xmlfile", "<constants><xmlfile name='x'/></constants><syxcomponents/>",
         "[SYXML] No support for xmlfile in constants node."},
        {"constant without name", "<constants><thing/></constants><syxcomponents/>",
         "Attribute (name) required not defined"},
        {"redefined double",
         "<constants><double name='A' value='1'/><double name='A' value='2'/></constants>"
         "<syxcomponents/>",
         "Double constant Aalready exists !"},
        {"unknown tag", "<syxcomponents><blinker title='x'/></syxcomponents>",
         "[SYXML] Cannot create component with tag blinker: tag not recognized"},
        {"unknown action", "<syxcomponents/><actions><fire title='t'/></actions>",
         "[SYXML] Unsupported action fire title = t"},
        {"unknown name in connect",
         "<syxcomponents><syxcomponent title='a'/></syxcomponents><actions>"
         "<connect signal='Shown' src='a' slot='ResetColor' dest='ghost'/></actions>",
         "[SYXML] 'ghost' not found in components and actions."},
        {"connect of unknown signal",
         "<syxcomponents><syxcomponent title='a'/><syxcomponent title='b'/></syxcomponents>"
         "<actions><connect signal='Nope' src='a' slot='ResetColor' dest='b'/></actions>",
         "[SYXML] Cannot connect signal Nope from component  (a) to slot ResetColor for "
         "component (b)"},
        {"signal without src",
         "<syxcomponents/><actions><connect signal='Shown' slot='x' dest='y'/></actions>",
         "connect: can't have attribute signal without attribute src."},
        {"multi_connect bad child",
         "<syxcomponents/><actions><multi_connect signal='s' slot='t'><from name='a'/>"
         "</multi_connect></actions>",
         "[SYXML][multi_connect] Unknown node from, or missing name attribute"},
        {"multi_connect without destinations",
         "<syxcomponents/><actions><multi_connect signal='s' slot='t'><src name='a'/>"
         "</multi_connect></actions>",
         "[SYXML][multi_connect] Missing sources or destinations"},
        {"zero step", "<syxcomponents><for src='K' from='1' to='3' inc='0'/></syxcomponents>",
         "[SYXML] Error on parse file test.xml"},
        {"zero step names the loop",
         "<syxcomponents><for src='K' from='1' to='3' inc='0'/></syxcomponents>",
         "<for>: src needs a positive 'inc' (got 0)."},
        {"a tag whose hash is a listed tag's",
         "<syxcomponents><syxcomponeoS title='x'/></syxcomponents>",
         "[SYXML] Cannot create component with tag syxcomponeoS: tag not recognized"},
        {"huge empty loop",
         "<syxcomponents><for src='K' from='0' to='1000000000'/></syxcomponents>",
         "src has too many values (1000000001, max 100000)"},
        {"nested loops multiply",
         "<syxcomponents><for src='I' from='1' to='1000'><for src='J' from='1' to='1000'>"
         "</for></for></syxcomponents>",
         "[SYXML] Too many elements and loop passes (max 100000) at for"},
        {"too deep", deep, "[SYXML] Nesting deeper than 32 at syxcomponent"},
        {"bad hide", "<syxcomponents><syxcomponent title='a' hide='yes'/></syxcomponents>",
         "hide is not a number: yes"},
        {"bad colour", "<syxcomponents><syxcomponent title='a' color='nocolour'/></syxcomponents>",
         "[SYXML] Error on parse file test.xml"},
        {"malformed XML", "<syxcomponents><syxcomponent title='a'></syxcomponents>",
         "[SYXML] Error on parse file test.xml"},
    };
    // The colliding tag of the fixture above.
    static_assert(Djb2Hash("syxcomponeoS") == Djb2Hash("syxcomponent"));
    for (const Case& c : cases)
    {
        ::Talvesk::Test::LogCapture log("controllers error\n");
        // Created after the capture and destroyed before it, so lines logged while it is built,
        // filled or torn down all fall within the capture's lifetime.
        Built built;
        EXPECT_FALSE(built.Build(c.mBody)) << c.mLabel;
        const auto lines = log.Matching(c.mMessage);
        // Exactly one match: an error logged a second time by an outer level fails as well. A
        // mismatch prints the captured lines.
        EXPECT_EQ(lines.size(), 1u) << c.mLabel << ": " << ::testing::PrintToString(log.Lines());
    }

    ::Talvesk::Test::LogCapture log("controllers error\n");
    // Build would add the root element, so a document with another root has to go to the builder
    // directly. Both failures below use the same shared state, and each logs its own kind of line:
    // one for the document, one for the file.
    SysexComponent holder("h");
    SysexShared shared(nullptr, &holder);
    EXPECT_FALSE(SysexUIBuilder::BuildSysexBrowserFromXML(shared, "<other/>", "x.xml"));
    EXPECT_EQ(log.Matching(" Error on opening XML document x.xml").size(), 1u);
    EXPECT_FALSE(SysexUIBuilder::BuildSysexBrowserFromFile(shared, "/nonexistent/file.xml"));
    EXPECT_EQ(log.Matching(": [SYXML] File error: ").size(), 1u);
}

TEST(SysexUIBuilder, ConnectionsReachLaterComponentsAndSkipSelfPairs)
{
    Built built;
    // Two sources and two destinations make four pairs: a-b, a-c, b-b and b-c. The second actions
    // element sits inside the first, and its connect must resolve too. ASSERT stops the test on
    // failure, because the lookups below dereference their results.
    ASSERT_TRUE(built.Build(
        "<syxcomponents><syxcomponent title='a'/><syxcomponent title='b'/>"
        "<syxcomponent title='c' hide='1'/></syxcomponents>"
        "<actions><multi_connect signal='VisibilityChanged' slot='ShowComponent'>"
        "<src name='a'/><src name='b'/><dest name='b'/><dest name='c'/></multi_connect>"
        "<actions><connect signal='Hidden' src='c' slot='ResetColor' dest='a'/></actions>"
        "</actions>"));
    SysexComponent& a = *built.mShared.FindComponent("a");
    SysexComponent& b = *built.mShared.FindComponent("b");
    SysexComponent& c = *built.mShared.FindComponent("c");
    // hide='1' leaves c hidden from the start, so finding it hidden after a is hidden proves
    // nothing by itself; the later show of a is what tells that the signal reaches c.
    EXPECT_FALSE(c.IsVisible());
    // a-b and a-c: hiding a hides b and c (b-b is skipped, b-c follows b).
    a.SetVisible(false);
    EXPECT_FALSE(b.IsVisible());
    EXPECT_FALSE(c.IsVisible());
    a.SetVisible(true);
    EXPECT_TRUE(b.IsVisible());
    EXPECT_TRUE(c.IsVisible());
}
} // namespace
} // namespace Talvesk::WrapperLib
