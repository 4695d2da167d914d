/*
 * Moves a modelled tape past its playback head and shapes what the head picks up. Setup sizes the
 * lines and designs the fixed filters, and Reset randomises the wow and flutter phases. For a
 * block, TransportBlockStep sets the modulation rates and ramp and PlaybackBlockStep the head
 * filters, both from the delay reached so far. For a sample, the transport step glides the delays
 * and reads the tape, and PlaybackSampleStep follows, using the bump offset and weight that step
 * left behind. The current delay ties it together: it sets modulation rate, depth, filter cutoffs
 * and bump.
 */
#include "processorsdk/tools/dsp/effects/TapeEchoTransport.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Talvesk::dsp
{
namespace
{
constexpr float kTwoPiF = 6.2831855f;
constexpr float kPiF = 3.1415927f;
constexpr float kPhaseScale = 1.4629181e-09f; // 2 pi / 2^32
constexpr float kUnitScale = 2.3283064e-10f;  // 2^-32

// inValue limited to [inLow, inHigh]; a NaN gives inLow, so no read position ever sees one.
inline float ClampOrLow(float inValue, float inLow, float inHigh)
{
    return inValue >= inLow ? (inValue <= inHigh ? inValue : inHigh) : inLow;
}

using Breakpoint = std::pair<int32_t, float>; // delay in ms, value

// Expands breakpoints into one entry per millisecond, entry 0 being 60 ms. The points must ascend
// from 60 ms. Neighbouring segments both write their shared entry, with the same value. In the
// second cutoff table, 66 ms lies halfway between 61 and 71 ms and gets about 14295 Hz.
template <std::size_t N>
constexpr std::array<float, TapeEchoTransport::kSpeedTableSize>
Interpolated(const std::array<Breakpoint, N>& inPoints)
{
    std::array<float, TapeEchoTransport::kSpeedTableSize> table{};
    for (std::size_t k = 1; k < N; ++k)
    {
        const int32_t b = inPoints[k - 1].first - 60;
        const int32_t e = inPoints[k].first - 60;
        const float vb = inPoints[k - 1].second;
        const float ve = inPoints[k].second;
        for (int32_t j = b; j <= e; ++j)
        {
            const float u = e > b ? static_cast<float>(j - b) / static_cast<float>(e - b) : 0.0f;
            table[static_cast<std::size_t>(j)] = (1.0f - u) * vb + u * ve;
        }
    }
    return table;
}

// The tables run to 163 ms although lookups stop at 162, because TableAt also reads the entry
// after its index.
constexpr std::array<Breakpoint, 9> kCutoff5Points{{{60, 16000.0f},
                                                     {110, 16000.0f},
                                                     {124, 15619.05f},
                                                     {125, 15591.18f},
                                                     {138, 15208.82f},
                                                     {139, 15188.03f},
                                                     {150, 15000.0f},
                                                     {162, 14500.0f},
                                                     {163, 14500.0f}}};
constexpr std::array<Breakpoint, 8> kQ5Points{{{60, 0.8f},
                                               {110, 0.8f},
                                               {124, 0.7809524f},
                                               {125, 0.7795588f},
                                               {138, 0.7604412f},
                                               {139, 0.7594017f},
                                               {150, 0.75f},
                                               {163, 0.75f}}};
constexpr std::array<Breakpoint, 15> kCutoff6Points{{{60, 16100.0f},
                                                      {61, 15790.65f},
                                                      {71, 12800.0f},
                                                      {83, 10068.29f},
                                                      {84, 9919.23f},
                                                      {96, 8534.615f},
                                                      {97, 8423.357f},
                                                      {110, 7000.0f},
                                                      {124, 6238.095f},
                                                      {125, 6188.971f},
                                                      {138, 5711.029f},
                                                      {139, 5676.068f},
                                                      {150, 5300.0f},
                                                      {162, 5000.0f},
                                                      {163, 5000.0f}}};
constexpr std::array<Breakpoint, 14> kQ6Points{{{60, 0.49f},
                                               {61, 0.4893458f},
                                               {71, 0.48f},
                                               {83, 0.48f},
                                               {84, 0.4783846f},
                                               {96, 0.4506923f},
                                               {97, 0.45f},
                                               {124, 0.45f},
                                               {125, 0.4497794f},
                                               {138, 0.4402206f},
                                               {139, 0.4394017f},
                                               {150, 0.43f},
                                               {162, 0.4f},
                                               {163, 0.4f}}};

// Built at compile time: nothing to initialise on any thread.
constexpr TapeEchoTransport::SpeedTables kSpeedTables{
    Interpolated(kCutoff5Points), Interpolated(kQ5Points), Interpolated(kCutoff6Points),
    Interpolated(kQ6Points)};

// The index must leave one entry above it; PlaybackBlockStep ensures this by clamping to 162 ms.
float TableAt(const std::array<float, TapeEchoTransport::kSpeedTableSize>& inTable,
              uint32_t inIndex, float inFraction)
{
    const float a = inTable[inIndex];
    const float b = inTable[inIndex + 1];
    return a + inFraction * (b - a);
}

// Cookbook high shelf at cosine inCos with gain A and the slope term S.
BiquadCoefficients HighShelf(double inCos, double inA, double inS)
{
    // Gain is 1 at DC and A squared at Nyquist, so A is the square root of the shelf's full boost
    // or cut.
    const double a = inA;
    const double c = inCos;
    const double a0 = (a + 1.0) - (a - 1.0) * c + inS;
    BiquadCoefficients k;
    k.b0 = static_cast<float>(a * ((a + 1.0) + (a - 1.0) * c + inS) / a0);
    k.b1 = static_cast<float>(-2.0 * a * ((a - 1.0) + (a + 1.0) * c) / a0);
    k.b2 = static_cast<float>(a * ((a + 1.0) + (a - 1.0) * c - inS) / a0);
    k.a1 = static_cast<float>(2.0 * ((a - 1.0) - (a + 1.0) * c) / a0);
    k.a2 = static_cast<float>(((a + 1.0) - (a - 1.0) * c - inS) / a0);
    return k;
}
} // namespace

// ---- glides ----

void SpaceEchoSmootherLPFDouble::SetTarget(double inTarget)
{
    // An unchanged target returns early, so calling this for every sample does not recompute the
    // threshold during a glide.
    if (inTarget == target)
        return;
    target = inTarget;
    const double distance = std::fabs(inTarget - current);
    // The threshold follows the size of the jump: a coefficient of 0.01 and a distance of 100 give
    // 1. A distance already below the old threshold is taken whole, and the floor keeps the result
    // above zero.
    const double s = threshold <= distance ? coeff * distance : distance;
    threshold = std::max(s, 1e-6);
}

// As a one-pole coefficient this leaves e^-5, about 0.7 % of the distance, after the glide time.
// Call it again whenever rate, time or step changes.
void SpaceEchoSmootherLPFDouble::UpdateCoefficients()
{
    coeff = 1.0 - std::exp(-5.0 / (sampleRate * time) * static_cast<double>(step));
}

// ---- transport ----

const TapeEchoTransport::SpeedTables& TapeEchoTransport::GetSpeedTables()
{
    return kSpeedTables;
}

TapeEchoTransport::TapeEchoTransport()
{
    // Amplitudes of the partials. Above the first, wow falls by 53 dB per decade of partial
    // number, so the second is about 1.42 against 50 for the first. Flutter has its first partial
    // and the even ones; the second is about 3.66.
    mWowAmp[0] = 50.0f;
    for (uint32_t k = 2; k <= kNumWowPartials; ++k)
        mWowAmp[k - 1] = std::pow(10.0f, (19.0f - 53.0f * std::log10(static_cast<float>(k))) *
                                             0.05f);
    mFlutterAmp[0] = 8.3725f;
    for (uint32_t k = 2; k <= kNumFlutterPartials; ++k)
        mFlutterAmp[k - 1] =
            (k % 2 == 0)
                ? std::pow(10.0f, (17.0f - 19.0f * std::log10(static_cast<float>(k))) * 0.05f)
                : 0.0f;
}

void TapeEchoTransport::Seed(uint32_t inSeed)
{
    // Zero is a fixed point of the shift-and-xor generator and would give zeros forever, so it is
    // replaced.
    mRandom = inSeed != 0 ? inSeed : 0x2545F491u;
}

// One sequence serves both the start phases in Reset and the drift noise of the sample steps, so a
// repeatable run needs the same seed and the same order of calls.
uint32_t TapeEchoTransport::NextRandom()
{
    uint32_t x = mRandom;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    mRandom = x;
    return x;
}

// Parabola through the zeros and peaks of a sine, plus a correction term. It folds once, so the
// phase must lie within 0..2 pi. At pi/6 the parabola gives 0.556 and the correction brings it to
// 0.5.
float TapeEchoTransport::FastSin(float inPhase)
{
    float phase = inPhase;
    if (phase > kPiF)
        phase -= kTwoPiF;
    const float y = (1.2732395f - 0.40528473f * std::fabs(phase)) * phase;
    return y + 0.225f * (y * std::fabs(y) - y);
}

// Moves the partials on by inCount samples and returns their sum. Phases are kept rather than
// recomputed from time, so a new rate bends the motion without a jump. Whole turns are dropped,
// which keeps FastSin in its range. At a wow rate of 1 Hz, 4800 samples at 48 kHz move the second
// partial by 0.2 turns.
float TapeEchoTransport::Bank(uint32_t inCount)
{
    const double span = static_cast<double>(inCount) / static_cast<double>(mSampleRate);
    float sum = 0.0f;
    for (uint32_t k = 0; k < kNumWowPartials; ++k)
    {
        const double x = static_cast<double>(k + 1) * static_cast<double>(mWowRate) * span +
                         static_cast<double>(mWowPhase[k]) / 6.283185307179586;
        mWowPhase[k] = static_cast<float>(6.283185307179586 * (x - std::trunc(x)));
        mWowLast[k] = mWowAmp[k] * FastSin(mWowPhase[k]);
        sum += mWowLast[k];
    }
    for (uint32_t k = 0; k < kNumFlutterPartials; ++k)
    {
        const double x = static_cast<double>(k + 1) * static_cast<double>(mFlutterRate) * span +
                         static_cast<double>(mFlutterPhase[k]) / 6.283185307179586;
        mFlutterPhase[k] = static_cast<float>(6.283185307179586 * (x - std::trunc(x)));
        mFlutterLast[k] = mFlutterAmp[k] * FastSin(mFlutterPhase[k]);
        sum += mFlutterLast[k];
    }
    return sum;
}

void TapeEchoTransport::Setup(float inSampleRate, uint32_t /*inBlockSize*/)
{
    mSampleRate = inSampleRate;
    mLongestRead = std::ceil(4.0f * inSampleRate);
    // Room for the 4 s maximum plus a margin for the interpolated read: 192005 samples at 48 kHz.
    const auto tapeSize = static_cast<int32_t>(mLongestRead) + 5;
    const auto bumpSize = static_cast<int32_t>(std::ceil(0.162f * inSampleRate)) + 105;
    for (uint32_t c = 0; c < 2; ++c)
    {
        mTape[c].Resize(tapeSize);
        mModulation[c].Resize(tapeSize);
        mHeadBump[c].Resize(bumpSize);
        // Lengthening and shortening have glides of their own, since they take different times.
        for (auto* glide : {&mLengthen[c], &mShorten[c]})
        {
            glide->sampleRate = inSampleRate;
            glide->step = 1;
        }
        mLengthen[c].time = std::max(kLengthenTime, 1e-12);
        mShorten[c].time = std::max(kShortenTime, 1e-12);
        mLengthen[c].UpdateCoefficients();
        mShorten[c].UpdateCoefficients();
        mModSum[c] = 0.0f;
    }
    mSpeedMin = 0.06f * inSampleRate;
    mSpeedMax = 0.162f * inSampleRate;
    mBumpFactor = 0.09130434f * inSampleRate;
    // Equals the sample rate over 48000, so modulation depths written as samples at 48 kHz keep
    // their length in time at other rates.
    mSpeedScale = inSampleRate * 2.0833333e-05f;

    // First-order high-pass with a time constant of about 15.5 ms, a corner near 10 Hz, and a top
    // gain of about 0.97. It keeps DC out of the wet output.
    const float twoTauRate = 2.0f * 0.01549721f * inSampleRate;
    mOutB = 0.030054422f * inSampleRate / (1.0f + twoTauRate);
    mOutA1 = (1.0f - twoTauRate) / (1.0f + twoTauRate);

    // 2.62 Hz drift low-pass, 100 Hz high-pass (Q 0.5) and the 2800 Hz emphasis shelves, each
    // kept below Nyquist like every other design here.
    const double sr = inSampleRate;
    const double driftW = ToneFilter::Omega(16.461944 / 6.2831855, sr);
    mDrift = ToneFilter::LowPass(driftW, std::sin(driftW) * ToneFilter::kAlphaFactor);
    const double hpW = ToneFilter::Omega(100.0, sr);
    mHighPass100 = ToneFilter::HighPass(hpW, std::sin(hpW));
    const double shelfW = ToneFilter::Omega(2800.0, sr);
    const double shelfCos = std::cos(shelfW);
    // A top boost of about 6 dB and the matching cut. The slope terms differ by the factor
    // 1.4125376, which makes the two filters exact inverses; change one and the other must follow.
    mPreEmphasis = HighShelf(shelfCos, 1.4125376, 1.828465 * std::sin(shelfW));
    mDeEmphasis = HighShelf(shelfCos, 0.70794576, 1.2944541 * std::sin(shelfW));
}

// Clears sound but not motion: modulation history, phases and glides carry on. The bump
// accumulator is a running sum over the bump line, so the two must be cleared together, or the sum
// would keep an offset that nothing subtracts.
void TapeEchoTransport::ClearAudio()
{
    for (uint32_t c = 0; c < 2; ++c)
    {
        mDeEmphasisState[c].Clear();
        for (BiquadState& state : mLowPass5State[c])
            state.Clear();
        mLowPass6State[c].Clear();
        mHighPass100State[c].Clear();
        mOutPrevIn[c] = 0.0f;
        mOutPrevOut[c] = 0.0f;
        mBumpAccumulator[c] = 0.0f;
        mTape[c].Clear();
        mHeadBump[c].Clear();
    }
}

uint64_t TapeEchoTransport::GetAudioMemoryLength() const
{
    // Sound passes through the tape and then the bump line, so their lengths add; the longer
    // channel counts.
    uint64_t total = 0;
    for (uint32_t c = 0; c < 2; ++c)
        total = std::max<uint64_t>(total, static_cast<uint64_t>(std::max(mTape[c].GetSize(), 0)) +
                                              static_cast<uint64_t>(
                                                  std::max(mHeadBump[c].GetSize(), 0)));
    return total;
}

void TapeEchoTransport::Reset(uint32_t inBlockSize)
{
    mDriftState.Clear();
    ClearAudio();
    for (uint32_t c = 0; c < 2; ++c)
        mModulation[c].Clear();
    for (float& phase : mWowPhase)
        phase = static_cast<float>(NextRandom()) * kPhaseScale;
    for (float& phase : mFlutterPhase)
        phase = static_cast<float>(NextRandom()) * kPhaseScale;
    mWowLast.fill(0.0f);
    mFlutterLast.fill(0.0f);
    // With both rates at zero, Bank evaluates the random phases without moving them. The first
    // ramp therefore starts from the bank's real value instead of sweeping up from zero.
    mWowRate = 0.0f;
    mFlutterRate = 0.0f;
    mPreviousBank = Bank(inBlockSize);
}

// Sets both glides and the current delay together, so no glide is left running from an older
// delay.
void TapeEchoTransport::SetDelaysImmediately(float inLeft, float inRight)
{
    const float delays[2] = {inLeft, inRight};
    for (uint32_t c = 0; c < 2; ++c)
    {
        mCurrentDelay[c] = delays[c];
        for (auto* glide : {&mLengthen[c], &mShorten[c]})
        {
            glide->target = delays[c];
            glide->current = delays[c];
        }
    }
}

void TapeEchoTransport::TransportBlockStep(float* outRamp, uint32_t inCount)
{
    // Both channels share one modulation, so the longer delay decides its speed.
    const float longest = std::max(mCurrentDelay[0], mCurrentDelay[1]);
    const float ms = ClampOrLow(longest * 1000.0f / mSampleRate, 60.0f, 1000.0f);
    mBlockMs = ms;
    // Slower tape means slower wow: 5.25 Hz at 100 ms and about 0.83 Hz at 174 ms, where the two
    // lines nearly meet. The floors keep the rate positive, as at 1000 ms, where the line gives
    // about 0.0001 and 0.001 is used.
    float rate = ms > 174.0f ? std::max(1.0108747f - 0.001010775f * ms, 0.001f)
                             : std::max(11.22f - 0.05973f * ms, 0.0001f);
    rate = std::min(rate, 100.0f);
    mWowRate = rate;
    mFlutterRate = rate * 0.14285715f;

    // An empty block still updates the rates, but must stop before the division by the count.
    if (inCount == 0)
        return;
    const float next = Bank(inCount);
    const float step = (next - mPreviousBank) / static_cast<float>(inCount);
    float value = mPreviousBank;
    for (uint32_t i = 0; i < inCount; ++i)
    {
        value += step;
        outRamp[i] = value;
    }
    // Keeps the last value written, not the computed end point, so rounding in the additions
    // cannot make a step between blocks.
    mPreviousBank = value;
}

void TapeEchoTransport::PlaybackBlockStep()
{
    const SpeedTables& tables = kSpeedTables;
    for (uint32_t c = 0; c < 2; ++c)
    {
        // Head losses follow the tape speed from 60 to 162 ms and stay constant outside. At 155 ms
        // the cutoffs are about 14792 and 5175 Hz.
        const float ms = ClampOrLow(mCurrentDelay[c] * 1000.0f / mSampleRate, 60.0f, 162.0f);
        const float position = ms - 60.0f;
        const auto index = static_cast<uint32_t>(position);
        const float fraction = position - static_cast<float>(index);
        const float f1 = TableAt(tables.cutoff5, index, fraction);
        const float q1 = TableAt(tables.q5, index, fraction);
        const float f3 = TableAt(tables.cutoff6, index, fraction);
        const float q3 = TableAt(tables.q6, index, fraction);
        mCutoff5[c] = f1;
        mCutoff6[c] = f3;
        const double w1 = ToneFilter::Omega(f1, mSampleRate);
        mLowPass5[c] = ToneFilter::LowPass(w1, std::sin(w1) * 0.5 / static_cast<double>(q1));
        const double w3 = ToneFilter::Omega(f3, mSampleRate);
        mLowPass6[c] = ToneFilter::LowPass(w3, std::sin(w3) * 0.5 / static_cast<double>(q3));
    }
}

void TapeEchoTransport::TransportSampleStep(float inTargetLeft, float inTargetRight, float inRamp,
                                            bool inPingPong, float& outRawLeft,
                                            float& outRawRight)
{
    float raw[2] = {};
    SampleStep<true>(inTargetLeft, inTargetRight, inRamp, inPingPong, raw);
    outRawLeft = raw[0];
    outRawRight = raw[1];
}

// Performs the same motion without reading the tape: random sequence, glides and modulation
// history advance just as in TransportSampleStep, so callers can switch between the two.
void TapeEchoTransport::AdvanceSampleStep(float inTargetLeft, float inTargetRight, float inRamp,
                                          bool inPingPong)
{
    SampleStep<false>(inTargetLeft, inTargetRight, inRamp, inPingPong, nullptr);
}

template <bool ReadTape>
void TapeEchoTransport::SampleStep(float inTargetLeft, float inTargetRight, float inRamp,
                                   bool inPingPong, float* outRaw)
{
    // White noise in -2..2, which the low-pass turns into a slow drift.
    const float noise = 4.0f * (static_cast<float>(NextRandom()) * kUnitScale) - 2.0f;
    const float drift = mDriftState.Tick(mDrift, noise);

    const float targets[2] = {inTargetLeft, inTargetRight};
    for (uint32_t c = 0; c < 2; ++c)
    {
        double value = 0.0;
        // The glide for the present direction moves, and the idle one is set to its value. When
        // the target crosses over, the other glide takes up from the same place without a jump.
        if (targets[c] > mCurrentDelay[c])
        {
            mLengthen[c].SetTarget(targets[c]);
            value = mLengthen[c].Next();
            mShorten[c].target = value;
            mShorten[c].current = value;
        }
        else
        {
            mShorten[c].SetTarget(targets[c]);
            value = mShorten[c].Next();
            mLengthen[c].target = value;
            mLengthen[c].current = value;
        }
        mCurrentDelay[c] = static_cast<float>(value);

        const float seconds =
            ClampOrLow(mCurrentDelay[c], mSpeedMin, mSpeedMax) / mSampleRate;
        // The right side has no head bump in ping-pong, so it gets no offset either.
        mBumpOffset[c] = (inPingPong && c == 1) ? 0.0f : mBumpFactor * seconds;
        // The bump sums more samples at higher rates, so its weight shrinks in proportion to the
        // rate.
        mBumpWeight[c] = (0.00301f - 0.0131f * seconds) * 96000.0f / mSampleRate;
    }

    const float ms = ClampOrLow(std::max(mCurrentDelay[0], mCurrentDelay[1]) * 1000.0f /
                                    mSampleRate,
                                60.0f, 1000.0f);
    // The segment is chosen by the block's delay and evaluated at the sample's, so a glide cannot
    // switch formula within a block. The lines nearly meet: at 134 ms they give 0.0616 and 0.0618.
    // A 100 ms delay has a depth of 0.0406.
    float depth = 0.0f;
    if (mBlockMs <= 134.0f)
        depth = 0.000616f * ms - 0.02096f;
    else if (mBlockMs <= 174.0f)
        depth = 0.001464f * ms - 0.1344f;
    else if (mBlockMs <= 200.0f)
        depth = 0.00092f * ms - 0.04064f;
    else
        depth = 0.00022f * ms + 0.1f;
    const float mod = (depth * inRamp + drift * 56.101246f) * mSpeedScale;

    for (uint32_t c = 0; c < 2; ++c)
    {
        // The bump line delays its centre tap by the offset, so the tape is read that much
        // earlier. At 48 kHz, 100 ms is 4800 samples: the tape is read near 4362 and the bump line
        // adds about 438.
        const float head = mCurrentDelay[c] - mBumpOffset[c];
        const float p = ClampOrLow(std::floor(head), 1.0f, mLongestRead);
        // Speed errors count twice, at recording and at playback: the modulation stored when this
        // piece of tape passed, scaled by 0.9, plus the present one. The new value is stored after
        // the read, and also when the tape is not read, so the history has no gaps.
        mModSum[c] = 0.9f * mModulation[c].Read(static_cast<int32_t>(p)) + mod;
        mModulation[c].Write(mod);
        if constexpr (ReadTape)
        {
            // Modulation can push the position past either end, so it is limited again before
            // being split into whole sample and fraction.
            const float t = ClampOrLow(mModSum[c] + head, 1.0f, mLongestRead);
            const float n = std::floor(t);
            outRaw[c] = mTape[c].ReadQuintic(static_cast<int32_t>(n), t - n);
        }
    }
}

// Run it after TransportSampleStep for the same sample, which sets the bump offset and weight used
// here. The head outputs are taken before the final high-pass, the wet outputs after it.
void TapeEchoTransport::PlaybackSampleStep(float inRawLeft, float inRawRight, bool inPingPong,
                                           float& outHeadLeft, float& outHeadRight,
                                           float& outWetLeft, float& outWetRight)
{
    const float raw[2] = {inRawLeft, inRawRight};
    float head[2] = {};
    float wet[2] = {};
    for (uint32_t c = 0; c < 2; ++c)
    {
        const float x = 1.08f * raw[c];
        const float x2 = x * x;
        // Rational approximation of tanh. It reaches 1 at x = 3 and would grow beyond, hence the
        // clamp. A raw sample of 1 becomes about 0.81.
        const float saturated = std::clamp(x * (27.0f + x2) / (27.0f + 9.0f * x2), -1.0f, 1.0f);
        float p = mDeEmphasisState[c].Tick(mDeEmphasis, saturated);
        // The stages share one set of coefficients and run in series, so their losses multiply.
        for (BiquadState& state : mLowPass5State[c])
            p = state.Tick(mLowPass5[c], p);
        p = mLowPass6State[c].Tick(mLowPass6[c], p);
        p = mHighPass100State[c].Tick(mHighPass100, p);

        float h = p;
        if (!(inPingPong && c == 1))
        {
            const float d = mBumpOffset[c];
            const float d2 = 2.0f * d;
            const auto n2 = static_cast<int32_t>(d2);
            const auto n1 = static_cast<int32_t>(d);
            DelayLine& line = mHeadBump[c];
            // A running sum: the new sample enters and the one from two offsets ago leaves. The
            // window is centred one offset back, where the direct tap below reads, so the two
            // parts line up in time.
            mBumpAccumulator[c] += p - line.ReadQuintic(n2, d2 - static_cast<float>(n2));
            const float k = mBumpWeight[c];
            h = line.ReadQuintic(n1, d - static_cast<float>(n1)) * (1.00052f - k) +
                mBumpAccumulator[c] * k;
        }
        // Written after the reads, so they see earlier samples only. The line is fed even where
        // the bump is skipped.
        mHeadBump[c].Write(p);

        const float o = mOutB * (h - mOutPrevIn[c]) - mOutA1 * mOutPrevOut[c];
        // The filter's memory is its unfiltered input and its own output; both are stored once the
        // new output has used the old values.
        mOutPrevIn[c] = h;
        mOutPrevOut[c] = o;
        head[c] = h;
        wet[c] = o;
    }
    outHeadLeft = head[0];
    outHeadRight = head[1];
    outWetLeft = wet[0];
    outWetRight = wet[1];
}
} // namespace Talvesk::dsp
