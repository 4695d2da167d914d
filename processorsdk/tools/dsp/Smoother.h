#pragma once
// Value smoothers: small value objects that move a current value towards a target so parameter
// changes and control signals do not step. Owners hold them by value (often one per voice),
// configure the public fields, call UpdateCoefficients, and tick them per sample / per block
// (NextValue) or render a whole block (ProcessBlock). Nothing here allocates.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace Talvesk::dsp
{
template <typename T> class Smoother
{
public:
    virtual ~Smoother() = default;
    // Advances one tick and returns the new current value.
    virtual float NextValue() = 0;
    virtual void SetTarget(float inTarget) { target = inTarget; }
    virtual void SetCurrentAndTarget(float inCurrent, float inTarget)
    {
        current = inCurrent;
        target = inTarget;
    }
    virtual void ResetTo(float inValue)
    {
        target = inValue;
        current = inValue;
    }
    // Derives the per-tick step or the pole from the configuration fields.
    virtual void UpdateCoefficients() = 0;

    T target = 0;
    T current = 0;
};

// Linear ramp at a fixed rate (slew-rate limiter) that stops exactly on the target.
class SmootherSRL : public Smoother<float>
{
public:
    explicit SmootherSRL(float inTime = 0.0f) : time(inTime) {}

    // Inline: owners tick it once a block, nearly always settled.
    float NextValue() override
    {
        if (current == target)
            return current;
        const float d = target - current;
        if (d > step)
            current += step;
        else if (d > -step)
            current = target;
        else
            current -= step;
        return current;
    }
    void UpdateCoefficients() override;
    // One value per sample, whatever samplesPerTick is; inCount a positive multiple of 4.
    void ProcessBlock(float* outValues, unsigned inCount);

    float time = 0.0f; // seconds to traverse range
    uint32_t samplesPerTick = 1;
    float sampleRate = 0.0f;
    float range = 1.0f;
    float step = 0.0f; // change per tick
};

// The distance from inTarget below which a one-pole stops on it.
inline double SnapThreshold(float inTarget)
{
    return std::max(std::fabs(static_cast<double>(inTarget)) * 1e-12, 1e-20);
}

// One-pole exponential approach that snaps to the target once the remaining step is tiny.
class SmootherLPF : public Smoother<double>
{
public:
    explicit SmootherLPF(double inTime = 0.01) : time(inTime) {}

    // Inline, as SetTarget.
    float NextValue() override { return StepTowards(target); }
    // Inline: most owners set the same target every block, and the test is all that runs.
    void SetTarget(float inTarget) override
    {
        if (static_cast<double>(inTarget) == target)
            return;
        target = inTarget;
        threshold = SnapThreshold(inTarget);
    }
    void UpdateCoefficients() override;
    // Closed form of NextValue over inCount samples; inCount a positive multiple of 4.
    void ProcessBlock(float* outValues, unsigned inCount);
    // The state ProcessBlock would leave, for a block whose values nobody reads: a settled
    // smoother does nothing, a moving one renders into ioScratch (inCount values).
    void Advance(float* ioScratch, unsigned inCount)
    {
        if (current != target)
            ProcessBlock(ioScratch, inCount);
    }

    double time = 0.01; // settles to 1 - e^-5 of a step in this time
    uint32_t samplesPerTick = 1;
    double sampleRate = 0.0;
    double coeff = 0.0;    // 1 - pole
    double invCoeff = 0.0; // 1 / (1 - pole)
    double pole4 = 0.0;    // pole^4
    double threshold = 1e-12;

protected:
    // Output of a block approaching inTarget from current (no ramp); updates current.
    void ProcessTowards(double inTarget, float* outValues, unsigned inCount);
    // One tick towards inTarget, onto it once the step falls below the threshold.
    float StepTowards(double inTarget)
    {
        const double delta = (inTarget - current) * coeff;
        if (std::fabs(delta) >= threshold)
            current += delta;
        else
            current = inTarget;
        return static_cast<float>(current);
    }

    double mPole = 0.0;
};

// The constant a settled smoother last filled a block buffer with. An owner that alone writes
// the buffer keeps one beside it and skips a fill that would write the same values again.
struct SettledFill
{
    uint32_t bits = 0;
    uint32_t frames = 0; // 0: the buffer holds no known constant

    bool Holds(float inValue, uint32_t inFrames) const
    {
        return frames != 0 && inFrames <= frames && bits == std::bit_cast<uint32_t>(inValue);
    }
};

// ProcessBlock into outValues, unless the smoother stands at its target and ioFill says that
// outValues already holds it for inCount values; ioFill then tells what the buffer holds.
void ProcessBlockOnce(SmootherSRL& ioSmoother, float* outValues, unsigned inCount,
                      SettledFill& ioFill);
void ProcessBlockOnce(SmootherLPF& ioSmoother, float* outValues, unsigned inCount,
                      SettledFill& ioFill);
class SmootherInterpLPF;
void ProcessBlockOnce(SmootherInterpLPF& ioSmoother, float* outValues, unsigned inCount,
                      SettledFill& ioFill);

// A new target is first ramped linearly over interpSteps samples (one block); the one-pole
// follows the ramp, so block-rate targets give smooth audio-rate curves.
class SmootherInterpLPF : public SmootherLPF
{
public:
    explicit SmootherInterpLPF(double inTime = 0.01) : SmootherLPF(inTime) {}

    float NextValue() override;
    // Inline, as the one-pole's: an owner retargets it every block.
    void SetTarget(float inTarget) override
    {
        const double x = inTarget;
        if (x == interpTarget)
            return;
        target = x;
        interpCounter = 0;
        interpIncrement = (x - interpTarget) * invInterpSteps;
        threshold = SnapThreshold(inTarget);
    }
    void SetCurrentAndTarget(float inCurrent, float inTarget) override;
    void ResetTo(float inValue) override;
    // inCount a positive multiple of 4 and equal to interpSteps.
    void ProcessBlock(float* outValues, unsigned inCount);
    // The state ProcessBlock would leave, for a block whose values nobody reads: a ramp computes
    // only its last value, by the same operations. ioScratch (inCount values) may be written.
    void Advance(float* ioScratch, unsigned inCount);

    bool IsRamping() const { return interpCounter < interpSteps - 1u; }

    // A ramp in lanes of four: sample 4g + j is ramp[j] + 4g * increment, plus the one-pole's
    // deviation start * powers[j] * pole4^g - lag unless that is below snap. Every block loop over
    // a ramp starts from these values, so that all give the same bits.
    struct RampLanes
    {
        double lag;
        double start;
        double snap;
        double powers[4];
        double ramp[4];
    };
    // Inline: the block loops read the lanes from registers, not from a returned copy.
    RampLanes GetRampLanes() const
    {
        const double r = interpTarget;
        const double o = interpIncrement;
        RampLanes lanes = GetRampHead();
        const double pole2 = mPole * mPole;
        lanes.powers[0] = mPole;
        lanes.powers[1] = pole2;
        lanes.powers[2] = pole2 * mPole;
        lanes.powers[3] = pole2 * pole2;
        for (int j = 0; j < 4; ++j)
            lanes.ramp[j] = r + static_cast<double>(j + 1) * o;
        return lanes;
    }
    // GetRampLanes's lag, start and snap alone, for a kernel that forms the powers and the ramp
    // values in its registers (their arrays are left unset).
    RampLanes GetRampHead() const
    {
        const double r = interpTarget;
        const double o = interpIncrement;
        RampLanes lanes;
        lanes.lag = mPole * o * invCoeff;
        lanes.start = current - r + lanes.lag;
        lanes.snap = mPole * threshold * invCoeff;
        return lanes;
    }

    uint32_t interpSteps = 1;
    double invInterpSteps = 1.0;
    uint32_t interpCounter = 0;
    double interpIncrement = 0.0;
    double interpTarget = 0.0;
};
} // namespace Talvesk::dsp
