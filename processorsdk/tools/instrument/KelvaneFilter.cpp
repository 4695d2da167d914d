/*
 * Runs audio through a resonant four-stage low-pass ladder whose cutoff and feedback vary per
 * sample. PrepareBlock turns changed parameters into cached factors, gathers the block-rate
 * controls and fills two per-sample ramps, envelope amount and cutoff path, in the work buffers.
 * ProcessBlock combines those ramps with the envelope and poly-mod inputs into coefficient buffers
 * through CoefficientBlock, runs the ladder with a one-sample feedback delay and removes DC.
 * SetProcessingSetup has to size the buffers first, and PrepareBlock must precede ProcessBlock for
 * the same frames. Ladder states, smoothers and wobble phase carry over between blocks.
 */
#include "processorsdk/tools/instrument/KelvaneFilter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Talvesk::Processor
{
namespace
{
using namespace KelvaneVCFParam;

constexpr float kEnvAmountScale = 1.1346679f;
constexpr float kLfoScale = 0.1125f;
constexpr float kKeyScale = 0.306f;
constexpr float kCutoffModMax = 1.17f;
constexpr float kPathMin = -0.66f;
constexpr float kPathMax = 1.2f;
constexpr float kLowestHz = 6.9f;
constexpr float kHighestHz = 6214.0f;
constexpr float kPi = 3.14159265f;

// exp in single precision, range-reduced to 2^n e^r with the usual degree-6 polynomial; the
// argument is clamped so the result stays finite. The four-lane form below performs the same
// operations in the same order, so both give identical values.
constexpr float kExpLimit = 88.37626f;
constexpr float kLog2e = 1.44269504088896341f;
// ln 2 is split in two: the high part, 355/512, has so few bits that n * kLn2High is exact, and
// the low part restores the rest, which keeps the remainder accurate.
constexpr float kLn2High = 0.693359375f;
constexpr float kLn2Low = -2.12194440e-4f;
constexpr float kExpPoly[6] = {1.9875691500e-4f, 1.3981999507e-3f, 8.3334519073e-3f,
                               4.1665795894e-2f, 1.6666665459e-1f, 5.0000001201e-1f};

inline float PolyExp(float inX)
{
    float x = std::min(std::max(inX, -kExpLimit), kExpLimit);
    const float fx = x * kLog2e + 0.5f;
    // The cast truncates toward zero, so negative values need the correction below to become a
    // floor: for x = -1, fx is about -0.943, n goes from 0 to -1, and the remainder is -0.307.
    float n = static_cast<float>(static_cast<int32_t>(fx));
    n -= n > fx ? 1.0f : 0.0f;
    x -= n * kLn2High;
    x -= n * kLn2Low;
    const float z = x * x;
    float y = kExpPoly[0];
    for (int k = 1; k < 6; ++k)
        y = y * x + kExpPoly[k];
    y = y * z + x + 1.0f;
    // Writes n + 127 into the exponent field to form 2^n directly; n = 3 gives 130 << 23, which
    // reads back as 8.0.
    const int32_t bits = (static_cast<int32_t>(n) + 127) << 23;
    return y * std::bit_cast<float>(bits);
}

#if defined(__SSE2__)
inline __m128 PolyExp4(__m128 inX)
{
    const __m128 one = _mm_set1_ps(1.0f);
    __m128 x = _mm_min_ps(_mm_max_ps(inX, _mm_set1_ps(-kExpLimit)), _mm_set1_ps(kExpLimit));
    const __m128 fx = _mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(kLog2e)), _mm_set1_ps(0.5f));
    __m128 n = _mm_cvtepi32_ps(_mm_cvttps_epi32(fx));
    n = _mm_sub_ps(n, _mm_and_ps(_mm_cmpgt_ps(n, fx), one));
    x = _mm_sub_ps(x, _mm_mul_ps(n, _mm_set1_ps(kLn2High)));
    x = _mm_sub_ps(x, _mm_mul_ps(n, _mm_set1_ps(kLn2Low)));
    const __m128 z = _mm_mul_ps(x, x);
    __m128 y = _mm_set1_ps(kExpPoly[0]);
    for (int k = 1; k < 6; ++k)
        y = _mm_add_ps(_mm_mul_ps(y, x), _mm_set1_ps(kExpPoly[k]));
    y = _mm_add_ps(_mm_add_ps(_mm_mul_ps(y, z), x), one);
    const __m128i bits =
        _mm_slli_epi32(_mm_add_epi32(_mm_cvttps_epi32(n), _mm_set1_epi32(127)), 23);
    return _mm_mul_ps(y, _mm_castsi128_ps(bits));
}
#endif

