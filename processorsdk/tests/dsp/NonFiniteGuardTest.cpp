// The guard's finiteness test on its edges: the largest finite values and denormals pass, every
// infinity and NaN (whatever its sign or payload) silences the block, wherever it sits (in a
// group of four or in the block's tail), on every instruction set the machine runs.
#include "processorsdk/tools/dsp/NonFiniteGuard.h"

#include "testsupport/engine/LaneVoices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
TEST(NonFiniteGuard, FiniteEdgesPassAndEveryNonFiniteValueSilencesTheBlock)
{
    using Limits = std::numeric_limits<float>;
    const struct
    {
        float value;
        bool finite;
    } cases[] = {
        {Limits::max(), true},
        {-Limits::max(), true},
        {Limits::denorm_min(), true},
        {-0.0f, true},
        {Limits::infinity(), false},
        {-Limits::infinity(), false},
        {Limits::quiet_NaN(), false},
        {std::bit_cast<float>(0xFF800001u), false}, // negative signalling NaN
        {std::bit_cast<float>(0x7FFFFFFFu), false},
    };
    // 128 frames take the stereo scan of whole sixteens, 130 the general pass; both through
    // Check and through the stereo entry.
    for (const simd::Isa isa : Talvesk::Test::SupportedIsas())
        for (const uint32_t frames : {128u, 130u})
            for (const auto& c : cases)
                for (const uint32_t position : {0u, 37u, frames - 1})
                    for (const bool stereoEntry : {false, true})
                {
                    SCOPED_TRACE(::testing::Message()
                                 << c.value << " at " << position << " of " << frames << ", isa "
                                 << static_cast<int>(isa) << (stereoEntry ? ", CheckStereo" : ""));
                    simd::ScopedIsa forced(isa);
                    NonFiniteGuard guard;
                    guard.SetSampleRate(48000.0f);
                    std::vector<float> left(frames, 0.25f);
                    std::vector<float> right(frames, -0.25f);
                    right[position] = c.value;
                    float* channels[2] = {left.data(), right.data()};
                    EXPECT_EQ(stereoEntry ? guard.CheckStereo(channels, frames)
                                          : guard.Check(channels, 2, frames),
                              c.finite);
                    EXPECT_EQ(guard.TakeCount(), c.finite ? 0u : 1u);
                    EXPECT_EQ(left[5], c.finite ? 0.25f : 0.0f);
                    EXPECT_EQ(right[position] == c.value || std::isnan(right[position]), c.finite);
                }
}
// One fault anywhere in a block is found, in either channel: blocks whose lengths leave every
// kind of remainder after the long steps (none, eight, four, single samples, and all of them).
TEST(NonFiniteGuard, AFaultAtAnyPositionOfAnyBlockLengthSilencesTheBlock)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const simd::Isa isa : Talvesk::Test::SupportedIsas())
        for (const uint32_t frames : {1u, 3u, 4u, 8u, 12u, 16u, 29u, 32u, 45u, 48u, 64u, 96u})
            for (uint32_t channel = 0; channel < 2; ++channel)
                for (uint32_t position = 0; position < frames; ++position)
                {
                    SCOPED_TRACE(::testing::Message()
                                 << frames << " frames, channel " << channel << " at " << position
                                 << ", isa " << static_cast<int>(isa));
                    simd::ScopedIsa forced(isa);
                    NonFiniteGuard guard;
                    guard.SetSampleRate(48000.0f);
                    // A fault just past the block must not count.
                    std::vector<float> left(frames + 1, 0.5f);
                    std::vector<float> right(frames + 1, -0.5f);
                    left[frames] = nan;
                    right[frames] = nan;
                    float* channels[2] = {left.data(), right.data()};
                    ASSERT_TRUE(guard.Check(channels, 2, frames));
                    (channel == 0 ? left : right)[position] = nan;
                    ASSERT_FALSE(guard.Check(channels, 2, frames));
                    EXPECT_EQ(guard.TakeCount(), 1u);
                    EXPECT_EQ(left[frames - 1], 0.0f);
                    EXPECT_EQ(right[frames - 1], 0.0f);
                }
}
// Every layout the guard meets (one to three channels, any of them missing) at every length up
// to 64 frames: a fault at any place of any present channel is found, a block with none passes,
// and samples just past the block or behind a missing channel are never read as the block's.
TEST(NonFiniteGuard, EveryLayoutAndLengthFindsAFaultAtEachPlace)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        uint32_t channels;
        uint32_t missing; // bit c set: channel c is null
    } layouts[] = {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {2, 3}, {3, 0}, {3, 2}};
    for (const simd::Isa isa : Talvesk::Test::SupportedIsas())
        for (const auto& layout : layouts)
            for (uint32_t frames = 1; frames <= 64; ++frames)
            {
                simd::ScopedIsa forced(isa);
                NonFiniteGuard guard;
                guard.SetSampleRate(48000.0f);
                std::vector<std::vector<float>> samples(layout.channels,
                                                        std::vector<float>(frames + 1, 0.5f));
                float* channels[3] = {};
                for (uint32_t c = 0; c < layout.channels; ++c)
                {
                    samples[c][frames] = nan;
                    if ((layout.missing >> c & 1u) == 0)
                        channels[c] = samples[c].data();
                    else
                        samples[c][0] = nan;
                }
                SCOPED_TRACE(::testing::Message()
                             << layout.channels << " channels, missing " << layout.missing << ", "
                             << frames << " frames, isa " << static_cast<int>(isa));
                ASSERT_TRUE(guard.Check(channels, layout.channels, frames));
                for (uint32_t c = 0; c < layout.channels; ++c)
                    for (uint32_t position = 0; position < frames; ++position)
                    {
                        if (channels[c] == nullptr)
                            continue;
                        SCOPED_TRACE(::testing::Message() << "channel " << c << " at " << position);
                        for (uint32_t d = 0; d < layout.channels; ++d)
                            if (channels[d] != nullptr)
                                std::fill(channels[d], channels[d] + frames, 0.5f);
                        channels[c][position] = nan;
                        ASSERT_FALSE(guard.Check(channels, layout.channels, frames));
                        EXPECT_EQ(guard.TakeCount(), 1u);
                        EXPECT_EQ(channels[c][position], 0.0f);
                        guard.Reset();
                    }
            }
}
// A stereo layout with one channel missing: the fault in the other is found and only that
// channel is silenced.
TEST(NonFiniteGuard, AFaultBesideAMissingChannelSilencesThePresentOne)
{
    for (const uint32_t frames : {16u, 48u, 50u})
        for (const uint32_t present : {0u, 1u})
        {
            SCOPED_TRACE(::testing::Message() << frames << " frames, channel " << present);
            NonFiniteGuard guard;
            std::vector<float> samples(frames, 0.5f);
            float* channels[2] = {nullptr, nullptr};
            channels[present] = samples.data();
            ASSERT_TRUE(guard.Check(channels, 2, frames));
            samples[frames - 1] = std::numeric_limits<float>::infinity();
            ASSERT_FALSE(guard.Check(channels, 2, frames));
            EXPECT_EQ(guard.TakeCount(), 1u);
            for (const float s : samples)
                ASSERT_EQ(s, 0.0f);
        }
}
// A block passed as known silence (its stage skipped its work) moves a running fade-in on as a
// checked block of zeros does, so the blocks after it are scaled the same, bit for bit; with no
// channel, or with no fade running, it changes nothing.
TEST(NonFiniteGuard, ASilentBlockPassedUnscannedMovesTheFadeInAsACheckedOneDoes)
{
    constexpr uint32_t kFrames = 37;
    const auto faultThen = [&](NonFiniteGuard& ioGuard)
    {
        ioGuard.SetSampleRate(1000.0f); // a 25-sample fade: it ends inside the second block
        std::vector<float> bad(kFrames, std::numeric_limits<float>::quiet_NaN());
        float* channels[1] = {bad.data()};
        EXPECT_FALSE(ioGuard.Check(channels, 1, kFrames));
    };
    const auto nextBlock = [&](NonFiniteGuard& ioGuard)
    {
        std::vector<float> ones(kFrames, 1.0f);
        float* channels[1] = {ones.data()};
        EXPECT_TRUE(ioGuard.Check(channels, 1, kFrames));
        return ones;
    };
    for (const uint32_t silentFrames : {1u, 10u, 24u, 25u, 40u})
    {
        SCOPED_TRACE(::testing::Message() << silentFrames << " silent frames");
        NonFiniteGuard checked;
        NonFiniteGuard passed;
        faultThen(checked);
        faultThen(passed);
        std::vector<float> zeros(silentFrames, 0.0f);
        float* channels[2] = {zeros.data(), nullptr};
        EXPECT_TRUE(checked.Check(channels, 2, silentFrames));
        passed.PassSilentBlock(channels, 2, silentFrames);
        EXPECT_EQ(passed.IsFadingIn(), checked.IsFadingIn());
        const std::vector<float> a = nextBlock(checked);
        const std::vector<float> b = nextBlock(passed);
        for (uint32_t i = 0; i < kFrames; ++i)
            ASSERT_EQ(std::bit_cast<uint32_t>(a[i]), std::bit_cast<uint32_t>(b[i])) << i;
    }
    // Without a channel there is nothing a fade could have scaled: it stays where it was.
    NonFiniteGuard guard;
    faultThen(guard);
    float* none[2] = {nullptr, nullptr};
    guard.PassSilentBlock(none, 2, 100);
    EXPECT_EQ(nextBlock(guard)[0], 1.0f / 25.0f);
}
// The stereo entry fades back in after a fault exactly as Check does, block after block, and
// silences a faulty block as Check does, on every instruction set.
TEST(NonFiniteGuard, TheStereoEntryFadesAndSilencesAsCheckDoes)
{
    constexpr uint32_t kFrames = 40;
    for (const simd::Isa isa : Talvesk::Test::SupportedIsas())
    {
        SCOPED_TRACE(::testing::Message() << "isa " << static_cast<int>(isa));
        simd::ScopedIsa forced(isa);
        NonFiniteGuard viaCheck;
        NonFiniteGuard viaStereo;
        viaCheck.SetSampleRate(2000.0f); // a 50-sample fade over two blocks
        viaStereo.SetSampleRate(2000.0f);
        for (uint32_t b = 0; b < 4; ++b)
        {
            std::vector<float> l1(kFrames, 0.75f), r1(kFrames, -0.5f);
            std::vector<float> l2(l1), r2(r1);
            if (b == 0)
                r1[7] = r2[7] = std::numeric_limits<float>::infinity();
            float* a[2] = {l1.data(), r1.data()};
            float* c[2] = {l2.data(), r2.data()};
            EXPECT_EQ(viaStereo.CheckStereo(c, kFrames), viaCheck.Check(a, 2, kFrames));
            for (uint32_t i = 0; i < kFrames; ++i)
            {
                ASSERT_EQ(std::bit_cast<uint32_t>(l1[i]), std::bit_cast<uint32_t>(l2[i])) << b;
                ASSERT_EQ(std::bit_cast<uint32_t>(r1[i]), std::bit_cast<uint32_t>(r2[i])) << b;
            }
        }
        EXPECT_EQ(viaStereo.TakeCount(), 1u);
        EXPECT_FALSE(viaStereo.IsFadingIn());
    }
}
} // namespace
} // namespace Talvesk::dsp
