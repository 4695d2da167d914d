#pragma once
// The oscillator pair's per-voice filters for several voices side by side: one voice per lane,
// C registers of lanes as independent chains so the recursions' latency overlaps. No arithmetic
// mixes lanes (transposes only move samples), so a voice's result does not depend on its lane,
// its neighbours or the width.
//
// A template over the lane type: the baseline file instantiates it for F4, the wide file for F8
// inside its AVX2 region; nothing else includes it.
#include "processorsdk/tools/dsp/simd/Lanes.h"
#include "processorsdk/tools/instrument/KelvaneVCOLaneVoice.h"
#include <array>
#include <utility>

namespace Talvesk::Processor::vcolanes
{
template <typename L> struct Kernel
{
    static constexpr uint32_t kWidth = dsp::simd::kLaneWidth<L>;

    // A chain's runs of kWidth samples, loaded straight into its rows: an array of lanes would
    // be set to zero first, which GCC may keep as a rep stos over the part left in memory.
    struct Rows
    {
        L r[kWidth];
    };
    template <size_t... J>
    [[gnu::always_inline]] static inline Rows LoadRows(float* const* inSamples, uint32_t inFirst,
                                                       uint32_t inCount, uint32_t inI,
                                                       std::index_sequence<J...>)
    {
        return Rows{
            {dsp::simd::Load<L>(inSamples[inFirst + J < inCount ? inFirst + J : 0] + inI)...}};
    }
    template <size_t... Cs>
    [[gnu::always_inline]] static inline std::array<Rows, sizeof...(Cs)>
    LoadTile(float* const* inSamples, uint32_t inCount, uint32_t inI, std::index_sequence<Cs...>)
    {
        return {LoadRows(inSamples, static_cast<uint32_t>(Cs) * kWidth, inCount, inI,
                         std::make_index_sequence<kWidth>{})...};
    }

    template <uint32_t C, EFilter F>
    static void Run(OscLaneFilter* const* inVoices, uint32_t inCount, uint32_t inFrames)
    {
        using namespace dsp::simd;
        using K = OscLaneFilter;
        constexpr uint32_t N = C * kWidth;
        // Idle lanes copy lane 0's coefficients; they are never written back.
        alignas(32) float scratch[N];
        alignas(32) float coefficients[K::eCoefficientCount][N];
        alignas(32) float states[2][N];
        float* samples[N];
        for (uint32_t l = 0; l < N; ++l)
        {
            const bool used = l < inCount;
            const K& v = *inVoices[used ? l : 0];
            for (uint32_t k = 0; k < K::eCoefficientCount; ++k)
                coefficients[k][l] = v.coefficients[k];
            states[0][l] = used ? v.state[0] : 0.0f;
            states[1][l] = used ? v.state[1] : 0.0f;
            samples[l] = used ? v.samples : nullptr;
            scratch[l] = 0.0f;
        }
        L c0[C], c1[C], c2[C], c3[C], s1[C], s2[C];
        for (uint32_t c = 0; c < C; ++c)
        {
            const uint32_t o = c * kWidth;
            c0[c] = LoadAligned<L>(&coefficients[0][o]);
            c1[c] = LoadAligned<L>(&coefficients[1][o]);
            c2[c] = LoadAligned<L>(&coefficients[2][o]);
            c3[c] = LoadAligned<L>(&coefficients[3][o]);
            s1[c] = LoadAligned<L>(&states[0][o]);
            s2[c] = LoadAligned<L>(&states[1][o]);
        }
        const auto step = [&](uint32_t inC, L inX)
        {
            L y;
            if constexpr (F == EFilter::eDcBlocker)
            {
                y = DcBlockStep(inX, c0[inC], c1[inC], c2[inC], s1[inC]);
            }
            else
            {
                const L d = inX - s2[inC];
                const L band = c0[inC] * s1[inC] + c1[inC] * d;
                const L low = s2[inC] + c1[inC] * s1[inC] + c2[inC] * d;
                s1[inC] = L(2.0f) * band - s1[inC];
                s2[inC] = L(2.0f) * low - s2[inC];
                y = low * c3[inC];
            }
            return y;
        };

        // Tiles of kWidth samples: each chain's voices' runs transposed into samples of
        // kWidth voices, filtered, and transposed back; lanes past the list filter the first
        // voice's samples again (no constant zeros for the compiler to clear the tile with a
        // memset) and their results are dropped. With fewer than half the lanes in use,
        // transposing would mostly move idle lanes: sample by sample instead (at half, the
        // row gathering costs more than the idle lanes' transposes).
        const uint32_t whole = inCount >= N / 2 ? inFrames - inFrames % kWidth : 0u;
        // The tile's loops are unrolled whole, so that its registers never go through memory.
        for (uint32_t i = 0; i < whole; i += kWidth)
        {
            std::array<Rows, C> x = LoadTile(samples, inCount, i, std::make_index_sequence<C>{});
#pragma GCC unroll 4
            for (uint32_t c = 0; c < C; ++c)
                Transpose(x[c].r);
#pragma GCC unroll 8
            for (uint32_t r = 0; r < kWidth; ++r)
#pragma GCC unroll 4
                for (uint32_t c = 0; c < C; ++c)
                    x[c].r[r] = step(c, x[c].r[r]);
#pragma GCC unroll 4
            for (uint32_t c = 0; c < C; ++c)
            {
                Transpose(x[c].r);
#pragma GCC unroll 8
                for (uint32_t j = 0; j < kWidth; ++j)
                {
                    const uint32_t l = c * kWidth + j;
                    if (l < inCount)
                        Store(samples[l] + i, x[c].r[j]);
                }
            }
        }
        alignas(32) float row[N];
        for (uint32_t i = whole; i < inFrames; ++i)
        {
            for (uint32_t l = 0; l < N; ++l)
                row[l] = l < inCount ? samples[l][i] : scratch[l];
            for (uint32_t c = 0; c < C; ++c)
                StoreAligned(&row[c * kWidth], step(c, LoadAligned<L>(&row[c * kWidth])));
            for (uint32_t l = 0; l < inCount; ++l)
                samples[l][i] = row[l];
        }
        for (uint32_t c = 0; c < C; ++c)
        {
            const uint32_t o = c * kWidth;
            StoreAligned(&states[0][o], FlushTiny(s1[c], L(kStateFloor)));
            StoreAligned(&states[1][o], FlushTiny(s2[c], L(kStateFloor)));
        }
        for (uint32_t l = 0; l < inCount; ++l)
        {
            inVoices[l]->state[0] = states[0][l];
            inVoices[l]->state[1] = states[1][l];
        }
    }

    template <uint32_t C>
    static void RunAll(EFilter inFilter, OscLaneFilter* const* inVoices, uint32_t inCount,
                       uint32_t inFrames)
    {
        constexpr uint32_t N = C * kWidth;
        for (uint32_t first = 0; first < inCount; first += N)
        {
            const uint32_t count = inCount - first < N ? inCount - first : N;
            OscLaneFilter* const* group = inVoices + first;
            // The fewest chains that hold the group.
            const bool one = count <= kWidth;
            if (inFilter == EFilter::eDcBlocker)
                one ? Run<1, EFilter::eDcBlocker>(group, count, inFrames)
                    : Run<C, EFilter::eDcBlocker>(group, count, inFrames);
            else
                one ? Run<1, EFilter::eTriangle>(group, count, inFrames)
                    : Run<C, EFilter::eTriangle>(group, count, inFrames);
        }
    }
};
} // namespace Talvesk::Processor::vcolanes
