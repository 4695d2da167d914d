// The stored accessibility choice reaches the screen-reader announcements: the controller and
// the announcement helper share one switch.
#include "jucetalvesklib/src/Utils/Accessibility.h"
#include "kelvane/tests/ControllerTestRig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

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
    // The switch outlives each controller, so on, off and on again shows that every start applies
    // its own file rather than keeping what the previous case left.
    const Case cases[] = {{"1", true}, {"0", false}, {"1", true}};
    for (const Case& c : cases)
    {
        ControllerTestRig rig;
        const auto folder = rig.DataRoot() / "Talvesk";
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the controller initialises and reads it.
        std::ofstream(folder / "AccessibilityState.txt") << c.mStored;
        auto controller = rig.MakeInitializedController();
        EXPECT_EQ(JuceTalveskLib::IsAccessibilityEnabled(), c.mOn) << c.mStored;
        EXPECT_EQ(WrapperLib::BaseController::IsAccessibilityAnnouncementOn(), c.mOn)
            << c.mStored;
        EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    }
    // The last case leaves the process-wide switch on; later tests in this process expect to start
    // without it.
    JuceTalveskLib::SetAccessibilityEnabled(false);
}

std::string ReadFile(const std::filesystem::path& inPath)
{
    // A file that cannot be opened gives an empty text, which equals none of the expected values,
    // so a missing file fails the comparison.
    std::ifstream in(inPath);
    std::string text;
    std::getline(in, text);
    return text;
}

TEST(AccessibilitySwitchTest, ChangesOfTheSwitchAreStoredExceptTheControllersOwn)
{
    ControllerTestRig rig;
    const auto file = rig.DataRoot() / "Talvesk" / "AccessibilityState.txt";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "0";
    auto controller = rig.MakeInitializedController();
    const auto id = controller->GetReservedInternalId(
        WrapperLib::kReservedInternalEnableAccessibility, 0);
    ASSERT_TRUE(id.has_value());

    // The rows run in order on one controller, and each starts from the state the row before left.
    // The fifth sends 0 from source 2 and still expects "1", because 0.51 from source 5 stored
    // that just before.
    struct Case
    {
        float mValue;
        uint32_t mSource;
        const char* mStored;
        bool mOn;
    };
    // Source 2 leaves file and switch alone; 0.5 is not "on".
    const Case cases[] = {{1.f, 2, "0", false}, {1.f, 0, "1", true}, {0.5f, 1, "0", false},
                          {0.51f, 5, "1", true}, {0.f, 2, "1", true}, {0.f, 0, "0", false}};
    for (const Case& c : cases)
    {
        controller->ParamChangedNotification(*id, WrapperLib::ParamValue(c.mValue), c.mSource);
        EXPECT_EQ(ReadFile(file), c.mStored) << c.mValue << " source " << c.mSource;
        EXPECT_EQ(JuceTalveskLib::IsAccessibilityEnabled(), c.mOn)
            << c.mValue << " source " << c.mSource;
    }
    EXPECT_EQ(controller->terminate(), Steinberg::kResultOk);
    JuceTalveskLib::SetAccessibilityEnabled(false);
}
} // namespace
} // namespace Talvesk::Kelvane
