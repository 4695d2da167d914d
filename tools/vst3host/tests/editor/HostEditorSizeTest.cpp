// The editor's size as hosts negotiate it, through the built bundle in our own host on the
// virtual X server, in the order a host restoring a saved session takes: the instance's state
// restored before any view exists, then the editor attached in a window of the host's own size
// (one that held the host's generic controls, 419 x 994), which the host's embedding squeezes
// the editor's window to, as XEmbed sockets do. Then the host's own onSize and its size
// proposals with the editor open, and a state restored with it open. After each the editor
// answers its size of the GUI size choice, asks the host for it, and draws at it: a knob near
// its right edge is where the description puts it, the background reaches past the host's width
// and stops at the editor's height.
#include "tools/vst3host/HostEditor.h"
#include "tools/vst3host/HostSession.h"
#include "tools/vst3host/tests/editor/BundleWithGui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace Talvesk::Vst3Host
{
namespace
{
constexpr const char* kInstrumentCidHex = "64626E47584F54454B4C563350726F63";
// A hang guard only: far beyond the first frame on a loaded machine.
constexpr int kHangGuardMs = 120000;

// A copy of the bundle whose editor is a background with one knob near its right edge, in the
// three sizes of the product's choice; the largest fits the test server's 1280 x 1024 screen.
const char* const kSizedGui = R"(<rootnode syntax_version="2">
  <resolutions>
    <resolution name="60%" w="600" h="300"/>
    <resolution name="80%" w="800" h="400"/>
    <resolution name="100%" w="1000" h="500"/>
  </resolutions>
  <components x="0" y="0" w="1000" h="500" bg-color="FF20242A">
    <softknob title="Cutoff Knob" x="850" y="200" w="100" h="100" param="KelvaneVCF_Freq"
              fg-color="FFE0A040" bg-color="FF505860" unbounded-drag="0"/>
  </components>
</rootnode>)";
constexpr int kWidth = 1000;
constexpr int kHeight = 500;
constexpr uint32_t kBackground = 0x20242A;
constexpr uint32_t kKnobArc = 0xE0A040;
// The window a host kept from its generic controls.
constexpr int kSqueezedWidth = 419;
constexpr int kSqueezedHeight = 994;

std::string Text(const Steinberg::ViewRect& inRect)
{
    return std::to_string(inRect.left) + "," + std::to_string(inRect.top) + "," +
           std::to_string(inRect.right) + "," + std::to_string(inRect.bottom);
}

// The share of a region's pixels within 12 of inColour on every channel.
double ShareLike(const HostPicture& inPicture, int inX, int inY, int inW, int inH,
                 uint32_t inColour)
{
    HostPicture region;
    region.mWidth = inW;
    region.mHeight = inH;
    for (int y = inY; y < inY + inH; ++y)
        for (int x = inX; x < inX + inW; ++x)
            region.mPixels.push_back(
                inPicture.mPixels[static_cast<size_t>(y) * inPicture.mWidth + x]);
    return 1.0 - region.ShareUnlike(inColour, 12);
}

// Ends the program with inWhat when the scope is still running after inGuardMs: a loop that
// never hands the host's thread back would otherwise hang the program to its time-out.
class HangWatch
{
public:
    HangWatch(const char* inWhat, int inGuardMs)
        : mThread(
              [this, inWhat, inGuardMs]
              {
                  std::unique_lock lock(mMutex);
                  if (!mDone.wait_for(lock, std::chrono::milliseconds(inGuardMs),
                                      [this] { return mFinished; }))
                  {
                      std::fprintf(stderr, "HANG: %s\n", inWhat);
                      std::fflush(stderr);
                      std::_Exit(3);
                  }
              })
    {
    }
    ~HangWatch()
    {
        {
            const std::lock_guard lock(mMutex);
            mFinished = true;
        }
        mDone.notify_all();
        mThread.join();
    }

private:
    std::mutex mMutex;
    std::condition_variable mDone;
    bool mFinished = false;
    std::thread mThread;
};

class HostEditorSizeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CHostWindow::PrepareServer());
        std::string error;
        mModule = CHostModule::Load(sBundle().Path(), error);
        ASSERT_TRUE(mModule) << error;
        mSession = CHostSession::Create(*mModule, kInstrumentCidHex, error);
        ASSERT_TRUE(mSession) << error;
        ASSERT_TRUE(mSession->GetState(mState, error)) << error;
    }
    void TearDown() override
    {
        mSession.reset();
        mModule.reset();
    }
    static const BundleWithGui& sBundle()
    {
        static const BundleWithGui bundle("kv-host-sized-bundle", kSizedGui);
        return bundle;
    }
    Steinberg::Vst::IEditController& Controller() { return *mSession->Controller(); }
    void RestoreState()
    {
        std::string error;
        EXPECT_TRUE(mSession->SetState(mState, error)) << error;
    }

    // The editor answers its own size, has asked the host for no other, and is drawn at it.
    void ExpectTheEditorsSize(CHostEditor& ioEditor, const std::string& inCase)
    {
        SCOPED_TRACE(inCase);
        Steinberg::ViewRect size;
        ASSERT_EQ(ioEditor.View().getSize(&size), Steinberg::kResultOk);
        EXPECT_EQ(Text(size), Text(Steinberg::ViewRect(0, 0, kWidth, kHeight)));
        for (const Steinberg::ViewRect& asked : ioEditor.Frame().Resizes())
            EXPECT_EQ(Text(asked), Text(Steinberg::ViewRect(0, 0, kWidth, kHeight)));
        // The host's window follows what the editor asks.
        const int width = std::max(kWidth, ioEditor.Window().Width());
        const int height = std::max(kSqueezedHeight, ioEditor.Window().Height());
        HostPicture picture;
        const bool drawn = ioEditor.ServeUntil(
            [&]
            {
                picture = ioEditor.Window().Capture(width, height);
                return ShareLike(picture, 500, 50, 200, 100, kBackground) > 0.99 &&
                       ShareLike(picture, 850, 200, 100, 100, kKnobArc) > 0.15;
            },
            kHangGuardMs);
        if (!drawn)
            picture.WritePng(::testing::TempDir() + "host-editor-size.png");
        ASSERT_TRUE(drawn) << "the background past the host's width and the knob at its place";
        // Below the editor's height lies no more of it.
        EXPECT_LT(ShareLike(picture, 100, kHeight + 50, 200, 100, kBackground), 0.5);
    }

    std::unique_ptr<CHostModule> mModule;
    std::unique_ptr<CHostSession> mSession;
    std::string mState;
};

