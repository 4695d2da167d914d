#pragma once
// A minimal VST2 host for timing a peer instrument: loads the module, opens one instance, and
// renders blocks with MIDI events. Only the entry record's fields and the handful of opcodes
// and event records that it calls are declared here (the entry record comes from our own
// declarations beside the plug-in's VST2 entry).
#include "wrapperlib/src/VST3/sdkgap/vst2/AEffect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Talvesk::Bench
{
namespace Vst2Abi
{
// Plug-in opcodes sent through the dispatcher.
enum : std::int32_t
{
    effOpen = 0,
    effClose = 1,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effGetParamName = 8,
    effMainsChanged = 12,
    effProcessEvents = 25,
    effStartProcess = 71,
    effStopProcess = 72,
};
// Host opcodes we answer.
enum : std::int32_t
{
    audioMasterVersion = 1,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
};
inline constexpr std::int32_t kMidiType = 1;

struct MidiEvent
{
    std::int32_t type = kMidiType;
    std::int32_t byteSize = sizeof(MidiEvent);
    std::int32_t deltaFrames = 0;
    std::int32_t flags = 0;
    std::int32_t noteLength = 0;
    std::int32_t noteOffset = 0;
    char midiData[4] = {};
    char detune = 0;
    char noteOffVelocity = 0;
    char reserved1 = 0;
    char reserved2 = 0;
};
static_assert(sizeof(MidiEvent) == 32);

// The event list header followed by its pointers (the record declares two; hosts pass more).
struct Events
{
    std::int32_t numEvents = 0;
    Vst2::VstIntPtr reserved = 0;
    void* events[32] = {};
};
} // namespace Vst2Abi

class Vst2Peer
{
public:
    // Throws std::runtime_error when the module cannot be loaded or opened.
    Vst2Peer(const std::string& inPath, float inSampleRate, std::int32_t inBlockSize);
    ~Vst2Peer();
    Vst2Peer(const Vst2Peer&) = delete;
    Vst2Peer& operator=(const Vst2Peer&) = delete;

    // One block: the note-ons (channel 1, velocity 100) at its start, then processReplacing.
    void Process(const std::vector<std::uint8_t>& inNoteOns, float* const* outChannels);
    std::int32_t GetNumOutputs() const;
    // Sets the first parameter whose name is inName to inValue (0..1); false when none is.
    bool SetParameterByName(const std::string& inName, float inValue);

private:
    void* mHandle = nullptr;
    Vst2::AEffect* mEffect = nullptr;
    std::int32_t mBlockSize = 0;
    std::vector<float> mSilence;
};
} // namespace Talvesk::Bench
