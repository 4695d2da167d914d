#pragma once
// The handler of a processor slot: a plain PlugInHandler for a library without pre-processor,
// else a MultiPlugInHandler sharing the one PrePlugInHandler kept in ioPreProcessorHolder (made
// on first use, when the new handler also becomes the active one).
#include "wrapperlib/src/TalveskProcessor/LoadProcessorLibrary.h"
#include "wrapperlib/src/TalveskProcessor/PrePlugInHandler.h"

#include <memory>
#include <string>

namespace Talvesk::WrapperLib
{
std::unique_ptr<PlugInHandler>
CreateSlotHandler(const std::string& inName, int32_t inInstrumentId,
                  const ProcessorFactoryPair& inFactories,
                  std::unique_ptr<PrePlugInHandler>& ioPreProcessorHolder,
                  IPerformanceManager* inPerformanceManager);
} // namespace Talvesk::WrapperLib
