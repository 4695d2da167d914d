#pragma once
// The host's side of a VST3 process call: parameter changes with their queues and an event
// list. The SDK subset has the interfaces but no host implementation. Our VST2 adapter (which
// hosts the VST3 instance) and our test hosts fill these before each process call, often on the
// audio thread, so every container is sized once up front and never allocates afterwards: a
// full container refuses the item and counts it.
//
// The points of all queues of one ParameterChanges come from one pool: a block may change every
// parameter, but only a few of them more than once, so a fixed share per queue would keep
// thousands of points resident that no block ever fills. Each queue keeps its points as a chain
// in offset order. The pool, the queues and the event storage are left unwritten until an item is
// added (every item is written whole before anything reads it; a queue is built in place the first
// time a block needs that many), so their untouched pages stay out of the resident memory of an
// instance that never fills them.
//
// The objects are owned by their holder, not reference counted: addRef and release do nothing.
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace Talvesk::Vst3Hosting
{
class ParameterChanges;

class ParamValueQueue final : public Steinberg::Vst::IParamValueQueue
{
public:
    ParamValueQueue() = default;

    void Reset(Steinberg::Vst::ParamID inId);

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return mId; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return mCount; }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 inIndex,
                                           Steinberg::int32& outSampleOffset,
                                           Steinberg::Vst::ParamValue& outValue) override;
    // Points stay sorted by offset; a second point at the same offset replaces the first.
    // Refused when the queue holds its most points or the shared pool is used up.
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 inSampleOffset,
                                           Steinberg::Vst::ParamValue inValue,
                                           Steinberg::int32& outIndex) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID inIid,
                                                 void** outObj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    friend class ParameterChanges;
    static constexpr Steinberg::int32 kNone = -1;

    ParameterChanges* mOwner = nullptr;
    Steinberg::Vst::ParamID mId = 0;
    Steinberg::int32 mCount = 0;
    Steinberg::int32 mHead = kNone;
    // Readers walk the points in order: the last point read lets the next read start there.
    Steinberg::int32 mCursorIndex = 0;
    Steinberg::int32 mCursorPoint = kNone;
};

class ParameterChanges final : public Steinberg::Vst::IParameterChanges
{
public:
    // inMaxPointsTotal is the pool all queues share; 0 gives every queue its full share.
    ParameterChanges(Steinberg::int32 inMaxParameters, Steinberg::int32 inMaxPointsEach,
                     Steinberg::int32 inMaxPointsTotal = 0);
    ~ParameterChanges();
    ParameterChanges(const ParameterChanges&) = delete;
    ParameterChanges& operator=(const ParameterChanges&) = delete;

    void Clear()
    {
        mCount = 0;
        mPointsUsed = 0;
    }
    // Items refused since the last TakeDropped because a container was full.
    uint64_t TakeDropped();
    // Adds one point; false when the parameter or point capacity is used up.
    bool Add(Steinberg::Vst::ParamID inId, Steinberg::int32 inOffset,
             Steinberg::Vst::ParamValue inValue);

    Steinberg::int32 PLUGIN_API getParameterCount() override { return mCount; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API
    getParameterData(Steinberg::int32 inIndex) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API
    addParameterData(const Steinberg::Vst::ParamID& inId, Steinberg::int32& outIndex) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID inIid,
                                                 void** outObj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    friend class ParamValueQueue;
    struct Point
    {
        Steinberg::int32 mOffset;
        Steinberg::int32 mNext;
        Steinberg::Vst::ParamValue mValue;
    };

    struct QueueRoom
    {
        alignas(ParamValueQueue) std::byte mBytes[sizeof(ParamValueQueue)];
    };
    ParamValueQueue& Queue(Steinberg::int32 inIndex)
    {
        return *std::launder(
            reinterpret_cast<ParamValueQueue*>(mQueues[static_cast<size_t>(inIndex)].mBytes));
    }

    std::unique_ptr<QueueRoom[]> mQueues;
    Steinberg::int32 mQueueCapacity = 1;
    Steinberg::int32 mQueuesBuilt = 0;
    std::unique_ptr<Point[]> mPoints;
    Steinberg::int32 mPointCapacity = 0;
    Steinberg::int32 mMaxPointsEach = 1;
    Steinberg::int32 mPointsUsed = 0;
    Steinberg::int32 mCount = 0;
    uint64_t mDropped = 0;
};

class EventList final : public Steinberg::Vst::IEventList
{
public:
    explicit EventList(Steinberg::int32 inCapacity);

    void Clear() { mCount = 0; }
    uint64_t TakeDropped();

    Steinberg::int32 PLUGIN_API getEventCount() override { return mCount; }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 inIndex,
                                           Steinberg::Vst::Event& outEvent) override;
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& inEvent) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID inIid,
                                                 void** outObj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    std::unique_ptr<Steinberg::Vst::Event[]> mEvents;
    Steinberg::int32 mCapacity = 0;
    Steinberg::int32 mCount = 0;
    uint64_t mDropped = 0;
};
} // namespace Talvesk::Vst3Hosting
