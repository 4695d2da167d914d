#pragma once
// The host's side of a VST3 process call: parameter changes with their queues and an event
// list. The SDK subset has the interfaces but no host implementation. Our VST2 adapter (which
// hosts the VST3 instance) and our test hosts fill these before each process call, often on the
// audio thread, so every container is sized once up front and never allocates afterwards: a
// full container refuses the item and counts it.
//
// The objects are owned by their holder, not reference counted: addRef and release do nothing.
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <cstdint>
#include <vector>

namespace Talvesk::Vst3Hosting
{
class ParamValueQueue final : public Steinberg::Vst::IParamValueQueue
{
public:
    explicit ParamValueQueue(Steinberg::int32 inCapacity);

    void Reset(Steinberg::Vst::ParamID inId);

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return mId; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return mCount; }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 inIndex,
                                           Steinberg::int32& outSampleOffset,
                                           Steinberg::Vst::ParamValue& outValue) override;
    // Points stay sorted by offset; a second point at the same offset replaces the first.
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 inSampleOffset,
                                           Steinberg::Vst::ParamValue inValue,
                                           Steinberg::int32& outIndex) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID inIid,
                                                 void** outObj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    struct Point
    {
        Steinberg::int32 mOffset = 0;
        Steinberg::Vst::ParamValue mValue = 0.0;
    };
    Steinberg::Vst::ParamID mId = 0;
    Steinberg::int32 mCount = 0;
    std::vector<Point> mPoints;
};

class ParameterChanges final : public Steinberg::Vst::IParameterChanges
{
public:
    ParameterChanges(Steinberg::int32 inMaxParameters, Steinberg::int32 inMaxPointsEach);

    void Clear() { mCount = 0; }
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
    std::vector<ParamValueQueue> mQueues;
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
    std::vector<Steinberg::Vst::Event> mEvents;
    Steinberg::int32 mCount = 0;
    uint64_t mDropped = 0;
};
} // namespace Talvesk::Vst3Hosting
