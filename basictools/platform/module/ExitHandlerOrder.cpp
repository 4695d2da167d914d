// Linked into each plug-in module with -Wl,--wrap=__cxa_atexit: every exit handler the module
// registers (a static's destructor, the toolkit's among them) is followed by the exit gate once
// the gate is armed, so that at exit the gate stops our threads before any static they may use
// goes, however late that static was built.
#include "basictools/platform/ProcessExit.h"

extern "C" int __real___cxa_atexit(void (*inFunction)(void*), void* inObject, void* inModule);

extern "C" int __wrap___cxa_atexit(void (*inFunction)(void*), void* inObject, void* inModule)
{
    const int result = __real___cxa_atexit(inFunction, inObject, inModule);
    Talvesk::Platform::KeepProcessExitGateAhead();
    return result;
}
