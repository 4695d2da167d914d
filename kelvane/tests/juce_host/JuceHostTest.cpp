// The plug-in as JUCE's VST3 hosting sees it: scan the bundle, create and initialise an
// instance, list its parameters, render a phrase, save and restore the state, release and
// unload. First against the test synth (a sine per note at velocity x Gain, see
// tools/vst3host/testsynth/TestSynth.h), then against the real bundle. This binary links JUCE's
// hosting library, which carries its own copy of the VST3 SDK, and nothing of ours that holds
// another.
#include "basictools/platform/Platform.h"
#include "kelvane/tests/factory/InstalledCopy.h"
#include "kelvane/tests/juce_host/JuceHostSupport.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/DescriptionHostIds.h"
#include "testsupport/src/dsp/Analysis.h"
#include "tools/kelvane-render/src/RenderJob.h"
#include "tools/processor-harness/src/EngineSession.h"
#include "tools/processor-harness/src/ProcessorLibrary.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace
{
namespace KvTest = ::Talvesk::Test;

// One JUCE message thread for the process: the thread running the tests.
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { mJuce.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
};
::testing::Environment* const kJuceEnvironment =
    ::testing::AddGlobalTestEnvironment(new JuceEnvironment());

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

std::unique_ptr<juce::AudioPluginInstance> CreateInstance(const juce::String& inBundle,
                                                          juce::PluginDescription& outDescription)
{
    return KvTest::CreateHostedInstance(inBundle, kRate, kBlock, outDescription);
}

// Renders inBlocks blocks; a note on at inNoteFrame of the first block when inNote >= 0.
std::vector<float> Render(juce::AudioPluginInstance& ioInstance, int inBlocks, int inNote = -1,
                          int inNoteFrame = 0)
{
    std::vector<float> left;
    juce::AudioBuffer<float> buffer(std::max(2, ioInstance.getTotalNumOutputChannels()), kBlock);
    for (int b = 0; b < inBlocks; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0 && inNote >= 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, inNote, static_cast<juce::uint8>(127)),
                          inNoteFrame);
        buffer.clear();
        ioInstance.processBlock(buffer, midi);
        EXPECT_EQ(std::vector<float>(buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock),
                  std::vector<float>(buffer.getReadPointer(1), buffer.getReadPointer(1) + kBlock));
        left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
    }
    return left;
}

juce::AudioProcessorParameter* FindParameter(juce::AudioPluginInstance& inInstance,
                                             const juce::String& inName)
{
    for (auto* p : inInstance.getParameters())
        if (p->getName(64) == inName)
            return p;
    return nullptr;
}

juce::AudioProcessorParameter* FindByName(juce::AudioPluginInstance& inInstance,
                                          const std::string& inName)
{
    return KvTest::FindHostedByEngineName(inInstance, inName);
}

// A chord (C major, velocity 100) held for inBlocks blocks after inLeadIn silent blocks (the
// rendered part only).
std::vector<float> RenderChord(juce::AudioPluginInstance& ioInstance, int inLeadIn, int inBlocks)
{
    std::vector<float> left;
    juce::AudioBuffer<float> buffer(std::max(2, ioInstance.getTotalNumOutputChannels()), kBlock);
    for (int b = -inLeadIn; b < inBlocks; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            for (int note : {60, 64, 67})
                midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0);
        buffer.clear();
        ioInstance.processBlock(buffer, midi);
        if (b >= 0)
            left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
    }
    return left;
}

