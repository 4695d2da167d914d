#pragma once
// The engine type that the exported factory creates.
#include "processorsdk/tools/processor/DsplibProcessor.h"
#include "processorsdk/tools/processor/StandInEngine.h"

namespace Talvesk::Processor
{
using ExportedEngine = StandInEngine;
using ExportedProcessor = DsplibProcessor<ExportedEngine, 1>;
} // namespace Talvesk::Processor
