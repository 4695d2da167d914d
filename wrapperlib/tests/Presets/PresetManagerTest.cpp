// The plug-in preset manager's own operations: answers without a controller, the reserved
// parameters it writes, display texts, conversions refused during a load, saving, importing
// under free names, the temporary exports, the authoring mode file and the usage statistics.
#include "wrapperlib/tests/Presets/PresetManagerRig.h"

#include <fstream>

#include "basictools/platform/Platform.h"
#include "basictools/resources/Resources.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/SpecialFiles.h"
#include "wrapperlib/src/Params/UndoSystem.h"

namespace Talvesk::WrapperLib::PresetTest
{
namespace
{
namespace fs = std::filesystem;

// Adds a listing of what the manager has saved, so a test can compare the whole result and notice
// stray files too.
class PresetManagerTest : public PresetManagerRig
{
protected:
    // Every file below the root's instrument folder, relative to it.
    std::vector<std::string> SavedFiles()
    {
        std::vector<std::string> files;
        const fs::path base = mRoot.Path() / "Kelvane V";
        // Nothing saved yet means no folder, and iterating a missing one would throw; the answer
        // is an empty list.
        if (!fs::exists(base))
            return files;
        for (const auto& entry : fs::recursive_directory_iterator(base))
            if (entry.is_regular_file())
                files.push_back(fs::relative(entry.path(), base).string());
        // Directory iteration has no fixed order, and tests compare this list with an exact one.
        std::sort(files.begin(), files.end());
        return files;
    }
};

// Uses plain TEST, because the fixture would give the manager a controller. Queries must answer a
// neutral default and commands must return without doing anything.
TEST(PresetManagerWithoutController, ForwardingAnswersItsDefaults)
{
    // Declared before the manager so that JUCE is up before it and goes down after it.
    juce::ScopedJuceInitialiser_GUI juce;
    PresetManager manager(nullptr);
    EXPECT_EQ(manager.GetCurrentPreset().mId.mInstrumentId, 68u);
    EXPECT_EQ(manager.GetSlotUIBuilders(), nullptr);
    EXPECT_EQ(manager.GetHardwareManager(), nullptr);
    EXPECT_EQ(manager.GetUndoSystem(), nullptr);
    EXPECT_EQ(manager.GetMidiConfigManager(), nullptr);
    EXPECT_FALSE(manager.IsRestoringState());
    EXPECT_FALSE(manager.IsLoadRunning());
    EXPECT_FALSE(manager.IsPresetLoading());
    EXPECT_FALSE(manager.IsLoadingAnything());
    EXPECT_FALSE(manager.IsAnySlotActive());
    EXPECT_FALSE(manager.GenerateMacros(0, std::nullopt));
    EXPECT_FALSE(manager.LoadMacroPage(0, std::nullopt));
    EXPECT_FALSE(manager.ApplyStatePreset({}, 0));
    EXPECT_FALSE(manager.CanLoadInstrument(68));
    EXPECT_FALSE(manager.GetMidiAssignFlag());
    EXPECT_FALSE(manager.FixMacros());
    EXPECT_EQ(manager.GetMapControllerTab(), 0.f);
    EXPECT_EQ(manager.GetParamNameFromDisplayName(L"Cutoff"), "");
    // The text is passed by reference, and a failed lookup must leave the caller's value as it
    // was.
    std::string text = "kept";
    EXPECT_FALSE(manager.GetTextPreference("k", text, 0));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(manager.GetInstrumentName(1), "Kelvane V");
    EXPECT_EQ(manager.CreateEmptyPreset().mId.mName, "");
    manager.RefreshPresetBrowser();
    manager.SetPresetLoading(true, 0);
    EXPECT_TRUE(manager.ApplyDeferredLoad({})) << "nothing applied without a controller";
    std::vector<JuceTalveskLib::PresetData> list;
    EXPECT_FALSE(manager.CanImportSysex("x.syx", list, L"Bank"));
}

// Covers the setters that write a parameter found by its role, and the mirror that splits a
// combined id into slot, internal bit and index.
TEST_F(PresetManagerTest, ReservedParameters)
{
    struct Case
    {
        float mIndex;
        size_t mItems;
        float mWritten;
    };
    // The descriptor hands out its list as const; the cast lets the test change the number of
    // items under the same descriptor.
    ParamItemList& list =
        const_cast<ParamItemList&>(mTable->GetDescriptor(kFilterDisplay).GetItemList());
    // The setter takes an item index and writes it normalized as index / (items - 1): 2 of 3 items
    // gives 2/2 = 1, 1 of 3 gives 1/2 = 0.5. With a single item the divisor would be 0, and 0 is
    // expected.
    for (const Case& c : std::vector<Case>{{2.f, 3, 1.f}, {1.f, 3, 0.5f}, {0.f, 1, 0.f}})
    {
        list.mNames.resize(c.mItems, "Item");
        mManager->SetHardwareFilterDisplay(c.mIndex);
        EXPECT_FLOAT_EQ(ActiveValue(kFilterDisplay), c.mWritten) << c.mIndex << "/" << c.mItems;
    }
    mManager->SetMapControllerTab(0.5f);
    EXPECT_FLOAT_EQ(mManager->GetMapControllerTab(), 0.5f);
    EXPECT_TRUE(mManager->StopAudioStreamer());
    EXPECT_FLOAT_EQ(ActiveValue(kStreamerPlay), 0.f);
    // All writes recorded so far must carry the same origin, whichever setter made them.
    for (const auto& call : mController.GetFakeParams().GetCalls("SetParamValue"))
        EXPECT_EQ(call.mOrigin, 2u);
    mManager->SetHardwareFilterMode(0.3f) /* not declared: nothing */;
    // Ids hold the slot in millions: this one splits into slot 1, internal, index 7, and 2000003
    // into slot 2, host, index 3. The low six bits of 1000000 are clear, so OR with 7 equals
    // adding 7.
    mManager->SetValueMirror(1000000u | kInternalParamBit | 7, 0.4f);
    mManager->SetValueMirror(2000003u, 0.6f);
    EXPECT_FLOAT_EQ((mController.mMirror[{1, true, 7}]), 0.4f);
    EXPECT_FLOAT_EQ((mController.mMirror[{2, false, 3}]), 0.6f);
}

// The item list used for a text depends on the version of the preset that holds the value, so an
// old preset still shows the names it was made with.
TEST_F(PresetManagerTest, DisplayTexts)
{
    ParameterDescriptor& wave = *mTable->GetMutableDescriptor(kResonance);
    wave.mIsDiscrete = true;
    ParamItemList& current = mTable->CreateItemList();
    current.mNames = {"A", "B", "C", "D"};
    ParamItemList& old = mTable->CreateItemList();
    old.mNames = {"Old A", "Old B"};
    wave.mItemList = &current;
    // The entry that applies is the newest one not later than the asked version: 1.5.0 falls to
    // the 1.0.0 entry with two names, 2.0.0 to the one with four.
    wave.mVersionedInfos = {VersionedParamInfo{1, 0, 0, &old, {}},
                            VersionedParamInfo{2, 0, 0, &current, {}}};
    using Texts = std::pair<std::string, std::string>;
    // Four items span 0 to 3, so 1.0 is index 3, "D".
    EXPECT_EQ(mManager->GetParamDisplayTexts(68, "Resonance", 1.f, {2, 0, 0}),
              (Texts{"Resonance Display", "D"}));
    // Two items make the index 0.9 * 1 = 0.9, which must round to 1; cutting it off would give
    // "Old A".
    EXPECT_EQ(mManager->GetParamDisplayTexts(68, "Resonance", 0.9f, {1, 5, 0}),
              (Texts{"Resonance Display", "Old B"}));
    EXPECT_EQ(mManager->GetParamDisplayTexts(68, "Resonance", 0.1f, {0, 1, 0}),
              (Texts{"Resonance Display", "Old A"}))
        << "older than every entry: the first";
    // An unknown parameter is no error: its name stands in for the display name, and the value is
    // printed with six decimals.
    EXPECT_EQ(mManager->GetParamDisplayTexts(68, "Nope", 0.5f, {}), (Texts{"Nope", "0.500000"}));
    EXPECT_EQ(mManager->GetParamDisplayTexts(68, "Cutoff", 0.25f, {}).first, "Cutoff Display");
    EXPECT_EQ(mManager->GetParamDisplayName(68, "Cutoff"), "Cutoff Display");
    EXPECT_EQ(mManager->GetParamDisplayName(68, "Nope"), "Nope");
    EXPECT_EQ(mManager->GetParamNameFromDisplayName(L"Cutoff Display"), "Cutoff");
}

TEST_F(PresetManagerTest, SingleHostPresetsEditPartOne)
{
    // PresetMode starts at 1 here, so the 0 read at the end can only come from a write.
    mController.AddInstrument(60, {}, {FloatParam("PresetMode", 1.f, 0)});
    mController.SetSlotInstrument(1, 60);
    PresetData host = MakePreset("Host", {});
    // MakePreset stamps the fixture's product; this makes the preset belong to the instrument in
    // slot 1 instead.
    host.mId.mInstrumentId = 60;
    mManager->SetCurrentPreset(host, "/x/Host", 0);
    // PresetMode is the first internal parameter of that table, so its index is 0 and the id is
    // just the slot's million plus the internal bit.
    EXPECT_FLOAT_EQ(ActiveValue(1000000u | kInternalParamBit), 0.f) << "PresetMode of slot 1";
}

TEST_F(PresetManagerTest, ConversionsAreRefusedDuringALoad)
{
    Kelvane::TestSupport::LogCapture log;
    // This alone puts the loader inside a load. No message loop runs before ClearLoadingMark, so
    // the state stays put for the checks between.
    mManager->GetPresetLoader()->InitPresetToLoad(Request(WritePreset("P", {}), 1),
                                                  *std::make_unique<PresetData>(), false);
    EXPECT_TRUE(mManager->GetPresetLoader()->IsInsideLoad());
    EXPECT_FALSE(mManager->ConvertToMulti());
    EXPECT_FALSE(mManager->ConvertToSingle(1));
    EXPECT_FALSE(log.Matching("Cannot convert to multi during a preset load").empty());
    EXPECT_FALSE(log.Matching("Cannot come back to single during a preset load").empty());
    // With the mark gone the same call succeeds, which shows that the load was the reason for the
    // refusal.
    mManager->GetPresetLoader()->ClearLoadingMark();
    EXPECT_TRUE(mManager->ConvertToMulti());
    const nlohmann::json& events = mManager->GetStats()["Events"];
    // Exactly one event: the refused calls must not be counted as conversions.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["Event"], "Convert To Multi");
}

// Saves the same preset once per mode. The mode picks the top folder and decides whether the
// artist is kept; product ids and extra text are dropped in both.
TEST_F(PresetManagerTest, SavingWritesUnderUserOrFactoryWithoutProductIds)
{
    struct Case
    {
        bool mSoundDesign;
        std::string mFile;
    };
    for (const Case& c : std::vector<Case>{{false, "User/Mine/Lead"}, {true, "Factory/Mine/Lead"}})
    {
        mManager->SetSoundDesignMode(c.mSoundDesign ? 1 : 0);
        PresetData request = MakePreset("Lead", {}, "Mine");
        request.mId.mProductIds = {4, 5};
        request.mId.mExtraText = "extra";
        request.mId.mArtist = "Artist";
        ActiveValue(kCutoff);
        // ASSERT ends the test here on failure, since the checks below read the file this call
        // writes.
        ASSERT_TRUE(mManager->SaveCurrentPreset(request, 0, true)) << c.mFile;
        const fs::path path = mRoot.Path() / "Kelvane V" / c.mFile;
        PresetData saved;
        ASSERT_TRUE(PresetData::ReadPresetFile(path.string(), saved, 0)) << path;
        EXPECT_TRUE(saved.mId.mProductIds.empty());
        EXPECT_EQ(saved.mId.mExtraText, "");
        EXPECT_EQ(saved.mId.mArtist, c.mSoundDesign ? "Artist" : "");
        // The table declares "1.3.5"; the saved preset carries a fourth component after it.
        EXPECT_EQ(saved.mId.mInstrumentVersion, "1.3.5.6366");
        // The request has no values, so this 0.5 is the live Cutoff, still at its default: saving
        // collects the current parameters.
        EXPECT_FLOAT_EQ(saved.mParamValues.at("Cutoff"), 0.5f);
        EXPECT_EQ(mManager->GetCurrentPresetPath(), path.string());
        EXPECT_TRUE(mManager->PresetFileExists(saved.mId));
    }
    const std::vector<std::string> browser = mBrowser->GetLog();
    EXPECT_NE(std::find(browser.begin(), browser.end(), "RefreshPresetList(1,1)"), browser.end());
    // The mode is also stored in a file outside the fixture's folder, so it is switched off again
    // for whatever runs next.
    mManager->SetSoundDesignMode(0);
    // The second save uses the name "Lead" again and only changes the folder, so the count stays
    // at 1.
    EXPECT_EQ(mController.mUndoStepsRecorded, 1) << "the first save changed the preset's name";
}

TEST_F(PresetManagerTest, SavingIsRefusedWithoutARootOrWithAPathLikeName)
{
    // Shares the controller but is never given a root folder, which is the first reason for a
    // refusal.
    PresetManager unrooted(&mController);
    EXPECT_FALSE(
        unrooted.SavePresetFileAndUpdatePresetList(MakePreset("P", {}), 0, true, false).mOk);
    // One bank climbs out of its folder, the other would add a level; a bank has to be a single
    // folder name.
    for (const std::string& bank : {std::string("../Out"), std::string("a/b")})
        EXPECT_FALSE(
            mManager->SavePresetFileAndUpdatePresetList(MakePreset("P", {}, bank), 0, true, false)
                .mOk)
            << bank;
    // "User/../Out" would still land in the instrument folder, which this listing covers; the next
    // line looks one level higher, in the root.
    EXPECT_TRUE(SavedFiles().empty());
    EXPECT_FALSE(fs::exists(mRoot.Path() / "Out"));
}

// Runs three imports in a row: a bank name already taken, a preset name taken within the same
// batch, and a bank name that is refused.
TEST_F(PresetManagerTest, ImportsTakeFreeBankAndPresetNames)
{
    WritePreset("Pad", {}, "Imported Bank Name Long1");
    fs::create_directories(Platform::GetKnownFolder(Platform::EKnownFolder::CommonAppData) +
                           "/Talvesk/Shared");
    const std::string images = GetSharedFolderPath() + "images/orv8_images/packs";
    fs::create_directories(images);
    // The temporary stream closes at the end of the statement, so the image is complete on disk
    // before the import looks for it.
    std::ofstream(images + "/__Bank_Image") << "png";

    std::vector<PresetData> list = {MakePreset("Pad", {}, "Imported Bank Name Long1"),
                                    MakePreset("Other", {}, "Imported Bank Name Long1")};
    // Marked as factory, yet expected under User like the other one: an import does not go to the
    // factory folder.
    list[0].mId.mIsFactory = true;
    mManager->AddPresetsToDataBase(list, true);
    // The bank is in the database: a free one, cut so that all of it stays within 24.
    EXPECT_EQ(SavedFiles(), (std::vector<std::string>{"User/Imported Bank Name Lon_1/Other",
                                                      "User/Imported Bank Name Lon_1/Pad"}));
    // The pending image is moved, not copied: it takes the final bank name, suffix included, and
    // the placeholder is gone.
    EXPECT_TRUE(fs::exists(images + "/Imported Bank Name Lon_1.png"));
    EXPECT_FALSE(fs::exists(images + "/__Bank_Image"));
    // The shared folder does not belong to the fixture, so the test removes its own image.
    fs::remove(images + "/Imported Bank Name Lon_1.png");
    const std::vector<std::string> browser = mBrowser->GetLog();
    // Two presets, one refresh: the list is refreshed once for the batch.
    EXPECT_EQ(std::count(browser.begin(), browser.end(), "RefreshPresetList(1,0)"), 1);

    // The second Pad_3 finds the first one saved: Pad_1 is taken, Pad_2 is free.
    mBrowser->AddKnownPreset("Pad_1");
    // A taken name loses its number before counting starts over: "Pad_3" goes back to "Pad", then
    // tries 1 and 2, and does not become "Pad_3_1" or "Pad_4".
    mManager->AddPresetsToDataBase(
        {MakePreset("Pad_3", {}, "Fresh"), MakePreset("Pad_3", {}, "Fresh")}, true);
    const std::vector<std::string> files = SavedFiles();
    EXPECT_NE(std::find(files.begin(), files.end(), "User/Fresh/Pad_3"), files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), "User/Fresh/Pad_2"), files.end());

