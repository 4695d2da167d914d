// Paint times of the vector bar view into an image of its size: a plain bar, and a fully
// styled one (rounded corners, border, centre line, inner and drop shadows on both rectangles,
// foreground gradient), each at 64 and 256 pixels of length.
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <rapidxml/rapidxml.hpp>

#include <string>
#include <vector>

#include "../common/GuiBenchMain.h"
#include "jucetalvesklib/src/widgets/sliders/views/SoftBar.h"
#include "testsupport/widgets/FakeParameterController.h"

namespace
{
using namespace Talvesk::JuceTalveskLib;

void Run(benchmark::State& ioState, bool inStyled)
{
    const int length = static_cast<int>(ioState.range(0));
    // The bar keeps a 4:1 shape: 64 x 16 and 256 x 64 pixels.
    const int thickness = length / 4;
    // Declared before the bar, which is given its address, so that it is destroyed after it.
    Talvesk::Test::FakeControllerGenerator generator;
    ISliderAttribute attributes;
    attributes.mOrientation = 1;
    SoftBar bar("bar", attributes, &generator, std::vector<int32_t>{1});
    bar.setSize(length, thickness);
    // The controller exists only once the bar has been constructed; at() throws if none was made.
    generator.mMade.at(0)->mValue = 0.6f;
    bar.GetBackground().SetColour(juce::Colour(0xff202830u));
    bar.GetForeground().SetColour(juce::Colour(0xff40a0ffu));
    if (inStyled)
    {
        std::string text = "<softbar margin-width='4' margin-height='4' center-color='ffffffff' "
                           "bar-inner-shadow='1' bar-inner-shadow-radius='4' "
                           "bar-drop-shadow='1' bar-drop-shadow-radius='6' "
                           "bar-drop-shadow-offset='0,2'/>";
        // RapidXML needs a zero-terminated buffer it can write to, as it parses in place. Its
        // nodes point into text, so text must live as long as document. Both end with this block,
        // before the first paint.
        text.push_back('\0');
        rapidxml::xml_document<char> document;
        document.parse<0>(text.data());
        UI::SShared shared;
        bar.InitViewFromXML(document.first_node(), shared);
        bar.UpdateAfterChildrenLoading();
        // A quarter of the thickness, so the corners scale with the bar: 4 pixels at length 64, 16
        // at length 256.
        bar.SetCornerSize(static_cast<float>(thickness) / 4.0f);
        bar.SetRoundedCorners(kAllSides);
        bar.SetBorderOn(true);
        bar.GetBorder().SetThickness(1.5f);
        bar.GetBorder().SetColour(juce::Colours::white);
        bar.GetForeground().SetGradientOn(true);
    }
    // Cleared once here and not between iterations, so each paint lands on top of the previous one
    // and no clearing is timed.
    juce::Image image(juce::Image::ARGB, length, thickness, true);
    for (auto _ : ioState)
    {
        juce::Graphics graphics(image);
        bar.Draw(graphics);
        // Reading the centre pixel, (32, 8) for the small bar, makes the painted image an observed
        // result; the read is part of the measured time.
        benchmark::DoNotOptimize(image.getPixelAt(length / 2, thickness / 2));
    }
}

void BM_PlainSoftBar(benchmark::State& ioState)
{
    Run(ioState, false);
}
BENCHMARK(BM_PlainSoftBar)->Arg(64)->Arg(256);

void BM_StyledSoftBar(benchmark::State& ioState)
{
    Run(ioState, true);
}
BENCHMARK(BM_StyledSoftBar)->Arg(64)->Arg(256);
} // namespace

int main(int argc, char** argv)
{
    return Talvesk::Bench::RunGuiBenchmarks(argc, argv);
}
