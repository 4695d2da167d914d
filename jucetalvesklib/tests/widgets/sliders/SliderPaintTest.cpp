// How the older slider paints, probed by pixels: bars from the bottom or the origin, inner
// widths, the vector knob span, ghosts, the cursor rectangle with shift and cropping, the alpha
// hit test of a knob's frame, the fader check, and a picture of a knob, a fader and a bar.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/src/widgets/ParameterControlCreators.h"
#include "jucetalvesklib/src/widgets/sliders/Slider.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using DeclarativeUI::Components;
using DeclarativeUI::Description;
using DeclarativeUI::UIBuilderRig;

constexpr juce::uint32 kRed = 0xFFFF0000u;
constexpr juce::uint32 kBlack = 0xFF000000u;
constexpr juce::uint32 kNone = 0x00000000u;

class SliderPaintTest : public ::testing::Test
{
protected:
    // A slider of inWidth x inHeight over parameter 5 at inValue: red foreground, black
    // background.
    Slider& Make(SSliderAttribute inAttributes, float inValue, int inWidth = 40, int inHeight = 100)
    {
        mSlider.reset();
        mGenerator.mMade.clear();
        mSlider = std::make_unique<Slider>("S", inAttributes, &mGenerator, 5);
        mSlider->setSize(inWidth, inHeight);
        mGenerator.mMade.at(0)->mValue = inValue;
        mSlider->SetBackgroundColour(juce::Colour(kBlack));
        mSlider->GetForeground().SetColour(juce::Colour(kRed));
        return *mSlider;
    }
    juce::Image Paint()
    {
        juce::Image image(juce::Image::ARGB, mSlider->getWidth(), mSlider->getHeight(), true);
        juce::Graphics graphics(image);
        mSlider->Draw(graphics);
        return image;
    }
    static SSliderAttribute Style(SliderStyle inStyle)
    {
        SSliderAttribute attributes;
        attributes.mStyle = inStyle;
        return attributes;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::FakeControllerGenerator mGenerator;
    std::unique_ptr<Slider> mSlider;
};

struct Probe
{
    int mX, mY;
    juce::uint32 mColour;
};

TEST_F(SliderPaintTest, BarsAndSpansFillFromTheirOrigin)
{
    struct Case
    {
        const char* mName;
        SSliderAttribute mAttributes;
        float mValue;
        int mWidth, mHeight;
        std::vector<Probe> mProbes;
    };
    SSliderAttribute narrowBar = Style(kVerticalBar);
    narrowBar.mInnerWidth = 0.25f;
    SSliderAttribute centredHorizontal = Style(kHorizontalBar);
    centredHorizontal.mOrigin = 0.5f;
    SSliderAttribute narrowIcon = Style(kDraggableIcon);
    narrowIcon.mInnerWidth = 0.25f;
    SSliderAttribute centredKnob = Style(kRotaryKnob);
    centredKnob.mOrigin = 0.5f;
    const Case cases[] = {
        // l = trunc(100 x 0.3) = 30 from the bottom.
        {"vertical bar", Style(kVerticalBar), 0.3f, 40, 100,
         {{20, 69, kBlack}, {20, 70, kRed}, {20, 99, kRed}, {0, 80, kRed}, {39, 80, kRed}}},
        // Inner width 0.25 of 40: 10 pixels at x = 15.
        {"narrow vertical bar", narrowBar, 0.3f, 40, 100,
         {{14, 80, kNone}, {15, 80, kRed}, {24, 80, kRed}, {25, 80, kNone}, {15, 10, kBlack}}},
        // From the origin 0.5 (x = 50) to the value 0.6 (x = 60).
        {"horizontal bar from the middle", centredHorizontal, 0.6f, 100, 20,
         {{49, 10, kBlack}, {50, 10, kRed}, {59, 10, kRed}, {60, 10, kBlack}}},
        {"horizontal bar", Style(kHorizontalBar), 0.6f, 100, 20,
         {{0, 10, kRed}, {59, 10, kRed}, {60, 10, kBlack}}},
        // The icon's span is 10 wide at x = 5 (half its own width), from gy = 50 up to 0.
        {"narrow icon span", narrowIcon, 0.5f, 40, 100,
         {{4, 20, kBlack}, {5, 20, kRed}, {14, 20, kRed}, {15, 20, kBlack}, {5, 60, kBlack}}},
        // No image: the span from the origin (y = 50) down to the value (gy = 75).
        {"vector knob", centredKnob, 0.25f, 40, 100,
         {{20, 49, kNone}, {20, 50, kRed}, {20, 74, kRed}, {20, 75, kNone}, {0, 60, kRed}}},
        // At the origin the span is still one pixel high.
        {"vector knob at its origin", centredKnob, 0.5f, 40, 100,
         {{20, 49, kNone}, {20, 50, kRed}, {20, 51, kNone}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        Make(c.mAttributes, c.mValue, c.mWidth, c.mHeight);
        const juce::Image image = Paint();
        for (const Probe& probe : c.mProbes)
            EXPECT_EQ(image.getPixelAt(probe.mX, probe.mY).getARGB(), probe.mColour)
                << probe.mX << "," << probe.mY;
    }
}

TEST_F(SliderPaintTest, AGhostOnABarShowsOnlyWhereItDiffersFromTheValue)
{
    SSliderAttribute attributes = Style(kVerticalBar);
    attributes.mShowGhost = true;
    struct Case
    {
        float mValue, mGhost;
        int mY;
        juce::uint32 mWithoutGhost;
        bool mChanged;
    };
    const Case cases[] = {
        // Above the bar (top 70): rows 50 to 69.
        {0.3f, 0.5f, 60, kBlack, true},
        {0.3f, 0.5f, 45, kBlack, false},
        // Inside the bar (top 40): rows 70 to 99.
        {0.6f, 0.3f, 80, kRed, true},
        {0.6f, 0.3f, 60, kRed, false},
        // Equal to the value: not drawn.
        {0.3f, 0.3f, 80, kRed, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mValue) + " " + std::to_string(c.mGhost));
        Slider& slider = Make(attributes, c.mValue);
        slider.SetGhostValue(5, c.mGhost);
        const juce::uint32 pixel = Paint().getPixelAt(20, c.mY).getARGB();
        if (c.mChanged)
            EXPECT_NE(pixel, c.mWithoutGhost);
        else
            EXPECT_EQ(pixel, c.mWithoutGhost);
    }
}

TEST_F(SliderPaintTest, TheCursorRectangleFollowsPositionShiftAndCropping)
{
    struct Case
    {
        const char* mName;
        SliderStyle mStyle;
        int mShift, mCropMin, mCropMax;
        int mWidth, mHeight, mCursorWidth, mCursorHeight;
        float mPosition;
        juce::Rectangle<int> mExpected;
    };
    // A vertical cursor of 40 x 20 on 40 x 100: height 20, travel 80.
    const Case cases[] = {
        {"vertical", kVerticalFader, 0, 0, 0, 40, 100, 40, 20, 0.25f, {0, 60, 40, 20}},
        {"vertical top", kVerticalFader, 0, 0, 0, 40, 100, 40, 20, 1.0f, {0, 0, 40, 20}},
        {"shift right", kVerticalFader, 10, 0, 0, 40, 100, 40, 20, 0.25f, {2, 60, 30, 20}},
        {"shift left", kVerticalFader, -10, 0, 0, 40, 100, 40, 20, 0.25f, {7, 60, 30, 20}},
        // y = trunc((10 / 80 + 1) x 60 - 10) = 57; 10 beyond the top at 1.
        {"cropping min", kVerticalFaderAndBar, 0, 10, 0, 40, 100, 40, 20, 0.25f, {0, 57, 40, 20}},
        {"cropping min top", kVerticalFader, 0, 10, 0, 40, 100, 40, 20, 1.0f, {0, -10, 40, 20}},
        {"cropping max bottom", kVerticalFader, 0, 0, 10, 40, 100, 40, 20, 0.0f, {0, 90, 40, 20}},
        // A horizontal cursor of 10 x 20 on 100 x 20.
        {"horizontal", kHorizontalFader, 0, 0, 0, 100, 20, 10, 20, 0.5f, {45, 0, 10, 20}},
        {"horizontal bar cursor", kHorizontalFaderAndBar, 0, 0, 0, 100, 20, 5, 10, 1.0f,
         {90, 0, 10, 20}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        SSliderAttribute attributes = Style(c.mStyle);
        attributes.mShift = c.mShift;
        attributes.mCroppingMin = c.mCropMin;
        attributes.mCroppingMax = c.mCropMax;
        Slider& slider = Make(attributes, 0.0f, c.mWidth, c.mHeight);
        const juce::Image cursor(juce::Image::ARGB, c.mCursorWidth, c.mCursorHeight, true);
        EXPECT_EQ(slider.GetCursorBounds(cursor, c.mPosition), c.mExpected);
    }
    EXPECT_TRUE(Make(Style(kVerticalFader), 0.0f).GetCursorBounds({}, 0.5f).isEmpty());

    // Shift and cropping scale with the height against the one at loading: 100 then 200.
    SSliderAttribute shifted = Style(kVerticalFader);
    shifted.mShift = 10;
    Slider& slider = Make(shifted, 0.0f);
    slider.UpdateAfterChildrenLoading();
    slider.setSize(40, 200);
    const juce::Image cursor(juce::Image::ARGB, 40, 20, true);
    // k = |trunc(10 x 200 / 100)| = 20; travel 180, y = trunc(0.75 x 180) = 135.
    EXPECT_EQ(slider.GetCursorBounds(cursor, 0.25f), juce::Rectangle<int>(5, 135, 20, 20));
}

TEST_F(SliderPaintTest, TheValueTextIsDrawnWithTheDisabledColourOver)
{
    Slider& slider = Make(Style(kDraggableText), 0.5f, 80, 20);
    mGenerator.mMade.at(0)->mValueText = "0.50";
    slider.GetTextDrawable().SetTextColour(juce::Colours::white);
    const auto bright = [](const juce::Image& inImage)
    {
        for (int x = 0; x < inImage.getWidth(); ++x)
            for (int y = 0; y < inImage.getHeight(); ++y)
                if (inImage.getPixelAt(x, y).getBrightness() > 0.6f)
                    return true;
        return false;
    };
    EXPECT_TRUE(bright(Paint()));
    slider.setEnabled(false);
    // The default disabled colour 0xD4555555 lies over the whole face.
    EXPECT_FALSE(bright(Paint()));
}

class SliderPaintTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TalveskImageManager::Kill();
        RegisterParameterControlCreators();
        mRig.mGenerator.mParams[1] = {"Cut", {}, 0, 0.6f};
        mRig.mGenerator.mParams[2] = {"Level", {}, 0, 0.25f};
        // Four frames of 20 x 20, one colour each, their top-left corner transparent.
        const juce::Colour colours[] = {juce::Colours::red, juce::Colours::lime,
                                        juce::Colours::blue, juce::Colours::white};
        juce::Image strip(juce::Image::ARGB, 20, 80, true);
        for (int i = 0; i < 4; ++i)
        {
            strip.clear({0, i * 20, 20, 20}, colours[i]);
            strip.clear({0, i * 20, 5, 5}, juce::Colours::transparentBlack);
        }
        EXPECT_TRUE(::Talvesk::Test::WritePng(strip, mRig.File("knob_4.png")));
        juce::Image cursor(juce::Image::ARGB, 40, 20, true);
        cursor.clear(cursor.getBounds(), juce::Colour(0xFFFFFF00u));
        EXPECT_TRUE(::Talvesk::Test::WritePng(cursor, mRig.File("cursor.png")));
    }
    void TearDown() override { TalveskImageManager::Kill(); }
    juce::ScopedJuceInitialiser_GUI mJuce;
    UIBuilderRig mRig;
};

TEST_F(SliderPaintTreeTest, PictureOfAKnobAFaderAndABarWithTheirHitTests)
{
    ASSERT_TRUE(mRig.BuildText(Description(Components(
        R"(<knob title="K" x="0" y="0" w="40" h="40" param="Cut" image="knob_4.png"/>)"
        R"(<fader title="F" x="50" y="0" w="40" h="100" param="Level" image="cursor.png" )"
        R"(style="kVerticalFader" bg-color="#FF202020"/>)"
        R"(<fader title="B" x="100" y="0" w="20" h="100" param="Level" style="kVerticalBar" )"
        R"(alpha-hit-test="0" bg-color="#FF202020" fg-color="#FF00C0FF"/>)"))))
        << mRig.mBuilder->GetLastError();
    auto& knob = dynamic_cast<Slider&>(*mRig.Find("K"));
    auto& fader = dynamic_cast<Slider&>(*mRig.Find("F"));
    auto& bar = dynamic_cast<Slider&>(*mRig.Find("B"));
    const juce::Image picture = mRig.mRoot.createComponentSnapshot({0, 0, 130, 100}, true, 1.0f);
    ::Talvesk::Test::WritePicture(picture, "older_sliders.png");
    const auto pixel = [&](int inX, int inY) { return picture.getPixelAt(inX, inY).getARGB(); };
    // 0.6 of four frames: the third (blue), scaled to 40 x 40.
    EXPECT_EQ(pixel(20, 20), 0xFF0000FFu);
    // The cursor (40 x 20, travel 80) at 0.25: y = trunc(0.75 x 80) = 60; a fader paints
    // nothing but its cursor.
    EXPECT_EQ(pixel(70, 59), 0x00000000u);
    EXPECT_EQ(pixel(70, 60), 0xFFFFFF00u);
    EXPECT_EQ(pixel(70, 79), 0xFFFFFF00u);
    EXPECT_EQ(pixel(70, 80), 0x00000000u);
    // The bar: 25 pixels from the bottom.
    EXPECT_EQ(pixel(110, 74), 0xFF202020u);
    EXPECT_EQ(pixel(110, 75), 0xFF00C0FFu);

    // The knob's transparent corner (scaled to 10 x 10) does not hit.
    EXPECT_FALSE(knob.hitTest(3, 3));
    EXPECT_FALSE(knob.hitTest(9, 9));
    EXPECT_TRUE(knob.hitTest(10, 10));
    EXPECT_TRUE(knob.hitTest(20, 20));
    // The fader with one image had its alpha test switched off when the GUI was loaded.
    EXPECT_FALSE(fader.GetAttributes().GetAttribute("alpha-hit-test").getter(fader).AsBool());
    EXPECT_TRUE(fader.hitTest(20, 5));
    EXPECT_TRUE(bar.hitTest(10, 5));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
