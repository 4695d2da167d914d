#pragma once
// Reader and writer of the "midiconfig" elements shared by every MIDI configuration file.
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/Midi/MidiConfigManager.h"

#include <vector>

namespace Talvesk::WrapperLib
{
// Appends one configuration for every "midiconfig" child of inParent (null: nothing). Skipped
// assignments are logged; a malformed "onlyifchanged" throws and ends the read.
void GetMidiConfigsFromXmlDocument(std::vector<MidiAssignmentConfig>& ioConfigs,
                                   const xml_tools::Node* inParent,
                                   const MidiConfigManager::ParamNameResolver& inResolver);
// Writes one "midiconfig" under inParent: every bound CC entry (full form) or every editable
// entry, bound or not, with the editable RPN/NRPN entries (layout form).
void WriteMidiConfigToXml(xml_tools::Document& ioDocument, xml_tools::Node* inParent,
                          const MidiAssignmentConfig& inConfig, bool inLayoutOnly);
} // namespace Talvesk::WrapperLib
