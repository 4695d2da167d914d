#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"
#include "jucetalvesklib/src/widgets/sliders/views/SoftBar.h"
#include "jucetalvesklib/src/widgets/sliders/views/SoftKnob.h"
#include "jucetalvesklib/src/widgets/sliders/views/TextSlider.h"
#include "jucetalvesklib/tests/widgets/sliders/SliderTestRig.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using ::Talvesk::Test::XmlSnippet;

constexpr juce::uint32 kBlue = 0xff0000ffu;
constexpr juce::uint32 kRed = 0xffff0000u;
constexpr juce::uint32 kWhite = 0xffffffffu;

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
        text->GetTextDrawable().SetTextColour(juce::Colour(kWhite));
        text->GetBackground().SetColour(juce::Colours::black);
        text->GetForeground().SetColour(juce::Colours::transparentBlack);

        const int width = knobSize + 100 * zoom + 80 * zoom;
        juce::Image image(juce::Image::ARGB, width, knobSize, true);
        {
            juce::Graphics g(image);
            g.fillAll(juce::Colour(0xff808080));
            PaintAt(g, *knob, 0, 0);
            PaintAt(g, *bar, knobSize, 0);
            PaintAt(g, *text, knobSize + 100 * zoom, 0);
        }
        const std::string name = "sliderviews-zoom" + std::to_string(zoom) + ".png";
        EXPECT_TRUE(::Talvesk::Test::WritePicture(image, name));
        EXPECT_EQ(image.getWidth(), 240 * zoom);
        EXPECT_EQ(image.getHeight(), 60 * zoom);

        // Knob: R = 30 zoom, band 18..30 zoom. The value arc ends at position 0.25.
        const auto knobAt = [&](float inPosition, float inDistance)
        {
            const float a = 5.340708f * inPosition - 2.670354f;
            const float r = inDistance * static_cast<float>(zoom);
            const float c = static_cast<float>(knobSize) / 2.0f;
            return image
                .getPixelAt(juce::roundToInt(c + r * std::sin(a)), juce::roundToInt(c - r * std::cos(a)))
                .getARGB();
        };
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
        EXPECT_GT(light, 10 * zoom * zoom) << name;
        EXPECT_EQ(image.getPixelAt(width - 2, 2).getARGB(), 0xff000000u) << name;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
