/*
 * Finds, reads, saves and applies default presets using real files in temporary folders. A user
 * default below the data root comes first. After it the featured list is searched for a matching
 * item, and failing that the factory folder of the requested name, but a missing or unreadable
 * list ends the search. The search gives a path relative to the preset root, which
 * LoadDefaultPreset then resolves. ControllerState joins these steps, and for a mono/stereo
 * request it turns the parameter value into a default's name and applies the preset unless a host
 * state has been received.
 */
#include "wrapperlib/src/VST3/DefaultPresets.h"

#include "basictools/platform/Platform.h"
#include "jucetalvesklib/src/Preset/PresetArchive.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/wrapper/ControllerStateRig.h"
#include "wrapperlib/src/VST3/ControllerState.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <public.sdk/source/common/memorystream.h>

#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace Talvesk::WrapperLib::StateTest
{
namespace
{
namespace fs = std::filesystem;

// The bytes of a genuine archive, so that a file made from them goes through the same reading as a
// saved preset.
std::string PresetFile(const std::string& inName, float inCutoff)
{
    PresetData record = MakePreset(inName, "Factory", {{"Cutoff", inCutoff}});
    return JuceTalveskLib::WritePresetArchive(record);
}

// Paths are inserted without escaping, so they must not contain characters that XML reserves.
std::string Featured(std::initializer_list<const char*> inPaths)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<rootnode>\n";
    for (const char* path : inPaths)
        xml += std::string("  <item path=\"") + path + "\"/>\n";
    return xml + "</rootnode>\n";
}

// A preset root and a data root of their own.
class DefaultPresetTest : public ::testing::Test
{
protected:
    // Points the data root and the preset root at separate empty folders, so no preset installed
    // on the machine can affect a result.
    DefaultPresetTest()
        : mData("kv-defaults-data"), mRoot("kv-defaults-root"),
          mDataVariable("TALVESK_PROGRAMDATA", mData.Path().string())
    {
        mHost.mPresetRoot = Root();
    }

    std::string Root() const { return mRoot.Path().string(); }
    // The file name and the name inside the record are independent; a test can tell from the
    // record which file was read.
    void WritePreset(const std::string& inRelative, const std::string& inName, float inCutoff)
    {
        mRoot.WriteFile(inRelative, PresetFile(inName, inCutoff));
    }
    // Factory folders for every default the mono/stereo request may look for.
    void WriteFactoryDefaults(bool inWithMonoToStereo)
    {
        WritePreset("Kelvane V/Factory/Mono/Mono Init", "Mono Init", 0.1f);
        // Leaving this folder out is what lets a mono-to-stereo request fall back on the stereo
        // default.
        if (inWithMonoToStereo)
            WritePreset("Kelvane V/Factory/MonoToStereo/Wide Init", "Wide Init", 0.2f);
        WritePreset("Kelvane V/Factory/Stereo/Stereo Init", "Stereo Init", 0.3f);
        WritePreset("Kelvane V/Factory/Factory/Basic", "Basic", 0.4f);
        // The list must exist, or the search would stop before it looks at folders. Its one item
        // is for another instrument and matches nothing, which sends the search on to the factory
        // folders.
        mRoot.WriteFile("Kelvane V/presets.featured.xml", Featured({"Other/Factory/Mono/x"}));
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::TempDir mData;
    ::Talvesk::Test::TempDir mRoot;
    // Declared after the data folder because it is built from that folder's path; members are
    // initialised in declaration order.
    Platform::ScopedEnvironmentVariable mDataVariable;
    FakeStateHost mHost;
};
} // namespace

TEST_F(DefaultPresetTest, SearchOrderTable)
{
    struct Case
    {
        const char* mName;
        std::optional<std::string> mFeatured;
        bool mFactoryFolders;
        std::string mDefaultName;
        std::string mExpected;
    };
    // A path is split at the slashes: "Kelvane V/Factory/Stereo/S" has "Stereo" as its third piece
    // and so matches that name. Empty pieces don't count, but the path is returned exactly as
    // written, doubled slash included. With no name, the first item for the instrument is enough,
    // and the folder fallback looks in "Factory".
    const Case cases[] = {
        {"first matching item, no name", Featured({"Other/Factory/x", "Kelvane V/Factory/Lead/A"}),
         true, "", "Kelvane V/Factory/Lead/A"},
        {"item whose third piece is the name",
         Featured({"Kelvane V/Factory/Mono/M", "Kelvane V/Factory/Stereo/S"}), true, "Stereo",
         "Kelvane V/Factory/Stereo/S"},
        {"empty pieces are skipped", Featured({"/Kelvane V//Factory/Stereo/S"}), false, "Stereo",
         "/Kelvane V//Factory/Stereo/S"},
        {"no featured file, even with a Factory folder", std::nullopt, true, "Stereo", ""},
        {"featured matches nothing: first file of the default's folder",
         Featured({"Other/Factory/Stereo/x"}), true, "Stereo", "Kelvane V/Factory/Stereo/A Init"},
        {"no name: the Factory sub-folder", Featured({"Other/x"}), true, "",
         "Kelvane V/Factory/Factory/Basic"},
        {"featured matches nothing and no folder", Featured({"Other/x"}), false, "Mono", ""},
        {"featured file that is not XML", std::string("<rootnode><item path="), true, "", ""},
    };
    for (const Case& test : cases)
    {
        ::Talvesk::Test::TempDir root("kv-defaults-case");
        // Without a value no list is written at all, which differs from a list that matches
        // nothing: the former ends the search, the latter goes on to the folders.
        if (test.mFeatured)
            root.WriteFile("Kelvane V/presets.featured.xml", *test.mFeatured);
        if (test.mFactoryFolders)
        {
            // The dot file would sort before the presets, and "B Init" is created before "A Init".
            // Expecting "A Init" thus shows that hidden files are passed over and that names, not
            // creation order, decide.
            root.WriteFile("Kelvane V/Factory/Stereo/.hidden", "x");
            root.WriteFile("Kelvane V/Factory/Stereo/B Init", PresetFile("B", 0.5f));
            root.WriteFile("Kelvane V/Factory/Stereo/A Init", PresetFile("A", 0.5f));
            root.WriteFile("Kelvane V/Factory/Factory/Basic", PresetFile("Basic", 0.5f));
        }
        EXPECT_EQ(GetDefaultPresetPath("Kelvane V", root.Path().string(), "presets.featured.xml",
                                       test.mDefaultName, 1),
                  test.mExpected)
            << test.mName;
    }
}

TEST_F(DefaultPresetTest, UserDefaultWinsAndIsWrittenAtomicallyUnderTheDataRoot)
{
    // Factory presets are in place as well, so finding "My Default" below shows that the user's
    // file takes precedence.
    WriteFactoryDefaults(true);
    PresetData mine = MakePreset("My Default", "User", {{"Cutoff", 0.625f}});
    ASSERT_TRUE(SaveUserDefaultPreset(mine, "Stereo", 1));

    const fs::path expected = mData.Path() / "Talvesk" / "tmp" / "defaultpreset.pref";
    // With 1 as the last argument the default's name is left out of the file name; with 9 it is
    // appended, so "Stereo" gives "defaultpresetStereo.pref".
    EXPECT_EQ(GetUserDefaultPresetPath("Stereo", 1), expected.string());
    EXPECT_EQ(GetUserDefaultPresetPath("Stereo", 9),
              (mData.Path() / "Talvesk" / "tmp" / "defaultpresetStereo.pref").string());
    ASSERT_TRUE(fs::is_regular_file(expected));
    // Nothing but the file itself is left in its folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(expected.parent_path()),
                            fs::directory_iterator()),
              1);

    ControllerState state(mHost);
    ASSERT_TRUE(state.InitDefaultPreset("Stereo"));
    EXPECT_EQ(state.GetDefaultPreset().mId.mName, "My Default");
    EXPECT_EQ(state.GetDefaultPreset().mParamValues.at("Cutoff"), 0.625f);

    // A save that cannot be written keeps the old file.
    const std::string before = [&] {
        std::ifstream in(expected, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // Without write permission on the folder no new file can be created or renamed into it, while
    // the old one stays readable.
    fs::permissions(expected.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    PresetData other = MakePreset("Other", "User", {{"Cutoff", 0.1f}});
    const bool saved = SaveUserDefaultPreset(other, "Stereo", 1);
    // Restored before any check, so that the temporary folder can be removed whatever the outcome.
    fs::permissions(expected.parent_path(), fs::perms::owner_all);
    // Root is not held back by permission bits, so its save may succeed and there is nothing to
    // check.
    if (geteuid() != 0)
    {
        EXPECT_FALSE(saved);
        std::ifstream in(expected, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
    }
}

TEST_F(DefaultPresetTest, RelativePathsResolveBelowThePresetRootOnly)
{
    WritePreset("Kelvane V/Factory/Stereo/Init", "Root Init", 0.25f);
    // The same relative path below the working folder must never be read.
    ::Talvesk::Test::TempDir cwd("kv-defaults-cwd");
    cwd.WriteFile("Kelvane V/Factory/Stereo/Init", PresetFile("Planted", 0.75f));
    cwd.WriteFile("Kelvane V/Factory/Stereo/OnlyHere", PresetFile("Planted", 0.75f));
    const fs::path old = fs::current_path();
    // The working folder belongs to the whole process. Results are collected in variables and the
    // old folder is set again before the first ASSERT, which could otherwise return early and
    // leave later tests in the wrong place.
    fs::current_path(cwd.Path());

    PresetData record;
    const bool loaded = LoadDefaultPreset("Kelvane V/Factory/Stereo/Init", Root(), record);
    PresetData untouched = MakePreset("Before", "Kept", {});
    const bool plantedOnly =
        LoadDefaultPreset("Kelvane V/Factory/Stereo/OnlyHere", Root(), untouched);
    // An empty root must fail. Joining it with the relative path would give a path below the
    // working folder, where a planted file of that name exists.
    const bool noRoot = LoadDefaultPreset("Kelvane V/Factory/Stereo/Init", "", untouched);
    fs::current_path(old);

    ASSERT_TRUE(loaded);
    EXPECT_EQ(record.mId.mName, "Root Init");
    EXPECT_FALSE(plantedOnly);
    EXPECT_FALSE(noRoot);
    EXPECT_EQ(untouched.mId.mName, "Before");
}

TEST_F(DefaultPresetTest, FailedReadsLeaveTheRecordAndAreLogged)
{
    ::Talvesk::Test::LogCapture log;
    // Begins with the archive signature and then breaks off, so the failure happens while parsing
    // and not while looking for the file.
    mRoot.WriteFile("Kelvane V/Factory/Stereo/Broken", "22 serialization::archive 10 0 7 cut");
    PresetData record = MakePreset("Before", "Kept", {{"Cutoff", 0.5f}});
    EXPECT_FALSE(LoadDefaultPreset("", Root(), record));
    EXPECT_FALSE(LoadDefaultPreset("Kelvane V/Factory/Stereo/Missing", Root(), record));
    EXPECT_FALSE(LoadDefaultPreset("Kelvane V/Factory/Stereo/Broken", Root(), record));
    // Three different failures, an empty path, a missing file and a broken one, must leave the
    // caller's record as it was.
    EXPECT_EQ(record.mId.mName, "Before");
    EXPECT_EQ(record.mParamValues.at("Cutoff"), 0.5f);
    EXPECT_EQ(log.Matching("Load default preset failed - init preset path empty").size(), 1u);
    EXPECT_EQ(log.Matching("Load preset failed [File not found] ").size(), 1u);
    EXPECT_EQ(log.Matching("Read preset failed : ").size(), 1u);

    // Found once, then a failed search: the stale record is not reported as a default.
    ControllerState state(mHost);
    WritePreset("Kelvane V/Factory/Factory/Basic", "Basic", 0.4f);
    mRoot.WriteFile("Kelvane V/presets.featured.xml", Featured({"Other/x"}));
    ASSERT_TRUE(state.InitDefaultPreset(""));
    EXPECT_TRUE(state.HasDefaultPreset());
    // The list matches nothing and the Stereo folder holds just the broken file written above. The
    // preset found a moment ago must stop counting as the default, or the caller would apply one
    // that wasn't asked for.
    EXPECT_FALSE(state.InitDefaultPreset("Stereo"));
    EXPECT_FALSE(state.HasDefaultPreset());
}

TEST_F(DefaultPresetTest, MonoStereoRequestTable)
{
    struct Case
    {
        const char* mName;
        ParamValue mValue;
        int32_t mFamily;
        bool mStateReceived;
        bool mWithMonoToStereo;
        std::optional<std::string> mApplied; // the preset loaded, if any
        bool mRefused;                       // the unknown-value warning
    };
    const char data[] = "abc";
    // 1.0 asks for mono, 0.5 for mono to stereo and 0.0 for stereo, the last being accepted here
    // with host family 10 and refused with 0. A received state blocks the load silently for a
    // known value, but an unknown value such as 0.25 still gives the warning, so the value is
    // judged in either case.
    const Case cases[] = {
        {"mono", ParamValue(1.0f), 0, false, true, "Mono Init", false},
        {"mono to stereo", ParamValue(0.5f), 0, false, true, "Wide Init", false},
        {"mono to stereo falls back on stereo", ParamValue(0.5f), 0, false, false, "Stereo Init",
         false},
        {"stereo with family 10", ParamValue(0.0f), 10, false, true, "Stereo Init", false},
        {"stereo elsewhere", ParamValue(0.0f), 0, false, true, std::nullopt, true},
        {"other float", ParamValue(0.25f), 10, false, true, std::nullopt, true},
        {"data value", ParamValue::FromData(data, 3), 0, false, true, std::nullopt, true},
        {"after a received state", ParamValue(1.0f), 0, true, true, std::nullopt, false},
        {"refused after a received state", ParamValue(0.25f), 0, true, true, std::nullopt, true},
    };
    WriteFactoryDefaults(true);
    FakeStateHost saver;
    saver.mManager.SetCurrent(MakePreset("Host State", "Song", {{"Cutoff", 0.9f}}));
    Steinberg::MemoryStream chunk;
    ASSERT_EQ(ControllerState(saver).getState(&chunk), Steinberg::kResultOk);

    for (const Case& test : cases)
    {
        // The preset root is shared by all rows and nothing puts the folder back. No later row
        // asks for mono to stereo, so their order matters.
        if (!test.mWithMonoToStereo)
            fs::remove_all(mRoot.Path() / "Kelvane V/Factory/MonoToStereo");
        ::Talvesk::Test::LogCapture log;
        FakeStateHost host;
        host.mPresetRoot = Root();
        host.mHostFamily = test.mFamily;
        ControllerState state(host);
        if (test.mStateReceived)
        {
            // The chunk is used by more than one row, and both saving and reading move its
            // position.
            chunk.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
            // The state is received but not applied. That alone must stop the default from
            // replacing what the host sent.
            ASSERT_EQ(state.setState(&chunk), Steinberg::kResultOk);
        }
        state.LoadMonoStereoDefaultPreset(test.mValue);

        const auto loaded = host.mManager.LoadedNames();
        if (test.mApplied)
        {
            EXPECT_EQ(loaded, std::vector<std::string>{*test.mApplied}) << test.mName;
            // The value's text is cut to three characters: 0.5 becomes "0.500000" and then "0.5".
            EXPECT_TRUE(host.Logged("Variations(" +
                                    std::to_string(test.mValue.GetFloat()).substr(0, 3) + ")"))
                << test.mName;
            // The default is no restored state: it is never marked modified.
            EXPECT_FALSE(host.mManager.IsModified()) << test.mName;
        }
        else
        {
            // Also true of the rows with a received state, since setState just posts and this test
            // doesn't apply it.
            EXPECT_TRUE(loaded.empty()) << test.mName;
            EXPECT_FALSE(host.Logged("Variations(1.0)")) << test.mName;
        }
        EXPECT_EQ(log.Matching("Unknown value sent to message eLoadMonoStereoDefaultPreset in "
                               "BaseController, will not load a default preset.")
                          .size() == 1,
                  test.mRefused)
            << test.mName;
    }
}

TEST_F(DefaultPresetTest, NothingFoundAppliesNothing)
{
    // No featured file, no factory folders: every fallback fails.
    ControllerState state(mHost);
    state.LoadMonoStereoDefaultPreset(ParamValue(1.0f));
    EXPECT_TRUE(mHost.mManager.LoadedNames().empty());
    EXPECT_FALSE(state.HasDefaultPreset());

    // A featured item without a path fails every search; nothing escapes, nothing is applied.
    mRoot.WriteFile("Kelvane V/presets.featured.xml", "<rootnode><item/></rootnode>");
    WritePreset("Kelvane V/Factory/Factory/Basic", "Basic", 0.4f);
    // A usable factory preset now exists, yet the item without a path must end the search before
    // the folders are tried, and without an exception reaching the caller.
    state.LoadMonoStereoDefaultPreset(ParamValue(1.0f));
    EXPECT_TRUE(mHost.mManager.LoadedNames().empty());
}
} // namespace Talvesk::WrapperLib::StateTest
