#include "processorsdk/tools/instrument/StartPhases.h"

#include <array>
#include <bit>
#include <cmath>
#include <complex>
#include <limits>

namespace Talvesk::Processor
{
namespace
{
constexpr uint32_t kHarmonics = 8;
constexpr uint32_t kStackVoices = 8;
constexpr uint32_t kCandidates = 256;

// Read-only tables of the estimate, built once per process: the phasors of a 24-bit phase
// (turns in units of 2^-24) as a product of three (its top, middle and low bytes), and the
// logarithms and inverses of 1 + i / 256 for the logarithm's top mantissa bits.
struct EstimateTables
{
    std::array<std::array<double, 2>, 256> top;
    std::array<std::array<double, 2>, 256> middle;
    std::array<std::array<double, 2>, 256> low;
    std::array<double, 256> logStep;
    std::array<double, 256> inverseStep;

    EstimateTables()
    {
        constexpr double kTwoPi = 6.283185307179586;
        for (uint32_t i = 0; i < 256; ++i)
        {
            const double turns = static_cast<double>(i);
            top[i] = {std::cos(kTwoPi * turns * 0x1p-8), std::sin(kTwoPi * turns * 0x1p-8)};
            middle[i] = {std::cos(kTwoPi * turns * 0x1p-16), std::sin(kTwoPi * turns * 0x1p-16)};
            low[i] = {std::cos(kTwoPi * turns * 0x1p-24), std::sin(kTwoPi * turns * 0x1p-24)};
            const double step = 1.0 + turns * 0x1p-8;
            logStep[i] = std::log(step);
            inverseStep[i] = 1.0 / step;
        }
    }
};

const EstimateTables& Tables()
{
    static const EstimateTables sTables;
    return sTables;
}

// Cosine and sine of 2 pi inPhase / 2^24 (inPhase below 2^24), within 1e-15.
void Phasor(const EstimateTables& inTables, uint32_t inPhase, double& outCos, double& outSin)
{
    const auto& a = inTables.top[inPhase >> 16];
    const auto& b = inTables.middle[(inPhase >> 8) & 0xFF];
    const auto& c = inTables.low[inPhase & 0xFF];
    const double re = a[0] * b[0] - a[1] * b[1];
    const double im = a[0] * b[1] + a[1] * b[0];
    outCos = re * c[0] - im * c[1];
    outSin = re * c[1] + im * c[0];
}

// Natural logarithm of a positive normal inValue: the exponent from the bits, the mantissa's top
// byte from the table and the rest (below 1 / 256) from the series of ln(1 + u) to u^4, within
// 1e-12.
double Log(const EstimateTables& inTables, double inValue)
{
    constexpr double kLn2 = 0.6931471805599453;
    const auto bits = std::bit_cast<uint64_t>(inValue);
    const auto exponent = static_cast<int32_t>((bits >> 52) & 0x7FF) - 1023;
    const auto step = static_cast<uint32_t>((bits >> 44) & 0xFF);
    const double mantissa =
        std::bit_cast<double>((bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    const double u = (mantissa - (1.0 + step * 0x1p-8)) * inTables.inverseStep[step];
    const double series = u * (1.0 + u * (-0.5 + u * (1.0 / 3 + u * -0.25)));
    return static_cast<double>(exponent) * kLn2 + inTables.logStep[step] + series;
}
} // namespace

double StackDeviation(const VoicePhases& inPhases, double inBound)
{
    constexpr double kTwoPi = 6.283185307179586;
    double deviation = 0.0;
    for (uint32_t harmonic = 1; harmonic <= kHarmonics; ++harmonic)
    {
        const double weight = 1.0 / (harmonic * harmonic);
        std::complex<double> sums[3] = {}; // oscillator 1, oscillator 2, both at one pitch
        for (uint32_t v = 0; v < kStackVoices; ++v)
        {
            for (uint32_t o = 0; o < 2; ++o)
            {
                const std::complex<double> phasor =
                    std::polar(1.0, kTwoPi * harmonic * static_cast<double>(inPhases[v][o]));
                sums[o] += phasor;
                sums[2] += phasor;
            }
            if (v == 0)
                continue;
            const double stack = v + 1.0;
            for (uint32_t k = 0; k < 3; ++k)
            {
                const double expected = k == 2 ? 2.0 * stack : stack;
                const double logRatio = std::log((std::norm(sums[k]) + 1e-3) / expected);
                deviation += weight * logRatio * logRatio;
            }
            if (deviation >= inBound)
                return deviation;
        }
    }
    return deviation;
}

namespace
{
// The stacks' phases as 24-bit turns (a phase is a multiple of 2^-24 below 1, and a draw's top
// 24 bits are its turns): harmonic h of a phase is h times it, its whole turns dropped.
using StackTurns = std::array<std::array<uint32_t, 2>, kStackVoices>;

double EstimateTurns(const StackTurns& inTurns, double inBound)
{
    const EstimateTables& tables = Tables();
    double deviation = 0.0;
    for (uint32_t harmonic = 1; harmonic <= kHarmonics; ++harmonic)
    {
        const double weight = 1.0 / (harmonic * harmonic);
        double re[3] = {};
        double im[3] = {};
        for (uint32_t v = 0; v < kStackVoices; ++v)
        {
            for (uint32_t o = 0; o < 2; ++o)
            {
                double c = 0.0;
                double s = 0.0;
                Phasor(tables, (harmonic * inTurns[v][o]) & 0xFFFFFFu, c, s);
                re[o] += c;
                im[o] += s;
                re[2] += c;
                im[2] += s;
            }
            if (v == 0)
                continue;
            const double stack = v + 1.0;
            for (uint32_t k = 0; k < 3; ++k)
            {
                const double expected = k == 2 ? 2.0 * stack : stack;
                const double logRatio =
                    Log(tables, (re[k] * re[k] + im[k] * im[k] + 1e-3) / expected);
                deviation += weight * logRatio * logRatio;
            }
            if (deviation >= inBound)
                return deviation;
        }
    }
    return deviation;
}

// The phases of the draw that the source gives next, voice by voice.
VoicePhases DrawPhases(dsp::XorShift32& ioRandom)
{
    VoicePhases phases;
    for (auto& voice : phases)
        for (float& phase : voice)
            phase = static_cast<float>(ioRandom.NextBits() >> 8) * 0x1p-24f;
    return phases;
}
} // namespace

double EstimateStackDeviation(const VoicePhases& inPhases, double inBound)
{
    StackTurns turns;
    for (uint32_t v = 0; v < kStackVoices; ++v)
        for (uint32_t o = 0; o < 2; ++o)
            turns[v][o] = static_cast<uint32_t>(inPhases[v][o] * 0x1p24f);
    return EstimateTurns(turns, inBound);
}

bool ScreenDrops(const VoicePhases& inPhases, double inBest)
{
    // Ten times the estimate's error: a draw dropped here is estimated that far past the best, so
    // its exact sum is past the best too and the exact count would drop it as well.
    const double limit = inBest + kStartPhaseMargin;
    return EstimateStackDeviation(inPhases, limit) >= limit;
}

EstimateVerdict CompareEstimates(double inEstimate, double inBestEstimate, double inMargin)
{
    // Each estimate lies within a tenth of the margin of its exact sum, so a margin apart the
    // exact sums keep the estimates' order.
    if (inEstimate >= inBestEstimate + inMargin)
        return EstimateVerdict::kLoses;
    if (inEstimate < inBestEstimate - inMargin)
        return EstimateVerdict::kWins;
    return EstimateVerdict::kTooClose;
}

VoicePhases DrawStartPhases(dsp::XorShift32& ioRandom, bool inScreen, double inMargin)
{
    VoicePhases best{};
    double bestDeviation = std::numeric_limits<double>::infinity();
    if (!inScreen)
    {
        for (uint32_t candidate = 0; candidate < kCandidates; ++candidate)
        {
            const VoicePhases phases = DrawPhases(ioRandom);
            const double deviation = StackDeviation(phases, bestDeviation);
            if (deviation < bestDeviation)
            {
                bestDeviation = deviation;
                best = phases;
            }
        }
        return best;
    }
    double bestEstimate = std::numeric_limits<double>::infinity();
    bool bestCounted = true; // bestDeviation is the best's exact sum
    for (uint32_t candidate = 0; candidate < kCandidates; ++candidate)
    {
        const dsp::XorShift32 start = ioRandom;
        StackTurns turns;
        for (auto& voice : turns)
            for (uint32_t& turn : voice)
                turn = ioRandom.NextBits() >> 8;
        for (uint32_t i = 2 * kStackVoices; i < 2 * kStartPhaseVoices; ++i)
            ioRandom.NextBits();
        // Counted no further than the sum that surely loses.
        const double estimate = EstimateTurns(turns, bestEstimate + inMargin);
        const EstimateVerdict verdict = CompareEstimates(estimate, bestEstimate, inMargin);
        if (verdict == EstimateVerdict::kLoses)
            continue;
        dsp::XorShift32 again = start;
        const VoicePhases phases = DrawPhases(again);
        if (verdict == EstimateVerdict::kWins)
        {
            best = phases;
            bestEstimate = estimate;
            bestCounted = false;
            continue;
        }
        if (!bestCounted)
        {
            bestDeviation = StackDeviation(best, std::numeric_limits<double>::infinity());
            bestCounted = true;
        }
        const double deviation = StackDeviation(phases, bestDeviation);
        if (deviation < bestDeviation)
        {
            best = phases;
            bestDeviation = deviation;
            bestEstimate = estimate;
        }
    }
    return best;
}
} // namespace Talvesk::Processor
