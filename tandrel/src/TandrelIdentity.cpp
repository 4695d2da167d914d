/*
 * The header's extern declarations give these constants external linkage; without them,
 * namespace-scope const objects would be local to this source.
 */
#include "tandrel/src/TandrelIdentity.h"

namespace Talvesk::Tandrel
{
const std::string cWrapper_PlugInName = "Kelvane V";
const std::string cWrapper_BundleID = "com.talvesk.aax.Kelvane-V";
const std::string cWrapper_Version = "1.4.6";
const std::string cWrapper_ManufacturerName = "Talvesk";
const std::string cWrapper_PlugInBundle = "kelvane_vst3.vst3";
} // namespace Talvesk::Tandrel
