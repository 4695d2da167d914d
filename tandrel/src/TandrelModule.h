#pragma once
// Module-wide facts of the AAX plug-in.
namespace Talvesk::Tandrel
{
// The name under which the AAX plug-in presents itself as VST3 host application to the
// plug-in it hosts; the plug-in recognises its AAX host by it.
const char* HostApplicationName();
} // namespace Talvesk::Tandrel
