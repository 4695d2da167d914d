// Reads the instrument description that the plug-in ships with the description reader itself.
#include "testsupport/BuildPaths.h"
#include "testsupport/src/LogCapture.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/TalveskProcessor/ContentLoader.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Talvesk::Kelvane
{
namespace
{
using WrapperLib::InstrumentParamDescArray;
using WrapperLib::ParameterDescriptor;
using WrapperLib::ProcessorDescriptors;

// Key for both the load and the lookup of the table, so the two must agree; KelvaneFactoryTest
// pins the same number as the product's catalogue row.
constexpr uint32_t kKelvaneId = 68;

// Both descriptor stores outlive a single test, so they are dropped before and after it and
// nothing leaks to or from other tests in the process. The case below loads with LoadOnce, which
// reads a path once per process: a second case added here would find empty tables unless it read
// through FreshDescriptionRead.
class KelvaneDescriptionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ProcessorDescriptors::Kill();
        InstrumentParamDescArray::Kill();
    }
    void TearDown() override
    {
        ProcessorDescriptors::Kill();
        InstrumentParamDescArray::Kill();
    }
    TestSupport::LogCapture mLog;
};
} // namespace

TEST_F(KelvaneDescriptionTest, BindsEveryEngineParameter)
{
    WrapperLib::ContentLoader loader(kKelvaneId, true, {"Generic MIDI Controller"});
    // Everything below needs a filled table, hence the fatal check. On failure the last captured
    // "[XML]" line is printed as the reason; the empty() guard keeps back() off an empty list.
    ASSERT_EQ(loader.LoadOnce(std::string(BuildPaths::kKelvaneBundle) +
                                  "/Contents/Resources/kelvane_vst3.xml",
                              "host"),
              1)
        << (mLog.Matching("[XML]").empty() ? std::string() : mLog.Matching("[XML]").back());

    const auto& table = InstrumentParamDescArray::Get().GetInstrumentParamDesc(kKelvaneId);
    EXPECT_EQ(table.GetInstrumentVersionGenerated(), "1.3.5.6366");

    // Parameters the reader adds for the plug-in's own use carry an engine name that the
    // engine does not have.
    const std::set<std::string> notEngine = {"PolyLimiter", "PolyBudget", "PolyMaxAllowedCPU",
                                             "PluginHostType", "EnableAccessibility"};
    std::set<std::string> bound;
    // Keeps a descriptor only if it goes to the processor, names an engine parameter and is not in
    // notEngine. The set is shared by both calls below, so a name bound once as a host parameter
    // and again as an internal one is reported too.
    auto collect = [&](const std::vector<ParameterDescriptor>& inList)
    {
        for (const ParameterDescriptor& descriptor : inList)
        {
            if (descriptor.mTarget != WrapperLib::kTargetProcessor ||
                descriptor.mProcessorParamName.empty() ||
                notEngine.contains(descriptor.mProcessorParamName))
                continue;
            EXPECT_TRUE(bound.insert(descriptor.mProcessorParamName).second)
                << descriptor.mProcessorParamName << " bound twice";
        }
    };
    collect(table.GetVstParamDescriptors());
    collect(table.GetInternalParamDescriptors());
    // The engine's 2940 parameters but the 364 its effect modules set themselves.
    EXPECT_EQ(bound.size(), 2940u - 364u);
    // Those are described, internal, never sent to the engine and neither saved nor restored:
    // the module's own value stands.
    for (const char* name :
         {"FX1_MultibandCompressor_CompressorLow_ConfOnlyComputeGain",
          "FX3_MultibandCompressor_CompressorHigh_ConfOnlyComputeGain",
          "FX2_MultibandCompressor_ConfInGainCompensated", "FX1_Compressor_ConfOnlyComputeGain",
          "__FX_InGainCompensated", "FX2_OctaverDelay_PitchShiftDelay1_Feedback",
          "FX3_Distortion_InternalDistoType", "FX1_Phaser_LFO_Waveform"})
    {
        // The lookup gives an id and a found flag; the id means nothing when the flag is false, so
        // the test stops before using it.
        const auto [id, found] = table.GetParamIdFromName(name);
        ASSERT_TRUE(found) << name;
        const ParameterDescriptor& descriptor = table.GetDescriptor(id);
        EXPECT_TRUE(WrapperLib::IsInternalParamId(id)) << name << " is no host parameter";
        // This target also makes collect pass over these parameters, which is why they are missing
        // from the 2576 counted above.
        EXPECT_EQ(descriptor.mTarget, WrapperLib::kTargetNotTransmitted) << name;
        EXPECT_FALSE(descriptor.HasFlag(WrapperLib::kParamSavedInState)) << name;
        EXPECT_FALSE(descriptor.HasFlag(WrapperLib::kParamSavedInPreset)) << name;
    }
    for (const char* name : {"KelvaneVCO_BaseFreq", "FX1_MultibandCompressor_Amount",
                             "VST3_PitchBend", "MPE_Brightness_15", "GUI Visible",
                             "Keyboard_Enable", "ToolTipUpdate", "ToolTipText", "PresetLoading"})
        EXPECT_TRUE(bound.contains(name)) << name;

    // Automatable host parameters come first; none follows a non-automatable one.
    bool automatable = true;
    // The flag drops to false at the first parameter without bit 0 and stays there. With flags 1,
    // 1, 0, 1 the fourth one fails; a list that merely ends in non-automatable parameters passes.
    for (const ParameterDescriptor& descriptor : table.GetVstParamDescriptors())
    {
        const bool canAutomate = (descriptor.mHostFlags & 1u) != 0;
        EXPECT_FALSE(canAutomate && !automatable) << descriptor.mName;
        automatable = automatable && canAutomate;
    }
    for (const char* name : {"VST3_CtrlAllNotesOff", "VST3_CtrlAllSoundsOff", "MultiCore",
                             "KeyboardNote1", "KeyboardNote128", "CPU", "MIDI CC helper 0 [1]"})
        EXPECT_TRUE(table.GetParamIdFromName(name).second) << name;
    // Ids of the keyboard notes are expected to run on without gaps: if note 1 has id n, note 128
    // has n + 127. Only the two ends are compared.
    EXPECT_EQ(table.GetParamIdFromName("KeyboardNote128").first,
              table.GetParamIdFromName("KeyboardNote1").first + 127);
}
} // namespace Talvesk::Kelvane
