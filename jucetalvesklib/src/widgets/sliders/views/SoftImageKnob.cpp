/*
 * Adds bitmap layers to the vector knob through one list of attribute rows, used three times: the
 * constructor resets from it, loading reads the element with it, and the attribute table is built
 * from it. The centre picture's rectangle passes through three stages: raw pixels or fractions
 * when read, pixels once the children have loaded, and a scaled rectangle at each paint. Painting
 * starts in the vector knob's Draw, which calls the two drawing overrides here. The pointer zone
 * kept by that class decides whether the ring picture shows, so changes to hover state have to end
 * in a repaint.
 */
#include "jucetalvesklib/src/widgets/sliders/views/SoftImageKnob.h"

#include "basictools/exception/CException.h"
#include "constants/ComponentAttributeNames.h"
#include "constants/SliderViewVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/graphics/AColour.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{

// The test against this value is exact, so a different fully clear colour such as 0x00000000
// counts as a colour that was given. DrawBackground treats the two differently for the ring
// picture.
const juce::Colour kSoftImageKnobUnset(0x00FFFFFFu);

// An image role read from the element; a path that finds no picture is refused.
UI::AttributeRow<SoftImageKnob> ImageRow(std::string_view inRole)
{
    // The closures keep their own string copies of the role, because the view passed in need not
    // outlive the call while the row does.
    UI::AttributeRow<SoftImageKnob> row;
    row.mName = std::string(inRole);
    row.mRead = [role = row.mName](SoftImageKnob& ioKnob, const UI::RowSource& inSource)
    {
        // A missing attribute and an empty one are handled alike: no picture is set and nothing is
        // thrown.
        const std::string path = inSource.Text(role).value_or("");
        if (!path.empty() && !ioKnob.SetImage(role, path))
            THROW_EXCEPTION("Can't find " << role << " " << path << " for component "
                                          << ioKnob.getName().toStdString());
    };
    row.mAdd = [role = row.mName](UI::AttributesTable& ioTable)
    { ioTable.AddImageAttribute<SoftImageKnob>(role); };
    return row;
}

// Left out, the hover centre is the centre picture; with no centre picture at all it is looked
// up under its own, empty, path.
UI::AttributeRow<SoftImageKnob> HoverImageRow(std::string_view inRole,
                                              std::string_view inCentreRole)
{
    UI::AttributeRow<SoftImageKnob> row;
    row.mName = std::string(inRole);
    row.mRead = [role = row.mName, centreRole = std::string(inCentreRole)](
                    SoftImageKnob& ioKnob, const UI::RowSource& inSource)
    {
        const std::string centre = inSource.Text(centreRole).value_or("");
        const std::string hover = inSource.Text(role).value_or("");
        // The result of SetImage is not checked in this branch, because the centre row comes
        // earlier in the list and has already refused a path that finds no picture.
        if (hover.empty() && !centre.empty())
            ioKnob.SetImage(role, centre);
        else if (!ioKnob.SetImage(role, hover))
            THROW_EXCEPTION("Can't find " << role << " " << hover << " for component "
                                          << ioKnob.getName().toStdString());
    };
    row.mAdd = [role = row.mName](UI::AttributesTable& ioTable)
    { ioTable.AddImageAttribute<SoftImageKnob>(role); };
    return row;
}

// One side of the centre picture's rectangle, in pixels or, relative, in fractions of the size.
struct RectangleSide
{
    // mDefault applies to the pixel names and mRelativeDefault to the relative ones. A size of -1
    // pixels stands for the picture's own size, settled in UpdateAfterChildrenLoading, and a
    // relative size of 1 is the whole component.
    std::string_view mName;
    std::string_view mRelativeName;
    float SoftImageKnob::*mMember;
    float mDefault;
    float mRelativeDefault;
};

