#pragma once
// The rendering context that one built view shares with its components and drawables. The
// view owns it; drawables read the zoom, and the components that draw through OpenGL use the
// rest while the view's OpenGL context is current:
// - shader programs loaded from "shaders/<name>/vertex.glsl" and "fragment.glsl" in the
//   resources folders, compiled once per name. A program that fails to compile or link is
//   logged on "gui" once and remembered as failed: selecting it again uses the fixed pipeline
//   (program 0) without another compile;
// - an image of the view's component at the render scale that the frame is read back into; it
//   grows with the component and the scale and is never shrunk;
// - stacks of viewport and scissor rectangles for nested drawing; each pushed scissor is
//   clipped by the one below it, so a child never draws outside its ancestors.
// Nothing here locks: only the thread that holds the view's OpenGL context calls the OpenGL
// operations. Fixed-function drawing needs the toolkit's default (compatibility) context.
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace juce
{
class Component;
class OpenGLContext;
class OpenGLShaderProgram;
} // namespace juce

namespace Talvesk::JuceTalveskLib
{
class RenderContext
{
public:
    RenderContext();
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    // The view's zoom: drawables multiply their sizes by it.
    float mZoom = 1.0f;
    // The render scale, OpenGL pixels per logical pixel: the largest display scale of the
    // desktop, recorded when the view's OpenGL context is made.
    float mLargestDisplayScale = 1.0f;

    // The component whose size gives the image (the view's root).
    void SetComponent(juce::Component* inComponent) { mComponent = inComponent; }
    juce::Component* GetComponent() const { return mComponent; }
    // The component whose height places the OpenGL frame; none when the view does not render
    // through OpenGL.
    void SetRootComponent(juce::Component* inRoot) { mRootComponent = inRoot; }
    juce::Component* GetRootComponent() const { return mRootComponent; }
    void SetOpenGLContext(juce::OpenGLContext* inContext) { mOpenGLContext = inContext; }
    juce::OpenGLContext* GetOpenGLContext() const { return mOpenGLContext; }
    // Message thread. Where a GL-drawn component asks to be drawn again: its area in the root
    // component's coordinates. Without a requester the OpenGL context is asked a whole frame.
    using FrameRequester = std::function<void(juce::Rectangle<int>)>;
    void SetFrameRequester(FrameRequester inRequester) { mFrameRequester = std::move(inRequester); }
    void RequestFrame(juce::Rectangle<int> inRootArea) const;
    // The view's OpenGL background renderer, which draws first when the view is captured.
    void SetBackgroundRenderer(std::function<void()> inRenderer)
    {
        mBackgroundRenderer = std::move(inRenderer);
    }
    const std::function<void()>& GetBackgroundRenderer() const { return mBackgroundRenderer; }
    bool IsOpenGLNeeded() const { return mOpenGLNeeded; }
    void SetOpenGLNeeded(bool inNeeded) { mOpenGLNeeded = inNeeded; }

    // The transform of the drawing in progress; ApplyTransform appends inTransform to it.
    const juce::AffineTransform& GetTransform() const { return mTransform; }
    void ApplyTransform(const juce::AffineTransform& inTransform);

    // Makes the named program current; "common/Default" is the fixed pipeline. An empty name
    // or the current one does nothing.
    void SetShader(const std::string& inName);
    const std::string& GetCurrentShaderName() const { return mCurrentShaderName; }
    // Deletes the shader programs; call with the OpenGL context current (when it closes).
    void ReleaseOpenGLResources();
    // The full path of one stage file of a shader; empty when no resources folder holds it.
    static std::string GetShaderFilePath(const std::string& inName, const std::string& inFileName);

    // Sizes the image to the component at the render scale (only ever larger), or releases it
    // when OpenGL is not needed.
    void UpdateImageBuffer();
    // Copies the bound read frame buffer into the image, clipped to the frame buffer; what
    // lies outside it is left transparent. Row 0 of the image is the bottom of the frame.
    void ReadBackImage();
    const juce::Image& GetImage() const { return mImage; }

    // Pushes inRect (logical pixels) times the render scale on the viewport stack, and its
    // intersection with the enclosing scissor rectangle on the scissor stack; returns the
    // scaled rectangle.
    juce::Rectangle<int> PushViewport(juce::Rectangle<int> inRect);
    // Keeps the viewport and narrows the scissor to inPixels (OpenGL pixels, origin at the
    // bottom left): the drawing that follows stays inside it. Popped as a viewport.
    void PushClip(juce::Rectangle<int> inPixels);
    // Removes the top of both stacks.
    void PopViewport();
    // Enables the scissor test and applies both tops; nothing with empty stacks.
    void ApplyViewport() const;
    bool HasViewport() const { return !mViewports.empty(); }
    juce::Rectangle<int> GetViewportTop() const;
    juce::Rectangle<int> GetScissorTop() const;

private:
    // The program of a shader, null when it failed; compiled on the first request.
    juce::OpenGLShaderProgram* GetProgram(const std::string& inName);

    juce::Component* mComponent = nullptr;
    juce::Image mImage;
    std::unique_ptr<juce::Image::BitmapData> mPixels;
    std::deque<juce::Rectangle<int>> mScissors;
    std::deque<juce::Rectangle<int>> mViewports;
    std::string mCurrentShaderName;
    std::map<std::string, std::unique_ptr<juce::OpenGLShaderProgram>> mPrograms;
    bool mOpenGLNeeded = false;
    juce::Component* mRootComponent = nullptr;
    juce::OpenGLContext* mOpenGLContext = nullptr;
    juce::AffineTransform mTransform;
    std::function<void()> mBackgroundRenderer;
    FrameRequester mFrameRequester;
};
} // namespace Talvesk::JuceTalveskLib
