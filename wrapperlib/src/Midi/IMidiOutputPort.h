#pragma once
// One MIDI output port as the MIDI output manager drives it from its output thread: direct
// system ports and ports shared through the maker's MIDI output library implement it alike.
#include <cstdint>

namespace juce
{
class MidiMessage;
class MidiBuffer;
} // namespace juce

namespace Talvesk::WrapperLib
{
class IMidiOutputPort
{
public:
    virtual bool LockPort() = 0;
    virtual bool UnlockPort() = 0;
    virtual bool SendMessage(const juce::MidiMessage& inMessage) = 0;
    virtual bool SendBuffer(const juce::MidiBuffer& inBuffer) = 0;
    virtual bool SendSoftDisconnect() = 0;
    // Whether this client may send on the port now.
    virtual bool CanSpeak() = 0;
    virtual int32_t GetLockState() = 0;
    virtual ~IMidiOutputPort() = default;
};
} // namespace Talvesk::WrapperLib
