#pragma once
// Who the AAX plug-in is and what it hosts: one set of values for every source of the module,
// built at load time. The format is that of the plug-in the module hosts ("vst3": the VST3 module;
// "vst": the VST2 form), the revision is the build's.
#include "tandrel/src/aax/AAXTypes.h"

#include <string>

namespace Talvesk::Tandrel
{
extern const std::string cWrapper_PlugInName;
extern const std::string cWrapper_PlugInFormat;
extern const std::string cWrapper_BundleID;
extern const std::string cWrapper_Version;
extern const std::string cWrapper_GitRevision; // seven hexadecimal digits
extern const std::string cWrapper_ManufacturerName;
inline constexpr AAX_CTypeID cWrapper_ManufacturerID = AAX_FourCharCode("Tlvk");
// Also the product chunk's id and the unique id a VST2 form must report.
inline constexpr AAX_CTypeID cWrapper_ProductID = AAX_FourCharCode("KLVN");

// The bundle of the hosted plug-in on this platform; its binary carries both entry points.
extern const std::string cWrapper_PlugInBundle;
} // namespace Talvesk::Tandrel
