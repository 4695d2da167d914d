// The console's preset commands on the plug-in's preset manager and a real preset database
// filled from preset files in a temporary data folder, with a real message loop for the loads.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "basictools/platform/Platform.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "testsupport/MessagePump.h"
#include "testsupport/db/SystemSqlite.h"
#include "testsupport/src/ChangeRefusingPlace.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/wrapper/FakePresetController.h"
#include "wrapperlib/src/Presets/PresetManager.h"
#include "wrapperlib/src/Remote/RemoteController.h"

namespace Talvesk::WrapperLib
{
namespace
{
namespace fs = std::filesystem;
using JuceTalveskLib::PresetBrowserController;
using JuceTalveskLib::PresetData;
using JuceTalveskLib::PresetDataId;

constexpr uint32_t kProduct = 68;

// Does not own the manager: the pointer must be set before the first preset command, and the
// console has to be destroyed before the manager it points to.
struct PresetHost : IRemoteConsoleHost
{
    bool HasStandaloneListener() const override { return false; }
    void NotifyStandalone(int32_t, const void*, size_t) override {}
    JuceTalveskLib::IPresetManager* GetPresetManager() override { return mManager; }
    std::string GetPlaylistExtension() override { return ".tplst"; }
    // The path is recorded before the outcome is chosen, so failed imports show up in mPlaylists
    // too. Nothing is opened: a path containing "good" succeeds, any other fails.
    bool ImportPlaylist(const std::string& inPath) override
    {
        mPlaylists.push_back(inPath);
        return inPath.find("good") != std::string::npos;
    }
    void SetSmoothPresetTransition(bool inOn) override { mTransitions.push_back(inOn); }

    JuceTalveskLib::IPresetManager* mManager = nullptr;
    std::vector<std::string> mPlaylists;
    std::vector<bool> mTransitions;
};

ParameterDescriptor FloatParam(const std::string& inName, float inDefault)
{
    ParameterDescriptor descriptor;
    descriptor.mName = inName;
    descriptor.mDisplayName = inName;
    descriptor.mDefaultValue = ParamValue(inDefault);
    return descriptor;
}

class ConsolePresets : public ::testing::Test
{
protected:
    // The files must exist before Start, which builds the database from the folder. "Twin" is
    // there twice, in a factory and in a user bank, to make its name ambiguous, and the four
    // cutoff values differ so that the applied sound tells which file was loaded.
    ConsolePresets()
    {
        mController.AddInstrument(kProduct, {FloatParam("Cutoff", 0.5f)}, {}, "1.0.0");
        mController.SetSlotInstrument(0, kProduct);
        Write("Mystic Pluck", "Pads", true, 0.1f);
        Write("Twin", "Pads", true, 0.2f);
        Write("Twin", "Mine", false, 0.3f);
        Write("Alone", "Mine", false, 0.4f);
        Start();
    }
    // The preset manager, its browser on the data folder's database and the console, as a
    // plug-in's start makes them.
    void Start()
    {
        // The console goes first because its host points to the manager. Pumping afterwards lets
        // messages posted by the old objects run out before new ones take their place; on the
        // first call both pointers are still empty.
        mConsole.reset();
        mManager.reset();
        ::Talvesk::Test::PumpMessages(5);
        mManager = std::make_unique<PresetManager>(&mController);
        mManager->SetPresetsRootFolder(mRoot.Path().string());
        auto browser = std::make_unique<PresetBrowserController>(
            (mRoot.Path() / "db.db3").string(), std::vector<std::string>{"Kelvane V"}, *mManager,
            ::Talvesk::Test::SystemSqliteApi());
        // The manager takes ownership of the browser in the next step, so mBrowser is valid just
        // until mManager is reset. The browser is initialised after the hand-over, when the
        // manager already knows it.
        mBrowser = browser.get();
        mManager->SetPresetBrowserController(std::move(browser));
        mBrowser->Init(false);
        auto host = std::make_unique<PresetHost>();
        mHost = host.get();
        mHost->mManager = mManager.get();
        mConsole = std::make_unique<RemoteController>(std::move(host), "presets.control");
    }
    // Member destruction alone would keep this order but would not pump. Here the message loop
    // still exists, since mJuce is destroyed after the body has run.
    ~ConsolePresets() override
    {
        mConsole.reset();
        mManager.reset();
        ::Talvesk::Test::PumpMessages(5);
    }

