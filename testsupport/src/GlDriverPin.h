#pragma once
// Included by the test programs that open an OpenGL editor: the GL library's driver stays loaded
// to the end, so that what it keeps at exit is reported under its own name (the leak check's
// suppression names it) rather than as an unloaded module's. Only the driver: the GL library
// itself kept past a plug-in's unload keeps the state of a display the plug-in closed, and a
// later load finds no frame-buffer configuration there.
#include <dlfcn.h>

namespace Talvesk::Test
{
inline const bool kGlDriverPinned = []
{
    return dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                  RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE) != nullptr;
}();
} // namespace Talvesk::Test
