// The effect section: enable, input gain identity, serial and parallel sums, the send return,
// the routing fade, modulation routing into the slots and the guards that keep every output
// written and every extra module output on real memory.
#include "processorsdk/tests/section/SectionTestSupport.h"
#include "processorsdk/tools/instrument/effects/FX9Container.h"
#include "testsupport/src/AllocationGuard.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace Talvesk::SectionTest
{
namespace
{
namespace tb = ::Talvesk::Test;
using Processor::FX9Container;
using Processor::FXVariant;
using Section = FX9Container<0, 0>;

// Drives the effect section block by block and compares its output with signals worked out
// separately: the untouched input, a gain curve from a formula, or the same echo run in a lone
// FXVariant. The fixture holds a section that is enabled but not started, so a test sets types,
// bypasses and routing first and then calls Start. Slot parameters are addressed through SlotId,
// which places a slot's own ids in the section's range. Other tests read the slots' input and flag
// tables after a block, or switch parameters between blocks to check fades, resets and
// allocations.
constexpr float kEffectSectionRate = 48000.0f;
constexpr uint32_t kEffectSectionBlock = 48;

uint32_t SlotId(uint32_t inSlot, uint32_t inId)
{
    return Section::SlotFirstId(inSlot) + inId;
}

struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;
};

// Runs a module block after block over a stereo input (inChannels inputs in all, the others
// unconnected modulation buffers); inBefore is called before each block with its index.
Stereo Render(dsp::Module& ioModule, const Stereo& inInput, uint32_t inChannels,
              const std::function<void(size_t)>& inBefore = {})
{
    Channels in(inChannels, kEffectSectionBlock);
    Channels out(2, kEffectSectionBlock);
    Stereo result;
    // The count comes from the left channel, so the right one must be at least as long; a
    // remainder shorter than a block is dropped.
    const size_t blocks = inInput.left.size() / kEffectSectionBlock;
    for (size_t b = 0; b < blocks; ++b)
    {
        // The callback runs before the block is processed, so a change made at index b is in place
        // when sample b * 48 goes through.
        if (inBefore)
            inBefore(b);
        for (uint32_t i = 0; i < kEffectSectionBlock; ++i)
        {
            in[0][i] = inInput.left[b * kEffectSectionBlock + i];
            in[1][i] = inInput.right[b * kEffectSectionBlock + i];
        }
        // Unwritten outputs show up as NaN.
        out.Fill(0, std::nanf(""));
        out.Fill(1, std::nanf(""));
        RunBlock(ioModule, in, out);
        result.left.insert(result.left.end(), out[0], out[0] + kEffectSectionBlock);
        result.right.insert(result.right.end(), out[1], out[1] + kEffectSectionBlock);
    }
    return result;
}

// The channels use different seeds, for instance 3 and 10, so swapped channels or one channel
// copied over the other would show up in a comparison.
Stereo Noise(size_t inBlocks, uint32_t inSeed)
{
    const size_t n = inBlocks * kEffectSectionBlock;
    return {tb::WhiteNoise(n, inSeed, 0.5), tb::WhiteNoise(n, inSeed + 7, 0.5)};
}

Stereo Scaled(const Stereo& inSignal, float inGain)
{
    Stereo out = inSignal;
    for (float& v : out.left)
        v *= inGain;
    for (float& v : out.right)
        v *= inGain;
    return out;
}

// A failed assertion ends this helper at the first bad sample but not the calling test, which
// continues with its next statement. NaN left over from Render also fails here, because a
// difference with NaN is not within any tolerance.
void ExpectNear(const Stereo& inActual, const Stereo& inExpected, double inTolerance)
{
    ASSERT_EQ(inActual.left.size(), inExpected.left.size());
    for (size_t i = 0; i < inActual.left.size(); ++i)
    {
        ASSERT_NEAR(inActual.left[i], inExpected.left[i], inTolerance) << "left " << i;
        ASSERT_NEAR(inActual.right[i], inExpected.right[i], inTolerance) << "right " << i;
    }
}

struct SectionRouting : ::testing::Test
{
    // Held by pointer so that a test can swap in a new section with fresh state. A replacement has
    // not been through SetUp and must be enabled again.
    std::unique_ptr<Section> section = std::make_unique<Section>();

    void SetUp() override { section->SetParamNormalized(Section::kEnable, 1.0f); }
    void Start() { section->Initialize(kEffectSectionRate, kEffectSectionBlock); }
    void SetType(uint32_t inSlot, uint32_t inType)
    {
        section->SetParamValue(SlotId(inSlot, FXVariant::kModuleTypeId),
                               static_cast<float>(inType));
    }
    void Bypass(uint32_t inSlot, bool inOn)
    {
        section->SetParamNormalized(SlotId(inSlot, FXVariant::kBypassId), inOn ? 1.0f : 0.0f);
    }
    // A plain echo: 10 ms, no feedback, open tone filters.
    void MakeEcho(dsp::Module& ioModule, uint32_t inBase, float inTimeMs)
    {
        // Serves both kinds of module: for the section inBase is the first id of the slot, for a
        // lone FXVariant the callers pass 0 and the slot's ids apply directly. A module that is
        // not an FXVariant has to be a Section, since the other branch casts to it.
        auto set = [&](uint32_t inLocal, float inValue)
        {
            if (auto* slot = dynamic_cast<FXVariant*>(&ioModule))
                slot->SetParamValue(inBase + FXVariant::EffectId(FXVariant::kTypeDelay, inLocal),
                                    inValue);
            else
                static_cast<Section&>(ioModule).SetParamValue(
                    inBase + FXVariant::EffectId(FXVariant::kTypeDelay, inLocal), inValue);
        };
        set(0, inTimeMs);
        set(1, 0.0f);
        set(3, 20.0f);
        set(4, 20000.0f);
    }
};

TEST_F(SectionRouting, DisabledSectionCopiesItsInputExactly)
{
    section->SetParamNormalized(Section::kEnable, 0.0f);
    for (uint32_t s = 0; s < 3; ++s)
        SetType(s, FXVariant::kTypeDelay);
    // The delays and the +12 dB would change the signal if the chain ran. Exact equality also
    // rules out a gain that is applied and taken back, which could leave rounding differences.
    section->SetParamValue(Section::kInGainCompensated, 12.0f);
    Start();
    const Stereo input = Noise(20, 3);
    const Stereo output = Render(*section, input, 8);
    EXPECT_EQ(output.left, input.left);
    EXPECT_EQ(output.right, input.right);
}

TEST_F(SectionRouting, InputGainIsUndoneAfterBypassedSlotsInBothRoutings)
{
    struct Row
    {
        float routing;
        float gainDb;
        bool bypassed;
    };
    // The gains reach from -30 dB (a factor of 0.0316) to +40 dB (100). The rows also cover two
    // ways of passing the signal on: a delay slot with its bypass on, and a slot of the
    // pass-through type with its bypass off.
    const Row rows[] = {{0.0f, 12.0f, true}, {0.0f, -30.0f, false}, {1.0f, 12.0f, true},
                        {1.0f, 0.0f, false}, {1.0f, 40.0f, true},   {0.0f, 0.0f, false}};
    const Stereo input = Noise(20, 5);
    for (const Row& row : rows)
    {
        section = std::make_unique<Section>();
        section->SetParamNormalized(Section::kEnable, 1.0f);
        section->SetParamValue(Section::kRouting, row.routing);
        section->SetParamValue(Section::kInGainCompensated, row.gainDb);
        for (uint32_t s = 0; s < 3; ++s)
        {
            SetType(s, FXVariant::kTypeDelay);
            if (!row.bypassed)
                SetType(s, FXVariant::kTypeBypassed);
            Bypass(s, row.bypassed);
        }
        Start();
        SCOPED_TRACE("routing " + std::to_string(row.routing) + " gain " +
                     std::to_string(row.gainDb));
        ExpectNear(Render(*section, input, 8), input, 2e-6);
    }
}

TEST_F(SectionRouting, SerialSendReturnAddsTheWetSignalOnce)
{
    const float sendDb = -6.0f;
    const float sendGain = std::pow(10.0f, sendDb / 20.0f);
    // FX2 a 10 ms echo in send mode, FX1 and FX3 bypassed.
    for (uint32_t s : {0u, 2u})
        Bypass(s, true);
    SetType(1, FXVariant::kTypeDelay);
    MakeEcho(*section, Section::SlotFirstId(1), 10.0f);
    section->SetParamValue(SlotId(1, FXVariant::kRoutingMode), 1.0f);
    section->SetParamValue(SlotId(1, FXVariant::kSendLevel), sendDb);
    section->SetParamValue(Section::kInGainCompensated, 6.0f);
    Start();

    // The same echo as an insert, fully wet, fed the input at the send level.
    FXVariant reference("FX2");
    reference.SetParamValue(FXVariant::kModuleTypeId, FXVariant::kTypeDelay);
    MakeEcho(reference, 0, 10.0f);
    reference.SetParamValue(FXVariant::kDryWet, 1.0f);
    reference.Initialize(kEffectSectionRate, kEffectSectionBlock);

    const Stereo input = Noise(40, 11);
    const Stereo output = Render(*section, input, 8);
    // 102 inputs cover the table indices up to 101, the highest one these tests read in a slot.
    // The section takes 8 instead: two for audio and six for modulation.
    const Stereo wet = Render(reference, Scaled(input, sendGain), 102);
    // In send mode the dry signal carries on along the chain and the echo is added on top, so the
    // expectation is input plus wet rather than a dry/wet blend.
    Stereo expected = input;
    for (size_t i = 0; i < input.left.size(); ++i)
    {
        expected.left[i] += wet.left[i];
        expected.right[i] += wet.right[i];
    }
    EXPECT_TRUE(section->GetSlot(1).IsSendActive());
    // The input gain (+6 dB) is applied and removed around the chain, so the echo's single
    // precision filters round differently: agreement to -70 dB.
    ExpectNear(output, expected, 3e-4);
}

TEST_F(SectionRouting, TwoSendSlotsFeedOneReturn)
{
    for (uint32_t s : {0u, 1u})
    {
        SetType(s, FXVariant::kTypeDelay);
        MakeEcho(*section, Section::SlotFirstId(s), s == 0 ? 5.0f : 12.0f);
        section->SetParamValue(SlotId(s, FXVariant::kRoutingMode), 1.0f);
        section->SetParamValue(SlotId(s, FXVariant::kSendLevel), 0.0f);
    }
    Bypass(2, true);
    Start();

    std::vector<Stereo> wets;
    const Stereo input = Noise(40, 13);
    // Each reference is fed the plain input, so the comparison fails if the second send also picks
    // up the first slot's return. The different times, 5 and 12 ms, keep a doubled echo from
    // passing for a missing one.
    for (uint32_t s : {0u, 1u})
    {
        FXVariant reference("FX");
        reference.SetParamValue(FXVariant::kModuleTypeId, FXVariant::kTypeDelay);
        MakeEcho(reference, 0, s == 0 ? 5.0f : 12.0f);
        reference.SetParamValue(FXVariant::kDryWet, 1.0f);
        reference.Initialize(kEffectSectionRate, kEffectSectionBlock);
        wets.push_back(Render(reference, input, 102));
    }
    Stereo expected = input;
    for (size_t i = 0; i < input.left.size(); ++i)
    {
        expected.left[i] += wets[0].left[i] + wets[1].left[i];
        expected.right[i] += wets[0].right[i] + wets[1].right[i];
    }
    ExpectNear(Render(*section, input, 8), expected, 1e-5);
}

TEST_F(SectionRouting, BypassingASendSlotFadesItsReturn)
{
    SetType(0, FXVariant::kTypeDelay);
    MakeEcho(*section, Section::SlotFirstId(0), 10.0f);
    section->SetParamValue(SlotId(0, FXVariant::kRoutingMode), 1.0f);
    section->SetParamValue(SlotId(0, FXVariant::kSendLevel), 0.0f);
    Bypass(1, true);
    Bypass(2, true);
    Start();
    const size_t blocks = 400;
    const std::vector<float> tone = tb::Sine(100.0, kEffectSectionRate, blocks * kEffectSectionBlock, 0.5);
    const Stereo input{tone, tone};
    const Stereo output = Render(*section, input, 8,
                                 [&](size_t inBlock)
                                 {
                                     if (inBlock == 100)
                                         Bypass(0, true);
                                     if (inBlock == 250)
                                         Bypass(0, false);
                                 });
    // The return (output minus the dry input): present before the bypass, gone once it is
    // complete, back at the end.
    std::vector<float> ret(output.left.size());
    for (size_t i = 0; i < ret.size(); ++i)
        ret[i] = output.left[i] - input.left[i];
    const auto rms = [&](size_t inFromBlock, size_t inBlocks) {
        return tb::Rms(
            std::span<const float>(ret.data() + inFromBlock * kEffectSectionBlock, inBlocks * kEffectSectionBlock));
    };
    EXPECT_GT(rms(60, 40), 0.1);
    // Blocks 160 to 249 start 60 ms after the bypass, which leaves time for the crossfade, and end
    // just before it is released. An RMS of exactly 0 requires the section to give back the dry
    // samples unchanged, without even a rounding difference.
    EXPECT_EQ(rms(160, 90), 0.0);
    EXPECT_GT(rms(360, 40), 0.1);
    // Both ways the return moves along the crossfade: no step of the dry level appears in it.
    double largest = 0.0;
    for (size_t i = 50 * kEffectSectionBlock; i < ret.size(); ++i)
        largest = std::max(
            largest, std::fabs(static_cast<double>(ret[i]) - static_cast<double>(ret[i - 1])));
    // A 100 Hz tone of amplitude 0.5 moves by at most 0.5 * 2π * 100 / 48000 = 0.0065 per sample.
    // The limit of 0.02 leaves room for the crossfade, while a jump by a sizeable part of the dry
    // level fails.
    EXPECT_LT(largest, 0.02);
}

TEST_F(SectionRouting, SerialChainFeedsEachSlotThePreviousOutput)
{
    // Two 5 ms echoes in series, fully wet: one 10 ms echo of the product of their gains.
    for (uint32_t s : {0u, 1u})
    {
        SetType(s, FXVariant::kTypeDelay);
        MakeEcho(*section, Section::SlotFirstId(s), 5.0f);
        section->SetParamValue(SlotId(s, FXVariant::kDryWet), 1.0f);
    }
    Start();
    FXVariant single("FX");
    single.SetParamValue(FXVariant::kModuleTypeId, FXVariant::kTypeDelay);
    MakeEcho(single, 0, 5.0f);
    single.SetParamValue(FXVariant::kDryWet, 1.0f);
    single.Initialize(kEffectSectionRate, kEffectSectionBlock);
    FXVariant second("FX");
    second.SetParamValue(FXVariant::kModuleTypeId, FXVariant::kTypeDelay);
    MakeEcho(second, 0, 5.0f);
    second.SetParamValue(FXVariant::kDryWet, 1.0f);
    second.Initialize(kEffectSectionRate, kEffectSectionBlock);

    const Stereo input = Noise(40, 17);
    // The first reference's output is the second one's input, as in the chain. Two instances are
    // needed because each delay keeps its own past signal. The section's third slot stays at its
    // starting type, which passes the signal on.
    const Stereo expected = Render(second, Render(single, input, 102), 102);
    ExpectNear(Render(*section, input, 8), expected, 1e-5);
}

TEST_F(SectionRouting, ParallelRoutingAveragesTheThreeSlots)
{
    section->SetParamValue(Section::kRouting, 1.0f);
    section->SetParamValue(Section::kInGainCompensated, -12.0f);
    // Slots 0 and 2 pass the signal on in different ways, one by its type and one by its bypass,
    // so two of the three parts in the average are the input after the gain.
    SetType(0, FXVariant::kTypeBypassed);
    SetType(1, FXVariant::kTypeDelay);
    MakeEcho(*section, Section::SlotFirstId(1), 7.0f);
    section->SetParamValue(SlotId(1, FXVariant::kDryWet), 1.0f);
    Bypass(2, true);
    SetType(2, FXVariant::kTypeDelay);
    Start();

    FXVariant echo("FX");
    echo.SetParamValue(FXVariant::kModuleTypeId, FXVariant::kTypeDelay);
    MakeEcho(echo, 0, 7.0f);
    echo.SetParamValue(FXVariant::kDryWet, 1.0f);
    echo.Initialize(kEffectSectionRate, kEffectSectionBlock);

    const Stereo input = Noise(40, 19);
    const float g = std::pow(10.0f, -12.0f / 20.0f);
    const Stereo wet = Render(echo, Scaled(input, g), 102);
    Stereo expected = input;
    for (size_t i = 0; i < input.left.size(); ++i)
    {
        // The three parts are summed, divided by three and freed of the input gain. With g about
        // 0.2512, an input of 0.4 before the echo arrives gives (0.1005 + 0 + 0.1005) / 3 / 0.2512
        // = 0.267.
        expected.left[i] = (input.left[i] * g + wet.left[i] + input.left[i] * g) * 0.33333334f / g;
        expected.right[i] =
            (input.right[i] * g + wet.right[i] + input.right[i] * g) * 0.33333334f / g;
    }
    ExpectNear(Render(*section, input, 8), expected, 1e-5);
}

// The engine may hand the section its input buffers as its outputs: in place, both routings
// give the bits of separate buffers, at unity input gain and at another (in parallel the first
// slot writes the outputs before the others read the input).
TEST_F(SectionRouting, InPlaceBlocksGiveTheBitsOfSeparateBuffers)
{
    const Stereo input = Noise(40, 23);
    for (const float routing : {0.0f, 1.0f})
        for (const float gainDb : {0.0f, -12.0f})
        {
            std::vector<Stereo> renders;
            for (const bool inPlace : {false, true})
            {
                auto tested = std::make_unique<Section>();
                tested->SetParamNormalized(Section::kEnable, 1.0f);
                tested->SetParamValue(Section::kRouting, routing);
                tested->SetParamValue(Section::kInGainCompensated, gainDb);
                const float times[] = {7.0f, 3.0f, 11.0f};
                for (uint32_t s = 0; s < 3; ++s)
                {
                    tested->SetParamValue(SlotId(s, FXVariant::kModuleTypeId),
                                          static_cast<float>(FXVariant::kTypeDelay));
                    MakeEcho(*tested, Section::SlotFirstId(s), times[s]);
                    // At a half mix the output depends on the slot's input both directly and
                    // through the echo, so an input overwritten too early would show in either
                    // part.
                    tested->SetParamValue(SlotId(s, FXVariant::kDryWet), 0.5f);
                }
                tested->Initialize(kEffectSectionRate, kEffectSectionBlock);
                Channels in(8, kEffectSectionBlock);
                Channels out(2, kEffectSectionBlock);
                Stereo result;
                for (size_t b = 0; b < input.left.size() / kEffectSectionBlock; ++b)
                {
                    // The input has to be written again for every block, because the in-place pass
                    // has replaced in[0] and in[1] with the previous block's output.
                    for (uint32_t i = 0; i < kEffectSectionBlock; ++i)
                    {
                        in[0][i] = input.left[b * kEffectSectionBlock + i];
                        in[1][i] = input.right[b * kEffectSectionBlock + i];
                    }
                    dsp::ModuleProcessContext context =
                        MakeBlockContext(in, out, kEffectSectionBlock);
                    // With the output table pointing at the input buffers, in[0] and in[1] are
                    // source and destination at once, and the result has to be collected from
                    // there instead of from out.
                    if (inPlace)
                        context.outputs = in.Table();
                    ASSERT_TRUE(dsp::RunModuleBlock(*tested, context));
                    Channels& written = inPlace ? in : out;
                    result.left.insert(result.left.end(), written[0],
                                       written[0] + kEffectSectionBlock);
                    result.right.insert(result.right.end(), written[1],
                                        written[1] + kEffectSectionBlock);
                }
                renders.push_back(std::move(result));
            }
            SCOPED_TRACE(::testing::Message() << "routing " << routing << ", " << gainDb << " dB");
            ASSERT_GT(tb::Rms(renders[0].left), 0.01);
            for (size_t i = 0; i < renders[0].left.size(); ++i)
            {
                // Comparing bit patterns is stricter than comparing floats: 0.0 and -0.0 count as
                // different here.
                ASSERT_EQ(std::bit_cast<uint32_t>(renders[1].left[i]),
                          std::bit_cast<uint32_t>(renders[0].left[i]))
                    << "left " << i;
                ASSERT_EQ(std::bit_cast<uint32_t>(renders[1].right[i]),
                          std::bit_cast<uint32_t>(renders[0].right[i]))
                    << "right " << i;
            }
        }
}

TEST_F(SectionRouting, RoutingChangeFadesOutAndInLinearly)
{
    Start();
    const size_t blocks = 60;
    Stereo input{std::vector<float>(blocks * kEffectSectionBlock, 0.5f),
                 std::vector<float>(blocks * kEffectSectionBlock, -0.5f)};
    const Stereo output = Render(*section, input, 8,
                                 [&](size_t inBlock)
                                 {
                                     if (inBlock == 2)
                                         section->SetParamValue(Section::kRouting, 1.0f);
                                 });
    const size_t start = 2 * kEffectSectionBlock;
    for (size_t i = 0; i < start; ++i)
        ASSERT_EQ(output.left[i], 0.5f);
    // 25 ms down in serial routing, then 25 ms up in parallel routing, one step per sample. The
    // input of every slot and the output follow the gain g: through three pass-through slots in
    // series that is g^4, in parallel g^2.
    for (size_t k = 0; k < 2400; ++k)
    {
        // 1200 steps are 25 ms at 48 kHz. At k = 599 the gain is halfway down and 0.5^4 = 0.0625
        // makes the left output 0.031. At k = 1199 it reaches 0. At k = 1799 it is halfway up and
        // 0.5^2 = 0.25 makes the output 0.125.
        const double down = 1.0 - static_cast<double>(k + 1) / 1200.0;
        const double gain =
            k < 1200 ? std::pow(down, 4.0) : std::pow(static_cast<double>(k - 1199) / 1200.0, 2.0);
        ASSERT_NEAR(output.left[start + k], 0.5 * gain, 2e-5) << "sample " << k;
        ASSERT_NEAR(output.right[start + k], -0.5 * gain, 2e-5) << "sample " << k;
    }
    EXPECT_EQ(section->GetRoutingMode(), Section::kParallel);
    // The fade ends at sample 96 + 2400 = 2496 of 2880, so the last sample lies 8 blocks behind it
    // and must be back at the full level.
    EXPECT_NEAR(output.left.back(), 0.5f, 1e-6);
}

TEST_F(SectionRouting, DisablingClearsTheSlots)
{
    SetType(0, FXVariant::kTypeDelay);
    MakeEcho(*section, Section::SlotFirstId(0), 20.0f);
    section->SetParamValue(SlotId(0, FXVariant::kDryWet), 1.0f);
    Start();
    Stereo input = Noise(10, 23);
    // Noise fills blocks 0 to 9, and a 20 ms echo would bring it back in blocks 20 to 29. The
    // section is disabled for block 10 alone, so that single block has to be enough to empty the
    // delay.
    input.left.resize(40 * kEffectSectionBlock, 0.0f);
    input.right.resize(40 * kEffectSectionBlock, 0.0f);
    const Stereo output = Render(*section, input, 8,
                                 [&](size_t inBlock)
                                 {
                                     if (inBlock == 10)
                                         section->SetParamNormalized(Section::kEnable, 0.0f);
                                     if (inBlock == 11)
                                         section->SetParamNormalized(Section::kEnable, 1.0f);
                                 });
    // Without the reset the echo of the noise would still come out 20 ms later.
    for (size_t i = 11 * kEffectSectionBlock; i < output.left.size(); ++i)
        ASSERT_EQ(output.left[i], 0.0f) << "sample " << i;
}

TEST_F(SectionRouting, ModulationInputsReachTheActiveTypesEntries)
{
    SetType(0, FXVariant::kTypeReverb);
    SetType(1, FXVariant::kTypeDelay);
    SetType(2, FXVariant::kTypeStereoPan);
    Start();
    Channels in(8, kEffectSectionBlock);
    Channels out(2, kEffectSectionBlock);
    RunBlock(*section, in, out);
    // Section inputs 2 to 4 are modulation A of slots 0 to 2, inputs 5 to 7 are modulation B. A
    // goes to entry 101 and to one entry of the active type: 3 for the reverb, 12 for the delay,
    // 91 for the stereo pan. B goes to entries 6, 19 and 90. Entries 4 and 13 have no source with
    // these types and must be null.
    const auto& fx1 = section->GetSlotInputTable(0);
    const auto& fx2 = section->GetSlotInputTable(1);
    const auto& fx3 = section->GetSlotInputTable(2);
    EXPECT_EQ(fx1[101], in[2]);
    EXPECT_EQ(fx1[3], in[2]);
    EXPECT_EQ(fx1[6], in[5]);
    EXPECT_EQ(fx1[4], nullptr);
    EXPECT_EQ(fx2[101], in[3]);
    EXPECT_EQ(fx2[12], in[3]);
    EXPECT_EQ(fx2[19], in[6]); // the instrument's option
    EXPECT_EQ(fx2[13], nullptr);
    EXPECT_EQ(fx3[101], in[4]);
    EXPECT_EQ(fx3[91], in[4]);
    EXPECT_EQ(fx3[90], in[7]);
}

TEST_F(SectionRouting, ModulationInputsKeepTheirConnectionFlags)
{
    SetType(0, FXVariant::kTypeReverb);
    SetType(1, FXVariant::kTypeDelay);
    Start();
    Channels in(8, kEffectSectionBlock);
    Channels out(2, kEffectSectionBlock);
    in.MarkModulated(2, true); // modulation A of FX1
    in.MarkModulated(6, true); // modulation B of FX2
    RunBlock(*section, in, out);
    // The table holds pointers to flags, so an entry can be off in two ways: a null pointer or a
    // flag that is false.
    const auto on = [](const bool* inFlag) { return inFlag != nullptr && *inFlag; };
    const auto& fx1 = section->GetSlotConnectedTable(0);
    const auto& fx2 = section->GetSlotConnectedTable(1);
    EXPECT_TRUE(on(fx1[0]) && on(fx1[1])); // the slot's audio
    EXPECT_TRUE(on(fx1[101]));
    EXPECT_TRUE(on(fx1[3]));
    EXPECT_FALSE(on(fx1[6])); // modulation B of FX1, not routed
    EXPECT_FALSE(on(fx1[4]));
    // FX2's modulation A comes from section input 3, which is not marked, while its modulation B
    // from input 6 is. The two flags of one slot must not be mixed up.
    EXPECT_FALSE(on(fx2[101]));
    EXPECT_FALSE(on(fx2[12]));
    EXPECT_TRUE(on(fx2[19]));
}

// The entries follow every change between blocks (the slot's type, other modulation buffers,
// their flags) and hold while nothing changes, the slots' audio entries rewritten in between.
TEST_F(SectionRouting, ModulationEntriesFollowTypeBufferAndFlagChangesBetweenBlocks)
{
    SetType(0, FXVariant::kTypeReverb);
    Start();
    Channels first(8, kEffectSectionBlock);
    Channels second(8, kEffectSectionBlock);
    Channels out(2, kEffectSectionBlock);
    const auto on = [](const bool* inFlag) { return inFlag != nullptr && *inFlag; };
    // Both references are taken before the first block and used to the end, so the slot's tables
    // must stay in place while their entries change.
    const auto& fx1 = section->GetSlotInputTable(0);
    const auto& flags = section->GetSlotConnectedTable(0);
    // The second pass repeats the block with nothing changed, which checks that the entries hold
    // when there is no reason to fill them again.
    for (int repeat = 0; repeat < 2; ++repeat)
    {
        RunBlock(*section, first, out);
        EXPECT_EQ(fx1[3], first[2]);
        EXPECT_EQ(fx1[6], first[5]);
        EXPECT_FALSE(on(flags[3]));
    }
    // Other buffers, the same type.
    second.MarkModulated(2, true);
    RunBlock(*section, second, out);
    EXPECT_EQ(fx1[3], second[2]);
    EXPECT_EQ(fx1[6], second[5]);
    EXPECT_TRUE(on(flags[3]));
    // Another type: its entries filled, the old type's left as they were, its nulls cleared.
    SetType(0, FXVariant::kTypeDelay);
    RunBlock(*section, second, out);
    EXPECT_EQ(fx1[12], second[2]);
    EXPECT_EQ(fx1[19], second[5]);
    EXPECT_EQ(fx1[13], nullptr);
    EXPECT_TRUE(on(flags[12]));
    // Back, with the flag taken away.
    SetType(0, FXVariant::kTypeReverb);
    // The type and the flag change between the same two blocks, so the section has to pick up both
    // at once.
    second.MarkModulated(2, false);
    RunBlock(*section, second, out);
    EXPECT_EQ(fx1[3], second[2]);
    EXPECT_EQ(fx1[4], nullptr);
    EXPECT_FALSE(on(flags[3]));
}

TEST_F(SectionRouting, FeedbackOptionsNeverWriteThroughNull)
{
    // The crusher in FX1, the distortion in FX2 (multi-distortion) and FX3 (wavefolder), all
    // with their feedback switches turned on as a preset could.
    SetType(0, FXVariant::kTypeBitCrusher);
    section->SetParamNormalized(SlotId(0, FXVariant::EffectId(FXVariant::kTypeBitCrusher, 14)),
                                1.0f);
    for (uint32_t s : {1u, 2u})
    {
        SetType(s, FXVariant::kTypeDistortion);
        const uint32_t disto = SlotId(s, FXVariant::TypeFirstId(FXVariant::kTypeDistortion));
        // Parameter 57 of the distortion takes the type number used in the distortion tests: 1 is
        // the multi-distortion with algorithm 0, 9 the wavefolder.
        section->SetParamValue(disto + 57, s == 1 ? 1.0f : 9.0f);
        section->SetParamNormalized(disto + 22, 1.0f);
        section->SetParamNormalized(disto + 30, 1.0f);
        section->SetParamValue(SlotId(s, FXVariant::kDryWet), 1.0f);
    }
    Start();
    const Stereo output = Render(*section, Noise(30, 29), 8);
    // Render fills the outputs with NaN before every block, so this check catches samples that
    // were not written as well as feedback that has run away.
    for (const float v : output.left)
        ASSERT_TRUE(std::isfinite(v));
    // A write through a null output would have crashed before this point.
    for (const float v : output.right)
        ASSERT_TRUE(std::isfinite(v));
    EXPECT_GT(tb::Rms(output.left), 0.01);
}

TEST_F(SectionRouting, MonoEqualiserStillWritesTheRightChannel)
{
    SetType(0, FXVariant::kTypeParamEq);
    const uint32_t eq = SlotId(0, FXVariant::TypeFirstId(FXVariant::kTypeParamEq));
    section->SetParamNormalized(eq + 0, 0.0f); // "Stereo" off
    Start();
    // The input channels come from different seeds, so equal outputs mean that the right channel
    // is made from the left and not passed through from its own input. NaN is not equal to itself,
    // so unwritten samples fail too.
    const Stereo input = Noise(10, 31);
    const Stereo output = Render(*section, input, 8);
    // Nothing stale (NaN-filled before every block) and the right channel follows the left.
    EXPECT_EQ(output.right, output.left);
}

TEST_F(SectionRouting, ProcessingAllocatesNothingWhileEverythingSwitches)
{
    if (!tb::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting unavailable in this build";
    section->SetParamValue(SlotId(0, FXVariant::kFadeOnModuleChangeId), 1.0f);
    Start();
    Channels in(8, kEffectSectionBlock);
    Channels out(2, kEffectSectionBlock);
    for (uint32_t i = 0; i < kEffectSectionBlock; ++i)
        in[0][i] = in[1][i] = 0.1f * std::sin(0.05f * static_cast<float>(i));
    // Warm every type once (first runs may size nothing, but keep the count honest).
    size_t allocations = 0;
    for (uint32_t block = 0; block < 400; ++block)
    {
        const uint32_t type = block % FXVariant::kNumTypes;
        // The slots' types are 5 and 10 apart and move on with every block. The routing flips
        // every 50 blocks, just long enough for a whole fade of 25 ms down and 25 ms up, and slot
        // 0 alternates between insert and send from block to block.
        for (uint32_t s = 0; s < 3; ++s)
            SetType(s, (type + 5 * s) % FXVariant::kNumTypes);
        Bypass(1, block % 7 == 0);
        section->SetParamValue(Section::kRouting, (block / 50) % 2 == 0 ? 0.0f : 1.0f);
        section->SetParamValue(SlotId(0, FXVariant::kRoutingMode), static_cast<float>(block % 2));
        // The check is created after the parameter calls, so it counts what RunBlock allocates and
        // not what setting parameters may cost. The first block of each type is counted too, so an
        // effect has to own its memory by the end of Initialize.
        tb::ScopedAllocationCheck check;
        RunBlock(*section, in, out);
        allocations += check.Count();
    }
    EXPECT_EQ(allocations, 0u);
}
} // namespace
} // namespace Talvesk::SectionTest
