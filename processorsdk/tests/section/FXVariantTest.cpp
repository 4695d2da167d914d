// The effect slot: dry/wet forwarding, send mode (reset, forced wet, send gain and its
// modulation), the chorus staying an insert whatever the routing, and the compressor reading
// that falls to zero when the slot is bypassed.
#include "processorsdk/tools/instrument/effects/FXVariant.h"
#include "processorsdk/tools/dsp/generators/GeneratorRandom.h"
#include "processorsdk/tests/section/SectionTestSupport.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Talvesk::SectionTest
{
namespace
{
namespace tb = ::Talvesk::Test;
using Processor::FXVariant;

constexpr float kFXVariantRate = 48000.0f;
constexpr uint32_t kFXVariantBlock = 48;

struct SectionSlot : ::testing::Test
{
    std::unique_ptr<FXVariant> slot = std::make_unique<FXVariant>("FX1");
    Channels in{102, kFXVariantBlock};
    Channels out{2, kFXVariantBlock};

    std::vector<float> Render(const std::vector<float>& inSignal,
                              const std::function<void(size_t)>& inBefore = {})
    {
        return RenderWith(*slot, inSignal, inBefore);
    }

    std::vector<float> RenderWith(FXVariant& ioSlot, const std::vector<float>& inSignal,
                                  const std::function<void(size_t)>& inBefore = {})
    {
        std::vector<float> result;
        for (size_t b = 0; b < inSignal.size() / kFXVariantBlock; ++b)
        {
            if (inBefore)
                inBefore(b);
            for (uint32_t i = 0; i < kFXVariantBlock; ++i)
                in[0][i] = in[1][i] = inSignal[b * kFXVariantBlock + i];
            out.Fill(0, std::nanf(""));
            RunBlock(ioSlot, in, out);
            result.insert(result.end(), out[0], out[0] + kFXVariantBlock);
        }
        return result;
    }

    // Leaving bypass and a type change into inType (fully dry) at inRate.
    void CheckFades(float inRate, uint32_t inType)
    {
        constexpr double kInput = 0.5;
        const float rate = inRate;
        const uint32_t type = inType;
        const auto bypassSamples = static_cast<size_t>(std::lround(0.05f * rate));
        const auto fadeSamples = static_cast<size_t>(std::lround(0.025f * rate));
        slot = std::make_unique<FXVariant>("FX1");
        slot->SetParamValue(FXVariant::kModuleTypeId, static_cast<float>(type));
        slot->SetParamValue(FXVariant::kDryWet, 0.0f);
        slot->SetParamNormalized(FXVariant::kFadeOnModuleChangeId, 1.0f);
        slot->Initialize(rate, kFXVariantBlock);
        const std::vector<float> level(kFXVariantBlock * static_cast<size_t>(rate / 400.0f),
                                       static_cast<float>(kInput));
        // The effect's own settled level on the constant (its dry gain).
        const double settled = static_cast<double>(Render(level).back());
        ASSERT_NEAR(tb::ToDb(settled / kInput), 0.0, 0.5);

        slot->SetParamNormalized(FXVariant::kBypassId, 1.0f);
        Render(level);
        slot->SetParamNormalized(FXVariant::kBypassId, 0.0f);
        const std::vector<float> leaving = Render(level);
        for (size_t k = 0; k < leaving.size(); ++k)
        {
            const double g = std::min(static_cast<double>(k + 1) / bypassSamples, 1.0);
            const double expected = (1.0 - g) * kInput + g * settled;
            ASSERT_NEAR(tb::ToDb(static_cast<double>(leaving[k]) / expected), 0.0, 0.1)
                << "sample " << k << " leaving bypass";
        }

        const uint32_t other =
            type == FXVariant::kTypeStereoPan ? FXVariant::kTypeParamEq : FXVariant::kTypeStereoPan;
        slot->SetParamValue(FXVariant::kModuleTypeId, static_cast<float>(other));
        Render(level);
        slot->SetParamValue(FXVariant::kModuleTypeId, static_cast<float>(type));
        const std::vector<float> switching = Render(level);
        size_t start = 1;
        while (start < switching.size() &&
               !(switching[start - 1] == 0.0f && switching[start] != 0.0f))
            ++start;
        ASSERT_LT(start + fadeSamples, switching.size());
        for (const auto& [quarters, gain] : {std::pair{1u, 0.25}, {2u, 0.5}, {3u, 0.75}, {4u, 1.0}})
        {
            const size_t k = start + quarters * fadeSamples / 4 - 1;
            EXPECT_NEAR(tb::ToDb(static_cast<double>(switching[k]) / (gain * settled)), 0.0, 0.1)
                << quarters << " quarters into the fade-in";
        }
    }
};

TEST_F(SectionSlot, DryWetReachesEveryEffectOnTheNextBlock)
{
    slot->Initialize(kFXVariantRate, kFXVariantBlock);
    slot->SetParamValue(FXVariant::kDryWet, 0.3f);
    Render(std::vector<float>(kFXVariantBlock, 0.0f));
    // The dry/wet parameter of every type but the bypassed one.
    for (const uint32_t id : {16u, 21u, 80u, 36u, 93u, 135u, 146u, 189u, 197u, 303u, 310u, 338u,
                              345u, 402u, 464u, 497u})
        EXPECT_FLOAT_EQ(slot->GetParamNormalized(id), 0.3f) << "id " << id;
}

TEST_F(SectionSlot, ChorusStaysAnInsertWhateverTheRouting)
{
    slot->SetParamValue(FXVariant::kModuleTypeId, FXVariant::kTypeChorus);
    slot->SetParamValue(FXVariant::kDryWet, 0.5f);
    slot->Initialize(kFXVariantRate, kFXVariantBlock);
    const std::vector<float> noise = tb::WhiteNoise(kFXVariantBlock * 40, 3, 0.5);
    const std::vector<float> insert = Render(noise);

    slot = std::make_unique<FXVariant>("FX1");
    slot->SetParamValue(FXVariant::kModuleTypeId, FXVariant::kTypeChorus);
    slot->SetParamValue(FXVariant::kDryWet, 0.5f);
    slot->SetParamValue(FXVariant::kRoutingMode, 1.0f);
    slot->Initialize(kFXVariantRate, kFXVariantBlock);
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
    slot->Initialize(kFXVariantRate, kFXVariantBlock);
    std::vector<float> signal = tb::WhiteNoise(kFXVariantBlock * 100, 5, 0.5);
    signal.resize(kFXVariantBlock * 200, 0.0f);
    const size_t switchBlock = 150;
    const std::vector<float> output =
        Render(signal,
               [&](size_t inBlock)
               {
                   if (inBlock == switchBlock)
                       slot->SetParamValue(FXVariant::kRoutingMode, 1.0f);
               });
    // The tail rings on in the silence before the switch and stops with it.
    const std::span<const float> before(output.data() + (switchBlock - 10) * kFXVariantBlock, 10 * kFXVariantBlock);
    const std::span<const float> after(output.data() + switchBlock * kFXVariantBlock, 50 * kFXVariantBlock);
    EXPECT_GT(tb::Rms(before), 1e-3);
    EXPECT_EQ(tb::Peak(after), 0.0);
    EXPECT_TRUE(slot->IsSendMode());
    EXPECT_TRUE(slot->IsSendActive());
    EXPECT_FLOAT_EQ(slot->GetParamNormalized(FXVariant::EffectId(FXVariant::kTypeReverb, 15)),
                    1.0f);
    dsp::ModuleProcessContext context = MakeBlockContext(in, out, kFXVariantBlock);
    EXPECT_NEAR(slot->GetSendGain(context), std::pow(10.0f, -12.0f / 20.0f), 1e-6);
}

TEST_F(SectionSlot, SendGainFollowsItsModulationInput)
{
    slot->SetParamValue(FXVariant::kModuleTypeId, FXVariant::kTypeDelay);
    slot->SetParamValue(FXVariant::kRoutingMode, 1.0f);
    slot->SetParamValue(FXVariant::kSendLevel, -70.0f);
    slot->Initialize(kFXVariantRate, kFXVariantBlock);
    Render(std::vector<float>(kFXVariantBlock, 0.0f));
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
        dsp::ModuleProcessContext context = MakeBlockContext(in, out, kFXVariantBlock);
        const float db = row.connected ? level->GetModulatedValue(row.offset) : -70.0f;
        EXPECT_NEAR(slot->GetSendGain(context), std::pow(10.0f, db / 20.0f), 1e-6)
            << "connected " << row.connected << " offset " << row.offset;
    }
    // A context without input 101 gives the unmodulated level.
    dsp::ModuleProcessContext context = MakeBlockContext(in, out, kFXVariantBlock);
    context.numInputs = 101;
    EXPECT_NEAR(slot->GetSendGain(context), std::pow(10.0f, -70.0f / 20.0f), 1e-7);
}

TEST_F(SectionSlot, BypassingTheSlotClearsTheCompressorReading)
{
    slot->SetParamValue(FXVariant::kModuleTypeId, FXVariant::kTypeDelay);
    slot->Initialize(kFXVariantRate, kFXVariantBlock);
    const uint32_t reading = FXVariant::EffectId(FXVariant::kTypeCompressor, 13);
    slot->SetParamNormalized(reading, 0.7f);
    Render(std::vector<float>(kFXVariantBlock, 0.0f));
    EXPECT_FLOAT_EQ(slot->GetParamNormalized(reading), 0.7f);
    slot->SetParamNormalized(FXVariant::kBypassId, 1.0f);
    // 50 ms of crossfade, then the slot is fully bypassed.
    Render(std::vector<float>(kFXVariantBlock * 52, 0.0f));
    EXPECT_TRUE(slot->IsFullyBypassed());
    dsp::ModuleParam* record = FindRecord(*slot, reading);
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(record->GetPlainValue(), 0.0f);
}

TEST_F(SectionSlot, TooFewInputsLeaveSilence)
{
    slot->Initialize(kFXVariantRate, kFXVariantBlock);
    Channels fewer(100, kFXVariantBlock);
    fewer.Fill(0, 0.5f);
    out.Fill(0, 3.0f);
    EXPECT_FALSE(RunBlock(*slot, fewer, out));
    for (uint32_t i = 0; i < kFXVariantBlock; ++i)
        ASSERT_EQ(out[0][i], 0.0f);
}

// Every effect type with a dry path, set fully dry so that dry and wet are the same signal:
// leaving bypass through the 50 ms crossfade keeps the input's level all the way, and after a
// type change the effect fades in on a straight line (0.25 / 0.5 / 0.75 of its level a quarter,
// half and three quarters into the 25 ms). Types that hold audio start with their input ramped,
// which must not reach their dry path.
TEST_F(SectionSlot, EveryEffectKeepsItsLevelThroughBypassAndTypeFades)
{
    for (const float rate : {44100.0f, 48000.0f, 96000.0f})
        for (uint32_t type = FXVariant::kTypeReverb; type <= FXVariant::kTypeFlangerBelLite; ++type)
        {
            SCOPED_TRACE(::testing::Message() << "type " << type << " at " << rate << " Hz");
            CheckFades(rate, type);
        }
}

// Silence, sound, a long silence, then a burst starting at an odd sample, twice: a slot whose
// effect may sleep on silence gives the same bits as one that processes every block, and the effects that
// hold audio did sleep (so the comparison covered the skipped blocks and the wake).
TEST_F(SectionSlot, EveryEffectWakesFromSilenceAsIfItHadKeptRunning)
{
    const std::vector<uint32_t> sleepers{FXVariant::kTypeReverb, FXVariant::kTypeDelay,
                                         FXVariant::kTypeTapeEcho, FXVariant::kTypeChorus,
                                         FXVariant::kTypeCorvelChorus, FXVariant::kTypeFlanger,
                                         FXVariant::kTypePhaser, FXVariant::kTypeOctaverDelay,
                                         FXVariant::kTypeFlangerBelLite};
    const auto seconds = [](float inSeconds) { return static_cast<size_t>(inSeconds * kFXVariantRate); };
    // A fresh effect first: silence from the start, then sound.
    std::vector<float> signal(seconds(0.5f) + 11, 0.0f);
    const std::vector<float> tone = tb::Sine(330.0, kFXVariantRate, seconds(0.3f), 0.5);
    signal.insert(signal.end(), tone.begin(), tone.end());
    for (const size_t offset : {size_t{37}, size_t{1201}})
    {
        signal.resize(signal.size() + seconds(16.0f) + offset, 0.0f);
        const std::vector<float> burst = tb::WhiteNoise(seconds(0.2f), 7, 0.5);
        signal.insert(signal.end(), burst.begin(), burst.end());
    }
    signal.resize((signal.size() / kFXVariantBlock + 1) * kFXVariantBlock, 0.0f);

    for (uint32_t type = FXVariant::kTypeReverb; type <= FXVariant::kTypeFlangerBelLite; ++type)
    {
        SCOPED_TRACE(::testing::Message() << "type " << type);
        std::vector<float> renders[2];
        for (const bool skipping : {true, false})
        {
            {
                // Both renders draw the same random seeds (tape wow, chorus hiss).
                const dsp::EngineSeedScope seeds(0x5EEDu);
                slot = std::make_unique<FXVariant>("FX1");
            }
            slot->SetParamValue(FXVariant::kModuleTypeId, static_cast<float>(type));
            slot->SetParamValue(FXVariant::kDryWet, 0.5f);
            slot->Initialize(kFXVariantRate, kFXVariantBlock);
            slot->SetSilenceSkipAllowed(skipping);
            renders[skipping ? 0 : 1] = Render(signal);
            const bool sleeps =
                std::find(sleepers.begin(), sleepers.end(), type) != sleepers.end();
            if (skipping && sleeps)
            {
                EXPECT_GT(slot->GetSkippedBlocks(type), 0u);
            }
            else
            {
                EXPECT_EQ(slot->GetSkippedBlocks(type), 0u);
            }
        }
        ASSERT_EQ(renders[0].size(), renders[1].size());
        for (size_t k = 0; k < renders[0].size(); ++k)
            ASSERT_EQ(std::bit_cast<uint32_t>(renders[0][k]), std::bit_cast<uint32_t>(renders[1][k]))
                << "sample " << k;
    }
}

// Settings changed while the effect sleeps (a gliding size, a freeze held and let go, a new
// modulator rate, a delay time, ping-pong) reach the woken effect exactly as they reach one that
// processed every block.
TEST_F(SectionSlot, SettingsChangedWhileAsleepWakeAsIfItHadKeptRunning)
{
    struct Change
    {
        uint32_t type;
        uint32_t local;
        float normalized;
        float atSeconds;
    };
    struct Row
    {
        const char* name;
        std::vector<Change> changes;
    };
    const uint32_t reverb = FXVariant::kTypeReverb;
    const uint32_t delay = FXVariant::kTypeDelay;
    const std::vector<Row> rows{
        {"reverb size", {{reverb, dsp::DattorroCore::kE_Size, 0.2f, 6.0f}}},
        {"reverb freeze on and off",
         {{reverb, dsp::DattorroCore::kFreeze, 1.0f, 6.0f},
          {reverb, dsp::DattorroCore::kFreeze, 0.0f, 6.5f}}},
        {"reverb freeze into the burst", {{reverb, dsp::DattorroCore::kFreeze, 1.0f, 6.0f}}},
        {"reverb modulator rate", {{reverb, dsp::DattorroCore::kE_MKFosc, 0.9f, 6.0f}}},
        {"reverb decay and excursion",
         {{reverb, dsp::DattorroCore::kDecay, 0.9f, 6.0f},
          {reverb, dsp::DattorroCore::kE_Excursion, 0.3f, 6.2f}}},
        {"delay time", {{delay, dsp::Delay::kDelayTimeMs, 0.3f, 17.0f}}},
        {"delay ping-pong", {{delay, dsp::Delay::kStereoMode, 1.0f, 17.0f}}},
    };
    const auto samples = [](float inSeconds) { return static_cast<size_t>(inSeconds * kFXVariantRate); };
    std::vector<float> signal = tb::Sine(330.0, kFXVariantRate, samples(0.3f), 0.5);
    signal.resize(samples(20.0f) + 29, 0.0f);
    const std::vector<float> burst = tb::WhiteNoise(samples(0.3f), 3, 0.5);
    signal.insert(signal.end(), burst.begin(), burst.end());
    signal.resize((signal.size() / kFXVariantBlock + samples(2.0f) / kFXVariantBlock) * kFXVariantBlock, 0.0f);

    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const uint32_t type = row.changes.front().type;
        std::vector<float> renders[2];
        uint64_t skipped = 0;
        uint64_t skippedBefore = 0;
        for (const bool skipping : {true, false})
        {
            slot = std::make_unique<FXVariant>("FX1");
            slot->SetParamValue(FXVariant::kModuleTypeId, static_cast<float>(type));
            slot->SetParamValue(FXVariant::kDryWet, 0.5f);
            slot->Initialize(kFXVariantRate, kFXVariantBlock);
            slot->SetSilenceSkipAllowed(skipping);
            renders[skipping ? 0 : 1] = Render(signal,
                                               [&](size_t inBlock)
                                               {
                                                   for (const Change& change : row.changes)
                                                       if (inBlock == samples(change.atSeconds) / kFXVariantBlock)
                                                       {
                                                           if (skipping && &change == &row.changes.front())
                                                               skippedBefore = slot->GetSkippedBlocks(type);
                                                           slot->SetParamNormalized(
                                                               FXVariant::EffectId(change.type, change.local),
                                                               change.normalized);
                                                       }
                                               });
            if (skipping)
                skipped = slot->GetSkippedBlocks(type);
        }
        // Asleep before the change and again after it.
        EXPECT_GT(skippedBefore, 0u);
        EXPECT_GT(skipped, skippedBefore + samples(1.0f) / kFXVariantBlock);
        ASSERT_GT(tb::Rms(std::span<const float>(renders[1]).last(samples(2.3f))), 1e-3);
        ASSERT_EQ(renders[0].size(), renders[1].size());
        for (size_t k = 0; k < renders[0].size(); ++k)
            ASSERT_EQ(std::bit_cast<uint32_t>(renders[0][k]), std::bit_cast<uint32_t>(renders[1][k]))
                << "sample " << k;
    }
}

