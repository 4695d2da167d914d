#pragma once
// The effect section as the instrument engine holds it: the module that takes the host-rate voice
// mix (inputs 0 and 1) and the six per-slot modulation inputs (2 to 7) and writes the stereo
// output. Its identifier count fixes every identifier after it (the frame's globals and the
// engine's own records).
#include "processorsdk/tools/instrument/effects/FX9Container.h"

#include <cstdint>

namespace Talvesk::Processor
{
using KelvaneEffectSection = FX9Container<0, 0>;

inline constexpr uint32_t kKelvaneEffectSectionParameterCount = 1573;
static_assert(KelvaneEffectSection::kParameterCount == kKelvaneEffectSectionParameterCount);
} // namespace Talvesk::Processor
