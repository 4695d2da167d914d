/*
 * Draws one image at a time as a textured quad over the whole component, with a map from pixel
 * data to uploaded texture behind it. SetImageObject swaps the current image and can raise mDirty,
 * as LayoutChildren does. The next RenderOpenGL answers that flag by emptying the map, then finds
 * or uploads the current image's texture and draws it, so textures are created only while a
 * context is current.
 */
#include "jucetalvesklib/src/widgets/opengl/GLAnimatedImage.h"

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
using namespace juce::gl;

GLAnimatedImage::GLAnimatedImage(const std::string& inName) : UI::SmartComponent(inName) {}

GLAnimatedImage::~GLAnimatedImage() = default;

std::unique_ptr<UI::SmartComponent> GLAnimatedImage::Create(UI::WidgetRequest& ioRequest)
{
    return std::make_unique<GLAnimatedImage>(ioRequest.mTitle);
}

void GLAnimatedImage::SetImageObject(const juce::Image& inImage, bool inChanged)
{
    if (inChanged)
        mDirty = true;
    if (inImage.getPixelData() != mImage.getPixelData())
        mImage = inImage;
}

void GLAnimatedImage::LayoutChildren()
{
    UI::SmartComponent::LayoutChildren();
    mDirty = true;
}

void GLAnimatedImage::OpenGLContextClosing()
{
    mTextures.clear();
    UI::SmartComponent::OpenGLContextClosing();
}

void GLAnimatedImage::RenderOpenGL()
{
    if (juce::OpenGLContext::getCurrentContext() == nullptr || !mImage.isValid())
        return;
    if (mDirty)
    {
        mTextures.clear();
        mDirty = false;
    }
    const juce::ImagePixelData* key = mImage.getPixelData();
    auto found = mTextures.find(key);
    if (found == mTextures.end())
    {
        TextureHolder holder{mImage, std::make_unique<juce::OpenGLTexture>()};
        holder.mTexture->loadImage(mImage);
        ++mUploads;
        found = mTextures.emplace(key, std::move(holder)).first;
    }
    const juce::OpenGLTexture& texture = *found->second.mTexture;
    // An entry whose upload gave no texture id stays in the map, so it is not tried again until
    // the map is cleared.
    if (texture.getTextureID() == 0)
        return;
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawTextureQuad(texture.getTextureID(), {0, 0, getWidth(), getHeight()}, false, false);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
