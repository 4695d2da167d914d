/*
 * Checks which text a display shows for its parameter: the name of the current item, the
 * controller's own value text, or a number formatted with the unit. Two tests build the display
 * from an element, and the last one constructs it directly on a fake controller. In each test the
 * text must be right straight after creation, before any update call.
 */
#include <gtest/gtest.h>

#include "jucetalvesklib/src/widgets/ParamTextDisplay.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/FakeParameterController.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
TEST(ParamTextDisplayTest, ShowsTheValueTextAndFollowsTheParameter)
{
    juce::ScopedJuceInitialiser_GUI juceGui;
    RegisterWidgets();
    DeclarativeUI::UIBuilderRig rig;
    // The third field is the current item: index 1 of the list, which is "Mono".
    rig.mGenerator.mParams[5] = {"Mode", {"Poly", "Mono", "Legato"}, 1, 0.5f};
    ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
        DeclarativeUI::Box("ModeText", "param=\"Mode\"", "paramtext")))))
        << rig.mBuilder->GetLastError();
    auto* display = dynamic_cast<ParamTextDisplay*>(rig.Find("ModeText"));
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetTextDrawable().GetText(), "Mono");
    // Only the item index changes while the normalized value stays at 0.5, so the new text must
    // come from the index.
    rig.mGenerator.mParams[5].mCurrentItem = 2;
    display->UpdateViewFromModel(5);
    EXPECT_EQ(display->GetTextDrawable().GetText(), "Legato");
}

TEST(ParamTextDisplayTest, ABuiltDisplayOfAContinuousValueShowsItBeforeAnyChange)
{
    juce::ScopedJuceInitialiser_GUI juceGui;
    RegisterWidgets();
    DeclarativeUI::UIBuilderRig rig;
    // The table's fake names the unit after the parameter.
    rig.mGenerator.mParams[6] = {"Gain", {}, 0, 0.25f};
    ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(
        "<predefined-styles><predefined-style title=\"plain\" text-color=\"FFFFFFFF\"/></predefined-styles>" +
        DeclarativeUI::Components(
            DeclarativeUI::Box("GainText", "param=\"Gain\" predefined-style=\"plain\"", "paramtext")))))
        << rig.mBuilder->GetLastError();
    auto* display = dynamic_cast<ParamTextDisplay*>(rig.Find("GainText"));
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetTextDrawable().GetText(), "0.250 Gain");
}
TEST(ParamTextDisplayTest, AContinuousValueWithoutTextIsFormattedByItsMapping)
{
    // Each row sets one controller. The formatted number is used only if the controller gives no
    // text and there is no item list, so "12 ms" stays as it is although the value is 0.25.
    juce::ScopedJuceInitialiser_GUI juceGui;
    const struct
    {
        const char* mValueText;
        std::vector<std::string> mItems;
        const char* mUnit;
        float mValue;
        std::string mShown;
    } cases[] = {
        {"", {}, "s", 0.25f, "0.250 s"},         // no text from the controller: the mapping's
        {"", {}, "", 0.5f, "0.500"},              // and without a unit
        {"12 ms", {}, "s", 0.25f, "12 ms"},       // the controller's own text stands
        {"", {"Off", "On"}, "", 1.0f, ""},        // an item list is not a continuous value
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mShown);
        ::Talvesk::Test::FakeControllerGenerator generator;
        // Runs when the display asks for its controller during construction, so the fields are
        // filled before the display reads its first text.
        generator.mOnCreate = [&](::Talvesk::Test::FakeParameterController& ioController)
        {
            ioController.mValueText = c.mValueText;
            ioController.mItems = c.mItems;
            ioController.mUnit = c.mUnit;
            ioController.mValue = c.mValue;
        };
        // The generator is declared earlier in the loop body and so outlives the display that
        // holds a pointer to it.
        ParamTextDisplay display("T", &generator, 3);
        EXPECT_EQ(display.GetTextDrawable().GetText(), c.mShown);
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
