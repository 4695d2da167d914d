// The plug-in as JUCE's VST3 hosting sees it: scan the bundle, create and initialise an
// instance, list its parameters, render a phrase, save and restore the state, release and
// unload. First against the test synth (a sine per note at velocity x Gain, see
// tools/vst3host/testsynth/TestSynth.h), then against the real bundle. This binary links JUCE's
// hosting library, which carries its own copy of the VST3 SDK, and nothing of ours that holds
// another.
#include "kelvane/tests/factory/InstalledCopy.h"
#include "testsupport/src/dsp/Analysis.h"
#include "tools/kelvane-render/src/RenderJob.h"
#include "tools/processor-harness/src/EngineSession.h"
#include "tools/processor-harness/src/ProcessorLibrary.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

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
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, inBundle);
    EXPECT_EQ(types.size(), 1) << inBundle;
    if (types.isEmpty())
        return nullptr;
    outDescription = *types[0];
    juce::String error;
    auto instance = format.createInstanceFromDescription(outDescription, kRate, kBlock, error);
    EXPECT_TRUE(instance) << error;
    return instance;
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

TEST(JuceHost, TestSynthPlaysListsParametersAndRestoresItsState)
{
    juce::PluginDescription description;
    auto instance = CreateInstance(KV_TEST_SYNTH_BUNDLE, description);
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
    auto instance = CreateInstance(KV_KELVANE_BUNDLE, description);
    ASSERT_TRUE(instance);
    EXPECT_EQ(description.name, "Kelvane V");
    EXPECT_EQ(description.manufacturerName, "Talvesk");
    EXPECT_TRUE(description.isInstrument);
    EXPECT_GT(instance->getParameters().size(), 0);

    // The demo sound (engine ids in its patch file), set by parameter name.
    Talvesk::ProcessorHarness::ProcessorLibrary library(KV_PROCESSOR_LIBRARY);
    auto factory = library.CreateFactory();
    ASSERT_TRUE(factory);
    Talvesk::ProcessorHarness::EngineSession engine(*factory);
    ASSERT_TRUE(engine.Initialize()) << engine.GetLastError();
    const std::vector<uint8_t> bytes = Talvesk::Render::ReadInputFile(KV_DEMO_PATCH, "patch file");
    size_t set = 0;
    for (const auto& p :
         Talvesk::Render::ParsePatch(std::string(bytes.begin(), bytes.end()), "demo"))
        for (const auto& d : engine.GetParameters())
            if (d.id == p.id)
                if (auto* parameter = FindParameter(*instance, d.name))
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
} // namespace
