// The velocity roll and the range display following a free piano roll: attachment by name from
// the description, velocity selection and drags committed to the roll, the selected-velocity
// signal, either side destroyed first, and their pictures.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/rolls/FreePianoRollRangeDisplay.h"
#include "jucetalvesklib/src/widgets/rolls/FreeVelocityRoll.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/widgets/rolls/FreeRollRig.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets::Test
{
namespace FreeRollCompanionsTests
{
namespace UI = DeclarativeUI;
using VelocityRoll = FreeVelocityRoll<1024>;
using RangeDisplay = FreePianoRollRangeDisplay<1024>;
using ::Talvesk::Test::MouseSynth;

class FreeRollCompanionsTest : public ::testing::Test
{
protected:
    // Widgets, images and message handling need JUCE initialised. As a fixture member this is set
    // up before each test body and torn down after it, so it outlives the widgets a test holds in
    // local variables.
    juce::ScopedJuceInitialiser_GUI mJuce;
};

// A velocity strip 320 x 100 under the rig's roll (L 32: 10 pixels per beat), attached.
struct CompanionRig
{
    CompanionRig()
    {
        // The hook is set before the strip is built so that controllers created during
        // construction already get their items. Parameter 13 is the strip's "TrackLength"; its 32
        // items stand for lengths of 1 to 32 beats, so item index 23 means 24 beats.
        generator.mOnCreate = [](::Talvesk::Test::FakeParameterController& ioController)
        {
            if (ioController.mParamId == 13)
                ioController.mItems.assign(32, "l");
        };
        strip = std::make_unique<VelocityRoll>("Velocity", 32, "Roll", &generator, std::vector<int32_t>{11, 12, 13},
                                               std::vector<std::string>{"IsRunning", "CurentPosition", "TrackLength"});
        strip->setSize(320, 100);
        // Attaching makes the strip a listener of the roll. Tests then load notes into the roll
        // alone and expect them to turn up in the strip.
        rolls.mRoll->AttachListener(strip.get());
        probe.Watch<void(int, int)>(*strip, "SelectedVelocityRangeChanged");
        mouse = std::make_unique<MouseSynth>(*strip);
    }
    // The pixel height of a velocity's hit band centre.
    static float BandY(int inVelocity) { return (0.95f - static_cast<float>(inVelocity - 1) * 0.007480315f) * 100.0f + 2.5f; }

    // Members are destroyed in reverse order: the mouse and the probe go before the strip they
    // refer to, the strip before its generator, and the roll last. Keep this order when adding
    // members.
    FreeRollRig rolls;
    ::Talvesk::Test::FakeControllerGenerator generator;
    std::unique_ptr<VelocityRoll> strip;
    ::Talvesk::Test::SignalProbe probe;
    std::unique_ptr<MouseSynth> mouse;
};

TEST_F(FreeRollCompanionsTest, BuiltFromTheirElementsAndAttachedByName)
{
    RegisterWidgets();
    UI::UIBuilderRig rig;
    // The zero-filled block has the size the roll's "Data" role uses elsewhere in these tests. It
    // is the one parameter the roll's element binds.
    rig.mGenerator.mParams[1] = {"Notes", {}, 0, 0.0f, std::vector<uint8_t>(12292, 0)};
    const std::string roll = "<freepianoroll title=\"Roll\" x=\"0\" y=\"0\" w=\"320\" h=\"120\">"
                             "<multiple_params param=\"Notes\" title=\"Data\"/></freepianoroll>";
    // Four strips cover the cases of free-piano-roll: two name the roll, "Lost" names nothing in
    // the description, and "Wrong" names a widget that exists but is no piano roll.
    const std::string strips =
        "<freevelocityroll title=\"Velocity\" x=\"0\" y=\"120\" w=\"320\" h=\"100\" free-piano-roll=\"Roll\" "
        "notes-height=\"12\" pretty-alpha=\"1\" notes-draw-circle=\"0\" pretty-alpha-amount=\"0.5\"/>"
        "<freepianoroll-range-display title=\"Range\" x=\"0\" y=\"220\" w=\"320\" h=\"30\" free-piano-roll=\"Roll\" "
        "nb-notes=\"64\" range-color=\"ff112233\" cursor-width=\"6\"/>"
        "<freevelocityroll title=\"Lost\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" free-piano-roll=\"Nobody\"/>"
        "<freepianoroll-range-display title=\"Wrong\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" free-piano-roll=\"Box\"/>" +
        UI::Box("Box");
    // The build has to succeed although two of the names cannot be resolved to a roll; a failed
    // lookup is not a build error.
    ASSERT_TRUE(rig.BuildText(UI::Description(UI::Components(roll + strips)))) << rig.mBuilder->GetLastError();
    auto* piano = dynamic_cast<FreeRoll*>(rig.Find("Roll"));
    auto* velocity = dynamic_cast<VelocityRoll*>(rig.Find("Velocity"));
    auto* range = dynamic_cast<RangeDisplay*>(rig.Find("Range"));
    ASSERT_NE(piano, nullptr);
    ASSERT_NE(velocity, nullptr);
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(velocity->GetRoll(), piano);
    EXPECT_EQ(range->GetRoll(), piano);
    // Exactly two listeners: "Velocity" and "Range" attached, while "Lost" and "Wrong" did not.
    ASSERT_EQ(piano->GetListeners().size(), 2u);
    EXPECT_EQ(velocity->GetSettings().mNotesHeight, 12.0f);
    EXPECT_TRUE(velocity->GetSettings().mPrettyAlpha);
    EXPECT_FALSE(velocity->GetSettings().mDrawCircle);
    EXPECT_EQ(velocity->GetSettings().mPrettyAlphaAmount, 0.5f);
    EXPECT_EQ(range->GetSettings().mRange, juce::Colour(0xff112233));
    EXPECT_EQ(range->GetSettings().mCursorWidth, 6.0f);
    // The description gives no cursor height, so this checks the default.
    EXPECT_EQ(range->GetSettings().mCursorHeight, 20.0f);
    // Unknown and foreign names leave the strips blank but working.
    auto* lost = dynamic_cast<VelocityRoll*>(rig.Find("Lost"));
    auto* wrong = dynamic_cast<RangeDisplay*>(rig.Find("Wrong"));
    ASSERT_NE(lost, nullptr);
    ASSERT_NE(wrong, nullptr);
    EXPECT_EQ(lost->GetRoll(), nullptr);
    EXPECT_EQ(wrong->GetRoll(), nullptr);
    // There is no expectation after these calls: the check is that a press and a release get
    // through without a roll to report to.
    MouseSynth mouse(*lost);
    mouse.Down({5, 5});
    mouse.Up({5, 5});

    // A range error in an attribute, unlike an unknown roll name, does fail the build. A second
    // rig keeps this failure apart from the widgets built above.
    UI::UIBuilderRig refused;
    EXPECT_FALSE(refused.BuildText(UI::Description(UI::Components(
        "<freevelocityroll title=\"V\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" track-max-length=\"0\"/>"))));
    EXPECT_NE(refused.mBuilder->GetLastError().find("Track length should be at least 1 beat"), std::string::npos);
}

TEST_F(FreeRollCompanionsTest, VelocityDragsMoveTheSelectedVelocitiesWithinOneTo127)
{
    struct Case
    {
        float mDy;
        int mWant;
    };
    // One velocity step is 0.007480315 of the height, or about 0.75 pixels at 100 pixels. A drag
    // of 10 pixels is therefore some 13.4 steps and changes 64 to 77 going up or to 51 going down.
    // A drag of 100 pixels would overshoot both ends and is held at 127 or 1.
    for (const Case& c : {Case{-100.0f, 127}, Case{100.0f, 1}, Case{-10.0f, 77}, Case{10.0f, 51}})
    {
        // Each case gets a new rig, so notes, selection, pushes and recorded signals do not carry
        // over from the one before.
        CompanionRig rig;
        rig.rolls.Load({MakeNote(2, 4, 62, 64), MakeNote(8, 1, 64, 30)});
        ASSERT_EQ(rig.strip->GetNotes().Size(), 2u);
        // x 30 is beat 3, inside the first note's beats 2 to 6. BandY(64) gives a y of about 50.4,
        // the middle of that note's bar.
        const juce::Point<float> bar(30.0f, CompanionRig::BandY(64));
        rig.mouse->Down(bar);
        // Pressing an unselected bar selects it and sends its beats to the roll.
        EXPECT_EQ(rig.rolls.mRoll->GetRange(), (FreeRange{2.0f, 6.0f}));
        rig.mouse->Drag(bar + juce::Point<float>(0.0f, c.mDy));
        // Counted after the drag and before the release, so the assertion below pins down that the
        // release itself pushes exactly one block.
        const size_t before = rig.rolls.PushCount();
        rig.mouse->Up(bar + juce::Point<float>(0.0f, c.mDy));
        ASSERT_EQ(rig.rolls.PushCount(), before + 1) << c.mDy;
        const std::vector<FreeNote> pushed = rig.rolls.Pushed();
        ASSERT_EQ(pushed.size(), 2u);
        EXPECT_EQ(pushed[0].mVelocity, c.mWant) << c.mDy;
        EXPECT_TRUE(pushed[0].IsSelected());
        EXPECT_EQ(pushed[1].mVelocity, 30) << "unselected notes keep theirs";
        const std::string range = "SelectedVelocityRangeChanged(" + std::to_string(c.mWant) + "," + std::to_string(c.mWant) + ")";
        // With a single note selected, the lowest and the highest selected velocity are the same
        // number.
        EXPECT_EQ(rig.probe.Events().back(), range) << c.mDy;
    }
}

TEST_F(FreeRollCompanionsTest, PressingOutsideTheBarsDeselectsAndSetsTheRollsCursor)
{
    CompanionRig rig;
    rig.rolls.Load({MakeNote(2, 4, 62, 64), MakeNote(8, 1, 64, 30)});
    // Row 2 from the bottom is pitch 62, as the rig's lowest row is pitch 60. The click selects
    // the first note in the roll, and the strip has to follow.
    rig.rolls.mMouse->Click(rig.rolls.At(3.0f, 2));
    ASSERT_TRUE(rig.strip->GetNotes()[0].IsSelected());
    // Drops the signals caused by the selection above, so that what is checked next comes from the
    // press.
    rig.probe.Clear();
    // x 123 is beat 12.3, past the end of both notes. The cursor lands on the whole beat 12, which
    // the roll holds as the empty range 12 to 12.
    rig.mouse->Down({123.0f, 2.0f});
    EXPECT_EQ(rig.rolls.mRoll->GetRange(), (FreeRange{12.0f, 12.0f}));
    EXPECT_FALSE(rig.rolls.mRoll->GetCurrent()[0].IsSelected());
    ASSERT_FALSE(rig.probe.Events().empty());
    // Without a selection the signal carries a minimum above its maximum, both just outside the
    // velocity range, so receivers can tell this from a real range.
    EXPECT_EQ(rig.probe.Events().back(), "SelectedVelocityRangeChanged(128,-1)");
    // A lasso over the second note's start and bar selects it alone.
    rig.mouse->Drag({75.0f, CompanionRig::BandY(30) + 1.0f});
    // The lasso runs from beat 12.3 back to 7.5 and from y 2 down to about 76.8. That takes in the
    // second note's start at beat 8 and its bar at about y 75.8, but not the first note, which
    // ends at beat 6.
    EXPECT_TRUE(rig.strip->IsLassoing());
    EXPECT_TRUE(rig.strip->GetEditCopy()[1].IsSelected());
    EXPECT_FALSE(rig.strip->GetEditCopy()[0].IsSelected());
    // The pressed beat 12 stays as the end of the range, and its start is 8 rather than the
    // pointer's 7.5.
    EXPECT_EQ(rig.rolls.mRoll->GetRange(), (FreeRange{8.0f, 12.0f}));
    rig.mouse->Up({75.0f, CompanionRig::BandY(30) + 1.0f});
    EXPECT_FALSE(rig.strip->IsLassoing());
    // The lasso's selection was in the strip's edit copy; after the release it is found in the
    // block pushed by the roll.
    const std::vector<FreeNote> pushed = rig.rolls.Pushed();
    ASSERT_EQ(pushed.size(), 2u);
    EXPECT_FALSE(pushed[0].IsSelected());
    EXPECT_TRUE(pushed[1].IsSelected());
}

TEST_F(FreeRollCompanionsTest, LeavingTheStripCommitsItsListToTheRoll)
{
    CompanionRig rig;
    rig.rolls.Load({MakeNote(2, 4, 62, 64)});
    const size_t before = rig.rolls.PushCount();
    // No button is down: hovering over a bar is enough to put both the strip and the roll into
    // editing.
    rig.mouse->Move({30.0f, CompanionRig::BandY(64)});
    EXPECT_TRUE(rig.strip->IsEditing());
    // The roll draws the note under the velocity pointer from its edit copy.
    EXPECT_TRUE(rig.rolls.mRoll->IsEditCopyActive());
    EXPECT_NE(rig.rolls.mRoll->GetCurrent()[0].mFlags & kFreeNoteVelocityHovered, 0);
    rig.mouse->Exit();
    EXPECT_EQ(rig.rolls.PushCount(), before + 1);
    EXPECT_FALSE(rig.strip->IsEditing());
    EXPECT_FALSE(rig.rolls.mRoll->IsEditCopyActive());
    // Leaving or releasing again without an edit still hands the strip's list to the roll,
    // unchanged.
    const std::vector<FreeNote> committed = rig.rolls.Pushed();
    rig.mouse->Exit();
    EXPECT_EQ(rig.rolls.PushCount(), before + 2);
    // The handler is called directly to give a release that no press came before.
    rig.strip->mouseUp(rig.mouse->Make({30.0f, 50.0f}, MouseSynth::kLeft));
    EXPECT_EQ(rig.rolls.PushCount(), before + 3);
    ASSERT_EQ(rig.rolls.Pushed().size(), committed.size());
    EXPECT_EQ(rig.rolls.Pushed()[0].mVelocity, committed[0].mVelocity);
    EXPECT_FALSE(rig.strip->IsEditing());
}

TEST_F(FreeRollCompanionsTest, EitherSideMayGoFirst)
{
    {
        CompanionRig rig;
        auto range = std::make_unique<RangeDisplay>("Range", 32, "Roll");
        rig.rolls.mRoll->AttachListener(range.get());
        ASSERT_EQ(rig.rolls.mRoll->GetListeners().size(), 2u);
        // The display's destructor has to take it off the roll's listener list; otherwise the load
        // below would notify a destroyed object.
        range.reset();
        ASSERT_EQ(rig.rolls.mRoll->GetListeners().size(), 1u);
        rig.rolls.Load({MakeNote(2, 4, 62, 64)});
        EXPECT_EQ(rig.strip->GetNotes().Size(), 1u);
        // The roll goes: the strip is left unattached and keeps working.
        rig.rolls.mRoll.reset();
        // From here on the rig's own mouse and Load must not be used, since both work on the roll
        // that is gone.
        EXPECT_EQ(rig.strip->GetRoll(), nullptr);
        rig.mouse->Down({30.0f, CompanionRig::BandY(64)});
        rig.mouse->Drag({30.0f, 10.0f});
        rig.mouse->Up({30.0f, 10.0f});
        rig.mouse->Exit();
        // Destroys the strip explicitly while it has no roll, so its destructor must cope without
        // one to detach from.
        rig.strip.reset();
    }
}

TEST_F(FreeRollCompanionsTest, StripsDrawVelocitiesRangesAndTheCursor)
{
    CompanionRig rig;
    auto range = std::make_unique<RangeDisplay>("Range", 32, "Roll");
    range->setSize(320, 30);
    rig.rolls.mRoll->AttachListener(range.get());
    rig.rolls.SetTrackLength(24);
    // The strip has a generator of its own, so the roll's new track length does not set this
    // parameter. Index 23 gives 24 beats.
    for (auto* controller : rig.generator.mMade)
        if (controller->mParamId == 13)
            controller->mCurrentItem = 23;
    rig.strip->UpdateViewFromModel(13);
    EXPECT_EQ(rig.strip->GetTransport().GetTrackLength(), 24);
    rig.rolls.Load({MakeNote(2, 4, 62, 127), MakeNote(10, 6, 64, 1)});
    // Beat 12 in row 4 hits the second note, pitch 64, and selects it; its range reaches the range
    // display through the roll.
    rig.rolls.mMouse->Click(rig.rolls.At(12, 4));

    juce::Image strip(juce::Image::ARGB, 320, 100, true);
    {
        // The inner scope ends the graphics context before the image is written and its pixels are
        // read.
        juce::Graphics graphics(strip);
        rig.strip->Draw(graphics);
    }
    ASSERT_TRUE(::Talvesk::Test::WritePicture(strip, "free_velocity_roll.png"));
    // Velocity 127 draws its line at the top (d = 20, y = int(0 + 10)); velocity 1 at the bottom
    // (y = int(80 + 10)); both start after the circle.
    EXPECT_EQ(strip.getPixelAt(50, 10), juce::Colour(0xffffffff));
    // x 150 is beat 15, inside the second note's beats 10 to 16. The same column at half height,
    // checked next, must not be white, so the line's height is tested as well as its presence.
    EXPECT_EQ(strip.getPixelAt(150, 90), juce::Colour(0xffffffff));
    EXPECT_NE(strip.getPixelAt(150, 50), juce::Colour(0xffffffff));
    // Behind the track length: the inactive colour; the end line at beat 24.
    EXPECT_EQ(strip.getPixelAt(300, 50), juce::Colour(0xff404040));
    EXPECT_EQ(strip.getPixelAt(240, 50), juce::Colour(0xffffffff));

    const auto draw = [&]
    {
        // Each picture starts on a cleared image, so a pixel that reads 0x00000000 was not
        // painted.
        juce::Image image(juce::Image::ARGB, 320, 30, true);
        juce::Graphics graphics(image);
        range->Draw(graphics);
        return image;
    };
    // The selected note spans beats 10..16: range bar and selected-notes bar.
    juce::Image selected = draw();
    ASSERT_TRUE(::Talvesk::Test::WritePicture(selected, "free_roll_range.png"));
    EXPECT_EQ(selected.getPixelAt(130, 2), juce::Colour(0xffffffff));
    EXPECT_EQ(selected.getPixelAt(130, 10), juce::Colour(0x33ffffff));
    EXPECT_EQ(selected.getPixelAt(90, 10), juce::Colour(0x00000000));
    // An empty range: the cursor line from the bottom and its triangle, nothing else.
    range->OnRangeChanged({20.0f, 20.0f});
    // The display's listener methods are called directly, which changes what it shows without
    // touching the roll's notes or range. The empty list removes the selected-notes bar.
    range->OnNotesChanged(FreeNotes{});
    juce::Image cursor = draw();
    EXPECT_EQ(cursor.getPixelAt(200, 25), juce::Colour(0xffffffff));
    EXPECT_EQ(cursor.getPixelAt(202, 11), juce::Colour(0xffffffff));
    EXPECT_EQ(cursor.getPixelAt(210, 25), juce::Colour(0x00000000));
    // A reversed range shows only the selected notes' extent.
    range->OnRangeChanged({20.0f, 5.0f});
    // Brings back the roll's notes, with the second still selected, after the empty list given
    // above.
    range->OnNotesChanged(rig.rolls.mRoll->GetCommitted());
    juce::Image reversed = draw();
    EXPECT_EQ(reversed.getPixelAt(130, 10), juce::Colour(0x33ffffff));
    // Beat 18 here and beat 6 below both lie between 5 and 20 but outside the note's 10 to 16.
    // They stay blank, which shows that the bar follows the note and that the reversed range is
    // not swapped round.
    EXPECT_EQ(reversed.getPixelAt(180, 10), juce::Colour(0x00000000));
    EXPECT_EQ(reversed.getPixelAt(60, 10), juce::Colour(0x00000000));
}
} // namespace FreeRollCompanionsTests
} // namespace Talvesk::JuceTalveskLib::Widgets::Test
