// The synced rulers built from their element: the fixed resolution, the one a discrete
// parameter selects (its item index kept to the seven-entry table), the switch between the
// musical and the plain scale, the build errors in their order, the levels at a width, and
// the musical scale painted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/SyncedTimeRuler.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using DeclarativeUI::UIBuilderRig;

// Builds one ruler titled 'S' per test. The attributes and children decide which class the element
// becomes: a fixed resolution gives SyncedTimeRuler, a param gives SyncedTimeRulerControlled, and
// several multiple_params give SyncableTimeRuler.
class SyncedTimeRulerTest : public ::testing::Test
{
protected:
    SyncedTimeRulerTest()
    {
        RegisterWidgets();
        // The order has to match the resolution table 32, 24, 16, 12, 8, 6, 4, because the ruler
        // goes by the item index. Grid starts at index 4, "1/8", hence resolution 8; Sync starts
        // at "Off".
        const std::vector<std::string> rates{"1/32", "1/16T", "1/16", "1/8T", "1/8", "1/4T", "1/4"};
        mRig.mGenerator.mParams[1] = {"Grid", rates, 4, 0.0f, {}};
        mRig.mGenerator.mParams[2] = {"Sync", {"Off", "On"}, 0, 0.0f, {}};
        mRig.mGenerator.mParams[3] = {"Other", {"A", "B"}, 0, 0.0f, {}};
    }
    // inAttributes goes inside the opening tag and must quote its values with single quotes or
    // escaped double ones; inChildren takes the nested multiple_params elements.
    bool Build(const std::string& inAttributes, const std::string& inChildren = {})
    {
        return mRig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            "<syncedtimeruler title='S' x='0' y='0' w='400' h='40' " + inAttributes + ">" + inChildren +
            "</syncedtimeruler>")));
    }
    // Null when the element became another class, so asserting on the result also checks which
    // class was chosen. It does not tell a class from its subclasses.
    template <typename T> T* Ruler() { return dynamic_cast<T*>(mRig.Find("S")); }

    UIBuilderRig mRig;
};

TEST_F(SyncedTimeRulerTest, AFixedResolutionCountsItsLengthInTicks)
{
    ASSERT_TRUE(Build("ruler_height='20' length='64' resolution='16'")) << mRig.mBuilder->GetLastError();
    auto* ruler = Ruler<SyncedTimeRuler>();
    ASSERT_NE(ruler, nullptr);
    // Rules out the parameter-driven variant, which the cast above would also accept if it derives
    // from SyncedTimeRuler.
    EXPECT_EQ(dynamic_cast<DeclarativeUI::IViewControlled*>(ruler), nullptr);
    EXPECT_EQ(ruler->GetResolution(), 16);
    // With a fixed resolution the length is already in ticks and is not converted: 64 sixteenths
    // are four bars.
    EXPECT_EQ(ruler->GetMaxTime(), 64.0f);
    EXPECT_EQ(ruler->GetMaxZoom(), 64) << "the zoom stops at the length";
    // Four bars of sixteenths on 400 pixels: only bar lines (16 beats x 30 > 280); on 2000
    // pixels beat lines too, sixteenths (64 x 30 = 1920 > 1400) still not.
    ruler->setSize(400, 40);
    EXPECT_EQ(ruler->GetTickLevels(), (SyncedRulerScale::Levels{true, false, false, false, false}));
    ruler->setSize(2000, 40);
    EXPECT_EQ(ruler->GetTickLevels(), (SyncedRulerScale::Levels{true, true, false, false, false}));

    UIBuilderRig other;
    ASSERT_TRUE(other.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<syncedtimeruler title='S' x='0' y='0' w='400' h='40' ruler_height='20' length='64' resolution='16' "
        "max-synced-zoom='8'/>"))))
        << other.mBuilder->GetLastError();
    // An explicit limit replaces the one taken from the length, 8 instead of 64.
    EXPECT_EQ(dynamic_cast<SyncedTimeRuler*>(other.Find("S"))->GetMaxZoom(), 8);
}

TEST_F(SyncedTimeRulerTest, AParameterSelectsTheResolutionWithinTheTable)
{
    ASSERT_TRUE(Build("ruler_height='20' length='64' param='Grid'")) << mRig.mBuilder->GetLastError();
    auto* ruler = Ruler<SyncedTimeRulerControlled>();
    ASSERT_NE(ruler, nullptr);
    // Index 4: eighths, 64 thirty-seconds are 16 ticks; index 0: 64 ticks. Two bars both times.
    EXPECT_EQ(ruler->GetResolution(), 8);
    // With a parameter the length is counted in thirty-seconds and converted: 64 x 8 / 32 = 16
    // ticks.
    EXPECT_EQ(ruler->GetMaxTime(), 16.0f);
    EXPECT_EQ(ruler->GetMaxZoom(), 32);
    // Index 9 is kept to the last entry, resolution 4, so 64 x 4 / 32 = 8 ticks; -3 is kept to the
    // first, 32. Index 3 is a triplet grid: 64 x 12 / 32 = 24.
    const struct
    {
        int32_t mIndex;
        int32_t mResolution;
        float mTicks;
    } cases[] = {{0, 32, 64.0f}, {6, 4, 8.0f}, {9, 4, 8.0f}, {-3, 32, 64.0f}, {3, 12, 24.0f}};
    for (const auto& c : cases)
    {
        // The item has to change before the update call, since the ruler reads the controller's
        // current item at that moment.
        mRig.mGenerator.mParams[1].mCurrentItem = c.mIndex;
        ruler->UpdateViewFromModel(1);
        EXPECT_EQ(ruler->GetResolution(), c.mResolution) << c.mIndex;
        EXPECT_EQ(ruler->GetMaxTime(), c.mTicks) << c.mIndex;
    }
}

