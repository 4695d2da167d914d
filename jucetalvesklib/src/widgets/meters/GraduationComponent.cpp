/*
 * Builds a scale widget from a GUI description node and draws its marks and labels. Create turns
 * attributes into Settings and throws on contradictory or unknown ones; from then on the component
 * works from that copy. Relayout passes the current height or width to ComputeLayout, which
 * depends on its arguments alone, and stores the result in mLayout. Draw reads that stored layout
 * and computes no mark positions itself, so a change of size, zoom or settings has to go through
 * Relayout before it shows. Mark positions are already zoomed, while the tick lengths in the
 * settings are not.
 */
#include "jucetalvesklib/src/widgets/meters/GraduationComponent.h"

#include <cmath>
#include <limits>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/XYPadVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// A step far smaller than the range would make the runs endless in practice.
constexpr int kMaxMarksPerRun = 100000;

// Matches the name exactly, and returns -1 for anything else. As -1 is no Style value, Create can
// tell an unknown name apart and throw.
int32_t StyleFromName(const std::string& inName)
{
    if (inName == XYPadVocabulary::kBottomToTopName)
        return GraduationComponent::kBottomToTop;
    if (inName == XYPadVocabulary::kTopToBottomName)
        return GraduationComponent::kTopToBottom;
    if (inName == XYPadVocabulary::kLeftToRightName)
        return GraduationComponent::kLeftToRight;
    if (inName == XYPadVocabulary::kRightToLeftName)
        return GraduationComponent::kRightToLeft;
    return -1;
}
} // namespace

// The layout stays empty until the first Relayout, so drawing before that shows no marks.
GraduationComponent::GraduationComponent(const std::string& inName, const Settings& inSettings)
    : SmartComponent(inName), mSettings(inSettings)
{
}

