#pragma once
// The set-up the effect section gives the reverb after constructing it, for tests and benchmarks
// that run it as the product does. Header-only and free of test libraries. Not while processing.
#include "processorsdk/tools/dsp/effects/Reverb.h"

namespace Talvesk::Test
{
inline void ApplyReverbSectionSetup(dsp::Reverb& ioReverb)
{
    using dsp::DattorroCore;
    using dsp::Reverb;
    ioReverb.SetParamValue(DattorroCore::kPredelay, 0.0f);
    ioReverb.ConfigureParam(Reverb::Id(Reverb::kLPBandWith), 4, 100.0f, 20000.0f, 6.0f, 0.5f,
                            false);
    ioReverb.ConfigureParam(Reverb::Id(Reverb::kHPBandWith), 4, 30.0f, 10000.0f, 6.0f, 0.5f,
                            false);
    ioReverb.ConfigureParam(DattorroCore::kE_Size, 1, 0.1f, 1.5f, 1.0f, 0.5f, false);
    ioReverb.ConfigureParam(Reverb::Id(Reverb::kWet), 5, 0.0f, 1.0f, -3.0f, 0.5f, false);
    ioReverb.SetParamValue(DattorroCore::kE_Excursion, 0.45f);
}
} // namespace Talvesk::Test
