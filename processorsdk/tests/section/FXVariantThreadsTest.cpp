// Effect slots made on several threads at once, the first of the process among them: each comes
// out as a slot built from its parts would, with the seed sequence of its own engine.
#include "processorsdk/tests/section/SectionTestSupport.h"
#include "processorsdk/tools/dsp/generators/GeneratorRandom.h"
#include "processorsdk/tools/instrument/effects/FXVariant.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

namespace Talvesk::SectionTest
{
namespace
{
using Processor::FXVariant;

// Several threads each construct an effect slot at the same moment under their own seed scope, and
// the main thread then repeats the work one slot at a time and compares. A latch lines the threads
// up, and each thread writes only its own element of a shared array, which is read after the
// joins. Three things must agree exactly: the seed that follows construction, the normalized
// parameters, and the distortion output rendered from the same noise.
constexpr uint32_t kThreadedSlotBlock = 64;

struct ThreadMadeSlot
{
    std::unique_ptr<FXVariant> slot;
    // The seed the scope hands out right after construction; it differs if the constructor drew a
    // different number of seeds.
    uint32_t nextSeed = 0;
};

// The distortion through the slot for a few blocks of noise (its state is copied, not built).
std::vector<float> RenderSlotDistortion(FXVariant& ioSlot)
{
    ioSlot.SetParamValue(FXVariant::kModuleTypeId, static_cast<float>(FXVariant::kTypeDistortion));
    ioSlot.Initialize(48000.0f, kThreadedSlotBlock);
    Channels in{FXVariant::kNumInputs, kThreadedSlotBlock};
    Channels out{2, kThreadedSlotBlock};
    const std::vector<float> noise = Test::WhiteNoise(kThreadedSlotBlock * 20, 3, 0.8);
    std::vector<float> result;
    for (size_t b = 0; b < noise.size() / kThreadedSlotBlock; ++b)
    {
        for (uint32_t i = 0; i < kThreadedSlotBlock; ++i)
            in[0][i] = in[1][i] = noise[b * kThreadedSlotBlock + i];
        RunBlock(ioSlot, in, out);
        // Only the first output channel is kept: 20 blocks of 64 frames give 1280 samples.
        result.insert(result.end(), out[0], out[0] + kThreadedSlotBlock);
    }
    return result;
}

TEST(SectionSlotThreads, SlotsMadeAtOnceOnSeveralThreadsMatchABuiltOne)
{
    constexpr uint32_t kThreads = 4;
    std::array<ThreadMadeSlot, kThreads> made;
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&made, &start, t]
            {
                // Starting a thread takes time, so without this wait the first constructor could
                // finish before the last thread exists.
                start.arrive_and_wait();
                dsp::EngineSeedScope seeds(100 + t);
                made[t].slot = std::make_unique<FXVariant>("FX1");
                made[t].nextSeed = seeds.Next();
            });
    for (std::thread& thread : threads)
        thread.join();

    for (uint32_t t = 0; t < kThreads; ++t)
    {
        SCOPED_TRACE(::testing::Message() << "thread " << t);
        dsp::EngineSeedScope seeds(100 + t);
        std::unique_ptr<FXVariant> built = FXVariant::MakeBuilt("FX1");
        EXPECT_EQ(seeds.Next(), made[t].nextSeed);
        for (uint32_t id = 0; id < FXVariant::kParameterCount; ++id)
            ASSERT_EQ(std::bit_cast<uint32_t>(built->GetParamNormalized(id)),
                      std::bit_cast<uint32_t>(made[t].slot->GetParamNormalized(id)))
                << "identifier " << id;
        const std::vector<float> expected = RenderSlotDistortion(*built);
        const std::vector<float> actual = RenderSlotDistortion(*made[t].slot);
        // Comparing bits also tells 0.0 from -0.0 and lets identical NaNs match, which float
        // equality does not.
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(std::bit_cast<uint32_t>(expected[i]), std::bit_cast<uint32_t>(actual[i]))
                << "sample " << i;
    }
}
} // namespace
} // namespace Talvesk::SectionTest
