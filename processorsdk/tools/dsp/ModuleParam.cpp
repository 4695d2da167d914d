#include "processorsdk/tools/dsp/ModuleParam.h"

#include "basictools/math/mapping/PotardMappingUtils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
// Clamp to [0, 1]; a NaN becomes 0.
inline float ClampUnit(float inValue)
{
    return inValue > 0.0f ? (inValue < 1.0f ? inValue : 1.0f) : 0.0f;
}

// A shared part's name, curve and range, the floats by their bits, with its hash worked out
// once: the table compares and re-buckets by it without hashing the name again.
struct PartKey
{
    PartKey(std::string inName, std::array<uint32_t, 10> inWords)
        : name(std::move(inName)), words(inWords)
    {
        hash = std::hash<std::string>{}(name);
        // Two words a step, one multiply each: an engine builds thousands of keys.
        static_assert(std::tuple_size_v<decltype(words)> % 2 == 0);
        for (std::size_t i = 0; i < words.size(); i += 2)
            hash = (hash ^ (uint64_t{words[i]} << 32 | words[i + 1])) * 0x9e3779b97f4a7c15ull;
    }

    std::size_t hash = 0;
    std::string name;
    std::array<uint32_t, 10> words; // kind, min, max, shapes, invert, then the range
    bool operator==(const PartKey&) const = default;
};

struct PartKeyHash
{
    std::size_t operator()(const PartKey& inKey) const noexcept { return inKey.hash; }
};

// Parts are ModuleParam's own type; the table holds them untyped, for the life of the library.
using PartTable = std::unordered_map<PartKey, std::shared_ptr<const void>, PartKeyHash>;

// All constant-initialised (no guard to race on); the table is made under the mutex on first
// use. A record holds its shared part without counting: the table keeps every part. The mutex
// also guards the registry's writes: its next unused number and the numbers of freed private
// parts, handed out again first.
constinit std::mutex gPartsMutex;
constinit PartTable* gParts = nullptr;
constinit uint32_t gNextNumber = 1;
constinit std::vector<uint32_t>* gFreeNumbers = nullptr;
constinit std::atomic<uint32_t> gRegistryHolds{0};
} // namespace

ModuleParam::RegistryHold::RegistryHold() noexcept
{
    gRegistryHolds.fetch_add(1, std::memory_order_relaxed);
}

ModuleParam::RegistryHold::~RegistryHold()
{
    gRegistryHolds.fetch_sub(1, std::memory_order_release);
}

constinit std::atomic<ModuleParam::PartSlot*> ModuleParam::sChunks[kMaxChunks] = {};

// Frees the table and the registry when the library is unloaded (a host may load and unload it
// many times). A record built after this, while the process ends, only makes them again. The
// shared parts go with the table; a chunk that still holds a private part stays for the records
// holding it, which free it as before. Numbers are not handed out again.
struct ModuleParam::RegistryOwner
{
    constexpr RegistryOwner() = default;
    RegistryOwner(const RegistryOwner&) = delete;
    RegistryOwner& operator=(const RegistryOwner&) = delete;
    ~RegistryOwner()
    {
        // An engine still alive as the process ends keeps everything it reads.
        if (gRegistryHolds.load(std::memory_order_acquire) != 0)
            return;
        const std::lock_guard<std::mutex> lock(gPartsMutex);
        // Only the chunks numbers were handed out from: the rest of the table stays untouched.
        for (uint32_t c = 0; c < kMaxChunks && c <= ((gNextNumber - 1) >> kChunkBits); ++c)
        {
            std::atomic<PartSlot*>& chunk = sChunks[c];
            PartSlot* slots = chunk.load(std::memory_order_relaxed);
            if (slots == nullptr)
                continue;
            bool live = false;
            for (uint32_t i = 0; i < kChunkSize; ++i)
            {
                const Fixed* part = slots[i].load(std::memory_order_relaxed);
                if (part != nullptr && part->key)
                    slots[i].store(nullptr, std::memory_order_relaxed);
                else
                    live = live || part != nullptr;
            }
            if (!live)
            {
                chunk.store(nullptr, std::memory_order_relaxed);
                delete[] slots;
            }
        }
        delete gParts;
        gParts = nullptr;
        delete gFreeNumbers;
        gFreeNumbers = nullptr;
    }
};

