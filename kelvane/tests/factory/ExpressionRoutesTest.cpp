// Velocity, aftertouch, the mod wheel and the key played reach what the modulation matrix
// routes them to, through the response curves the presets start with: played through the built
// bundle's VST3 entry with the factory library, the brightness of the held note follows the
// controller when it drives the cutoff.
#include "kelvane/tests/factory/HostRenderRig.h"

namespace Talvesk::Kelvane::FactoryTest
{
namespace
{
namespace KvTest = ::Talvesk::Test;

struct Played
{
    uint8_t mNote = 48;
    uint8_t mVelocity = 100;
    // A controller message sent before the note (status 0 for none).
    uint8_t mStatus = 0;
    uint8_t mData1 = 0;
    uint8_t mData2 = 0;
};

// The brightness of a note held after the preset (and the extra settings) were loaded.
double HeldCentroid(const std::string& inPreset,
                    const std::vector<std::pair<std::string, double>>& inSettings,
                    const Played& inPlayed)
{
    HostRenderRig rig;
    if (!rig.IsReady() || !rig.Load(inPreset))
        return 0.0;
    for (const auto& [name, value] : inSettings)
        rig.Set(name, value);
    rig.Run(0.1);
    if (inPlayed.mStatus != 0)
        rig.Midi(inPlayed.mStatus, inPlayed.mData1, inPlayed.mData2);
    // The controller's smoothing settles before the note.
    rig.Run(0.2);
    rig.Midi(0x90, inPlayed.mNote, inPlayed.mVelocity);
    const size_t start = rig.Frames();
    rig.Run(0.7);
    const auto held = rig.Left(start + rig.FramesIn(0.2), rig.FramesIn(0.5));
    EXPECT_GT(KvTest::ToDb(KvTest::Rms(held)), -50.0) << inPreset << " is not heard";
    return KvTest::SpectralCentroid(held, rig.Rate());
}

// A route of one source to the cutoff, as the factory presets that route one set it: the
// expression sources on, the route on at 0.8 (+0.6 of the cutoff's range).
std::vector<std::pair<std::string, double>> RouteToCutoff(int inSource)
{
    const std::string route = "Modulations_Dst19_Src" + std::to_string(inSource);
    return {{"Keyboard_Enable", 1.0},
            {route + "_Amount", 0.8},
            {route + "_Activated", 1.0},
            // About 800 Hz: room to open and to close.
            {"KelvaneVCF_Freq", 0.7}};
}

struct Route
{
    const char* mName;
    std::string mPreset;
    std::vector<std::pair<std::string, double>> mSettings;
    Played mLow;
    Played mHigh;
};

TEST(ExpressionRoutes, EachSourceBrightensTheNoteItsRouteToTheCutoffDrives)
{
    const std::vector<Route> routes = {
        // The factory preset that routes velocity to the cutoff at 0.8.
        {"velocity", "Basses/Velocity Bass", {}, {36, 30}, {36, 120}},
        {"aftertouch",
         "Stereo/Init",
         RouteToCutoff(4),
         {48, 100, 0xD0, 0, 0},
         {48, 100, 0xD0, 127, 0}},
        {"mod wheel",
         "Stereo/Init",
         RouteToCutoff(5),
         {48, 100, 0xB0, 1, 0},
         {48, 100, 0xB0, 1, 127}},
    };
    for (const Route& route : routes)
    {
        SCOPED_TRACE(route.mName);
        const double low = HeldCentroid(route.mPreset, route.mSettings, route.mLow);
        const double high = HeldCentroid(route.mPreset, route.mSettings, route.mHigh);
        ASSERT_GT(low, 0.0);
        EXPECT_GE(high / low, 1.5) << low << " Hz against " << high << " Hz";
    }
}

// The key played: the keyboard's curve is bipolar around middle C, so a route to the cutoff
// opens it above and closes it below; two octaves up and down, the brightness spreads at least
// 1.5 times more than without the route.
TEST(ExpressionRoutes, TheKeyPlayedReachesTheCutoffItsRouteDrives)
{
    const auto spread = [](const std::vector<std::pair<std::string, double>>& inSettings)
    {
        const double low = HeldCentroid("Stereo/Init", inSettings, {36});
        const double high = HeldCentroid("Stereo/Init", inSettings, {84});
        return low > 0.0 ? high / low : 0.0;
    };
    std::vector<std::pair<std::string, double>> unrouted = RouteToCutoff(6);
    unrouted[1].second = 0.5; // the route's amount at 0: no modulation
    const double without = spread(unrouted);
    const double with = spread(RouteToCutoff(6));
    ASSERT_GT(without, 0.0);
    EXPECT_GE(with / without, 1.5)
        << "spread " << without << " without the route, " << with << " with it";
}

// A factory preset's own route: the mod wheel drives the second oscillator's pitch in "Wheel
// Vibrato", so the held sound at full wheel differs from the one at rest.
TEST(ExpressionRoutes, TheModWheelReachesTheOscillatorPitchItsPresetRoutes)
{
    const auto render = [](uint8_t inWheel)
    {
        HostRenderRig rig;
        std::vector<float> held;
        if (!rig.IsReady() || !rig.Load("Leads/Wheel Vibrato"))
            return held;
        rig.Run(0.1);
        rig.Midi(0xB0, 1, inWheel);
        rig.Run(0.2);
        rig.Midi(0x90, 60, 100);
        const size_t start = rig.Frames();
        rig.Run(0.7);
        const auto span = rig.Left(start + rig.FramesIn(0.2), rig.FramesIn(0.5));
        held.assign(span.begin(), span.end());
        return held;
    };
    const std::vector<float> rest = render(0);
    const std::vector<float> full = render(127);
    ASSERT_EQ(rest.size(), full.size());
    ASSERT_FALSE(rest.empty());
    const KvTest::Spectrum a = KvTest::MagnitudeSpectrum(rest, 48000.0);
    const KvTest::Spectrum b = KvTest::MagnitudeSpectrum(full, 48000.0);
    double difference = 0.0, level = 0.0;
    for (size_t k = 0; k < a.mMagnitude.size(); ++k)
    {
        difference += (a.mMagnitude[k] - b.mMagnitude[k]) * (a.mMagnitude[k] - b.mMagnitude[k]);
        level += a.mMagnitude[k] * a.mMagnitude[k];
    }
    // The spectra differ by more than a tenth of the sound's power.
    EXPECT_GT(10.0 * std::log10(difference / level), -10.0);
}
} // namespace
} // namespace Talvesk::Kelvane::FactoryTest
