// One sheet of drawables, gradients, shadows and text, painted as the editor paints them and
// with the look and feel's widget parts, written as a PNG under the build tree ("pictures/graphics-sheet.png") for a developer to look
// at; the test itself probes the pixels. The program runs on its own virtual X server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/BaseLookAndFeel.h"
#include "jucetalvesklib/src/graphics/Drawables/ADrawable.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableLine.h"
#include "jucetalvesklib/src/graphics/Effects/IComponentFX.h"
#include "jucetalvesklib/tests/graphics/Drawables/DrawableTestSupport.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr int kCell = 120;
constexpr int kColumns = 4;
constexpr int kRows = 4;

class SheetComponent : public juce::Component, public ADrawable
{
public:
    SheetComponent() : ADrawable("sheet") {}
    void resized() override { SetReferenceBounds(getLocalBounds().toFloat()); }
};

class PictureSheetTest : public ::testing::Test
{
protected:
    // Paints inPaint into the cell at (column, row), its origin at the cell's top-left corner.
    void PaintCell(int inColumn, int inRow, const std::function<void(juce::Graphics&)>& inPaint)
    {
        juce::Graphics graphics(mSheet);
        graphics.setOrigin(inColumn * kCell, inRow * kCell);
        graphics.reduceClipRegion(0, 0, kCell, kCell);
        inPaint(graphics);
    }
    juce::Colour At(int inColumn, int inRow, int inX, int inY) const
    {
        return mSheet.getPixelAt(inColumn * kCell + inX, inRow * kCell + inY);
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    BasicShared mShared;
    juce::Image mSheet{juce::Image::ARGB, kCell * kColumns, kCell * kRows, true};
};

TEST_F(PictureSheetTest, RunsOnItsOwnDisplay)
{
    const char* display = std::getenv("DISPLAY");
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display[0], ':');
    EXPECT_NE(juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr);
}

