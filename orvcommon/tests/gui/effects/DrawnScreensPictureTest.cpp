/*
 * Paints four effect displays in software, measures one or more properties of each picture and
 * puts the pictures together on a labelled sheet. Each display goes through the same steps:
 * parameter values are put in a rig, the display is built and sized, its values or layout are
 * brought up to date, and then it is painted into an image. The measurements count bright pixels
 * in a small area or compare single pixels with an exact colour. The equaliser, distortion and
 * room share one rig under separate parameter ids, while the compressor has a rig of its own.
 */
#include <gtest/gtest.h>

#include "orvcommon/src/gui/effects/DistortionScreen.h"
#include "orvcommon/src/gui/effects/MultiBandCompScreen.h"
#include "orvcommon/src/gui/effects/ParamEQ.h"
#include "orvcommon/src/gui/effects/ReverbRoomScreen.h"
#include "orvcommon/tests/gui/effects/ScreenTestRig.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using OrvCommon::ScreenTestRig;
constexpr int kWidth = 400;
constexpr int kHeight = 200;

// The opaque fill comes before the component, so a pixel the component leaves alone reads exactly
// 0xFF101820, which the compressor check relies on.
juce::Image Paint(juce::Component& ioComponent)
{
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colour(0xFF101820u));
    ioComponent.paintEntireComponent(g, false);
    return image;
}

// The right and bottom edges are excluded, so {5, 95, 10, 10} covers x 5 to 14 and y 95 to 104.
int CountColour(const juce::Image& inImage, juce::Rectangle<int> inArea,
                bool (*inMatch)(juce::Colour))
{
    int count = 0;
    for (int y = inArea.getY(); y < inArea.getBottom(); ++y)
        for (int x = inArea.getX(); x < inArea.getRight(); ++x)
            if (inMatch(inImage.getPixelAt(x, y)))
                ++count;
    return count;
}

// Brightness is the largest colour channel over 255. The background reaches 32 / 255 = 0.13 and
// the compressor's border colour 96 / 255 = 0.38, so neither counts as bright.
bool Bright(juce::Colour inColour)
{
    return inColour.getBrightness() > 0.5f;
}

