// The usage statistics of an instance that lives for hours: a host restoring its state again
// and again makes a preset current each time, and the document keeps only the newest events.
#include "wrapperlib/tests/Presets/PresetManagerRig.h"

#include <string>

namespace Talvesk::WrapperLib::PresetTest
{
namespace
{
using PresetStatsBoundTest = PresetManagerRig;

TEST_F(PresetStatsBoundTest, TheNewest256EventsAreKeptInTheirOrder)
{
    // 2,000 presets made current report 1,999 left ones, then two events of another kind.
    for (int i = 0; i < 2000; ++i)
        mManager->SetCurrentPreset(MakePreset("Preset " + std::to_string(i), {}),
                                   "/p/" + std::to_string(i), 0);
    mManager->AddStatsEvent("Multi", "Convert To Multi", 1);
    mManager->AddStatsEventContent("Cat", "Number", 5, 3);
    const nlohmann::json& events = mManager->GetStats()["Events"];
    ASSERT_EQ(events.size(), 256u);
    // The oldest kept is the 1,746th left: presets 1745 to 1998, then the two others.
    EXPECT_EQ(events[0]["preset_name"], "Preset 1745");
    EXPECT_EQ(events[253]["preset_name"], "Preset 1998");
    EXPECT_EQ(events[254]["Event"], "Convert To Multi");
    EXPECT_EQ(events[255]["content"], 5);

    // Up to the bound nothing goes.
    PresetManager fresh(&mController);
    for (int i = 0; i < 256; ++i)
        fresh.AddStatsEventContent("Cat", "Number", i, 1);
    ASSERT_EQ(fresh.GetStats()["Events"].size(), 256u);
    EXPECT_EQ(fresh.GetStats()["Events"][0]["content"], 0);
    fresh.AddStatsEventContent("Cat", "Number", 256, 1);
    ASSERT_EQ(fresh.GetStats()["Events"].size(), 256u);
    EXPECT_EQ(fresh.GetStats()["Events"][0]["content"], 1);
    EXPECT_EQ(fresh.GetStats()["Events"][255]["content"], 256);
}
} // namespace
} // namespace Talvesk::WrapperLib::PresetTest