TEST_F(HostEditorSizeTest, ASessionsSqueezedWindowGetsTheEditorsSizeBack)
{
    // The saved session's state comes back before the editor is ever asked for.
    RestoreState();
    // The host opens the editor in that window twice: it switched to its generic controls and
    // back in between.
    for (const char* opening : {"attached in the squeezed window", "opened again"})
    {
        std::string error;
        auto editor = CHostEditor::OpenInWindow(Controller(), true, 0, 0, kSqueezedWidth,
                                                kSqueezedHeight, error);
        ASSERT_TRUE(editor) << error;
        // The host's embedding sizes the editor's window to the host's window, again until the
        // editor answers (a size set before the toolkit's own requests reach the server is
        // overtaken by them).
        const bool answered = editor->ServeUntil(
            [&]
            {
                if (!editor->Frame().Resizes().empty())
                    return true;
                EXPECT_TRUE(editor->Window().ResizeEmbedded(kSqueezedWidth, kSqueezedHeight));
                return false;
            },
            kHangGuardMs);
        ASSERT_TRUE(answered) << opening << ": the host was never asked for a size";
        ExpectTheEditorsSize(*editor, opening);
    }
}

TEST_F(HostEditorSizeTest, HostSizesAndRestoresWithTheEditorOpenKeepItsSize)
{
    std::string error;
    auto editor = CHostEditor::Open(Controller(), true, 0, 0, error);
    ASSERT_TRUE(editor) << error;
    Steinberg::IPlugView& view = editor->View();
    const std::function<void()> calls[] = {
        [&]
        {
            Steinberg::ViewRect squeezed(0, 0, kSqueezedWidth, kSqueezedHeight);
            EXPECT_EQ(view.onSize(&squeezed), Steinberg::kResultFalse);
        },
        [&]
        {
            for (const Steinberg::ViewRect& proposed :
                 {Steinberg::ViewRect(0, 0, kSqueezedWidth, kSqueezedHeight),
                  Steinberg::ViewRect(0, 0, 1, 1), Steinberg::ViewRect(0, 0, kWidth, kHeight - 1),
                  Steinberg::ViewRect(0, 0, 800, 400), Steinberg::ViewRect(0, 0, 5000, 5000)})
            {
                Steinberg::ViewRect rect = proposed;
                EXPECT_EQ(view.checkSizeConstraint(&rect), Steinberg::kResultOk);
                EXPECT_EQ(Text(rect), Text(Steinberg::ViewRect(0, 0, kWidth, kHeight)))
                    << Text(proposed);
            }
        },
        [&] { RestoreState(); },
    };
    const char* const names[] = {"onSize 419 x 994", "odd size proposals",
                                 "state restored with the editor open"};
    for (size_t i = 0; i < std::size(calls); ++i)
    {
        calls[i]();
        editor->Serve(200);
        ExpectTheEditorsSize(*editor, names[i]);
    }
}
// The host's window embeds as GTK's socket does: the editor's own requests to resize its window
// reach the host, which grants them, or keeps the child at its own size and says so in a
// synthetic ConfigureNotify (and may refuse resizeView too). Whatever it does, the editor asks a
// bounded number of times, then stays quiet, and is drawn at the size its window has.
TEST_F(HostEditorSizeTest, AnEmbeddingThatInterceptsResizesSettlesAndDraws)
{
    using Policy = CRedirectingParent::Policy;
    const struct
    {
        const char* mName;
        Policy mPolicy;
        bool mFrameKeepsSize;
        int mWindowWidth; // what the editor's window ends at
    } cases[] = {
        {"requests granted", Policy::GrantRequests, false, kWidth},
        {"host size only, resizeView granted", Policy::HostSizeOnly, false, kWidth},
        {"host size only, resizeView refused", Policy::HostSizeOnly, true, kSqueezedWidth},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mName);
        std::string error;
        auto editor = CHostEditor::OpenInWindow(Controller(), true, 0, 0, kSqueezedWidth,
                                                kSqueezedHeight, error);
        ASSERT_TRUE(editor) << error;
        editor->Window().Embedding().SetPolicy(c.mPolicy);
        editor->Frame().KeepSize(c.mFrameKeepsSize);
        const HangWatch watch("the editor answers the host's sizes without end: the host's "
                              "thread never comes back",
                              2 * kHangGuardMs);
        // Long enough for every answer to come back many times over, were it asked again.
        editor->Serve(1500);
        const int requests = editor->Window().Embedding().ResizeRequests();
        const size_t asked = editor->Frame().Resizes().size();
        editor->Serve(1500);
        EXPECT_LE(requests, 6);
        EXPECT_EQ(editor->Window().Embedding().ResizeRequests(), requests) << "still asking";
        EXPECT_LE(asked, 2u);
        EXPECT_EQ(editor->Frame().Resizes().size(), asked) << "still asking the frame";
        Steinberg::ViewRect size;
        ASSERT_EQ(editor->View().getSize(&size), Steinberg::kResultOk);
        EXPECT_EQ(Text(size), Text(Steinberg::ViewRect(0, 0, kWidth, kHeight)));
        // Drawn where the window reaches: the background in it, the knob only when it fits.
        HostPicture picture;
        const bool drawn = editor->ServeUntil(
            [&]
            {
                picture = editor->Window().Capture(std::min(kWidth, c.mWindowWidth), kHeight);
                return ShareLike(picture, 100, 50, 200, 100, kBackground) > 0.99 &&
                       (c.mWindowWidth < kWidth ||
                        ShareLike(picture, 850, 200, 100, 100, kKnobArc) > 0.15);
            },
            kHangGuardMs);
        if (!drawn)
            picture.WritePng(::testing::TempDir() + "host-editor-intercepted.png");
        EXPECT_TRUE(drawn);
    }
}
} // namespace
} // namespace Talvesk::Vst3Host
