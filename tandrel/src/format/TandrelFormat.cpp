// The hosted plug-in's format, compiled once per module: the product's hosts the VST3 module; a
// test module of the same sources hosts the VST2 form (KV_TANDREL_PLUGIN_FORMAT="vst").
#include "tandrel/src/TandrelIdentity.h"

#ifndef KV_TANDREL_PLUGIN_FORMAT
#define KV_TANDREL_PLUGIN_FORMAT "vst3"
#endif

namespace Talvesk::Tandrel
{
const std::string cWrapper_PlugInFormat = KV_TANDREL_PLUGIN_FORMAT;
} // namespace Talvesk::Tandrel
