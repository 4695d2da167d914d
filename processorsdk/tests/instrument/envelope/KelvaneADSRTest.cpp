/*
 * Checks the KelvaneADSR envelope against reference curves written out here in double precision. A
 * small fixture pairs an envelope with a processing rig; tests set parameters, prime the envelope
 * where a settled sustain matters, write the gate, render whole blocks and measure where the
 * output peaks or falls to a level. Consecutive renders continue the same envelope, so a test
 * walks through the stages by the seconds it asks for. Later tests compare the rest-block shortcut
 * bit for bit with the full block protocol, then cover random input, allocation and the parameter
 * records.
 */
#include "processorsdk/tools/instrument/KelvaneADSR.h"

#include "processorsdk/tests/instrument/filter/VoiceModuleRig.h"
#include "testsupport/gtest/ParamTableCheck.h"
#include "testsupport/src/AllocationGuard.h"
#include "testsupport/src/dsp/Analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace Talvesk::Processor
{
namespace
{
using namespace KelvaneADSRParam;
namespace kt = Talvesk::Test;

// At 88200 Hz a block of 88 samples lasts just under 1 ms, so block counts in the longer tests
// read roughly as milliseconds.
constexpr uint32_t kKelvaneADSRBlock = 88;
constexpr float kKelvaneADSRRate = 88200.0f;

// ---- Reference curves in double precision ----

// Attack: 2.31 (1 - e^(-0.567 p)).
double AttackCurve(double inPhase)
{
    // The two constants belong together: e^(-0.56730485) is about 0.56705, and 2.3097446 times the
    // remaining 0.43295 gives 1 at phase 1. Changing one alone moves the end of the attack away
    // from 1.
    return 2.3097446 * (1.0 - std::exp(-0.56730485 * inPhase));
}

// Phase of the logistic fall 1.18 / (1 + e^(16.9 p - 1.72)) at which it has fallen to inRatio.
double FallPhaseAt(double inRatio)
{
    // Solves the fall for p. A ratio of 1 gives phase 0, because ln(0.178668) cancels 1.7222261; a
    // ratio of 0.5 gives ln(1.357336) = 0.3055, plus 1.7222, over 16.9175, so about 0.12. The
    // ratio must lie above 0 and below 1.178668, or the logarithm has no finite value.
    return (std::log(1.178668 / inRatio - 1.0) + 1.7222261) / 16.917511;
}

double ReleaseSeconds(double inNormalized)
{
    // Subtracting 1 from both exponentials pins the ends, so 0 gives exactly 0.0078125 s and 1
    // gives 164 s. In between the time grows exponentially: 0.5 lands at about 0.34 s, far from
    // half of 164.
    return 0.0078125 +
           (164.0 - 0.0078125) * (std::exp(12.4 * inNormalized) - 1.0) / (std::exp(12.4) - 1.0);
}

// The nine points (seconds) of the attack and decay time curves at normalised 0, 1/8, ..., 1.
constexpr std::array<float, 9> kAttackPoints{0.0013301417f, 0.0053908741f, 0.021843525f,
                                             0.08842808f,   0.35666355f,   1.4175709f,
                                             5.3268232f,    16.666443f,    35.103107f};
constexpr std::array<float, 9> kDecayPoints{0.0093750004f, 0.0234375f,  0.13020833f,
                                            0.375f,        0.98958331f, 3.3333333f,
                                            9.895833f,     54.6875f,    158.85417f};

// Table curve: linear between nine points at 0, 1/8, ..., 1.
double TableSeconds(const std::array<float, 9>& inPoints, double inNormalized)
{
    const double p = inNormalized * 8.0;
    // The clamp keeps i + 1 inside the nine points: at 1.0, p is 8 and i becomes 7, so the result
    // is point 7 plus the whole last segment, which is point 8. At 1/16, p is 0.5 and the attack
    // time lies halfway between 0.00133 and 0.00539 s, about 0.00336 s.
    const auto i = std::min<size_t>(static_cast<size_t>(p), 7);
    return static_cast<double>(inPoints[i]) +
           (p - static_cast<double>(i)) * static_cast<double>(inPoints[i + 1] - inPoints[i]);
}

// ---- Helpers ----

struct EnvelopeUnderTest
{
    // The rig gets four modulation channels and one output; in the tests below, channels 0 to 3
    // offset attack, decay, sustain and release. Envelope and rig must be given the same block
    // size, since the rig feeds the envelope blocks of that length.
    explicit EnvelopeUnderTest(float inSampleRate = kKelvaneADSRRate, uint32_t inBlock = kKelvaneADSRBlock)
        : rig(4, 1, inBlock), sampleRate(inSampleRate)
    {
        envelope.Initialize(inSampleRate, inBlock);
    }

    void Set(uint32_t inIndex, float inPlain) { envelope.SetParamValue(inIndex, inPlain); }
    // Takes the 0 to 1 position on the parameter's curve, where Set takes a value in the
    // parameter's own unit. Times are set this way so that the same position can go into
    // TableSeconds or ReleaseSeconds to get the expected seconds.
    void SetNormalized(uint32_t inIndex, float inValue)
    {
        envelope.SetParamNormalized(inIndex, inValue);
    }
    // Acts at the next rendered block, not at the call. Where a test uses Prime, it must come
    // first: a reset puts the gate back to 0, so a gate-on written before it would be lost.
    void Gate(bool inOn) { envelope.SetParamNormalized(kGateIn, inOn ? 1.0f : 0.0f); }
    // As when a patch is loaded before the first note: the sustain smoother starts at the set
    // level instead of gliding there from 0.
    void Prime() { envelope.Reset(false); }
    size_t Samples(double inSeconds) const
    {
        // Truncates, adds one sample, then rounds up to whole blocks, so a request is covered in
        // full and even 0 seconds yields one block. For example 0.01 s at 88200 Hz needs about 883
        // samples, which becomes 11 blocks or 968 samples.
        const size_t samples = static_cast<size_t>(inSeconds * static_cast<double>(sampleRate)) + 1;
        return (samples + rig.BlockSize() - 1) / rig.BlockSize() * rig.BlockSize();
    }
    // Moves the envelope on, so the next call continues where this one stopped. The rounding in
    // Samples can make a call run up to about a block longer than asked, which tests that aim at a
    // point inside a stage must leave room for.
    std::vector<float> Render(double inSeconds) { return rig.Render(envelope, Samples(inSeconds)); }

    KelvaneADSR envelope;
    kt::VoiceModuleRig rig;
    float sampleRate;
};

size_t IndexOfMax(const std::vector<float>& inSignal)
{
    // On equal maxima max_element returns the first one. Where the output stays at its top value,
    // as with a sustain of 1, this finds the start of the plateau, which is the end of the attack.
    return static_cast<size_t>(std::max_element(inSignal.begin(), inSignal.end()) -
                               inSignal.begin());
}

// First index at or after inFrom whose value is at or below inLevel.
size_t FirstAtOrBelow(const std::vector<float>& inSignal, float inLevel, size_t inFrom = 0)
{
    for (size_t i = inFrom; i < inSignal.size(); ++i)
    {
        if (inSignal[i] <= inLevel)
            return i;
    }
    // A level that is not reached gives the signal's length instead of an error, so callers render
    // well past the expected index; a missing crossing then falls outside their tolerance.
    return inSignal.size();
}

// ---- Timings and shapes ----

TEST(KelvaneEnvelopeTest, AttackTimeAndShapeFollowTheAttackTable)
{
    // Positions on multiples of 1/8 hit the table points themselves, while 1/16 falls between two
    // points and checks the linear interpolation.
    for (const double normalized : {0.0, 1.0 / 16.0, 1.0 / 8.0, 2.0 / 8.0, 3.0 / 8.0, 0.5, 1.0})
    {
        const double seconds = TableSeconds(kAttackPoints, normalized);
        EnvelopeUnderTest e;
        e.SetNormalized(kAttack, static_cast<float>(normalized));
        e.SetNormalized(kDecay, 1.0f); // the peak stays at the end of the attack
        e.Gate(true);
        // The extra 1 percent plus 1 ms puts the peak inside the rendered signal even for the
        // longest attack of 35 s, where the tolerance below has grown to about 310 samples.
        const std::vector<float> out = e.Render(seconds * 1.01 + 0.001);
        const double expectedSamples = seconds * static_cast<double>(kKelvaneADSRRate);
        // The peak is the first decay sample, right after the last attack step.
        EXPECT_NEAR(static_cast<double>(IndexOfMax(out)), expectedSamples,
                    1.5 + 1e-4 * expectedSamples)
            << normalized;
        EXPECT_NEAR(out[IndexOfMax(out)], 1.0, 1e-4);
        for (const double fraction : {0.25, 0.5, 0.75})
        {
            const auto i = static_cast<size_t>(fraction * expectedSamples);
            // The phase is taken back from the truncated index, so the dropped fraction of a
            // sample does not count as an error. The shortest attack has 117.3 samples: a quarter
            // of it is sample 29, whose phase is 0.247.
            const double phase = static_cast<double>(i) / expectedSamples;
            EXPECT_NEAR(out[i], AttackCurve(phase), 2e-3) << normalized << " at " << fraction;
        }
    }
}

TEST(KelvaneEnvelopeTest, DecayTimeAndShapeFollowTheDecayTable)
{
    const float sustain = 0.5f;
    for (const double normalized : {0.0, 1.0 / 16.0, 2.0 / 8.0, 0.5, 5.0 / 8.0})
    {
        const double seconds = TableSeconds(kDecayPoints, normalized);
        EnvelopeUnderTest e;
        e.SetNormalized(kAttack, 0.0f);
        e.SetNormalized(kDecay, static_cast<float>(normalized));
        e.Set(kSustain, sustain);
        // Without this the sustain would still be gliding up from 0 during the shortest decay of
        // 9.4 ms, and the levels computed from 0.5 would be crossed at other samples.
        e.Prime();
        e.Gate(true);
        // The 0.01 s covers the shortest attack of 1.3 ms. The decay needs only 0.45 of its time,
        // because the lowest ratio checked, 0.01, is reached at phase 0.383.
        const std::vector<float> out = e.Render(0.01 + seconds * 0.45);
        const size_t decayStart = IndexOfMax(out);
        const double samples = seconds * static_cast<double>(kKelvaneADSRRate);
        for (const double ratio : {0.5, 0.1, 0.01})
        {
            // The curve describes the distance still to fall, not the output itself, so the ratio
            // is scaled between sustain and 1: with a sustain of 0.5, ratio 0.1 means an output of
            // 0.55.
            const float level = static_cast<float>(static_cast<double>(sustain) +
                                                   ratio * (1.0 - static_cast<double>(sustain)));
            const double measured =
                static_cast<double>(FirstAtOrBelow(out, level, decayStart) - decayStart);
            EXPECT_NEAR(measured, FallPhaseAt(ratio) * samples, 1.5 + 2e-3 * samples)
                << normalized << " ratio " << ratio;
        }
    }
}

// The release hands over from the held level (flat at first, no corner) and follows its curve
// from the end of the hand-over, ending in exact silence at its time.
TEST(KelvaneEnvelopeTest, ReleaseEndsInExactSilenceAfterItsTime)
{
    const float sustain = 0.8f;
    // Comes to 352 samples. The shortest release used here has 689, so the hand-over is over well
    // before the curve ends and the two can be checked separately.
    const auto handOver = static_cast<size_t>(0.004 * static_cast<double>(kKelvaneADSRRate));
    for (const double normalized : {0.0, 0.25, 0.5, 0.7})
    {
        const double seconds = ReleaseSeconds(normalized);
        EnvelopeUnderTest e;
        e.SetNormalized(kAttack, 0.0f);
        e.SetNormalized(kDecay, 0.0f);
        e.Set(kSustain, sustain);
        e.SetNormalized(kRelease, static_cast<float>(normalized));
        e.Prime();
        e.Gate(true);
        // Attack and decay take about 11 ms together at their shortest, so 0.1 s leaves the
        // envelope resting on the sustain level before the gate closes.
        const std::vector<float> held = e.Render(0.1);
        ASSERT_NEAR(held.back(), sustain, 1e-4);
        ASSERT_EQ(e.envelope.GetStage(), KelvaneADSR::eStageSustain);
        e.Gate(false);
        const std::vector<float> out = e.Render(seconds * 1.01 + 0.01);
        const double samples = seconds * static_cast<double>(kKelvaneADSRRate);
        EXPECT_NEAR(out[0], sustain, 1e-4) << "the release starts from the held level";
        EXPECT_LT(static_cast<double>(sustain - out[1]), 1e-5) << "and leaves it without a corner";
        for (size_t i = 1; i < handOver; ++i)
            ASSERT_LE(out[i], out[i - 1]) << normalized << " at " << i;
        // From the hand-over's end on, the curve: level ratio 1.18 / (1 + e^(16.9 p - 1.72)).
        for (size_t i = handOver; i < static_cast<size_t>(0.9 * samples); i += 7)
        {
            // The curve starts at ratio 1 for phase 0, so multiplying by the sustain gives the
            // expected output directly. The loop steps by 7 samples to keep the long releases
            // quick to check.
            const double p = static_cast<double>(i) / samples;
            const double curve = 1.178668 / (1.0 + std::exp(16.917511 * p - 1.7222261));
            ASSERT_NEAR(out[i], static_cast<double>(sustain) * curve, 2e-3)
                << normalized << " at " << i;
        }
        // At phase 1 the curve itself is still about 3e-7, so an output of exactly 0 marks the
        // point where the envelope ends the release, not a value that has merely become small.
        const size_t silent = FirstAtOrBelow(out, 0.0f);
        EXPECT_NEAR(static_cast<double>(silent), samples, 1.5 + 1e-4 * samples) << normalized;
        // An empty range would pass here, but a release that had not reached 0 is caught by the
        // check before, since the signal runs more than 1 percent beyond the expected end.
        EXPECT_TRUE(std::all_of(out.begin() + static_cast<long>(silent), out.end(),
                                [](float v) { return v == 0.0f; }))
            << normalized;
        EXPECT_TRUE(e.envelope.IsFinished());
        EXPECT_EQ(e.envelope.GetParam(kOutState).GetPlainValue(), 0.0f);
    }
}

TEST(KelvaneEnvelopeTest, SustainOneHoldsTheDecayAtOne)
{
    EnvelopeUnderTest e;
    e.SetNormalized(kAttack, 0.0f);
    // Position 0.3 gives a decay of about 0.23 s, so the 0.5 s rendered below spans the whole
    // decay, the change to sustain and a stretch of the held level.
    e.SetNormalized(kDecay, 0.3f);
    e.Set(kSustain, 1.0f);
    e.Prime();
    e.Gate(true);
    const std::vector<float> out = e.Render(0.5);
    const size_t peak = IndexOfMax(out);
    EXPECT_TRUE(std::all_of(out.begin() + static_cast<long>(peak), out.end(),
                            [](float v) { return std::fabs(v - 1.0f) < 1e-4f; }));
}

// Held at one, the decay still takes its time: its stage and phase move as at any other sustain,
// it turns to sustain when its time is up, and the release falls from one.
TEST(KelvaneEnvelopeTest, ADecayHeldAtOneKeepsItsStageAndPhaseAsAtAnyOtherSustain)
{
    const float decayNormalized = 0.25f;
    const double seconds = TableSeconds(kDecayPoints, decayNormalized);
    EnvelopeUnderTest one;
    EnvelopeUnderTest half;
    for (EnvelopeUnderTest* e : {&one, &half})
    {
        e->SetNormalized(kAttack, 0.0f);
        e->SetNormalized(kDecay, decayNormalized);
        e->SetNormalized(kRelease, 0.5f);
        // The twins differ in their sustain alone. That makes the envelope with 0.5 the reference
        // for how stage and phase should move in the one held at 1.
        e->Set(kSustain, e == &one ? 1.0f : 0.5f);
        e->Prime();
        e->Gate(true);
    }
    struct Span
    {
        double seconds;
        float stage;
    };
    // Spans after the gate: within the decay, just before and after its end, in the sustain.
    const Span spans[] = {{0.3 * seconds, 2.0f},
                          {0.6 * seconds, 2.0f},
                          {0.2 * seconds, 3.0f},
                          {0.1, 3.0f}};
    // Rendered one after another, the spans add up to 0.3, 0.9 and 1.1 decay times, then 0.1 s
    // more. The decay lasts 0.130 s, so the 10 percent left on either side of its end outweighs
    // the 1.3 ms attack and the rounding to whole blocks.
    for (const Span& s : spans)
    {
        const std::vector<float> out = one.Render(s.seconds);
        half.Render(s.seconds);
        // From the attack's end (within the first span) on.
        EXPECT_TRUE(std::all_of(out.begin() + static_cast<long>(IndexOfMax(out)), out.end(),
                                [](float v) { return v == 1.0f; }));
        EXPECT_EQ(one.envelope.GetParam(kOutState).GetPlainValue(), s.stage);
        EXPECT_EQ(half.envelope.GetParam(kOutState).GetPlainValue(), s.stage);
        // Compared without tolerance: both envelopes have the same decay time and the same blocks,
        // so the sustain level must not enter into the phase at all.
        EXPECT_EQ(one.envelope.GetPhase(), half.envelope.GetPhase());
    }
    one.Gate(false);
    // A release at 0.5 takes about 0.34 s, so after some 20 ms its phase is near 0.06 and the
    // curve near 0.78, clearly under the 0.9 asked for below.
    const std::vector<float> release = one.Render(0.02);
    EXPECT_EQ(one.envelope.GetParam(kOutState).GetPlainValue(), 4.0f);
    EXPECT_LT(release.back(), 0.9f);
}

TEST(KelvaneEnvelopeTest, AHeldLevelGlidesToALaterSustainOrModulationChange)
{
    // Held long enough to rest, then a new sustain setting or modulation offset (below 0: the
    // input not routed); the held level is sustain + offset.
    struct Case
    {
        float sustainBefore, offsetBefore, sustainAfter, offsetAfter, levelAfter;
    };
    // The first three cases move the setting itself, up, down and to 0. The fourth moves an offset
    // that is already routed, from 0.3 + 0.2 to 0.3 + 0.4, and the last routes the input only
    // after the level has settled.
    const Case cases[] = {
        {0.3f, -1.0f, 0.8f, -1.0f, 0.8f},
        {0.8f, -1.0f, 0.3f, -1.0f, 0.3f},
        {0.6f, -1.0f, 0.0f, -1.0f, 0.0f},
        {0.3f, 0.2f, 0.3f, 0.4f, 0.7f},
        {0.5f, -1.0f, 0.5f, 0.25f, 0.75f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.sustainBefore << " + " << c.offsetBefore << " -> "
                                        << c.sustainAfter << " + " << c.offsetAfter);
        EnvelopeUnderTest e;
        e.SetNormalized(kAttack, 0.0f);
        e.SetNormalized(kDecay, 0.0f);
        e.Set(kSustain, c.sustainBefore);
        if (c.offsetBefore >= 0.0f)
            e.rig.Modulate(2, c.offsetBefore);
        e.Gate(true);
        // There is no Prime here, so the sustain also glides up from 0 during this render; 0.2 s
        // has to be enough for it to settle within 1e-4.
        const std::vector<float> before = e.Render(0.2);
        ASSERT_EQ(e.envelope.GetStage(), KelvaneADSR::eStageSustain);
        EXPECT_NEAR(before.back(), c.sustainBefore + std::max(c.offsetBefore, 0.0f), 1e-4);

        e.Set(kSustain, c.sustainAfter);
        if (c.offsetAfter >= 0.0f)
            e.rig.Modulate(2, c.offsetAfter);
        const std::vector<float> after = e.Render(0.2);
        EXPECT_NEAR(after.back(), c.levelAfter, 1e-4);
        // Smoothly: no step near the size of the change.
        float step = std::fabs(after[0] - before.back());
        for (size_t i = 1; i < after.size(); ++i)
            step = std::max(step, std::fabs(after[i] - after[i - 1]));
        // The smallest change in the cases is 0.2, from 0.5 to 0.7, so the bound is a tenth of it.
        // The step between the two renders is included, because that is where an unsmoothed change
        // would jump.
        EXPECT_LT(step, 0.02f);
    }
}

TEST(KelvaneEnvelopeTest, AttackShorterThanOneSampleJumpsToOne)
{
    EnvelopeUnderTest e(500.0f, 4); // the shortest attack is 0.67 samples here
    e.SetNormalized(kDecay, 1.0f);
    e.Gate(true);
    // Four samples, a single block: 0.004 s at 500 Hz is 2 samples, plus one, rounded up to the
    // block size of 4. The first of them must already be at the top.
    const std::vector<float> out = e.Render(0.004);
    EXPECT_NEAR(out[0], 1.0f, 1e-4);
}

// ---- Gates ----

// A retrigger in the release: the attack resumes where its curve equals the level, or from its
// start when hard; either way the output hands over from the level it had, without a step.
TEST(KelvaneEnvelopeTest, RetriggerDuringReleaseRisesFromTheCurrentLevelUnlessHard)
{
    const auto handOver = static_cast<size_t>(0.004 * static_cast<double>(kKelvaneADSRRate));
    const double attackSamples =
        TableSeconds(kAttackPoints, 3.0 / 8.0) * static_cast<double>(kKelvaneADSRRate);
    for (const bool hard : {false, true})
    {
        EnvelopeUnderTest e;
        e.SetNormalized(kAttack, 3.0f / 8.0f);
        e.SetNormalized(kDecay, 0.0f);
        e.Set(kSustain, 1.0f);
        e.SetNormalized(kRelease, 0.5f);
        e.Set(kHardRetrig, hard ? 1.0f : 0.0f);
        e.Gate(true);
        // The attack lasts 88 ms and the shortest decay 9 ms, so after 0.2 s the envelope rests at
        // 1 before the gate closes.
        e.Render(0.2);
        e.Gate(false);
        std::vector<float> release = e.Render(0.05);
        // Let the release run to about half its level.
        while (release.back() > 0.5f)
            release = e.Render(kKelvaneADSRBlock / kKelvaneADSRRate);
        // Read from the output actually reached, so the expected attack phase below follows the
        // real level and does not depend on where the release stopped.
        const float level = release.back();
        e.Gate(true);
        const std::vector<float> again = e.Render(0.01);
        EXPECT_EQ(e.envelope.GetStage(), KelvaneADSR::eStageAttack);
        EXPECT_NEAR(again[0], level, 2e-3);
        // After the hand-over the output is the attack curve, from the level's phase (about
        // 0.43 for 0.5) or from 0.
        const double start = hard ? 0.0 : KelvaneADSR::AttackPhaseForLevel(level);
        // Ten samples past the hand-over, the attack of about 7800 samples has moved on by a phase
        // of 0.046. When hard, the output there is about 0.06, far below the level it was
        // retriggered from; when soft, it has risen above that level.
        const size_t at = handOver + 10;
        EXPECT_NEAR(again[at], AttackCurve(start + static_cast<double>(at) / attackSamples), 2e-3)
            << (hard ? "hard" : "soft");
        if (!hard)
        {
            // Checked for the soft case alone, because a hard retrigger first falls from the held
            // level towards the start of the attack curve.
            EXPECT_GT(again[kKelvaneADSRBlock], again[0]);
        }
    }
    EXPECT_NEAR(KelvaneADSR::AttackPhaseForLevel(0.5f), 0.4300, 1e-3);
    EXPECT_NEAR(AttackCurve(KelvaneADSR::AttackPhaseForLevel(0.5f)), 0.5, 1e-3);
}

// A gate change while the envelope rests on a level eases into the new stage: the largest
// third difference from the change until the hand-over is done (a corner of slope s shows as
// about s; the shortest release from full level starts at a slope of 3.7e-3 per sample) stays
// far below that, at the texture of the stage curves themselves (a fresh attack shows 7e-5). A
// release reaching silence before the hand-over is done keeps the envelope sounding until it is.
TEST(KelvaneEnvelopeTest, AGateChangeWhileSoundingHasNoCorner)
{
    struct Case
    {
        const char* what;
        float sustain;
        bool hard;
        bool reopen; // the gate closes and reopens before the block (a retrigger)
    };
    const Case cases[] = {
        {"release from the sustain", 0.8f, false, false},
        {"release from full level", 1.0f, false, false},
        {"retrigger from the sustain", 0.5f, false, true},
        {"hard retrigger from the sustain", 0.5f, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EnvelopeUnderTest e;
        // An attack that peaks (its own corner) only after the hand-over.
        e.SetNormalized(kAttack, 2.0f / 8.0f);
        e.SetNormalized(kDecay, 0.0f);
        e.Set(kSustain, c.sustain);
        e.SetNormalized(kRelease, 0.0f);
        e.Set(kHardRetrig, c.hard ? 1.0f : 0.0f);
        e.Prime();
        e.Gate(true);
        std::vector<float> out = e.Render(0.2);
        e.Gate(false);
        // Both gate writes reach the envelope in the same block, so it sees a retrigger and no
        // release. A soft one from 0.5 resumes at phase 0.43 of a 1927-sample attack, which leaves
        // about 1100 samples before the peak, well beyond the 353 measured.
        if (c.reopen)
            e.Gate(true);
        const std::vector<float> after = e.Render(0.02);
        // Index of the first sample after the gate change. The measured span starts three samples
        // earlier because a third difference takes four samples in a row, so the first one already
        // joins the old level to the new stage.
        const size_t event = out.size();
        out.insert(out.end(), after.begin(), after.end());
        // From the change to the hand-over's end (4 ms).
        const std::span<const float> around = std::span(out).subspan(event - 3, 3 + 353);
        EXPECT_LT(kt::MaxThirdDifference(around), 1e-4);
    }

    // The shortest release at half length (its dispersion) is shorter than the hand-over.
    EnvelopeUnderTest e;
    e.SetNormalized(kAttack, 0.0f);
    e.Set(kSustain, 1.0f);
    e.SetNormalized(kRelease, 0.0f);
    // A dispersion of -1 at full amount halves the time: 689 samples become about 345, a little
    // less than the 353 of the hand-over, so the curve reaches its end first.
    e.Set(kEnvDispRelease, -1.0f);
    e.Set(kEnvDispAmt, 1.0f);
    e.Prime();
    e.Gate(true);
    e.Render(0.05);
    e.Gate(false);
    std::vector<float> release;
    bool sounding = true;
    // The length limit of one second ends the loop if the envelope does not finish; the check on
    // sounding after the loop then reports it instead of the test hanging.
    while (sounding && release.size() < 88200)
    {
        const std::vector<float> block = e.Render(kKelvaneADSRBlock / kKelvaneADSRRate);
        release.insert(release.end(), block.begin(), block.end());
        sounding = e.envelope.GetParam(kOutState).GetPlainValue() != 0.0f;
        EXPECT_EQ(e.envelope.IsFinished(), !sounding);
        if (!sounding)
        {
            EXPECT_EQ(block.back(), 0.0f) << "finished while still sounding";
        }
    }
    EXPECT_FALSE(sounding);
    EXPECT_GE(release.size(), static_cast<size_t>(0.004 * 88200));
    EXPECT_TRUE(e.envelope.IsFinished());
    for (size_t i = 1; i < release.size(); ++i)
        ASSERT_LE(release[i], release[i - 1]) << i;
}

// A new note on a sounding voice closes and reopens the gate before the next block.
TEST(KelvaneEnvelopeTest, GateClosedAndReopenedBeforeABlockRetriggersFromTheHeldLevel)
{
    EnvelopeUnderTest e;
    e.SetNormalized(kAttack, 3.0f / 8.0f);
    e.SetNormalized(kDecay, 0.0f);
    e.Set(kSustain, 0.6f);
    e.Prime();
    e.Gate(true);
    e.Render(0.3);
    ASSERT_EQ(e.envelope.GetStage(), KelvaneADSR::eStageSustain);
    // The gate ends at the value it had before, so comparing values between blocks would miss the
    // event. The envelope has to react to the change itself and start a new attack.
    e.Gate(false);
    e.Gate(true);
    const std::vector<float> out = e.Render(0.01);
    EXPECT_EQ(e.envelope.GetStage(), KelvaneADSR::eStageAttack);
    EXPECT_NEAR(out[0], 0.6f, 2e-3);
    EXPECT_GT(out.back(), out[0]);
}

TEST(KelvaneEnvelopeTest, GateOffDuringTheAttackReleasesFromTheMomentaryLevel)
{
    EnvelopeUnderTest e;
    e.SetNormalized(kAttack, 0.5f);
    e.SetNormalized(kRelease, 0.5f);
    e.Gate(true);
    std::vector<float> rising = e.Render(kKelvaneADSRBlock / kKelvaneADSRRate);
    // Ends by itself because the attack rises towards 1: at 0.36 s of attack time, 0.3 is passed
    // at a phase of about 0.25, some 87 ms in.
    while (rising.back() < 0.3f)
        rising = e.Render(kKelvaneADSRBlock / kKelvaneADSRRate);
    const float level = rising.back();
    e.Gate(false);
    const std::vector<float> out = e.Render(0.05);
    EXPECT_EQ(e.envelope.GetStage(), KelvaneADSR::eStageRelease);
    // The sustain is left at its default of 0, so a release that started from the sustain setting
    // instead of the current output would fail here.
    EXPECT_NEAR(out[0], level, 1e-4);
    EXPECT_LT(out.back(), level);
}

TEST(KelvaneEnvelopeTest, GateOffWhileIdleStaysIdle)
{
    EnvelopeUnderTest e;
    e.Gate(true);
    e.Gate(false); // both before the block: the last value counts
    const std::vector<float> out = e.Render(0.01);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
    EXPECT_EQ(e.envelope.GetStage(), KelvaneADSR::eStageIdle);
    EXPECT_EQ(e.envelope.GetPhase(), 0.0);
    EXPECT_TRUE(e.envelope.IsFinished());
}

TEST(KelvaneEnvelopeTest, ResetSilencesAndTheNextGateRegisters)
{
    EnvelopeUnderTest e;
    e.Set(kSustain, 0.6f);
    e.Prime();
    e.Gate(true);
    e.Render(0.1);
    ASSERT_EQ(e.envelope.GetStage(), KelvaneADSR::eStageSustain);
    e.envelope.Reset(false);
    e.envelope.SetSetupChanged(true);
    EXPECT_FALSE(e.envelope.IsParamChanged(kGateIn));
    // The reset must bring the stored gate back to 0 and leave no pending change, otherwise the
    // block below would start a note nobody played.
    EXPECT_EQ(e.envelope.GetParam(kGateIn).GetPlainValue(), 0.0f);
    const std::vector<float> silent = e.Render(0.01);
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](float v) { return v == 0.0f; }));
    EXPECT_TRUE(e.envelope.IsFinished());

    e.Gate(true);
    EXPECT_TRUE(e.envelope.IsParamChanged(kGateIn));
    const std::vector<float> again = e.Render(0.05);
    // The new attack starts from silence, not from the 0.6 held before the reset. The sustain
    // setting survives the reset, which is why the last check finds 0.6 again.
    EXPECT_EQ(again[0], 0.0f);
    EXPECT_NEAR(again.back(), 0.6f, 1e-3);
}

