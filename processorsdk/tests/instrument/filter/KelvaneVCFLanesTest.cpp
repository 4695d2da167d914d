// The voice filter run side by side: a voice's output is the same in every lane and with any
// neighbours, both instruction-set paths agree, and nothing decays into denormals.
#include "processorsdk/tools/instrument/KelvaneVCF.h"
#include "processorsdk/tools/instrument/KelvaneVCFLaneVoice.h"
#include "processorsdk/tools/instrument/KelvaneVCOLaneVoice.h"

#include "processorsdk/tests/instrument/filter/VoiceModuleRig.h"
#include "processorsdk/tools/dsp/Downsampler.h"
#include "processorsdk/tools/instrument/KelvaneVoiceMix.h"
#include "processorsdk/tools/dsp/simd/Dispatch.h"
#include "testsupport/engine/LaneVoices.h"
#include "testsupport/src/AllocationGuard.h"
#include "testsupport/src/dsp/Analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>
#include <xmmintrin.h>

namespace Talvesk::Processor
{
namespace
{
using namespace KelvaneVCFParam;
using dsp::simd::Isa;
namespace kt = Talvesk::Test;

constexpr uint32_t kBlock = 88;
constexpr float kRate = 88200.0f;

// What one voice plays: its settings and the signals at its inputs.
struct VoiceSetup
{
    float freq = 0.5f;
    float res = 0.0f;
    float envAmt = 0.0f;
    float freqDisp = 0.0f;
    float polyModOn = 0.0f;
    float audioHz = 220.0f; // 0: silent input
    float envelope = 0.0f;
    float polyModHz = 0.0f;
};

// The voice whose output every case follows: resonant, moving cutoff, poly-mod on.
const VoiceSetup kProbe{0.55f, 4.2f, 0.5f, 0.7f, 1.0f, 110.0f, 0.6f, 3.0f};

VoiceSetup Busy(uint32_t inIndex)
{
    const auto k = static_cast<float>(inIndex);
    return {0.2f + 0.05f * k,
            KelvaneVCF::kMaxResonance,
            0.8f,
            -0.9f + 0.1f * k,
            1.0f,
            300.0f + 57.0f * k,
            1.0f,
            40.0f};
}

struct Voice
{
    explicit Voice(const VoiceSetup& inSetup)
        : setup(inSetup), rig(KelvaneVCFInput::kCount, 1, kBlock)
    {
        filter.Initialize(kRate, kBlock);
        filter.SetParamValue(kFreq, setup.freq);
        filter.SetParamValue(kRes, setup.res);
        filter.SetParamValue(kEnvAmt, setup.envAmt);
        filter.SetParamValue(kFreqDisp, setup.freqDisp);
        filter.SetParamValue(kFreqDispAmt, 1.0f);
        filter.SetParamValue(kPolyModOn, setup.polyModOn);
        rig.Fill(KelvaneVCFInput::kEnvelope, setup.envelope);
    }

    // The inputs of the block that starts at inOffset.
    void Feed(size_t inOffset, bool inSilent)
    {
        for (uint32_t i = 0; i < kBlock; ++i)
        {
            const double t = static_cast<double>(inOffset + i) / static_cast<double>(kRate);
            const double audio = setup.audioHz > 0.0f
                                     ? std::sin(2.0 * M_PI * static_cast<double>(setup.audioHz) * t)
                                     : 0.0;
            rig.In(KelvaneVCFInput::kAudio)[i] = inSilent ? 0.0f : static_cast<float>(0.5 * audio);
            rig.In(KelvaneVCFInput::kPolyMod)[i] =
                static_cast<float>(std::sin(2.0 * M_PI * static_cast<double>(setup.polyModHz) * t));
        }
    }

    VoiceSetup setup;
    KelvaneVCF filter;
    kt::VoiceModuleRig rig;
    dsp::ModuleProcessContext context;
};

// A set of voices run side by side block by block, as the cloner runs its active voices.
class Bank
{
public:
    static constexpr size_t kMaxVoices = 32;

    explicit Bank(const std::vector<VoiceSetup>& inSetups)
    {
        for (const VoiceSetup& setup : inSetups)
            mVoices.push_back(std::make_unique<Voice>(setup));
    }

    // One block of every voice; inSilentFrom: the sample from which the inputs fall silent.
    void Block(size_t inOffset, size_t inSilentFrom = SIZE_MAX)
    {
        std::array<KelvaneVCF*, kMaxVoices> filters{};
        std::array<dsp::ModuleProcessContext*, kMaxVoices> contexts{};
        for (size_t v = 0; v < mVoices.size(); ++v)
        {
            Voice& voice = *mVoices[v];
            voice.Feed(inOffset, inOffset >= inSilentFrom);
            voice.context = voice.rig.Context(kBlock);
            filters[v] = &voice.filter;
            contexts[v] = &voice.context;
        }
        ASSERT_TRUE(dsp::RunModuleBlocks(filters.data(), contexts.data(),
                                         static_cast<uint32_t>(mVoices.size())));
    }

