/*
 * Draws a ring and a short thumb arc whose start follows the value. The attribute rows feed three
 * paths: defaults in the constructor, the element in InitViewFromXML, and run-time access through
 * GetAttributes. Draw asks GetThumbStart and GetThumbLength for the arc in positions, where 1 is
 * the full sweep, and hands it to the base's DrawRingArc.
 */
#include "jucetalvesklib/src/widgets/sliders/views/SlidingKnob.h"

#include <algorithm>
#include <cfloat>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/SliderViewVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/graphics/Drawables/FilledDrawable.h"

namespace Talvesk::JuceTalveskLib
{
// The match is exact and case-sensitive, and any other text throws. The component name serves only
// the message, so it may be empty when a default is parsed.
ThumbPosition ParseThumbPosition(const std::string& inText, const std::string& inComponent)
{
    if (inText == "standard")
        return ThumbPosition::Standard;
    if (inText == "centered")
        return ThumbPosition::Centered;
    if (inText == "left")
        return ThumbPosition::Left;
    if (inText == "right")
        return ThumbPosition::Right;
    THROW_EXCEPTION(inComponent << ": thumb-position unknown: '" << inText << "'.");
}

namespace
{
// Parsed with the knob's name for messages; the table clamps a number to the four positions.
UI::AttributeRow<SlidingKnob> ThumbPositionRow(std::string_view inName, std::string_view inDefault)
{
    UI::AttributeRow<SlidingKnob> row;
    row.mName = inName;
    // The default goes through the same parser as the element's text, so a misspelt default throws
    // as soon as the rows are reset.
    row.mReset = [fallback = std::string(inDefault)](SlidingKnob& ioKnob)
    { ioKnob.mThumbPosition = ParseThumbPosition(fallback, std::string()); };
    row.mRead = [name = row.mName, fallback = std::string(inDefault)](SlidingKnob& ioKnob,
                                                                      const UI::RowSource& inSource)
    {
        ioKnob.mThumbPosition = ParseThumbPosition(inSource.Text(name).value_or(fallback),
                                                   ioKnob.getName().toStdString());
    };
    row.mAdd = [name = row.mName, fallback = std::string(inDefault)](UI::AttributesTable& ioTable)
    {
        // The table holds the position as an Int, using the enum's numbers. Text is turned into
        // the same number by the last function, so both routes end in the setter.
        ioTable.AddAttribute(
            name, UI::AttributeType::Int,
            static_cast<int32_t>(ParseThumbPosition(fallback, std::string())),
            [](const UI::AttributesHolder& inHolder)
            {
                return UI::AttributeValue(
                    static_cast<int32_t>(dynamic_cast<const SlidingKnob&>(inHolder).mThumbPosition));
            },
            [](UI::AttributesHolder& ioHolder, const UI::AttributeValue& inValue)
            {
                auto& knob = dynamic_cast<SlidingKnob&>(ioHolder);
                // Keeps the cast within the enum: 7 becomes 3 (Right) and -2 becomes 0 (Standard).
                // Without the clamp, GetThumbStart could meet a value that none of its cases
                // handles.
                const auto position = static_cast<ThumbPosition>(std::clamp(inValue.AsInt(), 0, 3));
                // Writing the value already in place costs no repaint.
                if (knob.mThumbPosition != position)
                {
                    knob.mThumbPosition = position;
                    knob.repaint();
                }
            },
            [](const std::string& inText, const std::string& inHolder) {
                return UI::AttributeValue(
                    static_cast<int32_t>(ParseThumbPosition(inText, inHolder)));
            });
    };
    return row;
}

const UI::AttributeRows<SlidingKnob>& SlidingKnobRows()
{
    using S = SlidingKnob;
    using namespace SliderViewVocabulary;
    static const UI::AttributeRows<S> rows = {
        UI::Row(kThumbAngleAttributeName, &S::mThumbAngle, 0.15707964f),
        ThumbPositionRow(kThumbPositionAttributeName, "standard"),
    };
    return rows;
}
} // namespace

SlidingKnob::SlidingKnob(const std::string& inName, const ISliderAttribute& inAttributes,
                         UI::IParameterControllerGenerator* inGenerator,
                         const std::vector<int32_t>& inParamIds)
    : SoftKnob(inName, inAttributes, inGenerator, inParamIds)
{
    UI::ResetRows(SlidingKnobRows(), *this);
}

const UI::AttributesTable& SlidingKnob::GetAttributes() const
{
    // Built on the first call and shared by all knobs of this class. The object is used only to
    // fetch the base's table, so nothing that differs between knobs may go into it.
    static const UI::AttributesTable table = [this]
    {
        UI::AttributesTable t("slidingknob", SoftKnob::GetAttributes());
        UI::AddRows(SlidingKnobRows(), t);
        return t;
    }();
    return table;
}

void SlidingKnob::InitViewFromXML(const Node* inNode, UI::SShared& ioShared)
{
    // The base reads the element first, so the check below sees the bipolar setting it leaves
    // behind, and this class's rows are applied only to a knob that passed.
    SoftKnob::InitViewFromXML(inNode, ioShared);
    if (mBipolar)
        THROW_EXCEPTION(getName() << ": SlidingKnob can't be bipolar.");
    UI::ApplyRows(SlidingKnobRows(), UI::RowSource(inNode, ioShared), *this);
}

// Turns the thumb's angle into a share of the whole sweep. An angle of 0.2 on a sweep of 2 gives
// 0.1.
float SlidingKnob::GetThumbLength() const
{
    return mThumbAngle / (mAngle + mLeftAngle);
}

float SlidingKnob::GetThumbStart() const
{
    const float v = GetPosition(GetCurrentParamId());
    const float e = GetThumbLength();
    switch (mThumbPosition)
    {
        case ThumbPosition::Standard:
            return v - e * v;
        case ThumbPosition::Centered:
            return v - e / 2.0f;
        case ThumbPosition::Left:
            return v - e;
        case ThumbPosition::Right:
            return v;
    }
    return 0.0f;
}

void SlidingKnob::Draw(juce::Graphics& ioGraphics)
{
    // One Arc is reused for all passes, so each pass must set every field that the previous one
    // changed; only the thickness stays. The order gives the layers: track, thumb, then overlay.
    Arc arc{};
    arc.mThickness = mRingThickness;
    arc.mLength = 1.0f;
    arc.mColour = std::as_const(*this).GetBackground().GetColour();
    DrawRingArc(ioGraphics, arc);
    arc.mStart = GetThumbStart();
    arc.mLength = GetThumbLength();
    arc.mColour = std::as_const(*this).GetForeground().GetColour();
    DrawRingArc(ioGraphics, arc);
    // The fallback colour has zero alpha, so a knob that takes no mouse input skips the overlay
    // pass.
    const juce::Colour overlay =
        TakesMouseInput() ? GetMidiLearnOverlay(GetCurrentParamId()) : juce::Colour(0x00FFFFFFu);
    if (overlay.getAlpha() != 0)
    {
        arc.mStart = 0.0f;
        arc.mLength = 1.0f;
        arc.mColour = overlay;
        DrawRingArc(ioGraphics, arc);
    }
}
} // namespace Talvesk::JuceTalveskLib