// A slot that runs every effect type in turn sounds after each switch exactly as a slot built
// fresh and switched to that type at the same moment: the storage of a type chosen for the first
// time holds nothing the types before it wrote. (A type chosen again keeps its settled
// parameter smoothing, so only first turns compare with a fresh slot.)
TEST_F(SectionSlot, EveryTypeSwitchedToSoundsAsInAFreshSlot)
{
    const size_t turn = kFXVariantBlock * 60;
    const auto makeSlot = [] {
        const dsp::EngineSeedScope seeds(0x5EEDu); // the same tape wow and chorus hiss draws
        auto made = std::make_unique<FXVariant>("FX1");
        made->SetParamValue(FXVariant::kDryWet, 0.5f);
        made->SetParamNormalized(FXVariant::kFadeOnModuleChangeId, 0.0f);
        made->Initialize(kFXVariantRate, kFXVariantBlock);
        return made;
    };
    slot = makeSlot();
    uint32_t seed = 11;
    for (uint32_t type = FXVariant::kTypeReverb; type <= FXVariant::kTypeFlangerBelLite; ++type)
    {
        SCOPED_TRACE(::testing::Message() << "type " << type);
        std::unique_ptr<FXVariant> fresh = makeSlot();
        RenderWith(*fresh, std::vector<float>(2 * kFXVariantBlock, 0.0f));
        const std::vector<float> noise = tb::WhiteNoise(turn, ++seed, 0.5);
        std::vector<float> renders[2];
        for (FXVariant* target : {slot.get(), fresh.get()})
        {
            target->SetParamValue(FXVariant::kModuleTypeId, static_cast<float>(type));
            renders[target == slot.get() ? 0 : 1] = RenderWith(*target, noise);
        }
        ASSERT_TRUE(tb::AllFinite(renders[0]));
        ASSERT_GT(tb::Peak(renders[1]), 0.01);
        for (size_t k = 0; k < turn; ++k)
            ASSERT_EQ(std::bit_cast<uint32_t>(renders[0][k]),
                      std::bit_cast<uint32_t>(renders[1][k]))
                << "sample " << k;
    }
}

