// The product controller with the bundle's resources: the neighbours initialize binds.
#include "kelvane/tests/ControllerTestRig.h"

#include <gtest/gtest.h>

#include "jucetalvesklib/src/Midi/MidiConfigManager.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

namespace Talvesk::Kelvane
{
TEST(ControllerWiringTest, TheBundleBindsMappingAndMidi)
{
    ControllerTestRig rig;
    auto controller = rig.MakeInitializedController();
    // The bundle's mapping preferences bind the macro mapping.
    EXPECT_TRUE(rig.Log().Matching("mapping preferences").empty());
    EXPECT_TRUE(rig.Log().Matching("Error on parse mapping file").empty());
    ASSERT_NE(controller->GetMidiConfigManager(), nullptr);
    EXPECT_TRUE(controller->GetMidiConfigManager()->IsLoaded());
    EXPECT_NE(controller->GetHardwareManager(), nullptr);
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
}
} // namespace Talvesk::Kelvane
