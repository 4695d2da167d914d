#pragma once
// A listener's registrations: parameter identifier to the notifier holding it, in one array with
// open addressing (linear probing, entries shifted back on removal). A controller registers
// hundreds at start-up; one allocation for all is much cheaper than a heap node each. An entry
// with no notifier is free, so a registration always names one. Order of a walk is unspecified.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace Talvesk::WrapperLib
{
template <class Value> class RegistrationTable
{
public:
    struct Entry
    {
        uint32_t mId = 0;
        Value* mValue = nullptr; // null: free
    };

    RegistrationTable() = default;
    RegistrationTable(RegistrationTable&& ioOther) noexcept { Swap(ioOther); }
    RegistrationTable& operator=(RegistrationTable&& ioOther) noexcept
    {
        RegistrationTable gone(std::move(ioOther));
        Swap(gone);
        return *this;
    }
    RegistrationTable(const RegistrationTable&) = delete;
    RegistrationTable& operator=(const RegistrationTable&) = delete;

    size_t Size() const { return mSize; }
    bool Empty() const { return mSize == 0; }

    // Room for inCount entries in all without growing again.
    void Reserve(size_t inCount)
    {
        if (inCount > MaxFill(mCapacity))
            Rehash(CapacityFor(inCount));
    }
    // False (and nothing changed) when inId is already there. inValue must not be null.
    bool Insert(uint32_t inId, Value* inValue)
    {
        if (mSize + 1 > MaxFill(mCapacity))
            Rehash(CapacityFor(mSize + 1));
        size_t at = Home(inId);
        for (; mEntries[at].mValue != nullptr; at = (at + 1) & (mCapacity - 1))
            if (mEntries[at].mId == inId)
                return false;
        mEntries[at] = Entry{inId, inValue};
        ++mSize;
        return true;
    }
    Value* Find(uint32_t inId) const
    {
        const Entry* entry = Locate(inId);
        return entry ? entry->mValue : nullptr;
    }
    // Removes inId when its notifier is inValue (any notifier for null); true when removed.
    bool Erase(uint32_t inId, const Value* inValue = nullptr)
    {
        Entry* entry = const_cast<Entry*>(Locate(inId));
        if (entry == nullptr || (inValue != nullptr && entry->mValue != inValue))
            return false;
        RemoveAt(static_cast<size_t>(entry - mEntries.get()));
        return true;
    }
    // Removes every entry whose notifier is inValue.
    void EraseValue(const Value* inValue)
    {
        RegistrationTable kept;
        kept.Reserve(mSize);
        ForEach(
            [&](uint32_t inId, Value* inOwn)
            {
                if (inOwn != inValue)
                    kept.Insert(inId, inOwn);
            });
        Swap(kept);
    }
    template <class Visit> void ForEach(Visit&& inVisit) const
    {
        for (size_t i = 0; i < mCapacity; ++i)
            if (mEntries[i].mValue != nullptr)
                inVisit(mEntries[i].mId, mEntries[i].mValue);
    }

private:
    static constexpr size_t kSmallest = 8;
    // At most three quarters full, which keeps the runs short.
    static size_t MaxFill(size_t inCapacity) { return inCapacity / 4 * 3; }
    static size_t CapacityFor(size_t inCount)
    {
        size_t capacity = kSmallest;
        while (MaxFill(capacity) < inCount)
            capacity *= 2;
        return capacity;
    }
    size_t Home(uint32_t inId) const
    {
        // Fibonacci hashing spreads runs of neighbouring identifiers.
        return static_cast<size_t>((inId * UINT64_C(0x9E3779B97F4A7C15)) >> 32) & (mCapacity - 1);
    }
    const Entry* Locate(uint32_t inId) const
    {
        if (mSize == 0)
            return nullptr;
        for (size_t at = Home(inId); mEntries[at].mValue != nullptr;
             at = (at + 1) & (mCapacity - 1))
            if (mEntries[at].mId == inId)
                return &mEntries[at];
        return nullptr;
    }
    // Frees the entry at inHole and moves back each later entry of the run that may sit there.
    void RemoveAt(size_t inHole)
    {
        const size_t mask = mCapacity - 1;
        size_t hole = inHole;
        for (size_t next = (hole + 1) & mask; mEntries[next].mValue != nullptr;
             next = (next + 1) & mask)
        {
            // The entry stays when its home lies cyclically in (hole, next].
            const size_t home = Home(mEntries[next].mId);
            const bool stays =
                hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
            if (stays)
                continue;
            mEntries[hole] = mEntries[next];
            hole = next;
        }
        mEntries[hole] = Entry{};
        --mSize;
    }
    void Rehash(size_t inCapacity)
    {
        std::unique_ptr<Entry[]> old = std::move(mEntries);
        const size_t oldCapacity = mCapacity;
        mEntries = std::make_unique<Entry[]>(inCapacity);
        mCapacity = inCapacity;
        mSize = 0;
        for (size_t i = 0; i < oldCapacity; ++i)
            if (old[i].mValue != nullptr)
            {
                size_t at = Home(old[i].mId);
                while (mEntries[at].mValue != nullptr)
                    at = (at + 1) & (mCapacity - 1);
                mEntries[at] = old[i];
                ++mSize;
            }
    }
    void Swap(RegistrationTable& ioOther) noexcept
    {
        std::swap(mEntries, ioOther.mEntries);
        std::swap(mCapacity, ioOther.mCapacity);
        std::swap(mSize, ioOther.mSize);
    }

    std::unique_ptr<Entry[]> mEntries;
    size_t mCapacity = 0; // a power of two, or 0
    size_t mSize = 0;
};
} // namespace Talvesk::WrapperLib
