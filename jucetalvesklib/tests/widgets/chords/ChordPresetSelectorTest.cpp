/*
 * Drives a chord selector, built from element text, over fake parameters and checks which of 25
 * note parameters it switches on. A test sets a parameter's value and then calls
 * UpdateViewFromModel with its id; the selector answers by writing notes or its own step, which
 * NotesOn and the parameter logs show. The value has to be set first, because the update carries
 * just the id. Selector and tests share the parameters in mContext and the mLoading flag, which
 * the selector reads through a callback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/chords/ChordPresetSelector.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// These ids must agree with the P names written out in Element. The notes take 200 to 224, so
// semitone s is parameter 200 + s.
constexpr int32_t kSelector = 100;
constexpr int32_t kLoading = 101;
constexpr int32_t kLocked = 102;
constexpr int32_t kNote1 = 200;

std::string Element(const std::string& inAttributes, bool inLocked = true)
{
    std::string text = "<chordpresetselector title=\"chords\" " + inAttributes + ">";
    text += "<multiple_params title=\"ChordSelected\" param=\"P100\"/>";
    text += "<multiple_params title=\"PresetLoading\" param=\"P101\"/>";
    if (inLocked)
        text += "<multiple_params title=\"ChordPresetLocked\" param=\"P102\"/>";
    // Titles count from 1 and ids from kNote1: ChordNote7 gets P206, which is semitone 6.
    for (int32_t i = 1; i <= 25; ++i)
        text += "<multiple_params title=\"ChordNote" + std::to_string(i) + "\" param=\"P" +
                std::to_string(kNote1 + i - 1) + "\"/>";
    return text + "</chordpresetselector>";
}

class ChordPresetSelectorTest : public ::testing::Test
{
protected:
    ChordPresetSelectorTest()
    {
        // Twelve items make the steps 0 to 11: eleven built-in chords and, last, the user chord.
        mContext.mGenerator.mItems[kSelector] = std::vector<std::string>(12, "step");
        mContext.mGenerator.mItems[kLocked] = {"off", "on"};
    }

    std::unique_ptr<ChordPresetSelector> Make(const std::string& inAttributes = "", bool inLocked = true)
    {
        // The callback captures the fixture and reads mLoading at each call, so a test can flip
        // the flag after the selector is made.
        return ChordPresetSelector::Create(mContext.Node(Element(inAttributes, inLocked)), "chords",
                                           mContext.mShared, [this] { return mLoading; });
    }
    ActionTest::Parameter& Param(int32_t inId) { return mContext.mGenerator.Latest(inId); }
    // The semitones whose note parameter is on.
    std::vector<int32_t> NotesOn()
    {
        std::vector<int32_t> on;
        for (int32_t i = 0; i < 25; ++i)
            if (Param(kNote1 + i).mValue > 0.5f)
                on.push_back(i);
        return on;
    }
    void Select(ChordPresetSelector& ioSelector, int32_t inStep, int32_t inSteps = 12)
    {
        // A step is stored normalised: step 3 of 12 is 3 / 11 = 0.27. inSteps must equal the
        // parameter's item count and be above 1, or the division fails.
        Param(kSelector).mValue = static_cast<float>(inStep) / static_cast<float>(inSteps - 1);
        ioSelector.UpdateViewFromModel(kSelector);
    }
    void EditNote(ChordPresetSelector& ioSelector, int32_t inSemitone, float inValue)
    {
        // Sets the note as if from outside and reports it. The semitone runs from 0 to 24.
        Param(kNote1 + inSemitone).mValue = inValue;
        ioSelector.UpdateViewFromModel(kNote1 + inSemitone);
    }

    ActionTest::Context mContext;
    bool mLoading = false;
};

TEST_F(ChordPresetSelectorTest, EveryBuiltInChordWritesItsSemitones)
{
    struct Case
    {
        int32_t mStep;
        std::vector<int32_t> mTableA;
        std::vector<int32_t> mTableB;
    };
    // The one-octave-only attribute picks the second table; it does not cut the chords at semitone
    // 12, as step 6 with 14 and 17 shows. Step 11 is left out because it has no fixed notes.
    const std::vector<Case> cases = {
        {0, {0, 12}, {0, 12}},
        {1, {0, 7, 12, 19}, {0, 7}},
        {2, {0, 5, 7, 12, 17, 19}, {0, 5, 7}},
        {3, {0, 3, 7, 12, 15, 19}, {0, 3, 7}},
        {4, {0, 3, 7, 10, 15, 19, 22}, {0, 3, 7, 10}},
        {5, {0, 3, 7, 14, 19, 22}, {0, 3, 7, 10, 14}},
        {6, {0, 3, 5, 10, 14, 17, 19, 22}, {0, 3, 7, 10, 14, 17}},
        {7, {0, 4, 7, 12, 16, 19}, {0, 4, 7}},
        {8, {0, 4, 7, 11, 12, 16, 19, 23}, {0, 4, 7, 11}},
        {9, {0, 4, 7, 14, 19, 23}, {0, 4, 7, 11, 14}},
        {10, {0, 4, 5, 11, 14, 17, 19, 23}, {0, 4, 7, 11, 14, 18}},
    };
    auto twoOctaves = Make();
    // One selector walks through the steps, so notes left on from the chord before would show:
    // step 5 has to turn off semitone 10 of step 4.
    for (const Case& c : cases)
    {
        Select(*twoOctaves, c.mStep);
        EXPECT_EQ(NotesOn(), c.mTableA) << "table A step " << c.mStep;
    }
    auto oneOctave = Make("one-octave-only=\"true\"");
    for (const Case& c : cases)
    {
        Select(*oneOctave, c.mStep);
        EXPECT_EQ(NotesOn(), c.mTableB) << "table B step " << c.mStep;
    }
}

TEST_F(ChordPresetSelectorTest, VoiceLimitKeepsTheLowestNotes)
{
    auto selector = Make("max-voices-limit=\"3\"");
    EXPECT_EQ(selector->GetVoiceLimit(), 3);
    // Step 8 has eight notes, 0, 4, 7, 11, 12, 16, 19 and 23; a limit of 3 keeps the first three.
    Select(*selector, 8);
    // Notes 1, 5 and 8 are semitones 0, 4 and 7; every other note is written off.
    EXPECT_EQ(NotesOn(), (std::vector<int32_t>{0, 4, 7}));
    // Reading the last log entry needs at least one write per note, so notes that were off already
    // must be written too.
    for (int32_t i = 0; i < 25; ++i)
        EXPECT_EQ(Param(kNote1 + i).mLog.back(), (i == 0 || i == 4 || i == 7) ? "value 1" : "value 0")
            << "note " << i + 1;
}

TEST_F(ChordPresetSelectorTest, VoiceLimitAttributeIsRangeChecked)
{
    struct Case
    {
        const char* mValue;
        const char* mError;
    };
    const std::vector<Case> cases = {
        {"25", "no error"},
        {"0", "no error"},
        {"24.9", "no error"},
        {"26", "attribute max-voices-limit too big: 26 (max 25)"},
        // Cut to eight bits this would read as 0 and pass.
        {"256", "attribute max-voices-limit too big: 256 (max 25)"},
        {"-1", "attribute max-voices-limit is negative: -1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActionTest::ErrorOf([&] { Make(std::string("max-voices-limit=\"") + c.mValue + "\""); }),
                  c.mError)
            << c.mValue;
    // Without the attribute the limit is 25, one voice for each note.
    EXPECT_EQ(Make()->GetVoiceLimit(), 25);
}

TEST_F(ChordPresetSelectorTest, MissingRequiredRoleIsRefused)
{
    std::string text = Element("");
    // This must match the text of Element to the letter, or find returns npos and erase throws.
    const std::string note7 = "<multiple_params title=\"ChordNote7\" param=\"P206\"/>";
    text.erase(text.find(note7), note7.size());
    EXPECT_EQ(ActionTest::ErrorOf(
                  [&]
                  {
                      ChordPresetSelector::Create(mContext.Node(text), "chords", mContext.mShared, {});
                  }),
              ": Missing required parameter .");
    // The lock is optional.
    EXPECT_EQ(ActionTest::ErrorOf([&] { Make("", false); }), "no error");
}

TEST_F(ChordPresetSelectorTest, HandEditSwitchesToTheUserChordAndIsRecalled)
{
    auto selector = Make();
    // Step 3 has 0, 3, 7, 12, 15 and 19. The edit adds 5, and the result becomes the user chord.
    // Its string shows semitone 24 first and semitone 0 last.
    Select(*selector, 3);
    EditNote(*selector, 5, 1.0f);
    // Step 11 of twelve is the normalised value 1.
    EXPECT_FLOAT_EQ(Param(kSelector).mValue, 1.0f);
    EXPECT_EQ(Param(kSelector).mLog.back(), "value 1");
    EXPECT_EQ(selector->GetUserChord().to_string(), "0000010001001000010101001");

    // Playing a built-in chord in between must leave the stored user chord alone.
    Select(*selector, 0);
    EXPECT_EQ(NotesOn(), (std::vector<int32_t>{0, 12}));
    Select(*selector, 11);
    EXPECT_EQ(NotesOn(), (std::vector<int32_t>{0, 3, 5, 7, 12, 15, 19}));
}

TEST_F(ChordPresetSelectorTest, SingleStepSelectorReceivesZero)
{
    // With one item the step scaling would divide by 1 - 1 = 0; the value written must be 0.
    mContext.mGenerator.mItems[kSelector] = {"only"};
    auto selector = Make();
    Param(kSelector).mValue = 0.0f;
    EditNote(*selector, 2, 1.0f);
    EXPECT_EQ(Param(kSelector).mLog.back(), "value 0");
}

TEST_F(ChordPresetSelectorTest, StepsBeyondTheTablesPlayTheUserChord)
{
    mContext.mGenerator.mItems[kSelector] = std::vector<std::string>(16, "step");
    auto selector = Make();
    Select(*selector, 15, 16);
    // The user chord after construction is the root alone.
    EXPECT_EQ(NotesOn(), (std::vector<int32_t>{0}));
}

TEST_F(ChordPresetSelectorTest, UserChordEditBeyondTheLimitIsWrittenBack)
{
    auto selector = Make("max-voices-limit=\"3\"");
    // From the user step the edits add to the root: 0, 4 and 7 fill the three voices. The fourth
    // note, 9, is left out of the chord and its parameter is set back to 0.
    Select(*selector, 11);
    EditNote(*selector, 4, 1.0f);
    EditNote(*selector, 7, 1.0f);
    EXPECT_EQ(selector->GetUserChord().to_string(), "0000000000000000010010001");
    EditNote(*selector, 9, 1.0f);
    EXPECT_FALSE(selector->GetUserChord().test(9));
    EXPECT_EQ(Param(kNote1 + 9).mLog.back(), "value 0");
}

TEST_F(ChordPresetSelectorTest, PresetLoadsKeepOrReapplyTheChord)
{
    // Unlocked: the preset's notes stand while loading.
    auto selector = Make();
    Select(*selector, 7);
    mLoading = true;
    // Set without telling the selector, as a preset would. Step 1 would turn 2, 4 and 16 off, so
    // their staying on proves that no chord was written.
    Param(kNote1 + 2).mValue = 1.0f;
    Select(*selector, 1);
    EXPECT_EQ(NotesOn(), (std::vector<int32_t>{0, 2, 4, 7, 12, 16, 19}));

    // Locked: the chosen chord is applied again.
    Param(kLocked).mValue = 1.0f;
    Select(*selector, 1);
    EXPECT_EQ(NotesOn(), (std::vector<int32_t>{0, 7, 12, 19}));
}

TEST_F(ChordPresetSelectorTest, LoadEndingOnTheUserChordRebuildsItFromTheNotes)
{
    auto selector = Make();
    Select(*selector, 11);
    mLoading = true;
    for (int32_t semitone : {3, 10})
        EditNote(*selector, semitone, 1.0f);
    // Quiet while loading: nothing written to the selector or the notes.
    EXPECT_EQ(Param(kSelector).mLog.size(), 0u);
    selector->UpdateViewFromModel(kLoading);
    EXPECT_EQ(selector->GetUserChord().to_string(), "0000000000000010000001001");
    mLoading = false;
    // The note changes without a report, so the chord can lose semitone 3 only by being read again
    // from the notes on the loading update.
    Param(kNote1 + 3).mValue = 0.0f;
    selector->UpdateViewFromModel(kLoading);
    EXPECT_EQ(selector->GetUserChord().to_string(), "0000000000000010000000001");

    // A locked chord keeps the user chord as it was.
    Param(kLocked).mValue = 1.0f;
    // Note 10 is now off, yet its bit must stay in the user chord because the lock is on.
    Param(kNote1 + 10).mValue = 0.0f;
    selector->UpdateViewFromModel(kLoading);
    EXPECT_TRUE(selector->GetUserChord().test(10));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
