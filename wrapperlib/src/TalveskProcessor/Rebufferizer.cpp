/*
 * Cuts host blocks of changing length into engine blocks of one size and returns the engine's
 * output to the host. Input, MIDI and parameter points gather in mBlock until mFill reaches the
 * engine block size; the engine then runs, and its result waits in mPending while the next block
 * fills. That costs one engine block of delay, except where the host length is a known multiple.
 * Both records share the output channels, so pending samples must leave before the engine runs
 * again. Setup precedes ProcessBlock. Quiet stretches take shorter paths that have to leave the
 * state the full walk would leave.
 */
#include "wrapperlib/src/TalveskProcessor/Rebufferizer.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace Talvesk::WrapperLib
{
using namespace Talvesk::Processor;

namespace
{
// The PositionOf and SetPosition overloads let MovePackets treat both packet types alike. MIDI
// offsets are signed and parameter offsets unsigned, so the arithmetic is done in int64_t, where
// subtracting from a small unsigned offset cannot wrap.
int64_t PositionOf(const TalveskMIDIPacket& inPacket)
{
    return inPacket.sampleOffset;
}
int64_t PositionOf(const ParameterPacket& inPacket)
{
    return inPacket.offset;
}
void SetPosition(TalveskMIDIPacket& ioPacket, int64_t inPosition)
{
    ioPacket.sampleOffset = static_cast<int32_t>(inPosition);
}
void SetPosition(ParameterPacket& ioPacket, int64_t inPosition)
{
    ioPacket.offset = static_cast<uint32_t>(inPosition);
}

// The acquire load pairs with the release store in PublishCount: a reader that sees a count also
// sees the packets written before it was published. The parameter is not const because the
// atomic_ref is made on a plain uint32_t.
uint32_t LoadCount(uint32_t& inCount)
{
    return std::atomic_ref<uint32_t>(inCount).load(std::memory_order_acquire);
}
void PublishCount(uint32_t& outCount, uint32_t inValue)
{
    std::atomic_ref<uint32_t>(outCount).store(inValue, std::memory_order_release);
}

// Packets of ioSource before inSamples go to the destination, shifted by inShift; when taking
// out, the rest stay in the source, moved to the front and to the new read position.
template <typename Packet>
[[gnu::hot]] void MovePackets(Packet* ioSource, uint32_t& ioSourceCount, Packet* outDestination,
                              uint32_t& ioDestinationCount, uint32_t inCapacity, int64_t inSamples,
                              int64_t inShift, bool inTakeOut)
{
    if (ioSource == nullptr)
        return;
    const uint32_t sourceCount = LoadCount(ioSourceCount);
    // Nothing to move: both counts stand as they are (most blocks carry no output packets).
    if (sourceCount == 0)
        return;
    uint32_t destinationCount = LoadCount(ioDestinationCount);
    uint32_t kept = 0;
    // Positions are relative to the read position. A packet at 50 stays behind when 36 samples are
    // taken and becomes 50 - 36 = 14; the next hand-over of 28 samples at host position 0 then
    // delivers it at 14.
    for (uint32_t i = 0; i < sourceCount; ++i)
    {
        Packet packet = ioSource[i];
        const int64_t position = PositionOf(packet);
        if (position < inSamples)
        {
            // A packet that finds no destination or no room is dropped. When taking out, it leaves
            // the source as well, because its samples are handed over now.
            if (outDestination != nullptr && destinationCount < inCapacity)
            {
                SetPosition(packet, position + inShift);
                outDestination[destinationCount++] = packet;
            }
        }
        else if (inTakeOut)
        {
            SetPosition(packet, position - inSamples);
            // Compacting in place works because kept never exceeds i, so a packet is read before
            // its place can be overwritten.
            ioSource[kept++] = packet;
        }
    }
    // The counts are published after the loop, when the packets they cover are in place.
    if (outDestination != nullptr)
        PublishCount(ioDestinationCount, destinationCount);
    if (inTakeOut)
        PublishCount(ioSourceCount, kept);
}

// Positions and counts are in samples. A null channel on either side is skipped, so hosts may
// leave single channels unconnected. The memcpy needs the two ranges not to overlap.
void CopySamples(float* outDestination, int64_t inDestinationStart, const float* inSource,
                 int64_t inSourceStart, int64_t inCount)
{
    if (outDestination == nullptr || inSource == nullptr || inCount <= 0)
        return;
    std::memcpy(outDestination + inDestinationStart, inSource + inSourceStart,
                static_cast<size_t>(inCount) * sizeof(float));
}
} // namespace

Rebufferizer::Rebufferizer()
{
    // AppendHistory stops at this capacity, so appending during processing neither allocates nor
    // moves entries that FindHistory has returned a pointer to.
    mHistory.reserve(kHistoryCapacity);
}

// Lays inCount channels of kChannelCapacity samples end to end in one mapping and fills
// outPointers with their starts. The old pointers are cleared together with the mapping they point
// into.
void Rebufferizer::MakeChannels(uint32_t inCount, PageMapping& outBlocks,
                                std::vector<float*>& outPointers)
{
    outBlocks = PageMapping();
    outPointers.clear();
    outBlocks = PageMapping(sizeof(float) * kChannelCapacity * inCount);
    auto* samples = static_cast<float*>(outBlocks.Data());
    for (uint32_t i = 0; i < inCount; ++i)
        outPointers.push_back(samples + static_cast<size_t>(i) * kChannelCapacity);
}

// The channels are made first, since the records are then pointed at the pointer vectors' data.
// MakeChannels refills those vectors, so calling it again without setting the record pointers anew
// would leave the records on stale arrays.
void Rebufferizer::Setup(const Info_V6& inInfo, uint32_t inFirstId)
{
    mInfo = inInfo;
    MakeChannels(mInfo.mNumInputChannels, mInputBlocks, mInputPointers);
    MakeChannels(mInfo.mNumAuxInputChannels, mAuxBlocks, mAuxPointers);
    MakeChannels(mInfo.mNumOutputChannels, mOutputBlocks, mOutputPointers);
    MakeChannels(mInfo.mNumFeedbackChannels, mFeedbackBlocks, mFeedbackPointers);

    mBlock.inputs = mInputPointers.data();
    mBlock.numInputs = mInfo.mNumInputChannels;
    mBlock.auxInputs = mAuxPointers.data();
    mBlock.numAuxInputs = mInfo.mNumAuxInputChannels;
    DeferredReport slotCount;
    // Both records get the same output and feedback channels. Moving a finished block to the
    // pending record therefore moves packets only, never samples.
    for (ProcessDataWithBuffers* record : {&mBlock, &mPending})
    {
        record->outputs = mOutputPointers.data();
        record->numOutputs = mInfo.mNumOutputChannels;
        record->feedbackBuffers = mFeedbackPointers.data();
        record->numFeedbackBuffers = mInfo.mNumFeedbackChannels;
        if (mInfo.mNumMidiOutputSlots != 0)
        {
            record->numMidiOutputSlots = mInfo.mNumMidiOutputSlots;
            if (!record->ResetSlotMidiOutputs())
                slotCount.Record(mInfo.mNumMidiOutputSlots,
                                 ProcessDataWithBuffers::kMaxSlotMidiOutputs);
        }
    }
    ProcessDataWithBuffers::LogSlotCountReport(slotCount);
    // The pending record only carries output, so it has no inputs of its own.
    mPending.inputs = nullptr;
    mPending.numInputs = 0;
    mFirstId = inFirstId;
    mLongestBlockSinceZero = mInfo.mBlockSize;
    ResetBlockState();
}

void Rebufferizer::Reset()
{
    // Only the frames that blocks could have written since the last clearing are zeroed, which
    // keeps a reset short. The cap holds the fill inside a channel even when a larger block size
    // was set.
    const size_t written = std::min(mLongestBlockSinceZero, kChannelCapacity);
    for (const std::vector<float*>* blocks : {&mOutputPointers, &mFeedbackPointers})
        for (float* block : *blocks)
            std::fill_n(block, written, 0.0f);
    mLongestBlockSinceZero = mInfo.mBlockSize;
    ResetBlockState();
}

// Puts the fill and the block-start transport back to the beginning. mPendingSilent becomes true
// here, so on a reset the output channels have to be zero already: HandOver takes the flag as its
// word that the pending samples are silent.
void Rebufferizer::ResetBlockState()
{
    mFill = 0;
    mBlockTempo = 0.0f;
    mBlockPosition = 0.0f;
    mBlockPlaying = false;
    mResetMarker = true;
    mPendingSilent = true;
    mSteadyQuiet = false;
}

// Drops the partly filled engine block by returning to fill 0. The longest size is kept as a
// maximum, because a later Reset must also clear frames written under a larger earlier size: after
// 256 and then 64 it still clears 256.
void Rebufferizer::SetBlockSize(uint32_t inBlockSize)
{
    mInfo.mBlockSize = inBlockSize;
    mLongestBlockSinceZero = std::max(mLongestBlockSinceZero, inBlockSize);
    mFill = 0;
    mBlockTempo = 0.0f;
    mBlockPosition = 0.0f;
    mBlockPlaying = false;
    mSteadyQuiet = false;
}

// A size set here allows the direct hand-over without delay (see DescribeHostBlock). Steady calls
// are ended because they rest on the layout found under the former setting.
void Rebufferizer::SetFixedHostBlockSize(std::optional<uint32_t> inSize)
{
    mFixedHostBlockSize = inSize;
    mSteadyQuiet = false;
}

[[gnu::hot]] bool Rebufferizer::ProcessBlock(TalveskProcessData& ioHost, IEngine& inEngine)
{
    // A vouched record repeats one whose layout passed the steady comparison: the records it was
    // compared with stay as they were while steady calls follow one another.
    const bool vouched = mVouchedHost == &ioHost && mSteadyHost == &ioHost;
    // Both marks are cleared on entry, so a vouch counts for one call. mSteadyHost is set again
    // only when the steady path has run to its end.
    mVouchedHost = nullptr;
    mSteadyHost = nullptr;
    // When the steady path declines, it has changed none of this object's fields, so the walk can
    // start from the same state.
    if (mSteadyQuiet && RunSteadyQuietCall(ioHost, inEngine, vouched))
    {
        mSteadyHost = &ioHost;
        return true;
    }
    return WalkHostBlock(ioHost, inEngine);
}

// Kept out of ProcessBlock so that a steady quiet call does not set up the walk's frame.
[[gnu::hot, gnu::noinline]] bool Rebufferizer::WalkHostBlock(TalveskProcessData& ioHost,
                                                             IEngine& inEngine)
{
    // Any call that comes here ends the steady state. Only RunQuietCall can bring it back.
    mSteadyQuiet = false;
    mHostSilent = false;
    if (!AcceptHostBlock(ioHost))
        return false;
    // Starts as true and is cleared by the first hand-over of samples that are not silent. A
    // refused block has returned before this and leaves it false.
    mHostSilent = true;
    // The facts about the host's side that HandOver needs for each piece are gathered once: a
    // plain stereo pair without feedback, and which kinds of output packet the host does not take.
    mHostHandOver = {ioHost.outputs != nullptr && ioHost.numOutputs == 2 &&
                         ioHost.numFeedbackBuffers == 0,
                     ioHost.midiOutputPackets == nullptr,
                     ioHost.midiOutputSlots == nullptr || ioHost.numMidiOutputSlots == 0,
                     ioHost.outputParamPackets == nullptr};
    const HostBlock host = DescribeHostBlock(ioHost);
    mShortBlocks = host.shortBlocks;
    // Has to precede the test for a bare block, which reads the auxiliary input count this call
    // puts in mBlock.
    CopyHostLayoutToRecords(ioHost);

    // No input, MIDI or parameter change and nothing in the history: gathering, interpolating,
    // collecting and storing would all find nothing, so the walk leaves them out.
    const bool bare = mQuietBlocks && mHistory.empty() &&
                      (ioHost.numParamPackets == 0 || ioHost.paramPackets == nullptr) &&
                      (ioHost.numMidiPackets == 0 || ioHost.midiPackets == nullptr) &&
                      (ioHost.numInputs == 0 || ioHost.inputs == nullptr) &&
                      (mBlock.numAuxInputs == 0 || ioHost.auxInputs == nullptr);

    mEngineBlocksThisHostBlock = 0;
    Progress progress{0, host.length, 0};
    // The quiet path either finishes the host block, leaving nothing for the loop, or stops after
    // the engine blocks it ran and leaves the rest in progress.
    if (bare && StartsQuiet(ioHost, host))
        RunQuietCall(ioHost, host, progress, inEngine);
    // Each pass handles the samples up to the end of the open engine block or of the host block,
    // whichever comes first. With engine blocks of 64 and host blocks of 100, the first call takes
    // pieces of 64 and 36 and leaves mFill at 36; the second takes 28, 64 and 8.
    while (progress.remaining > 0)
    {
        const int64_t fill = mFill;
        if (fill == 0)
            StartEngineBlockTransport(host, progress.hostPosition);
        AdvanceHistoryFloor(ioHost, host);

        const int64_t missing = host.engineLength - fill;
        const int64_t piece = std::min(progress.remaining, missing);
        const bool completes = progress.remaining >= missing;
        if (!bare)
        {
            GatherInputs(ioHost, progress.hostPosition, piece, fill);
            // Parameter values belong to the start of an engine block. One completed after
            // starting in an earlier host block already has them, so it is interpolated again only
            // with short host blocks, where each piece may bring new points. A partial piece of a
            // long host block is interpolated only while the record holds no packets, such as
            // those ResendHistory has just put there.
            const bool interpolate = completes
                                         ? (fill == 0 || host.shortBlocks)
                                         : (mBlock.numParamPackets == 0 || host.shortBlocks);
            if (interpolate)
                Interpolate(ioHost, progress.hostPosition, piece, fill, false, inEngine);
            CollectMidi(ioHost, progress.hostPosition, piece, host.length);
        }

        // The quiet blocks are counted only where a quiet run can be offered (RunEngineBlocks).
        if (completes)
            RunCompletedEngineBlock(ioHost, host, fill, missing,
                                    mPendingSilent ? CountQuietBlocks(ioHost, host, progress) : 1,
                                    progress, inEngine);
        else
            KeepPartialEngineBlock(ioHost, fill, piece, progress);
        if (!bare)
            StoreHistoryAtBlockEnd(ioHost, progress, inEngine);
    }

    DropExpiredHistory();
    // Keeps the values reached at the last host sample as starting points for the next host block.
    // Running after the expiry means that a parameter whose entry was just removed gets a new
    // entry with a new stamp, not an update to one about to go.
    if (host.length > 0 && !bare)
        Interpolate(ioHost, progress.hostPosition - 1, progress.lastLength - 1,
                    static_cast<int64_t>(mFill) - 1, true, inEngine, true);
    return true;
}

// Refuses a block before anything is copied, as the channels made by Setup bound what can be
// taken. The reasons are recorded for LogDeferredReports, so this path does no logging itself.
inline bool Rebufferizer::AcceptHostBlock(const TalveskProcessData& inHost)
{
    if (inHost.numInputs > mInfo.mNumInputChannels)
    {
        mInputCountReport.Record(inHost.numInputs, mInfo.mNumInputChannels);
        return false;
    }
    if (inHost.numOutputs > mInfo.mNumOutputChannels)
    {
        mOutputCountReport.Record(inHost.numOutputs, mInfo.mNumOutputChannels);
        return false;
    }
    // Inputs and outputs may be fewer than set up, but the feedback count has to match exactly.
    if (inHost.numFeedbackBuffers != mInfo.mNumFeedbackChannels)
    {
        mFeedbackCountReport.Record(inHost.numFeedbackBuffers, mInfo.mNumFeedbackChannels);
        return false;
    }
    const int64_t t = mInfo.mBlockSize;
    if (inHost.numFrames > kMaxHostBlock || t == 0 || t >= kChannelCapacity)
    {
        mHostBlockReport.Record(inHost.numFrames, t);
        return false;
    }
    return true;
}

inline Rebufferizer::HostBlock
Rebufferizer::DescribeHostBlock(const TalveskProcessData& inHost) const
{
    HostBlock host;
    host.engineLength = mInfo.mBlockSize;
    host.length = inHost.numFrames;
    host.shortBlocks = host.length < host.engineLength;
    host.version = mInfo.mInterfaceVersion;
    // Direct means that the output reaches the host in the same call. It needs a host size
    // declared fixed, met by this block and divisible by the engine size: a fixed 128 with engine
    // blocks of 64 qualifies, a fixed 100 does not.
    host.direct = mFixedHostBlockSize && *mFixedHostBlockSize == host.length &&
                  host.length % host.engineLength == 0;
    // From interface version 3 on, the newer transport and the song position are read. Older
    // versions use transportV1 and have no running position, so their quartersPerSample stays 0.
    const TransportInfo& transport = host.version >= 3 ? inHost.transport : inHost.transportV1;
    host.playing = transport.playing != 0;
    host.tempo = transport.tempo;
    host.position = host.version >= 3 ? inHost.songPosition : 0.0f;
    // Read only while the transport plays: a standing one skips the division.
    host.quartersPerSample = (host.playing && host.version >= 3 && transport.sampleRate > 0.0f)
                                 ? (1.0f / 60.0f) / transport.sampleRate * host.tempo
                                 : 0.0f;
    return host;
}

// The host's count is used only from interface version 4 on and is limited to the channels Setup
// made. Older versions get 0, so the field has no effect for them.
inline uint32_t Rebufferizer::RecordAuxInputs(const TalveskProcessData& inHost) const
{
    return mInfo.mInterfaceVersion >= 4
               ? std::min(mInfo.mNumAuxInputChannels, inHost.numAuxInputs)
               : 0;
}

inline uint32_t Rebufferizer::RecordMidiOutputSlots(const TalveskProcessData& inHost) const
{
    return mInfo.mInterfaceVersion >= 6
               ? std::min(inHost.numMidiOutputSlots,
                          std::min(mInfo.mNumMidiOutputSlots,
                                   ProcessDataWithBuffers::kMaxSlotMidiOutputs))
               : 0;
}

namespace
{
struct TransportFields
{
    uint32_t offline;
    float sampleRate;
    float tempo;
    uint8_t playing;

    static TransportFields Of(const TransportInfo& inTransport)
    {
        return {inTransport.offline, inTransport.sampleRate, inTransport.tempo,
                inTransport.playing};
    }
    void Into(TransportInfo& outTransport) const
    {
        outTransport.offline = offline;
        outTransport.sampleRate = sampleRate;
        outTransport.tempo = tempo;
        outTransport.playing = playing;
    }
};
} // namespace

// Both records take over the host's counts and transport, but numFrames is the engine's block
// size, not the host's. The counts follow every accepted host block, since a host may use fewer
// channels than were set up.
inline void Rebufferizer::CopyHostLayoutToRecords(const TalveskProcessData& inHost)
{
    const uint32_t version = mInfo.mInterfaceVersion;
    // Read once: the records may not alias the host's record, but the compiler cannot know.
    // Field by field: a whole-struct copy goes through the stack in two overlapping loads that
    // cannot take the fields from the stores that just wrote them, and stalls the walk.
    const TransportFields transportV1 = TransportFields::Of(inHost.transportV1);
    const TransportFields transport = TransportFields::Of(inHost.transport);
    const float songPosition = inHost.songPosition;
    const uint32_t inputs = inHost.numInputs;
    const uint32_t outputs = inHost.numOutputs;
    const uint32_t feedbacks = inHost.numFeedbackBuffers;
    const uint32_t auxInputs = RecordAuxInputs(inHost);
    const uint32_t slots = RecordMidiOutputSlots(inHost);
    const uint32_t frames = mInfo.mBlockSize;
    for (ProcessDataWithBuffers* record : {&mBlock, &mPending})
    {
        transportV1.Into(record->transportV1);
        if (version >= 3)
        {
            transport.Into(record->transport);
            record->songPosition = songPosition;
        }
        record->numInputs = inputs;
        record->numOutputs = outputs;
        record->numFeedbackBuffers = feedbacks;
        record->numAuxInputs = auxInputs;
        record->numMidiOutputSlots = slots;
        record->numFrames = frames;
    }
}

inline void Rebufferizer::StartEngineBlockTransport(const HostBlock& inHost, int64_t inHostPosition)
{
    mBlockTempo = inHost.tempo;
    // The host reports the position of its first sample, so a block starting later is moved on by
    // its distance. At tempo 120 and 48000 Hz a sample is 1/24000 of a quarter; a block starting
    // at host sample 64 with the host at 10.0 gets about 10.00267.
    mBlockPosition =
        inHost.playing
            ? static_cast<float>(inHostPosition) * inHost.quartersPerSample + inHost.position
            : 0.0f;
    mBlockPlaying = inHost.playing;
}

// Moves the stamp at or below which history entries expire. Called once for each piece, before the
// piece's points are gathered, so that re-sent values come ahead of them in the record.
inline void Rebufferizer::AdvanceHistoryFloor(const TalveskProcessData& inHost,
                                              const HostBlock& inBlock)
{
    const uint32_t counter = mBlockCounter;
    // Position -1 is what StoreHistoryAtBlockEnd leaves when an engine block was just completed,
    // so the stored values are due at the start of the next one. Raising the floor to counter - 1
    // afterwards keeps them from being sent a second time at the same count.
    if (mHistoryFloor != counter - 1 && !mHistory.empty() && mHistory.front().mPosition == -1)
    {
        ResendHistory(inHost);
        mHistoryFloor = counter - 1;
    }
    else if (mEngineBlocksThisHostBlock == 0)
    {
        // The lag is counted in steps of mBlockCounter. Short host blocks step it once per piece,
        // so an entry must outlast all pieces of an engine block: 256 over 64 gives 4 + 1 = 5. The
        // comparison with the counter comes before the subtraction because both are unsigned.
        const uint32_t lag = inBlock.shortBlocks
                                 ? static_cast<uint32_t>(inBlock.engineLength / inBlock.length) + 1
                                 : 2;
        if (mHistoryFloor < counter && counter > lag && mHistoryFloor < counter - lag)
            mHistoryFloor = counter - lag;
    }
    // Long host blocks are counted in RunEngineBlocks instead, by engine blocks run. Counting in
    // both places would make history expire too early.
    if (inBlock.shortBlocks)
        ++mBlockCounter;
}

// Appends the piece behind the inFill samples gathered earlier. AcceptHostBlock has made sure that
// the host's input count does not go past mInputPointers.
inline void Rebufferizer::GatherInputs(const TalveskProcessData& inHost, int64_t inHostPosition,
                                       int64_t inPiece, int64_t inFill)
{
    for (uint32_t ch = 0; ch < inHost.numInputs && inHost.inputs; ++ch)
        CopySamples(mInputPointers[ch], inFill, inHost.inputs[ch], inHostPosition, inPiece);
    for (uint32_t ch = 0; ch < mBlock.numAuxInputs && inHost.auxInputs; ++ch)
        CopySamples(mAuxPointers[ch], inFill, inHost.auxInputs[ch], inHostPosition, inPiece);
}

// The usual hand-over, a stereo pair with no feedback channel and no packet to move, is done
// in line: the general one's set-up and loops cost more than its two copies.
[[gnu::hot, gnu::always_inline]] inline void
Rebufferizer::HandOver(ProcessDataWithBuffers& ioSource, TalveskProcessData& ioHost,
                       uint32_t inSamples, int64_t inHostPosition, bool inTakeOut)
{
    // The pending record shares the engine block's channels: its silence is the one the
    // engine reported for the block it holds.
    const bool silent = &ioSource == &mPending ? mPendingSilent : ioSource.outputSilent != 0;
    // One sounding piece is enough to make the whole host block count as not silent.
    if (inSamples > 0 && !silent)
        mHostSilent = false;
    // The host's side was asked once for the whole walk (mHostHandOver).
    const HostHandOver& side = mHostHandOver;
    // Each packet test asks the host's side first and looks at a count only where the host would
    // take such packets. Packets the host has no buffer for are no reason to leave the short way.
    const bool bare =
        side.pair && (side.noMidiOut || LoadCount(ioSource.numMidiOutputPackets) == 0) &&
        (side.noSlots || ioSource.numMidiOutputSlots == 0) &&
        (side.noParamsOut || LoadCount(ioSource.numOutputParamPackets) == 0);
    if (!bare) [[unlikely]]
    {
        HandOverAll(ioSource, ioHost, inSamples, inHostPosition, inTakeOut);
        return;
    }
    float* const* host = ioHost.outputs;
    // The read position in the engine channels equals the fill position: while sample n of the new
    // block comes in, sample n of the previous one goes out.
    const int64_t from = mFill;
    CopySamples(host[0], inHostPosition, ioSource.outputs[0], from, inSamples);
    CopySamples(host[1], inHostPosition, ioSource.outputs[1], from, inSamples);
}

inline void Rebufferizer::KeepPartialEngineBlock(TalveskProcessData& ioHost, int64_t inFill,
                                                 int64_t inPiece, Progress& ioProgress)
{
    // The hand-over reads mFill as its source position, so the fill may move on only after it.
    HandOver(mPending, ioHost, static_cast<uint32_t>(inPiece), ioProgress.hostPosition, true);
    mFill = static_cast<uint32_t>(inFill + inPiece);
    ioProgress.hostPosition += inPiece;
    ioProgress.remaining = 0;
    ioProgress.lastLength = inPiece;
}

// Tells how many engine blocks from here could run as one quiet stretch, or 1 when anything could
// make them differ. Only called for a piece that completes its block, which keeps remaining -
// missing from being negative.
inline uint32_t Rebufferizer::CountQuietBlocks(const TalveskProcessData& inHost,
                                               const HostBlock& inBlock,
                                               const Progress& inProgress) const
{
    // Every block of the call must get the same record: no events, no history to resend, no
    // song position running, no input to gather, nothing pending to be placed at a position.
    if (!mQuietBlocks || inBlock.shortBlocks || inBlock.playing || mBlockPlaying ||
        mBlockTempo != inBlock.tempo || !mHistory.empty() || inHost.numMidiPackets != 0 ||
        inHost.numParamPackets != 0 || mBlock.numMidiPackets != 0 || mBlock.numParamPackets != 0 ||
        mBlock.numInputs != 0 || mBlock.numAuxInputs != 0 || mBlock.numFeedbackBuffers != 0 ||
        mPending.numMidiOutputPackets != 0 || mPending.numOutputParamPackets != 0)
        return 1;
    const uint32_t slots =
        std::min(mPending.numMidiOutputSlots, ProcessDataWithBuffers::kMaxSlotMidiOutputs);
    for (uint32_t i = 0; i < slots; ++i)
        if (LoadCount(mPending.midiOutputSlots[i].count) != 0)
            return 1;
    const int64_t missing = inBlock.engineLength - mFill;
    // With engine blocks of 64, a fill of 16 and 256 samples remaining, 48 complete the first
    // block and 208 / 64 adds 3 more, giving 4. The last 16 samples begin the next block.
    return static_cast<uint32_t>(1 + (inProgress.remaining - missing) / inBlock.engineLength);
}

[[gnu::hot, gnu::always_inline]] inline void
Rebufferizer::RunCompletedEngineBlock(TalveskProcessData& ioHost, const HostBlock& inBlock,
                                      int64_t inFill, int64_t inMissing, uint32_t inQuietBlocks,
                                      Progress& ioProgress, IEngine& inEngine)
{
    // The engine is about to overwrite the shared output channels, so the rest of the previous
    // block must go to the host first. In direct mode nothing is waiting, as each block is handed
    // over right after it ran.
    if (!inBlock.direct)
        HandOver(mPending, ioHost, static_cast<uint32_t>(inMissing), ioProgress.hostPosition, true);
    const uint32_t ran = RunEngineBlocks(inBlock, inFill, inQuietBlocks, ioProgress, inEngine);
    PlaceEngineBlocks(ioHost, inBlock, inMissing, ran, ioProgress);
}

[[gnu::hot]] inline uint32_t Rebufferizer::RunEngineBlocks(const HostBlock& inBlock, int64_t inFill,
                                                           uint32_t inQuietBlocks,
                                                           Progress& ioProgress, IEngine& inEngine)
{
    // The remaining count still equals the host length only in the first piece, the one place
    // where a block from an earlier host block can meet a jump in position.
    SetEngineBlockTransport(inBlock, inFill, ioProgress.remaining == inBlock.length);

    mBlock.RestoreOutputStorage();
    // Output left from the previous block is cleared before the engine runs, or its packets would
    // be delivered twice.
    mBlock.numOutputParamPackets = 0;
    mBlock.ResetSlotMidiOutputs();
    mBlock.outputSilent = 0;
    // Only a block after a silent one can start a quiet run: past a sounding one the engine
    // would decline after its checks, and the block take RunEngineBlock anyway.
    uint32_t ran = inQuietBlocks > 1 && mPendingSilent
                       ? inEngine.RunQuietEngineBlocks(mBlock, inQuietBlocks)
                       : 0;
    // Zero means that the engine declined the quiet run or was not asked. The block then runs the
    // ordinary way, so at least one has run whenever this method returns.
    if (ran == 0)
    {
        inEngine.RunEngineBlock(mBlock);
        ran = 1;
    }
    // Describes the last block run, whose samples now lie in the shared channels. HandOver relies
    // on it when it passes them on.
    mPendingSilent = mBlock.outputSilent != 0;
    mEngineBlocksThisHostBlock += ran;
    if (!inBlock.shortBlocks)
        mBlockCounter += ran;
    // The events were for the block just run. They are cleared only now because they may have been
    // gathered over several host blocks.
    mBlock.numParamPackets = 0;
    mBlock.numMidiPackets = 0;
    return ran;
}

[[gnu::hot, gnu::always_inline]] inline void
Rebufferizer::PlaceEngineBlocks(TalveskProcessData& ioHost, const HostBlock& inBlock,
                                int64_t inMissing, uint32_t inRan, Progress& ioProgress)
{
    // The blocks before the last one came out silent: the host gets their zeros where their
    // hand-overs would have put them (in the same host block, or one engine block later).
    const int64_t quietFrames = static_cast<int64_t>(inRan - 1) * inBlock.engineLength;
    if (quietFrames > 0)
    {
        // In direct mode the zeros start where the run started. Otherwise the first missing
        // samples already hold the pending output and the zeros follow them. With 3 blocks of 64
        // run and 48 missing, 128 zeros start 48 samples on, and the third block stays pending.
        const int64_t start = ioProgress.hostPosition + (inBlock.direct ? 0 : inMissing);
        for (uint32_t ch = 0; ch < ioHost.numOutputs && ioHost.outputs; ++ch)
            if (float* out = ioHost.outputs[ch])
                std::memset(out + start, 0, static_cast<size_t>(quietFrames) * sizeof(float));
    }

    // mFill is still the engine position the block started to fill at.
    if (inBlock.direct)
        HandOver(mBlock, ioHost, static_cast<uint32_t>(inMissing),
                 ioProgress.hostPosition + quietFrames, false);
    else if (mBlock.numMidiOutputPackets != 0 || mBlock.numOutputParamPackets != 0 ||
             mBlock.numMidiOutputSlots != 0) [[unlikely]]
        MoveToPending();
    else
        // What MoveToPending leaves for a block without packets or slots: its call and frame
        // cost more than the check.
        mPending.numOutputParamPackets = 0;

    // The quiet frames are stepped over together with the piece. Setting the fill to 0 must follow
    // the direct hand-over, which still reads from the old one.
    ioProgress.hostPosition += inMissing + quietFrames;
    ioProgress.remaining -= inMissing + quietFrames;
    mFill = 0;
    ioProgress.lastLength = inBlock.engineLength;
}

// Checks that the whole call can be answered with zeros at first. The history is not tested
// because the caller asks only for a bare block, whose history is empty. After a change of tempo
// the walk is needed until a new engine block has taken the tempo over.
inline bool Rebufferizer::StartsQuiet(const TalveskProcessData& inHost,
                                      const HostBlock& inBlock) const
{
    // What CountQuietBlocks asks of every block, and a pending output that hands over only
    // zeros; the transport standing at the block's tempo keeps the block-start values as they are.
    if (!mQuietCalls || inBlock.direct || inBlock.playing || mBlockPlaying ||
        mBlockTempo != inBlock.tempo || !mPendingSilent || inHost.numMidiPackets != 0 ||
        inHost.numParamPackets != 0 || mBlock.numMidiPackets != 0 || mBlock.numParamPackets != 0 ||
        mBlock.numInputs != 0 || mBlock.numAuxInputs != 0 || mBlock.numFeedbackBuffers != 0 ||
        mPending.numMidiOutputPackets != 0 || mPending.numOutputParamPackets != 0)
        return false;
    const uint32_t slots =
        std::min(mPending.numMidiOutputSlots, ProcessDataWithBuffers::kMaxSlotMidiOutputs);
    for (uint32_t i = 0; i < slots; ++i)
        if (LoadCount(mPending.midiOutputSlots[i].count) != 0)
            return false;
    return true;
}

// The walk of ProcessBlock for a block that starts quiet, in one step: the pieces' hand-overs
// would copy the pending zeros and move no packets, so the host gets its zeros at once.
[[gnu::hot]] inline void Rebufferizer::RunQuietCall(TalveskProcessData& ioHost,
                                                    const HostBlock& inBlock, Progress& ioProgress,
                                                    IEngine& inEngine)
{
    // Example for the steps below: engine blocks of 64, a fill of 16 and a host block of 256 give
    // missing 48, quiet 4, done 48 + 3 * 64 = 240 and rest 16, which becomes the new fill.
    const int64_t fill = mFill;
    const int64_t length = inBlock.length;
    if (fill == 0)
        StartEngineBlockTransport(inBlock, 0);
    AdvanceHistoryFloor(ioHost, inBlock);
    const int64_t missing = inBlock.engineLength - fill;
    // The host block does not complete the engine block: a fill of 16 and 32 more samples give 48
    // of 64. The engine does not run and only the fill moves on.
    if (length < missing)
    {
        ZeroHostOutputs(ioHost, 0, length);
        mFill = static_cast<uint32_t>(fill + length);
        ioProgress = {length, 0, length};
        return;
    }
    const uint32_t quiet =
        inBlock.shortBlocks
            ? 1
            : static_cast<uint32_t>(1 + (length - missing) / inBlock.engineLength);
    const uint32_t ran = RunEngineBlocks(inBlock, fill, quiet, ioProgress, inEngine);
    // Either the engine ran fewer blocks than offered, or the last one left sound or packets. Only
    // the samples up to the first block's end are known to be silent output, so just those are
    // zeroed here. PlaceEngineBlocks then sets the progress from which the walk's loop goes on.
    if (ran != quiet || !EngineBlockLeftNothing())
    {
        // The rest takes the walk from where the whole way would stand.
        ZeroHostOutputs(ioHost, 0, missing);
        PlaceEngineBlocks(ioHost, inBlock, missing, ran, ioProgress);
        return;
    }
    ZeroHostOutputs(ioHost, 0, length);
    const int64_t done = missing + static_cast<int64_t>(ran - 1) * inBlock.engineLength;
    const int64_t rest = length - done;
    mFill = 0;
    if (rest > 0)
    {
        // The rest opens a new engine block, which needs the same first steps as in the walk. A
        // fill without them would leave the transport of the block before.
        StartEngineBlockTransport(inBlock, done);
        AdvanceHistoryFloor(ioHost, inBlock);
        mFill = static_cast<uint32_t>(rest);
    }
    ioProgress = {length, 0, rest > 0 ? rest : inBlock.engineLength};
    // Several whole engine blocks and a transport standing still: the next call on this layout
    // writes the records as this one left them.
    mSteadyQuiet = quiet > 1 && !inBlock.shortBlocks;
    mSteadyFrames = static_cast<uint32_t>(length);
}

// RunQuietCall for a block on the layout of the last one, when that one ended such a call:
// CopyHostLayoutToRecords, the block transport and the engine record's set-up would write what
// the records hold, the history is empty, and the engine owes the blocks on the record it owed
// the last ones on. Only the fill, the counters and the host's zeros move.
[[gnu::hot]] inline bool Rebufferizer::RunSteadyQuietCall(TalveskProcessData& ioHost,
                                                          IEngine& inEngine, bool inVouched)
{
    if (!inVouched && !KeepsSteadyLayout(ioHost))
        return false;
    const int64_t engineLength = mInfo.mBlockSize;
    const int64_t length = ioHost.numFrames;
    const int64_t missing = engineLength - static_cast<int64_t>(mFill);
    // At least two engine blocks must be completed, the same condition under which RunQuietCall
    // sets mSteadyQuiet.
    if (length < missing + engineLength)
        return false;
    const auto quiet = static_cast<uint32_t>(1 + (length - missing) / engineLength);
    // Asked last, after the checks that can still refuse, because the engine takes on the blocks
    // when it agrees. From here on the call has to be carried through.
    if (!inEngine.OweQuietEngineBlocksAgain(quiet))
        return false;
    // What RunQuietCall's walk leaves: the floor as its first step moves it, the counters past
    // the blocks, the rest of the host block filling the next engine block.
    mHostSilent = true;
    // The same move as in AdvanceHistoryFloor with a lag of 2, since steady calls have no short
    // host blocks and no history to send again.
    const uint32_t counter = mBlockCounter;
    if (mHistoryFloor < counter && counter > 2 && mHistoryFloor < counter - 2)
        mHistoryFloor = counter - 2;
    mEngineBlocksThisHostBlock = quiet;
    mBlockCounter += quiet;
    ZeroHostOutputs(ioHost, 0, length);
    // With engine blocks of 64, a fill of 16 and 256 frames, this gives 256 - 48 - 3 * 64 = 16, so
    // the same host length can repeat with an unchanged fill.
    mFill = static_cast<uint32_t>(length - missing - static_cast<int64_t>(quiet - 1) * engineLength);
    DropExpiredHistory();
    return true;
}

// The host record's layout and transport are those the last quiet call left in the records.
[[gnu::hot]] inline bool Rebufferizer::KeepsSteadyLayout(const TalveskProcessData& inHost) const
{
    // Decides which fields count: before version 3 the newer transport and the song position were
    // not copied to the records, so comparing them would test values nobody wrote for this call.
    const uint32_t version = mInfo.mInterfaceVersion;
    const auto same = [](const TransportInfo& inA, const TransportInfo& inB)
    {
        return inA.offline == inB.offline && inA.sampleRate == inB.sampleRate &&
               inA.tempo == inB.tempo && inA.playing == inB.playing;
    };
    const uint32_t auxInputs = RecordAuxInputs(inHost);
    const uint32_t slots = RecordMidiOutputSlots(inHost);
    // The engine record holds the block-start position, which is 0 while the transport stands.
    // From version 3 on, a host standing at another song position therefore takes the walk.
    if (inHost.numFrames != mSteadyFrames || inHost.numInputs != 0 || auxInputs != 0 ||
        inHost.numFeedbackBuffers != 0 || inHost.numOutputs != mBlock.numOutputs ||
        slots != mBlock.numMidiOutputSlots || inHost.numMidiPackets != 0 ||
        inHost.numParamPackets != 0 ||
        !same(inHost.transportV1, mBlock.transportV1) ||
        (version >= 3 &&
         (!same(inHost.transport, mBlock.transport) || inHost.songPosition != mBlock.songPosition)))
        return false;
    return true;
}

// The engine block just run is silent and holds no packets: moving it to the pending output
// would move nothing.
inline bool Rebufferizer::EngineBlockLeftNothing() const
{
    // mPendingSilent already stands for the block just run, as RunEngineBlocks sets it. Calling
    // this before the engine ran would judge the previous block.
    if (!mPendingSilent || (mBlock.midiOutputPackets != nullptr && mBlock.numMidiOutputPackets != 0) ||
        mBlock.numOutputParamPackets != 0)
        return false;
    const uint32_t slots =
        std::min(mBlock.numMidiOutputSlots, ProcessDataWithBuffers::kMaxSlotMidiOutputs);
    for (uint32_t i = 0; i < slots; ++i)
        if (mBlock.midiOutputSlots[i].packets != nullptr && mBlock.midiOutputSlots[i].count != 0)
            return false;
    return true;
}

// Leaves out null channels and accepts an empty range, so callers need not check either. Only the
// outputs are cleared, not the feedback channels; the quiet paths that use it run with no
// feedback.
void Rebufferizer::ZeroHostOutputs(TalveskProcessData& ioHost, int64_t inStart, int64_t inCount)
{
    if (inCount <= 0)
        return;
    for (uint32_t ch = 0; ch < ioHost.numOutputs && ioHost.outputs; ++ch)
        if (float* out = ioHost.outputs[ch])
            std::memset(out + inStart, 0, static_cast<size_t>(inCount) * sizeof(float));
}

// Gives the engine the transport as it was at the block's first sample, overwriting what
// CopyHostLayoutToRecords took from the present host block. For a block begun in an earlier call
// the two can differ.
inline void Rebufferizer::SetEngineBlockTransport(const HostBlock& inBlock, int64_t inFill,
                                                  bool inFirstPiece)
{
    if (inBlock.version >= 3)
    {
        mBlock.transport.tempo = mBlockTempo;
        mBlock.transport.playing = mBlockPlaying ? 1 : 0;
        mBlock.songPosition = mBlockPosition;
    }
    mBlock.transportV1.playing = mBlockPlaying ? 1 : 0;
    mBlock.transportV1.tempo = mBlockTempo;

    // A block begun in an earlier host block whose position does not run on into this one's
    // start: the host jumped at the fill point.
    if (inBlock.playing && inFill != 0 && inFirstPiece &&
        std::fabs(static_cast<float>(inFill) * inBlock.quartersPerSample + mBlockPosition -
                  inBlock.position) >= 0.00001f)
    {
        // At 1/24000 quarter per sample, a block begun at 10.0 with 16 samples filled expects the
        // host at about 10.00067. If the host reports 12.0, the block gets a jump at offset 16 to
        // 12.0. The tolerance absorbs the rounding of float positions.
        mBlock.jumpOffset = static_cast<uint32_t>(inFill);
        mBlock.jumpPosition = inBlock.position;
    }
    else
    {
        mBlock.jumpOffset = 0;
        mBlock.jumpPosition = mBlockPosition;
    }
}

// Brings each known parameter to its value at the last sample of the piece just ended. It depends
// on the progress and fill having been moved on already.
inline void Rebufferizer::StoreHistoryAtBlockEnd(const TalveskProcessData& inHost,
                                                 const Progress& inProgress, IEngine& inEngine)
{
    if (mHistory.empty())
        return;
    const int64_t fillNow = mFill;
    // Moves the entries into host block positions, in which Interpolate compares them with the
    // packets. An entry at -1 lands on the first sample of the piece: after a piece of 36 that
    // ended at host position 100, it becomes -1 + 100 - 36 + 1 = 64.
    for (HistoryEntry& entry : mHistory)
        entry.mPosition = static_cast<int32_t>(entry.mPosition + inProgress.hostPosition -
                                               inProgress.lastLength + 1);
    Interpolate(inHost, inProgress.hostPosition - 1, inProgress.lastLength - 1, fillNow - 1, true,
                inEngine);
    // Back to engine block positions: the last sample filled, such as 35 after 36 samples, or -1
    // when the block was completed. AdvanceHistoryFloor recognises values due for sending again by
    // that -1.
    for (HistoryEntry& entry : mHistory)
        entry.mPosition = static_cast<int32_t>(fillNow - 1);
}

inline void Rebufferizer::DropExpiredHistory()
{
    const uint32_t floor = mHistoryFloor;
    // Entries are only ever appended (and indexed as they are) between removals, so the index
    // needs rebuilding only when some went: an idle block leaves the empty history as it is.
    if (!mHistory.empty() && std::erase_if(mHistory, [floor](const HistoryEntry& inEntry)
                                           { return inEntry.mStamp <= floor; }) != 0)
        RebuildHistoryIndex();
    const auto signedFloor = static_cast<int32_t>(mHistoryFloor);
    if (signedFloor < 0)
    {
        for (HistoryEntry& entry : mHistory)
            entry.mPosition -= signedFloor;
        mBlockCounter = static_cast<uint32_t>(static_cast<int64_t>(mBlockCounter) - signedFloor);
        mHistoryFloor = 0;
    }
}

// The multiplication wraps at 32 bits and spreads neighbouring ids: before the mask, 1 gives 40503
// and 2 gives 15470. The mask needs kHistoryIndexSize to be a power of two, and at most 65536
// slots can be a starting point.
size_t Rebufferizer::HistorySlot(uint32_t inId)
{
    return static_cast<size_t>((inId * 2654435761u) >> 16) & (kHistoryIndexSize - 1);
}

// Searches from the hashed slot onwards until it meets the id or an empty slot. The table must
// keep at least one empty slot, or the search for an unknown id would not end. The pointer holds
// only until entries are removed.
Rebufferizer::HistoryEntry* Rebufferizer::FindHistory(uint32_t inId)
{
    for (size_t slot = HistorySlot(inId);; slot = (slot + 1) & (kHistoryIndexSize - 1))
    {
        const uint32_t place = mHistoryIndex[slot];
        if (place == 0)
            return nullptr;
        if (mHistory[place - 1].mId == inId)
            return &mHistory[place - 1];
    }
}

void Rebufferizer::IndexHistory(size_t inIndex)
{
    size_t slot = HistorySlot(mHistory[inIndex].mId);
    while (mHistoryIndex[slot] != 0)
        slot = (slot + 1) & (kHistoryIndexSize - 1);
    // Slots hold the place plus one, so that 0 can mark an empty slot.
    mHistoryIndex[slot] = static_cast<uint32_t>(inIndex + 1);
}

// Keeps the list and the index in step; pushing to mHistory directly would hide the entry from
// FindHistory. The caller must know the id to be new, as duplicates are not checked. A full
// history drops the entry.
void Rebufferizer::AppendHistory(const HistoryEntry& inEntry)
{
    if (mHistory.size() >= kHistoryCapacity)
        return;
    mHistory.push_back(inEntry);
    IndexHistory(mHistory.size() - 1);
}

// Removing entries shifts the places of those behind them and would break the probe chains, so the
// index is built anew and not patched.
void Rebufferizer::RebuildHistoryIndex()
{
    std::fill_n(mHistoryIndex, kHistoryIndexSize, 0u);
    for (size_t i = 0; i < mHistory.size(); ++i)
        IndexHistory(i);
}

// Adds a point to the engine record, with the position counted from the block's start. When the
// record is full the point is dropped.
void Rebufferizer::Emit(uint32_t inId, int64_t inPosition, float inValue)
{
    if (mBlock.numParamPackets >= ProcessDataWithBuffers::kParameterCapacity)
        return;
    mBlock.paramPackets[mBlock.numParamPackets++] = {inId, static_cast<uint32_t>(inPosition),
                                                     inValue};
}

// An existing entry keeps its stamp, so storing a new value does not lengthen its life by itself.
// A new entry is stamped one below the counter.
void Rebufferizer::Store(uint32_t inId, int64_t inPosition, float inValue)
{
    if (HistoryEntry* entry = FindHistory(inId))
    {
        entry->mValue = inValue;
        entry->mPosition = static_cast<int32_t>(inPosition);
    }
    else if (mHistory.size() < kHistoryCapacity)
    {
        AppendHistory({inId, static_cast<int32_t>(inPosition), inValue, mBlockCounter - 1});
    }
}

// For each parameter in the host's packets, finds its value at host position inA and either emits
// it to the engine record or stores it in the history, at engine position inC. The value is linear
// between the points around inA. Packets of one id have to stand together with ascending offsets,
// since each run of equal ids is treated as one curve.
void Rebufferizer::Interpolate(const TalveskProcessData& inHost, int64_t inA, int64_t inB,
                               int64_t inC, bool inStore, IEngine& inEngine, bool inCarry)
{
    const ParameterPacket* packets = inHost.paramPackets;
    const uint32_t count = inHost.numParamPackets;
    if (packets == nullptr)
        return;
    const auto put = [&](uint32_t inId, float inValue)
    {
        if (inStore)
            Store(inId, inC, inValue);
        else
            Emit(inId, inC, inValue);
    };

    uint32_t first = 0;
    while (first < count)
    {
        const uint32_t id = packets[first].id;
        uint32_t last = first;
        while (last + 1 < count && packets[last + 1].id == id)
            ++last;

        int64_t at = -1; // last packet of the group at or before inA
        for (uint32_t j = first; j <= last; ++j)
            if (static_cast<int64_t>(packets[j].offset) <= inA)
                at = j;

        // Several points all at offset 0 are steps and not a curve, so each value is passed on in
        // order. When storing, each overwrites the one before and the last remains.
        if (last > first && inA < inB && packets[first].offset == 0 && packets[last].offset == 0)
        {
            for (uint32_t j = first; j <= last; ++j)
                put(id, packets[j].value);
            first = last + 1;
            continue;
        }

        int64_t previousPosition = 0;
        float previousValue = 0.0f;
        const ParameterPacket* collected = nullptr;
        // With short host blocks, an earlier piece may already have emitted this parameter into
        // the open engine block. The first such point can serve as the start of the line.
        if (!inStore && mShortBlocks)
            for (uint32_t j = 0; j < mBlock.numParamPackets && !collected; ++j)
                if (mBlock.paramPackets[j].id == id)
                    collected = &mBlock.paramPackets[j];
        // The start of the line is the latest packet at or before inA, else the history, else the
        // point already collected, else the engine's present value.
        if (at >= 0)
        {
            previousPosition = packets[at].offset;
            previousValue = packets[at].value;
        }
        else if (const HistoryEntry* entry = FindHistory(id))
        {
            previousPosition = entry->mPosition;
            previousValue = entry->mValue;
        }
        else if (collected != nullptr)
        {
            previousPosition = collected->offset;
            previousValue = collected->value;
        }
        else
        {
            previousValue = inEngine.ReadParameterValue(id);
            // Remembers the start value, so that later pieces draw the line from the same point
            // and not from a value the engine has changed meanwhile.
            if (mHistory.size() < kHistoryCapacity)
                AppendHistory({id, 0, previousValue, mBlockCounter});
        }

        const int64_t end = packets[last].offset;
        // A last point after the open engine block's start reaches only its successor, through
        // the history re-send: the stamp keeps the entry above the floor until then.
        const auto putLast = [&]
        {
            put(id, packets[last].value);
            // inA - inC is the host position at which the open engine block began. For a host
            // block of 100 with 36 samples filled it is 99 - 35 = 64, so a last point at 70 renews
            // the stamp and one at 50 does not.
            if (inCarry && end > inA - inC)
                if (HistoryEntry* entry = FindHistory(id))
                    entry->mStamp = mBlockCounter;
        };
        if (inA == end)
        {
            putLast();
        }
        else if (inA == previousPosition)
        {
            put(id, previousValue);
        }
        else if (inA < end)
        {
            // The index at + 1 stays within the group: the last packet lies after inA in this
            // branch, so at is smaller than last.
            const ParameterPacket& next = packets[at >= 0 ? at + 1 : first];
            const int64_t nextPosition = next.offset;
            if (nextPosition == previousPosition)
            {
                put(id, next.value);
            }
            else
            {
                // A stored position still counts from the engine block's start. When emitting, an
                // entry left at 63 by the previous 64-sample host block becomes 63 - 64 = -1, the
                // sample just before this host block.
                if (previousPosition >= inA && mShortBlocks)
                    previousPosition -= inC;
                if (nextPosition == previousPosition)
                    put(id, next.value); // no slope between two points at one position
                else
                    put(id,
                        previousValue + (next.value - previousValue) /
                                            static_cast<float>(nextPosition - previousPosition) *
                                            static_cast<float>(inA - previousPosition));
            }
        }
        else
        {
            // Past the last point: the value is owed when the point came after the previous
            // engine block start (emitting) or inside the piece just ended (storing).
            const int64_t since = inStore ? inA - inB - 1
                                          : (mShortBlocks ? 0 : inA - mInfo.mBlockSize);
            // With engine blocks of 64, emitting at 128 gives a limit of 64, so a last point at 70
            // is sent and one at 64 is not, having been sent at its own block start. Storing at
            // 127 for a whole block gives 63, so the piece's first sample, 64, still counts.
            if (end > since)
                putLast();
        }
        first = last + 1;
    }
}

bool Rebufferizer::HostHasPacketFor(const TalveskProcessData& inHost, uint32_t inId) const
{
    for (uint32_t i = 0; i < inHost.numParamPackets && inHost.paramPackets; ++i)
        if (inHost.paramPackets[i].id == inId)
            return true;
    return false;
}

// Emits the stored values into the new engine block. Expired entries are left out, and so are
// parameters with packets in this host block, whose values come from Interpolate. It must run
// before the floor is raised, which would rule out the very entries to be sent.
void Rebufferizer::ResendHistory(const TalveskProcessData& inHost)
{
    for (const HistoryEntry& entry : mHistory)
    {
        if (entry.mStamp <= mHistoryFloor || HostHasPacketFor(inHost, entry.mId))
            continue;
        // Entries due at a block start stand at -1 and are sent at 0, since an unsigned offset
        // cannot hold the former.
        Emit(entry.mId, std::max<int64_t>(entry.mPosition, 0), entry.mValue);
    }
}

// Takes the messages that fall into the piece of inP samples at host position inG and places them
// behind the present fill. It relies on mFill not having moved on yet.
void Rebufferizer::CollectMidi(const TalveskProcessData& inHost, int64_t inG, int64_t inP,
                               int64_t inU)
{
    if (inHost.midiPackets == nullptr)
        return;
    constexpr uint32_t kCapacity = ProcessDataWithBuffers::kMidiCapacity;
    const int64_t fill = mFill;
    const uint32_t looked =
        std::min(inHost.numMidiPackets, kCapacity - std::min(kCapacity, mBlock.numMidiPackets));
    for (uint32_t j = 0; j < looked && mBlock.numMidiPackets < kCapacity; ++j)
    {
        TalveskMIDIPacket packet = inHost.midiPackets[j];
        // For a piece of 36 samples at 64 in a host block of 100 with fill 0, a message at 70 goes
        // to 6. One at 120 lies past the host block's end and is put on the last sample, 35, and
        // not lost.
        const int64_t m = packet.sampleOffset;
        if (m >= inG && m < inG + inP)
            packet.sampleOffset = static_cast<int32_t>(m - inG + fill);
        else if (m >= inU && inG + inP >= inU)
            packet.sampleOffset = static_cast<int32_t>(inU - inG - 1 + fill);
        else
            continue;
        mBlock.midiPackets[mBlock.numMidiPackets++] = packet;
    }
}

// The full form of HandOver, for any channel count, feedback and packets. The same read position
// applies to all channels, and the packets are shifted by the host position at which the samples
// land.
[[gnu::hot]] void Rebufferizer::HandOverAll(ProcessDataWithBuffers& ioSource,
                                            TalveskProcessData& ioHost, uint32_t inSamples,
                                            int64_t inHostPosition, bool inTakeOut)
{
    const int64_t from = mFill;
    for (uint32_t ch = 0; ch < ioHost.numOutputs && ioHost.outputs; ++ch)
        CopySamples(ioHost.outputs[ch], inHostPosition, ioSource.outputs[ch], from, inSamples);
    for (uint32_t ch = 0; ch < ioHost.numFeedbackBuffers && ioHost.feedbackBuffers; ++ch)
        CopySamples(ioHost.feedbackBuffers[ch], inHostPosition, ioSource.feedbackBuffers[ch], from,
                    inSamples);

    // The counts are looked at here: most hand-overs carry no packets, and the call is dearer
    // than the look.
    if (ioHost.midiOutputPackets != nullptr && LoadCount(ioSource.numMidiOutputPackets) != 0)
        MovePackets(ioSource.midiOutputPackets, ioSource.numMidiOutputPackets,
                    ioHost.midiOutputPackets, ioHost.numMidiOutputPackets,
                    ProcessDataWithBuffers::kOutputMidiCapacity, inSamples, inHostPosition,
                    inTakeOut);

    if (ioHost.midiOutputSlots != nullptr)
    {
        // Only slots present on both sides are served, each with its own count and capacity.
        const uint32_t slots = std::min(ioHost.numMidiOutputSlots, ioSource.numMidiOutputSlots);
        for (uint32_t i = 0; i < slots; ++i)
        {
            MidiOutputSlot& source = ioSource.midiOutputSlots[i];
            MidiOutputSlot& host = ioHost.midiOutputSlots[i];
            if (LoadCount(source.count) != 0)
                MovePackets(source.packets, source.count, host.packets, host.count,
                            ProcessDataWithBuffers::kSlotMidiOutputCapacity, inSamples,
                            inHostPosition, inTakeOut);
        }
    }

    if (ioHost.outputParamPackets != nullptr && LoadCount(ioSource.numOutputParamPackets) != 0)
        MovePackets(ioSource.outputParamPackets, ioSource.numOutputParamPackets,
                    ioHost.outputParamPackets, ioHost.numOutputParamPackets,
                    ProcessDataWithBuffers::kOutputParameterCapacity, inSamples, inHostPosition,
                    inTakeOut);
}

// Carries the packets of the block just run over to the pending record. Remaining pending MIDI is
// kept and the new packets go behind it, while the output parameters are replaced. Packets beyond
// a capacity are dropped.
[[gnu::hot]] void Rebufferizer::MoveToPending()
{
    constexpr uint32_t kMidiCapacity = ProcessDataWithBuffers::kOutputMidiCapacity;
    TalveskMIDIPacket* pendingMidi = mPending.OutputMidiStorage();
    for (uint32_t i = 0; i < mBlock.numMidiOutputPackets && mBlock.midiOutputPackets; ++i)
    {
        if (mPending.numMidiOutputPackets >= kMidiCapacity)
            break;
        pendingMidi[mPending.numMidiOutputPackets++] = mBlock.midiOutputPackets[i];
    }

    for (uint32_t slot = 0; slot < mBlock.numMidiOutputSlots; ++slot)
    {
        const MidiOutputSlot& source = mBlock.midiOutputSlots[slot];
        MidiOutputSlot* target = mPending.GetSlotMidiOutputBuffer(slot);
        if (target == nullptr || source.packets == nullptr)
            continue;
        uint32_t count = LoadCount(target->count);
        for (uint32_t i = 0;
             i < source.count && count < ProcessDataWithBuffers::kSlotMidiOutputCapacity; ++i)
            target->packets[count++] = source.packets[i];
        // Published once after the copies, so the count never covers a packet that is not there
        // yet.
        PublishCount(target->count, count);
    }

    const uint32_t parameters =
        std::min(mBlock.numOutputParamPackets, ProcessDataWithBuffers::kOutputParameterCapacity);
    if (mBlock.outputParamPackets != nullptr && parameters > 0)
        std::memcpy(mPending.OutputParameterStorage(), mBlock.outputParamPackets,
                    parameters * sizeof(ParameterPacket));
    // Set in any case, so that a block without output parameters also clears those of the block
    // before.
    mPending.numOutputParamPackets = mBlock.outputParamPackets ? parameters : 0;
}

// Writes out the refusals that AcceptHostBlock recorded, since the processing path only counts
// them. A report whose count is zero logs nothing, so this can be called at regular intervals.
void Rebufferizer::LogDeferredReports()
{
    const auto logChannelCheck =
        [](DeferredReport& ioReport, const char* inChannels, const char* inRelation)
    {
        int64_t host = 0;
        int64_t own = 0;
        if (const uint64_t n = ioReport.Take(host, own))
            TLOG("process", eLogError,
                 "Data " << inChannels << " (" << host << ") " << inRelation
                         << " rebufferizer init (" << own << ") (" << n << " blocks refused)");
    };
    logChannelCheck(mInputCountReport, "input", "bigger than");
    logChannelCheck(mOutputCountReport, "output", "bigger than");
    logChannelCheck(mFeedbackCountReport, "feedback", "not equal to");

    int64_t frames = 0;
    int64_t blockSize = 0;
    if (const uint64_t n = mHostBlockReport.Take(frames, blockSize))
        TLOG("process", eLogError,
             "Host block of " << frames << " samples refused (at most " << kMaxHostBlock
                              << ", engine block " << blockSize << ") (" << n
                              << " blocks refused)");
}
} // namespace Talvesk::WrapperLib