// One record against its like: the same plain value, normalised value and pending mark.
void ExpectSameRecord(dsp::ModuleParam& inA, bool inAChanged, dsp::ModuleParam& inB,
                      bool inBChanged, const std::string& inWhere)
{
    EXPECT_EQ(std::bit_cast<uint32_t>(inA.GetPlainValue()),
              std::bit_cast<uint32_t>(inB.GetPlainValue()))
        << inWhere;
    EXPECT_EQ(std::bit_cast<uint32_t>(inA.GetNormalized()),
              std::bit_cast<uint32_t>(inB.GetNormalized()))
        << inWhere;
    EXPECT_EQ(inAChanged, inBChanged) << inWhere;
}

// Every record of inA and inB (a module and its like, children first; a part without records is
// passed over) holds the same plain value,
// normalised value and pending mark; a difference is reported with its path.
template <typename M> void ExpectSameRecords(M& inA, M& inB, const std::string& inPath)
{
    if constexpr (requires { M::kNumChildren; })
    {
        [&]<std::size_t... K>(std::index_sequence<K...>)
        {
            (ExpectSameRecords(inA.template GetChild<K>(), inB.template GetChild<K>(),
                               inPath + "/" + std::to_string(K)),
             ...);
        }
        (std::make_index_sequence<M::kNumChildren>{});
        ASSERT_EQ(inA.GetNumOwnParams(), inB.GetNumOwnParams()) << inPath;
        for (uint32_t j = 0; j < inA.GetNumOwnParams(); ++j)
            ExpectSameRecord(inA.GetOwnParam(j), inA.IsOwnParamChanged(j), inB.GetOwnParam(j),
                             inB.IsOwnParamChanged(j), inPath + " own " + std::to_string(j));
        EXPECT_EQ(inA.IsAnyOwnParamChanged(), inB.IsAnyOwnParamChanged()) << inPath;
    }
    else if constexpr (requires { inA.IsParamChanged(0u); })
    {
        ASSERT_EQ(inA.GetNumParams(), inB.GetNumParams()) << inPath;
        for (uint32_t i = 0; i < inA.GetNumParams(); ++i)
            ExpectSameRecord(inA.GetParam(i), inA.IsParamChanged(i), inB.GetParam(i),
                             inB.IsParamChanged(i), inPath + " record " + std::to_string(i));
        EXPECT_EQ(inA.IsAnyParamChanged(), inB.IsAnyParamChanged()) << inPath;
    }
}

