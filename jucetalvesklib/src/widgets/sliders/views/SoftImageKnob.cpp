#include "jucetalvesklib/src/widgets/sliders/views/SoftImageKnob.h"

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
const juce::Colour kSoftImageKnobUnset(0x00FFFFFFu);

using FloatMember = float SoftImageKnob::*;

// The rectangle is read again at load: a change shows after the next load, not at once.
void AddRectangleEntry(UI::AttributesTable& ioTable, const std::string& inName,
                       FloatMember inMember, float inDefault)
{
    ioTable.AddAttribute(
        inName, UI::AttributeType::Double, static_cast<double>(inDefault),
        [inMember](const UI::AttributesHolder& inHolder)
        {
            return UI::AttributeValue(
                static_cast<double>(dynamic_cast<const SoftImageKnob&>(inHolder).*inMember));
        },
        [inMember](UI::AttributesHolder& ioHolder, const UI::AttributeValue& inValue)
        { dynamic_cast<SoftImageKnob&>(ioHolder).*inMember = inValue.AsFloat(); });
}
} // namespace

const UI::AttributesTable& SoftImageKnob::GetAttributes() const
{
    static const UI::AttributesTable table = [this]
    {
        UI::AttributesTable t("softimageknob", SoftKnob::GetAttributes());
        t.AddImageAttribute<SoftImageKnob>("center-image");
        t.AddImageAttribute<SoftImageKnob>("center-hover-image");
        t.AddImageAttribute<SoftImageKnob>("span-hover-image");
        t.AddMemberAttribute<SoftImageKnob>("bg-image-color", &SoftImageKnob::mBgImageColour,
                                            kSoftImageKnobUnset);
        t.AddMemberAttribute<SoftImageKnob>(
            "span-hover-image-color", &SoftImageKnob::mSpanHoverImageColour, kSoftImageKnobUnset);
        AddRectangleEntry(t, "center-image-x", &SoftImageKnob::mCenterImageX, 0.0f);
        AddRectangleEntry(t, "center-image-y", &SoftImageKnob::mCenterImageY, 0.0f);
        AddRectangleEntry(t, "center-image-w", &SoftImageKnob::mCenterImageW, -1.0f);
        AddRectangleEntry(t, "center-image-h", &SoftImageKnob::mCenterImageH, -1.0f);
        return t;
    }();
    return table;
}

bool SoftImageKnob::CreateSlot(const std::string& inName)
{
    if (inName == "SetBgImageColor")
    {
        RegisterSlot<void(const std::string&)>(inName,
                                               [this](const std::string& inText)
                                               {
                                                   mBgImageColour = ParseHexColour(inText);
                                                   repaint();
                                               });
        return true;
    }
    if (inName == "SetSpanHoverImageColor")
    {
        RegisterSlot<void(const std::string&)>(inName,
                                               [this](const std::string& inText)
                                               {
                                                   mSpanHoverImageColour = ParseHexColour(inText);
                                                   if (GetZone() == KnobZone::Ring)
                                                       repaint();
                                               });
        return true;
    }
    return SoftKnob::CreateSlot(inName);
}

void SoftImageKnob::InitViewFromXML(const Node* inNode, UI::SShared& ioShared)
{
    SoftKnob::InitViewFromXML(inNode, ioShared);
    const Node* style = ioShared.GetStyleNode(inNode);
    const std::string name = getName().toStdString();
    const auto text = [&](const std::string& inAttribute)
    { return DrawableXml::ExpandedText(inAttribute, inNode, style, ioShared).value_or(""); };

    mBgImageColour = DrawableXml::Colour("bg-image-color", inNode, style, ioShared)
                         .value_or(mBgImageColour);
    const std::string centre = text("center-image");
    if (!centre.empty() && !SetImage("center-image", centre))
        THROW_EXCEPTION("Can't find center-image " << centre << " for component " << name);
    const std::string hover = text("center-hover-image");
    if (!hover.empty() || centre.empty())
    {
        if (!SetImage("center-hover-image", hover))
            THROW_EXCEPTION("Can't find center-hover-image " << hover << " for component "
                                                             << name);
    }
    else
        SetImage("center-hover-image", centre);
    const std::string span = text("span-hover-image");
    if (!span.empty() && !SetImage("span-hover-image", span))
        THROW_EXCEPTION("Can't find span-hover-image " << span << " for component " << name);

    mCenterImageRelative = DrawableXml::HasPrefix("center-image-relative-", inNode, style);
    const auto number = [&](const std::string& inAttribute, float inDefault)
    { return DrawableXml::Float(inAttribute, inNode, style, ioShared).value_or(inDefault); };
    if (mCenterImageRelative)
    {
        mCenterImageX = number("center-image-relative-x", 0.0f);
        mCenterImageY = number("center-image-relative-y", 0.0f);
        mCenterImageW = number("center-image-relative-w", 1.0f);
        mCenterImageH = number("center-image-relative-h", 1.0f);
    }
    else
    {
        mCenterImageX = number("center-image-x", 0.0f);
        mCenterImageY = number("center-image-y", 0.0f);
        mCenterImageW = number("center-image-w", -1.0f);
        mCenterImageH = number("center-image-h", -1.0f);
    }
    mSpanHoverImageColour = DrawableXml::Colour("span-hover-image-color", inNode, style, ioShared)
                                .value_or(mSpanHoverImageColour);
}

