// The effect displays the generic factory builds register beside their code, and their batch
// answers for all three: a first registration is silent, a second one is entered with one
// warning per display.
#include <gtest/gtest.h>

#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "orvcommon/src/gui/effects/DistortionScreen.h"
#include "orvcommon/src/gui/effects/ParamEQ.h"
#include "orvcommon/src/gui/effects/RegisterEffectWidgets.h"
#include "orvcommon/src/gui/effects/ReverbRoomScreen.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::OrvCommon
{
namespace
{
namespace UI = DeclarativeUI;

// The result is null both for a name without a rule and for a rule without a creator, so callers
// cannot tell the two apart.
UI::WidgetCreator EffectCreatorOf(std::string_view inName)
{
    const UI::ElementRule* rule = UI::FindWidgetRule(inName);
    return rule != nullptr ? UI::FindWidgetCreator(*rule) : nullptr;
}

// The order matters: the warnings of the repeated registration are matched to these rows by index.
const struct
{
    const char* mElement;
    UI::WidgetCreator mCreator;
} kEffectDisplays[] = {
    {"param-eq", &ParamEQ::Create},
    {"distortion-screen", &DistortionScreen::Create},
    {"reverb-screen", &ReverbScreen::Create},
};

TEST(EffectWidgetsRegistrationTest, EachDisplayGetsItsCreatorAndARepeatWarnsOncePerDisplay)
{
    // Has to come before the first lookup, since the loop below requires that none of the three
    // displays has a creator yet.
    const UI::ScopedCreatorTables tables(UI::ScopedCreatorTables::kBuiltInOnly);
    ::Talvesk::Test::LogCapture log("gui warning\n");
    for (const auto& display : kEffectDisplays)
        ASSERT_EQ(EffectCreatorOf(display.mElement), nullptr) << display.mElement;

    // The result is true for the first call and for the repeat, so only the log tells them apart.
    EXPECT_TRUE(RegisterEffectWidgets());
    EXPECT_TRUE(log.Messages().empty());
    for (const auto& display : kEffectDisplays)
        EXPECT_EQ(EffectCreatorOf(display.mElement), display.mCreator) << display.mElement;

    EXPECT_TRUE(RegisterEffectWidgets());
    const std::vector<std::string> messages = log.Messages();
    // Stops the test on a wrong count, because the loop indexes the messages and levels by
    // display.
    ASSERT_EQ(messages.size(), std::size(kEffectDisplays));
    for (size_t i = 0; i < std::size(kEffectDisplays); ++i)
    {
        const std::string expected = std::string("Widget creator for \"") +
                                     kEffectDisplays[i].mElement + "\" registered again";
        EXPECT_NE(messages[i].find(expected), std::string::npos) << messages[i];
        EXPECT_EQ(log.Levels()[i], "warning") << i;
        // After the repeat the lookup still gives the same creator.
        EXPECT_EQ(EffectCreatorOf(kEffectDisplays[i].mElement), kEffectDisplays[i].mCreator);
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::OrvCommon
