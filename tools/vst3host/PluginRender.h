#pragma once
// Renders a render job (the command line of kelvane-render: notes or a MIDI file, patch values,
// rate, host block, length, seed) through a VST3 module's audio-module class, as a host would:
// notes and MIDI messages arrive as events at the start of the host block that holds them (like
// kelvane-render), patch lines are parameter ids of the plug-in with normalised values, set
// before the first block. After the render the state is saved and restored once.
#include "tools/kelvane-render/src/Renderer.h"

#include <cstdint>
#include <string>

namespace Talvesk::Vst3Host
{
struct PluginRenderResult
{
    Render::RenderResult mAudio; // left, right, seconds, peak, rms
    std::string mClassName;
    uint32_t mLatency = 0;
    uint64_t mDroppedEvents = 0;
    size_t mStateBytes = 0;
    bool mStateRestored = false;   // setState took the saved state
    bool mStateRoundTrips = false; // and getState then gave the same bytes again
};

// Throws Render::RenderError with a message for the user.
PluginRenderResult RenderThroughPlugin(const std::string& inModulePath,
                                       const Render::RenderJob& inJob);

// The lines the host tool prints after a render.
std::string PluginSummary(const Render::RenderJob& inJob, const PluginRenderResult& inResult);
} // namespace Talvesk::Vst3Host
