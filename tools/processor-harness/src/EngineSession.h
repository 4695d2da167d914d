#pragma once
// Drives one engine object of a processor library as the plug-in's processor hosting does:
// create, initialise, read the parameter descriptions, set up, then engine blocks in the
// boundary's call order (ClearEventQueues, SetParamValue per change, EndParameterChanges,
// PushMidiEvent per event, Process, PopOutputParamPackets) with denormals flushed around each
// block, and PopOutputMessagePackets once per host block. On destruction the engine is
// terminated and deleted through its own destructor.
//
// Render() is the convenience used to turn a stream of timed events into audio: events land in
// the engine block that holds their frame, at the block's start (engines see offset 0).
#include "processorsdk/tools/processor/IProcessor.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace Talvesk::ProcessorHarness
{
struct ParameterDescription
{
    uint32_t id = 0;
    std::string name;
    bool isDataBlock = false;
    uint64_t dataSize = 0;
};

struct LoggedMessage
{
    std::string text;
    int32_t severity = 0;
};

// A message packet copied out of the engine.
struct CopiedMessage
{
    uint32_t id = 0;
    std::vector<uint8_t> data;
};

struct TimedMidi
{
    uint64_t frame = 0;
    Processor::TalveskMIDIPacket packet;
};

struct TimedParam
{
    uint64_t frame = 0;
    uint32_t id = 0;
    float value = 0.0f;
};

struct RenderStats
{
    static constexpr size_t kRefusedIdCapacity = 8;

    uint64_t engineBlocks = 0;
    uint64_t refusedBlocks = 0; // Process answered false
    uint64_t refusedMidi = 0;   // PushMidiEvent answered false (the engine's block queue is full)
    uint64_t refusedParams = 0; // SetParamValue answered false
    uint64_t outputParamPackets = 0;
    uint64_t outputMidiPackets = 0;
    // The first distinct parameter ids the engine refused, for the user's report.
    std::array<uint32_t, kRefusedIdCapacity> refusedIds{};
    size_t refusedIdCount = 0;

    void NoteRefusedParam(uint32_t inId);
};

// A three-byte channel message.
Processor::TalveskMIDIPacket MakeMidi(uint8_t inStatus, uint8_t inData1, uint8_t inData2);

class EngineSession final : public Processor::IProcessorHandler
{
public:
    // Creates the engine through the factory; throws HarnessError when it answers null.
    explicit EngineSession(Processor::IProcessorFactory& inFactory);
    ~EngineSession() override;
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    // InitializeProcessor with this session as handler, then the information record and every
    // parameter description. False with the reason in GetLastError().
    bool Initialize();
    // GetBlockSize for the rate, written back into the engine's information object, then
    // SetSampleRate. False when the engine refuses.
    bool SetUp(float inSampleRate);

    // One engine block into numChannels buffers of GetBlockSize() frames (or inNumFrames when
    // not 0: a host that asks for another count, which the engine must cope with). Output
    // parameter packets of the block are in GetLastOutputParams(), MIDI output in
    // GetLastOutputMidi().
    bool ProcessBlock(std::span<const Processor::ParameterPacket> inParams,
                      std::span<const Processor::TalveskMIDIPacket> inMidi,
                      float* const* outChannels, uint32_t inNumChannels, uint32_t inNumFrames = 0);

    // Renders inFrames frames of stereo into outLeft and outRight (resized), in engine blocks.
    // Events must be sorted by frame. False when any block was refused.
    bool Render(uint64_t inFrames, std::span<const TimedParam> inParams,
                std::span<const TimedMidi> inMidi, std::vector<float>& outLeft,
                std::vector<float>& outRight);

    // The message packets the engine hands out after a host block, copied.
    std::vector<CopiedMessage> PopMessages();

    // Transport of the following blocks.
    void SetTransport(float inTempo, bool inPlaying, float inSongPosition, bool inOffline);

    // Direct parameter access (outside the audio road).
    bool SetParameter(uint32_t inId, float inValue);
    std::optional<float> GetParameter(uint32_t inId);
    std::optional<uint32_t> FindParameter(const std::string& inName) const;

    Processor::IProcessor_V9& GetEngine() { return *mEngine; }
    const Processor::Info_V6& GetInfo() const { return mInfo; }
    const std::vector<ParameterDescription>& GetParameters() const { return mParameters; }
    uint32_t GetBlockSize() const { return mInfo.mBlockSize; }
    float GetSampleRate() const { return mSampleRate; }
    uint32_t GetTotalLatency();
    const RenderStats& GetStats() const { return mStats; }
    const std::vector<LoggedMessage>& GetLog() const { return mLog; }
    const std::string& GetLastError() const { return mLastError; }
    const std::vector<Processor::ParameterPacket>& GetLastOutputParams() const
    {
        return mLastOutputParams;
    }
    const std::vector<Processor::TalveskMIDIPacket>& GetLastOutputMidi() const
    {
        return mLastOutputMidi;
    }

    // IProcessorHandler
    void LogMessage(const char* inText, int32_t inSeverity) override;
    void DumpData(const void* inData, uint64_t inSize) override;

private:
    bool Fail(std::string inReason);

    Processor::IProcessor* mProcessor = nullptr;
    Processor::IProcessor_V9* mEngine = nullptr;
    bool mInitialized = false;
    bool mSetUp = false;
    float mSampleRate = 0.0f;
    Processor::Info_V6 mInfo;
    std::vector<ParameterDescription> mParameters;
    std::unordered_map<std::string, uint32_t> mIdsByName;
    Processor::TalveskProcessData mData;
    std::vector<float> mFeedback;
    std::vector<float*> mFeedbackPointers;
    std::vector<float> mBlockBuffers;
    std::vector<Processor::ParameterPacket> mLastOutputParams;
    std::vector<Processor::TalveskMIDIPacket> mLastOutputMidi;
    std::vector<Processor::ParameterPacket> mBlockParams;
    std::vector<Processor::TalveskMIDIPacket> mBlockMidi;
    RenderStats mStats;
    std::vector<LoggedMessage> mLog;
    std::string mLastError;
};
} // namespace Talvesk::ProcessorHarness
