/*
 * Drives the browser's state machine with button presses and encoder turns, and checks the calls
 * it makes on its owner. Owner plays that part: actions are recorded as short texts in call order,
 * while queries answer from fields that a test can set. The browser keeps a current state, which
 * the tests fetch anew through GetState for each input, since a press may replace it. Take empties
 * the record, so a test can discard the calls of its setup and compare just those of the last
 * step.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/src/LogCapture.h"
#include "wrapperlib/src/Midi/Controllers/ZQE3Browser.h"

namespace Talvesk::WrapperLib
{
namespace
{
// Records every call as a short text.
class Owner : public IZQE3Owner
{
public:
    void SetHardwareScreenButtonLEDState(int32_t inIndex, int32_t inState) override
    {
        // The led prefix lets Without drop these lines in tests that look only at the actions.
        Add("led " + std::to_string(inIndex) + "=" + std::to_string(inState));
    }
    void ShowBrowserCurrentPreset() override { Add("show current"); }
    void BrowsePresetRelative(int32_t inSteps, bool inLoad) override
    {
        // Loading adds a suffix: one step forward gives 'browse 1 load' with it and 'browse 1'
        // without.
        Add("browse " + std::to_string(inSteps) + (inLoad ? " load" : ""));
    }
    void SetBrowsing(bool inBrowsing) override { Add(inBrowsing ? "browsing on" : "browsing off"); }
    void OnValidateFilterButton(bool inPressed) override
    {
        Add(inPressed ? "validate filter on" : "validate filter off");
    }
    // The float is left unnamed and out of the text, so no expected list depends on it.
    void OnBrowseFilter(int32_t inSteps, float, int32_t inMode) override
    {
        Add("filter " + std::to_string(inSteps) + " mode " + std::to_string(inMode));
    }
    bool ResetFilterNavigation() override
    {
        Add("reset filters");
        return true;
    }
    void BrowseFilterEntry(int32_t inSteps) override { Add("entry " + std::to_string(inSteps)); }
    void SelectMappingSlot(int32_t inSlot) override { Add("slot " + std::to_string(inSlot)); }
    void OnMappingSlotSelected() override { Add("slot reset"); }
    void ShowShownPresetAgain() override { Add("show shown"); }
    void UpdatePartDisplay() override { Add("ranges"); }
    void ShowPartOctave(int32_t inPart) override { Add("octave " + std::to_string(inPart)); }
    void ShowPartMidiChannel(int32_t inPart) override { Add("channel " + std::to_string(inPart)); }
    void ShowRemovePart2Confirmation() override { Add("confirm removal"); }
    void RemoveSlotOnCurrentPreset(int32_t inSlot) override
    {
        Add("remove " + std::to_string(inSlot));
    }
    // The range selection and its editing flag are kept here, where the browser reads them, and
    // their setters record nothing. Tests look at mEditing and mSelection directly, and the call
    // lists stay free of them.
    bool IsPartRangeEditing() const override { return mEditing; }
    void SetPartRangeEditing(bool inEditing) override { mEditing = inEditing; }
    int32_t GetPartRangeSelection() const override { return mSelection; }
    void SetPartRangeSelection(int32_t inSelection) override { mSelection = inSelection; }
    void LikeBrowsedPreset() override { Add("like"); }
    void ChangePartNote(int32_t inItem, int32_t inSteps) override
    {
        Add("note " + std::to_string(inItem) + " " + std::to_string(inSteps));
    }
    void ChangePartOctave(int32_t inPart, int32_t inSteps) override
    {
        Add("octave step " + std::to_string(inPart) + " " + std::to_string(inSteps));
    }
    void ChangePartMidiChannel(int32_t inPart, int32_t inSteps) override
    {
        Add("channel step " + std::to_string(inPart) + " " + std::to_string(inSteps));
    }
    int32_t QueryTargetPart() override { return mTarget; }
    bool IsPlaylistActive() override { return mPlaylist; }
    bool IsBrowsedPresetLiked() override { return mLiked; }
    // One field answers this query and the next, so a test cannot make the two disagree.
    bool LoadedPresetHasBothParts() const override { return mBothParts; }
    bool IsLoadedPresetTwoPartMulti() const override { return mBothParts; }
    int32_t GetControlledPart() const override { return mControlled; }

    void Add(const std::string& inCall) { mCalls.push_back(inCall); }
    // The calls since the last Take.
    std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        // The swap leaves mCalls empty, ready for the next step.
        calls.swap(mCalls);
        return calls;
    }
    std::vector<std::string> Without(const std::string& inPrefix)
    {
        std::vector<std::string> kept;
        // Reads through Take, so the dropped calls are gone from the record as well. A backward
        // search from position 0 can match only at the start of the text, which makes it a prefix
        // test.
        for (const std::string& call : Take())
            if (call.rfind(inPrefix, 0) != 0)
                kept.push_back(call);
        return kept;
    }

    std::vector<std::string> mCalls;
    bool mEditing = false;
    int32_t mSelection = 0;
    int32_t mTarget = 0;
    bool mPlaylist = false;
    bool mLiked = false;
    bool mBothParts = false;
    int32_t mControlled = 0;
};

TEST(ZQE3Browser, StartsBrowsingPresetsWithoutLEDs)
{
    Owner owner;
    ZQE3Browser browser(owner);
    EXPECT_EQ(browser.GetState().GetId(), ZQE3Browser::kBrowsingPresets);
    EXPECT_TRUE(owner.Take().empty());
    const auto& buttons = browser.GetButtons();
    EXPECT_EQ(buttons[0].mLabel, "Types");
    EXPECT_EQ(buttons[1].mFirst, 29);
    EXPECT_EQ(buttons[2].mFirst, 58);
    EXPECT_EQ(buttons[3].mFirst, 57);
    // Going to the state the browser is already in reports false and makes no calls on the owner.
    EXPECT_FALSE(browser.GoToBrowsingPresets());
    EXPECT_TRUE(owner.Take().empty());
}

TEST(ZQE3Browser, TransitionTable)
{
    struct Case
    {
        const char* mLabel;
        std::vector<int32_t> mPath; // buttons pressed from browsing presets
        int32_t mState;
        std::vector<std::string> mCalls; // of the last press, LEDs left out
    };
    // State 0 is the preset browsing that a browser starts in, 1 the filters. With the path {0,
    // 1}, the first press enters the filters and its 'browsing on' is discarded; the second makes
    // three calls, in the order given, and returns to 0.
    const Case cases[] = {
        {"presets 0", {0}, 1, {"browsing on"}},
        {"presets 1 likes", {1}, 0, {"like"}},
        {"presets 2", {2}, 0, {"browse -1 load"}},
        {"presets 3", {3}, 0, {"browse 1 load"}},
        {"filters 0 stays", {0, 0}, 1, {"reset filters"}},
        {"filters 1 back home", {0, 1}, 0, {"validate filter off", "browsing off", "show current"}},
        {"filters 2", {0, 2}, 1, {"entry -1"}},
        {"filters 3", {0, 3}, 1, {"entry 1"}},
    };
    for (const Case& c : cases)
    {
        Owner owner;
        ZQE3Browser browser(owner);
        for (const int32_t button : c.mPath)
        {
            // Runs before each press, so after the loop only the last press's calls are left.
            owner.Take();
            EXPECT_TRUE(browser.GetState().OnButton(button, true)) << c.mLabel;
        }
        EXPECT_EQ(browser.GetState().GetId(), c.mState) << c.mLabel;
        EXPECT_EQ(owner.Without("led"), c.mCalls) << c.mLabel;
    }

    // A release is not handled.
    Owner owner;
    ZQE3Browser browser(owner);
    EXPECT_FALSE(browser.GetState().OnButton(0, false));
    EXPECT_EQ(browser.GetState().GetId(), ZQE3Browser::kBrowsingPresets);
}

TEST(ZQE3Browser, PartEditingStates)
{
    struct Case
    {
        const char* mLabel;
        std::vector<int32_t> mPath; // buttons pressed from editing parts
        int32_t mState;
        std::vector<std::string> mCalls;
    };
    // State 4 is the part list that each path starts from, 5 and 6 the two parts, 7 the removal
    // question and 3 adding. Parts are numbered from 1 in the calls. A part opens in octave mode,
    // so button 2 there changes nothing, while button 3 switches to the channel. Button 0 leads
    // back to 4 from a part or the question, and from 4 itself to the presets.
    const Case cases[] = {
        {"parts 0", {0}, 0, {"show current"}},
        {"parts 1", {1}, 5, {"octave 1"}},
        {"parts 2", {2}, 6, {"octave 2"}},
        {"parts 3", {3}, 7, {"confirm removal"}},
        {"part 0 back", {1, 0}, 4, {"ranges"}},
        {"part 1 to adding", {2, 1}, 3, {"slot 2", "slot 0", "show shown"}},
        {"part octave again does nothing", {1, 2}, 5, {}},
        {"part channel", {1, 3}, 5, {"channel 1"}},
        {"removal no", {3, 0}, 4, {"ranges"}},
        {"removal yes", {3, 1}, 0, {"remove 2", "show current"}},
    };
    for (const Case& c : cases)
    {
        Owner owner;
        ZQE3Browser browser(owner);
        browser.GoToEditingParts();
        for (const int32_t button : c.mPath)
        {
            owner.Take();
            browser.GetState().OnButton(button, true);
        }
        EXPECT_EQ(browser.GetState().GetId(), c.mState) << c.mLabel;
        EXPECT_EQ(owner.Without("led"), c.mCalls) << c.mLabel;
    }
}

TEST(ZQE3Browser, EncoderInPartStates)
{
    Owner owner;
    ZQE3Browser browser(owner);
    browser.GoToEditingParts();
    struct Step
    {
        int32_t mSteps;
        int32_t mSelection;
    };
    // Moves wrap within 0..3, also by several steps.
    const Step steps[] = {{-1, 3}, {1, 0}, {3, 3}, {1, 0}, {-5, 3}, {10, 1}};
    for (const Step& step : steps)
    {
        EXPECT_TRUE(browser.GetState().OnBrowse(step.mSteps, 0.f));
        EXPECT_EQ(owner.mSelection, step.mSelection) << step.mSteps;
    }
    owner.Take();
    EXPECT_TRUE(browser.GetState().OnValidate(true));
    EXPECT_TRUE(owner.mEditing);
    EXPECT_TRUE(browser.GetState().OnValidate(false));
    EXPECT_TRUE(owner.mEditing);
    browser.GetState().OnBrowse(2, 0.f);
    // The first 'ranges' comes from the press that turned editing on; the release added nothing.
    // While editing, a turn changes the note of item 1, where the steps above left the selection,
    // by 2.
    EXPECT_EQ(owner.Take(), (std::vector<std::string>{"ranges", "note 1 2", "ranges"}));

    browser.GoToRemovePart2();
    owner.Take();
    // The removal question takes the encoder and its button without acting on them: both report
    // handled, and the owner records nothing.
    EXPECT_TRUE(browser.GetState().OnBrowse(1, 0.f));
    EXPECT_TRUE(browser.GetState().OnValidate(true));
    EXPECT_TRUE(owner.Take().empty());
}

// Every turn of -5..+5 from each selection lands on an item: the rows are the start 0..3.
TEST(ZQE3Browser, PartSelectionWrapsEveryTurnModuloFour)
{
    // Indexed as [start][turn + 5]. From 2 by -3 is -1, which must land on 3: C++ gives -1 % 4 as
    // -1, so a bare remainder would leave the range. The values are written out, so a wrong
    // formula cannot hide by standing on both sides.
    const int32_t expected[4][11] = {
        // -5 -4 -3 -2 -1  0  1  2  3  4  5
        {3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1},
        {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2},
        {1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3},
        {2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0},
    };
    for (int32_t start = 0; start < 4; ++start)
        for (int32_t turn = -5; turn <= 5; ++turn)
        {
            Owner owner;
            ZQE3Browser browser(owner);
            browser.GoToEditingParts();
            // Set after entering the state, so the start value holds whatever entering does to the
            // selection.
            owner.mSelection = start;
            EXPECT_TRUE(browser.GetState().OnBrowse(turn, 0.f));
            EXPECT_EQ(owner.mSelection, expected[start][turn + 5])
                << "from " << start << " by " << turn;
        }
    // The widest turns a caller can pass stay on an item too.
    struct Extreme
    {
        int32_t mTurn;
        int32_t mSelection; // from 1
    };
    // Only the turn's remainder by 4 counts: INT32_MIN is a multiple of 4 and stays on 1,
    // INT32_MAX leaves 3 and 1 + 3 wraps to 0, INT32_MIN + 1 leaves 1 and gives 2. Adding
    // INT32_MAX to 1 before reducing would overflow, which is undefined for signed integers.
    const Extreme extremes[] = {{INT32_MIN, 1}, {INT32_MAX, 0}, {INT32_MIN + 1, 2}};
    for (const Extreme& e : extremes)
    {
        Owner owner;
        ZQE3Browser browser(owner);
        browser.GoToEditingParts();
        owner.mSelection = 1;
        browser.GetState().OnBrowse(e.mTurn, 0.f);
        EXPECT_EQ(owner.mSelection, e.mSelection) << e.mTurn;
    }
}

TEST(ZQE3Browser, ButtonRecordsAndLEDs)
{
    ::Talvesk::Test::LogCapture log("midi error\n");
    Owner owner;
    ZQE3Browser browser(owner);
    browser.SetButton(4, false, "x", 1, 1, 1);
    browser.SetButton(0, false, "bad", 1, 1, 4);
    // Neither call may touch the label of button 0, and the refused LED state is logged once.
    EXPECT_EQ(browser.GetButtons()[0].mLabel, "Types");
    EXPECT_EQ(log.Matching("LED state 4 does not exist.").size(), 1u);

    // Octave mode to channel mode: the refresh sends buttons 2 and 3 because they changed.
    browser.GoToEditingParts();
    browser.GoToEditingPart(1);
    owner.Take();
    browser.GetState().OnButton(3, true);
    browser.GetState().RefreshButtons();
    // Buttons 0 and 1 keep their LED state, so no line for them appears.
    EXPECT_EQ(owner.Take(), (std::vector<std::string>{"channel 1", "led 2=1", "led 3=2"}));
    EXPECT_EQ(browser.GetButtons()[3].mSecond, 2);
    EXPECT_TRUE(browser.GetState().UsesPartEditLED());

    // A playlist clears buttons 0 and 1; a liked preset lights button 1.
    Owner listed;
    // The field is set before the browser is constructed, because the button records are read
    // straight after. The liked and two-part owners below follow the same order.
    listed.mPlaylist = true;
    ZQE3Browser playlist(listed);
    EXPECT_EQ(playlist.GetButtons()[0].mLEDState, 0);
    EXPECT_EQ(playlist.GetButtons()[1].mLEDState, 0);
    Owner liked;
    liked.mLiked = true;
    ZQE3Browser likedBrowser(liked);
    EXPECT_EQ(likedBrowser.GetButtons()[1].mFirst, 28);
    EXPECT_EQ(likedBrowser.GetButtons()[1].mLEDState, 2);
    Owner multi;
    multi.mBothParts = true;
    multi.mControlled = 2;
    ZQE3Browser multiBrowser(multi);
    EXPECT_EQ(multiBrowser.GetButtons()[1].mLabel, "P2");
    EXPECT_EQ(multiBrowser.GetButtons()[1].mFirst, 42);

    // Leaving the filters after a bank filter runs no validate-filter action (button 1 clears
    // the choice before it leaves).
    Owner filters;
    ZQE3Browser filtering(filters);
    filtering.GetState().OnButton(0, true);
    filtering.GetState().OnButton(0, true);
    filters.Take();
    // Compare the transition table, where leaving by button 1 puts 'validate filter off' ahead of
    // these two calls.
    filtering.GoToBrowsingPresets();
    EXPECT_EQ(filters.Without("led"), (std::vector<std::string>{"browsing off", "show current"}));
}
} // namespace
} // namespace Talvesk::WrapperLib
