// How a SmartComponent paints: the effect stages around its own drawing, the overlays, the
// area it paints beyond its bounds, its children's clip path, the buffered mode and the
// OpenGL path through the view's render context. The toolkit hooks that the design assumes are
// reached as SmartComponent.h describes.
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <utility>

#include "jucetalvesklib/src/graphics/TalveskImageManager.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
using namespace juce::gl;

namespace
{
constexpr juce::uint32 kNoColour = 0x00FFFFFFu;
constexpr juce::uint32 kHighlightFill = 0x33FF0000u;
constexpr juce::uint32 kHighlightOutline = 0xFFFF0000u;
constexpr float kOverChildrenThickness = 3.0f;

// Colour blending over what is there; alpha accumulates towards opaque.
void EnableBlending()
{
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
}

// Maps a point of inFrom's coordinates into inTo's, rotations and scales included.
juce::AffineTransform TransformBetween(const juce::Component& inFrom, const juce::Component& inTo)
{
    const juce::Point<float> origin = inTo.getLocalPoint(&inFrom, juce::Point<float>(0.0f, 0.0f));
    const juce::Point<float> xAxis = inTo.getLocalPoint(&inFrom, juce::Point<float>(1.0f, 0.0f));
    const juce::Point<float> yAxis = inTo.getLocalPoint(&inFrom, juce::Point<float>(0.0f, 1.0f));
    return {xAxis.x - origin.x, yAxis.x - origin.x, origin.x,
            xAxis.y - origin.y, yAxis.y - origin.y, origin.y};
}

// Runs inWork with the view's OpenGL context current: at once when it is current here, else
// on its render thread, waiting for it (never made current on a second thread while the render
// thread may hold it). False when the context cannot run work.
bool RunWithContext(juce::OpenGLContext& ioContext, const std::function<void()>& inWork)
{
    if (ioContext.isActive())
    {
        inWork();
        return true;
    }
    if (!ioContext.isAttached())
        return false;
    ioContext.executeOnGLThread([&inWork](juce::OpenGLContext&) { inWork(); }, true);
    return true;
}
} // namespace

// ---- drawables -------------------------------------------------------------------------------

void SmartComponent::SetRenderContext(RenderContext* inContext)
{
    ADrawable::SetRenderContext(inContext);
    for (IDrawable* drawable : mExtraDrawables)
        if (drawable != nullptr)
            drawable->SetRenderContext(inContext);
}

namespace
{
thread_local int tOffScreenBuilds = 0;
} // namespace

SmartComponent::OffScreenBuild::OffScreenBuild() { ++tOffScreenBuilds; }
SmartComponent::OffScreenBuild::~OffScreenBuild() { --tOffScreenBuilds; }

void SmartComponent::OnDrawableChanged(IDrawable& inDrawable)
{
    if (tOffScreenBuilds > 0)
        return;
    ADrawable& current = GetCurrentDrawable();
    const bool shown = &inDrawable == &current || current.IsOwnPart(inDrawable) ||
                       std::find(mExtraDrawables.begin(), mExtraDrawables.end(), &inDrawable) !=
                           mExtraDrawables.end();
    if (shown)
        repaint(inDrawable.GetBounds().getSmallestIntegerContainer());
}

ADrawable& SmartComponent::GetCurrentDrawable()
{
    if (!isEnabled())
        return DisabledLook();
    if (IsHovered())
        return HoverLook();
    return *this;
}

std::string SmartComponent::GetCurrentBackgroundImageRole() const
{
    if (!isEnabled() && HasImage("disable-bg-image"))
        return "disable-bg-image";
    if (IsHovered() && HasImage("bg-image-hover"))
        return "bg-image-hover";
    return "bg-image";
}

// ---- painting areas --------------------------------------------------------------------------

juce::Rectangle<int> SmartComponent::GetPaintingBounds() const
{
    juce::Rectangle<int> bounds = getBounds();
    const juce::Rectangle<double>& extended = mExtendedPaintingBounds;
    if (extended.getWidth() > 0.0 && extended.getHeight() > 0.0)
    {
        const double width = getWidth();
        const double height = getHeight();
        bounds = {getX() + static_cast<int>(width * extended.getX()),
                  getY() + static_cast<int>(height * extended.getY()),
                  static_cast<int>(width * extended.getWidth()),
                  static_cast<int>(height * extended.getHeight())};
    }
    if (mEffects != nullptr && !mEffects->GetEffects().empty())
    {
        const juce::Rectangle<int> effects = mEffects->GetEffectsBounds();
        if (!effects.isEmpty())
            return effects.getUnion(bounds);
    }
    return bounds;
}