TEST(JuceHost, TestSynthPlaysListsParametersAndRestoresItsState)
{
    juce::PluginDescription description;
    auto instance = CreateInstance(BuildPaths::kTestSynthBundle, description);
    ASSERT_TRUE(instance);
    EXPECT_EQ(description.name, "Test Synth");
    EXPECT_TRUE(description.isInstrument);
    EXPECT_EQ(description.pluginFormatName, "VST3");

    auto* gain = FindParameter(*instance, "Gain");
    ASSERT_NE(gain, nullptr);
    EXPECT_NE(FindParameter(*instance, "Tune"), nullptr);
    EXPECT_FLOAT_EQ(gain->getValue(), 0.5f);

    instance->enableAllBuses();
    instance->prepareToPlay(kRate, kBlock);
    const std::vector<float> sound = Render(*instance, 40, 69, 100);
    EXPECT_EQ(KvTest::Peak(std::span(sound).first(100)), 0.0);
    EXPECT_NEAR(KvTest::ZeroCrossingFrequency(std::span(sound).subspan(100), kRate), 440.0, 0.5);
    EXPECT_NEAR(KvTest::Peak(sound), 0.5, 0.005);

    juce::MemoryBlock state;
    instance->getStateInformation(state);
    EXPECT_GT(state.getSize(), 40u);
    gain->setValueNotifyingHost(1.0f);
    EXPECT_NEAR(KvTest::Peak(Render(*instance, 8)), 1.0, 0.005);
    instance->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_FLOAT_EQ(gain->getValue(), 0.5f);
    EXPECT_NEAR(KvTest::Peak(Render(*instance, 8)), 0.5, 0.005);

    instance->releaseResources();
    instance.reset(); // terminates the instance and unloads the module
}

TEST(JuceHost, RealBundleCreatesRendersAndRestoresItsState)
{
    juce::PluginDescription description;
    auto instance = CreateInstance(BuildPaths::kKelvaneBundle, description);
    ASSERT_TRUE(instance);
    EXPECT_EQ(description.name, "Kelvane V");
    EXPECT_EQ(description.manufacturerName, "Talvesk");
    EXPECT_TRUE(description.isInstrument);
    EXPECT_GT(instance->getParameters().size(), 0);

    // The demo sound (engine ids in its patch file), set by parameter name.
    Talvesk::ProcessorHarness::ProcessorLibrary library(BuildPaths::kProcessorLibrary);
    auto factory = library.CreateFactory();
    ASSERT_TRUE(factory);
    Talvesk::ProcessorHarness::EngineSession engine(*factory);
    ASSERT_TRUE(engine.Initialize()) << engine.GetLastError();
    const std::vector<uint8_t> bytes =
        Talvesk::Render::ReadInputFile(BuildPaths::kDemoPatch, "patch file");
    size_t set = 0;
    for (const auto& p :
         Talvesk::Render::ParsePatch(std::string(bytes.begin(), bytes.end()), "demo"))
        for (const auto& d : engine.GetParameters())
            if (d.id == p.id)
                if (auto* parameter = FindByName(*instance, d.name))
                {
                    parameter->setValueNotifyingHost(p.value);
                    ++set;
                }
    EXPECT_EQ(set, 11u);

    instance->enableAllBuses();
    instance->prepareToPlay(kRate, kBlock);
    const std::vector<float> sound = Render(*instance, 100, 60);
    EXPECT_TRUE(KvTest::AllFinite(sound));
    EXPECT_GT(KvTest::ToDb(KvTest::Rms(sound)), -60.0);

    juce::MemoryBlock state;
    instance->getStateInformation(state);
    EXPECT_GT(state.getSize(), 0u);
    instance->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_TRUE(KvTest::AllFinite(Render(*instance, 10)));
    instance->releaseResources();
    instance.reset();
}
// A fresh install played with no state: the init preset sounds for a held chord (well clear of
// full scale), falls silent after its release, and initialize reports the default it applied;
// without the library the plug-in still loads and reports the failure once.
std::vector<float> PlayChord(juce::AudioPluginInstance& ioInstance, int inHeldBlocks,
                             int inReleaseBlocks)
{
    std::vector<float> left;
    juce::AudioBuffer<float> buffer(std::max(2, ioInstance.getTotalNumOutputChannels()), kBlock);
    for (int b = 0; b < inHeldBlocks + inReleaseBlocks; ++b)
    {
        juce::MidiBuffer midi;
        for (int note : {48, 55, 60, 64})
        {
            if (b == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0);
            if (b == inHeldBlocks)
                midi.addEvent(juce::MidiMessage::noteOff(1, note), 0);
        }
        buffer.clear();
        ioInstance.processBlock(buffer, midi);
        left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
    }
    return left;
}

