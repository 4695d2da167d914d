/*
 * Checks the saw, square and triangle shapers against a reference model, and checks their fast
 * paths against slower ones. Phase, increment and sync streams come from phase generators run by
 * RenderScenario, or are built by hand where a sample has to land on an exact value, and then pass
 * through a shaper block by block. The reference model is compared within a tolerance, while lane
 * widths, instruction sets, block splits and one-pass kernels must agree exactly. Tests that call
 * a render method directly first configure the module and run it once, since a processing round is
 * what takes in new settings. Several tests pick scenarios by index, so the order of that table
 * matters.
 */
#include "processorsdk/tests/dsp/oscillators/PolyBlepTestRig.h"
#include "processorsdk/tools/dsp/oscillators/PolyBlepKernels.h"
#include "processorsdk/tools/dsp/oscillators/PolyBlepSaw.h"
#include "processorsdk/tools/dsp/oscillators/PolyBlepSquare.h"
#include "processorsdk/tools/dsp/oscillators/PolyBlepTriangle.h"
#include "processorsdk/tools/dsp/oscillators/PolyBlepWaveKernels.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"

#include "testsupport/engine/LaneVoices.h"
#include "testsupport/gtest/ParamTableCheck.h"
#include "testsupport/src/AllocationGuard.h"
#include "testsupport/src/dsp/Analysis.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Talvesk::dsp::test
{
namespace
{
constexpr float kPolyBlepShaperRate = 48000.0f;
// 44 is five groups of eight plus one of four, so a block of this length is whole for the
// four-lane kernel but leaves a remainder for the eight-lane one.
constexpr size_t kPolyBlepShaperBlock = 44;

// Hands back the shaper together with its FMOn index, because that index differs by waveform: 4 on
// the saw, 6 on the two with width records. ConfigureShaper needs the matching index, so the two
// must travel together. A value outside the three waves gives null and leaves outFmIndex as it
// was.
std::unique_ptr<PolyBlepShaper> MakeShaper(RefWave inWave, uint32_t& outFmIndex)
{
    switch (inWave)
    {
    case RefWave::Saw:
        outFmIndex = PolyBlepSawBase<1>::eParamFMOn;
        return std::make_unique<PolyBlepSawBase<1>>("PolyBlepSaw");
    case RefWave::Square:
        outFmIndex = PolyBlepSquareBase<1>::eParamFMOn;
        return std::make_unique<PolyBlepSquareBase<1>>("PolyBlepSquare");
    case RefWave::Triangle:
        outFmIndex = PolyBlepTriangleBase<1>::eParamFMOn;
        return std::make_unique<PolyBlepTriangleBase<1>>("PolyBlepTriangle");
    }
    return nullptr;
}

// Used for failure messages; whatever is neither saw nor square reads as "triangle".
const char* WaveName(RefWave inWave)
{
    return inWave == RefWave::Saw ? "saw" : (inWave == RefWave::Square ? "square" : "triangle");
}

// Builds the model from the same config the shaper gets, so the two cannot drift apart in a test.
// Pulse width modulation is masked out for the saw, which has neither the width records nor the
// sixth input.
RefShaper MakeReference(RefWave inWave, const ShaperConfig& inC)
{
    RefShaper ref;
    ref.wave = inWave;
    ref.antiAlias = inC.antiAlias;
    ref.sync = inC.sync;
    ref.fm = inC.fm;
    ref.pwm = inC.pwm && inWave != RefWave::Saw;
    ref.syncPhase = inC.syncPhase;
    ref.width = inC.width;
    return ref;
}

// A slowly moving width in [-0.2, 1.2], so the clamps and the triangle's wrap are exercised.
std::vector<float> SweptWidth(size_t inCount)
{
    // Starts at 0.5, passes 1 near sample 724 and peaks at 1.2 near sample 1428, where 0.0011 * i
    // reaches a quarter turn. How much of the sweep a test sees therefore depends on the length it
    // asks for.
    std::vector<float> width(inCount);
    for (size_t i = 0; i < inCount; ++i)
        width[i] = 0.5f + 0.7f * static_cast<float>(std::sin(0.0011 * static_cast<double>(i)));
    return width;
}

// A strongly varying FM signal that also stops and reverses the phase now and then.
std::vector<float> FmSignal(size_t inCount, float inBase)
{
    // The two sines reach at most 3900 in sum, more than the 1500 and 1800 Hz of the FM scenarios,
    // so base plus modulation changes sign and the phase runs backwards for stretches. Samples 5,
    // 102, 199 and so on cancel the base frequency and hold the phase still for one step.
    std::vector<float> fm(inCount);
    for (size_t i = 0; i < inCount; ++i)
    {
        const double x = static_cast<double>(i);
        fm[i] = static_cast<float>(3000.0 * std::sin(0.013 * x) + 900.0 * std::sin(0.41 * x));
        if (i % 97 == 5)
            fm[i] = -inBase; // increment exactly 0
    }
    return fm;
}

// Phase generator streams for one scenario: a free or FM generator, or a synced slave.
struct Scenario
{
    const char* name;
    float frequency;
    float masterFrequency; // 0: no sync
    bool fm;
    float syncPhase;
};

// Renders blocks one after another through the same generator, so the phase carries over from
// block to block, and joins them into one long stream. The result has inBlocks * 44 samples.
PhaseBlock RenderScenario(const Scenario& inS, size_t inBlocks)
{
    PhaseGen gen("PolyBlepPhaseGen");
    SetupGen(gen, kPolyBlepShaperRate, inS.frequency, false, inS.masterFrequency != 0.0f, inS.fm, inS.syncPhase);
    // One continuous signal is made up front and cut into slices; building it per block would
    // restart the sines at each edge. It is handed over in every scenario, and the FM flag given
    // to SetupGen tells the generator whether modulation is on.
    const std::vector<float> fm = FmSignal(kPolyBlepShaperBlock * inBlocks, inS.frequency);
    PhaseBlock all;
    if (inS.masterFrequency == 0.0f)
    {
        for (size_t b = 0; b < inBlocks; ++b)
        {
            const std::vector<float> slice(fm.begin() + static_cast<long>(b * kPolyBlepShaperBlock),
                                           fm.begin() + static_cast<long>((b + 1) * kPolyBlepShaperBlock));
            all.Append(RunGen(gen, kPolyBlepShaperBlock, nullptr, &slice));
        }
        return all;
    }
    // Synced scenarios run two generators in lockstep. The master's block has to be rendered
    // first, because the slave takes that same block as its sync input.
    PhaseGen master("PolyBlepPhaseGen");
    SetupGen(master, kPolyBlepShaperRate, inS.masterFrequency, true);
    for (size_t b = 0; b < inBlocks; ++b)
    {
        const std::vector<float> slice(fm.begin() + static_cast<long>(b * kPolyBlepShaperBlock),
                                       fm.begin() + static_cast<long>((b + 1) * kPolyBlepShaperBlock));
        const PhaseBlock m = RunGen(master, kPolyBlepShaperBlock);
        all.Append(RunGen(gen, kPolyBlepShaperBlock, &m, &slice));
    }
    return all;
}

// Tests refer to entries 0, 2, 5 and 9 by index: plain rising, high, sync with a start phase, and
// sync with FM. Add new scenarios at the end, or those tests silently change their input. The
// "high" entry steps 9876 / 48000, about 0.206 cycles a sample, so corrections around neighbouring
// edges crowd together.
const Scenario kScenarios[] = {
    {"rising", 1234.5f, 0.0f, false, 0.0f},
    {"falling", -987.6f, 0.0f, false, 0.0f},
    {"high", 9876.0f, 0.0f, false, 0.0f},
    {"fm", 1500.0f, 0.0f, true, 0.0f},
    {"sync", 2345.6f, 611.0f, false, 0.0f},
    {"sync p0", 2345.6f, 611.0f, false, 0.35f},
    {"sync falling", -1777.0f, 523.0f, false, 0.6f},
    {"sync slow slave", 300.0f, 1201.0f, false, 0.8f},
    {"sync standing", 0.0f, 700.0f, false, 0.45f},
    {"sync fm", 1800.0f, 650.0f, true, 0.2f},
};

// One setting of the shaper on top of a scenario. The width here is the fixed one; with pwm set,
// the tests also supply a swept width stream.
struct Variant
{
    bool antiAlias;
    bool pwm;
    float width;
};
// Only the first entry has both no modulation and a width of 0.5, so it is the one the saw runs in
// the reference test, where the other entries are skipped for it.
const Variant kVariants[] = {
    {true, false, 0.5f},  {true, false, 0.13f}, {true, true, 0.5f},
    {false, false, 0.3f}, {false, true, 0.5f},
};

// Every shaper record is kind 0 over 0..1 starting at 0; the width records sit before "FMOn" on
// the pulse and the triangle only.
TEST(OscShaperTest, ParameterRecordsOfEachWaveform)
{
    const char* const sawNames[] = {"on", "HSSlave", "HSPhase0", "AAOn", "FMOn"};
    const char* const widthNames[] = {"on",         "HSSlave", "HSPhase0", "AAOn",
                                      "PulseWidth", "PWMOn",   "FMOn"};
    PolyBlepSawBase<1> saw("PolyBlepSaw");
    PolyBlepSquareBase<1> square("PolyBlepSquare");
    PolyBlepTriangleBase<1> triangle("PolyBlepTriangle");
    // Ties each shaper to the names, FMOn position, input count and parameter table it must show.
    // The spans point at arrays that live as long as the test body.
    struct Case
    {
        PolyBlepShaper* shaper;
        std::span<const char* const> names;
        uint32_t fmIndex;
        int32_t inputs;
        std::span<const ParamRecord> table;
    };
    // The saw has five inputs: phase, increment, event, time until and time since the sync. The
    // other two add the width as a sixth.
    const Case cases[] = {
        {&saw, sawNames, 4, 5, kPolyBlepSawParams},
        {&square, widthNames, 6, 6, kPolyBlepWidthParams},
        {&triangle, widthNames, 6, 6, kPolyBlepWidthParams},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shaper->GetName());
        // An assertion, not an expectation: the loops below index the parameters by the length of
        // the name list, so a differing count has to end the test here.
        ASSERT_EQ(c.shaper->GetNumParams(), c.names.size());
        auto get = [&](uint32_t i) -> const ModuleParam& { return c.shaper->GetParam(i); };
        Talvesk::Test::ExpectParamNames(get, 0, c.names);
        for (uint32_t i = 0; i < c.names.size(); ++i)
        {
            // The expected default is 0 for each record, the "on" switch included, so a shaper
            // that nobody configured starts switched off.
            const Talvesk::Test::ExpectedParam expected[] = {{.index = i,
                                                              .kind = ModuleParam::eKindIdentity,
                                                              .min = 0.0f,
                                                              .max = 1.0f,
                                                              .plain = 0.0f}};
            Talvesk::Test::ExpectParams(get, expected);
        }
        EXPECT_EQ(c.shaper->GetParam(c.fmIndex).GetName(), "FMOn");
        Talvesk::Test::ExpectBuiltFromTable(get, c.table);
        EXPECT_EQ(c.shaper->GetNumInputs(), c.inputs);
        EXPECT_EQ(c.shaper->GetNumOutputs(), 1);
    }
    // The enum constants are checked apart from the records because MakeShaper and the tests pass
    // them as raw indices. If a record moved without its constant, configuring FM would set some
    // other parameter.
    EXPECT_EQ(PolyBlepSawBase<1>::eParamFMOn, 4u);
    EXPECT_EQ(PolyBlepSquareBase<1>::eParamFMOn, 6u);
    EXPECT_EQ(PolyBlepTriangleBase<1>::eParamFMOn, 6u);
}

// Runs each scenario through each waveform and variant, 2640 samples in blocks of 44, and compares
// every sample with the reference model. Each combination gets a new shaper and a new model, so no
// sync or phase state leaks from one to the next.
TEST(OscShaperTest, EveryWaveformFollowsTheReferenceModel)
{
    const size_t blocks = 60;
    const std::vector<float> width = SweptWidth(blocks * kPolyBlepShaperBlock);
    for (const Scenario& s : kScenarios)
    {
        // The phase stream does not depend on the waveform or the variant, so it is rendered once
        // per scenario and shared by all combinations.
        const PhaseBlock in = RenderScenario(s, blocks);
        for (RefWave wave : {RefWave::Saw, RefWave::Square, RefWave::Triangle})
        {
            for (const Variant& v : kVariants)
            {
                // The saw has no width, so variants that differ in width or modulation say nothing
                // about it.
                if (wave == RefWave::Saw && (v.pwm || v.width != 0.5f))
                    continue;
                SCOPED_TRACE(std::string(s.name) + " " + WaveName(wave) +
                             (v.antiAlias ? " aa" : " naive") + (v.pwm ? " pwm" : "") +
                             " w=" + std::to_string(v.width));
                ShaperConfig c;
                c.antiAlias = v.antiAlias;
                c.sync = s.masterFrequency != 0.0f;
                c.fm = s.fm;
                c.pwm = v.pwm;
                c.width = v.width;
                c.syncPhase = s.syncPhase;
                uint32_t fmIndex = 0;
                auto shaper = MakeShaper(wave, fmIndex);
                ConfigureShaper(*shaper, fmIndex, c);
                RefShaper ref = MakeReference(wave, c);
                // Without modulation the width input stays null for both sides, and both take the
                // fixed width from the config.
                const std::vector<float>* w = v.pwm ? &width : nullptr;
                const std::vector<float> actual = RunShaper(*shaper, in, kPolyBlepShaperBlock, w);
                const std::vector<float> expected = RunReference(ref, in, kPolyBlepShaperBlock, w);
                // Checked ahead of the comparison so that a NaN or an infinity is reported as what
                // it is instead of as a distance from the model.
                ASSERT_TRUE(Talvesk::Test::AllFinite(actual));
                // A tolerance, not equality, as the shaper and the model reach the same wave by
                // different float arithmetic. The exact comparisons are left to the tests that set
                // one shaper path against another.
                for (size_t i = 0; i < actual.size(); ++i)
                    ASSERT_NEAR(actual[i], expected[i], 2e-4f)
                        << "sample " << i << " phase " << in.phase[i];
            }
        }
    }
}

// The block kernels on four and on eight lanes give the per-sample kernel's samples bit for bit.
TEST(OscShaperTest, EveryLaneWidthEqualsThePerSamplePath)
{
    using polyblep::F4;
    using RenderFn =
        void (*)(const polyblep::ShaperSettings&, const polyblep::ShaperIo&, uint32_t, uint32_t);
    // A block kernel under test, with its group size and whether this processor can run it.
    struct LanePath
    {
        const char* name;
        RenderFn render;
        uint32_t width;
        bool available;
    };
    // The eight-lane entry may be listed on any machine, since taking a function's address runs
    // nothing; the availability flag keeps it from being called without AVX2.
    const LanePath paths[] = {
        {"four lanes", &polyblep::RenderShaper<F4>, 4, true},
        {"AVX2", &polyblep::RenderShaperAvx2, 8, simd::IsSupported(simd::Isa::eAvx2)},
    };
    const size_t blocks = 40;
    // 40 * 44 = 1760 samples, a multiple of both four and eight, so the two kernels run right up
    // to the end of the stream.
    const size_t n = blocks * kPolyBlepShaperBlock;
    const std::vector<float> width = SweptWidth(n);
    for (const Scenario& s : kScenarios)
    {
        const PhaseBlock in = RenderScenario(s, blocks);
        const bool sync = s.masterFrequency != 0.0f;
        // The sync tracks are worked out once for the whole stream, from sample 0 and a fresh
        // SyncTrack, and then read by all kernels. They hold a value per sample, which is what
        // lets a kernel start in the middle of the stream without having rendered what came
        // before.
        std::vector<float> lastTrack(n), nextTrack(n);
        polyblep::SyncTrack track;
        polyblep::TrackSync(in.phase.data(), in.increment.data(), in.event.data(), in.until.data(),
                            s.fm, in.increment[0], track, lastTrack.data(), nextTrack.data(), 0,
                            static_cast<uint32_t>(n));
        for (polyblep::Wave wave :
             {polyblep::Wave::Saw, polyblep::Wave::Square, polyblep::Wave::Triangle})
        {
            for (const Variant& v : kVariants)
            {
                polyblep::ShaperSettings settings;
                settings.wave = wave;
                settings.antiAlias = v.antiAlias;
                settings.sync = sync;
                settings.fm = s.fm;
                // Calling the kernels directly skips the module, so the test has to keep
                // modulation off for the saw itself.
                settings.pwm = v.pwm && wave != polyblep::Wave::Saw;
                settings.syncPhase = s.syncPhase;
                // Without FM one increment stands for the whole range, here the stream's first.
                // With FM the kernels read the increment stream instead.
                settings.blockIncrement = in.increment[0];
                settings.width = v.width;
                // The triangle's constants are derived from the width, so the two fields must be
                // set together or the triangle would be drawn for another width.
                settings.triangle = polyblep::TriangleConstantsFromWidth(v.width);
                polyblep::ShaperIo io;
                io.phase = in.phase.data();
                io.increment = in.increment.data();
                io.timeUntil = in.until.data();
                io.timeSince = in.since.data();
                io.width = width.data();
                io.lastSync = lastTrack.data();
                io.nextSync = nextTrack.data();
                std::vector<float> single(n);
                io.out = single.data();
                // The single-sample kernel covers the full range and supplies the expected values
                // for both lane widths.
                polyblep::RenderShaper<float>(settings, io, 0, static_cast<uint32_t>(n));
                for (const LanePath& path : paths)
                {
                    if (!path.available)
                        continue;
                    // Starting one group in, so the kernel's first sample is not the block's.
                    std::vector<float> lanes(n, -7.0f);
                    // Just the output pointer changes between paths; phases, settings and tracks
                    // stay the same, so any difference comes from the kernel.
                    io.out = lanes.data();
                    const auto whole = static_cast<uint32_t>(n - n % path.width);
                    path.render(settings, io, path.width, whole);
                    for (size_t i = 0; i < n; ++i)
                    {
                        // Samples before the start and past the last whole group must still hold
                        // the -7 fill, a value far outside the waveform. This catches a kernel
                        // that writes outside the range it was given: the eight-lane one, for
                        // example, must leave samples 0 to 7 alone.
                        const bool written = i >= path.width && i < whole;
                        ASSERT_EQ(lanes[i], written ? single[i] : -7.0f)
                            << path.name << " " << s.name << " wave " << static_cast<int>(wave)
                            << " aa " << v.antiAlias << " pwm " << v.pwm << " sample " << i;
                    }
                }
            }
        }
    }
}

// A saw that writes its share writes what the oscillator's mix makes of the saw it renders,
// 0.5 gain (1 + saw), bit for bit: rising, falling and modulated phases, with and without the
// correction, blocks of whole wide groups (a rising one takes its kernel straight) and a block
// that ends past them. Switched off, it writes nothing.
TEST(OscShaperTest, ASawWritesTheShareTheMixMakesOfIt)
{
    // 96 and 40 are whole groups of eight, while 45 is five such groups plus four samples plus
    // one, so it also reaches the code for the remainder.
    for (const uint32_t frames : {45u, 96u, 40u})
    {
        SCOPED_TRACE(testing::Message() << frames << " frames");
        std::vector<float> gain(frames);
        // The gain differs at each sample, falling from 7.1 to 2.35 over 96 frames. A constant
        // gain would hide a kernel that reads it from the wrong position.
        for (uint32_t i = 0; i < frames; ++i)
            gain[i] = 7.1f - 0.05f * static_cast<float>(i);
        for (const simd::Isa isa : Talvesk::Test::SupportedIsas())
        {
            // Forces the instruction set for the rest of this scope, so the shaper below is
            // configured and run under it; the previous choice comes back when the scope ends.
            simd::ScopedIsa force(isa);
            for (const Scenario& s : kScenarios)
            {
                // The share method takes no sync streams, so synced scenarios have nothing to feed
                // it.
                if (s.masterFrequency != 0.0f)
                    continue;
                const PhaseBlock in = RenderScenario(s, 3);
                // Three scenario blocks give 132 samples, enough for the longest case of 96. The
                // calls below read raw pointers, so a shorter stream would be read past its end.
                ASSERT_GE(in.phase.size(), frames);
                for (const bool antiAlias : {true, false})
                {
                    SCOPED_TRACE(std::string(s.name) + (antiAlias ? " aa" : " naive") +
                                 (isa == simd::Isa::eAvx2 ? " AVX2" : " SSE2"));
                    ShaperConfig c;
                    c.antiAlias = antiAlias;
                    c.fm = s.fm;
                    PolyBlepSawBase<1> saw("PolyBlepSaw");
                    ConfigureShaper(saw, PolyBlepSawBase<1>::eParamFMOn, c);
                    // A round of the module takes the settings; then nothing is pending.
                    RunShaper(saw, in, frames);
                    std::vector<float> value(frames);
                    std::vector<float> share(frames, -7.0f);
                    saw.RenderWithoutSync(in.phase.data(), in.increment.data(), nullptr,
                                          value.data(), frames);
                    ASSERT_TRUE(saw.RenderShareWithoutSync(in.phase.data(), in.increment.data(),
                                                           gain.data(), share.data(), frames));
                    // Guards against a hollow pass: a saw that rendered silence would still match
                    // the formula below with a share of half the gain.
                    ASSERT_GT(Talvesk::Test::Peak(value), 0.1);
                    // The order of operations is part of what is tested. One plus the saw is
                    // rounded first and then multiplied by the gain; the equal-looking gain + gain
                    // * saw rounds differently and would fail. With a gain of 7.1 and a saw of 0.5
                    // the share is 0.5 * (7.1 * 1.5) = 5.325.
                    for (uint32_t i = 0; i < frames; ++i)
                        ASSERT_EQ(share[i], 0.5f * (gain[i] * (1.0f + value[i])))
                            << "sample " << i;

                    // The off switch is a parameter too, so it needs a processing round before the
                    // direct call sees it. From then on the call must return false and leave the
                    // buffer alone, which lets the caller tell "nothing to add" from a share of
                    // zeros.
                    saw.SetParamNormalized(PolyBlepShaper::eParamOn, 0.0f);
                    RunShaper(saw, in, frames);
                    std::vector<float> untouched(frames, -7.0f);
                    EXPECT_FALSE(saw.RenderShareWithoutSync(in.phase.data(), in.increment.data(),
                                                            gain.data(), untouched.data(), frames));
                    EXPECT_EQ(untouched, std::vector<float>(frames, -7.0f));
                }
            }
        }
    }
}

// A saw with frequency modulation on, told that every increment of the block is the first one,
// writes bit for bit the share it writes untold: rising (where it takes the unmodulated
// kernels), falling and standing phases, blocks of whole wide groups and ones past them.
TEST(OscShaperTest, AModulatedSawWithSteadyIncrementsWritesWhatItWritesUntold)
{
    for (const uint32_t frames : {45u, 96u, 40u})
    {
        std::vector<float> gain(frames);
        // The gain runs from 0.8 down to about -0.15 over 96 frames, so the longest case also
        // covers gains near zero and below it.
        for (uint32_t i = 0; i < frames; ++i)
            gain[i] = 0.8f - 0.01f * static_cast<float>(i);
        for (const simd::Isa isa : Talvesk::Test::SupportedIsas())
        {
            simd::ScopedIsa force(isa);
            // Cycles per sample: a note, one with a wrap every few samples, falling, standing.
            for (const float inc : {0.0057f, 0.23f, -0.0041f, 0.0f})
            {
                SCOPED_TRACE(testing::Message() << frames << " frames, increment " << inc
                                                << (isa == simd::Isa::eAvx2 ? " AVX2" : " SSE2"));
                std::vector<float> phase(frames);
                std::vector<float> increment(frames, inc);
                float p = 0.61f;
                // Advances before storing, so the first phase is 0.61 plus one step. At 0.23 the
                // stream goes 0.84, 0.07, 0.30 and wraps every four or five samples; at 0.0057 it
                // first wraps at the 69th sample, which only the 96-frame case reaches; at -0.0041
                // it sinks to about 0.216 without wrapping.
                for (uint32_t i = 0; i < frames; ++i)
                {
                    p = FracF(p + inc);
                    phase[i] = p;
                }
                ShaperConfig c;
                c.fm = true;
                PolyBlepSawBase<1> saw("PolyBlepSaw");
                ConfigureShaper(saw, PolyBlepSawBase<1>::eParamFMOn, c);
                // Only phase and increment are filled in, as sync is off here. The run serves to
                // take in the settings before the direct calls.
                PhaseBlock in(frames);
                in.phase = phase;
                in.increment = increment;
                RunShaper(saw, in, frames);
                std::vector<float> told(frames, -7.0f);
                std::vector<float> untold(frames, -7.0f);
                ASSERT_TRUE(saw.RenderShareWithoutSync(phase.data(), increment.data(),
                                                       gain.data(), untold.data(), frames));
                // The trailing true is the caller's promise that all increments equal the first.
                // It holds here because the whole vector was filled with one value; passing it for
                // a stream that varies would let the saw ignore the variation.
                ASSERT_TRUE(saw.RenderShareWithoutSync(phase.data(), increment.data(),
                                                       gain.data(), told.data(), frames, true));
                // Comparing bit patterns is stricter than float equality, which treats 0 and -0 as
                // the same.
                for (uint32_t i = 0; i < frames; ++i)
                    ASSERT_EQ(std::bit_cast<uint32_t>(told[i]), std::bit_cast<uint32_t>(untold[i]))
                        << "sample " << i << ": " << told[i] << " against " << untold[i];
            }
        }
    }
}

// A free generator and its saw's share in one pass give, bit for bit, what the generator's
// block and then the share from its phases give: phases, increments, share and the phase the
// next block starts from, with the phases or the increments left unwritten where asked. Where
// either would take another path (no AVX2, a falling phase, a step of a cycle or more per
// four samples, no whole registers, no correction, a silent generator) it does nothing.
TEST(OscShaperTest, AFreeGeneratorAndItsSawShareInOnePassGiveWhatTheyGiveApart)
{
    // A frequency, a block length and a correction switch, with the answer whether the one pass
    // has to run under AVX2.
    struct Case
    {
        float frequency;
        uint32_t frames;
        bool antiAlias;
        bool onePassOnAvx2;
    };
    // The pair 11999 and 12000 Hz brackets the speed limit: at 48000 Hz they step 0.24998 and
    // exactly 0.25 cycles a sample, so four samples stay just inside one cycle or fill it. 44
    // frames fail because they are not a multiple of eight, and 8 frames are the shortest block
    // that passes.
    const Case cases[] = {
        // 997 Hz wraps every 48-odd samples, each time at another place in the eight-sample
        // group: in the first four, in the last four, or only in the group that follows.
        {440.0f, 96, true, true},    {997.0f, 96, true, true},  {5000.0f, 96, true, true},
        {11999.0f, 8, true, true},
        {12000.0f, 96, true, false}, {-300.0f, 96, true, false}, {440.0f, 44, true, false},
        {440.0f, 96, false, false},  {0.0f, 96, true, false},
    };
    for (const simd::Isa isa : Talvesk::Test::SupportedIsas())
    {
        simd::ScopedIsa force(isa);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.frequency << " Hz, " << c.frames << " frames, aa "
                                            << c.antiAlias << (isa == simd::Isa::eAvx2 ? " AVX2"
                                                                                       : " SSE2"));
            const uint32_t n = c.frames;
            const bool onePass = c.onePassOnAvx2 && isa == simd::Isa::eAvx2;
            std::vector<float> gain(n);
            for (uint32_t i = 0; i < n; ++i)
                gain[i] = 0.9f - 0.004f * static_cast<float>(i);
            // Two identical chains: one renders the phases and then the share, the other tries
            // both in one call. They must go through the same history, or their start phases would
            // already differ in block 0.
            PhaseGen apartGen("PolyBlepPhaseGen"), togetherGen("PolyBlepPhaseGen");
            PolyBlepSawBase<1> apartSaw("PolyBlepSaw"), togetherSaw("PolyBlepSaw");
            ShaperConfig config;
            config.antiAlias = c.antiAlias;
            for (PhaseGen* gen : {&apartGen, &togetherGen})
            {
                SetupGen(*gen, kPolyBlepShaperRate, c.frequency);
                RunGen(*gen, n); // a round of the module takes the settings
            }
            // Both generators move on by one more block here, and the first one's phases then
            // serve to warm up both saws. Dropping either call would leave the generators a block
            // apart.
            const PhaseBlock first = RunGenBlocks(apartGen, 1, n);
            RunGen(togetherGen, n);
            for (PolyBlepSawBase<1>* saw : {&apartSaw, &togetherSaw})
            {
                ConfigureShaper(*saw, PolyBlepSawBase<1>::eParamFMOn, config);
                RunShaper(*saw, first, n);
            }
            for (uint32_t block = 0; block < 6; ++block)
            {
                SCOPED_TRACE(testing::Message() << "block " << block);
                // Over the six blocks the request varies: both streams on blocks 0, 2 and 4,
                // increments alone on 1 and 5, neither on 3. The generator keeps running across
                // them, so leaving a stream out must not disturb the phase that follows.
                const bool phasesWritten = block % 2 == 0;
                const bool incrementsWritten = block != 3;
                std::vector<float> apartPhase(n), apartIncrement(n), apartShare(n);
                apartGen.RenderFreeBlock(nullptr, apartPhase.data(), apartIncrement.data(), n);
                ASSERT_TRUE(apartSaw.RenderShareWithoutSync(apartPhase.data(),
                                                            apartIncrement.data(), gain.data(),
                                                            apartShare.data(), n));

                constexpr float kUntouched = -7.0f;
                // -7 can be neither a phase nor one of the increments used here, so an untouched
                // sample cannot be mistaken for a written one.
                std::vector<float> phase(n, kUntouched), increment(n, kUntouched),
                    share(n, kUntouched);
                // Kept so that a refused call can be shown to have left the generator where it
                // was.
                const float startPhase = togetherGen.GetPhase();
                const bool done = togetherGen.RenderFreeBlockWithSawShare(
                    togetherSaw, phasesWritten ? phase.data() : nullptr,
                    incrementsWritten ? increment.data() : nullptr, gain.data(), share.data(), n);
                // The return value is checked in both directions: taking the one pass where it
                // does not apply is as much a failure as refusing it where it does.
                ASSERT_EQ(done, onePass);
                if (!done)
                {
                    // Nothing moved: the two calls apart finish the block.
                    ASSERT_EQ(togetherGen.GetPhase(), startPhase);
                    ASSERT_EQ(share, std::vector<float>(n, kUntouched));
                    ASSERT_EQ(phase, std::vector<float>(n, kUntouched));
                    togetherGen.RenderFreeBlock(nullptr, phase.data(), increment.data(), n);
                    ASSERT_TRUE(togetherSaw.RenderShareWithoutSync(
                        phase.data(), increment.data(), gain.data(), share.data(), n));
                }
                // The generator's own phase is compared as well as the streams, since the next
                // block starts from it and an error there would show up one block late.
                ASSERT_EQ(togetherGen.GetPhase(), apartGen.GetPhase());
                for (uint32_t i = 0; i < n; ++i)
                {
                    ASSERT_EQ(std::bit_cast<uint32_t>(share[i]),
                              std::bit_cast<uint32_t>(apartShare[i]))
                        << "sample " << i;
                    // After a refusal the separate calls have filled both streams, so they are
                    // compared in full whatever was asked for. After a one pass, a stream that was
                    // not asked for must still hold its fill.
                    if (!done || phasesWritten)
                        ASSERT_EQ(phase[i], apartPhase[i]) << "sample " << i;
                    else
                        ASSERT_EQ(phase[i], kUntouched) << "sample " << i;
                    if (!done || incrementsWritten)
                        ASSERT_EQ(increment[i], apartIncrement[i]) << "sample " << i;
                    else
                        ASSERT_EQ(increment[i], kUntouched) << "sample " << i;
                }
            }
        }
    }
}

