#include "kelvane/src/controller/KelvaneVst2Entry.h"

#include "kelvane/src/controller/KelvaneFactory.h"
#include "kelvane/src/controller/KelvaneIds.h"
#include "wrapperlib/src/VST3/ControllerMessageThread.h"
#include "wrapperlib/src/VST3/Vst2Wrapper.h"

#include <pluginterfaces/base/smartpointer.h>

namespace Talvesk::Kelvane
{
namespace
{
// A VST2 host unloads the module without a module exit: the last effect closed frees the
// message-thread state instead (kept while anything still uses it).
void ReleaseUnusedModuleState()
{
    WrapperLib::ControllerMessageThread::ReleaseUnusedState();
}
} // namespace

Vst2::AEffect* CreateVst2Effect(Vst2::audioMasterCallback inHost)
{
    if (!inHost)
        return nullptr;
    // Hosts that predate version reporting answer 0; they cannot run this effect.
    if (inHost(nullptr, Vst2::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    // The effect takes its own reference to the factory; ours ends here.
    const Steinberg::IPtr<Steinberg::IPluginFactory> factory(GetFactory(), false);
    return WrapperLib::CreateVst2Wrapper(factory, kProcessorCid, kVst2UniqueId, inHost,
                                         &ReleaseUnusedModuleState);
}
} // namespace Talvesk::Kelvane
