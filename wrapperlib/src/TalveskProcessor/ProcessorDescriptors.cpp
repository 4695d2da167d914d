/*
 * Keeps the processor table in the order of adding and finds entries by name or position. Failed
 * lookups return the default entry, so callers always get a valid reference and recognise a miss
 * by the id -1.
 */
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"

#include <sstream>

#include "basictools/log/CLog.h"

namespace Talvesk::WrapperLib
{
bool ProcessorDescriptors::AddDescriptor(const std::string& inType, const std::string& inName,
                                         bool inMain)
{
    if (inType.empty() || inName.empty())
    {
        TLOG("description", eLogError, "empty id or type of descriptor");
        return false;
    }
    // The entry is added first, so its id is the new size minus 1: the third one gets 2. Names are
    // not checked for duplicates. Growing the vector can move its entries, which invalidates
    // references handed out earlier.
    ProcessorDescriptor& added = mDescriptors.emplace_back();
    added.mType = inType;
    added.mProcessorInstanceName = inName;
    added.mProcessorId = static_cast<int32_t>(mDescriptors.size() - 1);
    added.mMain = inMain;
    return true;
}

const ProcessorDescriptor&
ProcessorDescriptors::GetDescriptorByName(std::string_view inName) const
{
    // Searches from the front, so the first of several equal names wins.
    for (const ProcessorDescriptor& descriptor : mDescriptors)
        if (descriptor.mProcessorInstanceName == inName)
            return descriptor;
    TLOG("description", eLogError, "ProcessorDescriptors: processor not found: " << inName);
    return mDefault;
}

const ProcessorDescriptor& ProcessorDescriptors::GetDescriptorByIndex(int32_t inIndex) const
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (inIndex >= 0 && static_cast<size_t>(inIndex) < mDescriptors.size())
        return mDescriptors[static_cast<size_t>(inIndex)];
    TLOG("description", eLogError, "parameter not found");
    return mDefault;
}

bool ProcessorDescriptors::Contains(std::string_view inName) const
{
    for (const ProcessorDescriptor& descriptor : mDescriptors)
        if (descriptor.mProcessorInstanceName == inName)
            return true;
    return false;
}

std::string ProcessorDescriptors::ToString() const
{
    std::ostringstream text;
    for (size_t i = 0; i < mDescriptors.size(); ++i)
    {
        const ProcessorDescriptor& descriptor = mDescriptors[i];
        text << "ProcessorDescriptor idx" << i << " Type:" << descriptor.mType
             << " Name:" << descriptor.mProcessorInstanceName << " Id:" << descriptor.mProcessorId
             << "\n";
    }
    return text.str();
}
} // namespace Talvesk::WrapperLib
