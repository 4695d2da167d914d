#include "jucetalvesklib/src/widgets/sliders/views/SlidingKnob.h"

#include <algorithm>
#include <cfloat>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/graphics/Drawables/FilledDrawable.h"

namespace Talvesk::JuceTalveskLib
{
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

const UI::AttributesTable& SlidingKnob::GetAttributes() const
{
    static const UI::AttributesTable table = [this]
    {
        UI::AttributesTable t("slidingknob", SoftKnob::GetAttributes());
        t.AddMemberAttribute<SlidingKnob>("thumb-angle", &SlidingKnob::mThumbAngle, 0.15707964f);
        t.AddAttribute(
            "thumb-position", UI::AttributeType::Int, 0,
            [](const UI::AttributesHolder& inHolder)
            {
                return UI::AttributeValue(
                    static_cast<int32_t>(dynamic_cast<const SlidingKnob&>(inHolder).mThumbPosition));
            },
            [](UI::AttributesHolder& ioHolder, const UI::AttributeValue& inValue)
            {
                auto& knob = dynamic_cast<SlidingKnob&>(ioHolder);
                const auto position = static_cast<ThumbPosition>(std::clamp(inValue.AsInt(), 0, 3));
                if (knob.mThumbPosition != position)
                {
                    knob.mThumbPosition = position;
                    knob.repaint();
                }
            },
            [](const std::string& inText, const std::string& inHolder)
            { return UI::AttributeValue(static_cast<int32_t>(ParseThumbPosition(inText, inHolder))); });
        return t;
    }();
    return table;
}

void SlidingKnob::InitViewFromXML(const Node* inNode, UI::SShared& ioShared)
{
    SoftKnob::InitViewFromXML(inNode, ioShared);
    const std::string name = getName().toStdString();
    if (mBipolar)
        THROW_EXCEPTION(name << ": SlidingKnob can't be bipolar.");
    const Node* style = ioShared.GetStyleNode(inNode);
    const ExpressionVariables variables(ioShared.mDoubleConstants);
    mThumbAngle = XMLUtils::GetFloatAttributeWithVariables("thumb-angle", inNode, style,
                                                           mThumbAngle, variables, FLT_MAX);
    mThumbPosition = ParseThumbPosition(
        DrawableXml::ExpandedText("thumb-position", inNode, style, ioShared).value_or("standard"),
        name);
}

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
    Arc arc{};
    arc.mThickness = mRingThickness;
    arc.mLength = 1.0f;
    arc.mColour = GetBackground().GetColour();
    DrawRingArc(ioGraphics, arc);
    arc.mStart = GetThumbStart();
    arc.mLength = GetThumbLength();
    arc.mColour = GetForeground().GetColour();
    DrawRingArc(ioGraphics, arc);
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
