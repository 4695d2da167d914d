// Every parameter-bound widget built from its element shows the MIDI-learn overlay while learn
// is on: blue violet at half alpha over what it paints, in the shape of its image where it has
// one, and nothing where the image is transparent. The rows are probed by pixels of the built
// component pictured with learn off and on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/src/widgets/ParameterControlCreators.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/FakeMessagePopup.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::UIBuilderRig;

// The unassigned learn colour at alpha 128.
const juce::Colour kLearnTreeOverlay(0x808A2BE2u);

// inFrames frames of 8 x 8 stacked: each opaque grey on its left half, transparent on its right.
void WriteHalfImage(const UIBuilderRig& inRig, const std::string& inName, int inFrames)
{
    // The final argument clears the image, so pixels not filled below stay transparent.
    juce::Image image(juce::Image::ARGB, 8, 8 * inFrames, true);
    // Covers columns 0 to 3 of 8 through the full height, so each stacked frame gets the same
    // half.
    image.clear({0, 0, 4, 8 * inFrames}, juce::Colour(0xFF808080u));
    // The fatal assertion needs a function that returns void, so the result cannot be handed back
    // to the caller.
    ASSERT_TRUE(::Talvesk::Test::WritePng(image, inRig.mDir.Path() / inName));
}

struct LearnTreeRow
{
    // Must equal the title inside mElement, since the built widget is looked up by it, and must be
    // unique within a table.
    std::string mTitle;
    std::string mElement;
    // Where the overlay shows, and where the widget's image is transparent (none: -1).
    juce::Point<int> mTinted;
    // A negative x skips the transparency check. Points are in the widget's own coordinates,
    // wherever the element is placed.
    juce::Point<int> mUntinted{-1, -1};
};

class LearnOverlayTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The image manager is shared by the process, so it is dropped before and after each test
        // to keep its state from passing from one test to the next.
        TalveskImageManager::Kill();
        // Both registrations come before any build, because the tables mix elements from the
        // general widgets and the parameter controls.
        RegisterWidgets();
        Widgets::RegisterParameterControlCreators();
        mRig.mGenerator.mParams[1] = {"Toggle", {"off", "on"}, 0, 0.0f};
        mRig.mGenerator.mParams[2] = {"Steps", {"a", "b", "c", "d"}, 0, 0.0f};
        mRig.mGenerator.mParams[3] = {"Amount", {"off", "on"}, 0, 0.0f};
        // Starts half-way, which leaves the drags in the second test room to move the value
        // upwards.
        mRig.mGenerator.mParams[4] = {"Level", {}, 0, 0.5f};
        mRig.mGenerator.mParams[5] = {"Level2", {}, 0, 0.5f};
        mRig.mGenerator.mParams[6] = {"PadY", {}, 0, 0.5f};
        // Has to be in the shared components before the test builds its description.
        mRig.mBuilder->GetShared().mComponents["MessagePopup"] = &mPopup;
        // The number in a file name matches the frames written. The pad elements give no image-nb,
        // so their count of 4, a 2 x 2 grid, comes from the name pad_4.png.
        WriteHalfImage(mRig, "half.png", 1);
        WriteHalfImage(mRig, "knob_2.png", 2);
        WriteHalfImage(mRig, "knobhover_2.png", 2);
        WriteHalfImage(mRig, "pad_4.png", 4);
    }
    void TearDown() override { TalveskImageManager::Kill(); }

    // Paints the component at once into an image, with no window or message loop. At scale 1.0 one
    // image pixel is one component pixel, so the points in a row can be used directly.
    static juce::Image Picture(DeclarativeUI::SmartComponent& ioComponent)
    {
        return ioComponent.createComponentSnapshot(ioComponent.getLocalBounds(), true, 1.0f);
    }

    // Declared first, so JUCE is running before the rig exists and until after it is gone.
    juce::ScopedJuceInitialiser_GUI mJuce;
    UIBuilderRig mRig;
    ::Talvesk::Test::FakeMessagePopup mPopup;
};

