#pragma once
// Identity of the product as hosts see it: factory vendor, class identifiers, names, versions.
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

// The processor class: the 16 characters "dbnGXOTEKLV3Proc" taken as they stand.
inline constexpr Steinberg::TUID kProcessorCid = {'d', 'b', 'n', 'G', 'X', 'O', 'T', 'E',
                                                  'K', 'L', 'V', '3', 'P', 'r', 'o', 'c'};

// Unique identifier of the VST2 edition.
inline constexpr std::int32_t kVst2UniqueId = Vst2::FourCharCode('K', 'L', 'V', 'N');
} // namespace Talvesk::Kelvane