// The centre picture's rectangle: given with any "center-image-relative-" name, it reads only
// those names. The table's entries are read again at load: a change shows after the next load,
// not at once.
UI::AttributeRow<SoftImageKnob> CenterRectangleRow()
{
    using namespace SliderViewVocabulary;
    // Static storage lets the lambdas below use the array without capturing it, and keeps it alive
    // as long as the row that holds them.
    static const RectangleSide sides[] = {
        {kCenterImageXAttributeName, kCenterImageRelativeXAttributeName,
         &SoftImageKnob::mCenterImageX, 0.0f, 0.0f},
        {kCenterImageYAttributeName, kCenterImageRelativeYAttributeName,
         &SoftImageKnob::mCenterImageY, 0.0f, 0.0f},
        {kCenterImageWAttributeName, kCenterImageRelativeWAttributeName,
         &SoftImageKnob::mCenterImageW, -1.0f, 1.0f},
        {kCenterImageHAttributeName, kCenterImageRelativeHAttributeName,
         &SoftImageKnob::mCenterImageH, -1.0f, 1.0f},
    };
    UI::AttributeRow<SoftImageKnob> row;
    row.mName = std::string(kCenterImageRelativePrefix);
    // Reset only gives the members a defined value of zero. The defaults in the array above come
    // in when the element is read.
    row.mReset = [](SoftImageKnob& ioKnob)
    {
        ioKnob.mCenterImageRelative = false;
        for (const RectangleSide& side : sides)
            ioKnob.*side.mMember = 0.0f;
    };
    row.mRead = [](SoftImageKnob& ioKnob, const UI::RowSource& inSource)
    {
        // One relative name switches the four sides together. With a relative width of 0.5 and a
        // plain x of 10, the 10 is ignored and the result is x 0, y 0, width 0.5, height 1.
        const bool relative = inSource.HasPrefix(kCenterImageRelativePrefix);
        ioKnob.mCenterImageRelative = relative;
        for (const RectangleSide& side : sides)
            ioKnob.*side.mMember = inSource.Float(relative ? side.mRelativeName : side.mName)
                                       .value_or(relative ? side.mRelativeDefault : side.mDefault);
    };
    row.mAdd = [](UI::AttributesTable& ioTable)
    {
        // Only the plain names enter the table. After loading, the values read back are pixels
        // even when the element gave fractions, since the conversion is done in place.
        for (const RectangleSide& side : sides)
            ioTable.AddAttribute(
                std::string(side.mName), UI::AttributeType::Double,
                static_cast<double>(side.mDefault),
                [member = side.mMember](const UI::AttributesHolder& inHolder)
                {
                    return UI::AttributeValue(
                        static_cast<double>(dynamic_cast<const SoftImageKnob&>(inHolder).*member));
                },
                [member = side.mMember](UI::AttributesHolder& ioHolder,
                                        const UI::AttributeValue& inValue)
                { dynamic_cast<SoftImageKnob&>(ioHolder).*member = inValue.AsFloat(); });
    };
    return row;
}

// The knob's own attributes in the order the element is read, after the soft knob's.
const UI::AttributeRows<SoftImageKnob>& SoftImageKnobRows()
{
    using namespace SliderViewVocabulary;
    using UI::Row;
    // The list is built once and shared by the knobs of this class, so its functions receive the
    // knob as an argument and hold no pointer to one.
    static const UI::AttributeRows<SoftImageKnob> rows = {
        Row(kBgImageColorAttributeName, &SoftImageKnob::mBgImageColour, kSoftImageKnobUnset),
        ImageRow(kCenterImageAttributeName),
        HoverImageRow(kCenterHoverImageAttributeName, kCenterImageAttributeName),
        ImageRow(kSpanHoverImageAttributeName),
        CenterRectangleRow(),
        Row(kSpanHoverImageColorAttributeName, &SoftImageKnob::mSpanHoverImageColour,
            kSoftImageKnobUnset),
    };
    return rows;
}
} // namespace

// The header gives the rectangle floats and the relative flag no initialisers, so this reset is
// what first defines them. The base constructor has already reset its own rows.
SoftImageKnob::SoftImageKnob(const std::string& inName, const ISliderAttribute& inAttributes,
                             UI::IParameterControllerGenerator* inGenerator,
                             const std::vector<int32_t>& inParamIds)
    : SoftKnob(inName, inAttributes, inGenerator, inParamIds)
{
    UI::ResetRows(SoftImageKnobRows(), *this);
}

// The table is built on the first call and shared afterwards. That first knob serves only to reach
// the base table; the accessors get their knob from the holder passed in. The qualified base call
// keeps this override from calling itself.
const UI::AttributesTable& SoftImageKnob::GetAttributes() const
{
    static const UI::AttributesTable table = [this]
    {
        UI::AttributesTable t("softimageknob", SoftKnob::GetAttributes());
        UI::AddRows(SoftImageKnobRows(), t);
        return t;
    }();
    return table;
}

// Names not known here go on to the vector knob, and from there to the slider.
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
                                                   // The ring picture is painted only in the ring zone.
                                                   // Elsewhere the new colour is just stored, and it
                                                   // shows when entering the ring causes a repaint.
                                                   if (GetZone() == KnobZone::Ring)
                                                       repaint();
                                               });
        return true;
    }
    return SoftKnob::CreateSlot(inName);
}

// After this the rectangle is still raw: fractions stay fractions and a size of -1 stays -1 until
// the children have loaded.
void SoftImageKnob::InitViewFromXML(const Node* inNode, UI::SShared& ioShared)
{
    SoftKnob::InitViewFromXML(inNode, ioShared);
    UI::ApplyRows(SoftImageKnobRows(), UI::RowSource(inNode, ioShared), *this);
}

