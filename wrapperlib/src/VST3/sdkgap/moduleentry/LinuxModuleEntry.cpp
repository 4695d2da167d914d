#include "wrapperlib/src/VST3/sdkgap/ModuleEntry.h"

namespace
{
// Hosts load and unload from one thread; the count only pairs entries with exits.
int sEntryCount = 0;
void* sModuleHandle = nullptr;

bool Enter(void* inHandle)
{
    if (++sEntryCount > 1)
        return true;
    sModuleHandle = inHandle;
    if (InitModule())
        return true;
    // A failed first entry leaves the module as if never entered, so a retry starts afresh.
    sEntryCount = 0;
    sModuleHandle = nullptr;
    return false;
}

bool Leave()
{
    if (sEntryCount <= 0)
        return false; // exit without entry
    if (--sEntryCount > 0)
        return true;
    const bool result = DeinitModule();
    sModuleHandle = nullptr;
    return result;
}
} // namespace

namespace Steinberg
{
void* GetModuleHandle()
{
    return sModuleHandle;
}
} // namespace Steinberg

extern "C"
{
    SMTG_EXPORT_SYMBOL bool ModuleEntry(void* inSharedLibraryHandle)
    {
        return Enter(inSharedLibraryHandle);
    }
    SMTG_EXPORT_SYMBOL bool ModuleExit()
    {
        return Leave();
    }
    SMTG_EXPORT_SYMBOL bool InitDll()
    {
        return Enter(nullptr);
    }
    SMTG_EXPORT_SYMBOL bool ExitDll()
    {
        return Leave();
    }
}
