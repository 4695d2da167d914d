#include "wrapperlib/src/VST3/Vst2Wrapper.h"

namespace Talvesk::WrapperLib
{
Vst2::AEffect* CreateVst2Wrapper(Steinberg::IPluginFactory*, const Steinberg::TUID, std::int32_t,
                                 Vst2::audioMasterCallback)
{
    // The adapter needs the controller core's processor and editor; without it no VST2 host
    // gets an effect, so the entry point reports none.
    return nullptr;
}
} // namespace Talvesk::WrapperLib
