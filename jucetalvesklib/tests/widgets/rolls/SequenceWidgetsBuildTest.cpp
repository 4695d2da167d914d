// The sequence editors and their companions built from a GUI description by the UI builder:
// their element names, their creators' attributes and the errors that end a build.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "jucetalvesklib/src/actions/SlidingTabbedGroup.h"
#include "jucetalvesklib/src/actions/UiActions.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/opengl/BlurableComponent.h"
#include "jucetalvesklib/src/widgets/rolls/PianoRollWithFloatParams.h"
#include "jucetalvesklib/src/widgets/rolls/VelocityViewer.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using DeclarativeUI::Components;
using DeclarativeUI::Description;
using DeclarativeUI::UIBuilderRig;

// The parameters of a float roll of one step with one slot, named after their roles.
std::string FloatRollParams(UIBuilderRig& ioRig)
{
    // Fills the rig's generator and returns the matching XML in one go, so it has to run before
    // the build that uses the text. Ids count up from 1, and each role gives a parameter "P_" plus
    // the role together with an element whose title is the bare role. The title ties the parameter
    // to the role.
    std::string params;
    int32_t id = 1;
    for (const std::string& role : FloatRollIndexTable::RoleNames(1, 1))
    {
        ioRig.mGenerator.mParams[id++] = {"P_" + role, {}, 0, 0.0f};
        params += "<multiple_params param=\"P_" + role + "\" title=\"" + role + "\"/>";
    }
    return params;
}

// Registers the widgets and the UI actions before each test. mJuce is a member, so JUCE is up
// before SetUp runs and goes down after the rigs that the tests hold as locals.
class SequenceWidgetsBuildTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Runs again for every test of the fixture, so within one process both registrations have
        // to bear being repeated.
        RegisterWidgets();
        RegisterUiActions();
    }
    juce::ScopedJuceInitialiser_GUI mJuce;
};

TEST_F(SequenceWidgetsBuildTest, EditorsAndCompanionsByTheirElementNames)
{
    UIBuilderRig rig;
    const std::string params = FloatRollParams(rig);
    // The steps-count and max-steps-per-column of 1 must agree with the RoleNames(1, 1) behind
    // params, because the set of roles depends on both numbers.
    ASSERT_TRUE(rig.BuildText(Description(Components(
        "<pianoroll title=\"PR\" x=\"0\" y=\"0\" w=\"100\" h=\"120\" param-type=\"float\" rows-count=\"12\" "
        "steps-count=\"1\" max-steps-per-column=\"1\" PitchReset=\"false\">" + params + "</pianoroll>"
        "<velocityviewer title=\"VV\" x=\"0\" y=\"0\" w=\"20\" h=\"100\" notes-height=\"12\"/>"
        "<blurable-component title=\"BL\" x=\"0\" y=\"0\" w=\"50\" h=\"50\"/>"))))
        << rig.mBuilder->GetLastError();
    // The cast also checks the choice of class: param-type="float" has to yield the roll with
    // float parameters.
    auto* roll = dynamic_cast<PianoRollWithFloatParams*>(rig.Find("PR"));
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(roll->GetRows(), 12);
    EXPECT_EQ(roll->GetSteps(), 1);
    EXPECT_EQ(roll->GetSettings().mMaxStepsPerColumn, 1);
    auto* viewer = dynamic_cast<VelocityViewer*>(rig.Find("VV"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_FLOAT_EQ(viewer->GetNotesHeight(), 12.0f);
    EXPECT_NE(dynamic_cast<BlurableComponent*>(rig.Find("BL")), nullptr);
}

TEST_F(SequenceWidgetsBuildTest, ErrorsEndTheBuild)
{
    // Pairs of an element and a part of the error it must cause. In the first case 2 rows x 4
    // steps x 4 bytes give the 32 of the message, and "A", which has no such data block, stands in
    // for the grid role.
    const std::pair<std::string, std::string> cases[] = {
        // The data roll's grid roles must be data blocks of rows x steps x 4 bytes.
        {"<pianoroll title=\"PR\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" rows-count=\"2\" steps-count=\"4\">"
         "<multiple_params param=\"A\" title=\"IsRunning\"/><multiple_params param=\"A\" "
         "title=\"PositionPointerCurrentStep\"/><multiple_params param=\"A\" title=\"PositionPointerInStep\"/>"
         "<multiple_params param=\"A\" title=\"SequencerState\"/></pianoroll>",
         "Piano Roll : Parameter SequencerState expected size is 32"},
        {"<pianoroll title=\"PR\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" rows-count=\"x\"/>",
         "Piano Roll : attribute rows-count is not a number : x"},
        {"<pianoroll title=\"PR\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" param-type=\"float\" steps-count=\"0\"/>",
         "steps-count and max-steps-per-column must be at least 1"},
        {"<pianoruler title=\"RU\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" nb-notes=\"0\"/>", "nb-notes must be at least 1"},
        // The ruler drives a zoomable area the description must name.
        {"<pianoruler title=\"RU\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" zoomable-comp=\"A\"/>",
         "Mandatory component A not found."},
        {"<velocityroll title=\"VR\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" steps-count=\"1\" max-steps-per-column=\"1\"/>",
         "Velocity Roll : unable to find mandatory parameter"},
    };
    // A new rig for each case keeps the error and the components of one build out of the next.
    for (const auto& [element, message] : cases)
    {
        UIBuilderRig rig;
        // "A" exists as a parameter but not as a component. The roll's roles can therefore bind to
        // it, while the ruler's zoomable-comp="A" still finds nothing.
        rig.mGenerator.mParams[1] = {"A", {}, 0, 0.0f};
        // A refused description is reported by a false return, and the reason is then read from
        // GetLastError.
        EXPECT_FALSE(rig.BuildText(Description(Components(element)))) << element;
        EXPECT_THAT(rig.mBuilder->GetLastError(), ::testing::HasSubstr(message)) << element;
    }
}

TEST_F(SequenceWidgetsBuildTest, TheSlidingGroupTakesItsPagesFromTheDescription)
{
    UIBuilderRig rig;
    // Two items for the two controllers below, with idx="0" naming the first as the default.
    rig.mGenerator.mParams[1] = {"Page", {"a", "b"}, 0, 0.0f};
    ASSERT_TRUE(rig.BuildText(Description(
        Components("<blurable-component title=\"p0\" x=\"0\" y=\"0\" w=\"40\" h=\"40\"/>"
                   "<blurable-component title=\"p1\" x=\"0\" y=\"0\" w=\"40\" h=\"40\"/>") +
        "<actions><sliding_tabbed_group title=\"slide\" time-ms=\"250\" easing=\"InOutCubic\">"
        "<controller component=\"p0\"/><controller component=\"p1\"/><default param=\"Page\" idx=\"0\"/>"
        "</sliding_tabbed_group></actions>")))
        << rig.mBuilder->GetLastError();
    auto* group = dynamic_cast<SlidingTabbedGroupControlled*>(rig.mBuilder->FindActionByName("slide"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetPageCount(), 2u);
    // The 250 ms of the description become 5 steps, which is 50 ms for each.
    EXPECT_EQ(group->GetStepCount(), 5);
    // The easing is written by name and kept as a number: InOutCubic reads back as 6.
    EXPECT_EQ(group->GetEasing(), 6);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
