// The module's seven entry points, the only symbols it exports.
#include "tandrel/src/CWrapperGUI.h"
#include "tandrel/src/TandrelIdentity.h"
#include "tandrel/src/Tandrel_Describe.h"
#include "tandrel/src/Tandrel_Parameters.h"
#include "tandrel/src/aax/AAXExports.h"
#include "tandrel/src/aax/AAXHostServices.h"

#include <cstring>

// Gives the names C linkage, so a host can look them up unmangled, and keeps them visible in a
// build that hides symbols by default.
#define TANDREL_EXPORT extern "C" __attribute__((visibility("default")))

TANDREL_EXPORT AAX_Result ACFStartup(const AAX_IHostServices* inHostServices)
{
    AAX::SetHostServices(inHostServices);
    return AAX_SUCCESS;
}

// Undoes ACFStartup by replacing the host services pointer with null.
TANDREL_EXPORT AAX_Result ACFShutdown()
{
    AAX::SetHostServices(nullptr);
    return AAX_SUCCESS;
}

TANDREL_EXPORT AAX_Result ACFRegisterPlugin(AAX_ICollection* inCollection)
{
    if (!inCollection)
        return AAX_ERROR_NULL_OBJECT;
    return Talvesk::Tandrel::GetEffectDescriptions(*inCollection);
}

// Fails for every index: the module offers its effect through ACFRegisterPlugin and has no
// component to register here.
TANDREL_EXPORT AAX_Result ACFRegisterComponent(int32_t /*inIndex*/)
{
    return AAX_ERROR_NULL_OBJECT;
}

TANDREL_EXPORT AAX_Result ACFGetClassFactory(const char* inEffectId, AAX_CProcPtrID inProcId,
                                             void** outFactory)
{
    if (!outFactory)
        return AAX_ERROR_NULL_OBJECT;
    *outFactory = nullptr;
    // The output is already null here, so each failure below leaves the caller with a null
    // pointer. The null test stands before the comparison, which needs a real string.
    if (!inEffectId || Talvesk::Tandrel::cWrapper_BundleID != inEffectId)
        return AAX_ERROR_NULL_OBJECT;
    // Hands out the address of a Create function without calling it. The caller must cast it back
    // to that function's own type before the call. An inProcId other than these two leaves null
    // and fails.
    if (inProcId == kAAX_ProcPtrID_Create_EffectParameters)
        *outFactory = reinterpret_cast<void*>(&Talvesk::Tandrel::Tandrel_Parameters::Create);
    else if (inProcId == kAAX_ProcPtrID_Create_EffectGUI)
        *outFactory = reinterpret_cast<void*>(&Talvesk::Tandrel::CWrapperGUI::Create);
    return *outFactory ? AAX_SUCCESS : AAX_ERROR_NULL_OBJECT;
}

TANDREL_EXPORT AAX_Result ACFCanUnloadNow()
{
    // One live object is enough to refuse unloading, since its code would vanish with the module.
    return AAX::GetLiveObjectCount() == 0 ? AAX_SUCCESS : AAX_RESULT_INSTANCES_LIVE;
}

TANDREL_EXPORT AAX_Result ACFGetSDKVersion(uint64_t* outVersion)
{
    if (!outVersion)
        return AAX_ERROR_NULL_OBJECT;
    *outVersion = AAX_LayerVersion;
    return AAX_SUCCESS;
}

#include <type_traits>

// The exports have the signatures hosts call them with.
static_assert(std::is_same_v<decltype(&ACFStartup), ACFStartupProc> &&
              std::is_same_v<decltype(&ACFShutdown), ACFShutdownProc> &&
              std::is_same_v<decltype(&ACFRegisterPlugin), ACFRegisterPluginProc> &&
              std::is_same_v<decltype(&ACFRegisterComponent), ACFRegisterComponentProc> &&
              std::is_same_v<decltype(&ACFGetClassFactory), ACFGetClassFactoryProc> &&
              std::is_same_v<decltype(&ACFCanUnloadNow), ACFCanUnloadNowProc> &&
              std::is_same_v<decltype(&ACFGetSDKVersion), ACFGetSDKVersionProc>);
