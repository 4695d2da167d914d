#pragma once
// A type-erased callable stored inline in a fixed buffer, never on the heap, so that objects
// holding one can be built at construction and called on the audio thread. A callable too big
// or too strictly aligned for the buffer does not compile.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace Talvesk::stlutils
{
template <typename R, typename... Args> class stack_function_base
{
public:
    virtual ~stack_function_base() = default;
    virtual R Call(Args... inArgs) = 0;
    // Builds a copy (or the moved-from object) in outStorage and answers it.
    virtual stack_function_base* CopyInto(void* outStorage) const = 0;
    virtual stack_function_base* MoveInto(void* outStorage) = 0;
};

template <typename F, typename R, typename... Args>
class stack_function_impl final : public stack_function_base<R, Args...>
{
public:
    explicit stack_function_impl(F inCallable) : mCallable(std::move(inCallable)) {}

    R Call(Args... inArgs) override { return mCallable(std::forward<Args>(inArgs)...); }
    stack_function_base<R, Args...>* CopyInto(void* outStorage) const override
    {
        return ::new (outStorage) stack_function_impl(mCallable);
    }
    stack_function_base<R, Args...>* MoveInto(void* outStorage) override
    {
        return ::new (outStorage) stack_function_impl(std::move(mCallable));
    }

private:
    F mCallable;
};

template <typename Signature, std::size_t Capacity = 128> class stack_function;

template <typename R, typename... Args, std::size_t Capacity>
class stack_function<R(Args...), Capacity>
{
    using Base = stack_function_base<R, Args...>;

public:
    stack_function() = default;

    template <typename F,
              typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, stack_function>>>
    stack_function(F&& inCallable) // NOLINT: implicit like std::function
    {
        using Impl = stack_function_impl<std::decay_t<F>, R, Args...>;
        static_assert(sizeof(Impl) <= Capacity, "callable does not fit the inline storage");
        static_assert(alignof(Impl) <= alignof(std::max_align_t), "callable over-aligned");
        mImpl = ::new (static_cast<void*>(mStorage)) Impl(std::forward<F>(inCallable));
    }

    stack_function(const stack_function& inOther)
    {
        if (inOther.mImpl != nullptr)
            mImpl = inOther.mImpl->CopyInto(mStorage);
    }
    stack_function(stack_function&& inOther) noexcept
    {
        if (inOther.mImpl != nullptr)
            mImpl = inOther.mImpl->MoveInto(mStorage);
    }
    stack_function& operator=(const stack_function& inOther)
    {
        if (this != &inOther)
        {
            Destroy();
            if (inOther.mImpl != nullptr)
                mImpl = inOther.mImpl->CopyInto(mStorage);
        }
        return *this;
    }
    stack_function& operator=(stack_function&& inOther) noexcept
    {
        if (this != &inOther)
        {
            Destroy();
            if (inOther.mImpl != nullptr)
                mImpl = inOther.mImpl->MoveInto(mStorage);
        }
        return *this;
    }
    ~stack_function() { Destroy(); }

    explicit operator bool() const { return mImpl != nullptr; }
    // An empty holder does nothing (and answers a default R).
    R operator()(Args... inArgs) const
    {
        if (mImpl == nullptr)
        {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R{};
        }
        return mImpl->Call(std::forward<Args>(inArgs)...);
    }

private:
    void Destroy()
    {
        if (mImpl != nullptr)
        {
            mImpl->~Base();
            mImpl = nullptr;
        }
    }

    alignas(std::max_align_t) unsigned char mStorage[Capacity]{};
    Base* mImpl = nullptr;
};
} // namespace Talvesk::stlutils
