// Paint times of typical component looks into a 200 x 60 image: a rounded, bordered box, the
// same with a linear and with an angular gradient (rendered in software per paint), and a
// fitted two-line caption.
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "../common/GuiBenchMain.h"
#include "jucetalvesklib/src/graphics/Drawables/ADrawable.h"

namespace
{
using namespace Talvesk::JuceTalveskLib;

// Each case builds its own ADrawable, gives it the same box look through Setup, changes what it
// wants to measure and hands it to Run, which paints it once per iteration. Since the base look
// and the image size are shared, the gradient and caption times can be read against the plain box.
constexpr int kWidth = 200;
constexpr int kHeight = 60;

void Setup(ADrawable& ioDrawable)
{
    ioDrawable.SetReferenceBounds({0, 0, kWidth, kHeight});
    ioDrawable.GetBackground().SetColour(juce::Colour(0xff2060c0));
    ioDrawable.SetBorderOn(true);
    ioDrawable.GetBorder().SetThickness(2.0f);
    ioDrawable.GetBorder().SetColour(juce::Colours::white);
    ioDrawable.SetCornerSize(6.0f);
    ioDrawable.SetRoundedCorners(kAllSides);
}

void Run(benchmark::State& ioState, ADrawable& ioDrawable)
{
    // One image serves all iterations and is not cleared between them, so each paint goes over the
    // previous one. Its allocation stays outside the timed loop, while making the Graphics is
    // inside it.
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true);
    for (auto _ : ioState)
    {
        juce::Graphics graphics(image);
        ioDrawable.Draw(graphics);
        benchmark::DoNotOptimize(image.getPixelAt(kWidth / 2, kHeight / 2));
    }
}

void BM_RoundedBorderedBox(benchmark::State& ioState)
{
    ADrawable drawable("box");
    Setup(drawable);
    Run(ioState, drawable);
}
BENCHMARK(BM_RoundedBorderedBox);

void BM_GradientBox(benchmark::State& ioState)
{
    ADrawable drawable("gradient");
    Setup(drawable);
    drawable.GetBackground().SetGradientOn(true);
    Gradient& gradient = drawable.GetBackground().GetGradientForChange();
    gradient.InitFromAttribute("0,#ff0000;0.5,#00ff00;1,#0000ff", nullptr);
    // The type comes from the Arg values registered below; colours and end points are the same for
    // both runs, so their times differ by gradient type alone.
    gradient.mType = static_cast<int32_t>(ioState.range(0));
    gradient.mX0 = 0.5f;
    gradient.mY0 = 0.5f;
    gradient.mX1 = 0.5f;
    gradient.mY1 = 0.0f;
    Run(ioState, drawable);
}
BENCHMARK(BM_GradientBox)->Arg(Gradient::kLinear)->Arg(Gradient::kAngular);

void BM_FittedCaption(benchmark::State& ioState)
{
    ADrawable drawable("caption");
    Setup(drawable);
    TextDrawable& text = drawable.GetTextDrawable();
    text.SetBaseFont(juce::Font("DejaVu Sans", 14.0f, juce::Font::plain));
    text.SetTextColour(juce::Colours::white);
    text.SetFitMode(TextDrawable::kFitted);
    text.SetFittedMaxLines(2);
    // The box from Setup is painted too, so the time is not that of the text alone.
    drawable.SetText("Filter cutoff envelope amount");
    Run(ioState, drawable);
}
BENCHMARK(BM_FittedCaption);
} // namespace

int main(int argc, char** argv)
{
    return Talvesk::Bench::RunGuiBenchmarks(argc, argv);
}