// Per-sample coefficients from the summed cutoff path: cutoff law, dispersion and drift,
// pre-warp for the one-sample delay in the feedback path, bounds, the tangent in its rational
// form, the one-pole coefficients and the feedback gain with its cutoff compensation.
struct CoefficientBlock
{
    float pm = 0.0f;
    float spanHz = 0.0f;
    float dispersion = 1.0f;
    float wobble = 0.0f;
    float sampleRate = 1.0f;
    float minCutoff = 0.0f;
    float maxCutoff = 0.0f;
    float resonance = 0.0f;
    const float* polyMod = nullptr;
    const float* cutoffPath = nullptr;
    const float* envelope = nullptr;
    const float* envAmount = nullptr;
    float* g = nullptr;
    float* a = nullptr;
    float* f = nullptr;
    float* k = nullptr;

    void Sample(uint32_t i) const
    {
        float x = pm * polyMod[i] + cutoffPath[i] + envelope[i] * envAmount[i];
        x = std::min(std::max(x, kPathMin), kPathMax);
        // spanHz is scaled by the caller so that x = 0 gives 6.9 Hz and x = 1 gives 6214 Hz; x =
        // 0.5 lands near 207 Hz.
        float c = kLowestHz + spanHz * (PolyExp(6.8f * x) - 1.0f);
        c = (c * dispersion + wobble) / sampleRate;
        // Raises the cutoff to offset the feedback delay: c = 0.1 becomes about 0.134.
        c = c / (1.0f - (((61.652798f * c - 32.466652f) * c - 2.5878816f) * c + 3.0478024f) * c);
        // Needed after drift and warping: near the bottom of the path the drift can push c below
        // zero, and the tangent has its pole at 0.5.
        c = std::min(std::max(c, minCutoff), maxCutoff);
        f[i] = c;
        const float w = kPi * c;
        const float w2 = w * w;
        const float t = w * (((w2 - 378.0f) * w2 + 17325.0f) * w2 - 135135.0f) /
                        (((28.0f * w2 - 3150.0f) * w2 + 62370.0f) * w2 - 135135.0f);
        const float invT = 1.0f / t;
        // With t = tan(w), gain is -t / (1 + t) and a is -(1 - t) / (1 + t), so each stage inverts
        // with unity gain at DC. For t = 0.1 they are -0.0909 and -0.818, and 2 * gain / (1 + a)
        // is -1.
        const float gain = -1.0f / (invT + 1.0f);
        g[i] = gain;
        a[i] = (invT - 1.0f) * gain;
        // Feedback shrinks as the cutoff rises: about 0.998 of the resonance near c = 0, about
        // 0.643 at c = 0.1.
        const float compensation =
            1.0f / (((16.460747f * c - 9.326475f) * c + 6.2988296f) * c + 1.0020515f);
        k[i] = resonance * std::min(1.0f, compensation);
    }

#if defined(__SSE2__)
    // Does Sample's work for i to i + 3. Both must keep the same order of operations, since a
    // block's leftover samples go through Sample and a difference would show at the seam. Loads
    // and stores are unaligned, so the buffers need no special alignment.
    void Group(uint32_t i) const
    {
        const auto set = [](float inValue) { return _mm_set1_ps(inValue); };
        const auto mul = [](__m128 inA, __m128 inB) { return _mm_mul_ps(inA, inB); };
        const auto add = [](__m128 inA, __m128 inB) { return _mm_add_ps(inA, inB); };
        const auto sub = [](__m128 inA, __m128 inB) { return _mm_sub_ps(inA, inB); };
        const __m128 one = set(1.0f);

        __m128 x = add(add(mul(set(pm), _mm_loadu_ps(polyMod + i)), _mm_loadu_ps(cutoffPath + i)),
                       mul(_mm_loadu_ps(envelope + i), _mm_loadu_ps(envAmount + i)));
        x = _mm_min_ps(_mm_max_ps(x, set(kPathMin)), set(kPathMax));
        __m128 c = add(set(kLowestHz), mul(set(spanHz), sub(PolyExp4(mul(set(6.8f), x)), one)));
        c = _mm_div_ps(add(mul(c, set(dispersion)), set(wobble)), set(sampleRate));
        __m128 warp = sub(mul(set(61.652798f), c), set(32.466652f));
        warp = sub(mul(warp, c), set(2.5878816f));
        warp = add(mul(warp, c), set(3.0478024f));
        c = _mm_div_ps(c, sub(one, mul(warp, c)));
        c = _mm_min_ps(_mm_max_ps(c, set(minCutoff)), set(maxCutoff));
        _mm_storeu_ps(f + i, c);

        const __m128 w = mul(set(kPi), c);
        const __m128 w2 = mul(w, w);
        const __m128 num =
            mul(w, sub(mul(add(mul(sub(w2, set(378.0f)), w2), set(17325.0f)), w2), set(135135.0f)));
        const __m128 den =
            sub(mul(add(mul(sub(mul(set(28.0f), w2), set(3150.0f)), w2), set(62370.0f)), w2),
                set(135135.0f));
        const __m128 t = _mm_div_ps(num, den);
        const __m128 invT = _mm_div_ps(one, t);
        const __m128 gain = _mm_div_ps(set(-1.0f), add(invT, one));
        _mm_storeu_ps(g + i, gain);
        _mm_storeu_ps(a + i, mul(sub(invT, one), gain));
        __m128 comp = sub(mul(set(16.460747f), c), set(9.326475f));
        comp = add(mul(comp, c), set(6.2988296f));
        comp = add(mul(comp, c), set(1.0020515f));
        comp = _mm_div_ps(one, comp);
        _mm_storeu_ps(k + i, mul(set(resonance), _mm_min_ps(one, comp)));
    }
#endif
};

