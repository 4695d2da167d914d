/*
 * Loads film-strip sliders from XML over small strips written for each test, then compares the
 * computed frame with the pixels actually painted. Most strips give each frame its own colour, so
 * one pixel near the middle tells which frame was drawn. The fixture's generator supplies the
 * parameter values; a test either sets them through Make or changes them afterwards and asks the
 * slider to update from the model. Hit testing, hover, tints, markers, sizing and repaint areas
 * are checked on the same kind of slider.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"
#include "jucetalvesklib/src/widgets/sliders/views/ImageSlider.h"
#include "jucetalvesklib/tests/widgets/sliders/SliderTestRig.h"
#include "jucetalvesklib/tests/widgets/sliders/views/StripFixture.h"
#include "testsupport/widgets/RepaintCounter.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using ::Talvesk::Test::XmlSnippet;
using PlainImageSlider = SliderComposer<ImageSlider, NoFeature, WithNoFeature>;

class ImageSliderTest : public ::testing::Test
{
protected:
    // The image manager is reached through static calls and so is shared by the tests. It is
    // killed on both sides of each one, so that a test neither depends on what ran before it nor
    // leaves anything for the next.
    void SetUp() override { TalveskImageManager::Kill(); }
    void TearDown() override { TalveskImageManager::Kill(); }

    // A slider on parameters 5 (at inValue) and 6 (at 1), inSize x inSize.
    std::unique_ptr<PlainImageSlider> Make(const std::string& inAttributes, float inValue,
                                           ISliderAttribute inSettings = {}, int inSize = 16)
    {
        // The value is captured by copy because the generator is a fixture member and keeps this
        // function after Make has returned. It has to be set before the slider is built, since the
        // slider gets its parameters from the generator.
        mGenerator.mSetup = [inValue](SliderParam& ioParam)
        { ioParam.mValue = ioParam.mParamId == 5 ? inValue : 1.0f; };
        auto slider = std::make_unique<PlainImageSlider>("view", inSettings, &mGenerator,
                                                         std::vector<int32_t>{5, 6});
        const std::string size = std::to_string(inSize);
        XmlSnippet element("<imageslider x='0' y='0' w='" + size + "' h='" + size + "' " +
                           inAttributes + "/>");
        // The component's own settings (colours, hit test); without a size the view sizes itself.
        if (inSize > 0)
            UI::SmartComponent::GetSmartComponentAttribute(element.Root(), *slider, mShared);
        // Loading comes after the size is applied: a size already given is kept, and the markers
        // are later scaled against the height the slider had here.
        slider->InitViewFromXML(element.Root(), mShared);
        slider->UpdateAfterChildrenLoading();
        return slider;
    }
    std::string Image(const std::string& inPath) const { return "image='" + inPath + "'"; }
    // Draws straight into a clear image of the slider's size, without a window. An alpha of 0 in
    // the result therefore means that nothing was painted there.
    static juce::Image Paint(ISlider& ioSlider)
    {
        juce::Image image(juce::Image::ARGB, ioSlider.getWidth(), ioSlider.getHeight(), true);
        juce::Graphics g(image);
        ioSlider.Draw(g);
        return image;
    }

    // Declared first so that it is built before the other members and destroyed after them, which
    // keeps JUCE initialised for as long as they exist.
    juce::ScopedJuceInitialiser_GUI mJuce;
    StripFolder mStrips;
    // Sliders hold on to parameters from here, so tests can change a value through Param and have
    // an existing slider pick it up. The sliders are locals of the test bodies and are gone before
    // this member is.
    SliderGenerator mGenerator;
    UI::SShared mShared;
};

TEST_F(ImageSliderTest, EachValueShowsItsFrame)
{
    const std::string ten = mStrips.WriteProbes("knob_10.png", 10);
    const std::string eleven = mStrips.WriteProbes("knob_11.png", 11);
    struct Case
    {
        std::string mAttributes;
        bool mReverse;
        float mValue;
        int32_t mFrame;
    };
    // Reversal mirrors the position, so 0 shows frame 10 and 1 shows frame 1. With a table, 0.5
    // becomes 0.8 and 0.8 x 11 = 8.8 gives frame 9. With image-nb='5', 0.5 x 5 = 2.5 gives frame
    // 3.
    const Case cases[] = {
        {Image(ten), false, 0.0f, 1},
        {Image(ten), false, 0.05f, 1},
        {Image(ten), false, 0.1f, 2},
        {Image(ten), false, 0.95f, 10},
        {Image(ten), false, 1.0f, 10},
        {Image(ten), true, 0.0f, 10},
        {Image(ten), true, 1.0f, 1},
        // Through the table 0, 0.8, 1: 0.5 is 0.8 and 0.25 is 0.4.
        {Image(eleven) + " image-mapping-table='0, 0.8, 1'", false, 0.5f, 9},
        {Image(eleven) + " image-mapping-table='0,0.8,1'", false, 0.25f, 5},
        {Image(eleven) + " image-mapping-table='0,0.8,1'", false, 1.0f, 11},
        // An explicit count wins over the file name's: 5 frames of the 10.
        {Image(ten) + " image-nb='5'", false, 0.5f, 3},
    };
    for (const Case& c : cases)
    {
        ISliderAttribute settings;
        settings.mReverse = c.mReverse;
        auto slider = Make(c.mAttributes, c.mValue, settings);
        EXPECT_EQ(slider->GetCurrentFrame(), c.mFrame) << c.mAttributes << " at " << c.mValue;
        // GetCurrentFrame alone would not show that the right part of the strip is drawn. In the
        // image-nb='5' case the colour must be that of the file's third frame, so a smaller count
        // does not cut the file into taller pieces.
        EXPECT_EQ(Paint(*slider).getPixelAt(8, 8), FrameColour(c.mFrame))
            << c.mAttributes << " at " << c.mValue;
    }
}

TEST_F(ImageSliderTest, FrameCountFromTheFileName)
{
    // The file holds only 2 frames while its name says 128, which proves that the count is taken
    // from the name and not from the image's height.
    const std::string many = mStrips.WriteProbes("fader_128.png", 2);
    EXPECT_EQ(Make(Image(many), 0.0f)->mFrameCount, 128);
}

TEST_F(ImageSliderTest, ReadingErrors)
{
    // Neither this name nor "marker.png" carries a number, so the count attribute becomes
    // required. The missing file is named with a count, so that its error can only be about the
    // file.
    const std::string plain = mStrips.WriteProbes("fader.png", 2);
    const std::string strip = mStrips.WriteProbes("knob_4.png", 4);
    const std::string marker = mStrips.WriteProbes("marker.png", 2);
    const std::string missing = mStrips.PathOf("missing_4.png");
    const std::pair<std::string, std::string> cases[] = {
        {"", "view: Attribute (image) required not defined"},
        {Image(plain), "view: Attribute (image-nb) required not defined"},
        {Image(missing), "Can't find image strip " + missing + " for slider view"},
        {Image(strip) + " hover-image='" + missing + "'",
         "Can't find (hover) image strip " + missing + " for slider view"},
        {Image(strip) + " marker-image='" + marker + "'",
         "view: Attribute (marker-image-nb) required not defined"},
        {Image(strip) + " marker-image='" + missing + "'",
         "Can't find marker image strip " + missing + " for slider view"},
        {Image(strip) + " image-mapping-table='0,1.2'",
         "Can't read attribute image-mapping-table (must be bounded between 0 and 1) for slider "
         "view"},
        {Image(strip) + " image-mapping-table='-0.1,1'",
         "Can't read attribute image-mapping-table (must be bounded between 0 and 1) for slider "
         "view"},
    };
    // Reaching the line after Make means that nothing was thrown, which is a failure too. The
    // message is searched for as a part of the error text, so text around it may vary.
    for (const auto& [attributes, message] : cases)
    {
        try
        {
            Make(attributes, 0.0f);
            ADD_FAILURE() << attributes;
        }
        catch (const CException& inError)
        {
            EXPECT_NE(std::string(inError.what()).find(message), std::string::npos) << inError.what();
        }
    }
    // Range errors above are reported by the slider as CException, but an order error or an empty
    // table surfaces as std::invalid_argument, and there the whole text must match. Code that
    // catches only CException would miss these two.
    const std::pair<std::string, std::string> tables[] = {
        {"0.5,0.2", "TablePotardMapping: table is not striclty increasing."},
        {",", "TablePotardMapping: empty table."},
    };
    for (const auto& [table, message] : tables)
    {
        try
        {
            Make(Image(strip) + " image-mapping-table='" + table + "'", 0.0f);
            ADD_FAILURE() << table;
        }
        catch (const std::invalid_argument& inError)
        {
            EXPECT_EQ(std::string(inError.what()), message);
        }
    }
    // The bounds 0 and 1 themselves are accepted.
    EXPECT_EQ(Make(Image(strip) + " image-mapping-table='0,1'", 0.5f)->GetCurrentFrame(), 3);
}

// A 16 x 16 slider over 8 x 8 frames: slider pixel x reads frame pixel trunc(x / 2).
TEST_F(ImageSliderTest, HitsFollowTheFramesAlpha)
{
    const std::string strip = mStrips.WriteProbes("knob_4.png", 4);
    auto slider = Make(Image(strip), 0.0f);
    struct Case
    {
        int mX;
        int mY;
        bool mHit;
    };
    // The threshold lies between alpha 63 and 64. Slider pixels 2 and 3 both read frame pixel 1,
    // which misses, and 4 reads frame pixel 2, which hits. At the far edge 16 / 2 = 8 is already
    // outside the frame's 0..7.
    const Case cases[] = {
        {0, 0, false},  // alpha 0
        {1, 0, false},  // alpha 0
        {2, 0, false},  // alpha 63
        {3, 0, false},  // alpha 63
        {4, 0, true},   // alpha 64
        {10, 10, true}, // opaque
        // Truncation runs toward zero: -1 reads frame pixel 0, -2 pixel -1 (outside).
        {-1, 5, true},
        {-2, 5, false},
        {5, -2, false},
        {16, 5, false},
        {5, 16, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(slider->hitTest(c.mX, c.mY), c.mHit) << c.mX << "," << c.mY;
    // The hover strip is never tested: its opaque corner changes nothing.
    const std::string hover = mStrips.Write("hover_4.png", 4, [](int32_t)
                                            { return ProbeFrame(8, 8, juce::Colours::green); });
    auto hovered = Make(Image(strip) + " hover-image='" + hover + "'", 0.0f);
    // The pointer has to be over the slider so that the hover strip is the one on show when the
    // hit is tested.
    hovered->mouseEnter(Event(*hovered, {1.0f, 1.0f}));
    EXPECT_FALSE(hovered->hitTest(0, 0));
    // With the alpha test switched off, the clear corner counts as a hit as well.
    auto everywhere = Make(Image(strip) + " alpha-hit-test='false'", 0.0f);
    EXPECT_TRUE(everywhere->hitTest(0, 0));
    EXPECT_TRUE(everywhere->hitTest(2, 0));
}

TEST_F(ImageSliderTest, HoverStripWhileThePointerIsOver)
{
    const std::string strip = mStrips.WriteProbes("knob_4.png", 4);
    // The hover frames use colours 21 to 24, apart from the plain strip's 1 to 4, so a pixel tells
    // both the strip and the frame. The value 0.5 over 4 frames is frame 3, hence colour 23 while
    // hovered.
    const std::string hover = mStrips.Write("hover_4.png", 4, [](int32_t inK)
                                            { return ProbeFrame(8, 8, FrameColour(inK + 20)); });
    auto slider = Make(Image(strip) + " hover-image='" + hover + "'", 0.5f);
    EXPECT_TRUE(slider->HasHoverStrip());
    EXPECT_EQ(Paint(*slider).getPixelAt(8, 8), FrameColour(3));
    slider->mouseEnter(Event(*slider, {8.0f, 8.0f}));
    EXPECT_EQ(Paint(*slider).getPixelAt(8, 8), FrameColour(23));
    slider->mouseExit(Event(*slider, {20.0f, 8.0f}));
    EXPECT_EQ(Paint(*slider).getPixelAt(8, 8), FrameColour(3));
}

// After the plain pass: the hover colour (enabled, pointer over), then "fg-color", then
// "disable-color" (disabled only), each filling the frame's opaque pixels.
TEST_F(ImageSliderTest, TintsInStateOrder)
{
    const std::string strip = mStrips.WriteProbes("knob_4.png", 4);
    const juce::Colour frame = FrameColour(1);
    const juce::Colour halfBlack(0x80000000u);
    struct Case
    {
        std::string mAttributes;
        bool mEnabled;
        bool mOver;
        juce::Colour mExpected;
    };
    // An opaque tint hides what lies below it, so the resulting colour names the pass that came
    // last: green over red shows that the foreground follows the hover colour, and blue over green
    // that the disabled colour follows the foreground. A disable colour with alpha 0 adds nothing,
    // which leaves the plain frame in the disabled hover case.
    const Case cases[] = {
        {"disable-color='00FFFFFF'", true, false, frame},
        {"hover-color='FFFF0000' disable-color='00FFFFFF'", true, false, frame},
        {"hover-color='FFFF0000' disable-color='00FFFFFF'", true, true, juce::Colours::red},
        {"hover-color='FFFF0000' disable-color='00FFFFFF'", false, true, frame},
        {"hover-color='FFFF0000' fg-color='FF00FF00'", true, true, juce::Colour(0xFF00FF00u)},
        {"fg-color='FF00FF00' disable-color='FF0000FF'", false, false, juce::Colour(0xFF0000FFu)},
        {"disable-color='80000000'", false, false, frame.overlaidWith(halfBlack)},
        {"disable-color='80000000'", true, false, frame},
    };
    for (const Case& c : cases)
    {
        auto slider = Make(Image(strip) + " " + c.mAttributes, 0.0f);
        slider->setEnabled(c.mEnabled);
        if (c.mOver)
            slider->mouseEnter(Event(*slider, {8.0f, 8.0f}));
        const juce::Image image = Paint(*slider);
        const juce::Colour at = image.getPixelAt(8, 8);
        // Blending with a half-transparent colour can round differently in the renderer and in
        // overlaidWith, so each channel may be off by one.
        EXPECT_NEAR(at.getRed(), c.mExpected.getRed(), 1) << c.mAttributes << " " << c.mEnabled;
        EXPECT_NEAR(at.getGreen(), c.mExpected.getGreen(), 1) << c.mAttributes;
        EXPECT_NEAR(at.getBlue(), c.mExpected.getBlue(), 1) << c.mAttributes;
        EXPECT_EQ(at.getAlpha(), 255) << c.mAttributes;
        // A tint fills only the frame's own pixels: the clear corner stays clear.
        EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0) << c.mAttributes;
    }
}

// Marker frames of 4 x 2 at (2, 4) in design pixels; 4 frames.
TEST_F(ImageSliderTest, MarkersAtTheirFramesAndPlace)
{
    const std::string strip = mStrips.WriteProbes("knob_4.png", 4);
    // Colours 11 to 14 keep the marker's frames distinct from those of the slider's own strip.
    const std::string marker = mStrips.Write("marker_4.png", 4, [](int32_t inK)
                                             { return ProbeFrame(4, 2, FrameColour(inK + 10)); });
    auto slider = Make(Image(strip) + " marker-image='" + marker + "' marker-x='2' marker-y='4'",
                       0.0f);
    EXPECT_EQ(slider->mMarkerFrameCount, 4);
    EXPECT_EQ(slider->GetMarkerRectangle(), juce::Rectangle<int>(2, 4, 4, 2));
    struct Case
    {
        float mPosition;
        int32_t mFrame;
    };
    // The frame is floor(position x 4) + 1 held within 1..4: 0.24 x 4 = 0.96 stays on frame 1 and
    // 0.25 x 4 = 1 moves to frame 2. Positions outside 0..1 end on the first or last frame.
    const Case cases[] = {{0.0f, 1}, {0.24f, 1}, {0.25f, 2}, {0.6f, 3}, {0.99f, 4}, {1.0f, 4},
                          {1.5f, 4}, {-0.5f, 1}};
    for (const Case& c : cases)
    {
        juce::Image image(juce::Image::ARGB, 16, 16, true);
        {
            juce::Graphics g(image);
            slider->DrawValueMarker(g, c.mPosition, juce::Colours::white,
                                    juce::Colours::transparentBlack, 5);
        }
        // The marker covers x 2 to 5 and y 4 to 5. The first probe is inside it, the other two lie
        // just to the right of it and directly below it.
        EXPECT_EQ(image.getPixelAt(4, 5), FrameColour(c.mFrame + 10)) << c.mPosition;
        EXPECT_EQ(image.getPixelAt(7, 5).getAlpha(), 0) << c.mPosition;
        EXPECT_EQ(image.getPixelAt(4, 6).getAlpha(), 0) << c.mPosition;
    }
    {
        // Images are drawn with the colour's opacity: a clear colour draws nothing.
        juce::Image image(juce::Image::ARGB, 16, 16, true);
        juce::Graphics g(image);
        slider->DrawValueMarker(g, 0.5f, juce::Colour(0x00FFFFFFu), juce::Colours::transparentBlack, 5);
        EXPECT_EQ(image.getPixelAt(4, 5).getAlpha(), 0);
    }
    // Twice the height loaded at: twice the rectangle.
    slider->setSize(32, 32);
    EXPECT_EQ(slider->GetMarkerRectangle(), juce::Rectangle<int>(4, 8, 8, 4));
    // JUCE ignores repaint requests of a component that is not visible, so without this the
    // counter would record nothing. The reset then drops requests made during the setup.
    slider->setVisible(true);
    auto& areas = ::Talvesk::Test::RepaintCounter::AttachTo(*slider);
    areas.Reset();
    // The marker stays in place and only its frame changes with the value, so a single area is
    // expected, the scaled marker rectangle, and not one for each position.
    slider->RepaintValueChange(0.1f, 0.9f);
    ASSERT_EQ(areas.GetAreas().size(), 1u);
    EXPECT_EQ(areas.GetAreas()[0], juce::Rectangle<int>(4, 8, 8, 4));

    // Without a marker strip nothing is drawn, whatever the position.
    auto bare = Make(Image(strip), 0.0f);
    juce::Image image(juce::Image::ARGB, 16, 16, true);
    {
        juce::Graphics g(image);
        bare->DrawValueMarker(g, 0.5f, juce::Colours::white, juce::Colours::transparentBlack, 5);
    }
    EXPECT_EQ(image.getPixelAt(4, 5).getAlpha(), 0);
}

TEST_F(ImageSliderTest, MarkerSizeGivenOverridesTheFramesSize)
{
    const std::string strip = mStrips.WriteProbes("knob_4.png", 4);
    const std::string marker = mStrips.WriteProbes("marker_2.png", 2, 4, 2);
    // The frames are 4 x 2, but the given 6 x 3 wins. Without marker-x and marker-y the marker
    // sits at the origin.
    auto slider = Make(Image(strip) + " marker-image='" + marker + "' marker-w='6' marker-h='3'",
                       0.0f);
    EXPECT_EQ(slider->GetMarkerRectangle(), juce::Rectangle<int>(0, 0, 6, 3));
}

TEST_F(ImageSliderTest, SizeFromTheFirstFrameOrTheWholeImage)
{
    // A strip of 4 frames of 8 x 8 is an 8 x 32 file: the slider takes a frame's size.
    const std::string strip = mStrips.WriteProbes("knob_4.png", 4);
    // A size of 0 makes Make skip the component settings, so the width and height can only come
    // from the image.
    auto sized = Make(Image(strip), 0.0f, {}, 0);
    EXPECT_EQ(sized->getWidth(), 8);
    EXPECT_EQ(sized->getHeight(), 8);
    // One frame: the file's own size (6 x 5 here, its numbered frame being 8 x 8).
    const std::string single = mStrips.PathOf("single.png");
    ::Talvesk::Test::WritePng(ProbeFrame(6, 5, FrameColour(1)), single);
    ::Talvesk::Test::WritePng(ProbeFrame(8, 8, FrameColour(1)), mStrips.PathOf("single1.png"));
    // Two files exist here on purpose: a width of 6 shows that the single file was measured, while
    // 8 would show that the numbered one was. The name holds no count, so it has to be given.
    auto one = Make(Image(single) + " image-nb='1'", 0.0f, {}, 0);
    EXPECT_EQ(one->getWidth(), 6);
    EXPECT_EQ(one->getHeight(), 5);
    // A size already given stays.
    EXPECT_EQ(Make(Image(strip), 0.0f, {}, 16)->getWidth(), 16);
}

TEST_F(ImageSliderTest, RepaintsOnlyWhenTheFrameChanges)
{
    const std::string strip = mStrips.WriteProbes("knob_10.png", 10);
    auto slider = Make(Image(strip), 0.0f);
    slider->setVisible(true);
    auto& areas = ::Talvesk::Test::RepaintCounter::AttachTo(*slider);
    areas.Reset();
    // Param takes a position in the list {5, 6}, whereas UpdateViewFromModel takes the parameter's
    // id, so index 0 goes with id 5. The value 0.05 x 10 = 0.5 stays on frame 1, and the update
    // must not ask for a repaint.
    mGenerator.Param(0).mValue = 0.05f; // still frame 1
    slider->UpdateViewFromModel(5);
    EXPECT_EQ(areas.GetAreas().size(), 0u);
    mGenerator.Param(0).mValue = 0.5f;
    // Now 0.5 x 10 = 5 gives frame 6, and the change repaints the whole slider once.
    slider->UpdateViewFromModel(5);
    ASSERT_EQ(areas.GetAreas().size(), 1u);
    EXPECT_EQ(areas.GetAreas()[0], slider->getLocalBounds());
    EXPECT_EQ(slider->GetCurrentFrame(), 6);
    // Another parameter's change does not move the frame.
    mGenerator.Param(1).mValue = 0.0f;
    slider->UpdateViewFromModel(6);
    EXPECT_EQ(slider->GetCurrentFrame(), 6);
    // Switching to parameter 6 (at 0 now) shows its frame.
    slider->SetCurrentParamIndex(1);
    EXPECT_EQ(slider->GetCurrentFrame(), 1);
    // With no frames the slider shows frame 1 and draws nothing.
    slider->GetAttributes().GetAttribute("image-nb").setter(*slider, UI::AttributeValue(0));
    mGenerator.Param(1).mValue = 0.7f;
    slider->UpdateViewFromModel(6);
    EXPECT_EQ(slider->GetCurrentFrame(), 1);
    EXPECT_EQ(Paint(*slider).getPixelAt(8, 8).getAlpha(), 0);
}

// The handle of features is the slider base's: along the axis the orientation names.
TEST_F(ImageSliderTest, HandleBoundsFollowTheOrientation)
{
    const std::string strip = mStrips.WriteProbes("knob_4.png", 4);
    struct Case
    {
        int32_t mOrientation;
        float mPosition;
        juce::Rectangle<float> mBounds;
    };
    // The handle's 4 pixels are taken off the 16 before the position is applied. Orientation 0
    // runs upward, so 0.25 gives y = 12 x 0.75 = 9 and 1.0 gives y = 0. Orientation 1 runs to the
    // right, so 0.25 gives x = 12 x 0.25 = 3.
    const Case cases[] = {
        {0, 0.25f, {0, 9, 16, 4}},
        {0, 1.0f, {0, 0, 16, 4}},
        {1, 0.25f, {3, 0, 4, 16}},
        {1, 1.0f, {12, 0, 4, 16}},
    };
    for (const Case& c : cases)
    {
        ISliderAttribute settings;
        settings.mOrientation = c.mOrientation;
        EXPECT_EQ(Make(Image(strip), 0.0f, settings)->GetHandleBounds(c.mPosition, 4.0f), c.mBounds)
            << c.mOrientation << " " << c.mPosition;
    }
}

TEST_F(ImageSliderTest, AttributeTable)
{
    const std::string strip = mStrips.WriteProbes("knob_4.png", 4);
    auto slider = Make(Image(strip), 0.0f);
    const UI::AttributesTable& table = slider->GetAttributes();
    EXPECT_EQ(table.GetClassName(), "imageslider");
    // The default of 1 for "image-nb" is only what the table reports; loading a strip whose name
    // has no number still fails without the attribute.
    const std::pair<const char*, int32_t> defaults[] = {
        {"image-nb", 1},   {"marker-image-nb", 0}, {"marker-x", 0},
        {"marker-y", 0},   {"marker-w", 0},        {"marker-h", 0},
    };
    for (const auto& [name, value] : defaults)
        EXPECT_EQ(table.GetAttribute(name).defaultValue.AsInt(), value) << name;
    // Inherited from the slider table.
    EXPECT_NE(table.FindAttribute("reverse"), nullptr);
    // The type is that of the feature composed with the view, here the one that adds nothing.
    EXPECT_EQ(table.GetAttribute("type").getter(*slider).AsString(), NoFeature::TypeName());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
