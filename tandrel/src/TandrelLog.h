#pragma once
// The module's logger is configured from the "log.conf" of its resource folders (none: the logger
// keeps its defaults, logging off) each time the host asks for the description or creates an
// instance, so that a changed file takes effect without reloading the module.
#include <string>

namespace Talvesk::Tandrel
{
// The configuration file's full path when one was found and read, else empty.
std::string ConfigureLogFromResources();
} // namespace Talvesk::Tandrel
