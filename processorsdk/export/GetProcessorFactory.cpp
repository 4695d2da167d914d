// The library's only export.
#include "processorsdk/tools/processor/IProcessor.h"

#include <new>

extern "C" Talvesk::Processor::IProcessorFactory* GetProcessorFactory()
{
    // The nothrow form covers only failed allocation; a throwing constructor must not escape
    // through the C interface.
    try
    {
        return new (std::nothrow) Talvesk::Processor::KelvaneProcessorFactory;
    }
    catch (...)
    {
        return nullptr;
    }
}
