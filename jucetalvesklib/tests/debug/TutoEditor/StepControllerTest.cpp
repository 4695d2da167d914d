// A tutorial step read from its element and written back: the older "focus" and "text" forms
// converted, lists split and joined, signals sorted and unique, bodies and zones rewritten, zone
// coordinates through the display scale, bad numbers refused, and a new step's element.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/Tutorials/TutoZoneSelection.h"
#include "jucetalvesklib/src/debug/TutoEditor/StepController.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::Debug
{
namespace
{
using Node = StepController::Node;

// One parsed step; the text lives as long as the document.
class Step
{
public:
    // Works on its own copy of the text, because the parser writes into the buffer it is given and
    // a caller's string must stay as it was.
    explicit Step(const std::string& inXml) : mText(inXml)
    {
        // The parser stops at a zero character, so one is put inside the string's own length
        // before its writable buffer is handed over.
        mText.push_back('\0');
        // The parser copies no text: names and values of the parsed nodes point into mText, which
        // must not change or move from here on.
        mDocument.parse<0>(mText.data());
    }
    // Expects exactly the nesting that Wrap builds, a root element with the screen directly below
    // it, and returns the first screen of it.
    Node* Screen() { return mDocument.first_node()->first_node("screen"); }
    StepController::Document& Document() { return mDocument; }

private:
    // Declared before the document so that it is destroyed after it; the nodes point into this
    // string.
    std::string mText;
    StepController::Document mDocument;
};

// Adds the root element that Step::Screen steps through to reach the screen.
std::string Wrap(const std::string& inScreen)
{
    return "<tutorial>" + inScreen + "</tutorial>";
}

// "name=value" of every attribute, in order.
std::vector<std::string> Attributes(const Node* inNode)
{
    // Reads by pointer and size, since the parser's names and values are not guaranteed to end in
    // a zero. Document order is kept, so the tests also check where a new attribute was inserted.
    std::vector<std::string> list;
    for (auto* a = inNode->first_attribute(); a != nullptr; a = a->next_attribute())
        list.push_back(std::string(a->name(), a->name_size()) + "=" +
                       std::string(a->value(), a->value_size()));
    return list;
}

// Each child as its name and attributes, in order.
std::vector<std::string> Children(const Node* inNode)
{
    std::vector<std::string> list;
    // Walks direct children only. A zone or body is reduced to one line, for example "zone x=1 y=2
    // w=3 h=4 id=", where nothing after the last equals sign means an empty value.
    for (auto* child = inNode->first_node(); child != nullptr; child = child->next_sibling())
    {
        std::string text(child->name(), child->name_size());
        for (const std::string& attribute : Attributes(child))
            text += " " + attribute;
        list.push_back(text);
    }
    return list;
}

using Strings = std::vector<std::string>;

// Reading keeps empty pieces and writing drops them: "a;;b" is held as three entries and written
// as "a;b". An older focus value replaces the components when there is no cond, and becomes the
// listeners when cond has a value. With an empty cond it ends up in neither list. In the three
// focus cases the attribute itself is gone after the write.
TEST(StepControllerTest, ListsAndTheOlderFocusFormReadAndWriteBack)
{
    struct Case
    {
        const char* mWhat;
        std::string mScreen;
        Strings mComponents;
        Strings mListeners;
        // The element's complete attribute list after the write, so a leftover focus attribute
        // would show up here as an extra entry.
        Strings mWritten;
    };
    const Case cases[] = {
        {"empty piece",
         R"(<screen cond="next" components="a;;b"/>)",
         {"a", "", "b"},
         {},
         {"cond=next", "components=a;b"}},
        {"empty value", R"(<screen components=""/>)", {""}, {}, {"components="}},
        {"focus without cond",
         R"(<screen components="z" focus="a;b"/>)",
         {"a", "b"},
         {},
         {"components=a;b"}},
        {"focus with cond",
         R"(<screen cond="next" focus="a;b"/>)",
         {},
         {"a", "b"},
         {"cond=next", "listeners=a;b"}},
        {"focus with empty cond",
         R"(<screen cond="" focus="a" listeners="l"/>)",
         {},
         {"l"},
         {"cond=", "listeners=l"}},
        {"leading and trailing",
         R"(<screen listeners=";x;"/>)",
         {},
         {"", "x", ""},
         {"listeners=x"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        Step step(Wrap(c.mScreen));
        StepController controller(0, step.Screen(), nullptr);
        EXPECT_EQ(controller.mComponents, c.mComponents);
        EXPECT_EQ(controller.mListeners, c.mListeners);
        // Writes into the same element the controller was built from, which is why the check below
        // can look at the step's own screen again.
        controller.WriteComponentsAndListeners(step.Document());
        EXPECT_EQ(Attributes(step.Screen()), c.mWritten);
    }
}

TEST(StepControllerTest, ANewListGoesBeforeTheTextAttributeOrAtTheEnd)
{
    // The element has neither list attribute, so the write must create them, unlike the "empty
    // value" case above, where an existing attribute stays with an empty value.
    Step step(Wrap(R"(<screen title="T" preset="p"/>)"));
    StepController controller(2, step.Screen(), nullptr);
    EXPECT_EQ(controller.mTitle, "T");
    EXPECT_EQ(controller.mPreset, "p");
    controller.mComponents = {"c1", "c2"};
    controller.mListeners = {""};
    controller.WriteComponentsAndListeners(step.Document());
    // An all-empty list adds no attribute.
    EXPECT_EQ(Attributes(step.Screen()), (Strings{"title=T", "preset=p", "components=c1;c2"}));

    // The "text" attribute is taken when read: a list given before that is written back sits
    // before it.
    Step older(Wrap(R"(<screen title="T"/>)"));
    Node* screen = older.Screen();
    // The document stores the pointers it is given and copies nothing; string literals are fine
    // here because they live for the whole program.
    screen->append_attribute(older.Document().allocate_attribute("text", "kept"));
    StepController manual(0, older.Screen(), nullptr);
    // Added after the constructor has removed the first "text", so this one is still there at the
    // write and marks the place where the new listeners attribute goes.
    screen->append_attribute(older.Document().allocate_attribute("text", "again"));
    manual.mListeners = {"l"};
    manual.WriteComponentsAndListeners(older.Document());
    EXPECT_EQ(Attributes(screen), (Strings{"title=T", "listeners=l", "text=again"}));
}

TEST(StepControllerTest, TextsBecomeBodiesWithTheOlderTextFirst)
{
    ::Talvesk::Test::LogCapture log;
    Step step(Wrap(R"(<screen text="intro" cond="next">)"
                   R"(<body style="header" text="H"/>)"
                   R"(<body style="image" path="img/a.png"/>)"
                   R"(<body style="image" text="no path"/>)"
                   R"(<body text="no style"/>)"
                   R"(<body style="loud" text="unknown"/>)"
                   R"(<body style="tips" text="T"/>)"
                   R"(</screen>)"));
    // Of the six body elements three survive: the image without a path, the body without a style
    // and the unknown style "loud" are left out. The screen's own text attribute comes first, with
    // the same code 2 that is written back as style "body".
    StepController controller(0, step.Screen(), nullptr);
    const std::vector<StepTextBlock> expected = {
        {"intro", 2}, {"H", 1}, {"img/a.png", 8}, {"T", 7}};
    EXPECT_EQ(controller.mTexts, expected);
    EXPECT_EQ(step.Screen()->first_attribute("text"), nullptr) << "taken when read";
    EXPECT_FALSE(log.Matching("[StepController::StepController] Style not found : loud").empty());

    // No style name belongs to code 11, so the write logs it and leaves this block out while the
    // four others are still written.
    controller.mTexts.push_back({"bad", 11});
    controller.WriteComponentsAndListeners(step.Document());
    // The old attribute has turned into a body element, and the image keeps its content under
    // "path" instead of "text".
    EXPECT_EQ(Children(step.Screen()),
              (Strings{"body text=intro style=body", "body text=H style=header",
                       "body path=img/a.png style=image", "body text=T style=tips"}));
    EXPECT_FALSE(
        log.Matching("[StepController::WriteComponentsAndListeners] Style not found : 11").empty());
}

TEST(StepControllerTest, SignalsKeepTheLastPerDestinationAndAreWrittenSorted)
{
    ::Talvesk::Test::LogCapture log;
    Step step(Wrap(R"(<screen><signal dest="zeta" slot="SwitchOn"/>)"
                   R"(<signal dest="alpha" slot="SwitchOn" value="0"/>)"
                   R"(<signal dest="zeta" slot="SwitchOff"/>)"
                   R"(<signal dest="beta" slot="Toggle"/><signal slot="SwitchOn"/>)"
                   R"(<zone x="1" y="2" w="3" h="4"/></screen>)"));
    StepController controller(0, step.Screen(), nullptr);
    // The signals are keyed by destination: zeta is read as SwitchOn and then replaced by
    // SwitchOff. Toggle is no known slot and the last signal has no destination, so neither gets
    // an entry.
    EXPECT_EQ(controller.mSignals,
              (std::map<std::string, int32_t>{{"alpha", kSlotSwitchOn}, {"zeta", kSlotSwitchOff}}));
    EXPECT_FALSE(log.Matching("[StepController::StepController] slot not found : Toggle").empty());
    controller.mSignals["gamma"] = 7;
    controller.WriteComponentsAndListeners(step.Document());
    // The value read from the file is not kept: alpha came with 0 and is written with 1. The zone
    // survives without a zone selection and gains an empty id.
    EXPECT_EQ(Children(step.Screen()),
              (Strings{"signal dest=alpha slot=SwitchOn value=1",
                       "signal dest=zeta slot=SwitchOff value=1", "zone x=1 y=2 w=3 h=4 id="}));
    EXPECT_FALSE(
        log.Matching("[StepController::WriteComponentsAndListeners] Slot not found : 7").empty());
}

TEST(StepControllerTest, ZonesGoThroughTheDisplayScale)
{
    struct Case
    {
        float mScale;
        std::string mZone;
        juce::Rectangle<int> mScreen;
        std::string mWritten;
    };
    // Going through the scale and back is not exact. At 1.25 the width 10 becomes 13 on screen,
    // and 13 / 1.25 = 10.4 is written as 10, while the position 10 comes back as 9. Numbers are
    // read leniently: blanks and a sign may lead, and text after the digits is ignored, so "
    // -5abc" gives -5.
    const Case cases[] = {
        {1.0f,
         R"(<zone x="10" y="20" w="30" h="40" id="2"/>)",
         {10, 20, 30, 40},
         "zone x=10 y=20 w=30 h=40 id=2"},
        // 12.5 floors to 12, which 1/1.25 brings back to 9.
        {1.25f,
         R"(<zone x="10" y="10" w="10" h="10"/>)",
         {12, 12, 13, 13},
         "zone x=9 y=9 w=10 h=10 id="},
        {1.0f,
         R"(<zone x=" -5abc" y="+7" w="1" h="1" parent="Panel" offset-y="30"/>)",
         {-5, 7, 1, 1},
         "zone x=-5 y=7 w=1 h=1 id= parent=Panel offset-y=30"},
        // No parent: the offset is neither read nor written.
        {1.0f,
         R"(<zone x="1" y="1" w="1" h="1" offset-y="x"/>)",
         {1, 1, 1, 1},
         "zone x=1 y=1 w=1 h=1 id="},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mZone);
        // Declared before the selection that is given its address, so it is destroyed after it.
        RenderContext context;
        context.mZoom = c.mScale;
        TutoZoneSelection selection("Zones");
        selection.SetRenderContext(&context);
        ASSERT_FLOAT_EQ(selection.GetZoom(), c.mScale);
        // A second zone without a width is added to each case, to show that an incomplete zone is
        // skipped without affecting the one before it.
        Step step(Wrap("<screen>" + c.mZone + R"(<zone x="1" y="1" h="1"/></screen>)"));
        StepController controller(0, step.Screen(), &selection);
        ASSERT_EQ(controller.mZones.size(), 1u) << "a zone without w is dropped";
        EXPECT_EQ(controller.mZones[0].mScaledRect, c.mScreen);
        // Reading gives only the rectangle on screen. The case with parent "Panel" has no
        // component either: the name is kept as text and is not looked up here.
        EXPECT_TRUE(controller.mZones[0].mPlacedRect.isEmpty());
        EXPECT_EQ(controller.mZones[0].mParentComponent, nullptr);
        controller.WriteComponentsAndListeners(step.Document());
        EXPECT_EQ(Children(step.Screen()), Strings{c.mWritten});
    }
}

TEST(StepControllerTest, ABadZoneNumberRefusesTheStep)
{
    struct Case
    {
        const char* mZone;
        bool mRange;
    };
    // The empty offset fails because the zone has a parent; without one it would not be read, as
    // the previous test shows. The last number, 99999999999, is beyond a 32-bit int and must be
    // told apart from text that is no number.
    const Case cases[] = {
        {R"(<zone x="a" y="1" w="1" h="1"/>)", false},
        {R"(<zone x="1" y="1" w="1" h="1" parent="P" offset-y=""/>)", false},
        {R"(<zone x="1" y="99999999999" w="1" h="1"/>)", true},
    };
    for (const Case& c : cases)
    {
        Step step(Wrap(std::string("<screen>") + c.mZone + "</screen>"));
        try
        {
            // The exception has to leave the constructor, so no half-read step exists. The two
            // types caught below are siblings, so the order of the handlers does not matter.
            StepController controller(0, step.Screen(), nullptr);
            ADD_FAILURE() << c.mZone;
        }
        catch (const std::out_of_range& inError)
        {
            EXPECT_TRUE(c.mRange) << c.mZone;
            EXPECT_STREQ(inError.what(), "stoi argument out of range");
        }
        catch (const std::invalid_argument& inError)
        {
            EXPECT_FALSE(c.mRange) << c.mZone;
            // The wording matters beyond this test, since the editor's controller puts it into the
            // log line for a step that failed to load.
            EXPECT_STREQ(inError.what(), "invalid stoi argument");
        }
    }
}

TEST(StepControllerTest, ANewStepAndItsPreset)
{
    // Owns the memory of the new step's element, so it has to outlive the step.
    StepController::Document document;
    StepController step(3, document, nullptr);
    EXPECT_EQ(step.mIndex, 3);
    EXPECT_EQ(step.mTitle, "No Title");
    ASSERT_NE(step.mNode, nullptr);
    EXPECT_EQ(std::string(step.mNode->name()), "screen");
    // The element is created detached; whoever makes the step has to insert it into the tree.
    EXPECT_EQ(step.mNode->parent(), nullptr);
    step.WriteComponentsAndListeners(document);
    EXPECT_EQ(Attributes(step.mNode), (Strings{"cond=next", "components=", "title=No Title"}));
    EXPECT_TRUE(Children(step.mNode).empty());

    // Clearing a preset that was never set adds no attribute, but clearing an existing one, as
    // done further down, leaves it in place with an empty value.
    step.SetPreset("", document);
    EXPECT_EQ(step.mNode->first_attribute("preset"), nullptr);
    step.SetPreset("Bass/Deep", document);
    EXPECT_EQ(Attributes(step.mNode).back(), "preset=Bass/Deep");
    step.SetPreset("", document);
    EXPECT_EQ(Attributes(step.mNode).back(), "preset=");
    EXPECT_EQ(step.mPreset, "");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Debug
