// The section says when its output is silence without anyone scanning it (GaveSilence): a wrong
// claim would put an engine to sleep while a tail or an echo still sounds. Sound, then silence
// long enough for every effect to sleep, then sound again, block after block: a block the
// section calls silent is all zeros, the claim comes once everything sleeps where it can, and
// never while a slot cannot sleep. The same for the claim that the output is what the last
// slot's guard passed (GaveCheckedOutput), which lets the engine's caller skip its own scan: made
// only where nothing is added or scaled after that guard.
#include "processorsdk/tests/section/SectionTestSupport.h"
#include "processorsdk/tools/instrument/effects/FX9Container.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Talvesk::SectionTest::SilenceClaim
{
namespace
{
namespace tb = ::Talvesk::Test;
using Processor::FXVariant;
using Section = Processor::FX9Container<0, 0>;

constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 128;
// 8 s of silence between 0.3 s of noise at each end: longer than the longest hold of
// the effects below at their settings.
constexpr uint32_t kSoundBlocks = 110;
constexpr uint32_t kSilentBlocks = 3000;
constexpr uint32_t kBlocks = kSoundBlocks + kSilentBlocks + kSoundBlocks;

uint32_t SlotId(uint32_t inSlot, uint32_t inId)
{
    return Section::SlotFirstId(inSlot) + inId;
}

struct ClaimCase
{
    std::string name;
    std::array<uint32_t, 3> types;
    std::function<void(Section&)> setUp;
    // Whether the section must make the claim under test (for silence: the silent stretch
    // ends in claimed blocks).
    bool claims;
};

void PrintTo(const ClaimCase& inCase, std::ostream* outStream)
{
    *outStream << inCase.name;
}

std::vector<ClaimCase> ClaimCases()
{
    const std::array<uint32_t, 3> space{FXVariant::kTypeReverb, FXVariant::kTypeDelay,
                                        FXVariant::kTypeChorus};
    return {
        {"SerialReverbDelayChorus", space, {}, true},
        {"ParallelReverbDelayChorus", space,
         [](Section& s) { s.SetParamValue(Section::kRouting, 1.0f); }, true},
        {"ChorusFirstStereoThreeVoices",
         {FXVariant::kTypeChorus, FXVariant::kTypeReverb, FXVariant::kTypeDelay},
         [](Section& s)
         {
             s.SetParamNormalized(SlotId(0, FXVariant::EffectId(FXVariant::kTypeChorus, 6)), 1.0f);
             s.SetParamValue(SlotId(0, FXVariant::EffectId(FXVariant::kTypeChorus, 7)), 3.0f);
         },
         true},
        {"InputGainBeforeTheSlots", space,
         [](Section& s) { s.SetParamValue(Section::kInGainCompensated, 12.0f); }, true},
        // A slot that sends runs through the slot protocol, and its return is not known.
        {"DelayAsASend", space,
         [](Section& s) { s.SetParamValue(SlotId(1, FXVariant::kRoutingMode), 1.0f); }, false},
        // An empty or bypassed slot has no sleep to tell of.
        {"EmptyThirdSlot",
         {FXVariant::kTypeReverb, FXVariant::kTypeDelay, FXVariant::kTypeBypassed},
         {},
         false},
        {"BypassedSecondSlot", space,
         [](Section& s) { s.SetParamNormalized(SlotId(1, FXVariant::kBypassId), 1.0f); }, false},
        // An effect that never sleeps.
        {"CompressorAmongSleepers",
         {FXVariant::kTypeReverb, FXVariant::kTypeCompressor, FXVariant::kTypeChorus},
         {},
         false},
    };
}

// The section on, the slots of inTypes half wet (their tails reach the output), then inSetUp.
std::unique_ptr<Section> MakeSection(const std::array<uint32_t, 3>& inTypes,
                                     const std::function<void(Section&)>& inSetUp)
{
    auto section = std::make_unique<Section>();
    section->SetParamNormalized(Section::kEnable, 1.0f);
    for (uint32_t s = 0; s < 3; ++s)
    {
        section->SetParamValue(SlotId(s, FXVariant::kModuleTypeId), static_cast<float>(inTypes[s]));
        section->SetParamValue(SlotId(s, FXVariant::kDryWet), 0.5f);
    }
    if (inSetUp)
        inSetUp(*section);
    section->Initialize(kRate, kBlock);
    return section;
}

class SectionSilenceClaim : public ::testing::TestWithParam<ClaimCase>
{
};

TEST_P(SectionSilenceClaim, ClaimsOnlyBlocksOfZerosAndOnceEverySlotSleeps)
{
    const ClaimCase& c = GetParam();
    auto section = MakeSection(c.types, c.setUp);

    const std::vector<float> left = tb::WhiteNoise(kBlocks * kBlock, 5u, 0.5);
    const std::vector<float> right = tb::WhiteNoise(kBlocks * kBlock, 9u, 0.5);
    Channels in(8, kBlock);
    Channels out(2, kBlock);
    uint32_t claimed = 0;
    uint32_t claimedInSilence = 0;
    bool lastSilentBlockClaimed = false;
    for (uint32_t b = 0; b < kBlocks; ++b)
    {
        const bool silent = b >= kSoundBlocks && b < kSoundBlocks + kSilentBlocks;
        for (uint32_t i = 0; i < kBlock; ++i)
        {
            in[0][i] = silent ? 0.0f : left[b * kBlock + i];
            in[1][i] = silent ? 0.0f : right[b * kBlock + i];
        }
        out.Fill(0, 1.0f);
        out.Fill(1, 1.0f);
        dsp::ModuleProcessContext context = MakeBlockContext(in, out, kBlock);
        ASSERT_TRUE(dsp::RunModuleBlock(*section, context));
        if (!section->GaveSilence())
        {
            if (silent)
                lastSilentBlockClaimed = false;
            continue;
        }
        ++claimed;
        ASSERT_TRUE(silent) << "block " << b << " has sound in and was called silent";
        ++claimedInSilence;
        lastSilentBlockClaimed = true;
        for (uint32_t ch = 0; ch < 2; ++ch)
            for (uint32_t i = 0; i < kBlock; ++i)
                ASSERT_EQ(out[ch][i], 0.0f)
                    << "block " << b << " channel " << ch << " sample " << i;
    }
    if (c.claims)
    {
        // Tails take time to fall asleep, then the claim holds to the end of the silence.
        EXPECT_GT(claimedInSilence, 0u);
        EXPECT_LT(claimedInSilence, kSilentBlocks);
        EXPECT_TRUE(lastSilentBlockClaimed);
    }
    else
    {
        EXPECT_EQ(claimed, 0u);
    }
}

// One block of noise through the section; answers its claim.
bool RunNoiseBlock(Section& ioSection, uint32_t inBlock)
{
    Channels in(8, kBlock);
    Channels out(2, kBlock);
    const std::vector<float> left = tb::WhiteNoise(kBlock, 5u + inBlock, 0.5);
    const std::vector<float> right = tb::WhiteNoise(kBlock, 9u + inBlock, 0.5);
    for (uint32_t i = 0; i < kBlock; ++i)
    {
        in[0][i] = left[i];
        in[1][i] = right[i];
    }
    dsp::ModuleProcessContext context = MakeBlockContext(in, out, kBlock);
    EXPECT_TRUE(dsp::RunModuleBlock(ioSection, context));
    return ioSection.GaveCheckedOutput();
}

std::vector<ClaimCase> CheckedCases()
{
    const std::array<uint32_t, 3> space{FXVariant::kTypeReverb, FXVariant::kTypeDelay,
                                        FXVariant::kTypeChorus};
    return {
        {"SerialReverbDelayChorus", space, {}, true},
        {"EmptyLastSlotIsGuardedToo",
         {FXVariant::kTypeReverb, FXVariant::kTypeDelay, FXVariant::kTypeBypassed},
         {},
         true},
        // The three outputs are summed after their guards.
        {"Parallel", space, [](Section& s) { s.SetParamValue(Section::kRouting, 1.0f); }, false},
        // A send's return is added to the chain's output.
        {"MiddleSlotAsASend", space,
         [](Section& s) { s.SetParamValue(SlotId(1, FXVariant::kRoutingMode), 1.0f); }, false},
        // The last slot sending copies its (unguarded) input to the output.
        {"LastSlotAsASend",
         {FXVariant::kTypeReverb, FXVariant::kTypeChorus, FXVariant::kTypeDelay},
         [](Section& s) { s.SetParamValue(SlotId(2, FXVariant::kRoutingMode), 1.0f); }, false},
        // The inverse of the input gain scales the output after the guards (here by -12 dB;
        // one above 1 could make finite samples infinite).
        {"InputGainCompensated", space,
         [](Section& s) { s.SetParamValue(Section::kInGainCompensated, 12.0f); }, false},
        {"InputAttenuated", space,
         [](Section& s) { s.SetParamValue(Section::kInGainCompensated, -12.0f); }, false},
        {"SectionOff", space, [](Section& s) { s.SetParamNormalized(Section::kEnable, 0.0f); },
         false},
    };
}

class SectionCheckedClaim : public ::testing::TestWithParam<ClaimCase>
{
};

TEST_P(SectionCheckedClaim, ClaimsOnlyWhatTheLastGuardPassed)
{
    const ClaimCase& c = GetParam();
    auto section = MakeSection(c.types, c.setUp);
    for (uint32_t b = 0; b < 20; ++b)
        EXPECT_EQ(RunNoiseBlock(*section, b), c.claims) << "block " << b;
}

INSTANTIATE_TEST_SUITE_P(Cases, SectionCheckedClaim, ::testing::ValuesIn(CheckedCases()),
                         [](const ::testing::TestParamInfo<ClaimCase>& inInfo)
                         { return inInfo.param.name; });

// The claim follows every change of the routing between one block and the next, and none is
// made while the routing fades from one chain to the other.
TEST(SectionCheckedClaimSwitching, FollowsSendAndRoutingChanges)
{
    auto section = MakeSection(
        {FXVariant::kTypeReverb, FXVariant::kTypeChorus, FXVariant::kTypeDelay}, {});
    uint32_t b = 0;
    EXPECT_TRUE(RunNoiseBlock(*section, b++));
    section->SetParamValue(SlotId(2, FXVariant::kRoutingMode), 1.0f);
    EXPECT_FALSE(RunNoiseBlock(*section, b++));
    EXPECT_FALSE(RunNoiseBlock(*section, b++));
    section->SetParamValue(SlotId(2, FXVariant::kRoutingMode), 0.0f);
    EXPECT_TRUE(RunNoiseBlock(*section, b++));
    // Out to parallel and back: 25 ms each way (about 9 blocks of 128 at 48 kHz).
    section->SetParamValue(Section::kRouting, 1.0f);
    for (uint32_t k = 0; k < 30; ++k)
        EXPECT_FALSE(RunNoiseBlock(*section, b++)) << k;
    section->SetParamValue(Section::kRouting, 0.0f);
    uint32_t faded = 0;
    while (!RunNoiseBlock(*section, b++) && faded < 40)
        ++faded;
    EXPECT_GT(faded, 4u);
    EXPECT_LT(faded, 40u);
    for (uint32_t k = 0; k < 5; ++k)
        EXPECT_TRUE(RunNoiseBlock(*section, b++)) << k;
}

INSTANTIATE_TEST_SUITE_P(Cases, SectionSilenceClaim, ::testing::ValuesIn(ClaimCases()),
                         [](const ::testing::TestParamInfo<ClaimCase>& inInfo)
                         { return inInfo.param.name; });
} // namespace
} // namespace Talvesk::SectionTest::SilenceClaim