TEST_F(PictureSheetTest, DrawablesGradientsShadowsAndText)
{
    mSheet.clear(mSheet.getBounds(), juce::Colour(0xff303030));
    const juce::Rectangle<float> box(10, 10, 100, 100);
    // Each drawable lays itself out in the cell, at 10 px from its edges.
    const auto place = [&](IDrawable& inDrawable) {
        inDrawable.SetReferenceBounds({0, 0, kCell, kCell});
        inDrawable.SetBounds(box);
    };

    // Row 0: composites.
    ADrawable rounded("rounded");
    place(rounded);
    rounded.GetBackground().SetColour(juce::Colour(0xff2060c0));
    rounded.SetBorderOn(true);
    rounded.GetBorder().SetThickness(2.0f);
    rounded.GetBorder().SetColour(juce::Colours::white);
    rounded.SetCornerSize(6.0f);
    rounded.SetRoundedCorners(kAllSides);
    PaintCell(0, 0, [&](juce::Graphics& g) { rounded.Draw(g); });
    EXPECT_EQ(At(0, 0, 60, 60), juce::Colour(0xff2060c0));
    EXPECT_EQ(At(0, 0, 60, 10), juce::Colours::white);
    EXPECT_EQ(At(0, 0, 10, 10), juce::Colour(0xff303030));

    ADrawable bottom("bottom");
    place(bottom);
    bottom.SetBorderOn(true);
    bottom.SetBorderStyle(kSideBottom);
    bottom.GetBorder().SetThickness(4.0f);
    bottom.GetBorder().SetColour(juce::Colours::orange);
    bottom.GetBorder().SetDashLength(6.0f);
    PaintCell(1, 0, [&](juce::Graphics& g) { bottom.Draw(g); });
    EXPECT_EQ(At(1, 0, 13, 108), juce::Colours::orange);
    EXPECT_EQ(At(1, 0, 19, 108), juce::Colour(0xff303030));
    EXPECT_EQ(At(1, 0, 60, 100), juce::Colour(0xff303030));

    DrawableLine line("line");
    line.SetReferenceBounds({0, 0, kCell, kCell});
    line.SetLine(10, 110, 110, 10);
    line.SetThickness(3.0f);
    line.SetColour(juce::Colours::yellow);
    PaintCell(2, 0, [&](juce::Graphics& g) { line.Draw(g); });
    EXPECT_EQ(At(2, 0, 60, 60), juce::Colours::yellow);
    EXPECT_EQ(At(2, 0, 20, 20), juce::Colour(0xff303030));

    ADrawable text("text");
    place(text);
    text.GetBackground().SetColour(juce::Colours::black);
    text.GetTextDrawable().SetBaseFont(juce::Font("DejaVu Sans", 14.0f, juce::Font::plain));
    text.GetTextDrawable().SetFontSize(40.0f);
    text.GetTextDrawable().SetTextColour(juce::Colours::white);
    text.GetTextDrawable().SetFitMode(TextDrawable::kFitted);
    text.GetTextDrawable().SetFittedMaxLines(2);
    text.GetTextDrawable().SetGlow(true);
    text.SetText("Kelvane V fitted text");
    PaintCell(3, 0, [&](juce::Graphics& g) { text.Draw(g); });
    int white = 0;
    for (int y = 10; y < 110; ++y)
        for (int x = 10; x < 110; ++x)
            white += At(3, 0, x, y).getBrightness() > 0.9f ? 1 : 0;
    EXPECT_GT(white, 100);
    // Fitted into the box: nothing spills out of it.
    EXPECT_EQ(At(3, 0, 5, 60), juce::Colour(0xff303030));

    // Row 1: gradients.
    const auto gradientBox = [&](const char* inStops, int32_t inType, bool inMirror) {
        auto drawable = std::make_unique<ADrawable>("gradient");
        place(*drawable);
        drawable->GetBackground().SetGradientOn(true);
        Gradient& gradient = drawable->GetBackground().GetGradientForChange();
        gradient.InitFromAttribute(inStops, nullptr);
        gradient.mType = inType;
        gradient.mMirror = inMirror;
        if (inType == Gradient::kAngular)
        {
            gradient.mX0 = 0.5f;
            gradient.mY0 = 0.5f;
            gradient.mX1 = 0.5f;
            gradient.mY1 = 0.0f;
        }
        return drawable;
    };
    auto linear = gradientBox("0,#ff0000;1,#0000ff", Gradient::kLinear, false);
    PaintCell(0, 1, [&](juce::Graphics& g) { linear->Draw(g); });
    EXPECT_GT(At(0, 1, 60, 11).getRed(), 240);
    EXPECT_GT(At(0, 1, 60, 108).getBlue(), 240);
    auto mirrored = gradientBox("0,#ffffff;1,#000000", Gradient::kLinear, true);
    PaintCell(1, 1, [&](juce::Graphics& g) { mirrored->Draw(g); });
    // White at the start point (the top edge), black at the far end.
    EXPECT_GT(At(1, 1, 60, 11).getBrightness(), 0.95f);
    EXPECT_LT(At(1, 1, 60, 108).getBrightness(), 0.05f);
    auto radial = gradientBox("0,#ffff00;1,#008000", Gradient::kRadial, false);
    PaintCell(2, 1, [&](juce::Graphics& g) { radial->Draw(g); });
    // Centred on the start point, the top-left corner: yellow there, green far from it.
    EXPECT_GT(At(2, 1, 11, 11).getRed(), 240);
    EXPECT_LT(At(2, 1, 108, 108).getRed(), 10);
    auto angular = gradientBox("0,#ff0000;0.3333333,#00ff00;0.6666667,#0000ff;1,#ff0000",
                               Gradient::kAngular, false);
    PaintCell(3, 1, [&](juce::Graphics& g) { angular->Draw(g); });
    // 90 degrees clockwise from up (right of the centre) is position 0.25: a quarter red and
    // three quarters green, hue (2 - 0.25 / 0.75) / 6.
    EXPECT_NEAR(At(3, 1, 100, 60).getHue(), 0.278f, 0.02f);

    // Row 2: shadows on components.
    SheetComponent dropTarget;
    dropTarget.setBounds(20, 20, 80, 80);
    dropTarget.GetBackground().SetColour(juce::Colours::lightgrey);
    ComponentDropShadow drop(dropTarget);
    drop.mShadow.mRadius = 8.0f;
    drop.mShadow.mOffset = {3, 3};
    PaintCell(0, 2, [&](juce::Graphics& g) {
        // Effects paint in the component's own coordinates, over its painting area.
        g.setOrigin(20, 20);
        drop.Paint(g, {-20, -20, 120, 120});
        dropTarget.Draw(g);
    });
    // Offset down and right: darker below-right of the box than above-left of it.
    EXPECT_LT(At(0, 2, 104, 104).getBrightness(), At(0, 2, 16, 16).getBrightness());
    EXPECT_EQ(At(0, 2, 2, 2), juce::Colour(0xff303030));
    EXPECT_EQ(At(0, 2, 60, 60), juce::Colours::lightgrey);

    SheetComponent innerTarget;
    innerTarget.setBounds(20, 20, 80, 80);
    innerTarget.GetBackground().SetColour(juce::Colours::lightgrey);
    innerTarget.SetCornerSize(20.0f);
    innerTarget.SetRoundedCorners(kAllSides);
    ComponentInnerShadow inner(innerTarget);
    inner.mShadow.mRadius = 10.0f;
    inner.mAllowApproximation = false;
    PaintCell(1, 2, [&](juce::Graphics& g) {
        g.setOrigin(20, 20);
        innerTarget.Draw(g);
        inner.Paint(g, {0, 0, 80, 80});
    });
    EXPECT_LT(At(1, 2, 60, 22).getBrightness(), juce::Colours::lightgrey.getBrightness() - 0.1f);
    EXPECT_EQ(At(1, 2, 60, 60), juce::Colours::lightgrey);
    EXPECT_EQ(At(1, 2, 60, 10), juce::Colour(0xff303030));

    // Row 3: the look and feel's parts of standard widgets.
    BaseLookAndFeel look("sheet");
    juce::TextButton button("OK");
    button.setSize(100, 30);
    button.setLookAndFeel(&look);
    PaintCell(0, 3, [&](juce::Graphics& g) {
        g.setOrigin(10, 10);
        look.drawButtonBackground(g, button, juce::Colours::red, true, false);
        look.drawButtonText(g, button, true, false);
    });
    EXPECT_NE(At(0, 3, 12, 25), juce::Colour(0xff303030));
    EXPECT_EQ(At(0, 3, 60, 60), juce::Colour(0xff303030));
    juce::ToggleButton toggle("On");
    toggle.setSize(100, 20);
    toggle.setToggleState(true, juce::dontSendNotification);
    PaintCell(0, 3, [&](juce::Graphics& g) {
        g.setOrigin(10, 60);
        look.drawToggleButton(g, toggle, false, false);
    });
    int toggleInk = 0;
    for (int y = 60; y < 80; ++y)
        for (int x = 10; x < 110; ++x)
            toggleInk += At(0, 3, x, y) != juce::Colour(0xff303030) ? 1 : 0;
    EXPECT_GT(toggleInk, 20);

    juce::ComboBox combo;
    combo.setSize(100, 20);
    combo.setColour(juce::ComboBox::backgroundColourId, juce::Colours::blue);
    combo.setColour(juce::ComboBox::arrowColourId, juce::Colours::red);
    PaintCell(3, 3, [&](juce::Graphics& g) {
        g.setOrigin(10, 60);
        look.drawComboBox(g, 100, 20, false, 80, 0, 20, 20, combo);
    });
    // The 20-px arrow at x 6..14 of the box.
    EXPECT_EQ(At(3, 3, 10 + 7, 60 + 11), juce::Colours::red);
    EXPECT_EQ(At(3, 3, 10 + 5, 60 + 11), juce::Colours::blue);
    // The menu background fills its whole window: the cell is the window here.
    PaintCell(1, 3, [&](juce::Graphics& g) {
        g.setOrigin(10, 50);
        look.drawPopupMenuBackground(g, 100, 32);
        const juce::Colour itemColour = juce::Colours::white;
        look.drawPopupMenuItem(g, {0, 0, 100, 32}, false, true, false, false, false, "Item", "",
                               nullptr, &itemColour);
    });
    int itemInk = 0;
    for (int y = 50; y < 82; ++y)
        for (int x = 48; x < 110; ++x)
            itemInk += At(1, 3, x, y).getBrightness() > 0.8f ? 1 : 0;
    EXPECT_GT(itemInk, 20);

    juce::ScrollBar bar(true);
    bar.setColour(juce::ScrollBar::thumbColourId, juce::Colours::red);
    PaintCell(2, 3, [&](juce::Graphics& g) {
        g.setOrigin(10, 10);
        look.drawScrollbar(g, bar, 0, 0, 10, 100, true, 20, 40, false, false);
    });
    // The thumb is inset from the bar's sides.
    EXPECT_EQ(At(2, 3, 10 + 5, 10 + 40), juce::Colours::red);
    EXPECT_EQ(At(2, 3, 10 + 0, 10 + 40), juce::Colour(0xff303030));
    // The tooltip is drawn by the tooltip manager's own component: the look draws nothing.
    PaintCell(3, 3, [&](juce::Graphics& g) {
        g.setOrigin(10, 10);
        look.drawTooltip(g, "Tooltip", 100, 30);
    });
    EXPECT_EQ(At(3, 3, 50, 25), juce::Colour(0xff303030));
    button.setLookAndFeel(nullptr);
    AColour::Kill();

    const juce::File file =
        juce::File::getCurrentWorkingDirectory().getChildFile("pictures/graphics-sheet.png");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    file.deleteFile();
    juce::FileOutputStream stream(file);
    ASSERT_TRUE(stream.openedOk());
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(mSheet, stream));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
