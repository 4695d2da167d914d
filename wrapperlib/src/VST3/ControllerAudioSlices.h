#pragma once
// Host blocks longer than the mixer renders at once, cut into slices.
//
// A host may announce and send blocks of any length (offline bounces use 8,192 frames and
// more); the mixer renders at most PlugInsMixer::kMaxBlock frames per call. Each slice is a
// ProcessData of its own over the host's buffers: channel pointers advanced to the slice, the
// events and parameter points that fall inside it moved to slice-relative offsets (an offset
// before the block goes to the first slice, one past its end to the last, as the mixer would
// have seen them), output events moved back to block offsets, and the transport advanced.
//
// Audio thread only, and nothing allocates: every table is a fixed member. What does not fit
// (more buses, channels, events or parameter queues than the tables hold) is counted and left
// out; the caller reports the count later.
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

// The slice objects are members of their owner, never reference-counted; they answer only their
// own interface.
#define KV_SLICE_FUNKNOWN(Interface)                                                             \
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID inIid, void** outObj)     \
        override                                                                                 \
    {                                                                                            \
        if (outObj == nullptr)                                                                   \
            return Steinberg::kInvalidArgument;                                                  \
        if (Steinberg::FUnknownPrivate::iidEqual(inIid, Interface::iid) ||                       \
            Steinberg::FUnknownPrivate::iidEqual(inIid, Steinberg::FUnknown::iid))               \
        {                                                                                        \
            *outObj = this;                                                                      \
            return Steinberg::kResultOk;                                                         \
        }                                                                                        \
        *outObj = nullptr;                                                                       \
        return Steinberg::kNoInterface;                                                          \
    }                                                                                            \
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }                                 \
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

namespace Talvesk::WrapperLib
{
class HostBlockSlices
{
public:
    static constexpr int32_t kMaxBuses = 8;
    static constexpr int32_t kMaxChannels = 32;
    static constexpr int32_t kMaxEvents = 4096;
    static constexpr int32_t kMaxQueues = 2048;

    HostBlockSlices() = default;
    HostBlockSlices(const HostBlockSlices&) = delete;
    HostBlockSlices& operator=(const HostBlockSlices&) = delete;

    // Whether the block's bus layout fits the tables (checked once per block).
    static bool Fits(const Steinberg::Vst::ProcessData& inHost);

    // The slice [inStart, inStart + inLength) of inHost; valid until the next call. inLast marks
    // the slice that ends the block.
    Steinberg::Vst::ProcessData& Make(Steinberg::Vst::ProcessData& inHost, int32_t inStart,
                                      int32_t inLength, bool inLast);

    // Events, parameter queues or points left out since the last call; resets the count.
    int64_t TakeDropped();

private:
    // The slice's input events: the host's in the slice, by index, at slice offsets.
    class SliceEvents final : public Steinberg::Vst::IEventList
    {
    public:
        Steinberg::int32 PLUGIN_API getEventCount() override { return mCount; }
        Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 inIndex,
                                               Steinberg::Vst::Event& outEvent) override;
        Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event&) override
        {
            return Steinberg::kResultFalse;
        }
        KV_SLICE_FUNKNOWN(Steinberg::Vst::IEventList)

