#pragma once
// The set-up the effect section gives the tape echo after constructing it, for tests and
// benchmarks that run it as the product does. Header-only and free of test libraries.
#include "processorsdk/tools/dsp/effects/SpaceEchoLite.h"

namespace Talvesk::Test
{
inline void ApplyTapeEchoSectionSetup(dsp::SpaceEchoLite& ioEcho)
{
    ioEcho.SetParamValue(dsp::SpaceEchoLite::kConfInGainCompensated, -24.3f);
}
} // namespace Talvesk::Test
