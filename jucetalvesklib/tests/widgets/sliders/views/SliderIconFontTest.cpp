#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/graphics/Fonts/AFont.h"
#include "jucetalvesklib/src/widgets/sliders/features/WithFader.h"
#include "jucetalvesklib/src/widgets/sliders/views/SoftKnob.h"
#include "jucetalvesklib/src/widgets/sliders/views/TextSlider.h"
#include "jucetalvesklib/tests/widgets/sliders/features/FeatureTestRig.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/StandInFont.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using ::Talvesk::Test::XmlSnippet;
template <class View> using Plain = SliderComposer<View, NoFeature, WithNoFeature>;

const std::filesystem::path kFontAwesome =
    "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";

// A resources folder whose fonts folder may hold a stand-in "Talvesk.ttf": the text slider's
// arrow U+EA4A as a bar in the left part of its advance, the knob icon U+E913 as a bar in the
// right part, so the pixels tell which glyph of which face was drawn.
class SliderIconFontTest : public FeatureTest
{
protected:
    void SetUp() override
    {
        FeatureTest::SetUp();
        std::filesystem::create_directories(mResources.Path() / "fonts");
        Resources::GetInstance()->SetResourcesFolder(mResources.Path().string() + "/");
        AFont::Kill();
    }
    void TearDown() override
    {
        AFont::Kill();
        Resources::Kill();
    }
    void WriteStandIn()
    {
        const std::vector<uint8_t> bytes = ::Talvesk::Test::MakeStandInFont(
            "Talvesk StandIn", {{0xEA4A, 100, 0, 400, 700}, {0xE913, 600, 0, 900, 700}});
        std::ofstream(mResources.Path() / "fonts" / "Talvesk.ttf", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    template <class View>
    std::unique_ptr<Plain<View>> MakeView(const std::string& inElement, int inWidth, int inHeight)
    {
        mGenerator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = 0.5f; };
        auto view = std::make_unique<Plain<View>>("view", ISliderAttribute{}, &mGenerator,
                                                  std::vector<int32_t>{5});
        view->setSize(inWidth, inHeight);
        XmlSnippet element(inElement);
        view->InitViewFromXML(element.Root(), mShared);
        view->UpdateAfterChildrenLoading();
        return view;
    }
    static bool Painted(const juce::Image& inImage, int inX, int inY)
    {
        return inImage.getPixelAt(inX, inY).getAlpha() > 128;
    }

    ::Talvesk::Test::TempDir mResources{"kv-icon-fonts"};
};

TEST_F(SliderIconFontTest, IconCodePointsAreThreeByteTexts)
{
    SliderGenerator generator;
    TextSlider text("t", {}, &generator, {5});
    EXPECT_EQ(text.mArrowIcon, "\xEE\xA9\x8A");
    SoftKnob knob("k", {}, &generator, {5});
    EXPECT_EQ(knob.mCenterValueIconText, "\xEE\xA4\x93");
    EXPECT_EQ(knob.mCenterTextFont, "Talvesk.ttf");
    auto fader = Make<TestBar<WithFader>>("<s param='5' fader-size='10'/>");
    EXPECT_EQ(fader->mNextArrowIcon, "\xEF\x81\xB7");
    EXPECT_EQ(fader->mPreviousArrowIcon, "\xEF\x81\xB8");
    EXPECT_EQ(fader->mArrowsFont, "fontawesome-webfont.ttf");
}

// 80 x 20: the arrow's advance is the height, 20 px, right-aligned at x = 60; its bar covers
// 62..68, the icon glyph's would cover 72..78.
TEST_F(SliderIconFontTest, TextSliderArrowFromTheIconFace)
{
    WriteStandIn();
    auto slider = MakeView<TextSlider>(
        "<textslider display-arrows='1' arrows-color='FFFFFF00'/>", 80, 20);
    juce::Image image(juce::Image::ARGB, 80, 20, true);
    {
        juce::Graphics g(image);
        slider->Draw(g);
    }
    EXPECT_EQ(image.getPixelAt(65, 10).getARGB(), 0xFFFFFF00u);
    EXPECT_TRUE(Painted(image, 63, 5));
    EXPECT_FALSE(Painted(image, 75, 10));
    EXPECT_FALSE(Painted(image, 65, 1));
}

TEST_F(SliderIconFontTest, KnobIconFromTheIconFace)
{
    WriteStandIn();
    // At 0.5 the icon sits upright above the centre: a 20 px box centred at (50, 21.65), the
    // glyph's bar 12..18 px into it.
    auto knob = MakeView<SoftKnob>("<softknob center-value-color='FF808080' "
                                   "center-value-display-as-icon='1' "
                                   "center-value-icon-color='FF00FFFF'/>",
                                   100, 100);
    juce::Image image(juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g(image);
        knob->DrawCenter(g, false, true);
    }
    EXPECT_EQ(image.getPixelAt(55, 20).getARGB(), 0xFF00FFFFu);
    EXPECT_FALSE(Painted(image, 45, 20));
    EXPECT_FALSE(Painted(image, 55, 30));
}

TEST_F(SliderIconFontTest, WithoutTheIconFaceTheSliderStillDraws)
{
    ::Talvesk::Test::LogCapture log;
    auto slider = MakeView<TextSlider>(
        "<textslider display-arrows='1' arrows-color='FFFFFF00'/>", 80, 20);
    EXPECT_EQ(log.Matching("view: arrows font Talvesk.ttf").size(), 1u);
    juce::Image image(juce::Image::ARGB, 80, 20, true);
    juce::Graphics g(image);
    EXPECT_NO_THROW(slider->Draw(g));
}

// The rows a glyph covers in a region, and the width of its first and last row.
struct GlyphRows
{
    int mTop = -1;
    int mBottom = -1;
    int mTopWidth = 0;
    int mBottomWidth = 0;
};

GlyphRows MeasureRows(const juce::Image& inImage, int inFromY, int inToY)
{
    GlyphRows rows;
    const auto width = [&](int inY)
    {
        int first = -1;
        int last = -1;
        for (int x = 0; x < inImage.getWidth(); ++x)
            if (inImage.getPixelAt(x, inY).getAlpha() > 128)
            {
                first = first < 0 ? x : first;
                last = x;
            }
        return first < 0 ? 0 : last - first + 1;
    };
    for (int y = inFromY; y < inToY; ++y)
        if (width(y) > 0)
        {
            rows.mTop = rows.mTop < 0 ? y : rows.mTop;
            rows.mBottom = y;
        }
    if (rows.mTop >= 0)
    {
        rows.mTopWidth = width(rows.mTop);
        rows.mBottomWidth = width(rows.mBottom);
    }
    return rows;
}

// A vertical fader at 0.5 (handle rows 45..54 of 20 x 100): U+F077, a chevron pointing up, above
// the handle, narrow at its apex and wide at its feet; U+F078 below, the other way round. A
// missing glyph's box would be as wide at both ends.
TEST_F(SliderIconFontTest, FaderArrowsAreChevronsFromTheArrowsFace)
{
    ASSERT_TRUE(std::filesystem::exists(kFontAwesome));
    std::filesystem::copy_file(kFontAwesome,
                               mResources.Path() / "fonts" / "fontawesome-webfont.ttf");
    mGenerator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = 0.5f; };
    auto fader = Make<TestBar<WithFader>>("<s param='5' fader-size='10' fader-display-arrows='1' "
                                          "fader-arrows-color='FFFFFFFF'/>");
    const juce::Image image = Paint(*fader);
    const GlyphRows up = MeasureRows(image, 0, 45);
    const GlyphRows down = MeasureRows(image, 55, 100);
    ASSERT_GE(up.mTop, 0);
    ASSERT_GE(down.mTop, 0);
    EXPECT_GE(up.mBottom - up.mTop, 4);
    EXPECT_GE(down.mBottom - down.mTop, 4);
    EXPECT_LT(up.mTopWidth * 2, up.mBottomWidth) << up.mTopWidth << " " << up.mBottomWidth;
    EXPECT_GT(down.mTopWidth, down.mBottomWidth * 2) << down.mTopWidth << " " << down.mBottomWidth;
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