// ---- Dispersion, modulation, control rate ----

TEST(KelvaneEnvelopeTest, DispersionScalesEachTimeByHalfToOneAndAHalf)
{
    struct DispersionCase
    {
        float dispersion;
        float amount;
        double factor;
    };
    // The factor is 1 + 0.5 x dispersion x amount. For the last case that is 1 + 0.5 x 0.5 x 0.5 =
    // 1.125, and an amount of 0 gives 1 whatever the dispersion.
    const DispersionCase cases[] = {
        {-1.0f, 1.0f, 0.5}, {1.0f, 1.0f, 1.5}, {1.0f, 0.0f, 1.0}, {0.5f, 0.5f, 1.125}};
    const double attack = TableSeconds(kAttackPoints, 3.0 / 8.0);
    const double release = ReleaseSeconds(0.3);
    for (const DispersionCase& c : cases)
    {
        EnvelopeUnderTest e;
        e.SetNormalized(kAttack, 3.0f / 8.0f);
        e.SetNormalized(kDecay, 0.0f);
        e.Set(kSustain, 0.5f);
        e.SetNormalized(kRelease, 0.3f);
        for (const uint32_t disp : {kEnvDispAttack, kEnvDispDecay, kEnvDispRelease})
            e.Set(disp, c.dispersion);
        e.Set(kEnvDispAmt, c.amount);
        e.Prime();
        e.Gate(true);
        // The factor 1.6 leaves room for the longest case of 1.5, and the 0.1 s added lets the
        // short decay finish, so the release below starts from a settled sustain.
        const std::vector<float> rise = e.Render(attack * 1.6 + 0.1);
        EXPECT_NEAR(static_cast<double>(IndexOfMax(rise)),
                    attack * static_cast<double>(c.factor) * static_cast<double>(kKelvaneADSRRate), 2.0)
            << c.dispersion << " x " << c.amount;
        e.Gate(false);
        const std::vector<float> fall = e.Render(release * 1.6 + 0.01);
        EXPECT_NEAR(static_cast<double>(FirstAtOrBelow(fall, 0.0f)),
                    release * static_cast<double>(c.factor) * static_cast<double>(kKelvaneADSRRate), 2.0)
            << c.dispersion << " x " << c.amount;
    }
}

