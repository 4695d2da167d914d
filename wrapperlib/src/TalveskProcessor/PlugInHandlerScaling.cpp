// Conversion between plug-in values (normalised positions among a parameter's items) and the
// processor values that an engine parameter with a fixed number of steps expects.
#include "wrapperlib/src/TalveskProcessor/PlugInHandler.h"

#include "basictools/log/CLog.h"
#include "wrapperlib/src/Params/ParamItemList.h"

namespace Talvesk::WrapperLib
{
using namespace Talvesk::Processor;

// Expands to a chain of stream operands, so it can only stand inside a TLOG message; the line and
// function names are those of the place of use.
#define KV_LOCATION                                                                                \
    TLOG_FILE_NAME << ":" << __LINE__ << " [" << ::Talvesk::LogDetail::FunctionBaseName(__func__)  \
                   << "] "
#define KV_REPORT(key, value) "\n[LOG] ## " << key << " = " << (value)

// Fills id and offset before any check, but writes the value only on success, so a caller must not
// send outPacket after false.
bool PlugInHandler::CreateParameterPacket(const ParameterDescriptor& inDescriptor, float inValue,
                                          ParameterPacket& outPacket) const
{
    outPacket.id = static_cast<uint32_t>(inDescriptor.mEngineParamId);
    outPacket.offset = 0;
    if (!mInitialized)
    {
        TLOG("internal", eLogError, " The Pluginhandler is not initialized " << KV_LOCATION);
        return false;
    }
    const ProcessorParamInfo* found = FindParameterInfo(inDescriptor.mTarget, outPacket.id);
    if (found == nullptr)
    {
        TLOG("internal", eLogError,
             KV_LOCATION << "processor param id " << outPacket.id << " (" << inDescriptor.mName
                         << ") not found on audio engine (map size is "
                         << GetParameterInfoMap(inDescriptor.mTarget).size() << ") '" << mName
                         << "'");
        return false;
    }
    // An entry without a name counts as unknown, although its id was found in the map.
    if (found->name[0] == '\0')
    {
        TLOG("process", eLogError, KV_LOCATION << "error paramid unknown");
        return false;
    }
    float scaled = inValue;
    // The entry's flags field is passed as the number of processor steps; 0 there makes the
    // scaling fall back to the item count.
    if (!ScaleParamValueToIProcessor(inDescriptor, inValue, found->flags, scaled))
    {
        TLOG("parameters", eLogError, KV_LOCATION << "couldnot map");
        scaled = inValue;
    }
    outPacket.value = scaled;
    return true;
}

bool PlugInHandler::ScaleParamValueToIProcessor(const ParameterDescriptor& inDescriptor,
                                                float inValue, uint32_t inProcessorValueCount,
                                                float& outValue)
{
    // Written first, so that a continuous parameter and a failed mapping both leave the unscaled
    // value in outValue.
    outValue = inValue;
    if (!inDescriptor.mIsDiscrete)
        return true;
    const ParamItemList& items = inDescriptor.GetItemList();
    const size_t itemCount = items.GetItemCount();
    const size_t index = DiscreteIndex(inValue, itemCount);

    int64_t processorValue = static_cast<int64_t>(index);
    if (!items.mAutomaticValues)
    {
        // A list with explicit engine values can be shorter than its item count, so the index is
        // checked before it is used.
        if (index >= items.mEngineValues.size())
        {
            TLOG("parameters", eLogError,
                 "wrong value to map"
                     << KV_REPORT("desc_value_mapped", index)
                     << KV_REPORT("processor_values_size", items.mEngineValues.size()));
            return false;
        }
        processorValue = items.mEngineValues[index];
    }
    const uint32_t count =
        inProcessorValueCount != 0 ? inProcessorValueCount : static_cast<uint32_t>(itemCount);
    // The cast also turns away negative engine values: -1 becomes 4294967295, which is below no
    // possible count.
    if (static_cast<uint32_t>(processorValue) < count)
    {
        // Steps are spread evenly over 0..1. With engine values {0, 3, 7} and a count of 8, item 1
        // maps to 3 and gives 3 / 7, about 0.43. A count of 1 would divide by zero, hence the
        // fixed 0.
        outValue = count == 1 ? 0.0f
                              : static_cast<float>(static_cast<uint32_t>(processorValue)) /
                                    static_cast<float>(count - 1);
        return true;
    }
    TLOG("parameters", eLogError,
         KV_LOCATION << "wrong value to map" << KV_REPORT("desc.mName", inDescriptor.mName)
                     << KV_REPORT("desc_value_mapped", processorValue)
                     << KV_REPORT("inProcessorValueNb", count));
    return false;
}

// The way back searches the engine values for the processor value and returns the position of its
// item. With {0, 3, 7}, processor value 3 is found at place 1 of 3 items and gives 1 / 2 = 0.5. If
// two items share an engine value, the first one wins.
float PlugInHandler::ScaleIProcessorValueToParam(const ParameterDescriptor& inDescriptor,
                                                 float inValue, uint32_t inProcessorValueCount)
{
    if (!inDescriptor.mIsDiscrete)
        return inValue;
    const ParamItemList& items = inDescriptor.GetItemList();
    const size_t itemCount = items.GetItemCount();
    const size_t count = inProcessorValueCount != 0 ? inProcessorValueCount : itemCount;
    const auto processorValue = static_cast<int64_t>(DiscreteIndex(inValue, count));
    for (size_t i = 0; i < items.mEngineValues.size(); ++i)
    {
        if (items.mEngineValues[i] == processorValue)
            return itemCount <= 1 ? 0.0f
                                  : static_cast<float>(i) / static_cast<float>(itemCount - 1);
    }
    TLOG("parameters", eLogError,
         KV_LOCATION << "wrong value to map" << KV_REPORT("inDesc.mName", inDescriptor.mName)
                     << KV_REPORT("processor_values_size", items.mEngineValues.size())
                     << KV_REPORT("processor_int", processorValue)
                     << KV_REPORT("inProcessorValueNb", count));
    // A failed search gives the same 0 as a match on the first item; only the log tells them
    // apart.
    return 0.0f;
}
} // namespace Talvesk::WrapperLib

#undef KV_REPORT
#undef KV_LOCATION
