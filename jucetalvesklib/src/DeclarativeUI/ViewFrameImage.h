#pragma once
// The root view's software-painted layer while it renders through OpenGL.
//
// The toolkit draws its own component image over whatever the renderer drew, so an opaque panel
// would cover every GL-drawn widget inside it. While a context is attached the root view keeps
// this cached image instead: in the toolkit's pass the view paints nothing (its area stays
// transparent there), and each frame first draws the view's painted layer from a frame buffer of
// its own, then the GL-drawn widgets over it.
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <functional>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
// Owned by the component it is set on; message thread, read by the render thread only while it
// holds the message-manager lock.
class ViewPaintTracker : public juce::CachedComponentImage
{
public:
    explicit ViewPaintTracker(std::function<void()> inRequestFrame)
        : mRequestFrame(std::move(inRequestFrame))
    {
    }
    // The toolkit's pass: the layer is drawn by the renderer.
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override;
    bool invalidate(const juce::Rectangle<int>& inArea) override;
    // The layer's frame buffer belongs to ViewFrameLayer, released when the context closes.
    void releaseResources() override {}

    // The areas to paint again, in component coordinates, within inBounds; clears them.
    juce::RectangleList<int> TakeInvalid(juce::Rectangle<int> inBounds);

private:
    std::function<void()> mRequestFrame;
    juce::RectangleList<int> mInvalid;
    bool mAllInvalid = true;
};

// The frame buffer holding the painted layer. Render thread, context active.
class ViewFrameLayer
{
public:
    // Paints what inTracker reports (everything after a size change) and draws the layer over the
    // current viewport, which the toolkit set to inContextArea (pixels).
    void Render(juce::OpenGLContext& inContext, juce::Component& inView, ViewPaintTracker& inTracker,
                juce::Rectangle<int> inContextArea);
    void Release() { mFrameBuffer.release(); }
    bool IsValid() const { return mFrameBuffer.isValid(); }

private:
    juce::OpenGLFrameBuffer mFrameBuffer;
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
