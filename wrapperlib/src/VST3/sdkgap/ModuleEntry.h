#pragma once
// Linux entry and exit of a VST3 module. Hosts call ModuleEntry with the dlopen handle after
// loading the module and ModuleExit before unloading it; InitDll and ExitDll are the same pair
// under the names that hosts written for other platforms look up. The calls are counted: the
// module is set up on the first entry and torn down on the matching last exit.
//
// The module defines InitModule and DeinitModule (its own set-up and tear-down); the entry
// functions are linked into the module binary from the kv_vst3_moduleentry object library.
#include <pluginterfaces/base/fplatform.h>

extern "C"
{
    SMTG_EXPORT_SYMBOL bool ModuleEntry(void* inSharedLibraryHandle);
    SMTG_EXPORT_SYMBOL bool ModuleExit();
    SMTG_EXPORT_SYMBOL bool InitDll();
    SMTG_EXPORT_SYMBOL bool ExitDll();
}

// Provided by the module: called on the first entry and on the last exit.
bool InitModule();
bool DeinitModule();

namespace Steinberg
{
// The handle given to the first ModuleEntry, null before it and after the last exit.
void* GetModuleHandle();
} // namespace Steinberg
