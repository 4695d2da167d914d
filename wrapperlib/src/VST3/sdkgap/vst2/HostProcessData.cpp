#include "wrapperlib/src/VST3/sdkgap/vst2/HostProcessData.h"

#include <algorithm>

namespace Talvesk::Vst3Hosting
{
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
template <typename TInterface> tresult QueryOwn(TInterface* inSelf, const TUID inIid, void** outObj)
{
    if (!outObj)
        return kInvalidArgument;
    if (FUnknownPrivate::iidEqual(inIid, TInterface::iid) ||
        FUnknownPrivate::iidEqual(inIid, FUnknown::iid))
    {
        *outObj = inSelf;
        return kResultOk;
    }
    *outObj = nullptr;
    return kNoInterface;
}
} // namespace

ParamValueQueue::ParamValueQueue(int32 inCapacity)
    : mPoints(static_cast<size_t>(std::max<int32>(inCapacity, 1)))
{
}

void ParamValueQueue::Reset(ParamID inId)
{
    mId = inId;
    mCount = 0;
}

tresult ParamValueQueue::getPoint(int32 inIndex, int32& outSampleOffset, ParamValue& outValue)
{
    if (inIndex < 0 || inIndex >= mCount)
        return kInvalidArgument;
    outSampleOffset = mPoints[static_cast<size_t>(inIndex)].mOffset;
    outValue = mPoints[static_cast<size_t>(inIndex)].mValue;
    return kResultOk;
}

tresult ParamValueQueue::addPoint(int32 inSampleOffset, ParamValue inValue, int32& outIndex)
{
    int32 at = mCount;
    while (at > 0 && mPoints[static_cast<size_t>(at - 1)].mOffset > inSampleOffset)
        --at;
    if (at > 0 && mPoints[static_cast<size_t>(at - 1)].mOffset == inSampleOffset)
    {
        mPoints[static_cast<size_t>(at - 1)].mValue = inValue;
        outIndex = at - 1;
        return kResultOk;
    }
    if (mCount >= static_cast<int32>(mPoints.size()))
        return kResultFalse;
    for (int32 i = mCount; i > at; --i)
        mPoints[static_cast<size_t>(i)] = mPoints[static_cast<size_t>(i - 1)];
    mPoints[static_cast<size_t>(at)] = {inSampleOffset, inValue};
    ++mCount;
    outIndex = at;
    return kResultOk;
}

tresult ParamValueQueue::queryInterface(const TUID inIid, void** outObj)
{
    return QueryOwn<IParamValueQueue>(this, inIid, outObj);
}

ParameterChanges::ParameterChanges(int32 inMaxParameters, int32 inMaxPointsEach)
{
    mQueues.reserve(static_cast<size_t>(std::max<int32>(inMaxParameters, 1)));
    for (int32 i = 0; i < std::max<int32>(inMaxParameters, 1); ++i)
        mQueues.emplace_back(inMaxPointsEach);
}

uint64_t ParameterChanges::TakeDropped()
{
    const uint64_t dropped = mDropped;
    mDropped = 0;
    return dropped;
}

bool ParameterChanges::Add(ParamID inId, int32 inOffset, ParamValue inValue)
{
    int32 index = 0;
    IParamValueQueue* queue = addParameterData(inId, index);
    int32 pointIndex = 0;
    if (queue && queue->addPoint(inOffset, inValue, pointIndex) == kResultOk)
        return true;
    if (queue)
        ++mDropped;
    return false;
}

IParamValueQueue* ParameterChanges::getParameterData(int32 inIndex)
{
    if (inIndex < 0 || inIndex >= mCount)
        return nullptr;
    return &mQueues[static_cast<size_t>(inIndex)];
}

IParamValueQueue* ParameterChanges::addParameterData(const ParamID& inId, int32& outIndex)
{
    for (int32 i = 0; i < mCount; ++i)
    {
        if (mQueues[static_cast<size_t>(i)].getParameterId() == inId)
        {
            outIndex = i;
            return &mQueues[static_cast<size_t>(i)];
        }
    }
    if (mCount >= static_cast<int32>(mQueues.size()))
    {
        ++mDropped;
        return nullptr;
    }
    ParamValueQueue& queue = mQueues[static_cast<size_t>(mCount)];
    queue.Reset(inId);
    outIndex = mCount++;
    return &queue;
}

tresult ParameterChanges::queryInterface(const TUID inIid, void** outObj)
{
    return QueryOwn<IParameterChanges>(this, inIid, outObj);
}

EventList::EventList(int32 inCapacity)
    : mEvents(static_cast<size_t>(std::max<int32>(inCapacity, 1)))
{
}

uint64_t EventList::TakeDropped()
{
    const uint64_t dropped = mDropped;
    mDropped = 0;
    return dropped;
}

tresult EventList::getEvent(int32 inIndex, Event& outEvent)
{
    if (inIndex < 0 || inIndex >= mCount)
        return kInvalidArgument;
    outEvent = mEvents[static_cast<size_t>(inIndex)];
    return kResultOk;
}

tresult EventList::addEvent(Event& inEvent)
{
    if (mCount >= static_cast<int32>(mEvents.size()))
    {
        ++mDropped;
        return kResultFalse;
    }
    mEvents[static_cast<size_t>(mCount++)] = inEvent;
    return kResultOk;
}

tresult EventList::queryInterface(const TUID inIid, void** outObj)
{
    return QueryOwn<IEventList>(this, inIid, outObj);
}
} // namespace Talvesk::Vst3Hosting
