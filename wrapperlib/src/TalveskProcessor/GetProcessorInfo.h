#pragma once
#include "processorsdk/tools/processor/IProcessor.h"

#include <cstdint>

namespace Talvesk::WrapperLib
{
// Fills outInfo, reset to a default Info_V6 first, with the fields that the layout of
// inInterfaceVersion holds, read through that version's information call; every other field
// keeps its default. Versions that match no generation (0, 1, above 9) read the base layout.
// An engine that does not implement the interface its version claims (6 to 9) is read through
// the base layout too, never through a wrong cast.
void GetProcessorInfo(Processor::IProcessor& inEngine, int32_t inInterfaceVersion,
                      Processor::Info_V6& outInfo);
} // namespace Talvesk::WrapperLib
