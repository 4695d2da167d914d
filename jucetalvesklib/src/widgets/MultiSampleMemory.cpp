/*
 * Loads the audio file named by each path parameter into a numbered slot, decoding on one worker
 * thread. A path change raises the slot's generation and queues a job; the worker decodes into a
 * private record, puts it on the done list and triggers an async update on the message thread.
 * That update publishes only results whose generation is still current: it replaces the slot's
 * record, tells the listeners and emits the slot signal. The worker does not touch slots, paths or
 * listeners; the mutex guards the job and done lists, the running count and the stop flag.
 */
#include "jucetalvesklib/src/widgets/MultiSampleMemory.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "jucetalvesklib/src/widgets/ParamDataText.h"
#include "jucetalvesklib/src/widgets/SwappableSampleMemory.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// Frames decoded between two staleness checks, about 10.7 ms of sound at 48 kHz.
constexpr int64_t kBlockFrames = 512;
// Whatever a header claims, a slot never takes more frames than a minute at 384 kHz.
constexpr int64_t kMaxSlotFrames = 60 * 384000;

// The generation of the load the worker is decoding, 0 outside a load: a newer change of
// the slot makes it stale and the decoding stops.
thread_local uint64_t tDecodingGeneration = 0;
} // namespace

// Unregisters itself so the memory keeps no pointer to a dead listener. The pointer is already
// null when the memory went first.
MultiSampleMemory::Listener::~Listener()
{
    if (mMemory != nullptr)
        mMemory->RemoveListener(this, mListenSlot);
}

void MultiSampleMemory::Listener::Listen(MultiSampleMemory* inMemory, int32_t inSlot)
{
    // Must run before mListenSlot changes, since the old registration can only be found under the
    // old slot.
    if (mMemory != nullptr)
        mMemory->RemoveListener(this, mListenSlot);
    mListenSlot = inSlot;
    // A slot the memory does not have registers nothing, and the memory would not tell this
    // listener when it goes: keep no pointer to it then.
    mMemory = inMemory != nullptr && inMemory->AddListener(this, inSlot) ? inMemory : nullptr;
}

MultiSampleMemory::MultiSampleMemory(const SampleMemoryAttributes& inAttributes,
                                     const std::vector<int32_t>& inParamIds,
                                     DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                     DeclarativeUI::SmartComponent* inOwner, SoundFileReaderFactory inReaders)
    : DeclarativeUI::IViewControlled(inGenerator, inParamIds, nullptr),
      mRequestedPaths(inAttributes.mSlotParamIds.size()), mName(inAttributes.mName),
      mMemoryIndex(inAttributes.mMemoryIndex),
      mMaxDurationMs(std::min(inAttributes.mMaxDurationMs, kMaxDurationCapMs)),
      mSlotParamIds(inAttributes.mSlotParamIds), mListeners(inAttributes.mSlotParamIds.size()),
      mPaths(inAttributes.mSlotParamIds.size()), mOwner(inOwner),
      mReaders(inReaders ? std::move(inReaders) : SoundFileReaderFactory(&MakeSndfileReader)),
      mGenerations(std::make_unique<std::atomic<uint64_t>[]>(inAttributes.mSlotParamIds.size()))
{
    // The member already holds the capped value; this only reports the difference.
    if (inAttributes.mMaxDurationMs > kMaxDurationCapMs)
        TLOG("gui", eLogNotice,
             "[MultiSampleMemory] " << mName << ": max-duration " << inAttributes.mMaxDurationMs
                                    << " ms is kept to " << kMaxDurationCapMs << " ms");
    // All slots share one empty record, which works because records are const and are replaced as
    // a whole, never edited.
    const auto empty = std::make_shared<const SampleRecord>(MakeEmptySample());
    mSamples.assign(mSlotParamIds.size(), empty);
    RegisterSignal<void(int, int)>("HasSampleInSlot", &mHasSampleInSlot);
    // Started last, when every member that the loop reads has been built.
    mWorker = std::thread([this] { WorkerLoop(); });
}

