/*
 * Drives two corner grips with synthetic mouse events and checks what happens to the panel that
 * holds them. A test usually builds a rig from markup, looks the grip up by title, presses at 5, 5
 * inside it, drags by an offset and compares the panel's bounds. For the first grip the outcome is
 * the new size within its mode and limits. For the second the size keeps its shape during the
 * drag, and the release also picks an entry from the resolution list by comparing widths. The rigs
 * are locals of the test bodies, so they are gone before the fixture's JUCE initialiser.
 */
#include <gtest/gtest.h>

#include <string>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/ResizableCornerComponent.h"
#include "jucetalvesklib/src/widgets/ScaleCornerComponent.h"
#include "jucetalvesklib/src/widgets/WindowResizer.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
class ResizableCornerTest : public ::testing::Test
{
protected:
    // The markup refers to widgets by tag name, so they are registered before a test calls Build.
    void SetUp() override { RegisterWidgets(); }

    // A 200 x 100 panel with a 20 x 20 grip in its corner.
    ResizableCornerComponent* Build(DeclarativeUI::UIBuilderRig& ioRig, const std::string& inAttributes)
    {
        // inAttributes is pasted unchanged into the grip's tag, so it must be complete
        // name="value" pairs; an empty string leaves the grip on its defaults.
        const bool built = ioRig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            "<smartcomponent title=\"Panel\" x=\"10\" y=\"10\" w=\"200\" h=\"100\">"
            "<resizablecornercomponent title=\"Grip\" x=\"180\" y=\"80\" w=\"20\" h=\"20\" " +
            inAttributes + "/></smartcomponent>")));
        EXPECT_TRUE(built) << ioRig.mBuilder->GetLastError();
        // A failed EXPECT does not stop the test and the cast gives null for another type, so
        // callers assert on the result before they use it.
        return dynamic_cast<ResizableCornerComponent*>(ioRig.Find("Grip"));
    }

    juce::ScopedJuceInitialiser_GUI mGui;
};

TEST_F(ResizableCornerTest, DragResizesTheParentByModeWithinTheLimits)
{
    struct Case
    {
        const char* mAttributes;
        float mDx;
        float mDy;
        // Bounds of the panel in its own parent. The position stays at 10, 10 because the grip
        // moves the right and bottom edges.
        juce::Rectangle<int> mExpected;
    };
    // Results are whole pixels: 100 - 20.6 = 79.4 gives 79. Mode names are case-sensitive, so
    // "Vertical" acts like the free default. In uniform mode a drag of 40, 0 gives width 240 and
    // height 240 / 2 = 120, while 0, 50 gives height 150 and width 300. A limit may be an
    // expression, as "100+20" shows, and a result just below it, 119, is left alone.
    const Case cases[] = {
        {"", 30.f, 15.f, {10, 10, 230, 115}},
        {"mode=\"free\"", 30.4f, -20.6f, {10, 10, 230, 79}},
        {"mode=\"vertical\"", 30.f, 15.f, {10, 10, 200, 115}},
        {"mode=\"horizontal\"", 30.f, 15.f, {10, 10, 230, 100}},
        {"mode=\"Vertical\"", 30.f, 15.f, {10, 10, 230, 115}},
        // Uniform keeps 2:1; the side that grew relatively less follows the other.
        {"mode=\"uniform\"", 30.f, 15.f, {10, 10, 230, 115}},
        {"mode=\"uniform\"", 40.f, 0.f, {10, 10, 240, 120}},
        {"mode=\"uniform\"", 0.f, 50.f, {10, 10, 300, 150}},
        {"resize-min-width=\"150\" resize-min-height=\"60\"", -100.f, -70.f, {10, 10, 150, 60}},
        {"resize-max-height=\"120\"", 0.f, 50.f, {10, 10, 200, 120}},
        {"resize-max-height=\"100+20\"", 0.f, 20.f, {10, 10, 200, 120}},
        {"resize-max-height=\"120\"", 0.f, 19.f, {10, 10, 200, 119}},
    };
    for (const Case& c : cases)
    {
        // A new rig for each case starts the panel at 200 x 100 again, so no drag builds on the
        // one before.
        DeclarativeUI::UIBuilderRig rig;
        ResizableCornerComponent* grip = Build(rig, c.mAttributes);
        ASSERT_NE(grip, nullptr) << c.mAttributes;
        Talvesk::Test::MouseSynth mouse(*grip);
        mouse.Down({5.f, 5.f});
        mouse.Drag({5.f + c.mDx, 5.f + c.mDy});
        mouse.Up({5.f + c.mDx, 5.f + c.mDy});
        EXPECT_EQ(rig.Find("Panel")->getBounds(), c.mExpected) << c.mAttributes << " " << c.mDx << "," << c.mDy;
    }
}

