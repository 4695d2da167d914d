/*
 * Runs preset loads in the background, letting newer requests replace older ones that no longer
 * matter. RequestLoad puts asynchronous requests into a ring and wakes the worker, whose Execute
 * takes them out as a batch with at most one request per part. A synchronous request first makes
 * the worker give up its work, then loads on the caller's thread. The stop and flush flags are
 * polled between steps, so a load under way ends at the next check, not at once. Results and
 * last-open stamps go to the message thread when there is one.
 */
#include "wrapperlib/src/Presets/AsyncPresetLoader.h"

#include <chrono>
#include <exception>
#include <thread>

#include <juce_events/juce_events.h>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/timing/ScopedTimer.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Preset/PresetLog.h"
#include "wrapperlib/src/Presets/IPresetController.h"
#include "wrapperlib/src/Presets/MessageThreadCheck.h"

namespace Talvesk::WrapperLib
{
namespace
{
thread_local bool tIsPresetLoaderThread = false;

using PresetThreads::OnMessageThread;
} // namespace

// True only on a thread that has entered Execute, because the flag is thread-local and set there.
bool IsPresetLoaderThread()
{
    return tIsPresetLoaderThread;
}

AsyncPresetLoader::AsyncPresetLoader(JuceTalveskLib::IPresetManager& inManager,
                                     IPresetController* inController)
    : PresetLoader(inManager), mController(inController),
      mAlive(std::make_shared<AsyncPresetLoader*>(this))
{
    Start("AsyncPresetLoader");
}

AsyncPresetLoader::~AsyncPresetLoader()
{
    // The worker must be joined before the members it uses go. Callbacks still queued on the
    // message thread then find mAlive expired and do nothing.
    StopLoading();
    mAlive.reset();
}

void AsyncPresetLoader::StopLoading()
{
    // Set before Stop, whose wake-up runs Execute once more: that run then takes no further batch.
    mStopping.store(true);
    Stop();
}

uint64_t AsyncPresetLoader::GetPendingCount() const
{
    const uint64_t write = mQueueWrite.load(std::memory_order_acquire);
    const uint64_t read = mQueueRead.load(std::memory_order_acquire);
    // Adding the ring size keeps the unsigned difference from wrapping below zero: in a ring of 8,
    // write 1 and read 6 give (1 + 8 - 6) % 8 = 3.
    return (write + kRingSize - read) % kRingSize;
}

void AsyncPresetLoader::RequestLoad(const PresetLoadRequest& inRequest)
{
    if (inRequest.mAsync != 0)
    {
        {
            std::lock_guard<std::mutex> lock(mQueueMutex);
            PresetLoadRequest request = inRequest;
            // Done under the queue lock, so that requests are accepted in the order they are
            // queued.
            AcceptRequest(request);
            const uint64_t write = mQueueWrite.load(std::memory_order_relaxed);
            const uint64_t read = mQueueRead.load(std::memory_order_acquire);
            // One slot always stays free, since equal indices mean an empty ring.
            if ((write + 1) % kRingSize == read)
            {
                // The oldest waiting request goes: the newest one must win.
                mQueueRead.store((read + 1) % kRingSize, std::memory_order_release);
                mDropped.fetch_add(1);
                TLOG("preset", eLogWarning,
                     "Preset load queue full, dropped the oldest request for "
                         << mQueue[read].mPath);
            }
            mQueue[write] = std::move(request);
            mQueueWrite.store((write + 1) % kRingSize, std::memory_order_release);
        }
        Wake();
        return;
    }

    if (IsRunning())
    {
        // Older queued requests must not run after this load and replace it. The worker clears the
        // flag once it has left its current load and emptied the ring, which ends the wait below.
        mFlushRequested.store(true);
        Wake();
        while (IsRunning() && mFlushRequested.load() && !mStopping.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    PresetLoader::RequestLoad(inRequest);
}

bool AsyncPresetLoader::TakeBatch(Batch& outBatch)
{
    std::lock_guard<std::mutex> lock(mQueueMutex);
    uint64_t read = mQueueRead.load(std::memory_order_acquire);
    const uint64_t write = mQueueWrite.load(std::memory_order_acquire);
    if (read == write)
        return false;
    for (; read != write; read = (read + 1) % kRingSize)
    {
        PresetLoadRequest& request = mQueue[read];
        // A request for part 0 discards what was gathered before it; later ones add to it. Parts
        // 1, 0, 2 in that order leave 0 and 2. For the same part the last request wins, and part
        // numbers from kPartCount up are dropped.
        if (request.mPart == 0)
        {
            outBatch = Batch{};
            outBatch[0] = std::move(request);
        }
        else if (request.mPart < kPartCount)
            outBatch[request.mPart] = std::move(request);
    }
    mQueueRead.store(write, std::memory_order_release);
    return true;
}

void AsyncPresetLoader::Execute()
{
    tIsPresetLoaderThread = true;
    // Loops again for requests that arrived while the batch ran.
    while (!mStopping.load() && !mFlushRequested.load())
    {
        Batch batch;
        if (!TakeBatch(batch))
            break;
        for (std::optional<PresetLoadRequest>& entry : batch)
        {
            if (mStopping.load())
                break;
            if (mFlushRequested.load() || !entry)
                continue;
            mBusy.store(true);
            int32_t code = JuceTalveskLib::kPresetLoadApplyFailed;
            try
            {
                JuceTalveskLib::PresetData preset;
                code = InitPresetToLoad(*entry, preset, false);
                if (code == JuceTalveskLib::kPresetLoadOk && !ApplyRequest(*entry, preset))
                    code = JuceTalveskLib::kPresetLoadApplyFailed;
            }
            catch (const std::exception& error)
            {
                // An exception leaving Execute would leave the thread function too and end the
                // process.
                ClearLoadingMark();
                PRESET_LOG(eLogError, "Preset load failed: " << error.what());
            }
            Report(code);
            mBusy.store(false);
        }
    }
    if (mFlushRequested.load())
    {
        {
            // The ring is emptied before the flag is cleared, because clearing it lets the waiting
            // synchronous load go ahead.
            std::lock_guard<std::mutex> lock(mQueueMutex);
            mQueueRead.store(mQueueWrite.load(std::memory_order_acquire),
                             std::memory_order_release);
        }
        mFlushRequested.store(false);
    }
}

void AsyncPresetLoader::Report(int32_t inCode)
{
    auto deliver = [](JuceTalveskLib::IPresetManager& inManager, int32_t inResult)
    {
        try
        {
            inManager.GetPresetBrowserController().NotifyLoadResult(inResult);
        }
        catch (const std::exception& error)
        {
            PRESET_LOG(eLogError,
                       "Preset load result " << inResult << " not shown: " << error.what());
        }
    };
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr && !OnMessageThread())
    {
        // The callback may run after the loader is destroyed, so it holds a weak pointer instead
        // of this.
        std::weak_ptr<AsyncPresetLoader*> alive = mAlive;
        juce::MessageManager::callAsync(
            [alive, inCode, deliver]
            {
                if (const std::shared_ptr<AsyncPresetLoader*> loader = alive.lock())
                    deliver((*loader)->GetPresetManager(), inCode);
            });
        return;
    }
    deliver(GetPresetManager(), inCode);
}

void AsyncPresetLoader::StampLastOpen(const std::string& inPath)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr || OnMessageThread())
    {
        PresetLoader::StampLastOpen(inPath);
        return;
    }
    std::weak_ptr<AsyncPresetLoader*> alive = mAlive;
    juce::MessageManager::callAsync(
        [alive, inPath]
        {
            if (const std::shared_ptr<AsyncPresetLoader*> loader = alive.lock())
                (*loader)->PresetLoader::StampLastOpen(inPath);
        });
}

