#pragma once
// One preset of the factory library played by the built bundle through its VST3 entry, as a
// host drives it: parameters set by their description names, controllers and notes sent as
// MIDI, and the stereo output kept so that a test can measure any stretch of it. The data root
// is a fresh folder and the engine's noise is seeded, so a result never depends on the clock.
#include "kelvane/tests/factory/FactoryPresetSupport.h"

#include "basictools/platform/Platform.h"
#include "testsupport/src/TempDir.h"

#include <span>

namespace Talvesk::Kelvane::FactoryTest
{
class HostRenderRig
{
public:
    explicit HostRenderRig(double inRate = 48000.0) : mRate(inRate)
    {
        mSession = mBundle.NewSession(inRate);
    }

    bool IsReady() const { return mSession != nullptr; }
    Vst3Host::CHostSession& Session() { return *mSession; }
    double Rate() const { return mRate; }

    // Loads "<bank>/<name>" of the compiled factory library as a host restores a state.
    bool Load(const std::string& inPreset)
    {
        return LoadPreset(*mSession, ReadBytes(ProductFolder() / "Factory" / inPreset));
    }

    // The host id of a parameter by its description name (a test failure when it has none).
    static uint32_t HostId(const std::string& inName)
    {
        static const std::map<std::string, uint32_t> ids =
            ::Talvesk::Test::HostIdsByDescriptionName(BuildPaths::kKelvaneBundle);
        const auto found = ids.find(inName);
        if (found == ids.end())
        {
            ADD_FAILURE() << "no host parameter " << inName;
            return 0;
        }
        return found->second;
    }

    // A host's edit of a normalised value, for the next block.
    void Set(const std::string& inName, double inValue)
    {
        mSession->SetParameter(HostId(inName), inValue);
    }

    void Midi(uint8_t inStatus, uint8_t inData1, uint8_t inData2)
    {
        EXPECT_TRUE(mSession->QueueMidi(0, inStatus, inData1, inData2))
            << "message " << static_cast<int>(inStatus);
    }

    // Renders whole blocks for at least inSeconds.
    void Run(double inSeconds)
    {
        constexpr int32_t block = BundleInstance::kBlock;
        std::vector<float> left(block), right(block);
        const size_t until = mLeft.size() + static_cast<size_t>(inSeconds * mRate);
        while (mLeft.size() < until)
        {
            ASSERT_TRUE(mSession->Process(block, left.data(), right.data()));
            mLeft.insert(mLeft.end(), left.begin(), left.end());
            mRight.insert(mRight.end(), right.begin(), right.end());
        }
    }

    size_t Frames() const { return mLeft.size(); }
    size_t FramesIn(double inSeconds) const { return static_cast<size_t>(inSeconds * mRate); }
    std::span<const float> Left(size_t inFrom, size_t inCount) const
    {
        return std::span<const float>(mLeft).subspan(inFrom, inCount);
    }
    std::span<const float> Right(size_t inFrom, size_t inCount) const
    {
        return std::span<const float>(mRight).subspan(inFrom, inCount);
    }

private:
    ::Talvesk::Test::TempDir mData{"kv-host-render"};
    Platform::ScopedEnvironmentVariable mProgramData{"TALVESK_PROGRAMDATA", mData.Path().string()};
    Platform::ScopedEnvironmentVariable mSeed{"TALVESK_ENGINE_SEED", std::string("1")};
    double mRate;
    BundleInstance mBundle;
    std::unique_ptr<Vst3Host::CHostSession> mSession;
    std::vector<float> mLeft;
    std::vector<float> mRight;
};
} // namespace Talvesk::Kelvane::FactoryTest
