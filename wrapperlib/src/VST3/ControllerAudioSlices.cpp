/*
 * Presents one stretch of a host block as a complete ProcessData without copying audio or event
 * lists. Fits must have accepted the bus layout before Make runs, because Make fills fixed tables
 * without checking bus or channel counts itself. Make points the channels into the host's buffers,
 * then has MakeEvents and MakeChanges select what belongs to the stretch. The nested list objects
 * keep only host pointers, indices and ranges, and go back to the host's lists when read, so those
 * must stay alive and unchanged while the slice is in use.
 */
#include "wrapperlib/src/VST3/ControllerAudioSlices.h"

#include <algorithm>

namespace Talvesk::WrapperLib
{
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// A negative channel count adds nothing, so one odd bus cannot lower the sum that Fits compares
// with the limit.
int32_t ChannelCount(const AudioBusBuffers* inBuses, int32 inCount)
{
    int32_t channels = 0;
    for (int32 b = 0; b < inCount; ++b)
        channels += std::max<int32>(inBuses[b].numChannels, 0);
    return channels;
}
} // namespace

tresult PLUGIN_API HostBlockSlices::SliceEvents::getEvent(int32 inIndex, Event& outEvent)
{
    if (mHost == nullptr || inIndex < 0 || inIndex >= mCount)
        return kInvalidArgument;
    // inIndex counts within the slice, and mIndices turns it into the host's index. In a slice
    // starting at 4096, a host event at 4100 comes out at offset 4.
    const tresult result = mHost->getEvent(mIndices[static_cast<size_t>(inIndex)], outEvent);
    if (result == kResultOk)
        outEvent.sampleOffset -= mShift;
    return result;
}

tresult PLUGIN_API HostBlockSlices::ShiftedOutputEvents::getEvent(int32 inIndex, Event& outEvent)
{
    return mHost ? mHost->getEvent(inIndex, outEvent) : kInvalidArgument;
}

tresult PLUGIN_API HostBlockSlices::ShiftedOutputEvents::addEvent(Event& inEvent)
{
    if (mHost == nullptr)
        return kResultFalse;
    // The shift goes into a copy, so the caller's event keeps its slice offset.
    Event shifted = inEvent;
    shifted.sampleOffset += mShift;
    return mHost->addEvent(shifted);
}

tresult PLUGIN_API HostBlockSlices::SliceQueue::getPoint(int32 inIndex, int32& outSampleOffset,
                                                         Steinberg::Vst::ParamValue& outValue)
{
    if (mHost == nullptr || inIndex < 0 || inIndex >= mCount)
        return kInvalidArgument;
    // Points of a queue are few; the n-th one inside the slice is found by walking them, which
    // does not rely on the host keeping them in order.
    int32 seen = 0;
    const int32 points = mHost->getPointCount();
    for (int32 p = 0; p < points; ++p)
    {
        int32 offset = 0;
        Steinberg::Vst::ParamValue value = 0.0;
        if (mHost->getPoint(p, offset, value) != kResultTrue || !Holds(offset))
            continue;
        // Counts only points inside the slice. With the slice [4096, 8192) and host points at 100,
        // 5000 and 6000, index 1 skips 100, passes 5000 and returns 6000 as offset 1904.
        if (seen++ == inIndex)
        {
            outSampleOffset = offset - mStart;
            outValue = value;
            return kResultTrue;
        }
    }
    return kResultFalse;
}

bool HostBlockSlices::Fits(const ProcessData& inHost)
{
    // Inputs and outputs are summed because both take their pointers from the one mChannels table.
    return inHost.numInputs <= kMaxBuses && inHost.numOutputs <= kMaxBuses &&
           ChannelCount(inHost.inputs, inHost.numInputs) +
                   ChannelCount(inHost.outputs, inHost.numOutputs) <=
               kMaxChannels;
}

