/*
 * Checks how a label turns a normalized parameter value into a whole number with a unit. The
 * formatter is first called directly with a table of scales. Then a label is built from its
 * element and updated after a parameter change, and finally a build without one of the bounds has
 * to fail with a useful message.
 */
#include <gtest/gtest.h>

#include "jucetalvesklib/src/widgets/ParamLabel.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
TEST(ParamLabelTest, ValuesTruncateTowardZeroOnTheIntegerScale)
{
    struct Case
    {
        float mValue;
        int32_t mMin;
        int32_t mMax;
        const char* mUnit;
        const char* mExpected;
    };
    // The number is min + value x (max - min), cut to an integer: 0.99 on 0 to 10 gives 9.9 and
    // shows 9, and 0.25 on 10 to 0 gives 10 - 2.5 = 7.5 and shows 7.
    const Case cases[] = {
        {0.99f, 0, 10, "dB", "9 dB"},
        {1.0f, 0, 10, "dB", "10 dB"},
        {0.0f, 0, 10, "dB", "0 dB"},
        {0.55f, -10, 0, "st", "-4 st"},  // -4.5 truncates toward zero
        {0.25f, 10, 0, "%", "7 %"},      // min above max: a decreasing scale (7.5)
        {1.0f, 10, 0, "%", "0 %"},
        {0.5f, 0, 7, "", "3 "},          // an empty unit keeps its blank
        {0.5f, -3, 3, "Hz", "0 Hz"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParamLabel::FormatValue(c.mValue, c.mMin, c.mMax, c.mUnit), c.mExpected)
            << c.mValue << " on " << c.mMin << ".." << c.mMax;
}

TEST(ParamLabelTest, BuiltFromItsElementAndFollowsTheParameter)
{
    juce::ScopedJuceInitialiser_GUI juceGui;
    RegisterWidgets();
    DeclarativeUI::UIBuilderRig rig;
    // Entered before the build, because the label already shows its text, 9 from 9.9, without any
    // update call.
    rig.mGenerator.mParams[5] = {"Voices", {}, 0, 0.99f};
    ASSERT_TRUE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(DeclarativeUI::Box(
        "VoicesLabel", "param=\"Voices\" min-val=\"0\" max-val=\"10\" unit=\"voices\"", "param-label")))))
        << rig.mBuilder->GetLastError();
    auto* label = dynamic_cast<ParamLabel*>(rig.Find("VoicesLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetTextDrawable().GetText(), "9 voices");
    rig.mGenerator.mParams[5].mNormalized = 1.0f;
    // Changing the table does not notify the label; this call makes it read the value again.
    label->UpdateViewFromModel(5);
    EXPECT_EQ(label->GetTextDrawable().GetText(), "10 voices");
}

TEST(ParamLabelTest, MissingBoundsAreRefused)
{
    juce::ScopedJuceInitialiser_GUI juceGui;
    RegisterWidgets();
    struct Case
    {
        const char* mAttributes;
        const char* mMessage;
    };
    for (const Case c : {Case{"max-val=\"10\"", "Attribute (min-val) required not defined"},
                         Case{"min-val=\"0\"", "Attribute (max-val) required not defined"}})
    {
        DeclarativeUI::UIBuilderRig rig;
        // The parameter exists, so the missing bound is the only reason for the build to fail.
        rig.mGenerator.mParams[5] = {"Voices", {}, 0, 0.5f};
        EXPECT_FALSE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(DeclarativeUI::Box(
            "VoicesLabel", std::string("param=\"Voices\" ") + c.mAttributes, "param-label")))));
        EXPECT_NE(rig.mBuilder->GetLastError().find(c.mMessage), std::string::npos)
            << rig.mBuilder->GetLastError();
        EXPECT_NE(rig.mBuilder->GetLastError().find("ParamLabel"), std::string::npos)
            << rig.mBuilder->GetLastError();
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