    // inLength samples of every voice's output.
    std::vector<std::vector<float>> Render(size_t inLength, size_t inSilentFrom = SIZE_MAX)
    {
        std::vector<std::vector<float>> out(mVoices.size());
        for (size_t offset = 0; offset < inLength; offset += kBlock)
        {
            Block(offset, inSilentFrom);
            for (size_t v = 0; v < mVoices.size(); ++v)
                out[v].insert(out[v].end(), mVoices[v]->rig.Out(0),
                              mVoices[v]->rig.Out(0) + kBlock);
        }
        return out;
    }

private:
    std::vector<std::unique_ptr<Voice>> mVoices;
};

std::vector<Isa> SupportedPaths()
{
    return Test::SupportedIsas();
}

const char* Name(Isa inIsa)
{
    return inIsa == Isa::eAvx2 ? "AVX2" : "SSE2";
}

TEST(KelvaneFilterLanesTest, AVoiceSoundsTheSameInEveryLaneAndBesideAnyNeighbours)
{
    struct Case
    {
        uint32_t lane;  // the probe's position among the voices run together
        uint32_t count; // voices run together; lanes past them are idle
        bool busyNeighbours;
    };
    const Case cases[] = {
        {0, 1, false},  {0, 16, true},  {3, 4, true},    {4, 5, false},
        {5, 13, true},  {7, 8, true},   {8, 9, true},    {11, 12, false},
        {13, 16, true}, {15, 16, true}, {15, 16, false}, {18, 20, true},
    };
    const size_t length = 60 * kBlock;
    for (const Isa path : SupportedPaths())
    {
        dsp::simd::ScopedIsa force(path);
        const std::vector<float> alone = Bank({kProbe}).Render(length)[0];
        ASSERT_GT(kt::Peak(alone), 0.01);
        for (const Case& c : cases)
        {
            std::vector<VoiceSetup> setups;
            for (uint32_t v = 0; v < c.count; ++v)
                setups.push_back(v == c.lane ? kProbe
                                 : c.busyNeighbours
                                     ? Busy(v)
                                     : VoiceSetup{0.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
            const std::vector<float> beside = Bank(setups).Render(length)[c.lane];
            EXPECT_EQ(beside, alone) << Name(path) << " lane " << c.lane << " of " << c.count
                                     << (c.busyNeighbours ? " busy" : " quiet");
        }
    }
}

// The wide path fuses the ladder's multiply-adds, so its roundings differ from the baseline's.
// Below self-oscillation the loop keeps them at rounding size: every sample agrees within
// 1e-5 of (1 + peak). A self-oscillating voice lets them move its ringing's phase (and a
// driven one at full feedback is chaotic), so its samples drift apart after a few blocks:
// there the first two blocks agree sample by sample within the same bound and the whole
// render's level within 0.01 dB.
TEST(KelvaneFilterLanesTest, BaselineAndWidePathsAgreeWithinFloatRounding)
{
    if (!dsp::simd::IsSupported(Isa::eAvx2))
        GTEST_SKIP() << "no AVX2 on this processor";
    std::vector<VoiceSetup> ringing;
    std::vector<VoiceSetup> damped;
    for (uint32_t v = 0; v < 16; ++v)
    {
        ringing.push_back(v % 3 == 0 ? kProbe : Busy(v));
        const auto k = static_cast<float>(v);
        damped.push_back({0.2f + 0.05f * k, 0.25f * static_cast<float>(v % 12), 0.5f, 0.7f, 1.0f,
                          110.0f + 30.0f * k, 0.6f, 3.0f});
    }
    struct Case
    {
        const char* name;
        const std::vector<VoiceSetup>* setups;
        size_t sampleSpan; // samples compared one by one
    };
    const size_t length = 100 * kBlock;
    const Case cases[] = {{"damped", &damped, length}, {"ringing", &ringing, 2 * kBlock}};
    for (const Case& c : cases)
    {
        std::vector<std::vector<float>> results[2];
        for (const Isa path : {Isa::eSse2, Isa::eAvx2})
        {
            dsp::simd::ScopedIsa force(path);
            results[path == Isa::eAvx2 ? 1 : 0] = Bank(*c.setups).Render(length);
        }
        for (uint32_t v = 0; v < 16; ++v)
        {
            const std::vector<float>& a = results[0][v];
            const std::vector<float>& b = results[1][v];
            ASSERT_GT(kt::Peak(a), 0.1) << c.name << " voice " << v;
            double worst = 0.0;
            for (size_t i = 0; i < c.sampleSpan; ++i)
                worst = std::max(worst, static_cast<double>(std::fabs(a[i] - b[i])));
            EXPECT_LE(worst, 1e-5 * (1.0 + kt::Peak(a))) << c.name << " voice " << v;
            double energy[2] = {0.0, 0.0};
            for (size_t i = 0; i < length; ++i)
            {
                energy[0] += static_cast<double>(a[i]) * static_cast<double>(a[i]);
                energy[1] += static_cast<double>(b[i]) * static_cast<double>(b[i]);
            }
            EXPECT_NEAR(10.0 * std::log10(energy[1] / energy[0]), 0.0, 0.01)
                << c.name << " voice " << v;
        }
    }
}

// A voice's signals straight at the lane kernel: a held cutoff (every cutoff input the same
// through the block) against the same block whose last sample moves, so that the kernel works
// the coefficients out sample by sample. Each voice's own parameters, one block of inFrames.
struct KernelVoice
{
    KernelVoice(uint32_t inFrames, uint32_t inIndex, bool inMoving)
        : audio(inFrames), envelope(inFrames, 0.4f), polyMod(inFrames, 0.25f),
          cutoff(inFrames, 0.1f + 0.01f * static_cast<float>(inIndex)), amount(inFrames, 0.3f),
          out(inFrames, 0.0f)
    {
        for (uint32_t i = 0; i < inFrames; ++i)
            audio[i] = 0.5f * std::sin(0.05f * static_cast<float>((inIndex + 1) * i));
        if (inMoving)
            cutoff.back() -= 0.05f;
        lane.inputs = {audio.data(), envelope.data(), polyMod.data(), cutoff.data(), amount.data()};
        lane.out = out.data();
        lane.constants = {0.2f,  1.0f,    0.5f, 1.0f / 96000.0f, 1e-4f, 0.45f,
                          3.6f,  2800.0f, 1.0f, 0.99984f,        -0.99984f, -0.99967f};
        lane.state = {0.01f, -0.02f, 0.03f, -0.01f, 0.02f, 0.0f};
    }
    std::vector<float> audio, envelope, polyMod, cutoff, amount, out;
    vcflanes::VCFLaneVoice lane;
};

TEST(KelvaneFilterLanesTest, AHeldCutoffGivesTheSampleBySampleOutputInEveryLane)
{
    struct Case
    {
        uint32_t count;  // voices run together
        uint32_t probe;  // the held voice among them
        bool neighboursHeld;
    };
    const Case cases[] = {{1, 0, true}, {3, 2, false}, {8, 5, true}, {16, 0, false},
                          {16, 13, true}, {11, 9, false}};
    for (const Isa path : SupportedPaths())
    {
        for (const uint32_t frames : {88u, 256u, 13u})
        {
            for (const Case& c : cases)
            {
                SCOPED_TRACE(testing::Message() << Name(path) << " " << frames << " frames, "
                                                << c.probe << " of " << c.count);
                std::array<std::vector<float>, 2> probe;
                std::array<std::array<float, vcflanes::VCFLaneVoice::eStateCount>, 2> state;
                for (const bool moving : {false, true})
                {
                    std::vector<std::unique_ptr<KernelVoice>> voices;
                    std::vector<vcflanes::VCFLaneVoice*> lanes;
                    for (uint32_t v = 0; v < c.count; ++v)
                    {
                        const bool held = v == c.probe ? !moving : c.neighboursHeld;
                        voices.push_back(std::make_unique<KernelVoice>(frames, v, !held));
                        lanes.push_back(&voices.back()->lane);
                    }
                    vcflanes::RunLanes(path, lanes.data(), c.count, frames);
                    probe[moving ? 1 : 0] = voices[c.probe]->out;
                    state[moving ? 1 : 0] = voices[c.probe]->lane.state;
                }
                ASSERT_TRUE(kt::AllFinite(probe[0]));
                ASSERT_GT(kt::Peak(probe[0]), 1e-3);
                // The ladder's output lags its input by a sample: every sample but the last
                // is the same bit for bit.
                EXPECT_TRUE(std::equal(probe[0].begin(), probe[0].end() - 1, probe[1].begin()));
                EXPECT_NE(state[0], state[1]);
            }
        }
    }
}

// A voice alone with its cutoff held keeps what the cutoff's law gave from one held block to
// the next. A change between held blocks of anything that law takes (the position's signals,
// the poly-mod depth, the span) or of what follows it (the drift, the dispersion, the rate,
// the bounds, the resonance) gives the output and states of a voice working it all out anew.
TEST(KelvaneFilterLanesTest, AHeldVoiceFollowsEveryChangeBetweenBlocks)
{
    using Lane = vcflanes::VCFLaneVoice;
    struct Case
    {
        const char* name;
        void (*change)(KernelVoice&);
    };
    const Case cases[] = {
        {"nothing", [](KernelVoice&) {}},
        {"position", [](KernelVoice& v) { v.cutoff.assign(v.cutoff.size(), 0.13f); }},
        {"envelope", [](KernelVoice& v) { v.envelope.assign(v.envelope.size(), 0.45f); }},
        {"poly-mod", [](KernelVoice& v) { v.polyMod.assign(v.polyMod.size(), 0.2f); }},
        {"envelope amount", [](KernelVoice& v) { v.amount.assign(v.amount.size(), 0.35f); }},
        {"poly-mod depth", [](KernelVoice& v) { v.lane.constants[Lane::ePolyModDepth] = 0.3f; }},
        {"span", [](KernelVoice& v) { v.lane.constants[Lane::eSpanHz] = 2900.0f; }},
        {"drift", [](KernelVoice& v) { v.lane.constants[Lane::eWobble] = 0.6f; }},
        {"dispersion", [](KernelVoice& v) { v.lane.constants[Lane::eDispersion] = 1.02f; }},
        {"rate", [](KernelVoice& v) { v.lane.constants[Lane::eInvSampleRate] = 1.0f / 88200.0f; }},
        {"upper bound", [](KernelVoice& v) { v.lane.constants[Lane::eMaxCutoff] = 0.01f; }},
        {"resonance", [](KernelVoice& v) { v.lane.constants[Lane::eResonance] = 2.0f; }},
    };
    for (const Isa path : SupportedPaths())
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << Name(path) << ", " << c.name << " changed");
            KernelVoice kept(88, 0, false);
            KernelVoice fresh(88, 0, false);
            vcflanes::VCFLaneVoice* lane = &kept.lane;
            vcflanes::RunLanes(path, &lane, 1, 88);
            c.change(kept);
            c.change(fresh);
            fresh.lane.state = kept.lane.state;
            vcflanes::RunLanes(path, &lane, 1, 88);
            lane = &fresh.lane;
            vcflanes::RunLanes(path, &lane, 1, 88);
            ASSERT_GT(kt::Peak(fresh.out), 1e-3);
            EXPECT_EQ(kept.out, fresh.out);
            EXPECT_EQ(kept.lane.state, fresh.lane.state);
        }
    }
}

// A voice alone runs its own scalar loop; beside a neighbour it runs in a lane. Block after
// block, both give the same output and states bit for bit: short and odd blocks (a moving
// cutoff's last, partial group of samples landing on either half of the loop's two-group ring of
// coefficients), held and moving cutoffs, no to full feedback, an input loud enough to drive the
// saturation into its limits, and the input falling silent so the states decay through the flush
// to zero.
TEST(KelvaneFilterLanesTest, AVoiceAloneGivesItsLaneOutput)
{
    struct Case
    {
        uint32_t frames;
        bool moving;
        float resonance; // feedback gain before the cutoff's limit
        float level;     // input amplitude
    };
    std::vector<Case> cases;
    for (const uint32_t frames : {1u, 7u, 8u, 9u, 17u, 128u, 133u})
        for (const bool moving : {false, true})
            for (const auto& [resonance, level] :
                 {std::pair{0.0f, 0.5f}, std::pair{3.6f, 0.5f}, std::pair{4.0f, 80.0f}})
                cases.push_back({frames, moving, resonance, level});
    for (const Isa path : SupportedPaths())
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message()
                         << Name(path) << " " << c.frames << " frames"
                         << (c.moving ? ", moving" : ", held") << ", resonance " << c.resonance
                         << ", level " << c.level);
            // [0]: alone, [1]: beside a neighbour.
            std::array<std::unique_ptr<KernelVoice>, 2> probe;
            std::array<std::unique_ptr<KernelVoice>, 2> neighbour;
            for (uint32_t k = 0; k < 2; ++k)
            {
                probe[k] = std::make_unique<KernelVoice>(c.frames, 0, c.moving);
                probe[k]->lane.constants[vcflanes::VCFLaneVoice::eResonance] = c.resonance;
                neighbour[k] = std::make_unique<KernelVoice>(c.frames, 1, false);
            }
            // About 0.02 s sounding at 96 kHz, then 2 s of silence, long enough for the 5 Hz
            // blocker to ring out.
            const uint32_t blocks = 194000 / c.frames + 1;
            const uint32_t silentFrom = 2000 / c.frames + 1;
            size_t sample = 0;
            for (uint32_t b = 0; b < blocks; ++b, sample += c.frames)
            {
                std::array<std::vector<float>, 2> out;
                for (uint32_t k = 0; k < 2; ++k)
                {
                    KernelVoice& voice = *probe[k];
                    for (uint32_t i = 0; i < c.frames; ++i)
                        voice.audio[i] =
                            b >= silentFrom
                                ? 0.0f
                                : c.level * std::sin(0.03f * static_cast<float>(sample + i));
                    std::vector<vcflanes::VCFLaneVoice*> lanes{&voice.lane};
                    if (k == 1)
                        lanes.push_back(&neighbour[k]->lane);
                    vcflanes::RunLanes(path, lanes.data(), static_cast<uint32_t>(lanes.size()),
                                       c.frames);
                    out[k] = voice.out;
                }
                ASSERT_TRUE(kt::AllFinite(out[0])) << "block " << b;
                ASSERT_EQ(out[0], out[1]) << "block " << b;
                ASSERT_EQ(probe[0]->lane.state, probe[1]->lane.state) << "block " << b;
            }
            if (c.resonance == 0.0f)
            {
                // At rest: the stages and the blocker at zero, the saturator's next input at
                // the feedback tap's offset.
                EXPECT_EQ(probe[0]->lane.state,
                          (std::array<float, vcflanes::VCFLaneVoice::eStateCount>{
                              0.0f, 0.0f, 0.0f, 0.0f, 0.13395f, 0.0f}));
            }
        }
    }
}

