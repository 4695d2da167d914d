// The symbols hosts look up in the module; linked into the module binary itself so that they
// are always present. Nothing thrown below may reach the host.
#include "kelvane/src/controller/KelvaneFactory.h"
#include "kelvane/src/controller/KelvaneVst2Entry.h"
#include "wrapperlib/src/VST3/HostCallGuard.h"

#include <pluginterfaces/base/ipluginbase.h>

using Talvesk::Vst2::AEffect;
using Talvesk::Vst2::audioMasterCallback;

extern "C"
{
    SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
    {
        return Talvesk::WrapperLib::GuardHostCall<Steinberg::IPluginFactory*>(
            "GetPluginFactory", nullptr, [] { return Talvesk::Kelvane::GetFactory(); });
    }

    SMTG_EXPORT_SYMBOL AEffect* VSTPluginMain(audioMasterCallback inHost)
    {
        return Talvesk::WrapperLib::GuardHostCall<AEffect*>(
            "VSTPluginMain", nullptr,
            [inHost] { return Talvesk::Kelvane::CreateVst2Effect(inHost); });
    }

    // Entry name of older VST2 hosts.
    SMTG_EXPORT_SYMBOL AEffect* MAIN(audioMasterCallback inHost)
    {
        return VSTPluginMain(inHost);
    }
}