inline float FirstSample(const dsp::ModuleProcessContext& inContext, uint32_t inChannel)
{
    // Control inputs are taken once per block from their first sample; a null channel reads as 0,
    // and a non-null one must hold at least one sample.
    const float* channel = inContext.Input(inChannel);
    return channel != nullptr ? channel[0] : 0.0f;
}

inline bool SwitchOn(dsp::ModuleParam& ioParam)
{
    return ioParam.GetNormalized() > 0.5f;
}

dsp::ModuleParam Switch(const char* inName)
{
    return dsp::ModuleParam(inName, 2, 0.0f, 1.0f);
}

dsp::ModuleParam Dispersion(const char* inName)
{
    dsp::ModuleParam param(inName, dsp::ModuleParam::eKindLinear, -1.0f, 1.0f, 0.0f);
    param.SetPlain(0.0f);
    return param;
}
} // namespace

// Feedback ceilings at evenly spaced cutoff positions, falling as the cutoff rises. The last two
// entries match, so the curve runs flat into the constant used beyond the table.
const std::array<float, KelvaneVCF::kResonanceLimitCount> KelvaneVCF::kResonanceLimits{
    2.97f,      2.8428552f, 2.6980066f, 2.4746244f, 2.3360631f, 2.3212922f, 2.1935713f,
    2.0689385f, 1.9684871f, 1.8884935f, 1.8192434f, 1.774709f,  1.7301744f, 1.68564f,
    1.6410993f, 1.5976579f, 1.5579916f, 1.52191f,   1.4862415f, 1.4495564f, 1.4146091f,
    1.3789093f, 1.3436913f, 1.3092396f, 1.3092396f,
};

