#include <gtest/gtest.h>

#include "jucetalvesklib/src/widgets/CopyIcon.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
TEST(CopyIconTest, CopyModeTooltipsFollowTheActiveBlock)
{
    struct Case
    {
        int32_t mStatus;
        bool mCopyMode;
        const char* mTooltip;
    };
    const Case cases[] = {
        {0, false, "copy"},
        {0, true, "paste"},
        {3, true, "Cancel Copy/Paste"},
        // Leaving copy mode drops the active status.
        {3, false, "copy"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mStatus) + (c.mCopyMode ? " on" : " off"));
        CopyIcon icon("icon", 2, false, false);
        icon.SetTooltips("copy", "paste");
        icon.UpdateStatus(1, c.mStatus);
        icon.SetCopyMode(true);
        if (!c.mCopyMode)
            icon.SetCopyMode(false);
        EXPECT_EQ(icon.GetTooltip(), c.mTooltip);
        EXPECT_EQ(icon.IsCopyMode(), c.mCopyMode);
    }
    // One tooltip alone keeps neither.
    CopyIcon lone("lone", 1, false, false);
    lone.SetTooltips("copy", "");
    lone.SetCopyMode(true);
    EXPECT_EQ(lone.GetTooltip(), "");
}

TEST(CopyIconTest, StatusIsTakenOnlyForItsOwnBlockAndShowsTheIconWithShowOnCopy)
{
    CopyIcon icon("icon", 3, false, true);
    icon.setVisible(false);
    icon.UpdateStatus(3, CopyIcon::kActiveStatus);
    EXPECT_EQ(icon.GetStatus(), 0);
    icon.UpdateStatus(2, CopyIcon::kActiveStatus);
    EXPECT_EQ(icon.GetStatus(), 3);
    EXPECT_TRUE(icon.isVisible());
    icon.UpdateStatus(2, 1);
    EXPECT_FALSE(icon.isVisible());
}

TEST(CopyIconTest, AFlashIsThreeFadesOf26TicksAndHidesAShowOnCopyIconAfterwards)
{
    CopyIcon icon("icon", 1, false, true);
    icon.setVisible(true);
    icon.StartFlash();
    EXPECT_TRUE(icon.IsFlashing());
    for (int tick = 1; tick < 78; ++tick)
        icon.FlashTick();
    EXPECT_TRUE(icon.IsFlashing());
    EXPECT_EQ(icon.GetFlashPhase(), 2);
    EXPECT_TRUE(icon.isVisible());
    icon.FlashTick();
    EXPECT_FALSE(icon.IsFlashing());
    EXPECT_FALSE(icon.isVisible());

    // An armed copy keeps it shown.
    icon.setVisible(true);
    icon.SetCopyMode(true);
    icon.StartFlash();
    for (int tick = 0; tick < 78; ++tick)
        icon.FlashTick();
    EXPECT_FALSE(icon.IsFlashing());
    EXPECT_TRUE(icon.isVisible());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
