#pragma once
// Opens MIDI output ports for the MIDI output manager, which owns at most one at a time.
#include "wrapperlib/src/Midi/IMidiOutputPort.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Talvesk::WrapperLib
{
class IMidiOutputPortFactory
{
public:
    // A new port, or null when it cannot be opened.
    virtual std::unique_ptr<IMidiOutputPort> OpenPortByName(const std::string& inName) = 0;
    // The device at that position of the available output devices, or null.
    virtual std::unique_ptr<IMidiOutputPort> OpenPortByIndex(int32_t inIndex) = 0;
    // What to show the user when the port named inPortName cannot be used.
    virtual std::string GetOpenFailureMessage(const std::string& inPortName) = 0;
    virtual ~IMidiOutputPortFactory() = default;
};
} // namespace Talvesk::WrapperLib