int32_t AsyncPresetLoader::ApplyLoadedPreset(const JuceTalveskLib::PresetData& inPreset,
                                             const PresetLoadRequest& inRequest,
                                             JuceTalveskLib::IPresetParamWrapper& inWrapper)
{
    // Asked again after each long step: a newer request, a flush or a stop makes the result
    // abandoned, even if the load itself succeeded.
    auto wanted = [&]
    { return !mStopping.load() && !mFlushRequested.load() && IsNewestRequest(inRequest); };
    if (!mController || !wanted())
        return JuceTalveskLib::kPresetApplyAbandoned;

    const std::string label =
        "Load '" + inPreset.mId.mName + "' Step 1 " + (inRequest.mAsync != 0 ? "Async" : "Sync");
    // The timer gets a pointer into label, which is declared first and so outlives it.
    Performance::ScopedTimer timer(label.c_str(), mController->GetPerformanceRecorder(), eLogInfo);
    const uint32_t instrument = inPreset.mId.mInstrumentId;
    if (JuceTalveskLib::IsMultiCapableInstrument(instrument))
    {
        if (inRequest.mPart != 0)
            mController->PrepareSlotForInstrument(inRequest.mPart,
                                                  inPreset.GetSlotInstrument(inRequest.mPart));
        else if (mController->IsEngineCacheInUse() && mController->IsEngineSwappingEnabled())
        {
            mController->PrepareSlotForInstrument(0,
                                                  static_cast<uint32_t>(GetProductInstrumentId()));
            // Part ids count from 0 and slots from 1: slot 2 takes mPartIds[1], and a preset with
            // one part id prepares slot 1 only.
            for (uint32_t part = 1; part <= 2 && part <= inPreset.mPartIds.size(); ++part)
                mController->PrepareSlotForInstrument(part,
                                                      inPreset.mPartIds[part - 1].mInstrumentId);
        }
    }
    if (!wanted())
        return JuceTalveskLib::kPresetApplyAbandoned;
    const bool ok = LoadPreset(inPreset, inRequest.mPart, inWrapper,
                               GetPresetManager().IsRestoringState(), inRequest.mAsync != 0);
    if (!wanted())
        return JuceTalveskLib::kPresetApplyAbandoned;
    return ok ? JuceTalveskLib::kPresetApplied : JuceTalveskLib::kPresetApplyFailed;
}
} // namespace Talvesk::WrapperLib
