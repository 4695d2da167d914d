#pragma once
// Binding of a processor library: the library is loaded at run time by full path and reached
// only through its factory exports, never through an import table.
#include "basictools/modules/SharedLibrary.h"
#include "processorsdk/tools/processor/IProcessor.h"

#include <string>

namespace Talvesk::WrapperLib
{
// The factories of one processor library. Both belong to the caller after a successful load
// and are destroyed through their own virtual destructor, before the library is unloaded.
struct ProcessorFactoryPair
{
    Processor::IProcessorFactory* mPreProcessorFactory = nullptr; // optional export
    Processor::IProcessorFactory* mProcessorFactory = nullptr;
    // The handle of the loaded library both come from (not owned).
    const void* mLibrary = nullptr;

    bool IsLoaded() const { return mProcessorFactory != nullptr; }
};

// The identity texts that every factory of a processor library carries right behind its table
// of virtual operations, read up to their first NUL (at most 255 characters each).
struct ProcessorFactoryTexts
{
    std::string mVersion;
    std::string mVendor;
    std::string mName;
};
ProcessorFactoryTexts ReadProcessorFactoryTexts(const Processor::IProcessorFactory& inFactory);

// Loads the library at inPath (absolute) into ioLibrary, which first frees any module it
// holds, binds "GetProcessorFactory" (required) and "GetPreProcessorFactory" (optional) and
// creates their factories. Never throws: a failure is logged on "process" and answers the
// empty pair. ioLibrary keeps the module whenever the load itself succeeded.
ProcessorFactoryPair LoadProcessorLibrary(SharedLibrary& ioLibrary, const std::string& inPath);
} // namespace Talvesk::WrapperLib