std::optional<juce::Path> SmartComponent::GetChildrenClipPath() const
{
    if (!mClipChildren)
        return std::nullopt;
    return (mClipInsideBorders ? GetShapeInsideBorder() : GetShape()).ToPath();
}

bool SmartComponent::HasExcludedRegion() const
{
    return mExcludedRegion.getWidth() > 0.0f && mExcludedRegion.getHeight() > 0.0f;
}

juce::Rectangle<int> SmartComponent::GetExcludedArea() const
{
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    return {static_cast<int>(width * mExcludedRegion.getX()),
            static_cast<int>(height * mExcludedRegion.getY()),
            static_cast<int>(width * mExcludedRegion.getWidth()),
            static_cast<int>(height * mExcludedRegion.getHeight())};
}

void SmartComponent::ClipToAncestorPaths(juce::Graphics& ioGraphics) const
{
    for (const juce::Component* ancestor = getParentComponent(); ancestor != nullptr;
         ancestor = ancestor->getParentComponent())
        if (const auto* smart = dynamic_cast<const SmartComponent*>(ancestor))
            if (const std::optional<juce::Path> path = smart->GetChildrenClipPath())
                ioGraphics.reduceClipRegion(*path, TransformBetween(*ancestor, *this));
}

void SmartComponent::UpdateChildrenPaintingClip()
{
    for (juce::Component* child : getChildren())
        if (auto* smart = dynamic_cast<SmartComponent*>(child))
            smart->setPaintingIsUnclipped(
                !smart->getBounds().contains(smart->GetPaintingBounds()));
}

void SmartComponent::RefreshAncestorBuffered()
{
    if (const auto* ancestor = findParentComponentOfClass<SmartComponent>())
        mAncestorBuffered = ancestor->IsPaintedIntoBuffer();
}

void SmartComponent::RepaintPaintingBounds()
{
    repaint();
    juce::Component* parent = getParentComponent();
    const juce::Rectangle<int> painting = GetPaintingBounds();
    if (parent != nullptr && !getBounds().contains(painting))
        parent->repaint(painting.getUnion(getBounds()));
}

void SmartComponent::RepaintPaintingOverflow()
{
    juce::Component* parent = getParentComponent();
    if (parent == nullptr)
        return;
    const juce::Rectangle<int> painting = GetPaintingBounds();
    if (!getBounds().contains(painting))
        parent->repaint(painting);
    if (!mLastPaintingBounds.isEmpty() && !getBounds().contains(mLastPaintingBounds))
        parent->repaint(mLastPaintingBounds);
}

// ---- toolkit painting ------------------------------------------------------------------------

void SmartComponent::paint(juce::Graphics& ioGraphics)
{
    // Before the toolkit paints the children, which it clips to their bounds unless told.
    UpdateChildrenPaintingClip();
    if (mBuffered && mBufferStale)
        RefreshBufferedImage();
    const juce::Rectangle<int> painting = GetPaintingBounds();
    mLastPaintingBounds = painting;
    const juce::Rectangle<int> area = painting - getPosition();
    juce::Graphics::ScopedSaveState state(ioGraphics);
    if (isPaintingUnclipped())
        ioGraphics.reduceClipRegion(area);
    ClipToAncestorPaths(ioGraphics);
    if (HasExcludedRegion())
        ioGraphics.excludeClipRegion(GetExcludedArea());
    RefreshAncestorBuffered();
    if (mBuffered)
    {
        ioGraphics.drawImage(mBufferedImage, getLocalBounds().toFloat());
        return;
    }
    if (mAncestorBuffered)
        return;
    mBufferedImage = juce::Image();
    if (mEffects != nullptr)
        mEffects->PaintLayer(ioGraphics, 0, area);
    PrepareDraw();
    Draw(ioGraphics);
    if (mEffects != nullptr)
        mEffects->PaintLayer(ioGraphics, 1, area);
}

