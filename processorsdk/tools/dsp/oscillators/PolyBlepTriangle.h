#pragma once
// Triangle with variable symmetry; its slope breaks at the wrap and at the peak (phase = width).
#include "processorsdk/tools/dsp/oscillators/PolyBlepShaper.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace Talvesk::dsp
{
template <uint32_t NumChannels> class PolyBlepTriangleBase : public PolyBlepShaper
{
    static_assert(NumChannels == 1, "the shaper is mono");

public:
    static constexpr uint32_t kParameterCount = PolyBlepShaper::kWidthParameterCount;
    static constexpr uint32_t eParamFMOn = PolyBlepShaper::eParamWidthFMOn;
    // All records come from the parameter tables (checked by a container at compile time).
    static constexpr uint32_t TableParameterCount(std::type_identity<PolyBlepTriangleBase>)
    {
        return static_cast<uint32_t>(kPolyBlepWidthParams.size());
    }

    explicit PolyBlepTriangleBase(std::string inName)
        : PolyBlepShaper(std::move(inName), polyblep::Wave::Triangle)
    {
    }
};
} // namespace Talvesk::dsp