MultiSampleMemory::~MultiSampleMemory()
{
    // Makes a running decode stale, so the join below waits for about one block and not for a
    // whole file.
    for (uint32_t slot = 0; slot < GetSlotCount(); ++slot)
        Invalidate(slot);
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Set under the lock, otherwise the worker could test the flag, miss the change and then
        // sleep through the notification.
        mStop = true;
        mJobs.clear();
    }
    mWake.notify_all();
    mWorker.join();
    // Only after the join, because until then the worker can still trigger an update.
    cancelPendingUpdate();
    // A listener to all slots is in every slot's set; merging the sets tells it once.
    std::set<Listener*> listeners;
    for (const std::set<Listener*>& slot : mListeners)
        listeners.insert(slot.begin(), slot.end());
    for (Listener* listener : listeners)
    {
        // Cleared before the callback, so a listener that deletes itself or starts listening
        // elsewhere does not call back into this dying memory.
        listener->mMemory = nullptr;
        listener->OnSampleMemoryDeleted();
    }
}

SampleMemoryAttributes MultiSampleMemory::ReadAttributes(const rapidxml::xml_node<char>& inNode,
                                                         DeclarativeUI::SShared& ioShared,
                                                         const std::vector<int32_t>& inIds,
                                                         const std::vector<std::string>& inTitles)
{
    const rapidxml::xml_node<char>* style = ioShared.GetStyleNode(&inNode);
    SampleMemoryAttributes attributes;
    attributes.mName = ioShared.GetRequiredAttribute("title", &inNode, style, "");
    attributes.mMemoryIndex = XMLUtils::GetRequiredIntAttribute("memory-index", &inNode, style,
                                                                ioShared.mDoubleConstants, "", INT32_MAX);
    attributes.mMaxDurationMs = static_cast<uint32_t>(XMLUtils::GetIntAttributeWithVariables(
        "max-duration", &inNode, style, 60000, ioShared.mDoubleConstants, INT32_MAX));
    // Slot titles have to come in rising order from 1, and other titles may stand between them.
    // The titles sample-path-1, gain, sample-path-2 give slots 0 and 1; with sample-path-2 ahead
    // of sample-path-1 only slot 0 is made, as the 2 has been passed by the time it is wanted.
    int32_t next = 1;
    for (size_t i = 0; i < inIds.size() && i < inTitles.size(); ++i)
        if (inTitles[i] == "sample-path-" + std::to_string(next))
        {
            attributes.mSlotParamIds.push_back(inIds[i]);
            ++next;
        }
    return attributes;
}

namespace
{
// The parameter ids and titles of a memory element.
struct BoundParams
{
    std::vector<int32_t> mIds;
    std::vector<std::string> mTitles;
};

BoundParams ReadParams(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    BoundParams bound{params.mIds, params.mTitles};
    // An element with a single parameter may have its id only in mId; it becomes a list of one.
    // Slots are still decided by the titles.
    if (bound.mIds.empty() && params.mId >= 0)
        bound.mIds.push_back(params.mId);
    return bound;
}
} // namespace

std::unique_ptr<DeclarativeUI::ISampleMemory> MultiSampleMemory::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::UIBuilder& builder = ioRequest.mBuilder;
    const BoundParams bound = ReadParams(ioRequest);
    const SampleMemoryAttributes attributes =
        ReadAttributes(ioRequest.mNode, builder.GetShared(), bound.mIds, bound.mTitles);
    if (attributes.mSlotParamIds.empty())
        THROW_EXCEPTION("MultiSampleMemory : multi_sample_memory must declare at least one sample with a "
                        "multiple_params titled "
                        << "sample-path-" << "N.");
    auto memory = std::make_unique<MultiSampleMemory>(attributes, bound.mIds, &builder,
                                                      builder.GetShared().mRootComponent);
    // Checked after construction because the controllers are reached through the memory. Throwing
    // here destroys it, which also stops its worker.
    for (const int32_t id : attributes.mSlotParamIds)
        if (!memory->GetParamController(id).HoldsData())
            THROW_EXCEPTION("MultiSampleMemory : sample path parameters should all be data.");
    // The paths the parameters hold now are loaded as if they had just changed.
    memory->UpdateAllParams();
    return memory;
}

