// Host blocks cut into the slices the mixer renders: buffers, events, parameter points and the
// transport of each slice, and what goes back to the host.
#include "wrapperlib/src/VST3/ControllerAudioSlices.h"

#include "testsupport/wrapper/HostingFakes.h"

#include <gtest/gtest.h>

#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;

// A stereo host block that owns its buffers, event lists, parameter changes and transport. mData
// and mOutBus hold plain pointers into the object's own members, so a block must stay where it was
// built: a copy would still point at the buffers and lists of the original.
struct SlicesBlock
{
    explicit SlicesBlock(int32_t inSamples)
    {
        for (auto& channel : mOut)
            channel.assign(static_cast<size_t>(inSamples), 0.0f);
        // These pointers hold only while the vectors keep their storage, so mOut must not be
        // resized after construction.
        mOutPointers[0] = mOut[0].data();
        mOutPointers[1] = mOut[1].data();
        mOutBus.numChannels = 2;
        mOutBus.channelBuffers32 = mOutPointers;
        mContext.sampleRate = 48000.0;
        mContext.tempo = 120.0;
        mContext.projectTimeSamples = 1000;
        mContext.continousTimeSamples = 5000;
        mContext.projectTimeMusic = 2.0;
        // Only the tempo and the music position are flagged valid. The tests still expect both
        // sample positions to run on with each slice.
        mContext.state = ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid;
        mData.numSamples = inSamples;
        mData.symbolicSampleSize = kSample32;
        mData.numOutputs = 1;
        mData.outputs = &mOutBus;
        mData.processContext = &mContext;
        mData.inputEvents = &mEvents;
        mData.outputEvents = &mOutEvents;
        mData.inputParameterChanges = &mChanges;
    }

    std::vector<float> mOut[2];
    float* mOutPointers[2] = {};
    AudioBusBuffers mOutBus{};
    ProcessContext mContext{};
    HostingFakes::FakeEventList mEvents;
    HostingFakes::FakeEventList mOutEvents;
    HostingFakes::FakeParameterChanges mChanges;
    ProcessData mData{};
};

// Reads the list through the SDK interface and keeps its order, so a comparison checks the order
// of the events as well as their offsets.
std::vector<int32_t> NoteOffsets(IEventList& inList)
{
    std::vector<int32_t> offsets;
    for (int32 i = 0; i < inList.getEventCount(); ++i)
    {
        Event event{};
        EXPECT_EQ(inList.getEvent(i, event), kResultOk);
        offsets.push_back(event.sampleOffset);
    }
    return offsets;
}

