#pragma once

namespace Talvesk::JuceTalveskLib
{
// Registers the library's widget families, one call each; every family registers its widgets
// beside them. The editor calls it once before its first build. False when the factory refused
// one (logged).
bool RegisterWidgets();
} // namespace Talvesk::JuceTalveskLib
