/*
 * Registers nine action types, builds one XML description that uses four of them, and looks at the
 * objects and positions that result. Registration has to run before the first build, because the
 * builder picks the action class from the element name. A second description with a bad direction
 * must then be refused with an exact error text.
 */
#include <gtest/gtest.h>

#include "jucetalvesklib/src/actions/FunctionGenerator.h"
#include "jucetalvesklib/src/actions/MiniPresetManager.h"
#include "jucetalvesklib/src/actions/MouseDispatcher.h"
#include "jucetalvesklib/src/actions/MultiComponentListener.h"
#include "jucetalvesklib/src/actions/ParamBlockModifier.h"
#include "jucetalvesklib/src/actions/ParamBlockSelector.h"
#include "jucetalvesklib/src/actions/Positionner.h"
#include "jucetalvesklib/src/actions/RelativePositionner.h"
#include "jucetalvesklib/src/actions/UnisonPolyConstrainer.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using namespace DeclarativeUI;

TEST(ActionRegistration, TheBuilderMakesTheActionsByElementName)
{
    // The static Register functions share one signature, so a braced list of plain function
    // pointers can be looped over. EXPECT_TRUE rather than ASSERT_TRUE lets the loop reach the
    // remaining types after one fails.
    for (bool (*registration)() :
         {&Positionner::Register, &RelativePositionner::Register, &MouseDispatcher::Register,
          &MultiComponentListener::Register, &ParamBlockSelector::Register,
          &ParamBlockModifier::Register, &UnisonPolyConstrainer::Register,
          &FunctionGenerator::Register, &MiniPresetManager::Register})
        EXPECT_TRUE(registration());

    UIBuilderRig rig;
    const std::string components = Components(Box("a") + Box("b") + Box("c"));
    // ASSERT stops the test when the build fails, since the checks below dereference what the
    // build made.
    ASSERT_TRUE(rig.BuildText(Description(
        components + "<actions>"
                     "<positionner title=\"pos\" parent=\"a\"><layout name=\"L\">"
                     "<component name=\"b\" x=\"5\"/></layout><layouts><item name=\"L\"/></layouts>"
                     "</positionner>"
                     "<relative-positionner title=\"rel\" comp=\"c\" reference_comp=\"a\" "
                     "direction=\"bottom\"/>"
                     "<mouse_dispatcher title=\"md\" mask-name=\"a\"/>"
                     "<multicomponentlistener title=\"ml\"><smartcomponent title=\"b\"/>"
                     "</multicomponentlistener>"
                     "</actions>")))
        << rig.mBuilder->GetLastError();
    // The cast gives null for an action of another type as well as for a null lookup result, so
    // one check covers both.
    EXPECT_NE(dynamic_cast<Positionner*>(rig.mBuilder->FindActionByName("pos")), nullptr);
    EXPECT_NE(dynamic_cast<MouseDispatcher*>(rig.mBuilder->FindActionByName("md")), nullptr);
    EXPECT_NE(dynamic_cast<MultiComponentListener*>(rig.mBuilder->FindActionByName("ml")), nullptr);
    // The relative positioner placed its target once the whole description was built.
    EXPECT_EQ(rig.Find("c")->getY(), 10);

    // A separate rig keeps the refused build apart from the components and actions of the first
    // one.
    UIBuilderRig failing;
    EXPECT_FALSE(failing.BuildText(Description(
        components + "<actions><relative-positionner title=\"rel\" comp=\"c\" "
                     "reference_comp=\"a\" direction=\"Top\"/></actions>")));
    EXPECT_EQ(failing.ErrorMessage(),
              "[XML] Error on parse file test_gui.xml : Direction Top unknown for Positionner rel");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
