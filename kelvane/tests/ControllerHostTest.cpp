// The built bundle in a host: loaded, initialised, its parameters listed and automated, notes
// played, its state saved and restored, terminated. The data root is a temporary folder whose
// shared folder holds the engine library, as an installed system's does.
#include "testsupport/src/TempDir.h"
#include "tools/vst3host/HostModule.h"
#include "tools/vst3host/HostSession.h"

#include "basictools/platform/Platform.h"
#include "testsupport/BuildPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace Talvesk::Kelvane
{
namespace
{
const Steinberg::TUID kInstrumentCid = {'d', 'b', 'n', 'G', 'X', 'O', 'T', 'E',
                                        'K', 'L', 'V', '3', 'P', 'r', 'o', 'c'};

class ControllerHostTest : public ::testing::Test
{
protected:
    ControllerHostTest() : mEnvironment("TALVESK_PROGRAMDATA", mData.Path().string())
    {
        const auto shared = mData.Path() / "Talvesk" / "Shared" / "x64";
        std::filesystem::create_directories(shared);
        std::filesystem::create_symlink(
            std::filesystem::canonical(std::string(BuildPaths::kKelvaneBundle) +
                                       "/../../processorsdk/libkelvaneProcessor.so"),
            shared / "libkelvaneProcessor.so");
    }

    void SetUp() override
    {
        std::string error;
        mModule = Vst3Host::CHostModule::Load(BuildPaths::kKelvaneBundle, error);
        ASSERT_TRUE(mModule) << error;
        mSession = Vst3Host::CHostSession::Create(*mModule, Vst3Host::CidToHex(kInstrumentCid),
                                                  error);
        ASSERT_TRUE(mSession) << error;
    }
    void TearDown() override
    {
        mSession.reset();
        mModule.reset();
    }

    // Peak of both channels over inBlocks blocks of 256 frames.
    float RenderPeak(int inBlocks)
    {
        std::vector<float> left(256);
        std::vector<float> right(256);
        float peak = 0.f;
        for (int block = 0; block < inBlocks; ++block)
        {
            EXPECT_TRUE(mSession->Process(256, left.data(), right.data()));
            for (size_t i = 0; i < left.size(); ++i)
            {
                EXPECT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i]));
                peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
            }
        }
        return peak;
    }

    ::Talvesk::Test::TempDir mData{"kv-controller-host"};
    Platform::ScopedEnvironmentVariable mEnvironment;
    std::unique_ptr<Vst3Host::CHostModule> mModule;
    std::unique_ptr<Vst3Host::CHostSession> mSession;
};
} // namespace

TEST_F(ControllerHostTest, ListsAutomatesPlaysAndKeepsItsState)
{
    // The description's host parameters, the first being the oscillator's base frequency.
    const auto& parameters = mSession->Parameters();
    ASSERT_GT(parameters.size(), 1000u);
    EXPECT_EQ(parameters[0].mId, 0u);
    EXPECT_EQ(parameters[0].mTitle, "Osc Base Frequency");
    EXPECT_EQ(parameters[0].mUnits, "Hz");
    EXPECT_NEAR(parameters[0].mDefault, 0.0125, 1e-6);

    // Automation reaches the controller's value.
    mSession->SetParameter(0, 0.5);
    EXPECT_NEAR(mSession->ParameterValue(0), 0.5, 1e-6);

    std::string error;
    ASSERT_TRUE(mSession->Start(48000.0, 256, false, error)) << error;
    // Silence without notes, and nothing but finite samples with one.
    EXPECT_LT(RenderPeak(20), 1e-6f);
    ASSERT_TRUE(mSession->QueueMidi(0, 0x90, 60, 100));
    RenderPeak(40);
    ASSERT_TRUE(mSession->QueueMidi(0, 0x80, 60, 0));
    RenderPeak(40);

    std::string state;
    ASSERT_TRUE(mSession->GetState(state, error)) << error;
    EXPECT_FALSE(state.empty());
    mSession->SetParameter(0, 0.25);
    ASSERT_TRUE(mSession->SetState(state, error)) << error;
    EXPECT_NEAR(mSession->ParameterValue(0), 0.5, 1e-6);
    mSession->Stop();
}
} // namespace Talvesk::Kelvane
