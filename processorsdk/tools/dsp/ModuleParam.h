#pragma once
// One engine parameter: a normalised value (0..1) and a plain value converted into each other
// lazily through a value mapping, so a parameter set many times between blocks evaluates its
// curve once, when the module reads it. Kinds: 0 identity, 1..16 a curve built into the mapping,
// 18 discrete (count values from a first value by a step), 19 a ready-made mapping (often
// referring to a table curve owned elsewhere).
//
// The mapping, the name and the range (value count, step, min, max) are shared, read-only: by
// the copies of a record (a polyphonic module's voices copy one voice's records) and by every
// record of the process built with the same name, curve and range (the next engine's). A record
// that changes any of them takes another part. An engine holds thousands of records, so a record
// keeps only its values, its kind, its state and the 32-bit number of its part in the process's
// part registry (16 bytes): shared parts stay with the process's part table until the library is
// unloaded, and only a part built from a mapping given from outside (private to the record and
// its copies) is counted; its number is handed out again once its last record is gone.
#include "basictools/math/mapping/ValueMapping.h"
#include "processorsdk/tools/dsp/ModuleProcessContext.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace Talvesk::dsp
{
class ModuleParam
{
public:
    enum EKind : int32_t
    {
        eKindIdentity = 0,
        eKindLinear = 1,
        eKindLastCurve = 16,
        eKindDiscrete = 18,
        eKindCustom = 19,
    };
    enum EState : int32_t
    {
        eStateValid = 0,
        eStatePlainStale = 1,
        eStateNormalizedStale = 2,
    };

    // Identity over 0..1, value 0.
    explicit ModuleParam(std::string inName = {});
    // Discrete: inCount values from inFirst by inStep; value inFirst.
    ModuleParam(std::string inName, uint32_t inCount, float inFirst, float inStep);
    // Curve of kind inKind (0..16) over [inMin, inMax] with shapes inShapeA and 0.5; value inMin.
    // A kind above 16 throws from the curve factory (construction only).
    ModuleParam(std::string inName, int32_t inKind, float inMin, float inMax, float inShapeA);
    // Kind 19 with a copy of inMapping; range from the mapping; value at its minimum.
    ModuleParam(std::string inName, const MappingTools::ValueMapping& inMapping);
    ModuleParam(const ModuleParam& inOther);
    ModuleParam& operator=(const ModuleParam& inOther);
    ~ModuleParam();
    // A moved-from record keeps its mapping and name: sharing them costs a count, no copy.
    ModuleParam(ModuleParam&& ioOther) noexcept : ModuleParam(std::as_const(ioOther)) {}
    ModuleParam& operator=(ModuleParam&& ioOther) noexcept
    {
        return *this = std::as_const(ioOther);
    }

    // New kind (0..16), range and curve; value back at the minimum. Value count and step stay.
    // Not while processing: a kind above 16 throws.
    void Configure(int32_t inKind, float inMin, float inMax, float inShapeA, float inShapeB,
                   bool inInvert);
    // Becomes discrete (kind 18); for a negative step min is the last value and max the first.
    // Not while processing: the record takes another part.
    void DefineDiscrete(uint32_t inCount, float inFirst, float inStep);
    // Becomes kind 19 with a copy of inMapping (range from the mapping, value at its minimum).
    void SetMapping(const MappingTools::ValueMapping& inMapping);

    float NormalizedToPlain(float inNormalized) const;
    float PlainToNormalized(float inPlain) const;
    // inCount values; in place allowed.
    void NormalizedToPlainBlock(const float* inNormalized, float* outPlain, uint32_t inCount) const;

    // The plain value, derived (and stored) when it is stale. Inline: the engine reads many
    // parameters every block, nearly always valid ones.
    float GetPlainValue()
    {
        if (mState == eStatePlainStale)
            RefreshPlain();
        return mPlain;
    }
    // The normalised value, derived (and stored) when it is stale.
    float GetNormalized()
    {
        if (mState == eStateNormalizedStale)
            RefreshNormalized();
        return mNormalized;
    }
    // Plain value of the normalised value moved by inOffset (clamped to 0..1).
    float GetModulatedValue(float inOffset);
    // Normalised value plus the first sample of input inChannel when that input is connected.
    float GetModulatedNormalized(const ModuleProcessContext& inContext, uint32_t inChannel);
    // Plain values for the block: per sample modulated by input inChannel when it is connected,
    // otherwise the constant plain value. outPlain holds the context's frame count.
    void GetModulatedBlock(const ModuleProcessContext& inContext, uint32_t inChannel,
                           float* outPlain);

    // The change test of the setters: whether inNormalized differs from the current normalised
    // value (derived for the comparison only); a NaN on either side is no difference.
    // Inline: every voice of a polyphonic module runs it on each write.
    bool DiffersFromNormalized(float inNormalized) const
    {
        const float current =
            mState != eStateNormalizedStale ? mNormalized : PlainToNormalized(mPlain);
        if (std::isnan(inNormalized) || std::isnan(current))
            return false;
        return inNormalized != current;
    }
    // The same for plain values; a stale plain value is refreshed (and stored) first.
    bool DiffersFromPlain(float inPlain)
    {
        const float current = GetPlainValue();
        if (std::isnan(inPlain) || std::isnan(current))
            return false;
        return inPlain != current;
    }
    // Store one value and mark the other stale.
    void SetNormalized(float inNormalized)
    {
        mNormalized = inNormalized;
        mState = eStatePlainStale;
    }
    void SetPlain(float inPlain)
    {
        mPlain = inPlain;
        mState = eStateNormalizedStale;
    }

    const std::string& GetName() const { return Part().name; }
    // Not while processing: the record takes another part.
    void SetName(std::string inName);
    int32_t GetKind() const { return mKind; }
    float GetValueCount() const { return Part().range.valueCount; }
    float GetStep() const { return Part().range.step; }
    float GetMin() const { return Part().range.min; }
    float GetMax() const { return Part().range.max; }
    int32_t GetState() const { return mState; }
    // The plain value is inPlain bit for bit and was the one set last: SetPlain(inPlain) would
    // change nothing.
    bool HoldsPlain(float inPlain) const
    {
        return mState == eStateNormalizedStale &&
               std::bit_cast<uint32_t>(mPlain) == std::bit_cast<uint32_t>(inPlain);
    }
    // Both records hold one fixed part (name, range and curve): a reshaping gives both the same.
    bool SharesPartWith(const ModuleParam& inOther) const { return mPart == inOther.mPart; }
    // The library's own: frees the part registry when the library is unloaded.
    struct RegistryOwner;
    // Held by each engine for its whole life: while any is held, the registry is not freed with
    // the library's statics. A host that exits while its audio thread still renders ends the
    // process under a live engine, whose records read their shared parts to the last block.
    class RegistryHold
    {
    public:
        RegistryHold() noexcept;
        ~RegistryHold();
        RegistryHold(const RegistryHold&) = delete;
        RegistryHold& operator=(const RegistryHold&) = delete;
    };

    // Stored values as they are, stale or not.
    float GetStoredNormalized() const { return mNormalized; }
    float GetStoredPlain() const { return mPlain; }
    const MappingTools::ValueMapping& GetMapping() const { return Part().mapping; }

private:
    // What a shared part's mapping was built from; a kind below 0 is the default mapping.
    struct CurveKey
    {
        int32_t kind = -1;
        float min = 0.0f;
        float max = 1.0f;
        float shapeA = 1.0f;
        float shapeB = 0.5f;
        bool invert = false;
    };
    struct Range
    {
        float valueCount = 2.0f;
        float step = 1.0f;
        float min = 0.0f;
        float max = 1.0f;
    };
    struct Fixed;
    // What Configure made of a shared part once: the curve asked for and the part it gave.
    struct ConfigureMemo
    {
        CurveKey key;
        uint32_t result;
    };
    // What DefineDiscrete made of a shared part once: the range asked for and the part it gave.
    struct DiscreteMemo
    {
        Range range;
        uint32_t result;
    };
    // Set once, by the first reshaping of its kind of the part, and freed with it.
    template <typename Memo> struct MemoSlotOf
    {
        std::atomic<const Memo*> memo{nullptr};
        MemoSlotOf() = default;
        MemoSlotOf(const MemoSlotOf&) = delete;
        MemoSlotOf& operator=(const MemoSlotOf&) = delete;
        ~MemoSlotOf() { delete memo.load(std::memory_order_relaxed); }
    };
    using MemoSlot = MemoSlotOf<ConfigureMemo>;
    struct Fixed
    {
        MappingTools::ValueMapping mapping;
        std::string name;
        std::optional<CurveKey> key; // none: a mapping given from outside, not shared by others
        Range range;
        mutable std::atomic<uint32_t> users{1}; // records holding a private part (no key)
        uint32_t number = kNoPart;              // its number in the registry
        // Every engine reshapes the same records of its tables the same way: the next record of
        // this part given that curve takes the remembered part without the table's lookup.
        mutable MemoSlot configured;
        // The same for DefineDiscrete (effects and modules make the same records discrete).
        mutable MemoSlotOf<DiscreteMemo> discreted;
    };
    // The registry: part numbers in chunks of kChunkSize slots, a chunk made when its first
    // number is handed out and never moved, so a record finds its part with two loads and no
    // lock. Number 0 is no part.
    static constexpr uint32_t kNoPart = 0;
    static constexpr uint32_t kChunkBits = 10;
    static constexpr uint32_t kChunkSize = 1u << kChunkBits;
    static constexpr uint32_t kMaxChunks = 1u << 14;
    using PartSlot = std::atomic<const Fixed*>;
    static std::atomic<PartSlot*> sChunks[kMaxChunks];
    static const Fixed* PartAt(uint32_t inNumber)
    {
        const PartSlot* chunk = sChunks[inNumber >> kChunkBits].load(std::memory_order_acquire);
        return chunk[inNumber & (kChunkSize - 1)].load(std::memory_order_acquire);
    }
    const Fixed& Part() const { return *PartAt(mPart); }
    // Gives inPart a number (the registry's lock held by the caller).
    static uint32_t Register(const Fixed* inPart);

    // The part Configure(inKey) gives this record: SharedFixed for its name, value count and
    // step with inKey's curve and range. Thread-safe.
    uint32_t ConfiguredPart(const CurveKey& inKey) const;
    // The part DefineDiscrete(inRange) gives this record; thread-safe. Nothing (kNoPart) for a
    // private part, which takes a part of its own.
    uint32_t DiscretePart(const Range& inRange) const;
    // The process's one part for this name, curve and range (built on first use). Thread-safe.
    static uint32_t SharedFixed(const CurveKey& inKey, const Range& inRange, std::string inName);
    // A private part, counted: the caller holds its one use.
    static uint32_t MakeFixed(MappingTools::ValueMapping inMapping, std::string inName,
                              const Range& inRange);
    // A counted (private) part's use taken and given back; nothing for a shared part.
    static uint32_t Acquire(uint32_t inPart, bool inCounted);
    static void Release(uint32_t inPart, bool inCounted);
    // Holds inPart (already counted for this record when inCounted) instead of the current part.
    void Adopt(uint32_t inPart, bool inCounted);
    // A part like the current one with another name or range.
    void TakeLike(const Range& inRange, std::string inName);
    void TakeMapping(const MappingTools::ValueMapping& inMapping, std::string inName);

    void RefreshPlain();
    void RefreshNormalized();

    static MappingTools::ValueMapping BuildMapping(int32_t inKind, float inMin, float inMax,
                                                   float inShapeA, float inShapeB);
    float DiscreteToPlain(float inNormalized) const;

    uint32_t mPart = kNoPart;
    float mNormalized = 0.0f;
    float mPlain = 0.0f;
    // Bytes of their own: the state is written on the engine's thread while others read the
    // record's name through its part.
    int8_t mKind = eKindIdentity;
    int8_t mState = eStateValid;
    // The part is private and counted: copies and drops of shared ones never look it up.
    bool mCounted = false;
};
static_assert(sizeof(ModuleParam) <= 16, "an engine holds thousands of records");

// Inline: an engine copies thousands of records from its kept tables and from its first voice.
inline uint32_t ModuleParam::Acquire(uint32_t inPart, bool inCounted)
{
    if (inCounted)
        PartAt(inPart)->users.fetch_add(1, std::memory_order_relaxed);
    return inPart;
}

inline ModuleParam::ModuleParam(const ModuleParam& inOther)
    : mPart(Acquire(inOther.mPart, inOther.mCounted)), mNormalized(inOther.mNormalized),
      mPlain(inOther.mPlain), mKind(inOther.mKind), mState(inOther.mState),
      mCounted(inOther.mCounted)
{
}
} // namespace Talvesk::dsp
