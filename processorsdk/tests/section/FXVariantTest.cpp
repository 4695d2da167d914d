// The effect slot: dry/wet forwarding, send mode (reset, forced wet, send gain and its
// modulation), the chorus staying an insert whatever the routing, and the compressor reading
// that falls to zero when the slot is bypassed.
#include "processorsdk/tools/instrument/effects/FXVariant.h"
#include "processorsdk/tests/section/SectionTestSupport.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace Talvesk::SectionTest
{
namespace
{
namespace tb = ::Talvesk::Test;
using Processor::FXVariant;

constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 48;

struct SectionSlot : ::testing::Test
{
    std::unique_ptr<FXVariant> slot = std::make_unique<FXVariant>("FX1");
    Channels in{102, kBlock};
    Channels out{2, kBlock};

    std::vector<float> Render(const std::vector<float>& inSignal,
                              const std::function<void(size_t)>& inBefore = {})
    {
        std::vector<float> result;
        for (size_t b = 0; b < inSignal.size() / kBlock; ++b)
        {
            if (inBefore)
                inBefore(b);
            for (uint32_t i = 0; i < kBlock; ++i)
                in[0][i] = in[1][i] = inSignal[b * kBlock + i];
            out.Fill(0, std::nanf(""));
            RunBlock(*slot, in, out);
            result.insert(result.end(), out[0], out[0] + kBlock);
        }
        return result;
    }
};

TEST_F(SectionSlot, DryWetReachesEveryEffectOnTheNextBlock)
{
    slot->Initialize(kRate, kBlock);
    slot->SetParamValue(FXVariant::kDryWet, 0.3f);
    Render(std::vector<float>(kBlock, 0.0f));
    for (const uint32_t id : FXVariant::kDryWetTargets)
        EXPECT_FLOAT_EQ(slot->GetParamNormalized(id), 0.3f) << "id " << id;
}

TEST_F(SectionSlot, ChorusStaysAnInsertWhateverTheRouting)
{
    slot->SetParamValue(FXVariant::kModuleTypeId, FXVariant::kTypeChorus);
    slot->SetParamValue(FXVariant::kDryWet, 0.5f);
    slot->Initialize(kRate, kBlock);
    const std::vector<float> noise = tb::WhiteNoise(kBlock * 40, 3, 0.5);
    const std::vector<float> insert = Render(noise);

    slot = std::make_unique<FXVariant>("FX1");
    slot->SetParamValue(FXVariant::kModuleTypeId, FXVariant::kTypeChorus);
    slot->SetParamValue(FXVariant::kDryWet, 0.5f);
    slot->SetParamValue(FXVariant::kRoutingMode, 1.0f);
    slot->Initialize(kRate, kBlock);
    const std::vector<float> routed = Render(noise);
    EXPECT_FALSE(slot->IsSendMode());
    EXPECT_FALSE(slot->IsSendActive());
    EXPECT_EQ(routed, insert);
    EXPECT_FLOAT_EQ(slot->GetParamNormalized(FXVariant::EffectId(FXVariant::kTypeChorus, 0)), 0.5f);
}

TEST_F(SectionSlot, SwitchingAReverbToSendResetsItAndRunsItFullyWet)
{
    slot->SetParamValue(FXVariant::kModuleTypeId, FXVariant::kTypeReverb);
    slot->SetParamValue(FXVariant::kDryWet, 0.5f);
    slot->SetParamValue(FXVariant::kSendLevel, -12.0f);
    slot->SetParamValue(FXVariant::EffectId(FXVariant::kTypeReverb, 3), 0.9f); // long decay
    slot->Initialize(kRate, kBlock);
    std::vector<float> signal = tb::WhiteNoise(kBlock * 100, 5, 0.5);
    signal.resize(kBlock * 200, 0.0f);
    const size_t switchBlock = 150;
    const std::vector<float> output =
        Render(signal,
               [&](size_t inBlock)
               {
                   if (inBlock == switchBlock)
                       slot->SetParamValue(FXVariant::kRoutingMode, 1.0f);
               });
    // The tail rings on in the silence before the switch and stops with it.
    const std::span<const float> before(output.data() + (switchBlock - 10) * kBlock, 10 * kBlock);
    const std::span<const float> after(output.data() + switchBlock * kBlock, 50 * kBlock);
    EXPECT_GT(tb::Rms(before), 1e-3);
    EXPECT_EQ(tb::Peak(after), 0.0);
    EXPECT_TRUE(slot->IsSendMode());
    EXPECT_TRUE(slot->IsSendActive());
    EXPECT_FLOAT_EQ(slot->GetParamNormalized(FXVariant::EffectId(FXVariant::kTypeReverb, 15)),
                    1.0f);
    dsp::ModuleProcessContext context = MakeBlockContext(in, out, kBlock);
    EXPECT_NEAR(slot->GetSendGain(context), std::pow(10.0f, -12.0f / 20.0f), 1e-6);
}

TEST_F(SectionSlot, SendGainFollowsItsModulationInput)
{
    slot->SetParamValue(FXVariant::kModuleTypeId, FXVariant::kTypeDelay);
    slot->SetParamValue(FXVariant::kRoutingMode, 1.0f);
    slot->SetParamValue(FXVariant::kSendLevel, -70.0f);
    slot->Initialize(kRate, kBlock);
    Render(std::vector<float>(kBlock, 0.0f));
    dsp::ModuleParam* level = FindRecord(*slot, FXVariant::kSendLevel);
    ASSERT_NE(level, nullptr);

    struct Row
    {
        bool connected;
        float offset;
    };
    for (const Row row : {Row{false, 0.5f}, Row{true, 0.5f}, Row{true, 1.0f}, Row{true, 0.0f}})
    {
        in.MarkModulated(FXVariant::kSendModulationInput, row.connected);
        in.Fill(FXVariant::kSendModulationInput, row.offset);
        dsp::ModuleProcessContext context = MakeBlockContext(in, out, kBlock);
        const float db = row.connected ? level->GetModulatedValue(row.offset) : -70.0f;
        EXPECT_NEAR(slot->GetSendGain(context), std::pow(10.0f, db / 20.0f), 1e-6)
            << "connected " << row.connected << " offset " << row.offset;
    }
    // A context without input 101 gives the unmodulated level.
    dsp::ModuleProcessContext context = MakeBlockContext(in, out, kBlock);
    context.numInputs = 101;
    EXPECT_NEAR(slot->GetSendGain(context), std::pow(10.0f, -70.0f / 20.0f), 1e-7);
}

TEST_F(SectionSlot, BypassingTheSlotClearsTheCompressorReading)
{
    slot->SetParamValue(FXVariant::kModuleTypeId, FXVariant::kTypeDelay);
    slot->Initialize(kRate, kBlock);
    const uint32_t reading = FXVariant::EffectId(FXVariant::kTypeCompressor, 13);
    slot->SetParamNormalized(reading, 0.7f);
    Render(std::vector<float>(kBlock, 0.0f));
    EXPECT_FLOAT_EQ(slot->GetParamNormalized(reading), 0.7f);
    slot->SetParamNormalized(FXVariant::kBypassId, 1.0f);
    // 50 ms of crossfade, then the slot is fully bypassed.
    Render(std::vector<float>(kBlock * 52, 0.0f));
    EXPECT_TRUE(slot->IsFullyBypassed());
    dsp::ModuleParam* record = FindRecord(*slot, reading);
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(record->GetPlainValue(), 0.0f);
}

TEST_F(SectionSlot, TooFewInputsLeaveSilence)
{
    slot->Initialize(kRate, kBlock);
    Channels fewer(100, kBlock);
    fewer.Fill(0, 0.5f);
    out.Fill(0, 3.0f);
    EXPECT_FALSE(RunBlock(*slot, fewer, out));
    for (uint32_t i = 0; i < kBlock; ++i)
        ASSERT_EQ(out[0][i], 0.0f);
}
} // namespace
} // namespace Talvesk::SectionTest
