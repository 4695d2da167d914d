#pragma once
// Loads a processor library the way the plug-in does: by absolute path, binding
// GetProcessorFactory by name. Factories it creates are deleted through their own virtual
// destructor, inside the library; they must be gone before the library is unloaded.
#include "processorsdk/tools/processor/IProcessor.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace Talvesk::ProcessorHarness
{
class HarnessError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

using FactoryPtr = std::unique_ptr<Processor::IProcessorFactory>;

// The factory's identity texts, read from the object as the plug-in reads them.
struct FactoryTexts
{
    std::string version;
    std::string vendor;
    std::string name;
};
FactoryTexts ReadFactoryTexts(const Processor::IProcessorFactory& inFactory);

class ProcessorLibrary
{
public:
    // Throws HarnessError when the file cannot be loaded or does not export the factory.
    explicit ProcessorLibrary(const std::string& inAbsolutePath);
    ~ProcessorLibrary();
    ProcessorLibrary(const ProcessorLibrary&) = delete;
    ProcessorLibrary& operator=(const ProcessorLibrary&) = delete;

    const std::string& GetPath() const { return mPath; }
    bool HasPreProcessorFactory() const { return mHasPreProcessorFactory; }
    // A new factory from GetProcessorFactory; null when the library answers null.
    FactoryPtr CreateFactory() const;
    // Looks up any symbol (tests use it to check what the library exports).
    void* FindSymbol(const char* inName) const;

private:
    std::string mPath;
    void* mHandle = nullptr;
    Processor::GetProcessorFactoryFunction mGetFactory = nullptr;
    bool mHasPreProcessorFactory = false;
};
} // namespace Talvesk::ProcessorHarness