// Block after block of a held note the one pass gives the phases and the share of the two
// calls apart bit for bit, through every binade the phase passes, at wraps wherever they fall,
// with a step halfway between two counts of ulps, and with blocks long and short.
TEST(OscShaperTest, AHeldNotesOnePassGivesWhatTheCallsApartGiveThroughEveryBinade)
{
    // The test demands that the one pass succeeds on each block, and without AVX2 it declines, so
    // there would be nothing to compare.
    if (!simd::IsSupported(simd::Isa::eAvx2))
        GTEST_SKIP() << "no AVX2 on this processor";
    // With a power of two as the rate, dividing the frequency by it brings the increment back
    // without rounding: 268435 * 2^-27, about 0.002 cycles a sample or 131 Hz. Four steps then
    // make 134217.5 units of 2^-24, the float spacing in [0.5, 1). That is an exact tie, where the
    // outcome hangs on the rounding rule and on the order of the additions.
    constexpr float kPowerOfTwoRate = 65536.0f;
    // Four increments of an odd number of 2^-25: halfway between two counts of [0.5, 1)'s ulps.
    const float halfway = std::ldexp(268435.0f, -27) * kPowerOfTwoRate;
    struct Case
    {
        const char* what;
        float rate;
        float frequency;
        uint32_t frames;
    };
    // Each entry must qualify for the one pass, so frame counts are multiples of eight and the
    // frequencies are positive and far below a quarter of the rate. Even the highest, 4186 Hz at
    // 96000, steps only about 0.044 cycles.
    const Case cases[] = {
        {"a low note", 96000.0f, 130.8f, 96},         {"a middle note", 96000.0f, 523.25f, 96},
        {"a high note", 96000.0f, 4186.0f, 96},       {"long blocks", 96000.0f, 65.4f, 1024},
        {"short blocks", 96000.0f, 261.6f, 8},        {"halfway steps", kPowerOfTwoRate, halfway, 96},
        {"very long blocks", 96000.0f, 20.0f, 2048},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const uint32_t n = c.frames;
        const std::vector<float> gain(n, 0.8f);
        PhaseGen apartGen("PolyBlepPhaseGen"), togetherGen("PolyBlepPhaseGen");
        PolyBlepSawBase<1> apartSaw("PolyBlepSaw"), togetherSaw("PolyBlepSaw");
        for (PhaseGen* gen : {&apartGen, &togetherGen})
        {
            SetupGen(*gen, c.rate, c.frequency);
            // 2048 matches the longest block in the table. The start phase is set after this call,
            // and the run below takes it in for both generators alike.
            gen->Initialize(c.rate, 2048);
            gen->SetParamNormalized(PhaseGen::eParamPhase0, 0.37f);
            RunGen(*gen, n);
        }
        const PhaseBlock first = RunGenBlocks(apartGen, 1, n);
        RunGen(togetherGen, n);
        for (PolyBlepSawBase<1>* saw : {&apartSaw, &togetherSaw})
        {
            ConfigureShaper(*saw, PolyBlepSawBase<1>::eParamFMOn, ShaperConfig{}, c.rate, 2048);
            RunShaper(*saw, first, n);
        }
        // Keeps the work near 200000 samples whatever the block length: 2083 blocks of 96, 25000
        // of 8 or 97 of 2048. At 20 Hz a cycle lasts 4800 samples, so even the slowest note still
        // wraps about 41 times.
        const uint32_t blocks = std::max(8u, 200000u / n);
        for (uint32_t block = 0; block < blocks; ++block)
        {
            std::vector<float> apartPhase(n), apartIncrement(n), apartShare(n);
            apartGen.RenderFreeBlock(nullptr, apartPhase.data(), apartIncrement.data(), n);
            ASSERT_TRUE(apartSaw.RenderShareWithoutSync(apartPhase.data(), apartIncrement.data(),
                                                        gain.data(), apartShare.data(), n));
            std::vector<float> phase(n), share(n);
            // Asks for phases without increments, a combination the six-block test above does not
            // use.
            ASSERT_TRUE(togetherGen.RenderFreeBlockWithSawShare(togetherSaw, phase.data(), nullptr,
                                                                gain.data(), share.data(), n));
            // Compared first and by bits: a difference of one ulp in the carried phase would
            // spread into all later blocks, and the message then names the block where it began.
            ASSERT_EQ(std::bit_cast<uint32_t>(togetherGen.GetPhase()),
                      std::bit_cast<uint32_t>(apartGen.GetPhase()))
                << "block " << block;
            for (uint32_t i = 0; i < n; ++i)
            {
                ASSERT_EQ(std::bit_cast<uint32_t>(phase[i]), std::bit_cast<uint32_t>(apartPhase[i]))
                    << "block " << block << " sample " << i;
                ASSERT_EQ(std::bit_cast<uint32_t>(share[i]), std::bit_cast<uint32_t>(apartShare[i]))
                    << "block " << block << " sample " << i;
            }
        }
    }
}