TEST(KelvaneEnvelopeTest, RoutedModulationInputsOffsetTheirParameters)
{
    struct TimeCase
    {
        uint32_t param;
        uint32_t channel;
        float offset;
        bool routed;
        float expectedNormalized;
    };
    // Offsets add to the normalised position, not to the seconds: 2/8 + 1/8 reads the attack table
    // at 3/8. A sum below 0 stops at 0, as for 0.25 - 0.5. The unrouted cases keep the same value
    // on the channel, so they show that the mark decides.
    const TimeCase cases[] = {
        {kAttack, 0, 0.125f, true, 3.0f / 8.0f}, {kAttack, 0, 0.125f, false, 2.0f / 8.0f},
        {kAttack, 0, -0.5f, true, 0.0f},         {kRelease, 3, 0.2f, true, 0.45f},
        {kRelease, 3, 0.2f, false, 0.25f},
    };
    for (const TimeCase& c : cases)
    {
        EnvelopeUnderTest e;
        e.SetNormalized(kAttack, 2.0f / 8.0f);
        e.SetNormalized(kDecay, 0.0f);
        e.Set(kSustain, 0.5f);
        e.SetNormalized(kRelease, 0.25f);
        e.rig.Fill(c.channel, c.offset);
        e.rig.Mark(c.channel, c.routed);
        e.Prime();
        e.Gate(true);
        // A case modulates one time and leaves the other at position 0.25, so the expected attack
        // has to follow the parameter under test; the release below is chosen the same way.
        const double attack = TableSeconds(
            kAttackPoints, c.param == kAttack ? static_cast<double>(c.expectedNormalized) : 0.25);
        const std::vector<float> rise = e.Render(attack + 0.05);
        if (c.param == kAttack)
        {
            EXPECT_NEAR(static_cast<double>(IndexOfMax(rise)), attack * static_cast<double>(kKelvaneADSRRate),
                        2.0);
        }
        e.Gate(false);
        const double release =
            ReleaseSeconds(c.param == kRelease ? static_cast<double>(c.expectedNormalized) : 0.25);
        const std::vector<float> fall = e.Render(release * 1.1 + 0.01);
        if (c.param == kRelease)
        {
            EXPECT_NEAR(static_cast<double>(FirstAtOrBelow(fall, 0.0f)),
                        release * static_cast<double>(kKelvaneADSRRate),
                        2.0 + 1e-4 * release * static_cast<double>(kKelvaneADSRRate));
        }
    }

    // Decay: the half-way point moves with the routed offset.
    EnvelopeUnderTest d;
    d.SetNormalized(kAttack, 0.0f);
    d.SetNormalized(kDecay, 2.0f / 8.0f);
    d.Set(kSustain, 0.0f);
    // Moves the decay from position 0.25 to 0.5, from 0.13 s to 0.99 s. With a sustain of 0 the
    // output 0.5 is ratio 0.5, expected about 10,460 samples after the peak instead of about
    // 1,380.
    d.rig.Modulate(1, 0.25f);
    d.Prime();
    d.Gate(true);
    const std::vector<float> out = d.Render(1.0);
    const size_t start = IndexOfMax(out);
    const double decay = TableSeconds(kDecayPoints, 0.5);
    EXPECT_NEAR(static_cast<double>(FirstAtOrBelow(out, 0.5f, start) - start),
                FallPhaseAt(0.5) * decay * static_cast<double>(kKelvaneADSRRate),
                2.0 + 2e-3 * decay * static_cast<double>(kKelvaneADSRRate));

    // Sustain: the held level is the modulated one, reached smoothly.
    EnvelopeUnderTest s;
    s.SetNormalized(kAttack, 0.0f);
    s.SetNormalized(kDecay, 0.0f);
    s.Set(kSustain, 0.3f);
    s.rig.Modulate(2, 0.4f);
    s.Gate(true);
    const std::vector<float> held = s.Render(0.2);
    EXPECT_NEAR(held.back(), 0.7f, 1e-4);
}

