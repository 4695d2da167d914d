/*
 * Keeps the painting of a component and its children in a frame buffer and draws it between two
 * hooks for subclasses. Repaint requests only collect rectangles in the component's own
 * coordinates; the next RenderOpenGL has UpdateTexture paint them at the display scale and empty
 * the list. The image lives from OpenGLContextCreated to OpenGLContextClosing. The toolkit's slot
 * owns it, and mCachedTexture is a plain pointer to the same object, so the two have to change
 * together.
 */
#include "jucetalvesklib/src/widgets/opengl/OpenGLRenderedSmartComponent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
using namespace juce::gl;

namespace
{
// Converting a double outside the int range is undefined, so the value is limited first: 3e9
// becomes 2147483647.
int ClampToInt(double inValue)
{
    constexpr double kLow = static_cast<double>(std::numeric_limits<int32_t>::min());
    constexpr double kHigh = static_cast<double>(std::numeric_limits<int32_t>::max());
    return static_cast<int>(std::clamp(inValue, kLow, kHigh));
}

bool HoldsMessageLock()
{
    const juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->currentThreadHasLockedMessageManager();
}
} // namespace

// ---- CachedTexture ---------------------------------------------------------------------------

OpenGLRenderedSmartComponent::CachedTexture::CachedTexture(OpenGLRenderedSmartComponent& inOwner)
    : mOwner(inOwner)
{
}

OpenGLRenderedSmartComponent::CachedTexture::~CachedTexture() = default;

bool OpenGLRenderedSmartComponent::CachedTexture::invalidateAll()
{
    mInvalidArea.clear();
    if (mOwner.getWidth() > 0 && mOwner.getHeight() > 0)
        mInvalidArea.add(mOwner.getLocalBounds());
    return true;
}

bool OpenGLRenderedSmartComponent::CachedTexture::invalidate(const juce::Rectangle<int>& inArea)
{
    mInvalidArea.add(inArea);
    return true;
}

void OpenGLRenderedSmartComponent::CachedTexture::releaseResources()
{
    if (mFrameBuffer != nullptr && juce::OpenGLContext::getCurrentContext() != nullptr)
        DeleteFrameBuffer();
}

void OpenGLRenderedSmartComponent::CachedTexture::DeleteFrameBuffer()
{
    if (mFrameBuffer != nullptr)
        mFrameBuffer->release();
    mFrameBuffer.reset();
}

juce::Rectangle<int> OpenGLRenderedSmartComponent::CachedTexture::ScaleOutwards(
    juce::Rectangle<int> inArea, float inScale)
{
    // Pixels covered only in part must be repainted too, or stale colour stays in them. At scale
    // 1.5 the span 1 to 4 covers 1.5 to 6.0 and becomes 1 to 6. The products are taken in double
    // because a float cannot hold every int above 16777216.
    const double s = static_cast<double>(inScale);
    const int left = ClampToInt(std::floor(static_cast<double>(inArea.getX()) * s));
    const int top = ClampToInt(std::floor(static_cast<double>(inArea.getY()) * s));
    const int right = ClampToInt(std::ceil(static_cast<double>(inArea.getRight()) * s));
    const int bottom = ClampToInt(std::ceil(static_cast<double>(inArea.getBottom()) * s));
    return juce::Rectangle<int>::leftTopRightBottom(left, top, right, bottom);
}

bool OpenGLRenderedSmartComponent::CachedTexture::EnsureFrameBuffer(float inRenderScale,
                                                                    juce::OpenGLContext& ioContext)
{
    const int width = static_cast<int>(static_cast<float>(mOwner.getWidth()) * inRenderScale);
    const int height = static_cast<int>(static_cast<float>(mOwner.getHeight()) * inRenderScale);
    if (mFrameBuffer != nullptr && mFrameBuffer->getWidth() == width &&
        mFrameBuffer->getHeight() == height)
        return true;
    // The old buffer goes before a new one is tried, so a failure leaves none and the next call
    // tries again.
    DeleteFrameBuffer();
    auto frameBuffer = std::make_unique<juce::OpenGLFrameBuffer>();
    if (width <= 0 || height <= 0 || !frameBuffer->initialise(ioContext, width, height) ||
        frameBuffer->getTextureID() == 0 || frameBuffer->getFrameBufferID() == 0)
    {
        if (frameBuffer->isValid())
            frameBuffer->release();
        return false;
    }
    mFrameBuffer = std::move(frameBuffer);
    invalidateAll();
    return true;
}

