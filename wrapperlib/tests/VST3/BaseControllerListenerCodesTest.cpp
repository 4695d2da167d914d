// The change-source codes the controller hands to the editor's controls: private codes, so that
// a control's edit is reported and saved like any user edit and never passes for a shared
// source (host automation, a silent store, a preset lock) or for an action's own changes.
#include "wrapperlib/tests/VST3/BaseControllerTestRig.h"

#include <gtest/gtest.h>

#include <set>

namespace Talvesk::WrapperLib::Test
{
TEST(BaseControllerListenerCodesTest, ControlsGetPrivateCodesDistinctFromActionsCodes)
{
    BaseControllerTestRig rig;
    BaseController& controller = rig.Initialize();
    ScriptedListener listener;
    std::set<uint32_t> codes;
    for (int i = 0; i < 20; ++i)
    {
        const uint32_t control = controller.AddParamListener(
            i % 2 == 0 ? -1 : static_cast<int32_t>(rig.Id("Mode")), listener);
        const uint32_t action = controller.TakeChangeSource();
        for (const uint32_t code : {control, action})
        {
            EXPECT_GE(code, 13u) << "no shared source code";
            EXPECT_TRUE(codes.insert(code).second) << code << " handed out twice";
        }
    }
    controller.UnregisterController(static_cast<int32_t>(rig.Id("Mode")), listener);
}
} // namespace Talvesk::WrapperLib::Test