    // Builds <root>/Kelvane V/Factory or User/bank/name, without a file extension: ("Twin",
    // "Mine", false) ends in Kelvane V/User/Mine/Twin.
    fs::path Path(const std::string& inName, const std::string& inPack, bool inFactory) const
    {
        return mRoot.Path() / "Kelvane V" / (inFactory ? "Factory" : "User") / inPack / inName;
    }
    // inStoredName: the name the file holds, when it is not its file's name.
    void Write(const std::string& inName, const std::string& inPack, bool inFactory, float inCutoff,
               const std::string& inStoredName = {})
    {
        PresetData preset;
        // The name stored in the preset is what the database lists; the file name merely serves as
        // the default for it.
        preset.mId = PresetDataId(inStoredName.empty() ? inName : inStoredName, inPack);
        preset.mId.mIsFactory = inFactory;
        preset.mId.mInstrumentId = kProduct;
        preset.mId.mInstrumentVersion = "1.0.0";
        preset.mId.mType = "Keys";
        preset.mParamValues = {{"Cutoff", inCutoff}};
        const fs::path path = Path(inName, inPack, inFactory);
        fs::create_directories(path.parent_path());
        // A fatal assertion needs a function returning void, and it leaves this helper only: the
        // test records the failure and carries on.
        ASSERT_TRUE(PresetData::WritePresetFile(path.string(), preset));
    }
    std::string Run(const std::string& inLine) { return mConsole->ProcessCommandLine(inLine); }
    // The current preset's name once the loader is done and names inExpected: a load is posted,
    // so a loader that is idle right after the command may not have started it yet.
    std::string LoadedName(const std::string& inExpected)
    {
        ::Talvesk::Test::PumpUntil(
            [&]
            {
                // Being idle is not enough, and neither is the name: the loader, the preset
                // loading and the applying of values must all have finished, or a check of the
                // sound could still read the old value.
                return !mManager->IsLoadRunning() && !mManager->IsPresetLoading() &&
                       !mManager->IsApplyPending() && !mManager->IsApplyRunning() &&
                       mManager->GetCurrentPreset().mId.mName == inExpected;
            });
        ::Talvesk::Test::PumpMessages(5);
        // Returns the name actually found, so a failed comparison shows which preset is current.
        // Both presets called Twin satisfy it; a test that cares which one must check the bank or
        // the cutoff too.
        return mManager->GetCurrentPreset().mId.mName;
    }