// The oscillator's DC blocker handed to the filter (a lone voice runs it inside the ladder's
// loop, voices in lanes before theirs) against running it on its own first, the general path:
// the filter's output, the blocked samples left in the oscillator's buffer and both states are
// the same bit for bit, block after block, while neighbours join and leave.
TEST(KelvaneFilterLanesTest, AnOwedOscillatorBlockerGivesTheOutputOfRunningItFirst)
{
    using vcolanes::OscLaneFilter;
    struct Case
    {
        uint32_t frames;
        bool moving;                  // the probe's cutoff moves within each block
        std::vector<uint32_t> voices; // voices run together, block by block (the probe first)
    };
    const Case cases[] = {
        {88, false, {1, 1, 2, 1, 5, 1}},   {88, true, {1, 3, 1, 1, 16, 1}},
        {13, false, {1, 2, 1, 9, 1}},      {13, true, {1, 1, 17, 1}},
        {256, false, {1, 8, 1, 1, 2}},     {256, true, {1, 1, 1, 4}},
    };
    // First-order high-pass near 8 Hz at 96 kHz, as the oscillator's blocker has.
    const float b0 = 0.99974f, b1 = -0.99974f, a1 = -0.99948f;
    for (const Isa path : SupportedPaths())
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << Name(path) << " " << c.frames << " frames"
                                            << (c.moving ? ", moving" : ", held"));
            // [0]: the blocker run first, [1]: the blocker handed to the filter.
            std::array<std::unique_ptr<KernelVoice>, 2> probe;
            std::array<OscLaneFilter, 2> blocker;
            for (uint32_t k = 0; k < 2; ++k)
            {
                probe[k] = std::make_unique<KernelVoice>(c.frames, 0, c.moving);
                blocker[k].coefficients[OscLaneFilter::eDcB0] = b0;
                blocker[k].coefficients[OscLaneFilter::eDcB1] = b1;
                blocker[k].coefficients[OscLaneFilter::eDcA1] = a1;
                blocker[k].state[0] = -0.2f;
            }
            for (size_t b = 0; b < c.voices.size(); ++b)
            {
                const uint32_t count = c.voices[b];
                std::array<std::vector<float>, 2> out;
                for (uint32_t k = 0; k < 2; ++k)
                {
                    KernelVoice& voice = *probe[k];
                    // The mix before the blocker: a tone on an offset the blocker takes away.
                    for (uint32_t i = 0; i < c.frames; ++i)
                        voice.audio[i] =
                            0.3f + 0.5f * std::sin(0.07f * static_cast<float>(b * c.frames + i));
                    blocker[k].samples = voice.audio.data();
                    if (k == 0)
                    {
                        OscLaneFilter* first = &blocker[0];
                        vcolanes::RunLanes(path, vcolanes::EFilter::eDcBlocker, &first, 1,
                                           c.frames);
                    }
                    else
                    {
                        voice.lane.inputDc = &blocker[1];
                    }
                    std::vector<std::unique_ptr<KernelVoice>> neighbours;
                    std::vector<vcflanes::VCFLaneVoice*> lanes{&voice.lane};
                    for (uint32_t v = 1; v < count; ++v)
                    {
                        neighbours.push_back(std::make_unique<KernelVoice>(c.frames, v, v % 2 == 1));
                        lanes.push_back(&neighbours.back()->lane);
                    }
                    vcflanes::RunLanes(path, lanes.data(), count, c.frames);
                    out[k] = voice.out;
                    EXPECT_EQ(voice.lane.inputDc, nullptr) << "block " << b;
                }
                ASSERT_TRUE(kt::AllFinite(out[0]));
                ASSERT_GT(kt::Peak(out[0]), 1e-3);
                EXPECT_EQ(out[1], out[0]) << "block " << b << ", " << count << " voices";
                EXPECT_EQ(probe[1]->audio, probe[0]->audio) << "block " << b;
                EXPECT_EQ(probe[1]->lane.state, probe[0]->lane.state) << "block " << b;
                EXPECT_EQ(blocker[1].state[0], blocker[0].state[0]) << "block " << b;
            }
        }
    }
}

