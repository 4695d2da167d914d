/*
 * Picks the handler class for a slot from the factory pair and hands the engine library and
 * performance manager to the handlers it makes. The caller's holder owns the pre-processor
 * handler, while slot handlers get a raw pointer to it. The holder must therefore keep it alive
 * for as long as they use it.
 */
#include "wrapperlib/src/TalveskProcessor/CreateSlotHandler.h"

#include "wrapperlib/src/TalveskProcessor/MultiPlugInHandler.h"

namespace Talvesk::WrapperLib
{
std::unique_ptr<PlugInHandler>
CreateSlotHandler(const std::string& inName, int32_t inInstrumentId,
                  const ProcessorFactoryPair& inFactories,
                  std::unique_ptr<PrePlugInHandler>& ioPreProcessorHolder,
                  IPerformanceManager* inPerformanceManager)
{
    if (inFactories.mPreProcessorFactory == nullptr)
    {
        auto handler = std::make_unique<PlugInHandler>(
            inName, inInstrumentId, inFactories.mProcessorFactory, inPerformanceManager);
        handler->SetEngineLibrary(inFactories.mLibrary);
        return handler;
    }

    auto handler = std::make_unique<MultiPlugInHandler>(
        inName, inInstrumentId, inFactories.mProcessorFactory, inPerformanceManager);
    handler->SetEngineLibrary(inFactories.mLibrary);
    if (ioPreProcessorHolder)
    {
        // The active state isn't touched here: it goes to the handler whose call filled the
        // holder.
        handler->SetPreProcessorHandler(ioPreProcessorHolder.get());
        return handler;
    }
    ioPreProcessorHolder = std::make_unique<PrePlugInHandler>(
        inName, inInstrumentId, inFactories.mPreProcessorFactory, inPerformanceManager);
    ioPreProcessorHolder->SetEngineLibrary(inFactories.mLibrary);
    handler->SetPreProcessorHandler(ioPreProcessorHolder.get());
    handler->SetPreProcessorActive(true);
    return handler;
}
} // namespace Talvesk::WrapperLib
