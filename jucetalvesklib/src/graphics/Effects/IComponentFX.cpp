/*
 * Paints shadows around or inside a component and keeps the result as an image between paints. The
 * base class listens to its target, and Paint either calls the subclass's DrawEffect directly or
 * renders it once into mCache and reuses that image until DropCache is called. Subclasses supply
 * the bounds, the drawing and the copying of their own settings. The shapes come from the target
 * as an ADrawable, so on another kind of component these effects draw nothing.
 */
#include "jucetalvesklib/src/graphics/Effects/IComponentFX.h"

#include <algorithm>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/graphics/Drawables/ADrawable.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// A shadow along one shape: the gradient forms for plain boxes and ellipses when allowed.
void DrawShadowOn(juce::Graphics& ioGraphics, const ShadowEffect& inShadow,
                  const ShapeDescription& inShape, bool inAllowApproximation, float inZoom)
{
    // The shortcuts work from the shape's rectangle alone. Other kinds of shape, or a shadow with
    // approximation turned off, go through the full path.
    if (inAllowApproximation && inShape.mKind == ShapeDescription::kRectangle)
        inShadow.DrawRectangle(ioGraphics, inShape.mRectangle, inZoom);
    else if (inAllowApproximation && inShape.mKind == ShapeDescription::kEllipse)
        inShadow.DrawEllipse(ioGraphics, inShape.mRectangle, inZoom);
    else
        inShadow.Draw(ioGraphics, inShape.ToPath(), inZoom);
}

// inOther as the copying effect's own type; null, with a logged error, when it is another.
template <typename Fx>
Fx* CopyDestination(IComponentFX& inOther, std::string_view inClassName)
{
    // Casting the address gives null on a mismatch, where casting the reference would throw, so
    // callers test the result and leave the destination untouched.
    auto* other = dynamic_cast<Fx*>(&inOther);
    if (other == nullptr)
        TLOG_AT("gui", eLogError,
                "Trying to copy an " << inClassName << " into a component FX that is not a "
                                     << inClassName << ".");
    return other;
}
} // namespace

IComponentFX::IComponentFX(juce::Component& inTarget, int32_t inLayer)
    : mTarget(inTarget), mLayer(inLayer)
{
    mTarget.addComponentListener(this);
}

// Uses the target again, so the component has to outlive its effects.
IComponentFX::~IComponentFX() { mTarget.removeComponentListener(this); }

void IComponentFX::componentMovedOrResized(juce::Component&, bool inWasMoved, bool inWasResized)
{
    // The image was rendered for the old position and size, so either change makes it stale. With
    // caching off there is nothing to drop.
    if ((inWasMoved || inWasResized) && mUseCache)
        DropCache();
}

void IComponentFX::SetEnabled(bool inOn)
{
    // Only the step from off to on drops the image, so the first paint after it renders afresh.
    // Enabling an effect that is already on costs nothing.
    if (inOn && !mEnabled)
        DropCache();
    mEnabled = inOn;
}

void IComponentFX::SetUseCache(bool inOn)
{
    mUseCache = inOn;
    DropCache();
}

ADrawable* IComponentFX::GetTargetDrawable() const { return dynamic_cast<ADrawable*>(&mTarget); }

float IComponentFX::GetZoom() const
{
    const ADrawable* drawable = GetTargetDrawable();
    // A target that is not an ADrawable has no zoom of its own and counts as unscaled.
    return drawable != nullptr ? drawable->GetZoom() : 1.0f;
}

void IComponentFX::Paint(juce::Graphics& ioGraphics, juce::Rectangle<int> inArea)
{
    if (!mEnabled)
        return;
    if (!mUseCache)
    {
        DrawEffect(ioGraphics, inArea);
        return;
    }
    // A valid image is reused without comparing its size with inArea or looking at the shadow
    // settings. Whoever changes what the effect looks like must have the cache dropped.
    if (!mCache.isValid())
    {
        // No image can be made for an empty area. The cache stays invalid, so the next paint tries
        // again.
        if (inArea.isEmpty())
            return;
        mCache = juce::Image(juce::Image::ARGB, inArea.getWidth(), inArea.getHeight(), true);
        juce::Graphics cacheGraphics(mCache);
        // Shifts the drawing so that the corner of inArea falls on the image's first pixel. For an
        // area at (30, 20) the origin becomes (-30, -20), and drawImageAt below puts the image
        // back at (30, 20).
        cacheGraphics.setOrigin(-inArea.getPosition());
        DrawEffect(cacheGraphics, inArea);
    }
    ioGraphics.drawImageAt(mCache, inArea.getX(), inArea.getY());
}

