// A picture of every view with a few sets (plain, fader, modulation, magnetic, switch on),
// built by the factory and drawn side by side; written to pictures/ for a look and probed by
// pixels.
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/sliders/compositions/ComposedSliders.h"
#include "jucetalvesklib/tests/widgets/sliders/compositions/SliderCompositionsFixture.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
constexpr juce::uint32 kBlue = 0xff0000ffu;
constexpr juce::uint32 kRed = 0xffff0000u;
constexpr juce::uint32 kGreen = 0xff00ff00u;
constexpr juce::uint32 kYellow = 0xffffff00u;
constexpr juce::uint32 kCyan = 0xff00ffffu;
constexpr juce::uint32 kGrey = 0xff808080u;
constexpr int kCell = 60;

struct Column
{
    const char* mName;
    const char* mType;
    std::vector<std::string> mFeatures;
    std::string mAttributes;
};

const std::vector<Column>& Columns()
{
    static const std::vector<Column> columns{
        {"plain", nullptr, {}, ""},
        {"fader", "fader", {"WithFader"}, "fader-size='8' fader-color='ff00ff00'"},
        {"modulation", "modulation", {"WithModulationDisplay"}, "mod-color='ffffff00'"},
        {"magnetic", "magnetic", {"WithMagnetism"}, ""},
        {"switch", "switch", {"WithSwitch"}, ""},
        {"doublemodfader",
         "doublemodfader",
         {"WithModulationDisplay", "WithFader", "WithSecondaryParam"},
         "mod-color='ffffff00' show-both-params='1' secondary-color='ff00ffff' "
         "fader-color='ff00ff00' marker-size='4'"},
    };
    return columns;
}

// Pixels of the cell within a small distance of the colour (edges are smoothed).
int Count(const juce::Image& inImage, int inColumn, int inRow, juce::uint32 inColour)
{
    const juce::Colour target(inColour);
    int count = 0;
    for (int y = inRow * kCell; y < (inRow + 1) * kCell; ++y)
        for (int x = inColumn * kCell; x < (inColumn + 1) * kCell; ++x)
        {
            const juce::Colour c = inImage.getPixelAt(x, y);
            const int distance = std::abs(c.getRed() - target.getRed()) +
                                 std::abs(c.getGreen() - target.getGreen()) +
                                 std::abs(c.getBlue() - target.getBlue());
            count += distance < 48 ? 1 : 0;
        }
    return count;
}

bool SameCells(const juce::Image& inImage, int inFirst, int inSecond, int inRow)
{
    for (int y = inRow * kCell; y < (inRow + 1) * kCell; ++y)
        for (int x = 0; x < kCell; ++x)
            if (inImage.getPixelAt(inFirst * kCell + x, y) !=
                inImage.getPixelAt(inSecond * kCell + x, y))
                return false;
    return true;
}
} // namespace

TEST_F(SliderCompositionsTest, ViewsWithTheirSetsInOnePicture)
{
    // The image views come last: without strips they show only what the features draw.
    const std::vector<std::string> views{"slider",        "softbar",     "softknob",
                                         "slidingknob",   "textslider",  "curveslopeslider",
                                         "softimageknob", "imageslider", "imagetextslider"};
    mGenerator.mSetup = [](SliderParam& ioParam)
    {
        ioParam.mValue = ioParam.mParamId == kModAmountId   ? 0.75f
                         : ioParam.mParamId == kSwitchId    ? 1.0f
                         : ioParam.mParamId == kSecondaryId ? 0.6f
                                                            : 0.25f;
    };
    RenderContext context;
    juce::Image image(juce::Image::ARGB, kCell * static_cast<int>(Columns().size()),
                      kCell * static_cast<int>(views.size()), true);
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colour(kGrey));
        for (size_t row = 0; row < views.size(); ++row)
            for (size_t column = 0; column < Columns().size(); ++column)
            {
                const Column& c = Columns()[column];
                const std::string attributes = "horizontal='1' " + c.mAttributes;
                auto slider = Create(SliderElement(views[row], c.mType, c.mFeatures, attributes),
                                     kCell, kCell);
                slider->SetRenderContext(&context);
                slider->GetBackground().SetColour(juce::Colour(kBlue));
                slider->GetForeground().SetColour(juce::Colour(kRed));
                if (auto* modulation = dynamic_cast<WithModulationDisplay*>(slider.get()))
                    modulation->SetModulationEnabled(true);
                slider->UpdateAfterChildrenLoading();
                // The switch follows its own parameter's notices.
                slider->UpdateViewFromModel(kSwitchId);
                juce::Graphics::ScopedSaveState state(g);
                g.setOrigin(static_cast<int>(column) * kCell, static_cast<int>(row) * kCell);
                g.reduceClipRegion(slider->getLocalBounds());
                slider->Draw(g);
            }
    }
    EXPECT_TRUE(::Talvesk::Test::WritePicture(image, "composedsliders.png"));

    for (size_t row = 0; row < views.size(); ++row)
    {
        SCOPED_TRACE(views[row]);
        const int r = static_cast<int>(row);
        // The fader's handle is the feature's, over every view.
        EXPECT_GT(Count(image, 1, r, kGreen), 0);
        // Magnetism draws nothing of its own.
        EXPECT_TRUE(SameCells(image, 0, 3, r));
    }
    // The vector views paint their value in the foreground colour, a switch that is on hides
    // the view and a modulation shows its amount span.
    for (const int r : {1, 2, 3})
    {
        SCOPED_TRACE(views[static_cast<size_t>(r)]);
        EXPECT_GT(Count(image, 0, r, kRed), 0);
        EXPECT_EQ(Count(image, 4, r, kRed), 0);
        EXPECT_EQ(Count(image, 4, r, kBlue), 0);
        EXPECT_GT(Count(image, 2, r, kYellow), 20);
    }
    // The secondary value is drawn after the modulation span, over it: on the knobs as a
    // pointer, on the bar as a value marker of its marker size (1 pixel unless set, too thin to
    // probe, so the column sets 4).
    for (const int r : {1, 2, 3})
    {
        SCOPED_TRACE(views[static_cast<size_t>(r)]);
        EXPECT_GT(Count(image, 5, r, kCyan), 10);
        EXPECT_LT(Count(image, 5, r, kYellow), Count(image, 2, r, kYellow));
    }
}
} // namespace Talvesk::JuceTalveskLib::SliderTest
