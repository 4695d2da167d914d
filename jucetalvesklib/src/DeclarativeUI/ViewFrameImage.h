#pragma once
// The root view's frame while it renders through OpenGL: its software-painted layer and the
// composed scene.
//
// The toolkit draws its own component image over whatever the renderer drew, so an opaque panel
// would cover every GL-drawn widget inside it. While a context is attached the root view keeps
// a tracker as its cached image instead: in the toolkit's pass the view paints nothing (its area
// stays transparent there), and its painted layer lives in a frame buffer of its own.
//
// The scene is a second frame buffer that keeps the composed frame between frames: the painted
// layer with the GL-drawn widgets over it. A frame composes again only the areas that changed
// (what the toolkit repainted, what a GL-drawn widget asked) and copies the scene to the screen.
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <functional>
#include <optional>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
// Owned by the component it is set on; message thread, read by the render thread only while it
// holds the message-manager lock.
class ViewPaintTracker : public juce::CachedComponentImage
{
public:
    // Told each area to repaint, in component coordinates; nullopt: all of it.
    using DamageCallback = std::function<void(std::optional<juce::Rectangle<int>>)>;

    explicit ViewPaintTracker(DamageCallback inDamaged) : mDamaged(std::move(inDamaged)) {}
    // The toolkit's pass: the layer is drawn by the renderer.
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override;
    bool invalidate(const juce::Rectangle<int>& inArea) override;
    // The layer's frame buffer belongs to ViewFrameLayer, released when the context closes.
    void releaseResources() override {}

    // The areas to paint again, in component coordinates, within inBounds; clears them.
    juce::RectangleList<int> TakeInvalid(juce::Rectangle<int> inBounds);

private:
    DamageCallback mDamaged;
    juce::RectangleList<int> mInvalid;
    bool mAllInvalid = true;
};

// The painted layer: the view painted in software into an image of the process (fast on every
// renderer, and it keeps the toolkit's OpenGL 2D renderer out of the frame), and the texture the
// changed parts of it are copied into. The image is the view's whole size: the software renderer
// flattens curves a shade differently at other coordinates, so a part painted into a picture of
// its own would not match the rest. Its memory holds pixels only during an update: the texture
// keeps the layer, so the pages painted go back to the system once copied. Render thread,
// context active.
class ViewFrameLayer
{
public:
    ViewFrameLayer() = default;
    ViewFrameLayer(const ViewFrameLayer&) = delete;
    ViewFrameLayer& operator=(const ViewFrameLayer&) = delete;

    // Paints what inTracker reports (all of it at a new size) at inScale pixels per logical
    // pixel; the areas painted, in component coordinates. Empty without a texture.
    juce::RectangleList<int> Update(juce::Component& inView, ViewPaintTracker& inTracker,
                                    float inScale);
    // The whole view painted ahead (as Update paints it), for the next Update that starts a new
    // layer of its size: that one paints only what the tracker reported since.
    void Adopt(juce::Image inPainted) { mAdopted = std::move(inPainted); }
    // Draws the part of the layer inside inTarget (pixels of the bound frame buffer, top row 0,
    // of size inTargetSize), the layer's top left corner at inAt, blended over what is there.
    void Draw(juce::OpenGLContext& inContext, juce::Rectangle<int> inTarget, juce::Point<int> inAt,
              juce::Rectangle<int> inTargetSize) const;
    // Deletes the texture (call with the context current) and the image.
    void Release();
    bool IsValid() const { return mTexture != 0; }

    // The view painted whole at inScale, as a new layer paints it; null without an area.
    static juce::Image PaintWhole(juce::Component& inView, float inScale);

    // Pixels painted around each area beyond what is copied to the texture.
    static constexpr int kPaintMargin = 2;
    // Updates of a part of the layer whose pages stay before they all go back (about a second
    // of frames); an update of all of it gives them back at once.
    static constexpr int kUpdatesKept = 50;

private:
    // Clears the areas (pixels) of ioImage and paints the view into them.
    static void PaintAreas(juce::Component& inView, juce::Image& ioImage,
                           const juce::RectangleList<int>& inPixels, float inScale);
    // After the copy to the texture: the painted pixels' memory goes back.
    void GiveBackPaintedPages();

    juce::Image mImage;
    juce::Image mAdopted;
    unsigned int mTexture = 0;
    int mUpdatesKept = 0;
};

// The composed frame: colour, depth and stencil (the GL-drawn widgets clip with the stencil).
// Render thread, context active.
class ViewScene
{
public:
    // The frame buffer goes with the context when it was not released with it current.
    ViewScene() = default;
    ~ViewScene() = default;
    ViewScene(const ViewScene&) = delete;
    ViewScene& operator=(const ViewScene&) = delete;

    // A scene of inWidth x inHeight pixels, bound as the drawing target; outFresh when it is
    // new (it then holds nothing). False when it cannot be made.
    bool BindForDrawing(int inWidth, int inHeight, bool& outFresh);
    // Copies the scene into the context's own frame buffer, which is left bound: the areas
    // given (pixels, top row 0), or all of it without them.
    void Present(juce::OpenGLContext& inContext,
                 const juce::RectangleList<int>* inAreas = nullptr) const;
    bool IsValid() const { return mFrameBuffer != 0; }
    // Deletes the frame buffer; call with the context current.
    void Release();

private:
    unsigned int mFrameBuffer = 0;
    unsigned int mTexture = 0;
    unsigned int mDepthStencil = 0;
    int mWidth = 0;
    int mHeight = 0;
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