TEST(OscShaperTest, BlockLengthDoesNotChangeTheOutput)
{
    // The sync tracks and the shaper state carry over block edges exactly, and a block split
    // into groups of eight, four and single samples (either instruction set) changes nothing.
    const Scenario& s = kScenarios[5];
    // 1320 samples of the scenario with a non-zero sync phase, so sync events fall at many
    // different distances from the block edges tried below.
    const PhaseBlock in = RenderScenario(s, 30);
    const bool wide = simd::IsSupported(simd::Isa::eAvx2);
    for (RefWave wave : {RefWave::Saw, RefWave::Square, RefWave::Triangle})
    {
        ShaperConfig c;
        c.sync = true;
        c.syncPhase = s.syncPhase;
        std::vector<float> whole;
        // The first size passes the whole stream in one call. 4 and 12 are made of whole groups,
        // 13 is eight plus four plus one, and 64 is longer than the scratch size of 40.
        for (size_t blockSize : {in.phase.size(), size_t{4}, size_t{12}, size_t{13}, size_t{64}})
        {
            for (const simd::Isa isa : {simd::Isa::eSse2, simd::Isa::eAvx2})
            {
                if (isa == simd::Isa::eAvx2 && !wide)
                    continue;
                // The instruction set is forced before the shaper is made and stays in force until
                // its output is complete.
                const simd::ScopedIsa forced(isa);
                uint32_t fmIndex = 0;
                auto shaper = MakeShaper(wave, fmIndex);
                // A small scratch size makes the shaper split long blocks itself.
                ConfigureShaper(*shaper, fmIndex, c, kPolyBlepShaperRate, 40);
                const std::vector<float> out = RunShaper(*shaper, in, blockSize);
                // The first pass, the undivided stream on SSE2, becomes the yardstick for all
                // later ones of this waveform, so the order of the two loops decides what the
                // others are measured against.
                if (whole.empty())
                {
                    whole = out;
                    continue;
                }
                for (size_t i = 0; i < out.size(); ++i)
                    ASSERT_EQ(out[i], whole[i])
                        << WaveName(wave) << " block " << blockSize << " isa "
                        << static_cast<int>(isa) << " sample " << i;
            }
        }
    }
}

