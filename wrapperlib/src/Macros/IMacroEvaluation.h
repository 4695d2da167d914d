#pragma once
// The engine-side face of the mapping manager, called by the process data manager on its own
// thread while it prepares parameter packets. Nothing here allocates, locks a mutex, logs or
// throws: the manager publishes an immutable snapshot of its mapping records from the message
// thread and hands it (and its base values) over under a compare-and-exchange lock word that
// the message thread holds only while it swaps a pointer or resizes the base-value list.
// Overflows of the caller's fixed-capacity lists are dropped and counted in the lists.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Talvesk::WrapperLib
{
struct MacroBaseValue
{
    int32_t mParamId = -1;
    float mValue = 0.f;
};

// A fixed-capacity list of {id, value}, owned by the process data manager.
template <size_t Capacity> class MacroValueList
{
public:
    static constexpr size_t kCapacity = Capacity;

    // False (and counted) when full.
    bool PushBack(int32_t inId, float inValue) noexcept
    {
        if (mSize >= Capacity)
        {
            ++mDropped;
            return false;
        }
        mItems[mSize++].mValue = MacroBaseValue{inId, inValue};
        return true;
    }
    // The stored entry of inId, or null.
    MacroBaseValue* Find(int32_t inId) noexcept
    {
        for (size_t i = 0; i < mSize; ++i)
            if (mItems[i].mValue.mParamId == inId)
                return &mItems[i].mValue;
        return nullptr;
    }
    void Clear() noexcept { mSize = 0; }
    size_t Size() const noexcept { return mSize; }
    const MacroBaseValue& operator[](size_t inIndex) const noexcept
    {
        return mItems[inIndex].mValue;
    }
    // Entries refused because the list was full, since construction.
    uint64_t GetDroppedCount() const noexcept { return mDropped; }

private:
    // Only the first mSize items are ever read, so an item is left unwritten until pushed:
    // the lists are large and an instance that never maps a macro never touches them.
    union Slot
    {
        Slot() noexcept {}
        MacroBaseValue mValue;
    };
    std::array<Slot, Capacity> mItems;
    size_t mSize = 0;
    uint64_t mDropped = 0;
};

using MacroBaseValueCopy = MacroValueList<2048>;
using MacroOutputList = MacroValueList<1024>;

// The per-slot arrays of current parameter values the engine side reads: internal identifiers
// (bit 31) index the internal array, others the host array, by identifier modulo 1000000.
struct MacroEngineValues
{
    std::array<const float*, 3> mHost{};
    std::array<size_t, 3> mHostCount{};
    std::array<const float*, 3> mInternal{};
    std::array<size_t, 3> mInternalCount{};
    // The same as values shared with the message thread (the process data manager's caches);
    // a slot's shared array is read in place of its plain one.
    std::array<const std::atomic<float>*, 3> mSharedHost{};
    std::array<const std::atomic<float>*, 3> mSharedInternal{};

    // False for an identifier outside the arrays.
    bool Get(int32_t inParamId, float& outValue) const noexcept;
};

// Everything one evaluation reads and writes besides the manager's snapshot.
struct MacroEngineData
{
    // Null: the values the snapshot captured are used.
    const MacroEngineValues* mValues = nullptr;
    MacroBaseValueCopy* mBaseValues = nullptr;
    MacroOutputList* mOutput = nullptr;
    // Walks that met an identifier already visited, and entries dropped for capacity.
    uint64_t mCyclesStopped = 0;
    uint64_t mCapacityDrops = 0;
};

class IMacroEvaluation
{
public:
    virtual ~IMacroEvaluation() = default;

    // Appends the current base values (drops, counted, what outList has no room for).
    virtual void CopyBaseValues(MacroBaseValueCopy& outList) noexcept = 0;
    // Fills ioData's output with the totals of every destination of inMacroId.
    virtual void ApplyMacroToDestinations(int32_t inMacroId, float inValue,
                                          MacroEngineData& ioData) noexcept = 0;
    virtual void ApplyMacroToDestination(int32_t inMacroId, float inValue, MacroEngineData& ioData,
                                         int32_t inDestinationId) noexcept = 0;
    // Reads and clears the changed-mapping flag.
    virtual bool ConsumeMappingChanged() noexcept = 0;
    // The parameter that a source of one mapping (a control) drives now; false for a parameter
    // that is no such source or whose mapping is empty.
    virtual bool GetDrivenParam(int32_t inParamId, int32_t& outTarget) noexcept = 0;
    // What the macros mapping inTargetId add to its base, their values read from inValues
    // (null: the values the snapshot captured); 0 for a target no macro maps.
    virtual float SumContributions(int32_t inTargetId,
                                   const MacroEngineValues* inValues) noexcept = 0;
};
} // namespace Talvesk::WrapperLib
