#pragma once
// The macro mapping slots that drive one destination parameter, in a fixed-capacity list: the
// engine-side evaluation copies and walks these lists without allocating.
#include <array>
#include <cstddef>
#include <cstdint>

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

    // Throws CException "MacroDestinationList capacity of 36 exceeded" when full.
    void PushBack(const MacroDestination& inDestination);
    // False (nothing stored) when full; for callers that must not throw.
    bool TryPushBack(const MacroDestination& inDestination) noexcept;
    void Clear() noexcept { mSize = 0; }

    size_t Size() const noexcept { return mSize; }
    bool Empty() const noexcept { return mSize == 0; }
    MacroDestination& operator[](size_t inIndex) noexcept { return mItems[inIndex]; }
    const MacroDestination& operator[](size_t inIndex) const noexcept { return mItems[inIndex]; }
    const MacroDestination* begin() const noexcept { return mItems.data(); }
    const MacroDestination* end() const noexcept { return mItems.data() + mSize; }
    MacroDestination* begin() noexcept { return mItems.data(); }
    MacroDestination* end() noexcept { return mItems.data() + mSize; }

private:
    std::array<MacroDestination, kCapacity> mItems{};
    size_t mSize = 0;
};
} // namespace Talvesk::WrapperLib