// A hand-made rising phase that lands exactly on 0 at sample 10.
PhaseBlock ExactWrapPhase(float inIncrement, size_t inCount)
{
    PhaseBlock in(inCount);
    for (size_t i = 0; i < inCount; ++i)
    {
        // Each phase is computed from its index in double instead of by adding up increments, so
        // the product at sample 10 is exactly 0 with no rounding left over. Samples before it are
        // negative and wrap: with a step of 0.05, sample 9 gives -0.05 and so 0.95.
        const double p = (static_cast<double>(i) - 10.0) * static_cast<double>(inIncrement);
        in.phase[i] = static_cast<float>(Frac(p));
        in.increment[i] = inIncrement;
    }
    return in;
}

TEST(OscShaperTest, SawIsTheMidpointAtTheWrapAndNaiveAwayFromIt)
{
    const float inc = 1000.0f / 48000.0f;
    // At 1000 Hz a cycle lasts exactly 48 samples, so the block holds a single wrap and no second
    // one disturbs the check.
    const PhaseBlock in = ExactWrapPhase(inc, 48);
    ASSERT_EQ(in.phase[10], 0.0f);
    PolyBlepSawBase<1> saw("PolyBlepSaw");
    ConfigureShaper(saw, PolyBlepSawBase<1>::eParamFMOn, {});
    const std::vector<float> out = RunShaper(saw, in, 48);
    // The saw drops from 1 to -1 at the wrap, and a sample right on it takes the value halfway
    // between.
    EXPECT_NEAR(out[10], 0.0f, 1e-6f);
    for (size_t i = 0; i < 48; ++i)
    {
        const float p = in.phase[i];
        // The correction reaches two increments to either side of the wrap. Samples 9, 10 and 11
        // lie inside; sample 12 has a phase of exactly 2 * inc and already counts as outside.
        // Inside, the test asks only that the value differs from the naive one; outside, it must
        // be equal exactly.
        if (p >= 2.0f * inc && 1.0f - p >= 2.0f * inc)
        {
            EXPECT_EQ(out[i], 2.0f * p - 1.0f) << "sample " << i;
        }
        else
            EXPECT_NE(out[i], 2.0f * p - 1.0f) << "sample " << i;
    }
}

