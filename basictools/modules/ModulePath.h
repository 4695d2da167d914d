#pragma once
#include <string>

namespace Talvesk
{
// Full path of the binary that holds this code: the plug-in's own shared object, or the
// executable that links the base tools statically.
std::string GetModulePath();
// Full path of the host executable; empty on failure.
std::string GetHostFullPath();
} // namespace Talvesk
