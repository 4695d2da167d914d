/*
 * Sorts MIDI channel messages into two event lists for the engine in one pass. ToEngineEvents
 * turns each time into the first frame of a host block, then either keeps the message as MIDI or
 * asks ToParam for a parameter value. ToParam chooses the id and value but leaves the frame at 0
 * for its caller to fill in. Nothing is kept between calls.
 */
#include "tools/kelvane-render/src/ControllerMapping.h"

#include <cmath>
#include <optional>

namespace Talvesk::Render
{
using ProcessorHarness::MakeMidi;

namespace
{
constexpr uint8_t kModWheelController = 1;
constexpr uint8_t kSustainController = 64;
constexpr uint8_t kBrightnessController = 74;
constexpr uint8_t kMpeGlobalChannel = 0;

float Seven(uint8_t inValue)
{
    return static_cast<float>(inValue) / 127.0f;
}

// The parameter a controller-like message sets, or none.
std::optional<ProcessorHarness::TimedParam> ToParam(const TimedMessage& inMessage, bool inMpe)
{
    using namespace EngineParamId;
    const uint8_t kind = inMessage.status & 0xF0;
    const uint8_t channel = inMessage.status & 0x0F;
    // With MPE on, channel nibbles 1 to 15 are added to a base id, so status 0xE3 sets
    // kMpePitchBend0 + 3 = 2831. Otherwise all channels share the global ids.
    const bool perNote = inMpe && channel != kMpeGlobalChannel;
    switch (kind)
    {
    case 0xE0:
    {
        // The low seven bits come first: data1 0x00 and data2 0x40 give 0x40 << 7 = 8192.
        const auto value14 = static_cast<uint16_t>(inMessage.data1 | (inMessage.data2 << 7));
        return ProcessorHarness::TimedParam{0, perNote ? kMpePitchBend0 + channel : kPitchBend,
                                            PitchBendToNormalised(value14)};
    }
    case 0xD0:
        return ProcessorHarness::TimedParam{0, perNote ? kMpeAftertouch0 + channel : kAfterTouch,
                                            Seven(inMessage.data1)};
    case 0xB0:
        if (inMessage.data1 == kModWheelController)
            return ProcessorHarness::TimedParam{0, kModWheel, Seven(inMessage.data2)};
        if (inMessage.data1 == kSustainController)
            return ProcessorHarness::TimedParam{0, kSustain, Seven(inMessage.data2)};
        if (inMessage.data1 == kBrightnessController && inMpe)
            return ProcessorHarness::TimedParam{
                0, perNote ? kMpeBrightness0 + channel : kMpeGlobalBrightness,
                Seven(inMessage.data2)};
        return std::nullopt;
    default:
        return std::nullopt;
    }
}
} // namespace

float PitchBendToNormalised(uint16_t inValue14)
{
    const int offset = static_cast<int>(inValue14 & 0x3FFF) - 8192;
    // There are 8192 steps below the centre but 8191 above it, so each side has its own divisor
    // and both ends land exactly on -1 and 1.
    const double plain = offset < 0 ? offset / 8192.0 : offset / 8191.0;
    return static_cast<float>((plain + 1.0) * 0.5);
}

EngineEvents ToEngineEvents(const std::vector<TimedMessage>& inMessages, double inRate,
                            uint32_t inHostBlock, uint64_t inFrames, bool inMpe)
{
    EngineEvents events;
    const double endSeconds = static_cast<double>(inFrames) / inRate;
    for (const auto& m : inMessages)
    {
        // Compared in seconds first, so that no time outside the render becomes an integer.
        if (!(m.seconds >= 0.0 && m.seconds < endSeconds))
            continue;
        auto frame = static_cast<uint64_t>(std::llround(m.seconds * inRate));
        // With blocks of 512 frames, frame 1000 becomes 512. The block size must not be zero.
        frame -= frame % inHostBlock;
        // Rounding can lift a time just before the end onto inFrames: 1023.6 of 1024 frames
        // becomes 1024, which blocks of 512 leave unchanged.
        if (frame >= inFrames)
            continue;
        const uint8_t kind = m.status & 0xF0;
        if (kind == 0x80 || kind == 0x90 || kind == 0xA0)
            events.midi.push_back({frame, MakeMidi(m.status, m.data1, m.data2)});
        else if (auto param = ToParam(m, inMpe))
        {
            param->frame = frame;
            events.params.push_back(*param);
        }
    }
    return events;
}
} // namespace Talvesk::Render
