// A slot that rests through a block runs its effect straight, past the slot's own protocol.
// Whatever happens around it (bypass crossfades, type changes, the section switched off and on,
// routing and modulation changes, sleep on silence, the non-finite guard), a render that takes
// the straight call on some blocks and the full protocol on the others must give the bits of a
// render that always takes the protocol.
#include "processorsdk/tests/section/SectionTestSupport.h"
#include "processorsdk/tools/instrument/effects/FX9Container.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Talvesk::SectionTest::SlotDirect
{
namespace
{
namespace tb = ::Talvesk::Test;
using Processor::FXVariant;
using Section = Processor::FX9Container<0, 0>;

constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 48;
constexpr uint32_t kBlocks = 320;

uint32_t SlotId(uint32_t inSlot, uint32_t inId)
{
    return Section::SlotFirstId(inSlot) + inId;
}

void SetType(Section& ioSection, uint32_t inSlot, uint32_t inType)
{
    ioSection.SetParamValue(SlotId(inSlot, FXVariant::kModuleTypeId), static_cast<float>(inType));
}

void Bypass(Section& ioSection, uint32_t inSlot, bool inOn)
{
    ioSection.SetParamNormalized(SlotId(inSlot, FXVariant::kBypassId), inOn ? 1.0f : 0.0f);
}

// What a scenario does before block b: parameters, input content, modulation connections.
struct BlockInput
{
    Channels& channels;
    uint32_t block;
};

struct DirectCase
{
    std::string name;
    std::array<uint32_t, 3> types;
    std::function<void(Section&)> setUp;
    std::function<void(Section&, BlockInput&)> before;
    // Whether some slot's effect must have slept through silent blocks.
    bool sleeps = false;
};

void PrintTo(const DirectCase& inCase, std::ostream* outStream)
{
    *outStream << inCase.name;
}

// When the straight call is allowed: never, every other block, runs of three, always.
enum class Calls
{
    kNever,
    kAlternating,
    kRuns,
    kAlways
};

bool Allowed(Calls inCalls, uint32_t inBlock)
{
    switch (inCalls)
    {
    case Calls::kNever:
        return false;
    case Calls::kAlternating:
        return inBlock % 2 == 0;
    case Calls::kRuns:
        return (inBlock / 3) % 2 == 0;
    case Calls::kAlways:
        return true;
    }
    return true;
}

struct Rendered
{
    std::vector<uint32_t> bits; // left and right samples, block after block, as bit patterns
    uint64_t directBlocks = 0;
    uint64_t skippedBlocks = 0;
    std::vector<uint64_t> directByBlock; // the section's count of straight slot blocks so far
};

Rendered Render(const DirectCase& inCase, Calls inCalls)
{
    auto section = std::make_unique<Section>();
    section->SetParamNormalized(Section::kEnable, 1.0f);
    for (uint32_t s = 0; s < 3; ++s)
        SetType(*section, s, inCase.types[s]);
    if (inCase.setUp)
        inCase.setUp(*section);
    section->Initialize(kRate, kBlock);

    const std::vector<float> left = tb::WhiteNoise(kBlocks * kBlock, 11u, 0.5);
    const std::vector<float> right = tb::WhiteNoise(kBlocks * kBlock, 23u, 0.5);
    Channels in(8, kBlock);
    Channels out(2, kBlock);
    Rendered result;
    for (uint32_t b = 0; b < kBlocks; ++b)
    {
        // Short blocks now and then: a block of any length can be run straight.
        const uint32_t frames = b % 7 == 3 ? 13 : kBlock;
        for (uint32_t i = 0; i < kBlock; ++i)
        {
            in[0][i] = left[b * kBlock + i];
            in[1][i] = right[b * kBlock + i];
        }
        BlockInput input{in, b};
        if (inCase.before)
            inCase.before(*section, input);
        section->SetDirectSlotCallsAllowed(Allowed(inCalls, b));
        out.Fill(0, std::nanf(""));
        out.Fill(1, std::nanf(""));
        dsp::ModuleProcessContext context = MakeBlockContext(in, out, frames);
        dsp::RunModuleBlock(*section, context);
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < frames; ++i)
                result.bits.push_back(std::bit_cast<uint32_t>(out[c][i]));
        result.directByBlock.push_back(section->GetDirectSlotBlocks());
    }
    result.directBlocks = section->GetDirectSlotBlocks();
    for (uint32_t s = 0; s < 3; ++s)
        for (uint32_t t = 0; t < FXVariant::kNumTypes; ++t)
            result.skippedBlocks += section->GetSlot(s).GetSkippedBlocks(t);
    return result;
}

// The bench's chain: reverb, delay, chorus.
constexpr std::array<uint32_t, 3> kSpaceChain{FXVariant::kTypeReverb, FXVariant::kTypeDelay,
                                              FXVariant::kTypeChorus};

std::vector<DirectCase> DirectCases()
{
    using B = BlockInput;
    return {
        {"BypassWithCrossfadeOnAndOffMidFade",
         kSpaceChain,
         {},
         [](Section& s, B& in)
         {
             if (in.block == 30 || in.block == 150)
                 Bypass(s, 1, true);
             if (in.block == 55 || in.block == 250)
                 Bypass(s, 1, false);
             if (in.block == 80)
                 Bypass(s, 0, true);
         }},
        {"BypassWithoutCrossfade", kSpaceChain,
         [](Section& s) { s.SetParamValue(SlotId(0, FXVariant::kCrossfadeOnBypassId), 0.0f); },
         [](Section& s, B& in)
         {
             if (in.block == 40)
                 Bypass(s, 0, true);
             if (in.block == 90)
                 Bypass(s, 0, false);
         }},
        {"TypeChangesWithFadeAndBackMidFade", kSpaceChain,
         [](Section& s)
         {
             for (uint32_t slot = 0; slot < 3; ++slot)
                 s.SetParamValue(SlotId(slot, FXVariant::kFadeOnModuleChangeId), 1.0f);
         },
         [](Section& s, B& in)
         {
             if (in.block == 40)
                 SetType(s, 0, FXVariant::kTypeDelay);
             if (in.block == 50)
                 SetType(s, 0, FXVariant::kTypeReverb);
             if (in.block == 120)
                 SetType(s, 2, FXVariant::kTypePhaser);
             if (in.block == 200)
                 SetType(s, 1, FXVariant::kTypeTapeEcho);
         }},
        {"TypeChangesAtOnce",
         kSpaceChain,
         {},
         [](Section& s, B& in)
         {
             if (in.block == 50)
                 SetType(s, 2, FXVariant::kTypeFlanger);
             if (in.block == 100)
                 SetType(s, 2, FXVariant::kTypeBypassed);
             if (in.block == 150)
                 SetType(s, 2, FXVariant::kTypeChorus);
             if (in.block == 151)
                 SetType(s, 1, FXVariant::kTypeParamEq);
         }},
        {"SectionOffAndOn",
         kSpaceChain,
         {},
         [](Section& s, B& in)
         {
             if (in.block == 60)
                 s.SetParamNormalized(Section::kEnable, 0.0f);
             if (in.block == 90)
                 s.SetParamNormalized(Section::kEnable, 1.0f);
         }},
        {"SerialToParallelAndBack",
         kSpaceChain,
         {},
         [](Section& s, B& in)
         {
             if (in.block == 40)
                 s.SetParamValue(Section::kRouting, 1.0f);
             if (in.block == 150)
                 s.SetParamValue(Section::kRouting, 0.0f);
         }},
        {"SendRoutingOnAndOff",
         kSpaceChain,
         {},
         [](Section& s, B& in)
         {
             if (in.block == 40)
                 s.SetParamValue(SlotId(1, FXVariant::kRoutingMode), 1.0f);
             if (in.block == 160)
                 s.SetParamValue(SlotId(1, FXVariant::kRoutingMode), 0.0f);
         }},
        // Send routing asked for while a slot holds no time-based effect: the send starts when a
        // type change (faded, so the slot's own send state lags it) brings one in, and ends when
        // the slot goes back; the section must see each turn of the slot's answer.
        {"SendRoutingAcrossTypeChanges",
         {FXVariant::kTypeChorus, FXVariant::kTypeDelay, FXVariant::kTypeReverb},
         [](Section& s)
         {
             s.SetParamValue(SlotId(0, FXVariant::kFadeOnModuleChangeId), 1.0f);
             s.SetParamValue(SlotId(0, FXVariant::kRoutingMode), 1.0f);
         },
         [](Section& s, B& in)
         {
             if (in.block == 40)
                 SetType(s, 0, FXVariant::kTypeReverb);
             if (in.block == 140)
                 SetType(s, 0, FXVariant::kTypeChorus);
             if (in.block == 220)
                 s.SetParamValue(SlotId(2, FXVariant::kRoutingMode), 1.0f);
         }},
        // A modulated slot changes type, faded and at once: its modulation entries must move
        // to the new effect's inputs on the block the type takes over.
        {"ModulatedSlotChangesType",
         kSpaceChain,
         [](Section& s) { s.SetParamValue(SlotId(1, FXVariant::kFadeOnModuleChangeId), 1.0f); },
         [](Section& s, B& in)
         {
             in.channels.Fill(3, 0.35f);
             in.channels.Fill(6, -0.45f);
             if (in.block == 10)
             {
                 in.channels.MarkModulated(3, true);
                 in.channels.MarkModulated(6, true);
             }
             if (in.block == 60)
                 SetType(s, 1, FXVariant::kTypeReverb);
             if (in.block == 150)
                 SetType(s, 1, FXVariant::kTypeDelay);
             if (in.block == 200)
                 s.SetParamValue(SlotId(1, FXVariant::kFadeOnModuleChangeId), 0.0f);
             if (in.block == 230)
                 SetType(s, 1, FXVariant::kTypeFlanger);
         }},
        {"ModulationConnectedAndDropped",
         kSpaceChain,
         {},
         [](Section& s, B& in)
         {
             (void)s;
             // Modulation A and B of slot 0 (the reverb's inputs), then of slot 1.
             in.channels.Fill(2, 0.4f);
             if (in.block < 210)
                 in.channels.Fill(5, -0.3f);
             in.channels.Fill(3, 0.25f);
             if (in.block == 50)
                 in.channels.MarkModulated(2, true);
             if (in.block == 90)
                 in.channels.MarkModulated(5, true);
             if (in.block == 130)
                 in.channels.MarkModulated(2, false);
             if (in.block == 170)
                 in.channels.MarkModulated(3, true);
             if (in.block == 210)
                 in.channels.SetNull(5);
         }},
        {"EffectSettingsMoveEveryFewBlocks",
         kSpaceChain,
         {},
         [](Section& s, B& in)
         {
             if (in.block % 10 == 5)
                 s.SetParamNormalized(SlotId(0, FXVariant::EffectId(FXVariant::kTypeReverb, 0)),
                                      static_cast<float>(in.block % 30) / 30.0f);
             if (in.block == 100)
                 s.SetParamValue(SlotId(2, FXVariant::kDryWet), 0.3f);
         }},
        {"SleepOnSilenceAndWake",
         {FXVariant::kTypeDelay, FXVariant::kTypeChorus, FXVariant::kTypeFlanger},
         [](Section& s)
         { s.SetParamValue(SlotId(0, FXVariant::EffectId(FXVariant::kTypeDelay, 0)), 10.0f); },
         [](Section& s, B& in)
         {
             (void)s;
             if (in.block >= 20 && in.block < 260)
             {
                 in.channels.Fill(0, 0.0f);
                 in.channels.Fill(1, 0.0f);
             }
         },
         true},
        // The bench's chain asleep, woken by a burst on one side while the later slots sleep on
        // (each told by the section that its input is the slept slot's zeros).
        {"ChainSleepsAndABurstWakesIt",
         kSpaceChain,
         {},
         [](Section& s, B& in)
         {
             (void)s;
             if (in.block >= 20 && in.block < 300 && (in.block < 180 || in.block > 181))
                 in.channels.Fill(0, 0.0f);
             if (in.block >= 20 && in.block < 300)
                 in.channels.Fill(1, 0.0f);
         },
         true},
        // The same through an input gain, with a routing switch while it sleeps.
        {"GainedChainSleepsThroughARoutingSwitch",
         kSpaceChain,
         [](Section& s) { s.SetParamValue(Section::kInGainCompensated, -7.5f); },
         [](Section& s, B& in)
         {
             if (in.block == 120)
                 s.SetParamValue(Section::kRouting, 1.0f);
             if (in.block == 160)
                 s.SetParamValue(Section::kRouting, 0.0f);
             if (in.block >= 20 && in.block < 300 && (in.block < 200 || in.block > 201))
                 in.channels.Fill(1, 0.0f);
             if (in.block >= 20 && in.block < 300)
                 in.channels.Fill(0, 0.0f);
         },
         true},
        {"NonFiniteInputIsCaught",
         kSpaceChain,
         {},
         [](Section& s, B& in)
         {
             (void)s;
             if (in.block == 70)
                 in.channels[0][5] = std::nanf("");
             if (in.block == 140)
                 in.channels[1][20] = INFINITY;
         }},
    };
}

class SlotDirectCall : public ::testing::TestWithParam<DirectCase>
{
};

TEST_P(SlotDirectCall, GivesTheFullProtocolsBitsWhicheverBlocksTakeIt)
{
    const DirectCase& c = GetParam();
    const Rendered general = Render(c, Calls::kNever);
    ASSERT_EQ(general.directBlocks, 0u);
    for (const Calls calls : {Calls::kAlternating, Calls::kRuns, Calls::kAlways})
    {
        SCOPED_TRACE("pattern " + std::to_string(static_cast<int>(calls)));
        const Rendered mixed = Render(c, calls);
        // Most slot blocks rest: the straight call must really have been taken.
        EXPECT_GT(mixed.directBlocks, calls == Calls::kAlways ? 300u : 100u);
        ASSERT_EQ(mixed.bits.size(), general.bits.size());
        for (size_t i = 0; i < mixed.bits.size(); ++i)
        {
            ASSERT_EQ(mixed.bits[i], general.bits[i]) << "sample " << i;
        }
        EXPECT_EQ(mixed.skippedBlocks, general.skippedBlocks);
    }
    if (c.sleeps)
    {
        EXPECT_GT(general.skippedBlocks, 0u);
    }
}

// Once what moved has settled (a send's gain back at rest, a crossfade or a type fade done),
// the slots run straight again: each of the last blocks takes one straight call per slot, but
// for a slot left bypassed. (Cases that end with a slot routed as a send are left out.)
TEST(SlotDirectCallSettles, EverySlotRunsStraightAgainAfterTheChangesSettle)
{
    for (const DirectCase& c : DirectCases())
    {
        if (c.name == "NonFiniteInputIsCaught" || c.name == "SendRoutingAcrossTypeChanges")
            continue;
        const uint64_t expected = c.name == "BypassWithCrossfadeOnAndOffMidFade" ? 2u : 3u;
        SCOPED_TRACE(c.name);
        const Rendered r = Render(c, Calls::kAlways);
        ASSERT_EQ(r.directByBlock.size(), kBlocks);
        for (uint32_t b = kBlocks - 10; b < kBlocks; ++b)
            EXPECT_EQ(r.directByBlock[b] - r.directByBlock[b - 1], expected) << "block " << b;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SlotDirectCall, ::testing::ValuesIn(DirectCases()),
                         [](const ::testing::TestParamInfo<DirectCase>& inInfo)
                         { return inInfo.param.name; });
} // namespace
} // namespace Talvesk::SectionTest::SlotDirect