// Every voice of a group owing its blocker: a full group of held voices runs the blockers on
// the rows its ladders take, any other group runs them in lanes first. Against each blocker run
// on its own first: the filters' outputs, the blocked samples, and the filters' and blockers'
// states are the same bit for bit, block after block (the blockers' offsets settling), with
// tails past the tiles, a moving cutoff among held ones, and voices whose blockers differ.
TEST(KelvaneFilterLanesTest, EveryVoiceOwingItsBlockerGivesTheOutputOfRunningThemFirst)
{
    using vcolanes::OscLaneFilter;
    struct Case
    {
        uint32_t count;  // voices, all owing
        uint32_t frames;
        int32_t moving;  // the voice whose cutoff moves, or -1
    };
    const Case cases[] = {{16, 88, -1}, {16, 13, -1}, {16, 256, -1}, {8, 88, -1},
                          {8, 7, -1},   {4, 88, -1},  {16, 88, 11},  {5, 88, -1},
                          {12, 13, -1}, {8, 88, 0}};
    for (const Isa path : SupportedPaths())
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << Name(path) << " " << c.count << " voices, "
                                            << c.frames << " frames, moving " << c.moving);
            // [0]: the blockers run first, [1]: the blockers handed to the filters.
            std::array<std::vector<std::unique_ptr<KernelVoice>>, 2> voices;
            std::array<std::vector<OscLaneFilter>, 2> blockers;
            for (uint32_t k = 0; k < 2; ++k)
            {
                blockers[k].resize(c.count);
                for (uint32_t v = 0; v < c.count; ++v)
                {
                    voices[k].push_back(std::make_unique<KernelVoice>(
                        c.frames, v, static_cast<int32_t>(v) == c.moving));
                    // High-passes near 8 Hz at 96 kHz, a little apart per voice.
                    const float pole = -0.99948f + 1e-5f * static_cast<float>(v);
                    OscLaneFilter& blocker = blockers[k][v];
                    blocker.coefficients[OscLaneFilter::eDcB0] = 0.5f * (1.0f - pole);
                    blocker.coefficients[OscLaneFilter::eDcB1] = -0.5f * (1.0f - pole);
                    blocker.coefficients[OscLaneFilter::eDcA1] = pole;
                    blocker.state[0] = -0.2f + 0.03f * static_cast<float>(v);
                }
            }
            for (uint32_t b = 0; b < 5; ++b)
            {
                std::array<std::vector<vcflanes::VCFLaneVoice*>, 2> lanes;
                for (uint32_t k = 0; k < 2; ++k)
                {
                    std::vector<OscLaneFilter*> first;
                    for (uint32_t v = 0; v < c.count; ++v)
                    {
                        KernelVoice& voice = *voices[k][v];
                        // The mix before the blocker: a tone on an offset.
                        for (uint32_t i = 0; i < c.frames; ++i)
                            voice.audio[i] =
                                0.3f + 0.5f * std::sin(0.05f * static_cast<float>(
                                                                   (v + 1) * (b * c.frames + i)));
                        blockers[k][v].samples = voice.audio.data();
                        first.push_back(&blockers[k][v]);
                        if (k == 1)
                            voice.lane.inputDc = &blockers[k][v];
                        lanes[k].push_back(&voice.lane);
                    }
                    if (k == 0)
                        vcolanes::RunLanes(path, vcolanes::EFilter::eDcBlocker, first.data(),
                                           c.count, c.frames);
                    vcflanes::RunLanes(path, lanes[k].data(), c.count, c.frames);
                }
                for (uint32_t v = 0; v < c.count; ++v)
                {
                    const KernelVoice& run = *voices[0][v];
                    const KernelVoice& handed = *voices[1][v];
                    ASSERT_TRUE(kt::AllFinite(run.out));
                    ASSERT_GT(kt::Peak(run.out), 1e-3);
                    EXPECT_EQ(handed.lane.inputDc, nullptr) << "voice " << v << ", block " << b;
                    EXPECT_EQ(handed.out, run.out) << "voice " << v << ", block " << b;
                    EXPECT_EQ(handed.audio, run.audio) << "voice " << v << ", block " << b;
                    EXPECT_EQ(handed.lane.state, run.lane.state)
                        << "voice " << v << ", block " << b;
                    EXPECT_EQ(blockers[1][v].state[0], blockers[0][v].state[0])
                        << "voice " << v << ", block " << b;
                }
            }
        }
    }
}

