// Every factory preset whose oscillator 2 sounds plays in tune across the keyboard, through the
// built bundle's VST3 entry: the note an octave up sounds an octave up. Each note is played in a
// fresh instance holding the preset, with its noise, effects and arpeggiator off, so that only
// the oscillators' pitches meet (noise and crushed aliasing have none, and gated steps add
// sidebands a fixed distance from every partial). A preset that means oscillator 2 to stay at
// its fixed frequency switches its key follow off and is left out.
//
// The measure: both notes' spectra from 40 Hz to 5 kHz on a log-frequency grid, each partial
// taken above its surroundings (the filter's fixed slope does not move with the key), and slid
// against each other. Everything following the keyboard lines up best 12 semitones apart, and
// much better there than unmoved; an oscillator at a fixed frequency lines up unmoved as well.
#include "kelvane/tests/factory/HostRenderRig.h"

#include <algorithm>

namespace Talvesk::Kelvane::FactoryTest
{
namespace
{
namespace KvTest = ::Talvesk::Test;

constexpr double kTrackRate = 44100.0;
constexpr int kTrackStepsPerSemitone = 20;
constexpr double kTrackLowHz = 40.0;
constexpr double kTrackHighHz = 5000.0;

// The held note (1.5 s from its note-on) of a fresh instance holding inPreset, both channels.
std::vector<float> TrackRender(const std::string& inPreset, uint8_t inNote,
                               const std::vector<std::pair<std::string, double>>& inSettings)
{
    HostRenderRig rig(kTrackRate);
    if (!rig.IsReady() || !rig.Load(inPreset))
        return {};
    for (const auto& [name, value] : inSettings)
        rig.Set(name, value);
    rig.Midi(0x90, inNote, 100);
    const size_t on = rig.Frames();
    rig.Run(1.5);
    const size_t count = rig.FramesIn(1.5);
    std::vector<float> both(count);
    const auto left = rig.Left(on, count);
    const auto right = rig.Right(on, count);
    for (size_t i = 0; i < count; ++i)
        both[i] = left[i] + right[i];
    return both;
}

// Start of the loudest inLength stretch (a pluck's is its attack, a pad's its sustain).
size_t TrackLoudest(const std::vector<float>& inSignal, size_t inLength)
{
    size_t best = 0;
    double bestEnergy = -1.0;
    for (size_t start = 0; start + inLength <= inSignal.size(); start += inLength / 8)
    {
        double energy = 0.0;
        for (size_t i = start; i < start + inLength; ++i)
            energy += static_cast<double>(inSignal[i]) * static_cast<double>(inSignal[i]);
        if (energy > bestEnergy)
        {
            bestEnergy = energy;
            best = start;
        }
    }
    return best;
}

// Partials on a log-frequency grid: dB above the mean of the octave around, never below 0.
std::vector<double> TrackPartials(std::span<const float> inSignal)
{
    const KvTest::Spectrum spectrum = KvTest::MagnitudeSpectrum(inSignal, kTrackRate);
    const auto steps =
        static_cast<size_t>(std::log2(kTrackHighHz / kTrackLowHz) * 12.0 * kTrackStepsPerSemitone);
    std::vector<double> db(steps);
    for (size_t i = 0; i < steps; ++i)
    {
        const double bin = kTrackLowHz *
                           std::pow(2.0, static_cast<double>(i) / (12.0 * kTrackStepsPerSemitone)) /
                           spectrum.mBinHz;
        const auto k = static_cast<size_t>(bin);
        const double fraction = bin - static_cast<double>(k);
        const double magnitude =
            spectrum.mMagnitude[k] * (1.0 - fraction) + spectrum.mMagnitude[k + 1] * fraction;
        db[i] = 20.0 * std::log10(magnitude + 1e-12);
    }
    const size_t halfOctave = 6 * kTrackStepsPerSemitone;
    std::vector<double> partials(steps);
    for (size_t i = 0; i < steps; ++i)
    {
        const size_t from = i >= halfOctave ? i - halfOctave : 0;
        const size_t to = std::min(steps, i + halfOctave);
        double mean = 0.0;
        for (size_t j = from; j < to; ++j)
            mean += db[j];
        mean /= static_cast<double>(to - from);
        partials[i] = std::max(0.0, db[i] - mean);
    }
    return partials;
}

// How well inUpper matches inLower moved up by inSteps grid steps (1: the same partials).
double TrackMatch(const std::vector<double>& inLower, const std::vector<double>& inUpper,
                  long inSteps)
{
    double both = 0.0, lower = 0.0, upper = 0.0;
    for (size_t i = 0; i < inLower.size(); ++i)
    {
        const long j = static_cast<long>(i) + inSteps;
        if (j < 0 || j >= static_cast<long>(inUpper.size()))
            continue;
        const double u = inUpper[static_cast<size_t>(j)];
        both += inLower[i] * u;
        lower += inLower[i] * inLower[i];
        upper += u * u;
    }
    return lower > 0.0 && upper > 0.0 ? both / std::sqrt(lower * upper) : 0.0;
}

struct TrackResult
{
    double mBestSemitones = 0.0; // the shift that matches best, within two octaves either way
    double mAtOctave = 0.0;
    double mUnmoved = 0.0;
};

TrackResult TrackOctave(const std::string& inPreset,
                        std::vector<std::pair<std::string, double>> inSettings)
{
    for (const char* off : {"KelvaneVCO_NoiseLevel", "FX_Enable", "Arp_OffOn"})
        inSettings.emplace_back(off, 0.0);
    const std::vector<float> lower = TrackRender(inPreset, 60, inSettings);
    const std::vector<float> upper = TrackRender(inPreset, 72, inSettings);
    TrackResult result;
    if (lower.empty() || upper.size() != lower.size())
    {
        ADD_FAILURE() << "no render";
        return result;
    }
    const auto window = static_cast<size_t>(kTrackRate / 4.0);
    const size_t at = TrackLoudest(lower, window);
    const std::vector<double> a = TrackPartials(std::span<const float>(lower).subspan(at, window));
    const std::vector<double> b = TrackPartials(std::span<const float>(upper).subspan(at, window));
    double best = -1.0;
    const long range = 24 * kTrackStepsPerSemitone;
    for (long steps = -range; steps <= range; ++steps)
        if (const double match = TrackMatch(a, b, steps); match > best)
        {
            best = match;
            result.mBestSemitones = static_cast<double>(steps) / kTrackStepsPerSemitone;
        }
    result.mAtOctave = TrackMatch(a, b, 12 * kTrackStepsPerSemitone);
    result.mUnmoved = TrackMatch(a, b, 0);
    return result;
}

void ExpectOctave(const TrackResult& inResult)
{
    EXPECT_NEAR(inResult.mBestSemitones, 12.0, 0.5);
    EXPECT_GT(inResult.mAtOctave, inResult.mUnmoved + 0.15)
        << "an octave up matches " << inResult.mAtOctave << ", unmoved " << inResult.mUnmoved;
}

TEST(KeyboardTracking, EveryPresetWithOscillator2SoundingFollowsTheKeyboard)
{
    const std::vector<std::string> names = FactoryPresetNames();
    size_t checked = 0;
    for (const std::string& name : names)
    {
        const JuceTalveskLib::PresetData preset =
            ReadRecord(ReadBytes(ProductFolder() / "Factory" / name));
        if (preset.mParamValues.at("KelvaneVCO_Osc2Level") <= 0.0f ||
            preset.mParamValues.at("KelvaneVCO_KeyOn2") < 0.5f)
            continue;
        SCOPED_TRACE(name);
        ExpectOctave(TrackOctave(name, {}));
        ++checked;
    }
    // Most presets mix oscillator 2 in.
    EXPECT_GT(2 * checked, names.size());
}

TEST(KeyboardTracking, TheMeasureHearsAFixedOscillator2)
{
    const TrackResult fixed = TrackOctave("Stereo/Init", {{"KelvaneVCO_KeyOn2", 0.0}});
    EXPECT_LT(fixed.mAtOctave, fixed.mUnmoved + 0.15);
    EXPECT_NEAR(fixed.mBestSemitones, 0.0, 0.5);
    ExpectOctave(TrackOctave("Stereo/Init", {}));
}
} // namespace
} // namespace Talvesk::Kelvane::FactoryTest
