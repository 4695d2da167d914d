#pragma once
// Identity of the product as hosts see it: factory vendor, class identifiers, names, versions.
#include "constants/SharedUnitConstants.h"
#include "kelvane/src/controller/KelvaneInstrument.h"
#include "wrapperlib/src/VST3/sdkgap/vst2/AEffect.h"

#include <pluginterfaces/base/funknown.h>

#include <cstdint>

namespace Talvesk::Kelvane
{
inline constexpr const char* kVendor = "Talvesk";
inline constexpr const char* kVendorUrl = "https://www.talvesk.com";
inline constexpr const char* kVendorEmail = "mailto:support@talvesk.com";

// Display name: class name of every factory class and the name VST2 hosts knew.
inline constexpr const char* kProductName = "Kelvane V";
inline constexpr const char* kSubCategories = "Instrument|Synth";
inline constexpr const char* kVersion = "1.3.5.6366";
inline constexpr const char* kSdkVersion = "VST 3.7.5";

inline constexpr const char* kConsoleName = "Kelvane V.control";
inline constexpr const char* kMessageThreadName = "Kelvane Messages";

// The processor class: the shared class identifier's 16 bytes taken as they stand.
inline constexpr const auto& kProcessorClassBytes = SharedUnitConstants::kProcessorClassId;
inline constexpr Steinberg::TUID kProcessorCid = {
    kProcessorClassBytes[0],  kProcessorClassBytes[1],  kProcessorClassBytes[2],
    kProcessorClassBytes[3],  kProcessorClassBytes[4],  kProcessorClassBytes[5],
    kProcessorClassBytes[6],  kProcessorClassBytes[7],  kProcessorClassBytes[8],
    kProcessorClassBytes[9],  kProcessorClassBytes[10], kProcessorClassBytes[11],
    kProcessorClassBytes[12], kProcessorClassBytes[13], kProcessorClassBytes[14],
    kProcessorClassBytes[15]};

// Unique identifier of the VST2 edition.
inline constexpr std::int32_t kVst2UniqueId = Vst2::FourCharCode('K', 'L', 'V', 'N');
} // namespace Talvesk::Kelvane