void SmartComponent::paintOverChildren(juce::Graphics& ioGraphics)
{
    if (mBuffered)
        return;
    const juce::Rectangle<int> area = GetPaintingBounds() - getPosition();
    juce::Graphics::ScopedSaveState state(ioGraphics);
    if (isPaintingUnclipped())
        ioGraphics.reduceClipRegion(area);
    ClipToAncestorPaths(ioGraphics);
    {
        juce::Graphics::ScopedSaveState excluded(ioGraphics);
        if (HasExcludedRegion())
            ioGraphics.excludeClipRegion(GetExcludedArea());
        if (!mAncestorBuffered)
            DrawOverChildren(ioGraphics);
    }
    if (mEffects != nullptr && !mAncestorBuffered)
        mEffects->PaintLayer(ioGraphics, 2, area);
}

void SmartComponent::Draw(juce::Graphics& ioGraphics)
{
    const int width = getWidth();
    const int height = getHeight();
    if (mOverrideImage.isValid())
    {
        ioGraphics.drawImage(mOverrideImage, juce::Rectangle<float>(0.0f, 0.0f,
                                                                    static_cast<float>(width),
                                                                    static_cast<float>(height)));
        return;
    }
    ADrawable& drawable = GetCurrentDrawable();
    drawable.DrawBackground(ioGraphics);

    const float marginX = 2.0f * GetScaleFactor() * mBackgroundImageMarginX;
    const float marginY = 2.0f * GetScaleFactor() * mBackgroundImageMarginY;
    const juce::Rectangle<float> imageArea(
        marginX, marginY, std::max(0.0f, static_cast<float>(width) - 2.0f * marginX),
        std::max(0.0f, static_cast<float>(height) - 2.0f * marginY));
    const bool rounded = drawable.GetRoundedCorners() != 0 && drawable.GetCornerSize() > 0.0f;
    const std::string role = GetCurrentBackgroundImageRole();
    const std::string path = GetImagePath(role);
    if (path.size() > 3 && path.ends_with(".svg"))
    {
        const juce::Colour colour = std::as_const(drawable).GetTextDrawable().GetTextColour();
        if (juce::Drawable* svg = TalveskImageManager::GetInstance()->GetDrawable(path))
        {
            ioGraphics.setColour(colour);
            svg->replaceColour(juce::Colours::black, colour);
            svg->drawWithin(ioGraphics, imageArea, juce::RectanglePlacement::centred, 1.0f);
            svg->replaceColour(colour, juce::Colours::black);
        }
    }
    else if (const juce::Image image = GetImage(role); image.isValid())
    {
        juce::Graphics::ScopedSaveState state(ioGraphics);
        if (mBackgroundImageCorners && rounded)
            ioGraphics.reduceClipRegion(drawable.GetShape().ToPath());
        ioGraphics.drawImage(image, imageArea);
    }

    if (mBackgroundNoise)
        if (const juce::Image noise = GetImage("bg-noise-texture"); noise.isValid())
        {
            juce::Graphics::ScopedSaveState state(ioGraphics);
            if (rounded)
                ioGraphics.reduceClipRegion(drawable.GetShape().ToPath());
            ioGraphics.setTiledImageFill(noise, 0, 0, mNoiseOpacity);
            ioGraphics.fillRect(0, 0, width, height);
        }

    drawable.DrawBorder(ioGraphics);
    if ((mDebugFlags & 1) != 0 && getName() != "RootWindow")
    {
        ioGraphics.drawRect(0, 0, width, height, 1);
        ioGraphics.drawText(getName(), 0, 0, width, height, juce::Justification::centred);
    }
    drawable.DrawText(ioGraphics);
    for (IDrawable* extra : mExtraDrawables)
        if (extra != nullptr)
            extra->Draw(ioGraphics);
    drawable.DrawForeground(ioGraphics);
}

void SmartComponent::DrawDisabledOverlay(juce::Graphics& ioGraphics)
{
    if (!isEnabled() && mDisabledColour != kNoColour)
        FillShapeWithColour(ioGraphics, juce::Colour(mDisabledColour));
}

void SmartComponent::DrawOverChildren(juce::Graphics& ioGraphics)
{
    if (mHighlight)
    {
        FillShapeWithColour(ioGraphics, juce::Colour(kHighlightFill));
        DrawBorderWith(ioGraphics, juce::Colour(kHighlightOutline), kOverChildrenThickness, {});
    }
    if (mOutline)
    {
        const juce::Colour background = std::as_const(*this).GetBackground().GetColour();
        DrawBorderWith(ioGraphics,
                       background.getAlpha() == 0 ? juce::Colours::yellow : background.contrasting(),
                       kOverChildrenThickness, {});
    }
}