    // Declared first and so destroyed last: the manager and the browser need the message loop for
    // their whole life.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::TempDir mRoot{"kv-console-presets"};
    Platform::ScopedEnvironmentVariable mData{"TALVESK_PROGRAMDATA", mRoot.Path().string()};
    Platform::ScopedEnvironmentVariable mXdg{"XDG_RUNTIME_DIR", mRoot.Path().string()};
    ::Talvesk::Test::FakePresetController mController;
    // Declared after mController, whose address it holds, so that it is destroyed before the
    // controller.
    std::unique_ptr<PresetManager> mManager;
    PresetBrowserController* mBrowser = nullptr;
    PresetHost* mHost = nullptr;
    std::unique_ptr<RemoteController> mConsole;
};

TEST_F(ConsolePresets, LoadByNameBankAndInstrument)
{
    const std::string twinPads = Path("Twin", "Pads", true).string();
    const std::string twinMine = Path("Twin", "Mine", false).string();
    EXPECT_EQ(Run("load \"Mystic Pluck\""), "");
    EXPECT_EQ(LoadedName("Mystic Pluck"), "Mystic Pluck");
    EXPECT_EQ(Run("get_preset"), "Mystic Pluck\nPads");

    const std::string ambiguous = Run("load Twin");
    EXPECT_EQ(ambiguous.rfind("Error: ambiguous preset. Could be:\n", 0), 0u) << ambiguous;
    EXPECT_NE(ambiguous.find(twinPads), std::string::npos) << ambiguous;
    EXPECT_NE(ambiguous.find(twinMine), std::string::npos) << ambiguous;
    // One line break ends the heading and one separates the two paths, so the reply has none at
    // its end and lists exactly two candidates.
    EXPECT_EQ(std::count(ambiguous.begin(), ambiguous.end(), '\n'), 2);
    EXPECT_EQ(Run("load Twin Mine"), "");
    EXPECT_EQ(LoadedName("Twin"), "Twin");
    EXPECT_EQ(mManager->GetCurrentPreset().mId.mPack, "Mine");
    // An empty bank token leaves the bank open, which is how an instrument can be given without
    // one.
    EXPECT_EQ(Run("load Alone \"\" \"Kelvane V\""), "");
    EXPECT_EQ(LoadedName("Alone"), "Alone");

    const std::string loadUsage =
        "Error: incorrect number of arguments in command 'load1'.\nusage: load1 preset [bank] "
        "[instrument]";
    struct PresetCase
    {
        const char* mLine;
        std::string mReply;
    };
    // None of these lines may change the current preset, which is checked after the loop. "on" and
    // "off" are matched by case. Completion depends on the tokens before it: for position 2 the
    // banks offered are those holding a Twin, and past the third argument there is nothing to
    // offer. An extra argument is an error for get_preset but ignored by is_loading_preset.
    const PresetCase cases[] = {
        {"load Nothing", "Error: preset not found."},
        {"load Twin Elsewhere", "Error: unknown bank Elsewhere"},
        {"load Twin Pads Nobody", "Error: unknown instrument Nobody"},
        {"load1", loadUsage},
        {"load1 a b c d", loadUsage},
        {"get_preset x", "Error: You don't need to provide arguments to this command.\n"},
        {"get_preset2", ""},
        {"is_loading_preset", "false"},
        {"is_loading_preset now", "false"},
        {"smooth_preset_transition on", "Successfully enabled smooth preset transition"},
        {"smooth_preset_transition off", "Successfully disabled smooth preset transition"},
        {"smooth_preset_transition ON", "Error: invalid parameter, please use 'on' or 'off'"},
        {"load Mys --complete 1", "Mystic Pluck"},
        {"load T x --complete 1", "Twin"},
        {"load Twin \"\" --complete 2", "Mine\nPads"},
        {"load Twin M --complete 2", "Mine"},
        {"load Twin Pads K --complete 3", "Kelvane V"},
        {"load Twin x y --complete 4", ""},
    };
    for (const PresetCase& c : cases)
        EXPECT_EQ(Run(c.mLine), c.mReply) << c.mLine;
    // Two entries for three commands: the refused "ON" does not reach the host.
    EXPECT_EQ(mHost->mTransitions, (std::vector<bool>{true, false}));
    EXPECT_EQ(LoadedName("Alone"), "Alone") << "refused loads load nothing";
    // Three empty tokens: the first part's slot is asked to load nothing.
    EXPECT_EQ(Run("load1 \"\" \"\" \"\""), "");
}

// A preset file that is empty or damaged once the database listed it: "load" replies an error and
// the current preset and its sound stay.
TEST_F(ConsolePresets, ALoadOfADamagedPresetRepliesAnErrorAndKeepsTheSound)
{
    // Reads the live parameter instead of the manager's preset data, so it shows what was really
    // applied.
    const auto cutoff = [&]
    { return mController.GetFakeParams().FindParamObject(0, false)->GetValue().GetFloat(); };
    struct DamagedCase
    {
        const char* mWhat;
        std::string mBytes;
    };
    // The length is given because the bytes contain a zero, where a string made from the literal
    // alone would end.
    const DamagedCase cases[] = {
        {"zero bytes", ""},
        {"random bytes", std::string("\x8f\x01\xfe\x22 serialization\x00\x7f", 19)},
    };
    for (const DamagedCase& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        // Makes the file whole again, as the previous case damaged it. Twin from bank Mine is then
        // loaded as a known starting point: its cutoff of 0.3 differs from the 0.4 in Alone.
        Write("Alone", "Mine", false, 0.4f);
        ASSERT_EQ(Run("load Twin Mine"), "");
        ASSERT_EQ(LoadedName("Twin"), "Twin");
        ASSERT_FLOAT_EQ(cutoff(), 0.3f);
        // The database has already listed the preset, so the lookup by name succeeds and the
        // failure comes from reading the file. The temporary stream closes at the end of this
        // statement, so the bytes are written before the load.
        std::ofstream(Path("Alone", "Mine", false), std::ios::binary | std::ios::trunc)
            << c.mBytes;

        // The error is in the reply itself, while a good load replies with nothing and finishes
        // later. Pumping messages afterwards gives any posted work its chance to change the preset
        // before the checks.
        EXPECT_EQ(Run("load Alone"), "Error: failed to load preset");
        ::Talvesk::Test::PumpMessages(5);
        EXPECT_EQ(Run("is_loading_preset"), "false");
        EXPECT_EQ(mManager->GetCurrentPreset().mId.mName, "Twin");
        EXPECT_EQ(Run("get_preset"), "Twin\nMine");
        EXPECT_FLOAT_EQ(cutoff(), 0.3f) << "the sound stays";
    }
}

// A save that would write out of the presets folder through a linked bank folder, replace a link,
// or make a bank of a name the shared folder keeps: refused with the reason, nothing written.
TEST_F(ConsolePresets, ASaveOutOfThePresetsFolderOrOverALinkIsRefused)
{
    ASSERT_EQ(Run("load Alone"), "");
    ASSERT_EQ(LoadedName("Alone"), "Alone");
    const ::Talvesk::Test::TempDir elsewhere("kv-console-elsewhere");
    const fs::path outside = elsewhere.Path();
    // Path with an empty name ends in a separator, and parent_path strips it, which leaves the
    // bank folder itself as the place of the link.
    fs::create_directory_symlink(outside, Path("", "Linked", false).parent_path());
    // The link points to the preset that is currently loaded, so a save through it would overwrite
    // Alone; its bytes are kept below and compared after the loop.
    fs::create_symlink(Path("Alone", "Mine", false), Path("Link", "Mine", false));
    const std::string refused = "Error: the preset could not be saved. ";
    struct SaveCase
    {
        const char* mLine;
        std::string mReason;
    };
    // The first argument is the bank, the second the new preset's name. The first two lines fail
    // because of what is on the disk, the last two because of the bank name alone.
    const SaveCase cases[] = {
        {"saveas Linked Copy", "leads out of the presets folder"},
        {"saveas Mine Link", "is a link"},
        {"saveas x64 New", "This bank name is not allowed."},
        {"saveas Controllers New", "This bank name is not allowed."},
    };
    const std::string alone = [&]
    {
        std::ifstream in(Path("Alone", "Mine", false), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    for (const SaveCase& c : cases)
    {
        const std::string reply = Run(c.mLine);
        EXPECT_EQ(reply.rfind(refused, 0), 0u) << c.mLine << ": " << reply;
        EXPECT_NE(reply.find(c.mReason), std::string::npos) << c.mLine << ": " << reply;
    }
    // The replies are not proof enough: the linked folder must still be empty, the link still a
    // link, and the preset behind it unchanged byte for byte.
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_TRUE(fs::is_symlink(Path("Link", "Mine", false)));
    std::ifstream in(Path("Alone", "Mine", false), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), alone);
    EXPECT_FALSE(fs::exists(Path("New", "x64", false)));
    // The counter-check: the same command with an ordinary target works, so the refusals above
    // come from their targets.
    EXPECT_EQ(Run("saveas Mine Copied"), "saved") << "a save inside the folder goes on";
}

// A data folder that cannot be written (a machine-wide one, a backup browsed in place): every
// preset is listed and loads, a file added since included, and every edit is refused with the
// reason; nothing in the folder changes.
TEST_F(ConsolePresets, AReadOnlyDataFolderListsAndLoadsEveryPresetAndRefusesEdits)
{
    const auto cutoff = [&]
    { return mController.GetFakeParams().FindParamObject(0, false)->GetValue().GetFloat(); };
    // Added after the database was written, under a name the file does not hold.
    Write("Renamed", "Mine", false, 0.6f, "Held");
    // Shuts the old manager and browser down before the snapshot, so that nothing they still write
    // is taken for a later change. The preset just added is unknown to the database at this point.
    mConsole.reset();
    mManager.reset();
    ::Talvesk::Test::PumpMessages(5);
    // Maps each path to its content, folders to an empty string. Comparing two maps therefore
    // shows files added, removed or altered; times and permissions are not compared.
    const auto files = [&]
    {
        std::map<std::string, std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(mRoot.Path()))
        {
            std::ifstream in(entry.path(), std::ios::binary);
            found[entry.path().string()] =
                entry.is_regular_file() ? std::string(std::istreambuf_iterator<char>(in), {}) : "";
        }
        return found;
    };
    const auto before = files();
    ::Talvesk::Test::ChangeRefusingPlace readOnly(
        mRoot.Path(), ::Talvesk::Test::ChangeRefusingPlace::EKind::eReadOnlyFolder);
    // Where the folder cannot be made to refuse changes, the test would prove nothing, so it is
    // skipped with the reason instead of failing.
    if (!readOnly.IsRefusing())
        GTEST_SKIP() << "no read-only folder can be made here: " << readOnly.Why();
    Start();
    EXPECT_TRUE(mBrowser->IsPresetsFolderReadOnly()) << readOnly.How();
    EXPECT_TRUE(mBrowser->IsDatabaseOpen()) << mBrowser->GetDatabaseError();

    // The file Renamed is listed as "Held", the name stored in it. It was added after the database
    // was last written, so the listing has to pick it up without being able to store it in this
    // folder.
    EXPECT_EQ(Run("list"), "\"Alone\" \"Mine\" \"Kelvane V\"\n"
                           "\"Held\" \"Mine\" \"Kelvane V\"\n"
                           "\"Mystic Pluck\" \"Pads\" \"Kelvane V\"\n"
                           "\"Twin\" \"Pads\" \"Kelvane V\"\n"
                           "\"Twin\" \"Mine\" \"Kelvane V\"\n");
    // Distinct cutoffs show that the right file was read: Held must give 0.6, and Twin from Pads
    // 0.2, not the 0.3 of its namesake in Mine.
    for (const auto& [name, bank, value] :
         {std::tuple{"Alone", "Mine", 0.4f}, std::tuple{"Held", "Mine", 0.6f},
          std::tuple{"Twin", "Pads", 0.2f}})
    {
        EXPECT_EQ(Run(std::string("load ") + name + " " + bank), "") << name;
        EXPECT_EQ(LoadedName(name), name);
        EXPECT_FLOAT_EQ(cutoff(), value) << name;
    }

    const std::string refused = "The presets folder is read-only: nothing can be changed in it.";
    EXPECT_EQ(Run("saveas Mine Copied"), "Error: the preset could not be saved. " + refused);
    EXPECT_EQ(Run("deletebank Mine"), "Error: could not delete bank Mine");
    std::string message;
    JuceTalveskLib::PresetSaveInfo info;
    info.mName = "Other";
    info.mBankName = "Mine";
    // Asks the browser directly, beside the console commands: both the check before a save and the
    // update of an existing preset must fail and hand back the same reason.
    EXPECT_FALSE(mBrowser->CheckPresetSaveTarget(info, info, message));
    EXPECT_EQ(message, refused);
    EXPECT_FALSE(mBrowser->UpdatePresetFromInfo(
        info, mBrowser->GetModel().GetPresetKeyFromPath(Path("Alone", "Mine", false).string()),
        false, &message));
    EXPECT_EQ(message, refused);
    // Everything is closed before the second snapshot, so a write made during shutdown would be
    // noticed too.
    mConsole.reset();
    mManager.reset();
    ::Talvesk::Test::PumpMessages(5);
    EXPECT_EQ(files(), before) << "nothing in the folder changed";
}

TEST_F(ConsolePresets, ListingByOriginBankAndInstrument)
{
    // In the database's order.
    EXPECT_EQ(Run("list"), "\"Alone\" \"Mine\" \"Kelvane V\"\n"
                           "\"Mystic Pluck\" \"Pads\" \"Kelvane V\"\n"
                           "\"Twin\" \"Pads\" \"Kelvane V\"\n"
                           "\"Twin\" \"Mine\" \"Kelvane V\"\n");
    EXPECT_EQ(Run("list factory_only"), "\"Mystic Pluck\" \"Pads\" \"Kelvane V\"\n"
                                        "\"Twin\" \"Pads\" \"Kelvane V\"\n");
    // An unknown word after "list" is ignored and the full list comes back; "factory_only" is the
    // one that filters here.
    EXPECT_EQ(Run("list anything"), Run("list"));
    // The arguments are origin, bank and instrument, and they combine: Mine is a user bank, so
    // asking for it among factory presets gives an empty reply, not an error. An unknown
    // instrument is answered with a message.
    EXPECT_EQ(Run("list_presets user Mine"), "\"Alone\" \"Mine\" \"Kelvane V\"\n"
                                             "\"Twin\" \"Mine\" \"Kelvane V\"\n");
    EXPECT_EQ(Run("list_presets factory Mine"), "");
    EXPECT_EQ(Run("list_presets all \"\" Nobody"), "Could not find instrument Nobody");
}

TEST_F(ConsolePresets, SavingExportingImportingAndDeleting)
{
    ASSERT_EQ(Run("load Alone"), "");
    ASSERT_EQ(LoadedName("Alone"), "Alone");

    EXPECT_EQ(Run("saveas Mine"),
              "Error: incorrect number of arguments in command 'saveas'.\nusage: saveas bank "
              "instrument");
    // The copy does not become the current preset: the file written by "saveto" below still holds
    // the name Alone.
    EXPECT_EQ(Run("saveas Mine Copied"), "saved");
    EXPECT_TRUE(fs::is_regular_file(Path("Copied", "Mine", false)));
    // A name that would climb out of the bank folder is refused.
    EXPECT_EQ(Run("saveas Mine \"../../escape\""), "Error: the preset could not be saved.");

    const fs::path saved = mRoot.Path() / "out" / "extracted";
    fs::create_directories(saved.parent_path());
    EXPECT_EQ(Run("saveto"), "Error: missing argument for command 'saveto'.\nusage: saveto "
                             "filepath");
    EXPECT_EQ(Run("saveto relative/file"), "Error: the path must be absolute: relative/file");
    // Quoted, since a temporary path may contain spaces. The target lies outside the bank folders,
    // which "saveto" accepts as long as the path is absolute.
    EXPECT_EQ(Run("saveto \"" + saved.string() + "\""), "");
    PresetData read;
    // Reading the file back proves that it is a complete preset; its stored name stays Alone
    // although the file is called extracted.
    ASSERT_TRUE(PresetData::ReadPresetFile(saved.string(), read, 0));
    EXPECT_EQ(read.mId.mName, "Alone");

    // Without a toolbar (no editor) a plain save cannot run.
    EXPECT_EQ(Run("save"), "Error: the preset could not be saved.");

    // The bundle is kept outside the bank, so it survives "deletebank" and can bring the bank
    // back. Export, delete and import have to run in this order.
    const fs::path bundle = mRoot.Path() / "out" / "Mine.tovk";
    EXPECT_EQ(Run("export Mine"), "Error: incorrect number of arguments in command 'export'.\n"
                                  "usage:\nexport bank_name path_to_file :");
    EXPECT_EQ(Run("export Mine out.tovk"), "Error: the path must be absolute: out.tovk");
    EXPECT_EQ(Run("export Mine \"" + bundle.string() + "\""), "Export ok !");
    EXPECT_TRUE(fs::is_regular_file(bundle));

    EXPECT_EQ(Run("deletebank"), "Error: incorrect number of arguments in command 'deletebank'.\n");
    // Pads holds factory presets and stays; the user bank Mine is removed along with its files.
    EXPECT_EQ(Run("deletebank Pads"), "Error: could not delete bank Pads");
    EXPECT_EQ(Run("deletebank Mine"), "Deleted bank Mine");
    EXPECT_FALSE(fs::exists(Path("Alone", "Mine", false)));
    EXPECT_EQ(Run("list_presets user"), "");

    EXPECT_EQ(Run("import \"" + bundle.string() + "\""), "");
    const std::string users = Run("list_presets user");
    EXPECT_NE(users.find("\"Alone\""), std::string::npos) << users;
    EXPECT_NE(users.find("\"Copied\""), std::string::npos) << users;

    const fs::path notABundle = mRoot.Path() / "out" / "broken.tovk";
    {
        juce::File(notABundle.string()).replaceWithText("not a zip");
    }
    // This file is not created. The upper-case extension must still lead to the Sysex import, as
    // the error text shows.
    const fs::path noSysex = mRoot.Path() / "out" / "missing.SYX";
    struct PresetCase
    {
        std::string mLine;
        std::string mReply;
    };
    // The extension picks the kind of import, and each kind has its own error text. Files ending
    // in .tplst go to the host, whose answer depends on the path alone, so the two under /tmp need
    // not exist.
    const PresetCase cases[] = {
        {"import", "Error: incorrect number of arguments in command 'import'.\nusage:\n"
                   "import path_to_file :"},
        {"import relative.tovk", "Error: the path must be absolute: relative.tovk"},
        {"import \"" + notABundle.string() + "\"",
         "Error: An error occured while importing " + notABundle.string()},
        {"import \"" + noSysex.string() + "\"", "Error: The Sysex file could not be converted."},
        {"import /tmp/good.tplst", ""},
        {"import /tmp/bad.tplst", "Error: Couldn't import playlist"},
    };
    for (const PresetCase& c : cases)
        EXPECT_EQ(Run(c.mLine), c.mReply) << c.mLine;
    // The failed playlist is in the list as well: the console handed both paths on, in order, and
    // took the outcome from the host.
    EXPECT_EQ(mHost->mPlaylists, (std::vector<std::string>{"/tmp/good.tplst", "/tmp/bad.tplst"}));
    // No extension at all: the console answers the thrown error as an "Error: " line.
    EXPECT_THROW(Run("import /no/dot/here"), std::out_of_range);
}

TEST_F(ConsolePresets, StepsThroughTheResultList)
{
    mBrowser->RefreshPresetList(true, false);
    // A reference into the browser's model, so it follows later changes to the list, while the two
    // names below are copies. Taking the entry before the last needs at least two results, hence
    // the assertion.
    const auto& results = mBrowser->GetModel().GetResults();
    ASSERT_GE(results.size(), 2u);
    const std::string last = results.back().mId.mName;
    const std::string first = results.front().mId.mName;
    // Nothing loaded yet: "prev" goes to the entry before the last.
    EXPECT_EQ(Run("prev"), "Loaded preset: " + results[results.size() - 2].mId.mName);
    // From the last entry, "next" wraps round to the first and "prev" wraps back to the last, so
    // stepping does not stop at either end.
    ASSERT_TRUE(mBrowser->LoadResultAt(static_cast<int32_t>(results.size() - 1)));
    EXPECT_EQ(Run("next"), "Loaded preset: " + first);
    EXPECT_EQ(Run("prev"), "Loaded preset: " + last);
    EXPECT_EQ(LoadedName(last), last);

    // Empties the model's own list; with nothing to step to, the reply is an error.
    mBrowser->GetModel().GetResults().clear();
    EXPECT_EQ(Run("next"), "Error: no preset in the result list.");
}

TEST(ConsolePresetsWithoutBrowser, CommandsThatNeedItReplyTheError)
{
    ::Talvesk::Test::TempDir runtime("kv-console-presets");
    Platform::ScopedEnvironmentVariable xdg("XDG_RUNTIME_DIR", runtime.Path().string());
    auto host = std::make_unique<PresetHost>();
    // Declared before the console, which reaches it through the host's pointer, so it is destroyed
    // after it. No browser is given to it, and that is the state under test.
    PresetManager manager(nullptr);
    host->mManager = &manager;
    RemoteController console(std::move(host), "nobrowser.control");
    // The console answers the error thrown here as "Error: " and its text.
    for (const char* line : {"next", "load x", "list", "list_presets", "deletebank x"})
    {
        try
        {
            // Called directly, the command lets the exception through to the test. Returning
            // normally counts as a failure, and the catch checks the exact text.
            console.ProcessCommandLine(line);
            ADD_FAILURE() << line << " did not throw";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "The preset Browser Controller hasn't been created yet")
                << line;
        }
    }
    // This command needs no browser: an empty name, the line break and an empty bank remain.
    EXPECT_EQ(console.ProcessCommandLine("get_preset"), "\n");
}
} // namespace
} // namespace Talvesk::WrapperLib