// Events and points go to a slice by their block offset and are then counted from the slice's
// start. An offset before the block stays negative in the first slice, and one at or past the end
// may exceed the last slice's length, so nothing the host sent is lost.
TEST(HostBlockSlicesTest, EachSliceSeesItsFramesEventsAndPointsAtSliceOffsets)
{
    // 10,000 frames in slices of 4,096: [0, 4096), [4096, 8192), [8192, 10000).
    SlicesBlock block(10000);
    // Out of order on purpose; -5 belongs to the first slice, 10,000 and later to the last.
    for (const int32_t offset : {4096, 0, 4095, -5, 8191, 8192, 9999, 10000, 12000, 100})
        block.mEvents.mEvents.push_back(HostingFakes::FakeEventList::Note(true, 60, 0.5f, 0, offset));
    // 4,095 and 4,096 sit on either side of the first cut: queue 7 has two points in the first
    // slice, one at 4,096 - 4,096 = 0 in the second and one at 9,000 - 8,192 = 808 in the third.
    block.mChanges.Add(7, {{0, 0.1}, {4095, 0.2}, {4096, 0.3}, {9000, 0.4}});
    block.mChanges.Add(8, {{5000, 0.5}});
    block.mChanges.Add(9, {{-3, 0.6}, {20000, 0.7}});

    struct Expected
    {
        int32_t mStart;
        int32_t mLength;
        std::vector<int32_t> mEvents;
        // Per listed queue: id, then its points (offset, value).
        std::vector<std::pair<ParamID, std::vector<std::pair<int32_t, double>>>> mQueues;
    };
    // Within a slice the events keep the host's order, unsorted: 8192, 9999, 10000 and 12000
    // become 0, 1807, 1808 and 3808 in the third. A queue without a point in a slice is left out
    // rather than listed empty, as queue 9 is in the second.
    const Expected slices[] = {
        {0, 4096, {0, 4095, -5, 100}, {{7, {{0, 0.1}, {4095, 0.2}}}, {9, {{-3, 0.6}}}}},
        {4096, 4096, {0, 4095}, {{7, {{0, 0.3}}}, {8, {{904, 0.5}}}}},
        {8192, 1808, {0, 1807, 1808, 3808}, {{7, {{808, 0.4}}}, {9, {{11808, 0.7}}}}},
    };
    // One cutter makes all three slices, so events or queues left over from an earlier slice would
    // show in a later one.
    HostBlockSlices cutter;
    ASSERT_TRUE(HostBlockSlices::Fits(block.mData));
    for (const Expected& e : slices)
    {
        SCOPED_TRACE(e.mStart);
        // True only for the third slice, where 8,192 + 1,808 reaches 10,000; that slice also takes
        // the offsets past the block's end.
        const bool last = e.mStart + e.mLength >= 10000;
        ProcessData& slice = cutter.Make(block.mData, e.mStart, e.mLength, last);
        EXPECT_EQ(slice.numSamples, e.mLength);
        ASSERT_EQ(slice.numOutputs, 1);
        EXPECT_EQ(slice.outputs[0].numChannels, 2);
        EXPECT_EQ(slice.outputs[0].channelBuffers32[0], block.mOut[0].data() + e.mStart);
        EXPECT_EQ(slice.outputs[0].channelBuffers32[1], block.mOut[1].data() + e.mStart);
        // The host's table is left as it was.
        EXPECT_EQ(block.mOutBus.channelBuffers32[0], block.mOut[0].data());

        ASSERT_NE(slice.inputEvents, nullptr);
        EXPECT_EQ(NoteOffsets(*slice.inputEvents), e.mEvents);

        ASSERT_NE(slice.inputParameterChanges, nullptr);
        IParameterChanges& changes = *slice.inputParameterChanges;
        ASSERT_EQ(changes.getParameterCount(), static_cast<int32>(e.mQueues.size()));
        for (size_t q = 0; q < e.mQueues.size(); ++q)
        {
            IParamValueQueue* queue = changes.getParameterData(static_cast<int32>(q));
            ASSERT_NE(queue, nullptr);
            EXPECT_EQ(queue->getParameterId(), e.mQueues[q].first);
            const auto& points = e.mQueues[q].second;
            ASSERT_EQ(queue->getPointCount(), static_cast<int32>(points.size()));
            for (size_t p = 0; p < points.size(); ++p)
            {
                // Starting values that no expected point has, so a getPoint that reports success
                // without writing its results fails the comparison.
                int32 offset = -1;
                Vst::ParamValue value = -1.0;
                ASSERT_EQ(queue->getPoint(static_cast<int32>(p), offset, value), kResultTrue);
                EXPECT_EQ(offset, points[p].first);
                EXPECT_DOUBLE_EQ(value, points[p].second);
            }
            int32 offset = 0;
            Vst::ParamValue value = 0.0;
            EXPECT_NE(queue->getPoint(static_cast<int32>(points.size()), offset, value),
                      kResultTrue);
        }
        EXPECT_EQ(changes.getParameterData(static_cast<int32>(e.mQueues.size())), nullptr);

        // The transport runs on by the slice's start: 48 kHz at 120 bpm is 2 beats a second.
        ASSERT_NE(slice.processContext, nullptr);
        EXPECT_EQ(slice.processContext->projectTimeSamples, 1000 + e.mStart);
        EXPECT_EQ(slice.processContext->continousTimeSamples, 5000 + e.mStart);
        // A beat is 24,000 frames, so the second slice starts at 2 + 4,096 / 24,000, about 2.171
        // beats, and the third at about 2.341.
        EXPECT_DOUBLE_EQ(slice.processContext->projectTimeMusic, 2.0 + e.mStart / 24000.0);

        // What the engines send back lands at block offsets.
        Event out = HostingFakes::FakeEventList::Note(false, 61, 0.0f, 0, 10);
        ASSERT_NE(slice.outputEvents, nullptr);
        EXPECT_EQ(slice.outputEvents->addEvent(out), kResultOk);
        // For the second slice, an event sent at 10 reaches the host's list at 4,106.
        EXPECT_EQ(block.mOutEvents.mEvents.back().sampleOffset, e.mStart + 10);
    }
    // The advance is made in the slice's context alone. Written to the host's, it would add each
    // further start to a position that had already moved.
    EXPECT_EQ(block.mContext.projectTimeSamples, 1000);
    // The events at -5, 10,000 and 12,000 were placed in slices, so none of them counts as
    // dropped.
    EXPECT_EQ(cutter.TakeDropped(), 0);
}

