#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/editors/SampleLoader.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "jucetalvesklib/tests/widgets/editors/FakeSampleLoaderHost.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/NotifyingControllerGenerator.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using LoaderStrings = std::vector<std::string>;

constexpr int32_t kSampleId = 7;
constexpr int32_t kShortNameId = 8;

using FakeSampleHost = ::Talvesk::Test::FakeSampleLoaderHost;

class SampleLoaderTest : public ::testing::Test
{
protected:
    // The short name is a data parameter of 16 bytes.
    SampleLoaderTest() { mGenerator.mDataSize = 16; }
    std::unique_ptr<SampleLoader> Make(ISampleLoaderHost* inHost, const std::vector<int32_t>& inIds,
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
    EXPECT_EQ(host.mListeners.count(loader.get()), 1u);
    loader->LoadIntoSamplesManager("C:\\Samples\\Kick.wav");
    EXPECT_EQ(host.mCalls, (LoaderStrings{"C:\\Samples\\Kick.wav@7"}));
    EXPECT_EQ(mSignals->Take(), (LoaderStrings{"Str(Kick.wav)", "Str(Kick)", "Void()"}));
    EXPECT_EQ(ShortName(), "Kick");
    EXPECT_TRUE(loader->GetLastError().empty());

    // A refused file leaves the short name and sets the error.
    ::Talvesk::Test::LogCapture log("internal error\n");
    host.mCode = ISampleLoaderHost::kPathTooLong;
    loader->LoadIntoSamplesManager("/very/long/Snare.wav");
    EXPECT_EQ(ShortName(), "Kick");
    EXPECT_EQ(loader->GetLastError(), "Error");
    EXPECT_FALSE(log.Matching("[SAMPLE LOADER] Error loading sample: ").empty());
    // Deleting empties the parameter: code 9 is no error.
    mSignals->Take();
    loader->LoadIntoSamplesManager({});
    EXPECT_EQ(host.mCalls.back(), "@7");
    EXPECT_TRUE(loader->GetLastError().empty());
    EXPECT_EQ(mSignals->Take(), (LoaderStrings{"Str()", "Str()", "Void()"}));

    // The manager's own news about the loader's sample.
    loader->OnSampleChanged(kSampleId, ISampleLoaderHost::kSuccess, "/lib/Hat.aiff");
    EXPECT_EQ(ShortName(), "Hat");
    loader->OnSampleChanged(kSampleId + 5, ISampleLoaderHost::kSuccess, "/lib/Other.wav");
    EXPECT_EQ(ShortName(), "Hat");

    loader->OnSamplesManagerDeleted(host);
    EXPECT_EQ(loader->GetSamplesManager(), nullptr);
    loader->LoadIntoSamplesManager("/lib/Late.wav");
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
        EXPECT_EQ(std::string(inError.what()).find("[SAMPLE LOADER] Unable to find samples manager"), 0u)
            << inError.what();
    }
    FakeSampleHost host;
    EXPECT_THROW(Make(&host, {kShortNameId}, {"sample-short-name"}), CException);
    EXPECT_TRUE(host.mListeners.empty());
}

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
        SampleLoader::SetSamplesManagerFor(rig.mBuilder.get(), &host);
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
        SampleLoader::SetSamplesManagerFor(rig.mBuilder.get(), nullptr);
    }
    // Without a registered manager the element cannot be built.
    DeclarativeUI::UIBuilderRig rig;
    rig.mGenerator.mParams[1] = {"Sample", {}, 0, 0.0f, {}};
    EXPECT_FALSE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        "<sampleloader title=\"L\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" param=\"Sample\"/>"))));
    EXPECT_THAT(rig.ErrorMessage(), ::testing::HasSubstr("[SAMPLE LOADER] Unable to find samples manager"));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