// Each widget is pictured three times, with learn off, on and off again. The expected tint is
// worked out from the first picture, so the table needs no colours of its own.
TEST_F(LearnOverlayTreeTest, EveryBoundWidgetShowsTheLearnOverlayInItsShape)
{
    // All the widgets lie on top of each other at the origin, which does no harm because each is
    // pictured alone.
    const std::string at = R"( x="0" y="0" )";
    // Begins with the bracket that closes the start tag, so the text in front of it must leave the
    // tag open, and the closing tag is added after it.
    const std::string two =
        R"(><multiple_params param="Level" title="a"/><multiple_params param="Level2" title="b"/>)";
    // With an 8 px image stretched over a width of 40, the opaque half covers x = 0 to 19: the
    // probe at 5 hits it and the one at 35 hits the transparent half. Rows with a single point
    // have no transparent part to check.
    const std::vector<LearnTreeRow> rows = {
        {"BC", R"(<buttoncontrolled title="BC")" + at + R"(w="40" h="20" param="Toggle" bg-color="#FF303030"/>)",
         {20, 10}},
        {"BCImage", R"(<buttoncontrolled title="BCImage")" + at +
                        R"(w="40" h="20" param="Toggle" img-off="half.png" img-on="half.png"/>)",
         {5, 10}, {35, 10}},
        {"BCIcon", R"(<icon-buttoncontrolled title="BCIcon")" + at +
                       R"(w="40" h="20" param="Toggle" bg-color="#FF303030" icon-text="X" icon-font="DejaVu Sans"/>)",
         {30, 3}},
        {"Circular", R"(<circularbutton title="Circular")" + at +
                         R"(w="40" h="20" param="Steps" img-off="half.png" img-on="half.png"/>)",
         {5, 10}, {35, 10}},
        {"IB", R"(<ibutton title="IB")" + at + R"(w="40" h="20" param="Toggle" bg-image="half.png"/>)",
         {5, 10}, {35, 10}},
        {"IBShape", R"(<ibutton title="IBShape")" + at + R"(w="40" h="20" param="Toggle" bg-color="#FF303030"/>)",
         {20, 10}},
        {"Modulable", R"(<modulable-button title="Modulable")" + at +
                          R"(w="40" h="20" bg-color="#FF303030"><multiple_params param="Toggle" title="v"/>)"
                          R"(<multiple_params param="Amount" title="m"/></modulable-button>)",
         {20, 10}},
        {"Confirm", R"(<confirmationbutton title="Confirm")" + at +
                        R"(w="40" h="20" param="Toggle" bg-color="#FF303030"/>)",
         {20, 10}},
        {"Combo", R"(<combobox title="Combo")" + at + R"(w="40" h="20" param="Steps" bg-image="half.png"/>)",
         {5, 10}, {35, 10}},
        {"VBar", R"(<knob title="VBar")" + at + R"(w="20" h="100" param="Level" style="kVerticalBar" bg-color="#FF000000" fg-color="#FFFF0000"/>)",
         {10, 80}},
        {"HBar", R"(<knob title="HBar")" + at + R"(w="100" h="20" param="Level" style="kHorizontalBar" bg-color="#FF000000" fg-color="#FFFF0000"/>)",
         {20, 10}},
        {"Text", R"(<knob title="Text")" + at + R"(w="60" h="20" param="Level" style="kDraggableText" bg-color="#FF000000"/>)",
         {2, 2}},
        {"Rotary", R"(<knob title="Rotary")" + at + R"(w="40" h="40" param="Level" image="knob_2.png" image-nb="2"/>)",
         {5, 20}, {35, 20}},
        {"Cursor", R"(<knob title="Cursor")" + at +
                       R"(w="40" h="100" param="Level" style="kVerticalFader" image="half.png" alpha-hit-test="0"/>)",
         {5, 50}, {35, 50}},
        {"Hoverable", R"(<hoverableslider title="Hoverable")" + at +
                          R"(w="40" h="40" param="Level" image="knob_2.png" image-nb="2" hover-image="knobhover_2.png"/>)",
         {5, 20}, {35, 20}},
        {"Double", R"(<doubleslider title="Double")" + at + R"(w="20" h="100" style="kVerticalBar" bg-color="#FF000000" fg-color="#FFFF0000")" +
                       two + "</doubleslider>",
         {10, 80}},
        {"Pad", R"(<joystick title="Pad")" + at + R"(w="40" h="40" image="pad_4.png")" +
                    R"(><multiple_params param="Level" title="x"/><multiple_params param="PadY" title="y"/></joystick>)",
         {5, 20}, {35, 20}},
    };
    // One description holds all the rows, so a single element that fails to build stops the whole
    // test here, with the builder's error as the message.
    std::string children;
    for (const LearnTreeRow& row : rows)
        children += row.mElement;
    ASSERT_TRUE(mRig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(children))))
        << mRig.mBuilder->GetLastError();

    for (const LearnTreeRow& row : rows)
    {
        DeclarativeUI::SmartComponent* widget = mRig.Find(row.mTitle);
        // Casting a null pointer gives null again, so the lookup and the cast can be checked
        // together on the next line.
        auto* binding = dynamic_cast<DeclarativeUI::IViewControlled*>(widget);
        ASSERT_TRUE(widget != nullptr && binding != nullptr) << row.mTitle;
        const juce::Image before = Picture(*widget);
        DeclarativeUI::MidiAssignable& learn = binding->GetMidiAssignable(-1);
        // Both flags are set directly on the widget's own state, through the reference. No repaint
        // has to be requested, because Picture paints afresh on each call.
        learn.mLearnable = true;
        learn.mMidiLearnOn = true;
        const juce::Image during = Picture(*widget);
        // Switched off before the checks, so that the last one pictures the widget after learn has
        // ended.
        learn.mMidiLearnOn = false;

        const juce::Colour plain = before.getPixelAt(row.mTinted.x, row.mTinted.y);
        const juce::Colour tinted = during.getPixelAt(row.mTinted.x, row.mTinted.y);
        // For a background of 0x303030 the half-alpha overlay gives about red 93, green 45 and
        // blue 137. A widget that drew no overlay would stay at 48 and fail.
        const juce::Colour expected = plain.overlaidWith(kLearnTreeOverlay);
        // The tolerance of 2 absorbs rounding differences between the painted blend and the
        // computed one.
        EXPECT_NEAR(tinted.getRed(), expected.getRed(), 2) << row.mTitle;
        EXPECT_NEAR(tinted.getGreen(), expected.getGreen(), 2) << row.mTitle;
        EXPECT_NEAR(tinted.getBlue(), expected.getBlue(), 2) << row.mTitle;
        if (row.mUntinted.x >= 0)
        {
            // Compared exactly, unlike the tint: nothing may be blended here, so there is no
            // rounding to allow for.
            EXPECT_EQ(during.getPixelAt(row.mUntinted.x, row.mUntinted.y),
                      before.getPixelAt(row.mUntinted.x, row.mUntinted.y))
                << row.mTitle << ": the overlay leaves the image's shape";
        }
        // Exact as well, since the overlay must leave no trace once the flag is off.
        EXPECT_EQ(Picture(*widget).getPixelAt(row.mTinted.x, row.mTinted.y), plain)
            << row.mTitle << ": learn off keeps an overlay";
    }
}

