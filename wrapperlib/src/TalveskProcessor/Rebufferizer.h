#pragma once
// Runs an engine that works on fixed blocks of t samples under a host that calls with blocks of
// any length. Each host block is cut into pieces; input is collected until an engine block is
// full, the engine block runs, and its output reaches the host one engine block later, so every
// output sample leaves exactly t samples after its input sample. When the host promises a fixed
// block length that is a multiple of t ("direct mode"), engine output goes to the host in the
// same host block, without the delay.
//
// What happens inside a block travels with the audio: MIDI keeps its sample position, parameter
// changes are resampled (linear interpolation) to the start of each engine block, the song
// position is worked out for the first sample of each engine block, and the engine's output MIDI
// and parameter packets reach the host at host positions. A history keeps the last value of each
// changed parameter so that interpolation has a previous point across host blocks.
//
// Everything runs on the audio thread; all storage is allocated by Setup.
#include "processorsdk/tools/processor/IProcessor.h"
#include "wrapperlib/src/TalveskProcessor/DeferredReport.h"
#include "wrapperlib/src/TalveskProcessor/PageMapping.h"
#include "wrapperlib/src/TalveskProcessor/ProcessDataWithBuffers.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Talvesk::WrapperLib
{
class Rebufferizer
{
public:
    static constexpr uint32_t kChannelCapacity = 4096;
    static constexpr uint32_t kHistoryCapacity = 16384;
    // Longest host block accepted.
    static constexpr uint32_t kMaxHostBlock = 4096;

    // What ProcessBlock drives: the engine's current value of a parameter and one engine block.
    class IEngine
    {
    public:
        // The engine's value of a processor parameter id (first id included); 0 on failure.
        virtual float ReadParameterValue(uint32_t inId) = 0;
        // Runs one engine block on the record; answers the engine's result.
        virtual bool RunEngineBlock(ProcessDataWithBuffers& ioBlock) = 0;
        // Runs up to inBlocks engine blocks on a record without MIDI or parameter values, as
        // many RunEngineBlock calls would, while they stay quiet (silent, no output packets);
        // the last block run leaves its results in the record. Answers how many ran: 0 leaves
        // the blocks to RunEngineBlock. Asked only when the engine block before was silent.
        virtual uint32_t RunQuietEngineBlocks(ProcessDataWithBuffers& /*ioBlock*/,
                                              uint32_t /*inBlocks*/)
        {
            return 0;
        }
        // Takes inBlocks more quiet engine blocks on the record the last RunQuietEngineBlocks
        // call owed them on or ran them quietly on (the record left as it was since), as that
        // call would owe them again; false leaves them to RunQuietEngineBlocks.
        virtual bool OweQuietEngineBlocksAgain(uint32_t /*inBlocks*/) { return false; }
        virtual ~IEngine() = default;
    };

    struct HistoryEntry
    {
        uint32_t mId = 0;
        int32_t mPosition = 0;
        float mValue = 0.0f;
        uint32_t mStamp = 0;
    };

    Rebufferizer();
    virtual ~Rebufferizer() = default;
    Rebufferizer(const Rebufferizer&) = delete;
    Rebufferizer& operator=(const Rebufferizer&) = delete;

    // Not on the audio thread: copies the record, makes zeroed channel blocks for its inputs,
    // aux inputs, outputs and feedback channels and resets (the new blocks are the silence).
    void Setup(const Processor::Info_V6& inInfo, uint32_t inFirstId);
    // Silences the pending output and starts a new engine block.
    void Reset();
    // A new engine block length (at most kChannelCapacity - 1): starts a new engine block with
    // the block transport at zero.
    void SetBlockSize(uint32_t inBlockSize);
    void SetFixedHostBlockSize(std::optional<uint32_t> inSize);
    const std::optional<uint32_t>& GetFixedHostBlockSize() const { return mFixedHostBlockSize; }
    void SetFill(uint32_t inFill)
    {
        mFill = inFill;
        mSteadyQuiet = false;
    }
    // Quiet host blocks hand their whole engine blocks to the engine in one call (the default);
    // off, every engine block runs by itself, with the same samples and state. Kept for
    // comparing the two.
    void SetQuietBlocks(bool inOn)
    {
        mQuietBlocks = inOn;
        mSteadyQuiet = false;
    }
    // A host block that starts quiet (the pending output silent and without packets, no input,
    // no MIDI, no parameter change, no history, the transport standing at the block's tempo)
    // is walked in one step: zeros for the host, the engine's blocks in one call, the counters
    // where the piece-by-piece walk leaves them (the default). Off, every host block takes the
    // walk. Kept for comparing the two.
    void SetQuietCalls(bool inOn)
    {
        mQuietCalls = inOn;
        mSteadyQuiet = false;
    }

    // One host block. False, with nothing touched, when the host's channels do not match the
    // set-up or the block is longer than kMaxHostBlock (see LogDeferredReports).
    bool ProcessBlock(Processor::TalveskProcessData& ioHost, IEngine& inEngine);
    // For the next ProcessBlock alone: its host record is the one the last ProcessBlock had,
    // untouched since but for what the engine handed out, so when that one was a steady quiet
    // call this one need not compare its layout and transport again. Ignored for any other
    // record.
    void VouchSteadyRecord(const Processor::TalveskProcessData& inHost) { mVouchedHost = &inHost; }
    // The last ProcessBlock, on inHost, was a steady quiet call: of the host record it wrote only
    // the output channels' zeros.
    bool WasSteadyQuietCall(const Processor::TalveskProcessData& inHost) const
    {
        return mSteadyHost == &inHost;
    }

    // Message thread: logs the refusals counted since the last call.
    void LogDeferredReports();

    bool GetResetMarker() const { return mResetMarker; }
    void ClearResetMarker() { mResetMarker = false; }
    uint32_t GetBlockSize() const { return mInfo.mBlockSize; }
    uint32_t GetFill() const { return mFill; }
    uint32_t GetEngineBlocksThisHostBlock() const { return mEngineBlocksThisHostBlock; }
    // The engine block count the history's stamps are taken from, and the stamp below which
    // entries expire.
    uint32_t GetBlockCounter() const { return mBlockCounter; }
    uint32_t GetHistoryFloor() const { return mHistoryFloor; }
    // The last ProcessBlock wrote only zeros to the host's outputs: every piece it handed over
    // came from an engine block that reported itself silent (or from the silence of a reset).
    bool IsHostBlockSilent() const { return mHostSilent; }
    const Processor::Info_V6& GetInfo() const { return mInfo; }
    ProcessDataWithBuffers& GetEngineBlockData() { return mBlock; }
    ProcessDataWithBuffers& GetPendingOutput() { return mPending; }
    const std::vector<HistoryEntry>& GetHistory() const { return mHistory; }

private:
    // inCount zeroed channel blocks in one page mapping: a block is resident only where it was
    // written, and an engine block writes its first samples only.
    static void MakeChannels(uint32_t inCount, PageMapping& outBlocks,
                             std::vector<float*>& outPointers);
    // Reset past the silencing of the pending output.
    void ResetBlockState();

    // What one host block asks for, fixed for the whole call.
    struct HostBlock
    {
        int64_t engineLength = 0;
        int64_t length = 0;
        bool shortBlocks = false; // the host block is shorter than the engine block
        bool direct = false;      // fixed host blocks of whole engine blocks: no pending copy
        uint32_t version = 0;
        bool playing = false;
        float tempo = 0.0f;
        float position = 0.0f;
        float quartersPerSample = 0.0f;
    };
    // What HandOver asks of the host's record, the same for every piece of a walk (the walk
    // writes none of it): a bare stereo pair without feedback, and which output lists it lacks.
    struct HostHandOver
    {
        bool pair = false;
        bool noMidiOut = false;
        bool noSlots = false;
        bool noParamsOut = false;
    };
    // How far the walk over one host block has come.
    struct Progress
    {
        int64_t hostPosition = 0;
        int64_t remaining = 0;
        int64_t lastLength = 0;
    };

    // ProcessBlock past the steady quiet call.
    bool WalkHostBlock(Processor::TalveskProcessData& ioHost, IEngine& inEngine);
    // The steps of ProcessBlock, in order (inline: defined and used in its file only).
    inline bool AcceptHostBlock(const Processor::TalveskProcessData& inHost);
    inline HostBlock DescribeHostBlock(const Processor::TalveskProcessData& inHost) const;
    inline void CopyHostLayoutToRecords(const Processor::TalveskProcessData& inHost);
    inline void StartEngineBlockTransport(const HostBlock& inHost, int64_t inHostPosition);
    inline void AdvanceHistoryFloor(const Processor::TalveskProcessData& inHost,
                                    const HostBlock& inBlock);
    inline void GatherInputs(const Processor::TalveskProcessData& inHost, int64_t inHostPosition,
                             int64_t inPiece, int64_t inFill);
    inline void KeepPartialEngineBlock(Processor::TalveskProcessData& ioHost, int64_t inFill,
                                       int64_t inPiece, Progress& ioProgress);
    // How many engine blocks from the current one on may run in one quiet engine call: those
    // that complete inside this host block when nothing but silence can come of them here.
    inline uint32_t CountQuietBlocks(const Processor::TalveskProcessData& inHost,
                                     const HostBlock& inBlock, const Progress& inProgress) const;
    inline void RunCompletedEngineBlock(Processor::TalveskProcessData& ioHost,
                                        const HostBlock& inBlock, int64_t inFill, int64_t inMissing,
                                        uint32_t inQuietBlocks, Progress& ioProgress,
                                        IEngine& inEngine);
    // The two halves of RunCompletedEngineBlock after the pending output's hand-over: the engine
    // call (answers how many blocks ran), then the placing of what came out.
    inline uint32_t RunEngineBlocks(const HostBlock& inBlock, int64_t inFill,
                                    uint32_t inQuietBlocks, Progress& ioProgress,
                                    IEngine& inEngine);
    inline void PlaceEngineBlocks(Processor::TalveskProcessData& ioHost, const HostBlock& inBlock,
                                  int64_t inMissing, uint32_t inRan, Progress& ioProgress);
    // The quiet call (see SetQuietCalls): whether this block is one, and its walk. The walk
    // leaves ioProgress at the end of the block, or, when the engine's blocks did not all come
    // out quiet, where the piece-by-piece walk goes on.
    inline bool StartsQuiet(const Processor::TalveskProcessData& inHost,
                            const HostBlock& inBlock) const;
    inline void RunQuietCall(Processor::TalveskProcessData& ioHost, const HostBlock& inBlock,
                             Progress& ioProgress, IEngine& inEngine);
    inline bool EngineBlockLeftNothing() const;
    // A quiet call on the host layout of the last one, which ended a quiet call whose engine
    // blocks were all owed: the records already hold what the walk would write, so only the
    // counters move and the host gets its zeros. False, with nothing touched, when the block
    // is not such a one.
    inline bool RunSteadyQuietCall(Processor::TalveskProcessData& ioHost, IEngine& inEngine,
                                   bool inVouched);
    inline bool KeepsSteadyLayout(const Processor::TalveskProcessData& inHost) const;
    // The host's aux inputs and slot outputs the records carry: none before the interface
    // version that has them, never more than this plug-in or the records hold.
    inline uint32_t RecordAuxInputs(const Processor::TalveskProcessData& inHost) const;
    inline uint32_t RecordMidiOutputSlots(const Processor::TalveskProcessData& inHost) const;
    static void ZeroHostOutputs(Processor::TalveskProcessData& ioHost, int64_t inStart,
                                int64_t inCount);
    inline void SetEngineBlockTransport(const HostBlock& inBlock, int64_t inFill,
                                        bool inFirstPiece);
    inline void StoreHistoryAtBlockEnd(const Processor::TalveskProcessData& inHost,
                                       const Progress& inProgress, IEngine& inEngine);
    inline void DropExpiredHistory();

    // The walk over the host's parameter groups; emits into the engine block, or stores into
    // the history when inStore is set. inCarry marks the store at the end of the host block,
    // whose last values still owe the open engine block's successor.
    void Interpolate(const Processor::TalveskProcessData& inHost, int64_t inA, int64_t inB,
                     int64_t inC, bool inStore, IEngine& inEngine, bool inCarry = false);
    void Emit(uint32_t inId, int64_t inPosition, float inValue);
    void Store(uint32_t inId, int64_t inPosition, float inValue);
    // The history is looked up by id through an open-addressing index (the audio thread may
    // see thousands of changed parameters in one block).
    HistoryEntry* FindHistory(uint32_t inId);
    void AppendHistory(const HistoryEntry& inEntry);
    void IndexHistory(size_t inIndex);
    void RebuildHistoryIndex();
    static size_t HistorySlot(uint32_t inId);
    // HandOver copies a bare stereo pair in line and leaves every other case to HandOverAll.
    void HandOver(ProcessDataWithBuffers& ioSource, Processor::TalveskProcessData& ioHost,
                  uint32_t inSamples, int64_t inHostPosition, bool inTakeOut);
    void HandOverAll(ProcessDataWithBuffers& ioSource, Processor::TalveskProcessData& ioHost,
                     uint32_t inSamples, int64_t inHostPosition, bool inTakeOut);
    void CollectMidi(const Processor::TalveskProcessData& inHost, int64_t inG, int64_t inP,
                     int64_t inU);
    void MoveToPending();
    void ResendHistory(const Processor::TalveskProcessData& inHost);
    bool HostHasPacketFor(const Processor::TalveskProcessData& inHost, uint32_t inId) const;

    Processor::Info_V6 mInfo;
    PageMapping mInputBlocks, mAuxBlocks, mOutputBlocks, mFeedbackBlocks;
    // The longest engine block since the output and feedback blocks were last zero: an engine
    // block writes that many samples of each, so Reset silences no more.
    uint32_t mLongestBlockSinceZero = 0;
    std::vector<float*> mInputPointers, mAuxPointers, mOutputPointers, mFeedbackPointers;
    ProcessDataWithBuffers mBlock;
    ProcessDataWithBuffers mPending;
    std::vector<HistoryEntry> mHistory;
    static constexpr size_t kHistoryIndexSize = 2 * kHistoryCapacity; // a power of two
    // Each slot holds its entry's index + 1, 0 for none: zero pages untouched until an entry is
    // kept, so a set-up writes none of the index.
    PageMapping mHistoryIndexPages{kHistoryIndexSize * sizeof(uint32_t)};
    uint32_t* const mHistoryIndex = static_cast<uint32_t*>(mHistoryIndexPages.Data());
    uint32_t mFill = 0;
    uint32_t mFirstId = 0;
    float mBlockTempo = 0.0f;
    float mBlockPosition = 0.0f;
    bool mBlockPlaying = false;
    bool mResetMarker = false;
    std::optional<uint32_t> mFixedHostBlockSize;
    uint32_t mEngineBlocksThisHostBlock = 0;
    bool mPendingSilent = true; // the pending output holds zeros only
    bool mHostSilent = false;
    uint32_t mBlockCounter = 1;
    uint32_t mHistoryFloor = 0;
    bool mShortBlocks = false; // the current host block is shorter than the engine block
    HostHandOver mHostHandOver; // set by each walk before its first hand-over
    bool mQuietBlocks = true;
    bool mQuietCalls = true;
    // The last block ended a quiet call of whole engine blocks (see RunSteadyQuietCall), on a
    // host block of mSteadyFrames samples.
    bool mSteadyQuiet = false;
    uint32_t mSteadyFrames = 0;
    // The host record of the last ProcessBlock when it was a steady quiet call, and the record
    // VouchSteadyRecord named for the next.
    const Processor::TalveskProcessData* mSteadyHost = nullptr;
    const Processor::TalveskProcessData* mVouchedHost = nullptr;

    DeferredReport mInputCountReport;
    DeferredReport mOutputCountReport;
    DeferredReport mFeedbackCountReport;
    DeferredReport mHostBlockReport;
};
} // namespace Talvesk::WrapperLib
