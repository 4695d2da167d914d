/*
 * Puts a parameter's MIDI-learn and macro-mapping record into many states and checks the overlay
 * colour, the frame painted on the widget and the assigned controller it reports. The colour and
 * painting tests write the flags straight into the record after Init, so no mode has to be
 * switched on elsewhere. The last two tests go through SetController instead, which reads the
 * binding from the manager's current configuration and hands the record's address to the
 * controller.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/MidiAssignable.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "testsupport/widgets/FakeMidiAssignmentManager.h"
#include "testsupport/widgets/FakeParameterController.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
// Colours are ARGB: the two overlay colours have alpha 0x80, about half opaque, and kNone has
// alpha 0, so it would leave no mark.
constexpr uint32_t kAssigned = 0x80FF0000u;
constexpr uint32_t kUnassigned = 0x808A2BE2u;
constexpr uint32_t kNone = 0x00FFFFFFu;

// Field order matters, because several cases fill this by position: {true, true, 7} means
// learnable, learn on and controller 7. A field inserted in the middle could shift what they mean.
// The defaults describe a record with no mode on and nothing assigned, -1 standing for no
// controller.
struct Flags
{
    bool mLearnable = false;
    bool mLearnOn = false;
    int32_t mController = -1;
    bool mMacroTarget = false;
    bool mMapMode = false;
    bool mMacroMapMode = false;
    bool mMacroAssigned = false;
    bool mIsMapTarget = false;
    bool mTransferable = false;
    bool mTransferMode = false;
    bool mIsTransferTarget = false;
};

// Overwrites every flag, defaults included, so a value a test sets by hand must come after this
// call. mLearnTarget is not among them.
void Apply(MidiAssignable& ioRecord, const Flags& inFlags)
{
    ioRecord.mLearnable = inFlags.mLearnable;
    ioRecord.mMidiLearnOn = inFlags.mLearnOn;
    ioRecord.mAssignedController = inFlags.mController;
    ioRecord.mMacroTarget = inFlags.mMacroTarget;
    ioRecord.mMapModeOn = inFlags.mMapMode;
    ioRecord.mMacroMapModeOn = inFlags.mMacroMapMode;
    ioRecord.mMacroAssigned = inFlags.mMacroAssigned;
    ioRecord.mIsMapTarget = inFlags.mIsMapTarget;
    ioRecord.mTransferable = inFlags.mTransferable;
    ioRecord.mTransferModeOn = inFlags.mTransferMode;
    ioRecord.mIsTransferTarget = inFlags.mIsTransferTarget;
}

class MidiAssignableTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI mGui;
    ::Talvesk::Test::FakeMidiAssignmentManager mManager;
};

TEST_F(MidiAssignableTest, OverlayColourRulesLaterOnesWin)
{
    struct Case
    {
        const char* mWhat;
        Flags mFlags;
        uint32_t mColour;
    };
    // In the case where map and learn compete, the macro mapping alone would give kAssigned, but
    // the learn rule runs later, finds controller -1 and changes it to kUnassigned. In the learn
    // and transfer case, controller 7 first gives kAssigned, then the missing transfer mark gives
    // kUnassigned.
    const Case cases[] = {
        {"no mode", {true, false, 7}, kNone},
        {"learn, unassigned", {true, true, -1}, kUnassigned},
        {"learn, assigned", {true, true, 7}, kAssigned},
        // A mode is on, but no rule applies to this parameter.
        {"learn, not learnable", {false, true, 7}, kNone},
        {"map mode, not macro-mappable", {.mMapMode = true, .mMacroAssigned = true}, kNone},
        {"map mode, unmapped", {.mMacroTarget = true, .mMapMode = true}, kUnassigned},
        {"macro mode, mapped", {.mMacroTarget = true, .mMacroMapMode = true, .mMacroAssigned = true},
         kAssigned},
        {"map mode, map target", {.mMacroTarget = true, .mMapMode = true, .mIsMapTarget = true},
         kAssigned},
        // The learn rule comes after the map rule.
        {"map assigned, learn unassigned",
         {true, true, -1, true, true, false, true}, kUnassigned},
        // The transfer rule comes last.
        {"learn assigned, transfer unmarked",
         {.mLearnable = true, .mLearnOn = true, .mController = 7, .mTransferable = true,
          .mTransferMode = true},
         kUnassigned},
        {"transfer target", {.mTransferable = true, .mTransferMode = true, .mIsTransferTarget = true},
         kAssigned},
    };
    SmartComponent widget("w");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        MidiAssignable record;
        record.Init(&mManager, &widget);
        Apply(record, c.mFlags);
        EXPECT_EQ(record.GetMidiLearnOverlayColour(), c.mColour);
        // IsAssigning has to agree with the colour: it is true when an overlay applies to this
        // parameter, not merely when a mode is on.
        EXPECT_EQ(record.IsAssigning(), c.mColour != kNone);
    }
}

TEST_F(MidiAssignableTest, DisabledWidgetsShowNothingUnlessTheyIgnoreEnablement)
{
    struct Case
    {
        const char* mWhat;
        bool mEnabled;
        bool mParentEnabled;
        bool mReacts;
        uint32_t mColour;
    };
    const Case cases[] = {
        {"enabled", true, true, false, kAssigned},
        {"disabled", false, true, false, kNone},
        {"parent disabled", true, false, false, kNone},
        {"disabled, reacts to the mouse", false, true, true, kAssigned},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        juce::Component parent;
        SmartComponent widget("w");
        // A JUCE component counts as disabled when its parent is, which the third case relies on,
        // so the widget must be a child of parent.
        parent.addAndMakeVisible(widget);
        widget.setSize(20, 10);
        parent.setEnabled(c.mParentEnabled);
        widget.setEnabled(c.mEnabled);
        widget.SetReactToMouseWhenDisabled(c.mReacts);
        MidiAssignable record;
        record.Init(&mManager, &widget);
        Apply(record, {true, true, 7});
        // A learn target gets a frame, so one pixel on the top edge tells whether anything was
        // painted.
        record.mLearnTarget = true;
        EXPECT_EQ(record.GetMidiLearnOverlayColour(), c.mColour);
        juce::Image image(juce::Image::ARGB, 20, 10, true);
        juce::Graphics g(image);
        EXPECT_EQ(record.PaintMidiLearnOverlay(g), c.mColour != kNone);
        // No frame on a widget that shows no overlay.
        EXPECT_EQ(image.getPixelAt(10, 0).getAlpha(), c.mColour != kNone ? 255 : 0);
    }
}

TEST_F(MidiAssignableTest, PaintingNeedsAManagerAndFramesTheTargetInsetByOne)
{
    struct Case
    {
        const char* mWhat;
        bool mManager;
        bool mLearnTarget;
        bool mMapTarget;
        bool mPainted;
        bool mFrame;
    };
    // Without a manager nothing is painted, even for a learn target. With one, the overlay colour
    // is set in all three cases, and the frame is added for either kind of target.
    const Case cases[] = {
        {"no manager", false, true, false, false, false},
        {"not the target", true, false, false, true, false},
        {"learn target", true, true, false, true, true},
        {"map target", true, false, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        SmartComponent widget("w");
        widget.setSize(20, 10);
        MidiAssignable record;
        record.Init(c.mManager ? &mManager : nullptr, &widget);
        Apply(record, {true, true, -1});
        record.mLearnTarget = c.mLearnTarget;
        // Set after Apply, which would reset it to false. Macro target and map mode stay off, so
        // the map rule does not apply and the colour is still kUnassigned in the map target case.
        record.mIsMapTarget = c.mMapTarget;
        juce::Image image(juce::Image::ARGB, 20, 10, true);
        juce::Graphics g(image);
        // A known starting colour: if nothing is painted, the fill below must still come out as
        // this opaque green, 0xFF008000.
        g.setColour(juce::Colours::green);
        EXPECT_EQ(record.PaintMidiLearnOverlay(g), c.mPainted);
        // The colour left set is the overlay's, for the caller's own shape.
        g.fillRect(10, 5, 1, 1);
        // JUCE's ARGB images store colours multiplied by alpha, so at alpha 0x80 red and blue can
        // come back slightly off; hence the tolerance of 3.
        const juce::Colour filled = image.getPixelAt(10, 5);
        const juce::Colour expected(c.mPainted ? kUnassigned : 0xFF008000u);
        EXPECT_EQ(filled.getAlpha(), expected.getAlpha());
        EXPECT_NEAR(filled.getRed(), expected.getRed(), 3);
        EXPECT_NEAR(filled.getBlue(), expected.getBlue(), 3);
        // A 2-pixel line centred on the rectangle inset by 1 covers the two outer pixels.
        for (const juce::Point<int> at : {juce::Point<int>(10, 0), juce::Point<int>(10, 1),
                                          juce::Point<int>(0, 5), juce::Point<int>(19, 5),
                                          juce::Point<int>(10, 9)})
        {
            // Black, give or take the edge smoothing of the rounded shape.
            const juce::Colour pixel = image.getPixelAt(at.x, at.y);
            EXPECT_NEAR(pixel.getAlpha(), c.mFrame ? 255 : 0, 3) << at.toString();
            EXPECT_EQ(pixel.getRed(), 0) << at.toString();
        }
        // The inside stays transparent: the overlay call does not fill the widget but leaves that
        // to the caller.
        EXPECT_EQ(image.getPixelAt(5, 4).getAlpha(), 0);
    }
}

TEST_F(MidiAssignableTest, BindingReadsTheAssignedControlFromTheCurrentConfiguration)
{
    SmartComponent widget("w");
    ::Talvesk::Test::FakeParameterController controller(5, nullptr);
    controller.mMidiAssignable = true;
    WrapperLib::MidiAssignmentConfig config;
    config.SetName("Mine");
    // Parameter 5: a non-exclusive binding first, then an exclusive one.
    config.AssignMidiCC(20, 1, 5, false, false);
    config.SetMidiCCNonExclusive(20, 1, true);
    config.AssignMidiCC(30, 2, 5, false, false);
    // Parameter 6: only non-exclusive bindings.
    config.AssignMidiCC(40, 0, 6, false, false);
    config.SetMidiCCNonExclusive(40, 0, true);
    mManager.StoreMidiConfig({"Mine", false}, config, false);
    mManager.SetCurrentMidiConfigName({"Mine", false});

    MidiAssignable record;
    record.Init(&mManager, &widget);
    // Set beforehand so that the check below shows SetController clearing it.
    record.mLearnTarget = true;
    // Controller 30 on channel 2 wins although the non-exclusive 20 on channel 1 was assigned
    // first. The id passed here selects the bindings, not the controller's own id: the same
    // controller, made for 5, is reused below with 6 and 7.
    record.SetController(&controller, 5);
    EXPECT_TRUE(record.IsAssignable());
    EXPECT_EQ(record.GetAssignedController(), 30);
    EXPECT_EQ(record.GetAssignedChannel(), 2);
    EXPECT_FALSE(record.mLearnTarget);

    // Only non-exclusive bindings: the pair shown before stays.
    record.SetController(&controller, 6);
    EXPECT_EQ(record.GetAssignedController(), 30);
    // No binding at all: none.
    record.SetController(&controller, 7);
    EXPECT_EQ(record.GetAssignedController(), -1);
    EXPECT_EQ(record.GetAssignedChannel(), -1);
    // A fresh record of such a parameter keeps showing none.
    MidiAssignable fresh;
    fresh.Init(&mManager, &widget);
    fresh.SetController(&controller, 6);
    EXPECT_EQ(fresh.GetAssignedController(), -1);

    // Parameter 5 still has its bindings; the controller's flag alone makes the record not
    // assignable.
    controller.mMidiAssignable = false;
    record.SetController(&controller, 5);
    EXPECT_FALSE(record.IsAssignable());
}

// The controller keeps the record's address: a moved record (a slot list that grows) tells it.
TEST_F(MidiAssignableTest, AMovedRecordTellsItsControllerWhereItLives)
{
    // Remembers the last address it was given, to be compared with where the record now lives.
    struct Keeper : ::Talvesk::Test::FakeParameterController
    {
        using FakeParameterController::FakeParameterController;
        void SetMidiAssignable(MidiAssignable* inRecord) override { mRecord = inRecord; }
        MidiAssignable* mRecord = nullptr;
    };
    SmartComponent widget("w");
    Keeper controller(5, nullptr);
    // Declared after the controller and the widget, so the records are destroyed first, while both
    // still exist.
    std::vector<MidiAssignable> records(1);
    records[0].Init(&mManager, &widget);
    records[0].SetController(&controller, 5);
    EXPECT_EQ(controller.mRecord, &records[0]);
    // Growing from 1 to 16 elements moves the record to new storage; an address kept from before
    // would point into freed memory.
    records.resize(16);
    EXPECT_EQ(controller.mRecord, &records[0]);
    EXPECT_EQ(records[0].GetController(), &controller);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