// The toolkit-drawn displays painted once each into a sheet the developer looks at, with a
// measured property of each.
TEST(DrawnScreensPictureTest, EachDisplayPaintsItsShape)
{
    ScreenTestRig rig;
    std::vector<std::pair<std::string, juce::Image>> pictures;

    // Equaliser: peak 1 at +20 dB around 2 kHz, the others off.
    for (const auto& [id, value] : std::vector<std::pair<int32_t, float>>{
             {4, 0.5f}, {5, 1.0f}, {6, 0.2f}, {7, 1.0f}})
        rig.Param(id).mValue = value;
    ParamEQSettings settings;
    settings.mColour = juce::Colour(0xFF60D0FFu);
    settings.mFreqLines = 3;
    std::vector<int32_t> ids;
    for (int32_t i = 1; i <= 18; ++i)
        ids.push_back(i);
    ParamEQ eq("eq", rig.Shared().mControllerGenerator, ids, settings);
    eq.setSize(kWidth, kHeight);
    eq.UpdateAfterChildrenLoading();
    eq.LayoutChildren();
    const juce::Image eqImage = Paint(eq);
    // The curve is drawn near the top at the peak, at mid height far from it.
    const int peakX = static_cast<int>(ParamEQResponse::FrequencyToX(eq.GetPlot(), 2018.0));
    // The window is seven pixels wide around the computed peak, which leaves room for rounding x
    // down to a whole pixel.
    EXPECT_GT(CountColour(eqImage, {peakX - 3, 25, 7, 30}, Bright), 0);
    EXPECT_GT(CountColour(eqImage, {5, 95, 10, 10}, Bright), 0);
    pictures.emplace_back("param-eq", eqImage);

    // Multiband compressor: thresholds at -20 and -10 dB over -60 .. 0.
    ScreenTestRig mb;
    // The range is set before the screen is created, so the screen finds it from the start.
    mb.Param(1).mMapping.SetRange(-60.0f, 0.0f);
    for (const auto& [id, value] : std::vector<std::pair<int32_t, float>>{
             {1, 0.5f}, {3, 0.8f}, {5, 0.4f}, {7, 0.7f}, {9, 0.3f}, {11, 0.9f}, {2, 0.7f},
             {4, 0.3f}, {13, 1.0f}, {14, 1.0f}})
        mb.Param(id).mValue = value;
    auto comp = mb.CreateAs<OrvCommon::MultiBandCompScreen>(OrvCommon::ScreenXml(
        "multibandcompscreen", OrvCommon::MultiBandCompScreen::Roles()));
    comp->GetBorder().SetColour(juce::Colour(0xFF405060u));
    comp->GetForeground().SetColour(juce::Colour(0xFFFFFFFFu));
    comp->setSize(kWidth, kHeight);
    // The size must be final here, because the handle rectangle read after painting also places
    // the areas that are measured.
    comp->LayoutHandles();
    const juce::Image compImage = Paint(*comp);
    const OrvCommon::HandleRect& handle = comp->GetHandleRects()[0];
    EXPECT_GT(CountColour(compImage,
                          juce::Rectangle<float>(handle.mX, handle.mY, handle.mWidth,
                                                 handle.mHeight)
                              .getSmallestIntegerContainer(),
                          Bright),
              0);
    // The low band's below bar packs its own level lines (at -50 and -40 dB here).
    EXPECT_EQ(compImage.getPixelAt(static_cast<int>(handle.mX) + 20, 181).getARGB(), 0xFF405060u);
    // Row 181 shows the border colour and row 160 the bare background, so the bar is made of
    // separate lines and not of a solid fill.
    EXPECT_EQ(compImage.getPixelAt(static_cast<int>(handle.mX) + 20, 160).getARGB(), 0xFF101820u);
    pictures.emplace_back("multibandcompscreen", compImage);

    // Distortion at drive 0.55 (k = 2.8).
    rig.Param(30).mValue = 0.55f;
    DistortionScreen distortion("d", rig.Shared().mControllerGenerator, {30});
    distortion.ReadDrive();
    distortion.GetBackground().SetColour(juce::Colour(0xFF303848u));
    distortion.GetForeground().SetColour(juce::Colour(0xFF60D0FFu));
    distortion.setSize(kWidth, kHeight);
    const juce::Image distortionImage = Paint(distortion);
    // Left end near the top (y grows down: tanh(2.8) close to 1 puts it at the bottom edge).
    EXPECT_GT(CountColour(distortionImage, {0, kHeight - 12, 6, 12}, Bright), 0);
    pictures.emplace_back("distortion-screen", distortionImage);

    // Reverb room: half size, half fill.
    rig.Param(31).mValue = 0.0f;
    rig.Param(32).mValue = 1.0f;
    ReverbScreen room("r", rig.Shared().mControllerGenerator, {31, 32}, 0xFFC0C0C0u);
    room.ReadValues();
    room.setSize(kWidth, kHeight);
    const juce::Image roomImage = Paint(room);
    // By the proportions of the geometry test a half-size room in 400 x 200 starts at x = 100 and
    // y = 50, so this corner lies outside it.
    EXPECT_EQ(CountColour(roomImage, {0, 0, 90, 40}, Bright), 0);
    pictures.emplace_back("reverb-screen", roomImage);

    juce::Image sheet(juce::Image::ARGB, 2 * kWidth + 30, 2 * (kHeight + 24) + 10, true);
    juce::Graphics g(sheet);
    g.fillAll(juce::Colour(0xFF202020u));
    for (size_t i = 0; i < pictures.size(); ++i)
    {
        // Picture 3 goes to column 1, row 1: x = 10 + 410 = 420 and y = 10 + 224 = 234, with its
        // label in the 14 pixels above the image.
        const int x = 10 + static_cast<int>(i % 2) * (kWidth + 10);
        const int y = 10 + static_cast<int>(i / 2) * (kHeight + 24);
        g.drawImageAt(pictures[i].second, x, y + 14);
        g.setColour(juce::Colours::white);
        g.setFont(12.0f);
        g.drawText(pictures[i].first, x, y, kWidth, 14, juce::Justification::left);
    }
    EXPECT_TRUE(::Talvesk::Test::WritePicture(sheet, "drawn-effect-screens.png"));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
