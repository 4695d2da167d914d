// The preset manager base: listeners and where events are delivered, the current preset and
// its edit events, part renames, the authoring marker files, the version test, the save checks
// and the wrapper's shared operations, over a small map-backed wrapper.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include <juce_gui_basics/juce_gui_basics.h>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "testsupport/MessagePump.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/SpecialFiles.h"
#include "testsupport/widgets/MapParamWrapper.h"

namespace
{
using namespace Talvesk::JuceTalveskLib;
namespace fs = std::filesystem;

using MapWrapper = ::Talvesk::Test::MapParamWrapper;

// Puts a loader and the map-backed wrapper into the base's own members, so the tests run the base
// class's real methods and still reach its protected state.
class TestManager : public IPresetManager
{
public:
    // Both objects receive the manager while its constructor is still running. The base part is
    // complete by then, and mSoundDesign already holds false.
    TestManager()
    {
        mPresetLoader = std::make_unique<PresetLoader>(*this);
        mPresetParamWrapper = std::make_unique<MapWrapper>(*this);
    }
    // The cast holds because the constructor put a MapWrapper there. A test that installs another
    // wrapper type must not call this.
    MapWrapper& Wrapper() { return static_cast<MapWrapper&>(*mPresetParamWrapper); }
    // Returns a reference into the manager, not a copy. Writes through it go around
    // SetCurrentPreset and raise no event, and later manager calls change what the test holds.
    PresetData& Current() { return mCurrentPreset; }
    // Answers from a plain flag, so SaveChecks can switch the mode per row without marker files.
    bool IsSoundDesignMode() const override { return mSoundDesign; }
    bool mSoundDesign = false;
};

// Writes each callback as text into one vector, so a single comparison checks kind, arguments and
// order. There is no lock: the vector must only be touched on the message thread.
struct Listener : IPresetManager::IListener
{
    void OnPresetManagerChanged() override { mEvents.push_back("manager"); }
    void OnCurrentPresetChanged() override { mEvents.push_back("changed"); }
    void OnCurrentPresetEdited(PresetDataId inId, int32_t inPart, int32_t inChild) override
    {
        mEvents.push_back("edited " + inId.mName + " " + std::to_string(inPart) + " " +
                          std::to_string(inChild));
    }
    std::vector<std::string> mEvents;
};

// The tests expect version "1.3.5.6366" to be filled in for identities made here, so the
// instrument id has to stay one that the wrapper has a version for.
PresetDataId Identity(const std::string& inName, const std::string& inBank = "Bank")
{
    PresetDataId id(inName, inBank);
    id.mInstrumentId = 68;
    return id;
}

class PresetManagerBaseTest : public ::testing::Test
{
protected:
    void Pump(int inMilliseconds)
    {
        ::Talvesk::Test::PumpMessages(inMilliseconds);
    }

