// The painted layer of a root view in a real context: updates that paint only what changed
// (after the memory of the pixels painted before went back to the system) leave the texture as
// a whole paint of the view would, at every scale, after a layer painted ahead too.
#include "jucetalvesklib/src/DeclarativeUI/ViewFrameImage.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "testsupport/widgets/GLFixture.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
using ::Talvesk::Test::GLFixture;

constexpr int kWidth = 180;
constexpr int kHeight = 120;

// A patch of one colour with an anti-aliased ring, so that a changed patch has curved edges.
class Patch : public juce::Component
{
public:
    explicit Patch(juce::uint32 inColour) : mColour(inColour) {}
    void paint(juce::Graphics& ioGraphics) override
    {
        ioGraphics.setColour(juce::Colour(mColour));
        ioGraphics.fillRoundedRectangle(getLocalBounds().toFloat().reduced(1.5f), 5.0f);
        ioGraphics.setColour(juce::Colour(mColour).contrasting());
        ioGraphics.drawEllipse(getLocalBounds().toFloat().reduced(6.3f), 1.7f);
    }
    juce::uint32 mColour;
};

// A gradient with a diagonal line under three patches (one half transparent).
class View : public juce::Component
{
public:
    View()
    {
        setSize(kWidth, kHeight);
        for (Patch* patch : {&mLeft, &mMiddle, &mRight})
            addAndMakeVisible(patch);
        mLeft.setBounds(10, 10, 50, 40);
        mMiddle.setBounds(55, 45, 60, 50);
        mRight.setBounds(120, 20, 45, 80);
    }
    void paint(juce::Graphics& ioGraphics) override
    {
        ioGraphics.setGradientFill(juce::ColourGradient(juce::Colour(0xFF102030u), 0.0f, 0.0f,
                                                        juce::Colour(0xFFD0A040u), 180.0f, 120.0f,
                                                        false));
        ioGraphics.fillRect(getLocalBounds().reduced(0, 4));
        ioGraphics.setColour(juce::Colours::white);
        ioGraphics.drawLine(3.2f, 117.0f, 176.6f, 2.5f, 1.3f);
    }
    Patch* PatchAt(int inIndex) { return std::vector<Patch*>{&mLeft, &mMiddle, &mRight}[inIndex]; }

    Patch mLeft{0xFF20C040u};
    Patch mMiddle{0x80E02060u};
    Patch mRight{0xFF4060F0u};
};

struct Change
{
    int mPatch;
    juce::uint32 mColour;
};

struct Case
{
    std::string mName;
    float mScale;
    bool mPaintedAhead; // the first update starts from a layer painted whole beforehand
    std::vector<Change> mChanges; // each a partial update of its own
};
void PrintTo(const Case& inCase, std::ostream* outStream) { *outStream << inCase.mName; }

// A second and more of small updates in turn over the three patches, each in another colour:
// the pages go back now and then among them.
std::vector<Change> ManyChanges(int inCount)
{
    std::vector<Change> changes;
    for (int i = 0; i < inCount; ++i)
        changes.push_back({i % 3, 0xFF000000u | static_cast<juce::uint32>((i + 1) * 0x0A1B2Cu)});
    return changes;
}

class LayerGL : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mGL.IsReady()); }

    // The layer as drawn over the whole window: its texture's content.
    juce::Image Shown(const ViewFrameLayer& inLayer)
    {
        juce::Image frame;
        const juce::Rectangle<int> window(mGL.Window().getWidth(), mGL.Window().getHeight());
        EXPECT_TRUE(mGL.RenderFrame(
            [&] { inLayer.Draw(mGL.Context(), window, {0, 0}, window); }, frame));
        return frame;
    }

    // What inLayer shows is what a new layer painting the view whole shows.
    void ExpectAsWholePaint(const ViewFrameLayer& inLayer, float inScale, const std::string& inWhen)
    {
        ViewPaintTracker wholeTracker(nullptr);
        ViewFrameLayer whole;
        ASSERT_TRUE(mGL.RunOnGLThread([&] { whole.Update(mView, wholeTracker, inScale); }));
        const juce::Image shown = Shown(inLayer);
        const juce::Image expected = Shown(whole);
        ASSERT_TRUE(mGL.RunOnGLThread([&] { whole.Release(); }));
        ASSERT_TRUE(shown.isValid() && expected.isValid());
        int differing = 0;
        juce::Point<int> first{-1, -1};
        for (int y = 0; y < shown.getHeight(); ++y)
            for (int x = 0; x < shown.getWidth(); ++x)
                if (shown.getPixelAt(x, y).getARGB() != expected.getPixelAt(x, y).getARGB() &&
                    differing++ == 0)
                    first = {x, y};
        EXPECT_EQ(differing, 0) << inWhen << ": first at " << first.x << "," << first.y
                                << " shows "
                                << shown.getPixelAt(first.x, first.y).toDisplayString(true)
                                << " for "
                                << expected.getPixelAt(first.x, first.y).toDisplayString(true);
        // Something of the view is there at all (a blank layer on both sides would pass above).
        EXPECT_NE(shown.getPixelAt(35, 30).getARGB(), 0xFF000000u) << inWhen;
    }

    GLFixture mGL{300, 200};
    View mView;
};

