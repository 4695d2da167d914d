#include <gtest/gtest.h>

#include "jucetalvesklib/src/widgets/CopyIcon.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"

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
CopyIcon::Colours SampleColours()
{
    CopyIcon::Colours colours;
    colours.mDefault = juce::Colour(0xFF101010u);
    colours.mSelected = juce::Colour(0xFF202020u);
    colours.mActive = juce::Colour(0xFFF0F0F0u);
    colours.mDefaultCircle = juce::Colour(0xFF303030u);
    colours.mActiveCircle = juce::Colour(0xFF808080u);
    return colours;
}

TEST(CopyIconTest, DarkeningTruncatesEachColourAndKeepsAlpha)
{
    struct Case
    {
        juce::uint32 mIn;
        juce::uint32 mOut;
    };
    const Case cases[] = {
        {0xFF808080u, 0xFF626262u}, // 128 x 0.7692308 = 98.46 -> 98
        {0x80FFFFFFu, 0x80C4C4C4u}, // 255 -> 196.15 -> 196
        {0xFF0D1A00u, 0xFF0A1400u}, // 13 -> 10, 26 -> 20 (exactly 20.0000008)
        {0x00000000u, 0x00000000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CopyIcon::Darken(juce::Colour(c.mIn)).getARGB(), c.mOut) << std::hex << c.mIn;
}

TEST(CopyIconTest, EachStatusHasItsTextAndCircleColours)
{
    struct Case
    {
        int32_t mStatus;
        bool mHover;
        juce::uint32 mText;
        juce::uint32 mCircle;
    };
    const Case cases[] = {
        {0, false, 0xFF101010u, 0xFF303030u},
        {1, false, 0xFF202020u, 0xFF626262u},
        {2, false, 0xFF101010u, 0xFF303030u},
        // With hover and no hover background: transparent white.
        {2, true, 0xFF101010u, 0x00FFFFFFu},
        {3, false, 0xFFF0F0F0u, 0xFF626262u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mStatus) + (c.mHover ? " hover" : ""));
        CopyIcon icon("icon", 1, c.mHover, false);
        icon.SetColours(SampleColours());
        icon.UpdateStatus(0, c.mStatus);
        EXPECT_EQ(icon.GetCurrentTextColour().getARGB(), c.mText);
        EXPECT_EQ(icon.GetCurrentCircleColour().getARGB(), c.mCircle);
        EXPECT_EQ(icon.GetTextDrawable().GetTextColour().getARGB(), c.mText);
        EXPECT_EQ(icon.GetBackground().GetColour().getARGB(), c.mCircle);
    }
    // A hover background of its own is the hovered circle.
    CopyIcon hovered("icon", 1, true, false);
    hovered.SetColours(SampleColours());
    hovered.GetHoverDrawable().SetBackgroundColour(juce::Colour(0xFF445566u));
    hovered.UpdateStatus(0, 2);
    EXPECT_EQ(hovered.GetCurrentCircleColour().getARGB(), 0xFF445566u);
}

TEST(CopyIconTest, LeavingCopyModeGoesBackToTheDefaultColours)
{
    CopyIcon icon("icon", 1, false, false);
    icon.SetColours(SampleColours());
    icon.SetTooltips("copy", "paste");
    icon.UpdateStatus(0, 3);
    icon.SetCopyMode(true);
    icon.SetCopyMode(false);
    EXPECT_EQ(icon.GetCurrentTextColour().getARGB(), 0xFF101010u);
    EXPECT_EQ(icon.GetCurrentCircleColour().getARGB(), 0xFF303030u);
}

TEST(CopyIconTest, TheFlashFadesTowardsTheActiveColoursAndRestoresAfterwards)
{
    struct Case
    {
        int32_t mStatus;
        juce::uint32 mTextStart;
        juce::uint32 mCircleStart;
    };
    // Active icons fade from the selected colour and the dark circle; others from their own.
    const Case cases[] = {{3, 0xFF202020u, 0xFF626262u}, {0, 0xFF101010u, 0xFF303030u}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mStatus);
        CopyIcon icon("icon", 1, false, false);
        icon.SetColours(SampleColours());
        icon.UpdateStatus(0, c.mStatus);
        icon.StartFlash();
        icon.FlashTick(); // x = 0
        EXPECT_EQ(icon.GetTextDrawable().GetTextColour().getARGB(), c.mTextStart);
        EXPECT_EQ(icon.GetBackground().GetColour().getARGB(), c.mCircleStart);
        for (int tick = 1; tick < 26; ++tick) // the 26th tick reaches x = 1
            icon.FlashTick();
        EXPECT_EQ(icon.GetTextDrawable().GetTextColour().getARGB(), 0xFFF0F0F0u);
        EXPECT_EQ(icon.GetBackground().GetColour().getARGB(), 0xFF626262u);
        EXPECT_EQ(icon.GetFlashPhase(), 1);
        for (int tick = 26; tick < 78; ++tick)
            icon.FlashTick();
        EXPECT_FALSE(icon.IsFlashing());
        EXPECT_EQ(icon.GetTextDrawable().GetTextColour().getARGB(), icon.GetCurrentTextColour().getARGB());
        EXPECT_EQ(icon.GetBackground().GetColour().getARGB(), icon.GetCurrentCircleColour().getARGB());
    }
}

TEST(CopyIconTest, TheCircleIsThreeQuartersOfTheComponent)
{
    CopyIcon icon("icon", 1, false, false);
    icon.SetColours(SampleColours());
    icon.setSize(40, 40);
    juce::Image image(juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics graphics(image);
        icon.paint(graphics);
    }
    EXPECT_EQ(image.getPixelAt(20, 20).getARGB(), 0xFF303030u);
    // Inset by 5 px on each side: the left edge at x 5.
    EXPECT_EQ(image.getPixelAt(3, 20).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(7, 20).getARGB(), 0xFF303030u);
    EXPECT_EQ(image.getPixelAt(1, 1).getAlpha(), 0);
}

TEST(CopyIconTest, TheFactoryReadsColoursFlagsAndTooltips)
{
    RegisterWidgets();
    CopyIcon::Register();
    DeclarativeUI::UIBuilderRig rig;
    ASSERT_TRUE(rig.BuildText(
        "<rootnode syntax_version=\"2\"><components x=\"0\" y=\"0\" w=\"100\" h=\"100\">"
        "<copyicon title=\"C\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" index=\"2+1\" hover=\"1\" "
        "show-on-copy=\"0\" sc-style=\"true\" default-color=\"0xFF101010\" selected-color=\"0xFF202020\" "
        "active-color=\"0xFFF0F0F0\" default-circle-color=\"0xFF303030\" active-circle-color=\"0xFF808080\" "
        "tooltip-copy=\"Copy\" tooltip-paste=\"Paste\"/></components></rootnode>"))
        << rig.mBuilder->GetLastError();
    auto* icon = dynamic_cast<CopyIcon*>(rig.Find("C"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetIndex(), 3);
    EXPECT_TRUE(icon->HasHover());
    EXPECT_FALSE(icon->IsShowOnCopy());
    EXPECT_TRUE(icon->IsScStyle());
    EXPECT_EQ(icon->GetTooltip(), "Copy");
    EXPECT_EQ(icon->GetDarkCircleColour().getARGB(), 0xFF626262u);
    EXPECT_EQ(icon->GetCurrentCircleColour().getARGB(), 0xFF303030u);
    icon->UpdateStatus(2, 3);
    EXPECT_EQ(icon->GetCurrentTextColour().getARGB(), 0xFFF0F0F0u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