int32_t MultiSampleMemory::GetListenSlotAttribute(const rapidxml::xml_node<char>& inNode,
                                                  DeclarativeUI::SShared& ioShared)
{
    const std::string text =
        ioShared.GetRequiredAttribute("listen-slot", &inNode, ioShared.GetStyleNode(&inNode), "");
    if (text == "all")
        return -1;
    const double value =
        ArithmeticExpression::Evaluate(text, ExpressionVariables(ioShared.mDoubleConstants));
    // -1 stands for every slot; a number no slot can have registers nothing.
    if (!std::isfinite(value) || value < -1.0 || value > static_cast<double>(INT32_MAX))
        THROW_EXCEPTION("MultiSampleMemory : listen-slot " << text << " is no slot number.");
    // The range test above keeps this cast defined. The fraction is cut off: 2.9 gives slot 2 and
    // -0.5 gives slot 0.
    return static_cast<int32_t>(value);
}

// The position in the list is the slot number, so the parameter titled sample-path-1 answers 0.
// Returns -1 for a parameter that is no slot path.
int32_t MultiSampleMemory::SlotOfParam(int32_t inParamId) const
{
    for (size_t i = 0; i < mSlotParamIds.size(); ++i)
        if (mSlotParamIds[i] == inParamId)
            return static_cast<int32_t>(i);
    return -1;
}

std::string MultiSampleMemory::ReadPathParam(int32_t inParamId) const
{
    return ParamDataText(FindParamController(inParamId));
}

void MultiSampleMemory::UpdateViewFromModel(int32_t inParamId)
{
    const int32_t slot = SlotOfParam(inParamId);
    if (slot >= 0)
        OnSlotPathChanged(static_cast<uint32_t>(slot), ReadPathParam(inParamId));
}

// mRequestedPaths holds what the parameter asked for, mPaths what was last published. They differ
// while a load is on its way and after one has failed.
void MultiSampleMemory::OnSlotPathChanged(uint32_t inSlot, const std::string& inPath)
{
    if (!inPath.empty())
    {
        // The new path is not compared with the old one, so setting the same path again reloads
        // the file.
        mRequestedPaths[inSlot] = inPath;
        // A queued load answers with the slot signal when it is published.
        if (!LoadSlot(inSlot, inPath))
            EmitHasSample(inSlot);
        return;
    }
    // An empty path clears only a slot for which a path was requested. Otherwise the signal is
    // repeated and no listener is told.
    if (!mRequestedPaths[inSlot].empty())
    {
        mRequestedPaths[inSlot].clear();
        if (ClearSlot(inSlot))
            NotifySlot(inSlot);
    }
    EmitHasSample(inSlot);
}

// The caller gets no share in the record: the pointer may dangle once the slot is published again
// or cleared.
const SampleRecord* MultiSampleMemory::GetSample(uint32_t inSlot) const
{
    return inSlot < GetSlotCount() ? mSamples[inSlot].get() : nullptr;
}

// A slot number out of range counts as not empty, so false alone does not promise that GetSample
// returns a record.
bool MultiSampleMemory::IsSlotEmpty(uint32_t inSlot) const
{
    if (inSlot >= GetSlotCount())
        return false;
    return mSamples[inSlot] == nullptr || mSamples[inSlot]->mChannels == 0;
}

std::string MultiSampleMemory::GetSamplePath(uint32_t inSlot) const
{
    return inSlot < GetSlotCount() ? mPaths[inSlot] : std::string();
}

// True means queued, not loaded: the slot keeps its present sample and path until the result is
// published.
bool MultiSampleMemory::LoadSlot(uint32_t inSlot, const std::string& inPath)
{
    if (inSlot >= GetSlotCount())
        return false;
    QueueLoad(inSlot, inPath, false);
    return true;
}

bool MultiSampleMemory::ClearSlot(uint32_t inSlot)
{
    if (inSlot >= GetSlotCount())
        return false;
    // Comes first so that a load already under way cannot refill the slot afterwards. Listeners
    // are not told here; that is left to the caller.
    Invalidate(inSlot);
    mSamples[inSlot] = std::make_shared<const SampleRecord>(MakeEmptySample());
    mPaths[inSlot].clear();
    return true;
}