KelvaneVCF::KelvaneVCF(std::string inName)
    : UnitModule(std::move(inName), KelvaneVCFInput::kCount, 1, kParameterCount)
{
    // The rest of the class addresses these by KelvaneVCFParam index, so the order of the calls
    // has to follow that numbering.
    AddParam(dsp::ModuleParam("Freq"));
    AddParam(dsp::ModuleParam("Res", 4, 0.0f, kMaxResonance, -1.0f));
    AddParam(dsp::ModuleParam("EnvAmt"));
    AddParam(Switch("KeyFolOn"));
    AddParam(Switch("LFOModOn"));
    AddParam(Switch("PolyModOn"));
    AddParam(Dispersion("__FreqDisp"));
    AddParam(dsp::ModuleParam("FreqDispAmt", 4, 0.0f, 1.0f, 2.5f));
    AddParam(Dispersion("__ResDisp"));
    AddParam(dsp::ModuleParam("ResDispAmt"));
    AddParam(Dispersion("__EnvAmtModDisp"));
    AddParam(Dispersion("__LfoModDisp"));
    AddParam(Dispersion("__PolyModDisp"));
    AddParam(dsp::ModuleParam("ModDispAmt"));
}

float KelvaneVCF::LimitFeedback(float inNormalizedCutoff, float inFeedback)
{
    const float d = (inNormalizedCutoff - kLimitStart) * kLimitScale;
    if (!(d > 0.0f))
        return inFeedback;
    constexpr uint32_t kLast = kResonanceLimitCount - 1;
    float limit = kResonanceLimits[kLast];
    // The last interval pairs entries 23 and 24; past it there is no right neighbour to read.
    if (d < static_cast<float>(kLast))
    {
        // d = 1.5 picks entries 1 and 2 at equal weight, giving a limit of about 2.770.
        const auto j = static_cast<uint32_t>(d);
        const float fraction = d - static_cast<float>(j);
        limit = (1.0f - fraction) * kResonanceLimits[j] + fraction * kResonanceLimits[j + 1];
    }
    return std::min(inFeedback, limit);
}

void KelvaneVCF::SetProcessingSetup(float inSampleRate, uint32_t inBlockSize)
{
    mSampleRate = inSampleRate;
    mInvSampleRate = inSampleRate > 0.0f ? 1.0f / inSampleRate : 0.0f;
    mBlockSize = inBlockSize;
    mDcState = 0.0f;

    // First-order high-pass at 5 Hz: k = fs * 0.2 / pi.
    const double k = static_cast<double>(inSampleRate) * 0.06366197764873505;
    const float w = static_cast<float>(1.0 / static_cast<double>(static_cast<float>(k + 1.0)));
    // b0 and b1 cancel, so a constant input settles to zero. At 96 kHz k is about 6111.5, b0 about
    // 0.999836 and a1 about -0.999673.
    mDcB0 = static_cast<float>(k) * w;
    mDcB1 = -mDcB0;
    mDcA1 = static_cast<float>(1.0 - k) * w;

    for (dsp::SmootherLPF* smoother : {&mCutoffSmoother, &mResSmoother})
    {
        // These two advance once per PrepareBlock, so one tick has to span a whole block.
        smoother->sampleRate = inSampleRate;
        smoother->samplesPerTick = inBlockSize;
        smoother->UpdateCoefficients();
    }
    const double invSteps = inBlockSize > 0 ? 1.0 / static_cast<double>(inBlockSize) : 1.0;
    for (dsp::SmootherInterpLPF* smoother : {&mEnvAmountSmoother, &mCutoffPathSmoother})
    {
        smoother->sampleRate = inSampleRate;
        smoother->samplesPerTick = 1;
        smoother->UpdateCoefficients();
        smoother->interpSteps = inBlockSize;
        smoother->invInterpSteps = invSteps;
    }

    mWobblePhase = 0.0f;
    // 75 Hz cycle advanced once per block.
    mWobbleIncrement = 471.23892f * static_cast<float>(inBlockSize) * mInvSampleRate;
    // Cutoff bounds of 5 Hz and 40 kHz in cycles per sample, the unit CoefficientBlock clamps in;
    // at 96 kHz they are about 0.000052 and 0.417.
    mMinCutoff = 5.0f * mInvSampleRate;
    mMaxCutoff = 40000.0f * mInvSampleRate;
    mBelow100k = inSampleRate < 100000.0f ? 1 : 0;

    float* channels[eWorkCount];
    dsp::AllocateBlockBuffers<eWorkCount>(inBlockSize, mWorkStorage, channels);
    mWorkStride = dsp::RoundedBlockSize(inBlockSize);
}

