/*
 * Turns a list of points into a JUCE path in two stages and paints it. The points are coordinates
 * at the load size; once the children are loaded they become a path normalised to the unit square,
 * which a layout pass scales to the current size. Drawing, clipping and the reported shape use the
 * scaled path, not the points. The creator sets the closed flag before it hands over the points,
 * because the minimum point count depends on it.
 */
#include "jucetalvesklib/src/widgets/CustomShapedComponent.h"

#include <cfloat>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
constexpr const char* kSourceFile = "jucetalvesklib/src/widgets/CustomShapedComponent";

// Corners between axis-parallel edges only.
bool IsAxisParallel(juce::Point<float> inFrom, juce::Point<float> inTo)
{
    // The comparison is exact: the edge from (0, 10) to (50, 10) passes, the one to (50, 10.5)
    // does not.
    return inFrom.x == inTo.x || inFrom.y == inTo.y;
}

// Moves inDistance along the way to inTo: from (0, 0) towards (10, 0) by 4 gives (4, 0).
// Coinciding points have no direction, so the start comes back instead of a division by zero.
juce::Point<float> Towards(juce::Point<float> inFrom, juce::Point<float> inTo, float inDistance)
{
    const float length = inFrom.getDistanceFrom(inTo);
    if (length <= 0.0f)
        return inFrom;
    return inFrom + (inTo - inFrom) * (inDistance / length);
}
} // namespace

CustomShapedComponent::CustomShapedComponent(const std::string& inName) : SmartComponent(inName) {}

CustomShapedComponent::EndCap CustomShapedComponent::EndCapFromText(const std::string& inText,
                                                                    const std::string& inName)
{
    if (inText.empty() || inText == "butt")
        return kButt;
    if (inText == "square")
        return kSquare;
    if (inText == "rounded")
        return kRounded;
    throw CException("CustomShapedComponent " + inName + " has invalid end-cap-style : " + inText, kSourceFile,
                     __LINE__);
}

std::unique_ptr<DeclarativeUI::SmartComponent> CustomShapedComponent::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto* node = &ioRequest.mNode;
    const auto* style = shared.GetStyleNode(node);
    auto component = std::make_unique<CustomShapedComponent>(ioRequest.mTitle);
    const bool closed = XMLUtils::GetBoolAttribute("closed-shape", node, style, true);
    component->SetClosed(closed);
    // The cap word is read for open shapes only, so an unknown word on a closed shape does not
    // throw.
    if (!closed)
        component->SetEndCap(EndCapFromText(XMLUtils::GetAttributeOr("end-cap-style", node, style, ""), ioRequest.mTitle));
    component->SetCubicRoundedCorners(XMLUtils::GetBoolAttribute("cubic-rounded-corners", node, style, false));
    std::vector<juce::Point<float>> points;
    // Loops, templates and replacements among the points expand as for any other children.
    IterateChildNodes(
        node, shared, "point",
        [&](rapidxml::xml_node<char>& inPoint)
        {
            // Both coordinates are required.
            shared.GetRequiredAttribute("x", &inPoint, nullptr, ioRequest.mTitle);
            shared.GetRequiredAttribute("y", &inPoint, nullptr, ioRequest.mTitle);
            points.emplace_back(
                XMLUtils::GetFloatAttributeWithVariables("x", &inPoint, nullptr, 0.0f,
                                                         shared.mDoubleConstants, FLT_MAX),
                XMLUtils::GetFloatAttributeWithVariables("y", &inPoint, nullptr, 0.0f,
                                                         shared.mDoubleConstants, FLT_MAX));
        },
        kIterateRegisterNumeric);
    component->SetPoints(std::move(points));
    return component;
}

void CustomShapedComponent::SetPoints(std::vector<juce::Point<float>> inPoints)
{
    // Two points make a line, which an open shape accepts and a closed one refuses. The check
    // precedes the move, so a throw leaves the earlier points intact.
    if (inPoints.size() < 2 || (mClosed && inPoints.size() < 3))
        throw CException("CustomShapedComponent " + getName().toStdString() +
                             " needs at least 2 points to be drawn, 3 points if closed",
                         kSourceFile, __LINE__);
    mPoints = std::move(inPoints);
}

void CustomShapedComponent::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    BuildPath();
}

