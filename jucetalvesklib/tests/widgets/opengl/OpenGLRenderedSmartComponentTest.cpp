// The cached texture's bookkeeping without a context: which repaint requests reach its invalid
// area and how they merge, the outward scaling of invalid rectangles, what the component says
// about OpenGL, its element, and the error lines of the OpenGL check.
#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <memory>

#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"
#include "jucetalvesklib/src/widgets/opengl/OpenGLRenderedSmartComponent.h"
#include "jucetalvesklib/src/widgets/opengl/RegisterOpenGLWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using CachedTexture = OpenGLRenderedSmartComponent::CachedTexture;

// Adds up the rectangles one by one, so a pixel lying in two of them would count twice. The totals
// expected below therefore also show that the list holds no overlaps.
int Area(const juce::RectangleList<int>& inList)
{
    int area = 0;
    for (const auto& r : inList)
        area += r.getWidth() * r.getHeight();
    return area;
}

// Works on a texture that no component has installed, so its invalid area changes only through the
// calls a test makes itself.
class OpenGLRenderedSmartComponentTest : public ::testing::Test
{
protected:
    // The size gives the whole component an area of 40 x 30 = 1200, the figure the tests compare
    // against.
    OpenGLRenderedSmartComponentTest() { mComponent.setBounds(0, 0, 40, 30); }

    // Members are built in this order and destroyed in reverse: JUCE must be up before the
    // component exists, and the texture refers to the component, so it has to go first.
    juce::ScopedJuceInitialiser_GUI mJuce;
    OpenGLRenderedSmartComponent mComponent{"cached"};
    // Not installed: fed as the toolkit's repaint path feeds an installed one.
    CachedTexture mTexture{mComponent};
};

TEST_F(OpenGLRenderedSmartComponentTest, OverlappingRepaintsMergeSoEachPixelIsPaintedOnce)
{
    EXPECT_TRUE(mTexture.invalidate({0, 0, 20, 20}));
    EXPECT_TRUE(mTexture.invalidate({10, 10, 20, 20}));
    const juce::RectangleList<int>& area = mTexture.GetInvalidArea();
    EXPECT_EQ(area.getBounds(), juce::Rectangle<int>(0, 0, 30, 30));
    // 400 + 400 - the 100 they share.
    EXPECT_EQ(Area(area), 700);
    // The 30 x 30 bounds cover 900 pixels, of which two 10 x 10 corners were never requested,
    // leaving 700. The pairwise check then rules out any shared pixel, which a translucent
    // component would show as a doubly blended patch.
    for (int i = 0; i < area.getNumRectangles(); ++i)
        for (int j = i + 1; j < area.getNumRectangles(); ++j)
            EXPECT_FALSE(area.getRectangle(i).intersects(area.getRectangle(j)));
}

TEST_F(OpenGLRenderedSmartComponentTest, InvalidateAllCoversTheComponentOrNothingWhenItHasNoSize)
{
    // The 1 x 1 case expects 1 although a 5 x 5 request precedes it, and the cases without size
    // expect 0: invalidateAll replaces what was pending instead of adding to it.
    const struct
    {
        int mWidth;
        int mHeight;
        int mArea;
    } cases[] = {{40, 30, 1200}, {0, 30, 0}, {40, 0, 0}, {0, 0, 0}, {1, 1, 1}};
    for (const auto& c : cases)
    {
        mComponent.setSize(c.mWidth, c.mHeight);
        mTexture.invalidate({0, 0, 5, 5});
        EXPECT_TRUE(mTexture.invalidateAll());
        EXPECT_EQ(Area(mTexture.GetInvalidArea()), c.mArea) << c.mWidth << "x" << c.mHeight;
    }
}

