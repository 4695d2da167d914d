#pragma once
// A component whose whole content (its own painting and its children's) is kept in an OpenGL
// frame buffer and drawn as one textured quad in the editor's OpenGL frame. Repaint requests
// reach the frame buffer through the cached-image slot of the toolkit: each adds its rectangle
// to an invalid area, and the next frame repaints only that area (merged by the rectangle list,
// so overlapping requests are painted once). The toolkit's own painting of the component into
// its parent draws nothing.
//
// Threads: repaint requests come on the message thread; the frame buffer is updated on the
// render thread, and only while that thread holds the message-manager lock (the editor's frames
// do). A frame that does not hold it is skipped: waiting for the lock there could deadlock
// against a message thread that waits for the render thread.
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

class OpenGLRenderedSmartComponent : public UI::SmartComponent
{
public:
    class CachedTexture : public juce::CachedComponentImage
    {
    public:
        explicit CachedTexture(OpenGLRenderedSmartComponent& inOwner);
        ~CachedTexture() override;
        CachedTexture(const CachedTexture&) = delete;
        CachedTexture& operator=(const CachedTexture&) = delete;

        // The owner is seen only through its texture.
        void paint(juce::Graphics&) override {}
        bool invalidateAll() override;
        bool invalidate(const juce::Rectangle<int>& inArea) override;
        // Frees the frame buffer when a context is current here; otherwise it goes with this.
        void releaseResources() override;

        // Repaints the invalid area into the frame buffer; returns its texture id, 0 without a
        // frame buffer, -1 when no context is current, the frame buffer cannot be made or this
        // thread does not hold the message-manager lock (the invalid area then waits).
        int UpdateTexture(float inRenderScale);
        // A frame buffer of the owner's size times the scale; a new one invalidates everything.
        bool EnsureFrameBuffer(float inRenderScale, juce::OpenGLContext& ioContext);

        const juce::RectangleList<int>& GetInvalidArea() const { return mInvalidArea; }
        const juce::OpenGLFrameBuffer* GetFrameBuffer() const { return mFrameBuffer.get(); }

        // The smallest pixel rectangle holding inArea times inScale (edges rounded outwards).
        static juce::Rectangle<int> ScaleOutwards(juce::Rectangle<int> inArea, float inScale);

    private:
        void DeleteFrameBuffer();

        juce::RectangleList<int> mInvalidArea;
        OpenGLRenderedSmartComponent& mOwner;
        std::unique_ptr<juce::OpenGLFrameBuffer> mFrameBuffer;
    };

    explicit OpenGLRenderedSmartComponent(const std::string& inName);
    ~OpenGLRenderedSmartComponent() override;

    // "opengl-smartcomponent": a plain container; the builder reads its node as for any
    // component.
    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    bool NeedsOpenGLRendering() const override { return true; }
    void RenderOpenGL() override;
    void OpenGLContextCreated() override;
    void OpenGLContextClosing() override;
    // Does not raise the render context's OpenGL need by itself.
    void UpdateOpenGLNeed() override {}
    void LayoutChildren() override;
    // Snapshots paint this subtree in software: it holds no OpenGL content of its own.
    bool NeedsOpenGLRenderingInTree() const override { return false; }

    // Called with a fresh identity projection, restored afterwards.
    virtual void RenderOpenGLAfterTexture() {}
    virtual void RenderOpenGLBeforeTexture() {}

    // Installs inImage in the cached-image slot (deleting the previous one); the cached
    // texture is the installed image when it is one.
    void SetCachedTexture(juce::CachedComponentImage* inImage);
    CachedTexture* GetCachedTexture() const { return mCachedTexture; }

private:
    CachedTexture* mCachedTexture = nullptr;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
