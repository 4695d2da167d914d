#pragma once
// A real engine slot with two feedback streams under load: an audio thread feeds them in
// 240-sample blocks while it holds the slot (as the mixer does), and a host thread changes the
// rate (rings replaced) and swaps the engine (records replaced). What the controller's binding
// would put into the stream parameters is kept in mHandles. Shared by the stream thread tests.
#include "testsupport/wrapper/HostingFakes.h"
#include "wrapperlib/src/TalveskProcessor/FeedbackStream.h"
#include "wrapperlib/src/TalveskProcessor/PlugInsManager.h"
#include "wrapperlib/src/TalveskProcessor/ProcessDataManager.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace Talvesk::WrapperLib::StreamTest
{
class FeedbackStreamStorm
{
public:
    static constexpr uint32_t kSlot = 0;
    static constexpr size_t kStreamCount = 2;
    // Called on the audio thread for each stream the slot has; appends its block itself.
    using Feed = std::function<void(size_t inStream, FeedbackStream& ioStream)>;

    ~FeedbackStreamStorm() { Join(); }

    // The slot with both streams at 48 kHz and their handles bound.
    bool SetUp()
    {
        if (!mManager->Init(&mController, nullptr))
            return false;
        mPdm->SetUp(&mController, mManager.get());
        mPdm->ResizeFeedbackStreams(kSlot, kStreamCount, 48000.0f);
        Bind();
        return true;
    }

    void Bind()
    {
        const auto& slots = mPdm->GetQueues(kSlot).mFeedbackStreams;
        for (size_t i = 0; i < kStreamCount; ++i)
            mHandles[i].store(i < slots.size() ? slots[i]->GetHandle().ToBits() : 0);
    }

    // 60 host changes inHostPause apart; the audio thread feeds a block every inAudioPause
    // until the host is done.
    void Start(Feed inFeed, std::chrono::microseconds inAudioPause, std::chrono::microseconds inHostPause)
    {
        mAudio = std::thread(
            [this, feed = std::move(inFeed), inAudioPause]
            {
                while (!mHostDone.load())
                {
                    uint32_t expected = PlugInsManager::kLockFree;
                    if (mManager->mActiveSlotLocks[kSlot].compare_exchange_strong(expected,
                                                                                  PlugInsManager::kLockAudio))
                    {
                        const auto& slots = mPdm->GetQueues(kSlot).mFeedbackStreams;
                        for (size_t i = 0; i < slots.size() && i < kStreamCount; ++i)
                            if (FeedbackStream* stream = slots[i]->mStream.get())
                                feed(i, *stream);
                        mManager->mActiveSlotLocks[kSlot].store(PlugInsManager::kLockFree);
                    }
                    std::this_thread::sleep_for(inAudioPause);
                }
                mAudioDone.store(true);
            });
        mHost = std::thread(
            [this, inHostPause]
            {
                for (int change = 0; change < 60; ++change)
                {
                    const float rate = change % 2 ? 96000.0f : 48000.0f;
                    if (change % 3 == 2)
                    {
                        mPdm->ResizeFeedbackStreams(kSlot, 0, rate);
                        Bind();
                    }
                    mPdm->ResizeFeedbackStreams(kSlot, kStreamCount, rate);
                    Bind();
                    std::this_thread::sleep_for(inHostPause);
                }
                mHostDone.store(true);
            });
    }

    bool AudioDone() const { return mAudioDone.load(); }

    void Join()
    {
        if (mAudio.joinable())
            mAudio.join();
        if (mHost.joinable())
            mHost.join();
    }

    HostingFakes::FakeHostingController mController;
    std::unique_ptr<PlugInsManager> mManager = std::make_unique<PlugInsManager>();
    std::unique_ptr<ProcessDataManager> mPdm = std::make_unique<ProcessDataManager>();
    std::array<std::atomic<uint64_t>, kStreamCount> mHandles{};

private:
    std::atomic<bool> mHostDone{false};
    std::atomic<bool> mAudioDone{false};
    std::thread mAudio;
    std::thread mHost;
};
} // namespace Talvesk::WrapperLib::StreamTest
