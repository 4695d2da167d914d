// Module set-up and tear-down, called on the host's first ModuleEntry and last ModuleExit.
// Everything the instrument needs is built per controller; only the process's message-thread
// state outlives them, and the last exit frees it so that unloading leaves nothing behind.
// A host may also end its process with instances alive (exit from an X error handler, a
// headless export): the module's singletons then stay for those instances' threads.
#include "basictools/singleton/CSingleton.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/VST3/ControllerMessageThread.h"
#include "wrapperlib/src/VST3/sdkgap/ModuleEntry.h"

namespace
{
// Set at load, before any host call: a host may exit without ever entering the module.
[[maybe_unused]] const bool kSingletonsStayWithLiveInstances = []
{
    Talvesk::SingletonUnload::SetLiveObjectsQuery(
        [] { return Talvesk::WrapperLib::BaseController::GetObjectCount() > 0; });
    return true;
}();
} // namespace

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
