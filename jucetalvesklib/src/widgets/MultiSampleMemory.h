#pragma once
// The editor's memory of the samples the sample-path parameters point to ("multi_sample_memory"),
// so that sample views draw waveforms without reading files. One slot per sample-path
// parameter; views listen to one slot or to all.
//
// A preset load changes every slot's path at once, and a slot may hold up to a minute of audio,
// so files are never decoded on the message thread: a path change queues a load for the
// memory's worker thread, and the message thread publishes the decoded record when it is done
// (a newer change of the same slot makes an older result stale; it is dropped). Until then the
// slot keeps its record and path, and a failed load keeps both too, so GetSamplePath always
// names the file whose audio GetSample holds.
#include <juce_events/juce_events.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/widgets/SampleMemoryDecoder.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
} // namespace DeclarativeUI

namespace Widgets
{

// One slot's decoded audio.
struct SampleRecord
{
    // 0 for an empty slot, 1 mono, 2 stereo.
    int32_t mChannels = 0;
    float mSampleRate = 44100.0f;
    int64_t mFrameCount = 0;
    std::vector<float> mLeft;
    // Empty for mono files.
    std::vector<float> mRight;
};

// What the builder reads from the element.
struct SampleMemoryAttributes
{
    std::string mName;
    int32_t mMemoryIndex = 0;
    uint32_t mMaxDurationMs = 60000;
    // Parameter ids of the slots, in slot order.
    std::vector<int32_t> mSlotParamIds;
};

class MultiSampleMemory : public DeclarativeUI::IViewControlled,
                          public DeclarativeUI::Signals,
                          public DeclarativeUI::ISampleMemory,
                          private juce::AsyncUpdater
{
public:
    // The longest part of a file a slot keeps, whatever the description asks for.
    static constexpr uint32_t kMaxDurationCapMs = 60000;
    static constexpr uint32_t kMinDurationMs = 1;

    class Listener
    {
    public:
        virtual ~Listener();
        virtual void OnSampleMemoryChanged(int32_t inSlot) = 0;
        virtual void OnSampleMemoryDeleted() = 0;

        int32_t GetListenSlot() const { return mListenSlot; }
        MultiSampleMemory* GetMemory() const { return mMemory; }

    protected:
        // Registers for the slot (-1: every slot); a null memory registers nothing.
        void Listen(MultiSampleMemory* inMemory, int32_t inSlot);

    private:
        friend class MultiSampleMemory;
        int32_t mListenSlot = -1;
        MultiSampleMemory* mMemory = nullptr;
    };

    // inParamIds: every bound parameter (slots and others); inAttributes.mSlotParamIds the
    // slots among them. inReaders makes one reader per load (libsndfile when empty).
    MultiSampleMemory(const SampleMemoryAttributes& inAttributes, const std::vector<int32_t>& inParamIds,
                      DeclarativeUI::IParameterControllerGenerator* inGenerator,
                      DeclarativeUI::SmartComponent* inOwner, SoundFileReaderFactory inReaders = {});
    ~MultiSampleMemory() override;
    MultiSampleMemory(const MultiSampleMemory&) = delete;
    MultiSampleMemory& operator=(const MultiSampleMemory&) = delete;

    // "multi_sample_memory". Throws CException without a slot parameter or with a slot
    // parameter that holds no data.
    static std::unique_ptr<DeclarativeUI::ISampleMemory> Create(DeclarativeUI::WidgetRequest& ioRequest);
    // The element's attributes and bound parameters; the slot parameters are those titled
    // "sample-path-1", "sample-path-2" ... in declaration order.
    static SampleMemoryAttributes ReadAttributes(const rapidxml::xml_node<char>& inNode,
                                                 DeclarativeUI::SShared& ioShared,
                                                 const std::vector<int32_t>& inIds,
                                                 const std::vector<std::string>& inTitles);

    // The slot a view follows, from its required "listen-slot": "all" or -1 for every slot, else
    // an expression over the builder's constants. Throws CException.
    static int32_t GetListenSlotAttribute(const rapidxml::xml_node<char>& inNode, DeclarativeUI::SShared& ioShared);

    void UpdateViewFromModel(int32_t inParamId) override;

    // Virtual operations, in order.
    virtual const SampleRecord* GetSample(uint32_t inSlot) const;
    virtual bool IsSlotEmpty(uint32_t inSlot) const;
    virtual std::string GetSamplePath(uint32_t inSlot) const;
    // Queues the load of inPath into the slot; false when the slot cannot take it.
    virtual bool LoadSlot(uint32_t inSlot, const std::string& inPath);
    virtual bool ClearSlot(uint32_t inSlot);
    // Decodes a file (on the worker); on failure fills outError (left empty for a file of more
    // than two channels).
    virtual bool LoadSampleFile(const std::string& inPath, SampleRecord& outRecord, std::string& outError,
                                uint32_t inSlot);
    virtual SampleRecord MakeEmptySample() const;

    // False (nothing registered) for a slot beyond the last.
    bool AddListener(Listener* inListener, int32_t inSlot);
    void RemoveListener(Listener* inListener, int32_t inSlot);

    // ISampleMemory.
    const std::string& GetName() const override { return mName; }
    int32_t GetMemoryIndex() const override { return mMemoryIndex; }
    DeclarativeUI::Signals& GetSignals() override { return *this; }

    uint32_t GetSlotCount() const { return static_cast<uint32_t>(mSlotParamIds.size()); }
    uint32_t GetMaxDurationMs() const { return mMaxDurationMs; }
    const std::vector<int32_t>& GetSlotParamIds() const { return mSlotParamIds; }
    // Loads queued or decoded and not yet published.
    bool IsLoading() const;

protected:
    // The slot of a sample-path parameter, -1 for another parameter.
    int32_t SlotOfParam(int32_t inParamId) const;
    // The path text of a data parameter, up to its first zero byte.
    std::string ReadPathParam(int32_t inParamId) const;
    // The path-change rule of one slot: load, clear, or only the signal.
    void OnSlotPathChanged(uint32_t inSlot, const std::string& inPath);
    // Queues a load; inFromSwap: published without the slot signal.
    void QueueLoad(uint32_t inSlot, const std::string& inPath, bool inFromSwap);
    // Makes any queued or running load of the slot stale.
    void Invalidate(uint32_t inSlot);
    void NotifySlot(uint32_t inSlot);
    void EmitHasSample(uint32_t inSlot);
    // Whether a decoded result for the slot may still be published.
    virtual bool AcceptsResult(uint32_t inSlot) const;

    std::vector<std::string> mRequestedPaths;

private:
    struct Job
    {
        uint32_t mSlot = 0;
        std::string mPath;
        uint64_t mGeneration = 0;
        bool mFromSwap = false;
    };
    struct Result
    {
        Job mJob;
        bool mOk = false;
        SampleRecord mRecord;
        std::string mError;
    };

    void WorkerLoop();
    void handleAsyncUpdate() override;
    void Publish(Result& ioResult);
    void ShowError(const std::string& inText);

    std::string mName;
    int32_t mMemoryIndex;
    uint32_t mMaxDurationMs;
    std::vector<int32_t> mSlotParamIds;
    std::vector<std::set<Listener*>> mListeners;
    std::vector<std::shared_ptr<const SampleRecord>> mSamples;
    std::vector<std::string> mPaths;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mOwner;
    // The "MessagePopup" below the owner, looked up once.
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mPopupComponent;
    bool mPopupLooked = false;
    DeclarativeUI::Signal<void(int, int)> mHasSampleInSlot;
    SoundFileReaderFactory mReaders;

    // Shared with the worker.
    std::unique_ptr<std::atomic<uint64_t>[]> mGenerations;
    mutable std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<Job> mJobs;
    std::vector<Result> mDone;
    int32_t mRunning = 0;
    bool mStop = false;
    std::thread mWorker;
};

// Registers "multi_sample_memory" and "swappable_sample_memory"; false when one was refused
// (logged).
bool RegisterSampleMemoryCreators();
} // namespace Widgets
} // namespace Talvesk::JuceTalveskLib
