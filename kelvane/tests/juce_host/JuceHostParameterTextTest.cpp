// The texts a host shows for the built bundle's parameters, read through JUCE's VST3 hosting
// (getText and getValueForText reach the plug-in's own conversions). The JUCE message thread of
// this binary comes from JuceHostTest.cpp's environment.
#include "kelvane/tests/juce_host/JuceHostSupport.h"
#include "testsupport/BuildPaths.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace
{
std::unique_ptr<juce::AudioPluginInstance> CreateKelvane()
{
    juce::PluginDescription description;
    return Talvesk::Test::CreateHostedInstance(BuildPaths::kKelvaneBundle, 48000.0, 512,
                                               description);
}

juce::AudioProcessorParameter* ByEngineName(juce::AudioPluginInstance& inInstance,
                                            const std::string& inName)
{
    return Talvesk::Test::FindHostedByEngineName(inInstance, inName);
}
} // namespace

TEST(JuceHostParameterText, TextsAreThePlainValuesOfTheEngineLawsAndReadBack)
{
    auto instance = CreateKelvane();
    ASSERT_TRUE(instance);
    struct Case
    {
        const char* mName;
        const char* mUnit;
        // At normalised 0, 0.5 and 1: numbers with 0 decimals from 100 on, 1 from 10, 2 from 1,
        // else 3; item names for switches and modes.
        const char* mTexts[3];
        bool mDiscrete;
    };
    const Case cases[] = {
        // 6.9 + (6214 - 6.9) (e^(6.8 x) - 1) / (e^6.8 - 1): 207.36 Hz in the middle.
        {"KelvaneVCF_Freq", "Hz", {"6.90", "207", "6214"}, false},
        // 5.186 (e^-x - 1) / (e^-1 - 1): 3.228 in the middle.
        {"KelvaneVCF_Res", "", {"0.000", "3.23", "5.19"}, false},
        // The attack-time table: 0.0013301417, 0.35666355, 35.103107 s.
        {"VCA_KelvaneADSR_Attack", "s", {"0.001", "0.357", "35.1"}, false},
        {"KelvaneVCO_Osc1Level", "", {"0.000", "0.500", "1.00"}, false},
        // Bipolar exponential over 0 .. 1, symmetric about its middle.
        {"FX1_Reverb_Wet", "", {"0.000", "0.500", "1.00"}, false},
        // Semitones -24 .. 36 in 61 steps.
        {"KelvaneVCO_Freq1", "st", {"-24 st", "6 st", "36 st"}, true},
        {"KelvaneVCO_SawOn1", "", {"Off", "On", "On"}, true},
        {"FX1_ModuleType", "", {"Off", "Phaser", "Flanger Bel Lite"}, true},
        {"Arp_Mode", "", {"One Shot", "Loop", "Transport"}, true},
    };
    const float at[3] = {0.f, 0.5f, 1.f};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        juce::AudioProcessorParameter* parameter = ByEngineName(*instance, c.mName);
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->getLabel(), juce::String(c.mUnit));
        for (int i = 0; i < 3; ++i)
        {
            const juce::String text = parameter->getText(at[i], 128);
            EXPECT_EQ(text, juce::String(c.mTexts[i])) << at[i];
            const float back = parameter->getValueForText(text);
            // The text gives the value back: exactly an item's own position for a list, within
            // the text's last digit for a number.
            EXPECT_EQ(parameter->getText(back, 128), text);
            if (c.mDiscrete)
            {
                // n items: the value v shows item min(int(n v), n - 1), at position k / (n - 1).
                const float n = static_cast<float>(parameter->getNumSteps());
                EXPECT_FLOAT_EQ(back * (n - 1.f), std::min(std::floor(n * at[i]), n - 1.f))
                    << at[i];
            }
            else
            {
                EXPECT_NEAR(back, at[i], 2e-3) << at[i];
            }
        }
    }
}