// A slot takes some effects as copies of the process's prototype: it must hold what a slot built
// from its parts holds, leave the engine's seed sequence where a build leaves it, and share
// nothing with the prototype or another copy.
TEST_F(SectionSlot, ACopiedSlotHoldsAndSoundsAsABuiltOne)
{
    constexpr uint32_t kSeed = 0xC0FFEEu;
    uint32_t builtNext = 0;
    uint32_t copiedNext = 0;
    std::unique_ptr<FXVariant> built;
    {
        dsp::EngineSeedScope seeds(kSeed);
        built = FXVariant::MakeBuilt("FX1");
        builtNext = seeds.Next();
    }
    std::unique_ptr<FXVariant> copied;
    {
        dsp::EngineSeedScope seeds(kSeed);
        copied = std::make_unique<FXVariant>("FX1");
        copiedNext = seeds.Next();
    }
    EXPECT_EQ(builtNext, copiedNext);
    ExpectSameRecords(static_cast<Processor::FXVariantBase&>(*built),
                      static_cast<Processor::FXVariantBase&>(*copied), "slot");
    for (uint32_t id = 0; id < FXVariant::kParameterCount; ++id)
        ASSERT_EQ(std::bit_cast<uint32_t>(built->GetParamNormalized(id)),
                  std::bit_cast<uint32_t>(copied->GetParamNormalized(id)))
            << "identifier " << id;

    // A second copy renders first, so state shared between copies would show in the first.
    std::unique_ptr<FXVariant> other = std::make_unique<FXVariant>("FX2");
    const size_t length = kFXVariantBlock * 80;
    uint32_t seed = 40;
    for (const uint32_t type :
         {FXVariant::kTypeReverb, FXVariant::kTypeDelay, FXVariant::kTypeMultiModeFilter,
          FXVariant::kTypeParamEq, FXVariant::kTypeDistortion, FXVariant::kTypeBypassed})
    {
        SCOPED_TRACE(::testing::Message() << "type " << type);
        const std::vector<float> noise = tb::WhiteNoise(length, ++seed, 0.5);
        std::vector<float> renders[3];
        int index = 0;
        for (FXVariant* target : {other.get(), built.get(), copied.get()})
        {
            target->SetParamValue(FXVariant::kModuleTypeId, static_cast<float>(type));
            target->SetParamValue(FXVariant::kDryWet, 0.7f);
            target->Initialize(kFXVariantRate, kFXVariantBlock);
            renders[index++] = RenderWith(*target, noise);
        }
        ASSERT_TRUE(tb::AllFinite(renders[1]));
        ASSERT_GT(tb::Peak(renders[1]), 0.01);
        for (const int k : {0, 2})
            for (size_t i = 0; i < length; ++i)
                ASSERT_EQ(std::bit_cast<uint32_t>(renders[k][i]),
                          std::bit_cast<uint32_t>(renders[1][i]))
                    << "render " << k << " sample " << i;
    }
}