TEST(KelvaneEnvelopeTest, ControlRateStepsOncePerBlockAndWritesOnlyTheFirstSample)
{
    const double attack = TableSeconds(kAttackPoints, 2.0 / 8.0);
    EnvelopeUnderTest e;
    e.SetNormalized(kAttack, 2.0f / 8.0f);
    e.SetNormalized(kDecay, 1.0f);
    e.Set(kControlRate, 1.0f);
    e.Gate(true);
    // One step covers a whole block, so an attack of 1926.6 samples takes 21.9 steps. Its end
    // falls between two steps and the peak is expected around block 22; the 40 blocks rendered
    // reach well past it.
    const double stepsPerAttack = attack * static_cast<double>(kKelvaneADSRRate) / kKelvaneADSRBlock;
    std::vector<float> firsts;
    for (int block = 0; block < 40; ++block)
    {
        e.rig.Fill(0, 0.0f);
        // The marker lies outside the envelope's range of 0 to 1, so a write to a sample after the
        // first cannot go unnoticed.
        std::fill(e.rig.Out(0), e.rig.Out(0) + kKelvaneADSRBlock, -7.0f);
        e.rig.Run(e.envelope);
        EXPECT_TRUE(std::all_of(e.rig.Out(0) + 1, e.rig.Out(0) + kKelvaneADSRBlock,
                                [](float v) { return v == -7.0f; }));
        firsts.push_back(e.rig.Out(0)[0]);
    }
    const auto peak =
        static_cast<double>(std::max_element(firsts.begin(), firsts.end()) - firsts.begin());
    EXPECT_NEAR(peak, std::ceil(stepsPerAttack), 1.0);
    // The first block writes phase 0, so the value at index 5 has made five steps: phase 5 / 21.9
    // = 0.228, a level of about 0.28.
    EXPECT_NEAR(firsts[5], AttackCurve(5.0 / stepsPerAttack), 2e-3);
}