// Runs once per load, when the component has its size and the picture can be measured. The
// fractions are multiplied in place, so a second run without reading the element again would scale
// them twice.
void SoftImageKnob::UpdateAfterChildrenLoading()
{
    SoftKnob::UpdateAfterChildrenLoading();
    const juce::Image centre =
        GetImage(std::string(SliderViewVocabulary::kCenterImageAttributeName));
    if (!centre.isValid())
        return;
    // For a component of 200 by 100, a relative width of 0.5 and height of 1 become 100 by 100
    // pixels. The return skips the natural-size step, which belongs to pixel values.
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
    // Each side is settled separately: with a picture of 64 by 48, a width of -1 and a height of
    // 30 give 64 by 30.
    if (mCenterImageW < 0.0f)
        mCenterImageW = static_cast<float>(centre.getWidth());
    if (mCenterImageH < 0.0f)
        mCenterImageH = static_cast<float>(centre.getHeight());
}

// Goes straight to the slider's handler, past the vector knob's, which repaints only under some
// conditions. Here the hover picture can differ even when those colours and shadows match.
void SoftImageKnob::mouseEnter(const juce::MouseEvent& inEvent)
{
    ISlider::mouseEnter(inEvent);
    repaint();
}

void SoftImageKnob::mouseExit(const juce::MouseEvent& inEvent)
{
    // The knob's exit leaves the zone for None when it has a centre.
    SoftKnob::mouseExit(inEvent);
    // Without a centre the base handler returns before its own repaint, so the hover picture would
    // stay on screen if this call were missing.
    repaint();
}

// SoftKnob::Draw calls this first, so the background and ring pictures lie beneath the layers it
// paints afterwards.
void SoftImageKnob::DrawBackground(juce::Graphics& ioGraphics)
{
    const juce::Rectangle<float> bounds = getLocalBounds().toFloat();
    const juce::Image background =
        GetImage(std::string(ComponentAttributeNames::kBgImageAttributeName));
    if (background.isValid())
    {
        // drawImage uses the opacity of the current colour, so an opaque colour is set first to
        // show the picture at full strength.
        ioGraphics.setColour(juce::Colours::white);
        ioGraphics.drawImage(background, bounds, juce::RectanglePlacement::stretchToFit, false);
        if (mBgImageColour.getAlpha() != 0)
        {
            ioGraphics.setColour(mBgImageColour);
            // With the last argument true, the picture's alpha acts as a mask filled with the
            // current colour. The tint therefore follows the picture's shape, and its own alpha
            // sets how strong it is.
            ioGraphics.drawImage(background, bounds, juce::RectanglePlacement::stretchToFit, true);
        }
    }
    if (GetZone() != KnobZone::Ring)
        return;
    const juce::Image span =
        GetImage(std::string(SliderViewVocabulary::kSpanHoverImageAttributeName));
    if (!span.isValid())
        return;
    // Three cases: with no colour given the picture is drawn as it is, a colour with some alpha
    // fills the picture's shape instead, and another fully clear colour draws nothing.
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

// Both axes use the height ratio, so the picture keeps its proportions. At a reference height of
// 100 and a height of 150, a rectangle of 10, 10, 40, 40 becomes 15, 15, 60, 60. Without a
// reference height the factor is 1.
juce::Rectangle<float> SoftImageKnob::GetCenterImageTarget() const
{
    const int32_t reference = GetReferenceHeight();
    const float k =
        reference > 0 ? static_cast<float>(getHeight()) / static_cast<float>(reference) : 1.0f;
    return {mCenterImageX * k, mCenterImageY * k, mCenterImageW * k, mCenterImageH * k};
}

// Replaces the vector knob's disc, with its gradient, noise and own outline, by a picture. The
// text and value mark still come from the base class.
void SoftImageKnob::DrawCenter(juce::Graphics& ioGraphics, bool inHighlighted, bool)
{
    // The unset colour has no alpha, so it switches off the tint here and leaves the value mark's
    // colour unchanged.
    const juce::Colour overlay =
        TakesMouseInput() ? GetMidiLearnOverlay(GetCurrentParamId()) : kSoftImageKnobUnset;
    const juce::Image image =
        GetImage(std::string(inHighlighted ? SliderViewVocabulary::kCenterHoverImageAttributeName
                                           : SliderViewVocabulary::kCenterImageAttributeName));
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
    // Drawn after the picture so that they stay visible on it, and drawn even when there is no
    // picture.
    DrawCenterText(ioGraphics);
    DrawCenterValue(ioGraphics, overlay);
}
} // namespace Talvesk::JuceTalveskLib
