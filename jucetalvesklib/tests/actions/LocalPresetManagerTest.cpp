// The local preset manager over fake parameters and folders below a temporary root: listing,
// the file format byte for byte, refused names and files, sample paths kept inside the samples
// root, data sizes, deletion rules, and a save killed half-way.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "jucetalvesklib/src/actions/LocalPresetManager.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/wrapper/FakeUndoSystem.h"

namespace Talvesk::JuceTalveskLib::LocalPresetTests
{
namespace
{
namespace fs = std::filesystem;
namespace UI = DeclarativeUI;

// A preset file does not store these ids. Its id attribute is the position in the target that Make
// fills, so kLevel is written as 0 and kSample as 3.
constexpr int32_t kLevel = 1;
constexpr int32_t kShape = 2;
constexpr int32_t kCurve = 3;
constexpr int32_t kSample = 4;
// Receives the current preset's name as data. It is bound to the manager but not part of the
// target, so it does not count in nb-params.
constexpr int32_t kName = 10;

class Param : public ::Talvesk::Test::FakeParameterController
{
public:
    using FakeParameterController::FakeParameterController;
    bool IsAudioSamplePath() const override { return mSamplePath; }
    bool IsStoredValue() const override { return mStored; }
    bool mSamplePath = false;
    bool mStored = true;
};

class Generator : public UI::IParameterControllerGenerator
{
public:
    // The generator keeps plain pointers beside what it returns and frees nothing, so At may be
    // used only while the controllers live. A second manager over the same ids replaces the
    // entries, and At then reaches the newer controllers.
    UI::IParameterController* CreateController(int32_t inId, UI::SmartComponent*,
                                               UI::IViewControlled*) override
    {
        auto* param = new Param(inId, &mCalls);
        // The value a parameter falls back to when a loaded file does not list it.
        param->mDefault = 0.5f;
        if (inId == kShape)
            param->mItems = {"Sine", "Saw", "Square"};
        // A size in bytes turns the parameter into a data block; loaded data is cut or padded with
        // zeros to this length.
        if (inId == kCurve)
            param->mDataSize = 8;
        if (inId == kSample)
        {
            param->mSamplePath = true;
            param->mDataSize = 260;
        }
        if (inId == kName)
            param->mDataSize = 16;
        mParams[inId] = param;
        return param;
    }
    void RebindController(UI::IParameterController*, int32_t) override {}
    // Throws for an id that has no controller yet, so Make has to run first.
    Param& At(int32_t inId) { return *mParams.at(inId); }
    std::vector<::Talvesk::Test::ControllerCall> mCalls;
    std::map<int32_t, Param*> mParams;
};

// Logs the transaction name and its end as plain text, which lets a test check that a load is
// bracketed as one undo step.
class RecordingUndo : public ::Talvesk::Test::FakeUndoSystem
{
public:
    void BeginTransaction(const std::string& inName, bool) override { mEvents.push_back(inName); }
    void EndTransaction(bool) override { mEvents.push_back("end"); }
    std::vector<std::string> mEvents;
};

// Binary mode keeps line ends as they are, as the byte-for-byte checks need. A file that cannot be
// opened reads as an empty string.
std::string ReadAll(const fs::path& inPath)
{
    std::ifstream file(inPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class LocalPresetManagerTest : public ::testing::Test
{
protected:
    // Builds a manager with a single target. It refers to the fixture's generator and undo system,
    // so it must not outlive the fixture; the tests hold it in a local variable.
    std::unique_ptr<LocalPresetManager> Make(bool inSubfolders = false, bool inVerbose = true)
    {
        LocalPresetManager::Options options;
        options.mExtension = "lfo";
        options.mRootFolder = (mRoot.Path() / "shapes").string();
        options.mShowSubfolders = inSubfolders;
        options.mVerboseSave = inVerbose;
        LocalPresetManager::Context context;
        context.mSamplesRoot = mSamples;
        context.mUndoSystem = [this] { return &mUndo; };
        std::vector<LocalPresetManager::Target> targets(1);
        // The order here sets the ids in the file; reordering the list would change the expected
        // text and the meaning of the hand-written files below.
        for (int32_t id : {kLevel, kShape, kCurve, kSample})
            targets[0].push_back({nullptr, id});
        // The first id list is everything to bind, and the second one gives the name parameter of
        // each target, here one entry for one target.
        return std::make_unique<LocalPresetManager>(
            "shapes", &mGenerator, std::vector<int32_t>{kName, kLevel, kShape, kCurve, kSample},
            std::move(targets), std::vector<int32_t>{kName}, options, context);
    }
    fs::path Folder(const char* inKind) const { return mRoot.Path() / "shapes" / inKind; }
    void Put(const char* inKind, const std::string& inRelative, const std::string& inText)
    {
        const fs::path path = Folder(inKind) / inRelative;
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // when Put returns.
        std::ofstream(path, std::ios::binary) << inText;
    }
    // The count is passed apart from the parameters so that a test can make the two disagree.
    // inParams has to bring its own tabs and line ends.
    static std::string File(const std::string& inFlag, int inCount, const std::string& inParams)
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n\t<protection flag=\"" +
               inFlag + "\"/>\n\t<size nb-params=\"" + std::to_string(inCount) + "\"/>\n" +
               inParams + "</rootnode>\n";
    }
    // Counts the calls that change a parameter, as number or as data. It is compared before and
    // after an action, since the log keeps growing.
    size_t ValueWrites() const
    {
        size_t count = 0;
        for (const auto& call : mGenerator.mCalls)
            count += call.mWhat == "value" || call.mWhat == "data";
        return count;
    }

    ::Talvesk::Test::TempDir mRoot{"kv-localpresets"};
    // Initialised from mRoot, which therefore has to be declared above it. The closing slash lets
    // tests append a relative path directly.
    std::string mSamples = (mRoot.Path() / "samples").string() + "/";
    Generator mGenerator;
    RecordingUndo mUndo;
};

TEST_F(LocalPresetManagerTest, ListsFactoryThenUserWithDefaultFirstAndSubfoldersAfter)
{
    for (const char* name : {"b", "Default", "a"})
        Put("Factory", std::string(name) + ".lfo", File("Factory", 0, ""));
    // Not expected in either listing: the extension is compared with its case. The same goes for
    // notes.txt and for Lost.lfo, which lies two folders down where the nested listing shows one
    // level.
    Put("Factory", "Upper.LFO", File("Factory", 0, ""));
    Put("Factory", "notes.txt", "");
    Put("Factory", "Pads/Soft.lfo", File("Factory", 1, "\t<param id=\"0\" value=\"0.125000\"/>\n"));
    Put("Factory", "Pads/Deep/Lost.lfo", File("Factory", 0, ""));
    for (const char* name : {"z", "c"})
        Put("User", std::string(name) + ".lfo", File("User", 0, ""));

    auto flat = Make(false);
    EXPECT_EQ(flat->GetFactoryNames(), (std::vector<std::string>{"Default", "a", "b"}));
    EXPECT_EQ(flat->GetUserNames(), (std::vector<std::string>{"c", "z"}));
    // Factory and user presets share one index space, factory first. Three factory names take 0 to
    // 2, so 3 is "c", 4 is "z", and 5 is past the end and gives an empty name with an error
    // message.
    EXPECT_EQ(flat->GetPresetNameFromIdx(3), "c");
    EXPECT_EQ(flat->GetPresetNameFromIdx(5), "");
    EXPECT_EQ(flat->GetLastErrorMessage(), "File not found.");

    auto nested = Make(true);
    EXPECT_EQ(nested->GetFactoryNames(),
              (std::vector<std::string>{"Default", "a", "b", "Pads/Soft"}));
    // With the subfolder listed, the factory section has four names and index 3 moves from "c" to
    // "Soft". The list keeps the folder in the name, while the preset name leaves it out.
    EXPECT_EQ(nested->GetPresetNameFromIdx(3), "Soft");
    ASSERT_TRUE(nested->LoadPreset(3, 0));
    EXPECT_FLOAT_EQ(mGenerator.At(kLevel).mValue, 0.125f);
    EXPECT_EQ(nested->GetCurrentNames()[0], "Soft");
    EXPECT_EQ(mUndo.mEvents, (std::vector<std::string>{"Load Soft", "end"}));
    // The parameters after the file's one go back to their defaults; data stays.
    EXPECT_FLOAT_EQ(mGenerator.At(kShape).mValue, 0.5f);
}

TEST_F(LocalPresetManagerTest, SavesByteForByteAndReadsBackWhatItWrote)
{
    auto manager = Make();
    mGenerator.At(kLevel).mValue = 0.5f;
    // The number and the item are set apart on purpose of the format: value takes the 0.4, while
    // mapped-value takes the text of item 1, "Saw".
    mGenerator.At(kShape).mValue = 0.4f;
    mGenerator.At(kShape).mCurrentItem = 1;
    mGenerator.At(kCurve).mData = {1, 2, 3, 250, 0, 0, 0, 7};
    const std::string sample = mSamples + "kit/a.wav";
    // The parameter holds the full path followed by zeros up to 260 bytes. The file must hold
    // neither the zeros nor the samples root, just "kit/a.wav".
    mGenerator.At(kSample).mData.assign(sample.begin(), sample.end());
    mGenerator.At(kSample).mData.resize(260, 0);

    ASSERT_TRUE(manager->SavePreset("One", 0, true));
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<rootnode>\n"
        "\t<protection flag=\"User\"/>\n"
        "\t<size nb-params=\"4\"/>\n"
        "\t<param param-name=\"param1\" mapped-value=\"0.500000\" id=\"0\" value=\"0.500000\"/>\n"
        "\t<param param-name=\"param2\" mapped-value=\"Saw\" id=\"1\" value=\"0.400000\"/>\n"
        "\t<param param-name=\"param3\" id=\"2\" value=\"AQID+gAAAAc=\"/>\n"
        "\t<param param-name=\"param4\" id=\"3\" value=\"kit/a.wav\"/>\n"
        "</rootnode>\n";
    EXPECT_EQ(ReadAll(Folder("User") / "One.lfo"), expected);
    EXPECT_EQ(manager->GetCurrentNames()[0], "One");
    // The name fills the 16-byte parameter: three letters and 13 zeros.
    EXPECT_EQ(mGenerator.At(kName).GetDataAsString(), std::string("One") + std::string(13, '\0'));

    // Moves every target parameter away from the saved state, so the checks after the load cannot
    // pass on leftovers.
    mGenerator.At(kLevel).mValue = 0.9f;
    mGenerator.At(kShape).mValue = 0.9f;
    mGenerator.At(kCurve).mData.assign(8, 0);
    mGenerator.At(kSample).mData.clear();
    ASSERT_EQ(manager->GetUserNames(), std::vector<std::string>{"One"});
    ASSERT_TRUE(manager->LoadPreset(0, 0));
    EXPECT_FLOAT_EQ(mGenerator.At(kLevel).mValue, 0.5f);
    EXPECT_FLOAT_EQ(mGenerator.At(kShape).mValue, 0.4f);
    EXPECT_EQ(mGenerator.At(kCurve).mData, (std::vector<uint8_t>{1, 2, 3, 250, 0, 0, 0, 7}));
    // The root is put back in front of the stored path, and the data has the path's own length
    // without the zeros it had before the save.
    EXPECT_EQ(mGenerator.At(kSample).GetDataAsString(), sample);

    // Saving what was just loaded must give the same bytes, which shows that a load and save round
    // loses nothing of the file.
    ASSERT_TRUE(manager->SavePreset("Two", 0, true));
    EXPECT_EQ(ReadAll(Folder("User") / "Two.lfo"), expected);
    // The last argument asks for a new file: true refuses a name already in use, false overwrites
    // it.
    EXPECT_FALSE(manager->SavePreset("Two", 0, true));
    EXPECT_EQ(manager->GetLastErrorMessage(),
              "Preset already existing. Please choose another name.");
    EXPECT_TRUE(manager->SavePreset("Two", 0, false));
}

TEST_F(LocalPresetManagerTest, NamesThatAreNotOneFileNameComponentAreRefused)
{
    auto manager = Make();
    // Both kinds of slash, the two dot names and the empty name are refused, even though
    // overwriting is allowed in this call.
    for (const char* name : {"", "a/b", "..", ".", "../escape", "x\\y"})
    {
        EXPECT_FALSE(manager->SavePreset(name, 0, false)) << name;
        EXPECT_EQ(manager->GetLastErrorMessage(), "Invalid file name.") << name;
    }
    // From the User folder, "../escape" would land one level up, directly in "shapes".
    EXPECT_FALSE(fs::exists(mRoot.Path() / "shapes" / "escape.lfo"));
    EXPECT_TRUE(manager->GetUserNames().empty());
}

TEST_F(LocalPresetManagerTest, BrokenFilesAreRefusedBeforeAnyParameterChanges)
{
    struct Case
    {
        const char* mName;
        std::string mText;
        const char* mMessage;
    };
    // A valid first parameter stands before the broken one. A loader that applied values while
    // reading would change kLevel before it met the error, and the write count below would show
    // it.
    const std::string one = "\t<param id=\"0\" value=\"0.1\"/>\n";
    const std::vector<Case> cases = {
        {"count", File("User", 3, one + one), "Corrupted file."},
        {"unparsable", "<rootnode><size nb-params=\"1\"><param", "Corrupted file."},
        {"noroot", "<?xml version=\"1.0\"?>\n<other/>", "Could not open file."},
        {"nosize", "<rootnode><param id=\"0\" value=\"1\"/></rootnode>", "Corrupted file."},
        {"nocount", "<rootnode><size/></rootnode>", "Corrupted file."},
        {"novalue", File("User", 2, one + "\t<param id=\"1\"/>\n"), "Could not read file."},
        // "&#;" reads as a NUL character, which no file can hold again.
        {"nulvalue", File("User", 2, one + "\t<param id=\"1\" value=\"a&#;b\"/>\n"), "Could not read file."},
        {"empty", "", "Could not open file."},
        // Beyond the reader's limit: refused unread.
        {"huge", File("User", 1, one + std::string(LocalPresetFile::kMaxFileBytes, ' ')), "Could not open file."},
    };
    for (const Case& c : cases)
        Put("User", std::string(c.mName) + ".lfo", c.mText);
    auto manager = Make();
    // Broken files are listed like others; their content is judged when they are loaded.
    ASSERT_EQ(manager->GetPresetCount(), cases.size());
    // Taken after Make, so writes made during construction do not count.
    const size_t writesBefore = ValueWrites();
    for (size_t i = 0; i < manager->GetPresetCount(); ++i)
    {
        const std::string name = manager->GetPresetNameFromIdx(i);
        // The manager lists names in sorted order, not in the order of the table, so the case is
        // found by name. The lookup cannot miss, since the folder holds just the files of the
        // table.
        const auto c = std::find_if(cases.begin(), cases.end(),
                                    [&](const Case& inCase) { return name == inCase.mName; });
        EXPECT_FALSE(manager->LoadPreset(i, 0)) << name;
        EXPECT_EQ(manager->GetLastErrorMessage(), c->mMessage) << name;
        // A failed load has to clear the loading state too, or the next one would be refused as
        // nested.
        EXPECT_FALSE(manager->IsLoading());
    }
    EXPECT_EQ(ValueWrites(), writesBefore);
    // Index 0 is "count", a corrupted file, yet the message is about the parameters: the target is
    // checked before the file is judged.
    EXPECT_FALSE(manager->LoadPreset(0, 5)) << "a target out of range";
    EXPECT_EQ(manager->GetLastErrorMessage(), "Could not load/save parameters.");
}

TEST_F(LocalPresetManagerTest, SamplePathsStayInsideTheSamplesRootAndDataKeepsItsSize)
{
    // mStored is the text in the file and mLoaded the full path expected in the parameter; empty
    // means the path was refused.
    struct Case
    {
        const char* mName;
        const char* mStored;
        std::string mLoaded;
    };
    // Backslashes become slashes, and a leading slash is dropped so the path is read below the
    // root. "kit/../../x" goes one folder down and two up, so it leaves the root and turns into
    // nothing. The names a to e sort in table order, which lets the loop use one index for both.
    const std::vector<Case> cases = {
        {"a", "kit\\b.wav", mSamples + "kit/b.wav"},
        {"b", "../x", ""},
        {"c", "kit/../../x", ""},
        {"d", "", ""},
        {"e", "/etc/passwd", mSamples + "etc/passwd"},
    };
    for (const Case& c : cases)
        Put("User", std::string(c.mName) + ".lfo",
            File("User", 1, std::string("\t<param id=\"3\" value=\"") + c.mStored + "\"/>\n"));
    auto manager = Make();
    for (size_t i = 0; i < cases.size(); ++i)
    {
        // An old value tells a parameter that was emptied from one that was left alone.
        mGenerator.At(kSample).mData = {'o', 'l', 'd'};
        // A refused path does not fail the load; only the value ends up empty.
        ASSERT_TRUE(manager->LoadPreset(i, 0)) << cases[i].mName;
        EXPECT_EQ(mGenerator.At(kSample).GetDataAsString(), cases[i].mLoaded) << cases[i].mStored;
    }

    // 20 bytes into an 8-byte parameter, 2 bytes padded, and a text that is not Base64.
    Put("User", "long.lfo",
        File("User", 1, "\t<param id=\"2\" value=\"AAECAwQFBgcICQoLDA0ODxAREhM=\"/>\n"));
    Put("User", "short.lfo", File("User", 1, "\t<param id=\"2\" value=\"CQk=\"/>\n"));
    Put("User", "text.lfo", File("User", 1, "\t<param id=\"2\" value=\"\xc3\xa9t\xc3\xa9\"/>\n"));
    // These three files were written after the manager was made, so the lists are read again
    // before index looks them up.
    manager->RefreshPresetLists();
    // The user position serves as the preset index because this test has no factory presets. A
    // name not found gives the size of the list, one past its end.
    const auto index = [&](const std::string& inName)
    {
        const auto& names = manager->GetUserNames();
        return static_cast<size_t>(std::find(names.begin(), names.end(), inName) - names.begin());
    };
    ASSERT_TRUE(manager->LoadPreset(index("long"), 0));
    // Of the 20 bytes 0 to 19, the first eight stay.
    EXPECT_EQ(mGenerator.At(kCurve).mData, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    ASSERT_TRUE(manager->LoadPreset(index("short"), 0));
    // "CQk=" decodes to two bytes of 9; zeros fill the other six.
    EXPECT_EQ(mGenerator.At(kCurve).mData, (std::vector<uint8_t>{9, 9, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(manager->LoadPreset(index("text"), 0));
    // For text that is not Base64 only the size is checked, not the content.
    EXPECT_EQ(mGenerator.At(kCurve).mData.size(), 8u);

    // A path outside the samples root is saved empty.
    const std::string outside = "/elsewhere/a.wav";
    mGenerator.At(kSample).mData.assign(outside.begin(), outside.end());
    ASSERT_TRUE(manager->SavePreset("Out", 0, true));
    // The save succeeds, but the value is written empty instead of storing a path from outside the
    // root.
    EXPECT_NE(ReadAll(Folder("User") / "Out.lfo").find("id=\"3\" value=\"\""), std::string::npos);
}

TEST_F(LocalPresetManagerTest, NothingOfTheFactoryIsDeleted)
{
    // The four files pair folder and flag in different ways. Sorted, they become index 0 for
    // Shipped, then 1 Marked, 2 Mine and 3 Odd.
    Put("Factory", "Shipped.lfo", File("User", 0, ""));
    Put("User", "Marked.lfo", File("Factory", 0, ""));
    Put("User", "Mine.lfo", File("User", 0, ""));
    Put("User", "Odd.lfo", File("Other", 0, ""));
    auto manager = Make();
    ASSERT_EQ(manager->GetPresetCount(), 4u);
    EXPECT_FALSE(manager->DeletePreset(0)) << "the folder decides for factory files";
    EXPECT_EQ(manager->GetLastErrorMessage(), "Removing factory presets is not allowed.");
    EXPECT_FALSE(manager->DeletePreset(1)) << "the flag decides for user files";
    EXPECT_EQ(manager->GetLastErrorMessage(), "Removing factory presets is not allowed.");
    EXPECT_TRUE(fs::exists(Folder("Factory") / "Shipped.lfo"));
    EXPECT_TRUE(fs::exists(Folder("User") / "Marked.lfo"));
    EXPECT_TRUE(manager->DeletePreset(2));
    EXPECT_FALSE(fs::exists(Folder("User") / "Mine.lfo"));
    // The list is up to date right after the deletion, so index 2 now means Odd.
    EXPECT_EQ(manager->GetUserNames(), (std::vector<std::string>{"Marked", "Odd"}));
    EXPECT_TRUE(manager->DeletePreset(2)) << "an unknown flag counts as a user preset";
}

TEST_F(LocalPresetManagerTest, SlotsStepThroughThePresetsAndALoadCannotNest)
{
    for (const char* name : {"a", "b", "c"})
        Put("User", std::string(name) + ".lfo", File("User", 0, ""));
    auto manager = Make();
    UI::SignalSlotEntry previous;
    ASSERT_TRUE(manager->GetSlot("LoadPrevious", previous));
    // The cast needs the exact slot type and throws otherwise. With no current preset, stepping
    // back wraps to the end of the list; stepping on from "c" then wraps to "a".
    boost::any_cast<UI::SlotFunction<void()>>(previous.mValue)();
    EXPECT_EQ(manager->GetCurrentNames()[0], "c") << "from the start, the last preset";
    UI::SignalSlotEntry next;
    ASSERT_TRUE(manager->GetSlot("LoadNext", next));
    boost::any_cast<UI::SlotFunction<void()>>(next.mValue)();
    EXPECT_EQ(manager->GetCurrentNames()[0], "a");

    UI::SignalSlotEntry signal;
    ASSERT_TRUE(manager->GetSignal("LocalPresetLoading", signal));
    std::vector<int> told;
    // Starts as true, so the check for false also proves that the handler ran.
    bool nested = true;
    boost::any_cast<UI::Signal<void(int)>*>(signal.mValue)->connect(
        [&](int inValue)
        {
            // The signal sends 1 when a load starts and 0 when it ends. The refused nested load
            // sends nothing of its own, which is why two values are expected and not four.
            told.push_back(inValue);
            if (inValue == 1)
                nested = manager->LoadPreset(2, 0);
        });
    EXPECT_TRUE(manager->LoadPreset(1, 0));
    EXPECT_FALSE(nested);
    EXPECT_EQ(told, (std::vector<int>{1, 0}));
}

TEST_F(LocalPresetManagerTest, ASaveKilledHalfWayLeavesTheOldOrTheNewFile)
{
    auto manager = Make(false, false);
    // A large data block makes each save take a while.
    mGenerator.At(kCurve).mDataSize = 4 << 20;
    mGenerator.At(kCurve).mData.assign(4 << 20, 0x11);
    // Produces the two complete texts a reader may find later: 0x11 data in "Big", and 0x22 data
    // under another name. The name is not part of the file, so the second text is also what "Big"
    // holds once it is overwritten.
    ASSERT_TRUE(manager->SavePreset("Big", 0, false));
    const std::string before = ReadAll(Folder("User") / "Big.lfo");
    mGenerator.At(kCurve).mData.assign(4 << 20, 0x22);
    ASSERT_TRUE(manager->SavePreset("Next", 0, false));
    const std::string newer = ReadAll(Folder("User") / "Next.lfo");
    // Removed on disk, behind the manager's back; the refresh in the loop below brings its list in
    // line.
    fs::remove(Folder("User") / "Next.lfo");
    ASSERT_NE(before, newer);

    for (int round = 0; round < 5; ++round)
    {
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        // The child has its own copy of the manager with the 0x22 data and saves without end. It
        // must not leave this loop, or it would go on running the tests as a second process.
        if (child == 0)
        {
            for (;;)
                manager->SavePreset("Big", 0, false);
        }
        // Waits 15, 35, 55, 75 and 95 ms, so the kill falls on a different moment of a save from
        // round to round.
        std::this_thread::sleep_for(std::chrono::milliseconds(15 + 20 * round));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so nothing writes to the folder while the checks
        // run.
        waitpid(child, &status, 0);
        const std::string after = ReadAll(Folder("User") / "Big.lfo");
        EXPECT_TRUE(after == before || after == newer) << round << ": " << after.size();
        manager->RefreshPresetLists();
        // Anything a killed save leaves behind must not be listed as a preset.
        EXPECT_EQ(manager->GetUserNames(), std::vector<std::string>{"Big"}) << round;
        ASSERT_TRUE(manager->LoadPreset(0, 0)) << round << ": " << manager->GetLastErrorMessage();
    }
}
TEST(LocalPresetManagerXml, TheElementDeclaresTargetsFoldersAndOptions)
{
    ::Talvesk::Test::TempDir root("kv-localxml");
    ActionTest::Context context;
    context.mShared.mResourcesFolder = (root.Path() / "bundle" / "Resources").string();
    // Gives P10, the name parameter of the block, 16 bytes of data.
    context.mGenerator.mDataSizes[10] = 16;
    auto manager = LocalPresetManager::CreateFromXML(
        context.Node("<local_preset_manager path=\"shapes\" extension=\"lfo\" verbose-save=\"1\">"
                     "<controlled-block preset-name-param=\"P10\"><controlled param=\"P1\"/>"
                     "<controlled param=\"P2\"/></controlled-block></local_preset_manager>"),
        "shapes", context.mShared);
    // The folder given ends in "Resources", but the presets go below "resources" in lower case.
    const fs::path folder = root.Path() / "bundle" / "resources" / "shapes";
    EXPECT_EQ(manager->GetRootFolder(), folder.string() + "/");
    EXPECT_TRUE(fs::is_directory(folder / "Factory"));
    EXPECT_TRUE(fs::is_directory(folder / "User"));
    ASSERT_TRUE(manager->SavePreset("A", 0, true));
    const std::string text = ReadAll(folder / "User" / "A.lfo");
    // The name parameter P10 is not counted, so the two controlled entries make 2.
    EXPECT_NE(text.find("<size nb-params=\"2\"/>"), std::string::npos) << text;
    EXPECT_NE(text.find("param-name=\"param2\""), std::string::npos) << text;

    // Returns the message thrown by a creation that is expected to fail.
    const auto error = [&](const std::string& inXml)
    {
        return ActionTest::ErrorOf(
            [&] { LocalPresetManager::CreateFromXML(context.Node(inXml), "lp", context.mShared); });
    };
    EXPECT_EQ(error("<m path=\"p\" extension=\"x\"><controlled-block><controlled name=\"a\" "
                    "param=\"P1\"/></controlled-block></m>"),
              "lp: controlled can't have both 'name' and 'param' attribute.");
    EXPECT_EQ(error("<m path=\"p\" extension=\"x\"><controlled-block><controlled/>"
                    "</controlled-block></m>"),
              "lp: controlled requires either 'name' or 'param' attribute.");
    EXPECT_EQ(error("<m path=\"\" extension=\"x\"/>"),
              "Local Preset Manager : The preset path is empty.");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::LocalPresetTests
