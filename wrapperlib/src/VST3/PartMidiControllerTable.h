#pragma once
// The table of parameters that receive the host's MIDI controllers, per slot: fourteen
// controller names, each plain (column 0) and per MIDI channel (columns 1 to 16, named
// "Channel<n>_<name>"). Parameter edits read it to decide whether a pitch-bend or mod-wheel
// change is reported to the host. A part instrument that lacks a parameter of the expected name
// is served through its own MIDI configuration: the controller the main instrument ties to the
// name is looked up there.
#include "wrapperlib/src/VST3/MidiControllerInput.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Talvesk::WrapperLib
{
inline constexpr std::array<const char*, 14> kMidiControllerParamNames = {
    "VST3_PitchBend",          "VST3_AfterTouch",         "VST3_CtrlSustainOnOff",
    "VST3_CtrlSustenutoOnOff", "VST3_CtrlSoftPedalOnOff", "VST3_CtrlExpression",
    "VST3_CtrlModWheel",       "VST3_CtrlBreath",         "VST3_CtrlAllNotesOff",
    "VST3_CtrlAllSoundsOff",   "VST3_CtrlOmniModeOff",    "VST3_CtrlOmniModeOn",
    "VST3_CtrlPolyModeOnOff",  "VST3_CtrlPolyModeOn",
};
constexpr size_t kMidiControllerColumns = 17;
constexpr size_t kMidiControllerEntriesPerSlot =
    kMidiControllerParamNames.size() * kMidiControllerColumns; // 238
constexpr uint32_t kSlotIdStride = 1000000;

using MidiControllerTable = std::vector<std::optional<uint32_t>>;

constexpr size_t MidiControllerTableIndex(uint32_t inSlot, size_t inNameIndex, size_t inColumn)
{
    return inSlot * kMidiControllerEntriesPerSlot + inNameIndex * kMidiControllerColumns + inColumn;
}
// The parameter name of an entry: the plain name for column 0, "Channel<n>_<name>" else.
std::string MidiControllerTableName(size_t inNameIndex, size_t inColumn);

// What filling a part slot's rows looks at.
struct PartMidiControllerSources
{
    // Local ids of a parameter name in the part and in the main instrument.
    std::function<std::optional<uint32_t>(const std::string&)> mPartParamId;
    std::function<std::optional<uint32_t>(const std::string&)> mMainParamId;
    const MidiControllerParamMap* mMainControllers = nullptr;
    // The parameter index the part's current MIDI configuration assigns to a controller on a
    // channel (channel 0 is asked).
    std::function<std::optional<uint32_t>(int32_t inController, int32_t inChannel)> mPartAssignment;
    size_t mPartHostParamCount = 0;
};

// Fills the rows of inSlot (1 or 2); slot 0 and slots not below inSlotCount are left alone, and
// the table grows when it is too short for the slot.
void FillPartMidiControllerTable(MidiControllerTable& ioTable, uint32_t inSlot, size_t inSlotCount,
                                 const PartMidiControllerSources& inSources);

struct MidiConfigFileCandidate
{
    std::string mPath;
    bool mFactory;
};
// The MIDI configuration files of a part instrument, in the order they are tried: the user's
// copy, the instrument's factory file, the factory file inside the collection instrument's
// resources (inCollectionFullName).
std::vector<MidiConfigFileCandidate> PartMidiConfigFiles(const std::string& inProgramData,
                                                         const std::string& inInstrumentFolder,
                                                         const std::string& inCollectionFullName);
} // namespace Talvesk::WrapperLib
