// The motion actions built from one description by the UI builder: each element makes its
// class, they outlive a deleted component harmlessly and leave the components to the tree.
#include <gtest/gtest.h>

#include "jucetalvesklib/src/actions/AnimatedLayout.h"
#include "jucetalvesklib/src/actions/Animation.h"
#include "jucetalvesklib/src/actions/ComponentAnimator.h"
#include "jucetalvesklib/src/actions/KnobMover.h"
#include "jucetalvesklib/src/actions/MultiStepComponentAnimator.h"
#include "jucetalvesklib/src/actions/UiActions.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using namespace DeclarativeUI;

const char* const kMotion =
    "<actions>"
    "<animated-layout title='row' component='L' horizontal='1'><smartcomponent title='a'/>"
    "<smartcomponent title='b'/></animated-layout>"
    "<component-animator title='anim' component='M'><smartcomponent title='c' time-ms='100' nb-step='5' "
    "final-pos-x='0.5'/></component-animator>"
    "<ms-component-animator title='ms' component='M'><smartcomponent title='c'><step time-ms='80' "
    "final-pos-x='0.5'/></smartcomponent></ms-component-animator>"
    "<animation title='fade' component='a' time-ms='90' nb-step='10' type='show' alpha-fading='1'/>"
    "<knob-mover title='km' component='ov' time-ms='300' nb-step='10' type='hide'>"
    "<smartcomponent title='b'/></knob-mover>"
    "</actions>";

std::string Tree()
{
    return Components("<smartcomponent title='L' x='0' y='0' w='40' h='10'>" + Box("a") + Box("b") +
                      "</smartcomponent><smartcomponent title='M' x='0' y='20' w='100' h='50'>" + Box("c") +
                      "</smartcomponent>" + "<smartcomponent title='ov' x='0' y='0' w='100' h='100'/>");
}

TEST(MotionActionsBuild, EachElementMakesItsActionAndTheComponentsOutliveThem)
{
    RegisterUiActions();
    UIBuilderRig rig;
    ASSERT_TRUE(rig.BuildText(Description(Tree() + kMotion))) << rig.mBuilder->GetLastError();
    UIBuilder& builder = *rig.mBuilder;
    EXPECT_NE(dynamic_cast<AnimatedLayout*>(builder.FindActionByName("row")), nullptr);
    EXPECT_EQ(dynamic_cast<ComponentAnimator*>(builder.FindActionByName("row")), nullptr);
    EXPECT_NE(dynamic_cast<ComponentAnimator*>(builder.FindActionByName("anim")), nullptr);
    EXPECT_NE(dynamic_cast<MultipleStepComponentAnimator*>(builder.FindActionByName("ms")), nullptr);
    EXPECT_NE(dynamic_cast<Animation*>(builder.FindActionByName("fade")), nullptr);
    auto* mover = dynamic_cast<KnobMover*>(builder.FindActionByName("km"));
    ASSERT_NE(mover, nullptr);
    // The mover's proxy waits hidden in the hidden overlay.
    EXPECT_FALSE(rig.Find("ov")->isVisible());
    ASSERT_EQ(mover->GetFakeComponents().size(), 1u);
    EXPECT_EQ(mover->GetFakeComponents()[0]->getParentComponent(), rig.Find("ov"));

    // A component deleted under the actions: their slots find nothing to move.
    SmartComponent& m = *rig.Find("M");
    m.DeleteChild(rig.Find("c"));
    ActionTest::Call<void()>(*dynamic_cast<Slots*>(builder.FindActionByName("ms")), "animateVoid");
    ActionTest::Call<void()>(*dynamic_cast<Slots*>(builder.FindActionByName("anim")), "animate");

    SmartComponent& a = *rig.Find("a");
    rig.mBuilder.reset();
    // No action listens any more: the visibility change goes through untouched.
    a.setVisible(false);
    EXPECT_FALSE(a.isVisible());
}

TEST(MotionActionsBuild, TheBuilderReportsTheActionsErrors)
{
    RegisterUiActions();
    const struct
    {
        const char* mAction;
        const char* mError;
    } cases[] = {
        {"<animation title='x' time-ms='9' nb-step='2' type='show'/>", "Attribute (component) required not defined"},
        {"<animation title='x' component='nope' time-ms='9' nb-step='2' type='show'/>",
         "Widget (nope) not found on node animation"},
        {"<knob-mover title='x' component='nope' time-ms='9' nb-step='2' type='show'/>",
         "Widget (nope) not found on node knob-mover"},
        {"<ms-component-animator title='x' component='nope'/>", "The Animator root component nope has not been found."},
    };
    for (const auto& c : cases)
    {
        UIBuilderRig rig;
        EXPECT_FALSE(rig.BuildText(Description(Tree() + "<actions>" + c.mAction + "</actions>")));
        EXPECT_EQ(rig.ErrorMessage(), std::string("[XML] Error on parse file test_gui.xml : ") + c.mError) << c.mAction;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
