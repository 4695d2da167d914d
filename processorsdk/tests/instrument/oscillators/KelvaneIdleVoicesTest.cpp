// An engine with nothing to play: its output is exact silence, its silent voices' oscillators
// still move on in time (only their phases, once per block), so a note played later starts at
// the phase its oscillators have reached and at the pitch of the tuning law.
#include "processorsdk/tests/instrument/engine/KelvaneEngineRig.h"
#include "processorsdk/tests/instrument/engine/KelvanePitchMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

namespace Talvesk::Processor::Test
{
namespace
{
double CircleDistance(double inA, double inB)
{
    const double d = std::fabs(inA - inB);
    return std::min(d, 1.0 - d);
}

TEST(KelvaneIdleVoices, SilenceInSilenceOutAndThePhasesRunOnForTheNextNote)
{
    for (const float rate : {48000.0f, 96000.0f})
    {
        SCOPED_TRACE(testing::Message() << "rate " << rate);
        KelvaneEngineRig rig(rate);
        rig.ApplySawPatch();
        // A note that ended long ago leaves its voice with the pitch it had; the others keep
        // their start pitch.
        rig.NoteOn(57);
        rig.Render(0.2);
        rig.NoteOff(57);
        rig.Render(1.0);

        const std::vector<float> idle = rig.Render(0.5);
        EXPECT_TRUE(std::all_of(idle.begin(), idle.end(), [](float v) { return v == 0.0f; }));

        KelvaneOscillatorCloner& oscillators = rig.Engine().GetOscillators();
        std::array<double, 16> start1{}, start2{};
        for (uint32_t v = 0; v < 16; ++v)
        {
            start1[v] = oscillators.GetVoice(v).GetPhaseGen1().GetPhase();
            start2[v] = oscillators.GetVoice(v).GetPhaseGen2().GetPhase();
        }
        const uint32_t blocks = 300;
        for (uint32_t b = 0; b < blocks; ++b)
            rig.Block();
        const double voiceFrames = rig.Engine().IsOversampling()
                                       ? static_cast<double>(rig.Engine().GetVoiceBlockSize())
                                       : static_cast<double>(rig.BlockSize());
        for (uint32_t v = 0; v < 16; ++v)
        {
            const KelvaneVCO& voice = oscillators.GetVoice(v);
            for (const auto& [gen, start] : {std::pair{&voice.GetPhaseGen1(), start1[v]},
                                             std::pair{&voice.GetPhaseGen2(), start2[v]}})
            {
                const double travelled =
                    start + static_cast<double>(gen->GetIncrement()) * voiceFrames * blocks;
                EXPECT_LT(CircleDistance(travelled - std::floor(travelled), gen->GetPhase()), 1e-4)
                    << "voice " << v;
            }
        }

        rig.NoteOn(69);
        const std::vector<float> note = rig.Render(1.0);
        const double expected = Osc1Frequency(NoteLaw(69));
        const size_t skip = static_cast<size_t>(0.2 * static_cast<double>(rate));
        EXPECT_NEAR(Cents(PhaseSlopeFrequency(std::span<const float>(note).subspan(skip), rate,
                                              expected),
                          expected),
                    0.0, 0.1);
    }
}

// Noise and the main LFO render only while a sounding voice can hear them; the LFO's phase keeps
// running at its rate all the same.
TEST(KelvaneIdleVoices, NoiseAndLfoRestUntilASoundingVoiceReadsThem)
{
    KelvaneEngineRig rig(48000.0f);
    rig.ApplySawPatch();
    rig.Block();
    KelvaneProcessor& engine = rig.Engine();
    KelvaneNoiseSource& noise = engine.GetNoise();
    KelvaneLfo& lfo = engine.GetLfo();

    const uint32_t idleState = noise.GetState();
    const double phase = lfo.GetFreePhase();
    const uint32_t blocks = 200;
    for (uint32_t b = 0; b < blocks; ++b)
        rig.Block();
    EXPECT_EQ(noise.GetState(), idleState);
    EXPECT_FALSE(lfo.AreOutputsInUse());
    const double travelled = phase + static_cast<double>(lfo.GetCurrentRate()) /
                                         static_cast<double>(lfo.GetSampleRate()) *
                                         static_cast<double>(engine.GetVoiceBlockSize()) * blocks;
    EXPECT_LT(CircleDistance(travelled - std::floor(travelled), lfo.GetFreePhase()), 1e-6);

    // A sounding voice with its noise level at 0 and no LFO switch on leaves both alone.
    rig.NoteOn(60);
    rig.Render(0.1);
    EXPECT_FALSE(lfo.AreOutputsInUse());
    EXPECT_EQ(noise.GetState(), idleState);
    rig.Set("KelvaneVCF_LFOModOn", 1.0f);
    rig.Render(0.05);
    EXPECT_TRUE(lfo.AreOutputsInUse());

    rig.Set("KelvaneVCO_NoiseLevel", 1.0f);
    rig.Render(0.1);
    EXPECT_NE(noise.GetState(), idleState);
}
} // namespace
} // namespace Talvesk::Processor::Test