void KelvaneVCF::Reset(bool /*inHard*/)
{
    // Clears the audio states only. The wobble phase and the smoothers are left as they are; the
    // smoothers are snapped in PrepareBlock instead.
    mStage.fill(0.0f);
    mLastOutput = 0.0f;
    mDcState = 0.0f;
}

float KelvaneVCF::EnvelopeAmountTarget(const dsp::ModuleProcessContext& inContext)
{
    dsp::ModuleParam& param = mParams[kEnvAmt];
    const float amount =
        dsp::IsModulationConnected(inContext, KelvaneVCFInput::kEnvAmtMod)
            ? param.GetModulatedValue(FirstSample(inContext, KelvaneVCFInput::kEnvAmtMod))
            : param.GetPlainValue();
    return amount * kEnvAmountScale;
}

bool KelvaneVCF::PrepareBlock(dsp::ModuleProcessContext& ioContext)
{
    // Factors are rebuilt only when a parameter they depend on changes, so a new dependency also
    // has to be added to its condition. kModDispAmt feeds both the LFO and the poly-mod depth.
    if (IsParamChanged(kKeyFolOn))
        mKeyFollow = SwitchOn(mParams[kKeyFolOn]) ? 1.0f : 0.0f;
    if (IsParamChanged(kLFOModOn) || IsParamChanged(kLfoModDisp) || IsParamChanged(kModDispAmt))
    {
        mLfoDepth = SwitchOn(mParams[kLFOModOn])
                        ? 1.0f + 1.3f * mParams[kLfoModDisp].GetPlainValue() *
                                     mParams[kModDispAmt].GetPlainValue()
                        : 0.0f;
    }
    if (IsParamChanged(kPolyModOn))
        mPolyModOn = SwitchOn(mParams[kPolyModOn]) ? 1 : 0;
    if (IsParamChanged(kFreqDisp) || IsParamChanged(kFreqDispAmt))
    {
        mCutoffDispersion = 1.0f + mParams[kFreqDisp].GetPlainValue() * 0.065f *
                                       mParams[kFreqDispAmt].GetPlainValue();
    }
    if (IsParamChanged(kResDisp) || IsParamChanged(kResDispAmt))
    {
        mResDispersion = 1.0f + mParams[kResDisp].GetPlainValue() * 0.39000002f *
                                    mParams[kResDispAmt].GetPlainValue();
    }
    if (IsParamChanged(kPolyModDisp) || IsParamChanged(kModDispAmt))
    {
        mPolyModDepth = 0.1986f + mParams[kPolyModDisp].GetPlainValue() * 0.051635996f *
                                      mParams[kModDispAmt].GetPlainValue();
    }
    if (IsParamChanged(kFreq))
        mCutoffSmoother.SetTarget(mParams[kFreq].GetPlainValue());

    float position = mCutoffSmoother.NextValue();
    // This clamp covers just the smoothed knob plus modulation, so 0.9 + 0.5 becomes 1.17. LFO and
    // key are added afterwards, and the full sum is bounded per sample in CoefficientBlock.
    if (dsp::IsModulationConnected(ioContext, KelvaneVCFInput::kCutoffMod))
    {
        position = std::clamp(position + FirstSample(ioContext, KelvaneVCFInput::kCutoffMod), 0.0f,
                              kCutoffModMax);
    }
    const float lfo = FirstSample(ioContext, KelvaneVCFInput::kLfo) * mLfoDepth * kLfoScale;
    const float key = FirstSample(ioContext, KelvaneVCFInput::kKeyboard) * mKeyFollow * kKeyScale;
    float path = lfo + position + key;

    dsp::ModuleParam& res = mParams[kRes];
    float resonance = dsp::IsModulationConnected(ioContext, KelvaneVCFInput::kResMod)
                          ? res.GetModulatedValue(FirstSample(ioContext, KelvaneVCFInput::kResMod))
                          : res.GetPlainValue();
    resonance *= mResDispersion;
    const float envAmount = EnvelopeAmountTarget(ioContext);

    // On a new setup or a requested snap the smoothers jump to their targets instead of gliding
    // from old values. This must precede the SetTarget calls below, which then receive the same
    // values and leave the ramps flat.
    if (mSetupChanged || mVoiceStartSnap != 0)
    {
        const float freq = mParams[kFreq].GetPlainValue();
        mCutoffSmoother.ResetTo(freq);
        path = freq + lfo + key; // the cutoff modulation input is not part of the snap
        mCutoffPathSmoother.ResetTo(path);
        mResSmoother.ResetTo(resonance);
        mEnvAmountSmoother.ResetTo(envAmount);
        mVoiceStartSnap = 0;
        if (mSetupChanged)
        {
            // After a reset at high resonance the ladder starts ringing at once.
            float kick = 0.0f;
            // At 4 or below kick stays 0, so the assignment below simply clears the ladder.
            if (resonance > 4.0f)
            {
                const float exponent = mBlockResonance * 0.19282685f - 1.0f;
                kick = std::min(std::pow(1000000.0f, exponent), 0.35f);
            }
            mStage = {-kick, kick, kick, -kick};
        }
    }

    // Ramps are cut to what the buffers hold; ProcessBlock refuses the same oversized or
    // unallocated case, so for the same context it does not read samples left unfilled here.
    const uint32_t capacity = mWorkStorage.empty() ? 0 : mWorkStride;
    const uint32_t frames = std::min(ioContext.numFrames, capacity);
    mEnvAmountSmoother.SetTarget(envAmount);
    mCutoffPathSmoother.SetTarget(path);
    if (frames > 0)
    {
        mEnvAmountSmoother.ProcessBlock(Work(eWorkEnvAmount), frames);
        mCutoffPathSmoother.ProcessBlock(Work(eWorkCutoffPath), frames);
    }
    mResSmoother.SetTarget(resonance);
    mBlockResonance = mResSmoother.NextValue();
    return true;
}

