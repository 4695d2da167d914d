/*
 * Draws a vertical strip of keys and turns drags on it into scrolling or zooming of a separate
 * note area. Attributes are read first and give just the area's name; the component itself is
 * looked up once the whole interface exists, and until then drags do nothing. mLowest and mCount
 * fix which note each key stands for, and the key height follows from the component's height at
 * each drawing. The hovered note arrives through a named slot and changes the painting alone.
 */
#include "jucetalvesklib/src/widgets/rolls/PianoRuler.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/MidiNoteNames.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{

// The second modulo keeps negative notes in 0 to 11: -2 % 12 is -2 in C++, which becomes 10, a
// black key.
bool IsBlack(int32_t inNote)
{
    const int32_t pitchClass = ((inNote % 12) + 12) % 12;
    return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}

// Measures the text as laid out at the origin; -1 takes in all glyphs. Callers use just the width
// and height, and an empty text gives an empty rectangle.
juce::Rectangle<int> GlyphBounds(const juce::Font& inFont, const std::string& inText)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(inFont, juce::String(inText), 0.0f, 0.0f);
    return glyphs.getBoundingBox(0, -1, true).toNearestInt();
}
} // namespace

PianoRuler::PianoRuler(const std::string& inName) : SmartComponent(inName) {}

std::unique_ptr<UI::SmartComponent> PianoRuler::Create(UI::WidgetRequest& ioRequest)
{
    auto ruler = std::make_unique<PianoRuler>(ioRequest.mTitle);
    ruler->setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    return ruler;
}

std::string PianoRuler::NoteName(int32_t inNote)
{
    return std::string(MidiNoteNames::GetMidiNoteName(inNote));
}

void PianoRuler::InitFromXML(const Node* inNode, const Node* inStyle, UI::SShared& ioShared)
{
    // Only the name is kept, because the note area may not have been built yet.
    if (const auto* name = XMLUtils::FindAttribute("zoomable-comp", inNode, inStyle))
        mZoomableName = ioShared.ExpandConstants(name->value());
    mLowest = XMLUtils::GetIntAttributeWithVariables("minimum-midi-note", inNode, inStyle, mLowest,
                                                     ioShared.mDoubleConstants, INT_MAX);
    // Read into a local first, so mCount never holds a value that Draw could not divide by.
    const int32_t count = XMLUtils::GetIntAttributeWithVariables("nb-notes", inNode, inStyle, mCount,
                                                                 ioShared.mDoubleConstants, INT_MAX);
    // Every key's height divides by the note count.
    if (count <= 0)
        THROW_EXCEPTION("PianoRuler " << getName() << " : nb-notes must be at least 1, not " << count);
    mCount = count;
    mMaxZoom = XMLUtils::GetFloatAttributeWithVariables("max-zoom", inNode, inStyle, mMaxZoom, ioShared.mDoubleConstants,
                                                        FLT_MAX);
    if (const auto* colour = XMLUtils::FindAttribute("black-keys-color", inNode, inStyle))
        mBlackKeys = AColour::GetColourFromAttribute(colour, ioShared);
    if (const auto* colour = XMLUtils::FindAttribute("white-keys-color", inNode, inStyle))
        mWhiteKeys = AColour::GetColourFromAttribute(colour, ioShared);
}

// The ruler does not own the note area, so the area has to stay alive for as long as drags can
// reach this pointer.
void PianoRuler::InitAfterAllGUILoaded(UI::SShared& ioShared)
{
    mZoomable = &ioShared.GetRequiredComponentAs<ZoomableComponent>(mZoomableName);
}

// The slot is registered when it is asked for by name; other names go to the base class.
bool PianoRuler::CreateSlot(const std::string& inName)
{
    if (inName == "SetHoveredNote")
    {
        RegisterSlot<void(int)>(inName, [this](int inNote) { SetHoveredNote(inNote); });
        return true;
    }
    return SmartComponent::CreateSlot(inName);
}

// A negative note hides the label and its line.
void PianoRuler::SetHoveredNote(int32_t inNote)
{
    mHovered = inNote;
    repaint();
}

void PianoRuler::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    repaint();
}

// Sets the starting point for the first mouseDrag, which works with differences between successive
// events.
void PianoRuler::mouseDown(const juce::MouseEvent& inEvent)
{
    mLastPosition = inEvent.getScreenPosition();
}

