#pragma once
// The processor instances of the instrument, as the description's "processor" elements name
// them: filled by the first description read of the process, read-only afterwards (no lock).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "basictools/singleton/CSingleton.h"

namespace Talvesk::WrapperLib
{
struct ProcessorDescriptor
{
    // "<libpath64>\<libname>.dll" as the description writes it; the library loader maps it to
    // the file of this platform.
    std::string mType;
    std::string mProcessorInstanceName;
    // Position in the table; -1 for the default descriptor.
    int32_t mProcessorId = -1;
    bool mMain = false;
};

class ProcessorDescriptors : public CSingleton<ProcessorDescriptors>
{
public:
    ProcessorDescriptors() = default;

    // False (logged) for an empty type or name.
    bool AddDescriptor(const std::string& inType, const std::string& inName, bool inMain);
    // The default descriptor (index -1) when nothing matches; logged.
    const ProcessorDescriptor& GetDescriptorByName(std::string_view inName) const;
    const ProcessorDescriptor& GetDescriptorByIndex(int32_t inIndex) const;
    // Unlike GetDescriptorByName, silent when the name is unknown.
    bool Contains(std::string_view inName) const;
    const std::vector<ProcessorDescriptor>& GetDescriptors() const { return mDescriptors; }
    const ProcessorDescriptor& GetDefaultDescriptor() const { return mDefault; }
    std::string ToString() const;

private:
    std::vector<ProcessorDescriptor> mDescriptors;
    ProcessorDescriptor mDefault;
};
} // namespace Talvesk::WrapperLib
