// Alias energy of band-limited against naive waveforms: the share of the spectrum that does not
// sit on a harmonic of the fundamental, in dB below the harmonic energy.
#include "processorsdk/tests/dsp/oscillators/PolyBlepTestRig.h"
#include "processorsdk/tools/dsp/oscillators/PolyBlepSaw.h"
#include "processorsdk/tools/dsp/oscillators/PolyBlepSquare.h"

#include "testsupport/src/dsp/Analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace Talvesk::dsp::test
{
namespace
{
// Together with kSkip this makes 66560 samples, exactly 1040 blocks of kBlock. Render divides
// without rounding up, so a sum that is not a multiple of kBlock would leave its output shorter
// than the range it copies.
constexpr size_t kLength = 65536;
constexpr size_t kSkip = 1024;
constexpr size_t kBlock = 64;

// Alias energy over harmonic energy in dB; bins within inGuard bins of a harmonic of inF0 (and
// the bins below 20 Hz) count as harmonic.
double AliasToHarmonicDb(const std::vector<float>& inSignal, double inF0, double inRate)
{
    const Talvesk::Test::Spectrum spectrum = Talvesk::Test::MagnitudeSpectrum(inSignal, inRate);
    const double bin = spectrum.mBinHz;
    // In bins on either side, so that the energy a harmonic spreads into neighbouring bins is not
    // counted as alias.
    const long guard = 24;
    std::vector<bool> harmonic(spectrum.mMagnitude.size(), false);
    // Only harmonics below half the rate are marked, so those that fold back count as alias. For
    // 3951.066 Hz at 48 kHz the sixth (23706 Hz) is the last one marked; the seventh (27657 Hz)
    // folds to about 20343 Hz, clear of the fifth and sixth. inF0 must be above zero or the loop
    // never ends.
    for (double f = inF0; f < inRate / 2.0; f += inF0)
    {
        const long centre = std::lround(f / bin);
        for (long k = centre - guard; k <= centre + guard; ++k)
            if (k >= 0 && k < static_cast<long>(harmonic.size()))
                harmonic[static_cast<size_t>(k)] = true;
    }
    double harm = 0.0;
    double alias = 0.0;
    for (size_t k = 0; k < spectrum.mMagnitude.size(); ++k)
    {
        const double e = spectrum.mMagnitude[k] * spectrum.mMagnitude[k];
        // These bins enter neither sum, so a constant offset in the waveform does not sway the
        // ratio.
        if (static_cast<double>(k) * bin < 20.0)
            continue;
        (harmonic[k] ? harm : alias) += e;
    }
    return 10.0 * std::log10(alias / harm);
}

struct AliasCase
{
    const char* name;
    RefWave wave;
    float rate;
    float frequency;
    float masterFrequency; // 0: free running
    // How many dB the ratio must fall when anti-aliasing is switched on.
    double minImprovementDb;
};

std::vector<float> Render(const AliasCase& inC, bool inAntiAlias)
{
    PhaseGen gen("PolyBlepPhaseGen");
    const bool sync = inC.masterFrequency != 0.0f;
    SetupGen(gen, inC.rate, inC.frequency, false, sync);
    PhaseGen master("PolyBlepPhaseGen");
    // Set up in free-running cases too, at 0 Hz, but then never run.
    SetupGen(master, inC.rate, inC.masterFrequency, true);
    const size_t blocks = (kLength + kSkip) / kBlock;
    const PhaseBlock in =
        sync ? RunSyncedPair(master, gen, blocks, kBlock) : RunGenBlocks(gen, blocks, kBlock);
    ShaperConfig c;
    c.antiAlias = inAntiAlias;
    c.sync = sync;
    c.width = 0.3f;
    std::vector<float> out;
    if (inC.wave == RefWave::Saw)
    {
        PolyBlepSawBase<1> saw("PolyBlepSaw");
        ConfigureShaper(saw, PolyBlepSawBase<1>::eParamFMOn, c, inC.rate, kBlock);
        out = RunShaper(saw, in, kBlock);
    }
    else
    {
        PolyBlepSquareBase<1> square("PolyBlepSquare");
        ConfigureShaper(square, PolyBlepSquareBase<1>::eParamFMOn, c, inC.rate, kBlock);
        out = RunShaper(square, in, kBlock);
    }
    // Leaves the start-up samples out of the spectrum.
    return std::vector<float>(out.begin() + kSkip, out.begin() + kSkip + kLength);
}

TEST(OscAliasTest, AntiAliasingLowersTheAliasEnergyOfHighWaveforms)
{
    const AliasCase cases[] = {
        {"saw 3951 Hz @ 48 kHz", RefWave::Saw, 48000.0f, 3951.066f, 0.0f, 20.0},
        {"saw 1760 Hz @ 48 kHz", RefWave::Saw, 48000.0f, 1760.0f, 0.0f, 20.0},
        {"saw 3951 Hz @ 96 kHz", RefWave::Saw, 96000.0f, 3951.066f, 0.0f, 20.0},
        {"pulse 30% 3951 Hz @ 48 kHz", RefWave::Square, 48000.0f, 3951.066f, 0.0f, 20.0},
        {"synced saw 2637 Hz on 1046.5 Hz @ 48 kHz", RefWave::Saw, 48000.0f, 2637.02f, 1046.5f,
         15.0},
    };
    for (const AliasCase& c : cases)
    {
        // A synced wave repeats at the master's rate, so its harmonics are multiples of 1046.5 Hz,
        // not of the slave's 2637.02 Hz.
        const double f0 = c.masterFrequency != 0.0f ? c.masterFrequency : c.frequency;
        const double on = AliasToHarmonicDb(Render(c, true), f0, c.rate);
        const double off = AliasToHarmonicDb(Render(c, false), f0, c.rate);
        std::printf("[alias] %-42s anti-aliasing off %7.1f dB, on %7.1f dB, improvement %5.1f dB\n",
                    c.name, off, on, off - on);
        RecordProperty(std::string("alias ") + c.name,
                       std::to_string(off) + " dB off, " + std::to_string(on) + " dB on");
        // More negative is better: with 20 dB required and -30 dB off, on must lie below -50 dB.
        EXPECT_LT(on, off - c.minImprovementDb) << c.name;
    }
}
} // namespace
} // namespace Talvesk::dsp::test
