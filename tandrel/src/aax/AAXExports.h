#pragma once
// The entry points of an AAX plug-in module, the only symbols it exports. A host starts the
// module with its host services, asks for the effect descriptions, creates instances through the
// factories the descriptions register (or through ACFGetClassFactory), and shuts the module down
// before unloading it once ACFCanUnloadNow says no instance is left.
#include "tandrel/src/aax/AAXHostInterfaces.h"

// The version of this layer, as ACFGetSDKVersion reports it.
inline constexpr uint64_t AAX_LayerVersion = 0x0001000000000000ull;
// ACFCanUnloadNow's answer while instances live.
inline constexpr AAX_Result AAX_RESULT_INSTANCES_LIVE = 1;

extern "C"
{
    // Keeps inHostServices (may be null) for failure reports until ACFShutdown.
    using ACFStartupProc = AAX_Result (*)(const AAX_IHostServices* inHostServices);
    using ACFShutdownProc = AAX_Result (*)();
    // Describes the module's effects into inCollection.
    using ACFRegisterPluginProc = AAX_Result (*)(AAX_ICollection* inCollection);
    // Components beyond the effects: AAX_ERROR_NULL_OBJECT at every index (there are none).
    using ACFRegisterComponentProc = AAX_Result (*)(int32_t inIndex);
    // The factory registered under inProcId (AAX_EProcPtrID) for the effect inEffectId.
    using ACFGetClassFactoryProc = AAX_Result (*)(const char* inEffectId, AAX_CProcPtrID inProcId,
                                                  void** outFactory);
    // AAX_SUCCESS when no instance lives, else AAX_RESULT_INSTANCES_LIVE.
    using ACFCanUnloadNowProc = AAX_Result (*)();
    using ACFGetSDKVersionProc = AAX_Result (*)(uint64_t* outVersion);
}