// Cubic corners are baked in here with the radius at the load size, so they stretch with the shape
// later. Generic rounding is left to RebuildCurrentPath, which applies it afresh at the current
// size.
void CustomShapedComponent::BuildPath()
{
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    // The size is the divisor of the normalising scale below, so it must not be zero.
    if (width <= 0.0f || height <= 0.0f || mPoints.empty())
        return;
    const float radius = GetCornerSize();
    const size_t count = mPoints.size();
    juce::Path path;
    for (size_t i = 0; i < count; ++i)
    {
        const juce::Point<float> point = mPoints[i];
        // Neighbours wrap around: with 4 points, point 3 comes before point 0. Adding count first
        // keeps the unsigned index from dropping below zero.
        const juce::Point<float> previous = mPoints[(i + count - 1) % count];
        const juce::Point<float> next = mPoints[(i + 1) % count];
        // At the ends of an open line the wrapped neighbour is no real one, so those two points
        // stay sharp.
        const bool endOfOpen = !mClosed && (i == 0 || i == count - 1);
        const bool rounded = radius > 0.0f && mCubic && !endOfOpen && IsAxisParallel(previous, point) &&
                             IsAxisParallel(point, next);
        if (rounded)
        {
            const juce::Point<float> start = Towards(point, previous, radius);
            const juce::Point<float> end = Towards(point, next, radius);
            // Controls at 0.45 of the radius from the corner bring the cubic close to a quarter
            // circle. With radius 10 and a corner at (100, 0), entered from the left and left
            // downwards, the curve runs from (90, 0) to (100, 10) with controls (95.5, 0) and
            // (100, 4.5).
            const juce::Point<float> control1 = Towards(point, previous, 0.45f * radius);
            const juce::Point<float> control2 = Towards(point, next, 0.45f * radius);
            if (i == 0)
                path.startNewSubPath(start);
            else
                path.lineTo(start);
            path.cubicTo(control1, control2, end);
        }
        else if (i == 0)
            path.startNewSubPath(point);
        else
            path.lineTo(point);
    }
    // In a 200 by 100 component the point (50, 50) is stored as (0.25, 0.5); at 400 by 100 it is
    // then drawn at (100, 50).
    path.applyTransform(juce::AffineTransform::scale(1.0f / width, 1.0f / height));
    if (mClosed)
        path.closeSubPath();
    mNormalised = path;
    RebuildCurrentPath();
}

void CustomShapedComponent::RebuildCurrentPath()
{
    // Starting from the normalised path keeps repeated resizes from piling up errors or rounding a
    // corner twice.
    mCurrent = mNormalised;
    mCurrent.applyTransform(
        juce::AffineTransform::scale(static_cast<float>(getWidth()), static_cast<float>(getHeight())));
    const float radius = GetCornerSize();
    // Rounding follows the scaling so that the radius counts in pixels of the current size and
    // does not stretch.
    if (radius > 0.0f && !mCubic)
        mCurrent = mCurrent.createPathWithRoundedCorners(radius);
    repaint();
}

void CustomShapedComponent::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    RebuildCurrentPath();
}

float CustomShapedComponent::BorderWidth() const
{
    if (!GetBorderOn())
        return 0.0f;
    return GetEffectiveBorderThickness();
}

juce::PathStrokeType CustomShapedComponent::Stroke(float inWidth) const
{
    const auto cap = mEndCap == kRounded  ? juce::PathStrokeType::rounded
                     : mEndCap == kSquare ? juce::PathStrokeType::square
                                          : juce::PathStrokeType::butt;
    return juce::PathStrokeType(inWidth, juce::PathStrokeType::mitered, cap);
}

ShapeDescription CustomShapedComponent::GetShape() const
{
    const auto bounds = getLocalBounds().toFloat();
    if (mClosed)
        return ShapeDescription::FromPath(mCurrent, bounds);
    // An open line encloses no area of its own, so its shape is what its stroke covers. Without a
    // border a default description is returned.
    if (GetBorderOn() && std::as_const(*this).GetBorder().GetThickness() > 0.0f)
    {
        juce::Path stroked;
        Stroke(std::as_const(*this).GetBorder().GetThickness()).createStrokedPath(stroked, mCurrent);
        return ShapeDescription::FromPath(stroked, bounds);
    }
    return ShapeDescription();
}

void CustomShapedComponent::Draw(juce::Graphics& ioGraphics)
{
    const juce::Graphics::ScopedSaveState state(ioGraphics);
    const auto bounds = getLocalBounds().toFloat();
    if (mClosed)
    {
        // The clip turns the rectangle fills below into fills of the shape; the saved state
        // restores the caller's clip at the end.
        ioGraphics.reduceClipRegion(mCurrent);
        const juce::Colour background = std::as_const(*this).GetBackground().GetColour();
        if (background.getAlpha() != 0)
        {
            ioGraphics.setColour(background);
            ioGraphics.fillRect(bounds);
        }
    }
    const juce::Colour border = std::as_const(*this).GetBorder().GetColour();
    if (border.getAlpha() != 0)
    {
        const float width = BorderWidth();
        // Half of a closed shape's stroke falls outside the clip.
        juce::Path stroked;
        // For a closed shape a border of 3 is stroked 6 wide, and the clip keeps the inner 3.
        Stroke(mClosed ? width * 2.0f : width).createStrokedPath(stroked, mCurrent);
        ioGraphics.setColour(border);
        ioGraphics.fillPath(stroked);
    }
    DrawText(ioGraphics);
    if (mClosed)
    {
        const juce::Colour foreground = std::as_const(*this).GetForeground().GetColour();
        if (foreground.getAlpha() != 0)
        {
            ioGraphics.setColour(foreground);
            ioGraphics.fillRect(bounds);
        }
    }
}

bool RegisterCustomShapedComponentWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"custom-shaped-component", {}, 0, &CustomShapedComponent::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
