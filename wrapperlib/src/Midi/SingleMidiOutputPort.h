#pragma once
// A port opened through the shared MIDI output library; every operation is the library's
// entry point of the same name, called with the port's handle and number.
#include "wrapperlib/src/Midi/IMidiOutputPort.h"

#include <cstdint>

namespace Talvesk::WrapperLib
{
class SingleMidiOutputPortFactory;

class SingleMidiOutputPort : public IMidiOutputPort
{
public:
    // inFactory must outlive the port.
    SingleMidiOutputPort(int32_t inPort, SingleMidiOutputPortFactory& inFactory);
    ~SingleMidiOutputPort() override;
    SingleMidiOutputPort(const SingleMidiOutputPort&) = delete;
    SingleMidiOutputPort& operator=(const SingleMidiOutputPort&) = delete;

    bool LockPort() override;
    bool UnlockPort() override;
    // False for a negative port number.
    bool SendMessageNow(const juce::MidiMessage& inMessage) override;
    // Every event in order; stops at the first refusal. An empty buffer succeeds.
    bool SendMidiBuffer(const juce::MidiBuffer& inBuffer) override;
    bool SendSoftDisconnect() override;
    bool CanSpeak() override;
    int32_t GetLockState() override;

    int32_t GetPortNumber() const { return mPort; }
    int32_t GetHandle() const { return mHandle; }
    SingleMidiOutputPortFactory& GetFactory() const { return mFactory; }

private:
    friend class SingleMidiOutputPortFactory;

    int32_t mPort;
    int32_t mHandle = -1;
    SingleMidiOutputPortFactory& mFactory;
};
} // namespace Talvesk::WrapperLib
