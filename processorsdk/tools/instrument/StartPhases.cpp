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

// The source's state 16 draws on, by the images of its four bytes under the 16-step matrix (a
// step is linear over GF(2)): the draws of the voices past the stacks are only stepped over.
struct SkipTables
{
    std::array<std::array<uint32_t, 256>, 4> bytes{};
};
constexpr SkipTables MakeSkipTables()
{
    SkipTables tables;
    for (uint32_t b = 0; b < 4; ++b)
        for (uint32_t value = 0; value < 256; ++value)
            tables.bytes[b][value] = dsp::xorshift::Apply(dsp::xorshift::kPowers[4], value << (8 * b));
    return tables;
}
constexpr SkipTables kSkipSixteen = MakeSkipTables();
static_assert(2 * (kStartPhaseVoices - kStackVoices) == 16);

uint32_t SkipSixteen(uint32_t inState)
{
    const auto& t = kSkipSixteen.bytes;
    return t[0][inState & 0xFF] ^ t[1][(inState >> 8) & 0xFF] ^ t[2][(inState >> 16) & 0xFF] ^
           t[3][inState >> 24];
}
static_assert(dsp::XorShift32::Advance(0x12345678u, 16) ==
              (kSkipSixteen.bytes[0][0x78] ^ kSkipSixteen.bytes[1][0x56] ^
               kSkipSixteen.bytes[2][0x34] ^ kSkipSixteen.bytes[3][0x12]));

// Two doubles in one SSE2 register: the estimate takes two logarithms at a time.
using Pair = double __attribute__((vector_size(16)));
using PairBits = uint64_t __attribute__((vector_size(16)));

// Read-only tables of the estimate, built once per process: the phasors of a 24-bit phase
// (turns in units of 2^-24) as a product of three (its top, middle and low bytes), and for the
// logarithm's top mantissa byte i the step 1 + i / 256, its inverse and its logarithm.
struct EstimateTables
{
    // Cosines and sines side by side, not as records, here and below: an entry's address is
    // then its index scaled by 8, with no arithmetic of its own.
    std::array<double, 256> topCos;
    std::array<double, 256> topSin;
    std::array<double, 256> middleCos;
    std::array<double, 256> middleSin;
    std::array<double, 256> lowCos;
    std::array<double, 256> lowSin;
    std::array<double, 256> stepValue;
    std::array<double, 256> stepInverse;
    std::array<double, 256> stepLog;
    // Logarithms of the stacks' average powers, so that a ratio's logarithm is a difference, not
    // a quotient's: stack v (v + 1 voices) of one oscillator, twice (a pair), and of both.
    std::array<Pair, kStackVoices> logSingle;
    std::array<double, kStackVoices> logBoth;

    EstimateTables()
    {
        constexpr double kTwoPi = 6.283185307179586;
        for (uint32_t i = 0; i < 256; ++i)
        {
            const double turns = static_cast<double>(i);
            topCos[i] = std::cos(kTwoPi * turns * 0x1p-8);
            topSin[i] = std::sin(kTwoPi * turns * 0x1p-8);
            middleCos[i] = std::cos(kTwoPi * turns * 0x1p-16);
            middleSin[i] = std::sin(kTwoPi * turns * 0x1p-16);
            lowCos[i] = std::cos(kTwoPi * turns * 0x1p-24);
            lowSin[i] = std::sin(kTwoPi * turns * 0x1p-24);
            const double step = 1.0 + turns * 0x1p-8;
            stepValue[i] = step;
            stepInverse[i] = 1.0 / step;
            stepLog[i] = std::log(step);
        }
        for (uint32_t v = 0; v < kStackVoices; ++v)
        {
            const double stack = v + 1.0;
            logSingle[v] = Pair{std::log(stack), std::log(stack)};
            logBoth[v] = std::log(2.0 * stack);
        }
    }
};

const EstimateTables& Tables()
{
    static const EstimateTables sTables;
    return sTables;
}

// Cosines and sines of 2 pi inPhase / 2^24 for two phases (below 2^24), within 1e-15.
void PhasorPair(const EstimateTables& inTables, uint32_t inPhase1, uint32_t inPhase2,
                Pair& outCos, Pair& outSin)
{
    const uint32_t top1 = inPhase1 >> 16;
    const uint32_t top2 = inPhase2 >> 16;
    const uint32_t middle1 = (inPhase1 >> 8) & 0xFF;
    const uint32_t middle2 = (inPhase2 >> 8) & 0xFF;
    const uint32_t low1 = inPhase1 & 0xFF;
    const uint32_t low2 = inPhase2 & 0xFF;
    const Pair ac{inTables.topCos[top1], inTables.topCos[top2]};
    const Pair as{inTables.topSin[top1], inTables.topSin[top2]};
    const Pair bc{inTables.middleCos[middle1], inTables.middleCos[middle2]};
    const Pair bs{inTables.middleSin[middle1], inTables.middleSin[middle2]};
    const Pair cc{inTables.lowCos[low1], inTables.lowCos[low2]};
    const Pair cs{inTables.lowSin[low1], inTables.lowSin[low2]};
    const Pair re = ac * bc - as * bs;
    const Pair im = ac * bs + as * bc;
    outCos = re * cc - im * cs;
    outSin = re * cs + im * cc;
}