    // A bank that would be a path is refused before anything is written.
    mManager->AddPresetsToDataBase({MakePreset("X", {}, "../Escape")}, true);
    // The count still covers two files from each earlier import, so the refused one added nothing.
    EXPECT_EQ(SavedFiles().size(), files.size());
}

// The length limit counts bytes while the cut must respect characters, so a name of two-byte
// letters is used.
TEST_F(PresetManagerTest, UniqueNamesKeepUtf8Whole)
{
    const std::string bank = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                             "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"; // twelve "é", 24 bytes
    mBrowser->AddKnownBank(bank);
    const std::string unique = mManager->MakeUniqueBankName(bank);
    // The suffix takes 2 of the 24 bytes, which leaves 22, or eleven whole letters. substr counts
    // bytes here, not letters.
    EXPECT_EQ(unique, bank.substr(0, 22) + "_1");
    EXPECT_TRUE(
        juce::CharPointer_UTF8::isValidString(unique.c_str(), static_cast<int>(unique.size())));
    mBrowser->AddKnownBank("Free");
    mBrowser->AddKnownBank("Free_1");
    // Both "Free" and "Free_1" are known, so counting goes on to 2; a name that is not known comes
    // back unchanged.
    EXPECT_EQ(mManager->MakeUniqueBankName("Free"), "Free_2");
    EXPECT_EQ(mManager->MakeUniqueBankName("Other"), "Other");
}

