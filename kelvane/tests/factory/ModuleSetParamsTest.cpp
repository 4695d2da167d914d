// The parameters the effect modules set themselves (their configuration switches and gain
// stagings, and the settings a module hands down to its parts) are no host parameters: a host
// neither lists nor automates them, a saved state holds none of them, and a host that still
// writes the ids they had before puts nothing on the output. Through the built bundle's VST3
// entry.
#include "kelvane/tests/factory/HostRenderRig.h"

#include <numeric>
#include <regex>

namespace Talvesk::Kelvane::FactoryTest
{
namespace
{
namespace KvTest = ::Talvesk::Test;

// Names of parameters the effect modules set themselves.
const std::regex kModuleSet(
    "FX[123]_\\w+_e?Conf[A-Za-z]+|__FX_InGainCompensated|FX[123]_Distortion___InGainCompensated|"
    "FX[123]_MultibandCompressor_Compressor(Low|Mid|High)_(BelowEnabled|StereoMode|RMS|"
    "KneeWidth|Time|Amount|Attack|Release)|FX[123]_OctaverDelay_PitchShiftDelay[12]_\\w+");

TEST(ModuleSetParams, AreNeitherListedNorAutomatedNorSaved)
{
    HostRenderRig rig;
    ASSERT_TRUE(rig.IsReady());
    ASSERT_TRUE(rig.Load("Stereo/Init"));
    size_t automatable = 0;
    for (const Vst3Host::ParameterDescription& p : rig.Session().Parameters())
    {
        automatable += (p.mFlags & 1) != 0 ? 1 : 0;
        // Titles as the module's configuration read before.
        for (const char* word : {"Conf ", "Compute Gain", "Gain Staging"})
            EXPECT_EQ(p.mTitle.find(word), std::string::npos) << p.mTitle;
    }
    // The 2373 settings and the 4 macros.
    EXPECT_EQ(automatable, 2377u);
    for (const auto& [name, id] :
         ::Talvesk::Test::HostIdsByDescriptionName(BuildPaths::kKelvaneBundle))
        EXPECT_FALSE(std::regex_match(name, kModuleSet)) << name << " is host parameter " << id;

    std::string state, error;
    ASSERT_TRUE(rig.Session().GetState(state, error)) << error;
    const JuceTalveskLib::PresetData saved = ReadRecord(state);
    size_t kept = 0;
    for (const auto& [name, value] : saved.mParamValues)
    {
        EXPECT_FALSE(std::regex_match(name, kModuleSet)) << name << " saved";
        ++kept;
    }
    // The state still holds the sound's settings.
    EXPECT_GT(kept, 2000u);
    for (const char* name : {"FX1_MultibandCompressor_Amount", "FX2_Compressor_Threshold",
                             "FX3_Reverb_Decay", "KelvaneVCF_Freq"})
        EXPECT_TRUE(saved.mParamValues.contains(name)) << name;
}

// The ids the compressors' "only compute the gain" switches had in earlier builds (those of the
// three compressors, then the three bands of each multiband compressor, slot by slot): a host
// with old automation writes 1 to them while the multiband compressor plays silence.
TEST(ModuleSetParams, WritingTheirFormerHostIdsPutsNoDcOnTheOutput)
{
    HostRenderRig rig;
    ASSERT_TRUE(rig.IsReady());
    ASSERT_TRUE(rig.Load("Stereo/Init"));
    rig.Set("FX_Enable", 1.0);
    for (const char* slot : {"FX1", "FX2", "FX3"})
        rig.Set(std::string(slot) + "_ModuleType", 10.0 / 16.0);
    rig.Run(0.2);
    for (uint32_t id :
         {420u, 448u, 472u, 496u, 925u, 953u, 977u, 1001u, 1430u, 1458u, 1482u, 1506u})
        rig.Session().SetParameter(id, 1.0);
    const auto expectSilence = [&rig](size_t inStart, const char* inWhen)
    {
        for (const auto& channel : {rig.Left(inStart, rig.Frames() - inStart),
                                    rig.Right(inStart, rig.Frames() - inStart)})
        {
            const double mean = std::accumulate(channel.begin(), channel.end(), 0.0) /
                                static_cast<double>(channel.size());
            EXPECT_LT(KvTest::ToDb(std::abs(mean)), -90.0) << "DC " << inWhen;
            EXPECT_LT(KvTest::ToDb(KvTest::Peak(channel)), -90.0) << "output " << inWhen;
        }
    };
    size_t start = rig.Frames();
    rig.Run(1.0);
    expectSilence(start, "after the host wrote the former ids");

    // A state saved by an earlier build that holds the switches on: restored, they stay the
    // modules' own.
    std::string state, error;
    ASSERT_TRUE(rig.Session().GetState(state, error)) << error;
    JuceTalveskLib::PresetData old = ReadRecord(state);
    for (const char* slot : {"FX1", "FX2", "FX3"})
        for (const char* band : {"Low", "Mid", "High"})
            old.mParamValues[std::string(slot) + "_MultibandCompressor_Compressor" + band +
                             "_ConfOnlyComputeGain"] = 1.f;
    ASSERT_TRUE(LoadPreset(rig.Session(), JuceTalveskLib::WritePresetArchive(old)));
    start = rig.Frames();
    rig.Run(1.0);
    expectSilence(start, "after an old state was restored");
}
} // namespace
} // namespace Talvesk::Kelvane::FactoryTest