TEST_F(ResizableCornerTest, ReadsItsAttributesAndFollowsTheParentCorner)
{
    DeclarativeUI::UIBuilderRig rig;
    ResizableCornerComponent* grip = Build(rig, "mode=\"uniform\" resize-min-width=\"7.9\"");
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(grip->GetSettings().mMode, ResizableCornerComponent::Mode::kUniform);
    // Limits are whole numbers and the fraction is cut off: 7.9 becomes 7, not 8.
    EXPECT_EQ(grip->GetSettings().mMinWidth, 7);
    EXPECT_EQ(grip->GetSettings().mMinHeight, 0);
    // A maximum that is not given falls back to this large default, while a missing minimum is 0.
    EXPECT_EQ(grip->GetSettings().mMaxHeight, 0x3FFFFFFF);
    rig.Find("Panel")->setSize(300, 250);
    // The parent's layout may scale the grip; it stays in the corner whatever its size.
    EXPECT_EQ(grip->getRight(), 300);
    EXPECT_EQ(grip->getBottom(), 250);
    // Now smaller than at the start: the grip's first x of 180 would lie outside a panel 120 wide,
    // so it has to move inwards as well as outwards.
    rig.Find("Panel")->setSize(120, 90);
    EXPECT_EQ(grip->getRight(), 120);
    EXPECT_EQ(grip->getBottom(), 90);
}

TEST_F(ResizableCornerTest, CursorFollowsTheMode)
{
    struct Case
    {
        const char* mAttributes;
        juce::MouseCursor::StandardCursorType mCursor;
    };
    // The two single-axis modes show the edge they move; uniform and the default free mode keep
    // the normal cursor.
    const Case cases[] = {
        {"mode=\"horizontal\"", juce::MouseCursor::RightEdgeResizeCursor},
        {"mode=\"vertical\"", juce::MouseCursor::BottomEdgeResizeCursor},
        {"mode=\"uniform\"", juce::MouseCursor::NormalCursor},
        {"", juce::MouseCursor::NormalCursor},
    };
    for (const Case& c : cases)
    {
        DeclarativeUI::UIBuilderRig rig;
        ResizableCornerComponent* grip = Build(rig, c.mAttributes);
        ASSERT_NE(grip, nullptr);
        EXPECT_EQ(grip->getMouseCursor(), juce::MouseCursor(c.mCursor)) << c.mAttributes;
    }
}

TEST_F(ResizableCornerTest, WithoutASmartParentTheGripDoesNothing)
{
    juce::Component parent;
    parent.setBounds(0, 0, 200, 100);
    // The grip is made by hand under a plain juce::Component. It is declared after the parent, so
    // it is destroyed first and takes itself out of the parent.
    ResizableCornerComponent grip("Loose", {});
    parent.addAndMakeVisible(grip);
    grip.setBounds(180, 80, 20, 20);
    // No builder runs in this test, so this step is called directly, before the mouse events, to
    // give the grip its chance to look at its parent.
    grip.UpdateAfterChildrenLoading();
    Talvesk::Test::MouseSynth mouse(grip);
    mouse.Down({5.f, 5.f});
    mouse.Drag({50.f, 50.f});
    mouse.Up({50.f, 50.f});
    EXPECT_EQ(parent.getBounds(), juce::Rectangle<int>(0, 0, 200, 100));
}
// Fixture for the scale grip. Its markup also carries a resolution list, and the 800 x 400
// components size is what the grip reports as its design size.
class ScaleCornerTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterWidgets(); }

    // An 800 x 400 editor panel with a 20 x 20 grip in its corner.
    ScaleCornerComponent* Build(DeclarativeUI::UIBuilderRig& ioRig, const std::string& inResolutions,
                                const std::string& inAttributes = {})
    {
        // inResolutions may be empty, which leaves nothing to choose on release. The box "Other"
        // is a sibling that exists but is no resizer, for the test that names it in the resizers
        // attribute.
        const bool built = ioRig.BuildText(DeclarativeUI::Description(
            "<resolutions>" + inResolutions + "</resolutions>" +
            "<components x=\"0\" y=\"0\" w=\"800\" h=\"400\">"
            "<smartcomponent title=\"Panel\" x=\"0\" y=\"0\" w=\"800\" h=\"400\">" +
            DeclarativeUI::Box("Other") +
            "<scalecornercomponent title=\"Grip\" x=\"780\" y=\"380\" w=\"20\" h=\"20\" " + inAttributes +
            "/></smartcomponent></components>"));
        EXPECT_TRUE(built) << ioRig.mBuilder->GetLastError();
        return dynamic_cast<ScaleCornerComponent*>(ioRig.Find("Grip"));
    }

    juce::ScopedJuceInitialiser_GUI mGui;
};

