// Paint times of a vector knob with every layer on: background track with a 3D outline, a
// gradient value arc with glow and ring shadows, end marks, a centre with three outlines, drop
// shadow, value text and value indicator, at 64 and 256 px squares.
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/widgets/sliders/views/SoftKnob.h"
#include "testsupport/widgets/FakeParameterController.h"

namespace
{
using namespace Talvesk::JuceTalveskLib;

// Stays constant; the benchmark parses a copy, because RapidXML writes into the text it is given.
const char* const kStyledKnob =
    "<softknob ring-thickness='0.3' ring-outline-thickness='0.05' ring-outline-3D='true' "
    "ring-rounded-corners='true' span-glow='3' max-angle-color='FFFFFFFF' "
    "ring-gradient-color='0,#ff0000;1,#0000ff' ring-gradient-type='angular' "
    "ring-inner-shadow='true' ring-drop-shadow='true' ring-drop-shadow-radius='3' "
    "center-size='0.55' center-color='FF404040' center-hover-color='FF505050' "
    "center-outline='0.08' center-outer-outline='0.05' center-extra-outline='0.04' "
    "center-outer-outline-color='FF202020' center-extra-outline-color='FF101010' "
    "center-shadow='true' center-value-color='FFFFFFFF' center-value-min-color='FF00FF00' "
    "center-value-max-color='FFFF0000' rounded-center-value='true' center-text-display='true' "
    "center-text-display-value='true' center-text-size='12'/>";

void BM_StyledSoftKnobPaint(benchmark::State& ioState)
{
    // This program uses the plain benchmark main, so JUCE is started here. Being declared first,
    // it is destroyed last, after the knob and the image that rely on it.
    juce::ScopedJuceInitialiser_GUI juce;
    const int size = static_cast<int>(ioState.range(0));
    // The knob is handed the address of this generator, so it must be declared first to outlive
    // the knob.
    Talvesk::Test::FakeControllerGenerator generator;
    DeclarativeUI::SShared shared;
    SoftKnob knob("knob", {}, &generator, {5});
    knob.setSize(size, size);
    // A fresh writable copy for each call. The document's nodes point into it, so it must neither
    // change nor go away while document is in use. data() already ends in a zero, which the parser
    // needs.
    std::string text(kStyledKnob);
    rapidxml::xml_document<char> document;
    document.parse<0>(text.data());
    knob.InitViewFromXML(document.first_node(), shared);
    knob.UpdateAfterChildrenLoading();
    knob.GetBackground().SetColour(juce::Colour(0xff202020));
    knob.GetForeground().SetColour(juce::Colour(0xff00a0ff));
    knob.GetForeground().SetGradientOn(true);
    juce::Image image(juce::Image::ARGB, size, size, true);
    for (auto _ : ioState)
    {
        // Without clearing, translucent parts such as glow and shadows would build up over earlier
        // frames and later paints would start from a different image. The clear is inside the
        // timed loop, so its cost is included.
        image.clear(image.getBounds());
        juce::Graphics graphics(image);
        knob.Draw(graphics);
        benchmark::DoNotOptimize(image.getPixelAt(size / 2, size / 2));
    }
}
// The larger square has 16 times the pixels of the smaller, 65536 against 4096, so comparing the
// two times shows how far the cost follows the area.
BENCHMARK(BM_StyledSoftKnobPaint)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
