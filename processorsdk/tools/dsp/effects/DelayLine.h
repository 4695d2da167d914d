#pragma once
// Circular sample buffer behind the chorus voices, the delays, the plate's allpasses and tank,
// the pitch shifter, the compressor's lookahead and the filter combs.
//
// Delay convention: the sample written k writes ago has delay k, so delay 1 is the newest one.
// Owners read before they write within one sample step.
//
// Clearing is constant time: instead of zeroing the storage the line marks the positions
// [mUnwrittenStart, mUnwrittenEnd) as unwritten and every read landing there returns the fill
// value. Until the write position first wraps, that region is exactly the set of positions not
// written since the clear; after the wrap it is empty. A module can therefore clear many long
// lines in its Reset without touching their memory. An owner that reads a filling line without
// the check may first store the fill value over the unwritten end its reads reach
// (ZeroUnwrittenFrom), a bounded stretch at a time.
//
// For the same reason the storage is never filled when it is made: a position is read only
// after it was written, so the memory of a line that never runs (an effect type that is not
// selected) is not touched and does not become resident. Long lines take their storage from
// the page mapping (PageStorage.h), so not even an allocator header touches it.
//
// Not a module: no parameters, no block protocol. Resize only from the owner's
// SetProcessingSetup (it allocates), Clear from its Reset; reads and writes never allocate.
#include "processorsdk/tools/dsp/PageStorage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace Talvesk::dsp
{
template <typename T> class DelayLineBase
{
public:
    DelayLineBase() = default;
    virtual ~DelayLineBase() = default;
    DelayLineBase(const DelayLineBase& inOther) { CopyFrom(inOther); }
    DelayLineBase& operator=(const DelayLineBase& inOther)
    {
        if (this != &inOther)
            CopyFrom(inOther);
        return *this;
    }

    // inSize samples, write position 0, everything unwritten (reading as 0). Allocates. A size
    // below 0 is taken as 0.
    void Resize(int32_t inSize)
    {
        const int32_t size = inSize > 0 ? inSize : 0;
        // Default-initialised: left as the allocator hands it out, see above. A set-up again at
        // the same size keeps the storage: its old samples lie in the unwritten region.
        if (size != mSize || mSamples == nullptr)
            mSamples = NewStorage(static_cast<std::size_t>(size));
        mData = mSamples.get();
        mSize = size;
        mWritePosition = 0;
        mAllpassState = T(0);
        mUnwrittenStart = 0;
        mUnwrittenEnd = size;
        mZeroedFrom = size;
    }

    // Constant time: every old sample reads as the fill value (0) again.
    void Clear()
    {
        mUnwrittenStart = 0;
        mUnwrittenEnd = mSize;
        mWritePosition = 0;
        mAllpassState = T(0);
        mFillValue = T(0);
        mZeroedFrom = mSize;
    }

    // For a line still filling from its clear (the unwritten region runs to the storage's end):
    // stores the fill value over the unwritten positions from inFrom on, so that reads landing
    // there give from storage what a checked read gives. Zeroes at most ioBudget samples (taken
    // off it) from where the last call stopped, downward; true once the whole stretch holds the
    // fill value, false when the budget ran out first or the line is not in that shape.
    // Clear and Resize forget what was zeroed.
    bool ZeroUnwrittenFrom(int32_t inFrom, uint32_t& ioBudget)
    {
        if (IsFullyWritten())
            return true;
        if (mSize <= 0 || mUnwrittenEnd != mSize || mFillValue != T(0))
            return false;
        const int32_t from = std::clamp(inFrom, mUnwrittenStart, mSize);
        if (from >= mZeroedFrom)
            return true;
        const auto wanted = static_cast<uint32_t>(mZeroedFrom - from);
        const uint32_t count = wanted < ioBudget ? wanted : ioBudget;
        mZeroedFrom -= static_cast<int32_t>(count);
        std::fill(mData + mZeroedFrom, mData + mZeroedFrom + count, T(0));
        ioBudget -= count;
        return count == wanted;
    }

    void Write(T inValue)
    {
        if (mSize <= 0)
            return;
        mData[mWritePosition] = inValue;
        if (mUnwrittenStart == mWritePosition && mUnwrittenStart < mUnwrittenEnd)
            ++mUnwrittenStart;
        if (++mWritePosition >= mSize)
            mWritePosition = 0;
    }

    // The state inCount calls of Write leave, one contiguous copy per stretch up to the wrap.
    void WriteRun(const T* inValues, uint32_t inCount)
    {
        if (mSize <= 0)
            return;
        uint32_t done = 0;
        while (done < inCount)
        {
            const uint32_t room = static_cast<uint32_t>(mSize - mWritePosition);
            const uint32_t count = inCount - done < room ? inCount - done : room;
            std::memcpy(mData + mWritePosition, inValues + done, count * sizeof(T));
            const int32_t end = mWritePosition + static_cast<int32_t>(count);
            // Write moves the unwritten start along once the write position reaches it.
            if (mUnwrittenStart >= mWritePosition && mUnwrittenStart < end &&
                mUnwrittenStart < mUnwrittenEnd)
                mUnwrittenStart = end < mUnwrittenEnd ? end : mUnwrittenEnd;
            mWritePosition = end >= mSize ? 0 : end;
            done += count;
        }
    }

    // The sample at integer delay inDelay (fill value while unwritten). Any integer folds.
    T Read(int32_t inDelay) const
    {
        if (mSize <= 0)
            return mFillValue;
        const int32_t p = Fold(static_cast<int64_t>(mWritePosition) - inDelay);
        return (p >= mUnwrittenStart && p < mUnwrittenEnd) ? mFillValue : mData[p];
    }

    // Whether every position was written since the last clear, so that no read lands in the
    // unwritten region (and a line of size 0 is never called fully written).
    bool IsFullyWritten() const { return mSize > 0 && mUnwrittenStart >= mUnwrittenEnd; }

    // Read and Write for a fully written line and 0 <= inDelay <= size: the same samples, without
    // the fill check and the general fold (hot loops check the preconditions once per block).
    T ReadWritten(int32_t inDelay) const
    {
        int32_t p = mWritePosition - inDelay;
        p += p < 0 ? mSize : 0;
        return mData[p];
    }
    T ReadLinearWritten(int32_t inDelay, T inFraction) const
    {
        const T b = ReadWritten(inDelay);
        const T a = ReadWritten(inDelay + 1);
        return b + (a - b) * inFraction;
    }
    void WriteWritten(T inValue)
    {
        mData[mWritePosition] = inValue;
        const int32_t next = mWritePosition + 1;
        mWritePosition = next < mSize ? next : 0;
    }

    // For a fully written line: the storage from the write position on, for an owner that
    // writes the next samples in place (up to the end of the storage), then commits them.
    T* WritableRun() { return mData + mWritePosition; }
    // The state inCount calls of WriteWritten leave, the samples being in place already.
    void CommitWritten(uint32_t inCount)
    {
        const int32_t next = mWritePosition + static_cast<int32_t>(inCount);
        mWritePosition = next < mSize ? next : next - mSize;
    }
    // The state WriteRun of inCount samples leaves on any line, those samples written in place
    // from WritableRun() on (write position + inCount <= size): a line still filling takes them
    // as written.
    void CommitRun(uint32_t inCount)
    {
        const int32_t end = mWritePosition + static_cast<int32_t>(inCount);
        if (mUnwrittenStart >= mWritePosition && mUnwrittenStart < end &&
            mUnwrittenStart < mUnwrittenEnd)
            mUnwrittenStart = end < mUnwrittenEnd ? end : mUnwrittenEnd;
        mWritePosition = end >= mSize ? 0 : end;
    }

    // The unwritten region WriteRun of inCount samples from position inFrom on would leave, for
    // an owner whose writes there skipped that bookkeeping (WriteWritten, CommitWritten) on a
    // line still filling, every read of them having stayed in what the line wrote. The write
    // position stays where those writes left it.
    void NoteWrittenFrom(int32_t inFrom, uint32_t inCount)
    {
        int32_t p = inFrom;
        for (uint32_t done = 0; done < inCount && mUnwrittenStart < mUnwrittenEnd;)
        {
            const uint32_t room = static_cast<uint32_t>(mSize - p);
            const uint32_t count = inCount - done < room ? inCount - done : room;
            const int32_t end = p + static_cast<int32_t>(count);
            if (mUnwrittenStart >= p && mUnwrittenStart < end)
                mUnwrittenStart = end < mUnwrittenEnd ? end : mUnwrittenEnd;
            p = end >= mSize ? 0 : end;
            done += count;
        }
    }

    // What ReadRun(inDelay, inCount) gives, in place: the storage run when it neither wraps nor
    // meets the unwritten region (so a line still filling serves the part it wrote), else null.
    // For 1 <= inDelay <= size.
    const T* WrittenRunAt(int32_t inDelay, uint32_t inCount) const
    {
        int32_t p = mWritePosition - inDelay;
        p += p < 0 ? mSize : 0;
        const int64_t end = static_cast<int64_t>(p) + inCount;
        if (mSize <= 0 || end > mSize)
            return nullptr;
        if (mUnwrittenStart < mUnwrittenEnd && end > mUnwrittenStart && p < mUnwrittenEnd)
            return nullptr;
        return mData + p;
    }

    // ReadRun for a fully written line and inCount <= inDelay <= size, as up to two copies.
    void ReadWrittenRun(int32_t inDelay, uint32_t inCount, T* outValues) const
    {
        int32_t p = mWritePosition - inDelay;
        p += p < 0 ? mSize : 0;
        const uint32_t room = static_cast<uint32_t>(mSize - p);
        const uint32_t first = inCount < room ? inCount : room;
        std::memcpy(outValues, mData + p, first * sizeof(T));
        std::memcpy(outValues + first, mData, (inCount - first) * sizeof(T));
    }

    // What Read(inDelay) gives in each of the next inCount sample steps (one write per step),
    // read before any of those writes: for inCount <= inDelay <= size no step reads a sample
    // written by an earlier step, so the reads do not depend on the writes between them.
    void ReadRun(int32_t inDelay, uint32_t inCount, T* outValues) const
    {
        if (mSize <= 0)
        {
            for (uint32_t i = 0; i < inCount; ++i)
                outValues[i] = mFillValue;
            return;
        }
        int32_t p = Fold(static_cast<int64_t>(mWritePosition) - inDelay);
        // A stretch up to the wrap lies wholly outside the unwritten region (a copy) or wholly
        // inside it (the fill value); only one that straddles an edge goes sample by sample.
        uint32_t i = 0;
        while (i < inCount)
        {
            const uint32_t room = static_cast<uint32_t>(mSize - p);
            const uint32_t count = inCount - i < room ? inCount - i : room;
            const int32_t end = p + static_cast<int32_t>(count);
            if (mUnwrittenStart >= mUnwrittenEnd || end <= mUnwrittenStart || p >= mUnwrittenEnd)
            {
                std::memcpy(outValues + i, mData + p, count * sizeof(T));
            }
            else if (p >= mUnwrittenStart && end <= mUnwrittenEnd)
            {
                std::fill(outValues + i, outValues + i + count, mFillValue);
            }
            else
            {
                for (uint32_t k = 0; k < count; ++k)
                {
                    const int32_t q = p + static_cast<int32_t>(k);
                    outValues[i + k] =
                        (q >= mUnwrittenStart && q < mUnwrittenEnd) ? mFillValue : mData[q];
                }
            }
            i += count;
            p = end >= mSize ? 0 : end;
        }
    }

    // Delay inDelay + inFraction (0 <= fraction < 1), linear interpolation.
    T ReadLinear(int32_t inDelay, T inFraction) const
    {
        const T b = Read(inDelay);
        const T a = Read(inDelay + 1);
        return b + (a - b) * inFraction;
    }

    // First-order allpass interpolation; the state is the line's own, so one line serves one
    // allpass reader. The state carries over changes of delay or fraction.
    T ReadAllpass(int32_t inDelay, T inFraction)
    {
        return ReadAllpassWith(inDelay, AllpassCoefficient(inFraction));
    }
    // The same read with the coefficient of its fraction computed beforehand (a block of them
    // at once, say).
    static T AllpassCoefficient(T inFraction) { return (T(1) - inFraction) / (T(1) + inFraction); }
    T ReadAllpassWith(int32_t inDelay, T inCoefficient)
    {
        return AllpassStep(Read(inDelay), Read(inDelay + 1), inCoefficient);
    }
    // The same read for a fully written line and 0 <= inDelay < size.
    T ReadAllpassWrittenWith(int32_t inDelay, T inCoefficient)
    {
        return AllpassStep(ReadWritten(inDelay), ReadWritten(inDelay + 1), inCoefficient);
    }

    // Four-point fifth-order (osculating) interpolation: passes through x(d) at fraction 0 and
    // x(d + 1) at 1 with matching central first and second differences. Callers keep
    // inDelay >= 2 so that x(d - 1) is a written sample.
    T ReadQuintic(int32_t inDelay, T inFraction) const
    {
        const T sm1 = Read(inDelay - 1);
        const T s0 = Read(inDelay);
        const T s1 = Read(inDelay + 1);
        const T s2 = Read(inDelay + 2);
        const T c0 = s0;
        const T c1 = (s1 - sm1) * T(0.5);
        const T c2 = (sm1 + s1) * T(0.5) - s0;
        const T c3 = T(4.5) * (s1 - s0) - T(1.5) * (s2 - sm1);
        const T c4 = T(2.5) * (s2 - sm1) - T(7.5) * (s1 - s0);
        const T c5 = T(3) * (s1 - s0) + sm1 - s2;
        const T f = inFraction;
        return ((((c5 * f + c4) * f + c3) * f + c2) * f + c1) * f + c0;
    }

    int32_t GetSize() const { return mSize; }
    // The storage, for block reads of a fully written line (position p holds delay
    // write position - p, folded).
    const T* GetData() const { return mData; }
    int32_t GetWritePosition() const { return mWritePosition; }
    T GetAllpassState() const { return mAllpassState; }
    void SetAllpassState(T inState) { mAllpassState = inState; }
    T GetFillValue() const { return mFillValue; }
    // Whether storage position inPosition is inside the unwritten region.
    bool IsUnwritten(int32_t inPosition) const
    {
        return inPosition >= mUnwrittenStart && inPosition < mUnwrittenEnd;
    }

protected:
    using Storage = PageStoragePtr<T>;

    // inCount samples as the allocator hands them out (null for 0). Out of line: the compiler
    // would otherwise see the allocation's size and misjudge the folded read positions.
    static Storage NewStorage(std::size_t inCount);

    // Folds a position into 0 .. size - 1. Delays normally stay within one length, so one
    // subtraction or addition does; anything farther (an unclamped plain value) takes the
    // remainder instead of looping.
    T AllpassStep(T inNear, T inFar, T inCoefficient)
    {
        const T y = inCoefficient * inNear + inFar - inCoefficient * mAllpassState;
        mAllpassState = y;
        return y;
    }

    int32_t Fold(int64_t inPosition) const
    {
        int64_t p = inPosition;
        if (p >= mSize)
        {
            p -= mSize;
            if (p >= mSize)
                p %= mSize;
        }
        else if (p < 0)
        {
            p += mSize;
            if (p < 0)
            {
                p %= mSize;
                if (p < 0)
                    p += mSize;
            }
        }
        return static_cast<int32_t>(p);
    }

    void CopyFrom(const DelayLineBase& inOther)
    {
        const int32_t size = inOther.mSize > 0 ? inOther.mSize : 0;
        mSamples = NewStorage(static_cast<std::size_t>(size));
        // Only the written positions: the unwritten region is never read, and leaving it alone
        // keeps its pages out of memory.
        const int32_t start = inOther.mUnwrittenStart < inOther.mUnwrittenEnd
                                  ? std::clamp(inOther.mUnwrittenStart, 0, size)
                                  : size;
        const int32_t end = inOther.mUnwrittenStart < inOther.mUnwrittenEnd
                                ? std::clamp(inOther.mUnwrittenEnd, start, size)
                                : size;
        if (start > 0)
            std::memcpy(mSamples.get(), inOther.mSamples.get(),
                        static_cast<std::size_t>(start) * sizeof(T));
        if (end < size)
            std::memcpy(mSamples.get() + end, inOther.mSamples.get() + end,
                        static_cast<std::size_t>(size - end) * sizeof(T));
        mData = mSamples.get();
        mSize = inOther.mSize;
        mWritePosition = inOther.mWritePosition;
        mAllpassState = inOther.mAllpassState;
        // Its unwritten positions were not copied.
        mZeroedFrom = mSize;
        mUnwrittenStart = inOther.mUnwrittenStart;
        mUnwrittenEnd = inOther.mUnwrittenEnd;
        mFillValue = inOther.mFillValue;
    }

    Storage mSamples;
    T* mData = nullptr;
    int32_t mSize = 0;
    int32_t mWritePosition = 0;
    T mAllpassState = T(0);
    int32_t mUnwrittenStart = 0;
    int32_t mUnwrittenEnd = 0;
    T mFillValue = T(0);
    // Unwritten positions from here to the end hold the fill value (ZeroUnwrittenFrom).
    int32_t mZeroedFrom = 0;
};

using DelayLine = DelayLineBase<float>;
} // namespace Talvesk::dsp
