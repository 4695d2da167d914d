/*
 * Synthesises sample records from formulas and serves them from memory, so view tests know the
 * frame values in advance. A test writes a slot through the mutable accessor, and the code under
 * test reads the same storage through the const lookup. Writing a slot notifies nobody here, so a
 * test has to tell its viewer about the change.
 */
#pragma once
// A multi-sample memory whose slots the test fills directly (no decoding), for the sample views.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "jucetalvesklib/src/widgets/MultiSampleMemory.h"
#include "testsupport/widgets/FakeParameterController.h"

namespace Talvesk::JuceTalveskLib::Widgets::SampleViewTest
{
class FilledSampleMemory : public MultiSampleMemory
{
public:
    FilledSampleMemory(::Talvesk::Test::FakeControllerGenerator& ioGenerator, uint32_t inSlots)
        : MultiSampleMemory(SampleMemoryAttributes{"Samples", 1, 60000, Ids(inSlots)}, Ids(inSlots), &ioGenerator,
                            nullptr),
          mRecords(inSlots)
    {
    }
    const SampleRecord* GetSample(uint32_t inSlot) const override
    {
        // Null stands for a slot that does not exist; -1 converted to uint32_t is 4294967295 and
        // ends here too.
        return inSlot < mRecords.size() ? &mRecords[inSlot] : nullptr;
    }
    // Not range checked: inSlot must be below the slot count given at construction.
    SampleRecord& Record(uint32_t inSlot) { return mRecords[inSlot]; }

private:
    static std::vector<int32_t> Ids(uint32_t inSlots)
    {
        std::vector<int32_t> ids;
        // Ids differ from slot indices: two slots get 10 and 11.
        for (uint32_t i = 0; i < inSlots; ++i)
            ids.push_back(static_cast<int32_t>(10 + i));
        return ids;
    }
    std::vector<SampleRecord> mRecords;
};

// inFrames frames: left a sine of inPeriod frames at amplitude 0.8, right a constant 0.3 (stereo).
inline SampleRecord MakeRecord(int32_t inChannels, int64_t inFrames, float inRate, float inPeriod = 100.0f)
{
    SampleRecord record;
    record.mChannels = inChannels;
    record.mSampleRate = inRate;
    record.mFrameCount = inFrames;
    record.mLeft.resize(static_cast<size_t>(inFrames));
    for (int64_t i = 0; i < inFrames; ++i)
        record.mLeft[static_cast<size_t>(i)] =
            0.8f * std::sin(2.0f * 3.14159265f * static_cast<float>(i) / inPeriod);
    if (inChannels >= 2)
        record.mRight.assign(static_cast<size_t>(inFrames), 0.3f);
    return record;
}
} // namespace Talvesk::JuceTalveskLib::Widgets::SampleViewTest
