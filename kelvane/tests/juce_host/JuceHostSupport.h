#pragma once
// Shared by the JUCE-hosting tests: an instance of a bundle as a host creates it, and a hosted
// parameter found by its engine name (hosts show display names; the description maps them).
#include "testsupport/BuildPaths.h"
#include "testsupport/src/DescriptionHostIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>

namespace Talvesk::Test
{
inline std::unique_ptr<juce::AudioPluginInstance>
CreateHostedInstance(const juce::String& inBundle, double inRate, int inBlock,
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
    auto instance = format.createInstanceFromDescription(outDescription, inRate, inBlock, error);
    EXPECT_TRUE(instance) << error;
    return instance;
}

// What the host hears from a parameter: edits and gestures, from any thread.
struct HostSide : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged(int, float inValue) override
    {
        mLast.store(inValue);
        ++mEdits;
    }
    void parameterGestureChanged(int, bool inStarting) override
    {
        ++(inStarting ? mGestureStarts : mGestureEnds);
    }
    void Reset()
    {
        mEdits = 0;
        mGestureStarts = 0;
        mGestureEnds = 0;
    }
    std::atomic<int> mEdits{0};
    std::atomic<int> mGestureStarts{0};
    std::atomic<int> mGestureEnds{0};
    std::atomic<float> mLast{-1.0f};
};

inline juce::AudioProcessorParameter* FindHostedByEngineName(juce::AudioPluginInstance& inInstance,
                                                             const std::string& inName)
{
    static const std::map<std::string, uint32_t> ids =
        HostIdsByDescriptionName(BuildPaths::kKelvaneBundle);
    const auto id = ids.find(inName);
    if (id == ids.end())
        return nullptr;
    for (auto* p : inInstance.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(p))
            if (hosted->getParameterID() == juce::String(id->second))
                return p;
    return nullptr;
}
} // namespace Talvesk::Test
