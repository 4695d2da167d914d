// The instances the engine uses, compiled once here.
#include "processorsdk/tools/dsp/generators/FunctionGenerator.h"
#include "processorsdk/tools/dsp/generators/FunctionTool.h"
#include "processorsdk/tools/dsp/generators/MultiPointEnvelope.h"

namespace Talvesk::dsp
{
template class FunctionHelper<64, FunctionGenerator<64, 0>, 14, 0>;
template class FunctionHelper<4, FunctionTool<4, 0>, 0, 0>;
template class FunctionGenerator<64, 0>;
template class MultiPointEnvelope<64>;
template class FunctionTool<4, 0>;

static_assert(FunctionGenerator<64, 0>::kParameterCount == 347);
static_assert(MultiPointEnvelope<64>::kParameterCount == 351);
static_assert(FunctionTool<4, 0>::kParameterCount == 26);
} // namespace Talvesk::dsp
