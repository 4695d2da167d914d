#pragma once
// Triangle with variable symmetry; its slope breaks at the wrap and at the peak (phase = width).
#include "processorsdk/tools/dsp/oscillators/PolyBlepShaper.h"

#include <cstdint>
#include <string>
#include <utility>

namespace Talvesk::dsp
{
template <uint32_t NumChannels> class PolyBlepTriangleBase : public PolyBlepShaper
{
    static_assert(NumChannels == 1, "the shaper is mono");

public:
    static constexpr uint32_t kParameterCount = 7;
    static constexpr uint32_t eParamFMOn = 6;

    explicit PolyBlepTriangleBase(std::string inName)
        : PolyBlepShaper(std::move(inName), polyblep::Wave::Triangle)
    {
    }
};
} // namespace Talvesk::dsp
