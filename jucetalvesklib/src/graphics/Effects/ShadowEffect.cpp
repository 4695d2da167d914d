/*
 * Fills shadow settings from XML attributes and paints the shadow of a path, rectangle or ellipse.
 * The settings stay unzoomed: the draw methods first ask IsVisible, then scale through
 * ToDropShadow, and both have to truncate the radius alike. Inner shadows end in DrawInner
 * whichever shape they start from, while outer ones go straight to the toolkit. The readers change
 * a ShadowEffect in place, so colour, radius and offset set beforehand act as defaults, but the
 * enabled flag does not.
 */
#include "jucetalvesklib/src/graphics/Effects/ShadowEffect.h"

#include <cstdlib>
#include <vector>

#include "basictools/exception/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "constants/PluginMainConstants.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace ShadowKeys = PluginMainConstants;

// The shadow of everything outside inShape, clipped to inShape.
void DrawInner(juce::Graphics& ioGraphics, const juce::DropShadow& inShadow,
               const juce::Path& inShape)
{
    // The frame around the shape must be wider than blur and offset together, or its own outer
    // edge would show inside the shape. Radius 4 with offset (3, -2) gives 4 + 3 + 2 + 2 = 11
    // pixels on each side.
    const float margin = static_cast<float>(inShadow.radius + std::abs(inShadow.offset.x) +
                                            std::abs(inShadow.offset.y) + 2);
    juce::Path outside;
    outside.addRectangle(inShape.getBounds().expanded(margin));
    outside.addPath(inShape);
    // Even-odd filling turns the shape into a hole in the rectangle. Under non-zero winding, a
    // shape wound the same way as the rectangle would be filled as well and leave no edge to cast
    // from.
    outside.setUsingNonZeroWinding(false);
    // Restores the clip on return; otherwise the caller's later drawing would stay confined to the
    // shape.
    juce::Graphics::ScopedSaveState state(ioGraphics);
    ioGraphics.reduceClipRegion(inShape);
    inShadow.drawForPath(ioGraphics, outside);
}
} // namespace

void ShadowEffect::InitShadowFromXML(ShadowEffect& ioShadow, const Node* inNode,
                                     const Node* inStyleNode, const BasicShared& inShared,
                                     const std::string& inPrefix)
{
    const std::string name = inPrefix + std::string(ShadowKeys::kShadowKey);
    // An absent attribute switches the shadow off, even if it was on before the read.
    ioShadow.mEnabled =
        DrawableXml::Bool(name, inNode, inStyleNode, inShared).value_or(false);
    if (const auto colour = DrawableXml::Colour(inPrefix + std::string(ShadowKeys::kShadowColorKey), inNode,
                                                  inStyleNode, inShared))
        ioShadow.mColour = *colour;
    ioShadow.mRadius = DrawableXml::Float(inPrefix + std::string(ShadowKeys::kShadowRadiusKey), inNode,
                                          inStyleNode, inShared)
                           .value_or(ioShadow.mRadius);
    const std::string offset =
        DrawableXml::ExpandedText(inPrefix + std::string(ShadowKeys::kShadowOffsetKey), inNode,
                                  inStyleNode, inShared).value_or("");
    if (offset.empty())
        return;
    std::vector<std::string> pieces;
    size_t start = 0;
    // Splits at commas and drops empty pieces: "3,4" gives two pieces, while "3," gives one and is
    // rejected below. Setting start to one past the end is what finishes the loop.
    while (start <= offset.size())
    {
        size_t end = offset.find(',', start);
        if (end == std::string::npos)
            end = offset.size();
        if (end > start)
            pieces.push_back(offset.substr(start, end - start));
        start = end + 1;
    }
    if (pieces.size() != 2)
        THROW_EXCEPTION("[ShadowEffect] wrong offset declaration, expecting \"x,y\", but using \""
                        << offset << "\".");
    // Each half may be an arithmetic expression; its result is truncated toward zero, so 2.7
    // becomes 2 and -2.7 becomes -2.
    ioShadow.mOffset = {static_cast<int>(ArithmeticExpression::Evaluate(pieces[0])),
                        static_cast<int>(ArithmeticExpression::Evaluate(pieces[1]))};
}

void ShadowEffect::InitDropShadowFromXML(ShadowEffect& ioShadow, const Node* inNode,
                                         const Node* inStyleNode, const BasicShared& inShared,
                                         const std::string& inPrefix)
{
    InitShadowFromXML(ioShadow, inNode, inStyleNode, inShared,
                      inPrefix + std::string(ShadowKeys::kDropPrefix));
}

void ShadowEffect::InitInnerShadowFromXML(ShadowEffect& ioShadow, const Node* inNode,
                                          const Node* inStyleNode, const BasicShared& inShared,
                                          const std::string& inPrefix)
{
    // Only the attribute prefix selects the inner settings. mInner is not touched by the readers,
    // so whoever owns the effect has to set it for the shadow to fall inward.
    InitShadowFromXML(ioShadow, inNode, inStyleNode, inShared,
                      inPrefix + std::string(ShadowKeys::kInnerPrefix));
}

juce::DropShadow ShadowEffect::ToDropShadow(float inZoom) const
{
    // Scaling happens before truncation: at zoom 1.5 a radius of 3 becomes 4 and an offset of -3
    // becomes -4.
    return juce::DropShadow(mColour, static_cast<int>(inZoom * mRadius),
                            {static_cast<int>(static_cast<float>(mOffset.x) * inZoom),
                             static_cast<int>(static_cast<float>(mOffset.y) * inZoom)});
}

bool ShadowEffect::IsVisible(float inZoom) const
{
    // Tests the truncated radius that ToDropShadow would pass on, since the toolkit expects a
    // radius above zero. A radius of 0.8 is invisible at zoom 1 but drawn at zoom 1.5, where 1.2
    // truncates to 1.
    return mEnabled && mColour.getAlpha() != 0 && static_cast<int>(inZoom * mRadius) >= 1;
}

void ShadowEffect::Draw(juce::Graphics& ioGraphics, const juce::Path& inPath, float inZoom) const
{
    if (!IsVisible(inZoom) || inPath.isEmpty())
        return;
    const juce::DropShadow shadow = ToDropShadow(inZoom);
    if (mInner)
        DrawInner(ioGraphics, shadow, inPath);
    else
        shadow.drawForPath(ioGraphics, inPath);
}

void ShadowEffect::DrawRectangle(juce::Graphics& ioGraphics, juce::Rectangle<float> inRect,
                                 float inZoom) const
{
    if (!IsVisible(inZoom) || inRect.getWidth() <= 0.0f || inRect.getHeight() <= 0.0f)
        return;
    const juce::DropShadow shadow = ToDropShadow(inZoom);
    if (!mInner)
    {
        // Gradients along the edges: no blurred image for the common plain box.
        shadow.drawForRectangle(ioGraphics, inRect.getSmallestIntegerContainer());
        return;
    }
    // The inner shadow keeps the fractional edges of inRect, because the path serves as both hole
    // and clip; the outer branch widens to whole pixels instead.
    juce::Path path;
    path.addRectangle(inRect);
    DrawInner(ioGraphics, shadow, path);
}

void ShadowEffect::DrawEllipse(juce::Graphics& ioGraphics, juce::Rectangle<float> inRect,
                               float inZoom) const
{
    if (!IsVisible(inZoom) || inRect.getWidth() <= 0.0f || inRect.getHeight() <= 0.0f)
        return;
    juce::Path path;
    path.addEllipse(inRect);
    Draw(ioGraphics, path, inZoom);
}
} // namespace Talvesk::JuceTalveskLib