TEST(OscShaperTest, ZeroIncrementGivesTheNaiveWaveOnlyWhereItIsZero)
{
    const size_t n = 48;
    PhaseBlock in = ExactWrapPhase(0.05f, n);
    // Without FM the block's first increment rules the block.
    in.increment[0] = 0.0f;
    // The phases still move by 0.05; only the increment stream says zero. The whole stream goes
    // through as one block, so that single first value switches the correction off for all 48
    // samples, the wrap included.
    PolyBlepSawBase<1> saw("PolyBlepSaw");
    ConfigureShaper(saw, PolyBlepSawBase<1>::eParamFMOn, {});
    std::vector<float> out = RunShaper(saw, in, n);
    for (size_t i = 0; i < n; ++i)
        EXPECT_EQ(out[i], 2.0f * in.phase[i] - 1.0f);

    // With FM only the samples whose own increment is zero lose their correction.
    in.increment[0] = 0.05f;
    // Samples 10 and 11 lie within reach of the wrap and would be corrected otherwise, so a naive
    // value there can only come from their own zero increments.
    in.increment[10] = 0.0f;
    in.increment[11] = 0.0f;
    ShaperConfig c;
    c.fm = true;
    PolyBlepSawBase<1> fmSaw("PolyBlepSaw");
    ConfigureShaper(fmSaw, PolyBlepSawBase<1>::eParamFMOn, c);
    out = RunShaper(fmSaw, in, n);
    // At phase 0 the naive saw is 2 * 0 - 1 = -1, where the corrected one would sit near the
    // midpoint 0.
    EXPECT_EQ(out[10], -1.0f);
    EXPECT_EQ(out[11], 2.0f * in.phase[11] - 1.0f);
    EXPECT_NE(out[9], 2.0f * in.phase[9] - 1.0f);   // just before the wrap: corrected
    EXPECT_EQ(out[12], 2.0f * in.phase[12] - 1.0f); // two samples after it: outside the kernel
}

