#include "wrapperlib/src/Midi/OutputMidiManagerJucePorts.h"

#include <juce_audio_devices/juce_audio_devices.h>

namespace Talvesk::WrapperLib
{
namespace
{
class JuceMidiOutputPort : public IMidiOutputPort
{
public:
    explicit JuceMidiOutputPort(std::unique_ptr<juce::MidiOutput> inOutput)
        : mOutput(std::move(inOutput))
    {
    }
    bool LockPort() override { return false; }
    bool UnlockPort() override { return true; }
    bool SendMessage(const juce::MidiMessage& inMessage) override
    {
        mOutput->sendMessageNow(inMessage);
        return true;
    }
    bool SendBuffer(const juce::MidiBuffer& inBuffer) override
    {
        for (const auto metadata : inBuffer)
            mOutput->sendMessageNow(metadata.getMessage());
        return true;
    }
    bool SendSoftDisconnect() override { return false; }
    bool CanSpeak() override { return true; }
    int32_t GetLockState() override { return 0; }

private:
    std::unique_ptr<juce::MidiOutput> mOutput;
};
} // namespace

std::unique_ptr<IMidiOutputPort>
JuceMidiOutputPortFactory::OpenPortByName(const std::string& inName)
{
    for (const juce::MidiDeviceInfo& device : juce::MidiOutput::getAvailableDevices())
        if (device.name.toStdString() == inName)
        {
            if (auto output = juce::MidiOutput::openDevice(device.identifier))
                return std::make_unique<JuceMidiOutputPort>(std::move(output));
            return nullptr;
        }
    return nullptr;
}

std::unique_ptr<IMidiOutputPort> JuceMidiOutputPortFactory::OpenPortByIndex(int32_t inPort)
{
    const auto devices = juce::MidiOutput::getAvailableDevices();
    if (inPort < 0 || inPort >= devices.size())
        return nullptr;
    if (auto output = juce::MidiOutput::openDevice(devices[inPort].identifier))
        return std::make_unique<JuceMidiOutputPort>(std::move(output));
    return nullptr;
}

std::string JuceMidiOutputPortFactory::GetPortUnavailableMessage(const std::string& inName)
{
    return "The MIDI port " + inName + " cannot be opened.";
}
} // namespace Talvesk::WrapperLib
