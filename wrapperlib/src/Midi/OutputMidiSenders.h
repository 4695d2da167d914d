#pragma once
// The senders of the MIDI output's actions: one per action kind and protocol version that the
// maker's controllers understand. Each builds complete System Exclusive item messages (values,
// LEDs, colours, texts, properties, connects) from an action and a parameter value and writes
// them to the port. Between 0xF0 and 0xF7 every byte is a 7-bit data byte: text bytes from
// 0x80 on go as "?", and an action one of whose fields (item, patch id, command, index, value)
// does not fit sends nothing at all (said once per action in the log).
#include "wrapperlib/src/Midi/IMidiOutputPort.h"
#include "wrapperlib/src/Midi/OutputMidiController.h"
#include "wrapperlib/src/Params/ParamValue.h"

#include <cstdint>

namespace Talvesk::WrapperLib
{
// The current controller's patch ids: of the value messages and of every other message.
struct OutputMidiPatchIds
{
    int32_t mSetValues = 0;
    int32_t mGlobal = 0;
};

using OutputMidiSender = void (*)(IMidiOutputPort& ioPort, const OutputMidiAction& inAction,
                                  const ParamValue& inValue, const OutputMidiPatchIds& inPatch);

// The sender of a kind in a protocol version (1 to 3); null where that version has none, for
// "send_current_values" (the manager runs it itself) and outside the table.
OutputMidiSender GetOutputMidiSender(OutputMidiActionType inType, int32_t inVersion);

// The "rpn" and "nrpn" senders: such actions are kept but send nothing.
void SendRpnAction(IMidiOutputPort& ioPort, const OutputMidiAction& inAction,
                   const ParamValue& inValue, const OutputMidiPatchIds& inPatch);
void SendNrpnAction(IMidiOutputPort& ioPort, const OutputMidiAction& inAction,
                    const ParamValue& inValue, const OutputMidiPatchIds& inPatch);
} // namespace Talvesk::WrapperLib
