#pragma once
// The macro mapping slots that drive one destination parameter, in a fixed-capacity list: the
// engine-side evaluation copies and walks these lists without allocating.
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "wrapperlib/src/Macros/EnvelopeControlIds.h"

namespace Talvesk::WrapperLib
{
struct MacroDestination
{
    int32_t mMacroParamId = -1;
    // -1: the macro's current value is used.
    float mMacroValueOverride = -1.f;
    int32_t mBaseValueParamId = -1;
    int32_t mTotalValueParamId = -1;
    int32_t mMinValueParamId = -1;
    int32_t mMaxValueParamId = -1;
    int32_t mAmountParamId = -1;
    EnvelopeControlIds mEnvelope;
};

class MacroDestinationList
{
public:
    static constexpr size_t kCapacity = 36;

    MacroDestinationList() noexcept {}
    // Only the stored entries are copied: the whole capacity is about 11 KB.
    MacroDestinationList(const MacroDestinationList& inOther) noexcept { CopyFrom(inOther); }
    MacroDestinationList& operator=(const MacroDestinationList& inOther) noexcept
    {
        if (this != &inOther)
            CopyFrom(inOther);
        return *this;
    }

    // Throws CException "MacroDestinationList capacity of 36 exceeded" when full.
    void PushBack(const MacroDestination& inDestination);
    // False (nothing stored) when full; for callers that must not throw.
    bool TryPushBack(const MacroDestination& inDestination) noexcept;
    void Clear() noexcept { mSize = 0; }

    size_t Size() const noexcept { return mSize; }
    bool Empty() const noexcept { return mSize == 0; }
    // inIndex < Size(): the room past the stored entries holds no entries.
    MacroDestination& operator[](size_t inIndex) noexcept { return mItems[inIndex].mValue; }
    const MacroDestination& operator[](size_t inIndex) const noexcept
    {
        return mItems[inIndex].mValue;
    }
    const MacroDestination* begin() const noexcept { return &mItems[0].mValue; }
    const MacroDestination* end() const noexcept { return begin() + mSize; }
    MacroDestination* begin() noexcept { return &mItems[0].mValue; }
    MacroDestination* end() noexcept { return begin() + mSize; }

private:
    // Room for an entry, left unwritten until one is stored: a list is made for most look-ups
    // of a parameter's drivers, and filling the whole capacity cost more than the look-up.
    union Room
    {
        Room() noexcept {}
        MacroDestination mValue;
    };
    static_assert(std::is_trivially_copyable_v<MacroDestination> &&
                  std::is_trivially_destructible_v<MacroDestination>);

    void CopyFrom(const MacroDestinationList& inOther) noexcept
    {
        for (size_t i = 0; i < inOther.mSize; ++i)
            new (&mItems[i].mValue) MacroDestination(inOther.mItems[i].mValue);
        mSize = inOther.mSize;
    }

    std::array<Room, kCapacity> mItems;
    size_t mSize = 0;
};
} // namespace Talvesk::WrapperLib