// While learn is on, a drag on a pad or a slider built from its element moves no value; with
// learn off the same drag does.
TEST_F(LearnOverlayTreeTest, DragsDuringLearnLeaveTheValues)
{
    const std::string two =
        R"(><multiple_params param="Level" title="a"/><multiple_params param="Level2" title="b"/>)";
    // Here the first point is not a colour probe but the place where the drag starts, inside each
    // widget.
    const std::vector<LearnTreeRow> rows = {
        {"Hoverable",
         R"(<hoverableslider title="Hoverable" x="0" y="0" w="40" h="40" param="Level" image="knob_2.png" image-nb="2" hover-image="knobhover_2.png"/>)",
         {20, 20}},
        {"Double", R"(<doubleslider title="Double" x="50" y="0" w="20" h="100" style="kVerticalBar")" + two +
                       "</doubleslider>",
         {10, 50}},
        {"Pad", R"(<joystick title="Pad" x="100" y="0" w="40" h="40" image="pad_4.png")"
                R"(><multiple_params param="Level" title="x"/><multiple_params param="PadY" title="y"/></joystick>)",
         {20, 20}},
    };
    std::string children;
    for (const LearnTreeRow& row : rows)
        children += row.mElement;
    ASSERT_TRUE(mRig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(children))))
        << mRig.mBuilder->GetLastError();
    // The learning pass runs first, on values no drag has touched yet. The second pass repeats the
    // same drags and proves that they do move something, without which the first result would mean
    // little.
    for (const bool learning : {true, false})
        for (const LearnTreeRow& row : rows)
        {
            DeclarativeUI::SmartComponent* widget = mRig.Find(row.mTitle);
            auto* binding = dynamic_cast<DeclarativeUI::IViewControlled*>(widget);
            ASSERT_TRUE(widget != nullptr && binding != nullptr) << row.mTitle;
            DeclarativeUI::MidiAssignable& learn = binding->GetMidiAssignable(-1);
            learn.mLearnable = true;
            learn.mMidiLearnOn = learning;
            // Emptied for each drag, so a change left by the previous row cannot count for this
            // one.
            mRig.mGenerator.mGuiChanges.clear();
            const juce::Point<float> from = row.mTinted.toFloat();
            // Straight up by 30 px: from (10, 50) to (10, 20) on the double slider, and from (20,
            // 20) to (20, -10), above the top edge, on the other two.
            const juce::Point<float> to = from - juce::Point<float>(0.0f, 30.0f);
            ::Talvesk::Test::MouseSynth mouse(*widget);
            mouse.Down(from);
            mouse.Drag(to);
            mouse.Up(to);
            // One comparison covers both passes: with learn on the list has to be empty, with
            // learn off it has to hold at least one change.
            EXPECT_EQ(mRig.mGenerator.mGuiChanges.empty(), learning)
                << row.mTitle << (learning ? ": the learn drag moved a value" : ": the drag moved nothing");
            learn.mMidiLearnOn = false;
        }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
