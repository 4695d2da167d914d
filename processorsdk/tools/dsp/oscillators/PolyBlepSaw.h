#pragma once
// Rising sawtooth 2p - 1; its one event is the wrap.
#include "processorsdk/tools/dsp/oscillators/PolyBlepShaper.h"

#include <cstdint>
#include <string>
#include <utility>

namespace Talvesk::dsp
{
template <uint32_t NumChannels> class PolyBlepSawBase : public PolyBlepShaper
{
    static_assert(NumChannels == 1, "the shaper is mono");

public:
    static constexpr uint32_t kParameterCount = 5;
    static constexpr uint32_t eParamFMOn = 4;

    explicit PolyBlepSawBase(std::string inName)
        : PolyBlepShaper(std::move(inName), polyblep::Wave::Saw)
    {
    }
};
} // namespace Talvesk::dsp
