#pragma once
// How a display reaches an engine feedback stream.
//
// The controller puts an 8-byte handle (stream id, generation) into the data value of every
// stream parameter; 8 zero bytes mean "no stream". A display never sees the ring itself: it
// turns the handle into a reader through the process-wide registry and pulls from the reader on
// the message thread, from its own timer:
//
//     // UpdateViewFromModel: the parameter's data changed
//     mReader = OpenFeedbackStream(data.data(), data.size());   // null: no stream (yet)
//     // timerCallback
//     if (mReader && mReader->GetSampleRate() != mRate) { ... reconfigure ... }
//     const uint32_t got = mReader->Read(buffer, std::min(mReader->GetAvailable(), room));
//
// The reader keeps the stream's record alive: when the host changes the sample rate (its ring
// is replaced) or the engine goes away (its record is retired), the display's next call reads
// from the new ring or reads nothing; it never touches freed memory. A retired stream answers
// IsOpen() false, and the controller soon sends a new handle, which the display opens afresh.
// A handle of a retired stream opens to null. Readers are for the message thread only; one
// display per stream consumes its samples.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Talvesk::JuceTalveskLib::Widgets
{
struct FeedbackStreamHandle
{
    uint32_t mId = 0;         // 0: no stream
    uint32_t mGeneration = 0; // distinguishes successive streams that reuse an id

    static constexpr size_t kBytes = 8;
    bool IsNull() const { return mId == 0; }
    bool operator==(const FeedbackStreamHandle&) const = default;

    // Eight bytes: the id in the low half, the generation in the high half (host byte order;
    // the value never leaves the process).
    uint64_t ToBits() const { return uint64_t(mId) | (uint64_t(mGeneration) << 32); }
    static FeedbackStreamHandle FromBits(uint64_t inBits)
    {
        return {uint32_t(inBits & 0xFFFFFFFFu), uint32_t(inBits >> 32)};
    }
    // The handle in the first 8 bytes of a data value; a null handle for shorter data.
    static FeedbackStreamHandle FromData(const void* inData, size_t inSize);
};

// One display's view of one feedback stream. Message thread only.
class IFeedbackStreamReader
{
public:
    virtual ~IFeedbackStreamReader() = default;
    // Copies up to inCount of the oldest unread samples; returns how many.
    virtual uint32_t Read(float* outSamples, uint32_t inCount) = 0;
    // Drops up to inCount of the oldest unread samples; returns how many.
    virtual uint32_t Skip(uint32_t inCount) = 0;
    // Samples waiting to be read.
    virtual uint32_t GetAvailable() const = 0;
    // Samples per second of the stream; 0 while the host has not set one.
    virtual float GetSampleRate() const = 0;
    // False once the stream is gone (engine replaced, slot torn down): nothing more will come.
    virtual bool IsOpen() const = 0;
};

class IFeedbackStreamRegistry
{
public:
    virtual ~IFeedbackStreamRegistry() = default;
    // A reader of the stream the handle names; null for a null, unknown or retired handle.
    virtual std::shared_ptr<IFeedbackStreamReader> Open(FeedbackStreamHandle inHandle) = 0;
};

// The process-wide registry (installed by the plug-in's hosting layer, or by a test). May be null.
IFeedbackStreamRegistry* GetFeedbackStreamRegistry();
// Installs inRegistry (null uninstalls); returns the one it replaces.
IFeedbackStreamRegistry* SetFeedbackStreamRegistry(IFeedbackStreamRegistry* inRegistry);
// Decodes a stream parameter's data value and opens it through the installed registry; null when
// the data holds no handle, no registry is installed or the stream is gone.
std::shared_ptr<IFeedbackStreamReader> OpenFeedbackStream(const void* inData, size_t inSize);
} // namespace Talvesk::JuceTalveskLib::Widgets
