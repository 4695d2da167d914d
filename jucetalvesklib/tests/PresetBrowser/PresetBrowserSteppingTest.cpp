// Stepping through the result list: whole and fractional encoder moves, wrapping both ways,
// rows of no instrument, negative moves on short lists; the loads the preset manager is handed,
// the relative-path rule, the browse-mode switches and the current preset after a load.
#include <juce_gui_basics/juce_gui_basics.h>

#include <fstream>
#include <string>
#include <vector>

#include "jucetalvesklib/tests/PresetBrowser/BrowserFixture.h"
#include "testsupport/src/SpecialFiles.h"

namespace Talvesk::JuceTalveskLib::BrowserTest
{
namespace
{
class PresetBrowserSteppingTest : public BrowserFixture
{
protected:
    void SetUp() override
    {
        fs::create_directories(Root());
        Open();
        AttachView();
    }
    // Where row n's file would be: in a bank of the presets root.
    std::string RowPath(size_t inRow) const
    {
        return MakeComparablePath(Root(), true) + "/Kelvane V/User/Bank/Row " +
               std::to_string(inRow);
    }
    // A preset file of this product at inPath.
    static void WritePresetAt(const fs::path& inPath)
    {
        PresetData preset;
        preset.mId = PresetDataId(inPath.filename().string(), inPath.parent_path().filename().string());
        preset.mId.mInstrumentId = 68;
        fs::create_directories(inPath.parent_path());
        ASSERT_TRUE(PresetData::WritePresetFile(inPath.string(), preset)) << inPath;
    }
    // A result list of the given instruments, row n named "Row n" at RowPath(n), where its
    // preset file is.
    void SetRows(const std::vector<uint32_t>& inInstruments, int32_t inCurrent = 0)
    {
        std::vector<PresetRow>& rows = mController->GetModel().GetResults();
        rows.clear();
        for (size_t i = 0; i < inInstruments.size(); ++i)
        {
            PresetDataId id("Row " + std::to_string(i), "Bank");
            id.mInstrumentId = inInstruments[i];
            rows.emplace_back().Set(id, static_cast<int64_t>(i + 1), RowPath(i), false, false);
            if (!fs::exists(RowPath(i)))
                WritePresetAt(RowPath(i));
        }
        mController->GetModel().SetPendingIndex(-1);
        if (inCurrent >= 0)
        {
            PresetRow current = rows[static_cast<size_t>(inCurrent)];
            current.mId.mInstrumentId = 68;
            mController->GetModel().SetCurrentPreset(current, current.mFilePath, inCurrent);
        }
    }
    int32_t Pending() const { return mController->GetModel().GetPendingIndex(); }
};

TEST_F(PresetBrowserSteppingTest, FractionsAccumulateAndStepsWrap)
{
    Controller& b = *mController;
    SetRows({68, 68, 68, 68, 68});
    // 0.3 stays; 0.3 more is 0.6: one step, and -0.4 is left.
    b.PickRelativePreset({0, 0.3f});
    EXPECT_EQ(Pending(), 0);
    EXPECT_FLOAT_EQ(b.GetStepRemainder(), 0.3f);
    b.PickRelativePreset({0, 0.3f});
    EXPECT_EQ(Pending(), 1);
    EXPECT_NEAR(b.GetStepRemainder(), -0.4f, 1e-6f);
    EXPECT_EQ(mView.mList.mShownRow, 1);
    EXPECT_EQ(mManager.mPreviews.back(), 1.f);
    // Exactly 0.55 is a step, either way.
    b.LoadRelativePreset(0);
    const int32_t loaded = b.GetModel().GetCurrentIndex();
    b.PickRelativePreset({0, 0.55f});
    EXPECT_EQ(Pending(), loaded + 1);
    b.PickRelativePreset({0, -0.55f});
    b.PickRelativePreset({0, -0.55f});
    EXPECT_EQ(Pending(), loaded - 1);
    // Past either end the pick wraps.
    SetRows({68, 68, 68, 68}, 3);
    EXPECT_EQ(b.PickRelativePreset({1, 0.f}).mName, "Row 0");
    SetRows({68, 68, 68, 68}, 0);
    EXPECT_EQ(b.PickRelativePreset({-1, 0.f}).mName, "Row 3");
}

TEST_F(PresetBrowserSteppingTest, NegativeMovesPickATrueModulo)
{
    Controller& b = *mController;
    struct Case
    {
        std::vector<uint32_t> mRows;
        int32_t mStart;
        int32_t mSteps;
        int32_t mExpected;
    };
    // With a row of no instrument the pick goes on to i = 2: the sum is negative there.
    const Case cases[] = {
        {{68, 68, 68, 68, 68}, 0, -3, 2}, {{68, 68, 0, 68, 68}, 0, -3, 4},
        {{68, 68, 68, 68, 68}, 1, -2, 4}, {{68, 0, 68}, 0, -2, 2},
        {{68, 68, 68}, 2, -2, 0},         {{68, 68, 68, 68, 68, 68, 68}, 0, 3, 3},
    };
    for (const Case& c : cases)
    {
        SetRows(c.mRows, c.mStart);
        b.PickRelativePreset({c.mSteps, 0.f});
        EXPECT_EQ(Pending(), c.mExpected)
            << c.mRows.size() << " rows from " << c.mStart << " by " << c.mSteps;
    }
    // Rows all of no instrument: each is visited once; the last candidate is the start.
    SetRows({0, 0, 0, 0}, 1);
    EXPECT_EQ(b.PickRelativePreset({1, 0.f}).mInstrumentId, 0u);
    EXPECT_EQ(Pending(), 1);
}

TEST_F(PresetBrowserSteppingTest, LoadsGoToThePresetManager)
{
    Controller& b = *mController;
    SetRows({68, 68, 68});
    b.LoadRelativePreset(1);
    ASSERT_EQ(mManager.mLoads, (std::vector<std::string>{RowPath(1)}));
    EXPECT_EQ(b.GetModel().GetCurrentIndex(), 1);
    EXPECT_EQ(mManager.mRemembered, 1);
    // The next and previous results, with and without wrap.
    SetRows({68, 68, 68}, 2);
    EXPECT_EQ(b.SelectNextResult(false), -1);
    EXPECT_EQ(b.SelectNextResult(true), 0);
    EXPECT_EQ(mView.mList.mSelection, (std::vector<int32_t>{0}));
    EXPECT_EQ(b.SelectPreviousResult(false), 0);
    EXPECT_EQ(b.SelectPreviousResult(true), 2);
    // A row without file loads nothing.
    b.GetModel().GetResults()[0].mFilePath.clear();
    EXPECT_FALSE(b.LoadResultAt(0));
    EXPECT_FALSE(b.LoadResultAt(7));
    // Nor does a row whose file lies outside the presets root.
    b.GetModel().GetResults()[1].mFilePath = "/p/Row 1";
    EXPECT_FALSE(b.LoadResultAt(1));
    b.GetModel().GetResults()[1].mFilePath = RowPath(2) + "/../../../../../Row 1";
    EXPECT_FALSE(b.LoadResultAt(1));
    EXPECT_EQ(mManager.mLoads.size(), 1u);
    // While an info edit blocks loads nothing is loaded.
    mManager.SetBlockPresetLoads(true);
    EXPECT_FALSE(b.LoadPresetFromPath(true, 1, "/p/Row 1", 0, false));
    mManager.SetBlockPresetLoads(false);
    EXPECT_FALSE(b.LoadPresetFromPath(true, 0, "", 0, false));
}

TEST_F(PresetBrowserSteppingTest, APathThatIsNoFileIsTakenBelowThePresetsRoot)
{
    Controller& b = *mController;
    const std::string root = Root().generic_string();
    struct Case
    {
        std::string mPath;
        bool mLoaded;
        std::string mRequested;
    };
    WritePresetAt(Root() / "Kelvane V" / "Factory" / "Pads" / "Warm");
    WritePresetAt(Root() / "Kelvane V" / "User" / "Mine" / "Cold");
    const Case cases[] = {
        {"Kelvane V/Factory/Pads/Warm", true, root + "/Kelvane V/Factory/Pads/Warm"},
        {"/Kelvane V/User/Mine/Cold", true, root + "/Kelvane V/User/Mine/Cold"},
        {"../outside/preset", false, ""},
        {"Kelvane V/../../outside", false, ""},
        {"Kelvane V/Factory/../../../etc/passwd", false, ""},
    };
    for (const Case& c : cases)
    {
        mManager.mLoads.clear();
        EXPECT_EQ(b.LoadPresetFromPath(true, 1, c.mPath, 2, false), c.mLoaded) << c.mPath;
        EXPECT_EQ(mManager.mLoads,
                  c.mLoaded ? std::vector<std::string>{c.mRequested} : std::vector<std::string>{})
            << c.mPath;
    }
    // An existing file is loaded where it is.
    const fs::path outside = mFolder.Path() / "Elsewhere";
    WritePresetAt(outside);
    mManager.mLoads.clear();
    EXPECT_TRUE(b.LoadPresetFromPath(true, 1, outside.string(), 2, false));
    EXPECT_EQ(mManager.mLoads, std::vector<std::string>{outside.string()});
    // So is the temporary file of an undo step, in the root's "tmp".
    const std::string undo = MakeComparablePath(Root(), true) + "/tmp/undo-step";
    WritePresetAt(undo);
    mManager.mLoads.clear();
    EXPECT_TRUE(b.LoadPresetFromPath(false, 0, undo, 0, false));
    EXPECT_EQ(mManager.mLoads, std::vector<std::string>{undo});
}

// A preset file that is empty or damaged is no preset: its load is refused at once, so the current
// sound stays, and the browser's message line says why until the next load ends.
TEST_F(PresetBrowserSteppingTest, ALoadOfADamagedPresetFailsAndTheBrowserSaysSo)
{
    Controller& b = *mController;
    struct Case
    {
        const char* mWhat;
        std::string mBytes;
    };
    const Case cases[] = {
        {"zero bytes", ""},
        {"random bytes", ::Talvesk::Test::GarbageBytes()},
        {"an archive cut short", "22 serialization::archive 10 0 7 0 7 6 secret"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        SetRows({68, 68});
        std::ofstream(RowPath(1), std::ios::binary | std::ios::trunc) << c.mBytes;
        mManager.mLoads.clear();
        mView.mLoadResults.clear();
        mView.mMessage.clear();
        mView.mMessageVisible = false;
        const int32_t current = b.GetModel().GetCurrentIndex();

        EXPECT_FALSE(b.LoadResultAt(1));
        EXPECT_FALSE(b.LoadPresetFromPath(true, 0, RowPath(1), 2, false));
        EXPECT_TRUE(mManager.mLoads.empty()) << "nothing reaches the loader";
        EXPECT_EQ(b.GetModel().GetCurrentIndex(), current) << "the current preset stays";
        EXPECT_EQ(mView.mLoadResults, (std::vector<int32_t>{3, 3}));
        EXPECT_EQ(mView.mMessage, "The preset could not be loaded: its file is damaged.");
        EXPECT_TRUE(mView.mMessageVisible);

        // A file that reads loads, and the message goes with the next load's end.
        EXPECT_TRUE(b.LoadResultAt(0));
        EXPECT_EQ(mManager.mLoads, (std::vector<std::string>{RowPath(0)}));
        b.NotifyPresetLoaded(false);
        EXPECT_FALSE(mView.mMessageVisible);
        fs::remove(RowPath(1));
    }
}

TEST_F(PresetBrowserSteppingTest, BrowseModesAndTheCurrentPresetAfterALoad)
{
    Controller& b = *mController;
    ::Talvesk::Test::FakeHardwareManager hardware;
    mManager.mHardware = &hardware;
    // The same mode again does nothing, not even a refresh.
    const int32_t updates = mView.mList.mRowUpdates;
    b.SetBrowseMode(0, true);
    EXPECT_EQ(mView.mList.mRowUpdates, updates);
    b.SetBrowseMode(1, true);
    EXPECT_EQ(hardware.mLiked, std::vector<bool>{true});
    EXPECT_GT(mView.mList.mScrollsToStart, 0);
    // The user's presets back to all keeps the filters.
    b.SetBrowseMode(3, false);
    b.GetTypesColumn().SetSelectedItems({"Bass"}, false);
    b.SetBrowseMode(0, true);
    EXPECT_EQ(b.GetTypesColumn().GetSelectedItems(), std::vector<std::string>{"Bass"});
    EXPECT_EQ(hardware.mLiked, (std::vector<bool>{true, false}));

    // After a load the browser's current preset is the manager's, its row found by path.
    SetRows({68, 68, 68}, -1);
    PresetData loaded;
    loaded.mId = PresetDataId("Row 2", "Bank");
    loaded.mId.mInstrumentId = 68;
    mManager.MakeCurrent(loaded, RowPath(2));
    const int32_t told = mView.mPresetLoaded;
    b.NotifyPresetLoaded(false);
    EXPECT_EQ(b.GetModel().GetCurrentIndex(), 2);
    EXPECT_EQ(mView.mPresetLoaded, told + 1);
    EXPECT_GT(mToolbar.mUpdates, 0);
    // A preset not listed leaves no current row; from a playlist only the views follow.
    mManager.MakeCurrent(loaded, "/p/Elsewhere");
    b.NotifyPresetLoaded(false);
    EXPECT_EQ(b.GetModel().GetCurrentIndex(), -1);
    mManager.MakeCurrent(loaded, RowPath(1));
    b.NotifyPresetLoaded(true);
    EXPECT_EQ(b.GetModel().GetCurrentIndex(), -1);
    EXPECT_EQ(mView.mPresetLoaded, told + 3);
    mManager.mHardware = nullptr;
}

TEST_F(PresetBrowserSteppingTest, ThePlaylistStepsWhenItIsActive)
{
    Controller& b = *mController;
    auto playlists = std::make_unique<::Talvesk::Test::FakePlaylists>();
    ::Talvesk::Test::FakePlaylists& playlist = *playlists;
    b.SetPlaylists(std::move(playlists));
    playlist.mActive = true;
    playlist.mItems = {{"Song A", true, ""}, {"Lead", false, "/p/Lead"}, {"Pad", false, "/p/Pad"}};
    playlist.mSongCount = 2;
    playlist.mCurrent = 1;
    playlist.mBrowsed = 2;
    EXPECT_EQ(b.SelectNextResult(true), -1);
    b.NextPreset(false);
    b.PreviousPreset(false);
    EXPECT_TRUE(b.HandlePlaylistKey(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_TRUE(b.HandlePlaylistKey(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_FALSE(b.HandlePlaylistKey(juce::KeyPress('a')));
    EXPECT_EQ(b.PickRelativePreset({1, 0.f}).mName, "Pad");
    b.LoadPickedPreset();
    EXPECT_EQ(playlist.mLog, (std::vector<std::string>{"next", "next", "browse current", "previous",
                                                       "browse current", "next", "previous",
                                                       "browse entry +", "load browsed"}));
    playlist.mPlaylistNames = {"Live", "Studio"};
    EXPECT_TRUE(b.SelectPlaylistAtIndex(1));
    EXPECT_FALSE(b.SelectPlaylistAtIndex(2));
    EXPECT_FALSE(b.SetSongCursor(2));
    EXPECT_TRUE(b.SetSongCursor(1));
    EXPECT_EQ(playlist.mSelectedSong, 1);
    EXPECT_TRUE(mManager.mLoads.empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::BrowserTest
