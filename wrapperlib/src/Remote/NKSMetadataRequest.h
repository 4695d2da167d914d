#pragma once
// What the controller answers an NKS-aware host's metadata request with: the performance page
// from the MIDI configuration of the maker's hardware, the groups of the automatable host
// parameters, and the descriptive records (bipolar, switch, wave selector with its icons).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Remote/NKSMetadata.h"

namespace Talvesk::WrapperLib
{
class MidiAssignmentConfig;
class MidiConfigManager;

// The MIDI configuration the performance page follows.
inline constexpr const char* kNKSPerformanceConfigName = "Brisklet 3";

// Host parameter index and the name shown on the page.
using NKSParamEntry = std::pair<uint32_t, std::string>;

// The host parameters inConfig assigns on MIDI channel 1 (index 0) to the controllers 74, 71, 76, 77, 93, 18,
// 19 and 16, in that order, named by their short display name (else display name). A null
// configuration gives none.
std::vector<NKSParamEntry>
GetNKSPerformanceParams(const MidiAssignmentConfig* inConfig,
                        const std::vector<ParameterDescriptor>& inHostDescriptors);

// The icon of one wave item; empty for "off" and "on", which discard the whole list.
std::string NKSWaveIconName(const std::string& inItemName);

nks::metadata::v1::Metadata BuildNKSMetadata(const std::vector<ParameterDescriptor>& inHostDescriptors,
                                             const std::vector<NKSParamEntry>& inPerformance);

// The factory configuration of that name, else the user's; null when there is none.
const MidiAssignmentConfig*
FindNKSPerformanceConfig(const MidiConfigManager* inConfigs);

// BuildNKSMetadata, encoded; false (logged) when the encoding refuses it.
bool EncodeNKSMetadata(const std::vector<ParameterDescriptor>& inHostDescriptors,
                       const std::vector<NKSParamEntry>& inPerformance,
                       std::vector<uint8_t>& outBytes);
} // namespace Talvesk::WrapperLib
