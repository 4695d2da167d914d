// Pitch as the instrument plays it, measured from rendered audio: the equal-tempered note law
// times master tune and pitch bend, plus the oscillators' tracking correction (a small
// frequency-dependent offset in semitones) and oscillator 1's fixed 0.002-semitone lift. Also
// the unison spread, glide and the detuned start of an engine nobody has set up.
#include "processorsdk/tests/instrument/engine/KelvaneEngineRig.h"
#include "processorsdk/tests/instrument/engine/KelvanePitchMeasure.h"
#include "testsupport/src/dsp/Analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <span>
#include <vector>

namespace Talvesk::Processor::Test
{
namespace
{
// Frequency of a held note, measured over the settled part of the render.
double MeasureNote(KelvaneEngineRig& ioRig, uint8_t inNote, double inGuessHz)
{
    ioRig.NoteOn(inNote);
    const std::vector<float> out = ioRig.Render(0.2 + std::max(0.6, 32.0 / inGuessHz));
    ioRig.NoteOff(inNote);
    ioRig.Render(0.1);
    const size_t skip = static_cast<size_t>(0.2 * static_cast<double>(ioRig.SampleRate()));
    return PhaseSlopeFrequency(std::span<const float>(out).subspan(skip), ioRig.SampleRate(),
                               inGuessHz);
}

TEST(KelvaneEnginePitch, NotesAcrossTheKeyboardFollowTheTuningLaw)
{
    // 44.1 and 48 kHz run the voices oversampled, 96 kHz at the host rate.
    for (const float rate : {44100.0f, 48000.0f, 96000.0f})
    {
        KelvaneEngineRig rig(rate);
        rig.ApplySawPatch();
        rig.Block();
        for (const uint8_t note : {21, 33, 45, 57, 60, 69, 72, 84, 96, 108})
        {
            SCOPED_TRACE(testing::Message() << "rate " << rate << " note " << int(note));
            const double expected = Osc1Frequency(NoteLaw(note));
            EXPECT_NEAR(Cents(MeasureNote(rig, note, expected), expected), 0.0, 0.1);
        }
    }
}

TEST(KelvaneEnginePitch, MasterTuneAndPitchBendScaleTheLaw)
{
    struct Case
    {
        const char* what;
        float tune;      // normalised "MasterTuneFactor"
        float bend;      // normalised "VST3_PitchBend"
        uint32_t range;  // "PitchBendRange" in semitones
        uint8_t note;
        double lawHz;
    };
    const Case cases[] = {
        {"tune at its top", 1.0f, 0.5f, 1, 69, 440.0 * 12.0 / 11.0},
        {"tune at its bottom", 0.0f, 0.5f, 1, 57, 220.0 * 10.0 / 11.0},
        {"full bend up over an octave", 0.5f, 1.0f, 12, 60, NoteLaw(72)},
        {"full bend down over two semitones", 0.5f, 0.0f, 2, 69, NoteLaw(67)},
        {"half bend up over seven semitones", 0.5f, 0.75f, 7, 64, NoteLaw(67.5)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        KelvaneEngineRig rig(48000.0f);
        rig.ApplySawPatch();
        rig.Set("MasterTuneFactor", c.tune);
        rig.Set("PitchBendRange", KelvaneEngineRig::Discrete(c.range - 1, 12));
        rig.Set("VST3_PitchBend", c.bend);
        rig.Render(0.1); // past the bend's 0.04 s ramp
        const double expected = Osc1Frequency(c.lawHz);
        EXPECT_NEAR(Cents(MeasureNote(rig, c.note, expected), expected), 0.0, 0.1);
    }
}

// A note held while the bend or the master tune moves takes the new pitch: a held note's
// frequency is remembered only for as long as nothing it comes from moves.
TEST(KelvaneEnginePitch, AHeldNoteFollowsABendAndATuneThatMoveUnderIt)
{
    struct Case
    {
        const char* what;
        const char* name;
        float value;
        double lawHz;
    };
    const Case cases[] = {
        {"full bend up over an octave", "VST3_PitchBend", 1.0f, NoteLaw(81)},
        {"tune to its top", "MasterTuneFactor", 1.0f, 440.0 * 12.0 / 11.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        KelvaneEngineRig rig(48000.0f);
        rig.ApplySawPatch();
        rig.Set("PitchBendRange", KelvaneEngineRig::Discrete(11, 12));
        rig.Block();
        rig.NoteOn(69);
        rig.Render(0.3);
        rig.Set(c.name, c.value);
        rig.Render(0.1); // past the bend's 0.04 s ramp
        const std::vector<float> out = rig.Render(0.6);
        const double expected = Osc1Frequency(c.lawHz);
        EXPECT_NEAR(Cents(PhaseSlopeFrequency(out, rig.SampleRate(), expected), expected), 0.0,
                    0.1);
    }
}

TEST(KelvaneEnginePitch, UntunedEngineStartsBelowPitchByDesign)
{
    // Master tune at its bottom (10/11) and the bend at its bottom (one semitone down).
    KelvaneEngineRig rig(48000.0f, false);
    rig.ApplySawPatch();
    rig.Render(0.1);
    const double law = NoteLaw(68) * 10.0 / 11.0;
    const double expected = Osc1Frequency(law);
    EXPECT_NEAR(Cents(MeasureNote(rig, 69, expected), expected), 0.0, 0.1);
}

TEST(KelvaneEnginePitch, ShortBlocksKeepTheVoicesInTime)
{
    // Blocks shorter than the set-up size: the voices must advance by the block's own length,
    // or the waveform would jump at every short block.
    KelvaneEngineRig rig(48000.0f);
    rig.ApplySawPatch();
    rig.Block();
    rig.NoteOn(69);
    std::vector<float> out;
    for (int b = 0; b < 1200; ++b)
    {
        rig.Block(b % 3 == 0 ? 12u : 0u);
        out.insert(out.end(), rig.LastLeft().begin(), rig.LastLeft().end());
    }
    const double expected = Osc1Frequency(440.0);
    const double measured =
        PhaseSlopeFrequency(std::span<const float>(out).subspan(9600), 48000.0, expected);
    EXPECT_NEAR(Cents(measured, expected), 0.0, 0.1);
    // Nothing jumps where a short block ends.
    EXPECT_LT(Talvesk::Test::MaxJump(std::span<const float>(out).subspan(9600)),
              2.5 * Talvesk::Test::Peak(std::span<const float>(out).subspan(9600)));
}

TEST(KelvaneEnginePitch, UnisonSpreadsTheStackedVoices)
{
    struct Case
    {
        uint32_t voices;
        float detune; // plain semitones
        std::vector<double> offsets;
    };
    const double a = 3.0 / 7.0, b = 5.0 / 7.0, c = 1.0 / 7.0;
    const std::vector<Case> cases = {
        {2, 1.0f, {-a, a}},
        {3, 0.5f, {0.0, -0.5 * a, 0.5 * a}},
        {4, 0.7f, {-0.7 * a, 0.7 * a, -0.7 * b, 0.7 * b}},
        {8, 1.0f, {-a, a, -b, b, -c, c, -1.0, 1.0}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.voices << " voices");
        KelvaneEngineRig rig(48000.0f);
        rig.ApplySawPatch();
        rig.Set("UnisonSwitch", 1.0f);
        rig.Set("Unison", KelvaneEngineRig::Discrete(test.voices - 2, 7));
        rig.Set("Detune", (test.detune - 0.05f) / 0.95f);
        rig.Block();
        rig.NoteOn(60);
        rig.Render(0.05);
        KelvaneProcessor& engine = rig.Engine();
        ASSERT_EQ(engine.GetNumActiveVoices(), test.voices);
        const double law = NoteLaw(60);
        for (uint32_t v = 0; v < test.voices; ++v)
        {
            EXPECT_NEAR(engine.GetUnisonDetune(v), test.offsets[v], 1e-5) << v;
            const double hz = engine.GetOscillators().GetVoice(v).GetParam(0).GetPlainValue();
            EXPECT_NEAR(Cents(hz, law), 100.0 * test.offsets[v], 0.01) << v;
        }
    }
}

TEST(KelvaneEnginePitch, LegatoGlidesOnlyBetweenOverlappingNotes)
{
    KelvaneEngineRig rig(48000.0f);
    rig.ApplySawPatch();
    rig.Set("PlayMode", 0.0f); // mono
    rig.Set("LegatoSwitch", 1.0f);
    rig.Set("Glider_Time", 0.6f);
    rig.Block();
    KelvaneGlider& glider = rig.Engine().GetGlider();

    rig.NoteOn(48);
    rig.Render(0.3);
    EXPECT_FLOAT_EQ(glider.GetVoicePitch(0), 48.0f);
    rig.NoteOff(48);
    rig.Render(0.3);

    // Played with no key held: starts at its own pitch.
    rig.NoteOn(60);
    rig.Block();
    EXPECT_FLOAT_EQ(glider.GetVoicePitch(0), 60.0f);

    // Played while 60 is held: glides up from 60.
    rig.NoteOn(72);
    rig.Block();
    rig.Block();
    const float moving = glider.GetVoicePitch(0);
    EXPECT_GT(moving, 60.0f);
    EXPECT_LT(moving, 72.0f);
    rig.Render(2.0);
    EXPECT_FLOAT_EQ(glider.GetVoicePitch(0), 72.0f);
}
} // namespace
} // namespace Talvesk::Processor::Test
