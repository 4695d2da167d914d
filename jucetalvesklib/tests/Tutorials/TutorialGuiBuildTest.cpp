// A description with the tutorial views and the "tuto_action" runner, built by the UI builder
// from the registered creators, then played: the list filled from the tutorial files, a click
// on an entry running the tutorial over the views, and a broken file costing only itself.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "jucetalvesklib/src/Tutorials/RegisterTutorials.h"
#include "jucetalvesklib/src/Tutorials/TutoFocusComponent.h"
#include "jucetalvesklib/src/Tutorials/TutoListComponent.h"
#include "jucetalvesklib/src/Tutorials/TutoTextDisplay.h"
#include "jucetalvesklib/src/Tutorials/TutorialAction.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib::Tutorials
{
namespace
{
using DeclarativeUI::Components;
using DeclarativeUI::Description;
using DeclarativeUI::SmartComponent;
using DeclarativeUI::UIBuilderRig;

// Spliced as bare attributes into the body element of both the list and the text display. The
// list's body adds its own text-x after it, so a style passed here must not carry text-x: XML
// forbids the same attribute twice in one element.
const char* const kStyle = "font=\"DejaVu Sans\" fontsize=\"16\" text-color=\"FFFFFFFF\" text-y=\"4\"";

// Builds the description by pasting the arguments in unescaped, so each must already be
// well-formed XML. inConstants goes ahead of the components, inMoreComponents after the overlay as
// further top-level components, and inStyle inside the two body elements.
std::string TutorialGui(const std::string& inStyle = kStyle, const std::string& inConstants = {},
                        const std::string& inMoreComponents = {})
{
    // Kept apart because it nests inside Tutorial_Main. Next is the one button given a text here:
    // the list is expected to pick up "Go on" during the build, before playing replaces the
    // caption.
    const std::string box = "<smartcomponent title=\"tuto_TextBox\" x=\"0\" y=\"200\" w=\"150\" h=\"100\">"
                            "<smartcomponent title=\"tuto_TextBox_Steps\" x=\"0\" y=\"0\" w=\"40\" h=\"20\"/>"
                            "<smartcomponent title=\"tuto_TextBox_Close\" x=\"40\" y=\"0\" w=\"40\" h=\"20\"/>"
                            "<smartcomponent title=\"tuto_TextBox_Next\" x=\"80\" y=\"0\" w=\"40\" h=\"20\" text=\"Go on\"/>"
                            "<smartcomponent title=\"tuto_TextBox_Prev\" x=\"0\" y=\"30\" w=\"40\" h=\"20\"/>"
                            "</smartcomponent>";
    // Several titles have to agree: attached_comp names the viewport's own child, and the
    // overlay's viewport attribute repeats the viewport's title. The overlay starts at 0,0 like
    // the Knob's parent area, so the Knob's bounds (10, 10, 40, 40) can be compared with the
    // overlay's holes without conversion.
    return Description(
        inConstants + Components("<zoomablecomponent title=\"Tuto Text Viewport\" x=\"250\" y=\"0\" w=\"150\" h=\"100\" "
                   "attached_comp=\"TutoTextContent\"><smartcomponent title=\"TutoTextContent\" x=\"0\" y=\"0\" "
                   "w=\"150\" h=\"100\"/></zoomablecomponent>"
                   "<smartcomponent title=\"Tutorial_Main\" x=\"250\" y=\"0\" w=\"150\" h=\"300\">"
                   "<tuto-list title=\"Tuto_List\" x=\"0\" y=\"0\" w=\"150\" h=\"100\">"
                   "<body " + inStyle + " text-x=\"2\"/></tuto-list>" + box +
                   "<tuto_text_display title=\"Tutorial_TextDisplay\" x=\"0\" y=\"100\" w=\"150\" h=\"100\">"
                   "<body " + inStyle + "/></tuto_text_display>"
                   "<smartcomponent title=\"Tutorial_Title\" x=\"0\" y=\"0\" w=\"150\" h=\"20\"/></smartcomponent>"
                   "<smartcomponent title=\"Knob\" x=\"10\" y=\"10\" w=\"40\" h=\"40\"/>"
                   "<tuto_focus_component title=\"Tutorial_Focus\" x=\"0\" y=\"0\" w=\"400\" h=\"300\" "
                   "viewport=\"Tuto Text Viewport\"/>" + inMoreComponents) +
        "<actions><tuto_action title=\"Tutorial\"/></actions>");
}

class TutorialGuiBuildTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registration has to come before BuildText, which can create only the elements whose
        // creators are known. It runs again for each test in the process.
        RegisterWidgets();
        RegisterTutorials();
    }
    // Call it before BuildText: the runner reads the folder during the build, so a file written
    // later is not in its list.
    void WriteTutorial(const std::string& inFile, const std::string& inBody)
    {
        mRig.Write("gui_xml/tutorials/" + inFile, "<rootnode>" + inBody + "</rootnode>");
    }
    UIBuilderRig mRig;
};