// A blocker record over another buffer than the filter's audio input is not the filter's to
// run: the filter neither touches it nor lets go of it, and plays its input as it is.
// A lone voice handed its tail (the voice mix onto no other voice, then the decimation by two)
// against the general path: the filter, then the voice mix, then Downsampler::Process. The
// filter's output, the mix, the decimated block, the filter's state and the decimator's (seen
// in the blocks after) are the same bit for bit, block after block: a held and a moving
// cutoff, with and without the oscillator's blocker owed, the envelope falling to zero so the
// decimator rings out, settles and then takes silence without filtering.
TEST(KelvaneFilterLanesTest, ALoneVoiceMixedAndDecimatedInItsLoopGivesTheGeneralPathsBits)
{
    using vcolanes::OscLaneFilter;
    if (!dsp::simd::IsSupported(Isa::eAvx2))
        GTEST_SKIP() << "no AVX2 on this processor";
    // The decimators take the AVX2 wavefront, which the steps are.
    const dsp::simd::ScopedIsa wide(Isa::eAvx2);
    struct Case
    {
        uint32_t frames;
        bool moving;
        bool owed;
    };
    const Case cases[] = {{88, false, false}, {88, true, true}, {256, false, true},
                          {8, true, false},   {10, false, true}};
    constexpr float kGain = 0.13f;
    constexpr size_t kLoud = 6;
    constexpr size_t kBlocks = 160;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.frames << " frames" << (c.moving ? ", moving" : "")
                                        << (c.owed ? ", blocker owed" : ""));
        // [0]: the general path, [1]: the tail run by the filter.
        std::array<std::unique_ptr<KernelVoice>, 2> voice;
        std::array<OscLaneFilter, 2> blocker;
        std::array<std::unique_ptr<dsp::Downsampler>, 2> decimator;
        std::array<std::vector<float>, 2> mix, decimated;
        std::vector<float> amp(c.frames);
        for (uint32_t k = 0; k < 2; ++k)
        {
            voice[k] = std::make_unique<KernelVoice>(c.frames, 0, c.moving);
            decimator[k] = std::make_unique<dsp::Downsampler>(2);
            blocker[k].coefficients[OscLaneFilter::eDcB0] = 0.99974f;
            blocker[k].coefficients[OscLaneFilter::eDcB1] = -0.99974f;
            blocker[k].coefficients[OscLaneFilter::eDcA1] = -0.99948f;
            blocker[k].state[0] = 0.1f;
            mix[k].assign(c.frames, 0.0f);
            decimated[k].assign(c.frames / 2, 0.0f);
        }
        ASSERT_TRUE(decimator[1]->RunsInSteps(c.frames / 2));
        bool settled = false;
        for (size_t b = 0; b < kBlocks; ++b)
        {
            for (uint32_t i = 0; i < c.frames; ++i)
                amp[i] = b < kLoud ? 0.7f + 0.3f * std::sin(0.01f * static_cast<float>(i)) : 0.0f;
            for (uint32_t k = 0; k < 2; ++k)
            {
                KernelVoice& v = *voice[k];
                for (uint32_t i = 0; i < c.frames; ++i)
                    v.audio[i] = 0.2f + 0.5f * std::sin(0.09f * static_cast<float>(b * c.frames + i));
                vcflanes::VCFLaneVoice* lane = &v.lane;
                blocker[k].samples = v.audio.data();
                if (c.owed)
                    v.lane.inputDc = &blocker[k];
                const float* audio = v.out.data();
                const float* envelope = amp.data();
                if (k == 0)
                {
                    vcflanes::RunLanes(Isa::eAvx2, &lane, 1, c.frames);
                    voicemix::AccumulateVoices(Isa::eAvx2, mix[0].data(), &audio, &envelope,
                                               &kGain, 1, c.frames, true);
                    decimator[0]->Process(mix[0].data(), decimated[0].data(), c.frames / 2);
                    continue;
                }
                dsp::wavefront::Sections sections;
                decimator[1]->BeginSteps(sections);
                vcflanes::VoiceTail tail;
                tail.envelope = envelope;
                tail.gain = kGain;
                tail.mix = mix[1].data();
                tail.sections = &sections;
                tail.decimatorGain = decimator[1]->GetGain();
                tail.factor = 2;
                tail.decimated = decimated[1].data();
                v.lane.tail = &tail;
                vcflanes::RunLanes(Isa::eAvx2, &lane, 1, c.frames);
                v.lane.tail = nullptr;
                ASSERT_TRUE(tail.ran) << "block " << b;
                decimator[1]->EndSteps(sections, mix[1].data(), decimated[1].data(),
                                       c.frames / 2);
            }
            if (b < kLoud)
            {
                ASSERT_GT(kt::Peak(decimated[0]), 1e-3) << "block " << b;
            }
            EXPECT_EQ(voice[1]->out, voice[0]->out) << "block " << b;
            // Bits, not values: the mix's zeros under a closed envelope keep their sign too.
            const auto bits = [](const std::vector<float>& inX)
            {
                std::vector<uint32_t> out(inX.size());
                std::memcpy(out.data(), inX.data(), inX.size() * sizeof(float));
                return out;
            };
            EXPECT_EQ(bits(mix[1]), bits(mix[0])) << "block " << b;
            EXPECT_EQ(bits(decimated[1]), bits(decimated[0])) << "block " << b;
            EXPECT_EQ(voice[1]->lane.state, voice[0]->lane.state) << "block " << b;
            EXPECT_EQ(blocker[1].state[0], blocker[0].state[0]) << "block " << b;
            EXPECT_EQ(decimator[1]->IsDecimationSettled(), decimator[0]->IsDecimationSettled())
                << "block " << b;
            settled = settled || decimator[0]->IsDecimationSettled();
        }
        // The silent blocks reached the settled decimator's shortcut.
        EXPECT_TRUE(settled);
    }
}

