// The first load of a fresh install, with no state from the host: initialize applies the
// stereo init preset from the factory library, so a chord sounds at once through the VST3 and
// the VST2 entries and falls silent after its release. Without the library the plug-in still
// loads, stays silent and reports the missing default once.
#include "basictools/platform/Platform.h"
#include "kelvane/tests/factory/FactoryPresetSupport.h"
#include "kelvane/tests/factory/InstalledCopy.h"

#include "testsupport/BuildPaths.h"
#include "tools/vst2host/Vst2Render.h"

namespace Talvesk::Kelvane::FactoryTest
{
namespace
{
namespace KvTest = ::Talvesk::Test;

constexpr double kRate = 48000.0;

void ExpectChordThenSilence(std::span<const float> inHeld, std::span<const float> inAfter)
{
    EXPECT_TRUE(KvTest::AllFinite(inHeld));
    EXPECT_GT(KvTest::ToDb(KvTest::Rms(inHeld)), -40.0);
    EXPECT_LT(KvTest::ToDb(KvTest::Peak(inHeld)), -1.0);
    EXPECT_LT(KvTest::ToDb(KvTest::Peak(inAfter)), -80.0);
}

TEST(StartupDefault, Vst3EntryPlaysTheInitPresetWithNoState)
{
    // The voices' start phases are drawn from the clock otherwise, and the chord's peak with
    // them.
    Platform::ScopedEnvironmentVariable seed{"TALVESK_ENGINE_SEED", std::string("1")};
    InstalledCopy install;
    BundleInstance bundle(install.Bundle().string());
    {
        auto session = bundle.NewSession(kRate);
        ASSERT_TRUE(session);
        // Master tune centred and 16 voices: the init preset's values, not the engine's.
        const auto hostIds = KvTest::HostIdsByDescriptionName(BuildPaths::kKelvaneBundle);
        ASSERT_TRUE(hostIds.contains("MasterTuneFactor") && hostIds.contains("PlayMode"));
        EXPECT_NEAR(session->ParameterValue(hostIds.at("MasterTuneFactor")), 0.5, 1e-6);
        EXPECT_NEAR(session->ParameterValue(hostIds.at("PlayMode")), 1.0, 1e-6);
        const NoteRender r = PlayNotes(*session, kRate, {48, 55, 60, 64}, 1.0, 4.0);
        const std::span<const float> left(r.mLeft);
        // The init preset's four-note chord sits about 12 dB below full scale.
        EXPECT_NEAR(KvTest::ToDb(KvTest::Peak(left.first(r.mNoteOffFrame))), -12.0, 4.0);
        ExpectChordThenSilence(left.first(r.mNoteOffFrame),
                               left.last(static_cast<size_t>(kRate) / 2));
        EXPECT_TRUE(r.mFellSilent);
    }
    const auto found = install.LogLinesWith("[InitDefaultPreset] Bank: Preset:");
    ASSERT_FALSE(found.empty());
    EXPECT_NE(found.front().find("Kelvane V/Factory/Stereo/Init"), std::string::npos)
        << found.front();
    EXPECT_TRUE(install.LogLinesWith("Load default preset failed").empty());
}

TEST(StartupDefault, Vst2EntryPlaysTheInitPresetWithNoState)
{
    Platform::ScopedEnvironmentVariable seed{"TALVESK_ENGINE_SEED", std::string("1")};
    InstalledCopy install;
    Render::RenderJob job;
    job.rate = kRate;
    job.notes = {
        {48, 0.0, 1.0, 100}, {55, 0.0, 1.0, 100}, {60, 0.0, 1.0, 100}, {64, 0.0, 1.0, 100}};
    job.notesGiven = true;
    job.seconds = 3.0;
    const Vst2Host::Vst2RenderResult result =
        Vst2Host::RenderThroughVst2(install.Bundle().string(), job);
    const std::span<const float> left(result.mAudio.left);
    ExpectChordThenSilence(left.subspan(2048, static_cast<size_t>(kRate) - 4096),
                           left.last(static_cast<size_t>(kRate) / 2));
    EXPECT_FALSE(install.LogLinesWith("Kelvane V/Factory/Stereo/Init").empty());
}

TEST(StartupDefault, WithoutTheLibraryTheInstanceLoadsSilentAndSaysSoOnce)
{
    InstalledCopy install;
    std::filesystem::remove_all(install.DataRoot() / "Presets");
    BundleInstance bundle(install.Bundle().string());
    {
        auto session = bundle.NewSession(kRate);
        ASSERT_TRUE(session);
        const NoteRender r = PlayNotes(*session, kRate, {48, 55, 60, 64}, 0.5, 1.0);
        EXPECT_TRUE(KvTest::AllFinite(r.mLeft));
    }
    EXPECT_EQ(install.LogLinesWith("Load default preset failed - init preset path empty").size(),
              1u);
    // The presets root was made again in the data root, never inside the bundle.
    EXPECT_TRUE(std::filesystem::is_directory(install.DataRoot() / "Presets"));
    EXPECT_FALSE(std::filesystem::exists(install.Bundle() / "Contents" / "preset"));
}
} // namespace
} // namespace Talvesk::Kelvane::FactoryTest
