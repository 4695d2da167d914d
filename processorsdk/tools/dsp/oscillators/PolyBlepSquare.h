#pragma once
// Pulse: +1 while the phase is below the width, -1 above; events at the wrap and the falling edge.
#include "processorsdk/tools/dsp/oscillators/PolyBlepShaper.h"

#include <cstdint>
#include <string>
#include <utility>

namespace Talvesk::dsp
{
template <uint32_t NumChannels> class PolyBlepSquareBase : public PolyBlepShaper
{
    static_assert(NumChannels == 1, "the shaper is mono");

public:
    static constexpr uint32_t kParameterCount = 7;
    static constexpr uint32_t eParamFMOn = 6;

    explicit PolyBlepSquareBase(std::string inName)
        : PolyBlepShaper(std::move(inName), polyblep::Wave::Square)
    {
    }
};
} // namespace Talvesk::dsp
