#pragma once
// Leaves elements of a trivial type unwritten when a vector grows, for buffers that are read
// only up to what was written into them: an instance then touches none of their pages before
// it first uses them.
#include <memory>
#include <type_traits>
#include <utility>

namespace Talvesk::WrapperLib
{
template <typename T> struct UnwrittenAllocator : std::allocator<T>
{
    template <typename U> struct rebind
    {
        using other = UnwrittenAllocator<U>;
    };
    UnwrittenAllocator() = default;
    template <typename U> UnwrittenAllocator(const UnwrittenAllocator<U>&) noexcept {}
    template <typename U> void construct(U* outPlace) noexcept
    {
        static_assert(std::is_trivially_default_constructible_v<U>);
        ::new (static_cast<void*>(outPlace)) U;
    }
    template <typename U, typename... Args> void construct(U* outPlace, Args&&... inArgs)
    {
        ::new (static_cast<void*>(outPlace)) U(std::forward<Args>(inArgs)...);
    }
};
} // namespace Talvesk::WrapperLib
