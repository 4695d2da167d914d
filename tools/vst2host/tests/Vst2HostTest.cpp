// Our VST2 host over the modules' VST2 entry: the test synth (a sine per note at velocity x
// Gain, see tools/vst3host/testsynth/TestSynth.h) renders through the VST2 entry exactly what
// it renders through the VST3 entry; the real bundle loads by VSTPluginMain and plays.
#include "tools/vst2host/Vst2Plugin.h"
#include "tools/vst2host/Vst2Render.h"
#include "tools/vst3host/PluginRender.h"

#include "basictools/platform/Platform.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/DescriptionHostIds.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/src/dsp/Analysis.h"
#include "tools/processor-harness/src/EngineSession.h"
#include "tools/processor-harness/src/ProcessorLibrary.h"

#include <gtest/gtest.h>

#include <map>

#include <cmath>

namespace Talvesk::Vst2Host
{
namespace
{
namespace KvTest = ::Talvesk::Test;

// Each case is parsed into one job that both entries render, so any difference in the samples
// comes from the path through the host and the entry, not from the settings.
TEST(Vst2Host, TestSynthRendersThroughBothEntriesAlike)
{
    KvTest::TempDir dir("kv-vst2host");
    const auto patch = dir.WriteFile("tune.txt", "1=0.75\n"); // +6 semitones
    struct Case
    {
        std::vector<std::string> mArgs;
        double mFrequency;
    };
    // The first case uses blocks of 333 frames, so its block edges fall on no power-of-two grid.
    // The second raises 440 Hz by half an octave through the patch: 440 x 2^0.5 is about 622.25
    // Hz.
    const Case cases[] = {
        {{"--notes", "69:0.05:0.5:127,76:0.3:0.4:90", "--seconds", "1", "--block", "333"}, 440.0},
        {{"--notes", "69:0:0.5:100", "--seconds", "0.6", "--patch", patch.string(), "--rate",
          "96000"},
         440.0 * std::exp2(0.5)},
    };
    for (const Case& c : cases)
    {
        const Render::RenderJob job = Render::ParseCommandLine(c.mArgs);
        const Vst2RenderResult vst2 = RenderThroughVst2(BuildPaths::kTestSynthBundle, job);
        const Vst3Host::PluginRenderResult vst3 =
            Vst3Host::RenderThroughPlugin(BuildPaths::kTestSynthBundle, job);
        // The sizes are asserted first, so that a length mismatch is reported as such and not as
        // two unequal vectors.
        ASSERT_EQ(vst2.mAudio.left.size(), vst3.mAudio.left.size());
        EXPECT_EQ(vst2.mAudio.left, vst3.mAudio.left);
        EXPECT_EQ(vst2.mAudio.right, vst3.mAudio.right);
        // Two silent renders would also be equal; the peak rules that out.
        EXPECT_GT(vst2.mAudio.peak, 0.25);
        // first(20000) needs a render of at least that many frames. The second case asks for 0.6
        // seconds at 96,000, which is 57,600.
        EXPECT_NEAR(
            KvTest::ZeroCrossingFrequency(std::span(vst2.mAudio.left).first(20000), job.rate),
            c.mFrequency, 0.5);
        EXPECT_EQ(vst2.mEffectName, "Test Synth");
        EXPECT_EQ(vst2.mParameters, 3);
        EXPECT_EQ(vst2.mPrograms, 4);
        EXPECT_TRUE(vst2.mChunkRestored);
    }
}

TEST(Vst2Host, FailuresNameTheirCause)
{
    KvTest::TempDir dir("kv-vst2host-fail");
    // This file exists but is no module, so it gets past the "not found" failure and must fail at
    // loading, the second cause in the table below.
    const auto notAModule = dir.WriteFile("bad.so", "not an ELF");
    // The test synth has three parameters, indices 0 to 2, so 3 is the first index out of range.
    const auto beyond = dir.WriteFile("beyond.txt", "3=0.5\n");
    struct Case
    {
        std::string mPath;
        const char* mExpected;
    };
    const Case loads[] = {
        {(dir.Path() / "missing.so").string(), "not found"},
        {notAModule.string(), "cannot load"},
    };
    for (const Case& c : loads)
    {
        std::string error;
        EXPECT_EQ(CVst2Plugin::Load(c.mPath, error), nullptr);
        EXPECT_NE(error.find(c.mExpected), std::string::npos) << error;
    }
    // A try block is used instead of EXPECT_THROW because the message itself is checked: it must
    // name the patch file, its line, the index and the effect's count. Reaching ADD_FAILURE means
    // nothing was thrown.
    try
    {
        RenderThroughVst2(BuildPaths::kTestSynthBundle,
                          Render::ParseCommandLine({"--patch", beyond.string()}));
        ADD_FAILURE() << "a parameter past the last was accepted";
    }
    catch (const Render::RenderError& e)
    {
        EXPECT_NE(std::string(e.what()).find("beyond.txt:1: no parameter 3 (the effect has 3)"),
                  std::string::npos)
            << e.what();
    }
}

TEST(Vst2Host, RealBundleLoadsByItsVst2EntryAndPlays)
{
    // The folder and the variable are set up before the bundle loads, so the plug-in sees them
    // from its start. Being declared first, they also outlive the plug-in when the test ends.
    KvTest::TempDir data("kv-vst2host-data");
    Platform::ScopedEnvironmentVariable programData("TALVESK_PROGRAMDATA", data.Path().string());
    std::string error;
    auto plugin = CVst2Plugin::Load(BuildPaths::kKelvaneBundle, error);
    ASSERT_TRUE(plugin) << error;
    Vst2::AEffect& effect = plugin->Effect();
    EXPECT_EQ(effect.uniqueID, Vst2::FourCharCode('K', 'L', 'V', 'N'));
    EXPECT_EQ(plugin->Text(Vst2::effGetEffectName), "Kelvane V");
    EXPECT_EQ(plugin->Text(Vst2::effGetVendorString), "Talvesk");
    EXPECT_NE(effect.flags & Vst2::effFlagsIsSynth, 0);
    EXPECT_NE(effect.flags & Vst2::effFlagsHasEditor, 0);
    EXPECT_EQ(effect.numOutputs, 2);
    EXPECT_GT(effect.numParams, 0);
    EXPECT_EQ(effect.numPrograms, 128);

    plugin->Resume(48000.0, 512, true);
    // The demo sound (engine ids in its patch file), set by parameter name.
    ProcessorHarness::ProcessorLibrary library(BuildPaths::kProcessorLibrary);
    auto factory = library.CreateFactory();
    ASSERT_TRUE(factory);
    ProcessorHarness::EngineSession engine(*factory);
    ASSERT_TRUE(engine.Initialize()) << engine.GetLastError();
    const std::vector<uint8_t> bytes = Render::ReadInputFile(BuildPaths::kDemoPatch, "patch file");
    // Counts the patch values that reached the effect, as the loops below skip an unmatched one
    // without a word.
    size_t set = 0;
    // Hosts show display names: the engine's names are found through the description.
    const std::map<std::string, uint32_t> hostIds =
        Talvesk::Test::HostIdsByDescriptionName(BuildPaths::kKelvaneBundle);
    // The id comparison sits in the innermost loop's condition, so that loop ends at once for
    // every engine parameter but the patch line's own. For that one, i runs up to the index equal
    // to the host id found by name; a host id past numParams is never met and leaves the count
    // short.
    for (const auto& p : Render::ParsePatch(std::string(bytes.begin(), bytes.end()), "demo"))
        for (const auto& d : engine.GetParameters())
            for (std::int32_t i = 0; d.id == p.id && i < effect.numParams; ++i)
                if (hostIds.contains(d.name) &&
                    static_cast<std::int32_t>(hostIds.at(d.name)) == i)
                {
                    effect.setParameter(&effect, i, p.value);
                    // Reading the value back shows that the effect took it at this index, before
                    // any block is processed.
                    EXPECT_FLOAT_EQ(effect.getParameter(&effect, i), p.value);
                    ++set;
                }
    EXPECT_EQ(set, 11u);

    // A VST2 host automates what a VST3 host does: every setting, not the engine's read-only
    // output for displays, nor the controller inputs and helpers.
    std::int32_t automatable = 0;
    // Only an answer of exactly 1 counts as automatable, so the sum is the number of parameters a
    // host may automate, here 2,377.
    for (std::int32_t i = 0; i < effect.numParams; ++i)
        automatable += plugin->Dispatch(Vst2::effCanBeAutomated, i) == 1 ? 1 : 0;
    EXPECT_EQ(automatable, 2373 + 4) << "every setting and the four macros";
    // The total alone could hide two errors that cancel out, so one setting that must be
    // automatable and one display output that must not are checked by name.
    EXPECT_EQ(plugin->Dispatch(Vst2::effCanBeAutomated,
                               static_cast<std::int32_t>(hostIds.at("KelvaneVCF_Freq"))),
              1);
    EXPECT_EQ(plugin->Dispatch(Vst2::effCanBeAutomated,
                               static_cast<std::int32_t>(hostIds.at("KelvaneVCO___PitchOsc1Disp"))),
              0);
    // The effect shows "Cutoff" where the engine says KelvaneVCF_Freq, which is why the lookups go
    // through the description's names.
    EXPECT_EQ(plugin->Text(Vst2::effGetParamName,
                           static_cast<std::int32_t>(hostIds.at("KelvaneVCF_Freq"))),
              "Cutoff");
    // One note on at the start of the first block, sent before Process. No note off follows, so
    // the key stays held through all 200 blocks.
    plugin->SendMidi({{0x90, 60, 100, 0}}, {0});
    // 200 blocks of 512 make 102,400 frames, a little over two seconds at 48 kHz. The right buffer
    // takes its size from the left one, which is declared first.
    std::vector<float> left(512 * 200), right(left.size());
    for (size_t b = 0; b < 200; ++b)
        plugin->Process(512, left.data() + b * 512, right.data() + b * 512);
    EXPECT_TRUE(KvTest::AllFinite(left));
    EXPECT_GT(KvTest::ToDb(KvTest::Rms(left)), -60.0);
    plugin->Suspend();

    // Index 0 asks for the bank and 1 for the single program, and SetChunk below uses the same
    // numbers.
    const std::string bank = plugin->GetChunk(0);
    const std::string program = plugin->GetChunk(1);
    EXPECT_EQ(bank.substr(0, 4), "VstW");
    // rfind with position 0 can only match at the very start, so this tests the prefix without
    // searching the rest of the chunk.
    EXPECT_EQ(program.rfind("22 serialization::archive 10", 0), 0u) << program.substr(0, 40);
    EXPECT_TRUE(plugin->SetChunk(0, bank));
    EXPECT_TRUE(plugin->SetChunk(1, program));
    // A bank cut in half must be refused. This runs last, after both whole chunks have been
    // accepted.
    EXPECT_FALSE(plugin->SetChunk(0, bank.substr(0, bank.size() / 2)));
}
} // namespace
} // namespace Talvesk::Vst2Host