// ---- buffered image and capture --------------------------------------------------------------

void SmartComponent::SetBuffered(bool inBuffered)
{
    mBuffered = inBuffered;
    mBufferStale = inBuffered;
    if (!inBuffered)
        mBufferedImage = juce::Image();
    RepaintPaintingBounds();
}

void SmartComponent::RefreshBufferedImage()
{
    if (mBuffered && mBufferStale)
    {
        mBuffered = false;
        const juce::Image image = CaptureImage();
        mBufferedImage = image;
        mBuffered = true;
        mBufferStale = false;
        return;
    }
    for (juce::Component* child : getChildren())
        if (auto* smart = dynamic_cast<SmartComponent*>(child); smart != nullptr && child->isVisible())
            smart->RefreshBufferedImage();
}

bool SmartComponent::CanRenderOpenGLStep(bool inBackground) const
{
    const RenderContext* context = GetRenderContext();
    if (context == nullptr || context->GetOpenGLContext() == nullptr ||
        !context->IsOpenGLNeeded() || !NeedsOpenGLRenderingInTree())
        return false;
    return !inBackground ||
           (context->GetRootComponent() == this && context->GetBackgroundRenderer() != nullptr);
}

void SmartComponent::RenderOpenGLStep(bool inBackground, juce::Graphics& ioGraphics)
{
    RenderContext& context = *GetRenderContext();
    const int width = getWidth();
    const int height = getHeight();
    const bool ran = RunWithContext(*context.GetOpenGLContext(), [&] {
        context.PushViewport({0, 0, width, height});
        context.ApplyViewport();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        EnableBlending();
        if (inBackground)
            context.GetBackgroundRenderer()();
        else if (isVisible())
        {
            const juce::Component* root = context.GetRootComponent();
            const int rootHeight = root != nullptr ? root->getHeight() : height;
            RenderOpenGLTree({0, std::max(0, rootHeight - height)});
        }
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        context.UpdateImageBuffer();
        context.ReadBackImage();
        context.PopViewport();
    });
    const juce::Rectangle<int> clip = ioGraphics.getClipBounds();
    if (!ran || clip.isEmpty() || !context.GetImage().isValid())
        return;
    juce::Rectangle<int> area = clip;
    if (area.getY() < 1)
        area.setY(0);
    const juce::Image part = context.GetImage().getClippedImage(area);
    ioGraphics.drawImageTransformed(
        part, juce::AffineTransform(1.0f, 0.0f, 0.0f, 0.0f, -1.0f,
                                    static_cast<float>(area.getHeight())));
}

juce::Image SmartComponent::CaptureImage()
{
    const juce::Displays::Display* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForPoint(
            localPointToGlobal(juce::Point<int>()));
    if (display == nullptr)
        return {};
    const juce::Image snapshot =
        createComponentSnapshot(getLocalBounds(), true, static_cast<float>(display->scale));
    if (!snapshot.isValid())
        return {};
    juce::Image image(juce::Image::ARGB, snapshot.getWidth(), snapshot.getHeight(), true);
    juce::Graphics graphics(image);
    if (CanRenderOpenGLStep(true))
        RenderOpenGLStep(true, graphics);
    graphics.drawImageAt(snapshot, 0, 0);
    if (CanRenderOpenGLStep(false))
        RenderOpenGLStep(false, graphics);
    return image;
}

// ---- OpenGL ----------------------------------------------------------------------------------

void SmartComponent::SetupRenderContext()
{
    if (auto* ancestor = findParentComponentOfClass<SmartComponent>())
    {
        SetRenderContext(ancestor->GetRenderContext());
        UpdateOpenGLNeed();
    }
}

void SmartComponent::UpdateOpenGLNeed()
{
    if (RenderContext* own = GetOwnRenderContext())
        own->SetOpenGLNeeded(own->IsOpenGLNeeded() || NeedsOpenGLRendering());
}

bool SmartComponent::NeedsOpenGLRenderingInTree() const
{
    if (NeedsOpenGLRendering())
        return true;
    for (const ChildRecord& record : mChildren)
        if (record.mChild != nullptr && record.mChild->isVisible() &&
            record.mChild->NeedsOpenGLRenderingInTree())
            return true;
    return false;
}

void SmartComponent::OpenGLContextCreated()
{
    for (juce::Component* child : getChildren())
        if (auto* smart = dynamic_cast<SmartComponent*>(child))
            smart->OpenGLContextCreated();
}

