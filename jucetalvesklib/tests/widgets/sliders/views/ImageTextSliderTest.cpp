/*
 * Draws numbers out of a strip of digit pictures and checks both the chosen frames and where they
 * land. The parameter's value, or the text of its current item, is turned into digit text, then
 * into one frame for each position, and Draw places these pictures and the point. The strip's
 * frames are solid colours, so a single pixel identifies a frame. The slider must have its size
 * before its XML is loaded, because the picture height is kept as a ratio of the slider's height.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"
#include "jucetalvesklib/src/widgets/sliders/views/ImageTextSlider.h"
#include "jucetalvesklib/tests/widgets/sliders/SliderTestRig.h"
#include "jucetalvesklib/tests/widgets/sliders/views/StripFixture.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using ::Talvesk::Test::XmlSnippet;
using PlainImageText = SliderComposer<ImageTextSlider, NoFeature, WithNoFeature>;

// Frames 1 to 10 are the figures 0 to 9, so figure d is frame d + 1 and the special pictures
// follow. The minus frame also serves as the dash shown for zero.
constexpr int32_t kMinus = 11;
constexpr int32_t kFiller = 12;
constexpr int32_t kPoint = 13;

// The fill is opaque up to the edges, so a probe anywhere inside a drawn picture gives the frame's
// exact colour.
juce::Image Solid(int inWidth, int inHeight, juce::Colour inColour)
{
    juce::Image image(juce::Image::ARGB, inWidth, inHeight, true);
    juce::Graphics g(image);
    g.fillAll(inColour);
    return image;
}

// A digit strip of 6 x 10 frames (the point 2 x 10) on a 100 x 20 slider: the minus frame's
// height gives the ratio 0.5, so pictures are 10 high at y = 5. The row spans int(0.85 x 100)
// = 85 pixels after a margin of 7: digits at x = 7, 46 and 86, the point of position 2 at
// (2 x 85) div 3 - 1 + 7 = 62.
class ImageTextSliderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TalveskImageManager::Kill();
        mStrip = mStrips.Write("digits_13.png", 13, [](int32_t inK)
                               { return Solid(inK == kPoint ? 2 : 6, 10, FrameColour(inK)); });
    }
    void TearDown() override { TalveskImageManager::Kill(); }

    std::unique_ptr<PlainImageText> Make(const std::string& inAttributes)
    {
        auto slider = std::make_unique<PlainImageText>("view", ISliderAttribute{}, &mGenerator,
                                                       std::vector<int32_t>{5});
        // The ratio of 10 / 20 is worked out while loading, so setting the size later would give
        // other picture heights.
        slider->setSize(100, 20);
        XmlSnippet element("<imagetextslider image='" + mStrip + "' " + inAttributes + "/>");
        slider->InitViewFromXML(element.Root(), mShared);
        slider->UpdateAfterChildrenLoading();
        return slider;
    }
    // The parameter maps 0..1 onto inMin..inMax and sits at the value's position.
    void Continuous(float inValue, float inMin, float inMax)
    {
        // Must run before Make, since the setup is applied when the slider obtains its parameter.
        // The value 5 in -10..10 becomes (5 + 10) / 20 = 0.75. The two bounds have to differ, or
        // the division has no meaning.
        mGenerator.mSetup = [=](SliderParam& ioParam)
        {
            ioParam.mMapping.SetRange(inMin, inMax);
            ioParam.mValue = (inValue - inMin) / (inMax - inMin);
        };
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    StripFolder mStrips;
    std::string mStrip;
    SliderGenerator mGenerator;
    UI::SShared mShared;
};

TEST_F(ImageTextSliderTest, DigitsPointAndPictures)
{
    struct Case
    {
        std::string mAttributes;
        float mValue;
        float mMin;
        float mMax;
        std::vector<int32_t> mFrames;
        // The point's left edge; -1 for none.
        int mPointX;
    };
    const Case cases[] = {
        {"", 5.0f, -10.0f, 10.0f, {kFiller, 6, 1}, 62},
        {"", -5.0f, -10.0f, 10.0f, {kMinus, 6, 1}, 62},
        // The dash replaces the figures only: the point of "0.0" stays.
        {"", 0.0f, -10.0f, 10.0f, {kFiller, kMinus, kFiller}, 62},
        {"display-zero-with-minus-sign='false'", 0.0f, -10.0f, 10.0f, {kFiller, 1, 1}, 62},
        {"signed-digits='false'", 123.4f, 0.0f, 1000.0f, {2, 3, 4}, -1},
        {"signed-digits='false'", 1234.0f, 0.0f, 2000.0f, {2, 3, 4}, -1},
        // Unsigned: the magnitude, with two decimals: 5.00, the point at position 1, x =
        // 85 div 3 - 1 + 7 = 34.
        {"signed-digits='0'", -5.0f, -10.0f, 10.0f, {6, 1, 1}, 34},
    };
    for (const Case& c : cases)
    {
        Continuous(c.mValue, c.mMin, c.mMax);
        auto slider = Make(c.mAttributes);
        EXPECT_EQ(slider->GetDigitFrames(), c.mFrames) << c.mAttributes << " " << c.mValue;
        juce::Image image(juce::Image::ARGB, 100, 20, true);
        {
            juce::Graphics g(image);
            slider->Draw(g);
        }
        // The digits share the row's 85 - 6 = 79 free pixels: 7, then 7 + 79 / 2 = 46 with the
        // half dropped, then 7 + 79 = 86.
        const int xs[] = {7, 46, 86};
        for (size_t j = 0; j < 3; ++j)
        {
            // Adding 3 reaches the middle of a 6 pixel digit. The pictures fill rows 5 to 14, so
            // rows 4 and 15 must stay clear.
            EXPECT_EQ(image.getPixelAt(xs[j] + 3, 10), FrameColour(c.mFrames[j]))
                << c.mAttributes << " " << c.mValue << " digit " << j;
            EXPECT_EQ(image.getPixelAt(xs[j] + 3, 4).getAlpha(), 0) << c.mValue;
            EXPECT_EQ(image.getPixelAt(xs[j] + 3, 15).getAlpha(), 0) << c.mValue;
        }
        // Counting along the whole row shows that the point is drawn once, 2 pixels wide, and that
        // no second one appears elsewhere. Checking its left edge alone would not reveal that.
        int pointPixels = 0;
        for (int x = 0; x < 100; ++x)
            pointPixels += image.getPixelAt(x, 10) == FrameColour(kPoint) ? 1 : 0;
        EXPECT_EQ(pointPixels, c.mPointX < 0 ? 0 : 2) << c.mAttributes << " " << c.mValue;
        if (c.mPointX >= 0)
        {
            EXPECT_EQ(image.getPixelAt(c.mPointX, 10), FrameColour(kPoint)) << c.mValue;
        }
    }
}

TEST_F(ImageTextSliderTest, DiscreteItemText)
{
    // Item text is aligned to the right and a minus stands directly before its figure, with
    // fillers in front. The text "0" turns into the dash, just as the number zero does.
    const std::pair<std::string, std::vector<int32_t>> cases[] = {
        {"12", {kFiller, 2, 3}},
        {"0", {kFiller, kMinus, kFiller}},
        {"-7", {kFiller, kMinus, 8}},
    };
    for (const auto& [item, frames] : cases)
    {
        // The copy in the capture is needed because C++17 does not let a lambda capture a
        // structured binding by its name alone. The value 0.75 falls on the second of the two
        // items.
        mGenerator.mSetup = [item = item](SliderParam& ioParam)
        {
            ioParam.mItems = {"x", item};
            ioParam.mValue = 0.75f;
        };
        auto slider = Make("");
        EXPECT_EQ(slider->GetDigitFrames(), frames) << item;
        EXPECT_FALSE(slider->GetDigitText().mPoint.has_value()) << item;
    }
}

TEST_F(ImageTextSliderTest, SettingsAndErrors)
{
    // The constant has to be in place before loading, where ${ON} is looked up; its value 1 then
    // switches signed digits on.
    mShared.mDoubleConstants["ON"] = 1.0;
    Continuous(5.0f, -10.0f, 10.0f);
    auto slider = Make("nb-digits='4' image-horizontal-spacing='0.5' float-precision='2' "
                       "signed-digits='${ON}'");
    EXPECT_EQ(slider->mDigitCount, 4u);
    EXPECT_FLOAT_EQ(slider->mSpacing, 0.5f);
    EXPECT_EQ(slider->mDecimals, 2);
    EXPECT_TRUE(slider->mSigned);
    EXPECT_FLOAT_EQ(slider->mDigitHeightRatio, 0.5f);
    // 4 positions, one for the sign, two decimals: 5.00.
    EXPECT_EQ(slider->GetDigitFrames(), (std::vector<int32_t>{kFiller, 6, 1, 1}));
    // No digit positions: nothing to draw.
    auto none = Make("nb-digits='0'");
    juce::Image image(juce::Image::ARGB, 100, 20, true);
    {
        juce::Graphics g(image);
        none->Draw(g);
    }
    EXPECT_TRUE(IsImageFullyTransparent(image));

    const std::string missing = mStrips.PathOf("none_13.png");
    // Built by hand because Make puts a working image attribute into each element. One slider
    // serves all three cases, as each load is expected to throw.
    auto slider2 = std::make_unique<PlainImageText>("view", ISliderAttribute{}, &mGenerator,
                                                    std::vector<int32_t>{5});
    const std::pair<std::string, std::string> cases[] = {
        {"<imagetextslider/>", "view: Attribute (image) required not defined"},
        {"<imagetextslider image='" + missing + "'/>",
         "Can't find image strip " + missing + " for slider view"},
        {"<imagetextslider image='" + mStrip + "' signed-digits='yes'/>", "signed-digits"},
    };
    // For the bad flag only the attribute's name is required in the error text, while the first
    // two cases ask for a full sentence.
    for (const auto& [xml, message] : cases)
    {
        XmlSnippet element(xml);
        try
        {
            slider2->InitViewFromXML(element.Root(), mShared);
            ADD_FAILURE() << xml;
        }
        catch (const CException& inError)
        {
            EXPECT_NE(std::string(inError.what()).find(message), std::string::npos) << inError.what();
        }
    }
    // The same table as the film-strip slider's, under the view's name.
    EXPECT_EQ(slider->GetAttributes().GetClassName(), "imagetextslider");
    EXPECT_EQ(slider->GetAttributes().GetAttribute("image-nb").defaultValue.AsInt(), 1);
}

TEST_F(ImageTextSliderTest, CursorFollowsEnablement)
{
    auto slider = Make("");
    EXPECT_EQ(slider->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));
    // The cursor has to follow each change of the enabled state, in both directions, and not just
    // the state at loading.
    slider->setEnabled(false);
    EXPECT_EQ(slider->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
    slider->setEnabled(true);
    EXPECT_EQ(slider->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