// Removal goes by what the exports wrote, not by the folder: the folder disappears only when
// nothing else is in it.
TEST_F(PresetManagerTest, TemporaryExportsAreRemovedExactly)
{
    const fs::path temp = mManager->GetTempFolder();
    EXPECT_EQ(temp, mRoot.Path() / "tmp") << "beside the database file";
    std::string path;
    // The state export takes no preset argument, so a current preset is set first.
    mManager->SetCurrentPreset(MakePreset("State", {}), "/p/State", 0);
    ASSERT_TRUE(mManager->ExportPresetToTempFile(path, MakePreset("Kept", {}, "B")));
    EXPECT_EQ(path, (temp / "B" / "Kept").string());
    ASSERT_TRUE(mManager->ExportStateToTempFile(path));
    EXPECT_TRUE(mManager->RemoveTempFolder());
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_FALSE(mManager->RemoveTempFolder()) << "nothing left";

    // A folder that was there already keeps what the exports did not write.
    fs::create_directories(temp);
    // Stands for a file the manager did not create. Removal still reports success, deletes the
    // exported bank folder and leaves this one alone.
    std::ofstream(temp / "user file") << "mine";
    ASSERT_TRUE(mManager->ExportPresetToTempFile(path, MakePreset("Kept", {}, "B")));
    EXPECT_TRUE(mManager->RemoveTempFolder());
    EXPECT_TRUE(fs::exists(temp / "user file"));
    EXPECT_FALSE(fs::exists(temp / "B"));
}

