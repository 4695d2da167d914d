/*
 * Checks a processor-load readout, an about box and a colour picker as live JUCE components,
 * together with the plain text functions behind them. The meter takes its number from a fake
 * controller, and repaints are counted around each update. The about panel is built from markup by
 * the real builder, then opened and closed with synthetic mouse events. The picker writes its
 * colour list to a desktop folder that the test redirects through an environment variable, so that
 * variable has to be set before the picker is made and put back after it is gone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/about/AboutIdentity.h"
#include "jucetalvesklib/src/widgets/about/AboutPanel.h"
#include "jucetalvesklib/src/widgets/about/ColorSelector.h"
#include "jucetalvesklib/src/widgets/about/CpuMeter.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/RepaintCounter.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// The shown number is truncated, not rounded: 0.379 stays at 37% and 0.999 gives 99%, so 100%
// needs a full 1.0.
TEST(CpuMeterTest, WholePercentAndNoRepaintWhileTheNumberStays)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ::Talvesk::Test::FakeControllerGenerator generator;
    CpuMeter meter("Cpu", &generator, 5);
    meter.setBounds(0, 0, 40, 12);
    meter.setVisible(true);
    juce::Component parent;
    parent.setBounds(0, 0, 40, 12);
    parent.addAndMakeVisible(meter);
    ::Talvesk::Test::RepaintCounter& repaints = ::Talvesk::Test::RepaintCounter::AttachTo(meter);
    ASSERT_EQ(generator.mMade.size(), 1u);
    struct Case
    {
        float mValue;
        const char* mText;
        bool mRepaints;
    };
    // The rows share one meter, so their order matters: each repaint flag is relative to the text
    // left by the row before. 0.371 still reads 37% after 0.37 and must not repaint, and 0.004
    // after 0 keeps 0%.
    const Case cases[] = {
        {0.37f, "37%", true},  {0.371f, "37%", false}, {0.379f, "37%", false}, {0.38f, "38%", true},
        {0.999f, "99%", true}, {1.f, "100%", true},    {0.f, "0%", true},      {0.004f, "0%", false},
    };
    for (const Case& c : cases)
    {
        // Clearing the count here leaves out repaints from setup and from earlier rows.
        repaints.Reset();
        generator.mMade.front()->mValue = c.mValue;
        meter.UpdateViewFromModel(5);
        EXPECT_EQ(meter.GetTextDrawable().GetText(), c.mText) << c.mValue;
        EXPECT_EQ(repaints.GetRepaints() > 0, c.mRepaints) << c.mValue;
    }
    // Casting NaN or an out-of-range float straight to int is undefined in C++, so both inputs
    // need a defined result: NaN gives 0 and a huge value stops at the largest 32-bit int.
    EXPECT_EQ(CpuMeter::PercentOf(std::nanf("")), 0);
    EXPECT_EQ(CpuMeter::PercentOf(1e30f), 2147483647);
}

TEST(AboutPanelTest, EmptyFieldsTakeTheProductIdentityAndAClickHides)
{
    juce::ScopedJuceInitialiser_GUI gui;
    RegisterWidgets();
    SetAboutIdentity({"Kelvane V", "1.3.5.6366", "Oct  8 2025", "20:38:34"});
    DeclarativeUI::UIBuilderRig rig;
    ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<aboutpanel title=\"About\" x=\"0\" y=\"0\" w=\"200\" h=\"100\">"
        "<smartcomponent title=\"AboutPanel_Content\" x=\"0\" y=\"0\" w=\"200\" h=\"100\">"
        "<smartcomponent title=\"About_Version\" x=\"0\" y=\"0\" w=\"50\" h=\"10\"/>"
        "<smartcomponent title=\"About_Name\" x=\"0\" y=\"10\" w=\"50\" h=\"10\" text=\"Given\"/>"
        "<smartcomponent title=\"About_BuildArch\" x=\"0\" y=\"20\" w=\"50\" h=\"10\"/>"
        "<smartcomponent title=\"About_BuildTime\" x=\"0\" y=\"30\" w=\"50\" h=\"10\"/>"
        "</smartcomponent></aboutpanel>"))))
        << rig.mBuilder->GetLastError();
    auto* panel = dynamic_cast<AboutPanel*>(rig.Find("About"));
    ASSERT_NE(panel, nullptr);
    // A child that is not found yields a marker text, so the comparison fails with a readable
    // message instead of dereferencing null.
    const auto text = [&](const char* inName) {
        DeclarativeUI::SmartComponent* field = panel->GetChild(inName, true);
        return field == nullptr ? std::string("<missing>") : field->GetTextDrawable().GetText();
    };
    EXPECT_EQ(text("About_Version"), "1.3.5.6366");
    EXPECT_EQ(text("About_Name"), "Given"); // the description's own text stays
    EXPECT_EQ(text("About_BuildArch"), "(x64)");
    // The stamp starts with the part of the version after its last dot, here 6366, and keeps the
    // double space in the date.
    EXPECT_EQ(text("About_BuildTime"), "6366_Oct  8 2025-20:38:34");

    panel->Show();
    ASSERT_TRUE(panel->isVisible());
    DeclarativeUI::SmartComponent* content = panel->GetChild("AboutPanel_Content", false);
    ASSERT_NE(content, nullptr);
    // A click on the content reaches the panel through its listener.
    ::Talvesk::Test::MouseSynth mouse(*content);
    mouse.Down({5.f, 5.f});
    mouse.Up({5.f, 5.f});
    EXPECT_FALSE(panel->isVisible());

    // The builder's about box opens it under the name "AboutPanel" only.
    rig.mBuilder->OpenAboutBox();
    EXPECT_FALSE(panel->isVisible());
}

TEST(AboutPanelTest, TheAboutBoxOpensItAndAClickBesideItClosesIt)
{
    juce::ScopedJuceInitialiser_GUI gui;
    RegisterWidgets();
    DeclarativeUI::UIBuilderRig rig;
    ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<aboutpanel title=\"AboutPanel\" x=\"0\" y=\"0\" w=\"200\" h=\"100\">"
        "<smartcomponent title=\"AboutPanel_Content\" x=\"0\" y=\"0\" w=\"200\" h=\"100\"/>"
        "</aboutpanel>"))))
        << rig.mBuilder->GetLastError();
    auto* panel = dynamic_cast<AboutPanel*>(rig.Find("AboutPanel"));
    ASSERT_NE(panel, nullptr);
    // The panel must start hidden, otherwise the visibility check after opening it would prove
    // nothing.
    ASSERT_FALSE(panel->isVisible());
    rig.mBuilder->OpenAboutBox();
    ASSERT_TRUE(panel->isVisible());
    // The see-through panel around the box.
    ::Talvesk::Test::MouseSynth mouse(panel->GetPanel());
    // The content covers the whole 200 by 100 area, so the events are sent straight to the
    // surrounding panel component.
    mouse.Down({2.f, 2.f});
    mouse.Up({2.f, 2.f});
    EXPECT_FALSE(panel->isVisible());
}

TEST(AboutPanelTest, StampOfTheBuildNumberDateAndTime)
{
    EXPECT_EQ(BuildStamp({"Kelvane V", "1.3.5.6366", "Oct  8 2025", "20:38:34"}), "6366_Oct  8 2025-20:38:34");
    // A version without a dot is used whole, and the product name does not enter the stamp.
    EXPECT_EQ(BuildStamp({"X", "7", "Jan  1 2026", "00:00:00"}), "7_Jan  1 2026-00:00:00");
}

TEST(ColorSelectorTest, ListFileLinesAndCyclicSteps)
{
    struct Case
    {
        std::vector<ColorSelector::Entry> mEntries;
        const char* mText;
    };
    // Colours are written as lowercase hex without leading zeros, so 0x0000ff00 becomes ff00 and 0
    // stays a single digit. An empty list gives empty text, with no stray newline.
    const Case cases[] = {
        {{{0xffff0000u, "MyColor"}}, "MyColor : ffff0000\n"},
        {{{0x0000ff00u, "Green"}, {0u, "None"}}, "Green : ff00\nNone : 0\n"},
        {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorSelector::FormatList(c.mEntries), c.mText);

    juce::ScopedJuceInitialiser_GUI gui;
    ::Talvesk::Test::TempDir desktop("kv-desktop");
    const char* previous = std::getenv("XDG_DESKTOP_DIR");
    // The value is copied because the later setenv may invalidate the pointer from getenv. The
    // null test is needed since a std::string must not be built from a null pointer.
    const std::string saved = previous != nullptr ? previous : "";
    ::setenv("XDG_DESKTOP_DIR", desktop.Path().c_str(), 1);
    {
        // The inner scope destroys the selector and closes the file before the environment is put
        // back.
        ColorSelector selector;
        EXPECT_EQ(selector.getName(), "Color Selector : MyColor");
        EXPECT_EQ(selector.GetIndex(), 0);
        EXPECT_EQ(selector.getWidth(), 400);
        EXPECT_EQ(selector.getHeight(), 200);
        // One entry: both directions come back to it.
        selector.Step(true);
        EXPECT_EQ(selector.GetIndex(), 0);
        selector.Step(false);
        EXPECT_EQ(selector.GetIndex(), 0);

        ::Talvesk::Test::SignalProbe probe;
        ASSERT_TRUE(probe.Watch<void()>(selector, "ColorChanged"));
        // The picker is told not to notify, so the direct callback below is the sole cause of the
        // one expected signal.
        selector.GetPicker().setCurrentColour(juce::Colour(0xff123456u), juce::dontSendNotification);
        selector.changeListenerCallback(&selector.GetPicker());
        EXPECT_EQ(probe.Events().size(), 1u);
        // The callback has already saved the list by now: the entry keeps its name and takes the
        // new colour.
        std::ifstream file(desktop.Path() / "color.txt");
        std::stringstream text;
        text << file.rdbuf();
        EXPECT_EQ(text.str(), "MyColor : ff123456\n");
    }
    // The old pointer is merely compared with null here, its text coming from the copy. A variable
    // that was unset before is removed again rather than left behind empty.
    if (previous != nullptr)
        ::setenv("XDG_DESKTOP_DIR", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DESKTOP_DIR");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
