// The focus overlay in a real OpenGL frame (Mesa on the virtual X server), read back pixel by
// pixel: the dimming around the holes, holes kept 4 pixels inside the edges, the outline in the
// focus colour and the badge of the painted layer on top.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/Tutorials/TutoFocusComponent.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/GLFixture.h"
#include "jucetalvesklib/tests/Tutorials/TutoOverlayGLRig.h"

namespace Talvesk::JuceTalveskLib::Tutorials
{
namespace
{
using namespace juce::gl;
using ::Talvesk::Test::GLFixture;
namespace UI = DeclarativeUI;

// White dimmed by black at 100 of 255.
constexpr int kDimmedWhite = 255 - 100;

bool Near(int inValue, int inExpected)
{
    return std::abs(inValue - inExpected) <= 3;
}

class TutoFocusComponentGLTest : public TutoOverlayGLRig
{
protected:
    void SetUp() override
    {
        TutoOverlayGLRig::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Resources::GetInstance()->SetResourcesFolder(
            (::Talvesk::Test::SourceDir() / "kelvane" / "resources").string());
        mFocus = Mount(new TutoFocusComponent("Tutorial_Focus"));
        ASSERT_TRUE(mGL.RunOnGLThread([this] { mRoot.OpenGLContextCreated(); }));
        ASSERT_NE(mFocus->GetCachedTexture(), nullptr);
    }
    void TearDown() override
    {
        EXPECT_TRUE(mGL.RunOnGLThread([this] {
            mRoot.OpenGLContextClosing();
            mContext.ReleaseOpenGLResources();
        }));
        TutoOverlayGLRig::TearDown();
    }

    TutoFocusComponent* mFocus = nullptr;
};

TEST_F(TutoFocusComponentGLTest, DimsAroundTheHolesWithOutlineAndBadge)
{
    ::Talvesk::Test::LogCapture log;
    TutoZone band;
    band.mRect = band.mScaledRect = {0, 0, 200, 20};
    TutoZone badged;
    badged.mId = "1";
    badged.mRect = badged.mScaledRect = {40, 40, 60, 60};
    mFocus->GetZones() = {band, badged};
    mFocus->UpdateFocus();
    const juce::Image frame = Frame();
    ASSERT_TRUE(::Talvesk::Test::WritePicture(frame, "tuto-focus-frame.png"));

    const auto expectWhite = [&](int inX, int inY) {
        const juce::Colour pixel = frame.getPixelAt(inX, inY);
        EXPECT_EQ(pixel.getARGB(), 0xFFFFFFFFu) << inX << "," << inY;
    };
    const auto expectDimmed = [&](int inX, int inY) {
        const juce::Colour pixel = frame.getPixelAt(inX, inY);
        EXPECT_TRUE(Near(pixel.getRed(), kDimmedWhite) && Near(pixel.getGreen(), kDimmedWhite) &&
                    Near(pixel.getBlue(), kDimmedWhite))
            << inX << "," << inY << " " << pixel.toString();
    };
    // Inside the holes: untouched. Elsewhere: darkened.
    expectWhite(90, 95);
    expectWhite(100, 12);
    expectDimmed(150, 120);
    expectDimmed(20, 30);
    // The band along the top stays 4 pixels inside the edges: bright from 4 on, the margin
    // outside it dimmed or outlined, never bright.
    expectWhite(100, 5);
    expectWhite(5, 12);
    expectWhite(194, 12);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{100, 2}, {2, 12}, {197, 12}})
        EXPECT_NE(frame.getPixelAt(x, y).getARGB(), 0xFFFFFFFFu) << x << "," << y;
    // The badge, in the focus colour, over the zone's top left corner.
    const juce::Colour badge = frame.getPixelAt(45, 74);
    EXPECT_TRUE(badge.getRed() > 240 && badge.getGreen() > 240 && badge.getBlue() < 40) << badge.toString();
    // The outline runs along the hole's left edge below the badge.
    bool outlined = false;
    for (int x = 37; x <= 43; ++x)
    {
        const juce::Colour pixel = frame.getPixelAt(x, 90);
        outlined = outlined || (pixel.getRed() > 200 && pixel.getGreen() > 200 && pixel.getBlue() < 100);
    }
    EXPECT_TRUE(outlined);
    EXPECT_TRUE(log.Matching("[OpenGL Error]").empty());
}

TEST_F(TutoFocusComponentGLTest, HiddenOverlayDrawsNothingNewAndShownAgainDims)
{
    mFocus->setVisible(false);
    mFocus->UpdateFocus();
    EXPECT_TRUE(mFocus->GetDimmedArea().isEmpty());
    mFocus->setVisible(true);
    mFocus->UpdateFocus();
    const juce::Image frame = Frame();
    // Nothing to show: everything dimmed.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{2, 2}, {100, 75}, {197, 147}})
    {
        const juce::Colour pixel = frame.getPixelAt(x, y);
        EXPECT_TRUE(Near(pixel.getRed(), kDimmedWhite)) << x << "," << y << " " << pixel.toString();
    }
}
TEST_F(TutoFocusComponentGLTest, AFrameWithoutTheMessageLockLeavesTheHolesAlone)
{
    mFocus->UpdateFocus();
    juce::Image frame;
    auto done = std::make_shared<std::atomic<bool>>(false);
    // On the render thread, but without the message-manager lock.
    mGL.Context().executeOnGLThread(
        [&, done](juce::OpenGLContext&) {
            glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
            glDisable(GL_SCISSOR_TEST);
            glClear(GL_COLOR_BUFFER_BIT);
            mFocus->RenderOpenGLBeforeTexture();
            frame = GLFixture::ReadPixels({0, 0, 200, 150});
            *done = true;
        },
        false);
    ASSERT_TRUE(GLFixture::PumpUntil([&] { return done->load(); }));
    EXPECT_EQ(frame.getPixelAt(100, 75).getARGB(), 0xFFFFFFFFu);
    // With the lock, the same frame dims.
    EXPECT_TRUE(Near(Frame().getPixelAt(100, 75).getRed(), kDimmedWhite));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Tutorials