// ---- Read-back, robustness ----

TEST(KelvaneEnvelopeTest, ReadBackPublishesStageAndPhaseWithoutChangeFlags)
{
    EnvelopeUnderTest e;
    e.SetNormalized(kAttack, 2.0f / 8.0f);
    e.SetNormalized(kDecay, 2.0f / 8.0f);
    e.Set(kSustain, 0.5f);
    e.SetNormalized(kRelease, 0.2f);
    struct Step
    {
        bool gate;
        double seconds;
        float stage;
    };
    // The durations land inside the stages: the attack takes 22 ms, the decay 130 ms and the
    // release about 15 ms. The first three steps end near 0.01, 0.06 and 0.36 s, and the release
    // is seen after about 11 ms, before it ends.
    const Step steps[] = {{true, 0.01, 1.0f},
                          {true, 0.05, 2.0f},
                          {true, 0.3, 3.0f},
                          {false, 0.01, 4.0f},
                          {false, 2.0, 0.0f}};
    e.Prime();
    for (const Step& s : steps)
    {
        e.Gate(s.gate);
        e.Render(s.seconds);
        dsp::ModuleParam& state = e.envelope.GetParam(kOutState);
        dsp::ModuleParam& phase = e.envelope.GetParam(kOutStatePhase);
        EXPECT_EQ(state.GetPlainValue(), s.stage);
        EXPECT_FLOAT_EQ(phase.GetPlainValue(), static_cast<float>(e.envelope.GetPhase()));
        EXPECT_FLOAT_EQ(e.envelope.GetParamNormalized(kOutState), s.stage / 4.0f);
        // The read-back values are results. A change flag on them would look like a parameter edit
        // to whoever polls the flags.
        EXPECT_FALSE(e.envelope.IsParamChanged(kOutState));
        EXPECT_FALSE(e.envelope.IsParamChanged(kOutStatePhase));
    }
}

