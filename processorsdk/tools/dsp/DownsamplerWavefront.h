#pragma once
// The decimator's eight-section cascade as the wavefront steps see it (see Downsampler.cpp):
// coefficients, states and the outputs of the last step, one entry per section.
#include <cstddef>
#include <cstdint>

namespace Talvesk::dsp::wavefront
{
inline constexpr std::size_t kSections = 8;

struct alignas(32) Sections
{
    alignas(32) float c[kSections];
    alignas(32) float d1[kSections];
    alignas(32) float d2[kSections];
    alignas(32) float s1[kSections];
    alignas(32) float s2[kSections];
    alignas(32) float pipe[kSections];
};

// The whole decimation of inTotal (at least kSections) input samples: each step filters the new
// input sample inInput[t] * inGain through section 0 and every other section's last output
// through the next; the last section's output is kept when it starts a group of inFactor. The
// cascade fills at the start and drains at the end, so the block's outputs are complete.
// States in, states out. AVX2 only.
void DecimateAvx2(Sections& ioSections, const float* inInput, float* outOutput,
                  std::size_t inTotal, uint32_t inFactor, float inGain);
} // namespace Talvesk::dsp::wavefront
