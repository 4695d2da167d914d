/*
 * Draws one velocity or a pair of them as marker lines with numbers, higher velocities higher up.
 * The pair comes in through a slot, is stored and triggers a repaint. Draw shows nothing unless
 * both values lie in 1 to 127, so the initial zeros leave the component blank. Lines and numbers
 * use different vertical ranges, one shortened by the note height and one by the text height, so a
 * number need not be level with its line.
 */
#include "jucetalvesklib/src/widgets/rolls/VelocityViewer.h"

#include <cfloat>
#include <utility>

#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// This is 1 / 127, so Fraction runs from 0 for velocity 1 to 126 / 127, about 0.992, for velocity
// 127.
constexpr float kStep = 0.007874016f;

bool Valid(int32_t inVelocity)
{
    return inVelocity >= 1 && inVelocity <= 127;
}

float Fraction(int32_t inVelocity)
{
    return static_cast<float>(inVelocity - 1) * kStep;
}

// The height of a text's glyph bounds in the font; 0 for empty text.
float GlyphHeight(const juce::Font& inFont, const std::string& inText)
{
    if (inText.empty())
        return 0.0f;
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(inFont, juce::String(inText), 0.0f, 0.0f);
    // The count of -1 takes in all glyphs up to the end of the line.
    return glyphs.getBoundingBox(0, -1, true).getHeight();
}
} // namespace

VelocityViewer::VelocityViewer(const std::string& inName) : SmartComponent(inName) {}

std::unique_ptr<UI::SmartComponent> VelocityViewer::Create(UI::WidgetRequest& ioRequest)
{
    return std::make_unique<VelocityViewer>(ioRequest.mTitle);
}

void VelocityViewer::InitFromXML(const Node* inNode, const Node* inStyle, UI::SShared& ioShared)
{
    mNotesHeight = XMLUtils::GetFloatAttributeWithVariables("notes-height", inNode, inStyle, 20.0f,
                                                            ioShared.mDoubleConstants, FLT_MAX);
}

bool VelocityViewer::CreateSlot(const std::string& inName)
{
    // The slot is registered when its name is asked for; other names are left to the base.
    if (inName == "SetSelectedVelocityRange")
    {
        RegisterSlot<void(int, int)>(inName, [this](int inFirst, int inSecond)
                                     { SetSelectedVelocityRange(inFirst, inSecond); });
        return true;
    }
    return SmartComponent::CreateSlot(inName);
}

void VelocityViewer::SetSelectedVelocityRange(int32_t inFirst, int32_t inSecond)
{
    mFirst = inFirst;
    mSecond = inSecond;
    repaint();
}

int32_t VelocityViewer::LineY(int32_t inVelocity, float inHeight, float inBand)
{
    // The line lies in the middle of a band of height inBand that stays inside the component. With
    // height 200 and band 20, velocity 1 gives y 190, and velocity 64 gives 190 - 0.496 * 180, cut
    // to 100.
    return static_cast<int32_t>((inHeight - inBand / 2.0f) - Fraction(inVelocity) * (inHeight - inBand));
}

void VelocityViewer::DrawLine(juce::Graphics& ioGraphics, int32_t inVelocity, float inBand) const
{
    const auto w = static_cast<float>(getWidth());
    // The line covers the right fifth of the width. A component of width zero fails the test below
    // and draws none.
    const float x = 0.8f * w;
    if (!(x < w))
        return;
    ioGraphics.setColour(std::as_const(*this).GetBorder().GetColour());
    ioGraphics.fillRect(x, static_cast<float>(LineY(inVelocity, static_cast<float>(getHeight()), inBand)), w - x, 1.0f);
}

void VelocityViewer::DrawNumber(juce::Graphics& ioGraphics, int32_t inVelocity, int32_t inTop, int32_t inHeight) const
{
    const auto w = static_cast<float>(getWidth());
    ioGraphics.setColour(std::as_const(*this).GetTextDrawable().GetTextColour());
    ioGraphics.drawText(std::to_string(inVelocity),
                        juce::Rectangle<int>(static_cast<int>(0.25f * w), inTop, static_cast<int>(0.7f * w), inHeight),
                        juce::Justification::centredBottom, true);
}

void VelocityViewer::Draw(juce::Graphics& ioGraphics)
{
    if (!Valid(mFirst) || !Valid(mSecond))
        return;
    const auto h = static_cast<float>(getHeight());
    const float band = GetScaleFactor() * mNotesHeight;
    const juce::Font font = GetTextDrawable().GetFont();
    ioGraphics.setFont(font);
    // Equal values need one line and one number. The text height is taken off the range, so the
    // number's top starts at h - th for velocity 1 and the text does not run out at the bottom.
    if (mFirst == mSecond)
    {
        const std::string text = std::to_string(mFirst);
        const int32_t th = text.empty() ? 0 : juce::roundToInt(GlyphHeight(font, text)) + 1;
        DrawLine(ioGraphics, mFirst, band);
        const auto thf = static_cast<float>(th);
        DrawNumber(ioGraphics, mFirst, static_cast<int32_t>((h - thf) - Fraction(mFirst) * (h - thf)), th);
        return;
    }
    const float glyph = GlyphHeight(font, std::to_string(mFirst));
    const auto th = static_cast<int32_t>(glyph + 1.0f);
    const float a = h - (glyph + 1.0f);
    DrawLine(ioGraphics, mFirst, band);
    DrawLine(ioGraphics, mSecond, band);
    auto y1 = static_cast<int32_t>(a - Fraction(mFirst) * a);
    auto y2 = static_cast<int32_t>(a - Fraction(mSecond) * a);
    // Numbers closer than one text height are pushed apart by half of what is missing. The first
    // velocity is expected to be the lower one, with the larger y. With th 10, y1 48 and y2 45, d
    // is 3 and they move to 51 and 42.
    if (y1 - y2 < th)
    {
        const int32_t d = (th - (y1 - y2)) / 2;
        y2 -= d;
        y1 += d;
    }
    // The pair is shifted as a whole, so its gap is kept: y1 7 and y2 -3 become 10 and 0. The
    // other number is corrected first, because it needs the old value of the one that is clamped.
    // The same holds at the bottom edge.
    if (y2 < 0)
    {
        y1 -= y2;
        y2 = 0;
    }
    const auto bottom = static_cast<int32_t>(a);
    if (y1 > bottom)
    {
        y2 += bottom - y1;
        y1 = bottom;
    }
    DrawNumber(ioGraphics, mFirst, y1, th);
    DrawNumber(ioGraphics, mSecond, y2, th);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
