// The plain preset loader: the checks of a request (missing file, unreadable file, forbidden
// instrument, generation of the version text, playlist conversion), part loads and removal for a
// product hosting two-part presets, and the loading mark after every outcome.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Preset/PresetLoader.h"
#include "testsupport/MessagePump.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/MapParamWrapper.h"

namespace Talvesk::JuceTalveskLib::PresetLoaderTests
{
namespace
{
namespace fs = std::filesystem;

constexpr uint32_t kKelvane = 68;
constexpr uint32_t kHost = 60;
// The version cases below show where the generation check draws the line for these two: "3.1.0" is
// refused for 36 with "3 > 2" and accepted for 58.
constexpr uint32_t kGeneration2 = 36;
constexpr uint32_t kGeneration3 = 58;

// A manager around a real PresetLoader whose own loading step is replaced by a record. The
// loader's apply step ends up in LoadPreset, so mLoaded shows which presets got through the
// checks.
class TestManager : public IPresetManager
{
public:
    TestManager()
    {
        mPresetLoader = std::make_unique<PresetLoader>(*this);
        // The versions are filled in before the move, after which the local pointer is null.
        auto wrapper = std::make_unique<::Talvesk::Test::MapParamWrapper>(*this);
        // No installed version: only the loader's own generation check applies.
        for (uint32_t id : {0u, 1u, kGeneration2, kGeneration3, kHost, kKelvane, 105u})
            wrapper->mVersions[id] = "";
        mPresetParamWrapper = std::move(wrapper);
    }
    // Success is returned for whatever preset arrives, so a refusal seen in a test comes from the
    // loader. The preset also becomes the current one, which matters for part loads because they
    // combine the new part with the current preset.
    bool LoadPreset(const PresetData& inPreset, const PresetLoadRequest& inRequest) override
    {
        mLoaded.push_back(inPreset.mId.mName);
        mCurrentPreset = inPreset;
        return true;
    }
    // Write access to the current preset, used to set the starting point of the part loads.
    PresetData& Current() { return mCurrentPreset; }
    PresetLoader& Loader() { return *mPresetLoader; }
    std::vector<std::string> mLoaded;
};

// Notes edits only, as name, part and child separated by spaces. An edit of part 2 with child -1
// ends in " 2 -1".
struct Listener : IPresetManager::IListener
{
    void OnPresetManagerChanged() override {}
    void OnCurrentPresetChanged() override {}
    void OnCurrentPresetEdited(PresetDataId inId, int32_t inPart, int32_t inChild) override
    {
        mEvents.push_back(inId.mName + " " + std::to_string(inPart) + " " +
                          std::to_string(inChild));
    }
    std::vector<std::string> mEvents;
};

class PresetLoaderTest : public ::testing::Test
{
protected:
    PresetLoaderTest() { mManager.AddListener(&mListener); }
    // mListener is declared after the manager and so destroyed before it. Removing it in the
    // destructor body, while both still exist, keeps the manager from holding a dangling pointer.
    ~PresetLoaderTest() override { mManager.RemoveListener(&mListener); }

