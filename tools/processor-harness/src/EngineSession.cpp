/*
 * Runs one engine through its life: creation, reading its parameter list, set-up at a sample rate,
 * rendering block by block, and termination. Initialize must succeed before SetUp, and SetUp
 * before ProcessBlock or Render, which otherwise fail with a reason kept in mLastError. Render
 * cuts a long stretch into blocks and hands each to ProcessBlock, the one place that calls the
 * engine's Process. The block size and channel counts in mInfo, the feedback buffers and the
 * transport in mData are shared by these steps. What the engine emits is copied into the session's
 * own vectors after each block.
 */
#include "tools/processor-harness/src/EngineSession.h"

#include "tools/processor-harness/src/ProcessorLibrary.h"

#include "basictools/math/ScopedFlushDenormals.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Talvesk::ProcessorHarness
{
using namespace Talvesk::Processor;

namespace
{
constexpr uint32_t kMaxBlockSize = 4095;
// Also the capacity reserved in the constructor, so copying a block's output parameters never has
// to grow the vector.
constexpr uint32_t kMaxOutputParamsPerBlock = 4096;
} // namespace

// Counts every refusal but lists each id once: id 7 refused three times adds 3 to the count and
// one entry to the list.
void RenderStats::NoteRefusedParam(uint32_t inId)
{
    ++refusedParams;
    // Only the filled part is searched; an unused slot could otherwise pass for an id already
    // noted.
    const auto end = refusedIds.begin() + static_cast<std::ptrdiff_t>(refusedIdCount);
    // Once the list is full, further ids are counted but not listed.
    if (refusedIdCount < kRefusedIdCapacity && std::find(refusedIds.begin(), end, inId) == end)
        refusedIds[refusedIdCount++] = inId;
}

TalveskMIDIPacket MakeMidi(uint8_t inStatus, uint8_t inData1, uint8_t inData2)
{
    TalveskMIDIPacket packet;
    packet.status = inStatus;
    packet.data1 = inData1;
    packet.data2 = inData2;
    // The length is three bytes whatever the status.
    packet.length = 3;
    return packet;
}

// The session owns the processor from here on and deletes it, so it must be destroyed before the
// factory and the library that hold its code.
EngineSession::EngineSession(IProcessorFactory& inFactory)
{
    mProcessor = inFactory.CreateProcessor();
    if (!mProcessor)
        throw HarnessError("CreateProcessor answered null");
    mLastOutputParams.reserve(kMaxOutputParamsPerBlock);
    mLastOutputMidi.reserve(1024);
}

EngineSession::~EngineSession()
{
    // Termination is owed only after InitializeProcessor has succeeded.
    if (mInitialized)
        mProcessor->TerminateProcessor();
    delete mProcessor;
}

// Always answers false, so that a failing step can store its reason and return in one statement.
bool EngineSession::Fail(std::string inReason)
{
    mLastError = std::move(inReason);
    return false;
}

bool EngineSession::Initialize()
{
    if (!mProcessor->InitializeProcessor(this))
        return Fail("Processor init failed");
    // Set before the checks below, so that an engine rejected by one of them is still terminated
    // by the destructor.
    mInitialized = true;
    // Newer generations are reached by a run-time cast, as the plug-in does.
    mEngine = dynamic_cast<IProcessor_V9*>(mProcessor);
    if (!mEngine)
        return Fail("the engine does not implement IProcessor_V9");
    const uint32_t version = mEngine->GetInfoWord();
    // Version 8 is turned away, 9 and anything above it is accepted.
    if (version < 9)
        return Fail("interface version " + std::to_string(version) + " is not driven here");
    mInfo = *mEngine->GetInfoPtr();
    if (mInfo.mParameterNumber == 0)
        return Fail("ERROR : inProcessor.GetInfo().mParameterNumber empty !");

    // Emptied so that a second call starts afresh; names left from the first would be reported as
    // duplicates.
    mParameters.clear();
    mIdsByName.clear();
    mParameters.reserve(mInfo.mParameterNumber);
    for (uint32_t index = 0; index < mInfo.mParameterNumber; ++index)
    {
        ProcessorParamInfo info;
        uint32_t id = kInvalidId;
        if (!mEngine->GetParameterInfoAndId(index, &id, &info))
            return Fail("ERROR : Processor Parameters info can not be accessed for idx " +
                        std::to_string(index));
        ParameterDescription description;
        description.id = id;
        // strnlen stops at the array's end, so a name that fills the array without a terminating
        // zero is read correctly.
        description.name.assign(info.name, strnlen(info.name, sizeof(info.name)));
        description.isDataBlock = info.valueKind == 0;
        description.dataSize = info.dataSize;
        // FindParameter looks parameters up by name, so two with the same name would be ambiguous.
        // The map takes its copy of the name here, before the description is moved away.
        if (!mIdsByName.emplace(description.name, id).second)
            return Fail("Duplicate param name: " + description.name);
        mParameters.push_back(std::move(description));
    }
    return true;
}

// May be called again to change the rate. A failure over the block size leaves an earlier set-up
// in force, whereas a refused rate ends it.
bool EngineSession::SetUp(float inSampleRate)
{
    if (!mEngine)
        return Fail("PlugInHandler : audio engine not yet initialized");
    const uint32_t blockSize = mEngine->GetBlockSize(inSampleRate);
    if (blockSize == 0 || blockSize > kMaxBlockSize)
        return Fail("New buffer size (" + std::to_string(blockSize) +
                    ") is bigger than max allowed (4096)");
    Info_V6* info = mEngine->GetInfoPtr();
    // Written through the pointer into the engine's own info before the rate is set, then copied,
    // so that both sides hold the same block size.
    info->mBlockSize = blockSize;
    mInfo = *info;
    if (!mEngine->SetSampleRate(&inSampleRate))
    {
        // ProcessBlock and Render refuse to run until a later SetUp succeeds.
        mSetUp = false;
        return Fail("SetSampleRate refused " + std::to_string(inSampleRate) + " Hz");
    }
    mSampleRate = inSampleRate;
    mSetUp = true;

    mFeedback.assign(static_cast<size_t>(mInfo.mNumFeedbackChannels) *
                         TalveskProcessData::kFeedbackBufferLength,
                     0.0f);
    // Rebuilt each time because assign may move the storage they point into. All channels share
    // one zeroed allocation, channel c starting c buffer lengths in.
    mFeedbackPointers.clear();
    for (uint32_t c = 0; c < mInfo.mNumFeedbackChannels; ++c)
        mFeedbackPointers.push_back(mFeedback.data() +
                                    c * TalveskProcessData::kFeedbackBufferLength);
    // Left then right in one allocation: with a block of 256, right starts at index 256 of 512.
    mBlockBuffers.assign(static_cast<size_t>(blockSize) * 2, 0.0f);
    mBlockParams.reserve(4096);
    mBlockMidi.reserve(1024);
    return true;
}

// Answers what Process answered. Refused parameters and MIDI events are only counted and do not
// make the block fail. Each output channel must have room for inNumFrames samples, or for a whole
// engine block when that is 0.
bool EngineSession::ProcessBlock(std::span<const ParameterPacket> inParams,
                                 std::span<const TalveskMIDIPacket> inMidi,
                                 float* const* outChannels, uint32_t inNumChannels,
                                 uint32_t inNumFrames)
{
    if (!mEngine || !mSetUp)
        return Fail("the engine is not set up");
    ScopedFlushDenormals flush;
    mEngine->ClearEventQueues();
    for (const ParameterPacket& packet : inParams)
    {
        // An invalid id is skipped silently and does not count as refused.
        if (packet.id == kInvalidId)
            continue;
        if (!mEngine->SetParamValue(packet.id, packet.value))
            mStats.NoteRefusedParam(packet.id);
    }
    mEngine->EndParameterChanges();
    for (const TalveskMIDIPacket& packet : inMidi)
    {
        if (!mEngine->PushMidiEvent(&packet))
            ++mStats.refusedMidi;
    }

    mData.outputs = const_cast<float**>(outChannels);
    mData.numOutputs = inNumChannels;
    mData.inputs = nullptr;
    mData.numInputs = 0;
    mData.numFrames = inNumFrames != 0 ? inNumFrames : mInfo.mBlockSize;
    mData.feedbackBuffers = mFeedbackPointers.empty() ? nullptr : mFeedbackPointers.data();
    mData.numFeedbackBuffers = static_cast<uint32_t>(mFeedbackPointers.size());
    // Reset before the call, so that packets announced for the previous block are not read again
    // below.
    mData.numMidiOutputPackets = 0;
    mData.midiOutputPackets = nullptr;
    const bool rendered = mEngine->Process(&mData);
    ++mStats.engineBlocks;
    if (!rendered)
        ++mStats.refusedBlocks;

    // Holds the latest block's packets only, and is emptied even when the engine sent none. The
    // cap of 1024 matches the reserved capacity.
    mLastOutputMidi.clear();
    if (mData.midiOutputPackets != nullptr)
    {
        const uint32_t count = std::min<uint32_t>(mData.numMidiOutputPackets, 1024);
        mLastOutputMidi.assign(mData.midiOutputPackets, mData.midiOutputPackets + count);
        mStats.outputMidiPackets += count;
    }
    mLastOutputParams.clear();
    ParameterPacket* packets = nullptr;
    uint32_t count = 0;
    if (mEngine->PopOutputParamPackets(&packets, &count) && packets != nullptr)
    {
        count = std::min(count, kMaxOutputParamsPerBlock);
        mLastOutputParams.assign(packets, packets + count);
        mStats.outputParamPackets += count;
    }
    // Advances in beats: 480 frames at 120 bpm and 48000 Hz add 480 * 120 / 60 / 48000 = 0.02. A
    // refused block moves the position too.
    if (mData.transport.playing)
        mData.songPosition +=
            static_cast<float>(mData.numFrames) * mData.transport.tempo / 60.0f / mSampleRate;
    return rendered;
}

// Both event lists must be sorted by frame, as each is walked once, forwards. Events take effect
// per block, their offset within it being dropped: with blocks of 256, one at frame 300 goes out
// with the block that starts at 256.
bool EngineSession::Render(uint64_t inFrames, std::span<const TimedParam> inParams,
                           std::span<const TimedMidi> inMidi, std::vector<float>& outLeft,
                           std::vector<float>& outRight)
{
    if (!mEngine || !mSetUp)
        return Fail("the engine is not set up");
    outLeft.assign(inFrames, 0.0f);
    outRight.assign(inFrames, 0.0f);
    const uint32_t blockSize = mInfo.mBlockSize;
    float* channels[2] = {mBlockBuffers.data(), mBlockBuffers.data() + blockSize};
    size_t nextParam = 0;
    size_t nextMidi = 0;
    bool allRendered = true;
    for (uint64_t start = 0; start < inFrames; start += blockSize)
    {
        const uint64_t end = start + blockSize;
        mBlockParams.clear();
        while (nextParam < inParams.size() && inParams[nextParam].frame < end)
        {
            ParameterPacket packet;
            packet.id = inParams[nextParam].id;
            packet.value = inParams[nextParam].value;
            mBlockParams.push_back(packet);
            ++nextParam;
        }
        mBlockMidi.clear();
        while (nextMidi < inMidi.size() && inMidi[nextMidi].frame < end)
            mBlockMidi.push_back(inMidi[nextMidi++].packet);
        // ProcessBlock stands on the left of && so that it runs even after an earlier refusal; the
        // other way round, one refused block would skip all the rest.
        allRendered = ProcessBlock(mBlockParams, mBlockMidi, channels, 2) && allRendered;
        // The engine always renders whole blocks, and the surplus of the last is dropped: 600
        // frames in blocks of 256 take three, the last giving 88.
        const uint64_t n = std::min<uint64_t>(blockSize, inFrames - start);
        std::copy_n(channels[0], n, outLeft.begin() + static_cast<std::ptrdiff_t>(start));
        std::copy_n(channels[1], n, outRight.begin() + static_cast<std::ptrdiff_t>(start));
    }
    return allRendered;
}

// Answers copies that own their bytes, so callers need not care how long the engine keeps its
// packets. No engine and no messages both give an empty vector.
std::vector<CopiedMessage> EngineSession::PopMessages()
{
    std::vector<CopiedMessage> messages;
    if (!mEngine)
        return messages;
    MessagePacket* packets = nullptr;
    uint32_t count = 0;
    if (!mEngine->PopOutputMessagePackets(&packets, &count) || packets == nullptr)
        return messages;
    for (uint32_t i = 0; i < count; ++i)
    {
        CopiedMessage message;
        message.id = packets[i].id;
        // A packet without data still yields a message, with its id and no bytes.
        if (packets[i].data != nullptr && packets[i].size > 0)
        {
            const auto* bytes = static_cast<const uint8_t*>(packets[i].data);
            message.data.assign(bytes, bytes + packets[i].size);
        }
        messages.push_back(std::move(message));
    }
    return messages;
}

void EngineSession::SetTransport(float inTempo, bool inPlaying, float inSongPosition,
                                 bool inOffline)
{
    mData.transport.tempo = inTempo;
    mData.transport.playing = inPlaying ? 1 : 0;
    mData.transport.offline = inOffline ? 1 : 0;
    // Taken from the last successful SetUp, so call this after it; a later change of rate does not
    // update the transport.
    mData.transport.sampleRate = mSampleRate;
    mData.songPosition = inSongPosition;
    // Comes last, because it copies the fields filled in above.
    mData.transportV1 = mData.transport;
}

bool EngineSession::SetParameter(uint32_t inId, float inValue)
{
    return mEngine != nullptr && mEngine->SetParamValue(inId, inValue);
}

// Empty both before Initialize and when the engine refuses the id.
std::optional<float> EngineSession::GetParameter(uint32_t inId)
{
    float value = 0.0f;
    if (mEngine == nullptr || !mEngine->GetParamValue(inId, &value))
        return std::nullopt;
    return value;
}

std::optional<uint32_t> EngineSession::FindParameter(const std::string& inName) const
{
    const auto it = mIdsByName.find(inName);
    if (it == mIdsByName.end())
        return std::nullopt;
    return it->second;
}

uint32_t EngineSession::GetTotalLatency()
{
    auto* v4 = dynamic_cast<IProcessor_V4*>(mProcessor);
    // An engine without this interface is taken to be one block late.
    return v4 ? v4->GetTotalLatency() : mInfo.mBlockSize;
}

void EngineSession::LogMessage(const char* inText, int32_t inSeverity)
{
    // Null text is stored as an empty string, as a std::string must not be built from a null
    // pointer.
    mLog.push_back({inText ? inText : "", inSeverity});
}

// Only the size is logged; the data itself is not read.
void EngineSession::DumpData(const void*, uint64_t inSize)
{
    mLog.push_back({"DumpData of " + std::to_string(inSize) + " bytes", kLogSeverityNotice});
}
} // namespace Talvesk::ProcessorHarness
