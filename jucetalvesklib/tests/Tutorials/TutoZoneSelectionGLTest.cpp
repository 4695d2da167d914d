// The zone overlay in a real OpenGL frame (Mesa on the virtual X server), read back pixel by
// pixel: black at 125 of 255 around the zones, the zones left bright and outlined in red.
#include <gtest/gtest.h>

#include <cstdlib>

#include "jucetalvesklib/src/Tutorials/TutoZoneSelection.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/GLFixture.h"
#include "jucetalvesklib/tests/Tutorials/TutoOverlayGLRig.h"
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

// Leaves room for rounding in the blend: for kDarkenedWhite, 130, the values 127 to 133 pass.
bool Near(int inValue, int inExpected)
{
    return std::abs(inValue - inExpected) <= 3;
}

class TutoZoneSelectionGLTest : public TutoOverlayGLRig
{
protected:
    void SetUp() override
    {
        TutoOverlayGLRig::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so it is checked here
        // before anything is mounted.
        ASSERT_FALSE(HasFatalFailure());
        mZones = Mount(new TutoZoneSelection("Zones"));
    }

    TutoZoneSelection* mZones = nullptr;
};

TEST_F(TutoZoneSelectionGLTest, DarkensAroundTheZonesAndOutlinesThemInRed)
{
    ::Talvesk::Test::LogCapture log;
    Tutorials::TutoZone zone;
    // The zone covers x 40 to 120 and y 30 to 90; the points probed below follow from these edges.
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
    // Compared exactly, without Near: inside a zone not even a slight blend is accepted.
    EXPECT_EQ(frame.getPixelAt(80, 60).getARGB(), 0xFFFFFFFFu);
    // The outline runs along each edge.
    for (const auto& [x, y] :
         {std::pair{80, 30}, std::pair{80, 90}, std::pair{40, 60}, std::pair{120, 60}})
    {
        bool red = false;
        // Five pixels across the edge are tried and one red one is enough, so the test doesn't
        // depend on which side of the edge the line falls.
        for (int d = -2; d <= 2; ++d)
        {
            // The probe moves at right angles to the edge: along x for the left and right edges
            // (40, 120), along y for the top and bottom ones (30, 90).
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
