#include "tools/processor-harness/src/ProcessorLibrary.h"

#include "basictools/platform/Platform.h"

#include <cstring>

namespace Talvesk::ProcessorHarness
{
namespace
{
std::string BoundedText(const char* inText, size_t inCapacity)
{
    return std::string(inText, strnlen(inText, inCapacity));
}
} // namespace

FactoryTexts ReadFactoryTexts(const Processor::IProcessorFactory& inFactory)
{
    // The texts sit right behind the table of virtual operations of every factory of the
    // library, one after another (IProcessor.h pins the offsets). Read by offset, not through a
    // downcast: the factory's own type information lives in the library, out of this binary's
    // reach.
    const char* texts = reinterpret_cast<const char*>(&inFactory) + sizeof(void*);
    constexpr size_t kCapacity = Processor::kFactoryTextCapacity;
    return {BoundedText(texts, kCapacity), BoundedText(texts + kCapacity, kCapacity),
            BoundedText(texts + 2 * kCapacity, kCapacity)};
}

ProcessorLibrary::ProcessorLibrary(const std::string& inAbsolutePath) : mPath(inAbsolutePath)
{
    std::string error;
    mHandle = Platform::OpenLibrary(inAbsolutePath, error);
    if (!mHandle)
        throw HarnessError("Library not loaded - Path = " + inAbsolutePath + " Error : " + error);
    void* symbol = Platform::FindSymbol(mHandle, Processor::kGetProcessorFactoryName, error);
    if (!symbol)
    {
        Platform::CloseLibrary(mHandle);
        mHandle = nullptr;
        throw HarnessError("Factory Create Error : " + error);
    }
    mGetFactory = reinterpret_cast<Processor::GetProcessorFactoryFunction>(symbol);
    std::string ignored;
    mHasPreProcessorFactory =
        Platform::FindSymbol(mHandle, Processor::kGetPreProcessorFactoryName, ignored) != nullptr;
}

ProcessorLibrary::~ProcessorLibrary()
{
    Platform::CloseLibrary(mHandle);
}

FactoryPtr ProcessorLibrary::CreateFactory() const
{
    return FactoryPtr(mGetFactory());
}

void* ProcessorLibrary::FindSymbol(const char* inName) const
{
    std::string ignored;
    return Platform::FindSymbol(mHandle, inName, ignored);
}
} // namespace Talvesk::ProcessorHarness