TEST_F(PresetManagerTest, SoundDesignModeFile)
{
    const fs::path file =
        fs::path(JuceTalveskLib::IPresetManager::GetAuthoringFolder()) / "sounddesignmode.txt";
    fs::create_directories(file.parent_path());
    // Ending on 0 shows that switching off rewrites the file with "0" and does not delete it.
    for (const int32_t mode : {1, 0})
    {
        mManager->SetSoundDesignMode(mode);
        std::ifstream in(file);
        // The extra parentheses keep the line from being parsed as a function declaration.
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(content, mode ? "1" : "0");
        const auto modes = JuceTalveskLib::IPresetManager::ReadAuthoringModeFiles();
        // Presence and value are reported apart: a file holding "0" is present while the mode is
        // off.
        EXPECT_TRUE(modes.mSoundDesignFilePresent);
        EXPECT_EQ(modes.mSoundDesignMode, mode == 1);
    }
    // Clears the regular file so that other kinds can be created at the same path.
    fs::remove(file);
    // Whatever else is there is kept and the call returns: a FIFO would block a write that
    // opens it.
    using ::Talvesk::Test::FileKind;
    for (const FileKind kind : {FileKind::eFifo, FileKind::eDirectory, FileKind::eLinkToZero})
    {
        SCOPED_TRACE(::Talvesk::Test::FileKindName(kind));
        ::Talvesk::Test::MakeFileOfKind(file, kind, "");
        ::Talvesk::Test::LogCapture log;
        mManager->SetSoundDesignMode(1);
        std::string what;
        EXPECT_TRUE(::Talvesk::Test::StillHolds(file, kind, what)) << what;
        // SetSoundDesignMode is checked through the log: exactly one line must say that the mode
        // was not stored.
        EXPECT_EQ(log.Matching("sound design mode not stored").size(), 1u);
        // remove_all also handles the directory case and frees the path for the next kind.
        fs::remove_all(file);
    }
}

