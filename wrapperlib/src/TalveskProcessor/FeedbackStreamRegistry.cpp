#include "wrapperlib/src/TalveskProcessor/FeedbackStreamRegistry.h"

#include "wrapperlib/src/TalveskProcessor/FeedbackStream.h"

namespace Talvesk::WrapperLib
{
namespace
{
using JuceTalveskLib::Widgets::IFeedbackStreamReader;

class RecordReader final : public IFeedbackStreamReader
{
public:
    explicit RecordReader(std::shared_ptr<FeedbackStreamRecord> inRecord)
        : mRecord(std::move(inRecord))
    {
    }
    // Each call takes its own reference to the current ring, so a ring replaced meanwhile stays
    // valid until the call returns.
    uint32_t Read(float* outSamples, uint32_t inCount) override
    {
        const auto stream = mRecord->GetStream();
        return stream && outSamples ? stream->Read(outSamples, inCount) : 0;
    }
    uint32_t Skip(uint32_t inCount) override
    {
        const auto stream = mRecord->GetStream();
        return stream ? stream->Skip(inCount) : 0;
    }
    uint32_t GetAvailable() const override
    {
        const auto stream = mRecord->GetStream();
        return stream ? stream->GetAvailable() : 0;
    }
    float GetSampleRate() const override
    {
        return mRecord->mOpen.load() ? mRecord->mSampleRate.load() : 0.0f;
    }
    bool IsOpen() const override { return mRecord->mOpen.load(); }

private:
    std::shared_ptr<FeedbackStreamRecord> mRecord;
};
} // namespace

std::shared_ptr<FeedbackStream> FeedbackStreamRecord::GetStream() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mStream;
}

void FeedbackStreamRecord::SetStream(std::shared_ptr<FeedbackStream> inStream, float inSampleRate)
{
    std::shared_ptr<FeedbackStream> old;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        old = std::exchange(mStream, std::move(inStream));
        mSampleRate.store(inSampleRate);
    }
    // The old ring goes with the last reference, outside the lock.
}

void FeedbackStreamRecord::Retire()
{
    mOpen.store(false);
    SetStream(nullptr, 0.0f);
}

FeedbackStreamRegistry& FeedbackStreamRegistry::Instance()
{
    static FeedbackStreamRegistry instance;
    return instance;
}

FeedbackStreamRegistry::FeedbackStreamRegistry()
{
    if (JuceTalveskLib::Widgets::GetFeedbackStreamRegistry() == nullptr)
        JuceTalveskLib::Widgets::SetFeedbackStreamRegistry(this);
}

FeedbackStreamRegistry::~FeedbackStreamRegistry()
{
    if (JuceTalveskLib::Widgets::GetFeedbackStreamRegistry() == this)
        JuceTalveskLib::Widgets::SetFeedbackStreamRegistry(nullptr);
}

FeedbackStreamRegistry::Handle
FeedbackStreamRegistry::Register(std::shared_ptr<FeedbackStreamRecord> inRecord)
{
    if (!inRecord)
        return {};
    std::lock_guard<std::mutex> lock(mMutex);
    uint32_t index = 0;
    if (!mFreeIds.empty())
    {
        index = mFreeIds.back();
        mFreeIds.pop_back();
    }
    else
    {
        index = static_cast<uint32_t>(mEntries.size());
        mEntries.emplace_back();
    }
    Entry& entry = mEntries[index];
    // Generation 0 is never issued, so that no live handle looks like a cleared one.
    if (++entry.mGeneration == 0)
        entry.mGeneration = 1;
    entry.mRecord = std::move(inRecord);
    return {index + 1, entry.mGeneration};
}

void FeedbackStreamRegistry::Retire(Handle inHandle)
{
    std::shared_ptr<FeedbackStreamRecord> record;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (inHandle.IsNull() || inHandle.mId > mEntries.size())
            return;
        Entry& entry = mEntries[inHandle.mId - 1];
        if (entry.mGeneration != inHandle.mGeneration || !entry.mRecord)
            return;
        record = std::move(entry.mRecord);
        mFreeIds.push_back(inHandle.mId - 1);
    }
    record->Retire();
}

std::shared_ptr<IFeedbackStreamReader> FeedbackStreamRegistry::Open(Handle inHandle)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (inHandle.IsNull() || inHandle.mId > mEntries.size())
        return nullptr;
    const Entry& entry = mEntries[inHandle.mId - 1];
    if (entry.mGeneration != inHandle.mGeneration || !entry.mRecord)
        return nullptr;
    return std::make_shared<RecordReader>(entry.mRecord);
}

size_t FeedbackStreamRegistry::GetLiveCount() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mEntries.size() - mFreeIds.size();
}
} // namespace Talvesk::WrapperLib
