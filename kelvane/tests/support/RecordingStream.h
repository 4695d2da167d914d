/*
 * Keeps written bytes in a string in memory, while public fields tell a test how many write calls
 * came, failed ones included, and whether the last one asked for a byte count. Reading and seeking
 * are refused, so the data only grows at its end.
 */
#pragma once
// An IBStream that records what is written to it and answers writes with a chosen result.
#include <pluginterfaces/base/ibstream.h>

#include <string>

namespace Talvesk::Kelvane::TestSupport
{
class RecordingStream : public Steinberg::IBStream
{
public:
    explicit RecordingStream(Steinberg::tresult inWriteResult = Steinberg::kResultOk)
        : mWriteResult(inWriteResult)
    {
    }

    Steinberg::tresult PLUGIN_API write(void* inBuffer, Steinberg::int32 inNumBytes,
                                        Steinberg::int32* outNumBytesWritten) override
    {
        ++mWriteCalls;
        mAskedForCount = outNumBytesWritten != nullptr;
        // Any result other than kResultOk stores nothing, and the size check keeps a negative
        // count from becoming a huge size_t.
        if (inNumBytes > 0 && mWriteResult == Steinberg::kResultOk)
            mData.append(static_cast<const char*>(inBuffer), static_cast<size_t>(inNumBytes));
        // The count pointer may be null; a 5-byte write reports 5, or 0 when the chosen result is
        // not kResultOk.
        if (outNumBytesWritten)
            *outNumBytesWritten = mWriteResult == Steinberg::kResultOk ? inNumBytes : 0;
        return mWriteResult;
    }
    Steinberg::tresult PLUGIN_API read(void*, Steinberg::int32, Steinberg::int32*) override
    {
        return Steinberg::kNotImplemented;
    }
    Steinberg::tresult PLUGIN_API seek(Steinberg::int64, Steinberg::int32,
                                       Steinberg::int64*) override
    {
        return Steinberg::kNotImplemented;
    }
    Steinberg::tresult PLUGIN_API tell(Steinberg::int64* outPos) override
    {
        // Writes only append, so the position equals the stored size: 3 bytes and then 4 give 7.
        if (outPos)
            *outPos = static_cast<Steinberg::int64>(mData.size());
        return Steinberg::kResultOk;
    }

    // Lives on the test's stack: reference counting is a formality.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID inIid,
                                                 void** outObj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(inIid, Steinberg::FUnknown::iid) ||
            Steinberg::FUnknownPrivate::iidEqual(inIid, Steinberg::IBStream::iid))
        {
            *outObj = this;
            return Steinberg::kResultOk;
        }
        *outObj = nullptr;
        return Steinberg::kNoInterface;
    }
    // The count is fixed and release never deletes, so the object must outlive every pointer
    // queryInterface hands out.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::tresult mWriteResult;
    std::string mData;
    int mWriteCalls = 0;
    bool mAskedForCount = false;
};
} // namespace Talvesk::Kelvane::TestSupport