void SoftImageKnob::UpdateAfterChildrenLoading()
{
    SoftKnob::UpdateAfterChildrenLoading();
    const juce::Image centre = GetImage("center-image");
    if (!centre.isValid())
        return;
    if (mCenterImageRelative)
    {
        const auto width = static_cast<float>(getWidth());
        const auto height = static_cast<float>(getHeight());
        mCenterImageX *= width;
        mCenterImageW *= width;
        mCenterImageY *= height;
        mCenterImageH *= height;
        return;
    }
    if (mCenterImageW < 0.0f)
        mCenterImageW = static_cast<float>(centre.getWidth());
    if (mCenterImageH < 0.0f)
        mCenterImageH = static_cast<float>(centre.getHeight());
}

void SoftImageKnob::mouseEnter(const juce::MouseEvent& inEvent)
{
    ISlider::mouseEnter(inEvent);
    repaint();
}

void SoftImageKnob::mouseExit(const juce::MouseEvent& inEvent)
{
    // The knob's exit leaves the zone for None when it has a centre.
    SoftKnob::mouseExit(inEvent);
    repaint();
}

void SoftImageKnob::DrawBackground(juce::Graphics& ioGraphics)
{
    const juce::Rectangle<float> bounds = getLocalBounds().toFloat();
    const juce::Image background = GetImage("bg-image");
    if (background.isValid())
    {
        ioGraphics.setColour(juce::Colours::white);
        ioGraphics.drawImage(background, bounds, juce::RectanglePlacement::stretchToFit, false);
        if (mBgImageColour.getAlpha() != 0)
        {
            ioGraphics.setColour(mBgImageColour);
            ioGraphics.drawImage(background, bounds, juce::RectanglePlacement::stretchToFit, true);
        }
    }
    if (GetZone() != KnobZone::Ring)
        return;
    const juce::Image span = GetImage("span-hover-image");
    if (!span.isValid())
        return;
    if (mSpanHoverImageColour == kSoftImageKnobUnset)
    {
        ioGraphics.setColour(juce::Colours::white);
        ioGraphics.drawImage(span, bounds, juce::RectanglePlacement::stretchToFit, false);
    }
    else if (mSpanHoverImageColour.getAlpha() != 0)
    {
        ioGraphics.setColour(mSpanHoverImageColour);
        ioGraphics.drawImage(span, bounds, juce::RectanglePlacement::stretchToFit, true);
    }
}

juce::Rectangle<float> SoftImageKnob::GetCenterImageTarget() const
{
    const int32_t reference = GetReferenceHeight();
    const float k =
        reference > 0 ? static_cast<float>(getHeight()) / static_cast<float>(reference) : 1.0f;
    return {mCenterImageX * k, mCenterImageY * k, mCenterImageW * k, mCenterImageH * k};
}

void SoftImageKnob::DrawCenter(juce::Graphics& ioGraphics, bool inHighlighted, bool)
{
    const juce::Colour overlay =
        TakesMouseInput() ? GetMidiLearnOverlay(GetCurrentParamId()) : kSoftImageKnobUnset;
    const juce::Image image = GetImage(inHighlighted ? "center-hover-image" : "center-image");
    if (image.isValid())
    {
        const juce::Rectangle<float> target = GetCenterImageTarget();
        ioGraphics.setColour(juce::Colours::white);
        ioGraphics.drawImage(image, target, juce::RectanglePlacement::stretchToFit, false);
        if (overlay.getAlpha() != 0)
        {
            ioGraphics.setColour(overlay);
            ioGraphics.drawImage(image, target, juce::RectanglePlacement::stretchToFit, true);
        }
    }
    DrawCenterText(ioGraphics);
    DrawCenterValue(ioGraphics, overlay);
}
} // namespace Talvesk::JuceTalveskLib
