/*
 * Draws a strip that mirrors a free piano roll: its range as a bar, or as a cursor when start and
 * end are equal, plus a bar for each selected note. Create takes the track length and the roll's
 * name from the XML element, InitFromXML takes colours and sizes, and InitAfterAllGUILoaded
 * attaches the strip to the roll with that name. From then on the two callbacks store what the
 * roll reports and ask for a repaint. Draw works from that stored state alone, scaling beats so
 * that the maximum length fills the width.
 */
#include "jucetalvesklib/src/widgets/rolls/FreePianoRollRangeDisplay.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/editors/EditorParams.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
using RangeDisplay = FreePianoRollRangeDisplay<1024>;

// The comma expression runs CheckMaxLength before the base class is built and then yields inName.
// The length has to be checked early because Draw divides by it.
RangeDisplay::FreePianoRollRangeDisplay(const std::string& inName, int32_t inMaxLength, std::string inRollName)
    : SmartComponent((FreePianoRoll<1024>::CheckMaxLength(inMaxLength), inName)), mMaxLength(inMaxLength),
      mRollName(std::move(inRollName))
{
}

RangeDisplay::~FreePianoRollRangeDisplay() = default;

std::unique_ptr<DeclarativeUI::SmartComponent> RangeDisplay::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const Node* node = &ioRequest.mNode;
    const Node* style = shared.GetStyleNode(node);
    const ExpressionVariables variables(shared.mDoubleConstants);
    const int32_t length =
        XMLUtils::GetIntAttributeWithVariables("track-max-length", node, style, 32, variables, INT_MAX);
    // The capacity: 1024 is the only one built, whatever the element says.
    (void)XMLUtils::GetIntAttributeWithVariables("nb-notes", node, style, 1024, variables, INT_MAX);
    return std::make_unique<RangeDisplay>(ioRequest.mTitle, length, EditorAttributes(node, shared).Text("free-piano-roll"));
}

// Each setting is passed as its own fallback, so an attribute the element omits keeps its default.
void RangeDisplay::InitFromXML(const Node* inNode, const Node*, DeclarativeUI::SShared& ioShared)
{
    const EditorAttributes attributes(inNode, ioShared);
    Settings& s = mSettings;
    s.mRange = attributes.Colour("range-color", s.mRange);
    s.mSelectedNotes = attributes.Colour("selected-notes-color", s.mSelectedNotes);
    s.mCursor = attributes.Colour("cursor-color", s.mCursor);
    s.mRangeHeight = attributes.Float("range-height", s.mRangeHeight);
    s.mSelectedNotesHeight = attributes.Float("selected-notes-height", s.mSelectedNotesHeight);
    s.mCursorHeight = attributes.Float("cursor-height", s.mCursorHeight);
    s.mCursorWidth = attributes.Float("cursor-width", s.mCursorWidth);
}

// The roll is looked up by name, so it must already exist; waiting for the whole GUI lets the two
// elements be declared in either order.
void RangeDisplay::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    FreePianoRoll<1024>::AttachByName(ioShared, mRollName, this);
}

void RangeDisplay::OnNotesChanged(const Notes& inNotes)
{
    mNotes = inNotes;
    repaint();
}

void RangeDisplay::OnRangeChanged(FreeRange inRange)
{
    mRange = inRange;
    repaint();
}

void RangeDisplay::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    repaint();
}

void RangeDisplay::Draw(juce::Graphics& ioGraphics)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // Pixels per beat: a strip 640 wide with a length of 32 gives 20, so a range from 4 to 8 is
    // drawn from x = 80 to x = 160.
    const float px = w / static_cast<float>(mMaxLength);
    const float s = GetZoom();
    ioGraphics.setColour(std::as_const(*this).GetBackground().GetColour());
    ioGraphics.fillRect(getLocalBounds());
    const float a = mRange.mStart;
    const float b = mRange.mEnd;
    if (a != b)
    {
        // A forward range is widened to cover the selected notes: 4 to 8 with a selected note from
        // 7 to 10 gives 4 to 10. A reversed range starts from impossible bounds, 33 and -1 for a
        // length of 32, so the selected notes alone decide the bar, and with none selected hi
        // stays below lo and nothing is drawn.
        float lo = a > b ? static_cast<float>(mMaxLength + 1) : a;
        float hi = a > b ? -1.0f : b;
        for (const FreeNote& note : mNotes)
            if (note.IsSelected())
            {
                lo = std::min(lo, note.mStart);
                hi = std::max(hi, note.End());
            }
        if (hi > lo)
        {
            ioGraphics.setColour(mSettings.mRange);
            ioGraphics.fillRect(FreeRollTransport::Visible({lo * px, 0.0f, (hi - lo) * px, s * mSettings.mRangeHeight}, *this));
        }
    }
    else
    {
        const float hc = s * mSettings.mCursorHeight;
        const float wc = s * mSettings.mCursorWidth;
        const float xc = a * px;
        ioGraphics.setColour(mSettings.mCursor);
        juce::Path triangle;
        // The triangle points down from the top of the cursor line: with h = 20, hc = 10 and wc =
        // 6, its base lies at y = 10 from xc - 3 to xc + 3 and its tip at y = 13.
        triangle.addTriangle(xc, h - hc + wc / 2.0f, xc - wc / 2.0f, h - hc, xc + wc / 2.0f, h - hc);
        const juce::Rectangle<float> line(xc - 1.5f * s, h - hc, 3.0f * s, hc);
        // A cursor far outside the strip, or of an absurd size, is not drawn.
        if (FreeRollTransport::Visible(line, *this) == line &&
            FreeRollTransport::Visible(triangle.getBounds(), *this) == triangle.getBounds())
        {
            ioGraphics.fillRect(line);
            ioGraphics.fillPath(triangle);
        }
    }
    // Painted last so that the selected notes stay visible over the range bar, which starts at the
    // same top edge.
    ioGraphics.setColour(mSettings.mSelectedNotes);
    for (const FreeNote& note : mNotes)
        if (note.IsSelected())
            ioGraphics.fillRect(
                FreeRollTransport::Visible({note.mStart * px, 0.0f, note.mLength * px, s * mSettings.mSelectedNotesHeight}, *this));
}
} // namespace Talvesk::JuceTalveskLib::Widgets
