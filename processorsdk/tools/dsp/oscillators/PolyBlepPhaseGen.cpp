#include "processorsdk/tools/dsp/oscillators/PolyBlepPhaseGen.h"

#include "processorsdk/tools/dsp/oscillators/PolyBlepKernels.h"
#include "processorsdk/tools/dsp/oscillators/PolyBlepPhaseKernels.h"
#include "processorsdk/tools/dsp/oscillators/PolyBlepShaper.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace Talvesk::dsp
{
namespace
{
using polyblep::F4;
using polyblep::kNoEventTime;
static_assert(PolyBlepPhaseGenBase<1>::kNoEvent == kNoEventTime);

inline float Frac(float inX)
{
    return inX - std::floor(inX);
}

// Outputs the owner did not wire are simply not written.
inline void Put(float* outChannel, uint32_t inIndex, float inValue)
{
    if (outChannel != nullptr)
        outChannel[inIndex] = inValue;
}

inline void Fill(float* outChannel, uint32_t inCount, float inValue)
{
    if (outChannel != nullptr)
        polyblep::FillLanes(outChannel, inCount, inValue);
}

inline bool IsOn(ModuleParam& ioParam)
{
    return ioParam.GetPlainValue() >= 0.5f;
}

// inCount phases following inPhase (in [0, 1]), each the last plus inIncrement (in (0, 1)),
// wrapped by the compare: x >= 1 ? x - 1 : x. Returns the last phase.
//
// Within one binade [2^e, 2^(e+1)) every phase is a multiple of its ulp u, and a sum that stays
// below 2^(e+1) is rounded to that grid: the phase moves by round(inIncrement / u) ulps, the same
// count every step unless the increment lies exactly halfway between two multiples of u (then
// round-to-even alternates). So while a run stays in its binade, its bit patterns are the first
// one's plus k times that count: exact, and free of the add chain. Each binade's first step and
// every wrap take the single-step form. A halfway increment, q + 1/2 ulps, rounds every sum to
// an even pattern: from an even phase each step is the even one of q and q + 1, so a run starts
// there too (an odd phase takes one single step first).
float RiseSteadily(float* outPhase, uint32_t inCount, float inPhase, float inIncrement)
{
    constexpr uint32_t kExponentBits = 0x7f800000u;
    constexpr uint32_t kBinade = 0x00800000u;
    // Small enough to start a run soon after a wrap, large enough that half an ulp is normal.
    constexpr float kRunFloor = 0x1p-100f;
    const float inc = inIncrement;
    float phase = inPhase;
    uint32_t i = 0;
    while (i < inCount)
    {
        const float x = phase + inc;
        phase = x >= 1.0f ? x - 1.0f : x;
        outPhase[i++] = phase;
        if (i == inCount || !(phase >= kRunFloor))
            continue;
        const uint32_t start = std::bit_cast<uint32_t>(phase);
        const uint32_t top = (start & kExponentBits) + kBinade; // 2^(e+1), at most 1.0f
        const float next = phase + inc;
        const uint32_t first = std::bit_cast<uint32_t>(next);
        if (first >= top)
            continue;
        const uint32_t step = first - start;
        // Both differences are exact: next and phase share a binade, and the rounding error
        // of the sum is a multiple of the increment's own ulp no larger than u / 2.
        const float error = inc - (next - phase);
        const float halfUlp = std::bit_cast<float>((start & kExponentBits) - (24u << 23));
        if (step == 0 || (std::fabs(error) == halfUlp && (start & 1u) != 0))
            continue;
        const uint32_t run = std::min((top - 1u - start) / step, inCount - i);
        float* out = outPhase + i;
        uint32_t k = 0;
        if (run >= 4)
        {
            // Added up rather than multiplied: SSE2 has no 32-bit lane product.
            __m128i bits = _mm_setr_epi32(
                static_cast<int>(start + step), static_cast<int>(start + 2u * step),
                static_cast<int>(start + 3u * step), static_cast<int>(start + 4u * step));
            const __m128i stride = _mm_set1_epi32(static_cast<int>(4u * step));
            const __m128i doubleStride = _mm_add_epi32(stride, stride);
            __m128i later = _mm_add_epi32(bits, stride);
            for (; k + 8 <= run; k += 8)
            {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), bits);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 4), later);
                bits = _mm_add_epi32(bits, doubleStride);
                later = _mm_add_epi32(later, doubleStride);
            }
            if (k + 4 <= run)
            {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), bits);
                k += 4;
            }
        }
        for (; k < run; ++k)
            out[k] = std::bit_cast<float>(start + (k + 1u) * step);
        phase = std::bit_cast<float>(start + run * step);
        i += run;
    }
    return phase;
}
} // namespace

