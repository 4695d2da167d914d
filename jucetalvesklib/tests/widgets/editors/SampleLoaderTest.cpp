/*
 * Drives SampleLoader against a fake samples manager and checks how a file path travels from the
 * loader to the manager, the short-name parameter, the signals and the error popup. Loading goes
 * straight to the manager through LoadIntoSamplesManager, or first through the duration check in
 * LoadSampleFile. The manager reports back through listener calls, and the loader must drop its
 * pointer when the manager is deleted. The fake records each load as "path@parameter id", so an
 * entry such as "@7" stands for emptying parameter 7. Other tests build the loader from XML or
 * clear parameters by matching paths.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/editors/SampleLoader.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeMessagePopup.h"
#include "testsupport/widgets/FakeSamplesManager.h"
#include "testsupport/widgets/NotifyingControllerGenerator.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using LoaderStrings = std::vector<std::string>;

constexpr int32_t kSampleId = 7;
constexpr int32_t kShortNameId = 8;

using FakeSampleHost = ::Talvesk::Test::FakeSamplesManager;
using WrapperLib::ISamplesManager;

class SampleLoaderTest : public ::testing::Test
{
protected:
    // The short name is a data parameter of 16 bytes.
    SampleLoaderTest() { mGenerator.mDataSize = 16; }
    // The ids and titles run in parallel: the title at an index says which role the id at that
    // index plays. The signals are connected only once the constructor has succeeded, so a
    // constructor that throws leaves mSignals untouched.
    std::unique_ptr<SampleLoader> Make(ISamplesManager* inHost, const std::vector<int32_t>& inIds,
                                       const LoaderStrings& inTitles)
    {
        auto loader = std::make_unique<SampleLoader>("loader", inHost, &mGenerator, inIds, inTitles);
        mSignals = &mContext.AddReceiver("signals");
        for (const auto& [signal, slot] :
             std::vector<std::pair<std::string, std::string>>{{"SampleNameLoaded", "Str"},
                                                              {"SampleNameLoadedNoExt", "Str"},
                                                              {"SampleLoaded", "Void"}})
            EXPECT_TRUE(DeclarativeUI::SignalConnector(*loader, *mSignals).Connect(signal, slot)) << signal;
        return loader;
    }
    // Reads the parameter's bytes up to the first zero, or the full buffer if there is none. It
    // needs a loader built with kShortNameId, because the result of Find() is dereferenced
    // unchecked.
    std::string ShortName() const
    {
        const auto& data = mGenerator.Find(kShortNameId)->mData;
        return {data.begin(), std::find(data.begin(), data.end(), uint8_t{0})};
    }
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::NotifyingControllerGenerator mGenerator;
    ActionTest::Context mContext;
    ActionTest::Receiver* mSignals = nullptr;
};

TEST_F(SampleLoaderTest, AFileGoesToTheSamplesManagerAndItsNameIsAnnounced)
{
    FakeSampleHost host;
    auto loader = Make(&host, {kSampleId, kShortNameId}, {"sample-object", "sample-short-name"});
    EXPECT_EQ(host.Listeners().count(loader.get()), 1u);
    // The backslash must count as a folder separator on whichever platform the test runs, or the
    // announced name would be the full path.
    loader->LoadIntoSamplesManager("C:\\Samples\\Kick.wav");
    EXPECT_EQ(host.mCalls, (LoaderStrings{"C:\\Samples\\Kick.wav@7"}));
    EXPECT_EQ(mSignals->Take(), (LoaderStrings{"Str(Kick.wav)", "Str(Kick)", "Void()"}));
    EXPECT_EQ(ShortName(), "Kick");
    EXPECT_TRUE(loader->GetLastError().empty());

    // A refused file leaves the short name and sets the error.
    ::Talvesk::Test::LogCapture log("internal error\n");
    host.mCode = ISamplesManager::kPathTooLong;
    // The manager is still asked here, so this refused load counts among the recorded calls.
    loader->LoadIntoSamplesManager("/very/long/Snare.wav");
    EXPECT_EQ(ShortName(), "Kick");
    EXPECT_EQ(loader->GetLastError(), "Error");
    EXPECT_FALSE(log.Matching("[SAMPLE LOADER] Error loading sample: Path to sample file is too long").empty());
    // Deleting empties the parameter: code 9 is no error.
    mSignals->Take();
    // host.mCode still holds kPathTooLong from the step above, yet emptying must clear the earlier
    // error. The signals are still sent, with empty names.
    loader->LoadIntoSamplesManager({});
    EXPECT_EQ(host.mCalls.back(), "@7");
    EXPECT_TRUE(loader->GetLastError().empty());
    EXPECT_EQ(mSignals->Take(), (LoaderStrings{"Str()", "Str()", "Void()"}));

    // The manager's own news about the loader's sample.
    loader->OnSampleChanged(kSampleId, ISamplesManager::kSuccess, "/lib/Hat.aiff");
    EXPECT_EQ(ShortName(), "Hat");
    // News about another parameter id, here 12, must not touch this loader's short name.
    loader->OnSampleChanged(kSampleId + 5, ISamplesManager::kSuccess, "/lib/Other.wav");
    EXPECT_EQ(ShortName(), "Hat");

    // As the manager's destructor tells it: the loader is forgotten first.
    host.RemoveListener(loader.get());
    loader->OnSamplesManagerDeleted(host);
    EXPECT_EQ(loader->GetSamplesManager(), nullptr);
    loader->LoadIntoSamplesManager("/lib/Late.wav");
    // The three calls are Kick, the refused Snare and the deletion. OnSampleChanged adds none,
    // because it only takes over what the manager already did, and the late load is ignored
    // without a manager.
    EXPECT_EQ(host.mCalls.size(), 3u);
}

TEST_F(SampleLoaderTest, ConstructionNeedsAManagerAndASampleParameter)
{
    try
    {
        Make(nullptr, {kSampleId}, {"sample-object"});
        ADD_FAILURE() << "no error without a manager";
    }
    catch (const CException& inError)
    {
        // Position 0 requires the message to start with this text, not merely to contain it.
        EXPECT_EQ(std::string(inError.what()).find("[SAMPLE LOADER] Unable to find samples manager"), 0u)
            << inError.what();
    }
    FakeSampleHost host;
    EXPECT_THROW(Make(&host, {kShortNameId}, {"sample-short-name"}), CException);
    // A constructor that throws never reaches its destructor, so a loader registered before the
    // check would stay in the manager as a dangling listener.
    EXPECT_TRUE(host.Listeners().empty());
}

// Each case builds the element with a fresh rig, where parameter "Sample" has id 1 and "Short" has
// id 2. The element's own param attribute must end up as the sample object, and a nested
// multiple_params entry adds the short name by its title. The case without show-message-popup also
// pins the default, which is to show the popup.
TEST_F(SampleLoaderTest, TheElementPutsItsParameterFirstAndReadsItsAttributes)
{
    RegisterWidgets();
    FakeSampleHost host;
    struct Case
    {
        std::string mXml;
        std::string mError;
    };
    const Case cases[] = {
        {"<sampleloader title=\"L\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" param=\"Sample\" max-duration=\"2000\" "
         "min-duration=\"500\" show-message-popup=\"0\"/>",
         ""},
        {"<sampleloader title=\"L\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" param=\"Sample\">"
         "<multiple_params param=\"Short\" title=\"sample-short-name\"/></sampleloader>",
         ""},
        {"<sampleloader title=\"L\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" param=\"Sample\" max-duration=\"-3\"/>",
         "max-duration must be an unsigned number of milliseconds"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mXml);
        DeclarativeUI::UIBuilderRig rig;
        rig.mGenerator.mParams[1] = {"Sample", {}, 0, 0.0f, std::vector<uint8_t>(8, 0)};
        rig.mGenerator.mParams[2] = {"Short", {}, 0, 0.0f, std::vector<uint8_t>(8, 0)};
        // The host is declared outside the loop and so outlives the rig of each case, together
        // with the loader built in it.
        rig.mBuilder->SetSamplesManager(&host);
        ::Talvesk::Test::FakeMessagePopup popup;
        rig.mBuilder->GetShared().mComponents["MessagePopup"] = &popup;
        const bool built = rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(c.mXml)));
        if (!c.mError.empty())
        {
            EXPECT_FALSE(built);
            EXPECT_THAT(rig.ErrorMessage(), ::testing::HasSubstr(c.mError));
        }
        else
        {
            ASSERT_TRUE(built) << rig.ErrorMessage();
            auto* loader = dynamic_cast<SampleLoader*>(rig.Find("L"));
            ASSERT_NE(loader, nullptr);
            EXPECT_EQ(loader->GetSamplesManager(), &host);
            EXPECT_EQ(loader->mIds.at(SampleLoader::kSampleObject), 1);
            // The two cases that build are told apart by their XML: one sets the limits, the other
            // the short name.
            if (c.mXml.find("max-duration") != std::string::npos)
            {
                EXPECT_EQ(loader->GetMaxDurationMs(), 2000u);
                EXPECT_EQ(loader->GetMinDurationMs(), 500u);
                EXPECT_FALSE(loader->ShowsMessagePopup());
            }
            else
            {
                EXPECT_EQ(loader->mIds.at(SampleLoader::kShortName), 2);
                EXPECT_TRUE(loader->ShowsMessagePopup());
            }
        }
    }
    // Without a registered manager the element cannot be built.
    DeclarativeUI::UIBuilderRig rig;
    // The parameter exists here, so the missing manager is the one thing left to stop the build.
    rig.mGenerator.mParams[1] = {"Sample", {}, 0, 0.0f, {}};
    EXPECT_FALSE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<sampleloader title=\"L\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" param=\"Sample\"/>"))));
    EXPECT_THAT(rig.ErrorMessage(), ::testing::HasSubstr("[SAMPLE LOADER] Unable to find samples manager"));
}
void WriteSound(const std::string& inPath, int32_t inRate, int64_t inFrames)
{
    SF_INFO info{};
    info.samplerate = inRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(inPath.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    const std::vector<float> silence(static_cast<size_t>(inFrames), 0.0f);
    sf_writef_float(file, silence.data(), inFrames);
    // Closing completes the file, so it has to happen before a loader opens it.
    sf_close(file);
}

// Checks the duration limits in milliseconds, both ends included: 4000 frames at 8000 Hz are
// exactly 500 ms and pass a minimum of 500. A file that fails the check must not reach the manager
// and must raise one popup. In the text the minimum keeps its fraction (1250 gives "1.25"), while
// the maximum is cut to whole seconds (10999 gives "10").
TEST_F(SampleLoaderTest, TheDurationCheckRefusesFilesWithTheirReason)
{
    ::Talvesk::Test::TempDir dir("kv-sample-loader");
    const auto path = [&dir](const std::string& inName) { return (dir.Path() / inName).string(); };
    // 8000 frames a second.
    WriteSound(path("0.3s.wav"), 8000, 2400);
    WriteSound(path("0.5s.wav"), 8000, 4000);
    WriteSound(path("1s.wav"), 8000, 8000);
    WriteSound(path("10s.wav"), 8000, 80000);
    WriteSound(path("12s.wav"), 8000, 96000);
    WriteSound(path("10.0001s.wav"), 10000, 100001);
    std::ofstream(path("text.wav")) << "no sound here";
    SndfileBinding huge({BuildPaths::kFakeSndfileHuge});
    struct Case
    {
        std::string mFile;
        uint64_t mMin;
        uint64_t mMax;
        bool mHuge;
        // Empty when the file loads.
        std::string mPopup;
    };
    const std::string opening = "An error happened while opening the sample. ";
    // In the last case the duration overflows, and that counts as too long even without a
    // configured maximum. The limit shown is then UINT64_MAX / 1000 = 18446744073709551 whole
    // seconds.
    const Case cases[] = {
        {"0.3s.wav", 500, 10000, false, "Sample is shorter than 0.5 seconds "},
        {"0.5s.wav", 500, 10000, false, ""},
        {"1s.wav", 2000, UINT64_MAX, false, "Sample is shorter than 2 seconds "},
        {"1s.wav", 1250, UINT64_MAX, false, "Sample is shorter than 1.25 seconds "},
        {"1s.wav", 0, UINT64_MAX, false, ""},
        {"10s.wav", 0, 10000, false, ""},
        {"12s.wav", 0, 10000, false, "Sample is longer than 10 seconds "},
        // 10000.1 ms rounds down to the maximum.
        {"10.0001s.wav", 0, 10000, false, ""},
        {"12s.wav", 0, 10999, false, "Sample is longer than 10 seconds "},
        {"missing.wav", 0, UINT64_MAX, false, opening + "not a readable regular file"},
        {"", 0, UINT64_MAX, false, opening},
        // 2^62 frames: x 1000 does not fit in 64 bits.
        {"1s.wav", 0, UINT64_MAX, true, "Sample is longer than 18446744073709551 seconds "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mFile + " " + std::to_string(c.mMin) + ".." + std::to_string(c.mMax));
        FakeSampleHost host;
        ::Talvesk::Test::FakeMessagePopup popup;
        // The oversized case calls the constructor directly, because Make() has no way to pass
        // another library binding. No signals are connected there, and none are checked in this
        // test.
        auto loader = c.mHuge ? std::make_unique<SampleLoader>("loader", &host, &mGenerator,
                                                               std::vector<int32_t>{kSampleId},
                                                               LoaderStrings{"sample-object"}, huge)
                              : Make(&host, {kSampleId}, {"sample-object"});
        rapidxml::xml_document<char> doc;
        // Kept in a named, writable string because rapidxml parses in place and its nodes point
        // into this buffer. Leaving max-duration out for UINT64_MAX also tests the default of no
        // upper limit.
        std::string xml = "<sampleloader min-duration=\"" + std::to_string(c.mMin) + "\"" +
                          (c.mMax == UINT64_MAX ? std::string() : " max-duration=\"" + std::to_string(c.mMax) + "\"") +
                          "/>";
        doc.parse<0>(xml.data());
        DeclarativeUI::UIBuilderRig rig;
        // The popup must be registered before InitAfterAllGUILoaded, which is where the loader
        // picks it up from the shared components.
        rig.mBuilder->GetShared().mComponents["MessagePopup"] = &popup;
        loader->ReadLoaderAttributes(*doc.first_node(), rig.mBuilder->GetShared());
        loader->InitAfterAllGUILoaded(rig.mBuilder->GetShared());
        const std::string file = c.mFile.empty() ? std::string() : path(c.mFile);
        const bool loaded = loader->LoadSampleFile(file);
        EXPECT_EQ(loaded, c.mPopup.empty());
        // An accepted file is handed on once, with its full path; a refused one leaves the
        // manager's record empty.
        EXPECT_EQ(host.mCalls, c.mPopup.empty() ? LoaderStrings{file + "@7"} : LoaderStrings{});
        EXPECT_EQ(popup.mShowCount, c.mPopup.empty() ? 0 : 1);
        if (!c.mPopup.empty())
        {
            EXPECT_EQ(popup.mType, Widgets::IMessagePopup::kError);
            EXPECT_EQ(popup.mTitle, "Error");
            EXPECT_TRUE(popup.mMessageVisible);
            // Compares the beginning only, because a reason may follow the expected text, as in
            // the case with an empty path.
            EXPECT_EQ(popup.mMessage.substr(0, c.mPopup.size()), c.mPopup);
        }
    }
    // The library's own reason for a file it refuses, after the fixed text.
    FakeSampleHost host;
    ::Talvesk::Test::FakeMessagePopup popup;
    auto loader = Make(&host, {kSampleId}, {"sample-object"});
    DeclarativeUI::UIBuilderRig rig;
    rig.mBuilder->GetShared().mComponents["MessagePopup"] = &popup;
    loader->InitAfterAllGUILoaded(rig.mBuilder->GetShared());
    EXPECT_FALSE(loader->LoadSampleFile(path("text.wav")));
    // The library's wording is not fixed here. The message must begin with the opening text and
    // carry something after it.
    EXPECT_GT(popup.mMessage.size(), opening.size());
    EXPECT_EQ(popup.mMessage.rfind(opening, 0), 0u);
    // A manager error makes the check fail after the file was handed on.
    host.mCode = ISamplesManager::kPathTooLong;
    EXPECT_FALSE(loader->LoadSampleFile(path("1s.wav")));
    // The one call is for 1s.wav. text.wav was stopped by the check before the manager was asked.
    EXPECT_EQ(host.mCalls.size(), 1u);
}

// ClearIfMatch looks at the loader's own parameter 7, or with mAny at every id in mSampleParamIds.
// With mFolders it compares the stored file's folder instead of its full path. A match is
// containment in either direction, and clearing shows up as a load of an empty path.
TEST_F(SampleLoaderTest, TheClearingSlotsEmptyTheParametersWhosePathsMatch)
{
    FakeSampleHost host;
    host.mSampleParamIds = {7, 20, 21, 22};
    auto loader = Make(&host, {kSampleId}, {"sample-object"});
    struct Case
    {
        bool mAny;
        bool mFolders;
        std::string mGiven;
        std::vector<uint32_t> mCleared;
    };
    // Parameter 22 holds "Loose.wav", which has no folder. Its folder text is empty and would be
    // found in any given path, so it must stay out of each folder result. For
    // "/lib/Snares/Deep/Low" both stored folders "/lib/Snares" and "/lib/Snares/Deep" are
    // contained in the given text, hence 20 and 21.
    const Case cases[] = {
        {false, false, "/lib/Kicks/Kick.wav", {7}},
        {false, false, "/lib/Kicks/Other.wav", {}},
        // Either text may contain the other.
        {false, false, "Kick.wav", {7}},
        {false, true, "/lib/Kicks", {7}},
        {true, false, "/lib/Snares/Snare.wav", {20}},
        // Backslashes compare as slashes; the given text contains the folder "/lib/Snares".
        {true, true, "C:\\lib\\Snares\\Snare.wav", {20}},
        {true, true, "/lib/Snares", {20, 21}},
        // A given folder that contains the stored folder's text, and the reverse.
        {true, true, "/lib", {7, 20, 21}},
        {true, true, "/lib/Snares/Deep/Low", {20, 21}},
        // An empty text would be in every path: it matches nothing.
        {true, true, "", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mGiven);
        // Refilled for each case so that a parameter cleared by one case is present again in the
        // next.
        host.mStored = {{7, "/lib/Kicks/Kick.wav"}, {20, "/lib/Snares/Snare.wav"},
                        {21, "/lib/Snares/Deep/Rim.wav"}, {22, "Loose.wav"}};
        host.mCalls.clear();
        loader->ClearIfMatch(c.mGiven, c.mAny, c.mFolders);
        LoaderStrings expected;
        for (const uint32_t id : c.mCleared)
            expected.push_back("@" + std::to_string(id));
        EXPECT_EQ(host.mCalls, expected);
    }
}

// The constructor alone does not resolve a stored path; UpdateAfterChildrenLoading does, and a
// failing load code then shows as the loader's error.
TEST_F(SampleLoaderTest, TheSampleStoredAtBuildTimeIsResolvedAndADeletedManagerIsForgotten)
{
    // Held by pointer so that the test can destroy the manager while the loader is still alive.
    auto host = std::make_unique<FakeSampleHost>();
    host->mStored[kSampleId] = "/lib/Stored.wav";
    host->mLoadCode = 6;
    auto loader = Make(host.get(), {kSampleId}, {"sample-object"});
    loader->UpdateAfterChildrenLoading();
    EXPECT_EQ(host->mLoaded, LoaderStrings{"/lib/Stored.wav"});
    EXPECT_EQ(loader->GetLastError(), "Error");
    // The manager goes first: the loader hears it and ignores loads from then on.
    host.reset();
    // The pointer is cleared by the manager's own destruction, with no explicit call to the
    // loader. After that both ways of loading must do nothing, and LoadSampleFile reports false.
    EXPECT_EQ(loader->GetSamplesManager(), nullptr);
    loader->LoadIntoSamplesManager("/lib/Late.wav");
    EXPECT_FALSE(loader->LoadSampleFile("/lib/Late.wav"));
    // Another manager takes its place.
    FakeSampleHost other;
    // Replacing must also register the loader with the new manager, or it would miss later news,
    // including that manager's deletion.
    loader->SamplesManagerReplaced(other);
    loader->LoadIntoSamplesManager("/lib/New.wav");
    EXPECT_EQ(other.mCalls, LoaderStrings{"/lib/New.wav@7"});
    EXPECT_EQ(other.Listeners().count(loader.get()), 1u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
