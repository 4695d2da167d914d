#pragma once
// Shared by the JUCE-hosting tests: an instance of a bundle as a host creates it, and a hosted
// parameter found by its engine name (hosts show display names; the description maps them).
#include "testsupport/src/DescriptionHostIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace Talvesk::Test
{
// The plug-in's case folding loads ICU, whose process-wide caches are freed only by ICU's own
// clean-up. The toolkit's host unloads the plug-in, and ICU with it, after each test: the leak
// checker then sees those caches unreachable. Pinning ICU once it is loaded keeps them reachable,
// as they are in a host that keeps its libraries. The bundle's binary is loaded once here, before
// the host first loads it, so that ICU is pinned before any of its code runs.
inline void KeepIcuLoaded(const juce::String& inBundle)
{
    const juce::Array<juce::File> binaries =
        juce::File(inBundle).getChildFile("Contents").getChildFile("x86_64-linux").findChildFiles(
            juce::File::findFiles, false, "*.so");
    for (const juce::File& binary : binaries)
        if (void* module = dlopen(binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL))
        {
            dl_iterate_phdr(
                [](dl_phdr_info* inInfo, size_t, void*)
                {
                    if (inInfo->dlpi_name != nullptr && std::strstr(inInfo->dlpi_name, "/libicu") != nullptr)
                        dlopen(inInfo->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    return 0;
                },
                nullptr);
            dlclose(module);
        }
}

inline std::unique_ptr<juce::AudioPluginInstance>
CreateHostedInstance(const juce::String& inBundle, double inRate, int inBlock,
                     juce::PluginDescription& outDescription)
{
    KeepIcuLoaded(inBundle);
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

inline juce::AudioProcessorParameter* FindHostedByEngineName(juce::AudioPluginInstance& inInstance,
                                                             const std::string& inName)
{
    static const std::map<std::string, uint32_t> ids = HostIdsByDescriptionName(KV_KELVANE_BUNDLE);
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
