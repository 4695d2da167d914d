// Reads arbitrary bytes as a Standard MIDI File. A read either throws RenderError or gives
// channel messages in time order with finite, non-negative times and 7-bit data.
#include "tools/kelvane-render/src/MidiFile.h"
#include "tools/kelvane-render/src/RenderJob.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Talvesk::Render;
    try
    {
        const auto messages = ParseMidiFile(std::vector<uint8_t>(data, data + size));
        double previous = 0.0;
        for (const auto& m : messages)
        {
            if (!std::isfinite(m.seconds) || m.seconds < previous)
                std::abort();
            if (m.status < 0x80 || m.status >= 0xF0 || m.data1 > 0x7F || m.data2 > 0x7F)
                std::abort();
            previous = m.seconds;
        }
    }
    catch (const RenderError&)
    {
    }
    return 0;
}