TEST_F(PresetManagerTest, UsageStatistics)
{
    // An event describes the preset being left, not the one arriving. The second call therefore
    // records "First", the third "Second", and the fourth nothing, as the preset it leaves has
    // instrument id 0.
    mManager->SetCurrentPreset(MakePreset("First", {}), "/p/First", 0);
    EXPECT_TRUE(mManager->GetStats().is_null()) << "the first preset adds no event";
    mManager->SetCurrentPreset(MakePreset("Second", {}), "/p/Second", 0);
    PresetData none = MakePreset("Nothing", {});
    none.mId.mInstrumentId = 0;
    mManager->SetCurrentPreset(none, "/p/None", 0);
    mManager->SetCurrentPreset(MakePreset("Last", {}), "/p/Last", 0);
    const nlohmann::json& events = mManager->GetStats()["Events"];
    ASSERT_EQ(events.size(), 2u) << "Nothing has no instrument";
    EXPECT_EQ(events[0]["preset_name"], "First");
    EXPECT_EQ(events[1]["preset_name"], "Second");
    EXPECT_EQ(events[0]["Category"], "Preset");
    EXPECT_EQ(events[0]["Event"], "Loaded");
    EXPECT_EQ(events[0]["rev"], 2);
    EXPECT_EQ(events[0]["type_name"], "Keys");
    EXPECT_EQ(events[0]["time_used_s"], "0.000000");
    EXPECT_EQ(events[0]["instrument_name"], "Kelvane");

    mManager->AddStatsEvent("Multi", "Convert To Multi", 1);
    mManager->AddStatsEventContent("Cat", "Number", 5, 3);
    const nlohmann::json& all = mManager->GetStats()["Events"];
    // A copy, so that the timestamp, which differs on each run, can be erased before comparing
    // without touching the statistics.
    nlohmann::json multi = all[2];
    EXPECT_TRUE(multi["ts"].is_number_integer());
    multi.erase("ts");
    EXPECT_EQ(multi,
              (nlohmann::json{{"rev", 1}, {"Event", "Convert To Multi"}, {"Category", "Multi"}}));
    EXPECT_EQ(all[3]["content"], 5);

    mManager->MergeStats({{"a", 1}, {"b", {{"c", 2}}}});
    // Merging works key by key: null removes "a", while the nested "b" keeps "c" and gains "d"
    // instead of being replaced.
    mManager->MergeStats({{"a", nullptr}, {"b", {{"d", 3}}}});
    EXPECT_FALSE(mManager->GetStats().contains("a"));
    EXPECT_EQ(mManager->GetStats()["b"], (nlohmann::json{{"c", 2}, {"d", 3}}));

    Kelvane::TestSupport::LogCapture log;
    // Puts a string where the event list belongs. Adding an event must then log an error and leave
    // the string, not throw or overwrite it.
    mManager->MergeStats({{"Events", "not a list"}});
    mManager->AddStatsEvent("X", "Y", 1);
    EXPECT_EQ(mManager->GetStats()["Events"], "not a list");
    EXPECT_FALSE(log.Matching("Error while adding stats null : ").empty());

    // Runs with "Events" still unusable, so the session data must not depend on it.
    mManager->GatherMachineData();
    const nlohmann::json& session = mManager->GetStats()["session_data"];
    EXPECT_EQ(session["rev"], 2);
    EXPECT_EQ(session["os"], "Unknown OS");
    EXPECT_EQ(session["is_64"], true);
    // Speed and memory vary by machine, so only low bounds are checked.
    EXPECT_GT(session["cpu_speed_mhz"].get<int64_t>(), 100);
    EXPECT_GT(session["ram_mb"].get<int64_t>(), 1);
    // The date has to be a single line of text.
    EXPECT_EQ(session["Date"].get<std::string>().find('\n'), std::string::npos);
}

