#pragma once
// A page that can show its content as a picture blurred through OpenGL while it slides: the
// first blur step asks for a snapshot of the content, the next OpenGL frame takes it (under
// the message-manager lock the render pass holds) and hides the children, and every frame then
// draws the snapshot through the horizontal or vertical blur shader. EndBlur shows the children
// again and gives back the clicks.
//
// The blur fields are written on the message thread and read on the render thread: atomics.
#include <atomic>
#include <memory>
#include <string>

#include <juce_opengl/juce_opengl.h>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

class BlurableComponent : public UI::SmartComponent
{
public:
    enum Mode : int
    {
        kNone = 0,
        kHorizontal = 1,
        kVertical = 2,
    };
    // The blur strength per unit of eased slide movement, as a fraction of the page's size.
    static constexpr float kStrength = 0.04f;

    explicit BlurableComponent(const std::string& inName);
    ~BlurableComponent() override;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    // One slide step: inDelta is the change of the eased position (0..1) since the last step.
    void SetMotionBlur(float inDelta, bool inHorizontal);
    // The slide is over: clicks as before the blur, children visible, no blur.
    void EndBlur();

    void RefreshBufferedImage() override;
    void RenderOpenGL() override;
    void OpenGLContextClosing() override;
    bool NeedsOpenGLRendering() const override;

    int GetBlurMode() const { return mBlurMode.load(); }
    float GetBlurAmount() const { return mBlurAmount.load(); }
    bool IsSnapshotPending() const { return mSnapshotPending.load(); }
    bool IsTextureReady() const { return mTextureReady.load(); }
    const juce::Image& GetSnapshot() const { return mSnapshot; }
    // The texture's id on the render thread; 0 while none is loaded.
    juce::uint32 GetTextureId() const { return mSnapshotTexture.getTextureID(); }

private:
    // Takes the snapshot of the content and hides the children. Message thread, or under its lock.
    void TakeSnapshot();
    // The snapshot over the component's area, through the shader the caller selected.
    void DrawSnapshotQuad() const;

    std::atomic<int> mBlurMode{kNone};
    std::atomic<float> mBlurAmount{0.0f};
    std::atomic<bool> mSnapshotPending{false};
    std::atomic<bool> mTextureReady{false};
    juce::Image mSnapshot;
    juce::OpenGLTexture mSnapshotTexture;
    bool mSavedInterceptsClicks = true;
    bool mSavedAllowsChildClicks = true;
};

// The root into which the controller builds an engine slot's interface: its subtree is told of
// the OpenGL context even when it is attached after the context was created.
class BaseViewOpenGLAdapter : public UI::SmartComponent
{
public:
    using SmartComponent::SmartComponent;

    void RenderOpenGL() override;
    void OpenGLContextCreated() override;
    bool NeedsOpenGLRendering() const override { return true; }
    bool HasSeenContextCreated() const { return mContextCreatedSeen.load(); }

private:
    std::atomic<bool> mContextCreatedSeen{false};
};
} // namespace Talvesk::JuceTalveskLib::Widgets