TEST_F(OpenGLRenderedSmartComponentTest, WithoutAContextNothingIsUpdatedAndTheAreaWaits)
{
    mTexture.invalidate({2, 2, 4, 4});
    // -1 means there is no texture to draw. The 4 x 4 request must survive as 16 pixels, since an
    // area dropped here would never be painted once a context arrives.
    EXPECT_EQ(mTexture.UpdateTexture(1.0f), -1);
    EXPECT_EQ(Area(mTexture.GetInvalidArea()), 16);
    EXPECT_EQ(mTexture.GetFrameBuffer(), nullptr);
    // Releasing without a context leaves the (absent) frame buffer alone.
    mTexture.releaseResources();
    // The toolkit's painting of the component into its parent draws nothing.
    juce::Image image(juce::Image::ARGB, 40, 30, true);
    juce::Graphics g(image);
    mTexture.paint(g);
    EXPECT_EQ(image.getPixelAt(1, 1).getAlpha(), 0);
}

TEST_F(OpenGLRenderedSmartComponentTest, InstalledItHearsRepaintsAndEveryLayoutPass)
{
    // JUCE components start out invisible and ignore repaint requests in that state, so without
    // this the installed texture would hear nothing.
    mComponent.setVisible(true);
    // The component takes ownership of the raw pointer, so the test only borrows it back and never
    // deletes it.
    mComponent.SetCachedTexture(new CachedTexture(mComponent));
    CachedTexture* installed = mComponent.GetCachedTexture();
    ASSERT_NE(installed, nullptr);
    // Installing repaints the whole component.
    EXPECT_EQ(Area(installed->GetInvalidArea()), 1200);
    // The area is already the whole component, so a further request must be absorbed: still 1200
    // pixels, in one rectangle.
    mComponent.LayoutChildren();
    EXPECT_EQ(Area(installed->GetInvalidArea()), 1200);
    EXPECT_EQ(installed->GetInvalidArea().getNumRectangles(), 1);
}