TEST(JuceHost, FreshInstallPlaysTheInitPresetWithNoState)
{
    Talvesk::Kelvane::FactoryTest::InstalledCopy install;
    {
        juce::PluginDescription description;
        auto instance = CreateInstance(install.Bundle().string(), description);
        ASSERT_TRUE(instance);
        instance->enableAllBuses();
        instance->prepareToPlay(kRate, kBlock);
        const int held = static_cast<int>(kRate) / kBlock;
        const std::vector<float> sound = PlayChord(*instance, held, 4 * held);
        const std::span<const float> all(sound);
        const auto chord = all.first(static_cast<size_t>(held * kBlock));
        EXPECT_TRUE(KvTest::AllFinite(sound));
        EXPECT_GT(KvTest::ToDb(KvTest::Rms(chord)), -40.0);
        EXPECT_LT(KvTest::ToDb(KvTest::Peak(chord)), -1.0);
        EXPECT_LT(KvTest::ToDb(KvTest::Peak(all.last(static_cast<size_t>(kRate) / 2))), -80.0);
        instance->releaseResources();
    }
    const auto applied = install.LogLinesWith("[InitDefaultPreset] Bank: Preset:");
    ASSERT_FALSE(applied.empty());
    EXPECT_NE(applied.front().find("Kelvane V/Factory/Stereo/Init"), std::string::npos)
        << applied.front();
    EXPECT_TRUE(install.LogLinesWith("Load default preset failed").empty());
}

TEST(JuceHost, WithoutTheFactoryLibraryTheInstanceStillLoads)
{
    Talvesk::Kelvane::FactoryTest::InstalledCopy install;
    std::filesystem::remove_all(install.DataRoot() / "Presets");
    {
        juce::PluginDescription description;
        auto instance = CreateInstance(install.Bundle().string(), description);
        ASSERT_TRUE(instance);
        instance->enableAllBuses();
        instance->prepareToPlay(kRate, kBlock);
        EXPECT_TRUE(KvTest::AllFinite(PlayChord(*instance, 20, 20)));
        instance->releaseResources();
    }
    EXPECT_EQ(install.LogLinesWith("Load default preset failed - init preset path empty").size(),
              1u);
}