TEST(KelvaneEnvelopeTest, RestBlocksMatchTheFullProtocolThroughEveryStageChange)
{
    // One envelope by the whole protocol each block, its twin through RunRestBlock first (as
    // the engine's voices run), and a third through the several-voice block call, which tries
    // the rest block itself: the same events, then the same output, stage, phase and read-back
    // every block. The events fall on held levels, where the rest blocks run.
    EnvelopeUnderTest full;
    EnvelopeUnderTest rest;
    EnvelopeUnderTest grouped;
    uint32_t restBlocks = 0;
    for (EnvelopeUnderTest* e : {&full, &rest, &grouped})
    {
        e->SetNormalized(kAttack, 1.0f / 8.0f);
        e->SetNormalized(kDecay, 1.0f / 8.0f);
        e->Set(kSustain, 0.5f);
        e->SetNormalized(kRelease, 0.1f);
        e->Prime();
    }
    for (uint32_t block = 0; block < 900; ++block)
    {
        // Shorter blocks for a while: a held level rests on any frame count.
        const uint32_t frames = block >= 400 && block < 420 ? kKelvaneADSRBlock / 2 : kKelvaneADSRBlock;
        for (EnvelopeUnderTest* e : {&full, &rest, &grouped})
        {
            switch (block)
            {
            case 0: e->Gate(true); break;                    // attack, decay, sustain
            case 120: e->Set(kSustain, 0.7f); break;         // a new level
            case 200: e->rig.Modulate(2, 0.1f); break;       // routed modulation
            case 260: e->rig.Fill(2, 0.2f); break;           // its value moves
            case 300: e->rig.Mark(2, false); break;          // unrouted again
            // Writes the record directly instead of through SetParamValue. A rest block that
            // relied on change flags alone could keep holding the old level here while the full
            // protocol moves on.
            case 390: e->envelope.GetParam(kSustain).SetPlain(0.4f); break; // no change flag
            case 450: e->Gate(false); break;                 // release
            case 470: e->Gate(true); break;                  // retrigger mid release
            case 560: e->Gate(false); break;                 // to silence
            case 700: e->Set(kControlRate, 1.0f); break;     // idle at control rate
            case 740: e->Gate(true); break;
            case 820: e->Set(kSustain, 0.25f); break;
            default: break;
            }
        }
        ASSERT_TRUE(full.rig.Run(full.envelope, frames));
        dsp::ModuleProcessContext context = rest.rig.Context(frames);
        // True means the block is done. False must leave the envelope as it was, because the same
        // context then goes through the whole protocol and has to give the result of a single run.
        if (rest.envelope.RunRestBlock(context))
            ++restBlocks;
        else
            ASSERT_TRUE(dsp::RunModuleBlock(rest.envelope, context));
        dsp::ModuleProcessContext groupedContext = grouped.rig.Context(frames);
        KelvaneADSR* const groupedEnvelope = &grouped.envelope;
        dsp::ModuleProcessContext* const groupedContexts[1] = {&groupedContext};
        ASSERT_TRUE(dsp::RunModuleBlocks(&groupedEnvelope, groupedContexts, 1));

        SCOPED_TRACE(testing::Message() << "block " << block);
        for (EnvelopeUnderTest* e : {&rest, &grouped})
        {
            // Compared bit for bit, since a rest block has to replace the calculation and not
            // approximate it. After the switch to control rate, the samples behind the first are
            // ones the envelope leaves alone, so the comparison then also covers what earlier
            // blocks put there.
            ASSERT_TRUE(std::equal(full.rig.Out(0), full.rig.Out(0) + frames, e->rig.Out(0)));
            ASSERT_EQ(full.envelope.GetStage(), e->envelope.GetStage());
            ASSERT_EQ(full.envelope.GetPhase(), e->envelope.GetPhase());
            ASSERT_EQ(full.envelope.GetLastOutput(), e->envelope.GetLastOutput());
            for (const uint32_t readBack : {kOutState, kOutStatePhase})
                ASSERT_EQ(full.envelope.GetParam(readBack).GetPlainValue(),
                          e->envelope.GetParam(readBack).GetPlainValue());
        }
    }
    // Most blocks held a level or silence.
    EXPECT_GT(restBlocks, 500u);
    // The last level is the last sustain setting.
    EXPECT_EQ(full.envelope.GetStage(), KelvaneADSR::eStageSustain);
    EXPECT_NEAR(rest.rig.Out(0)[0], 0.25f, 1e-4f);
}