    // Makes a preset of one instrument with a single parameter in the pack "Bank". Write later
    // derives the file path from the name and pack set here.
    static PresetData Single(const std::string& inName, uint32_t inInstrument,
                             const std::string& inVersion)
    {
        PresetData preset;
        preset.mId = PresetDataId(inName, "Bank");
        preset.mId.mInstrumentId = inInstrument;
        preset.mId.mInstrumentVersion = inVersion;
        preset.mParamValues = {{"Cutoff", 0.25f}};
        return preset;
    }
    // Saves to root/pack/name and creates the pack folder first. Presets with the same pack and
    // name share a path, so names have to differ within a test.
    std::string Write(PresetData inPreset)
    {
        const fs::path path = mRoot.Path() / inPreset.mId.mPack / inPreset.mId.mName;
        fs::create_directories(path.parent_path());
        EXPECT_TRUE(PresetData::WritePresetFile(path.string(), inPreset));
        return path.string();
    }
    // Part 0 asks for the whole preset, 1 or 2 for one part of a two-part product. These part
    // numbers are one above the index into mPartIds.
    static PresetLoadRequest Request(const std::string& inPath, uint32_t inPart,
                                     uint32_t inTarget)
    {
        PresetLoadRequest request;
        request.mPath = inPath;
        request.mPart = inPart;
        request.mTargetInstrument = inTarget;
        request.mReadFlags = kReadCheckAgainstFileSystem;
        return request;
    }
    // Prepares and, when prepared, applies; the loading mark must be clear afterwards.
    int32_t Load(const PresetLoadRequest& inRequest, PresetData& outPreset)
    {
        // The returned code is that of the preparation; the result of ApplyRequest is not passed
        // on. 0 is success, and the tests meet 1 for a missing file, 2 for an instrument that is
        // not allowed, 3 for an unreadable file and 4 for a refused version.
        const int32_t code = mManager.Loader().InitPresetToLoad(inRequest, outPreset, true);
        // Only a prepared request is applied. After a refusal the preparation itself must already
        // have cleared the mark.
        if (code == kPresetLoadOk)
            mManager.Loader().ApplyRequest(inRequest, outPreset);
        EXPECT_FALSE(mManager.Loader().IsInsideLoad()) << inRequest.mPath;
        return code;
    }

