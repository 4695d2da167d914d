// A view of 2,000 base widgets, as an editor page holds them: 40 panels of 49 rounded,
// bordered, captioned widgets, a fifth of them with a drop shadow that paints outside their
// bounds. Measured: one full repaint into a software image (what the toolkit does for an
// invalidated window) and one layout pass of the whole tree (what a resize of the editor
// does), at zoom 1 and 1.5.
#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

#include "../common/GuiBenchMain.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/graphics/Effects/ComponentFXStack.h"
#include "jucetalvesklib/src/graphics/Effects/IComponentFX.h"

namespace
{
using namespace Talvesk::JuceTalveskLib;
using DeclarativeUI::SmartComponent;

constexpr int kPanels = 40;
constexpr int kPerPanel = 49;
constexpr int kPanelSize = 140;
constexpr int kCell = 20;
constexpr int kColumns = 8;
constexpr int kRows = 5;

void Style(SmartComponent& ioWidget, juce::Colour inColour)
{
    ioWidget.SetBackgroundColour(inColour);
    ioWidget.SetBorderOn(true);
    ioWidget.GetBorder().SetThickness(1.0f);
    ioWidget.GetBorder().SetColour(juce::Colours::white);
    ioWidget.SetCornerSize(3.0f);
    ioWidget.SetRoundedCorners(kAllSides);
}

// The root, its panels and their widgets, with the view's render context at inZoom.
struct View
{
    explicit View(float inZoom)
    {
        mContext.mZoom = inZoom;
        mRoot.SetRenderContext(&mContext);
        mRoot.setBounds(0, 0, Scaled(kColumns * kPanelSize), Scaled(kRows * kPanelSize));
        for (int p = 0; p < kPanels; ++p)
        {
            auto* panel = new SmartComponent("panel" + std::to_string(p));
            mRoot.addAndMakeVisible(panel);
            panel->setBounds(Scaled(p % kColumns * kPanelSize), Scaled(p / kColumns * kPanelSize),
                             Scaled(kPanelSize), Scaled(kPanelSize));
            mRoot.AddChild(panel);
            panel->SetupRenderContext();
            Style(*panel, juce::Colour(0xff303440));
            for (int w = 0; w < kPerPanel; ++w)
            {
                auto* widget = new SmartComponent("w" + std::to_string(p) + "_" + std::to_string(w));
                panel->addAndMakeVisible(widget);
                widget->setBounds(Scaled(w % 7 * kCell), Scaled(w / 7 * kCell), Scaled(kCell - 4),
                                  Scaled(kCell - 4));
                panel->AddChild(widget);
                widget->SetupRenderContext();
                Style(*widget, juce::Colour(0xff2060c0));
                widget->SetText(std::to_string(w));
                if (w % 5 == 0)
                {
                    auto effects = std::make_unique<ComponentFXStack>();
                    auto shadow = std::make_unique<ComponentDropShadow>(*widget);
                    shadow->mShadow.mRadius = 3.0f;
                    shadow->mShadow.mOffset = {1, 1};
                    effects->Append(std::move(shadow));
                    widget->SetEffects(std::move(effects));
                }
            }
        }
    }
    int Scaled(int inValue) const { return juce::roundToInt(static_cast<float>(inValue) * mContext.mZoom); }

    RenderContext mContext;
    SmartComponent mRoot{"RootWindow"};
};

void BM_Repaint(benchmark::State& ioState)
{
    View view(static_cast<float>(ioState.range(0)) / 100.0f);
    juce::Image image(juce::Image::ARGB, view.mRoot.getWidth(), view.mRoot.getHeight(), true);
    for (auto _ : ioState)
    {
        juce::Graphics graphics(image);
        view.mRoot.paintEntireComponent(graphics, true);
        benchmark::DoNotOptimize(image.getPixelAt(10, 10));
    }
    ioState.counters["components"] = kPanels * (kPerPanel + 1) + 1;
}
BENCHMARK(BM_Repaint)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);

void BM_Layout(benchmark::State& ioState)
{
    View view(static_cast<float>(ioState.range(0)) / 100.0f);
    const int width = view.mRoot.getWidth();
    const int height = view.mRoot.getHeight();
    bool grow = false;
    for (auto _ : ioState)
    {
        // Alternating between the size and a quarter more, so that every pass resizes every
        // panel and moves every widget.
        grow = !grow;
        view.mRoot.setSize(grow ? width * 5 / 4 : width, grow ? height * 5 / 4 : height);
        benchmark::DoNotOptimize(view.mRoot.GetChildAt(0)->getWidth());
    }
    ioState.counters["components"] = kPanels * (kPerPanel + 1) + 1;
}
BENCHMARK(BM_Layout)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return Talvesk::Bench::RunGuiBenchmarks(argc, argv);
}
