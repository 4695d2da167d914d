// The instrument as the plug-in meets it: the processor library loaded by path, its factory,
// the 2940 parameter descriptions, and sound rendered through the library's boundary.
#include "testsupport/BuildPaths.h"
#include "testsupport/src/dsp/Analysis.h"
#include "tools/processor-harness/src/EngineSession.h"
#include "tools/processor-harness/src/ProcessorLibrary.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Talvesk::Processor::Test
{
namespace
{
using namespace Talvesk::ProcessorHarness;

// Loads the processor library from its build path for each test and works on it through an engine
// session made from the library's factory. One test checks the parameter table by count, name and
// id, and the other plays a single note and judges the rendered samples. Both create the session
// as a local in the test body, so it is gone before the fixture lets go of the factory and then
// the library. A session is initialized before its parameters are read, and it is given a sample
// rate before it renders.
class KelvaneEngineLibrary : public testing::Test
{
protected:
    void SetUp() override
    {
        library = std::make_unique<ProcessorLibrary>(BuildPaths::kProcessorLibrary);
        factory = library->CreateFactory();
        // A fatal failure here makes GoogleTest skip the test body, so the tests can dereference
        // the factory without checking it again.
        ASSERT_TRUE(factory);
    }
    void TearDown() override
    {
        // The factory comes from the library, so it is released while the library is still loaded.
        // The member order gives the same sequence on destruction, as the later member is
        // destroyed first.
        factory.reset();
        library.reset();
    }

    std::unique_ptr<ProcessorLibrary> library;
    FactoryPtr factory;
};

TEST_F(KelvaneEngineLibrary, DescribesTheWholeInstrument)
{
    EngineSession session(*factory);
    ASSERT_TRUE(session.Initialize()) << session.GetLastError();
    // Fatal because the table below indexes this list directly, up to 2939.
    ASSERT_EQ(session.GetParameters().size(), 2940u);
    std::set<std::string> names;
    for (const ParameterDescription& p : session.GetParameters())
    {
        EXPECT_FALSE(p.name.empty()) << p.id;
        names.insert(p.name);
    }
    // A set drops duplicates, so 2940 entries mean that no two parameters share a name.
    EXPECT_EQ(names.size(), 2940u);

    struct Case
    {
        uint32_t id;
        const char* name;
    };
    // Both ends of every module's range, the frame's globals and the engine's own records.
    const Case cases[] = {
        {0, "KelvaneVCO_BaseFreq"},
        {27, "KelvaneVCO___PitchOsc1Disp"},
        {54, "KelvaneVCO_DispersionSeed12"},
        {55, "KelvaneVCF_Freq"},
        {73, "KelvaneVCF_DispersionSeed5"},
        {74, "VCF_KelvaneADSR_Attack"},
        {89, "VCF_DispersionSeed3"},
        {90, "VCA_KelvaneADSR_Attack"},
        {105, "VCA_DispersionSeed3"},
        {106, "KelvaneLfo_Mode"},
        {125, "KelvaneLfo_ModWheel"},
        {127, "Glider_On"},
        {131, "Glider_Continuous_Tuning"},
        {133, "ChordGenerator_ChordOn"},
        {159, "ChordGenerator_ChordKey25"},
        {175, "Arp_Spread"},
        {176, "Arp_Hold"},
        {197, "Arp_Pattern"},
        {198, "Modulations_Dst1_Src1_Amount"},
        {757, "Modulations_Dst40_Src7_Activated"},
        {758, "VelocityCurve_LastActivePointIndex"},
        {784, "AfterTouchCurve_LastActivePointIndex"},
        {810, "ModWheelCurve_LastActivePointIndex"},
        {836, "KbdCurve_LastActivePointIndex"},
        {862, "MultiPointEnvelope_Mode"},
        {880, "MultiPointEnvelope_FeedbackNextPoint"},
        {1212, "MultiPointEnvelope_EnvMode"},
        {1213, "LFO_Mode"},
        {1236, "LFO_CurrentPhaseFeedback"},
        {1237, "LFO_CurrentValueLFeedback"},
        {2808, "FX_Routing"},
        {2809, "FX_Enable"},
        {2810, "__FX_InGainCompensated"},
        {2811, "VST3_PitchBend"},
        {2813, "VST3_CtrlSustainOnOff"},
        {2824, "MTS_HasMaster"},
        {2875, "MPE_Brightness_15"},
        {2876, "PlayMode"},
        {2879, "MasterTuneFactor"},
        {2893, "LFOWaveform"},
        {2894, "Dispersion_Pitch1"},
        {2916, "Dispersion_NoiseLevel"},
        {2917, "EnvTimeDispAmt"},
        {2918, "ModDispAmt"},
        {2919, "DispersionLed1"},
        {2934, "DispersionLed16"},
        {2935, "VoiceAllocMode"},
        {2936, "Modulations_Enable"},
        {2937, "Keyboard_Enable"},
        {2938, "ToolTipUpdate"},
        {2939, "ToolTipText"},
    };
    for (const Case& c : cases)
    {
        // The id is used as the list index, so this pins the order of the descriptions; the next
        // check goes back from name to id. An inserted parameter would shift all later ids and
        // fail here.
        EXPECT_EQ(session.GetParameters()[c.id].name, c.name) << c.id;
        EXPECT_EQ(session.FindParameter(c.name), c.id) << c.name;
    }
    // The decimator's delay, whatever the rate.
    EXPECT_EQ(session.GetEngine().GetEngineLatency(), 4u);
}

TEST_F(KelvaneEngineLibrary, RendersTheTunedSawThroughTheBoundary)
{
    EngineSession session(*factory);
    ASSERT_TRUE(session.Initialize()) << session.GetLastError();
    ASSERT_TRUE(session.SetUp(48000.0f));
    // The session adds one block of its own to the engine's 4 samples.
    EXPECT_EQ(session.GetTotalLatency(), session.GetBlockSize() + 4u);
    const std::vector<std::pair<std::string, float>> patch = {
        {"MasterTuneFactor", 0.5f},   {"VST3_PitchBend", 0.5f},
        {"KelvaneVCO_SawOn1", 1.0f},  {"KelvaneVCO_Osc1Level", 1.0f},
        {"KelvaneVCO_Freq1", 0.4f},   {"KelvaneVCF_Freq", 1.0f},
        {"VCA_KelvaneADSR_Sustain", 1.0f}, {"VCA_KelvaneADSR_Release", 0.2f},
    };
    std::vector<TimedParam> params;
    for (const auto& [name, value] : patch)
    {
        const auto id = session.FindParameter(name);
        // Stops at an unknown name, before the empty optional would be dereferenced below.
        ASSERT_TRUE(id.has_value()) << name;
        params.push_back({0, *id, value});
    }
    // At 48 kHz the note-on for key 69 falls at 10 ms (480 / 48000) and its note-off at 0.5 s.
    const std::vector<TimedMidi> midi = {{480, MakeMidi(0x90, 69, 100)},
                                         {24000, MakeMidi(0x80, 69, 0)}};
    std::vector<float> left, right;
    ASSERT_TRUE(session.Render(48000, params, midi, left, right));
    ASSERT_TRUE(Talvesk::Test::AllFinite(left) && Talvesk::Test::AllFinite(right));
    const double peakDb = Talvesk::Test::ToDb(Talvesk::Test::Peak(left));
    // A wide window: it shows that the note sounds and stays under full scale, without fixing an
    // exact level.
    EXPECT_GT(peakDb, -40.0);
    EXPECT_LT(peakDb, 0.0);
    // Both channels carry the voice mix; the last half second after the release is silent.
    EXPECT_EQ(left, right);
    // Samples 36000 to 47999, the final 0.25 s of the one-second render, begin 12000 samples after
    // the note-off. The peak must be exactly zero, so even a very faint remainder of the release
    // fails.
    const std::span<const float> tail(left.data() + 36000, 12000);
    EXPECT_EQ(Talvesk::Test::Peak(tail), 0.0);
}
} // namespace
} // namespace Talvesk::Processor::Test
