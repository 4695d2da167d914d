#pragma once
// The MIDI configuration of a part instrument, as the part slots' controller table reads it: the
// first of the instrument's configuration files that opens is loaded into a manager of its own,
// its default configuration is selected, and controllers on a channel are looked up there.
#include "wrapperlib/src/VST3/PartMidiControllerTable.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace Talvesk::WrapperLib
{
// The parameter index the part's configuration assigns to (controller, channel); the callable
// holds the loaded configurations. With no file that opens, every lookup gives nothing.
std::function<std::optional<uint32_t>(int32_t inController, int32_t inChannel)>
MakePartMidiAssignmentLookup(const std::vector<MidiConfigFileCandidate>& inCandidates);
} // namespace Talvesk::WrapperLib
