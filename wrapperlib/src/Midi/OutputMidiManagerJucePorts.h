#pragma once
// Direct MIDI output ports through JUCE, used when the maker's shared-port library is absent.
// They cannot be locked against other clients: lock requests fail and the lock state is 0.
#include "wrapperlib/src/Midi/IMidiOutputPortFactory.h"

#include <memory>
#include <string>

namespace Talvesk::WrapperLib
{
class JuceMidiOutputPortFactory : public IMidiOutputPortFactory
{
public:
    // The first output device of that name; null when none opens.
    std::unique_ptr<IMidiOutputPort> OpenPortByName(const std::string& inName) override;
    std::unique_ptr<IMidiOutputPort> OpenPortByIndex(int32_t inPort) override;
    std::string GetPortUnavailableMessage(const std::string& inName) override;
};
} // namespace Talvesk::WrapperLib
