#include "jucetalvesklib/src/widgets/rolls/FreePianoRollRangeDisplay.h"

#include <algorithm>
#include <cfloat>
#include <climits>

#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/AColour.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
using RangeDisplay = FreePianoRollRangeDisplay<1024>;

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
    const auto* roll = XMLUtils::FindAttribute("free-piano-roll", node, style);
    // The capacity: 1024 is the only one built, whatever the element says.
    (void)XMLUtils::GetIntAttributeWithVariables("nb-notes", node, style, 1024, variables, INT_MAX);
    return std::make_unique<RangeDisplay>(ioRequest.mTitle, length,
                                          roll != nullptr ? std::string(roll->value()) : std::string());
}

void RangeDisplay::InitFromXML(const Node* inNode, const Node* inStyle, DeclarativeUI::SShared& ioShared)
{
    const ExpressionVariables variables(ioShared.mDoubleConstants);
    const auto colour = [&](const char* inName, juce::Colour& ioColour)
    {
        if (const auto* attribute = XMLUtils::FindAttribute(inName, inNode, inStyle))
            ioColour = AColour::GetColourFromAttribute(attribute, ioShared);
    };
    const auto number = [&](const char* inName, float& ioValue)
    { ioValue = XMLUtils::GetFloatAttributeWithVariables(inName, inNode, inStyle, ioValue, variables, FLT_MAX); };
    colour("range-color", mSettings.mRange);
    colour("selected-notes-color", mSettings.mSelectedNotes);
    colour("cursor-color", mSettings.mCursor);
    number("range-height", mSettings.mRangeHeight);
    number("selected-notes-height", mSettings.mSelectedNotesHeight);
    number("cursor-height", mSettings.mCursorHeight);
    number("cursor-width", mSettings.mCursorWidth);
}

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
    const float px = w / static_cast<float>(mMaxLength);
    const float s = GetZoom();
    ioGraphics.setColour(GetBackground().GetColour());
    ioGraphics.fillRect(getLocalBounds());
    const float a = mRange.mStart;
    const float b = mRange.mEnd;
    if (a != b)
    {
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
            ioGraphics.fillRect(lo * px, 0.0f, (hi - lo) * px, s * mSettings.mRangeHeight);
        }
    }
    else
    {
        const float hc = s * mSettings.mCursorHeight;
        const float wc = s * mSettings.mCursorWidth;
        const float xc = a * px;
        ioGraphics.setColour(mSettings.mCursor);
        ioGraphics.fillRect(xc - 1.5f * s, h - hc, 3.0f * s, hc);
        juce::Path triangle;
        triangle.addTriangle(xc, h - hc + wc / 2.0f, xc - wc / 2.0f, h - hc, xc + wc / 2.0f, h - hc);
        ioGraphics.fillPath(triangle);
    }
    ioGraphics.setColour(mSettings.mSelectedNotes);
    for (const FreeNote& note : mNotes)
        if (note.IsSelected())
            ioGraphics.fillRect(note.mStart * px, 0.0f, note.mLength * px, s * mSettings.mSelectedNotesHeight);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
