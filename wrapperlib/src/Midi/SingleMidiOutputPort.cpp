/*
 * Passes each port operation to the entry point bound in the factory, with the handle that
 * OpenPortByIndex stored and the port number; a buffer goes through SendMessageNow event by event.
 */
#include "wrapperlib/src/Midi/SingleMidiOutputPort.h"

#include "wrapperlib/src/Midi/SingleMidiOutputPortFactory.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace Talvesk::WrapperLib
{
SingleMidiOutputPort::SingleMidiOutputPort(int32_t inPort, SingleMidiOutputPortFactory& inFactory)
    : mPort(inPort), mFactory(inFactory)
{
}

SingleMidiOutputPort::~SingleMidiOutputPort()
{
    // A port the library refused was never opened, so there is nothing to close.
    if (mPort >= 0 && mHandle >= 0 && mFactory.mClosePort)
        mFactory.mClosePort(mHandle, mPort);
}

bool SingleMidiOutputPort::LockPort()
{
    return mFactory.mLockPort(mHandle, mPort);
}

bool SingleMidiOutputPort::UnlockPort()
{
    return mFactory.mUnlockPort(mHandle, mPort);
}

bool SingleMidiOutputPort::SendMessageNow(const juce::MidiMessage& inMessage)
{
    if (mPort < 0)
        return false;
    return mFactory.mSendDataNowToPort(mHandle, mPort, inMessage.getRawData(),
                                       inMessage.getRawDataSize());
}

bool SingleMidiOutputPort::SendMidiBuffer(const juce::MidiBuffer& inBuffer)
{
    for (const juce::MidiMessageMetadata event : inBuffer)
    {
        // The sample position becomes the message's time stamp, but SendMessageNow hands over the
        // raw bytes alone, so the events go out one after the other without waiting.
        const juce::MidiMessage message(event.data, event.numBytes,
                                        static_cast<double>(event.samplePosition));
        // With events A, B and C and B refused, A is already out, C is not tried and the caller
        // gets false.
        if (!SendMessageNow(message))
            return false;
    }
    return true;
}

bool SingleMidiOutputPort::SendSoftDisconnect()
{
    return mFactory.mSendSoftDisconnect(mHandle, mPort);
}

bool SingleMidiOutputPort::CanSpeak()
{
    return mFactory.mCanSpeak(mHandle, mPort);
}

int32_t SingleMidiOutputPort::GetLockState()
{
    return mFactory.mGetLockState(mHandle, mPort);
}
} // namespace Talvesk::WrapperLib
