// What a VST2 host learns of the built bundle's parameters beyond names and texts: which are
// switches, which are stepped and over how many steps.
#include "basictools/platform/Platform.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/DescriptionHostIds.h"
#include "testsupport/src/TempDir.h"
#include "tools/vst2host/Vst2Plugin.h"
#include "wrapperlib/src/VST3/sdkgap/vst2/AEffect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

using namespace Talvesk;

// Each case goes from a description name to the host's parameter index, asks the built bundle for
// that parameter's properties through the VST2 dispatcher and compares the record field by field.
// Two calls that must be refused follow: an index past the end and a null record.
TEST(Vst2ParameterProperties, SwitchesAndSteppedParametersSayWhatTheyAre)
{
    // Declared before the plug-in, the folder and the variable outlive it: locals are destroyed in
    // reverse order, so the plug-in is gone before its data folder is.
    Talvesk::Test::TempDir data("kv-vst2props-data");
    Platform::ScopedEnvironmentVariable programData("TALVESK_PROGRAMDATA", data.Path().string());
    std::string error;
    auto plugin = Vst2Host::CVst2Plugin::Load(BuildPaths::kKelvaneBundle, error);
    ASSERT_TRUE(plugin) << error;
    const std::map<std::string, uint32_t> ids =
        Talvesk::Test::HostIdsByDescriptionName(BuildPaths::kKelvaneBundle);

    // For a parameter without steps mMax is 0, and the loop then expects a step of 0 as well.
    struct Case
    {
        const char* mName;
        const char* mLabel;
        const char* mShortLabel; // the short name, cut to 7 characters
        std::int32_t mFlags;
        std::int32_t mMax; // the highest item index of a stepped parameter
    };
    const Case cases[] = {
        {"KelvaneVCF_Freq", "Cutoff", "Cutoff", 0, 0},
        {"KelvaneVCO_SawOn1", "Osc 1 Saw", "Osc1 Sa", Vst2::kVstParameterIsSwitch, 0},
        // Semitones -24 .. 36: 61 items.
        {"KelvaneVCO_Freq1", "Osc 1 Transpose", "Osc1 Tr",
         Vst2::kVstParameterUsesIntegerMinMax | Vst2::kVstParameterUsesIntStep, 60},
        // Off and the sixteen effects.
        {"FX1_ModuleType", "FX1 Type", "FX1 Typ",
         Vst2::kVstParameterUsesIntegerMinMax | Vst2::kVstParameterUsesIntStep, 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        ASSERT_TRUE(ids.contains(c.mName));
        const auto index = static_cast<std::int32_t>(ids.at(c.mName));
        Vst2::VstParameterProperties properties;
        // A non-zero filling shows up every field the plug-in leaves alone: an unwritten
        // minInteger would read 0x55555555 and not the 0 expected below.
        std::memset(&properties, 0x55, sizeof(properties));
        ASSERT_EQ(plugin->Dispatch(Vst2::effGetParameterProperties, index, 0, &properties), 1);
        EXPECT_STREQ(properties.label, c.mLabel);
        // At most 7 characters and a terminator.
        ASSERT_LT(strnlen(properties.shortLabel, Vst2::kVstMaxShortLabelLen),
                  static_cast<size_t>(Vst2::kVstMaxShortLabelLen));
        EXPECT_STREQ(properties.shortLabel, c.mShortLabel);
        EXPECT_EQ(properties.flags, c.mFlags);
        EXPECT_EQ(properties.minInteger, 0);
        EXPECT_EQ(properties.maxInteger, c.mMax);
        // Neighbouring items lie one apart: the transpose range -24 to 36 is reported as 0 to 60
        // in steps of 1.
        EXPECT_EQ(properties.stepInteger, c.mMax > 0 ? 1 : 0);
        EXPECT_EQ(properties.categoryLabel[0], 0) << "the rest of the record is cleared";
    }
    // Indices run from 0 to numParams - 1, so numParams itself is the first one to be refused.
    Vst2::VstParameterProperties unused{};
    EXPECT_EQ(
        plugin->Dispatch(Vst2::effGetParameterProperties, plugin->Effect().numParams, 0, &unused),
        0)
        << "past the last parameter";
    EXPECT_EQ(plugin->Dispatch(Vst2::effGetParameterProperties, 0, 0, nullptr), 0);
}