template <uint32_t NumChannels>
PolyBlepPhaseGenBase<NumChannels>::PolyBlepPhaseGenBase(std::string inName)
    : UnitModule(std::move(inName), 4, 5, kParameterCount)
{
    AddParams(kPolyBlepPhaseGenParams);
    // The first block takes the start phase.
    SetParamChanged(eParamPhase0);
}

template <uint32_t NumChannels>
void PolyBlepPhaseGenBase<NumChannels>::SetProcessingSetup(float inSampleRate, uint32_t)
{
    mIsa = simd::ChosenIsa();
    mSampleRate = inSampleRate;
    mInvSampleRate = inSampleRate != 0.0f ? 1.0f / inSampleRate : 0.0f;
}

template <uint32_t NumChannels> void PolyBlepPhaseGenBase<NumChannels>::Reset(bool)
{
    mPhase = GetParam(eParamPhase0).GetNormalized();
}

template <uint32_t NumChannels>
bool PolyBlepPhaseGenBase<NumChannels>::PrepareBlock(ModuleProcessContext&)
{
    if (!IsAnyParamChanged())
        return true;
    if (IsParamChanged(eParamOn))
    {
        mOn = IsOn(GetParam(eParamOn));
        mPhase = GetParam(eParamPhase0).GetNormalized();
    }
    if (IsParamChanged(eParamFrequency))
    {
        mFrequency = GetParam(eParamFrequency).GetPlainValue();
        mIncrement = mFrequency * mInvSampleRate;
        if (mIncrement > 0.0f)
            mInvIncrement = 1.0f / mIncrement;
        else if (mIncrement < 0.0f)
            mInvIncrement = -1.0f / mIncrement;
    }
    if (IsParamChanged(eParamFMOn))
        mFm = IsOn(GetParam(eParamFMOn));
    if (IsParamChanged(eParamHSMaster))
        mMaster = IsOn(GetParam(eParamHSMaster));
    if (IsParamChanged(eParamHSSlave))
        mSlave = IsOn(GetParam(eParamHSSlave));
    if (IsParamChanged(eParamHSPhase0))
        mSyncPhase = GetParam(eParamHSPhase0).GetPlainValue();
    return true;
}

template <uint32_t NumChannels>
bool PolyBlepPhaseGenBase<NumChannels>::ProcessBlock(ModuleProcessContext& ioContext)
{
    const uint32_t n = ioContext.numFrames;
    if (n == 0)
        return true;
    if (!mOn)
    {
        Fill(ioContext.Output(0), n, 0.0f);
        Fill(ioContext.Output(1), n, 0.0f);
        Fill(ioContext.Output(2), n, 0.0f);
        Fill(ioContext.Output(3), n, kNoEventTime);
        Fill(ioContext.Output(4), n, kNoEventTime);
        return true;
    }
    // A slave needs the master's event flag and time since; without them it runs free.
    const bool canFollow = mSlave && ioContext.Input(0) != nullptr &&
                           ioContext.Input(2) != nullptr &&
                           (!mMaster || ioContext.Input(1) != nullptr);
    if (mMaster || canFollow)
        RenderSynced(ioContext);
    else
        RenderFreeBlock(ioContext.Input(3), ioContext.Output(0), ioContext.Output(1), n);
    return true;
}

