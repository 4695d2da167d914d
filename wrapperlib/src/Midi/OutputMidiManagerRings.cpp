// The audio thread's side of the MIDI output (two lock-free rings and the wake word) and the
// output thread that drains them.
#include "wrapperlib/src/Midi/OutputMidiManager.h"

#include "basictools/log/CLog.h"
#include "basictools/modules/ThreadName.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace Talvesk::WrapperLib
{
namespace
{
constexpr uint32_t kAllNotesOffController = 123;

uint32_t ShortMessage(uint32_t inStatus, uint32_t inFirst, uint32_t inSecond)
{
    return (inStatus & 0xFF) | ((inFirst & 0x7F) << 8) | ((inSecond & 0x7F) << 16);
}
} // namespace

bool OutputMidiManager::AddParameterPacketOnAudioMidiOutputQueue(const AudioParamPacket& inPacket)
{
    if (!mParamRing.Push(inPacket))
    {
        mParamRingOverflow.Record(inPacket.mParamId);
        return false;
    }
    return true;
}

bool OutputMidiManager::AddMidiNoteOnAudioMidiOutputQueue(int32_t inNote, int32_t inVelocity,
                                                          bool inOn, int32_t inPart,
                                                          int32_t inChannel)
{
    int32_t channel = inChannel;
    if (IsForwardEnabled() && GetForwardMode() == static_cast<int32_t>(MidiForwardMode::kParts))
        channel = inPart - 1;
    const uint32_t status = (inOn ? 0x90u : 0x80u) | (static_cast<uint32_t>(channel) & 0x0F);
    const uint32_t word =
        ShortMessage(status, static_cast<uint32_t>(inNote), static_cast<uint32_t>(inVelocity));
    if (!mNoteRing.Push(word))
    {
        mNoteRingOverflow.Record(inNote);
        return false;
    }
    return true;
}

bool OutputMidiManager::SendAllNotesOffOnAudioMidiOutputQueue(int32_t inChannel)
{
    // Both the audio thread and the message thread ask for these: a flag per channel, not a
    // second producer on the note ring.
    mAllNotesOff.fetch_or(1u << (static_cast<uint32_t>(inChannel) & 0x0F),
                          std::memory_order_acq_rel);
    Wake();
    return true;
}

void OutputMidiManager::WakeOutputThreadIfPending()
{
    if (!mParamRing.IsEmpty() || !mNoteRing.IsEmpty() ||
        mAllNotesOff.load(std::memory_order_acquire) != 0)
        Wake();
}

void OutputMidiManager::Wake()
{
    // The output thread sleeps on the word itself: a wake-up can never fall between its test
    // and its sleep, and the waker takes no lock.
    if (mWake.exchange(1, std::memory_order_acq_rel) == 0)
        mWake.notify_one();
}

void OutputMidiManager::ReportAudioQueueOverflows()
{
    int64_t first = 0;
    int64_t second = 0;
    if (const uint64_t count = mParamRingOverflow.Take(first, second))
        TLOG("parameters", eLogError,
             "No more space available in the parameter outputqueue ("
                 << count << " dropped, last parameter " << first << ")");
    if (const uint64_t count = mNoteRingOverflow.Take(first, second))
        TLOG("parameters", eLogError,
             "No more space available in the midi notes outputqueue ("
                 << count << " dropped, last note " << first << ")");
}

void OutputMidiManager::WaitAndSendQueueDataToOutput()
{
    SetCurrentThreadDescription("OutputMidiMgr");
    while (!mStop.load(std::memory_order_acquire))
    {
        mWake.wait(0, std::memory_order_acquire);
        if (mStop.load(std::memory_order_acquire))
            break;
        mWake.exchange(0, std::memory_order_acq_rel);
        try
        {
            DrainParameterRing();
            MIDIForward();
        }
        catch (...)
        {
            TLOG_AT("message", eLogError,
                    "OutputMidiManager::WaitAndSendQueueDataToOutput working quit unexpectedly");
        }
    }
}

void OutputMidiManager::DrainParameterRing()
{
    // Engine values would reach the change rule as origin 6, which sends nothing; the change
    // rule belongs to the message thread, so they are only taken out here.
    AudioParamPacket packet;
    while (mParamRing.Pop(packet))
    {
    }
}

void OutputMidiManager::MIDIForward()
{
    const auto send = [this](uint32_t inWord)
    {
        const juce::MidiMessage message(static_cast<int>(inWord & 0xFF),
                                        static_cast<int>((inWord >> 8) & 0x7F),
                                        static_cast<int>((inWord >> 16) & 0x7F));
        const PortHold hold(*this);
        if (mOutputPort)
        {
            TLOG("midi", eLogDebug,
                 "[MIDIForward] Send " << message.getDescription().toStdString());
            mOutputPort->SendMessage(message);
        }
        else
            TLOG("midi", eLogError, "Cannot send midi message. Output port seems closed.");
    };
    uint32_t word = 0;
    while (mNoteRing.Pop(word))
        send(word);
    const uint32_t channels = mAllNotesOff.exchange(0, std::memory_order_acq_rel);
    for (uint32_t channel = 0; channel < 16; ++channel)
        if ((channels & (1u << channel)) != 0)
            send(ShortMessage(0xB0 | channel, kAllNotesOffController, 0));
}
} // namespace Talvesk::WrapperLib