        Steinberg::Vst::IEventList* mHost = nullptr;
        int32_t mShift = 0;
        int32_t mCount = 0;
        // Only the first mCount are ever read: left unwritten until a slice needs them.
        std::array<int32_t, kMaxEvents> mIndices;
    };

    // The host's output list; what the engines add moves back to block offsets.
    class ShiftedOutputEvents final : public Steinberg::Vst::IEventList
    {
    public:
        Steinberg::int32 PLUGIN_API getEventCount() override
        {
            return mHost ? mHost->getEventCount() : 0;
        }
        Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 inIndex,
                                               Steinberg::Vst::Event& outEvent) override;
        Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& inEvent) override;
        KV_SLICE_FUNKNOWN(Steinberg::Vst::IEventList)

        Steinberg::Vst::IEventList* mHost = nullptr;
        int32_t mShift = 0;
    };

    // One host queue's points inside the slice.
    class SliceQueue final : public Steinberg::Vst::IParamValueQueue
    {
    public:
        Steinberg::Vst::ParamID PLUGIN_API getParameterId() override
        {
            return mHost ? mHost->getParameterId() : Steinberg::Vst::kNoParamId;
        }
        Steinberg::int32 PLUGIN_API getPointCount() override { return mCount; }
        Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 inIndex,
                                               Steinberg::int32& outSampleOffset,
                                               Steinberg::Vst::ParamValue& outValue) override;
        Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32, Steinberg::Vst::ParamValue,
                                               Steinberg::int32&) override
        {
            return Steinberg::kResultFalse;
        }
        KV_SLICE_FUNKNOWN(Steinberg::Vst::IParamValueQueue)

        // Whether a block offset belongs to this slice.
        bool Holds(int32_t inOffset) const
        {
            return (inOffset >= mStart || mFirst) && (inOffset < mEnd || mLast);
        }

        Steinberg::Vst::IParamValueQueue* mHost = nullptr;
        int32_t mStart = 0;
        int32_t mEnd = 0;
        bool mFirst = false;
        bool mLast = false;
        int32_t mCount = 0;
    };

    class SliceChanges final : public Steinberg::Vst::IParameterChanges
    {
    public:
        Steinberg::int32 PLUGIN_API getParameterCount() override { return mCount; }
        Steinberg::Vst::IParamValueQueue* PLUGIN_API
        getParameterData(Steinberg::int32 inIndex) override
        {
            return inIndex >= 0 && inIndex < mCount ? Queue(inIndex) : nullptr;
        }
        Steinberg::Vst::IParamValueQueue* PLUGIN_API
        addParameterData(const Steinberg::Vst::ParamID&, Steinberg::int32& outIndex) override
        {
            outIndex = -1;
            return nullptr;
        }
        KV_SLICE_FUNKNOWN(Steinberg::Vst::IParameterChanges)

        // Queue inIndex (below kMaxQueues), built on its first use: most hosts never send a
        // block the mixer must slice, and none one with thousands of queues, so the room stays
        // unwritten. Building is placement in the member room, no allocation.
        SliceQueue* Queue(int32_t inIndex)
        {
            auto* queues = reinterpret_cast<SliceQueue*>(mRoom);
            for (; mBuilt <= inIndex; ++mBuilt)
                ::new (static_cast<void*>(queues + mBuilt)) SliceQueue();
            return queues + inIndex;
        }

        int32_t mCount = 0;
        int32_t mBuilt = 0;
        alignas(SliceQueue) std::byte mRoom[sizeof(SliceQueue) * kMaxQueues];
    };
    static_assert(std::is_trivially_destructible_v<SliceQueue>,
                  "queues built in the room are never destroyed");

    void MakeEvents(Steinberg::Vst::IEventList* inHost, int32_t inStart, int32_t inEnd,
                    bool inLast);
    void MakeChanges(Steinberg::Vst::IParameterChanges* inHost, int32_t inStart, int32_t inEnd,
                     bool inLast);

    Steinberg::Vst::ProcessData mSlice{};
    std::array<Steinberg::Vst::AudioBusBuffers, kMaxBuses> mInputs{};
    std::array<Steinberg::Vst::AudioBusBuffers, kMaxBuses> mOutputs{};
    std::array<float*, kMaxChannels> mChannels{};
    Steinberg::Vst::ProcessContext mContext{};
    SliceEvents mEvents;
    ShiftedOutputEvents mOutputEvents;
    SliceChanges mChanges;
    int64_t mDropped = 0;
};
} // namespace Talvesk::WrapperLib

#undef KV_SLICE_FUNKNOWN