SampleRecord MultiSampleMemory::MakeEmptySample() const
{
    // Zero channels is what IsSlotEmpty tests for. The rate stays above zero even without samples.
    return SampleRecord{0, 44100.0f, 0, {}, {}};
}

// Decodes a whole file into outRecord, which is written only on success. False with a text in
// outError is an error to show; false with outError untouched, for a stale load or more than two
// channels, stays silent. It reads no slot contents, so the worker can run it while the slot is in
// use.
bool MultiSampleMemory::LoadSampleFile(const std::string& inPath, SampleRecord& outRecord, std::string& outError,
                                       uint32_t inSlot)
{
    std::unique_ptr<ISoundFileReader> reader = mReaders();
    // Closes the reader on every way out, errors included. It is declared after the reader and so
    // is destroyed before it.
    struct Closer
    {
        ISoundFileReader* mReader;
        ~Closer()
        {
            if (mReader != nullptr)
                mReader->Close();
        }
    } closer{reader.get()};
    // Outside the worker's load this is 0, which turns the staleness check off.
    const uint64_t generation = tDecodingGeneration;
    const auto stale = [&] {
        return generation != 0 && inSlot < GetSlotCount() &&
               mGenerations[inSlot].load(std::memory_order_acquire) != generation;
    };
    try
    {
        const double rate = reader != nullptr && reader->Open(inPath) ? reader->GetSampleRate() : 0.0;
        // A failed Open leaves the rate at 0 and ends here too. The negated comparison also
        // refuses a rate that is not a number.
        if (reader == nullptr || reader->GetFrameCount() <= 0 || !(rate > 0.0))
        {
            outError = "An error occured when trying to load the sample " + inPath +
                       ". The file may be missing or is not a valid audio file.";
            return false;
        }
        const int32_t channels = std::max(reader->GetChannelCount(), 1);
        // The duration limit in frames: 2500 ms at 44100 Hz allow 110250.
        const double allowed = std::floor(static_cast<double>(mMaxDurationMs) * rate / 1000.0);
        // The smallest of file length, fixed ceiling and duration limit wins, so longer files are
        // cut, not refused. Bounding by 1e15 before the cast keeps a huge rate within int64_t.
        const int64_t wanted = std::min({reader->GetFrameCount(), kMaxSlotFrames,
                                         static_cast<int64_t>(std::min(allowed, 1e15))});
        SampleRecord record{0, static_cast<float>(rate), 0, {}, {}};
        if (channels <= 2)
        {
            record.mLeft.reserve(static_cast<size_t>(wanted));
            if (channels == 2)
                record.mRight.reserve(static_cast<size_t>(wanted));
        }
        std::vector<float> block(static_cast<size_t>(kBlockFrames * channels));
        int64_t read = 0;
        while (read < wanted)
        {
            // A newer change of the slot gives up this load without an error text, as its result
            // would be dropped anyway.
            if (stale())
                return false;
            // Fewer frames than the header promised end the loop, and read then holds the true
            // count.
            const int64_t got = reader->ReadFrames(block.data(), std::min(kBlockFrames, wanted - read));
            if (got <= 0)
                break;
            if (channels <= 2)
                for (int64_t f = 0; f < got; ++f)
                {
                    // Samples are interleaved: in a stereo block, frame 3 has its left sample at
                    // index 6 and its right one at 7.
                    record.mLeft.push_back(block[static_cast<size_t>(f * channels)]);
                    if (channels == 2)
                        record.mRight.push_back(block[static_cast<size_t>(f * channels + 1)]);
                }
            read += got;
        }
        // Measured in milliseconds from the frames really read: 4410 at 44100 Hz come to about
        // 100. The cut has already been applied, so a duration limit below the minimum makes long
        // files fail as well.
        const float duration = 999.99994f / static_cast<float>(rate) * static_cast<float>(read);
        if (duration < static_cast<float>(kMinDurationMs))
        {
            outError = inPath + " length is less than " + std::to_string(kMinDurationMs) + "ms.";
            return false;
        }
        // Files with more channels are read to the end but not stored, so a short one still gets
        // its length message and the others fail without a text.
        if (reader->GetChannelCount() != 1 && reader->GetChannelCount() != 2)
            return false;
        record.mChannels = reader->GetChannelCount();
        record.mFrameCount = read;
        outRecord = std::move(record);
        return true;
    }
    catch (const std::exception& e)
    {
        // A missing sound-file library lands here too: the slot stays empty, the host goes on.
        TLOG("audio_engine", eLogError, "[MultiSampleMemory] " << inPath << ": " << e.what());
        // No exception may leave this function, because one escaping the worker thread would end
        // the whole process.
        outError = "The following error occured when trying to load the sample " + inPath + ": " + e.what();
    }
    catch (...)
    {
        outError = "An unknown error occured when trying to load the sample " + inPath +
                   ". It is possible that you are trying to load a file too heavy for your system.";
    }
    return false;
}