// A delay whose line took in a NaN would repeat it for ever: the slot gives silence for that
// block, clears the effect and fades back in; the fault is counted for the message side.
TEST_F(SectionSlot, ANonFiniteBlockIsSilencedClearedAndFadedBackIn)
{
    slot->SetParamValue(FXVariant::kModuleTypeId, FXVariant::kTypeDelay);
    slot->SetParamValue(FXVariant::kDryWet, 0.5f);
    slot->SetParamNormalized(FXVariant::EffectId(FXVariant::kTypeDelay, dsp::Delay::kDelayTimeMs),
                             1.0f);
    slot->Initialize(kFXVariantRate, kFXVariantBlock);
    const std::vector<float> tone = tb::Sine(220.0, kFXVariantRate, kFXVariantBlock * 200, 0.5);
    Render(tone);
    EXPECT_EQ(slot->TakeNonFiniteBlocks(), 0u);

    std::vector<float> poisoned(kFXVariantBlock, 0.25f);
    poisoned[7] = std::nanf("");
    poisoned[20] = INFINITY;
    const std::vector<float> bad = Render(poisoned);
    for (const float sample : bad)
        ASSERT_EQ(sample, 0.0f);
    EXPECT_EQ(slot->TakeNonFiniteBlocks(), 1u);

    // Constant input after the fault: finite from the next block on, rising linearly from
    // silence over 25 ms (1200 samples) to the level it then keeps; the 2 s line was emptied,
    // so no NaN comes back round when its first echo arrives.
    const std::vector<float> after = Render(std::vector<float>(kFXVariantBlock * 2600, 0.25f));
    ASSERT_TRUE(tb::AllFinite(after));
    EXPECT_EQ(slot->TakeNonFiniteBlocks(), 0u);
    const float settled = after[2399]; // before the first echo of the cleared line
    ASSERT_GT(std::fabs(settled), 0.05f);
    EXPECT_NEAR(after[599] / settled, 0.5f, 0.02f);
    EXPECT_NEAR(after[1199] / settled, 1.0f, 0.02f);
    EXPECT_LT(std::fabs(after[0]), 0.01f);
}
} // namespace
} // namespace Talvesk::SectionTest
