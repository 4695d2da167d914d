/*
 * Drives an XY pad with synthetic mouse events and a slot call, then reads what reached fake
 * parameter controllers. Make builds the pad in the fixture, and the generator records controller
 * calls, which Writes reduces to value writes. Since that record accumulates, tests clear it just
 * before the step they measure. The drawing test renders into an off-screen image and samples
 * alpha instead.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <boost/any.hpp>

#include "jucetalvesklib/src/widgets/editors/VocalFilterComponentXY.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Test::FakeControllerGenerator;
using Test::FakeParameterController;
using Test::MouseSynth;

class VocalFilterComponentXYTest : public ::testing::Test
{
protected:
    // Id 0 starts at inX and any other id at inY. The returned reference holds until the next
    // Make, which builds the new pad before the assignment destroys the old one.
    VocalFilterComponentXY& Make(float inX = 0.5f, float inY = 0.5f)
    {
        mGenerator.mCalls.clear();
        mGenerator.mOnCreate = [inX, inY](FakeParameterController& ioParam)
        { ioParam.mValue = ioParam.mParamId == 0 ? inX : inY; };
        mPad = std::make_unique<VocalFilterComponentXY>("V", &mGenerator, std::vector<int32_t>{0, 1}, &mPresets);
        mPad->setSize(200, 100);
        mPad->UpdateAfterChildrenLoading();
        return *mPad;
    }
    std::vector<std::pair<int32_t, float>> Writes() const
    {
        std::vector<std::pair<int32_t, float>> writes;
        for (const auto& call : mGenerator.mCalls)
            if (call.mWhat == "value")
            {
                // Every recorded value write must carry a false flag; a true one fails the test
                // but the write is still collected.
                EXPECT_FALSE(call.mFlag);
                writes.emplace_back(call.mParamId, call.mValue);
            }
        return writes;
    }
    // ASSERT_TRUE needs a void function, and its failure leaves only this helper, so the calling
    // test runs on.
    void InitSlot()
    {
        DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(mPad->GetSlot("initcurrentxy", entry));
        boost::any_cast<DeclarativeUI::SlotFunction<void()>>(entry.mValue)();
    }
    using Writes_t = std::vector<std::pair<int32_t, float>>;

    // Declaration order matters: mPad is destroyed first, while the generator and presets it was
    // given pointers to still exist, and JUCE shuts down last.
    juce::ScopedJuceInitialiser_GUI mJuce;
    FakeControllerGenerator mGenerator;
    ActionTest::PresetManager mPresets;
    std::unique_ptr<VocalFilterComponentXY> mPad;
};

TEST_F(VocalFilterComponentXYTest, FewerThanTwoParametersAreRefused)
{
    EXPECT_THAT([&] { VocalFilterComponentXY("V", &mGenerator, {3}, nullptr); },
                ::testing::ThrowsMessage<std::exception>(::testing::HasSubstr("needs 2 parameters, got 1")));
}

TEST_F(VocalFilterComponentXYTest, InitMovesACentredPadOffCentreUnlessAPresetIsLoading)
{
    Make();
    mPresets.mLoading = true;
    InitSlot();
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(mPad->GetX(), 0.5f);
    mPresets.mLoading = false;
    InitSlot();
    // The Y parameter receives one minus GetY: a position of 0.6 is written as 0.4.
    EXPECT_EQ(Writes(), (Writes_t{{0, 0.6f}, {1, 0.4f}}));
    EXPECT_EQ(mPad->GetX(), 0.6f);
    EXPECT_EQ(mPad->GetY(), 0.6f);
    // Anywhere else it stays where it is.
    mGenerator.mCalls.clear();
    InitSlot();
    EXPECT_TRUE(Writes().empty());
}

TEST_F(VocalFilterComponentXYTest, DragsBeyondTheCircleStayOnIt)
{
    struct Case
    {
        juce::Point<float> mAt;
        float mX;
        float mY;
    };
    // Centre (100, 50), radius sqrt(100 * 50) = 70.71.
    const float r = std::sqrt(5000.0f);
    // The first point is 22.4 px from the centre, inside the circle, so it maps directly: 120 /
    // 200 and 1 - 40 / 100. The others are pulled back to the rim, at x = 170.71 (0.854) and y =
    // -20.71. The last gives 1.207, as the circle reaches above the pad and the value is not cut
    // at 1.
    const Case cases[] = {
        {{120.0f, 40.0f}, 0.6f, 0.6f},
        {{1000.0f, 50.0f}, (100.0f + r) / 200.0f, 0.5f},
        {{100.0f, -1000.0f}, 0.5f, 1.0f - (50.0f - r) / 100.0f},
    };
    for (const Case& c : cases)
    {
        VocalFilterComponentXY& pad = Make();
        MouseSynth mouse(pad);
        mouse.Down({100.0f, 50.0f});
        mGenerator.mCalls.clear();
        mouse.Drag(c.mAt);
        const auto writes = Writes();
        ASSERT_EQ(writes.size(), 2u);
        EXPECT_NEAR(writes[0].second, c.mX, 1e-4f) << c.mAt.toString();
        EXPECT_NEAR(writes[1].second, c.mY, 1e-4f) << c.mAt.toString();
        mouse.Up(c.mAt);
        // After the release a drag changes nothing, and no gesture was opened.
        mGenerator.mCalls.clear();
        pad.mouseDrag(mouse.Make({10.0f, 10.0f}, MouseSynth::kLeft, 1, true));
        EXPECT_TRUE(Writes().empty());
        for (const auto* made : mGenerator.mMade)
            EXPECT_EQ(std::count(made->mLog.begin(), made->mLog.end(), "begin"), 0);
    }
}

TEST_F(VocalFilterComponentXYTest, TheHandleIs24PixelsAtTheReferenceHeightAndScales)
{
    VocalFilterComponentXY& pad = Make();
    pad.GetForeground().SetColour(juce::Colour(0xffff0000));
    const auto render = [&pad]
    {
        juce::Image image(juce::Image::ARGB, pad.getWidth(), pad.getHeight(), true);
        juce::Graphics graphics(image);
        pad.Draw(graphics);
        return image;
    };
    // Centred: a ring of radius 0 (only its stroke's dot at the centre), a handle of 24 px
    // round (100, 50).
    juce::Image image = render();
    // Sampled 8 px above the centre to miss the ring's dot; 37 and 63 lie 13 px away, just outside
    // the 12 px radius.
    EXPECT_EQ(image.getPixelAt(100, 42).getAlpha(), 204);
    EXPECT_EQ(image.getPixelAt(100, 37).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(100, 63).getAlpha(), 0);
    pad.setSize(400, 200);
    image = render();
    // Twice the height gives a 24 px radius, so 22 is inside and 26 outside.
    EXPECT_EQ(image.getPixelAt(200, 100 - 16).getAlpha(), 204);
    EXPECT_EQ(image.getPixelAt(200, 100 - 22).getAlpha(), 204);
    EXPECT_EQ(image.getPixelAt(200, 100 - 26).getAlpha(), 0);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
