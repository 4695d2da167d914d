#include "jucetalvesklib/tests/widgets/rolls/PianoRollFixture.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using namespace PianoRollFixture;

constexpr int kShift = juce::ModifierKeys::shiftModifier;
constexpr int kAlt = juce::ModifierKeys::altModifier;

// Cells are 10 x 10 px on the default 4 x 8 roll: the centre of (row, step).
juce::Point<float> At(int inRow, int inStep, float inDx = 5.0f, float inDy = 5.0f)
{
    return {static_cast<float>(inStep * 10) + inDx, static_cast<float>(inRow * 10) + inDy};
}

class PianoRollInteractionTest : public PianoRollTest
{
protected:
    // Hover, press, drag through the points, release at the last one.
    void Gesture(PianoRoll& ioRoll, juce::Point<float> inFrom, const std::vector<juce::Point<float>>& inThrough,
                 int inModifiers = MouseSynth::kLeft)
    {
        MouseSynth mouse(ioRoll);
        ioRoll.mouseMove(mouse.Make(inFrom, inModifiers & ~MouseSynth::kLeft & ~MouseSynth::kRight));
        mouse.Down(inFrom, inModifiers);
        for (const auto& point : inThrough)
            mouse.Drag(point, inModifiers);
        mouse.Up(inThrough.empty() ? inFrom : inThrough.back(), inModifiers);
    }
    static juce::Colour Pixel(const juce::Image& inImage, int inX, int inY) { return inImage.getPixelAt(inX, inY); }
    static juce::Image Paint(PianoRoll& ioRoll)
    {
        juce::Image image(juce::Image::ARGB, ioRoll.getWidth(), ioRoll.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics graphics(image);
        ioRoll.Draw(graphics);
        return image;
    }
};

TEST_F(PianoRollInteractionTest, AClickCreatesAOneStepNoteAndARightClickRemovesIt)
{
    auto roll = Make(kRoles);
    Gesture(*roll, At(1, 2), {});
    EXPECT_EQ(Row(*roll, 1), "..1.....");
    std::vector<float> expected(32, 0.0f);
    expected[10] = 1.0f;
    EXPECT_EQ(Written(PianoRoll::kState), expected);
    Gesture(*roll, At(1, 2), {}, MouseSynth::kRight);
    EXPECT_EQ(Row(*roll, 1), "........");
    EXPECT_EQ(Written(PianoRoll::kState), std::vector<float>(32, 0.0f));
}

TEST_F(PianoRollInteractionTest, OneNotePerStepRefusesAClickInAnOccupiedStep)
{
    auto roll = Make(kRoles, 4, 8, "max-steps-per-column='1'");
    Notes(*roll, {{{0, 3}, 1.0f}});
    Gesture(*roll, At(2, 3), {});
    EXPECT_EQ(Row(*roll, 2), "........");
    EXPECT_EQ(Row(*roll, 0), "...1....");
}

TEST_F(PianoRollInteractionTest, DraggingTheRightEdge)
{
    struct Case
    {
        const char* mName;
        float mLength;
        int mStart;
        std::vector<juce::Point<float>> mThrough;
        std::string mRow;
    };
    const std::vector<Case> cases = {
        // The right zone of a 2-step note at steps 2-3 is the last third of step 3.
        {"three steps right", 2.0f, 2, {At(1, 5), At(1, 6)}, "..5....."},
        {"left past its start", 2.0f, 2, {At(1, 1), At(1, 0)}, "..1....."},
        {"past the last step", 2.0f, 5, {At(1, 7, 9.0f), {80.0f, 15.0f}, {200.0f, 15.0f}}, ".....3.."},
    };
    for (const Case& c : cases)
    {
        auto roll = Make(kRoles);
        Notes(*roll, {{{1, c.mStart}, c.mLength}});
        const float edge = static_cast<float>((c.mStart + static_cast<int>(c.mLength)) * 10) - 2.0f;
        MouseSynth mouse(*roll);
        mouse.Move({edge, 15.0f});
        ASSERT_EQ(roll->GetZone(), PianoRoll::ZoneResizeEnd) << c.mName;
        Gesture(*roll, {edge, 15.0f}, c.mThrough);
        EXPECT_EQ(Row(*roll, 1), c.mRow) << c.mName;
    }
}

TEST_F(PianoRollInteractionTest, MovingANoteAndCopyingItWithAlt)
{
    auto roll = Make(kRoles);
    Notes(*roll, {{{1, 1}, 2.0f}});
    Gesture(*roll, At(1, 1), {At(2, 3), At(2, 4)});
    EXPECT_EQ(Row(*roll, 1), "........");
    EXPECT_EQ(Row(*roll, 2), "....2...");
    Gesture(*roll, At(2, 4), {At(2, 1)}, MouseSynth::kLeft | kAlt);
    EXPECT_EQ(Row(*roll, 2), ".2..2...");
    // A move that would pass the last step stops at it.
    Gesture(*roll, At(2, 4), {At(2, 7)});
    EXPECT_EQ(Row(*roll, 2), ".2....2.");
}

TEST_F(PianoRollInteractionTest, RubberBandSelectsTheTouchedNotesByTheirStarts)
{
    auto roll = Make(kRoles, 4, 8, "multi-select='1' enable-select-all='1'");
    Notes(*roll, {{{1, 0}, 2.0f}, {{2, 3}, 1.0f}, {{3, 6}, 1.0f}});
    MouseSynth mouse(*roll);
    mouse.Move(At(2, 1));
    mouse.Down(At(2, 1));
    mouse.Drag(At(1, 3));
    EXPECT_EQ(roll->GetZone(), PianoRoll::ZoneRubberBand);
    EXPECT_EQ(roll->GetSelection(), (std::vector<Cell>{{1, 0}, {2, 3}}));
    const juce::Image during = Paint(*roll);
    // The white band's outline (width 2) runs along the rectangle's left edge at x 10.
    EXPECT_EQ(Pixel(during, 10, 25).getARGB(), 0xFFFFFFFFu);
    mouse.Up(At(1, 3));
    EXPECT_EQ(roll->GetZone(), PianoRoll::ZoneNone);
    EXPECT_EQ(roll->GetEditedCell(), (Cell{1, 0}));
    const juce::Image after = Paint(*roll);
    EXPECT_NE(Pixel(after, 10, 25).getARGB(), 0xFFFFFFFFu);

    // Ctrl+A selects every note, yet leaves the key to others.
    EXPECT_FALSE(roll->keyPressed(juce::KeyPress('a', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ(roll->GetSelection(), (std::vector<Cell>{{1, 0}, {2, 3}, {3, 6}}));
    // A press outside the selection only ends it.
    mouse.Down(At(0, 5));
    EXPECT_TRUE(roll->GetSelection().empty());
}

TEST_F(PianoRollInteractionTest, FreeDrawKeepsOneNotePerStep)
{
    auto roll = Make(kRoles, 4, 8, "free-draw='1' max-steps-per-column='1'");
    Notes(*roll, {{{0, 2}, 1.0f}});
    Gesture(*roll, At(3, 0), {At(3, 0, 7.0f), At(3, 1), At(3, 2), At(3, 3)});
    EXPECT_EQ(Row(*roll, 3), "1111....");
    EXPECT_EQ(Row(*roll, 0), "........");
    // Free drawing gives parameter 1 the row over the note range.
    EXPECT_FLOAT_EQ(roll->GetParam1()[3 * 8 + 1], 3.0f / 127.0f);
}

TEST_F(PianoRollInteractionTest, TheTopQuarterDragsAParameterShiftTheSecond)
{
    auto roll = Make(kRoles);
    Notes(*roll, {{{1, 2}, 1.0f}});
    MouseSynth mouse(*roll);
    const juce::Point<float> top = At(1, 2, 5.0f, 1.0f);
    roll->mouseMove(mouse.Make(top, kShift));
    EXPECT_EQ(roll->GetZone(), PianoRoll::ZoneParam2);
    EXPECT_TRUE(roll->getMouseCursor() == juce::MouseCursor::UpDownResizeCursor);
    // 50 px up at 0.004 per pixel.
    mouse.Down(top, MouseSynth::kLeft | kShift);
    mouse.Drag({top.x, top.y - 50.0f}, MouseSynth::kLeft | kShift);
    mouse.Up({top.x, top.y - 50.0f}, MouseSynth::kLeft | kShift);
    EXPECT_FLOAT_EQ(roll->GetParam2()[10], 0.2f);
    EXPECT_FLOAT_EQ(Written(PianoRoll::kParam2)[10], 0.2f);
    roll->mouseMove(mouse.Make(top, 0));
    EXPECT_EQ(roll->GetZone(), PianoRoll::ZoneParam1);
    // Below the top quarter the body moves the note.
    mouse.Move(At(1, 2));
    EXPECT_EQ(roll->GetZone(), PianoRoll::ZoneMove);
    EXPECT_TRUE(roll->getMouseCursor() == juce::MouseCursor::UpDownLeftRightResizeCursor);
}

TEST_F(PianoRollInteractionTest, TheDeleteKeyRemovesTheEditedNote)
{
    auto roll = Make(kRoles, 4, 8, "enable-del-key='1'");
    EXPECT_TRUE(roll->getWantsKeyboardFocus());
    const juce::KeyPress del(juce::KeyPress::deleteKey);
    EXPECT_FALSE(roll->keyPressed(del));
    Notes(*roll, {{{2, 4}, 3.0f}});
    MouseSynth mouse(*roll);
    mouse.Move(At(2, 5));
    mouse.Down(At(2, 5));
    EXPECT_EQ(roll->GetEditedCell(), (Cell{2, 4}));
    EXPECT_TRUE(roll->keyPressed(del));
    EXPECT_EQ(Row(*roll, 2), "........");
    EXPECT_EQ(Written(PianoRoll::kState), std::vector<float>(32, 0.0f));
}

TEST_F(PianoRollInteractionTest, PaintingProbes)
{
    auto roll = Make(kRoles, 4, 8, "show-param-in-step='0'");
    Notes(*roll, {{{1, 1}, 2.0f}});
    juce::Image image = Paint(*roll);
    // Bands of four steps: dark then light; grid lines on the cell edges.
    EXPECT_EQ(Pixel(image, 5, 35).getARGB(), 0xFF4C4C4Cu);
    EXPECT_EQ(Pixel(image, 45, 35).getARGB(), 0xFF545454u);
    EXPECT_EQ(Pixel(image, 20, 35).getARGB(), 0xFF404040u);
    // The note's fill covers (2 - 0.05) steps from x 10.
    EXPECT_EQ(Pixel(image, 15, 15).getARGB(), 0xFF202020u);
    EXPECT_EQ(Pixel(image, 28, 15).getARGB(), 0xFF202020u);
    // A track length equal to the step count draws its marker at W - 1.
    EXPECT_EQ(Pixel(image, 79, 5).getARGB(), 0xFFFFFFFFu);

    // Shorter tracks shade the rest of the row; the playback line shows while running.
    roll->SetTrackLength(0, 6);
    Controller(PianoRoll::kIsRunning).mValue = 1.0f;
    roll->UpdateViewFromModel(Id(PianoRoll::kIsRunning));
    Controller(PianoRoll::kCurrentStep).mValue = 3.0f / 7.0f;
    roll->UpdateViewFromModel(Id(PianoRoll::kCurrentStep));
    image = Paint(*roll);
    EXPECT_EQ(Pixel(image, 60, 5).getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(image, 70, 5).getARGB(), 0xFF404040u);
    EXPECT_EQ(Pixel(image, 30, 25).getARGB(), 0xFFFF4040u);

    // Off shades everything after the notes.
    Controller(PianoRoll::kOnOff).mValue = 0.2f;
    roll->UpdateViewFromModel(Id(PianoRoll::kOnOff));
    image = Paint(*roll);
    for (const auto& point : {juce::Point<int>(15, 15), juce::Point<int>(45, 35), juce::Point<int>(79, 5)})
        EXPECT_EQ(Pixel(image, point.x, point.y).getARGB(), 0xFF404040u) << point.toString();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
