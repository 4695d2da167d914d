/*
 * Exercises TranceGateSequencerEditor: its pattern of on flags and ties, the parameters it writes,
 * its colour slots, mouse gestures and painted ring. The fake generator echoes notifying writes
 * back into the editor, so a change travels from editor to controller and returns through
 * UpdateViewFromModel, as it would in use. Make builds a 200 x 200 editor, Load puts a pattern
 * into the controllers and refreshes the editor, and the tests then compare the editor's own
 * sequence with the data that reached the controllers. Load has to follow Make, since it works on
 * the current editor and its controllers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/editors/TranceGateSequencerEditor.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Test::FakeControllerGenerator;
using Test::FakeParameterController;
using Test::MouseSynth;

// The editor takes its parameters by position, in this order. The first three are required; the
// tests below show that a shorter list, or -1 in place of one of them, is refused.
constexpr int32_t kStepsId = 1;
constexpr int32_t kTiesId = 2;
constexpr int32_t kLengthId = 3;
constexpr int32_t kCurrentId = 4;
constexpr int32_t kRotateLeftId = 5;
constexpr int32_t kRotateRightId = 6;

using Flags = std::vector<int>;

// Parameters that echo each notifying write back to the editor, as the controller core does.
class EchoGenerator : public FakeControllerGenerator
{
public:
    class Controller : public FakeParameterController
    {
    public:
        Controller(int32_t inId, std::vector<Test::ControllerCall>* ioCalls, EchoGenerator& inOwner)
            : FakeParameterController(inId, ioCalls), mOwner(inOwner)
        {
        }
        void SetDataFromGui(const uint8_t* inData, uint32_t inSize, bool inNotify) override
        {
            // The base class stores the data before the echo. The other way round, the editor
            // would read the old block back and undo its own change.
            FakeParameterController::SetDataFromGui(inData, inSize, inNotify);
            Echo(inNotify);
        }
        void SetValueFromGui(float inValue, bool inNotify) override
        {
            FakeParameterController::SetValueFromGui(inValue, inNotify);
            Echo(inNotify);
        }
        void Echo(bool inNotify)
        {
            // Writes without notification are not echoed, and neither is anything while mEditor is
            // null. That covers the time when an editor is being built, and a test can clear the
            // pointer to keep the editor from hearing of its own writes.
            if (inNotify && mOwner.mEditor != nullptr)
                mOwner.mEditor->UpdateViewFromModel(mParamId);
        }
        EchoGenerator& mOwner;
    };
    UI::IParameterController* CreateController(int32_t inParamId, UI::SmartComponent*, UI::IViewControlled*) override
    {
        auto* controller = new Controller(inParamId, &mCalls, *this);
        // The new controller is entered in mMade, where Param looks it up by id, and is given the
        // list's address.
        mMade.push_back(controller);
        controller->mMadeList = &mMade;
        // The sizes fix the ranges the editor works with: 32 bytes for each flag block, 31 items
        // for the lengths 2 .. 32, 32 items for the playing step, and 2 items for a trigger, of
        // which index 1 fires.
        if (inParamId == kStepsId || inParamId == kTiesId)
            controller->mDataSize = 32;
        else if (inParamId == kLengthId)
            controller->mItems.assign(31, "n");
        else if (inParamId == kCurrentId)
            controller->mItems.assign(32, "s");
        else
            controller->mItems.assign(2, "t");
        return controller;
    }
    // Not owned. The fixture sets it after the editor is constructed and clears it before the
    // editor is destroyed or replaced.
    TranceGateSequencerEditor* mEditor = nullptr;
};

class TranceGateSequencerEditorTest : public ::testing::Test
{
protected:
    TranceGateSequencerEditor& Make(std::vector<int32_t> inIds = {kStepsId, kTiesId, kLengthId, kCurrentId,
                                                                  kRotateLeftId, kRotateRightId})
    {
        // The echo is cut before the old editor goes, and the old editor is gone before the new
        // one asks for controllers. If the constructor throws, both pointers stay null rather than
        // pointing to a dead editor.
        mGenerator.mEditor = nullptr;
        mEditor.reset();
        mEditor = std::make_unique<TranceGateSequencerEditor>("TG", STranceGateColours{}, &mGenerator, inIds);
        mGenerator.mEditor = mEditor.get();
        // This size puts the centre of the ring at (100, 100), which StepCentre and the pixel
        // probes rely on.
        mEditor->setSize(200, 200);
        return *mEditor;
    }
    FakeParameterController& Param(int32_t inId)
    {
        for (FakeParameterController* made : mGenerator.mMade)
            if (made->mParamId == inId)
                return *made;
        throw std::runtime_error("no parameter");
    }
    // Loads a pattern as a preset would: the parameters change and the editor refreshes.
    void Load(uint32_t inLength, const Flags& inOn, const Flags& inTies)
    {
        // Lengths 2 .. 32 map to 0 .. 1 in 30 equal steps: 2 gives 0, 6 gives 4 / 30 and 32 gives
        // 1. A length below 2 would wrap around in the unsigned subtraction.
        Param(kLengthId).mValue = static_cast<float>(inLength - 2) / 30.0f;
        mEditor->UpdateViewFromModel(kLengthId);
        for (auto [id, flags] : {std::pair{kStepsId, inOn}, std::pair{kTiesId, inTies}})
        {
            // The block is always 32 bytes, and steps beyond the given flags are off. The flags
            // are written by index, so a caller may pass at most 32.
            Param(id).mData.assign(32, 0);
            for (size_t i = 0; i < flags.size(); ++i)
                Param(id).mData[i] = static_cast<uint8_t>(flags[i]);
            mEditor->UpdateViewFromModel(id);
        }
        // Loading is not part of what a test measures, so later checks of mCalls see only what the
        // editor wrote after this point.
        mGenerator.mCalls.clear();
    }
    Flags On(size_t inCount) const
    {
        // On and Ties read the editor's own state, while Written reads what reached the
        // controller. Comparing both shows whether a change was made and also sent.
        const auto& on = mEditor->GetSequence().mOn;
        return {on.begin(), on.begin() + static_cast<std::ptrdiff_t>(inCount)};
    }
    Flags Ties(size_t inCount) const
    {
        const auto& ties = mEditor->GetSequence().mTies;
        return {ties.begin(), ties.begin() + static_cast<std::ptrdiff_t>(inCount)};
    }
    Flags Written(int32_t inId, size_t inCount)
    {
        const auto& data = Param(inId).mData;
        // The count is limited to the size of the block, so a parameter that was never written
        // gives a short or empty list and a failed comparison, not a read past the end.
        return {data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min(inCount, data.size()))};
    }
    void CallSlot(const std::string& inName)
    {
        DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(mEditor->GetSlot(inName, entry)) << inName;
        boost::any_cast<DeclarativeUI::SlotFunction<void()>>(entry.mValue)();
    }
    void CallSlot(const std::string& inName, const std::string& inText)
    {
        DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(mEditor->GetSlot(inName, entry)) << inName;
        // Slots with a text argument hold a different function type, hence the second overload;
        // any_cast throws if the type doesn't match exactly.
        boost::any_cast<DeclarativeUI::SlotFunction<void(const std::string&)>>(entry.mValue)(inText);
    }
    // The middle of step i's ring segment.
    juce::Point<float> StepCentre(int inStep) const
    {
        // Angles run clockwise from 12 o'clock, and a radius of 88 lies within the ring. With 4
        // steps, step 0 is at 45 degrees: (100 + 62.2, 100 - 62.2), about (162, 38). The displayed
        // count is used, so the points move when the length changes.
        const double a = juce::MathConstants<double>::twoPi / mEditor->GetDisplayedStepCount();
        const double angle = (inStep + 0.5) * a;
        return {static_cast<float>(100.0 + 88.0 * std::sin(angle)), static_cast<float>(100.0 - 88.0 * std::cos(angle))};
    }
    // What the editor wrote to the length: the calls, in order, for that parameter.
    std::vector<std::string> WritesTo(int32_t inId) const
    {
        // Data blocks and plain values are told apart by name, so a test can check how a parameter
        // was written as well as how often.
        std::vector<std::string> writes;
        for (const Talvesk::Test::ControllerCall& call : mGenerator.mCalls)
            if (call.mParamId == inId && (call.mWhat == "data" || call.mWhat == "value"))
                writes.push_back(call.mWhat);
        return writes;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    EchoGenerator mGenerator;
    std::unique_ptr<TranceGateSequencerEditor> mEditor;
};

TEST_F(TranceGateSequencerEditorTest, StartsWithThirtyTwoStepsOffAndTheTableColours)
{
    TranceGateSequencerEditor& editor = Make();
    EXPECT_EQ(editor.GetSequence().mLength, 32u);
    EXPECT_EQ(editor.GetDisplayedStepCount(), 32u);
    EXPECT_EQ(On(32), Flags(32, 0));
    EXPECT_EQ(Ties(32), Flags(32, 0));
    const STranceGateColours& colours = editor.GetColours();
    EXPECT_EQ(colours.mStepOff.getARGB(), 0xFF000000u);
    EXPECT_EQ(colours.mStepOn.getARGB(), 0xFF0000FFu);
    EXPECT_EQ(colours.mHover.getARGB(), 0xFF00FFFFu);
    EXPECT_EQ(colours.mHoverOn.getARGB(), 0xFF00FFFFu);
    EXPECT_EQ(colours.mCurrentOn.getARGB(), 0xFFFFC0CBu);
    EXPECT_EQ(colours.mCurrentOff.getARGB(), 0xFFFFC0CBu);
}

TEST_F(TranceGateSequencerEditorTest, RefusesAListWithoutStepsTiesAndLength)
{
    // The last list has three entries, but -1 stands in the place of the ties. A check of the
    // number of ids alone would let it through.
    for (const std::vector<int32_t>& ids : {std::vector<int32_t>{kStepsId, kTiesId}, std::vector<int32_t>{kStepsId},
                                            std::vector<int32_t>{kStepsId, -1, kLengthId}})
        EXPECT_THAT([&] { Make(ids); },
                    ::testing::ThrowsMessage<std::exception>(::testing::HasSubstr("parameters are required")));
}

TEST_F(TranceGateSequencerEditorTest, IsBuiltFromItsElementWithItsColours)
{
    // The builder can only make the element once the widget types are registered, so this comes
    // before the first rig.
    RegisterWidgets();
    const auto element = [](const std::string& inAttributes, int inParams)
    {
        // The names P0, P1, ... have to match those that addParams gives to the rig's parameters,
        // where P0 belongs to id 1.
        std::string params;
        for (int i = 0; i < inParams; ++i)
            params += "<multiple_params param=\"P" + std::to_string(i) + "\" title=\"t" + std::to_string(i) + "\"/>";
        return "<trance-gate-sequencer-editor title=\"E\" x=\"0\" y=\"0\" w=\"200\" h=\"200\" " + inAttributes +
               ">" + params + "</trance-gate-sequencer-editor>";
    };
    const auto addParams = [](DeclarativeUI::UIBuilderRig& ioRig)
    {
        for (int i = 0; i < 6; ++i)
            ioRig.mGenerator.mParams[i + 1] = {"P" + std::to_string(i), {}, 0, 0.5f};
    };
    {
        DeclarativeUI::UIBuilderRig rig;
        addParams(rig);
        // Three of the colours are given and the others are left out, so the checks cover both the
        // attributes read and the defaults that remain.
        const std::string xml = element("step-on-color=\"#00FF00\" step-hover-color=\"#FF0000\" "
                                        "step-current-color-off=\"#0000FF\"",
                                        6);
        ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(xml))))
            << rig.mBuilder->GetLastError();
        auto* editor = dynamic_cast<TranceGateSequencerEditor*>(rig.Find("E"));
        ASSERT_NE(editor, nullptr);
        const STranceGateColours& colours = editor->GetColours();
        EXPECT_EQ(colours.mStepOn.getARGB(), 0xFF00FF00u);
        EXPECT_EQ(colours.mHover.getARGB(), 0xFFFF0000u);
        EXPECT_EQ(colours.mHoverOn.getARGB(), 0xFFFF0000u); // follows the hover colour
        EXPECT_EQ(colours.mCurrentOff.getARGB(), 0xFF0000FFu);
        EXPECT_EQ(colours.mStepOff.getARGB(), 0xFF000000u);
        EXPECT_EQ(colours.mCurrentOn.getARGB(), 0xFFFFC0CBu);
    }
    {
        DeclarativeUI::UIBuilderRig rig;
        addParams(rig);
        // Two parameters are too few. The refusal arrives as a failed build with the same text in
        // the last error, not as an exception in the caller.
        EXPECT_FALSE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(element("", 2)))));
        EXPECT_THAT(rig.mBuilder->GetLastError(), ::testing::HasSubstr("parameters are required"));
    }
}

TEST_F(TranceGateSequencerEditorTest, RotationsMoveStepsAndTiesTogetherAndWriteEveryParameter)
{
    struct Case
    {
        const char* mSlot;
        Flags mOn;
        Flags mTies;
        Flags mExpectedOn;
        Flags mExpectedTies;
    };
    // Steps and ties move by one place and the one pushed out comes in at the other end. Left
    // turns 1 1 0 1 into 1 0 1 1, and the tie of step 0 travels with it to step 3. With two steps
    // both directions give the same result.
    const Case cases[] = {
        {"RotateLeft", {1, 1, 0, 1}, {1, 0, 0, 0}, {1, 0, 1, 1}, {0, 0, 0, 1}},
        {"RotateRight", {1, 1, 0, 1}, {1, 0, 0, 0}, {1, 1, 1, 0}, {0, 1, 0, 0}},
        {"RotateLeft", {1, 1, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 1}, {0, 0, 0, 1}},
        {"RotateRight", {1, 1, 0, 0}, {1, 0, 0, 0}, {0, 1, 1, 0}, {0, 1, 0, 0}},
        {"RotateLeft", {1, 0}, {1, 0}, {0, 1}, {0, 1}},
        {"RotateRight", {1, 0}, {1, 0}, {0, 1}, {0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mSlot) + " of " + std::to_string(c.mOn.size()) + " steps");
        Make();
        Load(static_cast<uint32_t>(c.mOn.size()), c.mOn, c.mTies);
        CallSlot(c.mSlot);
        EXPECT_EQ(On(c.mOn.size()), c.mExpectedOn);
        EXPECT_EQ(Ties(c.mOn.size()), c.mExpectedTies);
        EXPECT_EQ(Written(kStepsId, c.mOn.size()), c.mExpectedOn);
        EXPECT_EQ(Written(kTiesId, c.mOn.size()), c.mExpectedTies);
        // Both blocks go out at their full 32 bytes even when the pattern is only 2 or 4 steps
        // long.
        EXPECT_EQ(Param(kStepsId).mData.size(), 32u);
        EXPECT_EQ(Param(kTiesId).mData.size(), 32u);
        // The length goes as the discrete parameter's value, index n - 2 of 31 items, never as a
        // data block.
        EXPECT_EQ(WritesTo(kLengthId), std::vector<std::string>{"value"});
        EXPECT_FLOAT_EQ(Param(kLengthId).mValue, static_cast<float>(c.mOn.size() - 2) / 30.0f);
        EXPECT_TRUE(Param(kLengthId).mData.empty());
        EXPECT_EQ(mEditor->GetDisplayedStepCount(), c.mOn.size());
    }
}

TEST_F(TranceGateSequencerEditorTest, RotationsKeepTheUnusedStepsAndUndoEachOther)
{
    Make();
    Flags on(32), ties(32);
    for (size_t i = 0; i < 32; ++i)
    {
        // Neither 3 nor 5 divides 16, so the first 16 steps change when they are rotated by one. A
        // pattern with a period of 4 would look the same after some rotations and could hide an
        // error.
        on[i] = (i % 3 == 0) ? 1 : 0;
        ties[i] = (i % 5 == 0) ? 1 : 0;
    }
    Load(16, on, ties);
    CallSlot("RotateLeft");
    const Flags rotatedOn = On(32);
    const Flags rotatedTies = Ties(32);
    EXPECT_EQ(Flags(rotatedOn.begin() + 16, rotatedOn.end()), Flags(on.begin() + 16, on.end()));
    EXPECT_EQ(Flags(rotatedTies.begin() + 16, rotatedTies.end()), Flags(ties.begin() + 16, ties.end()));
    // This guards the round trip below: if RotateLeft did nothing, a RotateRight that also did
    // nothing would pass.
    EXPECT_NE(rotatedOn, on);
    CallSlot("RotateRight");
    EXPECT_EQ(On(32), on);
    EXPECT_EQ(Ties(32), ties);
    // Sixteen rotations of a 16-step pattern come back to the start, which also shows that nothing
    // is lost or taken in at the border to the unused steps.
    for (int i = 0; i < 16; ++i)
        CallSlot("RotateRight");
    EXPECT_EQ(On(32), on);
    EXPECT_EQ(Ties(32), ties);
}

TEST_F(TranceGateSequencerEditorTest, TriggerParametersRotateFromIndexOne)
{
    Make();
    Load(4, {1, 1, 0, 1}, {1, 0, 0, 0});
    // Index 0 is the trigger at rest and must not rotate. Index 1 rotates once, and the right
    // trigger then brings back the pattern that the left one changed.
    Param(kRotateLeftId).mCurrentItem = 0;
    mEditor->UpdateViewFromModel(kRotateLeftId);
    EXPECT_EQ(On(4), (Flags{1, 1, 0, 1}));
    Param(kRotateLeftId).mCurrentItem = 1;
    mEditor->UpdateViewFromModel(kRotateLeftId);
    EXPECT_EQ(On(4), (Flags{1, 0, 1, 1}));
    Param(kRotateRightId).mCurrentItem = 1;
    mEditor->UpdateViewFromModel(kRotateRightId);
    EXPECT_EQ(On(4), (Flags{1, 1, 0, 1}));
    EXPECT_EQ(Written(kStepsId, 4), (Flags{1, 1, 0, 1}));
}

TEST_F(TranceGateSequencerEditorTest, DuplicateDoublesUpToSixteenStepsAndIgnoresLongerPatterns)
{
    Make();
    // Step 2 is tied at the end of the pattern. After doubling, the tie is kept on step 5 only,
    // because on step 2 it would join the first half to the second.
    Load(3, {1, 0, 1}, {0, 0, 1});
    CallSlot("DuplicateSequence");
    EXPECT_EQ(On(6), (Flags{1, 0, 1, 1, 0, 1}));
    EXPECT_EQ(Ties(6), (Flags{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(Written(kTiesId, 6), (Flags{0, 0, 0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(Param(kLengthId).mValue, 4.0f / 30.0f);
    EXPECT_EQ(mEditor->GetDisplayedStepCount(), 6u);

    Flags on(16, 0), ties(16, 0);
    // Both ends of the 16 steps are on, so steps 16 and 31 show that the second half was copied
    // from its first to its last step.
    on[0] = on[15] = 1;
    ties[15] = 1;
    Make();
    Load(16, on, ties);
    CallSlot("DuplicateSequence");
    EXPECT_EQ(mEditor->GetSequence().mLength, 32u);
    EXPECT_EQ(mEditor->GetDisplayedStepCount(), 32u);
    EXPECT_FLOAT_EQ(Param(kLengthId).mValue, 1.0f); // index 30 of 31 items
    EXPECT_EQ(On(32)[16], 1);
    EXPECT_EQ(On(32)[31], 1);
    EXPECT_EQ(Ties(32)[15], 0); // no tie across the halves
    EXPECT_EQ(Ties(32)[31], 1);

    // Doubling 17 would need 34 steps, more than the 32 there are. Such a pattern is left alone
    // entirely: no call reaches a parameter, and the length stays.
    for (uint32_t length : {17u, 32u})
    {
        SCOPED_TRACE(length);
        Make();
        Load(length, Flags(length, 1), Flags(length, 0));
        CallSlot("DuplicateSequence");
        EXPECT_TRUE(mGenerator.mCalls.empty());
        EXPECT_EQ(mEditor->GetSequence().mLength, length);
    }
}

TEST_F(TranceGateSequencerEditorTest, DuplicateNeverWritesPastTheArraysWhenTheLengthIsStale)
{
    // The length parameter refuses to move: the displayed count stays at 16 while the pattern
    // length has already doubled to 32.
    Make();
    Load(16, Flags(16, 1), Flags(16, 0));
    // Without the echo the editor doesn't learn that the length parameter changed, so its
    // displayed count stays behind.
    mGenerator.mEditor = nullptr;
    CallSlot("DuplicateSequence");
    ASSERT_EQ(mEditor->GetDisplayedStepCount(), 16u);
    ASSERT_EQ(mEditor->GetSequence().mLength, 32u);
    mGenerator.mCalls.clear();
    // Judged by the displayed 16, this second doubling would be allowed; from the pattern length
    // of 32 it would reach 64 steps. It has to be refused because of the pattern length.
    CallSlot("DuplicateSequence");
    EXPECT_TRUE(mGenerator.mCalls.empty());
}

TEST_F(TranceGateSequencerEditorTest, ColourSlotsReadHexadecimalAARRGGBBAndAlwaysRepaint)
{
    struct Case
    {
        const char* mText;
        uint32_t mExpected;
    };
    // The text is read as a hexadecimal number with an optional sign and 0x, and reading stops at
    // the first character that doesn't fit. Six digits leave alpha at 00. A minus negates within
    // 32 bits: -2 is FFFFFFFE and -00FFFFFF is FF000001. Where no number starts, or it needs more
    // than 32 bits, the result is 00FFFFFF.
    const Case cases[] = {
        {"FF00FF00", 0xFF00FF00u}, {"80FF0000", 0x80FF0000u},   {"00FF00", 0x0000FF00u},
        {"0xFF0000FF", 0xFF0000FFu}, {"ff0000ffzz", 0xFF0000FFu}, {"#FF0000FF", 0x00FFFFFFu},
        {"", 0x00FFFFFFu},          {"1FFFFFFFF", 0x00FFFFFFu},  {"-1", 0xFFFFFFFFu},
        {"+FF00FF00", 0xFF00FF00u}, {"-0x2", 0xFFFFFFFEu},     {"- 1", 0x00FFFFFFu},
        {"-", 0x00FFFFFFu},         {"-1FFFFFFFF", 0x00FFFFFFu}, {"-00FFFFFF", 0xFF000001u},
    };
    TranceGateSequencerEditor& editor = Make();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mText);
        CallSlot("SetStepOnColor", c.mText);
        EXPECT_EQ(editor.GetColours().mStepOn.getARGB(), c.mExpected);
        CallSlot("SetCurrentStepOnColor", c.mText);
        EXPECT_EQ(editor.GetColours().mCurrentOn.getARGB(), c.mExpected);
    }
    EXPECT_EQ(editor.GetColours().mStepOff.getARGB(), 0xFF000000u);
    // Each call has to cost one repaint, so the count rises by exactly two. Colours belong to the
    // view, and setting them writes no parameter.
    const int before = editor.GetRepaintCount();
    CallSlot("SetStepOnColor", "-1");
    CallSlot("SetCurrentStepOnColor", "-1");
    EXPECT_EQ(editor.GetRepaintCount(), before + 2);
    EXPECT_TRUE(mGenerator.mCalls.empty());
}

TEST_F(TranceGateSequencerEditorTest, MakesOnlyItsFiveSlotsByExactName)
{
    TranceGateSequencerEditor& editor = Make();
    for (const char* name :
         {"DuplicateSequence", "SetStepOnColor", "SetCurrentStepOnColor", "RotateLeft", "RotateRight"})
        EXPECT_TRUE(editor.CreateSlot(std::string(name))) << name;
    // Names are compared whole and with case: a lower-case name, a trailing blank or a mere
    // beginning of a name makes no slot.
    for (const char* name : {"rotateleft", "RotateLeft ", "Duplicate", ""})
        EXPECT_FALSE(editor.CreateSlot(std::string(name))) << name;
}

TEST_F(TranceGateSequencerEditorTest, TheLengthReadsBackEveryIndexItWrites)
{
    Make();
    Param(kLengthId).mValue = 0.0f;
    mEditor->UpdateViewFromModel(kLengthId);
    EXPECT_EQ(mEditor->GetDisplayedStepCount(), 2u);
    Param(kLengthId).mValue = 1.0f;
    mEditor->UpdateViewFromModel(kLengthId);
    EXPECT_EQ(mEditor->GetDisplayedStepCount(), 32u);
    // Only the range is required here, not a certain length. NaN compares false with both limits,
    // so an ordinary clamp would let it through.
    for (float outside : {-0.5f, 7.0f, std::nanf("")})
    {
        Param(kLengthId).mValue = outside;
        mEditor->UpdateViewFromModel(kLengthId);
        EXPECT_GE(mEditor->GetDisplayedStepCount(), 2u);
        EXPECT_LE(mEditor->GetDisplayedStepCount(), 32u);
    }
    // Each length goes out as (n - 2) / 30 in a float and comes back through the echo. If the way
    // back cut off instead of rounding, a value just below its index would come back one step
    // short.
    for (uint32_t length = 2; length <= 32; ++length)
    {
        Load(length, {}, {});
        CallSlot("RotateLeft");
        EXPECT_EQ(mEditor->GetDisplayedStepCount(), length);
        EXPECT_EQ(mEditor->GetSequence().mLength, length);
    }
}

TEST_F(TranceGateSequencerEditorTest, FlagBlocksAreReadWithinTheirSize)
{
    // mSize is the length of the block the parameter delivers, and mCopied is how many flags the
    // editor may take from it: the smaller of that size and 32.
    struct Case
    {
        size_t mSize;
        size_t mCopied;
    };
    for (const Case c : {Case{0, 0}, Case{5, 5}, Case{32, 32}, Case{40, 32}})
    {
        SCOPED_TRACE(c.mSize);
        Make();
        // All steps start on and the block holds zeros, so each flag that was read turns off and
        // the rest keep their 1. A block of 5 gives five zeros and then 27 ones.
        Load(32, Flags(32, 1), Flags(32, 1));
        Param(kStepsId).mData.assign(c.mSize, 0);
        mEditor->UpdateViewFromModel(kStepsId);
        Flags expected(32, 1);
        std::fill_n(expected.begin(), c.mCopied, 0);
        EXPECT_EQ(On(32), expected);
    }
}

TEST_F(TranceGateSequencerEditorTest, TiedStepsMergeIntoOneGroupThatNeverWraps)
{
    Make();
    Load(4, {1, 1, 1, 1}, {1, 1, 0, 1});
    // A group's outline is kept under its first step, and the steps merged into it have empty
    // paths. Ties on 0 and 1 join steps 0, 1 and 2. Step 3 is tied too, but nothing follows it, so
    // it stays a group of its own.
    EXPECT_FALSE(mEditor->GetGroupPath(0).isEmpty());
    EXPECT_TRUE(mEditor->GetGroupPath(1).isEmpty());
    EXPECT_TRUE(mEditor->GetGroupPath(2).isEmpty());
    EXPECT_FALSE(mEditor->GetGroupPath(3).isEmpty());
    // The merged group covers the gaps between its steps.
    const juce::Point<float> between01 = {static_cast<float>(100.0 + 88.0 * std::sin(juce::MathConstants<double>::halfPi)),
                                          100.0f};
    // With 4 steps, 90 degrees is the border between steps 0 and 1. The single step outlines leave
    // a gap there, and the group closes it.
    EXPECT_TRUE(mEditor->GetGroupPath(0).contains(between01));
    EXPECT_FALSE(mEditor->GetStepPath(0).contains(between01));
    EXPECT_FALSE(mEditor->GetStepPath(1).contains(between01));
    // Steps not on break the chain.
    Load(4, {1, 0, 1, 1}, {1, 1, 0, 1});
    // Step 0 is tied to step 1, but step 1 is off, so step 1 keeps an outline of its own instead
    // of merging.
    EXPECT_FALSE(mEditor->GetGroupPath(1).isEmpty());
}

TEST_F(TranceGateSequencerEditorTest, ClicksToggleStepsAndClearTheirTies)
{
    // The synth is bound to the editor that Make returns. Calling Make again in the same test
    // would destroy that editor.
    MouseSynth mouse(Make());
    Load(4, {0, 1, 1, 0}, {0, 1, 0, 0});
    // The hole in the middle of the ring doesn't take the mouse, while the middle of a segment
    // does.
    EXPECT_FALSE(mEditor->hitTest(100, 100));
    EXPECT_TRUE(mEditor->hitTest(static_cast<int>(StepCentre(0).x), static_cast<int>(StepCentre(0).y)));
    mouse.Click(StepCentre(0));
    EXPECT_EQ(On(4), (Flags{1, 1, 1, 0}));
    // Step 1 was tied to step 2. Once step 2 goes off the tie leads nowhere, so it is cleared and
    // the tie block is written as well.
    mouse.Click(StepCentre(2));
    EXPECT_EQ(On(4), (Flags{1, 1, 0, 0}));
    EXPECT_EQ(Ties(4), (Flags{0, 0, 0, 0}));
    EXPECT_EQ(Written(kTiesId, 4), (Flags{0, 0, 0, 0}));
    // A right click turns an on step off at once; on an off step it does nothing.
    mGenerator.mCalls.clear();
    mouse.Down(StepCentre(3), MouseSynth::kRight);
    mouse.Up(StepCentre(3), MouseSynth::kRight);
    EXPECT_TRUE(mGenerator.mCalls.empty());
    // There is no release after this press, so the step has to be off from the press alone.
    mouse.Down(StepCentre(1), MouseSynth::kRight);
    EXPECT_EQ(On(4), (Flags{1, 0, 0, 0}));
}

TEST_F(TranceGateSequencerEditorTest, DragsDrawTieAndEraseAcrossNeighbours)
{
    MouseSynth mouse(Make());
    // A right press on an off step waits for the drag, which then erases.
    Load(4, {1, 0, 1, 1}, {0, 0, 1, 0});
    mouse.Down(StepCentre(1), MouseSynth::kRight);
    EXPECT_TRUE(mGenerator.mCalls.empty());
    // Entering step 2 starts the erase mode: the step goes off, and its tie to step 3 goes with
    // it.
    mouse.Drag(StepCentre(2), MouseSynth::kRight);
    EXPECT_EQ(mEditor->GetDragMode(), TranceGateSequencerEditor::kErase);
    EXPECT_EQ(On(4), (Flags{1, 0, 0, 1}));
    EXPECT_EQ(Ties(4), (Flags{0, 0, 0, 0}));
    mouse.Up(StepCentre(2), MouseSynth::kRight);

    // Tie mode forwards over 12 o'clock: step 2 ties to 3, step 3 never to step 0.
    Load(4, {1, 1, 1, 1}, {0, 0, 0, 0});
    // A press on a step that is on prepares tying, while a press on an off step, as further down,
    // prepares drawing. The mode is set when the drag reaches the next step.
    mouse.Down(StepCentre(2));
    mouse.Drag(StepCentre(3));
    EXPECT_EQ(mEditor->GetDragMode(), TranceGateSequencerEditor::kTie);
    mouse.Drag(StepCentre(0));
    EXPECT_EQ(Ties(4), (Flags{0, 0, 1, 0}));
    mouse.Up(StepCentre(0));
    EXPECT_EQ(On(4), (Flags{1, 1, 1, 1})); // a drag is no click

    // Tie mode backwards over 12 o'clock: the last step is not tied.
    Load(4, {1, 1, 1, 1}, {0, 0, 0, 0});
    mouse.Down(StepCentre(0));
    mouse.Drag(StepCentre(3));
    EXPECT_EQ(Ties(4), (Flags{0, 0, 0, 0}));
    // A tie belongs to the earlier of its two steps, whichever way the drag runs. Moving back from
    // 3 to 2 therefore ties step 2.
    mouse.Drag(StepCentre(2));
    EXPECT_EQ(Ties(4), (Flags{0, 0, 1, 0}));
    mouse.Up(StepCentre(2));

    // Draw mode and its backtracking restore the steps the drag passed over.
    Load(8, Flags(8, 0), Flags(8, 0));
    mouse.Down(StepCentre(1));
    mouse.Drag(StepCentre(2));
    mouse.Drag(StepCentre(3));
    EXPECT_EQ(mEditor->GetDragMode(), TranceGateSequencerEditor::kDraw);
    EXPECT_EQ(On(8), (Flags{0, 1, 1, 1, 0, 0, 0, 0}));
    // Going back from step 3 to step 2 undoes step 3, which was off before the drag, while steps 1
    // and 2 stay drawn.
    mouse.Drag(StepCentre(2));
    EXPECT_EQ(On(8), (Flags{0, 1, 1, 0, 0, 0, 0, 0}));
    mouse.Up(StepCentre(2));
}

TEST_F(TranceGateSequencerEditorTest, TheHoverFollowsThePointerAndRepaintsOnlyOnAChange)
{
    MouseSynth mouse(Make());
    Load(8, Flags(8, 0), Flags(8, 0));
    mouse.Move({100.0f, 100.0f});
    EXPECT_EQ(mEditor->GetHoveredStep(), -1);
    // The counter is taken after the pointer has settled in the hole, so the checks below count
    // only what each later move adds.
    int repaints = mEditor->GetRepaintCount();
    mouse.Move(StepCentre(2));
    EXPECT_EQ(mEditor->GetHoveredStep(), 2);
    EXPECT_EQ(mEditor->GetRepaintCount(), repaints + 1);
    // One pixel further is still inside step 2, so the hover is unchanged and no repaint may
    // follow.
    mouse.Move(StepCentre(2) + juce::Point<float>(1.0f, 1.0f));
    EXPECT_EQ(mEditor->GetRepaintCount(), repaints + 1);
    mouse.Move(StepCentre(3));
    EXPECT_EQ(mEditor->GetHoveredStep(), 3);
    mouse.Exit();
    EXPECT_EQ(mEditor->GetHoveredStep(), -1);
    EXPECT_TRUE(mGenerator.mCalls.empty());
}

TEST_F(TranceGateSequencerEditorTest, AJumpOfTwoStepsMovesTheHoverOnly)
{
    MouseSynth mouse(Make());
    Load(8, Flags(8, 0), Flags(8, 0));
    mouse.Down(StepCentre(0));
    ASSERT_EQ(On(8), (Flags{1, 0, 0, 0, 0, 0, 0, 0}));
    mGenerator.mCalls.clear();
    // Drag modes begin between neighbouring steps. From 0 to 2 the pointer skips step 1, so no
    // mode starts and nothing is written; only the hover moves.
    mouse.Drag(StepCentre(2));
    EXPECT_TRUE(mGenerator.mCalls.empty());
    EXPECT_EQ(mEditor->GetHoveredStep(), 2);
    EXPECT_EQ(mEditor->GetDragMode(), TranceGateSequencerEditor::kNoDrag);
}
// The ring painted into an image ("pictures/trance-gate-editor.png" under the test's build
// folder, for a developer to look at) and probed by its pixels: a tied group fills the gap
// between its steps, the current and the hovered steps take their own colours.
TEST_F(TranceGateSequencerEditorTest, PaintsGroupsTheCurrentAndTheHoveredStep)
{
    MouseSynth mouse(Make());
    // Steps 0 and 1 form a tied group, step 3 is on and current, step 5 is off and hovered, and
    // step 6 is plainly on. Each state appears on a step of its own, so no colour covers another.
    Load(8, {1, 1, 0, 1, 0, 0, 1, 0}, {1, 0, 0, 0, 0, 0, 0, 0});
    Param(kCurrentId).mCurrentItem = 3;
    mEditor->UpdateViewFromModel(kCurrentId);
    mouse.Move(StepCentre(5));
    ASSERT_EQ(mEditor->GetHoveredStep(), 5);

    juce::Image picture(juce::Image::ARGB, 200, 200, true);
    {
        juce::Graphics graphics(picture);
        // Grey is none of the editor's colours, so a grey pixel means that nothing was painted
        // there. On black, a gap would look like an off step.
        graphics.fillAll(juce::Colour(0xFF808080u));
        mEditor->Draw(graphics);
    }
    EXPECT_TRUE(::Talvesk::Test::WritePicture(picture, "trance-gate-editor.png"));

    const auto at = [&](juce::Point<float> inPoint)
    { return picture.getPixelAt(juce::roundToInt(inPoint.x), juce::roundToInt(inPoint.y)); };
    // With 8 steps, border k between two segments lies at k * a, 45 degrees apart. Border 1 is
    // inside the tied group 0-1 and takes its colour; border 2 follows the untied step 1 and stays
    // grey.
    const double a = juce::MathConstants<double>::twoPi / 8.0;
    const auto onRing = [](double inAngle)
    { return juce::Point<float>(static_cast<float>(100.0 + 88.0 * std::sin(inAngle)), static_cast<float>(100.0 - 88.0 * std::cos(inAngle))); };
    struct Probe
    {
        const char* mWhat;
        juce::Point<float> mAt;
        uint32_t mExpected;
    };
    const Probe probes[] = {
        {"on step 0", StepCentre(0), 0xFF0000FFu},
        {"gap inside the tied group 0-1", onRing(a), 0xFF0000FFu},
        {"gap between steps 1 and 2", onRing(2.0 * a), 0xFF808080u},
        {"off step 2", StepCentre(2), 0xFF000000u},
        {"current step 3, on", StepCentre(3), 0xFFFFC0CBu},
        {"off step 4", StepCentre(4), 0xFF000000u},
        {"hovered off step 5", StepCentre(5), 0xFF00FFFFu},
        {"on step 6", StepCentre(6), 0xFF0000FFu},
        {"centre, inside the ring", {100.0f, 100.0f}, 0xFF808080u},
        {"corner, outside the ring", {3.0f, 3.0f}, 0xFF808080u},
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(at(probe.mAt).getARGB(), probe.mExpected) << probe.mWhat;

    // The current step off takes its own colour; the hover on an on step too.
    mEditor->SetCurrentStepOnColour("FFFFFF00");
    // Step 4 is off, so the yellow just set for a current step that is on must not appear on it;
    // the probe below still finds the default pink.
    Param(kCurrentId).mCurrentItem = 4;
    mEditor->UpdateViewFromModel(kCurrentId);
    mouse.Move(StepCentre(6));
    juce::Image second(juce::Image::ARGB, 200, 200, true);
    {
        juce::Graphics graphics(second);
        mEditor->Draw(graphics);
    }
    EXPECT_EQ(second.getPixelAt(juce::roundToInt(StepCentre(4).x), juce::roundToInt(StepCentre(4).y)).getARGB(),
              0xFFFFC0CBu);
    // Step 6 is on, so this probe covers the hover colour for on steps, where the first picture
    // had the hover on an off step.
    EXPECT_EQ(second.getPixelAt(juce::roundToInt(StepCentre(6).x), juce::roundToInt(StepCentre(6).y)).getARGB(),
              0xFF00FFFFu);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