    // Declared first so that JUCE is initialised before the manager is built and shut down after
    // it is destroyed. It also makes the test thread the message thread.
    juce::ScopedJuceInitialiser_GUI mJuce;
    TestManager mManager;
    Listener mListener;
};

TEST_F(PresetManagerBaseTest, ListenersAreASetAndEventsReachThemOnTheMessageThread)
{
    Listener twice;
    mManager.AddListener(&twice);
    mManager.AddListener(&twice);
    // One removal has to undo two adds. If listeners were kept as a plain list, the second entry
    // would survive and the next event would land in twice.mEvents.
    mManager.RemoveListener(&twice);
    mManager.NotifyListeners(IPresetManager::kEventManagerChanged);
    EXPECT_TRUE(twice.mEvents.empty());

    mManager.AddListener(&mListener);
    mManager.NotifyListeners(IPresetManager::kEventCurrentPresetChanged);
    EXPECT_EQ(mListener.mEvents, std::vector<std::string>{"changed"}) << "delivered at once";

    std::thread worker([this] { mManager.NotifyListeners(IPresetManager::kEventManagerChanged); });
    // After the join the worker's NotifyListeners call has returned, so a count still at 1 proves
    // that the event was queued and not merely slow.
    worker.join();
    EXPECT_EQ(mListener.mEvents.size(), 1u) << "a worker's event waits for the message loop";
    for (const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         mListener.mEvents.size() < 2 && std::chrono::steady_clock::now() < giveUp;)
        Pump(10); // hang guard: the event is delivered by the first pump
    EXPECT_EQ(mListener.mEvents, (std::vector<std::string>{"changed", "manager"}));

    // No pump is needed before the count: on this thread a known event would have arrived within
    // the call.
    mManager.NotifyListeners(17);
    EXPECT_EQ(mListener.mEvents.size(), 2u) << "unknown codes do nothing";
}

TEST_F(PresetManagerBaseTest, SetCurrentPresetWithoutPathUsesTheDefaultFileAndClearsTheMark)
{
    // The capture and the debug level have to be in place before SetCurrentPreset runs, because
    // the message about the empty path is looked up afterwards.
    Talvesk::Kelvane::TestSupport::LogCapture log;
    Talvesk::CLog::Get().SetCategoryLevel("preset", Talvesk::eLogDebug);
    mManager.AddListener(&mListener);
    // Raising the mark first gives the later check its meaning: an empty mark is then the work of
    // SetCurrentPreset and not the starting state.
    mManager.SetModified(true);
    EXPECT_EQ(mManager.GetModifiedMark(), "*");
    PresetData preset;
    preset.mId = Identity("Warm Pad", "My Bank");
    mManager.SetCurrentPreset(preset, "", 0);

    // The path is checked from its end upwards: the preset name without an extension, then the
    // bank, then "User". Folders above that are left open.
    const std::string path = mManager.GetCurrentPresetPath();
    EXPECT_EQ(fs::path(path).filename(), "Warm Pad");
    EXPECT_EQ(fs::path(path).parent_path().filename(), "My Bank");
    EXPECT_EQ(fs::path(path).parent_path().parent_path().filename(), "User");
    EXPECT_EQ(mManager.GetModifiedMark(), "");
    EXPECT_EQ(mManager.GetCurrentPreset().mId.mName, "Warm Pad");
    // The test sets no version on the preset, so this text was filled in during the call.
    EXPECT_EQ(mManager.GetCurrentPreset().mId.mInstrumentVersion, "1.3.5.6366");
    EXPECT_FALSE(
        log.Matching("SetCurrentPreset -> Got an empty path, set path to " + path).empty());
    // Exactly one event: the listener was already registered when SetModified(true) ran, so
    // raising the mark by itself notifies nobody.
    EXPECT_EQ(mListener.mEvents, std::vector<std::string>{"changed"});
}

TEST_F(PresetManagerBaseTest, EditEventsNameTheEditedIdentity)
{
    mManager.AddListener(&mListener);
    mManager.Current().mId = Identity("Whole");
    // The preset has no parts yet, so child 3 matches nothing. The event names the whole preset
    // and reports the child as -1.
    mManager.NotifyPresetEdited(static_cast<uint32_t>(-1), 0, 3);
    EXPECT_EQ(mListener.mEvents.back(), "edited Whole 0 -1");
    EXPECT_TRUE(mManager.IsModified());

    PresetData& multi = mManager.Current();
    multi.mId.mMode = kModeMulti;
    multi.mPartIds = {Identity("Part A"), Identity("Part B")};
    multi.mPartChildIds = {{}, {Identity("Child 0"), Identity("Child 1")}};
    // Part B becomes a multi itself and owns two children, while Part A has none. The cases below
    // depend on this difference.
    multi.mPartIds[1].mMode = kModeMulti;
    struct Case
    {
        int32_t mPart;
        int32_t mChild;
        std::string mEvent;
    };
    // Part 0 means the preset itself, and the child is then a zero-based part index: 0/1 is Part
    // B. Other part numbers start at 1, so 2/1 is the second part's child 1. A child that does not
    // exist, as in 2/5 or 1/0, falls back to the part with child -1.
    for (const Case& c : std::vector<Case>{{0, 1, "edited Part B 0 1"},
                                           {2, 1, "edited Child 1 2 1"},
                                           {2, 5, "edited Part B 2 -1"},
                                           {1, 0, "edited Part A 1 -1"}})
    {
        mManager.NotifyPresetEdited(1, c.mPart, c.mChild);
        EXPECT_EQ(mListener.mEvents.back(), c.mEvent) << c.mPart << "/" << c.mChild;
    }
    const size_t before = mListener.mEvents.size();
    mManager.NotifyPresetEdited(1, 3, 0);
    EXPECT_EQ(mListener.mEvents.size(), before) << "no event beyond the parts";
}

TEST_F(PresetManagerBaseTest, RenamePartRenamesInRangeOnly)
{
    mManager.AddListener(&mListener);
    PresetData& multi = mManager.Current();
    multi.mPartIds = {Identity("Part A"), Identity("Part B")};
    multi.mPartChildIds = {{Identity("Child")}, {}};

    // Uses the same numbering as the edit events: 0/1 addresses mPartIds[1], and 1/0 below
    // addresses mPartChildIds[0][0].
    mManager.RenamePart(Identity("Renamed"), 0, 1);
    EXPECT_EQ(multi.mPartIds[1].mName, "Renamed");
    EXPECT_EQ(mListener.mEvents.back(), "edited Renamed 0 1");
    mManager.RenamePart(Identity("Kid"), 1, 0);
    EXPECT_EQ(multi.mPartChildIds[0][0].mName, "Kid");
    // The child was renamed, yet the event carries the name of the part that owns it, with the
    // part and child numbers as passed in.
    EXPECT_EQ(mListener.mEvents.back(), "edited Part A 1 0");

    // A cleared mark and a stored event count show whether the next two calls did anything. Child
    // 2 is one past the last part, and part 2 has an empty child list.
    mManager.SetModified(false);
    const size_t events = mListener.mEvents.size();
    mManager.RenamePart(Identity("Nobody"), 0, 2);
    mManager.RenamePart(Identity("Nobody"), 2, 0);
    EXPECT_FALSE(mManager.IsModified());
    EXPECT_EQ(mListener.mEvents.size(), events);
}

TEST_F(PresetManagerBaseTest, AuthoringModeFiles)
{
    const fs::path folder = IPresetManager::GetAuthoringFolder();
    // Must stop the test here: with an empty folder the paths below would become plain file names,
    // and files in the working directory would be created and removed.
    ASSERT_FALSE(folder.empty());
    fs::create_directories(folder);
    struct Case
    {
        const char* mSoundDesign; // null: no file
        bool mValidator;
        bool mPresent, mOn, mValidatorMode;
    };
    // A sound design file counts as on unless it says "0", so an empty one is on too. With both
    // markers present and sound design on, validator mode stays off.
    for (const Case& c : std::vector<Case>{{nullptr, false, false, false, false},
                                           {nullptr, true, false, false, true},
                                           {"0", false, true, false, false},
                                           {"1", true, true, true, false},
                                           {"", false, true, true, false}})
    {
        // Both markers go before each row so that none carries over from the row before. Removing
        // a file that does not exist is no error here.
        fs::remove(folder / "sounddesignmode.txt");
        fs::remove(folder / "validatormode.txt");
        if (c.mSoundDesign)
            std::ofstream(folder / "sounddesignmode.txt") << c.mSoundDesign;
        // Written empty because the presence of this marker is enough, whatever it contains.
        if (c.mValidator)
            std::ofstream(folder / "validatormode.txt") << "";
        const IPresetManager::AuthoringModes modes = IPresetManager::ReadAuthoringModeFiles();
        EXPECT_EQ(modes.mSoundDesignFilePresent, c.mPresent)
            << (c.mSoundDesign ? c.mSoundDesign : "-");
        EXPECT_EQ(modes.mSoundDesignMode, c.mOn);
        EXPECT_EQ(modes.mValidatorMode, c.mValidatorMode);
    }
    // The folder comes from a static function and outlives the test, so a marker left here would
    // still be found by later readers.
    fs::remove(folder / "sounddesignmode.txt");
    fs::remove(folder / "validatormode.txt");
}

// Markers are told by their status: a FIFO, a folder or a link to a device there is no marker
// (said in the log) and is never opened, so the manager's construction never waits on one.
TEST_F(PresetManagerBaseTest, AuthoringMarkersOfEveryKindAnswerAtOnce)
{
    using ::Talvesk::Test::FileKind;
    const fs::path folder = IPresetManager::GetAuthoringFolder();
    for (const char* marker : {"sounddesignmode.txt", "validatormode.txt"})
        for (const FileKind kind : ::Talvesk::Test::AllFileKinds())
        {
            const bool soundDesign = std::string(marker) == "sounddesignmode.txt";
            SCOPED_TRACE(std::string(marker) + ": " + ::Talvesk::Test::FileKindName(kind));
            ::Talvesk::Test::LogCapture log;
            // The whole folder is removed because the previous marker may itself have been a
            // folder, which a plain remove could not delete if it had contents.
            fs::remove_all(folder);
            ::Talvesk::Test::MakeFileOfKind(folder / marker, kind, "0");
            // An unreadable file belongs here as well: its status says regular file, even though
            // its content cannot be read.
            const bool regular = kind == FileKind::eRegular || kind == FileKind::eEmpty ||
                                 kind == FileKind::eGarbage || kind == FileKind::eHuge ||
                                 kind == FileKind::eUnreadable;
            const IPresetManager::AuthoringModes modes = IPresetManager::ReadAuthoringModeFiles();
            EXPECT_EQ(modes.mSoundDesignFilePresent, soundDesign && regular);
            // Only "0" as the first byte is off (the sparse file's first byte is a zero byte); a
            // first byte that cannot be read is none.
            const bool readsZero =
                kind == FileKind::eRegular ||
                (kind == FileKind::eUnreadable && ::Talvesk::Test::ReadsEveryFile());
            // An unreadable marker is on for an ordinary user, but off where ReadsEveryFile()
            // holds, because the "0" written above is then read after all.
            EXPECT_EQ(modes.mSoundDesignMode, soundDesign && regular && !readsZero);
            EXPECT_EQ(modes.mValidatorMode, !soundDesign && regular);
            // The capture is new in each round, so the count covers this marker alone: one message
            // for an irregular kind, none for a regular one.
            EXPECT_EQ(log.Matching("is not a regular file: ignored").size(), regular ? 0u : 1u);
        }
    fs::remove_all(folder);
}

TEST_F(PresetManagerBaseTest, VersionTestComparesMajorAndMinorOnly)
{
    // Installed versions: 2.0.9 for instrument 68, 1.4 for 6, and an empty text for 3, which
    // stands for no known version.
    mManager.Wrapper().mVersions = {{68, "2.0.9"}, {3, ""}, {6, "1.4"}};
    struct Case
    {
        uint32_t mInstrument;
        std::string mSaved;
        bool mSupported;
    };
    // Installed 2.0.9 counts as 2.0, so 2.1 is refused while 2.0.99 passes despite its higher
    // third number. Instrument 3 has nothing to compare with and accepts even 9.9.
    for (const Case& c : std::vector<Case>{{68, "2.1", false},
                                           {68, "2.0", true},
                                           {68, "2.0.99", true},
                                           {68, "1.9", true},
                                           {3, "9.9", true}})
    {
        PresetData preset;
        preset.mId.mInstrumentId = c.mInstrument;
        preset.mId.mInstrumentVersion = c.mSaved;
        EXPECT_EQ(mManager.IsPresetVersionSupported(preset, c.mInstrument), c.mSupported)
            << c.mInstrument << " " << c.mSaved;
        // Instrument 0 turns the comparison off: even the 2.1 preset of the first row passes.
        EXPECT_TRUE(mManager.IsPresetVersionSupported(preset, 0));
    }

    // For a host preset the parts are compared in order, each with its own instrument: 1.4 against
    // 1.4 passes, then 2.2 against 2.0 fails.
    PresetData host;
    host.mId.mInstrumentId = 60;
    host.mPartIds = {Identity("A"), Identity("B")};
    host.mPartIds[0].mInstrumentId = 6;
    host.mPartIds[0].mInstrumentVersion = "1.4";
    host.mPartIds[1].mInstrumentId = 68;
    host.mPartIds[1].mInstrumentVersion = "2.2";
    EXPECT_FALSE(mManager.IsPresetVersionSupported(host, 60)) << "part 2 is too new";
    // The second part is still too new, but the first now has no installed version, and the test
    // ends there with success before reaching it.
    host.mPartIds[0].mInstrumentId = 3;
    EXPECT_TRUE(mManager.IsPresetVersionSupported(host, 60))
        << "an instrument without an installed version ends the test";
}

TEST_F(PresetManagerBaseTest, SaveChecks)
{
    struct Case
    {
        std::string mName, mDesigner, mBank, mType;
        bool mSoundDesign;
        std::string mTitle, mMessage;
    };
    // An empty title marks a row that must pass. Each failing row breaks a single rule, so the
    // order of the checks is not fixed here. The reserved name is matched without regard to case,
    // and the message repeats it as typed.
    const std::vector<Case> cases = {
        {"", "Me", "B", "Keys", false, "Missing information", "Preset's name is mandatory"},
        {"P", "", "B", "Keys", false, "Missing information", "Author's name is mandatory"},
        {"P", "Me", "", "Keys", false, "Missing information", "Bank's name is mandatory"},
        {"P", "Me", "B", "", false, "Missing information", "Type's name is mandatory"},
        {"P", "Me", "FaCtOrY", "Keys", false, "Reserved bank name",
         "FaCtOrY is a reserved bank name"},
        {"P", "Me", "Factory", "Keys", true, "", ""},
        {"P", "Me", " B", "Keys", false, "Action canceled",
         "bank name cannot start or end with a space."},
        {"P.", "Me", "B", "Keys", false, "Action canceled",
         "preset name cannot start or end with a dot."},
        {"P", "Me", "B", "Keys", false, "", ""},
    };
    for (const Case& c : cases)
    {
        // Set for every row because one manager serves them all; otherwise the sound design row
        // would also switch the rows after it.
        mManager.mSoundDesign = c.mSoundDesign;
        PresetDataId id(c.mName, c.mBank);
        id.mSoundDesigner = c.mDesigner;
        id.mType = c.mType;
        const IPresetManager::SaveCheck check = mManager.CheckPresetSavable(id);
        EXPECT_EQ(check.mOk, c.mTitle.empty()) << c.mMessage;
        EXPECT_EQ(check.mTitle, c.mTitle);
        EXPECT_EQ(check.mMessage, c.mMessage);
    }
}

TEST_F(PresetManagerBaseTest, WrapperSharedOperations)
{
    MapWrapper& wrapper = mManager.Wrapper();
    wrapper.mParams = {{10, {"Cutoff", 1, 0.1f}}, {11, {"Res", 0, 0.2f}}, {12, {"Env", 1, 0.3f}}};
    // The order is the reverse of the map's key order on purpose: the result {12, 10} shows that
    // ids come back in mOrder, with 11 left out because its second field is 0.
    wrapper.mOrder = {12, 11, 10};
    EXPECT_EQ(wrapper.GetParamIdsOfChild(1, 0), (std::vector<uint32_t>{12, 10}));

    PresetData preset;
    preset.mId = Identity("Multi");
    preset.mPartIds = {Identity("One"), Identity("Two", "")};
    preset.mParamValues = {{"Cutoff", 0.9f}, {"Res", 0.8f}, {"Env", 0.7f}};
    // Values are found by parameter name: id 10 is "Cutoff" and becomes 0.9. Part 2 is "Two", the
    // one without a bank, so neither hook is called.
    EXPECT_TRUE(wrapper.ApplyPresetParams({10, 11}, preset, 2, false));
    EXPECT_EQ(wrapper.mBeforeCalls, 0) << "a part without bank gets the values only";
    EXPECT_EQ(wrapper.mExtrasCalls, 0);
    EXPECT_EQ(wrapper.mParams[10].mValue, 0.9f);
    EXPECT_TRUE(wrapper.ApplyPresetParams({12}, preset, 1, false));
    EXPECT_EQ(wrapper.mBeforeCalls, 1);
    EXPECT_EQ(wrapper.mExtrasCalls, 1);
    EXPECT_EQ(wrapper.mParams[12].mValue, 0.7f);

    mManager.Current().mId = Identity("Now");
    // The identity comes from the manager's current preset and the values from the wrapper: "Res"
    // is the 0.8 applied above, not the initial 0.2.
    const PresetData state = wrapper.GetCurrentState(0);
    EXPECT_EQ(state.mId.mName, "Now");
    EXPECT_EQ(state.mParamValues.at("Res"), 0.8f);

    PresetData stamped;
    stamped.mId.mInstrumentId = 68;
    stamped.mPartIds = {Identity("A"), Identity("B")};
    stamped.mPartIds[1].mInstrumentId = 200;
    // One child list for two parts: stamping has to cope with a child list shorter than the part
    // list.
    stamped.mPartChildIds = {{Identity("C")}};
    wrapper.StampInstrumentVersions(stamped);
    EXPECT_EQ(stamped.mId.mInstrumentVersion, "1.3.5.6366");
    EXPECT_EQ(stamped.mId.mInstVersionPart1, "1.3.5.6366");
    EXPECT_EQ(stamped.mId.mInstVersionPart2, "0") << "beyond the catalogue";
    EXPECT_EQ(stamped.mPartChildIds[0][0].mInstrumentVersion, "1.3.5.6366");
}

TEST_F(PresetManagerBaseTest, ConvertToSingleKeepsTheNameOfThePartThatStays)
{
    mManager.AddListener(&mListener);
    PresetData& preset = mManager.Current();
    preset.mId = Identity("Duo");
    preset.mId.mMode = kModeMulti;
    preset.mPartIds = {Identity("Lead"), Identity("Bass")};
    // The argument is the part that goes, not the one that stays: dropping part 2 leaves "Lead",
    // and the preset takes that name.
    EXPECT_TRUE(mManager.ConvertToSingle(2));
    EXPECT_EQ(preset.mId.mName, "Lead");
    EXPECT_EQ(preset.mId.mMode, kModeSingle);
    preset.mPartIds = {Identity("Solo")};
    preset.mId.mName = "Kept";
    // With a single part in the list no other part remains to take a name from, so the preset's
    // own name is left alone.
    mManager.ConvertToSingle(1);
    EXPECT_EQ(preset.mId.mName, "Kept");

    EXPECT_TRUE(mManager.ConvertToMulti());
    EXPECT_EQ(preset.mId.mMode, kModeMulti);
    EXPECT_TRUE(mManager.IsModified());
    EXPECT_EQ(mListener.mEvents.back(), "changed");
}

TEST_F(PresetManagerBaseTest, MissingCollaboratorsThrow)
{
    // TestManager installs a loader and a wrapper but no browser controller, so this getter has
    // nothing to return.
    EXPECT_THROW(mManager.GetPresetBrowserController(), std::runtime_error);
    class Bare : public IPresetManager
    {
    };
    Bare bare;
    EXPECT_THROW(bare.RequirePresetParamWrapper(), Talvesk::CException);
    EXPECT_THROW(bare.CopyPresetChild(0, 1), Talvesk::CException);
    // Has to follow the failed copy: a loading flag left raised by the exception would make the
    // manager look busy from then on.
    EXPECT_FALSE(bare.IsPresetLoading()) << "no flag is left raised by the failed copy";
    // The text getters do not throw without a wrapper. They fall back to an empty text, or to the
    // given name and the value with six decimals.
    EXPECT_EQ(bare.GetParamText(3), "");
    EXPECT_EQ(bare.GetParamDisplayTexts(68, "Cutoff", 0.25f, {}),
              (std::pair<std::string, std::string>{"Cutoff", "0.250000"}));
}
} // namespace