TEST(JuceHost, RealBundleTextsFollowTheEngineLawsAndReadBack)
{
    juce::PluginDescription description;
    auto instance = CreateInstance(BuildPaths::kKelvaneBundle, description);
    ASSERT_TRUE(instance);

    // The cutoff law: 6.9 Hz + (6214 - 6.9) Hz x (e^(6.8 x) - 1) / (e^6.8 - 1).
    const double cutoffHalf = 6.9 + 6207.1 * (std::exp(3.4) - 1.0) / (std::exp(6.8) - 1.0);
    struct Number
    {
        const char* mName;
        const char* mTitle;
        const char* mUnit;
        double mPlain[3]; // at 0, 0.5, 1
    };
    const Number numbers[] = {
        {"KelvaneVCF_Freq", "Cutoff", "Hz", {6.9, cutoffHalf, 6214.0}},
        {"KelvaneVCF_Res", "Resonance", "",
         {0.0, 5.186 * (std::exp(-0.5) - 1.0) / (std::exp(-1.0) - 1.0), 5.186}},
        {"VCA_KelvaneADSR_Attack", "Amp Env Attack", "s", {0.0013301417, 0.35666355, 35.103107}},
        {"KelvaneVCO_Osc1Level", "Osc 1 Level", "", {0.0, 0.5, 1.0}},
        {"FX1_Reverb_Wet", "FX1 Reverb Mix", "", {0.0, 0.5, 1.0}},
    };
    const float positions[3] = {0.0f, 0.5f, 1.0f};
    for (const Number& c : numbers)
    {
        auto* parameter = FindByName(*instance, c.mName);
        ASSERT_NE(parameter, nullptr) << c.mName;
        EXPECT_EQ(parameter->getName(128), c.mTitle);
        EXPECT_EQ(parameter->getLabel(), c.mUnit);
        for (int i = 0; i < 3; ++i)
        {
            const juce::String text = parameter->getText(positions[i], 128);
            const double shown = text.getDoubleValue();
            // Shown with two to three significant decimals below 100, whole numbers above.
            const double tolerance = std::max(0.0006, std::fabs(c.mPlain[i]) * 0.005);
            EXPECT_NEAR(shown, c.mPlain[i], tolerance) << c.mName << " at " << positions[i]
                                                        << ": " << text;
            const float back = parameter->getValueForText(text);
            EXPECT_NEAR(back, positions[i], 0.01f) << c.mName << " from " << text;
        }
    }

    struct Item
    {
        const char* mName;
        const char* mTexts[3];
    };
    const Item items[] = {
        {"KelvaneVCO_Freq1", {"-24 st", "6 st", "36 st"}},
        {"LFO_Waveform", {"Sine", "Saw Up", "Sample & Hold"}},
        {"FX1_ModuleType", {"Off", "Phaser", "Flanger Bel Lite"}},
    };
    for (const Item& c : items)
    {
        auto* parameter = FindByName(*instance, c.mName);
        ASSERT_NE(parameter, nullptr) << c.mName;
        EXPECT_TRUE(parameter->isDiscrete()) << c.mName;
        for (int i = 0; i < 3; ++i)
        {
            const juce::String text = parameter->getText(positions[i], 128);
            EXPECT_EQ(text, c.mTexts[i]) << c.mName;
            EXPECT_EQ(parameter->getText(parameter->getValueForText(text), 128), text)
                << c.mName;
        }
    }

    for (auto* parameter : instance->getParameters())
    {
        EXPECT_GE(parameter->getDefaultValue(), 0.0f) << parameter->getName(128);
        EXPECT_LE(parameter->getDefaultValue(), 1.0f) << parameter->getName(128);
    }
    instance.reset();
}

// Every automatable parameter reset to its default gives the sound a fresh instance starts
// with, and that sound plays.
TEST(JuceHost, RealBundleResetToDefaultsPlaysTheStartSound)
{
    // Both instances' engines from one seed: their free-running oscillators start alike.
    Talvesk::Platform::ScopedEnvironmentVariable seed("TALVESK_ENGINE_SEED", "7");
    juce::PluginDescription description;
    auto fresh = CreateInstance(BuildPaths::kKelvaneBundle, description);
    auto reset = CreateInstance(BuildPaths::kKelvaneBundle, description);
    ASSERT_TRUE(fresh && reset);
    int automatable = 0;
    for (auto* parameter : reset->getParameters())
        if (parameter->isAutomatable())
        {
            parameter->setValueNotifyingHost(parameter->getDefaultValue());
            ++automatable;
        }
    EXPECT_EQ(automatable, 2373 + 4) << "every setting and the four macros";
    for (auto* instance : {fresh.get(), reset.get()})
    {
        instance->enableAllBuses();
        instance->prepareToPlay(kRate, kBlock);
    }
    // After a second, so that the values have reached the engine; two seconds of the chord,
    // so that the instances' free-running oscillator phases average out.
    const std::vector<float> start = RenderChord(*fresh, 94, 188);
    const std::vector<float> defaults = RenderChord(*reset, 94, 188);
    EXPECT_TRUE(KvTest::AllFinite(defaults));
    EXPECT_NEAR(KvTest::ToDb(KvTest::Rms(defaults)), KvTest::ToDb(KvTest::Rms(start)), 0.1);
    // The defaults are the init preset's values once it is in the tree; the engine's own
    // defaults (before it) leave every oscillator at level 0.
    const std::filesystem::path source = std::filesystem::path(BuildPaths::kDemoPatch)
                                             .parent_path()
                                             .parent_path()
                                             .parent_path()
                                             .parent_path();
    if (std::filesystem::exists(source / "kelvane/presets/Stereo/Init.txt"))
    {
        EXPECT_GT(KvTest::ToDb(KvTest::Rms(defaults)), -40.0);
    }
    fresh.reset();
    reset.reset();
}
} // namespace
