// Two layouts and a tabbed group built from a description, painted after a hide and a resize
// (and, for the group, a page switch), written as a PNG
// under the build tree ("pictures/layouts.png") for a developer to look at; the test probes
// the pixels. The program runs on its own virtual X server.
#include <gtest/gtest.h>

#include "jucetalvesklib/src/actions/AnimatedLayout.h"
#include "jucetalvesklib/src/actions/TabbedGroup.h"
#include "jucetalvesklib/src/actions/UiActions.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/ManualClock.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::Description;
using DeclarativeUI::UIBuilderRig;

std::string Panel(const char* inTitle, int inW, int inH, const char* inColour)
{
    return std::string("<smartcomponent title='") + inTitle + "' x='0' y='0' w='" + std::to_string(inW) + "' h='" +
           std::to_string(inH) + "' bg-color='" + inColour + "'/>";
}

TEST(LayoutPictureTest, LayoutsAfterAHideAndAResize)
{
    RegisterWidgets();
    RegisterUiActions();
    UIBuilderRig rig;
    rig.mRoot.setBounds(0, 0, 200, 150);
    // A column L of red 20, green 30, blue 50; an animated row M of yellow, cyan, magenta.
    ASSERT_TRUE(rig.BuildText(Description(
        "<components x='0' y='0' w='200' h='150' bg-color='FF202020'>"
        "<smartcomponent title='L' x='0' y='0' w='60' h='100' bg-color='FF808080'>" +
        Panel("a", 60, 20, "FFFF0000") + Panel("b", 60, 30, "FF00FF00") + Panel("c", 60, 50, "FF0000FF") +
        "</smartcomponent><smartcomponent title='M' x='100' y='0' w='60' h='30' bg-color='FF808080'>" +
        Panel("d", 20, 30, "FFFFFF00") + Panel("e", 20, 30, "FF00FFFF") + Panel("f", 20, 30, "FFFF00FF") +
        "</smartcomponent>"
        // A tabbed group below: buttons T1 and T2 over the overlapping pages P (orange) and Q
        // (purple).
        "<button title='T1' x='100' y='100' w='20' h='10'/><button title='T2' x='130' y='100' w='20' h='10'/>" +
        std::string("<smartcomponent title='P' x='100' y='115' w='60' h='30' bg-color='FFFF8000'/>") +
        "<smartcomponent title='Q' x='100' y='115' w='60' h='30' bg-color='FF8000FF'/>"
        "</components><actions>"
        "<tabbed_group title='tabs'><controller control='T1' component='P'/>"
        "<controller control='T2' component='Q'/><default idx='0'/></tabbed_group>"
        "<layout title='col' component='L'><smartcomponent title='a'/><smartcomponent title='b'/>"
        "<smartcomponent title='c'/></layout>"
        "<animated-layout title='row' component='M' horizontal='1'><smartcomponent title='d'/>"
        "<smartcomponent title='e'/><smartcomponent title='f'/></animated-layout></actions>")))
        << rig.mBuilder->GetLastError();
    ::Talvesk::Test::ManualClock clock;
    auto* row = dynamic_cast<AnimatedLayout*>(rig.mBuilder->FindActionByName("row"));
    ASSERT_NE(row, nullptr);
    row->SetClock(clock);

    rig.Find("b")->setVisible(false);
    rig.Find("a")->setSize(60, 40);
    rig.Find("e")->setVisible(false);
    auto* tabs = dynamic_cast<TabbedGroup*>(rig.mBuilder->FindActionByName("tabs"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_TRUE(rig.Find("P")->isVisible());
    ASSERT_FALSE(rig.Find("Q")->isVisible());
    tabs->SetActivePage(1, false);
    rig.Find("Q")->setSize(90, 30);
    clock.Step(502);
    ::Talvesk::Test::PumpMessages(20);
    ASSERT_EQ(rig.Find("c")->getY(), 40);
    ASSERT_EQ(rig.Find("L")->getHeight(), 90);
    ASSERT_EQ(rig.Find("f")->getX(), 20);
    ASSERT_EQ(rig.Find("M")->getWidth(), 40);

    const juce::Image picture = rig.mRoot.createComponentSnapshot(rig.mRoot.getLocalBounds(), true, 1.0f);
    const struct
    {
        int mX, mY;
        juce::Colour mColour;
    } probes[] = {
        {10, 5, juce::Colour(0xFFFF0000u)},   // a, grown to 40
        {10, 35, juce::Colour(0xFFFF0000u)},  // still a: the hidden green takes no room
        {10, 45, juce::Colour(0xFF0000FFu)},  // c right below a
        {10, 85, juce::Colour(0xFF0000FFu)},  // c's bottom at 90
        {10, 95, juce::Colour(0xFF202020u)},  // below L, which fits its content
        {70, 10, juce::Colour(0xFF202020u)},  // right of L
        {105, 10, juce::Colour(0xFFFFFF00u)}, // d
        {125, 10, juce::Colour(0xFFFF00FFu)}, // f, slid into the place of the hidden cyan
        {145, 10, juce::Colour(0xFF202020u)}, // M shrank to 40 once the move ended
        {110, 125, juce::Colour(0xFF8000FFu)}, // page Q shown in place of P
        {180, 125, juce::Colour(0xFF8000FFu)}, // Q widened to 90
        {195, 125, juce::Colour(0xFF202020u)}, // right of Q
    };
    for (const auto& p : probes)
        EXPECT_EQ(picture.getPixelAt(p.mX, p.mY), p.mColour) << p.mX << "," << p.mY;

    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile("pictures/layouts.png");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    EXPECT_TRUE(::Talvesk::Test::WritePng(picture, file.getFullPathName().toStdString()));

    // Shown again, green takes its place back between a and c.
    rig.Find("b")->setVisible(true);
    EXPECT_EQ(rig.Find("b")->getY(), 40);
    EXPECT_EQ(rig.Find("c")->getY(), 70);
    EXPECT_EQ(rig.Find("L")->getHeight(), 120);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
