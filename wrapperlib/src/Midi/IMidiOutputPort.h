#pragma once
// One open MIDI output port: ports shared through the maker's MIDI output library and ports
// opened directly through JUCE implement it alike. The MIDI output manager writes every
// message through SendMessage, which also logs the bytes at debug level.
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
    virtual bool SendMessageNow(const juce::MidiMessage& inMessage) = 0;
    virtual bool SendMidiBuffer(const juce::MidiBuffer& inBuffer) = 0;
    virtual bool SendSoftDisconnect() = 0;
    // Whether this client may send on the port now.
    virtual bool CanSpeak() = 0;
    virtual int32_t GetLockState() = 0;
    virtual ~IMidiOutputPort() = default;

    // Logs the bytes ("90 3c 64 ") in "midi" at debug level, then SendMessageNow.
    bool SendMessage(const juce::MidiMessage& inMessage);
};
} // namespace Talvesk::WrapperLib
