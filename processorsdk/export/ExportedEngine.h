#pragma once
// The engine type that the exported factory creates.
#include "processorsdk/tools/instrument/KelvaneProcessor.h"
#include "processorsdk/tools/processor/DsplibProcessor.h"

namespace Talvesk::Processor
{
using ExportedEngine = KelvaneProcessor;
using ExportedProcessor = DsplibProcessor<ExportedEngine, 1>;
} // namespace Talvesk::Processor
