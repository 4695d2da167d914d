// Reads arbitrary text as a patch and, after its first line break, the rest as a note list. A
// read either throws RenderError or gives values the engine can take: ids below the invalid
// id, normalised values, notes, velocities and times in their ranges.
#include "tools/kelvane-render/src/RenderJob.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Talvesk::Render;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try
    {
        for (const auto& v : ParsePatch(text, "fuzz"))
            if (v.id == 0xFFFFFFFFu || !(v.value >= 0.0f && v.value <= 1.0f) || v.line < 1)
                std::abort();
    }
    catch (const RenderError&)
    {
    }
    try
    {
        const auto notes = ParseNoteList(text.substr(text.find('\n') + 1));
        for (const auto& n : notes)
            if (n.note < 0 || n.note > 127 || n.velocity < 1 || n.velocity > 127 ||
                !(n.start >= 0.0) || !(n.length > 0.0) ||
                !(n.start + n.length <= kMaxRenderSeconds))
                std::abort();
        RenderJob job;
        if (!(RenderLength(job, notes) <= kMaxRenderSeconds))
            std::abort();
    }
    catch (const RenderError&)
    {
    }
    return 0;
}
