// The sample browser's model on a temporary samples root: the bank and sample listings, the
// current bank from a parameter value, stepping across banks, imports under unique names,
// deletions with their posted refresh, and the user-folder mode.
#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/SampleBrowser/SampleBrowserModel.h"
#include "jucetalvesklib/src/SampleBrowser/UserSampleFolderList.h"
#include "testsupport/MessagePump.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::JuceTalveskLib::SampleBrowser
{
namespace
{
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

class SampleBrowserModelTest : public ::testing::Test
{
protected:
    SampleBrowserModelTest()
    {
        for (const char* file : {"Samples/Factory/Pads/a1.wav", "Samples/Factory/Pads/A2.WAV",
                                 "Samples/Factory/Pads/notes.txt", "Samples/Factory/Empty/readme.txt",
                                 "Samples/Factory/Keys/k1.wav", "Samples/User/Loops/u1.wav",
                                 "Import/Kicks/k1.wav", "Import/Kicks/k2.aif", "Import/Kicks/info.txt",
                                 "Import/Kicks/Sub/deep.wav", "Import/Snare.wav", "Import/Notes.txt"})
            mDir.WriteFile(file, file);
        mSettings.mSamplesRoot = Root();
        mSettings.mDefaultBank = "Pads";
        mSettings.mDefaultUserBank = "Mine";
        mSettings.mExtensions = {".wav", ".aif"};
        mHooks.mWriteSamplePath = [this](const std::string& inPath)
        {
            mWritten.push_back(inPath);
            // The parameter change comes back to the browser.
            if (mModel != nullptr)
                mModel->OnSamplePathChanged(inPath);
        };
        mHooks.mRemovedSample = [this](const std::string& inPath) { mEvents.push_back("RemovedSample " + inPath); };
        mHooks.mRemovedFolder = [this](const std::string& inPath) { mEvents.push_back("RemovedFolder " + inPath); };
        mHooks.mSwitchedToFactoryBankList = [this](int inFactory)
        { mEvents.push_back("Switched " + std::to_string(inFactory)); };
        mHooks.mRefreshViews = [this](bool inBanks, bool inRescan, bool inSamples, bool inCue)
        {
            mEvents.push_back(std::string("Refresh ") + (inBanks ? "1" : "0") + (inRescan ? "1" : "0") +
                              (inSamples ? "1" : "0") + (inCue ? "1" : "0"));
        };
        mHooks.mShowError = [this](const std::string& inText) { mEvents.push_back("Error " + inText); };
    }
    SampleBrowserModel& Make()
    {
        mOwned = std::make_unique<SampleBrowserModel>(mSettings, mHooks);
        mModel = mOwned.get();
        return *mModel;
    }
    std::string Root() const { return mDir.Path().generic_string() + "/Samples"; }
    std::string Path(const std::string& inRelative) const { return mDir.Path().generic_string() + "/" + inRelative; }
    Strings Take()
    {
        Strings events;
        events.swap(mEvents);
        return events;
    }
    Strings Names(const std::vector<SampleBankEntry>& inBanks) const
    {
        Strings names;
        for (const SampleBankEntry& bank : inBanks)
            names.push_back(bank.mName + (bank.mIsFactory ? "F" : "U") + (bank.mHighlighted ? "*" : ""));
        return names;
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::TempDir mDir{"kv-sample-browser"};
    SampleBrowserSettings mSettings;
    SampleBrowserHooks mHooks;
    std::unique_ptr<SampleBrowserModel> mOwned;
    SampleBrowserModel* mModel = nullptr;
    Strings mWritten;
    Strings mEvents;
};

TEST_F(SampleBrowserModelTest, BanksAndSamplesAreListedFromTheRoot)
{
    mSettings.mIgnoredBanks = {"Keys"};
    SampleBrowserModel& model = Make();
    // The user part and the default user bank are made by the first listing.
    EXPECT_EQ(Names(model.ListBanks()), (Strings{"EmptyF", "PadsF", "MineU*", "LoopsU"}));
    EXPECT_TRUE(fs::is_directory(mDir.Path() / "Samples" / "User" / "Mine"));
    EXPECT_EQ(model.ListSamples(Root() + "/Factory/Pads"),
              (Strings{Root() + "/Factory/Pads/A2.WAV", Root() + "/Factory/Pads/a1.wav"}));
    EXPECT_TRUE(model.ListSamples(Root() + "/Factory/Missing").empty());
    EXPECT_THROW(SampleBrowserModel(SampleBrowserSettings{}), CException);

    // A bank sub-folder sits below both parts.
    mSettings.mBankSubfolder = "V2";
    fs::create_directories(mDir.Path() / "Samples" / "Factory" / "V2" / "Strings");
    SampleBrowserModel& sub = Make();
    EXPECT_EQ(Names(sub.ListBanks()), (Strings{"StringsF", "MineU*"}));
    EXPECT_TRUE(fs::is_directory(mDir.Path() / "Samples" / "User" / "V2" / "Mine"));
    sub.OnSamplePathChanged(Root() + "\\User\\V2\\Mine\\a.wav");
    EXPECT_EQ(sub.GetCurrentBankRoot(), "User/V2");
    EXPECT_EQ(sub.GetCurrentBank(), "Mine");
}

TEST_F(SampleBrowserModelTest, TheParameterValueNamesTheCurrentBank)
{
    mSettings.mDefaultSample = "Init";
    SampleBrowserModel& model = Make();
    model.OnSamplePathChanged(Root() + "\\Factory\\Pads\\Soft.wav");
    EXPECT_EQ(model.GetCurrentBankRoot(), "Factory");
    EXPECT_EQ(model.GetCurrentBank(), "Pads");
    EXPECT_EQ(model.GetCurrentSamplePath(), Root() + "/Factory/Pads/Soft.wav");
    // Under the root but neither Factory nor User: the default factory bank.
    fs::create_directories(mDir.Path() / "Samples" / "Other" / "Bank");
    model.OnSamplePathChanged(Root() + "/Other/Bank/a.wav");
    EXPECT_EQ(model.GetCurrentBankRoot(), "Factory");
    EXPECT_EQ(model.GetCurrentBank(), "Pads");
    // An empty value stands for the default sample.
    model.OnSamplePathChanged("");
    EXPECT_EQ(model.GetCurrentSamplePath(), "Init");
    EXPECT_EQ(model.GetCurrentBank(), "Pads");
    // A root that is gone: the value is taken as it stands, nothing raises.
    mSettings.mSamplesRoot = Path("Gone");
    SampleBrowserModel& gone = Make();
    EXPECT_NO_THROW(gone.OnSamplePathChanged(Path("Elsewhere/Bank/x.wav")));
    EXPECT_EQ(gone.GetCurrentBankRoot(), "Elsewhere");
    EXPECT_EQ(gone.GetCurrentBank(), "Bank");
}

TEST_F(SampleBrowserModelTest, SamplePathsOver256BytesAreRefused)
{
    SampleBrowserModel& model = Make();
    ::Talvesk::Test::LogCapture log("sample error\n");
    const std::string longest(256, 'a');
    EXPECT_TRUE(model.SampleSelected(longest, false));
    EXPECT_FALSE(model.SampleSelected(longest + "b", false));
    EXPECT_EQ(mWritten, Strings{longest});
    EXPECT_EQ(Take().back(), "Error Sample path is too long.");
    EXPECT_EQ(log.Matching("The selected sample path is too long to be loaded. (" + longest + "b).").size(), 1u);
    // The default entry writes the empty path.
    EXPECT_TRUE(model.SampleSelected(longest + "b", true));
    EXPECT_EQ(mWritten.back(), "");
}

TEST_F(SampleBrowserModelTest, LoadStepCrossesBanksSkipsEmptyOnesAndWraps)
{
    // Banks in order: Empty, Keys, Pads (factory), Mine (default user bank, empty), Loops.
    SampleBrowserModel& model = Make();
    ASSERT_EQ(Names(model.ListBanks()), (Strings{"EmptyF", "KeysF", "PadsF", "MineU*", "LoopsU"}));
    const std::string a1 = Root() + "/Factory/Pads/a1.wav";
    const std::string a2 = Root() + "/Factory/Pads/A2.WAV";
    const std::string k1 = Root() + "/Factory/Keys/k1.wav";
    const std::string u1 = Root() + "/User/Loops/u1.wav";
    struct Case
    {
        std::string mFrom;
        int32_t mStep;
        std::string mTo;
    };
    const Case cases[] = {
        {a2, 1, a1},   // inside the bank
        {a1, 1, u1},   // Mine is empty
        {u1, 1, k1},   // from the last bank to the first one with samples
        {k1, -1, u1},  // from the first bank back to the last
        {a2, -1, k1},  // the previous bank's last sample
        {u1, -1, a1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mFrom + " " + std::to_string(c.mStep));
        model.OnSamplePathChanged(c.mFrom);
        model.ShowCurrent();
        model.LoadStep(c.mStep);
        EXPECT_EQ(model.GetCurrentSamplePath(), c.mTo);
    }
    // No bank has samples: nothing is written.
    fs::remove_all(mDir.Path() / "Samples" / "Factory");
    fs::remove_all(mDir.Path() / "Samples" / "User" / "Loops");
    mWritten.clear();
    model.LoadStep(1);
    EXPECT_TRUE(mWritten.empty());
}

TEST_F(SampleBrowserModelTest, ImportsCopyAcceptedFilesUnderUniqueNames)
{
    SampleBrowserModel& model = Make();
    model.AddFolder(Path("Import/Kicks"), true);
    EXPECT_EQ(Take(), (Strings{"Switched 0", "Refresh 1110"}));
    model.AddFolder(Path("Import/Kicks/"), false);
    const fs::path user = mDir.Path() / "Samples" / "User";
    for (const char* bank : {"Kicks", "Kicks(1)"})
    {
        SCOPED_TRACE(bank);
        EXPECT_TRUE(fs::exists(user / bank / "k1.wav"));
        EXPECT_TRUE(fs::exists(user / bank / "k2.aif"));
        EXPECT_FALSE(fs::exists(user / bank / "info.txt"));
        EXPECT_FALSE(fs::exists(user / bank / "Sub"));
    }
    EXPECT_EQ(model.GetShownBank(), "Kicks(1)");
    EXPECT_EQ(model.GetShownBankRoot(), "User");
    ::Talvesk::Test::LogCapture log("sample error\n");
    model.AddFolder(Path("Import/Snare.wav"), true);
    EXPECT_EQ(log.Matching(" is not a valid folder path.").size(), 1u);

    // Into the shown user bank: Snare.wav, then Snare(1).wav, each loaded; then past a Snare(3).wav.
    Take();
    EXPECT_TRUE(model.AddSample(Path("Import/Snare.wav"), true, true));
    EXPECT_TRUE(model.AddSample(Path("Import/Snare.wav"), false, true));
    fs::copy_file(Path("Import/Snare.wav"), user / "Kicks(1)" / "Snare(3).wav");
    EXPECT_TRUE(model.AddSample(Path("Import/Snare.wav"), false, false));
    EXPECT_TRUE(fs::exists(user / "Kicks(1)" / "Snare.wav"));
    EXPECT_TRUE(fs::exists(user / "Kicks(1)" / "Snare(1).wav"));
    EXPECT_FALSE(fs::exists(user / "Kicks(1)" / "Snare(4).wav"));
    EXPECT_TRUE(fs::exists(user / "Kicks(1)" / "Snare(2).wav"));
    EXPECT_EQ(mWritten, (Strings{Root() + "/User/Kicks(1)/Snare.wav", Root() + "/User/Kicks(1)/Snare(1).wav"}));
    // A file that is no accepted sample is refused before anything is copied.
    EXPECT_FALSE(model.AddSample(Path("Import/Notes.txt"), true, true));
    EXPECT_FALSE(fs::exists(user / "Kicks(1)" / "Notes.txt"));

    // From a factory bank the sample goes to the default user bank, which is shown.
    model.ShowBank(true, "Pads");
    Take();
    EXPECT_TRUE(model.AddSample(Path("Import/Snare.wav"), false, true));
    EXPECT_TRUE(fs::exists(user / "Mine" / "Snare.wav"));
    EXPECT_EQ(model.GetShownBank(), "Mine");
    EXPECT_EQ(Take().front(), "Switched 0");
    {
        // In the sound-design mode it goes into the factory bank on show.
        const fs::path marker = fs::path(IPresetManager::GetAuthoringFolder()) / "sounddesignmode.txt";
        fs::create_directories(marker.parent_path());
        std::ofstream(marker) << "1";
        model.ShowBank(true, "Pads");
        const bool added = model.AddSample(Path("Import/Snare.wav"), false, false);
        fs::remove(marker);
        EXPECT_TRUE(added);
        EXPECT_TRUE(fs::exists(mDir.Path() / "Samples" / "Factory" / "Pads" / "Snare.wav"));
        EXPECT_EQ(model.GetShownBank(), "Pads");
        model.ShowBank(false, "Mine");
    }

    // A mixed list: the folder and the sample, which is loaded as the last piece.
    mWritten.clear();
    model.AddMultipleSamples(Path("Import/Kicks") + ";" + Path("Import/Notes.txt") + ";;" + Path("Import/Snare.wav"));
    EXPECT_TRUE(fs::exists(user / "Kicks(2)" / "k1.wav"));
    EXPECT_TRUE(fs::exists(user / "Kicks(2)" / "Snare.wav"));
    EXPECT_EQ(mWritten, Strings{Root() + "/User/Kicks(2)/Snare.wav"});
    // Two files at once: both copied, neither loaded, one refresh.
    mWritten.clear();
    Take();
    model.AddSamples(Path("Import/Snare.wav") + ";" + Path("Import/Kicks/k1.wav"));
    EXPECT_TRUE(mWritten.empty());
    EXPECT_EQ(Take(), Strings{"Refresh 0110"});
}

TEST_F(SampleBrowserModelTest, AFolderImportThatCannotMakeItsBankStops)
{
    SampleBrowserModel& model = Make();
    // "User" is a file: no bank can be made below it.
    fs::remove_all(mDir.Path() / "Samples" / "User");
    mDir.WriteFile("Samples/User", "not a folder");
    ::Talvesk::Test::LogCapture log("sample error\n");
    model.AddFolder(Path("Import/Kicks"), true);
    EXPECT_EQ(log.Matching("Cannot create directory ").size(), 1u);
    const Strings events = Take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].rfind("Error Cannot create directory ", 0), 0u);
    EXPECT_EQ(model.GetShownBankRoot(), "Factory");
}

TEST_F(SampleBrowserModelTest, DeletionsRemoveOneFileOrOneUserBankAndRefreshLater)
{
    SampleBrowserModel& model = Make();
    model.AddFolder(Path("Import/Kicks"), false);
    const fs::path user = mDir.Path() / "Samples" / "User";
    const std::string kick = Root() + "/User/Kicks/k1.wav";
    model.OnSamplePathChanged(kick);
    Take();
    model.RemoveSample(kick);
    EXPECT_FALSE(fs::exists(user / "Kicks" / "k1.wav"));
    // The announcement is at once, the refresh in a later turn of the message loop.
    EXPECT_EQ(Take(), Strings{"RemovedSample " + kick});
    ::Talvesk::Test::PumpMessages(20);
    EXPECT_EQ(Take(), Strings{"Refresh 0110"});

    // Never a folder, never through a link; a missing file changes nothing and says nothing.
    fs::create_symlink(Path("Import/Snare.wav"), user / "Kicks" / "link.wav");
    for (const std::string& path : {Root() + "/User/Kicks", Root() + "/User/Kicks/link.wav"})
    {
        model.RemoveSample(path);
        EXPECT_EQ(Take().size(), 1u) << path;
    }
    EXPECT_TRUE(fs::exists(user / "Kicks" / "k2.aif"));
    EXPECT_TRUE(fs::exists(Path("Import/Snare.wav")));
    model.RemoveSample(Root() + "/User/Kicks/missing.wav");
    EXPECT_TRUE(Take().empty());

    // Only a folder directly inside the user part, and not a link to one elsewhere.
    fs::create_directory_symlink(Path("Import"), user / "Linked");
    for (const std::string& name : {std::string("../Factory"), std::string(".."), std::string("Linked"), std::string()})
    {
        model.RemoveBank(name);
        EXPECT_EQ(Take().size(), 1u) << name;
    }
    EXPECT_TRUE(fs::exists(Path("Import/Kicks/k1.wav")));
    // The bank of the loaded sample: the current bank goes back to the default factory bank.
    model.OnSamplePathChanged(Root() + "/User/Kicks/k2.aif");
    model.ShowCurrent();
    Take();
    model.RemoveBank("Kicks");
    EXPECT_FALSE(fs::exists(user / "Kicks"));
    EXPECT_EQ(model.GetCurrentBankRoot(), "Factory");
    EXPECT_EQ(model.GetCurrentBank(), "Pads");
    EXPECT_EQ(model.GetCurrentSamplePath(), "");
    EXPECT_EQ(model.GetShownBank(), "Pads");
    EXPECT_EQ(Take(), (Strings{"Switched 1", "RemovedFolder " + Root() + "/User/Kicks"}));
    // A model gone before its posted refresh: nothing runs.
    model.RemoveSample(Root() + "/User/Mine/../Kicks(1)/missing.wav");
    model.AddFolder(Path("Import/Kicks"), false);
    model.RemoveBank("Kicks");
    mOwned.reset();
    mModel = nullptr;
    Take();
    ::Talvesk::Test::PumpMessages(20);
    EXPECT_TRUE(Take().empty());
}

TEST_F(SampleBrowserModelTest, UserFolderModeRegistersFoldersWithoutCopying)
{
    SampleBrowserModel& model = Make();
    model.SetUserFolderMode(true);
    model.AddFolder(Path("Import/Kicks"), true);
    EXPECT_EQ(Take(), Strings{"Refresh 1110"}) << "the sample list is pointed at the new folder";
    EXPECT_EQ(model.ListUserFolders(), Strings{Path("Import/Kicks")});
    EXPECT_FALSE(fs::exists(mDir.Path() / "Samples" / "User" / "Kicks"));
    EXPECT_EQ(model.GetShownBank(), Path("Import/Kicks"));
    EXPECT_EQ(model.ShownSamples(), (Strings{Path("Import/Kicks/k1.wav"), Path("Import/Kicks/k2.aif")}));
    EXPECT_FALSE(model.AddSample(Path("Import/Snare.wav"), true, true));
    Take();
    // Unregistered, announced once the list is written; the folder stays on disk.
    model.RemoveBank(Path("Import/Kicks"));
    EXPECT_TRUE(model.ListUserFolders().empty());
    EXPECT_TRUE(fs::exists(Path("Import/Kicks/k1.wav")));
    EXPECT_EQ(Take(), (Strings{"RemovedFolder " + Path("Import/Kicks"), "Refresh 1110"}));
    EXPECT_EQ(model.GetShownBank(), "");
    // An entry that is not listed is not announced.
    model.RemoveBank(Path("Import/Kicks"));
    EXPECT_EQ(Take(), Strings{"Refresh 1110"});
}

TEST_F(SampleBrowserModelTest, AUserFolderSampleBelongsToTheFolderItsDepthAbove)
{
    SampleBrowserModel& model = Make();
    const struct
    {
        bool mUserFolders;
        uint64_t mDepth;
        const char* mSample;
        std::string mBank;
    } cases[] = {
        {true, 0, "Import/Kicks/k1.wav", Path("Import/Kicks")},
        {true, 1, "Import/Kicks/Sub/deep.wav", Path("Import/Kicks")},
        {true, 0, "Import/Kicks/Sub/deep.wav", Path("Import/Kicks/Sub")},
        {true, 2, "Import/Kicks/Sub/deep.wav", Path("Import")},
        {false, 1, "Import/Kicks/Sub/deep.wav", "Sub"},
    };
    for (const auto& c : cases)
    {
        model.SetUserFolderMode(c.mUserFolders);
        model.SetSampleDepth(c.mDepth);
        model.OnSamplePathChanged(Path(c.mSample));
        EXPECT_EQ(model.GetCurrentBank(), c.mBank) << c.mSample << " at depth " << c.mDepth;
        EXPECT_EQ(model.GetCurrentSamplePath(), Path(c.mSample));
    }
}

TEST_F(SampleBrowserModelTest, UniqueNamesCountUpInParentheses)
{
    fs::create_directories(mDir.Path() / "U" / "Kicks");
    fs::create_directories(mDir.Path() / "U" / "Kicks(1)");
    mDir.WriteFile("U/Snare.wav", "");
    mDir.WriteFile("U/Snare(1).wav", "");
    EXPECT_EQ(SampleBrowserModel::UniqueName(Path("U"), "Kicks", false), "Kicks(2)");
    EXPECT_EQ(SampleBrowserModel::UniqueName(Path("U"), "Snare.wav", true), "Snare(2).wav");
    EXPECT_EQ(SampleBrowserModel::UniqueName(Path("U"), "Hat.wav", true), "Hat.wav");
    EXPECT_EQ(SampleBrowserModel::UniqueName(Path("U"), "Snare", false), "Snare");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SampleBrowser
