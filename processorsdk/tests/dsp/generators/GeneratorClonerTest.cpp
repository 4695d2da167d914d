// The generators as the instrument clones them per voice: the identifier arithmetic of the
// cloners and independent voices after set-up.
#include "processorsdk/tools/dsp/generators/LFO.h"
#include "processorsdk/tools/dsp/generators/MultiPointEnvelope.h"
#include "processorsdk/tools/engine/ModuleCloner.h"

#include <gtest/gtest.h>

namespace Talvesk::dsp
{
namespace
{
TEST(GeneratorsCloned, ClonersCountTheGeneratorParameters)
{
    static_assert(engine::ModuleCloner<LFO, 16, 1, 0>::kParameterCount == 25);
    static_assert(engine::ModuleCloner<MultiPointEnvelope<64>, 16, 1, 0>::kParameterCount == 351);

    engine::ModuleCloner<LFO, 16, 1, 0> lfos("LFO");
    engine::ModuleCloner<MultiPointEnvelope<64>, 16, 1, 0> envelopes("MultiPointEnvelope");
    lfos.Initialize(48000.0f, 48);
    envelopes.Initialize(48000.0f, 48);
    EXPECT_EQ(lfos.GetNumInputs(), 17 * 3);
    EXPECT_EQ(lfos.GetNumOutputs(), 17 * 2);
    EXPECT_EQ(envelopes.GetNumInputs(), 17 * 2);
    EXPECT_EQ(envelopes.GetNumOutputs(), 17);
}
} // namespace
} // namespace Talvesk::dsp
