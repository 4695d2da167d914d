#pragma once
// A host's stream that hands its bytes out in slices: each read gives at most the next size of
// a repeating pattern, as network-backed or compressing hosts' streams do. It can also refuse
// to tell or seek, fail once a given offset is reached, or claim an end far beyond its bytes.
// Header-only, so that the fuzz build, which has no test-support library, uses it too.
#include "testsupport/wrapper/StreamDoubles.h"

#include <pluginterfaces/base/ibstream.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Talvesk::WrapperLib::Test
{
class SliceStream : public StackStream
{
public:
    // inSlices: the sizes handed out in turn (repeated); empty gives whatever is asked.
    SliceStream(std::string inBytes, std::vector<size_t> inSlices, bool inSeekable)
        : mBytes(std::move(inBytes)), mSlices(std::move(inSlices)), mSeekable(inSeekable)
    {
    }

    // From this offset on, every read fails with inResult and no bytes.
    void FailFrom(size_t inOffset, Steinberg::tresult inResult = Steinberg::kInternalError)
    {
        mFailOffset = inOffset;
        mFailResult = inResult;
    }
    // seek to the end reports this size; the bytes stay what they are.
    void ClaimSize(int64_t inSize) { mClaimedSize = inSize; }
    // Reads never run dry: past the bytes, the stream gives zeros without end.
    void Endless() { mEndless = true; }

    Steinberg::tresult PLUGIN_API read(void* outBuffer, Steinberg::int32 inBytes,
                                       Steinberg::int32* outRead) override
    {
        ++mReadCalls;
        mLargestAsk = std::max(mLargestAsk, static_cast<int64_t>(inBytes));
        if (outRead)
            *outRead = 0;
        if (inBytes < 0 || !outBuffer)
            return Steinberg::kInvalidArgument;
        if (mFailOffset && mPosition >= *mFailOffset)
            return mFailResult;
        size_t count = static_cast<size_t>(inBytes);
        if (!mSlices.empty())
            count = std::min(count, mSlices[mSliceIndex++ % mSlices.size()]);
        if (mFailOffset)
            count = std::min(count, *mFailOffset - mPosition);
        if (mEndless)
        {
            const size_t real =
                mPosition < mBytes.size() ? std::min(count, mBytes.size() - mPosition) : 0;
            if (real > 0)
                std::memcpy(outBuffer, mBytes.data() + mPosition, real);
            std::memset(static_cast<char*>(outBuffer) + real, 0, count - real);
        }
        else
        {
            count = mPosition < mBytes.size() ? std::min(count, mBytes.size() - mPosition) : 0;
            if (count > 0)
                std::memcpy(outBuffer, mBytes.data() + mPosition, count);
        }
        mPosition += count;
        if (outRead)
            *outRead = static_cast<Steinberg::int32>(count);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API write(void*, Steinberg::int32, Steinberg::int32*) override
    {
        return Steinberg::kNotImplemented;
    }
    Steinberg::tresult PLUGIN_API seek(Steinberg::int64 inPosition, Steinberg::int32 inMode,
                                       Steinberg::int64* outResult) override
    {
        if (!mSeekable)
            return Steinberg::kNotImplemented;
        const int64_t end = mClaimedSize.value_or(static_cast<int64_t>(mBytes.size()));
        int64_t target = inPosition;
        if (inMode == kIBSeekCur)
            target += static_cast<int64_t>(mPosition);
        else if (inMode == kIBSeekEnd)
            target += end;
        if (target < 0)
            return Steinberg::kInvalidArgument;
        // Only positions inside the real bytes can be read from; the claimed end is reported.
        mPosition =
            static_cast<size_t>(std::min<int64_t>(target, static_cast<int64_t>(mBytes.size())));
        if (outResult)
            *outResult = target;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API tell(Steinberg::int64* outPosition) override
    {
        if (!mSeekable)
            return Steinberg::kNotImplemented;
        if (outPosition)
            *outPosition = static_cast<Steinberg::int64>(mPosition);
        return Steinberg::kResultOk;
    }

    int ReadCalls() const { return mReadCalls; }
    int64_t LargestAsk() const { return mLargestAsk; }
    size_t Position() const { return mPosition; }

private:
    std::string mBytes;
    std::vector<size_t> mSlices;
    bool mSeekable;
    size_t mSliceIndex = 0;
    size_t mPosition = 0;
    std::optional<size_t> mFailOffset;
    Steinberg::tresult mFailResult = Steinberg::kInternalError;
    std::optional<int64_t> mClaimedSize;
    bool mEndless = false;
    int mReadCalls = 0;
    int64_t mLargestAsk = 0;
};
} // namespace Talvesk::WrapperLib::Test
