#pragma once
// A minimal LV2 host for timing and measuring a peer instrument through lilv: finds the plug-in
// by URI among the installed bundles, instantiates it with the features such instruments require
// (URID map and a worker), connects every port (controls at their defaults, silent audio inputs,
// a MIDI event sequence), and renders blocks with note-ons at their start or with MIDI events at
// frames of their own. Work the plug-in schedules
// runs when the caller asks, outside the timed calls, as a host's worker thread would.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Talvesk::Bench
{
class Lv2Peer
{
public:
    // Throws std::runtime_error when the plug-in is not installed or cannot be instantiated.
    Lv2Peer(const std::string& inUri, float inSampleRate, std::int32_t inBlockSize);
    ~Lv2Peer();
    Lv2Peer(const Lv2Peer&) = delete;
    Lv2Peer& operator=(const Lv2Peer&) = delete;

    // A three-byte channel message at a frame of the block.
    struct MidiEvent
    {
        std::uint32_t frame = 0;
        std::uint8_t status = 0;
        std::uint8_t data1 = 0;
        std::uint8_t data2 = 0;
    };

    // One block: the note-ons (channel 1, velocity 100) at its start, then run.
    void Process(const std::vector<std::uint8_t>& inNoteOns, float* const* outChannels);
    // One block with the events (sorted by frame, each frame below the block size), then run.
    void ProcessEvents(const std::vector<MidiEvent>& inEvents, float* const* outChannels);
    std::int32_t GetNumOutputs() const;
    // A control input by its symbol, in the port's own units; false when there is none.
    bool SetControl(const std::string& inSymbol, float inValue);
    // Runs the work scheduled so far and hands its responses back.
    void RunPendingWork();

private:
    struct State;
    std::unique_ptr<State> mState;
};
} // namespace Talvesk::Bench
