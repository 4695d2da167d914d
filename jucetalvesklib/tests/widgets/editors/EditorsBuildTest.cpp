/*
 * Builds editor elements from XML text and checks that each becomes the right widget, that MIDI
 * learn and the common parameter attributes reach it, and that a bad description fails with its
 * own message. Element and Params write the XML, and AddParams gives the rig the parameters that
 * the XML names. The widget factories are registered before any rig builds, and each case gets a
 * new rig, so nothing carries over from the case before.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/Joystick.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/curves/BasicCurveEditor.h"
#include "jucetalvesklib/src/widgets/curves/EnvelopeMixer.h"
#include "jucetalvesklib/src/widgets/curves/ModulationCurve.h"
#include "jucetalvesklib/src/widgets/editors/Cursor.h"
#include "jucetalvesklib/src/widgets/editors/VocalFilterComponentXY.h"
#include "jucetalvesklib/src/widgets/sliders/Slider.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using DeclarativeUI::Components;
using DeclarativeUI::Description;
using DeclarativeUI::UIBuilderRig;

// Parameters P0 .. P<n-1> as the element's parameter list (ids 1 .. n).
std::string Params(int inCount)
{
    // The names have to match those in AddParams. A count of 0 gives an empty string, and so an
    // element without parameters.
    std::string text;
    for (int i = 0; i < inCount; ++i)
        text += "<multiple_params param=\"P" + std::to_string(i) + "\" title=\"t" + std::to_string(i) + "\"/>";
    return text;
}

// The tests rely on the constant title E to find the element and on its width of 200 px.
// inAttributes is pasted in as it is, so it must already be well-formed attribute text.
std::string Element(const std::string& inName, const std::string& inAttributes, int inParams)
{
    return "<" + inName + " title=\"E\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" " + inAttributes + ">" + Params(inParams) +
           "</" + inName + ">";
}

// Ids run one ahead of the names: P0 has id 1 and P15 has id 16. Sixteen is enough for the largest
// element built here, which takes 14.
void AddParams(UIBuilderRig& ioRig)
{
    for (int i = 0; i < 16; ++i)
        ioRig.mGenerator.mParams[i + 1] = {"P" + std::to_string(i), {}, 0, 0.5f};
}

TEST(EditorsBuildTest, TheFactoriesBuildTheirElements)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    RegisterWidgets();
    struct Case
    {
        std::string mXml;
        // Must accept null: if the element is not found, dynamic_cast of a null pointer gives
        // null, and the case fails instead of crashing.
        std::function<bool(DeclarativeUI::SmartComponent*)> mIsRight;
    };
    const Case cases[] = {
        {Element("modulation-curve", "line-color=\"#FF0000\"", 4),
         [](DeclarativeUI::SmartComponent* inC) { return dynamic_cast<ModulationCurve*>(inC) != nullptr; }},
        {Element("envelopemixer", "compute-coeff=\"1\"", 14),
         [](DeclarativeUI::SmartComponent* inC) { return dynamic_cast<EnvelopeMixer*>(inC) != nullptr; }},
        {Element("vocalfilter", "", 2),
         [](DeclarativeUI::SmartComponent* inC) { return dynamic_cast<VocalFilterComponentXY*>(inC) != nullptr; }},
        {Element("basiccurveeditor", "lastxaxisfixed=\"1\"", 0),
         [](DeclarativeUI::SmartComponent* inC)
         {
             // No parameters are given, yet the editor has two points, the second on the right
             // edge of the 200 px element.
             auto* editor = dynamic_cast<BasicCurveEditor*>(inC);
             return editor != nullptr && editor->GetPointCount() == 2 && editor->CentreOf(1).x == 200;
         }},
        {Element("cursor", "horizontal=\"1\" margin-left=\"3\"", 1),
         [](DeclarativeUI::SmartComponent* inC) { return dynamic_cast<Cursor*>(inC) != nullptr; }},
    };
    for (const Case& c : cases)
    {
        UIBuilderRig rig;
        AddParams(rig);
        // An assertion, not an expectation, because the lookup below makes no sense after a failed
        // build.
        ASSERT_TRUE(rig.BuildText(Description(Components(c.mXml)))) << c.mXml << "\n" << rig.mBuilder->GetLastError();
        EXPECT_TRUE(c.mIsRight(rig.Find("E"))) << c.mXml;
    }
}

// MIDI learn reaches the editor's parameters, and the common parameter attributes apply.
TEST(EditorsBuildTest, TheEditorsBindMidiLearnAndTheCommonParameterAttributes)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    RegisterWidgets();
    RegisterKnobWidget();
    std::string knobs;
    // One knob for each of the four steps, 50 px apart so that they fill the 200 px width. They
    // use P4 to P7 and leave P0 and P1 to the sequencer itself.
    for (int i = 0; i < 4; ++i)
        knobs += "<knob title=\"K" + std::to_string(i) + "\" x=\"" + std::to_string(50 * i) +
                 "\" y=\"0\" w=\"50\" h=\"100\" param=\"P" + std::to_string(4 + i) + "\"/>";
    const std::string named = "param-tooltip-name=\"Named\"";
    // The sequencer is written out by hand because its knobs have to sit inside the element, where
    // Element puts only parameters.
    const std::string cases[] = {
        Element("modulation-curve", named, 4),
        "<step-sequencer title=\"E\" x=\"0\" y=\"0\" w=\"200\" h=\"100\" max-step=\"4\" link=\"0\" "
        "accent=\"0\" " + named + ">" + Params(2) + knobs + "</step-sequencer>",
    };
    for (const std::string& xml : cases)
    {
        UIBuilderRig rig;
        AddParams(rig);
        ASSERT_TRUE(rig.BuildText(Description(Components(xml)))) << xml << "\n" << rig.mBuilder->GetLastError();
        // A cast across to the interface; it gives null if the widget does not implement it, which
        // the next assertion catches before the pointer is used.
        auto* view = dynamic_cast<DeclarativeUI::IViewControlled*>(rig.Find("E"));
        ASSERT_NE(view, nullptr) << xml;
        // Pointers are compared, so the manager must be this rig's own and the parent must be the
        // very element that was built.
        EXPECT_EQ(view->GetMidiAssignable(1).GetManager(), &rig.mMidi) << xml;
        EXPECT_EQ(view->GetMidiAssignable(2).GetParent(), rig.Find("E")) << xml;
        EXPECT_EQ(view->GetTooltipName(), "Named") << xml;
    }
}

TEST(EditorsBuildTest, DescriptionErrorsReachTheBuilderWithTheirTexts)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    RegisterWidgets();
    // Several cases stop just short of a limit: 13 parameters where 14 are needed, 10 for 11, 1
    // for 2, and one step where two are the least. The four-step sequencer has no knobs inside, so
    // its steps and sliders cannot match. No case names more than 13 parameters, so every name is
    // known to the rig and the failure comes from the element.
    const std::pair<std::string, std::string> cases[] = {
        {Element("envelopemixer", "compute-coeff=\"1\"", 13), "compute-coeff needs 14 parameters, got 13"},
        {Element("envelopeeditor", "", 10), "needs 11 parameters, got 10"},
        {Element("vocalfilter", "", 1), "needs 2 parameters, got 1"},
        {Element("cursor", "horizontal=\"1\" margin-top=\"3\"", 1),
         "E: you cannot use margin-top or margin-bottom attr if cursor drag direction is horizontal"},
        {Element("step-sequencer", "max-step=\"1\"", 4), "Invalid number of steps, must be at least 2"},
        {Element("step-sequencer", "max-step=\"4\" link=\"0\" accent=\"0\"", 2),
         "Incompatible number of steps and sliders in sequencer"},
        {Element("curve-small-view", "", 1), "Not curve param id for curve-small-view E"},
        {Element("joystick-path", "nb-points=\"1\"", 4), "nb-points must be at least 2"},
        {Element("orvelle-wavedrawer", "nb-sliders=\"4\"", 4), "Attribute (image) required not defined"},
        {Element("scales", "", 1), "[Scales] : ScaleData parameter has not a valid size."},
        {Element("velocitycurveeditor", "", 12), "Velocity curve editor - needs 129 parameters"},
    };
    for (const auto& [xml, message] : cases)
    {
        UIBuilderRig rig;
        AddParams(rig);
        EXPECT_FALSE(rig.BuildText(Description(Components(xml)))) << xml;
        // A substring match, so the builder may put its own text around the message.
        EXPECT_THAT(rig.mBuilder->GetLastError(), ::testing::HasSubstr(message)) << xml;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