TEST_F(PresetManagerTest, ConvertingTheEditedPresetToMultiIsOneUndoTransaction)
{
    UndoSystem undo;
    mController.mUndoSystem = &undo;
    // First the case with nothing to convert: an edited preset that is already multi must not
    // begin an undo step.
    mManager->GetEditedIdentity().mMode = JuceTalveskLib::kModeMulti;
    mManager->ConvertCurrentEditedPresetFromSingleToMulti(0);
    const std::vector<std::string> untouched = mController.GetLog();
    EXPECT_EQ(std::find(untouched.begin(), untouched.end(), "BeginPresetUndoStep(0)"),
              untouched.end())
        << "already multi: no undo step";
    EXPECT_FALSE(undo.IsTransactionOpen());

    // Back to single, so the same call now has work to do and the two logs can be compared.
    mManager->GetEditedIdentity().mMode = JuceTalveskLib::kModeSingle;
    mManager->ConvertCurrentEditedPresetFromSingleToMulti(0);
    EXPECT_EQ(mManager->GetEditedIdentity().mMode, JuceTalveskLib::kModeMulti);
    const std::vector<std::string> log = mController.GetLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "BeginPresetUndoStep(0)"), log.end());
    // The step that was begun is abandoned, yet the mode change stays and no transaction is left
    // open.
    EXPECT_NE(std::find(log.begin(), log.end(), "AbandonPresetUndoStep"), log.end());
    EXPECT_FALSE(undo.IsTransactionOpen());
    // The undo system is a local and dies before the fixture, whose destructor still runs the
    // message loop, so the controller must not keep its address.
    mController.mUndoSystem = nullptr;
}
TEST_F(PresetManagerTest, LoadingIntoAPartJoinsAnOpenTransactionOrMakesItsOwn)
{
    UndoSystem undo;
    mController.mUndoSystem = &undo;
    WritePreset("Source", {{"Cutoff", 0.65f}}, "Lib");
    // The source is looked up by name and bank, so both have to match the file written above.
    PresetDataId source("Source", "Lib");
    mTable->GetMutableDescriptor(kCutoff)->mSingleId = 0;

    undo.BeginTransaction("Outer", true);
    // Drops the setup's entries, so the counts below cover this one load.
    mController.ClearLog();
    EXPECT_TRUE(mManager->LoadPresetIntoPart(source, -1, 0));
    EXPECT_TRUE(undo.IsTransactionOpen()) << "the caller's transaction stays open";
    // 0.65 differs from the default 0.5, so the value must come from the preset file.
    EXPECT_FLOAT_EQ(ActiveValue(kCutoff), 0.65f);
    const std::vector<std::string> log = mController.GetLog();
    // Once up and once down: the flag must not be raised again within the load or left set after
    // it.
    EXPECT_EQ(std::count(log.begin(), log.end(), "SetPresetLoadingFlag(1)"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "SetPresetLoadingFlag(0)"), 1);
    // Closes the outer transaction, so the next load finds none open and has to begin and end its
    // own.
    undo.EndTransaction(false);

    EXPECT_TRUE(mManager->LoadPresetIntoPart(source, -1, 0));
    EXPECT_FALSE(undo.IsTransactionOpen()) << "its own transaction is ended";
    // A source that cannot be found is reported as false.
    EXPECT_FALSE(mManager->LoadPresetIntoPart(PresetDataId("Missing", "Lib"), -1, 0));
    mController.mUndoSystem = nullptr;
}
TEST_F(PresetManagerTest, CopyingAPresetChildRaisesTheLoadingFlagForItsDuration)
{
    mController.ClearLog();
    mManager->CopyPresetChild(0, 1);
    const std::vector<std::string> log = mController.GetLog();
    const auto on = std::find(log.begin(), log.end(), "SetPresetLoadingFlag(1)");
    const auto off = std::find(log.begin(), log.end(), "SetPresetLoadingFlag(0)");
    // These two checks come before the comparison, because a missing entry would leave an end
    // iterator and make the order meaningless.
    ASSERT_NE(on, log.end());
    ASSERT_NE(off, log.end());
    EXPECT_LT(on, off);
    EXPECT_EQ(std::count(log.begin(), log.end(), "SetPresetLoadingFlag(1)"), 1);
    // The manager's own answer must agree with the log: no load is reported once the copy has
    // returned.
    EXPECT_FALSE(mManager->IsPresetLoading());
}
} // namespace
} // namespace Talvesk::WrapperLib::PresetTest