// Natural logarithms of two positive normal values: the exponent from the bits, the mantissa's
// top byte from the table and the rest (below 1 / 256) from the series of ln(1 + u) to u^4,
// within 1e-12.
Pair Log(const EstimateTables& inTables, Pair inValues)
{
    constexpr double kLn2 = 0.6931471805599453;
    const auto bits = std::bit_cast<PairBits>(inValues);
    // A positive value's sign bit is clear: its top 12 bits are the biased exponent, which the
    // exponent bits of 2^52 turn into 2^52 + that exponent exactly.
    const Pair exponent =
        std::bit_cast<Pair>((bits >> 52) | 0x4330000000000000ull) - (0x1p52 + 1023.0);
    const PairBits index = (bits >> 44) & 0xFF;
    const uint64_t a = index[0];
    const uint64_t b = index[1];
    const Pair mantissa =
        std::bit_cast<Pair>((bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    const Pair u = (mantissa - Pair{inTables.stepValue[a], inTables.stepValue[b]}) *
                   Pair{inTables.stepInverse[a], inTables.stepInverse[b]};
    // Coefficients as whole pairs, read from memory by the arithmetic itself rather than
    // broadcast from single values on every call.
    static constexpr Pair kOne{1.0, 1.0};
    static constexpr Pair kHalf{-0.5, -0.5};
    static constexpr Pair kThird{1.0 / 3, 1.0 / 3};
    static constexpr Pair kQuarter{-0.25, -0.25};
    static constexpr Pair kLn2Pair{kLn2, kLn2};
    const Pair series = u * (kOne + u * (kHalf + u * (kThird + u * kQuarter)));
    return exponent * kLn2Pair + Pair{inTables.stepLog[a], inTables.stepLog[b]} + series;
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
    // Each voice's two oscillators side by side in a pair. Harmonic 1's phasors come from the
    // tables; each later harmonic's is the one before times harmonic 1's.
    Pair baseCos[kStackVoices];
    Pair baseSin[kStackVoices];
    Pair phasorCos[kStackVoices];
    Pair phasorSin[kStackVoices];
    double deviation = 0.0;
    // The harmonics' weights, 1 / h^2.
    static constexpr double kWeights[kHarmonics] = {1.0,      1.0 / 4,  1.0 / 9,  1.0 / 16,
                                                    1.0 / 25, 1.0 / 36, 1.0 / 49, 1.0 / 64};
    for (uint32_t harmonic = 1; harmonic <= kHarmonics; ++harmonic)
    {
        const double weight = kWeights[harmonic - 1];
        Pair sumCos{};
        Pair sumSin{};
        // Every term is a square, so a count stopped after any voice is at most the whole one:
        // counted two voices at a time (the two oscillators' stacks of each, and their both
        // stacks as a pair), a draw stops past the bound all the same.
        Pair squares{};
        Pair pendingCos{};
        Pair pendingSin{};
        // Adds voice v's phasors; true once the count reaches the bound.
        auto addVoice = [&](uint32_t v, Pair c, Pair s)
        {
            phasorCos[v] = c;
            phasorSin[v] = s;
            sumCos += c;
            sumSin += s;
            if (v == 0)
                return false;
            const Pair logRatio =
                Log(tables, sumCos * sumCos + sumSin * sumSin + 1e-3) - tables.logSingle[v];
            squares += logRatio * logRatio;
            Pair bothPowers;
            Pair bothExpected;
            if (v % 2 == 1)
            {
                if (v + 1 < kStackVoices)
                {
                    pendingCos = sumCos;
                    pendingSin = sumSin;
                    return false;
                }
                // The last voice alone: a power of 1 against a logarithm of 0 adds nothing.
                const double bothCos = sumCos[0] + sumCos[1];
                const double bothSin = sumSin[0] + sumSin[1];
                bothPowers = Pair{bothCos * bothCos + bothSin * bothSin + 1e-3, 1.0};
                bothExpected = Pair{tables.logBoth[v], 0.0};
            }
            else
            {
                // The last voice's both stack and this one's, each the two oscillators' sums
                // added, as one pair.
                const Pair bothCos = __builtin_shufflevector(pendingCos, sumCos, 0, 2) +
                                     __builtin_shufflevector(pendingCos, sumCos, 1, 3);
                const Pair bothSin = __builtin_shufflevector(pendingSin, sumSin, 0, 2) +
                                     __builtin_shufflevector(pendingSin, sumSin, 1, 3);
                bothPowers = bothCos * bothCos + bothSin * bothSin + 1e-3;
                bothExpected = Pair{tables.logBoth[v - 1], tables.logBoth[v]};
            }
            const Pair bothRatio = Log(tables, bothPowers) - bothExpected;
            squares += bothRatio * bothRatio;
            deviation += weight * (squares[0] + squares[1]);
            squares = Pair{};
            return deviation >= inBound;
        };
        // Both loops unrolled: each voice's index and parity are then known where it is added.
        if (harmonic == 1)
        {
#pragma GCC unroll 8
            for (uint32_t v = 0; v < kStackVoices; ++v)
            {
                Pair c;
                Pair s;
                PhasorPair(tables, inTurns[v][0], inTurns[v][1], c, s);
                baseCos[v] = c;
                baseSin[v] = s;
                if (addVoice(v, c, s))
                    return deviation;
            }
            continue;
        }
#pragma GCC unroll 8
        for (uint32_t v = 0; v < kStackVoices; ++v)
        {
            const Pair c = phasorCos[v] * baseCos[v] - phasorSin[v] * baseSin[v];
            const Pair s = phasorCos[v] * baseSin[v] + phasorSin[v] * baseCos[v];
            if (addVoice(v, c, s))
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
        ioRandom.Seed(SkipSixteen(ioRandom.GetState())); // never zero: the step is invertible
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
