#pragma once
// One engine of a processor slot and everything needed to drive it: its information record,
// the maps between processor parameter ids and names, the set-up of processing and the calls
// of one host block, which run through the Rebufferizer for engines of interface version 2 and
// above. The handler is also the engine's host (IProcessorHandler): the engine logs through it.
//
// The handler takes no lock. Its callers keep its uses apart: Initialize, Terminate and
// SetUpProcessing run where engines are prepared; Process, SendParameterPacket and
// PollAsyncLoad on the audio thread while the slot is held; the parameter calls on either,
// under the slot's lock word. Problems met on the audio thread are counted and logged by
// LogDeferredReports from the message thread.
#include "processorsdk/tools/processor/IProcessor.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/TalveskProcessor/DeferredReport.h"
#include "wrapperlib/src/TalveskProcessor/IPerformanceManager.h"
#include "wrapperlib/src/TalveskProcessor/Rebufferizer.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Talvesk::WrapperLib
{
class PrePlugInHandler;

// What SetUpProcessing hands to the engine; its first field is the sample rate.
struct ProcessingSetup
{
    float mSampleRate = 44100.0f;
};

class PlugInHandler : public Processor::IProcessorHandler, private Rebufferizer::IEngine
{
public:
    using ParameterInfoMap = std::unordered_map<uint32_t, Processor::ProcessorParamInfo>;
    // Keys are views into the names of the info map that goes with it.
    using ParameterIdMap = std::unordered_map<std::string_view, uint32_t>;
    using LinkedIdMap = std::unordered_map<uint32_t, uint32_t>;

    static constexpr uint32_t kFeedbackBlockLength = 4096;
    static constexpr uint32_t kMaxBlockSize = 4096; // engine blocks must stay below it
    static constexpr uint32_t kOutputParameterCapacity = 4096;
    static constexpr uint32_t kOutputMidiCapacity = 1024;

    // Creates the engine through inFactory when one is given (not owned; may be null).
    PlugInHandler(const std::string& inName, int32_t inInstrumentId,
                  Processor::IProcessorFactory* inFactory,
                  IPerformanceManager* inPerformanceManager);
    ~PlugInHandler() override;
    PlugInHandler(const PlugInHandler&) = delete;
    PlugInHandler& operator=(const PlugInHandler&) = delete;

    // Engine callbacks.
    void LogMessage(const char* inText, int32_t inSeverity) override;
    // Writes the bytes (up to the first NUL, at most inSize) to a new ".dumplog" file in the
    // log folder; an existing file is never overwritten.
    void DumpData(const void* inData, uint64_t inSize) override;

    // The loaded library (its handle) whose factory made the engine, before Initialize: a
    // later engine of the same library and factory then shares this one's parameter tables
    // without reading them all again.
    void SetEngineLibrary(const void* inLibrary) { mLibrary = inLibrary; }

    virtual void ResetRebufferizer();
    virtual bool Initialize(bool inForceVersion1);
    // The processor parameters of a binding target (ParamTarget).
    virtual const ParameterInfoMap& GetParameterInfoMap(int32_t inTarget) const;
    virtual bool Process(Processor::TalveskProcessData& ioData);
    virtual bool ProcessPreProcessor(Processor::TalveskProcessData& ioData);
    virtual bool SetUpProcessing(const ProcessingSetup& inSetup);
    // Host blocks of exactly this length (below 4096) from now on; none to accept any.
    virtual bool SetFixedHostBlockSize(std::optional<uint32_t> inSize);
    virtual bool Terminate();
    virtual bool SetParameterValue(const ParameterDescriptor& inDescriptor, float inValue);
    virtual bool GetParameterValue(uint32_t inId, float& outValue);
    virtual bool SetParameterData(uint32_t inId, const void* inData, int32_t& ioSize);
    virtual bool GetParameterData(uint32_t inId, void* outBuffer, uint32_t& ioSize);
    virtual const Processor::Info_V6& GetInfo() const;
    virtual bool IsPreProcessorParameterId(uint32_t inId) const;
    // Sets the value on the engine; answers whether the id is a watched parameter.
    virtual bool SendParameterPacket(const Processor::ParameterPacket& inPacket);
    virtual std::optional<uint32_t> FindPreProcessorParameterId(const std::string& inName) const;
    virtual void SetLinkedParameterId(uint32_t inPreProcessorId, uint32_t inProcessorId);
    virtual bool IsPreProcessorActive() const;
    virtual uint32_t GetProcessorValueCount(uint32_t inId) const;
    virtual void SetPreProcessorHandler(PrePlugInHandler* inHandler);
    virtual void SetPreProcessorActive(bool inActive);
    virtual void RegisterSharedParameter(uint32_t inId);
    virtual void RegisterWatchedParameter(uint32_t inId);
    virtual const LinkedIdMap& GetLinkedParameterIds() const;

    // A parameter change as a packet for the engine, its value scaled to the engine's range.
    // False when the handler is not initialised or the engine has no such parameter; a value
    // that cannot be scaled travels unscaled.
    bool CreateParameterPacket(const ParameterDescriptor& inDescriptor, float inValue,
                               Processor::ParameterPacket& outPacket) const;
    // Plug-in value (0..1) to processor value; inProcessorValueCount 0 uses the item count.
    static bool ScaleParamValueToIProcessor(const ParameterDescriptor& inDescriptor, float inValue,
                                            uint32_t inProcessorValueCount, float& outValue);
    static float ScaleIProcessorValueToParam(const ParameterDescriptor& inDescriptor, float inValue,
                                             uint32_t inProcessorValueCount);

    // The entry of processor id inId in GetParameterInfoMap(inTarget), or null.
    const Processor::ProcessorParamInfo* FindParameterInfo(int32_t inTarget, uint32_t inId) const
    {
        const ParameterInfoMap& parameters = GetParameterInfoMap(inTarget);
        if (&parameters == &mTables->mInfos)
            return mTables->Find(inId);
        const auto found = parameters.find(inId);
        return found == parameters.end() ? nullptr : &found->second;
    }
    std::optional<uint32_t> FindParameterId(const std::string& inName) const;
    bool IsWatchedParameter(uint32_t inId) const;
    // Whether the engine runs an asynchronous load (interface version 7 and above); logs and
    // measures the load's duration when it ends. Inline: an idle call only asks the engine.
    bool PollAsyncLoad()
    {
        if (mInfo.mInterfaceVersion < 7 || mV7 == nullptr)
            return false;
        const bool loading = mV7->Reserved35();
        if (loading || mEngineWasLoading)
            NoteAsyncLoad(loading);
        return loading;
    }

    // A quiet engine run on the record a whole quiet run just had (silent, nothing put out)
    // is owed: counted, its results left as that run left them, and run with the others in
    // one engine call before anything else reaches the engine, or at kMaxOwedBlocks (the
    // default). Off, every run goes to the engine and every host block asks the engine for
    // what it hands out. Kept for comparing the two.
    void SetOwedQuietBlocks(bool inOn);
    // Runs what is owed now: on the audio thread, or while processing is stopped.
    void SettleOwedBlocks();
    uint32_t GetOwedBlocks() const { return mOwedBlocks.load(std::memory_order_relaxed); }
    // Audio thread: the last Process wrote nothing into its record but the output channels, the
    // silence mark and a cleared MIDI-out count (the rebufferizer's steady quiet call, with the
    // engine's queues untouched since they were found empty): a record that handed out nothing
    // before hands out nothing now.
    bool KeptRecordHandOuts() const { return mKeptRecordHandOuts; }
    static constexpr uint32_t kMaxOwedBlocks = 256;

    // Message thread: logs what the audio thread counted since the last call.
    void LogDeferredReports();

    bool IsInitialized() const { return mInitialized; }
    bool HasEngine() const { return mEngine != nullptr; }
    Processor::IProcessor* GetEngine() const { return mEngine; }
    const std::string& GetName() const { return mName; }
    int32_t GetInstrumentId() const { return mInstrumentId; }
    bool HasNoProcessorValueCounts() const { return mTables->mNoProcessorValueCounts; }
    const ParameterIdMap& GetParameterIdMap() const { return mTables->mIds; }
    // The parameter tables, shared with the engines that report the same parameters.
    std::shared_ptr<const void> GetParameterTables() const { return mTables; }
    Rebufferizer& GetRebufferizer() { return mRebufferizer; }
    // The feedback buffers to hand to the engine (one per feedback channel).
    float** GetFeedbackBuffers() { return mFeedbackPointers.data(); }
    uint32_t GetFeedbackBufferCount() const
    {
        return static_cast<uint32_t>(mFeedbackPointers.size());
    }

protected:
    // The engine's parameters as read by Init. An engine that reports exactly what another
    // engine of the process reported (every engine of one library does) shares that one's
    // tables, read-only, instead of building its own.
    struct ParameterTables
    {
        ParameterInfoMap mInfos;
        ParameterIdMap mIds;
        // The entries in the engine's order, to recognise an engine that reports the same.
        std::vector<const ParameterInfoMap::value_type*> mOrder;
        // Names whose entry was overwritten by a later one of the same id.
        std::deque<std::string> mOwnedNames;
        uint32_t mFirstId = 0;
        bool mNoProcessorValueCounts = true;
        // The loaded library and factory class whose engine reported them (null when not
        // known): every engine of one factory class of one library reports the same.
        const void* mLibrary = nullptr;
        const void* mFactoryClass = nullptr;

        // An engine reports its parameters in the order of their ids, nearly always: the
        // entry in that place is then the one, found without a hash. A slot's binding looks up
        // thousands.
        const Processor::ProcessorParamInfo* Find(uint32_t inId) const
        {
            const size_t place = static_cast<size_t>(inId) - mFirstId;
            if (inId >= mFirstId && place < mOrder.size() && mOrder[place]->first == inId)
                return &mOrder[place]->second;
            const auto found = mInfos.find(inId);
            return found == mInfos.end() ? nullptr : &found->second;
        }
    };
    const ParameterInfoMap& Parameters() const { return mTables->mInfos; }
    static std::shared_ptr<const ParameterTables> EmptyParameterTables();

    // Initialises the engine and reads its parameters and information into this handler;
    // inFirstId offsets every processor id. Throws CException when two engine parameters share
    // a name.
    bool Init(uint32_t inFirstId, bool inForceVersion1);
    // PollAsyncLoad's answer while a load runs or just ended.
    void NoteAsyncLoad(bool inLoading);
    bool EngineSetValue(uint32_t inEngineId, float inValue);
    bool EngineGetValue(uint32_t inEngineId, float& outValue);
    bool EngineSetData(uint32_t inEngineId, const void* inData, int32_t& ioSize);
    bool EngineGetData(uint32_t inEngineId, void* outBuffer, uint32_t& ioSize);
    inline bool RunHostBlock(Processor::TalveskProcessData& ioData);

    uint32_t mFirstId = 0;

    Processor::IProcessor* mEngine = nullptr;
    // Where mEngine comes from, when known (SetEngineLibrary).
    const void* mLibrary = nullptr;
    const void* mFactoryClass = nullptr;
    std::string mName;
    int32_t mInstrumentId = 0;
    std::shared_ptr<const ParameterTables> mTables = EmptyParameterTables();
    bool mInitialized = false;
    Processor::Info_V6 mInfo;
    Rebufferizer mRebufferizer;
    std::vector<std::unique_ptr<float[]>> mFeedbackBlocks;
    std::vector<float*> mFeedbackPointers;
    LinkedIdMap mLinkedIds;
    std::unordered_set<uint32_t> mWatched;
    int64_t mLoadStart = 0;
    bool mEngineWasLoading = false;
    IPerformanceManager* mPerformanceManager = nullptr;

private:
    float ReadParameterValue(uint32_t inId) override;
    bool RunEngineBlock(ProcessDataWithBuffers& ioBlock) override;
    uint32_t RunQuietEngineBlocks(ProcessDataWithBuffers& ioBlock, uint32_t inBlocks) override;
    bool OweQuietEngineBlocksAgain(uint32_t inBlocks) override;
    // The engine's output parameter packets of its last block into the record, ids offset.
    void TakeOutputParameters(ProcessDataWithBuffers& ioBlock);
    bool CallEngineProcess(Processor::TalveskProcessData& ioBlock);
    // Casts the engine to the generations its version needs; false when it lacks one.
    bool BindInterfaces(uint32_t inVersion);
    uint32_t ReadInterfaceVersion() const;
    // Reads the engine's parameters into new tables; false when one cannot be read (what was
    // read is kept). Throws CException when two share a name.
    bool BuildParameterTables(uint32_t inFirstId, uint32_t inCount);
    // Whether the engine reports exactly the entries of inTables, in their order.
    bool ReportsSameParameters(const ParameterTables& inTables, uint32_t inCount) const;
    // Whether inTables came from an engine of this one's library and factory class with inCount
    // entries, the same first and last ones: such an engine skips reading every entry again.
    bool IsSameLibraryEngine(const ParameterTables& inTables, uint32_t inCount) const;
    // Tables other handlers of the process hold, and one to offer them.
    static std::vector<std::shared_ptr<const ParameterTables>> SharedTablesAlive();
    static void ShareTables(const std::shared_ptr<const ParameterTables>& inTables);
    // The engine's newer generations, cast once when initialised.
    Processor::IProcessor_V2* mV2 = nullptr;
    Processor::IProcessor_V3* mV3 = nullptr;
    Processor::IProcessor_V4* mV4 = nullptr;
    Processor::IProcessor_V6* mV6 = nullptr;
    Processor::IProcessor_V7* mV7 = nullptr;
    Processor::IProcessor_V8* mV8 = nullptr;
    Processor::IProcessor_V9* mV9 = nullptr;
    bool mHasQuietBlocks = false;

    // Whether a run on the same record would be quiet (see SetOwedQuietBlocks): the record
    // the last whole quiet run received and what it left in it.
    bool OwesRun(const Processor::TalveskProcessData& inBlock, uint32_t inBlocks) const;
    void LeaveOwedResults(ProcessDataWithBuffers& ioBlock) const;
    // Runs what is owed, leaving whether more may be owed as it was.
    void RunOwedBlocks();
    bool mOweQuietBlocks = true;
    // Settled from the audio thread and from the host's and the message thread's engine calls
    // (which hold the slot, not each other): the two words themselves are atomic.
    std::atomic<bool> mCanOwe{false};
    std::atomic<uint32_t> mOwedBlocks{0};
    // The last RunQuietEngineBlocks call owed its blocks, or ran them and they came out quiet:
    // the record holds what an owed run leaves in it.
    std::atomic<bool> mOwedLast{false};
    // Owing, the engine's output queues were found empty at the end of the last host block and
    // nothing has run or called the engine since (each settle clears it): the next block need
    // not ask them.
    std::atomic<bool> mEngineUntouched{false};
    // See KeptRecordHandOuts; written and read on the audio thread only.
    bool mKeptRecordHandOuts = false;
    Processor::TalveskProcessData mOwedRecord;
    Processor::TalveskProcessData mOwedResults;
    std::array<Processor::MidiOutputSlot, ProcessDataWithBuffers::kMaxSlotMidiOutputs>
        mOwedSlots{};

    DeferredReport mFixedBlockReport;
    DeferredReport mInvalidIdReport;
    DeferredReport mLostParametersReport;
    DeferredReport mLostMidiReport;
};
} // namespace Talvesk::WrapperLib
