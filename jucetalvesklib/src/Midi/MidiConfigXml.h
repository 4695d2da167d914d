#pragma once
// Reader and writer of the "midiconfig" elements shared by every MIDI configuration file.
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/Midi/MidiConfigManager.h"

#include <cstddef>
#include <vector>

namespace Talvesk::WrapperLib
{
// Configurations read from one document at the most; the rest are left out, logged.
inline constexpr size_t kMaxMidiConfigsPerDocument = 100000;

// Appends one configuration for every "midiconfig" child of inParent (null: nothing), up to
// kMaxMidiConfigsPerDocument. Skipped assignments are logged; a malformed "onlyifchanged"
// throws and ends the read.
void GetMidiConfigsFromXmlDocument(std::vector<MidiAssignmentConfig>& ioConfigs,
                                   const xml_tools::Node* inParent,
                                   const MidiConfigManager::ParamNameResolver& inResolver);
// Writes one "midiconfig" under inParent: every bound CC entry (full form) or every editable
// entry, bound or not, with the editable RPN/NRPN entries (layout form).
void WriteMidiConfigToXml(xml_tools::Document& ioDocument, xml_tools::Node* inParent,
                          const MidiAssignmentConfig& inConfig, bool inLayoutOnly);
} // namespace Talvesk::WrapperLib