// Screen coordinates keep the differences right even if the ruler itself moves during the drag.
void PianoRuler::mouseDrag(const juce::MouseEvent& inEvent)
{
    const juce::Point<int> p = inEvent.getScreenPosition();
    const int dy = p.y - mLastPosition.y;
    const int dx = p.x - mLastPosition.x;
    // Stored before the early returns, so movement that had no effect is not added to a later
    // event.
    mLastPosition = p;
    if (mZoomable == nullptr)
        return;
    // A tie counts as vertical, so an exactly diagonal drag scrolls.
    if (std::abs(dy) >= std::abs(dx))
    {
        mZoomable->ScrollContentBy(ZoomableComponent::kVertical, dy);
        return;
    }
    UI::SmartComponent* content = mZoomable->GetContentComponent();
    // Without content, or with a content of no height yet, there is nothing to scale.
    if (content == nullptr || content->getHeight() <= 0)
    {
        TLOG("gui", eLogWarning, "PianoRuler " << getName() << " : no content height to zoom");
        return;
    }
    // The height limit is the declared height times the scale factor times the largest zoom. With
    // 1280, 1 and 4 that is 5120, so content 2560 high may at most double in this event.
    const float largest =
        GetScaleFactor() * static_cast<float>(content->GetDeclaredBounds().getHeight()) * mMaxZoom;
    // Each pixel to the right adds 1% and each to the left takes 1% off: 10 pixels right gives
    // 1.1. Factors multiply from event to event, and at the height limit the first argument is 1,
    // so the content grows no further.
    const float factor = std::min(largest / static_cast<float>(content->getHeight()), 1.0f + static_cast<float>(dx) * 0.01f);
    const juce::Point<int> position = inEvent.getPosition();
    mZoomable->ZoomContent(ZoomableComponent::kVertical, factor, {position.x, position.y + content->getY()});
}

// Paints in layers: keys in the right half, then the hovered note, then the octave marks, which
// need the hovered label's rectangle to keep clear of it.
void PianoRuler::Draw(juce::Graphics& ioGraphics)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    if (mCount <= 0)
        return;
    const float keyH = h / static_cast<float>(mCount);
    const int half = static_cast<int>(w / 2.0f);
    for (int32_t i = 0; i < mCount; ++i)
    {
        // Key 0 is at the top, so the numbering is reversed: with 128 notes from 0, i = 0 is note
        // 127 and i = 127 is note 0.
        const int32_t note = mLowest + mCount - 1 - i;
        ioGraphics.setColour(IsBlack(note) ? mBlackKeys : mWhiteKeys);
        ioGraphics.fillRect(w / 2.0f, static_cast<float>(i) * keyH, w - w / 2.0f, keyH);
    }
    const TextDrawable& text = GetTextDrawable();
    const juce::Font font = text.GetFont();
    ioGraphics.setFont(font);
    // std::as_const picks the const overload of GetBorder, as the border is only read here.
    const juce::Colour border = std::as_const(*this).GetBorder().GetColour();
    juce::Rectangle<int> hoveredLabel;
    if (mHovered >= 0)
    {
        // Gives the lower edge of the hovered key, rounded to a pixel. With 128 notes from 0 and
        // keys 10 high, note 60 has its edge at (0 - 60 + 128) * 10 = 680.
        const int bottom = static_cast<int>(static_cast<float>(mLowest - mHovered + mCount) * keyH + 0.5f);
        const std::string label = NoteName(mHovered);
        const juce::Rectangle<int> glyphs = GlyphBounds(font, label);
        // The cast selects the overload taking 0 to 255, where 204 is 80% opacity; the float
        // overload expects 0 to 1.
        ioGraphics.setColour(text.GetTextColour().withAlpha(static_cast<juce::uint8>(204)));
        ioGraphics.drawText(label, juce::Rectangle<int>(0, bottom - glyphs.getHeight() - 1, half, glyphs.getHeight() + 1),
                            juce::Justification::bottomRight, true);
        hoveredLabel = {0, bottom - glyphs.getHeight() - 1, glyphs.getWidth(), glyphs.getHeight()};
        ioGraphics.setColour(border);
        ioGraphics.fillRect(0, bottom, getWidth(), 1);
    }
    // Walks over key edges, not keys, hence one more pass than there are keys. Here note is the
    // key whose lower edge lies at y, so the last pass reaches the bottom of the lowest key.
    for (int32_t i = 0; i <= mCount; ++i)
    {
        const int32_t note = mLowest + mCount - i;
        const int y = static_cast<int>(static_cast<float>(i) * keyH + 0.5f);
        const int32_t pitchClass = ((note % 12) + 12) % 12;
        // Pitch class 5 is F, and its lower edge meets E. That edge and the one below C are where
        // two white keys touch with no black key between, so without a line they would run
        // together.
        if (pitchClass == 5)
        {
            ioGraphics.setColour(border);
            ioGraphics.fillRect(half, y, getWidth() - half, 1);
        }
        else if (pitchClass == 0)
        {
            const std::string label = NoteName(note);
            const juce::Rectangle<int> glyphs = GlyphBounds(font, label);
            const juce::Rectangle<int> box(0, y - glyphs.getHeight() - 1, glyphs.getWidth(), glyphs.getHeight());
            // Both rectangles start at x = 0, so their vertical positions decide the overlap. The
            // octave label then gives way and just the key edge is drawn. This also covers
            // hovering a C itself, whose label and full-width line are already painted.
            if (!hoveredLabel.isEmpty() && !box.isEmpty() && box.intersects(hoveredLabel))
            {
                ioGraphics.setColour(border);
                ioGraphics.fillRect(half, y, getWidth() - half, 1);
                continue;
            }
            ioGraphics.setColour(text.GetTextColour());
            ioGraphics.drawText(label, juce::Rectangle<int>(0, y - glyphs.getHeight() - 1, half, glyphs.getHeight() + 1),
                                juce::Justification::bottomRight, true);
            ioGraphics.setColour(border);
            ioGraphics.fillRect(0, y, getWidth(), 1);
        }
    }
}
} // namespace Talvesk::JuceTalveskLib::Widgets
