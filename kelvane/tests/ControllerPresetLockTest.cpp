// The preset parameters lock in a copy of the bundle whose actions file holds one: while the
// lock is on, a state the host applies keeps the values the host gave the lockable parameters,
// takes every other value from the state and leaves the preset marked modified; with the lock
// off the state's values win.
#include "kelvane/tests/ControllerTestRig.h"

#include "jucetalvesklib/src/Preset/PresetArchive.h"
#include "testsupport/BuildPaths.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Presets/PresetManager.h"

#include <base/source/fstreamer.h>
#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace Talvesk::Kelvane
{
namespace
{
using namespace Steinberg;

// One controller receives the same factory archive twice, first with the lock parameter at 1 and
// then at 0, and its values are compared with those read straight from the archive. This text
// names the lock and the two parameters it covers; KelvaneVCF_EnvAmt is left out on purpose of the
// comparison, as the value that must follow the state even under the lock. The helpers fetch the
// archive's bytes and turn names into ids.
constexpr const char* kActions = R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode syntax_version="1">
	<constants/>
	<preset_parameters_lock lock="ToolTipUpdate">
		<param name="KelvaneVCF_Freq"/>
		<param name="KelvaneVCF_Res"/>
	</preset_parameters_lock>
</rootnode>
)";

std::string FactoryArchive(const std::string& inName)
{
    // Binary mode keeps the archive's bytes as they are. A file that cannot be opened gives an
    // empty string and no error here, so a wrong name shows only in the caller.
    std::ifstream file(std::filesystem::path(BuildPaths::kKelvanePresets) / "Kelvane V" /
                           "Factory" / inName,
                       std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The description table is process-wide and the rig's constructor drops it, so call this after the
// controller is initialized. A failed lookup is recorded but does not stop the test, because a
// fatal assertion cannot be used in a function that returns a value.
uint32_t ControllerPresetLockIdOf(const std::string& inName)
{
    const auto [id, found] = WrapperLib::InstrumentParamDescArray::Get()
                                 .GetInstrumentParamDesc(68)
                                 .GetParamIdFromName(inName);
    EXPECT_TRUE(found) << inName;
    return id;
}

} // namespace

TEST(ControllerPresetLockTest, LockedParametersKeepTheHostsValuesAcrossAState)
{
    ControllerTestRig rig;
    // The controller reads its description files while it is set up, so the text has to be in
    // place before that.
    rig.WriteResource("kelvane_vst3_actions.xml", kActions);
    auto controller = rig.MakeInitializedController();
    ASSERT_TRUE(controller);
    const uint32_t lock = ControllerPresetLockIdOf("ToolTipUpdate");
    const uint32_t cutoff = ControllerPresetLockIdOf("KelvaneVCF_Freq");
    const uint32_t resonance = ControllerPresetLockIdOf("KelvaneVCF_Res");
    const uint32_t envelope = ControllerPresetLockIdOf("KelvaneVCF_EnvAmt");

    const std::string archive = FactoryArchive("Pads/Warm Strings");
    JuceTalveskLib::PresetData record;
    JuceTalveskLib::ReadPresetArchive(archive, record);
    const float presetCutoff = record.mParamValues.at("KelvaneVCF_Freq");
    const float presetResonance = record.mParamValues.at("KelvaneVCF_Res");
    const float presetEnvelope = record.mParamValues.at("KelvaneVCF_EnvAmt");
    // If the preset already held one of the host's values, a kept value and an overwritten one
    // would look the same. The three values are also exact in binary, so passing them as double
    // and reading them back as float loses nothing.
    ASSERT_NE(presetCutoff, 0.125f);
    ASSERT_NE(presetResonance, 0.375f);
    ASSERT_NE(presetEnvelope, 0.625f);

    ASSERT_TRUE(controller->SetParamValue(0, lock, WrapperLib::ParamValue(1.f)));
    controller->setParamNormalized(cutoff, 0.125);
    controller->setParamNormalized(resonance, 0.375);
    controller->setParamNormalized(envelope, 0.625);
    ApplyStateChunk(*controller, archive);
    EXPECT_FLOAT_EQ(controller->GetParamFloatValue(cutoff), 0.125f);
    EXPECT_FLOAT_EQ(controller->GetParamFloatValue(resonance), 0.375f);
    EXPECT_FLOAT_EQ(controller->GetParamFloatValue(envelope), presetEnvelope);
    // The controller now holds 0.125 where the preset has another cutoff, so the preset counts as
    // modified even though a state was just applied.
    EXPECT_TRUE(controller->GetPresetManagerObject()->IsModified());

    ASSERT_TRUE(controller->SetParamValue(0, lock, WrapperLib::ParamValue(0.f)));
    // The host's values are set again so that the second pass starts from values the state must
    // replace, whatever the first one left behind.
    controller->setParamNormalized(cutoff, 0.125);
    controller->setParamNormalized(resonance, 0.375);
    ApplyStateChunk(*controller, archive);
    EXPECT_FLOAT_EQ(controller->GetParamFloatValue(cutoff), presetCutoff);
    EXPECT_FLOAT_EQ(controller->GetParamFloatValue(resonance), presetResonance);
    // This also shows that the modified mark left by the first pass is cleared once the state is
    // taken over whole.
    EXPECT_FALSE(controller->GetPresetManagerObject()->IsModified());
    EXPECT_EQ(controller->terminate(), kResultOk);
}
} // namespace Talvesk::Kelvane