namespace
{
constinit ModuleParam::RegistryOwner gRegistryOwner;
} // namespace

uint32_t ModuleParam::Register(const Fixed* inPart)
{
    uint32_t number = 0;
    if (gFreeNumbers != nullptr && !gFreeNumbers->empty())
    {
        number = gFreeNumbers->back();
        gFreeNumbers->pop_back();
    }
    else
    {
        number = gNextNumber++;
        if ((number >> kChunkBits) >= kMaxChunks)
            throw std::length_error("ModuleParam: too many parameter parts");
        std::atomic<PartSlot*>& chunk = sChunks[number >> kChunkBits];
        if (chunk.load(std::memory_order_relaxed) == nullptr)
            chunk.store(new PartSlot[kChunkSize]{}, std::memory_order_release);
    }
    const_cast<Fixed*>(inPart)->number = number;
    sChunks[number >> kChunkBits]
        .load(std::memory_order_relaxed)[number & (kChunkSize - 1)]
        .store(inPart, std::memory_order_release);
    return number;
}

uint32_t ModuleParam::SharedFixed(const CurveKey& inKey, const Range& inRange,
                                  std::string inName)
{
    PartKey key{std::move(inName),
                {static_cast<uint32_t>(inKey.kind), std::bit_cast<uint32_t>(inKey.min),
                 std::bit_cast<uint32_t>(inKey.max), std::bit_cast<uint32_t>(inKey.shapeA),
                 std::bit_cast<uint32_t>(inKey.shapeB), uint32_t{inKey.invert},
                 std::bit_cast<uint32_t>(inRange.valueCount), std::bit_cast<uint32_t>(inRange.step),
                 std::bit_cast<uint32_t>(inRange.min), std::bit_cast<uint32_t>(inRange.max)}};
    const std::lock_guard<std::mutex> lock(gPartsMutex);
    if (gParts == nullptr)
        gParts = new PartTable;
    const auto [entry, added] = gParts->try_emplace(std::move(key));
    if (!added)
        return static_cast<const Fixed*>(entry->second.get())->number;
    MappingTools::ValueMapping mapping;
    if (inKey.kind >= 0)
    {
        mapping = BuildMapping(inKey.kind, inKey.min, inKey.max, inKey.shapeA, inKey.shapeB);
        mapping.SetInverted(inKey.invert);
    }
    std::shared_ptr<const Fixed> part(
        new Fixed{std::move(mapping), entry->first.name, inKey, inRange, {1}, kNoPart, {}, {}});
    entry->second = part;
    return Register(part.get());
}

uint32_t ModuleParam::MakeFixed(MappingTools::ValueMapping inMapping, std::string inName,
                                const Range& inRange)
{
    std::unique_ptr<Fixed> part(new Fixed{std::move(inMapping), std::move(inName), std::nullopt,
                                          inRange, {1}, kNoPart, {}, {}});
    const std::lock_guard<std::mutex> lock(gPartsMutex);
    const uint32_t number = Register(part.get());
    part.release();
    return number;
}