class ViewFrameLayerGLTest : public LayerGL, public ::testing::WithParamInterface<Case>
{
};

TEST_P(ViewFrameLayerGLTest, PartialUpdatesLeaveTheLayerAsAWholePaintWould)
{
    const Case& c = GetParam();
    ViewPaintTracker tracker(nullptr);
    ViewFrameLayer layer;
    if (c.mPaintedAhead)
        layer.Adopt(ViewFrameLayer::PaintWhole(mView, c.mScale));
    ASSERT_TRUE(mGL.RunOnGLThread([&] { layer.Update(mView, tracker, c.mScale); }));
    ASSERT_TRUE(layer.IsValid());
    ExpectAsWholePaint(layer, c.mScale, c.mName + " at first");

    int index = 0;
    for (const Change& change : c.mChanges)
    {
        Patch* patch = mView.PatchAt(change.mPatch);
        patch->mColour = change.mColour;
        tracker.invalidate(patch->getBounds());
        juce::RectangleList<int> updated;
        ASSERT_TRUE(mGL.RunOnGLThread([&] { updated = layer.Update(mView, tracker, c.mScale); }));
        // Only the patch was painted again (the view's whole area would hide a fault here).
        EXPECT_EQ(updated.getBounds(), patch->getBounds()) << c.mName;
        // After each update: a fault in one that a later one paints over shows here.
        ExpectAsWholePaint(layer, c.mScale, c.mName + " after change " + std::to_string(++index));
    }

    ASSERT_TRUE(mGL.RunOnGLThread([&] { layer.Release(); }));
}

// The layer painted ahead is the window's picture too while the window shows it: the first
// frame's update and those after leave that picture as painted.
TEST_F(LayerGL, APictureSharedWithTheWindowKeepsItsPixels)
{
    const juce::Image ahead = ViewFrameLayer::PaintWhole(mView, 1.0f);
    const juce::Image painted = ahead.createCopy();
    ViewPaintTracker tracker(nullptr);
    ViewFrameLayer layer;
    layer.Adopt(ahead);
    ASSERT_TRUE(mGL.RunOnGLThread([&] { layer.Update(mView, tracker, 1.0f); }));
    mView.mLeft.mColour = 0xFFF0F020u;
    tracker.invalidate(mView.mLeft.getBounds());
    ASSERT_TRUE(mGL.RunOnGLThread([&] { layer.Update(mView, tracker, 1.0f); }));
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            differing += ahead.getPixelAt(x, y).getARGB() != painted.getPixelAt(x, y).getARGB();
    EXPECT_EQ(differing, 0);
    EXPECT_NE(ahead.getPixelAt(35, 30).getARGB(), 0u);
    ASSERT_TRUE(mGL.RunOnGLThread([&] { layer.Release(); }));
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ViewFrameLayerGLTest,
    ::testing::Values(
        Case{"OnePatch", 1.0f, false, {{0, 0xFFF0F020u}}},
        // The second update's area was painted after the first one's pixels went back.
        Case{"TwoPatchesInTurn", 1.0f, false, {{0, 0xFFF0F020u}, {2, 0xFF802020u}}},
        // The same patch again, over the overlap with its neighbour's edge.
        Case{"SamePatchTwice", 1.0f, false, {{1, 0xC02080E0u}, {1, 0xFF30F0F0u}}},
        Case{"ScaledLayer", 1.5f, false, {{1, 0xFFF0F020u}, {0, 0x40FFFFFFu}}},
        Case{"ManySmallUpdates", 1.0f, false, ManyChanges(130)},
        Case{"ManySmallUpdatesScaled", 1.5f, false, ManyChanges(130)},
        // The layer painted ahead of the first frame is dropped after it; later updates paint
        // into memory of their own.
        Case{"PaintedAhead", 1.0f, true, {{2, 0xFFF0F020u}, {0, 0xFF802020u}}},
        Case{"PaintedAheadScaled", 1.25f, true, {{1, 0xFF802020u}}}),
    [](const ::testing::TestParamInfo<Case>& inInfo) { return inInfo.param.mName; });
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