// Slot -1 enters the listener in every slot's set. Registering twice has no further effect, and
// false tells Listen to keep no pointer to this memory.
bool MultiSampleMemory::AddListener(Listener* inListener, int32_t inSlot)
{
    if (inListener == nullptr)
        return false;
    if (inSlot == -1)
        for (std::set<Listener*>& slot : mListeners)
            slot.insert(inListener);
    else if (inSlot >= 0 && static_cast<uint32_t>(inSlot) < GetSlotCount())
        mListeners[static_cast<size_t>(inSlot)].insert(inListener);
    else
        return false;
    return true;
}

// Needs the slot used at registration; removing a listener that is not there does nothing.
void MultiSampleMemory::RemoveListener(Listener* inListener, int32_t inSlot)
{
    if (inSlot == -1)
        for (std::set<Listener*>& slot : mListeners)
            slot.erase(inListener);
    else if (inSlot >= 0 && static_cast<uint32_t>(inSlot) < GetSlotCount())
        mListeners[static_cast<size_t>(inSlot)].erase(inListener);
}

bool MultiSampleMemory::IsLoading() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Covers the three stages of a load: waiting, decoding, and decoded but not collected.
    // handleAsyncUpdate empties mDone before it publishes, so a listener asking from its callback
    // may already get false.
    return !mJobs.empty() || mRunning > 0 || !mDone.empty();
}

// Outdates every earlier load of the slot without touching the queue; the worker passes over
// outdated jobs undecoded.
void MultiSampleMemory::Invalidate(uint32_t inSlot)
{
    if (inSlot < GetSlotCount())
        mGenerations[inSlot].fetch_add(1, std::memory_order_acq_rel);
}

void MultiSampleMemory::QueueLoad(uint32_t inSlot, const std::string& inPath, bool inFromSwap)
{
    // fetch_add returns the old number, so adding 1 gives the job the number now stored. With 4
    // stored, the new load is 5 and a late result of load 4 no longer matches. The first load gets
    // 1, which leaves 0 free to mean no load. The slot must exist, as it is not tested here.
    const uint64_t generation = mGenerations[inSlot].fetch_add(1, std::memory_order_acq_rel) + 1;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // An older load of the slot still waiting is stale already.
        std::erase_if(mJobs, [inSlot](const Job& inJob) { return inJob.mSlot == inSlot; });
        mJobs.push_back({inSlot, inPath, generation, inFromSwap});
    }
    mWake.notify_one();
}

void MultiSampleMemory::WorkerLoop()
{
    for (;;)
    {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            // The condition covers false wake-ups and jobs queued before the wait began.
            mWake.wait(lock, [this] { return mStop || !mJobs.empty(); });
            if (mStop)
                return;
            job = std::move(mJobs.front());
            mJobs.pop_front();
            // Counted under the same lock that removes the job, so IsLoading never sees it missing
            // from both.
            ++mRunning;
        }
        // A job skipped as stale still yields a failed result without a text, which
        // handleAsyncUpdate drops.
        Result result{job, false, {}, {}};
        if (mGenerations[job.mSlot].load(std::memory_order_acquire) == job.mGeneration)
        {
            tDecodingGeneration = job.mGeneration;
            // Runs without the lock, so queueing a load never waits for a decode.
            result.mOk = LoadSampleFile(job.mPath, result.mRecord, result.mError, job.mSlot);
            tDecodingGeneration = 0;
        }
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mDone.push_back(std::move(result));
            --mRunning;
        }
        // Only after the result is in the list; an update that ran earlier would find nothing, and
        // no later one would be certain to come.
        triggerAsyncUpdate();
    }
}

