/*
 * Serves one process block's parameter changes and events from storage sized at construction. A
 * ParameterChanges hands out one queue per parameter id, and each queue links its points by index
 * through the owner's shared pool, so it works only while that owner lives. Clearing just zeroes
 * the counts; the next block overwrites what is left, so queue pointers must be fetched anew after
 * a Clear. Nothing here locks, so filling and reading must not overlap.
 */
#include "wrapperlib/src/VST3/sdkgap/vst2/HostProcessData.h"

#include <algorithm>

namespace Talvesk::Vst3Hosting
{
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// Hands out the pointer without addRef, as the counts are fixed at 1. An unknown id clears the
// caller's pointer.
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

void ParamValueQueue::Reset(ParamID inId)
{
    mId = inId;
    mCount = 0;
    mHead = kNone;
    mCursorIndex = 0;
    mCursorPoint = kNone;
}

tresult ParamValueQueue::getPoint(int32 inIndex, int32& outSampleOffset, ParamValue& outValue)
{
    if (inIndex < 0 || inIndex >= mCount || !mOwner)
        return kInvalidArgument;
    int32 at = 0;
    int32 point = mHead;
    // The chain links forwards only, so the cursor helps when it stands at or before the wanted
    // index. With the cursor at 3, reading 4 follows one link, while reading 2 starts again from
    // the head.
    if (mCursorPoint != kNone && mCursorIndex <= inIndex)
    {
        at = mCursorIndex;
        point = mCursorPoint;
    }
    for (; at < inIndex; ++at)
        point = mOwner->mPoints[static_cast<size_t>(point)].mNext;
    mCursorIndex = at;
    mCursorPoint = point;
    outSampleOffset = mOwner->mPoints[static_cast<size_t>(point)].mOffset;
    outValue = mOwner->mPoints[static_cast<size_t>(point)].mValue;
    return kResultOk;
}

tresult ParamValueQueue::addPoint(int32 inSampleOffset, ParamValue inValue, int32& outIndex)
{
    if (!mOwner)
        return kResultFalse;
    ParameterChanges::Point* points = mOwner->mPoints.get();
    // The last point at or before the offset: a new point goes after it.
    int32 before = kNone;
    int32 at = 0;
    for (int32 p = mHead; p != kNone && points[static_cast<size_t>(p)].mOffset <= inSampleOffset;
         p = points[static_cast<size_t>(p)].mNext)
    {
        before = p;
        ++at;
    }
    // With offsets 0, 10 and 20 in the chain, adding at 10 overwrites that point and reports index
    // 1; adding at 15 links a new point behind it and reports index 2. Overwriting needs no room,
    // so it comes before the capacity test.
    if (before != kNone && points[static_cast<size_t>(before)].mOffset == inSampleOffset)
    {
        points[static_cast<size_t>(before)].mValue = inValue;
        outIndex = at - 1;
        return kResultOk;
    }
    if (mCount >= mOwner->mMaxPointsEach ||
        mOwner->mPointsUsed >= mOwner->mPointCapacity)
        return kResultFalse;
    const int32 fresh = mOwner->mPointsUsed++;
    ParameterChanges::Point& point = points[static_cast<size_t>(fresh)];
    point.mOffset = inSampleOffset;
    point.mValue = inValue;
    if (before == kNone)
    {
        point.mNext = mHead;
        mHead = fresh;
    }
    else
    {
        point.mNext = points[static_cast<size_t>(before)].mNext;
        points[static_cast<size_t>(before)].mNext = fresh;
    }
    ++mCount;
    // The new point may have shifted the index of the one under the cursor, so the next read
    // starts from the head.
    mCursorPoint = kNone;
    outIndex = at;
    return kResultOk;
}

tresult ParamValueQueue::queryInterface(const TUID inIid, void** outObj)
{
    return QueryOwn<IParamValueQueue>(this, inIid, outObj);
}

ParameterChanges::ParameterChanges(int32 inMaxParameters, int32 inMaxPointsEach,
                                   int32 inMaxPointsTotal)
    : mQueueCapacity(std::max<int32>(inMaxParameters, 1)),
      mMaxPointsEach(std::max<int32>(inMaxPointsEach, 1))
{
    mQueues = std::make_unique_for_overwrite<QueueRoom[]>(static_cast<size_t>(mQueueCapacity));
    // Worked out in 64 bits, as the product may not fit in an int32. For 100 parameters of 8
    // points the full share is 800: a limit of 200 gives 200, a limit of 1000 still gives 800.
    const int64_t fullShare = static_cast<int64_t>(mQueueCapacity) * mMaxPointsEach;
    const int64_t total =
        inMaxPointsTotal > 0 ? std::min<int64_t>(inMaxPointsTotal, fullShare) : fullShare;
    mPointCapacity = static_cast<int32>(total);
    mPoints = std::make_unique_for_overwrite<Point[]>(static_cast<size_t>(total));
}

ParameterChanges::~ParameterChanges()
{
    // The rooms are raw bytes, so freeing them destroys no queue. mCount would miss queues built
    // for an earlier, fuller block.
    for (int32 i = 0; i < mQueuesBuilt; ++i)
        Queue(i).~ParamValueQueue();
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
    // Without a queue, addParameterData has already counted the refusal.
    if (queue)
        ++mDropped;
    return false;
}

IParamValueQueue* ParameterChanges::getParameterData(int32 inIndex)
{
    if (inIndex < 0 || inIndex >= mCount)
        return nullptr;
    return &Queue(inIndex);
}

IParamValueQueue* ParameterChanges::addParameterData(const ParamID& inId, int32& outIndex)
{
    for (int32 i = 0; i < mCount; ++i)
    {
        if (Queue(i).getParameterId() == inId)
        {
            outIndex = i;
            return &Queue(i);
        }
    }
    if (mCount >= mQueueCapacity)
    {
        ++mDropped;
        return nullptr;
    }
    // Built queues survive a Clear: after a block with three parameters, the next builds one only
    // for its fourth. Reset must follow, because a reused queue still holds its old chain.
    if (mCount == mQueuesBuilt)
    {
        // Built into storage allocated up front: nothing is allocated here.
        ::new (static_cast<void*>(mQueues[static_cast<size_t>(mCount)].mBytes)) ParamValueQueue();
        Queue(mCount).mOwner = this;
        ++mQueuesBuilt;
    }
    ParamValueQueue& queue = Queue(mCount);
    queue.Reset(inId);
    outIndex = mCount++;
    return &queue;
}

tresult ParameterChanges::queryInterface(const TUID inIid, void** outObj)
{
    return QueryOwn<IParameterChanges>(this, inIid, outObj);
}

EventList::EventList(int32 inCapacity)
    : mEvents(std::make_unique_for_overwrite<Event[]>(
          static_cast<size_t>(std::max<int32>(inCapacity, 1)))),
      mCapacity(std::max<int32>(inCapacity, 1))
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
    if (mCount >= mCapacity)
    {
        ++mDropped;
        return kResultFalse;
    }
    // Events stay in the order they were added; nothing sorts them by offset.
    mEvents[static_cast<size_t>(mCount++)] = inEvent;
    return kResultOk;
}

tresult EventList::queryInterface(const TUID inIid, void** outObj)
{
    return QueryOwn<IEventList>(this, inIid, outObj);
}
} // namespace Talvesk::Vst3Hosting
