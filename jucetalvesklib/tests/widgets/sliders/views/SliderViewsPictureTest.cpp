/*
 * Builds slider views at value 0.25, paints them side by side into one image at zoom 1 and again
 * at zoom 2, writes that image out as a picture and probes chosen pixels. MakeView wires a view to
 * a generator, shared settings and a render context, and PaintAt places it in the common image.
 * The first test covers drawn views, created at a size already multiplied by the zoom. The second
 * covers views fed by generated image files, created at design size and enlarged afterwards. Probe
 * positions are design coordinates times the zoom, so one set of expectations serves both passes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"
#include "jucetalvesklib/src/widgets/sliders/views/ImageSlider.h"
#include "jucetalvesklib/src/widgets/sliders/views/ImageTextSlider.h"
#include "jucetalvesklib/src/widgets/sliders/views/SoftBar.h"
#include "jucetalvesklib/src/widgets/sliders/views/SoftImageKnob.h"
#include "jucetalvesklib/src/widgets/sliders/views/SoftKnob.h"
#include "jucetalvesklib/src/widgets/sliders/views/TextSlider.h"
#include "jucetalvesklib/tests/widgets/sliders/SliderTestRig.h"
#include "jucetalvesklib/tests/widgets/sliders/views/StripFixture.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using ::Talvesk::Test::XmlSnippet;

// Fully opaque, so a probed pixel can be compared exactly. MakeView gives blue to the background
// and red to the foreground, so in knobs and bars red marks the part up to the value and blue the
// rest.
constexpr juce::uint32 kBlue = 0xff0000ffu;
constexpr juce::uint32 kRed = 0xffff0000u;
constexpr juce::uint32 kWhite = 0xffffffffu;

// Returns a view ready to draw. The generator and context are handed over by address, so callers
// declare them before the views, which are then destroyed first. The colours are set after the XML
// is read, so they are the ones in force when the view is drawn. The id 5 passed to
// UpdateViewFromModel has to match the one in the parameter list.
template <class View>
std::unique_ptr<SliderComposer<View, NoFeature, WithNoFeature>>
MakeView(SliderGenerator& ioGenerator, UI::SShared& ioShared, RenderContext& ioContext,
         const std::string& inElement, ISliderAttribute inAttributes, int inWidth, int inHeight)
{
    auto view = std::make_unique<SliderComposer<View, NoFeature, WithNoFeature>>(
        "view", inAttributes, &ioGenerator, std::vector<int32_t>{5});
    view->SetRenderContext(&ioContext);
    view->setSize(inWidth, inHeight);
    XmlSnippet element(inElement);
    view->InitViewFromXML(element.Root(), ioShared);
    view->UpdateAfterChildrenLoading();
    view->GetBackground().SetColour(juce::Colour(kBlue));
    view->GetForeground().SetColour(juce::Colour(kRed));
    view->UpdateViewFromModel(5);
    return view;
}

// Draws a view as if it were a child at the given position. The origin moves first because the
// local bounds used for clipping are in the view's own coordinates. The saved state restores both
// on return, so the next view starts from the image's origin and can't inherit this clip.
void PaintAt(juce::Graphics& ioGraphics, ISlider& ioView, int inX, int inY)
{
    juce::Graphics::ScopedSaveState state(ioGraphics);
    ioGraphics.setOrigin(inX, inY);
    ioGraphics.reduceClipRegion(ioView.getLocalBounds());
    ioView.Draw(ioGraphics);
}

// A knob, a bar and a text slider at value 0.25, drawn side by side at zoom 1 and 2.
TEST(SliderViewsPictureTest, KnobBarAndTextAtTwoZooms)
{
    juce::ScopedJuceInitialiser_GUI gui;
    for (const int zoom : {1, 2})
    {
        SliderGenerator generator;
        generator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = 0.25f; };
        UI::SShared shared;
        RenderContext context;
        context.mZoom = static_cast<float>(zoom);
        const int knobSize = 60 * zoom;
        auto knob = MakeView<SoftKnob>(generator, shared, context,
                                       "<softknob center-color='FF303030' "
                                       "center-value-color='FFFFFFFF'/>",
                                       {}, knobSize, knobSize);
        ISliderAttribute horizontal;
        horizontal.mOrientation = 1;
        auto bar = MakeView<SoftBar>(generator, shared, context, "<softbar/>", horizontal,
                                     100 * zoom, 16 * zoom);
        auto text = MakeView<TextSlider>(generator, shared, context, "<textslider/>", {},
                                         80 * zoom, 20 * zoom);
        // White text on black with a clear foreground leaves the text as the only bright thing in
        // the box. The red from MakeView also has full brightness and would count as light.
        text->GetTextDrawable().SetTextColour(juce::Colour(kWhite));
        text->GetBackground().SetColour(juce::Colours::black);
        text->GetForeground().SetColour(juce::Colours::transparentBlack);

        const int width = knobSize + 100 * zoom + 80 * zoom;
        juce::Image image(juce::Image::ARGB, width, knobSize, true);
        {
            // The inner scope destroys the Graphics before the image is saved and its pixels are
            // read.
            juce::Graphics g(image);
            g.fillAll(juce::Colour(0xff808080));
            PaintAt(g, *knob, 0, 0);
            PaintAt(g, *bar, knobSize, 0);
            PaintAt(g, *text, knobSize + 100 * zoom, 0);
        }
        // Serves as the picture's file name and as the failure message, which tells the zoom of
        // the failing pass.
        const std::string name = "sliderviews-zoom" + std::to_string(zoom) + ".png";
        EXPECT_TRUE(::Talvesk::Test::WritePicture(image, name));
        EXPECT_EQ(image.getWidth(), 240 * zoom);
        EXPECT_EQ(image.getHeight(), 60 * zoom);

        // Knob: R = 30 zoom, band 18..30 zoom. The value arc ends at position 0.25.
        const auto knobAt = [&](float inPosition, float inDistance)
        {
            // Position 0.5 gives angle 0, straight up; 0 and 1 lie 2.67 rad to the left and right
            // of it. For position 0.1 and distance 24 at zoom 1, the angle is -2.136, so the pixel
            // is (10, 43), at the lower left.
            const float a = 5.340708f * inPosition - 2.670354f;
            const float r = inDistance * static_cast<float>(zoom);
            const float c = static_cast<float>(knobSize) / 2.0f;
            return image
                .getPixelAt(juce::roundToInt(c + r * std::sin(a)), juce::roundToInt(c - r * std::cos(a)))
                .getARGB();
        };
        // Distance 24 is the middle of the band, away from its smoothed edges. Position 0.1 lies
        // before the value 0.25 and 0.5 after it. At distance 0 the position has no effect and the
        // centre disc is hit.
        EXPECT_EQ(knobAt(0.1f, 24.0f), kRed) << name;
        EXPECT_EQ(knobAt(0.5f, 24.0f), kBlue) << name;
        EXPECT_EQ(knobAt(0.0f, 0.0f), 0xff303030u) << name;
        // Bar: the left quarter filled.
        EXPECT_EQ(image.getPixelAt(knobSize + 10 * zoom, 8 * zoom).getARGB(), kRed) << name;
        EXPECT_EQ(image.getPixelAt(knobSize + 60 * zoom, 8 * zoom).getARGB(), kBlue) << name;
        // Text: the value text "0.250" leaves light pixels inside the black box.
        int light = 0;
        for (int y = 0; y < 20 * zoom; ++y)
            for (int x = knobSize + 100 * zoom; x < width; ++x)
                light += image.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
        EXPECT_EQ(text->GetText(), "0.250");
        // The threshold grows with the square of the zoom, as the area of the text does.
        EXPECT_GT(light, 10 * zoom * zoom) << name;
        EXPECT_EQ(image.getPixelAt(width - 2, 2).getARGB(), 0xff000000u) << name;
    }
}
// A knob strip of 16 frames: a disc with a white pointer turning over the sweep.
juce::Image KnobFrame(int32_t inFrame)
{
    juce::Image image(juce::Image::ARGB, 32, 32, true);
    juce::Graphics g(image);
    g.setColour(juce::Colour(0xFF3060A0u));
    g.fillEllipse(2.0f, 2.0f, 28.0f, 28.0f);
    const float a = 4.712389f * static_cast<float>(inFrame - 1) / 15.0f - 2.356194f;
    g.setColour(juce::Colours::white);
    g.drawLine(16.0f, 16.0f, 16.0f + 13.0f * std::sin(a), 16.0f - 13.0f * std::cos(a), 2.0f);
    return image;
}

// Digits 0..9, the minus sign, the blank filler and the point, white on clear.
juce::Image DigitFrame(int32_t inFrame)
{
    juce::Image image(juce::Image::ARGB, 8, 12, true);
    juce::Graphics g(image);
    const char* const signs[] = {"-", "", "."};
    // Frames 1 to 10 are the digits 0 to 9, so a digit's frame is its value plus one; 11 to 13
    // index the signs. The frame must not exceed 13, the count the strip is written with.
    const std::string text = inFrame <= 10 ? std::to_string(inFrame - 1) : signs[inFrame - 11];
    g.setColour(juce::Colours::white);
    g.setFont(12.0f);
    g.drawText(text, image.getBounds(), juce::Justification::centred, false);
    return image;
}

// Counts pixels brighter than 0.7. White passes, while the disc blue (about 0.63) and the grey
// backdrop (about 0.5) do not, so only pointers and digits are counted.
int LightPixels(const juce::Image& inImage, juce::Rectangle<int> inArea)
{
    int light = 0;
    for (int y = inArea.getY(); y < inArea.getBottom(); ++y)
        for (int x = inArea.getX(); x < inArea.getRight(); ++x)
            light += inImage.getPixelAt(x, y).getBrightness() > 0.7f ? 1 : 0;
    return light;
}

// A film-strip knob, a digit strip and an image knob at value 0.25, built at their design size
// and shown at zoom 1 and 2.
TEST(SliderViewsPictureTest, ImageViewsAtTwoZooms)
{
    juce::ScopedJuceInitialiser_GUI gui;
    // The image manager is shared beyond this test, so it is killed before the strips are written
    // and again at the end.
    TalveskImageManager::Kill();
    StripFolder strips;
    const std::string knobStrip = strips.Write("knob_16.png", 16, KnobFrame);
    const std::string digitStrip = strips.Write("digits_13.png", 13, DigitFrame);
    const std::string centre = strips.PathOf("centre.png");
    {
        juce::Image disc(juce::Image::ARGB, 24, 24, true);
        juce::Graphics g(disc);
        g.setColour(juce::Colour(0xFFC0C040u));
        g.fillEllipse(0.0f, 0.0f, 24.0f, 24.0f);
        ::Talvesk::Test::WritePng(disc, centre);
    }
    for (const int zoom : {1, 2})
    {
        SliderGenerator generator;
        generator.mSetup = [](SliderParam& ioParam) { ioParam.mValue = 0.25f; };
        UI::SShared shared;
        RenderContext context;
        context.mZoom = static_cast<float>(zoom);
        auto strip = MakeView<ImageSlider>(generator, shared, context,
                                           "<imageslider image='" + knobStrip + "'/>", {}, 32, 32);
        auto digits = MakeView<ImageTextSlider>(
            generator, shared, context, "<imagetextslider image='" + digitStrip + "'/>", {}, 60, 20);
        auto knob = MakeView<SoftImageKnob>(generator, shared, context,
                                            "<softimageknob center-image='" + centre +
                                                "' center-image-x='18' center-image-y='18'/>",
                                            {}, 60, 60);
        // The three views have different composer types, so the list needs the casts to their
        // common base. Resizing comes after loading, so at zoom 2 the views must scale content
        // that was set up at design size.
        for (ISlider* view : {static_cast<ISlider*>(strip.get()), static_cast<ISlider*>(digits.get()),
                              static_cast<ISlider*>(knob.get())})
            view->setSize(view->getWidth() * zoom, view->getHeight() * zoom);
        // Replaces MakeView's red, so the strip can be compared with the colours KnobFrame drew
        // and the digits' light pixels come from the digits alone.
        digits->GetForeground().SetColour(juce::Colours::transparentBlack);
        strip->GetForeground().SetColour(juce::Colours::transparentBlack);

        const int width = (32 + 60 + 60) * zoom;
        juce::Image image(juce::Image::ARGB, width, 60 * zoom, true);
        {
            juce::Graphics g(image);
            g.fillAll(juce::Colour(0xff808080));
            PaintAt(g, *strip, 0, 0);
            PaintAt(g, *digits, 32 * zoom, 0);
            PaintAt(g, *knob, 92 * zoom, 0);
        }
        const std::string name = "sliderviews-images-zoom" + std::to_string(zoom) + ".png";
        EXPECT_TRUE(::Talvesk::Test::WritePicture(image, name));
        EXPECT_EQ(image.getWidth(), 152 * zoom);
        EXPECT_EQ(image.getHeight(), 60 * zoom);

        // Strip: frame trunc(16 x 0.25) + 1 = 5, its pointer up and to the left.
        EXPECT_EQ(strip->GetCurrentFrame(), 5) << name;
        // This point is 10 below the disc's centre, inside its radius of 14 and clear of the
        // pointer. The corner probed next is outside the disc and must show the grey backdrop.
        EXPECT_EQ(image.getPixelAt(16 * zoom, 26 * zoom).getARGB(), 0xFF3060A0u) << name;
        EXPECT_EQ(image.getPixelAt(0, 0).getARGB(), 0xFF808080u) << name;
        // Frame 5 has the angle 4.712 x 4 / 15 - 2.356 = -1.10, which puts the pointer's tip near
        // (4.4, 10.1). The first area holds most of the pointer; the second, at the lower right,
        // must hold none of it.
        EXPECT_GT(LightPixels(image, {5 * zoom, 5 * zoom, 11 * zoom, 11 * zoom}), 0) << name;
        EXPECT_EQ(LightPixels(image, {18 * zoom, 18 * zoom, 10 * zoom, 10 * zoom}), 0) << name;
        // Digits: 0.25 with one decimal on three signed positions is "0.3" after the filler; the
        // pictures are 12 design pixels high, 8 wide, at x = 4, 25 and 47 (the row is 51 wide
        // after a margin of 4).
        const std::vector<int32_t> frames = digits->GetDigitFrames();
        // Frame 12 is the blank filler, 1 the digit 0 and 4 the digit 3. The point is not among
        // these frames.
        EXPECT_EQ(frames, (std::vector<int32_t>{12, 1, 4})) << name;
        const auto digitBox = [&](int inX)
        { return juce::Rectangle<int>((32 + inX) * zoom, 4 * zoom, 8 * zoom, 12 * zoom); };
        EXPECT_EQ(LightPixels(image, digitBox(4)), 0) << name;
        EXPECT_GT(LightPixels(image, digitBox(25)), 4 * zoom * zoom) << name;
        EXPECT_GT(LightPixels(image, digitBox(47)), 4 * zoom * zoom) << name;
        // Image knob: the centre picture over the knob's middle, the value arc to 0.25.
        EXPECT_EQ(image.getPixelAt(122 * zoom, 30 * zoom).getARGB(), 0xFFC0C040u) << name;
        const auto knobAt = [&](float inPosition, float inDistance)
        {
            const float a = 5.340708f * inPosition - 2.670354f;
            const float r = inDistance * static_cast<float>(zoom);
            const float c = 30.0f * static_cast<float>(zoom);
            return image
                .getPixelAt(92 * zoom + juce::roundToInt(c + r * std::sin(a)),
                            juce::roundToInt(c - r * std::cos(a)))
                .getARGB();
        };
        EXPECT_EQ(knobAt(0.1f, 24.0f), kRed) << name;
        EXPECT_EQ(knobAt(0.5f, 24.0f), kBlue) << name;
    }
    TalveskImageManager::Kill();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