TEST(OscShaperTest, PulseAtEitherWidthEndIsConstant)
{
    // At about 0.206 cycles a sample, two samples either side of an edge cover some 0.82 of the
    // cycle, so nearly every sample gets a correction. At the width ends the corrections of the
    // rising and the falling edge have to cancel, and leftovers would show here.
    const PhaseBlock in = RenderScenario(kScenarios[2], 20); // 9876 Hz: the kernel is busy
    // -0.5 and 1.5 must act as 0 and 1, which tests the clamp for both the fixed width and the
    // width input.
    for (float width : {0.0f, 1.0f, -0.5f, 1.5f})
    {
        for (bool pwm : {false, true})
        {
            ShaperConfig c;
            c.width = width;
            c.pwm = pwm;
            PolyBlepSquareBase<1> square("PolyBlepSquare");
            ConfigureShaper(square, PolyBlepSquareBase<1>::eParamFMOn, c);
            const std::vector<float> widths(in.phase.size(), width);
            const std::vector<float> out = RunShaper(square, in, kPolyBlepShaperBlock, &widths);
            // A width of 1 or more keeps the pulse high for the whole cycle, and 0 or less keeps
            // it low.
            const float level = width >= 1.0f ? 1.0f : -1.0f;
            for (size_t i = 0; i < out.size(); ++i)
                ASSERT_NEAR(out[i], level, 1e-6f) << "width " << width << " sample " << i;
        }
    }
}

