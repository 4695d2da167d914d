#pragma once
// The per-block record a parent hands to a module's PrepareBlock and ProcessBlock. Children that
// run on a subset of the channels get a stack copy with only the channel tables and counts
// replaced, so the record stays a plain aggregate.
#include <cstdint>

namespace Talvesk::Processor
{
struct MidiEventQueue;
}

namespace Talvesk::dsp
{
// Written just before the first sample of a modulation buffer: routed when non-zero.
inline constexpr float kModulatedMarker = 1.23456f;

struct ModuleProcessContext
{
    float* const* inputs = nullptr;    // one per input channel; an entry may be null
    float* const* auxInputs = nullptr; // not read by any module
    float* const* outputs = nullptr;   // one per output channel
    float* const* feedbacks = nullptr; // not read by any module
    Processor::MidiEventQueue* midiIn = nullptr;
    Processor::MidiEventQueue* midiOut = nullptr;
    uint32_t numInputs = 0;
    uint32_t numAuxInputs = 0;
    uint32_t numOutputs = 0;
    uint32_t numFeedbacks = 0;
    uint32_t numFrames = 0;
    float tempo = 120.0f;      // beats per minute
    float songPosition = 0.0f; // quarter notes
    uint8_t isPlaying = 0;
    uint32_t offline = 0; // 1 when rendering offline
    uint32_t reserved0 = 0;
    float reserved1 = 0.0f;

    // Input channel inChannel, or null when the context has no such channel.
    float* Input(uint32_t inChannel) const
    {
        return (inputs != nullptr && inChannel < numInputs) ? inputs[inChannel] : nullptr;
    }
    float* Output(uint32_t inChannel) const
    {
        return (outputs != nullptr && inChannel < numOutputs) ? outputs[inChannel] : nullptr;
    }
};

// True when the input channel exists, is not null and carries a non-zero marker before its
// first sample (the modulation matrix writes kModulatedMarker for a routed destination).
inline bool IsModulationConnected(const ModuleProcessContext& inContext, uint32_t inChannel)
{
    const float* channel = inContext.Input(inChannel);
    return channel != nullptr && channel[-1] != 0.0f;
}

// Marks a modulation buffer (whose storage has one float before inChannel) as routed or not.
inline void SetModulationMarker(float* inChannel, bool inRouted)
{
    inChannel[-1] = inRouted ? kModulatedMarker : 0.0f;
}
} // namespace Talvesk::dsp
