#pragma once
// Host streams for state tests: a recorder of what is written, streams that give or take fewer
// bytes than asked, and the helpers that fill a stream and spell the VST2 edition's big-endian
// fields. Header-only, like the slice stream beside it.
#include <pluginterfaces/base/ibstream.h>
#include <public.sdk/source/common/memorystream.h>

#include <cstdint>
#include <optional>
#include <string>

namespace Talvesk::WrapperLib::Test
{
// The four bytes of inValue, most significant first.
inline std::string BigEndian(uint32_t inValue)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>((inValue >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

// Writes inBytes into ioStream and rewinds it, ready to be read.
inline void Fill(Steinberg::MemoryStream& ioStream, const std::string& inBytes)
{
    Steinberg::int32 written = 0;
    ioStream.write(const_cast<char*>(inBytes.data()), static_cast<Steinberg::int32>(inBytes.size()),
                   &written);
    ioStream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
}

// A stream that lives on the caller's stack: reference counting is a formality.
class StackStream : public Steinberg::IBStream
{
public:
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
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

// Records what is written to it and answers writes with a chosen result; reads nothing.
class RecordingStream : public StackStream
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
        if (inNumBytes > 0 && mWriteResult == Steinberg::kResultOk)
            mData.append(static_cast<const char*>(inBuffer), static_cast<size_t>(inNumBytes));
        if (outNumBytesWritten)
            *outNumBytesWritten = mWriteResult == Steinberg::kResultOk ? inNumBytes : 0;
        return mWriteResult;
    }
    Steinberg::tresult PLUGIN_API read(void*, Steinberg::int32,
                                       Steinberg::int32* outNumBytesRead) override
    {
        if (outNumBytesRead)
            *outNumBytesRead = 0;
        return Steinberg::kNotImplemented;
    }
    Steinberg::tresult PLUGIN_API seek(Steinberg::int64, Steinberg::int32,
                                       Steinberg::int64*) override
    {
        return Steinberg::kNotImplemented;
    }
    Steinberg::tresult PLUGIN_API tell(Steinberg::int64* outPos) override
    {
        if (outPos)
            *outPos = static_cast<Steinberg::int64>(mData.size());
        return Steinberg::kResultOk;
    }

    Steinberg::tresult mWriteResult;
    std::string mData;
    int mWriteCalls = 0;
    bool mAskedForCount = false;
};

// Gives half of what is asked each time. With a result, reports it after the half: the rest
// never comes.
class ShortReadStream : public Steinberg::MemoryStream
{
public:
    ShortReadStream() = default;
    explicit ShortReadStream(Steinberg::tresult inResult) : mResult(inResult) {}

    Steinberg::tresult PLUGIN_API read(void* outBuffer, Steinberg::int32 inBytes,
                                       Steinberg::int32* outRead) override
    {
        const Steinberg::tresult result = MemoryStream::read(outBuffer, inBytes / 2, outRead);
        return mResult.value_or(result);
    }

private:
    std::optional<Steinberg::tresult> mResult;
};

// Takes one byte less than it is given.
class ShortWriteStream : public Steinberg::MemoryStream
{
public:
    Steinberg::tresult PLUGIN_API write(void* inBuffer, Steinberg::int32 inBytes,
                                        Steinberg::int32* outWritten) override
    {
        return MemoryStream::write(inBuffer, inBytes - 1, outWritten);
    }
};
} // namespace Talvesk::WrapperLib::Test