ProcessData& HostBlockSlices::Make(ProcessData& inHost, int32_t inStart, int32_t inLength,
                                   bool inLast)
{
    // A shallow copy: fields not replaced below, such as the process mode and sample size, stay as
    // the host set them.
    mSlice = inHost;
    mSlice.numSamples = inLength;
    size_t next = 0;
    const auto shiftBuses = [&](const AudioBusBuffers* inBuses, int32 inCount,
                                std::array<AudioBusBuffers, kMaxBuses>& outBuses)
    {
        for (int32 b = 0; b < inCount; ++b)
        {
            AudioBusBuffers& bus = outBuses[static_cast<size_t>(b)];
            bus = inBuses[b];
            if (bus.numChannels <= 0 || bus.channelBuffers32 == nullptr)
                continue;
            float** channels = &mChannels[next];
            // A null channel stays null; adding inStart to it would give a pointer that passes
            // null tests.
            for (int32 c = 0; c < bus.numChannels; ++c)
                channels[c] = inBuses[b].channelBuffers32[c] != nullptr
                                  ? inBuses[b].channelBuffers32[c] + inStart
                                  : nullptr;
            // Runs on across buses and from inputs into outputs: after two stereo inputs, the
            // first output bus starts at entry 4.
            next += static_cast<size_t>(bus.numChannels);
            bus.channelBuffers32 = channels;
        }
    };
    shiftBuses(inHost.inputs, inHost.numInputs, mInputs);
    shiftBuses(inHost.outputs, inHost.numOutputs, mOutputs);
    mSlice.inputs = inHost.numInputs > 0 ? mInputs.data() : nullptr;
    mSlice.outputs = inHost.numOutputs > 0 ? mOutputs.data() : nullptr;

    if (inHost.processContext != nullptr)
    {
        // Copied afresh from the host for each slice, so inStart is the full advance and nothing
        // accumulates from earlier slices.
        mContext = *inHost.processContext;
        mContext.projectTimeSamples += inStart;
        mContext.continousTimeSamples += inStart;
        // The musical position moves only if both it and the tempo are valid. It counts quarter
        // notes: 24000 frames at 120 BPM and 48000 Hz add 1.0.
        if ((mContext.state & ProcessContext::kProjectTimeMusicValid) != 0 &&
            (mContext.state & ProcessContext::kTempoValid) != 0 && mContext.sampleRate > 0.0)
            mContext.projectTimeMusic +=
                static_cast<double>(inStart) * mContext.tempo / 60.0 / mContext.sampleRate;
        mSlice.processContext = &mContext;
    }

    const int32_t end = inStart + inLength;
    MakeEvents(inHost.inputEvents, inStart, end, inLast);
    // A list the host did not supply stays null here too, rather than becoming an empty one.
    mSlice.inputEvents = inHost.inputEvents != nullptr ? &mEvents : nullptr;
    mOutputEvents.mHost = inHost.outputEvents;
    mOutputEvents.mShift = inStart;
    mSlice.outputEvents = inHost.outputEvents != nullptr ? &mOutputEvents : nullptr;
    MakeChanges(inHost.inputParameterChanges, inStart, end, inLast);
    mSlice.inputParameterChanges = inHost.inputParameterChanges != nullptr ? &mChanges : nullptr;
    return mSlice;
}

void HostBlockSlices::MakeEvents(IEventList* inHost, int32_t inStart, int32_t inEnd, bool inLast)
{
    mEvents.mHost = inHost;
    mEvents.mShift = inStart;
    mEvents.mCount = 0;
    if (inHost == nullptr)
        return;
    const bool first = inStart == 0;
    const int32 count = inHost->getEventCount();
    for (int32 i = 0; i < count; ++i)
    {
        Event event{};
        if (inHost->getEvent(i, event) != kResultOk)
            continue;
        // The end is exclusive, so adjoining slices never share an event: with slices [0, 4096)
        // and [4096, 8192), offset 4096 goes to the second, -3 to the first and 9000 to the last.
        if (!((event.sampleOffset >= inStart || first) && (event.sampleOffset < inEnd || inLast)))
            continue;
        if (mEvents.mCount >= kMaxEvents)
        {
            ++mDropped;
            continue;
        }
        mEvents.mIndices[static_cast<size_t>(mEvents.mCount++)] = i;
    }
}

void HostBlockSlices::MakeChanges(IParameterChanges* inHost, int32_t inStart, int32_t inEnd,
                                  bool inLast)
{
    mChanges.mCount = 0;
    if (inHost == nullptr)
        return;
    const int32 count = inHost->getParameterCount();
    for (int32 q = 0; q < count; ++q)
    {
        IParamValueQueue* host = inHost->getParameterData(q);
        if (host == nullptr)
            continue;
        if (mChanges.mCount >= kMaxQueues)
        {
            ++mDropped;
            continue;
        }
        // mCount advances only once points are found, so an entry whose host queue had none here
        // is reused for the next one.
        SliceQueue& queue = *mChanges.Queue(mChanges.mCount);
        queue.mHost = host;
        // The range and both flags must be set before the counting loop, since Holds reads them;
        // entries still carry values from earlier slices.
        queue.mStart = inStart;
        queue.mEnd = inEnd;
        queue.mFirst = inStart == 0;
        queue.mLast = inLast;
        queue.mCount = 0;
        const int32 points = host->getPointCount();
        for (int32 p = 0; p < points; ++p)
        {
            int32 offset = 0;
            Steinberg::Vst::ParamValue value = 0.0;
            // The same test as in getPoint, so the count matches the points that can be fetched.
            if (host->getPoint(p, offset, value) == kResultTrue && queue.Holds(offset))
                ++queue.mCount;
        }
        // A queue without points here is left out of this slice.
        if (queue.mCount > 0)
            ++mChanges.mCount;
    }
}

// The count runs on across slices and blocks until it is taken here; Make does not reset it.
int64_t HostBlockSlices::TakeDropped()
{
    const int64_t dropped = mDropped;
    mDropped = 0;
    return dropped;
}
} // namespace Talvesk::WrapperLib
