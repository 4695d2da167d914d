// Engine-side macro evaluation. The process data manager calls these on its own thread; they
// read only the published snapshot and the caller's lists, under the lock word, and never
// allocate, log or throw. Walks through mappable destinations keep the identifiers visited on
// the stack and stop at a repeat (counted), so a cycle of mappings cannot recurse without end.
#include <algorithm>
#include <thread>

#include "basictools/exception/CException.h"
#include "wrapperlib/src/Macros/MacroEvaluationSnapshot.h"
#include "wrapperlib/src/Macros/MacroShape.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/ParamsLog.h"

namespace Talvesk::WrapperLib
{
namespace
{
// Bounds both the nesting of a walk and the visited array on the stack. A chain of mappings this
// deep is cut and counted like a cycle, even when no identifier repeats.
constexpr size_t kMaxWalkDepth = 64;
} // namespace

// Splits the identifier into slot, internal flag and index, then reads the matching array. On
// false outValue is untouched, so EngineValueReader can go on to the snapshot.
bool MacroEngineValues::Get(int32_t inParamId, float& outValue) const noexcept
{
    if (inParamId == -1)
        return false;
    const auto id = static_cast<uint32_t>(inParamId);
    const uint32_t slot = SlotOfParamId(id);
    if (slot >= 3)
        return false;
    // The internal bit is masked off before the modulo, because it would otherwise shift the
    // index. The host identifier kSlotParamIdStride + 5 gives index 5.
    const uint32_t index = (id & ~kInternalParamBit) % kSlotParamIdStride;
    const bool internal = IsInternalParamId(id);
    const size_t count = internal ? mInternalCount[slot] : mHostCount[slot];
    if (index >= count)
        return false;
    // Shared atomics take precedence over the plain arrays. Relaxed order is enough for one float
    // on its own, but two values read in a row need not belong to the same moment.
    if (const std::atomic<float>* shared = internal ? mSharedInternal[slot] : mSharedHost[slot])
    {
        outValue = shared[index].load(std::memory_order_relaxed);
        return true;
    }
    const float* values = internal ? mInternal[slot] : mHost[slot];
    if (values == nullptr)
        return false;
    outValue = values[index];
    return true;
}

// Takes the lock word with 2, where EngineHold writes 1, and yields between tries. Nothing
// releases it on an early exit, so keep the stretch up to UnlockEngine short and free of returns.
void ParamMappingMgr::LockEngine() noexcept
{
    int32_t expected = 0;
    while (!mEngineLock.compare_exchange_weak(expected, 2, std::memory_order_acquire))
    {
        // A failed exchange writes the value it saw into expected. Without this reset the next try
        // would compare against the holder's 1 or 2 and take a lock that is still held.
        expected = 0;
        std::this_thread::yield();
    }
}

void ParamMappingMgr::UnlockEngine() noexcept
{
    mEngineLock.store(0, std::memory_order_release);
}

namespace
{
// The engine side's hold of the lock word; the message thread holds it only for a pointer swap
// or a resize, so spinning here is short.
class EngineHold
{
public:
    // The hold is not re-entrant: a second one on the same thread would spin forever. The entry
    // points therefore take it once, and the Impl functions run under it without taking it
    // themselves.
    explicit EngineHold(std::atomic<int32_t>& inLock) : mLock(inLock)
    {
        int32_t expected = 0;
        while (!mLock.compare_exchange_weak(expected, 1, std::memory_order_acquire))
            expected = 0;
    }
    ~EngineHold() { mLock.store(0, std::memory_order_release); }
    EngineHold(const EngineHold&) = delete;
    EngineHold& operator=(const EngineHold&) = delete;

private:
    std::atomic<int32_t>& mLock;
};
} // namespace

void ParamMappingMgr::CopyBaseValues(MacroBaseValueCopy& outList) noexcept
{
    EngineHold hold(mEngineLock);
    for (const MacroBaseValue& entry : mBaseValues)
        outList.PushBack(entry.mParamId, entry.mValue);
}

void ParamMappingMgr::ApplyMacroToDestinations(int32_t inMacroId, float inValue,
                                               MacroEngineData& ioData) noexcept
{
    EngineHold hold(mEngineLock);
    int32_t visited[kMaxWalkDepth];
    size_t depth = 0;
    ApplyMacroImpl(inMacroId, inValue, ioData, visited, depth);
}

// Evaluates a single destination of the macro, and from there whatever that destination drives in
// turn.
void ParamMappingMgr::ApplyMacroToDestination(int32_t inMacroId, float inValue,
                                              MacroEngineData& ioData,
                                              int32_t inDestinationId) noexcept
{
    EngineHold hold(mEngineLock);
    int32_t visited[kMaxWalkDepth];
    size_t depth = 0;
    // ApplyMacroImpl is bypassed for the first step, so the macro is entered by hand. Otherwise a
    // mapping leading back to it would be walked once more before the stop.
    visited[depth++] = inMacroId;
    ApplyDestinationImpl(inMacroId, inValue, ioData, inDestinationId, visited, depth);
}

// Recurses in turn with ApplyDestinationImpl. The caller must hold the lock word, since the
// snapshot is read here without taking it.
void ParamMappingMgr::ApplyMacroImpl(int32_t inMacroId, float inValue, MacroEngineData& ioData,
                                     int32_t* ioVisited, size_t& ioDepth) noexcept
{
    // The array holds the current path, not everything ever seen. With A to B to A the second A is
    // stopped. With A to B, A to C and both to D, D is evaluated twice and no cycle is counted.
    if (std::find(ioVisited, ioVisited + ioDepth, inMacroId) != ioVisited + ioDepth ||
        ioDepth >= kMaxWalkDepth)
    {
        ++ioData.mCyclesStopped;
        mEngineCycles.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    ioVisited[ioDepth++] = inMacroId;
    const auto it = mSnapshot->mMacroDestinations.find(inMacroId);
    if (it != mSnapshot->mMacroDestinations.end())
        for (int32_t destination : it->second)
            ApplyDestinationImpl(inMacroId, inValue, ioData, destination, ioVisited, ioDepth);
    // Leaving the path here lets a sibling branch reach the same macro again.
    --ioDepth;
}

namespace
{
// A parameter's value for the engine side: the caller's engine values first, else the value the
// snapshot captured, else 0.
auto EngineValueReader(const MacroEvaluationSnapshot& inSnapshot,
                       const MacroEngineValues* inValues)
{
    // The reader keeps a reference to the snapshot, so it must not outlive the hold under which it
    // was made.
    return [&inSnapshot, inValues](int32_t inId) -> float
    {
        float value = 0.f;
        if (inValues != nullptr && inValues->Get(inId, value))
            return value;
        const auto found = inSnapshot.mValues.find(inId);
        return found == inSnapshot.mValues.end() ? 0.f : found->second;
    };
}
} // namespace

// Answers from the snapshot, where PublishEngineSnapshot enters a macro only if its mNbMapping is
// 1. On false outTarget is unchanged.
bool ParamMappingMgr::GetDrivenParam(int32_t inParamId, int32_t& outTarget) noexcept
{
    EngineHold hold(mEngineLock);
    const auto it = mSnapshot->mDrivenParams.find(inParamId);
    if (it == mSnapshot->mDrivenParams.end())
        return false;
    outTarget = it->second;
    return true;
}

// Returns the bare sum of the contributions, without the base value and without clamping. No
// target or no records gives 0.
float ParamMappingMgr::SumContributions(int32_t inTargetId,
                                        const MacroEngineValues* inValues) noexcept
{
    if (inTargetId == -1)
        return 0.f;
    EngineHold hold(mEngineLock);
    const MacroEvaluationSnapshot& snapshot = *mSnapshot;
    const auto recordsIt = snapshot.mDestinationRecords.find(inTargetId);
    if (recordsIt == snapshot.mDestinationRecords.end())
        return 0.f;
    const auto flagsIt = snapshot.mFlags.find(inTargetId);
    const bool twoState = flagsIt != snapshot.mFlags.end() &&
                          (flagsIt->second & MacroEvaluationSnapshot::kTwoState) != 0;
    const auto valueOf = EngineValueReader(snapshot, inValues);
    float sum = 0.f;
    for (const MacroDestination& record : recordsIt->second)
        sum += MacroShape::Contribution(record, twoState, valueOf);
    return sum;
}

// Computes base plus the contributions of all records, not just the calling macro's, then clamps,
// outputs and passes the total on. A base of 0.3 with contributions 0.25 and 0.1 gives 0.65.
void ParamMappingMgr::ApplyDestinationImpl(int32_t inMacroId, float inValue,
                                           MacroEngineData& ioData, int32_t inDestination,
                                           int32_t* ioVisited, size_t& ioDepth) noexcept
{
    const MacroEvaluationSnapshot& snapshot = *mSnapshot;
    const auto valueOf = EngineValueReader(snapshot, ioData.mValues);
    static const MacroDestinationList kNoRecords;
    const auto recordsIt = snapshot.mDestinationRecords.find(inDestination);
    // The engine value of each record's macro takes the place of the override: valueOf reads
    // the engine values first.
    const MacroDestinationList& records =
        recordsIt == snapshot.mDestinationRecords.end() ? kNoRecords : recordsIt->second;

    const MacroDestination* own = nullptr;
    for (const MacroDestination& record : records)
        if (record.mMacroParamId == inMacroId)
        {
            own = &record;
            break;
        }
    float base = 0.f;
    MacroBaseValue* stored =
        ioData.mBaseValues != nullptr ? ioData.mBaseValues->Find(inDestination) : nullptr;
    // A record without an amount parameter sets the base directly from the macro's value.
    // Otherwise the stored base counts, then the record's minimum, and for a macro without a
    // record here the destination's own value.
    if (own != nullptr && own->mAmountParamId == -1)
    {
        base = inValue;
        if (stored != nullptr)
            stored->mValue = base;
    }
    else if (stored != nullptr)
        base = stored->mValue;
    else
        base = own != nullptr ? valueOf(own->mMinValueParamId) : valueOf(inDestination);
    // Storing the base lets a later call with the same list find it. When the list is full the
    // walk still goes on with the base just worked out.
    if (stored == nullptr && ioData.mBaseValues != nullptr &&
        !ioData.mBaseValues->PushBack(inDestination, base))
    {
        ++ioData.mCapacityDrops;
        mEngineDrops.fetch_add(1, std::memory_order_relaxed);
    }

    const auto flagsIt = snapshot.mFlags.find(inDestination);
    const uint8_t flags = flagsIt == snapshot.mFlags.end() ? 0 : flagsIt->second;
    const bool twoState = (flags & MacroEvaluationSnapshot::kTwoState) != 0;
    float sum = 0.f;
    for (const MacroDestination& record : records)
        sum += MacroShape::Contribution(record, twoState, valueOf);
    const float total = MacroShape::ClampUnit(base + sum);
    if (ioData.mOutput != nullptr)
    {
        // Macros mapped without an amount share the destination's base, so each of them is output
        // with it too. Every refused entry is counted.
        size_t refused = ioData.mOutput->PushBack(inDestination, total) ? 0 : 1;
        for (const MacroDestination& record : records)
            if (record.mMacroParamId != -1 && record.mAmountParamId == -1 &&
                !ioData.mOutput->PushBack(record.mMacroParamId, base))
                ++refused;
        ioData.mCapacityDrops += refused;
        mEngineDrops.fetch_add(refused, std::memory_order_relaxed);
    }
    // A mappable destination acts as a macro itself, with its clamped total as the input value.
    if ((flags & MacroEvaluationSnapshot::kMappable) != 0)
        ApplyMacroImpl(inDestination, total, ioData, ioVisited, ioDepth);
}

// Holds nest. With a count of 2 the first release only lowers it, and the second publishes if a
// publish was asked for meanwhile. A release without a hold does nothing.
void ParamMappingMgr::ReleasePublishing()
{
    if (mPublishHold <= 0 || --mPublishHold > 0 || !mPublishPending)
        return;
    PublishEngineSnapshot();
}

// Builds a whole new snapshot outside the lock word and swaps it in at the end, so the engine side
// waits for a pointer exchange and not for the build.
void ParamMappingMgr::PublishEngineSnapshot()
{
    if (mPublishHold > 0)
    {
        mPublishPending = true;
        return;
    }
    mPublishPending = false;
    auto snapshot = std::make_unique<MacroEvaluationSnapshot>();
    const auto capture = [&](int32_t inId)
    {
        if (inId != -1)
            snapshot->mValues.try_emplace(inId, Value(inId));
    };
    const auto captureRecords = [&](const MacroDestinationList& inList)
    {
        for (const MacroDestination& record : inList)
        {
            // Every identifier a record names has to be captured, because EngineValueReader turns
            // a missing one into 0 without notice.
            for (int32_t id :
                 {record.mMacroParamId, record.mBaseValueParamId, record.mTotalValueParamId,
                  record.mMinValueParamId, record.mMaxValueParamId, record.mAmountParamId,
                  record.mEnvelope.mEnvelopeId})
                capture(id);
            for (uint32_t k = 0; k < record.mEnvelope.mPointXCount; ++k)
                capture(record.mEnvelope.mPointX[k]);
            for (uint32_t k = 0; k < record.mEnvelope.mPointYCount; ++k)
                capture(record.mEnvelope.mPointY[k]);
        }
    };
    std::vector<int32_t> found;
    for (const SlotMappings& record : mSlotMappings)
        for (int32_t macro : record.mMappableOrder)
        {
            const auto infoIt = record.mMappables.find(macro);
            if (infoIt == record.mMappables.end())
                continue;
            std::vector<int32_t>& destinations = snapshot->mMacroDestinations[macro];
            found.clear();
            AppendMappingTargets(macro, infoIt->second, found);
            for (int32_t target : found)
            {
                // Destinations past the limit are left out and counted for ReportEngineCounters.
                if (destinations.size() >= kMaxMacroDestinations)
                {
                    ++mSnapshotDrops;
                    continue;
                }
                destinations.push_back(target);
                if (infoIt->second.mNbMapping == 1)
                    snapshot->mDrivenParams[macro] = target;
            }
            capture(macro);
        }
    for (const auto& [macro, destinations] : snapshot->mMacroDestinations)
        for (int32_t destination : destinations)
        {
            // Several macros can share a destination. Its records cover all of them, so they are
            // gathered once.
            if (snapshot->mDestinationRecords.count(destination) != 0)
                continue;
            MacroDestinationList& list = snapshot->mDestinationRecords[destination];
            // If gathering fails, the destination stays in the snapshot with whatever records the
            // list then holds, and a drop is counted.
            try
            {
                GetMacroDestinationsForParam(destination, list);
            }
            catch (const CException&)
            {
                ++mSnapshotDrops;
            }
            captureRecords(list);
            capture(destination);
            uint8_t flags = 0;
            if (IsTwoState(destination))
                flags |= MacroEvaluationSnapshot::kTwoState;
            if (IsMappable(destination))
                flags |= MacroEvaluationSnapshot::kMappable;
            snapshot->mFlags[destination] = flags;
        }
    LockEngine();
    std::swap(mSnapshot, snapshot);
    UnlockEngine();
    // The old snapshot is freed here, outside the lock word.
}

// The exchange reads and clears in one step, so a count added by the engine side in between is
// kept for the next report.
void ParamMappingMgr::ReportEngineCounters()
{
    const uint64_t cycles = mEngineCycles.exchange(0);
    if (cycles != 0)
        PARAMS_LOG_AT("parameters", eLogError,
                      "Macro evaluation stopped " << cycles
                                                  << " walks at a parameter already visited");
    const uint64_t drops = mEngineDrops.exchange(0);
    if (drops != 0)
        PARAMS_LOG_AT("parameters", eLogError,
                      "Macro evaluation dropped " << drops << " values beyond list capacity");
    if (mSnapshotDrops != 0)
        PARAMS_LOG_AT("parameters", eLogError,
                      "Macro evaluation dropped " << mSnapshotDrops
                                                  << " destinations beyond capacity");
    mSnapshotDrops = 0;
}
} // namespace Talvesk::WrapperLib
