// The distortion effect through the built bundle's VST3 entry: chosen on the init preset, each of
// its engines (the overdrive, the waveshaper, the wavefolder and a multi-distortion algorithm)
// carries no DC while a note is held, at gentle to full drive and from the lowest output gain up
// to where the note nears full scale, and sounds at every one of them (the overdrive too at
// -24 dB, the output's minimum). The two factory presets built on it make their stage heard:
// more of their sound above 1.5 kHz than the same notes with the effect section off.
#include "kelvane/tests/factory/HostRenderRig.h"

#include <numeric>

namespace Talvesk::Kelvane::FactoryTest
{
namespace
{
namespace KvTest = ::Talvesk::Test;

constexpr double kDistRate = 48000.0;

double DistMean(std::span<const float> inSignal)
{
    return std::accumulate(inSignal.begin(), inSignal.end(), 0.0,
                           [](double inSum, float inX)
                           { return inSum + static_cast<double>(inX); }) /
           static_cast<double>(inSignal.size());
}

struct DistCase
{
    int mType; // the distortion's type number: 0 overdrive, 3 waveshaper, 9 wavefolder, 1 multi
    const char* mName;
};

class DistortionOnTheInitPreset : public ::testing::TestWithParam<DistCase>
{
};

TEST_P(DistortionOnTheInitPreset, CarriesNoDcAndSoundsAtEveryDriveAndOutputGain)
{
    const DistCase& c = GetParam();
    for (const double drive : {0.2, 0.6, 1.0})
        for (const double gainDb : {-24.0, -18.0, -12.0})
        {
            SCOPED_TRACE("drive " + std::to_string(drive) + ", output " + std::to_string(gainDb) +
                         " dB");
            HostRenderRig rig(kDistRate);
            ASSERT_TRUE(rig.IsReady());
            ASSERT_TRUE(rig.Load("Stereo/Init"));
            rig.Set("FX_Enable", 1.0);
            rig.Set("FX1_ModuleType", 15.0 / 16.0);
            rig.Set("FX1_Distortion_Type", c.mType / 15.0);
            rig.Set("FX1_Distortion_Drive", drive);
            // Output gain: linear over -24 .. +3 dB.
            rig.Set("FX1_Distortion_OutputGain", (gainDb + 24.0) / 27.0);
            rig.Set("FX1_Dry_Wet", 1.0);
            rig.Run(0.3);
            rig.Midi(0x90, 48, 100);
            const size_t on = rig.Frames();
            rig.Run(1.5);
            rig.Midi(0x80, 48, 0);
            // Past the onset, to the note-off.
            const size_t from = on + rig.FramesIn(0.5);
            const size_t count = rig.Frames() - from;
            for (const auto channel : {rig.Left(from, count), rig.Right(from, count)})
            {
                EXPECT_TRUE(KvTest::AllFinite(channel));
                EXPECT_GT(KvTest::ToDb(KvTest::Rms(channel)), -45.0) << "not audible";
                // Below full scale, where nothing after the effect clips it.
                EXPECT_LT(KvTest::ToDb(KvTest::Peak(channel)), 0.0);
                EXPECT_LT(KvTest::ToDb(std::abs(DistMean(channel))), -60.0)
                    << "DC; the note at " << KvTest::ToDb(KvTest::Rms(channel)) << " dBFS RMS, "
                    << KvTest::ToDb(KvTest::Peak(channel)) << " dBFS peak";
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Engines, DistortionOnTheInitPreset,
                         ::testing::Values(DistCase{0, "Overdrive"}, DistCase{3, "Waveshaper"},
                                           DistCase{9, "Wavefolder"}, DistCase{1, "MultiDist"}),
                         [](const ::testing::TestParamInfo<DistCase>& inInfo)
                         { return std::string(inInfo.param.mName); });

// The share of a stretch's spectrum above inHz, in dB of the whole.
double DistShareAboveDb(std::span<const float> inSignal, double inHz)
{
    const KvTest::Spectrum s = KvTest::MagnitudeSpectrum(inSignal, kDistRate);
    double above = 0.0, all = 0.0;
    for (size_t k = 0; k < s.mMagnitude.size(); ++k)
    {
        const double power = s.mMagnitude[k] * s.mMagnitude[k];
        all += power;
        if (static_cast<double>(k) * s.mBinHz >= inHz)
            above += power;
    }
    return 10.0 * std::log10(above / all);
}

TEST(DistortionPresets, ScreamerAndFifthsPowerMakeTheirStageHeard)
{
    for (const char* preset : {"Leads/Screamer", "Chords/Fifths Power"})
        for (const uint8_t note : {36, 48})
        {
            SCOPED_TRACE(std::string(preset) + ", note " + std::to_string(note));
            std::array<double, 2> share{};
            for (const bool effects : {false, true})
            {
                HostRenderRig rig(kDistRate);
                ASSERT_TRUE(rig.IsReady());
                ASSERT_TRUE(rig.Load(preset));
                if (!effects)
                    rig.Set("FX_Enable", 0.0);
                rig.Run(0.1);
                rig.Midi(0x90, note, 100);
                const size_t on = rig.Frames();
                rig.Run(1.5);
                const auto held = rig.Left(on + rig.FramesIn(0.5), rig.FramesIn(0.5));
                share[effects ? 1 : 0] = DistShareAboveDb(held, 1500.0);
            }
            EXPECT_GT(share[1], share[0] + 10.0)
                << "above 1.5 kHz: " << share[0] << " dB dry, " << share[1] << " dB distorted";
        }
}
} // namespace
} // namespace Talvesk::Kelvane::FactoryTest