TEST_F(ScaleCornerTest, DragKeepsTheShapeBetweenTheMinimumScaleAndTheDesignSize)
{
    struct Case
    {
        float mDx;
        float mDy;
        juce::Rectangle<int> mExpected;
    };
    // The drag gives a raw size first and the 2:1 shape is restored after. -100, -200 gives 700 x
    // 200, so the height becomes 700 / 2 = 350. -600, -100 gives 200 x 300, so the width becomes
    // 300 * 2 = 600. 100, 0 gives 900 x 400, whose height would have to be 450, so the limit of
    // 400 brings the width back to 800.
    const Case cases[] = {
        {-2000.f, -2000.f, {0, 0, 200, 100}}, // a quarter of 800 x 400
        {100.f, 0.f, {0, 0, 800, 400}},       // never above the design height
        {-100.f, -200.f, {0, 0, 700, 350}},   // relatively wider: the height follows
        {-600.f, -100.f, {0, 0, 600, 300}},   // relatively taller: the width follows
        {0.f, 0.f, {0, 0, 800, 400}},
    };
    for (const Case& c : cases)
    {
        DeclarativeUI::UIBuilderRig rig;
        ScaleCornerComponent* grip = Build(rig, "");
        ASSERT_NE(grip, nullptr);
        EXPECT_FLOAT_EQ(grip->GetMinScale(), 0.25f);
        EXPECT_FLOAT_EQ(grip->GetDesignWidth(), 800.f);
        Talvesk::Test::MouseSynth mouse(*grip);
        mouse.Down({5.f, 5.f});
        // Read after the press: 800 * 0.25 = 200. The width has no maximum of its own; the height
        // limit and the fixed shape bound it.
        EXPECT_EQ(grip->GetLimits().mMinWidth, 200);
        EXPECT_EQ(grip->GetLimits().mMaxWidth, 0x3FFFFFFF);
        mouse.Drag({5.f + c.mDx, 5.f + c.mDy});
        EXPECT_EQ(rig.Find("Panel")->getBounds(), c.mExpected) << c.mDx << "," << c.mDy;
    }
}

TEST_F(ScaleCornerTest, ReleaseAppliesTheNearestResolutionAndTiesKeepTheEarlier)
{
    struct Case
    {
        const char* mResolutions;
        float mDx;
        float mDy;
        const char* mChosen;
    };
    // Shares of the design width are compared. The first drag ends at 700 wide, 700 / 800 = 0.875,
    // nearer to 1 than to 0.5. The second ends at 500, 0.625, nearer to 0.5. Without movement the
    // share is 1, and 0.75 and 1.25 are equally far, so the list order decides.
    const Case cases[] = {
        {"<r name=\"50%\" w=\"400\" h=\"200\"/><r name=\"100%\" w=\"800\" h=\"400\"/>"
         "<r name=\"150%\" w=\"1200\" h=\"600\"/>",
         -100.f, -200.f, "100%"},
        {"<r name=\"50%\" w=\"400\" h=\"200\"/><r name=\"100%\" w=\"800\" h=\"400\"/>", -300.f, -150.f,
         "50%"},
        // 600 and 1000 are equally far from 800.
        {"<r name=\"small\" w=\"600\" h=\"300\"/><r name=\"large\" w=\"1000\" h=\"500\"/>", 0.f, 0.f,
         "small"},
        {"<r name=\"large\" w=\"1000\" h=\"500\"/><r name=\"small\" w=\"600\" h=\"300\"/>", 0.f, 0.f,
         "large"},
    };
    for (const Case& c : cases)
    {
        DeclarativeUI::UIBuilderRig rig;
        ScaleCornerComponent* grip = Build(rig, c.mResolutions);
        ASSERT_NE(grip, nullptr);
        Talvesk::Test::MouseSynth mouse(*grip);
        mouse.Down({5.f, 5.f});
        // The panel is buffered while the grip is held, and the release must switch that off
        // again.
        EXPECT_TRUE(rig.Find("Panel")->IsBuffered());
        mouse.Drag({5.f + c.mDx, 5.f + c.mDy});
        mouse.Up({5.f + c.mDx, 5.f + c.mDy});
        EXPECT_EQ(rig.mBuilder->GetShared().mCurrentResolution, c.mChosen) << c.mResolutions;
        EXPECT_FALSE(rig.Find("Panel")->IsBuffered());
    }
}

