#pragma once
// Opens MIDI output ports for the MIDI output manager.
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
    virtual std::unique_ptr<IMidiOutputPort> OpenPortByIndex(int32_t inPort) = 0;
    // What to show the user when the port named inName cannot be used.
    virtual std::string GetPortUnavailableMessage(const std::string& inName) = 0;
    virtual ~IMidiOutputPortFactory() = default;
};
} // namespace Talvesk::WrapperLib