TEST(OpenGLRenderedSmartComponentScaleTest, InvalidRectanglesWidenOutwardsWhenScaled)
{
    // Left and top round down, right and bottom round up, so no touched pixel is missed. At 1.25
    // the edges 1 and 2 become 1.25 and 2.5, hence 1 to 3, width 2. Negative edges floor too: -4.5
    // gives -5, where truncation would give -4. Results beyond the int range stop at INT_MAX
    // instead of wrapping.
    const struct
    {
        juce::Rectangle<int> mArea;
        float mScale;
        juce::Rectangle<int> mExpected;
    } cases[] = {
        // Left 3 x 1.5 = 4.5 goes down to 4, right 4 x 1.5 = 6.
        {{3, 3, 1, 1}, 1.5f, {4, 4, 2, 2}},
        {{0, 0, 40, 30}, 1.5f, {0, 0, 60, 45}},
        {{1, 1, 1, 1}, 1.25f, {1, 1, 2, 2}},
        {{5, 7, 10, 10}, 1.0f, {5, 7, 10, 10}},
        {{5, 7, 10, 10}, 2.0f, {10, 14, 20, 20}},
        {{-3, -3, 2, 2}, 1.5f, {-5, -5, 4, 4}},
        {{0, 0, INT_MAX / 2, 1}, 4.0f, {0, 0, INT_MAX, 4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CachedTexture::ScaleOutwards(c.mArea, c.mScale), c.mExpected)
            << c.mArea.toString() << " x " << c.mScale;
}

TEST(OpenGLRenderedSmartComponentFlagsTest, RenderedThroughOpenGLButContributesNoOpenGLContent)
{
    juce::ScopedJuceInitialiser_GUI juce;
    OpenGLRenderedSmartComponent component("c");
    EXPECT_TRUE(component.NeedsOpenGLRendering());
    EXPECT_FALSE(component.NeedsOpenGLRenderingInTree());
    // Installing an image of another type leaves no cached texture; null uninstalls.
    class OtherImage : public juce::CachedComponentImage
    {
    public:
        void paint(juce::Graphics&) override {}
        // Returning true tells JUCE to carry on with its normal repaint; false would stop the
        // request here.
        bool invalidateAll() override { return true; }
        bool invalidate(const juce::Rectangle<int>&) override { return true; }
        void releaseResources() override {}
    };
    component.SetCachedTexture(new OtherImage());
    EXPECT_EQ(component.GetCachedTexture(), nullptr);
    EXPECT_NE(component.getCachedComponentImage(), nullptr);
    auto* texture = new CachedTexture(component);
    // Replaces the other image, which its owner frees at this point. From here on both getters
    // have something to return.
    component.SetCachedTexture(texture);
    EXPECT_EQ(component.GetCachedTexture(), texture);
    component.SetCachedTexture(nullptr);
    EXPECT_EQ(component.GetCachedTexture(), nullptr);
    EXPECT_EQ(component.getCachedComponentImage(), nullptr);
    // Without a context, render does nothing and closing is harmless.
    component.RenderOpenGL();
    component.OpenGLContextClosing();
}

TEST(OpenGLRenderedSmartComponentElementTest, TheElementBuildsAPlainContainer)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // The element name has to be registered before the description is built, or the builder would
    // not know it.
    RegisterOpenGLWidgets();
    DeclarativeUI::UIBuilderRig rig;
    ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        R"(<opengl-smartcomponent title="Panel" x="1" y="2" w="30" h="20">)"
        R"(<smartcomponent title="Inside" x="0" y="0" w="10" h="10"/></opengl-smartcomponent>)"))))
        << rig.mBuilder->GetLastError();
    // The cast proves that the element created this class and not merely some component with the
    // right title.
    auto* panel = dynamic_cast<OpenGLRenderedSmartComponent*>(rig.Find("Panel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getBounds(), juce::Rectangle<int>(1, 2, 30, 20));
    EXPECT_NE(rig.Find("Inside"), nullptr);
    // Building needs no context; the texture only comes with one.
    EXPECT_EQ(panel->GetCachedTexture(), nullptr);
}

TEST(OpenGLErrorLogTest, EveryPendingErrorIsOneWarningLineOnGui)
{
    ::Talvesk::Test::LogCapture log;
    CLog::Get().SetCategoryLevel("gui", eLogDebug);
    // The codes are out of numerical order on purpose of the check: lines must follow the order of
    // reading. Hexadecimal 0x500 is logged as decimal 1280, and 0x503 has no name in the log.
    std::deque<::GLenum> pending{0x500, 0x501, 0x502, 0x505, 0x503};
    LogOpenGLErrors(
        [&] {
            // Zero is OpenGL's "no error" and ends the reading. The cast keeps both return types
            // of the lambda equal, as type deduction requires.
            if (pending.empty())
                return ::GLenum(0);
            const ::GLenum code = pending.front();
            pending.pop_front();
            return code;
        },
        "Screen.cpp", 42);
    EXPECT_TRUE(pending.empty());
    const char* expected[] = {
        "[OpenGL Error] 1280: GL_INVALID_ENUM at Screen.cpp: 42",
        "[OpenGL Error] 1281: GL_INVALID_VALUE at Screen.cpp: 42",
        "[OpenGL Error] 1282: GL_INVALID_OPERATION at Screen.cpp: 42",
        "[OpenGL Error] 1285: GL_OUT_OF_MEMORY at Screen.cpp: 42",
        "[OpenGL Error] 1283: Unknown error at Screen.cpp: 42",
    };
    const auto lines = log.Matching("[OpenGL Error]");
    // Stops the test on a wrong count, because the loop below indexes the expected array by line.
    ASSERT_EQ(lines.size(), 5u);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << lines[i];
        EXPECT_NE(lines[i].find(" | gui "), std::string::npos) << lines[i];
        EXPECT_NE(lines[i].find("warning"), std::string::npos) << lines[i];
    }
    // A context that never stops reporting is read a bounded number of times.
    int reads = 0;
    // The reader never returns zero, so only the limit of 64 reads ends the call.
    LogOpenGLErrors([&] { return ++reads, ::GLenum(0x502); }, "Screen.cpp", 43);
    EXPECT_EQ(reads, 64);
    // With "gui" below warning the errors are still consumed, and nothing is written.
    CLog::Get().SetCategoryLevel("gui", eLogError);
    pending = {0x500, 0x501};
    // Lines from the earlier calls are still in the capture, so silence shows as an unchanged
    // count, not as an empty log.
    const size_t before = log.Lines().size();
    LogOpenGLErrors(
        [&] {
            const ::GLenum code = pending.empty() ? 0 : pending.front();
            if (!pending.empty())
                pending.pop_front();
            return code;
        },
        "Screen.cpp", 44);
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(log.Lines().size(), before);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
