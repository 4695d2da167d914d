#pragma once
// Loads presets off the message thread. Asynchronous requests wait in a ring of at most 10;
// the worker takes every waiting request at once, keeps the newest per part (a request for the
// whole preset discards older ones for the parts), and loads the parts in the order 0, 1, 2.
// A full ring drops its oldest request, so the newest always gets in. A synchronous request
// flushes the ring, waits until the worker has let go, and loads on the caller's thread.
//
// Producers (any thread) are serialised by a mutex; the indexes are published with release and
// read with acquire. Whether a request is still wanted is told by its serial number
// (PresetLoader), never by looking at a request another thread may be writing.
//
// The result of each queued load is handed to the browser's result view on the message thread
// through a posted call that checks the loader still exists.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "jucetalvesklib/src/Preset/PresetLoader.h"
#include "wrapperlib/src/Params/WorkerThread.h"

namespace Talvesk::WrapperLib
{
class IPresetController;

// Set on the loader's worker thread.
bool IsPresetLoaderThread();

class AsyncPresetLoader : public JuceTalveskLib::PresetLoader,
                          public WorkerThread<AsyncPresetLoader>
{
public:
    using PresetLoadRequest = JuceTalveskLib::PresetLoadRequest;
    static constexpr uint64_t kRingSize = 11;

    // Starts the worker ("AsyncPresetLoader"); throws std::system_error when it cannot.
    AsyncPresetLoader(JuceTalveskLib::IPresetManager& inManager, IPresetController* inController);
    ~AsyncPresetLoader() override;

    void RequestLoad(const PresetLoadRequest& inRequest) override;
    // 0 applied, 1 failed, 2 abandoned (stopping, flushing, or a newer request for the whole
    // preset or the same part).
    int32_t ApplyLoadedPreset(const JuceTalveskLib::PresetData& inPreset,
                              const PresetLoadRequest& inRequest,
                              JuceTalveskLib::IPresetParamWrapper& inWrapper) override;
    void StopLoading() override;
    bool IsLoading() const override { return mBusy.load(); }

    // The worker's function: drains the ring.
    void Execute();

    bool IsFlushRequested() const { return mFlushRequested.load(); }
    bool IsStopping() const { return mStopping.load(); }
    uint64_t GetPendingCount() const;
    // Requests dropped because the ring was full.
    uint64_t GetDroppedCount() const { return mDropped.load(); }

protected:
    // On the message thread: the browser's database belongs to it.
    void StampLastOpen(const std::string& inPath) override;

private:
    using Batch = std::array<std::optional<PresetLoadRequest>, kPartCount>;
    bool TakeBatch(Batch& outBatch);
    void Report(int32_t inCode);

    std::atomic<bool> mBusy{false};
    std::atomic<bool> mFlushRequested{false};
    std::atomic<bool> mStopping{false};
    IPresetController* mController;
    std::atomic<uint64_t> mQueueWrite{0};
    std::atomic<uint64_t> mQueueRead{0};
    std::array<PresetLoadRequest, kRingSize> mQueue;
    std::mutex mQueueMutex;
    std::atomic<uint64_t> mDropped{0};
    // Posted reports hold it weakly: they are dropped once the loader is gone.
    std::shared_ptr<AsyncPresetLoader*> mAlive;
};
} // namespace Talvesk::WrapperLib
