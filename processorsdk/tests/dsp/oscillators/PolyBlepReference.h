/*
 * Generates phase ramps with wrap and reset times, and turns such ramps into band-limited saw,
 * square or triangle samples. RefPhaseGen writes a PhaseBlock, which can feed a slave generator as
 * its master or go to RefShaper as input. The shaper takes the naive waveform value and adds
 * polynomial corrections for edges up to two samples away on either side. Both structs carry state
 * between Process calls, so the blocks of one signal must be passed in order to the same instance.
 */
#pragma once
// Plain per-sample models of the PolyBLEP cores, written from the rules (not from the kernels) so
// that the modules can be checked against them: the phase generator in single precision with the
// same order of operations (its phases must match closely over long runs), the shapers in double
// precision with one branch per rule.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Talvesk::dsp::test
{
// Largest finite float, standing for "no event near". It fails the shaper's "< 2" tests and loses
// any std::min against a real time, so it needs no special case.
inline constexpr float kNone = 3.4028235e38f;

// Floor rather than truncation, so negative phases wrap upwards: -0.25 becomes 0.75.
inline float FracF(float inX)
{
    return inX - std::floor(inX);
}
inline double Frac(double inX)
{
    return inX - std::floor(inX);
}

// The five outputs of a phase generator (or the inputs of a shaper).
struct PhaseBlock
{
    std::vector<float> phase;
    std::vector<float> increment;
    std::vector<float> event;
    std::vector<float> until;
    std::vector<float> since;

    explicit PhaseBlock(size_t inCount = 0)
        : phase(inCount), increment(inCount), event(inCount), until(inCount, kNone),
          since(inCount, kNone)
    {
    }
    void Append(const PhaseBlock& inOther)
    {
        phase.insert(phase.end(), inOther.phase.begin(), inOther.phase.end());
        increment.insert(increment.end(), inOther.increment.begin(), inOther.increment.end());
        event.insert(event.end(), inOther.event.begin(), inOther.event.end());
        until.insert(until.end(), inOther.until.begin(), inOther.until.end());
        since.insert(since.end(), inOther.since.begin(), inOther.since.end());
    }
};

// phase is the last sample's phase and persists between blocks. The frequency may be negative,
// which makes the phase run backwards.
struct RefPhaseGen
{
    float sampleRate = 48000.0f;
    float frequency = 0.0f;
    float phase = 0.0f;
    float syncPhase = 0.0f;
    bool on = true;
    bool master = false;
    bool slave = false;
    bool fm = false;

    // One block; inMaster are the master's outputs (slave), inFm the FM input in Hz.
    PhaseBlock Process(size_t inCount, const PhaseBlock* inMaster = nullptr,
                       const std::vector<float>* inFm = nullptr)
    {
        PhaseBlock out(inCount);
        const float inv = 1.0f / sampleRate;
        const float m = frequency * inv;
        if (!on)
            return out; // zeros and "none" times; the phase stands
        // A slave without a master block runs free instead of failing.
        const bool follow = slave && inMaster != nullptr;
        if (!master && !follow)
        {
            if (!fm && m != 0.0f)
            {
                // Four lanes start at phase + m, + 2m, + 3m and + 4m, and each then advances by
                // 4m. A plain running sum would round differently and drift from these values over
                // long runs.
                float group[4];
                for (int j = 0; j < 4; ++j)
                    group[j] = FracF(phase + m * static_cast<float>(j + 1));
                for (size_t i = 0; i < inCount; i += 4)
                {
                    for (size_t j = 0; j < 4 && i + j < inCount; ++j)
                    {
                        out.phase[i + j] = group[j];
                        // Stored per sample so that a count that is not a multiple of four still
                        // leaves the last phase written: after 6 samples that is lane 1 of the
                        // second group.
                        phase = group[j];
                    }
                    for (float& g : group)
                        g = FracF(g + 4.0f * m);
                }
                std::fill(out.increment.begin(), out.increment.end(), m);
                return out;
            }
            for (size_t i = 0; i < inCount; ++i)
            {
                const float inc = fm ? (*inFm)[i] * inv + m : m;
                // A zero increment leaves the stored phase untouched.
                if (inc != 0.0f)
                    phase = FracF(phase + inc);
                out.phase[i] = phase;
                out.increment[i] = inc;
            }
            return out;
        }
        for (size_t i = 0; i < inCount; ++i)
        {
            const float inc = fm ? (*inFm)[i] * inv + m : m;
            const bool synced = follow && inMaster->event[i] != 0.0f;
            out.increment[i] = inc;
            // Slaves that are not masters, and masters standing still, have no wraps of their own
            // to report; they pass on the upstream events, if there are any.
            if (!master || inc == 0.0f)
            {
                if (synced)
                    phase = inc == 0.0f ? syncPhase : FracF(inc * inMaster->since[i] + syncPhase);
                else if (!master)
                    phase = FracF(phase + inc);
                out.phase[i] = phase;
                if (follow)
                {
                    out.event[i] = inMaster->event[i];
                    out.until[i] = inMaster->until[i];
                    out.since[i] = inMaster->since[i];
                }
                continue;
            }
            bool event = synced;
            if (synced)
            {
                phase = FracF(inc * inMaster->since[i] + syncPhase);
            }
            else
            {
                const float x = phase + inc;
                phase = FracF(x);
                // FracF changes x just when it left the range 0 to 1, in either direction. From
                // phase 0.95 with inc 0.1, x is 1.05, the phase 0.05, since 0.5 and until 9.5.
                event = x != phase;
            }
            const float a = std::fabs(inc);
            float until = inc > 0.0f ? (1.0f - phase) / a : phase / a;
            float since = inc > 0.0f ? phase / a : (1.0f - phase) / a;
            if (follow)
            {
                // A generator that is both slave and master reports whichever comes closer, its
                // own wrap or the upstream event, so chained slaves see both.
                until = std::min(until, inMaster->until[i]);
                since = std::min(since, inMaster->since[i]);
            }
            out.phase[i] = phase;
            out.event[i] = event ? 1.0f : 0.0f;
            out.until[i] = until;
            out.since[i] = since;
        }
        return out;
    }
};

// Step residual over a distance of 0 to 2 samples: -1 at the edge, fading to about 0 at 2. Callers
// scale it by half the step, so both sides meet midway.
inline double RefP(double inT)
{
    return ((((((-0.00043589083 * inT - 0.0577479) * inT + 0.37992996) * inT - 0.7522737) * inT +
              0.082739435) *
                 inT +
             1.2420912) *
                inT -
            1.0);
}

// Slope residual, the integral of RefP: about 0.497 at the corner and about 0 at 2 samples.
inline double RefQ(double inT)
{
    return (((((((-6.227012e-5 * inT - 0.00962465) * inT + 0.07598599) * inT - 0.18806842) * inT +
               0.02757981) *
                  inT +
              0.6210456) *
                 inT -
             1.0) *
                inT +
            0.49667034);
}

enum class RefWave
{
    Saw,
    Square,
    Triangle,
};

// The fields above the sync state are settings. The input block must hold five vectors of equal
// length, and a width vector, if used, at least as many values.
struct RefShaper
{
    RefWave wave = RefWave::Saw;
    bool antiAlias = true;
    bool sync = false;
    bool fm = false;
    bool pwm = false;
    double syncPhase = 0.0;
    double width = 0.5; // fixed width as set
    // Sync state carried between blocks.
    double lastSync = 0.0;
    double nextSync = 0.0;

    struct Event
    {
        double phase;
        double step;  // value step for a rising phase
        double slope; // slope break
    };

    // A modulated triangle width wraps and then stays off the ends: 1.25 gives 0.25, and 1.0 gives
    // 0.001. A fixed triangle width passes unchanged, so it must lie strictly between 0 and 1 to
    // keep the divisions in Events finite.
    double Width(const std::vector<float>* inWidth, size_t inI) const
    {
        if (!pwm || inWidth == nullptr)
            return wave == RefWave::Square ? std::clamp(width, 0.0, 1.0) : width;
        const double w = (*inWidth)[inI];
        if (wave == RefWave::Square)
            return std::clamp(w, 0.0, 1.0);
        return std::clamp(Frac(w - 1.0), 0.001, 0.999);
    }

    double Value(double inP, double inW) const
    {
        switch (wave)
        {
        case RefWave::Saw:
            return 2.0 * inP - 1.0;
        case RefWave::Square:
            return inP < inW ? 1.0 : -1.0;
        case RefWave::Triangle:
            // Rises from -1 to 1 over the first inW of the cycle and falls back over the rest.
            // With inW 0.25 it crosses zero at phases 0.125 and 0.625.
            return inP < inW ? 2.0 * inP / inW - 1.0 : (1.0 + inW - 2.0 * inP) / (1.0 - inW);
        }
        return 0.0;
    }

    double Slope(double inP, double inW) const
    {
        if (wave != RefWave::Triangle)
            return 0.0;
        return inP < inW ? 2.0 / inW : -2.0 / (1.0 - inW);
    }

    int Events(double inW, Event* outEvents) const
    {
        switch (wave)
        {
        case RefWave::Saw:
            outEvents[0] = {0.0, -2.0, 0.0};
            return 1;
        case RefWave::Square:
            outEvents[0] = {0.0, 2.0, 0.0};
            outEvents[1] = {inW, -2.0, 0.0};
            return 2;
        case RefWave::Triangle:
        {
            // The slope jumps from -2 / (1 - w) to 2 / w, and the difference simplifies to this; w
            // = 0.5 gives 8.
            const double s = 2.0 / (inW * (1.0 - inW));
            outEvents[0] = {0.0, 0.0, s};
            outEvents[1] = {inW, 0.0, -s};
            return 2;
        }
        }
        return 0;
    }

    // Phase distance along the travel since x last passed e, and until it next passes e.
    static double Since(double inX, double inE, bool inRising)
    {
        if (inRising)
            return inX >= inE ? inX - inE : inX - inE + 1.0;
        return inX < inE ? inE - inX : inE - inX + 1.0;
    }
    static double Until(double inX, double inE, bool inRising)
    {
        if (inRising)
            return inX < inE ? inE - inX : inE - inX + 1.0;
        return inX >= inE ? inX - inE : inX - inE + 1.0;
    }

    std::vector<float> Process(const PhaseBlock& inIn, const std::vector<float>* inWidth = nullptr)
    {
        const size_t n = inIn.phase.size();
        std::vector<float> out(n);
        const double blockInc =
            inIn.increment.empty() ? 0.0 : static_cast<double>(inIn.increment[0]);
        std::vector<double> lastTrack(n), nextTrack(n);
        if (sync && antiAlias)
        {
            // Finds the phase the oscillator had, or will have, at the moment of a reset, because
            // the size of the reset's jump depends on it.
            for (size_t i = 0; i < n; ++i)
            {
                // Must precede the update below: the forecast made on earlier samples becomes the
                // past reset's phase before nextSync is overwritten. Keeping both as members lets
                // a reset straddle a block edge.
                if (inIn.event[i] != 0.0f)
                    lastSync = nextSync;
                lastTrack[i] = lastSync;
                if (inIn.until[i] < 2.0f)
                {
                    const double inc = fm ? static_cast<double>(inIn.increment[i]) : blockInc;
                    const double p = inIn.phase[i];
                    const double h = static_cast<double>(inIn.until[i]) * inc;
                    // Wraps the forecast: p 0.9, inc 0.1 and until 1.5 give 0.05. The strict
                    // comparison keeps an exact 1.0, the value just before the wrap.
                    if (inc > 0.0)
                        nextSync = h > 1.0 - p ? p + h - 1.0 : p + h;
                    else if (inc < 0.0)
                        nextSync = p + h < 0.0 ? p + h + 1.0 : p + h;
                    else
                        nextSync = p;
                }
                nextTrack[i] = nextSync;
            }
        }
        for (size_t i = 0; i < n; ++i)
        {
            const double p = inIn.phase[i];
            const double w = Width(inWidth, i);
            const double naive = Value(p, w);
            if (!antiAlias)
            {
                out[i] = static_cast<float>(naive);
                continue;
            }
            const double inc = fm ? static_cast<double>(inIn.increment[i]) : blockInc;
            // Without movement or sync there is no edge to smooth, and the division by a must not
            // be reached.
            if (!sync && !fm && inc == 0.0)
            {
                out[i] = static_cast<float>(naive);
                continue;
            }
            const double a = std::fabs(inc);
            const bool rising = inc >= 0.0;
            const double tS = inIn.since[i];
            const double tU = inIn.until[i];
            double corr = 0.0;
            // The two lambdas differ in the sign of the step term. A saw sample right on its wrap
            // has value -1 and step -2, so after adds 1 and gives 0, the middle of the jump.
            auto after = [&](double inStep, double inSlope, double inDistance)
            {
                const double t = inDistance / a;
                corr += 0.5 * inStep * RefP(t) + 0.5 * inSlope * a * RefQ(t);
            };
            auto before = [&](double inStep, double inSlope, double inDistance)
            {
                const double t = inDistance / a;
                corr += -0.5 * inStep * RefP(t) + 0.5 * inSlope * a * RefQ(t);
            };
            Event events[2];
            const int count = Events(w, events);
            for (int k = 0; k < count; ++k)
            {
                const double e = events[k].phase;
                // Running backwards turns a rise into a fall, but a corner keeps its sign, since
                // both the side order and the direction of travel flip.
                const double step = rising ? events[k].step : -events[k].step;
                const double slope = events[k].slope;
                const double ds = Since(p, e, rising);
                const double du = Until(p, e, rising);
                bool afterOk = a > 0.0 && ds < 2.0 * a;
                bool beforeOk = a > 0.0 && du < 2.0 * a;
                // After a recent reset, an edge counts here if it was crossed since then. With
                // syncPhase 0 the edge at 0 is rejected, as the reset's own step below covers it.
                if (sync && tS < 2.0)
                    afterOk = afterOk && ds < Since(syncPhase, e, rising);
                // An edge that the coming reset would cut off never happens, so it gets no
                // correction.
                if (sync && tU < 2.0)
                    beforeOk = beforeOk && du < a * tU;
                if (afterOk)
                    after(step, slope, ds);
                if (beforeOk)
                    before(step, slope, du);
                if (sync && tS < 2.0 && a > 0.0)
                {
                    double elapsed = rising ? p - syncPhase : syncPhase - p;
                    if (elapsed < 0.0)
                        elapsed += 1.0;
                    // An edge crossed shortly before the reset still has a tail after it. For a
                    // saw with inc 0.1, old track 0.05, syncPhase 0 and p 0.03, the distance is
                    // 0.08, or 0.8 samples.
                    const double d = Since(lastTrack[i], e, rising) + elapsed;
                    if (d < 2.0 * a)
                        after(step, slope, d);
                }
                if (sync && tU < 2.0 && a > 0.0)
                {
                    // Likewise looks through the coming reset to an edge just behind it: the
                    // travel up to the reset plus the travel from syncPhase to the edge.
                    const double d = Until(syncPhase, e, rising) + a * tU;
                    if (d < 2.0 * a)
                        before(step, slope, d);
                }
            }
            if (sync)
            {
                const double v0 = Value(syncPhase, w);
                const double s0 = Slope(syncPhase, w);
                // The reset itself is a step and a slope break from the old track to syncPhase.
                // For a saw reset from 0.6 to 0, the step is -1.2, so at tS 0 the output is -0.4,
                // midway between 0.2 and -1. The signed inc turns slopes per cycle into slopes per
                // sample.
                if (tS < 2.0)
                    corr += 0.5 * (v0 - Value(lastTrack[i], w)) * RefP(tS) +
                            0.5 * (s0 - Slope(lastTrack[i], w)) * inc * RefQ(tS);
                if (tU < 2.0)
                    corr += -0.5 * (v0 - Value(nextTrack[i], w)) * RefP(tU) +
                            0.5 * (s0 - Slope(nextTrack[i], w)) * inc * RefQ(tU);
            }
            double y = naive + corr;
            // Overlapping corrections around a reset can add up beyond the waveform's range.
            // Without sync the sum is left unclamped.
            if (sync)
                y = std::clamp(y, -1.0, 1.0);
            out[i] = static_cast<float>(y);
        }
        return out;
    }
};
} // namespace Talvesk::dsp::test