std::unique_ptr<DeclarativeUI::SmartComponent> GraduationComponent::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto& node = ioRequest.mNode;
    const auto* style = shared.GetStyleNode(&node);
    const ExpressionVariables variables(shared.mDoubleConstants);
    constexpr float kMaxFloat = std::numeric_limits<float>::max();
    constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();
    const std::string& name = ioRequest.mTitle;
    Settings settings;
    settings.mPadding = XMLUtils::GetIntAttributeWithVariables(
        XYPadVocabulary::kPaddingAttributeName, &node, style, 0, variables, kMaxInt);

    // A parameter brings its own mapping, so a curve, minimum or maximum beside it would be a
    // second, conflicting source. The attributes are looked up in the node and its style together,
    // so a style that sets a minimum also clashes with a parameter set on the node.
    const bool hasParam =
        XMLUtils::FindAttribute(XYPadVocabulary::kParamAttributeName, &node, style) != nullptr;
    const auto* type =
        XMLUtils::FindAttribute(XYPadVocabulary::kMappingTypeAttributeName, &node, style);
    const auto* minimum =
        XMLUtils::FindAttribute(XYPadVocabulary::kMappingMinAttributeName, &node, style);
    const auto* maximum =
        XMLUtils::FindAttribute(XYPadVocabulary::kMappingMaxAttributeName, &node, style);
    if (hasParam && (type != nullptr || minimum != nullptr || maximum != nullptr))
        THROW_EXCEPTION("Graduation component "
                        << name << ": can't define " << XYPadVocabulary::kMappingTypeAttributeName
                        << ", " << XYPadVocabulary::kMappingMinAttributeName << " or "
                        << XYPadVocabulary::kMappingMaxAttributeName << " if "
                        << XYPadVocabulary::kParamAttributeName << " is defined.");
    if (hasParam)
    {
        const DeclarativeUI::ParameterAttribute param = DeclarativeUI::GetParameterAttribute(
            &node, name, XYPadVocabulary::kParamAttributeName, shared);
        // A controller only to copy the mapping; released at once.
        std::unique_ptr<DeclarativeUI::IParameterController> controller(
            ioRequest.mBuilder.CreateController(param.mId, nullptr, nullptr));
        // Without a controller the default-constructed mapping of Settings stays in place, and no
        // error is raised here.
        if (controller != nullptr)
            settings.mMapping = controller->GetValueMapping();
    }
    else
    {
        // Without a curve name the mapping is linear, and with no limits either it runs from 0 to
        // 1. The string is built from pointer and size, so it does not depend on a terminating
        // zero.
        const std::string curve =
            type == nullptr ? std::string("linear") : shared.ExpandConstants(std::string(type->value(), type->value_size()));
        const float low = XMLUtils::GetFloatAttributeWithVariables(
            XYPadVocabulary::kMappingMinAttributeName, &node, style, 0.f, variables, kMaxFloat);
        const float high = XMLUtils::GetFloatAttributeWithVariables(
            XYPadVocabulary::kMappingMaxAttributeName, &node, style, 1.f, variables, kMaxFloat);
        settings.mMapping =
            MappingTools::ValueMapping(MappingTools::PotardMappingUtils::CreateMappingFromName(curve), low, high);
    }
    // Applied after both branches, so a precision given in the XML also replaces the one copied
    // from a parameter. Without the attribute the mapping keeps its own. Draw uses this precision
    // to format the labels.
    if (const auto precision = XMLUtils::GetOptionalIntAttribute(
            XYPadVocabulary::kMappingPrecisionAttributeName, &node, style, variables, kMaxInt))
        settings.mMapping.SetPrecision(*precision);
    settings.mStep = XMLUtils::GetFloatAttributeWithVariables(
        XYPadVocabulary::kGraduationStepAttributeName, &node, style, settings.mStep, variables,
        kMaxFloat);
    // Stays empty without the attribute; ComputeLayout then places no sub-graduations at all.
    settings.mSubStep = XMLUtils::GetOptionalFloatAttribute(
        XYPadVocabulary::kSubGraduationStepAttributeName, &node, style, variables, kMaxFloat);
    settings.mFactor = XMLUtils::GetFloatAttributeWithVariables(
        XYPadVocabulary::kFactorAttributeName, &node, style, 1.f, variables, kMaxFloat);
    settings.mMinDistance =
        XMLUtils::GetIntAttributeWithVariables(XYPadVocabulary::kMinDistanceAttributeName, &node,
                                               style, settings.mMinDistance, variables, kMaxInt);
    settings.mSubMinDistance = XMLUtils::GetIntAttributeWithVariables(
        XYPadVocabulary::kSubGraduationMinDistanceAttributeName, &node, style,
        settings.mSubMinDistance, variables, kMaxInt);
    // Without a style attribute the default, bottom to top, remains. A name that is present but
    // unknown is an error rather than a silent fallback.
    if (const auto* styleName =
            XMLUtils::FindAttribute(XYPadVocabulary::kStyleAttributeName, &node, style))
    {
        const std::string text(styleName->value(), styleName->value_size());
        settings.mStyle = StyleFromName(text);
        if (settings.mStyle < 0)
            THROW_EXCEPTION("Graduation component " << name << ": unknown style '" << text << "'.");
    }
    // Read as a number: labels are on by default, 0 turns them off and any other value keeps them
    // on.
    settings.mDrawText =
        XMLUtils::GetIntAttributeWithVariables(XYPadVocabulary::kDrawTextAttributeName, &node,
                                               style, 1, variables, kMaxInt) != 0;
    settings.mLineWidth = XMLUtils::GetFloatAttributeWithVariables(
        XYPadVocabulary::kGraduationLineWidthAttributeName, &node, style, settings.mLineWidth,
        variables, kMaxFloat);
    settings.mSubLineWidth = XMLUtils::GetFloatAttributeWithVariables(
        XYPadVocabulary::kSubGraduationLineWidthAttributeName, &node, style, settings.mSubLineWidth,
        variables, kMaxFloat);
    // The default is half the main tick length, so mLineWidth must already have been read. A line
    // width of 10 gives a distance of 5 unless the XML sets one.
    settings.mLineDistance = XMLUtils::GetFloatAttributeWithVariables(
        XYPadVocabulary::kGraduationLineDistanceAttributeName, &node, style,
        settings.mLineWidth / 2.f, variables, kMaxFloat);
    // Left empty without the attribute; UpdateAfterChildrenLoading then fills in the text colour.
    if (const auto* colour =
            XMLUtils::FindAttribute(XYPadVocabulary::kGraduationColorAttributeName, &node, style))
        settings.mColour = AColour::GetColourFromAttribute(colour, shared);
    return std::make_unique<GraduationComponent>(name, settings);
}

