#pragma once
// An image that other code replaces frame by frame (the animation action hands it one frame of
// a film strip per tick), drawn in the editor's OpenGL frame as a texture. Each distinct image
// is uploaded once and then drawn from the cache, so a looping animation costs no uploads after
// its first round and no software repaint.
//
// The cache holds a reference to each image it keys: an image's pixel data cannot be freed and
// its address reused by another image while its texture is cached.
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

class GLAnimatedImage : public UI::SmartComponent
{
public:
    explicit GLAnimatedImage(const std::string& inName);
    ~GLAnimatedImage() override;

    // "glanimatedimage": no attributes of its own.
    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    // The image to show; inChanged drops every cached texture (the images' content changed).
    void SetImageObject(const juce::Image& inImage, bool inChanged);
    // The image hook the animation action drives: a new frame, content unchanged.
    void SetOverrideImage(const juce::Image& inImage) override { SetImageObject(inImage, false); }
    const juce::Image& GetImageObject() const { return mImage; }

    bool NeedsOpenGLRendering() const override { return true; }
    void LayoutChildren() override;
    void OpenGLContextClosing() override;
    void RenderOpenGL() override;

    // Render thread: the textures held, and how many were uploaded since creation.
    size_t GetCachedTextureCount() const { return mTextures.size(); }
    int GetUploadCount() const { return mUploads; }

private:
    struct TextureHolder
    {
        juce::Image mImage;
        std::unique_ptr<juce::OpenGLTexture> mTexture;
    };

    juce::Image mImage;
    std::unordered_map<const juce::ImagePixelData*, TextureHolder> mTextures;
    bool mDirty = false;
    int mUploads = 0;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
