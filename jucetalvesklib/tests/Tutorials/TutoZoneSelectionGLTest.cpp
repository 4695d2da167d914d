// The zone overlay in a real OpenGL frame (Mesa on the virtual X server), read back pixel by
// pixel: black at 125 of 255 around the zones, the zones left bright and outlined in red.
#include <gtest/gtest.h>

#include <cstdlib>

#include "jucetalvesklib/src/Tutorials/TutoZoneSelection.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/GLFixture.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using namespace juce::gl;
using ::Talvesk::Test::GLFixture;
namespace UI = DeclarativeUI;

// White under black at 125 of 255.
constexpr int kDarkenedWhite = 255 - 125;

bool Near(int inValue, int inExpected)
{
    return std::abs(inValue - inExpected) <= 3;
}

class TutoZoneSelectionGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mGL.IsReady());
        mGL.Window().addAndMakeVisible(mRoot);
        mRoot.setBounds(0, 0, 200, 150);
        mContext.SetComponent(&mRoot);
        mContext.SetRootComponent(&mRoot);
        mContext.SetOpenGLContext(&mGL.Context());
        mRoot.SetRenderContext(&mContext);
        mZones = new TutoZoneSelection("Zones");
        mRoot.addAndMakeVisible(mZones);
        mZones->setBounds(0, 0, 200, 150);
        mRoot.AddChild(mZones);
        mZones->SetupRenderContext();
    }
    void TearDown() override { mRoot.ClearChildren(); }
    juce::Image Frame()
    {
        juce::Image frame;
        EXPECT_TRUE(mGL.RunOnGLThread(
            [&]
            {
                glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
                glDisable(GL_SCISSOR_TEST);
                glClear(GL_COLOR_BUFFER_BIT);
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                mContext.PushViewport(mRoot.getLocalBounds());
                mContext.ApplyViewport();
                mRoot.RenderOpenGLTree({0, 0});
                mContext.PopViewport();
                KV_CHECK_GL_ERROR();
                frame = GLFixture::ReadPixels({0, 0, 200, 150});
            }));
        return frame;
    }

    GLFixture mGL{200, 150};
    RenderContext mContext;
    UI::SmartComponent mRoot{"root"};
    TutoZoneSelection* mZones = nullptr;
};

TEST_F(TutoZoneSelectionGLTest, DarkensAroundTheZonesAndOutlinesThemInRed)
{
    ::Talvesk::Test::LogCapture log;
    Tutorials::TutoZone zone;
    zone.mRect = zone.mScaledRect = {40, 30, 80, 60};
    mZones->SetZones({zone});
    const juce::Image frame = Frame();
    ASSERT_TRUE(::Talvesk::Test::WritePicture(frame, "tuto-zone-selection-frame.png"));

    const auto darkened = [&](int inX, int inY)
    {
        const juce::Colour pixel = frame.getPixelAt(inX, inY);
        return Near(pixel.getRed(), kDarkenedWhite) && Near(pixel.getGreen(), kDarkenedWhite) &&
               Near(pixel.getBlue(), kDarkenedWhite);
    };
    EXPECT_TRUE(darkened(10, 10));
    EXPECT_TRUE(darkened(150, 120));
    EXPECT_TRUE(darkened(80, 100));
    EXPECT_EQ(frame.getPixelAt(80, 60).getARGB(), 0xFFFFFFFFu);
    // The outline runs along each edge.
    for (const auto& [x, y] :
         {std::pair{80, 30}, std::pair{80, 90}, std::pair{40, 60}, std::pair{120, 60}})
    {
        bool red = false;
        for (int d = -2; d <= 2; ++d)
        {
            const juce::Colour pixel = frame.getPixelAt(x + (x == 40 || x == 120 ? d : 0),
                                                        y + (y == 30 || y == 90 ? d : 0));
            red = red || (pixel.getRed() > 200 && pixel.getGreen() < 60 && pixel.getBlue() < 60);
        }
        EXPECT_TRUE(red) << x << "," << y;
    }
    EXPECT_TRUE(log.Matching("[OpenGL Error]").empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
