/*
 * Writes a message's bytes to the log as hex when debug logging is on, then hands it to the port's
 * own SendMessageNow and returns that result.
 */
#include "wrapperlib/src/Midi/IMidiOutputPort.h"

#include "basictools/log/CLog.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace Talvesk::WrapperLib
{
bool IMidiOutputPort::SendMessage(const juce::MidiMessage& inMessage)
{
    if (CLog::Get().IsEnabled("midi", eLogDebug))
    {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string line;
        const uint8_t* bytes = inMessage.getRawData();
        const int count = inMessage.getRawDataSize();
        // Three characters per byte, two digits and a space: a three-byte message needs nine.
        line.reserve(static_cast<size_t>(count) * 3);
        for (int i = 0; i < count; ++i)
        {
            line += kDigits[bytes[i] >> 4];
            line += kDigits[bytes[i] & 0x0f];
            line += ' ';
        }
        CLog::Get().WriteLine("midi", eLogDebug, line);
    }
    return SendMessageNow(inMessage);
}
} // namespace Talvesk::WrapperLib
