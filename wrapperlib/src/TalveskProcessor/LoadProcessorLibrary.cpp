#include "wrapperlib/src/TalveskProcessor/LoadProcessorLibrary.h"

#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"

#include <cstring>
#include <memory>

namespace Talvesk::WrapperLib
{
namespace
{
using Processor::GetProcessorFactoryFunction;
using Processor::IProcessorFactory;
using Processor::kFactoryTextCapacity;

std::string BoundedText(const char* inText)
{
    return std::string(inText, strnlen(inText, kFactoryTextCapacity - 1));
}
} // namespace

ProcessorFactoryTexts ReadProcessorFactoryTexts(const IProcessorFactory& inFactory)
{
    // Read by offset rather than through a downcast: the factory's type information lives in
    // the other binary.
    const char* texts = reinterpret_cast<const char*>(&inFactory) + sizeof(void*);
    return {BoundedText(texts), BoundedText(texts + kFactoryTextCapacity),
            BoundedText(texts + 2 * kFactoryTextCapacity)};
}

ProcessorFactoryPair LoadProcessorLibrary(SharedLibrary& ioLibrary, const std::string& inPath)
{
    ioLibrary.Unload();
    try
    {
        TLOG("process", eLogNotice, "Loading PlugIn " << inPath << "...");
        // Checked without blocking: loading opens the file, and a FIFO there would wait for a
        // writer.
        if (!Platform::IsReadableRegularFile(inPath))
        {
            TLOG("process", eLogError, "Library not found - Path = " << inPath);
            return {};
        }
        if (!ioLibrary.LoadLib(inPath))
        {
            TLOG("process", eLogError,
                 "Library not loaded - Path = " << inPath
                                                << " Error : " << ioLibrary.GetErrorText());
            return {};
        }
        TLOG("process", eLogInfo, "Loaded.");

        auto* getFactory =
            ioLibrary.GetFunction<GetProcessorFactoryFunction>(Processor::kGetProcessorFactoryName);
        auto* getPreFactory = ioLibrary.GetFunction<GetProcessorFactoryFunction>(
            Processor::kGetPreProcessorFactoryName);
        if (getFactory == nullptr)
        {
            TLOG("process", eLogError, "Factory Create Error : " << ioLibrary.GetErrorText());
            return {};
        }
        TLOG("process", eLogInfo, "Factory Create Ptr found.");

        // Held until both exist, so that a throwing export leaves nothing behind.
        std::unique_ptr<IProcessorFactory> preFactory(getPreFactory ? getPreFactory() : nullptr);
        std::unique_ptr<IProcessorFactory> factory(getFactory());
        if (!factory)
        {
            TLOG("process", eLogError, "ERROR : Factory could not be created");
            return {};
        }

        const ProcessorFactoryTexts texts = ReadProcessorFactoryTexts(*factory);
        TLOG("process", eLogInfo, "Factory loaded");
        TLOG("process", eLogInfo, " -- Version : " << texts.mVersion);
        TLOG("process", eLogInfo, " -- Vendor  : " << texts.mVendor);
        TLOG("process", eLogInfo, " -- Name    : " << texts.mName);
        return {preFactory.release(), factory.release(), ioLibrary.GetHandle()};
    }
    catch (...)
    {
        TLOG("process", eLogError, "ERROR : exception caught");
        return {};
    }
}
} // namespace Talvesk::WrapperLib
