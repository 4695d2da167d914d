#pragma once
// The oscillator's elementwise mix loops as lane kernels: each body runs on float, F4 or F8 with
// the same operations in the same order, so every width gives the same samples. The bodies are
// member templates and the AVX2 entry points are defined only in KelvaneVCOLanesAvx2.cpp, where
// the eight-lane instantiations are the only ones compiled for AVX2.
#include "processorsdk/tools/dsp/simd/Lanes.h"

#include <cstddef>
#include <cstdint>

namespace Talvesk::Processor::vcomix
{
// The saw's unipolar share alone: gain * (1 + saw) / 2.
struct SawShare
{
    float* out;
    const float* sawGain;
    const float* saw;

    template <typename T> void operator()(size_t inI) const
    {
        using dsp::simd::Load;
        using dsp::simd::Store;
        Store(out + inI, 0.5f * (Load<T>(sawGain + inI) * (1.0f + Load<T>(saw + inI))));
    }
};

// Saw and pulse shares: (1 - pulse) / 2 is 1 on the pulse's low part.
struct SawPulseShare
{
    float* out;
    const float* sawGain;
    const float* squareGain;
    const float* saw;
    const float* pulse;
    float sawOn;
    float squareOn;

    template <typename T> void operator()(size_t inI) const
    {
        using dsp::simd::Load;
        using dsp::simd::Store;
        const T square = T(squareOn) * Load<T>(squareGain + inI);
        const T sawGainOn = T(sawOn) * Load<T>(sawGain + inI);
        Store(out + inI, 0.5f * ((1.0f - Load<T>(pulse + inI)) * square +
                                 sawGainOn * (1.0f + Load<T>(saw + inI))));
    }
};

// Adds the inverted triangle with a share of the sawtooth to the mix.
struct TriangleShare
{
    float* mix;
    const float* gain;
    const float* saw;
    const float* triangle;
    float leak;

    template <typename T> void operator()(size_t inI) const
    {
        using dsp::simd::Load;
        using dsp::simd::Store;
        const T add = 0.5f * Load<T>(gain + inI) *
                      ((1.0f + Load<T>(saw + inI)) * T(leak) - Load<T>(triangle + inI));
        Store(mix + inI, Load<T>(mix + inI) + add);
    }
};

// The poly-mod source: the envelope's share (when there is one) plus oscillator 2's.
struct PolyModSource
{
    float* out;
    const float* envelope; // may be null
    const float* mix2;
    float envelopeScale;
    float oscScale;

    template <typename T> void operator()(size_t inI) const
    {
        using dsp::simd::Load;
        using dsp::simd::Store;
        const T fromEnvelope =
            envelope != nullptr ? T(envelopeScale) * Load<T>(envelope + inI) : T(0.0f);
        Store(out + inI, fromEnvelope + T(oscScale) * Load<T>(mix2 + inI));
    }
};

// The two oscillators at their levels.
struct LevelMix
{
    float* out;
    const float* mix1;
    const float* level1;
    const float* mix2;
    const float* level2;

    template <typename T> void operator()(size_t inI) const
    {
        using dsp::simd::Load;
        using dsp::simd::Store;
        Store(out + inI,
              Load<T>(mix2 + inI) * Load<T>(level2 + inI) + Load<T>(level1 + inI) * Load<T>(mix1 + inI));
    }
};

// Noise at its level on top of the filtered mix.
struct NoiseAdd
{
    float* out;
    const float* noise;
    const float* post;
    float level;

    template <typename T> void operator()(size_t inI) const
    {
        using dsp::simd::Load;
        using dsp::simd::Store;
        Store(out + inI, T(level) * Load<T>(noise + inI) + Load<T>(post + inI));
    }
};

// The level mix with the noise at its level on top, in one pass where no correction filter
// sits between them: LevelMix's operations, then NoiseAdd's on its result.
struct LevelNoiseMix
{
    float* out;
    const float* mix1;
    const float* level1;
    const float* mix2;
    const float* level2;
    const float* noise;
    float level;

    template <typename T> void operator()(size_t inI) const
    {
        using dsp::simd::Load;
        using dsp::simd::Store;
        const T mixed =
            Load<T>(mix2 + inI) * Load<T>(level2 + inI) + Load<T>(level1 + inI) * Load<T>(mix1 + inI);
        Store(out + inI, T(level) * Load<T>(noise + inI) + mixed);
    }
};

// Runs inBody over the groups of L lanes in [inBegin, inEnd), a whole number of groups. The
// body is a local copy, so its pointers stay in registers instead of being reloaded after every
// store.
template <typename L, typename Body> inline void RunGroups(Body inBody, uint32_t inBegin, uint32_t inEnd)
{
    for (size_t i = inBegin; i < inEnd; i += dsp::simd::kLaneWidth<L>)
        inBody.template operator()<L>(i);
}

// Eight lanes a group over [0, inCount), inCount a multiple of eight. AVX2 only: defined, for
// the kernels above, in KelvaneVCOLanesAvx2.cpp alone, so no other file compiles it.
template <typename Body> void RunMixAvx2(const Body& inBody, uint32_t inCount);
} // namespace Talvesk::Processor::vcomix