// A decay towards a sustain of 1 holds 1 while its phase runs: its rest blocks must move the
// phase exactly as the whole block does, and hand over to the protocol where the decay ends,
// where a decay modulation is routed and where the frame count changes.
TEST(KelvaneEnvelopeTest, RestBlocksOfADecayHeldAtOneMatchTheFullProtocol)
{
    for (const bool controlRate : {false, true})
    {
        SCOPED_TRACE(controlRate ? "control rate" : "audio rate");
        EnvelopeUnderTest full;
        EnvelopeUnderTest rest;
        for (EnvelopeUnderTest* e : {&full, &rest})
        {
            e->SetNormalized(kAttack, 0.0f);
            e->SetNormalized(kDecay, 2.0f / 8.0f); // 0.13 s: about 130 blocks
            e->Set(kSustain, 1.0f);
            e->SetNormalized(kRelease, 0.1f);
            e->Set(kControlRate, controlRate ? 1.0f : 0.0f);
            e->Prime();
        }
        uint32_t decayRests = 0;
        for (uint32_t block = 0; block < 240; ++block)
        {
            const uint32_t frames =
                block >= 80 && block < 90 ? kKelvaneADSRBlock / 2 : kKelvaneADSRBlock;
            for (EnvelopeUnderTest* e : {&full, &rest})
            {
                switch (block)
                {
                case 0: e->Gate(true); break;
                case 40: e->rig.Modulate(1, 0.05f); break; // decay time modulated
                case 60: e->rig.Mark(1, false); break;     // unrouted again
                case 220: e->Gate(false); break;
                default: break;
                }
            }
            // Taken before the block runs, because the block may end the decay. The twins agreed
            // after the block before, so the stage of the full envelope stands for both, and rests
            // in the sustain or in silence are not counted.
            const bool decaying = full.envelope.GetStage() == KelvaneADSR::eStageDecay;
            ASSERT_TRUE(full.rig.Run(full.envelope, frames));
            dsp::ModuleProcessContext context = rest.rig.Context(frames);
            if (rest.envelope.RunRestBlock(context))
                decayRests += decaying ? 1u : 0u;
            else
                ASSERT_TRUE(dsp::RunModuleBlock(rest.envelope, context));

            SCOPED_TRACE(testing::Message() << "block " << block);
            ASSERT_TRUE(std::equal(full.rig.Out(0), full.rig.Out(0) + frames, rest.rig.Out(0)));
            ASSERT_EQ(full.envelope.GetStage(), rest.envelope.GetStage());
            ASSERT_EQ(full.envelope.GetPhase(), rest.envelope.GetPhase());
            ASSERT_EQ(full.envelope.GetLastOutput(), rest.envelope.GetLastOutput());
            for (const uint32_t readBack : {kOutState, kOutStatePhase})
                ASSERT_EQ(full.envelope.GetParam(readBack).GetPlainValue(),
                          rest.envelope.GetParam(readBack).GetPlainValue());
            if (block == 219)
            {
                // Checked one block before the gate closes. The modulated stretch and the ten half
                // blocks make the decay last longer than its nominal 130 blocks, and it must still
                // be over by now. The release then takes about 10 of the 20 blocks left.
                ASSERT_EQ(full.envelope.GetStage(), KelvaneADSR::eStageSustain);
            }
        }
        // The decay ended into the sustain, the release into silence.
        EXPECT_EQ(full.envelope.GetStage(), KelvaneADSR::eStageIdle);
        // Most of the unmodulated decay's blocks rested.
        EXPECT_GT(decayRests, 60u);
    }
}