// Neither master nor slave (or a slave without its inputs): the phase only advances; no
// events.
template <uint32_t NumChannels>
void PolyBlepPhaseGenBase<NumChannels>::RenderFreeBlock(const float* inFm, float* outPhase,
                                                        float* outIncrement, uint32_t inFrames,
                                                        bool inFmSteady)
{
    const uint32_t n = inFrames;
    if (n == 0)
        return;
    float* phaseOut = outPhase;
    float* incOut = outIncrement;
    const float* fm = mFm ? inFm : nullptr;
    const float m = mIncrement;
    if (fm != nullptr && inFmSteady && phaseOut != nullptr)
    {
        // The loop below with one increment for every sample: where it would take its compare
        // form rising, the same phases come in runs.
        const float inc = SteadyFmIncrement(fm[0]);
        if (mPhase >= 0.0f && mPhase <= 1.0f && inc > 0.0f && inc < 1.0f)
        {
            mPhase = RiseSteadily(phaseOut, n, mPhase, inc);
            Fill(incOut, n, inc);
            return;
        }
    }
    if (fm != nullptr)
    {
        float phase = mPhase;
        // The chain through floor is the loop's whole cost (about 28 cycles a sample). With
        // every step under a cycle and the phase in [0, 1], a sum lies in (-1, 2), where
        // floor is -1, 0 or 1 and a compare finds it: the same subtraction, the same bits.
        const float inv = mInvSampleRate;
        uint32_t large = phase >= 0.0f && phase <= 1.0f ? 0 : 1;
        for (uint32_t i = 0; i < n; ++i)
            large += std::fabs(fm[i] * inv + m) < 1.0f ? 0 : 1;
        if (large == 0)
        {
            for (uint32_t i = 0; i < n; ++i)
            {
                const float inc = fm[i] * inv + m;
                if (inc != 0.0f)
                {
                    const float x = phase + inc;
                    phase = x >= 1.0f ? x - 1.0f : x < 0.0f ? x - -1.0f : x - 0.0f;
                }
                Put(phaseOut, i, phase);
                Put(incOut, i, inc);
            }
            mPhase = phase;
            return;
        }
        for (uint32_t i = 0; i < n; ++i)
        {
            const float inc = fm[i] * mInvSampleRate + m;
            if (inc != 0.0f)
                phase = Frac(phase + inc);
            Put(phaseOut, i, phase);
            Put(incOut, i, inc);
        }
        mPhase = phase;
    }
    else if (m == 0.0f)
    {
        Fill(phaseOut, n, mPhase);
        Fill(incOut, n, 0.0f);
    }
    else if (mIsa == simd::Isa::eAvx2)
    {
        mPhase = polyblep::RenderFreePhasesAvx2(phaseOut, incOut, n, mPhase, m);
    }
    else
    {
        mPhase = polyblep::RenderFreePhases<F4>(phaseOut, incOut, n, mPhase, m);
    }
}

template <uint32_t NumChannels>
bool PolyBlepPhaseGenBase<NumChannels>::RenderFreeBlockWithSawShare(
    const PolyBlepShaper& inSaw, float* outPhase, float* outIncrement, const float* inGain,
    float* outShare, uint32_t inFrames)
{
    // RenderFreeBlock's AVX2 branch and RenderFreePhases's rising loop over whole registers.
    const float m = mIncrement;
    const float stride = 4.0f * m;
    if (mFm || m == 0.0f || mIsa != simd::Isa::eAvx2 || inGain == nullptr ||
        outShare == nullptr || !(stride > 0.0f && stride < 1.0f) ||
        !inSaw.TakesRisingShareKernel(m, inFrames))
        return false;
    mPhase = polyblep::RenderFreeRisingSawShareAvx2(inGain, outShare, outPhase, outIncrement,
                                                    inFrames, mPhase, m);
    return true;
}

template <uint32_t NumChannels>
void PolyBlepPhaseGenBase<NumChannels>::RenderRisingSawShare(float* outPhase,
                                                             float* outIncrement,
                                                             const float* inGain, float* outShare,
                                                             uint32_t inFrames)
{
    mPhase = polyblep::RenderFreeRisingSawShareAvx2(inGain, outShare, outPhase, outIncrement,
                                                    inFrames, mPhase, mIncrement);
}