// Where the tail is not run the record says so and the engine mixes as usual: voices in lanes,
// blocks too short or odd for the decimation's steps, the baseline kernel, a factor other than
// two. The filter's output is the same as without the tail.
TEST(KelvaneFilterLanesTest, ATailIsRunOnlyByALoneVoiceOnTheWidePath)
{
    struct Case
    {
        Isa path;
        uint32_t voices;
        uint32_t frames;
        uint32_t factor;
        bool runs;
    };
    const Case cases[] = {
        {Isa::eAvx2, 1, 88, 2, true},  {Isa::eAvx2, 1, 8, 2, true},
        {Isa::eAvx2, 1, 6, 2, false},  {Isa::eAvx2, 1, 13, 2, false},
        {Isa::eAvx2, 2, 88, 2, false}, {Isa::eAvx2, 1, 88, 4, false},
        {Isa::eSse2, 1, 88, 2, false},
    };
    for (const Case& c : cases)
    {
        if (!dsp::simd::IsSupported(c.path))
            continue;
        SCOPED_TRACE(testing::Message() << Name(c.path) << " " << c.voices << " voices, "
                                        << c.frames << " frames, factor " << c.factor);
        std::array<std::vector<float>, 2> out;
        for (const bool handed : {false, true})
        {
            std::vector<std::unique_ptr<KernelVoice>> voices;
            std::vector<vcflanes::VCFLaneVoice*> lanes;
            for (uint32_t v = 0; v < c.voices; ++v)
            {
                voices.push_back(std::make_unique<KernelVoice>(c.frames, v, false));
                lanes.push_back(&voices.back()->lane);
            }
            std::vector<float> envelope(c.frames, 0.5f), mix(c.frames, 0.0f),
                decimated(c.frames, 0.0f);
            dsp::wavefront::Sections sections{};
            vcflanes::VoiceTail tail;
            tail.envelope = envelope.data();
            tail.gain = 0.13f;
            tail.mix = mix.data();
            tail.sections = &sections;
            tail.decimatorGain = 1.0f;
            tail.factor = c.factor;
            tail.decimated = decimated.data();
            if (handed)
                voices[0]->lane.tail = &tail;
            vcflanes::RunLanes(c.path, lanes.data(), c.voices, c.frames);
            EXPECT_EQ(tail.ran, handed && c.runs);
            out[handed ? 1 : 0] = voices[0]->out;
        }
        EXPECT_EQ(out[1], out[0]);
    }
}