int OpenGLRenderedSmartComponent::CachedTexture::UpdateTexture(float inRenderScale)
{
    juce::OpenGLContext* context = juce::OpenGLContext::getCurrentContext();
    if (context == nullptr)
        return -1;
    // The invalid area and the component tree belong to the message thread.
    if (!HoldsMessageLock())
        return -1;
    // This has to come before the test of the invalid area, since a new buffer fills that area.
    if (!EnsureFrameBuffer(inRenderScale, *context))
        return -1;
    if (!mInvalidArea.isEmpty())
    {
        juce::RectangleList<int> scaled;
        for (const juce::Rectangle<int>& area : mInvalidArea)
            scaled.addWithoutMerging(ScaleOutwards(area, inRenderScale));
        const int frameWidth = mFrameBuffer->getWidth();
        const int frameHeight = mFrameBuffer->getHeight();

        // The attribute stacks do not cover the frame-buffer binding or the current program, so
        // both are read here and set again by hand.
        GLint previousFrameBuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFrameBuffer);
        GLint previousProgram = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
        // The toolkit's renderer changes blending, textures, buffers and attribute arrays: all of
        // it is put back for the drawing that follows in this frame.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);

        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glEnable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, mFrameBuffer->getFrameBufferID());
        // The scissor keeps the clear off pixels that are still valid. In a buffer 100 rows high,
        // an area at y 10 with height 20 starts at row 70.
        for (const juce::Rectangle<int>& area : scaled)
        {
            // Frame-buffer rows count from the bottom.
            glScissor(area.getX(), frameHeight - area.getY() - area.getHeight(), area.getWidth(),
                      area.getHeight());
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFrameBuffer));
        {
            // The block destroys the graphics context before the OpenGL state is put back, so any
            // state its destructor still changes is covered by the restore below.
            std::unique_ptr<juce::LowLevelGraphicsContext> low =
                juce::createOpenGLGraphicsContext(*context, mFrameBuffer->getFrameBufferID(),
                                                  frameWidth, frameHeight);
            juce::Graphics graphics(*low);
            // The rectangles are already in pixels, so the clip must be set before the scaling
            // transform; afterwards a scale of 2 would turn 20 to 40 into 40 to 80.
            graphics.reduceClipRegion(scaled);
            graphics.addTransform(juce::AffineTransform::scale(inRenderScale));
            // This paints the component directly and bypasses the cached image, whose own paint is
            // empty. The false keeps the component's alpha level in effect.
            mOwner.paintEntireComponent(graphics, false);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFrameBuffer));
        glUseProgram(static_cast<GLuint>(previousProgram));
        glPopClientAttrib();
        glPopAttrib();
        // The held lock keeps the message thread from adding rectangles between the painting and
        // this clear, so none of its requests is lost.
        mInvalidArea.clear();
    }
    return mFrameBuffer != nullptr ? static_cast<int>(mFrameBuffer->getTextureID()) : 0;
}

// ---- OpenGLRenderedSmartComponent --------------------------------------------------------------

OpenGLRenderedSmartComponent::OpenGLRenderedSmartComponent(const std::string& inName)
    : UI::SmartComponent(inName)
{
}

OpenGLRenderedSmartComponent::~OpenGLRenderedSmartComponent()
{
    // The slot deletes the image with the component; nothing may reach it meanwhile.
    mCachedTexture = nullptr;
}

std::unique_ptr<UI::SmartComponent> OpenGLRenderedSmartComponent::Create(UI::WidgetRequest& ioRequest)
{
    return std::make_unique<OpenGLRenderedSmartComponent>(ioRequest.mTitle);
}

void OpenGLRenderedSmartComponent::SetCachedTexture(juce::CachedComponentImage* inImage)
{
    // The toolkit repaints the component as it installs the image; the editor calls this on
    // its render thread only while the message thread stands still (holding the lock for the
    // frame, or waiting for the context to close).
    if (getCachedComponentImage() != inImage)
        setCachedComponentImage(inImage);
    // An image of another type, or none, gives null here, and RenderOpenGL then draws nothing.
    mCachedTexture = dynamic_cast<CachedTexture*>(getCachedComponentImage());
}

void OpenGLRenderedSmartComponent::OpenGLContextCreated()
{
    UI::SmartComponent::OpenGLContextCreated();
    SetCachedTexture(new CachedTexture(*this));
}

void OpenGLRenderedSmartComponent::OpenGLContextClosing()
{
    // The frame buffer has to go while its context is still current; the slot then deletes the
    // image, and the base class closes last.
    if (mCachedTexture != nullptr)
        mCachedTexture->releaseResources();
    SetCachedTexture(nullptr);
    UI::SmartComponent::OpenGLContextClosing();
}

void OpenGLRenderedSmartComponent::LayoutChildren()
{
    UI::SmartComponent::LayoutChildren();
    if (mCachedTexture != nullptr)
        mCachedTexture->invalidateAll();
}

void OpenGLRenderedSmartComponent::RenderOpenGL()
{
    if (mCachedTexture == nullptr)
        return;
    const auto inIdentityProjection = [](const auto& inHook) {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        inHook();
        // The hook may leave another matrix mode selected, and glPopMatrix acts on the current
        // one, so the projection is selected again before the pop.
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
    };
    inIdentityProjection([this] { RenderOpenGLBeforeTexture(); });

    glPushAttrib(GL_COLOR_BUFFER_BIT);
    RenderContext* context = GetRenderContext();
    const float scale = context != nullptr ? context->mLargestDisplayScale : 1.0f;
    const int texture = mCachedTexture->UpdateTexture(scale);
    // A result of -1 leaves the texture out of this frame, yet the second hook still runs.
    // Blending starts at GL_ONE because alpha is already multiplied in: white at half alpha is
    // stored as 0.5 and would shrink to 0.25 if multiplied again.
    if (texture >= 0)
    {
        // The texture holds premultiplied colours.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_BLEND);
        if (context != nullptr)
        {
            context->ApplyViewport();
            context->SetShader("common/Texture");
            GLint program = 0;
            glGetIntegerv(GL_CURRENT_PROGRAM, &program);
            if (program > 0)
                if (const GLint location =
                        glGetUniformLocation(static_cast<GLuint>(program), "texture0");
                    location >= 0)
                    glUniform1i(location, 0);
        }
        glColor4f(1.0f, 1.0f, 1.0f, 0.0f);
        DrawTextureQuad(static_cast<GLuint>(texture), {0, 0, getWidth(), getHeight()}, false, false);
        if (context != nullptr)
            context->SetShader("common/Default");
    }
    glPopAttrib();

    inIdentityProjection([this] { RenderOpenGLAfterTexture(); });
}
} // namespace Talvesk::JuceTalveskLib::Widgets
