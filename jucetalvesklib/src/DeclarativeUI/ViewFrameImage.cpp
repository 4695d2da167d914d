#include "jucetalvesklib/src/DeclarativeUI/ViewFrameImage.h"

#include <cmath>
#include <memory>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
bool ViewPaintTracker::invalidateAll()
{
    mAllInvalid = true;
    mInvalid.clear();
    if (mRequestFrame)
        mRequestFrame();
    // The toolkit's image of the ancestors needs nothing: the view's area is transparent there.
    return false;
}

bool ViewPaintTracker::invalidate(const juce::Rectangle<int>& inArea)
{
    if (!mAllInvalid)
        mInvalid.add(inArea);
    if (mRequestFrame)
        mRequestFrame();
    return false;
}

juce::RectangleList<int> ViewPaintTracker::TakeInvalid(juce::Rectangle<int> inBounds)
{
    juce::RectangleList<int> result;
    if (mAllInvalid)
        result.add(inBounds);
    else
    {
        result = mInvalid;
        result.clipTo(inBounds);
    }
    mAllInvalid = false;
    mInvalid.clear();
    return result;
}

void ViewFrameLayer::Render(juce::OpenGLContext& inContext, juce::Component& inView,
                            ViewPaintTracker& inTracker, juce::Rectangle<int> inContextArea)
{
    using namespace juce::gl;
    const float scale = static_cast<float>(inContext.getRenderingScale());
    const juce::Rectangle<int> bounds = inView.getLocalBounds();
    const int width = juce::roundToInt(static_cast<float>(bounds.getWidth()) * scale);
    const int height = juce::roundToInt(static_cast<float>(bounds.getHeight()) * scale);
    if (width <= 0 || height <= 0 || inContextArea.isEmpty())
        return;

    const bool fresh = !mFrameBuffer.isValid() || mFrameBuffer.getWidth() != width ||
                       mFrameBuffer.getHeight() != height;
    if (fresh && !mFrameBuffer.initialise(inContext, width, height))
        return;

    // A new frame buffer holds nothing yet: all of it is painted in this frame, no later one.
    juce::RectangleList<int> invalid = inTracker.TakeInvalid(bounds);
    if (fresh)
        invalid = juce::RectangleList<int>(bounds);
    if (!invalid.isEmpty())
    {
        const auto toPixels = juce::AffineTransform::scale(scale);
        juce::RectangleList<int> pixels;
        for (const juce::Rectangle<int>& area : invalid)
            pixels.add(area.toFloat().transformedBy(toPixels).getSmallestIntegerContainer());
        pixels.clipTo(juce::Rectangle<int>(width, height));

        // Painted areas start transparent: what the view leaves unpainted shows the GL background.
        mFrameBuffer.makeCurrentRenderingTarget();
        glEnable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        for (const juce::Rectangle<int>& area : pixels)
        {
            glScissor(area.getX(), height - area.getBottom(), area.getWidth(), area.getHeight());
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        mFrameBuffer.releaseAsRenderingTarget();
        {
            std::unique_ptr<juce::LowLevelGraphicsContext> low(
                juce::createOpenGLGraphicsContext(inContext, mFrameBuffer));
            low->clipToRectangleList(pixels);
            low->addTransform(toPixels);
            juce::Graphics graphics(*low);
            // Straight to the view's own painting: its cached image is this layer's tracker.
            inView.paintEntireComponent(graphics, false);
        }
        if (!inContext.isActive())
            inContext.makeActive();
    }

    inContext.extensions.glBindFramebuffer(GL_FRAMEBUFFER, inContext.getFrameBufferID());
    glViewport(0, 0, inContextArea.getWidth(), inContextArea.getHeight());
    inContext.extensions.glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, mFrameBuffer.getTextureID());
    const juce::Rectangle<int> target(juce::roundToInt(static_cast<float>(inView.getX()) * scale),
                                      juce::roundToInt(static_cast<float>(inView.getY()) * scale),
                                      width, height);
    inContext.copyTexture(target, target, inContextArea.getWidth(), inContextArea.getHeight(), false);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
