#pragma once
// Rising sawtooth 2p - 1; its one event is the wrap.
#include "processorsdk/tools/dsp/oscillators/PolyBlepShaper.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace Talvesk::dsp
{
template <uint32_t NumChannels> class PolyBlepSawBase : public PolyBlepShaper
{
    static_assert(NumChannels == 1, "the shaper is mono");

public:
    static constexpr uint32_t kParameterCount = PolyBlepShaper::kSawParameterCount;
    static constexpr uint32_t eParamFMOn = PolyBlepShaper::eParamSawFMOn;
    // All records come from the parameter tables (checked by a container at compile time).
    static constexpr uint32_t TableParameterCount(std::type_identity<PolyBlepSawBase>)
    {
        return static_cast<uint32_t>(kPolyBlepSawParams.size());
    }

    explicit PolyBlepSawBase(std::string inName)
        : PolyBlepShaper(std::move(inName), polyblep::Wave::Saw)
    {
    }
};
} // namespace Talvesk::dsp