juce::Rectangle<int> ComponentDropShadow::GetEffectBounds() const
{
    const float zoom = GetZoom();
    const juce::Rectangle<int> bounds = GetTarget().getBounds();
    // The shadow reaches d pixels beyond the shifted target on each side. With zoom 1.5, radius 10
    // and x offset 4, d is 15 and the shift is 6: a target at x 100 and 200 wide gives x 91 and
    // width 230. The lower limit of 0 matters when d is negative.
    const int d = juce::roundToInt(zoom * mShadow.mRadius);
    return {bounds.getX() + static_cast<int>(static_cast<float>(mShadow.mOffset.x) * zoom) - d,
            bounds.getY() + static_cast<int>(static_cast<float>(mShadow.mOffset.y) * zoom) - d,
            std::max(0, bounds.getWidth() + 2 * d), std::max(0, bounds.getHeight() + 2 * d)};
}

void ComponentDropShadow::DrawEffect(juce::Graphics& ioGraphics, juce::Rectangle<int>)
{
    if (const ADrawable* drawable = GetTargetDrawable())
        DrawShadowOn(ioGraphics, mShadow, drawable->GetShape(), mAllowApproximation, GetZoom());
}

void ComponentDropShadow::CopyToImpl(IComponentFX& inOther) const
{
    auto* other = CopyDestination<ComponentDropShadow>(inOther, "ComponentDropShadow");
    if (other == nullptr)
        return;
    other->mShadow = mShadow;
    other->mAllowApproximation = mAllowApproximation;
}

ComponentInnerShadow::ComponentInnerShadow(juce::Component& inTarget) : IComponentFX(inTarget, 1)
{
    // Marks the shadow as an inner one before any attributes are read or copied into it.
    mShadow.mInner = true;
}

juce::Rectangle<int> ComponentInnerShadow::GetEffectBounds() const
{
    return GetTarget().getBounds();
}

void ComponentInnerShadow::DrawEffect(juce::Graphics& ioGraphics, juce::Rectangle<int>)
{
    if (const ADrawable* drawable = GetTargetDrawable())
        DrawShadowOn(ioGraphics, mShadow, drawable->GetShapeInsideBorder(), mAllowApproximation,
                     GetZoom());
}

void ComponentInnerShadow::CopyToImpl(IComponentFX& inOther) const
{
    auto* other = CopyDestination<ComponentInnerShadow>(inOther, "ComponentInnerShadow");
    if (other == nullptr)
        return;
    other->mShadow = mShadow;
    other->mAllowApproximation = mAllowApproximation;
}

ComponentDualInnerShadow::ComponentDualInnerShadow(juce::Component& inTarget)
    : IComponentFX(inTarget, 1)
{
    mInnerShadow.mInner = true;
}

juce::Rectangle<int> ComponentDualInnerShadow::GetEffectBounds() const
{
    return GetTarget().getBounds();
}

void ComponentDualInnerShadow::DrawEffect(juce::Graphics& ioGraphics, juce::Rectangle<int>)
{
    const ADrawable* drawable = GetTargetDrawable();
    if (drawable == nullptr)
        return;
    const float zoom = GetZoom();
    // The two halves follow different outlines: the inner shadow starts at the outer shape, and
    // the border shadow, with mInner off, at the shape inside the border. The border shadow is
    // drawn second and lies on top where they overlap.
    DrawShadowOn(ioGraphics, mInnerShadow, drawable->GetShape(), mAllowApproximation, zoom);
    DrawShadowOn(ioGraphics, mBorderShadow, drawable->GetShapeInsideBorder(), mAllowApproximation,
                 zoom);
}

void ComponentDualInnerShadow::CopyToImpl(IComponentFX& inOther) const
{
    auto* other = CopyDestination<ComponentDualInnerShadow>(inOther, "ComponentDualInnerShadow");
    if (other == nullptr)
        return;
    // Both halves are copied separately, since they can be changed apart from each other after
    // loading.
    other->mBorderShadow = mBorderShadow;
    other->mInnerShadow = mInnerShadow;
    other->mAllowApproximation = mAllowApproximation;
}
} // namespace Talvesk::JuceTalveskLib
