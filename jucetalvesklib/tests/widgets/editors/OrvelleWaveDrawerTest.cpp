/*
 * Builds a real OrvelleWaveDrawer over fake parameter controllers and a generated slider image,
 * then checks slider positions, mouse writes, scaling and refused input. Make() creates the
 * drawer, sizes it and runs its post-load step, and it must come before anything that touches
 * mDrawer. The tests then act through MouseSynth events or by changing a fake parameter and asking
 * for a view update. Results are read back from slider positions and from the "value" calls that
 * the generator records and Writes() filters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/editors/OrvelleWaveDrawer.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Test::FakeControllerGenerator;
using Test::FakeParameterController;
using Test::MouseSynth;

class OrvelleWaveDrawerTest : public ::testing::Test
{
protected:
    OrvelleWaveDrawerTest()
    {
        juce::Image bar(juce::Image::ARGB, 10, 40, true);
        bar.clear(bar.getBounds(), juce::Colours::white);
        mImage = (mDir.Path() / "bar.png").string();
        ::Talvesk::Test::WritePng(bar, mImage);
    }
    // Eight sliders on 400 x 100 px, every parameter at inValue.
    OrvelleWaveDrawer& Make(size_t inParams = 8, float inValue = 1.0f, const std::string& inImage = {})
    {
        mGenerator.mCalls.clear();
        // Has to be set before the drawer is constructed, because the controllers receive their
        // start value as they are created.
        mGenerator.mOnCreate = [inValue](FakeParameterController& ioParam) { ioParam.mValue = inValue; };
        std::vector<int32_t> ids;
        for (size_t i = 0; i < inParams; ++i)
            ids.push_back(static_cast<int32_t>(i));
        mDrawer = std::make_unique<OrvelleWaveDrawer>("W", &mGenerator, ids, inImage.empty() ? mImage : inImage, 8);
        mDrawer->setSize(400, 100);
        mDrawer->UpdateAfterChildrenLoading();
        // Drops what construction and loading recorded, so Writes() reports just what the test
        // itself causes.
        mGenerator.mCalls.clear();
        return *mDrawer;
    }
    std::vector<std::pair<int32_t, float>> Writes() const
    {
        std::vector<std::pair<int32_t, float>> writes;
        for (const auto& call : mGenerator.mCalls)
            if (call.mWhat == "value")
            {
                EXPECT_TRUE(call.mFlag);
                writes.emplace_back(call.mParamId, call.mValue);
            }
        return writes;
    }
    using Writes_t = std::vector<std::pair<int32_t, float>>;

    // Declared first so that JUCE is up before the constructor draws the image and is shut down
    // after mDrawer is gone. mDrawer comes last for the matching reason: it is destroyed while
    // mGenerator still exists.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::TempDir mDir{"kv-wavedrawer"};
    std::string mImage;
    FakeControllerGenerator mGenerator;
    std::unique_ptr<OrvelleWaveDrawer> mDrawer;
};

TEST_F(OrvelleWaveDrawerTest, SlidersSitAtTheirBaseXAndShiftRightAsTheyFall)
{
    OrvelleWaveDrawer& drawer = Make();
    const int expected[] = {0, 49, 98, 147, 196, 245, 294, 343};
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(drawer.GetBaseX(i), expected[i]) << i;
        EXPECT_EQ(drawer.GetSlider(i)->getPosition(), juce::Point<int>(expected[i], 0)) << i;
        EXPECT_EQ(drawer.GetSlider(i)->getName().toStdString(), "WSlider" + std::to_string(i + 1));
    }
    // Value 0: 1.5 % further right, at the bottom.
    mGenerator.mMade[7]->mValue = 0.0f;
    // Changing mValue on the fake does not move anything by itself; the view follows on this call.
    // The shift is 1.015 * 343 = 348.145, cut to x = 348.
    drawer.UpdateViewFromModel(7);
    const int height = drawer.GetSlider(7)->getHeight();
    EXPECT_EQ(drawer.GetSlider(7)->getPosition(), juce::Point<int>(static_cast<int>(1.015f * 343.0f), 100 - height));
}

// A write is made per mouse event, for the column under that point: x = 100 lies in column 2 (base
// 98) and x = 200 in column 4 (base 196). Columns 1 and 3 get nothing, since no event lands on
// them. The height gives the value, so y = 25 of 100 is 1 - 0.25 = 0.75.
TEST_F(OrvelleWaveDrawerTest, ADragAcrossTheRowSetsEverySliderItCrosses)
{
    OrvelleWaveDrawer& drawer = Make();
    MouseSynth mouse(drawer);
    mouse.Down({0.0f, 25.0f});
    mouse.Drag({100.0f, 25.0f});
    mouse.Drag({200.0f, 25.0f});
    EXPECT_EQ(Writes(), (Writes_t{{0, 0.75f}, {2, 0.75f}, {4, 0.75f}}));
    // The press opens a gesture on the whole row, including parameters that are not written, and
    // the release must close each one.
    for (const FakeParameterController* param : mGenerator.mMade)
        EXPECT_EQ(param->mOpenGestures, 1);
    mouse.Up({200.0f, 25.0f});
    for (const FakeParameterController* param : mGenerator.mMade)
        EXPECT_EQ(param->mOpenGestures, 0);
    // Ctrl from the press on keeps the first column for the whole drag.
    mGenerator.mCalls.clear();
    const int ctrl = MouseSynth::kLeft | juce::ModifierKeys::ctrlModifier;
    mouse.Down({98.0f, 50.0f}, ctrl);
    mouse.Drag({300.0f, 75.0f}, ctrl);
    mouse.Up({300.0f, 75.0f}, ctrl);
    EXPECT_EQ(Writes(), (Writes_t{{2, 0.5f}, {2, 0.25f}}));
}

// The start value 1.0 differs from the reset value 0.5. x = 147 is the base of column 3.
TEST_F(OrvelleWaveDrawerTest, DoubleClicksResetOneOrWithShiftEverySlider)
{
    OrvelleWaveDrawer& drawer = Make();
    MouseSynth mouse(drawer);
    drawer.mouseDoubleClick(mouse.Make({147.0f, 0.0f}, MouseSynth::kLeft, 2));
    EXPECT_EQ(Writes(), (Writes_t{{3, 0.5f}}));
    mGenerator.mCalls.clear();
    drawer.mouseDoubleClick(mouse.Make({147.0f, 0.0f}, MouseSynth::kLeft | juce::ModifierKeys::shiftModifier, 2));
    EXPECT_EQ(Writes().size(), 8u);
}

// With seven parameters for eight sliders the thumbs rest at half height, although the fakes hold
// 1.0: x is 1.0075 * 49 = 49.37, cut to 49. Mouse input must then write nothing.
TEST_F(OrvelleWaveDrawerTest, AWrongParameterCountMakesItInert)
{
    OrvelleWaveDrawer& drawer = Make(7, 1.0f);
    EXPECT_TRUE(drawer.IsInert());
    const int height = drawer.GetSlider(0)->getHeight();
    EXPECT_EQ(drawer.GetSlider(1)->getPosition(),
              juce::Point<int>(static_cast<int>(1.0075f * 49.0f), static_cast<int>((100.0f - static_cast<float>(height)) * 0.5f)));
    MouseSynth mouse(drawer);
    mouse.Down({0.0f, 25.0f});
    mouse.Drag({100.0f, 25.0f});
    mouse.Up({100.0f, 25.0f});
    EXPECT_TRUE(Writes().empty());
}

TEST_F(OrvelleWaveDrawerTest, TwiceTheWidthScalesTheSlidersAndTheHitTest)
{
    OrvelleWaveDrawer& drawer = Make();
    drawer.setSize(800, 200);
    drawer.LayoutChildren();
    EXPECT_EQ(drawer.GetSlider(4)->getTransform().mat00, 2.0f);
    // Hit testing works in scaled pixels: column 4 starts at 2 * 196 = 392. Positions outside the
    // row are clamped to the last or first column.
    EXPECT_EQ(drawer.ColumnAt(392.0f, 0.0f), 4);
    EXPECT_EQ(drawer.ColumnAt(10000.0f, 0.0f), 7);
    EXPECT_EQ(drawer.ColumnAt(-50.0f, 0.0f), 0);
}

TEST_F(OrvelleWaveDrawerTest, AMissingSliderImageIsRefused)
{
    const std::string missing = (mDir.Path() / "none.png").string();
    EXPECT_THAT([&] { Make(8, 1.0f, missing); },
                ::testing::ThrowsMessage<std::exception>(::testing::HasSubstr(
                    "Can't find image " + missing + "[1] for orvelle-wavedrawer W")));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
