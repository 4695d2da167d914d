#pragma once
// The internal parameters of a slot, position = local index, owning each. The parameters a block
// built side by side (all of a slot's, nearly always) are kept as one run, their first and their
// count, rather than one owning pointer each: a slot holds thousands.
#include "wrapperlib/src/Params/InternalParam.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace Talvesk::WrapperLib
{
class InternalParamList
{
public:
    InternalParamList() = default;
    ~InternalParamList() { clear(); }
    InternalParamList(const InternalParamList&) = delete;
    InternalParamList& operator=(const InternalParamList&) = delete;
    InternalParamList(InternalParamList&& ioOther) noexcept { swap(ioOther); }
    InternalParamList& operator=(InternalParamList&& ioOther) noexcept
    {
        if (this != &ioOther)
        {
            clear();
            swap(ioOther);
        }
        return *this;
    }

    // The room the adds after a run may need; nothing is taken while they form one.
    void reserve(size_t inCount) { mReserve = inCount; }
    void push_back(std::unique_ptr<InternalParam> inParam)
    {
        // Inline for the common add, right after the run's last in memory: a slot adds thousands.
        if (Address(inParam.get()) == mRunNext && mRunNext != 0)
        {
            ++mRun;
            ++mSize;
            mRunNext += sizeof(InternalParam);
            inParam.release();
            return;
        }
        PushElsewhere(std::move(inParam));
    }
    // inCount parameters side by side from inFirst, added in order; the list takes them over.
    // One add for a block's whole run, which a slot builds before it hands the run over.
    void AppendRun(InternalParam* inFirst, size_t inCount)
    {
        if (inCount == 0)
            return;
        if (mSize == 0)
        {
            mRunStart = inFirst;
            mRun = inCount;
            mSize = inCount;
            mRunNext = Address(inFirst) + inCount * sizeof(InternalParam);
            return;
        }
        if (Address(inFirst) == mRunNext && mRunNext != 0)
        {
            mRun += inCount;
            mSize += inCount;
            mRunNext += inCount * sizeof(InternalParam);
            return;
        }
        for (size_t i = 0; i < inCount; ++i)
            PushElsewhere(std::unique_ptr<InternalParam>(std::launder(inFirst + i)));
    }
    // The first RunSize() entries, side by side from RunData(): read in a loop without a branch
    // each; operator[] gives the ones after.
    const InternalParam* RunData() const { return mRunStart; }
    size_t RunSize() const { return mRun; }
    size_t size() const { return mSize; }
    bool empty() const { return size() == 0; }
    // In index order, as a vector lets its entries go.
    void clear() noexcept
    {
        for (size_t i = 0; i < mRun; ++i)
            delete RunEntry(i);
        mRun = 0;
        mSize = 0;
        mRunStart = nullptr;
        mRunNext = 0;
        mRest.clear();
    }
    // Below size(); the list keeps its ownership.
    InternalParam* operator[](size_t inIndex) const
    {
        return inIndex < mRun ? RunEntry(inIndex) : mRest[inIndex - mRun].get();
    }
    void swap(InternalParamList& ioOther) noexcept
    {
        std::swap(mRunStart, ioOther.mRunStart);
        std::swap(mRun, ioOther.mRun);
        std::swap(mSize, ioOther.mSize);
        std::swap(mRunNext, ioOther.mRunNext);
        mRest.swap(ioOther.mRest);
        std::swap(mReserve, ioOther.mReserve);
    }

private:
    // Starts the run in an empty list; anything else goes to the entries after the run.
    void PushElsewhere(std::unique_ptr<InternalParam> inParam)
    {
        if (inParam != nullptr && mSize == 0)
        {
            mRunStart = inParam.release();
            mRun = 1;
            mSize = 1;
            mRunNext = Address(mRunStart) + sizeof(InternalParam);
            return;
        }
        if (mRest.empty() && mReserve > mRun)
            mRest.reserve(mReserve - mRun);
        mRest.push_back(std::move(inParam));
        mSize = mRun + mRest.size();
        mRunNext = 0; // the run ends here
    }
    static uintptr_t Address(const InternalParam* inParam)
    {
        return reinterpret_cast<uintptr_t>(inParam);
    }
    InternalParam* RunEntry(size_t inIndex) const
    {
        return std::launder(mRunStart + inIndex);
    }

    // The first entries: mRun parameters side by side in memory from mRunStart.
    InternalParam* mRunStart = nullptr;
    size_t mRun = 0;
    size_t mSize = 0;
    // Where the run's next parameter would be; 0 once entries follow it.
    uintptr_t mRunNext = 0;
    // The entries after the run.
    std::vector<std::unique_ptr<InternalParam>> mRest;
    size_t mReserve = 0;
};
} // namespace Talvesk::WrapperLib
