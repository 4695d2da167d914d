#pragma once
// The per-block record a parent hands to a module's PrepareBlock and ProcessBlock. Children that
// run on a subset of the channels get a stack copy with only the channel tables (inputs with
// their connection flags) and counts replaced, so the record stays a plain aggregate.
#include <array>
#include <cstddef>
#include <cstdint>

namespace Talvesk::Processor
{
struct MidiEventQueue;
}

namespace Talvesk::dsp
{
// The flag of inputs that always count as connected: the engine's own signal buffers and the
// per-voice key record.
inline constexpr bool kAlwaysConnected = true;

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
    // Parallel to inputs: entry k points at the flag of whoever owns input k's buffer (the
    // modulation matrix for a destination), true while something is routed there. The flag is
    // carried beside the buffer, never inside it, so any buffer can be wired. A null table or
    // entry means not connected.
    const bool* const* inputConnected = nullptr;

    // Input channel inChannel, or null when the context has no such channel.
    float* Input(uint32_t inChannel) const
    {
        return (inputs != nullptr && inChannel < numInputs) ? inputs[inChannel] : nullptr;
    }
    // The connection flag of input channel inChannel, or null when it has none.
    const bool* InputConnected(uint32_t inChannel) const
    {
        return (inputConnected != nullptr && inChannel < numInputs) ? inputConnected[inChannel]
                                                                    : nullptr;
    }
    float* Output(uint32_t inChannel) const
    {
        return (outputs != nullptr && inChannel < numOutputs) ? outputs[inChannel] : nullptr;
    }
};

// True when the input channel exists, is not null and its connection flag is set.
inline bool IsModulationConnected(const ModuleProcessContext& inContext, uint32_t inChannel)
{
    const bool* connected = inContext.InputConnected(inChannel);
    return inContext.Input(inChannel) != nullptr && connected != nullptr && *connected;
}

// A module's input channel table wired once at set-up, with the connection flag of each entry.
template <std::size_t N> struct InputTable
{
    std::array<float*, N> channels{};
    std::array<const bool*, N> connected{};

    void Clear()
    {
        channels.fill(nullptr);
        connected.fill(nullptr);
    }
    void Set(std::size_t inIndex, float* inChannel, const bool* inConnected)
    {
        channels[inIndex] = inChannel;
        connected[inIndex] = inConnected;
    }
    // A signal that is always there (an audio or envelope buffer of the engine).
    void SetSignal(std::size_t inIndex, float* inChannel)
    {
        Set(inIndex, inChannel, &kAlwaysConnected);
    }
    // Points ioContext at the first inCount entries.
    void Apply(ModuleProcessContext& ioContext, uint32_t inCount) const
    {
        ioContext.inputs = channels.data();
        ioContext.inputConnected = connected.data();
        ioContext.numInputs = inCount;
    }
};
} // namespace Talvesk::dsp
