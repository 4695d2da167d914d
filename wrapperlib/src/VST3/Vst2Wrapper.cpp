/*
 * Rejects a null factory or host callback with null, then hands the arguments on unchanged to the
 * adapter, which builds the effect; inOnClosed may be null here.
 */
#include "wrapperlib/src/VST3/Vst2Wrapper.h"

#include "wrapperlib/src/VST3/Vst2Adapter.h"

namespace Talvesk::WrapperLib
{
Vst2::AEffect* CreateVst2Wrapper(Steinberg::IPluginFactory* inFactory,
                                 const Steinberg::TUID inProcessorCid, std::int32_t inVst2Id,
                                 Vst2::audioMasterCallback inHost, void (*inOnClosed)())
{
    if (!inFactory || !inHost)
        return nullptr;
    return CreateVst2Adapter(inFactory, inProcessorCid, inVst2Id, inHost, inOnClosed);
}
} // namespace Talvesk::WrapperLib
