#pragma once
// Direct MIDI output ports through JUCE, used when the maker's shared-port library is absent.
// Nothing arbitrates them: locking always succeeds, every client may speak and the lock state
// is 0.
#include "wrapperlib/src/Midi/IMidiOutputPortFactory.h"

#include <memory>
#include <string>

namespace juce
{
class MidiOutput;
}

namespace Talvesk::WrapperLib
{
class JuceMidiOutputPort : public IMidiOutputPort
{
public:
    explicit JuceMidiOutputPort(std::unique_ptr<juce::MidiOutput> inDevice);
    ~JuceMidiOutputPort() override;

    bool LockPort() override { return mDevice != nullptr; }
    bool UnlockPort() override { return mDevice != nullptr; }
    bool SendMessageNow(const juce::MidiMessage& inMessage) override;
    // Every event at once, in buffer order (event times are not waited for).
    bool SendMidiBuffer(const juce::MidiBuffer& inBuffer) override;
    bool SendSoftDisconnect() override { return mDevice != nullptr; }
    bool CanSpeak() override { return mDevice != nullptr; }
    int32_t GetLockState() override { return 0; }

private:
    std::unique_ptr<juce::MidiOutput> mDevice;
};

class JuceMidiOutputPortFactory : public IMidiOutputPortFactory
{
public:
    // The device whose identifier is inName; null (logged) when it does not open.
    std::unique_ptr<IMidiOutputPort> OpenPortByName(const std::string& inName) override;
    // The device at that position of JUCE's available output devices; null (logged) outside
    // the list or when it does not open.
    std::unique_ptr<IMidiOutputPort> OpenPortByIndex(int32_t inIndex) override;
    std::string GetOpenFailureMessage(const std::string& inPortName) override;
};
} // namespace Talvesk::WrapperLib