// Places the start mark, then the marks at multiples of the step, then the end mark, going from
// normalized 0 to 1. Example with a linear mapping from -60 to 0, step 10, minimum distance 15, no
// padding, zoom 1, bottom to top on 120 pixels: -60 sits at 120, -50 at 100, and so on up to -10
// at 20 and 0 at 0.
GraduationComponent::Layout GraduationComponent::ComputeLayout(const Settings& inSettings, float inLength,
                                                               float inZoom)
{
    Layout layout;
    const MappingTools::ValueMapping& mapping = inSettings.mMapping;
    const int32_t styleId = inSettings.mStyle;
    const bool forward = styleId == kTopToBottom || styleId == kLeftToRight;
    const float padding = static_cast<float>(inSettings.mPadding) * inZoom;
    const float length = inLength - 2.f * padding;
    // Normalized 0 lies at the top or left for the forward styles and at the bottom or right for
    // the others. pos then adds or subtracts, so the code below needs no further case for the
    // direction on screen.
    const float start = forward ? padding : padding + length;
    const auto u = [&](float inValue) { return mapping.ToNormalized(inValue); };
    const auto pos = [&](float inValue) { return forward ? start + length * u(inValue) : start - length * u(inValue); };

    const float va = mapping.ToValue(0.f);
    const float vb = mapping.ToValue(1.f);
    // A mapping may fall from normalized 0 to 1. The steps then get a negative sign so that they
    // still lead from va to vb, while lo and hi stay ordered for the range test of the loop.
    const bool increasing = vb >= va;
    const float lo = std::min(va, vb);
    const float hi = std::max(va, vb);
    const float step = increasing ? inSettings.mStep : -inSettings.mStep;
    // The distances are set in unzoomed pixels but compared with zoomed positions: 15 at zoom 2
    // means 30 pixels.
    const float minDistance = static_cast<float>(inSettings.mMinDistance) * inZoom;
    const float subMinDistance = static_cast<float>(inSettings.mSubMinDistance) * inZoom;
    // A zero sub-step counts as none. Its multiples would all be 0, and the runs below would go on
    // until kMaxMarksPerRun.
    const bool withSubs = inSettings.mSubStep.has_value() && *inSettings.mSubStep != 0.f;
    const float d = withSubs ? (increasing ? *inSettings.mSubStep : -*inSettings.mSubStep) : 0.f;

    const auto addSub = [&](float inPosition) {
        // Compares with the last sub-graduation only, so the marks have to be added in order along
        // the scale. The distance to main graduations is not tested.
        if (layout.mSubGraduations.empty() || std::abs(layout.mSubGraduations.back() - inPosition) > subMinDistance)
            layout.mSubGraduations.push_back(inPosition);
    };

    // The start mark is placed unconditionally. It is therefore the first neighbour that the marks
    // in the loop must keep their distance from.
    layout.mGraduations.push_back({start, va * inSettings.mFactor});
    if (withSubs)
        for (int k = 1; k <= kMaxMarksPerRun; ++k)
        {
            // Multiplied from k instead of summed up, so rounding errors do not build up along the
            // run. The comparison turns round with the sign of the step.
            const float t = d * static_cast<float>(k);
            if (!(increasing ? t < step : t > step))
                break;
            addSub(pos(t));
        }

    // A zero step never advances: only the two ends are drawn then.
    if (step != 0.f && std::isfinite(step))
    {
        // Starts at the multiple of the step nearest to va, so the inner labels are round values
        // even when the range begins at an odd one. With va = 7 and step 10 the first candidate is
        // 10.
        float x = std::round(va / step) * step;
        // Rounding may land on the start or before it, where a mark already stands. With va = 3
        // and step 10 it gives 0, which is moved on to 10.
        if (u(x) <= 0.f)
            x += step;
        // Both limits are exclusive, as the two ends get marks of their own. The count limit also
        // ends the loop when the step is too small to change x in float arithmetic.
        for (int n = 0; lo < x && x < hi && n < kMaxMarksPerRun; ++n)
        {
            // The factor scales the label only; the position comes from the unscaled value.
            const float p = pos(x);
            if (layout.mGraduations.empty() || std::abs(layout.mGraduations.back().mPosition - p) > minDistance)
            {
                layout.mGraduations.push_back({p, x * inSettings.mFactor});
                if (withSubs)
                    for (int k = 1; k <= kMaxMarksPerRun; ++k)
                    {
                        // Sub-graduations are added only behind a main mark that was accepted; t
                        // is the distance from that mark in mapping values.
                        const float t = d * static_cast<float>(k);
                        const bool runs = (increasing && lo < t && t < hi) ? t < step : t > step;
                        if (!runs)
                            break;
                        addSub(pos(x + t));
                    }
            }
            else if (withSubs)
                layout.mSubGraduations.push_back(p);
            x += step;
        }
        // The end mark has priority: an inner mark closer than the minimum distance is removed in
        // its favour. The size test protects the start mark, so a very short scale still keeps
        // both ends.
        const float end = pos(x);
        if (layout.mGraduations.size() > 1 && std::abs(layout.mGraduations.back().mPosition - end) < minDistance)
            layout.mGraduations.pop_back();
        // The label is taken from vb and not from x, which carries the rounding errors of the
        // repeated additions.
        layout.mGraduations.push_back({end, vb * inSettings.mFactor});
    }
    else
        layout.mGraduations.push_back({pos(vb), vb * inSettings.mFactor});
    return layout;
}

