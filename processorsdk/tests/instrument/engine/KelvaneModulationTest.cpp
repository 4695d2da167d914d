// The instrument engine's modulation paths: the performance sources feeding the matrix (mod
// wheel, velocity, keyboard, aftertouch) through their response curves, the matrix destinations
// reaching the voice modules, and the switches that make the function generators and matrix
// LFOs polyphonic or shared.
#include "processorsdk/tests/instrument/engine/KelvaneEngineRig.h"
#include "processorsdk/tests/instrument/engine/KelvanePitchMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Talvesk::Processor::Test
{
namespace
{
// The response curve named inCurve becomes the straight line from (0, 0) to (1, 1).
void MakeIdentityCurve(KelvaneEngineRig& ioRig, const std::string& inCurve)
{
    ioRig.Set(inCurve + "_LastActivePointIndex", 1.0f / 3.0f);
    ioRig.Set(inCurve + "_PointX2", 1.0f);
    ioRig.Set(inCurve + "_PointY2", 1.0f);
    ioRig.Set(inCurve + "_Tension1", 0.5f); // a straight segment
}

float VoiceSource(KelvaneProcessor& inEngine, uint32_t inVoice, uint32_t inSource)
{
    return inEngine.GetMatrix().GetVoiceSourceBuffer(inVoice, inSource).data[0];
}
float GlobalSource(KelvaneProcessor& inEngine, uint32_t inSource)
{
    return inEngine.GetMatrix().GetGlobalSourceBuffer(inSource).data[0];
}

TEST(KelvaneEngineModulation, ModWheelThroughTheMatrixRaisesThePitch)
{
    KelvaneEngineRig rig(48000.0f);
    rig.ApplySawPatch();
    MakeIdentityCurve(rig, "ModWheelCurve");
    rig.Set("Keyboard_Enable", 1.0f);
    rig.Set("Modulations_Dst9_Src5_Amount", 0.6f); // +0.2: one octave on both oscillators
    rig.Set("VST3_CtrlModWheel", 1.0f);
    rig.Block();
    rig.NoteOn(57);
    rig.Render(0.1);
    KelvaneProcessor& engine = rig.Engine();
    EXPECT_FLOAT_EQ(GlobalSource(engine, 4), 1.0f);
    EXPECT_TRUE(engine.GetMatrix().IsDestinationModulated(8));
    EXPECT_NEAR(engine.GetMatrix().GetVoiceDestinationBuffer(0, 8).data[0], 0.2f, 1e-6f);
    // Oscillator 1 of the voice plays an octave above the note.
    const double expected = Osc1Frequency(440.0);
    std::vector<float> out = rig.Render(0.6);
    EXPECT_NEAR(Cents(PhaseSlopeFrequency(out, 48000.0, expected), expected), 0.0, 0.1);

    // Wheel back to 0: the voice returns to its note.
    rig.Set("VST3_CtrlModWheel", 0.0f);
    rig.Render(0.05);
    out = rig.Render(0.6);
    EXPECT_NEAR(Cents(PhaseSlopeFrequency(out, 48000.0, 0.5 * expected), Osc1Frequency(220.0)),
                0.0, 0.1);
}

TEST(KelvaneEngineModulation, KeyboardEnableSwitchesThePerformanceSources)
{
    KelvaneEngineRig rig(48000.0f);
    rig.Block();
    KelvaneProcessor& engine = rig.Engine();
    auto activated = [&](uint32_t d, uint32_t s) { return engine.GetMatrix().IsActivated(7 * d + s); };
    for (const bool on : {false, true, false})
    {
        SCOPED_TRACE(on);
        rig.Set("Keyboard_Enable", on ? 1.0f : 0.0f);
        rig.Block();
        EXPECT_EQ(engine.IsKeyboardOn(), on);
        for (uint32_t d = 0; d < 40; ++d)
        {
            for (uint32_t s = 0; s < 7; ++s)
                EXPECT_EQ(activated(d, s), (s >= 2 && s <= 5) ? on : true) << d << " " << s;
        }
    }
}

TEST(KelvaneEngineModulation, VelocityAndKeyPositionReachTheMatrixOnlyWithTheKeyboardOn)
{
    for (const bool on : {true, false})
    {
        SCOPED_TRACE(on);
        KelvaneEngineRig rig(48000.0f);
        rig.ApplySawPatch();
        MakeIdentityCurve(rig, "VelocityCurve");
        MakeIdentityCurve(rig, "KbdCurve");
        rig.Set("KbdCurve_Bipolar", 0.0f);
        rig.Set("Keyboard_Enable", on ? 1.0f : 0.0f);
        rig.Block();
        rig.NoteOn(90, 127);
        rig.NoteOn(30, 127);
        rig.Block();
        KelvaneProcessor& engine = rig.Engine();
        // Velocity 127 reads 1; key 90 sits at (90 - 60) / 60 on the -1..1 scale, key 30 below.
        EXPECT_FLOAT_EQ(VoiceSource(engine, 0, 2), on ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(VoiceSource(engine, 0, 5), on ? 0.75f : 0.0f);
        EXPECT_FLOAT_EQ(VoiceSource(engine, 1, 5), on ? 0.25f : 0.0f);
        // The filter's keyboard input: (pitch - 36) / 36.
        EXPECT_FLOAT_EQ(engine.GetKeyboardPosition(0), 1.5f);
        EXPECT_FLOAT_EQ(engine.GetKeyboardPosition(1), -1.0f / 6.0f);
    }
}

TEST(KelvaneEngineModulation, TheLfoWheelFollowsTheCurveOnlyWhenLinked)
{
    struct Case
    {
        bool keyboard;
        bool linked;
        float expected; // the curve halves the wheel
    };
    const Case cases[] = {{true, true, 0.2f}, {true, false, 0.4f}, {false, true, 0.4f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.keyboard << c.linked);
        KelvaneEngineRig rig(48000.0f);
        MakeIdentityCurve(rig, "ModWheelCurve");
        rig.Set("ModWheelCurve_PointY2", 0.5f);
        rig.Set("Keyboard_Enable", c.keyboard ? 1.0f : 0.0f);
        rig.Set("ModWheelLinked", c.linked ? 1.0f : 0.0f);
        rig.Set("VST3_CtrlModWheel", 0.4f);
        rig.Block();
        rig.Block();
        EXPECT_NEAR(rig.Engine().GetLfo().GetParam(KelvaneLfoParam::kModWheel).GetPlainValue(),
                    c.expected, 1e-5f);
    }
}

// A response curve changed while the engine runs maps by its new points from the next block on
// (its own block rebuilds them after every change, not only at the start): the LFO's wheel
// through the mod-wheel curve, a note's velocity through the velocity curve.
TEST(KelvaneEngineModulation, ACurveChangedLaterMapsByItsNewPoints)
{
    KelvaneEngineRig rig(48000.0f);
    rig.ApplySawPatch();
    MakeIdentityCurve(rig, "ModWheelCurve");
    MakeIdentityCurve(rig, "VelocityCurve");
    rig.Set("Keyboard_Enable", 1.0f);
    rig.Set("ModWheelLinked", 1.0f);
    rig.Set("VST3_CtrlModWheel", 0.4f);
    rig.Render(0.05);
    KelvaneProcessor& engine = rig.Engine();
    EXPECT_NEAR(engine.GetLfo().GetParam(KelvaneLfoParam::kModWheel).GetPlainValue(), 0.4f, 1e-5f);
    struct Step
    {
        float endLevel; // the curve's last point, at x = 1
        float wheel;    // the LFO's wheel for a wheel at 0.4
    };
    const Step steps[] = {{0.5f, 0.2f}, {0.25f, 0.1f}, {1.0f, 0.4f}, {0.75f, 0.3f}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.endLevel);
        rig.Set("ModWheelCurve_PointY2", step.endLevel);
        rig.Block();
        rig.Block(); // the wheel reads the curve its block before rebuilt
        EXPECT_NEAR(engine.GetLfo().GetParam(KelvaneLfoParam::kModWheel).GetPlainValue(),
                    step.wheel, 1e-5f);
    }
    rig.Set("VelocityCurve_PointY2", 0.5f);
    rig.Block();
    rig.NoteOn(60, 127);
    rig.Block();
    EXPECT_FLOAT_EQ(VoiceSource(engine, 0, 2), 0.5f);
}

TEST(KelvaneEngineModulation, PolyPressureRampsTheVoiceAndTheSharedValue)
{
    KelvaneEngineRig rig(48000.0f);
    rig.ApplySawPatch();
    MakeIdentityCurve(rig, "AfterTouchCurve");
    rig.Block();
    rig.NoteOn(60);
    rig.NoteOn(64);
    rig.Block();
    rig.PolyPressure(64, 127);
    rig.Render(0.1); // past the 0.04 s ramp
    KelvaneProcessor& engine = rig.Engine();
    EXPECT_FALSE(engine.GetMatrix().IsSourceGlobal(3));
    EXPECT_NEAR(VoiceSource(engine, 1, 3), 1.0f, 1e-6f);
    EXPECT_NEAR(VoiceSource(engine, 0, 3), 0.0f, 1e-6f);
    // The strongest pressure in use speaks for all.
    EXPECT_NEAR(GlobalSource(engine, 3), 1.0f, 1e-6f);

    // Channel aftertouch makes the source one value for all voices again.
    rig.Set("VST3_AfterTouch", 0.5f);
    rig.Render(0.1);
    EXPECT_TRUE(engine.GetMatrix().IsSourceGlobal(3));
    EXPECT_NEAR(GlobalSource(engine, 3), 0.5f, 1e-6f);
}

TEST(KelvaneEngineModulation, FunctionAndLfoModesChooseSharedOrPerVoiceGenerators)
{
    struct Case
    {
        const char* mode;
        const char* isPoly;
        float modeValue;
        float polyValue;
        bool poly;
    };
    const Case cases[] = {
        {"FunctionMode", "FunctionIsPoly", 0.0f, 1.0f, true},
        {"FunctionMode", "FunctionIsPoly", 1.0f, 1.0f, false}, // mode 2: always shared
        {"FunctionMode", "FunctionIsPoly", 0.5f, 0.0f, false},
        {"LFOMode", "LFOIsPoly", 0.5f, 1.0f, true},
        {"LFOMode", "LFOIsPoly", 1.0f, 1.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.modeValue << " " << c.polyValue);
        KelvaneEngineRig rig(48000.0f);
        rig.Set(c.mode, c.modeValue);
        rig.Set(c.isPoly, c.polyValue);
        rig.Block();
        KelvaneProcessor& engine = rig.Engine();
        const bool function = std::string(c.mode) == "FunctionMode";
        const uint32_t source = function ? 1 : 0;
        const uint64_t destinations = function ? (uint64_t{3} << 32) : (uint64_t{7} << 29);
        EXPECT_EQ(function ? engine.IsFunctionPoly() : engine.IsLfoPoly(), c.poly);
        EXPECT_EQ(function ? engine.GetFunctions().polyphonic : engine.GetMatrixLfos().polyphonic,
                  c.poly);
        EXPECT_EQ(engine.GetMatrix().IsSourceGlobal(source), !c.poly);
        EXPECT_EQ((engine.GetMatrix().GetGlobalDestinations() & destinations) == destinations,
                  !c.poly);
        EXPECT_EQ((engine.GetMatrix().GetGlobalDestinations() & destinations) == 0, c.poly);
    }
}

TEST(KelvaneEngineModulation, LfoWaveformMapsOntoTheMatrixLfos)
{
    const float waveforms[] = {1, 0, 2, 4, 5, 5, 3};
    for (uint32_t w = 0; w < 7; ++w)
    {
        SCOPED_TRACE(w);
        KelvaneEngineRig rig(48000.0f);
        rig.Set("LFOWaveform", KelvaneEngineRig::Discrete(w, 7));
        rig.Block();
        dsp::LFO& lfo = rig.Engine().GetMatrixLfos().GetVoice(7);
        EXPECT_EQ(lfo.GetParam(dsp::LFO::eParamWaveform).GetPlainValue(), waveforms[w]);
        EXPECT_EQ(lfo.GetParam(dsp::LFO::eParamSmooth).GetPlainValue(), w == 5 ? 1.0f : 0.0f);
    }
}

TEST(KelvaneEngineModulation, GeneratorsRunAndStopWithModulationsEnable)
{
    KelvaneEngineRig rig(48000.0f);
    rig.ApplySawPatch();
    rig.Set("Modulations_Enable", 1.0f);
    rig.Set("LFOIsPoly", 1.0f);
    rig.Set("LFOMode", 0.5f);
    rig.Set("LFO_RateUnSynced", 0.6f);
    rig.Set("LFO_Amp", 1.0f);
    rig.Block();
    rig.NoteOn(60);
    rig.NoteOn(67);
    float largest = 0.0f;
    for (int b = 0; b < 400; ++b)
    {
        rig.Block();
        largest = std::max(largest, std::fabs(VoiceSource(rig.Engine(), 1, 0)));
    }
    EXPECT_GT(largest, 0.1f); // the matrix LFO of voice 1 moves its source

    // The live phase of the LFO shown is that of the voice last started (voice 1).
    KelvaneProcessor& engine = rig.Engine();
    EXPECT_EQ(engine.GetMatrix().GetReferenceVoice(), 1);
    EXPECT_EQ(engine.GetParamNormalized(1236),
              engine.GetMatrixLfos().GetVoice(1).GetParamNormalized(
                  dsp::LFO::eParamCurrentPhaseFeedback));

    rig.Set("Modulations_Enable", 0.0f);
    rig.Block();
    EXPECT_EQ(VoiceSource(engine, 0, 0), 0.0f);
    EXPECT_EQ(VoiceSource(engine, 1, 0), 0.0f);
    EXPECT_EQ(VoiceSource(engine, 1, 1), 0.0f);
    rig.Render(0.2);
    EXPECT_EQ(VoiceSource(engine, 1, 0), 0.0f); // and stay there
}
} // namespace
} // namespace Talvesk::Processor::Test