TEST(OscShaperTest, TriangleWidthInputOfOneUsesTheNarrowestWidth)
{
    const PhaseBlock in = RenderScenario(kScenarios[0], 10);
    ShaperConfig pwm;
    pwm.pwm = true;
    PolyBlepTriangleBase<1> modulated("PolyBlepTriangle");
    ConfigureShaper(modulated, PolyBlepTriangleBase<1>::eParamFMOn, pwm);
    // A width input held at 1 must give the same triangle as the fixed width of 0.001 set below,
    // not one from the other end of the range.
    const std::vector<float> ones(in.phase.size(), 1.0f);
    const std::vector<float> a = RunShaper(modulated, in, kPolyBlepShaperBlock, &ones);

    ShaperConfig fixed;
    fixed.width = 0.001f;
    PolyBlepTriangleBase<1> narrow("PolyBlepTriangle");
    ConfigureShaper(narrow, PolyBlepTriangleBase<1>::eParamFMOn, fixed);
    const std::vector<float> b = RunShaper(narrow, in, kPolyBlepShaperBlock);
    // The two shapers get their triangle constants by different routes, from the input and from
    // the parameter, so a small tolerance is allowed.
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR(a[i], b[i], 1e-5f) << "sample " << i;
}

TEST(OscShaperTest, SyncedOutputIsClampedToUnitRangeAndFreeOutputIsNot)
{
    // A phase beyond the cycle (an owner's bad input) has a naive saw value of 1.5: the free
    // path passes it on, the synced path limits it.
    PhaseBlock beyond(kPolyBlepShaperBlock);
    // A phase of 1.25 gives 2 * 1.25 - 1 = 1.5, and nothing moves, so any sample of the block can
    // stand for all of them.
    std::fill(beyond.phase.begin(), beyond.phase.end(), 1.25f);
    for (bool sync : {false, true})
    {
        ShaperConfig c;
        c.sync = sync;
        PolyBlepSawBase<1> saw("PolyBlepSaw");
        ConfigureShaper(saw, PolyBlepSawBase<1>::eParamFMOn, c);
        const std::vector<float> out = RunShaper(saw, beyond, kPolyBlepShaperBlock);
        EXPECT_EQ(out[7], sync ? 1.0f : 1.5f);
    }

    // A stream whose sync report disagrees with its phase (as a jump in the frequency
    // modulation can make it): the residual of the cut would lift the saw to about 1.39.
    PhaseBlock odd(kPolyBlepShaperBlock);
    // The phase stands still at 0.98 although the increment says 0.01, so the stream never makes
    // the restart that the sync report below announces.
    for (size_t i = 0; i < kPolyBlepShaperBlock; ++i)
    {
        odd.phase[i] = 0.98f;
        odd.increment[i] = 0.01f;
    }
    odd.until[6] = 1.0f; // the next sync would cut the phase at 0.99 (saw 0.98) ...
    odd.event[7] = 1.0f; // ... and restart it at 0 (saw -1) half a sample ago
    odd.since[7] = 0.5f;
    ShaperConfig oddConfig;
    oddConfig.sync = true;
    PolyBlepSawBase<1> saw("PolyBlepSaw");
    ConfigureShaper(saw, PolyBlepSawBase<1>::eParamFMOn, oddConfig);
    // The check asks for exactly 1, not a value near it, as it is the clamp that sets the result.
    const std::vector<float> clamped = RunShaper(saw, odd, kPolyBlepShaperBlock);
    EXPECT_EQ(clamped[7], 1.0f);

    // Real synced streams never leave [-1, 1], whatever the waveform and modulation.
    const std::vector<float> width = SweptWidth(20 * kPolyBlepShaperBlock);
    for (const Scenario& s : kScenarios)
    {
        if (s.masterFrequency == 0.0f)
            continue;
        // Five times the slave and three times the master frequency: the 2345.6 Hz slave becomes
        // 11728 Hz, about 0.244 cycles a sample. Its own wraps and the master's cuts then lie so
        // close together that their corrections overlap, which is where a sum could exceed the
        // range.
        const PhaseBlock in = RenderScenario(
            {s.name, s.frequency * 5.0f, s.masterFrequency * 3.0f, s.fm, s.syncPhase}, 20);
        for (RefWave wave : {RefWave::Saw, RefWave::Square, RefWave::Triangle})
        {
            ShaperConfig c;
            c.sync = true;
            c.fm = s.fm;
            c.pwm = true;
            c.syncPhase = s.syncPhase;
            uint32_t fmIndex = 0;
            auto shaper = MakeShaper(wave, fmIndex);
            ConfigureShaper(*shaper, fmIndex, c);
            const std::vector<float> synced = RunShaper(*shaper, in, kPolyBlepShaperBlock, &width);
            // The limit has no tolerance, as a clamped sample can reach 1 but not pass it.
            EXPECT_LE(Talvesk::Test::Peak(synced), 1.0) << s.name << " " << WaveName(wave);
        }
    }
}

