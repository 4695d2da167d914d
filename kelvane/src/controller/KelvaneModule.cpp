// Module set-up and tear-down, called on the host's first ModuleEntry and last ModuleExit.
// Everything the instrument needs is built per controller; only the process's message-thread
// state outlives them, and the last exit frees it so that unloading leaves nothing behind.
#include "wrapperlib/src/VST3/ControllerMessageThread.h"
#include "wrapperlib/src/VST3/sdkgap/ModuleEntry.h"

bool InitModule()
{
    return true;
}

bool DeinitModule()
{
    // Still in use means a host kept an object past its exit: keeping the state is the safe side.
    Talvesk::WrapperLib::ControllerMessageThread::ReleaseUnusedState();
    return true;
}
