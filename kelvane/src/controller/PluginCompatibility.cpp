/*
 * Tells a host which older class id the instrument's VST3 class stands in for, so that it can
 * match projects saved with the VST2 edition. The host reaches the interface through
 * queryInterface and passes a stream to getCompatibilityJSON, which writes the text that
 * CompatibilityJson composes from the ids in KelvaneIds.h.
 */
#include "kelvane/src/controller/PluginCompatibility.h"

#include "basictools/log/CLog.h"
#include "kelvane/src/controller/KelvaneIds.h"
#include "wrapperlib/src/VST3/ClassIdText.h"

namespace Talvesk::Kelvane
{
using namespace Steinberg;

std::string PluginCompatibility::CompatibilityJson()
{
    TUID oldId = {};
    // The old id is computed from the product name and the VST2 id, so changing either one changes
    // the id announced here.
    WrapperLib::Vst2EditionClassId(kProductName, static_cast<std::uint32_t>(kVst2UniqueId), oldId);
    return "[{\"New\": \"" + WrapperLib::ClassIdToText(kProcessorCid) + "\",\"Old\": [\"" +
           WrapperLib::ClassIdToText(oldId) + "\"],},]";
}

tresult PLUGIN_API PluginCompatibility::getCompatibilityJSON(IBStream* inStream)
{
    if (!inStream)
    {
        TLOG("parameters", eLogError, "[VST2 -> VST3] Failed to open the stream");
        return kResultFalse;
    }
    const std::string json = CompatibilityJson();
    const tresult result =
        inStream->write(const_cast<char*>(json.data()), static_cast<int32>(json.size()), nullptr);
    if (result != kResultOk)
    {
        TLOG("parameters", eLogError, "[VST2 -> VST3] Failed to write into the stream");
        // The stream's own error code reaches the caller unchanged.
        return result;
    }
    return kResultOk;
}

tresult PLUGIN_API PluginCompatibility::queryInterface(const TUID inIid, void** outObj)
{
    if (!outObj)
        return kInvalidArgument;
    if (FUnknownPrivate::iidEqual(inIid, FUnknown::iid) ||
        FUnknownPrivate::iidEqual(inIid, IPluginCompatibility::iid))
    {
        // This reference belongs to the caller, who has to release it.
        addRef();
        *outObj = static_cast<IPluginCompatibility*>(this);
        return kResultOk;
    }
    *outObj = nullptr;
    return kNoInterface;
}
} // namespace Talvesk::Kelvane