// Compares the largest step between neighbouring samples with and without the correction. The
// slave runs at 400 Hz and the master at 150, so a master cycle holds 2.67 slave cycles and cuts
// the last one at a phase near 0.667. There the saw falls from 0.33 to -1.
TEST(OscShaperTest, SyncJumpsAreSpreadOverTheKernelInsteadOfStepping)
{
    // A slow slave synced by a faster master cuts its ramp at every master wrap.
    const PhaseBlock in = RenderScenario({"cut", 400.0f, 150.0f, false, 0.0f}, 40);
    for (RefWave wave : {RefWave::Saw, RefWave::Square})
    {
        uint32_t fmIndex = 0;
        // A width of 0.1 leaves the pulse low at the cut, so the restart at phase 0 lifts it from
        // -1 to 1 and the square has a jump to spread as well.
        ShaperConfig c;
        c.sync = true;
        c.width = 0.1f;
        auto aa = MakeShaper(wave, fmIndex);
        ConfigureShaper(*aa, fmIndex, c);
        c.antiAlias = false;
        auto naive = MakeShaper(wave, fmIndex);
        ConfigureShaper(*naive, fmIndex, c);
        const std::vector<float> smooth = RunShaper(*aa, in, kPolyBlepShaperBlock);
        const std::vector<float> stepped = RunShaper(*naive, in, kPolyBlepShaperBlock);
        const double naiveJump = Talvesk::Test::MaxJump(stepped);
        const double aaJump = Talvesk::Test::MaxJump(smooth);
        // Shows first that the naive output really does jump; otherwise the ratio below would
        // prove little.
        EXPECT_GT(naiveJump, 0.5) << WaveName(wave);
        EXPECT_LT(aaJump, 0.7 * naiveJump) << WaveName(wave);
    }
}

TEST(OscShaperTest, ASyncLandingOnTheSyncPhaseIsCorrectedOnce)
{
    // The master's event falls exactly on a sample: the slave sits at p0 = 0 with no time
    // elapsed, and the output must be the midpoint of the cut, not shifted by a second wrap.
    const size_t n = 8;
    // The saw climbs from 0.5 in steps of 0.01 and is restarted by the sync at sample 4. Samples 6
    // and 7 keep the values of the loop, 0.56 and 0.57, and only sample 4 is checked.
    PhaseBlock in(n);
    const float inc = 0.01f;
    for (size_t i = 0; i < n; ++i)
    {
        in.increment[i] = inc;
        in.phase[i] = 0.5f + inc * static_cast<float>(i);
    }
    in.phase[4] = 0.0f;
    in.phase[5] = inc;
    // The event is at sample 4 with no time passed since it, and the sample before it reports the
    // sync one sample ahead. Both halves of the correction depend on these reports agreeing.
    in.event[4] = 1.0f;
    in.since[4] = 0.0f;
    in.until[3] = 1.0f;
    in.until[2] = 2.5f;
    PolyBlepSawBase<1> saw("PolyBlepSaw");
    ShaperConfig c;
    c.sync = true;
    ConfigureShaper(saw, PolyBlepSawBase<1>::eParamFMOn, c);
    const std::vector<float> out = RunShaper(saw, in, n);
    // Without the sync, sample 4 would have had phase 0.54 and a saw value of 0.08. The restart
    // gives -1, so the midpoint is 0.5 * (0.08 - 1) = -0.46.
    const float cut = 2.0f * (0.5f + 4.0f * inc) - 1.0f; // the value the sync cut off
    EXPECT_NEAR(out[4], 0.5f * (cut - 1.0f), 1e-5f);
}

// A synced shaper reset after rendering, and one reset before it ever rendered (its sync tracks
// never written), both render what a fresh shaper renders.
TEST(OscShaperTest, AResetShaperRendersAsAFreshOne)
{
    // The shaper is used on one stream and then measured on another with different frequencies, so
    // sync state left from the first would not happen to suit the second. Both are twelve blocks
    // long, which lets one width sweep serve for both.
    const PhaseBlock before = RenderScenario(kScenarios[5], 12);
    const PhaseBlock after = RenderScenario(kScenarios[9], 12);
    const std::vector<float> width = SweptWidth(after.phase.size());
    ShaperConfig c;
    c.sync = true;
    c.pwm = true;
    c.syncPhase = 0.2f;
    for (RefWave wave : {RefWave::Saw, RefWave::Square, RefWave::Triangle})
        for (const bool rendered : {true, false})
        {
            SCOPED_TRACE(::testing::Message() << WaveName(wave) << (rendered ? ", rendered" : ""));
            uint32_t fmIndex = 0;
            auto fresh = MakeShaper(wave, fmIndex);
            ConfigureShaper(*fresh, fmIndex, c);
            auto reused = MakeShaper(wave, fmIndex);
            ConfigureShaper(*reused, fmIndex, c);
            if (rendered)
            {
                const std::vector<float> first =
                    RunShaper(*reused, before, kPolyBlepShaperBlock, &width);
                // Makes sure the earlier run produced a real signal and so left state behind for
                // the reset to clear.
                ASSERT_GT(Talvesk::Test::Peak(first), 0.5);
            }
            // Called in both cases: after a full run, and on a shaper that has been configured but
            // has rendered nothing since.
            reused->Reset(true);
            const std::vector<float> expected =
                RunShaper(*fresh, after, kPolyBlepShaperBlock, &width);
            const std::vector<float> got = RunShaper(*reused, after, kPolyBlepShaperBlock, &width);
            // Bits are compared because a reset has to restore the starting state itself, not
            // something close to it.
            for (size_t k = 0; k < expected.size(); ++k)
                ASSERT_EQ(std::bit_cast<uint32_t>(got[k]), std::bit_cast<uint32_t>(expected[k]))
                    << "sample " << k;
        }
}

TEST(OscShaperTest, OffShaperIsSilentAndProcessingDoesNotAllocate)
{
    const PhaseBlock in = RenderScenario(kScenarios[9], 4);
    PolyBlepSquareBase<1> square("PolyBlepSquare");
    ShaperConfig c;
    c.sync = true;
    c.fm = true;
    c.pwm = true;
    ConfigureShaper(square, PolyBlepSquareBase<1>::eParamFMOn, c);
    const std::vector<float> width = SweptWidth(in.phase.size());
    std::vector<float> out(kPolyBlepShaperBlock);
    // The order is the shaper's input order: phase, increment, event, time until, time since and
    // width. The context wants non-const pointers, hence the casts; the vectors behind them are
    // const, so a shaper must not write to its inputs.
    float* inputs[6] = {
        const_cast<float*>(in.phase.data()), const_cast<float*>(in.increment.data()),
        const_cast<float*>(in.event.data()), const_cast<float*>(in.until.data()),
        const_cast<float*>(in.since.data()), const_cast<float*>(width.data())};
    float* outputs[1] = {out.data()};
    ModuleProcessContext context;
    context.inputs = inputs;
    context.numInputs = 6;
    context.outputs = outputs;
    context.numOutputs = 1;
    context.numFrames = kPolyBlepShaperBlock;
    {
        // Buffers, context and shaper are set up before this scope opens, so what is counted comes
        // from processing alone. Ten rounds also catch an allocation that happens on a later block
        // instead of the first.
        Talvesk::Test::ScopedAllocationCheck check;
        for (int i = 0; i < 10; ++i)
            RunModuleBlock(square, context);
        // Some builds cannot count allocations; the blocks are still processed there, but a count
        // of zero would mean nothing.
        if (Talvesk::Test::AllocationCountingAvailable())
        {
            EXPECT_EQ(check.Count(), 0u);
        }
    }
    // The buffer must hold a signal before the switch-off. The silence found afterwards then
    // proves that the module itself writes zeros when off, unlike the direct share call, which
    // leaves its buffer untouched.
    EXPECT_GT(Talvesk::Test::Peak(out), 0.5);
    square.SetParamNormalized(PolyBlepShaper::eParamOn, 0.0f);
    RunModuleBlock(square, context);
    EXPECT_EQ(Talvesk::Test::Peak(out), 0.0);
}
} // namespace
} // namespace Talvesk::dsp::test
