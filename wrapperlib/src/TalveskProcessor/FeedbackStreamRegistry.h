#pragma once
// The process-wide table of engine feedback streams that displays may read.
//
// A stream parameter carries a handle (id, generation), never an address: the ring behind a
// stream is replaced when the host changes the sample rate (on its own thread) and the whole
// stream goes when the engine changes or the slot is torn down, while a display may be pulling
// on the message thread. The slot and every reader share one record; the record keeps the
// current ring, so a reader that outlives a rate change reads the new ring and one that outlives
// its slot reads nothing. Ids are reused with a new generation, so a stale handle opens nothing.
#include "jucetalvesklib/src/widgets/streams/IFeedbackStreamRegistry.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Talvesk::WrapperLib
{
class FeedbackStream;

// What a slot shares with its readers. The audio thread never touches it: it appends through
// the slot's own pointer, under the slot's lock words.
struct FeedbackStreamRecord
{
    std::shared_ptr<FeedbackStream> GetStream() const;
    void SetStream(std::shared_ptr<FeedbackStream> inStream, float inSampleRate);
    void Retire();

    std::atomic<float> mSampleRate{0.0f};
    std::atomic<bool> mOpen{true};

private:
    mutable std::mutex mMutex; // the ring's replacement against readers taking a reference
    std::shared_ptr<FeedbackStream> mStream;
};

class FeedbackStreamRegistry final : public JuceTalveskLib::Widgets::IFeedbackStreamRegistry
{
public:
    using Handle = JuceTalveskLib::Widgets::FeedbackStreamHandle;

    // The registry of the process; the first call installs it for the displays unless another
    // one (a test's) is installed.
    static FeedbackStreamRegistry& Instance();

    FeedbackStreamRegistry();
    ~FeedbackStreamRegistry() override;

    Handle Register(std::shared_ptr<FeedbackStreamRecord> inRecord);
    // The handle opens nothing from now on; readers already open see the record closed.
    void Retire(Handle inHandle);
    std::shared_ptr<JuceTalveskLib::Widgets::IFeedbackStreamReader> Open(Handle inHandle) override;
    size_t GetLiveCount() const;

private:
    struct Entry
    {
        uint32_t mGeneration = 0;
        std::shared_ptr<FeedbackStreamRecord> mRecord;
    };
    mutable std::mutex mMutex;
    std::vector<Entry> mEntries; // index = id - 1
    std::vector<uint32_t> mFreeIds;
};
} // namespace Talvesk::WrapperLib