TEST(KelvaneFilterLanesTest, ABlockerOverAnotherBufferIsLeftToItsOwner)
{
    for (const Isa path : SupportedPaths())
    {
        for (const uint32_t count : {1u, 3u})
        {
            SCOPED_TRACE(testing::Message() << Name(path) << ", " << count << " voices");
            std::array<std::vector<float>, 2> out;
            std::vector<float> other(88, 0.25f);
            vcolanes::OscLaneFilter blocker;
            blocker.samples = other.data();
            blocker.state[0] = 0.5f;
            blocker.coefficients[vcolanes::OscLaneFilter::eDcB0] = 0.9f;
            for (const bool handed : {false, true})
            {
                std::vector<std::unique_ptr<KernelVoice>> voices;
                std::vector<vcflanes::VCFLaneVoice*> lanes;
                for (uint32_t v = 0; v < count; ++v)
                {
                    voices.push_back(std::make_unique<KernelVoice>(88, v, true));
                    lanes.push_back(&voices.back()->lane);
                }
                if (handed)
                    voices[0]->lane.inputDc = &blocker;
                vcflanes::RunLanes(path, lanes.data(), count, 88);
                out[handed ? 1 : 0] = voices[0]->out;
                if (handed)
                {
                    EXPECT_EQ(voices[0]->lane.inputDc, &blocker);
                }
            }
            EXPECT_EQ(out[1], out[0]);
            EXPECT_EQ(other, std::vector<float>(88, 0.25f));
            EXPECT_EQ(blocker.state[0], 0.5f);
        }
    }
}