TEST(KelvaneEnvelopeTest, RandomParametersAndGatesStayInRangeWithoutDenormals)
{
    EnvelopeUnderTest e;
    // The fixed seed repeats the same sequence on each run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    bool inRange = true;
    bool denormal = false;
    for (int block = 0; block < 40000; ++block)
    {
        if (block % 37 == 0)
        {
            // The product of two draws favours small values, with a mean of 0.25, which gives
            // short times and many stage changes. Both draws come from the same generator, and the
            // order in which they are evaluated does not change the product.
            for (const uint32_t p : {kAttack, kDecay, kSustain, kRelease, kHardRetrig, kControlRate,
                                     kEnvDispAttack, kEnvDispDecay, kEnvDispRelease, kEnvDispAmt})
                e.envelope.SetParamNormalized(p, unit(random) * unit(random));
            for (uint32_t channel = 0; channel < 4; ++channel)
            {
                // Offsets from -0.5 to 0.5 can push a modulated parameter beyond either end of its
                // range, so this also exercises the limits on the sum.
                e.rig.Fill(channel, unit(random) - 0.5f);
                e.rig.Mark(channel, unit(random) < 0.5f);
            }
        }
        // Gates change on another period than the parameters. As 13 and 37 share no factor, the
        // two coincide only every 481 blocks and the gate falls on many different points of a
        // setting.
        if (block % 13 == 0)
            e.Gate(unit(random) < 0.5f);
        e.rig.Run(e.envelope);
        const std::span<const float> out(e.rig.Out(0), kKelvaneADSRBlock);
        // A NaN fails both comparisons and therefore counts as out of range. The result is
        // collected over the run, so a fault gives one failure instead of thousands.
        inRange = inRange && std::all_of(out.begin(), out.end(),
                                         [](float v) { return v >= 0.0f && v <= 1.0f; });
        denormal = denormal || kt::AnyDenormal(out);
    }
    EXPECT_TRUE(inRange);
    EXPECT_FALSE(denormal);
}

TEST(KelvaneEnvelopeTest, ProcessingDoesNotAllocate)
{
    if (!kt::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting unavailable in this build";
    EnvelopeUnderTest e;
    e.rig.Modulate(0, 0.1f);
    e.rig.Modulate(2, 0.1f);
    // Created after the envelope and the rig are set up, so that their own allocations are not
    // counted and the parameter writes and processed blocks are.
    kt::ScopedAllocationCheck check;
    for (int block = 0; block < 100; ++block)
    {
        // Ten blocks on and ten off, with a new sustain value each block, take the count through
        // attacks, releases and moving levels instead of a resting envelope.
        e.Gate(block % 20 < 10);
        e.envelope.SetParamNormalized(kSustain, 0.01f * static_cast<float>(block));
        e.rig.Run(e.envelope);
    }
    EXPECT_EQ(check.Count(), 0u);
}

TEST(KelvaneEnvelopeTest, ParameterRecordsHaveTheirNamesAndRanges)
{
    using dsp::ModuleParam;
    constexpr int32_t kExponential = MappingTools::PotardMappingVariant::eKindInvPolynomial;
    KelvaneADSR envelope;
    const kt::ExpectedParam expected[] = {
        {0, "Attack", ModuleParam::eKindCustom, 0.0013301417f, 35.103107f, 0.0013301417f},
        {1, "Decay", ModuleParam::eKindCustom, 0.0093750004f, 158.85417f, 0.0093750004f},
        {2, "Sustain", ModuleParam::eKindLinear, 0.0f, 1.0f, 0.0f},
        {3, "Release", kExponential, 0.0078125f, 164.0f, 0.0078125f},
        {4, "HardRetrig", ModuleParam::eKindDiscrete, 0.0f, 1.0f, 0.0f},
        {5, "GateIn", ModuleParam::eKindDiscrete, 0.0f, 1.0f, 0.0f},
        {6, "ControlRate", ModuleParam::eKindDiscrete, 0.0f, 1.0f, 0.0f},
        {7, "OutState", ModuleParam::eKindDiscrete, 0.0f, 4.0f, 0.0f},
        {8, "OutStatePhase", ModuleParam::eKindLinear, 0.0f, 1.0f, 0.0f},
        {9, "__EnvDispAttack", ModuleParam::eKindLinear, -1.0f, 1.0f, 0.1f},
        {10, "__EnvDispDecay", ModuleParam::eKindLinear, -1.0f, 1.0f, 0.1f},
        {11, "__EnvDispRelease", ModuleParam::eKindLinear, -1.0f, 1.0f, 0.1f},
        {12, "EnvDispAmt", ModuleParam::eKindIdentity, 0.0f, 1.0f, 0.0f},
    };
    // The return type is spelled out because a lambda without it would return a copy of the
    // record, and the checks would no longer look at the envelope's own one.
    const auto get = [&](uint32_t inIndex) -> const ModuleParam&
    { return envelope.GetParam(inIndex); };
    // An ASSERT, so that a wrong count stops the test before the records are read by index.
    ASSERT_EQ(envelope.GetNumParams(), 13u);
    kt::ExpectParams(get, expected);
    kt::ExpectBuiltFromTable(get, kKelvaneADSRParams);
    EXPECT_EQ(envelope.GetName(), "KelvaneADSR");

    const ModuleParam& attack = envelope.GetParam(kAttack);
    EXPECT_FLOAT_EQ(attack.NormalizedToPlain(0.0f), 0.0013301417f);
    EXPECT_FLOAT_EQ(attack.NormalizedToPlain(0.125f), 0.0053908741f);
    EXPECT_FLOAT_EQ(attack.NormalizedToPlain(1.0f), 35.103107f);
    EXPECT_FLOAT_EQ(envelope.GetParam(kDecay).NormalizedToPlain(1.0f), 158.85417f);
    // Position 0.375 is point 3 of the decay table, whose value is also 0.375, in seconds; the
    // match does not mean that the mapping is an identity.
    EXPECT_FLOAT_EQ(envelope.GetParam(kDecay).NormalizedToPlain(0.375f), 0.375f);
    EXPECT_NEAR(envelope.GetParam(kRelease).NormalizedToPlain(0.5f), ReleaseSeconds(0.5), 1e-4);
    EXPECT_FLOAT_EQ(envelope.GetParam(kRelease).NormalizedToPlain(1.0f), 164.0f);
    // The defaults are 0.1 and not 0, but EnvDispAmt defaults to 0, which makes the factor 1. That
    // is why the tests that leave dispersion alone can expect the plain table times.
    for (const uint32_t disp : {kEnvDispAttack, kEnvDispDecay, kEnvDispRelease})
        EXPECT_FLOAT_EQ(envelope.GetParam(disp).GetPlainValue(), 0.1f);
    // Idle, attack, decay, sustain and release, published as 0 to 4. The read-back test relies on
    // this range when it expects the normalised value to be the stage divided by 4.
    EXPECT_EQ(envelope.GetParam(kOutState).GetValueCount(), 5.0f);
}
} // namespace
} // namespace Talvesk::Processor