TEST_F(SyncedTimeRulerTest, TheFirstOfSeveralParametersSwitchesTheMusicalScale)
{
    // The order of the children matters: the first one, Sync, is the switch. The ruler is built
    // while Sync is "Off" and so starts on the plain scale.
    ASSERT_TRUE(Build("ruler_height='20' length='16' resolution='4'",
                      "<multiple_params param='Sync'/><multiple_params param='Other'/>"))
        << mRig.mBuilder->GetLastError();
    auto* ruler = Ruler<SyncableTimeRuler>();
    ASSERT_NE(ruler, nullptr);
    EXPECT_FALSE(ruler->IsSynced());
    EXPECT_EQ(ruler->GetMaxTime(), 16.0f);
    mRig.mGenerator.mParams[2].mCurrentItem = 1;
    ruler->UpdateViewFromModel(2);
    EXPECT_TRUE(ruler->IsSynced());
    // The second parameter changes nothing.
    mRig.mGenerator.mParams[2].mCurrentItem = 0;
    // Sync is already back at "Off" here, so a ruler that re-read its switch on any parameter's
    // update would turn unsynced and fail the next check.
    ruler->UpdateViewFromModel(3);
    EXPECT_TRUE(ruler->IsSynced());
    ruler->UpdateViewFromModel(2);
    EXPECT_FALSE(ruler->IsSynced());
}

TEST_F(SyncedTimeRulerTest, MissingAttributesFailInTheirOrder)
{
    // Height is checked first, then length, then resolution, and the first one missing is
    // reported. The empty case lacks all three and still names the height.
    const struct
    {
        const char* mAttributes;
        const char* mError;
    } cases[] = {
        {"length='64' resolution='16'", "Time Ruler - undefined ruler height"},
        {"", "Time Ruler - undefined ruler height"},
        {"ruler_height='20' resolution='16'", "Synced Time Ruler - undefined length"},
        {"ruler_height='20'", "Synced Time Ruler - undefined length"},
        {"ruler_height='20' length='64'", "Synced Time Ruler - undefined resolution"},
    };
    for (const auto& c : cases)
    {
        // A new rig per case, so the message examined comes from this build alone.
        UIBuilderRig rig;
        EXPECT_FALSE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            std::string("<syncedtimeruler title='S' x='0' y='0' w='400' h='40' ") + c.mAttributes + "/>"))));
        EXPECT_NE(rig.ErrorMessage().find(c.mError), std::string::npos) << c.mAttributes << ": " << rig.ErrorMessage();
    }
}

TEST_F(SyncedTimeRulerTest, TheMusicalScaleDrawsBeatLinesAcrossTheComponent)
{
    // Two bars of quarters on 400 pixels: a line every 50 pixels (8 beats x 30 <= 280).
    ASSERT_TRUE(Build("ruler_height='20' length='8' resolution='4' marker-line-color='ffffffff'")) << mRig.mBuilder->GetLastError();
    auto* ruler = Ruler<SyncedTimeRuler>();
    ASSERT_NE(ruler, nullptr);
    ruler->setSize(400, 40);
    ruler->UpdateAfterChildrenLoading();
    // An opaque black background gives the brightness checks a known contrast to the white marker
    // lines.
    ruler->GetCurrentDrawable().SetBackgroundColour(juce::Colour(0xff000000u));
    EXPECT_TRUE(ruler->GetTickLevels()[1]);
    juce::Image image(juce::Image::ARGB, 400, 40, true);
    {
        juce::Graphics g(image);
        ruler->Draw(g);
    }
    // These are the starts of beats 1, 2 and 7 counted from 0, none of them a bar line, which
    // would be at 200. Row 30 is deeper than the 20 pixels of ruler_height, so the lines must
    // reach beyond that height.
    for (const int x : {50, 100, 350})
        EXPECT_GT(image.getPixelAt(x, 30).getBrightness(), 0.5f) << x;
    // Halfway between two beats: dark here proves that separate lines were drawn and not a bright
    // fill.
    EXPECT_LT(image.getPixelAt(25, 30).getBrightness(), 0.1f);
    ::Talvesk::Test::WritePicture(image, "synced_time_ruler.png");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
