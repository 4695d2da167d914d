#pragma once
// Pulse: +1 while the phase is below the width, -1 above; events at the wrap and the falling edge.
#include "processorsdk/tools/dsp/oscillators/PolyBlepShaper.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace Talvesk::dsp
{
template <uint32_t NumChannels> class PolyBlepSquareBase : public PolyBlepShaper
{
    static_assert(NumChannels == 1, "the shaper is mono");

public:
    static constexpr uint32_t kParameterCount = PolyBlepShaper::kWidthParameterCount;
    static constexpr uint32_t eParamFMOn = PolyBlepShaper::eParamWidthFMOn;
    // All records come from the parameter tables (checked by a container at compile time).
    static constexpr uint32_t TableParameterCount(std::type_identity<PolyBlepSquareBase>)
    {
        return static_cast<uint32_t>(kPolyBlepWidthParams.size());
    }

    explicit PolyBlepSquareBase(std::string inName)
        : PolyBlepShaper(std::move(inName), polyblep::Wave::Square)
    {
    }
};
} // namespace Talvesk::dsp