template <uint32_t NumChannels>
typename PolyBlepPhaseGenBase<NumChannels>::SilentBlock
PolyBlepPhaseGenBase<NumChannels>::AdvanceSilently(uint32_t inCount, const SilentBlock* inMaster)
{
    SilentBlock result;
    if (!mOn || inCount == 0)
        return result;
    // Double precision: a block's travel can be many cycles, and the wrapped phase should keep
    // the precision the per-sample recursion has.
    const double inc = mIncrement;
    const bool synced = mSlave && inMaster != nullptr && inMaster->event;
    double travelled = 0.0;
    if (synced)
        travelled = static_cast<double>(mSyncPhase) + inc * static_cast<double>(inMaster->timeSince);
    else
        travelled = static_cast<double>(mPhase) + inc * static_cast<double>(inCount);
    const double wrapped = travelled - std::floor(travelled);
    float phase = static_cast<float>(wrapped);
    if (phase >= 1.0f)
        phase = 0.0f;
    if (!synced && inc == 0.0)
        phase = mPhase;
    if (mMaster && inc != 0.0)
    {
        result.event = synced || wrapped != travelled;
        const float since = (inc > 0.0 ? phase : 1.0f - phase) * mInvIncrement;
        result.timeSince =
            (mSlave && inMaster != nullptr) ? std::min(since, inMaster->timeSince) : since;
    }
    mPhase = phase;
    return result;
}

// Master, slave, or both. Per sample: each input sample is read before the same sample of an
// output is written, so the owner may pass the master's event buffers as this generator's
// inputs and outputs alike.
template <uint32_t NumChannels>
void PolyBlepPhaseGenBase<NumChannels>::RenderSynced(const ModuleProcessContext& inContext)
{
    const uint32_t n = inContext.numFrames;
    const bool slave = mSlave && inContext.Input(0) != nullptr && inContext.Input(2) != nullptr;
    const float* syncIn = inContext.Input(0);
    const float* untilIn = inContext.Input(1);
    const float* sinceIn = inContext.Input(2);
    const float* fm = mFm ? inContext.Input(3) : nullptr;
    float* phaseOut = inContext.Output(0);
    float* incOut = inContext.Output(1);
    float* eventOut = inContext.Output(2);
    float* untilOut = inContext.Output(3);
    float* sinceOut = inContext.Output(4);
    const float m = mIncrement;
    float phase = mPhase;
    for (uint32_t i = 0; i < n; ++i)
    {
        const float inc = fm != nullptr ? fm[i] * mInvSampleRate + m : m;
        const bool synced = slave && syncIn[i] != 0.0f;
        // Read the master's values before any output of this sample is written.
        const float masterEvent = slave ? syncIn[i] : 0.0f;
        const float masterUntil = (slave && untilIn != nullptr) ? untilIn[i] : kNoEventTime;
        const float masterSince = slave ? sinceIn[i] : kNoEventTime;

        if (!mMaster)
        {
            if (synced)
                phase = inc == 0.0f ? mSyncPhase : Frac(inc * masterSince + mSyncPhase);
            else
                phase = Frac(phase + inc);
            Put(phaseOut, i, phase);
            Put(incOut, i, inc);
            Put(eventOut, i, masterEvent);
            Put(untilOut, i, masterUntil);
            Put(sinceOut, i, masterSince);
            continue;
        }

        if (inc == 0.0f)
        {
            if (synced)
                phase = mSyncPhase;
            Put(phaseOut, i, phase);
            Put(incOut, i, inc);
            if (slave)
            {
                Put(eventOut, i, masterEvent);
                Put(untilOut, i, masterUntil);
                Put(sinceOut, i, masterSince);
            }
            else
            {
                Put(eventOut, i, 0.0f);
                Put(untilOut, i, kNoEventTime);
                Put(sinceOut, i, kNoEventTime);
            }
            continue;
        }

        bool event = false;
        if (synced)
        {
            phase = Frac(inc * masterSince + mSyncPhase);
            event = true;
        }
        else
        {
            const float x = phase + inc;
            phase = Frac(x);
            event = x != phase;
        }
        const float inv = fm != nullptr ? 1.0f / std::fabs(inc) : mInvIncrement;
        float until = 0.0f;
        float since = 0.0f;
        if (inc > 0.0f)
        {
            until = (1.0f - phase) * inv;
            since = phase * inv;
        }
        else
        {
            until = phase * inv;
            since = (1.0f - phase) * inv;
        }
        if (slave)
        {
            until = std::min(until, masterUntil);
            since = std::min(masterSince, since);
        }
        Put(phaseOut, i, phase);
        Put(incOut, i, inc);
        Put(eventOut, i, event ? 1.0f : 0.0f);
        Put(untilOut, i, until);
        Put(sinceOut, i, since);
    }
    mPhase = phase;
}

template class PolyBlepPhaseGenBase<1>;
} // namespace Talvesk::dsp
