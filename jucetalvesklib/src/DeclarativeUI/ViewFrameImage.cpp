#include "jucetalvesklib/src/DeclarativeUI/ViewFrameImage.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
using namespace juce::gl;

namespace
{
// An RGBA texture of the size given, uninitialised, sampled without filtering or wrapping.
void AllocateTexture(GLuint inTexture, int inWidth, int inHeight, GLenum inSourceFormat)
{
    glBindTexture(GL_TEXTURE_2D, inTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, inWidth, inHeight, 0, inSourceFormat, GL_UNSIGNED_BYTE,
                 nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// ARGB pixels in memory mapped for them alone: pages no painting touched cost nothing, and
// GiveBack returns the painted ones (they read as transparent again afterwards).
class PagedPixels final : public juce::ImagePixelData
{
public:
    PagedPixels(int inWidth, int inHeight)
        : juce::ImagePixelData(juce::Image::ARGB, inWidth, inHeight),
          mLineStride(4 * std::max(1, inWidth)),
          mBytes(static_cast<size_t>(mLineStride) * static_cast<size_t>(std::max(1, inHeight)))
    {
        void* pages = mmap(nullptr, mBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                           -1, 0);
        mPixels = pages == MAP_FAILED ? nullptr : static_cast<uint8_t*>(pages);
    }
    ~PagedPixels() override
    {
        if (mPixels != nullptr)
            munmap(mPixels, mBytes);
    }
    PagedPixels(const PagedPixels&) = delete;
    PagedPixels& operator=(const PagedPixels&) = delete;

    bool IsMapped() const { return mPixels != nullptr; }
    void GiveBack() { madvise(mPixels, mBytes, MADV_DONTNEED); }

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        sendDataChangeMessage();
        return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer>(juce::Image(*this));
    }
    void initialiseBitmapData(juce::Image::BitmapData& ioBitmap, int inX, int inY,
                              juce::Image::BitmapData::ReadWriteMode inMode) override
    {
        const size_t offset = static_cast<size_t>(inX) * 4u +
                              static_cast<size_t>(inY) * static_cast<size_t>(mLineStride);
        ioBitmap.data = mPixels + offset;
        ioBitmap.size = mBytes - offset;
        ioBitmap.pixelFormat = pixelFormat;
        ioBitmap.lineStride = mLineStride;
        ioBitmap.pixelStride = 4;
        if (inMode != juce::Image::BitmapData::readOnly)
            sendDataChangeMessage();
    }
    Ptr clone() override
    {
        juce::Image copy(juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
        const juce::Image::BitmapData target(copy, juce::Image::BitmapData::writeOnly);
        for (int row = 0; row < height; ++row)
            std::memcpy(target.getLinePointer(row),
                        mPixels + static_cast<size_t>(row) * static_cast<size_t>(mLineStride),
                        static_cast<size_t>(width) * 4u);
        return Ptr(copy.getPixelData());
    }
    std::unique_ptr<juce::ImageType> createType() const override
    {
        return std::make_unique<juce::SoftwareImageType>();
    }

private:
    const int mLineStride;
    const size_t mBytes;
    uint8_t* mPixels = nullptr;
};

// The layer's painting target: kept only while an update paints into it.
juce::Image MakePagedImage(int inWidth, int inHeight)
{
    juce::ImagePixelData::Ptr pixels(new PagedPixels(inWidth, inHeight));
    if (!static_cast<PagedPixels*>(pixels.get())->IsMapped())
        return juce::Image(juce::Image::ARGB, inWidth, inHeight, true, juce::SoftwareImageType());
    return juce::Image(std::move(pixels));
}
} // namespace

void ViewFrameLayer::PaintAreas(juce::Component& inView, juce::Image& ioImage,
                                const juce::RectangleList<int>& inPixels, float inScale)
{
    // Painted areas start transparent: what the view leaves unpainted shows the GL background.
    for (const juce::Rectangle<int>& area : inPixels)
        ioImage.clear(area);
    juce::Graphics graphics(ioImage);
    graphics.reduceClipRegion(inPixels);
    graphics.addTransform(juce::AffineTransform::scale(inScale));
    // Straight to the view's own painting: its cached image is this layer's tracker.
    inView.paintEntireComponent(graphics, false);
}

juce::Image ViewFrameLayer::PaintWhole(juce::Component& inView, float inScale)
{
    const int width = juce::roundToInt(static_cast<float>(inView.getWidth()) * inScale);
    const int height = juce::roundToInt(static_cast<float>(inView.getHeight()) * inScale);
    if (width <= 0 || height <= 0)
        return {};
    // Pages of its own: once the first frame took it, it goes back to the system whole.
    juce::Image image = MakePagedImage(width, height);
    PaintAreas(inView, image, juce::RectangleList<int>(juce::Rectangle<int>(width, height)),
               inScale);
    return image;
}

bool ViewPaintTracker::invalidateAll()
{
    mAllInvalid = true;
    mInvalid.clear();
    if (mDamaged)
        mDamaged(std::nullopt);
    // The toolkit's image of the ancestors needs nothing: the view's area is transparent there.
    return false;
}

bool ViewPaintTracker::invalidate(const juce::Rectangle<int>& inArea)
{
    if (inArea.isEmpty())
        return false;
    if (!mAllInvalid)
        mInvalid.add(inArea);
    if (mDamaged)
        mDamaged(inArea);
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

juce::RectangleList<int> ViewFrameLayer::Update(juce::Component& inView,
                                                ViewPaintTracker& inTracker, float inScale)
{
    const juce::Rectangle<int> bounds = inView.getLocalBounds();
    const int width = juce::roundToInt(static_cast<float>(bounds.getWidth()) * inScale);
    const int height = juce::roundToInt(static_cast<float>(bounds.getHeight()) * inScale);
    if (width <= 0 || height <= 0)
        return {};

    const bool fresh = mTexture == 0 || mImage.getWidth() != width || mImage.getHeight() != height;
    bool adopted = false;
    if (fresh)
    {
        adopted = mAdopted.getWidth() == width && mAdopted.getHeight() == height;
        mImage = adopted ? mAdopted : MakePagedImage(width, height);
        if (mTexture == 0)
            glGenTextures(1, &mTexture);
        AllocateTexture(mTexture, width, height, GL_BGRA);
    }
    mAdopted = juce::Image();

    // A new layer holds nothing yet: all of it is painted in this frame, no later one; an
    // adopted one only what changed since it was painted, and all of it goes to the texture.
    juce::RectangleList<int> invalid = inTracker.TakeInvalid(bounds);
    if (fresh && !adopted)
        invalid = juce::RectangleList<int>(bounds);
    if (invalid.isEmpty() && !adopted)
        return invalid;

    const auto toPixels = juce::AffineTransform::scale(inScale);
    juce::RectangleList<int> pixels;
    for (const juce::Rectangle<int>& area : invalid)
        pixels.add(area.toFloat().transformedBy(toPixels).getSmallestIntegerContainer());
    pixels.clipTo(juce::Rectangle<int>(width, height));

    // The software renderer draws the scaled components' edges a shade off along the right edge
    // of a clip: a margin around each area is painted too, and only the areas go to the texture.
    juce::RectangleList<int> painted;
    for (const juce::Rectangle<int>& area : pixels)
        painted.add(area.expanded(kPaintMargin));
    painted.clipTo(juce::Rectangle<int>(width, height));

    if (!painted.isEmpty())
        PaintAreas(inView, mImage, painted, inScale);
    if (adopted)
    {
        pixels = juce::RectangleList<int>(juce::Rectangle<int>(width, height));
        invalid = juce::RectangleList<int>(bounds);
    }

    // Only the painted rows and columns travel to the texture (row 0 is the image's top).
    {
        const juce::Image::BitmapData data(mImage, juce::Image::BitmapData::readOnly);
        glBindTexture(GL_TEXTURE_2D, mTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, data.lineStride / data.pixelStride);
        for (const juce::Rectangle<int>& area : pixels)
            glTexSubImage2D(GL_TEXTURE_2D, 0, area.getX(), area.getY(), area.getWidth(),
                            area.getHeight(), GL_BGRA, GL_UNSIGNED_BYTE,
                            data.getPixelPointer(area.getX(), area.getY()));
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // Small updates follow each other at the frame rate (a knob the host turns): their pages go
    // back now and then rather than faulted in again at every frame.
    const bool whole = invalid.getBounds() == bounds;
    if (whole || ++mUpdatesKept >= kUpdatesKept)
    {
        mUpdatesKept = 0;
        GiveBackPaintedPages();
    }
    return invalid;
}

void ViewFrameLayer::GiveBackPaintedPages()
{
    // The texture holds the layer now, and a later update clears what it paints before
    // painting it, so the painted pixels are not needed again: the memory goes back. A layer
    // painted ahead may still be the window's picture: this one paints into pages of its own.
    if (mImage.getPixelData()->getReferenceCount() == 1)
        if (auto* paged = dynamic_cast<PagedPixels*>(mImage.getPixelData()))
        {
            paged->GiveBack();
            return;
        }
    mImage = MakePagedImage(mImage.getWidth(), mImage.getHeight());
}

void ViewFrameLayer::Draw(juce::OpenGLContext& inContext, juce::Rectangle<int> inTarget,
                          juce::Point<int> inAt, juce::Rectangle<int> inTargetSize) const
{
    if (mTexture == 0)
        return;
    const juce::Rectangle<int> layer(inAt.x, inAt.y, mImage.getWidth(), mImage.getHeight());
    const juce::Rectangle<int> target = inTarget.getIntersection(layer);
    if (target.isEmpty())
        return;
    glViewport(0, 0, inTargetSize.getWidth(), inTargetSize.getHeight());
    inContext.extensions.glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    // The image's top row is the texture's first.
    inContext.copyTexture(target, layer, inTargetSize.getWidth(), inTargetSize.getHeight(), true);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

void ViewFrameLayer::Release()
{
    if (mTexture != 0)
        glDeleteTextures(1, &mTexture);
    mTexture = 0;
    mImage = juce::Image();
}

bool ViewScene::BindForDrawing(int inWidth, int inHeight, bool& outFresh)
{
    outFresh = false;
    if (inWidth <= 0 || inHeight <= 0)
        return false;
    if (mFrameBuffer == 0 || mWidth != inWidth || mHeight != inHeight)
    {
        Release();
        glGenTextures(1, &mTexture);
        AllocateTexture(mTexture, inWidth, inHeight, GL_RGBA);
        glGenRenderbuffers(1, &mDepthStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, mDepthStencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, inWidth, inHeight);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &mFrameBuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, mFrameBuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mTexture, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  mDepthStencil);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        {
            Release();
            return false;
        }
        mWidth = inWidth;
        mHeight = inHeight;
        outFresh = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, mFrameBuffer);
    return true;
}

void ViewScene::Present(juce::OpenGLContext& inContext,
                        const juce::RectangleList<int>* inAreas) const
{
    const GLuint screen = inContext.getFrameBufferID();
    if (mFrameBuffer == 0)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, screen);
        return;
    }
    glDisable(GL_SCISSOR_TEST);
    // A copy, not a blend: the scene is the whole frame.
    if (glBlitFramebuffer != nullptr)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, mFrameBuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screen);
        const auto copy = [this](const juce::Rectangle<int>& inArea)
        {
            const int x0 = inArea.getX();
            const int y0 = mHeight - inArea.getBottom();
            const int x1 = inArea.getRight();
            const int y1 = mHeight - inArea.getY();
            glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        };
        if (inAreas == nullptr)
            copy(juce::Rectangle<int>(mWidth, mHeight));
        else
            for (const juce::Rectangle<int>& area : *inAreas)
                copy(area.getIntersection(juce::Rectangle<int>(mWidth, mHeight)));
        glBindFramebuffer(GL_FRAMEBUFFER, screen);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, screen);
    glViewport(0, 0, mWidth, mHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    inContext.extensions.glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    const juce::Rectangle<int> all(mWidth, mHeight);
    inContext.copyTexture(all, all, mWidth, mHeight, false);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

void ViewScene::Release()
{
    if (mFrameBuffer != 0)
        glDeleteFramebuffers(1, &mFrameBuffer);
    if (mDepthStencil != 0)
        glDeleteRenderbuffers(1, &mDepthStencil);
    if (mTexture != 0)
        glDeleteTextures(1, &mTexture);
    mFrameBuffer = 0;
    mDepthStencil = 0;
    mTexture = 0;
    mWidth = 0;
    mHeight = 0;
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