bool KelvaneVCF::ProcessBlock(dsp::ModuleProcessContext& ioContext)
{
    const uint32_t n = ioContext.numFrames;
    float* out = ioContext.Output(0);
    if (n == 0)
        return true;
    if (out == nullptr)
        return false;
    if (mWorkStorage.empty() || n > mWorkStride)
    {
        std::memset(out, 0, sizeof(float) * n);
        return false;
    }

    // Slow drift of the cutoff, constant within the block.
    float u = (mWobbleIncrement + mWobblePhase) * 0.15915494f;
    // Dropping the whole cycles keeps the phase within one turn: 6.2 + 0.314 rad is 1.0367 cycles,
    // which wraps to 0.0367, or 0.231 rad.
    u -= static_cast<float>(static_cast<int32_t>(u));
    mWobblePhase = u * 6.2831855f;
    const float wobble = 0.104f * std::sin(mWobblePhase);

    // At 80 kHz the 40 kHz cutoff bound is 0.5 cycles per sample, the tangent's pole; lower rates
    // would let the clamp pass it. The drift phase has already advanced, so it keeps running
    // through the silence.
    if (mSampleRate < 80000.0f)
    {
        // Too slow for this ladder: silence, and the states are left alone.
        std::memset(out, 0, sizeof(float) * n);
        return true;
    }

    const float* zero = Work(eWorkZero);
    const auto inputOr = [&](uint32_t inChannel)
    {
        const float* channel = ioContext.Input(inChannel);
        return channel != nullptr ? channel : zero;
    };
    const float* audio = inputOr(KelvaneVCFInput::kAudio);
    const float* envelope = inputOr(KelvaneVCFInput::kEnvelope);
    const float* polyMod = inputOr(KelvaneVCFInput::kPolyMod);

    CoefficientBlock block;
    block.pm = mPolyModOn != 0 ? mPolyModDepth : 0.0f;
    block.spanHz = (kHighestHz - kLowestHz) / (PolyExp(6.8f) - 1.0f);
    block.dispersion = mCutoffDispersion;
    block.wobble = wobble;
    block.sampleRate = mSampleRate;
    block.minCutoff = mMinCutoff;
    block.maxCutoff = mMaxCutoff;
    block.resonance = mBlockResonance;
    block.polyMod = polyMod;
    block.cutoffPath = Work(eWorkCutoffPath);
    block.envelope = envelope;
    block.envAmount = Work(eWorkEnvAmount);
    block.g = Work(eWorkG);
    block.a = Work(eWorkA);
    block.f = Work(eWorkCutoff);
    block.k = Work(eWorkFeedback);
    uint32_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4)
        block.Group(i);