bool MultiSampleMemory::AcceptsResult(uint32_t inSlot) const
{
    return inSlot < GetSlotCount();
}

void MultiSampleMemory::handleAsyncUpdate()
{
    std::vector<Result> done;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Takes the whole list, since several triggers can merge into one update. The lock is
        // released before publishing because a listener may queue a new load, which locks the same
        // mutex.
        done.swap(mDone);
    }
    // The generation is tested again because the slot may have changed since decoding ended.
    // Testing each result just before its turn also catches changes made by listeners of the one
    // before.
    for (Result& result : done)
        if (mGenerations[result.mJob.mSlot].load(std::memory_order_acquire) == result.mJob.mGeneration &&
            AcceptsResult(result.mJob.mSlot))
            Publish(result);
}

// A failed load leaves the earlier sample and path in place and shows the error, if there is a
// text.
void MultiSampleMemory::Publish(Result& ioResult)
{
    const uint32_t slot = ioResult.mJob.mSlot;
    if (ioResult.mOk)
    {
        mSamples[slot] = std::make_shared<const SampleRecord>(std::move(ioResult.mRecord));
        mPaths[slot] = ioResult.mJob.mPath;
        // Told after both record and path are set, so a listener reads a matching pair.
        NotifySlot(slot);
    }
    else if (!ioResult.mError.empty())
        ShowError(ioResult.mError);
    // Follows the listeners' calls and reports what the slot now holds: after a failed load it
    // still says 1 if an older sample remains. Loads marked as from a swap emit nothing here.
    if (!ioResult.mJob.mFromSwap)
        EmitHasSample(slot);
}

void MultiSampleMemory::NotifySlot(uint32_t inSlot)
{
    if (inSlot >= GetSlotCount())
        return;
    // A listener may stop listening while it is told.
    const std::set<Listener*> listeners = mListeners[inSlot];
    // An earlier callback may have removed or destroyed a later listener. The set lookup compares
    // addresses only and must come before the listener is read.
    for (Listener* listener : listeners)
        if (mListeners[inSlot].count(listener) != 0 &&
            (listener->mListenSlot == static_cast<int32_t>(inSlot) || listener->mListenSlot == -1))
            listener->OnSampleMemoryChanged(static_cast<int32_t>(inSlot));
}

void MultiSampleMemory::EmitHasSample(uint32_t inSlot)
{
    mHasSampleInSlot(static_cast<int>(inSlot), IsSlotEmpty(inSlot) ? 0 : 1);
}

void MultiSampleMemory::ShowError(const std::string& inText)
{
    // The popup is looked up once, at the first error, and a failed search is not repeated.
    if (!mPopupLooked && mOwner != nullptr)
    {
        mPopupLooked = true;
        mPopupComponent = mOwner->GetChild("MessagePopup", true);
    }
    // No owner, no popup or a component of another type all give null here, and the text goes to
    // the log.
    auto* popup = dynamic_cast<IMessagePopup*>(mPopupComponent.getComponent());
    if (popup == nullptr)
    {
        TLOG("gui", eLogError, "[MultiSampleMemory] " << mName << ": " << inText);
        return;
    }
    popup->SetType(IMessagePopup::kError);
    popup->SetMessageTextVisible(!inText.empty());
    popup->SetMessageText(inText);
    popup->FitToMessage(inText);
    popup->Show();
}

// The second creator is registered even when the first is refused; the batch gathers both answers.
bool RegisterSampleMemoryCreators()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Family(DeclarativeUI::RegisterSampleMemoryCreator("multi_sample_memory",
                                                            &MultiSampleMemory::Create));
    batch.Family(DeclarativeUI::RegisterSampleMemoryCreator("swappable_sample_memory",
                                                            &SwappableSampleMemory::Create));
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