TEST_F(ScaleCornerTest, ReadsItsAttributesAndSkipsNamesThatAreNoResizers)
{
    DeclarativeUI::UIBuilderRig rig;
    ScaleCornerComponent* grip = Build(rig, "", "resizers=\"Other,,Missing\" min-scale=\"0.5\"");
    ASSERT_NE(grip, nullptr);
    EXPECT_FLOAT_EQ(grip->GetMinScale(), 0.5f);
    // The empty entry between the commas is dropped. Names are kept even when nothing usable
    // answers to them, so the name list and the resizer count can differ.
    EXPECT_EQ(grip->GetResizerNames(), (std::vector<std::string>{"Other", "Missing"}));
    EXPECT_EQ(grip->GetResizerCount(), 0u);
    EXPECT_EQ(grip->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::BottomRightCornerResizeCursor));
    Talvesk::Test::MouseSynth mouse(*grip);
    mouse.Down({5.f, 5.f});
    // Both minimums follow min-scale: 800 * 0.5 = 400 and 400 * 0.5 = 200.
    EXPECT_EQ(grip->GetLimits().mMinWidth, 400);
    EXPECT_EQ(grip->GetLimits().mMinHeight, 200);
    mouse.Drag({-2000.f, -2000.f});
    EXPECT_EQ(rig.Find("Panel")->getBounds(), juce::Rectangle<int>(0, 0, 400, 200));
    mouse.Up({-2000.f, -2000.f});
}
// A window resizer toggle as the scale grip sees it.
class FakeResizer : public DeclarativeUI::SmartComponent, public IWindowResizer
{
public:
    // The title must match the resizers attribute of the test below. The width step is an
    // inherited member, so it is set in the body and not in the initialiser list.
    FakeResizer(int32_t inWidthStep, bool inOn) : SmartComponent("Unfold"), mOn(inOn) { mWidthStep = inWidthStep; }
    void timerCallback() override {}
    void ApplyInitialResize() override {}
    bool IsResizerOn() const override { return mOn; }

private:
    bool mOn;
};

TEST_F(ScaleCornerTest, ASwitchedOnResizerWidensTheDesignTheResolutionIsChosenFor)
{
    struct Case
    {
        bool mOn;
        const char* mChosen;
    };
    // Design 800 at 800 wide: 800 / 1200 is nearest 400 / 800 once the 400 step counts.
    const Case cases[] = {{true, "50%"}, {false, "100%"}};
    // Switched off, the same resizer adds nothing: 800 / 800 = 1 matches the entry of width 800.
    for (const Case& c : cases)
    {
        DeclarativeUI::UIBuilderRig rig;
        ScaleCornerComponent* grip = Build(rig,
                                           "<r name=\"50%\" w=\"400\" h=\"200\"/><r name=\"100%\" w=\"800\" h=\"400\"/>"
                                           "<r name=\"150%\" w=\"1200\" h=\"600\"/>",
                                           "resizers=\"Unfold\"");
        ASSERT_NE(grip, nullptr);
        FakeResizer resizer(400, c.mOn);
        // The resizer is not in the markup, so the grip could not find it during the build; the
        // names are looked up again by the next call.
        rig.Find("Panel")->addChildComponent(resizer);
        grip->UpdateAfterChildrenLoading();
        EXPECT_EQ(grip->GetResizerCount(), 1u);
        Talvesk::Test::MouseSynth mouse(*grip);
        // Press and release without a drag: the release alone is enough to choose a resolution.
        mouse.Down({5.f, 5.f});
        mouse.Up({5.f, 5.f});
        EXPECT_EQ(rig.mBuilder->GetShared().mCurrentResolution, c.mChosen) << c.mOn;
        // The resizer is a local that the panel does not own, so it is detached while both still
        // exist.
        rig.Find("Panel")->removeChildComponent(&resizer);
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
