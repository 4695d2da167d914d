/*
 * Drives one engine made by a factory, from its creation to its deletion. Init starts the engine,
 * takes its parameter tables from another live engine that reports the same ones or builds them,
 * binds the interfaces and readies the rebufferizer; it has to succeed before the guarded calls do
 * anything. Process then sends a host block straight to a first-generation engine, or through the
 * rebufferizer, which is handed this object along with the record. Quiet blocks that would repeat
 * the last quiet run can be owed, meaning counted instead of run. Setters, sounding blocks and
 * setup changes run that debt first, so the engine meets its work in the order it was asked for.
 */
#include "wrapperlib/src/TalveskProcessor/PlugInHandler.h"

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/ScopedFlushDenormals.h"
#include "basictools/platform/Platform.h"
#include "basictools/strings/PathUtils.h"
#include "wrapperlib/src/TalveskProcessor/GetProcessorInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <utility>

namespace Talvesk::WrapperLib
{
using namespace Talvesk::Processor;

namespace
{
// The engine's own copies of older information records are protected members of the
// interface chain, which the plug-in writes back by design; a pointer to member formed in a
// derived class reaches them on any engine object.
struct InfoV4Access : IProcessor_V4
{
    // Naming the member through the derived class passes the protected check, while the expression
    // still has the type of a pointer to a member of the base that declares it. It therefore
    // applies to any IProcessor_V4 without a cast.
    static Info_V4& Of(IProcessor_V4& ioEngine) { return ioEngine.*(&InfoV4Access::mInfoV4); }
};
struct InfoV5Access : IProcessor_V5
{
    static Info_V5Body& Of(IProcessor_V5& ioEngine) { return ioEngine.*(&InfoV5Access::mInfoV5); }
};

// Copies field by field, so whatever else the target holds stays as the engine set it. The target
// may be a newer record bound as the older type, which is how CopyV5Fields uses it.
void CopyV4Fields(const Info_V6& inSource, Info_V4& outTarget)
{
    outTarget.mParameterNumber = inSource.mParameterNumber;
    outTarget.mNumOutputChannels = inSource.mNumOutputChannels;
    outTarget.mNumInputChannels = inSource.mNumInputChannels;
    outTarget.mNumFeedbackChannels = inSource.mNumFeedbackChannels;
    outTarget.mBlockSize = inSource.mBlockSize;
    outTarget.mInterfaceVersion = inSource.mInterfaceVersion;
    outTarget.mNumAuxInputChannels = inSource.mNumAuxInputChannels;
}

// Builds on CopyV4Fields and leaves the sample rate limits out: SetUpProcessing copies those
// itself for a version 9 engine.
void CopyV5Fields(const Info_V6& inSource, Info_V5& outTarget)
{
    CopyV4Fields(inSource, outTarget);
    outTarget.mReservedV5 = inSource.mReservedV5;
    outTarget.mNumMidiOutputSlots = inSource.mNumMidiOutputSlots;
}

// A name that fills the whole array has no terminator, hence the bounded length. The view points
// into the record passed in, so it holds only while that record stays in place with its name
// unchanged.
std::string_view NameOf(const ProcessorParamInfo& inInfo)
{
    return {inInfo.name, strnlen(inInfo.name, kParamNameCapacity)};
}

// Compares the limits by their bits: a NaN equals the same NaN, while 0.0 and -0.0 differ. The
// whole name array counts, including what follows the terminator. A false mismatch costs no more
// than a table of its own for the new engine.
bool SameParamInfo(const ProcessorParamInfo& inLeft, const ProcessorParamInfo& inRight)
{
    return std::memcmp(inLeft.name, inRight.name, sizeof(inLeft.name)) == 0 &&
           std::memcmp(&inLeft.minValue, &inRight.minValue, sizeof(float)) == 0 &&
           std::memcmp(&inLeft.maxValue, &inRight.maxValue, sizeof(float)) == 0 &&
           inLeft.flags == inRight.flags && inLeft.reserved == inRight.reserved &&
           inLeft.valueKind == inRight.valueKind && inLeft.dataSize == inRight.dataSize;
}

// The folder the log file is written to, else the folder bare log file names go to.
std::string DumpFolder()
{
    // An empty or relative log name gives no folder to rely on, so both cases end at the desktop
    // folder.
    const std::string logFile = CLog::Get().GetLogFileName();
    if (!logFile.empty() && IsAbsolutePath(logFile))
        return GetParentFolder(logFile);
    return Platform::GetKnownFolder(Platform::EKnownFolder::Desktop);
}
} // namespace

PlugInHandler::PlugInHandler(const std::string& inName, int32_t inInstrumentId,
                             IProcessorFactory* inFactory,
                             IPerformanceManager* inPerformanceManager)
    : mName(inName), mInstrumentId(inInstrumentId), mPerformanceManager(inPerformanceManager)
{
    if (inFactory != nullptr)
    {
        // The handler owns the engine from here on and deletes it in the destructor. A null result
        // is not reported here; Initialize tests for it.
        mEngine = inFactory->CreateProcessor();
        // The factory's table of virtual operations names its class in its library.
        std::memcpy(&mFactoryClass, static_cast<const void*>(inFactory), sizeof(mFactoryClass));
    }
}

// Terminate has to come before the delete, because it may still run owed blocks on the engine and
// then calls its TerminateProcessor.
PlugInHandler::~PlugInHandler()
{
    if (mInitialized)
    {
        Terminate();
        TLOG("process", eLogInfo, "Dtor (call terminate) for plugins " << mName << "...");
    }
    // Gives up this handler's share of the tables only; another handler that took the same ones
    // keeps them alive.
    mTables.reset();
    delete mEngine;
}

// A severity other than warning or error is logged as a notice, and a null text as an empty line.
void PlugInHandler::LogMessage(const char* inText, int32_t inSeverity)
{
    const int level = inSeverity == kLogSeverityWarning ? eLogWarning
                      : inSeverity == kLogSeverityError ? eLogError
                                                        : eLogNotice;
    TLOG("external", level, (inText ? inText : ""));
}

// Writes the text at inData to a new file named after the local time. The data counts as text: it
// ends at the first zero byte or at inSize, whichever comes first. Null data still makes a file,
// an empty one.
void PlugInHandler::DumpData(const void* inData, uint64_t inSize)
{
    const std::time_t now = std::time(nullptr);
    char stamp[64] = {};
    std::tm local{};
    localtime_r(&now, &local);
    // The standard local-time text without its blanks: "SatDec1907:34:192026".
    std::strftime(stamp, sizeof(stamp), "%a %b %e %H:%M:%S %Y", &local);
    std::string base(stamp);
    // %e pads a one-digit day with a blank, so "Dec  5" holds two blanks in a row; erasing by
    // character copes with any number of them.
    std::erase_if(base, [](char inChar) { return inChar == ' ' || inChar == '\n'; });

    const std::string folder = DumpFolder();
    // Without an absolute path the file would land in whatever the working directory is, so
    // nothing is created.
    if (!IsAbsolutePath(folder))
    {
        TLOG("external", eLogError, "File failed to open" << base << ".dumplog");
        return;
    }
    // Exclusive creation: a file already there is left alone and the next free name is taken.
    std::string path;
    std::FILE* file = nullptr;
    // The stamp is exact to the second, so several dumps within one second collide. The first gets
    // the plain name, the second "_1", the third "_2", up to "_99" as the hundredth and last try.
    for (int attempt = 0; attempt < 100 && file == nullptr; ++attempt)
    {
        path = folder + "/" + base + (attempt ? "_" + std::to_string(attempt) : "") + ".dumplog";
        file = std::fopen(path.c_str(), "wbx");
    }
    TLOG("external", eLogNotice, "Dump data in file " << path);
    if (file == nullptr)
    {
        TLOG("external", eLogError, "File failed to open" << path);
        return;
    }
    const auto* bytes = static_cast<const char*>(inData);
    // With inSize 10 and a zero byte at offset 4, four bytes are written.
    const size_t length = bytes ? strnlen(bytes, static_cast<size_t>(inSize)) : 0;
    if (length > 0)
        std::fwrite(bytes, 1, length, file);
    std::fclose(file);
}

// The debt is run before the reset, so blocks owed up to now reach the engine ahead of anything
// that follows it.
void PlugInHandler::ResetRebufferizer()
{
    SettleOwedBlocks();
    mRebufferizer.Reset();
}

// Uses 0 as the first id, which makes the ids in the tables equal to the engine's own.
bool PlugInHandler::Initialize(bool inForceVersion1)
{
    if (mEngine == nullptr)
    {
        TLOG("process", eLogError, "Processor has not been initialized");
        return false;
    }
    return Init(0, inForceVersion1);
}

// Called before BindInterfaces has set mV2, so it makes its own cast.
uint32_t PlugInHandler::ReadInterfaceVersion() const
{
    // Only the second generation's record carries a version; a first-generation engine is 1.
    if (auto* v2 = dynamic_cast<IProcessor_V2*>(mEngine))
        return v2->GetInfoWord();
    return 1;
}

// Looks up each generation by a cast that gives null where the engine lacks it, then answers
// whether the stated version is among them. Later code calls through these pointers without
// testing them, relying on this answer.
bool PlugInHandler::BindInterfaces(uint32_t inVersion)
{
    mV2 = dynamic_cast<IProcessor_V2*>(mEngine);
    mV3 = dynamic_cast<IProcessor_V3*>(mEngine);
    mV4 = dynamic_cast<IProcessor_V4*>(mEngine);
    mV6 = dynamic_cast<IProcessor_V6*>(mEngine);
    mV7 = dynamic_cast<IProcessor_V7*>(mEngine);
    mV8 = dynamic_cast<IProcessor_V8*>(mEngine);
    mV9 = dynamic_cast<IProcessor_V9*>(mEngine);
    // A version-9 engine built before ProcessQuietBlocks has no such slot in its table.
    mHasQuietBlocks = mV9 != nullptr && mV9->HasQuietBlocks();
    // Versions 0 and 1 need none of the pointers and pass. A version above 9 passes too, but
    // Process then returns false for each block.
    switch (inVersion)
    {
    case 2:
        return mV2 != nullptr;
    case 3:
        return mV3 != nullptr;
    case 4:
        return mV4 != nullptr;
    case 5:
        return dynamic_cast<IProcessor_V5*>(mEngine) != nullptr;
    case 6:
        return mV6 != nullptr;
    case 7:
        return mV7 != nullptr;
    case 8:
        return mV8 != nullptr;
    case 9:
        return mV9 != nullptr;
    default:
        return true;
    }
}

// The order matters: the engine is initialized before its parameters are read, mInfo is filled
// before the interfaces are bound by it, and the rebufferizer is set up from the finished mInfo. A
// false return leaves mInitialized as it was.
bool PlugInHandler::Init(uint32_t inFirstId, bool inForceVersion1)
{
    IProcessor& engine = *mEngine;
    if (!engine.InitializeProcessor(this))
    {
        TLOG("process", eLogError, "Processor init failed");
        return false;
    }
    mFirstId = inFirstId;
    // An engine without parameters is reported but not refused: the steps below work with an empty
    // table.
    const uint32_t count = engine.GetInfo().mParameterNumber;
    if (count == 0)
        CLog::ConditionFailedWith("inProcessor.GetInfo().mParameterNumber != 0", __LINE__, __FILE__,
                                  "process",
                                  [](std::ostream& outStream)
                                  {
                                      outStream << "ERROR : inProcessor.GetInfo().mParameterNumber "
                                                   "empty !";
                                  });

    // Looks for tables to reuse with the same first id, since the stored ids include it. The cheap
    // library test is tried first, and the full comparison of the parameters only where that one
    // fails.
    std::shared_ptr<const ParameterTables> shared;
    for (std::shared_ptr<const ParameterTables>& tables : SharedTablesAlive())
        if (tables->mFirstId == inFirstId &&
            (IsSameLibraryEngine(*tables, count) || ReportsSameParameters(*tables, count)))
        {
            // Moves out of the list's local copy, which is not used again after the break.
            shared = std::move(tables);
            break;
        }
    if (shared)
        mTables = std::move(shared);
    else if (!BuildParameterTables(inFirstId, count))
        return false;

    // The version passed here is what GetProcessorInfo is asked with. Binding and all later
    // dispatch go by mInfo.mInterfaceVersion as it stands after that call.
    const uint32_t version = inForceVersion1 ? 1 : ReadInterfaceVersion();
    GetProcessorInfo(engine, static_cast<int32_t>(version), mInfo);
    if (!BindInterfaces(mInfo.mInterfaceVersion))
    {
        // Driving it through a generation it does not have would call into the wrong table.
        TLOG("process", eLogError,
             "Processor states interface version " << mInfo.mInterfaceVersion
                                                   << " but does not implement it");
        return false;
    }

    // Cleared first, so that a second Init does not add to the channels of the first.
    mFeedbackBlocks.clear();
    mFeedbackPointers.clear();
    for (uint32_t i = 0; i < mInfo.mNumFeedbackChannels; ++i)
    {
        // The trailing parentheses zero the block, so the feedback starts silent. The raw pointer
        // taken next stays valid as the vector grows, because only the owner moves and not the
        // samples.
        mFeedbackBlocks.emplace_back(new float[kFeedbackBlockLength]());
        mFeedbackPointers.push_back(mFeedbackBlocks.back().get());
    }
    // A version 1 engine is fed straight from Process and does without the rebufferizer.
    if (mInfo.mInterfaceVersion >= 2)
        mRebufferizer.Setup(mInfo, inFirstId);
    // Set last, because Process, the setters and the getters take this flag as proof that the
    // pointers and tables above are ready.
    mInitialized = true;
    return true;
}

// One table without entries, made on first use and shared by all handlers. Terminate puts it in
// place of the real one, so mTables can still be dereferenced afterwards.
std::shared_ptr<const PlugInHandler::ParameterTables> PlugInHandler::EmptyParameterTables()
{
    static const auto sEmpty = std::make_shared<const ParameterTables>();
    return sEmpty;
}

namespace
{
// The tables of the engines alive in this process, for the next engine that reports the same.
struct SharedTableList
{
    // Guards mTables, which handlers on different threads may use at once.
    std::mutex mMutex;
    // Weak entries do not keep a table alive once its last handler is gone. The type is erased to
    // void; ShareTables is the one place that adds entries, so the cast back in SharedTablesAlive
    // is right.
    std::vector<std::weak_ptr<const void>> mTables;
};

SharedTableList& SharedTables()
{
    static SharedTableList sList;
    return sList;
}
} // namespace

// Returns owning pointers copied under the lock. The caller can then question its engine at length
// without holding the lock, and no table vanishes in the meantime. Expired entries are passed over
// here and removed in ShareTables.
std::vector<std::shared_ptr<const PlugInHandler::ParameterTables>> PlugInHandler::SharedTablesAlive()
{
    SharedTableList& list = SharedTables();
    std::vector<std::shared_ptr<const ParameterTables>> alive;
    const std::lock_guard lock(list.mMutex);
    for (const std::weak_ptr<const void>& entry : list.mTables)
        if (auto tables = entry.lock())
            alive.push_back(std::static_pointer_cast<const ParameterTables>(tables));
    return alive;
}

// Drops expired entries on each addition, which keeps the list from growing as engines come and
// go.
void PlugInHandler::ShareTables(const std::shared_ptr<const ParameterTables>& inTables)
{
    SharedTableList& list = SharedTables();
    const std::lock_guard lock(list.mMutex);
    std::erase_if(list.mTables, [](const std::weak_ptr<const void>& inEntry)
                  { return inEntry.expired(); });
    list.mTables.emplace_back(inTables);
}

// Reads each parameter from the engine and compares it with the table at the same index, so the
// same parameters in another order do not match. A failed read counts as a mismatch.
bool PlugInHandler::ReportsSameParameters(const ParameterTables& inTables, uint32_t inCount) const
{
    if (inTables.mOrder.size() != inCount)
        return false;
    for (uint32_t index = 0; index < inCount; ++index)
    {
        ProcessorParamInfo info;
        uint32_t engineId = kInvalidId;
        if (!mEngine->GetParameterInfoAndId(index, &engineId, &info))
            return false;
        const auto& [id, known] = *inTables.mOrder[index];
        // The table holds shifted ids: with a first id of 1000, engine id 5 matches an entry under
        // 1005.
        if (engineId + inTables.mFirstId != id || !SameParamInfo(info, known))
            return false;
    }
    return true;
}

// A shortcut for a further engine of the same class from the same library: two records are read
// instead of all. With 500 parameters these are index 0 and 499. If either origin is unknown, the
// answer is no and the full comparison decides.
bool PlugInHandler::IsSameLibraryEngine(const ParameterTables& inTables, uint32_t inCount) const
{
    if (mLibrary == nullptr || mFactoryClass == nullptr || inTables.mLibrary != mLibrary ||
        inTables.mFactoryClass != mFactoryClass || inTables.mOrder.size() != inCount || inCount == 0)
        return false;
    // inCount is at least 1 here; at 0 the subtraction would wrap around. With one parameter the
    // same index is read twice, which does no harm.
    for (const uint32_t index : {0u, inCount - 1})
    {
        ProcessorParamInfo info;
        uint32_t engineId = kInvalidId;
        if (!mEngine->GetParameterInfoAndId(index, &engineId, &info))
            return false;
        const auto& [id, known] = *inTables.mOrder[index];
        if (engineId + inTables.mFirstId != id || !SameParamInfo(info, known))
            return false;
    }
    return true;
}

// Fills three linked views: records by id, ids by name, and entries in the engine's order. The
// names in mIds and the pointers in mOrder refer to the entries inside mInfos, so an entry must
// not be moved or removed while the table lives.
bool PlugInHandler::BuildParameterTables(uint32_t inFirstId, uint32_t inCount)
{
    auto tables = std::make_shared<ParameterTables>();
    tables->mFirstId = inFirstId;
    tables->mLibrary = mLibrary;
    tables->mFactoryClass = mFactoryClass;
    tables->mInfos.reserve(inCount);
    tables->mIds.reserve(inCount);
    tables->mOrder.reserve(inCount);
    // Set before the first entry: a failed read keeps what was read.
    mTables = tables;
    bool duplicateId = false;
    bool duplicateName = false;
    for (uint32_t index = 0; index < inCount; ++index)
    {
        ProcessorParamInfo info;
        uint32_t engineId = kInvalidId;
        if (!mEngine->GetParameterInfoAndId(index, &engineId, &info))
        {
            TLOG("process", eLogError,
                 "ERROR : Processor Parameters info can not be accessed for idx " << index);
            return false;
        }
        // One parameter with a nonzero flag word is enough to clear this for the whole table.
        if (info.flags != 0)
            tables->mNoProcessorValueCounts = false;
        const uint32_t id = engineId + inFirstId;
        const std::string_view name(info.name, strnlen(info.name, kParamNameCapacity));
        // A repeated id reuses the entry, and its name is what a key in mIds points at. If id 7
        // comes as "Gain" and later as "Mix", the key is taken out, pointed at a copy of "Gain"
        // and put back, so both names find 7. Without this the key's text would change inside the
        // map and break its lookup.
        if (const auto known = tables->mInfos.find(id); known != tables->mInfos.end())
        {
            // The entry is overwritten below: a name keyed on its text keeps a copy of it.
            auto key = tables->mIds.extract(NameOf(known->second));
            if (!key.empty() && key.key().data() == known->second.name)
                key.key() = tables->mOwnedNames.emplace_back(key.key());
            // Putting back an empty handle does nothing, so the case without a key needs no test.
            tables->mIds.insert(std::move(key));
        }
        // The name is entered from the stored record, not from the local one, which is gone after
        // this pass. If the name is taken, the earlier id keeps it.
        const auto [entry, added] = tables->mInfos.insert_or_assign(id, info);
        if (!tables->mIds.emplace(NameOf(entry->second), id).second)
        {
            TLOG("process", eLogError,
                 "Duplicate param name: " << name << ", idx: " << index << ", paramId:" << id);
            duplicateName = true;
        }
        if (!added)
        {
            TLOG("process", eLogError,
                 "Duplicate param id: " << id << " for param: " << name << ", idx: " << index);
            duplicateId = true;
        }
        // A repeated id adds the same entry twice. mOrder thus keeps one element per index, and
        // both places show the later record.
        tables->mOrder.push_back(&*entry);
    }
    // Thrown after the loop, so that the log names the duplicates found throughout the list. A
    // repeated id alone is tolerated, but such a table stays with this handler.
    if (duplicateName)
        throw CException("[PluginHandler] Duplicate param name found in processor during "
                         "initialisation",
                         "Talvesk::WrapperLib::PlugInHandler::Init", __LINE__);
    // Only a table without duplicates is what another engine reporting the same would build.
    if (!duplicateId)
        ShareTables(tables);
    return true;
}

const PlugInHandler::ParameterInfoMap& PlugInHandler::GetParameterInfoMap(int32_t) const
{
    return Parameters();
}

// Returns false for a block that was not processed. Versions 0 and 1 get the host's record as it
// is, versions 2 to 9 go through RunHostBlock, and higher ones are refused.
[[gnu::hot]] bool PlugInHandler::Process(TalveskProcessData& ioData)
{
    // Cleared before the first return, so a refused block does not carry over a silent mark from
    // an earlier call.
    ioData.outputSilent = 0;
    mKeptRecordHandOuts = false;
    if (!mInitialized || mEngine == nullptr)
        return false;
    const uint32_t version = mInfo.mInterfaceVersion;
    if (version <= 1)
        return mEngine->ProcessV1(&ioData);
    if (version <= 9)
        return RunHostBlock(ioData);
    return false;
}

bool PlugInHandler::ProcessPreProcessor(TalveskProcessData&)
{
    return false;
}

// Handles one host block for versions 2 to 9: messages go to the engine, the rebufferizer does the
// audio, and then the engine's messages and MIDI are collected for the host.
[[gnu::hot]] inline bool PlugInHandler::RunHostBlock(TalveskProcessData& ioData)
{
    const std::optional<uint32_t>& fixed = mRebufferizer.GetFixedHostBlockSize();
    // With a fixed size of 512, a block of 256 frames is refused before the engine sees any of it.
    // The sizes are only recorded here; LogDeferredReports writes the line later, outside the
    // audio path.
    if (fixed && ioData.numFrames != *fixed)
    {
        mFixedBlockReport.Record(*fixed, ioData.numFrames);
        return false;
    }

    for (uint32_t i = 0; i < ioData.numInputMessages && ioData.inputMessages; ++i)
    {
        const MessagePacket& message = ioData.inputMessages[i];
        // An id below mFirstId would wrap around in the subtraction, and a size above the signed
        // 32-bit limit cannot be passed on. Such a message is skipped and the following ones are
        // still delivered.
        if (message.id < mFirstId || message.id == kInvalidId ||
            message.size > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            continue;
        // A local copy, because the engine receives the address of the size and may write to it,
        // while the host's message is const.
        int32_t size = static_cast<int32_t>(message.size);
        EngineSetData(message.id - mFirstId, message.data, size);
    }

    mRebufferizer.ClearResetMarker();
    const bool result = mRebufferizer.ProcessBlock(ioData, *this);
    ioData.outputSilent = result && mRebufferizer.IsHostBlockSilent() ? 1u : 0u;

    // Nothing reached the engine since its queues were found empty (the block's engine runs were
    // owed): asking it again would find them empty.
    if (mEngineUntouched.load(std::memory_order_relaxed))
    {
        // Does what the full path below would do with nothing popped: the MIDI count is zeroed,
        // unless mReservedV5 is set, in which case that path leaves it alone too.
        if (!mInfo.mReservedV5)
            ioData.numMidiOutputPackets = 0;
        mKeptRecordHandOuts = result && mRebufferizer.WasSteadyQuietCall(ioData);
        return result;
    }
    MessagePacket* messages = nullptr;
    uint32_t messageCount = 0;
    bool handedOut = false;
    if (mV2->PopOutputMessagePackets(&messages, &messageCount))
    {
        // The packets are not copied: the host's record points at the engine's array, and the ids
        // are shifted in place. With a first id of 100, engine id 3 becomes 103.
        ioData.outputMessages = messages;
        ioData.numOutputMessages = messages ? messageCount : 0;
        if (mFirstId != 0)
            for (uint32_t i = 0; i < ioData.numOutputMessages; ++i)
                messages[i].id += mFirstId;
        // An engine that speaks while idle is not idle: its blocks run as they come.
        if (ioData.numOutputMessages != 0)
            mCanOwe.store(false, std::memory_order_relaxed);
        handedOut = messages != nullptr && messageCount != 0;
    }

    if (mInfo.mReservedV5)
    {
        // Set only when owing is on and nothing came out. The mark lets the next call skip the
        // queues and lasts until SettleOwedBlocks or RunOwedBlocks clears it.
        mEngineUntouched.store(mOweQuietBlocks && !handedOut, std::memory_order_relaxed);
        return result;
    }

    TalveskMIDIPacket* events = nullptr;
    uint32_t eventCount = 0;
    const bool popped = mV2->PopOutputEvents(&events, &eventCount);
    ioData.numMidiOutputPackets = 0;
    if (popped && ioData.midiOutputPackets && events && eventCount > 0)
    {
        // Events beyond the capacity are dropped and counted: three too many are recorded as 3
        // lost.
        const uint32_t copied = std::min(eventCount, kOutputMidiCapacity);
        std::copy_n(events, copied, ioData.midiOutputPackets);
        ioData.numMidiOutputPackets = copied;
        if (copied < eventCount)
            mLostMidiReport.Record(eventCount - copied);
    }
    // Holds even if the host gave no room for events: what counts is that the engine produced
    // some, so its next quiet run may not be a repeat.
    if (popped && eventCount > 0)
        mCanOwe.store(false, std::memory_order_relaxed);
    handedOut = handedOut || (popped && eventCount > 0);
    mEngineUntouched.store(mOweQuietBlocks && !handedOut, std::memory_order_relaxed);
    return result;
}

// Runs the debt first, so the value reflects the blocks the host believes done. An id below
// mFirstId or one the engine refuses reads as 0.
float PlugInHandler::ReadParameterValue(uint32_t inId)
{
    SettleOwedBlocks();
    float value = 0.0f;
    if (inId < mFirstId || !mEngine->GetParamValue(inId - mFirstId, &value))
        return 0.0f;
    return value;
}

// Versions 5, 7 and 9 share the process call of the version before them. The default returns false
// for a version without one here.
bool PlugInHandler::CallEngineProcess(TalveskProcessData& ioBlock)
{
    switch (mInfo.mInterfaceVersion)
    {
    case 2:
        return mV2->ProcessV2(&ioBlock);
    case 3:
        return mV3->ProcessV3(&ioBlock);
    case 4:
    case 5:
        return mV4->ProcessV4(&ioBlock);
    case 6:
    case 7:
        return mV6->ProcessV6(&ioBlock);
    case 8:
    case 9:
        return mV8->Process(&ioBlock);
    default:
        return false;
    }
}

// Runs one sounding block. The debt comes first because those blocks lie earlier in time; then the
// queues are cleared, parameter changes are set and closed, MIDI is pushed, and only then does the
// engine process.
bool PlugInHandler::RunEngineBlock(ProcessDataWithBuffers& ioBlock)
{
    SettleOwedBlocks();
    // In force until the function returns. Very small values in decaying signals are slow to
    // compute on many processors, and flushing them to zero avoids that.
    ScopedFlushDenormals flushDenormals;
    mV2->ClearEventQueues();
    for (uint32_t i = 0; i < ioBlock.numParamPackets; ++i)
    {
        const ParameterPacket& packet = ioBlock.paramPackets[i];
        // Tested before the range, so that an invalid id is counted and not taken for an ordinary
        // one. With a first id of 100, packet id 104 sets engine parameter 4, and packet id 40 is
        // passed over without a report.
        if (packet.id == kInvalidId)
            mInvalidIdReport.Record();
        else if (packet.id >= mFirstId)
            mEngine->SetParamValue(packet.id - mFirstId, packet.value);
    }
    mV2->EndParameterChanges();
    for (uint32_t i = 0; i < ioBlock.numMidiPackets; ++i)
        mV2->PushMidiEvent(&ioBlock.midiPackets[i]);

    const bool result = CallEngineProcess(ioBlock);
    TakeOutputParameters(ioBlock);
    return result;
}

// Returns how many blocks are dealt with, run or owed; 0 means none were. After a real run it
// decides whether the outcome is quiet enough for the next such call to be owed.
[[gnu::hot]] uint32_t PlugInHandler::RunQuietEngineBlocks(ProcessDataWithBuffers& ioBlock,
                                                          uint32_t inBlocks)
{
    if (!mHasQuietBlocks || mInfo.mInterfaceVersion != 9)
        return 0;
    // The caller sees the same result as from a real run: the full count, and a record filled as
    // the last quiet run left it.
    if (OwesRun(ioBlock, inBlocks))
    {
        mOwedBlocks.fetch_add(inBlocks, std::memory_order_relaxed);
        LeaveOwedResults(ioBlock);
        mOwedLast.store(true, std::memory_order_relaxed);
        return inBlocks;
    }
    mOwedLast.store(false, std::memory_order_relaxed);
    SettleOwedBlocks();
    // Copied before the call, since the engine writes into ioBlock. A later record has to be
    // compared with what came in, not with what was left in it.
    const TalveskProcessData received = ioBlock;
    const uint32_t ran = mV9->ProcessQuietBlocks(&ioBlock, inBlocks);
    if (ran != 0)
        TakeOutputParameters(ioBlock);
    // Quiet blocks on the same record, with nothing in between, come out the same way again.
    bool quiet = mOweQuietBlocks && ran == inBlocks && !mEngineWasLoading &&
                 ioBlock.outputSilent != 0 && ioBlock.numMidiOutputPackets == 0 &&
                 ioBlock.numOutputParamPackets == 0 &&
                 ioBlock.numMidiOutputSlots <= ProcessDataWithBuffers::kMaxSlotMidiOutputs;
    // One event in one slot is enough to rule out owing. The slot count was limited above because
    // the slots are copied into mOwedSlots.
    for (uint32_t i = 0; quiet && i < ioBlock.numMidiOutputSlots; ++i)
        quiet = ioBlock.midiOutputSlots[i].count == 0;
    // SettleOwedBlocks has just cleared this, so a quiet run is what turns owing back on.
    mCanOwe.store(quiet, std::memory_order_relaxed);
    if (quiet)
    {
        // Two copies for two uses: the record as received is compared against and run again for
        // the debt, while the results are what LeaveOwedResults hands out.
        mOwedRecord = received;
        mOwedResults = ioBlock;
        std::copy_n(ioBlock.midiOutputSlots, ioBlock.numMidiOutputSlots, mOwedSlots.begin());
    }
    // The record now holds what an owed run would leave in it: the next run on it untouched
    // may be owed without comparing it again.
    mOwedLast.store(quiet, std::memory_order_relaxed);
    return ran;
}

// The record is the one the last call owed on (or ran on quietly), untouched since: only the
// debt's room and a settle in between (which stops the owing) are left to check. A full debt
// runs now, on the owed record as a settle runs it, and the owing goes on: the blocks a quiet
// run on this record would add are the ones it repeats.
[[gnu::hot]] bool PlugInHandler::OweQuietEngineBlocksAgain(uint32_t inBlocks)
{
    // A count above kMaxOwedBlocks would not fit even into an empty debt, so the caller is told no
    // and nothing changes.
    if (!mOwedLast.load(std::memory_order_relaxed) || !mCanOwe.load(std::memory_order_relaxed) ||
        inBlocks > kMaxOwedBlocks)
        return false;
    // Written as a subtraction so that the sum cannot overflow; the debt stays at or below the
    // limit. With one place left and two blocks to add, the debt is run and then starts again at
    // 2. SettleOwedBlocks would not do here, as it also ends the owing.
    if (inBlocks > kMaxOwedBlocks - mOwedBlocks.load(std::memory_order_relaxed))
        RunOwedBlocks();
    mOwedBlocks.fetch_add(inBlocks, std::memory_order_relaxed);
    return true;
}

// True if these blocks would repeat the stored quiet run and still fit the debt. Buffers are
// compared by address, not by their samples, so the caller must bring only blocks it knows to be
// quiet. A changed songPosition ends the match, as does a NaN, which equals nothing.
[[gnu::hot]] bool PlugInHandler::OwesRun(const TalveskProcessData& inBlock, uint32_t inBlocks) const
{
    const TalveskProcessData& owed = mOwedRecord;
    const auto sameTransport = [](const TransportInfo& inA, const TransportInfo& inB)
    {
        return inA.offline == inB.offline && inA.sampleRate == inB.sampleRate &&
               inA.tempo == inB.tempo && inA.playing == inB.playing;
    };
    // What the engine reads of the record; the counts of events are zero on both.
    return mCanOwe.load(std::memory_order_relaxed) &&
           inBlocks <= kMaxOwedBlocks - mOwedBlocks.load(std::memory_order_relaxed) &&
           inBlock.numMidiPackets == 0 && inBlock.numParamPackets == 0 &&
           inBlock.numInputMessages == 0 && inBlock.outputs == owed.outputs &&
           inBlock.inputs == owed.inputs && inBlock.numInputs == owed.numInputs &&
           inBlock.numOutputs == owed.numOutputs && inBlock.numFrames == owed.numFrames &&
           inBlock.feedbackBuffers == owed.feedbackBuffers &&
           inBlock.numFeedbackBuffers == owed.numFeedbackBuffers &&
           inBlock.auxInputs == owed.auxInputs && inBlock.numAuxInputs == owed.numAuxInputs &&
           inBlock.midiOutputSlots == owed.midiOutputSlots &&
           inBlock.numMidiOutputSlots == owed.numMidiOutputSlots &&
           inBlock.songPosition == owed.songPosition && inBlock.jumpOffset == owed.jumpOffset &&
           inBlock.jumpPosition == owed.jumpPosition &&
           sameTransport(inBlock.transport, owed.transport) &&
           sameTransport(inBlock.transportV1, owed.transportV1);
}

// What the engine's run and TakeOutputParameters wrote into the record.
[[gnu::hot]] void PlugInHandler::LeaveOwedResults(ProcessDataWithBuffers& ioBlock) const
{
    ioBlock.outputSilent = mOwedResults.outputSilent;
    ioBlock.numMidiOutputPackets = mOwedResults.numMidiOutputPackets;
    ioBlock.midiOutputPackets = mOwedResults.midiOutputPackets;
    // Points at this record's own storage, as TakeOutputParameters leaves it, and not at an
    // address kept from an earlier record.
    ioBlock.outputParamPackets = ioBlock.OutputParameterStorage();
    ioBlock.numOutputParamPackets = 0;
    // The live count is fine as the length, because OwesRun has found it equal to the stored one.
    std::copy_n(mOwedSlots.begin(), ioBlock.numMidiOutputSlots, ioBlock.midiOutputSlots);
}

// Settling first means that switching off leaves no debt behind. After switching on, owing still
// waits for the next real quiet run.
void PlugInHandler::SetOwedQuietBlocks(bool inOn)
{
    SettleOwedBlocks();
    mOweQuietBlocks = inOn;
}

// To be called before the engine is touched in a way that could change its next quiet run.
// Clearing the two marks makes the next quiet block run for real and the next host block ask the
// queues again.
void PlugInHandler::SettleOwedBlocks()
{
    mCanOwe.store(false, std::memory_order_relaxed);
    mEngineUntouched.store(false, std::memory_order_relaxed);
    // Asked here first: every sounding engine block settles, and almost never owes any.
    if (mOwedBlocks.load(std::memory_order_relaxed) != 0)
        RunOwedBlocks();
}

// Runs the debt on the engine but leaves mCanOwe as it is, so that OweQuietEngineBlocksAgain can
// go on owing afterwards.
void PlugInHandler::RunOwedBlocks()
{
    if (mOwedBlocks.load(std::memory_order_relaxed) == 0)
        return;
    mEngineUntouched.store(false, std::memory_order_relaxed);
    // The exchange takes the whole debt in one step. If two threads arrive with 5 owed, one gets 5
    // and the other 0, so no block is run twice.
    uint32_t owed = mOwedBlocks.exchange(0, std::memory_order_acq_rel);
    if (owed == 0)
        return;
    // The record is a copy: what the engine writes back stays out of the live one, and its
    // output channels are those of the block that comes next, which the engine writes anyway.
    TalveskProcessData record = mOwedRecord;
    // The engine may run fewer blocks than asked: of 10 owed it runs 4, and 6 go into the next
    // pass. A zero ends the loop, which would otherwise not end, and the minimum keeps the
    // unsigned count from wrapping.
    while (owed != 0)
    {
        const uint32_t ran = mV9->ProcessQuietBlocks(&record, owed);
        if (ran == 0)
            break;
        owed -= std::min(ran, owed);
    }
}

// Copies the engine's output parameters into the record's own storage, with the ids shifted on the
// copy so that the engine's array is left unchanged.
[[gnu::hot]] void PlugInHandler::TakeOutputParameters(ProcessDataWithBuffers& ioBlock)
{
    ParameterPacket* packets = nullptr;
    uint32_t packetCount = 0;
    const bool popped = mV2->PopOutputParamPackets(&packets, &packetCount);
    // Set before the result of the pop is looked at, so a record without packets shows a count of
    // zero and not that of an earlier block.
    ioBlock.outputParamPackets = ioBlock.OutputParameterStorage();
    ioBlock.numOutputParamPackets = 0;
    if (popped && packets && packetCount > 0)
    {
        const uint32_t copied = std::min(packetCount, kOutputParameterCapacity);
        for (uint32_t i = 0; i < copied; ++i)
        {
            ParameterPacket packet = packets[i];
            packet.id += mFirstId;
            ioBlock.outputParamPackets[i] = packet;
        }
        ioBlock.numOutputParamPackets = copied;
        if (copied < packetCount)
            mLostParametersReport.Record(packetCount - copied);
    }
}

// Asks the engine for its block size at the new rate, writes the accepted size back to the
// engine's information record and the rebufferizer, and sets the rate last. The return value is
// the engine's answer to the rate.
bool PlugInHandler::SetUpProcessing(const ProcessingSetup& inSetup)
{
    if (!mInitialized)
    {
        TLOG("init", eLogError, "PlugInHandler : audio engine not yet initialized");
        return false;
    }
    SettleOwedBlocks();
    const uint32_t version = mInfo.mInterfaceVersion;
    if (version >= 2)
    {
        // kMaxBlockSize itself is refused as well, so the largest accepted size is one less.
        const uint32_t blockSize = mV2->GetBlockSize(inSetup.mSampleRate);
        // Refused before anything is written back, so that engine and rebufferizer keep
        // agreeing on the old size.
        if (blockSize >= kMaxBlockSize)
        {
            TLOG("process", eLogError,
                 "New buffer size (" << blockSize << ") is bigger than max allowed ("
                                     << kMaxBlockSize << ")");
            return false;
        }
        // Versions 2 and 3 get no write-back and leave mInfo as it is; the rebufferizer still
        // learns the new size below.
        if (version >= 4)
            mInfo.mBlockSize = blockSize;
        // The record to write depends on the version: 9 has its own accessor and also gets the
        // sample rate limits, 6 to 8 share one, and 5 and 4 are reached through the access helpers
        // above.
        if (version == 9)
        {
            Info_V6& target = *mV9->GetInfoPtr();
            CopyV5Fields(mInfo, target);
            target.mMinSampleRate = mInfo.mMinSampleRate;
            target.mMaxSampleRate = mInfo.mMaxSampleRate;
        }
        else if (version >= 6)
        {
            CopyV5Fields(mInfo, *mV6->GetInfoPtrV6());
        }
        else if (version == 5)
        {
            if (auto* v5 = dynamic_cast<IProcessor_V5*>(mEngine))
            {
                Info_V5Body& target = InfoV5Access::Of(*v5);
                CopyV4Fields(mInfo, target);
                target.mReservedV5 = mInfo.mReservedV5;
            }
        }
        else if (version == 4)
        {
            CopyV4Fields(mInfo, InfoV4Access::Of(*mV4));
        }
        mRebufferizer.SetBlockSize(blockSize);
        TLOG("process", eLogNotice,
             "Changed rebufferized buffer size to " << blockSize << " samples");
    }
    // Asked beforehand to save the formatting when notices are off. A rate of 48000 prints as
    // 48000.000000.
    if (CLog::Get().IsEnabled("process", eLogNotice))
    {
        char rate[64];
        std::snprintf(rate, sizeof(rate), "%f", static_cast<double>(inSetup.mSampleRate));
        TLOG("process", eLogNotice, "SetUpProcessing to audio engine, samplerate=" << rate);
    }
    return mEngine->SetSampleRate(&inSetup.mSampleRate);
}

// Sets the one host block size that RunHostBlock will accept; no value lifts the restriction. A
// size at or above kMaxBlockSize also lifts it, rather than keeping the previous size, and returns
// false.
bool PlugInHandler::SetFixedHostBlockSize(std::optional<uint32_t> inSize)
{
    if (inSize && *inSize >= kMaxBlockSize)
    {
        mRebufferizer.SetFixedHostBlockSize(std::nullopt);
        return false;
    }
    mRebufferizer.SetFixedHostBlockSize(inSize);
    if (inSize)
        mRebufferizer.SetFill(0);
    return true;
}

// Settles while the engine can still process. If the engine refuses to terminate, the tables and
// mInitialized stay as they are, so the handler remains usable and the call can be repeated.
bool PlugInHandler::Terminate()
{
    if (!mInitialized)
    {
        TLOG("process", eLogError,
             "ERROR : Handler is not initialized, always call initialize first");
        return false;
    }
    SettleOwedBlocks();
    if (mEngine != nullptr && !mEngine->TerminateProcessor())
        return false;
    mTables = EmptyParameterTables();
    mInitialized = false;
    return true;
}

// Takes the engine's own id: nothing is subtracted here, so a caller with shifted ids does that
// first, as RunHostBlock does.
bool PlugInHandler::EngineSetValue(uint32_t inEngineId, float inValue)
{
    SettleOwedBlocks();
    return mEngine != nullptr && mEngine->SetParamValue(inEngineId, inValue);
}

bool PlugInHandler::EngineGetValue(uint32_t inEngineId, float& outValue)
{
    return mEngine != nullptr && mEngine->GetParamValue(inEngineId, &outValue);
}

// The size goes to the engine by address, so after the call ioSize holds whatever the engine left
// there.
bool PlugInHandler::EngineSetData(uint32_t inEngineId, const void* inData, int32_t& ioSize)
{
    SettleOwedBlocks();
    return mEngine != nullptr && mEngine->SetParamData(inEngineId, inData, &ioSize);
}

bool PlugInHandler::EngineGetData(uint32_t inEngineId, void* outBuffer, uint32_t& ioSize)
{
    return mEngine != nullptr && mEngine->GetParamData(inEngineId, outBuffer, &ioSize);
}

// The flag is needed besides the pointer test in EngineSetValue: after Terminate the engine object
// still exists but must not be driven.
bool PlugInHandler::SetParameterValue(const ParameterDescriptor& inDescriptor, float inValue)
{
    return mInitialized &&
           EngineSetValue(static_cast<uint32_t>(inDescriptor.mEngineParamId), inValue);
}

bool PlugInHandler::GetParameterValue(uint32_t inId, float& outValue)
{
    return mInitialized && EngineGetValue(inId, outValue);
}

bool PlugInHandler::SetParameterData(uint32_t inId, const void* inData, int32_t& ioSize)
{
    return mInitialized && EngineSetData(inId, inData, ioSize);
}

bool PlugInHandler::GetParameterData(uint32_t inId, void* outBuffer, uint32_t& ioSize)
{
    return mInitialized && EngineGetData(inId, outBuffer, ioSize);
}

// Refers to the live record, so a reference kept by the caller shows a new mBlockSize after
// SetUpProcessing.
const Info_V6& PlugInHandler::GetInfo() const
{
    return mInfo;
}

bool PlugInHandler::IsPreProcessorParameterId(uint32_t) const
{
    return false;
}

// The result does not tell whether the engine took the value. It tells whether the id was
// registered as watched.
bool PlugInHandler::SendParameterPacket(const ParameterPacket& inPacket)
{
    if (!mInitialized || mEngine == nullptr)
        return false;
    SettleOwedBlocks();
    mEngine->SetParamValue(inPacket.id, inPacket.value);
    return IsWatchedParameter(inPacket.id);
}

std::optional<uint32_t> PlugInHandler::FindPreProcessorParameterId(const std::string&) const
{
    return std::nullopt;
}

// Linking the same first id again replaces the earlier link.
void PlugInHandler::SetLinkedParameterId(uint32_t inPreProcessorId, uint32_t inProcessorId)
{
    mLinkedIds.insert_or_assign(inPreProcessorId, inProcessorId);
}

bool PlugInHandler::IsPreProcessorActive() const
{
    return false;
}

uint32_t PlugInHandler::GetProcessorValueCount(uint32_t) const
{
    return 0;
}

// This handler has no preprocessor: these setters do nothing, and the matching queries answer
// false, zero or no value.
void PlugInHandler::SetPreProcessorHandler(PrePlugInHandler*) {}

void PlugInHandler::SetPreProcessorActive(bool) {}

void PlugInHandler::RegisterSharedParameter(uint32_t) {}

void PlugInHandler::RegisterWatchedParameter(uint32_t inId)
{
    mWatched.insert(inId);
}

const PlugInHandler::LinkedIdMap& PlugInHandler::GetLinkedParameterIds() const
{
    return mLinkedIds;
}

// Gives the id as the tables hold it, first id included. After Terminate the empty table is
// searched, so any name gives no value.
std::optional<uint32_t> PlugInHandler::FindParameterId(const std::string& inName) const
{
    const auto found = mTables->mIds.find(std::string_view(inName));
    if (found == mTables->mIds.end())
        return std::nullopt;
    return found->second;
}

bool PlugInHandler::IsWatchedParameter(uint32_t inId) const
{
    return mWatched.count(inId) != 0;
}

// Meant to be called repeatedly with the current state; only a change starts or ends the timing.
// For true, true, false the duration is logged once, counted from the first true.
void PlugInHandler::NoteAsyncLoad(bool inLoading)
{
    // A load changes the engine from another thread: what is owed runs before it is seen.
    if (inLoading)
        SettleOwedBlocks();
    if (inLoading != mEngineWasLoading)
    {
        const auto now = static_cast<int64_t>(Platform::MonotonicNanoseconds());
        if (inLoading)
        {
            mLoadStart = now;
        }
        else
        {
            // Whole milliseconds, rounded down: 2999999 ns gives 2.
            const int64_t milliseconds = (now - mLoadStart) / 1000000;
            TLOG("timing", eLogNotice,
                 mName << ": async load duration: " << milliseconds << " ms.");
            if (mPerformanceManager != nullptr)
                mPerformanceManager->SetMeasure(mName + ": async load duration", "ms",
                                                static_cast<float>(milliseconds));
        }
    }
    // RunQuietEngineBlocks reads this too: while a load is under way, no run is accepted as one
    // that may be repeated.
    mEngineWasLoading = inLoading;
}

// Turns what the processing calls merely recorded into log lines, so that those calls do not have
// to build text. A report with a count of zero writes nothing.
void PlugInHandler::LogDeferredReports()
{
    // Shared by the reports below: each Take fills them anew, and they are read only in the branch
    // where its count is not zero.
    int64_t first = 0;
    int64_t second = 0;
    if (const uint64_t n = mFixedBlockReport.Take(first, second))
        TLOG("process", eLogError,
             "Standalone error: called setUpProcessing with a buffer size of "
                 << first << ", but called process with a buffer size of " << second << ". (" << n
                 << " blocks refused)");
    if (const uint64_t n = mInvalidIdReport.Take(first, second))
        TLOG("process", eLogError, "Trying to send param id -1 to engine (" << n << " times)");
    if (const uint64_t n = mLostParametersReport.Take(first, second))
        TLOG("", eLogError,
             "Failed to push parameters from engine, queue is full. " << first << " packets lost. ("
                                                                      << n << " blocks)");
    if (const uint64_t n = mLostMidiReport.Take(first, second))
        TLOG("", eLogError,
             "Failed to push Midi Output from engine, queue is full. "
                 << first << " packets lost. (" << n << " blocks)");
    mRebufferizer.LogDeferredReports();
}
} // namespace Talvesk::WrapperLib
