/*
 * Checks the small read-only curve view: which parameter takes which role, the quantised stairs,
 * the mapping to pixels, the remanence trails and the ages driven by tracking. The fixture's maps
 * describe the fake parameters and are read when the generator creates them, so a test fills them
 * before Make. After Make a test calls UpdateAfterChildrenLoading and then UpdateViewFromModel.
 * Later changes go straight into a fake parameter and need another view update to show.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/curves/CurveSmallView.h"
#include "testsupport/widgets/FakeParameterController.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Test::FakeControllerGenerator;
using Test::FakeParameterController;

// Writes the bit pattern of each float with its lowest byte first, by shifting, so the result does
// not depend on the byte order of the machine. 1.0f has the bits 0x3f800000 and becomes 00 00 80
// 3f.
std::vector<uint8_t> Floats(const std::vector<float>& inValues)
{
    std::vector<uint8_t> bytes(inValues.size() * 4);
    for (size_t i = 0; i < inValues.size(); ++i)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &inValues[i], 4);
        for (size_t b = 0; b < 4; ++b)
            bytes[4 * i + b] = static_cast<uint8_t>(bits >> (8 * b));
    }
    return bytes;
}

class CurveSmallViewTest : public ::testing::Test
{
protected:
    // Ids 1 .. 5 with the titles given; the curve (id 1) holds inCurve.
    CurveSmallView& Make(const std::vector<std::string>& inTitles, const std::vector<float>& inCurve,
                         juce::Point<int> inSize = {40, 100})
    {
        // Captures the fixture by pointer and therefore sees the maps as they are when a parameter
        // is created, whereas the curve is copied. An entry for id 1 in mData would replace that
        // curve.
        mGenerator.mOnCreate = [this, inCurve](FakeParameterController& ioParam)
        {
            if (ioParam.mParamId == 1)
                ioParam.mData = Floats(inCurve);
            if (const auto it = mData.find(ioParam.mParamId); it != mData.end())
                ioParam.mData = it->second;
            if (const auto it = mValues.find(ioParam.mParamId); it != mValues.end())
                ioParam.mValue = it->second;
            if (ioParam.mParamId == mQuantizationId)
            {
                ioParam.mItems.assign(9, "q");
                ioParam.mCurrentItem = mQuantization;
            }
        };
        std::vector<int32_t> ids;
        for (size_t i = 0; i < inTitles.size(); ++i)
            ids.push_back(static_cast<int32_t>(i) + 1);
        // Returns a view that is built and sized but not loaded. The tests load it themselves,
        // because one of them expects the loading to throw.
        mView = std::make_unique<CurveSmallView>("V", ids, inTitles, juce::Colour(0xff808040), &mGenerator);
        mView->setSize(inSize.x, inSize.y);
        return *mView;
    }
    FakeParameterController& Param(int32_t inId)
    {
        for (FakeParameterController* made : mGenerator.mMade)
            if (made->mParamId == inId)
                return *made;
        throw std::runtime_error("no parameter");
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    FakeControllerGenerator mGenerator;
    std::map<int32_t, std::vector<uint8_t>> mData;
    std::map<int32_t, float> mValues;
    int mQuantization = 0;
    // Ids follow the position of the title, so this has to be the place of "Quantization" in the
    // title list, counted from 1. Tests with another order set it before Make.
    int32_t mQuantizationId = 4;
    std::unique_ptr<CurveSmallView> mView;
};

TEST_F(CurveSmallViewTest, TitlesBindTheRolesAndACurveIsRequired)
{
    // "Curve" stands first and last, as ids 1 and 5. "Nothing" matches no role, and a role without
    // a title reports -1.
    CurveSmallView& view = Make({"Curve", "Tracking", "Nothing", "Quantization", "Curve"}, {0.0f, 0.0f});
    // A later duplicate title takes the role.
    EXPECT_EQ(view.GetRoleId(CurveSmallView::kCurve), 5);
    EXPECT_EQ(view.GetRoleId(CurveSmallView::kTracking), 2);
    EXPECT_EQ(view.GetRoleId(CurveSmallView::kRemanence), -1);
    EXPECT_EQ(view.GetRoleId(CurveSmallView::kQuantization), 4);
    // Construction accepts the missing curve; the error comes with loading and names the view.
    CurveSmallView& none = Make({"Tracking"}, {});
    EXPECT_THAT([&] { none.UpdateAfterChildrenLoading(); },
                ::testing::ThrowsMessage<std::exception>(::testing::HasSubstr("Not curve param id for curve-small-view V")));
}

TEST_F(CurveSmallViewTest, ColoursAndStepCounts)
{
    // Each channel moves about 28 % of its way to white: 128 gains 36 of the 127 left, 64 gains 54
    // of 191. The alpha of 77 passes through unchanged.
    const juce::Colour trail = CurveSmallView::TrailColour(juce::Colour::fromRGBA(128, 64, 32, 77));
    EXPECT_EQ(trail.getRed(), 164);
    EXPECT_EQ(trail.getGreen(), 118);
    EXPECT_EQ(trail.getBlue(), 95);
    EXPECT_EQ(trail.getAlpha(), 77);
    // Each alpha is 0.8 of the one before, with the fraction cut off: 255, 204, 163.2 as 163, then
    // 130.
    EXPECT_EQ(CurveSmallView::TrailAlphas(4), (std::vector<int>{255, 204, 163, 130}));
    // Indexes 0 and 8 both give 0, which means no quantisation.
    const int counts[] = {0, 16, 12, 8, 6, 4, 3, 2, 0};
    for (int index = 0; index <= 8; ++index)
        EXPECT_EQ(CurveSmallView::StepCountOf(index), counts[index]) << index;
}

TEST_F(CurveSmallViewTest, QuantisationMakesStairsAndValuesMapToRows)
{
    mQuantization = 1;
    mQuantizationId = 2;
    CurveSmallView& view = Make({"Curve", "Quantization"}, std::vector<float>(49, 0.0f), {49, 100});
    view.UpdateAfterChildrenLoading();
    view.UpdateViewFromModel(-1);
    EXPECT_EQ(view.GetStepCount(), 16);
    // 48 intervals over 16 steps give stairs 3 indexes wide, so indexes 3 to 5 take the value at
    // 3.
    const int stairs[] = {0, 0, 0, 3, 3, 3, 6, 6, 6};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(view.QuantisedIndex(i), stairs[i]) << i;
    // Item 8 has a step count of 0, so after the update an index maps to itself again.
    Param(2).mCurrentItem = 8;
    view.UpdateViewFromModel(-1);
    EXPECT_EQ(view.QuantisedIndex(4), 4);
    // +1 at the top row, -1 at the bottom, beyond clamped.
    EXPECT_EQ(view.PixelY(1.0f), 0);
    EXPECT_EQ(view.PixelY(-1.0f), 100);
    EXPECT_EQ(view.PixelY(3.0f), 0);
    EXPECT_EQ(view.PixelY(-2.0f), 100);
    mQuantization = 0;
}

TEST_F(CurveSmallViewTest, CurveDataOfAnotherLengthDrawsNothing)
{
    CurveSmallView& view = Make({"Curve"}, {1.0f, -1.0f, 0.0f, 0.5f});
    view.UpdateAfterChildrenLoading();
    // The point count is taken at loading. Data that arrives later is measured against these 4
    // points, or 16 bytes.
    EXPECT_EQ(view.GetPointCount(), 4);
    view.UpdateViewFromModel(1);
    // x from 0 to 3 * 40 / 4, y over the whole height.
    EXPECT_EQ(view.GetCurvePath().getBounds(), juce::Rectangle<float>(0.0f, 0.0f, 30.0f, 100.0f));
    struct Case
    {
        const char* mWhat;
        std::vector<uint8_t> mData;
    };
    const Case cases[] = {
        {"longer", Floats({1.0f, 1.0f, 1.0f, 1.0f, 1.0f})},
        {"shorter", Floats({1.0f})},
        {"ragged", {0, 0, 0}},
        {"none", {}},
    };
    for (const Case& c : cases)
    {
        Param(1).mData = c.mData;
        EXPECT_FALSE(view.IsCurveParamDataValid()) << c.mWhat;
        // A valid curve was drawn before, so an empty path shows that the old one is cleared and
        // not left standing.
        view.UpdateViewFromModel(1);
        EXPECT_TRUE(view.GetCurvePath().isEmpty()) << c.mWhat;
    }
}

TEST_F(CurveSmallViewTest, RemanenceTrailsFollowTheHistoryAndSkipHiddenOrBrokenTrails)
{
    // Ten points over 100 px, trails of four entries (32 x 4 floats).
    std::vector<float> trails(128, -1.0f);
    const float first[] = {5.0f, 3.0f, 3.0f, 7.0f};
    std::copy(std::begin(first), std::end(first), trails.begin());
    trails[4] = 0.0f;                  // head 0: hidden
    // Head 6 is a valid point, but 50 lies outside the ten points. The trail stops there and keeps
    // its dot.
    const float broken[] = {6.0f, 50.0f, 1.0f, 1.0f};
    std::copy(std::begin(broken), std::end(broken), trails.begin() + 8);
    mData[2] = Floats(trails);
    CurveSmallView& view = Make({"Curve", "Remanence"}, std::vector<float>(10, 0.0f), {100, 100});
    view.UpdateAfterChildrenLoading();
    EXPECT_EQ(view.GetTrailLength(), 4);
    view.UpdateViewFromModel(-1);
    const auto& paths = view.GetTrailPaths();
    // There is one path for each trail position, shared by the trails: path k holds the pieces
    // from entry k - 1 to entry k. Path 0 has no entry before it and stays empty.
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_TRUE(paths[0].isEmpty());
    // 5 -> 3: a segment from x 50 to x 30 at the middle row.
    EXPECT_EQ(paths[1].getBounds(), juce::Rectangle<float>(30.0f, 50.0f, 20.0f, 0.0f));
    // 3 -> 7 (a restart further right): only a new sub-path, nothing drawn.
    EXPECT_TRUE(paths[3].getBounds().isEmpty());
    // Dots at the heads of the live trails, 16 px round: 5 and 6 (the broken one keeps its head).
    EXPECT_EQ(view.GetDotPath().getBounds(), juce::Rectangle<float>(42.0f, 42.0f, 26.0f, 16.0f));
    // The remanence block shrinking under the view reads nothing past its end.
    Param(2).mData.resize(20);
    view.UpdateViewFromModel(-1);
    EXPECT_EQ(view.GetDotPath().getBounds(), juce::Rectangle<float>(42.0f, 42.0f, 16.0f, 16.0f));
}

TEST_F(CurveSmallViewTest, TrackingDecodesDirectionAndResetsThePassedAges)
{
    struct Case
    {
        float mValue;
        int mDirection;
        int mPosition;
    };
    // Eleven points: half range 5.
    const Case cases[] = {{100.3f, 1, 7}, {-99.5f, -1, 8}, {0.2f, 0, 6}};
    for (const Case& c : cases)
    {
        mValues = {{2, c.mValue}};
        CurveSmallView& view = Make({"Curve", "Tracking"}, std::vector<float>(11, 0.0f));
        view.UpdateAfterChildrenLoading();
        view.UpdateViewFromModel(-1);
        EXPECT_EQ(view.GetDirection(), c.mDirection) << c.mValue;
        EXPECT_EQ(view.GetLastIndex(), c.mPosition) << c.mValue;
    }
    // Forward from 0 to 7: ages 0 .. 7 reset, the rest aged by one.
    mValues = {{2, 100.3f}};
    CurveSmallView& view = Make({"Curve", "Tracking"}, std::vector<float>(11, 0.0f));
    view.UpdateAfterChildrenLoading();
    view.UpdateViewFromModel(-1);
    EXPECT_EQ(view.GetAges(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1}));
    // Backwards past the start wraps: 7 down to 3 with direction -1 resets 3 .. 7 only.
    Param(2).mValue = -100.0f + (-0.4f);
    view.UpdateViewFromModel(-1);
    EXPECT_EQ(view.GetLastIndex(), 3);
    EXPECT_EQ(view.GetAges(), (std::vector<int>{1, 1, 1, 0, 0, 0, 0, 0, 2, 2, 2}));
    mValues.clear();
}

TEST_F(CurveSmallViewTest, AnInactiveCurveNeitherAgesNorDraws)
{
    // "Active" is 0 while the tracking value would move the position to 7. An active view would
    // age the last three indexes to 1, as in the test above.
    mValues = {{2, 100.3f}, {3, 0.0f}};
    CurveSmallView& view = Make({"Curve", "Tracking", "Active"}, std::vector<float>(11, 1.0f), {11, 20});
    view.UpdateAfterChildrenLoading();
    view.UpdateViewFromModel(-1);
    EXPECT_EQ(view.GetAges(), std::vector<int>(11, 0));
    juce::Image image(juce::Image::ARGB, 11, 20, true);
    {
        juce::Graphics graphics(image);
        view.Draw(graphics);
    }
    for (int x = 0; x < 11; ++x)
        EXPECT_EQ(image.getPixelAt(x, 0).getAlpha(), 0) << x;
    mValues.clear();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
