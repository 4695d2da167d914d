#pragma once
// Whether a file that is about to be loaded as code may be trusted by who owns it.
#include <string>

namespace Talvesk::Platform
{
// True when inPath names (through links) a regular file owned by the running user or by root.
bool IsRegularFileOwnedByUserOrRoot(const std::string& inPath);
} // namespace Talvesk::Platform