    // The first member, so that JUCE is started before the manager and its loader are built and
    // shut down after they are gone.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::TempDir mRoot{"kv-loader"};
    TestManager mManager;
    Listener mListener;
};

// The major version is the number before the first dot, held against the limit of the preset's own
// instrument, not the target's: "3.1.0" fails for 36 and passes for 58 although the target is 68
// both times. Instrument 105 has the limit 0, so "1.0" is refused and "0.9" passes. "x.1" has no
// number before its dot and is refused, while "7" without a dot and an empty text are accepted.
TEST_F(PresetLoaderTest, ChecksOfTheVersionTextAndTheFileGiveTheirCodesAndClearTheMark)
{
    struct Case
    {
        const char* mName;
        uint32_t mInstrument;
        const char* mVersion;
        int32_t mCode;
        // Null marks a preset that must be accepted; otherwise this text must be logged exactly
        // once.
        const char* mLogged;
    };
    const std::vector<Case> cases = {
        {"NewerThanGeneration2", kGeneration2, "3.1.0", 4,
         "Error instrument preset version mismatch: 3 > 2"},
        {"SameAsGeneration3", kGeneration3, "3.1.0", 0, nullptr},
        {"NoDigits", kKelvane, "x.1", 4,
         "Error while checking if the current plugin's version is compatible with the preset's "
         "version"},
        {"NoDot", kKelvane, "7", 0, nullptr},
        {"Empty", kKelvane, "", 0, nullptr},
        {"OutsideCatalogue", 105, "1.0", 4, "Error instrument preset version mismatch: 1 > 0"},
        {"ZeroMajorOutsideCatalogue", 105, "0.9", 0, nullptr},
    };
    for (const Case& c : cases)
    {
        ::Talvesk::Test::LogCapture log("preset error\n");
        PresetData preset;
        const int32_t code = Load(Request(Write(Single(c.mName, c.mInstrument, c.mVersion)), 0,
                                          kKelvane),
                                  preset);
        EXPECT_EQ(code, c.mCode) << c.mName;
        // A refused preset leaves one log line and an emptied record, an accepted one has to reach
        // the manager's LoadPreset.
        if (c.mLogged != nullptr)
        {
            EXPECT_EQ(log.Matching(c.mLogged).size(), 1u) << c.mName;
            EXPECT_TRUE(preset.mId.mName.empty()) << c.mName << ": the record is reset";
        }
        else
            EXPECT_EQ(mManager.mLoaded.back(), c.mName);
    }
}

TEST_F(PresetLoaderTest, MissingUnreadableForbiddenAndOutOfRangeRequestsAreRefused)
{
    ::Talvesk::Test::LogCapture log("preset error\n");
    // A missing file is noticed before the record is touched, so "Kept" survives. A refused
    // version, by contrast, empties the record.
    PresetData untouched = Single("Kept", kKelvane, "");
    EXPECT_EQ(Load(Request((mRoot.Path() / "nowhere").string(), 0, kKelvane), untouched), 1);
    EXPECT_EQ(untouched.mId.mName, "Kept");
    EXPECT_EQ(log.Matching("Error preset file does not exist at path: ").size(), 1u);

    PresetData read;
    // This file exists but cannot be parsed, so the code is 3 and not 1.
    EXPECT_EQ(Load(Request(mRoot.WriteFile("Bank/Garbage", "not an archive").string(), 0,
                           kKelvane),
                   read),
              3);
    EXPECT_EQ(log.Matching("Error could not read preset file").size(), 1u);

    const std::string foreign = Write(Single("Foreign", kGeneration2, ""));
    EXPECT_EQ(Load(Request(foreign, 0, kKelvane), read), 0) << "nothing is forbidden by default";
    // The list takes effect on the next load: the same file and target that have just given 0 now
    // give 2.
    mManager.Loader().SetForbiddenInstruments({kGeneration2});
    // The record still holds the foreign preset from the accepted load, so the check can be asked
    // directly without another read.
    EXPECT_TRUE(mManager.Loader().IncludesForbiddenInstrument(read));
    EXPECT_EQ(Load(Request(foreign, 0, kKelvane), read), 2);
    EXPECT_EQ(log.Matching("Error preset includes forbidden instrument: Duvessa").size(), 1u);

    // Part numbers beyond the two parts (a drop target's text turned into a number).
    for (uint32_t part : {3u, 0xFFFFFFFFu})
        EXPECT_EQ(Load(Request(foreign, part, kHost), read), 2) << part;
    EXPECT_EQ(mManager.Loader().GetCurrentRequest().mPart, 0xFFFFFFFFu)
        << "the last request is kept whatever its outcome";
}

TEST_F(PresetLoaderTest, ARefusedApplyAndAMissingBrowserLeaveTheMarkClear)
{
    ::Talvesk::Test::LogCapture log("preset error\n");
    PresetData preset;
    const std::string path = Write(Single("Plain", kKelvane, "1.0"));
    // A successful preparation leaves the mark set until ApplyRequest clears it, which it does
    // even when it refuses. The second half of the test therefore has to prepare again before it
    // applies.
    ASSERT_EQ(mManager.Loader().InitPresetToLoad(Request(path, 0, kKelvane), preset, false), 0);
    EXPECT_TRUE(mManager.Loader().IsInsideLoad());
    EXPECT_FALSE(mManager.Loader().ApplyRequest(Request("", 0, kKelvane), preset))
        << "a whole-preset request without path";
    EXPECT_FALSE(mManager.Loader().IsInsideLoad());

    // No browser controller (the developer tools' manager): applied, logged, not thrown.
    EXPECT_EQ(mManager.Loader().InitPresetToLoad(Request(path, 0, kKelvane), preset, false), 0);
    // Starts as false so that an exception inside EXPECT_NO_THROW also fails the check after it.
    bool applied = false;
    EXPECT_NO_THROW(applied = mManager.Loader().ApplyRequest(Request(path, 0, kKelvane), preset));
    EXPECT_TRUE(applied);
    // An applied request for part 0 leaves its path here, even though the browser was missing.
    EXPECT_EQ(mManager.Loader().GetLastWholePresetPath(), path);
    EXPECT_EQ(log.Matching("The preset Browser Controller hasn't been created yet").size(), 1u);

    // RequestLoad of a missing file leaves no mark for the next conversion to trip on.
    mManager.Loader().RequestLoad(Request((mRoot.Path() / "gone").string(), 0, kKelvane));
    EXPECT_FALSE(mManager.Loader().IsInsideLoad());
}

TEST_F(PresetLoaderTest, PartsOfAHostProductAreLoadedAndRemoved)
{
    // The current preset: a nameless two-part preset.
    PresetData first = Single("One", kKelvane, "");
    // Turns the single preset into a two-part one with its content in part 1. The part keeps the
    // name "One" when the preset's own name is cleared below.
    first.ConvertPresetToSolvarraSlot(1, kModeMulti);
    first.mId.mName.clear();
    first.mId.mPack = "Bank";
    // The part loads below start from this preset, so no load is needed to set it up.
    mManager.Current() = first;

    PresetData record;
    // For a part of the host a missing file is no error, as it is for a whole preset, but empties
    // that part. Part 1 keeps "One" from the current preset, part 2 ends up nameless, and the
    // result is called "Tmp" and counts as modified.
    EXPECT_EQ(Load(Request((mRoot.Path() / "missing").string(), 2, kHost), record), 0);
    EXPECT_EQ(mManager.mLoaded.back(), "Tmp");
    EXPECT_EQ(record.mId.mMode, kModeMulti);
    ASSERT_EQ(record.mPartIds.size(), 2u);
    EXPECT_EQ(record.mPartIds[0].mName, "One");
    EXPECT_TRUE(record.mPartIds[1].mName.empty());
    EXPECT_TRUE(mManager.IsModified());

    const std::string other = Write(Single("Two", kGeneration2, ""));
    // Part 2 lands at mPartIds[1]. The record carries the host's id, 60, while the part keeps its
    // own, 36.
    EXPECT_EQ(Load(Request(other, 2, kHost), record), 0);
    EXPECT_EQ(record.mId.mInstrumentId, kHost);
    ASSERT_EQ(record.mPartIds.size(), 2u);
    EXPECT_EQ(record.mPartIds[1].mName, "Two");
    EXPECT_EQ(record.mPartIds[1].mInstrumentId, kGeneration2);

    // A single preset loaded whole by the host product stays single, as part 1.
    EXPECT_EQ(Load(Request(other, 0, kHost), record), 0);
    EXPECT_EQ(record.mId.mInstrumentId, kHost);
    EXPECT_EQ(record.mId.mMode, kModeSingle);
    ASSERT_FALSE(record.mPartIds.empty());
    EXPECT_EQ(record.mPartIds[0].mName, "Two");

    ::Talvesk::Test::PumpMessages(20);
    // Checked after the message loop has run, so that posted notifications have arrived. The
    // assertion also stops the test before the indexing below could run past the end.
    ASSERT_GE(mListener.mEvents.size(), 2u);
    // Compares the last five characters only, which leaves the preset name out: the first edit is
    // reported for part 2 with child -1.
    EXPECT_EQ(mListener.mEvents[0].substr(mListener.mEvents[0].size() - 5), " 2 -1");
}

TEST_F(PresetLoaderTest, PlaylistPresetsOfTheHostAreConvertedForASingleProduct)
{
    ::Talvesk::Test::LogCapture log("preset warning\n");
    // Wraps a single preset of the given instrument as part 1 of a host preset and flags it as a
    // playlist preset. Name and pack are set after the conversion because Write builds the path
    // from them.
    auto playlistOf = [&](const std::string& inName, uint32_t inPartInstrument)
    {
        PresetData preset = Single(inName, inPartInstrument, "");
        preset.ConvertPresetToSolvarraSlot(1, kModeMulti);
        preset.mId.mName = inName;
        preset.mId.mPack = "Bank";
        preset.mId.mPlaylistPreset = 1;
        return Write(preset);
    };
    PresetData record;
    // The host preset is turned back into a preset of its part's instrument. That is 68, the same
    // as the target, so the load succeeds.
    EXPECT_EQ(Load(Request(playlistOf("Ours", kKelvane), 0, kKelvane), record), 0);
    EXPECT_EQ(record.mId.mInstrumentId, kKelvane);
    // Counted before the second load, which converts as well and could add to the number.
    EXPECT_EQ(log.Matching("Loading a playlist Solvarra preset into a single product: "
                           "automatic conversion done")
                  .size(),
              1u);

    // The converted preset is of instrument 36 and the target is 68, which gives 2. A plain preset
    // of 36 is accepted for this target as long as nothing is forbidden, so the stricter rule
    // belongs to the conversion.
    EXPECT_EQ(Load(Request(playlistOf("Theirs", kGeneration2), 0, kKelvane), record), 2);
    EXPECT_EQ(record.mId.mInstrumentId, kGeneration2) << "the record keeps the conversion";
    EXPECT_EQ(log.Matching("Preset converted coming from instrument Duvessa").size(), 1u);
}

TEST_F(PresetLoaderTest, LoadPresetPicksTheLoadModeBeforeRefusingAnIncompleteRecord)
{
    // Records which parameter set LoadPreset selects, in call order, instead of selecting it.
    struct ModeWrapper : ::Talvesk::Test::MapParamWrapper
    {
        using MapParamWrapper::MapParamWrapper;
        void SelectStateParams() override { mModes += "state "; }
        void SelectPresetParams() override { mModes += "preset "; }
        std::string mModes;
    };
    struct Case
    {
        const char* mName;
        const char* mBank;
        bool mRestoring;
        bool mResult;
        const char* mModes;
    };
    // One missing text is enough for a refusal, whether it is the bank or the name. The selection
    // follows the restoring flag alone and is made for the refused rows too, so each row expects
    // exactly one mode.
    const Case cases[] = {
        {"Named", "", false, false, "preset "},
        {"", "Bank", true, false, "state "},
        {"Named", "Bank", true, true, "state "},
        {"Named", "Bank", false, true, "preset "},
    };
    for (const Case& c : cases)
    {
        ::Talvesk::Test::LogCapture log("preset error\n");
        // A fresh wrapper for each row, so that mModes starts empty.
        ModeWrapper wrapper(mManager);
        PresetData preset = Single(c.mName, kKelvane, "");
        // Replaces the "Bank" set by Single, which lets a row leave the pack empty.
        preset.mId.mPack = c.mBank;
        EXPECT_EQ(PresetLoader::LoadPreset(preset, 0, wrapper, c.mRestoring, false), c.mResult)
            << c.mName << "/" << c.mBank;
        EXPECT_EQ(wrapper.mModes, c.mModes) << c.mName << "/" << c.mBank;
        EXPECT_EQ(log.Matching("can not load a preset that has no bank nor preset name : ").size(),
                  c.mResult ? 0u : 1u)
            << c.mName << "/" << c.mBank;
    }

    // A request marked modified leaves the applied preset modified.
    mManager.SetModified(false);
    PresetLoadRequest request = Request(Write(Single("Marked", kKelvane, "")), 0, kKelvane);
    // The manager's flag was cleared just above, so the true checked below comes from this
    // request.
    request.mMarkModified = true;
    PresetData read;
    EXPECT_EQ(Load(request, read), 0);
    EXPECT_TRUE(mManager.IsModified());
}

// The preset's own instrument comes first, then those of the parts, joined with ", ". Instrument
// 105 yields an empty name, hence the separator at the end of the last expected text.
TEST(PresetLoaderNames, DescribeInstrumentsNamesEveryInstrument)
{
    PresetData preset;
    preset.mId.mInstrumentId = kKelvane;
    EXPECT_EQ(PresetLoader::DescribeInstruments(preset), "Kelvane");
    preset.mPartIds.resize(2);
    preset.mPartIds[0].mInstrumentId = kGeneration2;
    preset.mPartIds[1].mInstrumentId = 105;
    EXPECT_EQ(PresetLoader::DescribeInstruments(preset), "Kelvane, Duvessa, ");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::PresetLoaderTests
