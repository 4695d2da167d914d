/*
 * Opens MIDI outputs through JUCE and sends to them at once. Both open calls go through
 * OpenDevice, which turns a failure into a log entry and a null return, so callers test the
 * pointer instead of catching. An opened port owns its device for life, and its send methods
 * answer false when it was built around a null one.
 */
#include "wrapperlib/src/Midi/OutputMidiManagerJucePorts.h"

#include "basictools/log/CLog.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <stdexcept>

namespace Talvesk::WrapperLib
{
namespace
{
std::unique_ptr<IMidiOutputPort> OpenDevice(const juce::String& inIdentifier, bool inKnown)
{
    try
    {
        std::unique_ptr<juce::MidiOutput> device;
        // An unknown device skips the open and leaves the pointer null, so it shares the error
        // path of one that did not open.
        if (inKnown)
            device = juce::MidiOutput::openDevice(inIdentifier);
        if (device == nullptr)
            throw std::runtime_error("Couldn't open port");
        return std::make_unique<JuceMidiOutputPort>(std::move(device));
    }
    catch (const std::exception& inError)
    {
        TLOG("midi", eLogError, inError.what());
    }
    return nullptr;
}
} // namespace

JuceMidiOutputPort::JuceMidiOutputPort(std::unique_ptr<juce::MidiOutput> inDevice)
    : mDevice(std::move(inDevice))
{
}

// Defaulted here because the header only forward-declares juce::MidiOutput, and unique_ptr needs
// the full type to delete it.
JuceMidiOutputPort::~JuceMidiOutputPort() = default;

bool JuceMidiOutputPort::SendMessageNow(const juce::MidiMessage& inMessage)
{
    if (mDevice == nullptr)
        return false;
    mDevice->sendMessageNow(inMessage);
    return true;
}

bool JuceMidiOutputPort::SendMidiBuffer(const juce::MidiBuffer& inBuffer)
{
    if (mDevice == nullptr)
        return false;
    for (const juce::MidiMessageMetadata event : inBuffer)
        mDevice->sendMessageNow(event.getMessage());
    return true;
}

std::unique_ptr<IMidiOutputPort>
JuceMidiOutputPortFactory::OpenPortByName(const std::string& inName)
{
    return OpenDevice(juce::String(inName), true);
}

std::unique_ptr<IMidiOutputPort> JuceMidiOutputPortFactory::OpenPortByIndex(int32_t inIndex)
{
    const juce::Array<juce::MidiDeviceInfo> devices = juce::MidiOutput::getAvailableDevices();
    const bool known = inIndex >= 0 && inIndex < devices.size();
    return OpenDevice(known ? devices[inIndex].identifier : juce::String(), known);
}

std::string JuceMidiOutputPortFactory::GetOpenFailureMessage(const std::string& inPortName)
{
    return "Couldn't open port " + inPortName + ".";
}
} // namespace Talvesk::WrapperLib
