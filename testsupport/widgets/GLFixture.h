#pragma once
// An OpenGL window for widget tests on the program's virtual X server: a borderless top-level
// component with the toolkit's default (compatibility) OpenGL context attached, work run on the
// context's render thread while the test's thread pumps the message loop, a read-back of the
// frame; pictures go through the harness's WritePicture.
//
// The process presents itself to the toolkit as a standalone application before the toolkit
// opens the display, so that the toolkit initialises Xlib for threads and installs its X error
// handlers; without them the first harmless X error ends the process. Each test case runs in a
// process of its own (CTest), so that is always the first use of the display.
// Header-only, as the widget harness.
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::Test
{
namespace GLDetail
{
class TestApplication final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "gl-test"; }
    const juce::String getApplicationVersion() override { return "1"; }
    void initialise(const juce::String&) override {}
    void shutdown() override {}
};

// Set before the toolkit starts: the toolkit asks only whether a factory exists.
struct StandaloneApplication
{
    StandaloneApplication()
    {
        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* {
            return new TestApplication();
        };
    }
    ~StandaloneApplication() { juce::JUCEApplicationBase::createInstance = nullptr; }
};

struct Renderer final : public juce::OpenGLRenderer
{
    void newOpenGLContextCreated() override { mCreated = true; }
    void renderOpenGL() override { ++mFrames; }
    void openGLContextClosing() override {}
    std::atomic<bool> mCreated{false};
    std::atomic<int> mFrames{0};
};
} // namespace GLDetail

class GLFixture
{
public:
    // Bounds on waits for the render thread: far beyond any scheduling delay.
    static constexpr int kTimeoutMs = 30000;

    // A window of the given size at the screen's origin, its context created with the pixel
    // format given (the toolkit's default has no stencil bits).
    GLFixture(int inWidth, int inHeight,
              const juce::OpenGLPixelFormat& inFormat = juce::OpenGLPixelFormat())
    {
        // Without a display there is no window to attach to: the fixture stays not ready.
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            return;
        mWindow.setBounds(0, 0, inWidth, inHeight);
        mWindow.addToDesktop(0);
        mWindow.setVisible(true);
        mContext.setPixelFormat(inFormat);
        mContext.setRenderer(&mRenderer);
        mContext.setComponentPaintingEnabled(false);
        mContext.setContinuousRepainting(false);
        mContext.attachTo(mWindow);
        mReady = PumpUntil([this] { return mRenderer.mCreated.load(); });
    }
    ~GLFixture()
    {
        mContext.detach();
        if (mWindow.isOnDesktop())
            mWindow.removeFromDesktop();
    }
    GLFixture(const GLFixture&) = delete;
    GLFixture& operator=(const GLFixture&) = delete;

    // Whether the context was created on the render thread.
    bool IsReady() const { return mReady; }
    juce::Component& Window() { return mWindow; }
    juce::OpenGLContext& Context() { return mContext; }
    // Frames the render thread has rendered so far.
    int FrameCount() const { return mRenderer.mFrames.load(); }

    // Runs the message loop until inCondition holds; false when it did not within the bound.
    static bool PumpUntil(const std::function<bool()>& inCondition, int inTimeoutMs = kTimeoutMs)
    {
        return ::Talvesk::Test::PumpUntil(inCondition, inTimeoutMs);
    }

    // Runs inWork on the render thread with the context current and the message thread held
    // (as the toolkit renders components), pumping messages meanwhile; false when it did not
    // run within the bound.
    bool RunOnGLThread(std::function<void()> inWork)
    {
        if (!mReady)
            return false;
        auto done = std::make_shared<std::atomic<bool>>(false);
        mContext.executeOnGLThread(
            [work = std::move(inWork), done](juce::OpenGLContext&) {
                // The tree is read as the toolkit renders it: with the message thread held.
                const juce::MessageManagerLock lock;
                work();
                *done = true;
            },
            false);
        return PumpUntil([&done] { return done->load(); });
    }

    // The area of the frame buffer bound for reading, top row first (OpenGL keeps the bottom
    // row first). Call on the render thread.
    static juce::Image ReadPixels(juce::Rectangle<int> inArea)
    {
        using namespace juce::gl;
        const int width = inArea.getWidth();
        const int height = inArea.getHeight();
        juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        std::vector<uint8_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glReadPixels(inArea.getX(), inArea.getY(), width, height, GL_BGRA, GL_UNSIGNED_BYTE,
                     rows.data());
        juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
        for (int row = 0; row < height; ++row)
            std::memcpy(data.getLinePointer(height - 1 - row),
                        rows.data() + static_cast<size_t>(row) * static_cast<size_t>(width) * 4u,
                        static_cast<size_t>(width) * 4u);
        return image;
    }

    // How a frame blends what it draws: kOpaque keeps the frame's alpha opaque, so the
    // read-back needs no unpremultiplying; kPlain blends alpha as colour.
    enum class Blend
    {
        kOpaque,
        kPlain
    };

    // One frame of inDraw over the window from its origin: cleared to opaque black, blending on,
    // an identity model-view, read back top row first. False when it did not run in time.
    bool RenderFrame(const std::function<void()>& inDraw, juce::Image& outFrame, Blend inBlend = Blend::kOpaque)
    {
        const int width = mWindow.getWidth();
        const int height = mWindow.getHeight();
        return RunOnGLThread(
            [&]
            {
                using namespace juce::gl;
                glViewport(0, 0, width, height);
                glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT);
                glEnable(GL_BLEND);
                if (inBlend == Blend::kOpaque)
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                else
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glMatrixMode(GL_MODELVIEW);
                glLoadIdentity();
                inDraw();
                glFinish();
                outFrame = ReadPixels({0, 0, width, height});
            });
    }

private:
    GLDetail::StandaloneApplication mStandalone;
    juce::ScopedJuceInitialiser_GUI mJuce;
    juce::Component mWindow;
    GLDetail::Renderer mRenderer;
    juce::OpenGLContext mContext;
    bool mReady = false;
};
} // namespace Talvesk::Test
