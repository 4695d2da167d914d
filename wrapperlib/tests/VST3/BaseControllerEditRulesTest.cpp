// Edit rules that reach beyond the edited parameter: what a change of the MIDI channel from an
// editor control does to the keys that are held.
#include "wrapperlib/tests/VST3/BaseControllerTestRig.h"

#include <gtest/gtest.h>

#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include <string>

namespace Talvesk::WrapperLib::Test
{
namespace
{
// The test rig's instrument plus the 128 keys of the on-screen keyboard.
std::string KeyboardDescription()
{
    std::string keys;
    for (int note = 1; note <= 128; ++note)
        keys += "\t\t<param name=\"KeyboardNote" + std::to_string(note) +
                "\" transmittedtoprocessor=\"false\" defaultvalnorm=\"0\" savedinstate=\"false\" "
                "savedinpreset=\"false\"/>\n";
    std::string text = BaseControllerTestRig::kDescription;
    const std::string anchor = "\t</internal>";
    text.insert(text.find(anchor), keys);
    return text;
}
} // namespace

TEST(BaseControllerEditRulesTest, AnEditorChangeOfTheMidiChannelReleasesTheHeldKeys)
{
    struct Case
    {
        uint32_t mCode;
        bool mReleased;
    };
    // Only codes above 10 (editor controls, mapping, NRPN) release; 10 itself does not.
    const Case cases[] = {{2, false}, {9, false}, {10, false}, {11, true}, {12, true}, {40, true}};
    const std::string description = KeyboardDescription();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mCode);
        BaseControllerTestRig rig(true, description.c_str());
        BaseController& controller = rig.Initialize();
        const uint32_t first = rig.Id("KeyboardNote1");
        const uint32_t held = rig.Id("KeyboardNote61");
        const uint32_t last = rig.Id("KeyboardNote128");
        const uint32_t up = rig.Id("KeyboardNote10");
        ASSERT_EQ(held, first + 60);
        ASSERT_EQ(last, first + 127);
        ASSERT_TRUE(controller.SetParamValue(1, held, ParamValue(100.f / 127.f)));
        ASSERT_TRUE(controller.SetParamValue(1, last, ParamValue(100.f / 127.f)));
        ScriptedListener listener;
        controller.RegisterController(up, listener);
        controller.RegisterController(held, listener);

        ASSERT_TRUE(controller.SetParamValue(c.mCode, rig.Id("MIDI Channel"), ParamValue(0.15f)));

        const float expected = c.mReleased ? 0.f : 100.f / 127.f;
        EXPECT_FLOAT_EQ(controller.GetParamFloatValue(held), expected);
        EXPECT_FLOAT_EQ(controller.GetParamFloatValue(last), expected);
        // A key that was up is left alone: nobody hears of it.
        for (const auto& heard : listener.mHeard)
            EXPECT_NE(heard.mId, up);
        EXPECT_EQ(listener.mHeard.size(), c.mReleased ? 1u : 0u);
        if (c.mReleased && !listener.mHeard.empty())
        {
            EXPECT_EQ(listener.mHeard[0].mId, held);
            EXPECT_EQ(listener.mHeard[0].mSource, 2u);
        }
    }
}
} // namespace Talvesk::WrapperLib::Test

namespace Talvesk::WrapperLib::Test
{
TEST(BaseControllerEditRulesTest, AMappingReloadDoesNotMarkThePresetModified)
{
    BaseControllerTestRig rig;
    BaseController& controller = rig.Initialize();
    ParamMappingMgr* mapping = controller.GetParamMappingMgr();
    ASSERT_NE(mapping, nullptr);
    auto* presets = controller.GetPresetManager();
    ASSERT_NE(presets, nullptr);
    const uint32_t cutoff = rig.Id("Cutoff");

    presets->SetModified(false);
    mapping->mReloadRunning = true;
    ASSERT_TRUE(controller.SetParamValue(2, cutoff, ParamValue(0.7f)));
    EXPECT_FALSE(presets->IsModified());
    EXPECT_FLOAT_EQ(controller.GetParamFloatValue(cutoff), 0.7f);

    mapping->mReloadRunning = false;
    ASSERT_TRUE(controller.SetParamValue(2, cutoff, ParamValue(0.8f)));
    EXPECT_TRUE(presets->IsModified());
}
} // namespace Talvesk::WrapperLib::Test