TEST(HostBlockSlicesTest, MissingListsStayMissingAndOversizedLayoutsDoNotFit)
{
    SlicesBlock block(5000);
    block.mData.inputEvents = nullptr;
    block.mData.outputEvents = nullptr;
    block.mData.inputParameterChanges = nullptr;
    block.mData.processContext = nullptr;
    // A host channel left null stays null.
    block.mOutPointers[1] = nullptr;
    HostBlockSlices cutter;
    // 4,096 + 904 = 5,000 makes this the last slice. The start must not be 0 here, or a null
    // channel that was wrongly moved on by the start would still come out null.
    ProcessData& slice = cutter.Make(block.mData, 4096, 904, true);
    EXPECT_EQ(slice.inputEvents, nullptr);
    EXPECT_EQ(slice.outputEvents, nullptr);
    EXPECT_EQ(slice.inputParameterChanges, nullptr);
    EXPECT_EQ(slice.processContext, nullptr);
    EXPECT_EQ(slice.outputs[0].channelBuffers32[0], block.mOut[0].data() + 4096);
    EXPECT_EQ(slice.outputs[0].channelBuffers32[1], nullptr);

    // 8 buses fit, 9 do not; 32 channels fit, 33 do not.
    std::vector<AudioBusBuffers> buses(9, block.mOutBus);
    ProcessData wide = block.mData;
    wide.outputs = buses.data();
    // The array holds nine buses, so both counts tried here describe real entries and only the
    // limit decides.
    wide.numOutputs = 8;
    EXPECT_TRUE(HostBlockSlices::Fits(wide));
    wide.numOutputs = 9;
    EXPECT_FALSE(HostBlockSlices::Fits(wide));
    std::vector<float*> channels(33, block.mOut[0].data());
    AudioBusBuffers many{};
    many.channelBuffers32 = channels.data();
    many.numChannels = 32;
    wide.outputs = &many;
    wide.numOutputs = 1;
    EXPECT_TRUE(HostBlockSlices::Fits(wide));
    many.numChannels = 33;
    EXPECT_FALSE(HostBlockSlices::Fits(wide));
}

TEST(HostBlockSlicesTest, EventsBeyondTheSliceTableAreCountedAsDropped)
{
    SlicesBlock block(8192);
    // Every event sits at frame 1, so all of them belong to the first slice and overrun its table
    // by exactly 3.
    for (int32_t i = 0; i < HostBlockSlices::kMaxEvents + 3; ++i)
        block.mEvents.mEvents.push_back(HostingFakes::FakeEventList::Note(true, 60, 0.5f, 0, 1));
    HostBlockSlices cutter;
    ProcessData& slice = cutter.Make(block.mData, 0, 4096, false);
    EXPECT_EQ(slice.inputEvents->getEventCount(), HostBlockSlices::kMaxEvents);
    EXPECT_EQ(cutter.TakeDropped(), 3);
    // Taking the count also resets it, so a drop is reported once.
    EXPECT_EQ(cutter.TakeDropped(), 0);
    Event event{};
    EXPECT_NE(slice.inputEvents->getEvent(HostBlockSlices::kMaxEvents, event), kResultOk);
    EXPECT_NE(slice.inputEvents->getEvent(-1, event), kResultOk);
}
} // namespace
} // namespace Talvesk::WrapperLib