#endif
    for (; i < n; ++i)
        block.Sample(i);
    // Runs after the coefficients because it needs the finished cutoff in f, in cycles per sample,
    // and lowers k in place.
    if (mBelow100k != 0)
    {
        for (uint32_t j = 0; j < n; ++j)
            block.k[j] = LimitFeedback(block.f[j], block.k[j]);
    }

    float s0 = mStage[0];
    float s1 = mStage[1];
    float s2 = mStage[2];
    float s3 = mStage[3];
    float y = mLastOutput;
    for (i = 0; i < n; ++i)
    {
        // Feedback comes from the previous output. The rational curve follows tanh and reaches 1
        // at v = 3, beyond which the clamp holds it. The bias makes the limiting lopsided: per
        // unit of k the feedback stays between about -0.398 and 0.304. The factor 0.3508772 is 1 /
        // 2.85, so small signals come back as roughly -k * y.
        float v = 0.13395f - 2.85f * y;
        const float v2 = v * v;
        v = std::clamp((v2 + 27.0f) * v / (9.0f * v2 + 27.0f), -1.0f, 1.0f);
        const float feedback = (v - 0.13395f) * block.k[i] * 0.3508772f;
        const float g = block.g[i];
        const float a = block.a[i];
        float x = feedback + audio[i] * 0.05f;
        float t = x * g;
        // Each stage outputs its scaled input plus its state, then builds the next state from that
        // output, so x must be updated before s. The same x feeds the next stage, and four
        // inverting stages leave the sign unchanged.
        x = t + s0;
        s0 = FlushTiny(t - x * a);
        t = x * g;
        x = t + s1;
        s1 = FlushTiny(t - x * a);
        t = x * g;
        x = t + s2;
        s2 = FlushTiny(t - x * a);
        t = x * g;
        x = t + s3;
        s3 = FlushTiny(t - x * a);
        y = x;
        // Undoes the 0.05 input scaling, which keeps the ladder at a low level within its
        // limiter's range; the minus sign is cancelled by the negated high-pass output below.
        out[i] = -20.0f * y;
    }
    mStage = {s0, s1, s2, s3};
    mLastOutput = y;

    float dc = mDcState;
    for (uint32_t i = 0; i < n; ++i)
    {
        const float q = out[i];
        const float z = mDcB0 * q + dc;
        dc = FlushTiny(mDcB1 * q - mDcA1 * z);
        out[i] = -z;
    }
    mDcState = dc;
    return true;
}
} // namespace Talvesk::Processor