void ModuleParam::Release(uint32_t inPart, bool inCounted)
{
    if (!inCounted)
        return;
    // No slot: the registry went with the library, as the process ends.
    const PartSlot* chunk = sChunks[inPart >> kChunkBits].load(std::memory_order_acquire);
    const Fixed* part =
        chunk != nullptr ? chunk[inPart & (kChunkSize - 1)].load(std::memory_order_acquire)
                         : nullptr;
    if (part == nullptr || part->users.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    {
        const std::lock_guard<std::mutex> lock(gPartsMutex);
        sChunks[inPart >> kChunkBits]
            .load(std::memory_order_relaxed)[inPart & (kChunkSize - 1)]
            .store(nullptr, std::memory_order_relaxed);
        if (gFreeNumbers == nullptr)
            gFreeNumbers = new std::vector<uint32_t>;
        gFreeNumbers->push_back(inPart);
    }
    delete part;
}

void ModuleParam::Adopt(uint32_t inPart, bool inCounted)
{
    const uint32_t old = mPart;
    const bool oldCounted = mCounted;
    mPart = inPart;
    mCounted = inCounted;
    Release(old, oldCounted);
}

ModuleParam& ModuleParam::operator=(const ModuleParam& inOther)
{
    if (this != &inOther)
    {
        Adopt(Acquire(inOther.mPart, inOther.mCounted), inOther.mCounted);
        mKind = inOther.mKind;
        mNormalized = inOther.mNormalized;
        mPlain = inOther.mPlain;
        mState = inOther.mState;
    }
    return *this;
}

ModuleParam::~ModuleParam()
{
    Release(mPart, mCounted);
}

namespace
{
// Fewer than one value makes no parameter: treated as a single value. For a negative step min is
// the last value and max the first.
template <typename Range> Range DiscreteRange(uint32_t inCount, float inFirst, float inStep)
{
    const uint32_t count = std::max<uint32_t>(inCount, 1u);
    const float last = inFirst + (static_cast<float>(count) - 1.0f) * inStep;
    Range range;
    range.valueCount = static_cast<float>(count);
    range.step = inStep;
    range.min = inStep >= 0.0f ? inFirst : last;
    range.max = inStep >= 0.0f ? last : inFirst;
    return range;
}
} // namespace

ModuleParam::ModuleParam(std::string inName) : mPart(SharedFixed({}, {}, std::move(inName))) {}

ModuleParam::ModuleParam(std::string inName, uint32_t inCount, float inFirst, float inStep)
    : mPart(SharedFixed({}, DiscreteRange<Range>(inCount, inFirst, inStep), std::move(inName))),
      mPlain(Part().range.min), mKind(eKindDiscrete)
{
}

ModuleParam::ModuleParam(std::string inName, int32_t inKind, float inMin, float inMax,
                         float inShapeA)
    : mPart(SharedFixed({inKind, inMin, inMax, inShapeA, 0.5f, false}, {2.0f, 1.0f, inMin, inMax},
                        std::move(inName))),
      mPlain(inMin), mKind(static_cast<int8_t>(inKind))
{
}

ModuleParam::ModuleParam(std::string inName, const MappingTools::ValueMapping& inMapping)
{
    TakeMapping(inMapping, std::move(inName));
}

void ModuleParam::TakeLike(const Range& inRange, std::string inName)
{
    const Fixed& part = Part();
    if (part.key)
        Adopt(SharedFixed(*part.key, inRange, std::move(inName)), false);
    else
        Adopt(MakeFixed(part.mapping, std::move(inName), inRange), true);
}

void ModuleParam::SetName(std::string inName)
{
    TakeLike(Part().range, std::move(inName));
}

MappingTools::ValueMapping ModuleParam::BuildMapping(int32_t inKind, float inMin, float inMax,
                                                     float inShapeA, float inShapeB)
{
    // A negative kind reaches the factory as a huge type and fails like any unknown kind.
    const auto type = static_cast<MappingTools::PotardMappingType>(inKind);
    MappingTools::PotardMappingVariant curve =
        MappingTools::PotardMappingUtils::CreateMapping(type, inShapeA, inShapeB);
    if (inKind == eKindIdentity)
        return MappingTools::ValueMapping(curve, 0.0f, 1.0f);
    return MappingTools::ValueMapping(curve, inMin, inMax);
}

namespace
{
// Floats by their bits, as the part table tells curves apart.
template <typename Key> bool SameCurve(const Key& inA, const Key& inB)
{
    const auto same = [](float inX, float inY)
    { return std::bit_cast<uint32_t>(inX) == std::bit_cast<uint32_t>(inY); };
    return inA.kind == inB.kind && same(inA.min, inB.min) && same(inA.max, inB.max) &&
           same(inA.shapeA, inB.shapeA) && same(inA.shapeB, inB.shapeB) &&
           inA.invert == inB.invert;
}
} // namespace

uint32_t ModuleParam::ConfiguredPart(const CurveKey& inKey) const
{
    const Fixed& part = Part();
    // Only a shared part lives as long as the part it names; a private one is asked afresh.
    if (part.key)
        if (const ConfigureMemo* memo = part.configured.memo.load(std::memory_order_acquire);
            memo != nullptr && SameCurve(memo->key, inKey))
            return memo->result;
    const Range& old = part.range;
    const uint32_t result =
        SharedFixed(inKey, {old.valueCount, old.step, inKey.min, inKey.max}, part.name);
    if (part.key)
    {
        auto* memo = new ConfigureMemo{inKey, result};
        const ConfigureMemo* none = nullptr;
        if (!part.configured.memo.compare_exchange_strong(none, memo, std::memory_order_acq_rel))
            delete memo; // another record's Configure came first: its memo stays
    }
    return result;
}

void ModuleParam::Configure(int32_t inKind, float inMin, float inMax, float inShapeA,
                            float inShapeB, bool inInvert)
{
    Adopt(ConfiguredPart({inKind, inMin, inMax, inShapeA, inShapeB, inInvert}), false);
    mKind = static_cast<int8_t>(inKind);
    mPlain = inMin;
    mNormalized = 0.0f;
    mState = eStateValid;
}

uint32_t ModuleParam::DiscretePart(const Range& inRange) const
{
    const Fixed& part = Part();
    if (!part.key)
        return kNoPart;
    const auto same = [](float inX, float inY)
    { return std::bit_cast<uint32_t>(inX) == std::bit_cast<uint32_t>(inY); };
    if (const DiscreteMemo* memo = part.discreted.memo.load(std::memory_order_acquire);
        memo != nullptr && same(memo->range.valueCount, inRange.valueCount) &&
        same(memo->range.step, inRange.step) && same(memo->range.min, inRange.min) &&
        same(memo->range.max, inRange.max))
        return memo->result;
    const uint32_t result = SharedFixed(*part.key, inRange, part.name);
    auto* memo = new DiscreteMemo{inRange, result};
    const DiscreteMemo* none = nullptr;
    if (!part.discreted.memo.compare_exchange_strong(none, memo, std::memory_order_acq_rel))
        delete memo; // another record's DefineDiscrete came first: its memo stays
    return result;
}

void ModuleParam::DefineDiscrete(uint32_t inCount, float inFirst, float inStep)
{
    const Range range = DiscreteRange<Range>(inCount, inFirst, inStep);
    if (const uint32_t shared = DiscretePart(range); shared != kNoPart)
        Adopt(shared, false);
    else
        TakeLike(range, Part().name);
    mKind = eKindDiscrete;
    mPlain = Part().range.min;
    mNormalized = 0.0f;
    mState = eStateValid;
}

void ModuleParam::SetMapping(const MappingTools::ValueMapping& inMapping)
{
    TakeMapping(inMapping, Part().name);
}

void ModuleParam::TakeMapping(const MappingTools::ValueMapping& inMapping, std::string inName)
{
    MappingTools::ValueMapping mapping = inMapping;
    mapping.SetInverted(false);
    Range range;
    if (mPart != kNoPart)
        range = Part().range; // value count and step stay
    range.min = mapping.GetMin();
    range.max = mapping.GetMax();
    Adopt(MakeFixed(std::move(mapping), std::move(inName), range), true);
    mKind = eKindCustom;
    mPlain = range.min;
    mNormalized = 0.0f;
    mState = eStateValid;
}

float ModuleParam::DiscreteToPlain(float inNormalized) const
{
    const Range& range = Part().range;
    float base = range.min;
    float sign = 1.0f;
    if (range.step < 0.0f)
    {
        base = range.max;
        sign = -1.0f;
    }
    // A NaN selects the first value; only products inside the 32-bit range are rounded (the
    // conversion of anything else is undefined); the result never leaves [min, max].
    float index = std::isnan(inNormalized) ? 0.0f : inNormalized * range.valueCount;
    if (index > -2147483648.0f && index < 2147483648.0f)
        index = static_cast<float>(static_cast<int32_t>(std::floor(index)));
    const float span = range.max - range.min;
    const float offset = std::clamp(index * std::fabs(range.step), 0.0f, span > 0.0f ? span : 0.0f);
    return base + sign * offset;
}

float ModuleParam::NormalizedToPlain(float inNormalized) const
{
    switch (mKind)
    {
    case eKindIdentity:
        return inNormalized;
    case eKindDiscrete:
        return DiscreteToPlain(inNormalized);
    default:
        return Part().mapping.ToValue(inNormalized);
    }
}

float ModuleParam::PlainToNormalized(float inPlain) const
{
    switch (mKind)
    {
    case eKindIdentity:
        return inPlain;
    case eKindDiscrete:
    {
        const Range& range = Part().range;
        const float span = range.max - range.min;
        if (span == 0.0f)
            return 0.0f; // a single value
        return range.step >= 0.0f ? (inPlain - range.min) / span : (range.max - inPlain) / span;
    }
    default:
        return Part().mapping.ToNormalized(inPlain);
    }
}

void ModuleParam::NormalizedToPlainBlock(const float* inNormalized, float* outPlain,
                                         uint32_t inCount) const
{
    if (mKind == eKindIdentity)
    {
        if (inNormalized != outPlain)
            std::memmove(outPlain, inNormalized, sizeof(float) * inCount);
        return;
    }
    if (mKind == eKindDiscrete)
    {
        for (uint32_t i = 0; i < inCount; ++i)
            outPlain[i] = DiscreteToPlain(inNormalized[i]);
        return;
    }
    const MappingTools::ValueMapping& mapping = Part().mapping;
    const bool inverted = mapping.IsInverted();
    for (uint32_t i = 0; i < inCount; ++i)
        outPlain[i] = ClampUnit(inverted ? 1.0f - inNormalized[i] : inNormalized[i]);
    mapping.GetCurve().MapBlock(outPlain, inCount);
    if (!mapping.HasOwnRange())
    {
        const float lo = mapping.GetMin();
        const float span = mapping.GetMax() - lo;
        for (uint32_t i = 0; i < inCount; ++i)
            outPlain[i] = lo + outPlain[i] * span;
    }
}

void ModuleParam::RefreshPlain()
{
    mPlain = NormalizedToPlain(mNormalized);
    mState = eStateValid;
}

void ModuleParam::RefreshNormalized()
{
    mNormalized = PlainToNormalized(mPlain);
    mState = eStateValid;
}

float ModuleParam::GetModulatedValue(float inOffset)
{
    return NormalizedToPlain(ClampUnit(GetNormalized() + inOffset));
}

float ModuleParam::GetModulatedNormalized(const ModuleProcessContext& inContext, uint32_t inChannel)
{
    const float normalized = GetNormalized();
    if (!IsModulationConnected(inContext, inChannel))
        return normalized;
    return ClampUnit(normalized + inContext.inputs[inChannel][0]);
}

void ModuleParam::GetModulatedBlock(const ModuleProcessContext& inContext, uint32_t inChannel,
                                    float* outPlain)
{
    const uint32_t frames = inContext.numFrames;
    if (IsModulationConnected(inContext, inChannel))
    {
        const float normalized = GetNormalized();
        const float* modulation = inContext.inputs[inChannel];
        for (uint32_t i = 0; i < frames; ++i)
            outPlain[i] = ClampUnit(modulation[i] + normalized);
        NormalizedToPlainBlock(outPlain, outPlain, frames);
        return;
    }
    std::fill(outPlain, outPlain + frames, GetPlainValue());
}

} // namespace Talvesk::dsp
