#pragma once
// Fixed-capacity index lists of the voice manager and the expression manager. They live inside
// the engine object, so the note path never allocates: a full list simply takes no new entry.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace Talvesk::engine
{
template <typename T, uint32_t Capacity> class FixedIndexList
{
public:
    static constexpr uint32_t kCapacity = Capacity;

    uint32_t size() const { return mCount; }
    bool empty() const { return mCount == 0; }
    bool full() const { return mCount >= Capacity; }
    const T* begin() const { return mItems.data(); }
    const T* end() const { return mItems.data() + mCount; }
    const T& operator[](uint32_t inIndex) const { return mItems[inIndex]; }
    operator std::span<const T>() const { return {mItems.data(), mCount}; }
    std::span<const T> View() const { return {mItems.data(), mCount}; }

    void Clear() { mCount = 0; }
    bool Contains(T inValue) const { return std::find(begin(), end(), inValue) != end(); }

    // False when the list is full.
    bool PushBack(T inValue)
    {
        if (full())
            return false;
        mItems[mCount++] = inValue;
        return true;
    }
    bool PushBackUnique(T inValue) { return Contains(inValue) || PushBack(inValue); }

    // Keeps ascending order; an entry already present is not added twice.
    bool InsertSorted(T inValue)
    {
        T* first = mItems.data();
        T* last = first + mCount;
        T* at = std::lower_bound(first, last, inValue);
        if (at != last && *at == inValue)
            return true;
        if (full())
            return false;
        std::move_backward(at, last, last + 1);
        *at = inValue;
        ++mCount;
        return true;
    }

    // Removes the entry at inIndex; later entries move up by one.
    void EraseAt(uint32_t inIndex)
    {
        if (inIndex >= mCount)
            return;
        std::move(mItems.begin() + inIndex + 1, mItems.begin() + mCount, mItems.begin() + inIndex);
        --mCount;
    }
    // Removes the first entry equal to inValue; answers whether there was one.
    bool Remove(T inValue)
    {
        const T* at = std::find(begin(), end(), inValue);
        if (at == end())
            return false;
        EraseAt(static_cast<uint32_t>(at - begin()));
        return true;
    }

private:
    std::array<T, Capacity> mItems{};
    uint32_t mCount = 0;
};

using VoiceList = FixedIndexList<uint32_t, 16>;
} // namespace Talvesk::engine