TEST_F(TutorialGuiBuildTest, TheDescribedTutorialGuiPlaysAFile)
{
    // The file name gives the runner's name "01_Knobs", while the views show "Knobs". Components
    // are separated by ";;", and Ghost matches nothing in the description, so the first screen
    // tests an unknown name beside a known one. The second screen has no components and no text.
    WriteTutorial("01_Knobs.xml", "<category title=\"Basics\"/>"
                                  "<screen cond=\"next\" title=\"Turn it\" text=\"The knob\" components=\"Knob;;Ghost\">"
                                  "<zone id=\"1\" x=\"60\" y=\"60\" w=\"100\" h=\"80\"/></screen>"
                                  "<screen cond=\"next\" title=\"Done\"/>");
    // A file whose body lacks its text: rejected alone, the build goes on.
    WriteTutorial("02_Broken.xml", "<screen cond=\"next\"><body style=\"body\"/></screen>");
    ::Talvesk::Test::LogCapture log("gui error\n");
    ASSERT_TRUE(mRig.BuildText(TutorialGui())) << mRig.mBuilder->GetLastError();
    // Read when the runner is made and again once the GUI is loaded.
    EXPECT_EQ(log.Matching("Tutorials - Tutorial rejected 02_Broken").size(), 2u);

    auto* runner = dynamic_cast<TutorialAction*>(mRig.mBuilder->FindActionByName("Tutorial"));
    ASSERT_NE(runner, nullptr);
    // The rejected file takes no place in the list, so index 0 is the one playable tutorial.
    EXPECT_EQ(runner->GetTutoNames(), std::vector<std::string>{"01_Knobs"});
    auto* list = dynamic_cast<TutoListComponent*>(mRig.Find("Tuto_List"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetNextText(), "Go on");
    ASSERT_EQ(list->GetCategories().size(), 1u);
    ASSERT_EQ(list->GetCategories()[0].mButtons.size(), 1u);
    // The two size checks above have to be assertions, since this line would index into empty
    // vectors if either failed.
    SmartComponent* entry = list->GetCategories()[0].mButtons[0];
    EXPECT_EQ(entry->GetText(), "Knobs");
    // The style element's attributes reached the entry.
    EXPECT_EQ(entry->getX(), 2);

    ::Talvesk::Test::MouseSynth mouse(*entry);
    // The handler is called directly instead of sending a click through JUCE. The same
    // synthesizer, built on the entry, also makes the events for the Next clicks below, so the
    // first argument is what tells the list which component was hit.
    list->onSmartComponentClicked(*entry, mouse.Make({1.0f, 1.0f}, 0));
    EXPECT_EQ(runner->GetCurrentIndex(), 0);
    auto* focus = dynamic_cast<TutoFocusComponent*>(mRig.Find("Tutorial_Focus"));
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(focus->isVisible());
    // Ghost is dropped and leaves no null pointer in the set, which a comparison with the exact
    // set would show.
    EXPECT_EQ(focus->GetFocusComponents(), (std::set<SmartComponent*>{mRig.Find("Knob")}));
    // The knob and the zone are bright; elsewhere is dimmed.
    EXPECT_TRUE(focus->GetHoles().containsRectangle({10, 10, 40, 40}));
    EXPECT_TRUE(focus->GetHoles().containsRectangle({60, 60, 100, 80}));
    // The knob ends at (50, 50) and the zone at 60+100, 60+80, that is (160, 140), so (200, 250)
    // lies outside both holes.
    EXPECT_TRUE(focus->GetDimmedArea().containsPoint(juce::Point<int>(200, 250)));
    EXPECT_EQ(mRig.Find("tuto_TextBox_Steps")->GetText(), "1/2");
    auto* display = dynamic_cast<TutoTextDisplay*>(mRig.Find("Tutorial_TextDisplay"));
    ASSERT_NE(display, nullptr);
    ASSERT_EQ(display->GetChildCount(), 2u);
    EXPECT_EQ(display->GetChildAt(1)->GetText(), "The knob");
    // The panel title shows the tutorial's name, not the screen's title "Turn it".
    EXPECT_EQ(mRig.Find("Tutorial_Title")->GetText(), "Knobs");

    // Moves from screen 1 to screen 2, the last one, where the caption changes from "Go on" to
    // "Close". The same button then ends the tutorial: the index returns to -1 and the overlay
    // hides.
    list->onSmartComponentClicked(*mRig.Find("tuto_TextBox_Next"), mouse.Make({1.0f, 1.0f}, 0));
    EXPECT_EQ(mRig.Find("tuto_TextBox_Steps")->GetText(), "2/2");
    EXPECT_EQ(mRig.Find("tuto_TextBox_Next")->GetText(), "Close");
    list->onSmartComponentClicked(*mRig.Find("tuto_TextBox_Next"), mouse.Make({1.0f, 1.0f}, 0));
    EXPECT_EQ(runner->GetCurrentIndex(), -1);
    EXPECT_FALSE(focus->isVisible());
}

TEST_F(TutorialGuiBuildTest, TheOverlayLearnsThePopupsWhenATutorialFirstRuns)
{
    WriteTutorial("01_Knobs.xml", "<screen cond=\"next\" title=\"Turn it\" components=\"Knob\"/>");
    ASSERT_TRUE(mRig.BuildText(TutorialGui(
        kStyle, {}, "<toplevel title=\"Popup\" x=\"100\" y=\"100\" w=\"100\" h=\"50\"/>")))
        << mRig.mBuilder->GetLastError();
    auto* runner = dynamic_cast<TutorialAction*>(mRig.mBuilder->FindActionByName("Tutorial"));
    auto* focus = dynamic_cast<TutoFocusComponent*>(mRig.Find("Tutorial_Focus"));
    SmartComponent* popup = mRig.Find("Popup");
    ASSERT_NE(runner, nullptr);
    ASSERT_NE(focus, nullptr);
    ASSERT_NE(popup, nullptr);
    // The end of the build leaves them alone: walking the whole tree there is too dear.
    EXPECT_TRUE(focus->GetPopups().empty());

    // Shown before LoadTuto so that the first step has an open popup to close; the overlay
    // collects its popups during that same call.
    popup->setVisible(true);
    ASSERT_TRUE(runner->LoadTuto(0));
    EXPECT_EQ(focus->GetPopups(), (std::set<SmartComponent*>{popup}));
    // A popup open when the tutorial starts is closed by its first step, the second time too.
    EXPECT_FALSE(popup->isVisible());
    // Ends the run so that the second LoadTuto is a fresh start. The popup must be found and
    // closed again although the overlay already knows it, and the set still holds one entry.
    runner->CloseTuto();
    popup->setVisible(true);
    ASSERT_TRUE(runner->LoadTuto(0));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(focus->GetPopups().size(), 1u);
}

TEST_F(TutorialGuiBuildTest, TextStylesTakeNamedColourConstants)
{
    // The colour is a reference instead of a hex value, resolved from the constants element passed
    // as second argument. No tutorial file is written, so this also shows that the build makes a
    // runner when there is nothing to play.
    const std::string style =
        "font=\"DejaVu Sans\" fontsize=\"16\" text-color=\"${TUTO_TEXT}\" text-y=\"4\"";
    ASSERT_TRUE(mRig.BuildText(
        TutorialGui(style, "<constants><color name=\"TUTO_TEXT\" value=\"FFE0A040\"/></constants>")))
        << mRig.mBuilder->GetLastError();
    EXPECT_NE(dynamic_cast<TutorialAction*>(mRig.mBuilder->FindActionByName("Tutorial")), nullptr);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Tutorials
