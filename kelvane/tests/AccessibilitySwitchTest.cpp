// The stored accessibility choice reaches the screen-reader announcements: the controller and
// the announcement helper share one switch.
#include "jucetalvesklib/src/Utils/Accessibility.h"
#include "kelvane/tests/ControllerTestRig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Talvesk::Kelvane
{
namespace
{
TEST(AccessibilitySwitchTest, TheStoredChoiceSwitchesAnnouncements)
{
    struct Case
    {
        const char* mStored;
        bool mOn;
    };
    const Case cases[] = {{"1", true}, {"0", false}, {"1", true}};
    for (const Case& c : cases)
    {
        ControllerTestRig rig;
        const auto folder = rig.DataRoot() / "Talvesk";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "AccessibilityState.txt") << c.mStored;
        auto controller = rig.MakeInitializedController();
        EXPECT_EQ(JuceTalveskLib::IsAccessibilityEnabled(), c.mOn) << c.mStored;
        EXPECT_EQ(WrapperLib::BaseController::IsAccessibilityAnnouncementOn(), c.mOn)
            << c.mStored;
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    }
    JuceTalveskLib::SetAccessibilityEnabled(false);
}
} // namespace
} // namespace Talvesk::Kelvane