// With the processor's flush-to-zero off, every lane's output stays clear of denormals while it
// sounds, and voices below self-oscillation end in exact zeros once their input falls silent.
TEST(KelvaneFilterLanesTest, LanesNeverProduceDenormalsAndRingOutToExactZero)
{
    const unsigned int saved = _mm_getcsr();
    _mm_setcsr(saved & ~0x8040u); // FTZ and DAZ off
    for (const Isa path : SupportedPaths())
    {
        dsp::simd::ScopedIsa force(path);
        std::vector<VoiceSetup> setups;
        for (uint32_t v = 0; v < 11; ++v)
        {
            VoiceSetup setup = Busy(v);
            setup.res = 0.3f * static_cast<float>(v % 5);
            setup.audioHz = v % 4 == 3 ? 0.0f : setup.audioHz;
            setups.push_back(setup);
        }
        Bank bank(setups);
        const size_t sounding = static_cast<size_t>(0.3 * static_cast<double>(kRate));
        const std::vector<std::vector<float>> out =
            bank.Render(static_cast<size_t>(4.0 * static_cast<double>(kRate)), sounding);
        for (uint32_t v = 0; v < out.size(); ++v)
        {
            EXPECT_TRUE(kt::AllFinite(out[v])) << Name(path) << " voice " << v;
            EXPECT_FALSE(kt::AnyDenormal(out[v])) << Name(path) << " voice " << v;
            // At zero resonance the ladder rests at zero; with feedback it holds a DC level
            // that the blocker removes, but not to the last bit.
            if (setups[v].res == 0.0f)
            {
                EXPECT_TRUE(std::all_of(out[v].end() - kBlock, out[v].end(),
                                        [](float x) { return x == 0.0f; }))
                    << Name(path) << " voice " << v;
            }
        }
        if (kt::AllocationCountingAvailable())
        {
            kt::ScopedAllocationCheck check;
            bank.Block(0);
            EXPECT_EQ(check.Count(), 0u) << Name(path);
        }
    }
    _mm_setcsr(saved);
}

// The ladder's states, not just its output, stay clear of denormals as a voice rings out with
// flush-to-zero off, whether it runs alone (the scalar path) or in a lane, its cutoff held or
// moving; and the stages and the blocker reach exact zeros.
TEST(KelvaneFilterLanesTest, StatesNeverHoldDenormalsAsAVoiceRingsOut)
{
    struct Case
    {
        uint32_t count; // voices run together; the first is checked
        bool moving;
    };
    const Case cases[] = {{1, false}, {1, true}, {3, false}, {9, true}};
    const unsigned int saved = _mm_getcsr();
    _mm_setcsr(saved & ~0x8040u); // FTZ and DAZ off
    constexpr uint32_t kFrames = 64;
    for (const Isa path : SupportedPaths())
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << Name(path) << " " << c.count << " voices"
                                            << (c.moving ? ", moving" : ""));
            std::vector<std::unique_ptr<KernelVoice>> voices;
            std::vector<vcflanes::VCFLaneVoice*> lanes;
            for (uint32_t v = 0; v < c.count; ++v)
            {
                voices.push_back(std::make_unique<KernelVoice>(kFrames, v, c.moving));
                // No resonance, so the ladder rests at zero once its input is silent, and the
                // cutoff at its lowest bound, so the stages decay slowly through the range
                // where they would turn denormal.
                KernelVoice& voice = *voices.back();
                voice.lane.constants[vcflanes::VCFLaneVoice::eResonance] = 0.0f;
                std::fill(voice.amount.begin(), voice.amount.end(), 0.0f);
                std::fill(voice.cutoff.begin(), voice.cutoff.end(), -0.5f);
                if (c.moving)
                    voice.cutoff.back() = -0.55f;
                lanes.push_back(&voices.back()->lane);
            }
            vcflanes::RunLanes(path, lanes.data(), c.count, kFrames);
            for (const auto& voice : voices)
                std::fill(voice->audio.begin(), voice->audio.end(), 0.0f);
            bool denormal = false;
            bool resting = false;
            for (uint32_t block = 0; block < 4000 && !denormal; ++block)
            {
                vcflanes::RunLanes(path, lanes.data(), c.count, kFrames);
                const KernelVoice& probe = *voices[0];
                denormal = kt::AnyDenormal(probe.out);
                for (uint32_t st = 0; st < vcflanes::VCFLaneVoice::eStateCount; ++st)
                    denormal = denormal || std::fpclassify(probe.lane.state[st]) == FP_SUBNORMAL;
                // The saturator's input rests at its own level, the other states at zero.
                resting = true;
                for (uint32_t st = 0; st < vcflanes::VCFLaneVoice::eStateCount; ++st)
                    resting = resting && (st == vcflanes::VCFLaneVoice::eFeedback ||
                                          probe.lane.state[st] == 0.0f);
            }
            EXPECT_FALSE(denormal);
            EXPECT_TRUE(resting);
        }
    }
    _mm_setcsr(saved);
}
} // namespace
} // namespace Talvesk::Processor