void GraduationComponent::UpdateAfterChildrenLoading()
{
    // Fixes the tick colour once when the XML gave none. Later changes of the text colour then
    // affect the labels but not the ticks.
    if (!mSettings.mColour.has_value())
        mSettings.mColour = std::as_const(*this).GetTextDrawable().GetTextColour();
    Relayout();
}

void GraduationComponent::LayoutChildren()
{
    // The positions depend on the size and the scale factor, so they are recomputed after the base
    // class has done its layout.
    SmartComponent::LayoutChildren();
    Relayout();
}

void GraduationComponent::Relayout()
{
    // The style decides which side of the component is the scale's axis. Draw makes the same
    // distinction, and the two must agree or positions would be applied to the wrong axis.
    const bool vertical = mSettings.mStyle == kBottomToTop || mSettings.mStyle == kTopToBottom;
    mLayout = ComputeLayout(mSettings, static_cast<float>(vertical ? getHeight() : getWidth()), GetScaleFactor());
}

void GraduationComponent::Draw(juce::Graphics& ioGraphics)
{
    // Drawn first so that ticks and labels lie on top of what the base class paints.
    SmartComponent::Draw(ioGraphics);
    const TextDrawable& text = GetTextDrawable();
    const juce::Colour tickColour = mSettings.mColour.value_or(text.GetTextColour());
    const juce::Colour textColour = text.GetTextColour();
    const juce::Font font = text.GetFont();
    const juce::Justification justification(text.GetJustification());
    const float zoom = GetScaleFactor();
    const int32_t precision = mSettings.mMapping.GetPrecision();
    const bool vertical = mSettings.mStyle == kBottomToTop || mSettings.mStyle == kTopToBottom;
    if (!vertical)
    {
        for (const Graduation& graduation : mLayout.mGraduations)
        {
            // Set again for each mark, because the label drawn in the round before left the text
            // colour active.
            ioGraphics.setColour(tickColour);
            ioGraphics.fillRect(graduation.mPosition, 0.f, 1.f, 2.f);
            if (!mSettings.mDrawText)
                continue;
            const juce::String label(MappingTools::FormatParamValue(graduation.mLabel, precision));
            // The box is as wide as the text, rounded up so that the last glyph has room, and is
            // centred on the mark: at position 100 a width of 25 starts at 87.5.
            const float width = std::ceil(font.getStringWidthFloat(label));
            ioGraphics.setColour(textColour);
            ioGraphics.setFont(font);
            ioGraphics.drawText(label, juce::Rectangle<float>(graduation.mPosition - width / 2.f, 0.f, width,
                                                              static_cast<float>(getHeight())),
                                justification, false);
        }
        ioGraphics.setColour(tickColour);
        for (const float position : mLayout.mSubGraduations)
            ioGraphics.fillRect(position, 0.f, 1.f, 2.f);
        return;
    }
    // Tick lengths and the gap in whole unzoomed pixels, then zoomed.
    const float referenceWidth = static_cast<float>(GetDeclaredBounds().getWidth() > 0 ? GetDeclaredBounds().getWidth()
                                                                                       : getWidth());
    // Fractions are cut before zooming, so a length of 8.5 counts as 8 and becomes 12 at zoom 1.5.
    const float line = std::trunc(mSettings.mLineWidth);
    const float subLine = std::trunc(mSettings.mSubLineWidth);
    const float gap = std::trunc(mSettings.mLineDistance);
    const float thickness = 2.f * zoom;
    // The text justification also decides the side of the ticks: left, right, or both sides when
    // neither flag is set. Left wins if both flags are present.
    const bool left = justification.testFlags(juce::Justification::left);
    const bool right = justification.testFlags(juce::Justification::right);
    // The position is already zoomed and is used as it is, whereas length and offset are zoomed
    // here. Right-hand ticks are measured back from the reference width: with width 40, length 8
    // and zoom 1.5 the tick starts at 48 and ends at 60.
    const auto ticks = [&](float inPosition, float inLength, float inOffset) {
        ioGraphics.setColour(tickColour);
        if (left)
            ioGraphics.fillRect(inOffset * zoom, inPosition, inLength * zoom, thickness);
        else if (right)
            ioGraphics.fillRect((referenceWidth - inLength - inOffset) * zoom, inPosition, inLength * zoom, thickness);
        else
        {
            ioGraphics.fillRect(inOffset * zoom, inPosition, inLength * zoom, thickness);
            ioGraphics.fillRect((referenceWidth - inLength - inOffset) * zoom, inPosition, inLength * zoom, thickness);
        }
    };
    for (const Graduation& graduation : mLayout.mGraduations)
    {
        ticks(graduation.mPosition, line, 0.f);
        if (!mSettings.mDrawText)
            continue;
        juce::Rectangle<float> box;
        const float fontHeight = font.getHeight();
        if (left)
            box = {(line + gap) * zoom, graduation.mPosition - fontHeight / 2.f,
                   (referenceWidth - (line + gap)) * zoom, fontHeight};
        else if (right)
            box = {0.f, graduation.mPosition - fontHeight / 2.f, (referenceWidth - line - gap) * zoom, fontHeight};
        else
            box = {0.f, graduation.mPosition - fontHeight / 2.f, referenceWidth * zoom, fontHeight};
        ioGraphics.setColour(textColour);
        ioGraphics.setFont(font);
        ioGraphics.drawText(juce::String(MappingTools::FormatParamValue(graduation.mLabel, precision)), box,
                            justification, false);
    }
    // The offset centres the shorter tick on the main one: lengths 8 and 6 give an offset of 1, so
    // it covers 1 to 7.
    for (const float position : mLayout.mSubGraduations)
        ticks(position, subLine, (line - subLine) / 2.f);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