void SmartComponent::OpenGLContextClosing()
{
    for (juce::Component* child : getChildren())
        if (auto* smart = dynamic_cast<SmartComponent*>(child))
            smart->OpenGLContextClosing();
}

void SmartComponent::RenderOpenGLTree(juce::Point<int> inOffset)
{
    RefreshAncestorBuffered();
    RenderContext* context = GetOwnRenderContext();
    if (mBuffered || mAncestorBuffered || context == nullptr)
        return;
    if (NeedsOpenGLRendering())
        RenderOpenGL();
    const juce::Component* root = context->GetRootComponent();
    if (root == nullptr)
    {
        for (juce::Component* child : getChildren())
            if (auto* smart = dynamic_cast<SmartComponent*>(child); smart != nullptr && child->isVisible())
                smart->RenderOpenGLTree(inOffset + child->getPosition());
        return;
    }
    const int rootHeight = root->getHeight();
    for (juce::Component* child : getChildren())
    {
        auto* smart = dynamic_cast<SmartComponent*>(child);
        if (smart == nullptr || !child->isVisible())
            continue;
        juce::Rectangle<float> placed = child->getBounds().toFloat();
        if (child->isTransformed())
            placed = placed.transformedBy(child->getTransform());
        const juce::Rectangle<int> r =
            placed.transformedBy(context->GetTransform()).toNearestInt();
        context->PushViewport({r.getX() + inOffset.x,
                               rootHeight - (r.getY() + inOffset.y) - r.getHeight(), r.getWidth(),
                               r.getHeight()});
        juce::AffineTransform transform = child->getTransform();
        const bool transformed = !transform.isIdentity();
        const bool rotated = transformed && smart->GetRotation() != 0.0f;
        if (transformed)
        {
            if (!rotated)
                transform = transform.withAbsoluteTranslation(0.0f, 0.0f);
            else
            {
                const float halfWidth = static_cast<float>(r.getWidth()) / 2.0f;
                const float halfHeight = static_cast<float>(r.getHeight()) / 2.0f;
                glMatrixMode(GL_MODELVIEW);
                glPushMatrix();
                glTranslatef(halfWidth, halfHeight, 0.0f);
                glRotatef(-smart->GetRotation(), 0.0f, 0.0f, 1.0f);
                glTranslatef(transform.getTranslationX() - halfWidth,
                             transform.getTranslationY() - halfHeight, 0.0f);
            }
            context->ApplyTransform(transform);
        }
        const juce::Rectangle<int> scissor = context->GetScissorTop();
        if (scissor.getWidth() > 0 && scissor.getHeight() > 0)
        {
            if (smart->NeedsOpenGLRendering())
            {
                context->ApplyViewport();
                glEnable(GL_LINE_SMOOTH);
                glMatrixMode(GL_PROJECTION);
                EnableBlending();
                glLoadIdentity();
            }
            smart->RenderOpenGLTree({inOffset.x + r.getX(), inOffset.y + r.getY()});
        }
        if (transformed)
        {
            if (rotated)
            {
                glMatrixMode(GL_MODELVIEW);
                glPopMatrix();
            }
            context->ApplyTransform(transform.inverted());
        }
        context->PopViewport();
        if (smart->NeedsOpenGLRendering() && context->HasViewport())
            context->ApplyViewport();
    }
    const juce::Colour overlay(mOpenGLOverlayColour);
    if (overlay.getAlpha() != 0)
    {
        const float width = static_cast<float>(getWidth());
        const float height = static_cast<float>(getHeight());
        context->ApplyViewport();
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0.0, static_cast<double>(width), 0.0, static_cast<double>(height), -1.0, 1.0);
        EnableBlending();
        glColor4f(overlay.getFloatRed(), overlay.getFloatGreen(), overlay.getFloatBlue(),
                  overlay.getFloatAlpha());
        glRectf(0.0f, 0.0f, width, height);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
    }
}

void SmartComponent::TriggerOpenGLRepaint()
{
    const RenderContext* context = GetRenderContext();
    if (context == nullptr || context->GetOpenGLContext() == nullptr || !isVisible() ||
        !isShowing())
        return;
    // Only this component's area is drawn again in the next frame.
    juce::Component* root = context->GetRootComponent();
    juce::Rectangle<int> area = getLocalBounds();
    if (root != nullptr && root != this)
        area = root->getLocalArea(this, area);
    context->RequestFrame(area);
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
