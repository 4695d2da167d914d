// Module set-up and tear-down, called on the host's first ModuleEntry and last ModuleExit.
// Everything the instrument needs is built per controller, so there is nothing to do here.
#include "wrapperlib/src/VST3/sdkgap/ModuleEntry.h"

bool InitModule()
{
    return true;
}

bool DeinitModule()
{
    return true;
}
