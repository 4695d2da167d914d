// The patch panel and the bound text boxes built from a description by the UI builder.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "jucetalvesklib/src/widgets/CableJacks.h"
#include "jucetalvesklib/src/widgets/CableManager.h"
#include "jucetalvesklib/src/widgets/CodeBox.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/TextBoxControlled.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/SourceText.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::UIBuilderRig;

std::string ReadFixture(const std::string& inName)
{
    return ::Talvesk::Test::ReadSourceText(std::filesystem::path("jucetalvesklib/tests/widgets/fixtures") / inName);
}

class CableAndTextTreeTest : public ::testing::Test
{
protected:
    // The parameters must be in the generator before a test builds its description, since the
    // widgets bind to them during the build. With three items the value selects item value x 2:
    // 0.5 is item 1, "Out A", and 1.0 is item 2, "Out B".
    void SetUp() override
    {
        RegisterWidgets();
        for (const int32_t id : {1, 2})
            mRig.mGenerator.mParams[id] = {id == 1 ? "Route A" : "Route B", {"Off", "Out A", "Out B"}, 0,
                                           id == 1 ? 0.5f : 1.0f};
    }
    juce::ScopedJuceInitialiser_GUI mJuce;
    UIBuilderRig mRig;
};

TEST_F(CableAndTextTreeTest, TheDescriptionBuildsThePanelItsJacksAndTheBoxes)
{
    ASSERT_TRUE(mRig.BuildText(ReadFixture("cables_and_text.xml"))) << mRig.mBuilder->GetLastError();
    auto* manager = dynamic_cast<CableManager*>(mRig.Find("Patch"));
    ASSERT_NE(manager, nullptr);
    EXPECT_FLOAT_EQ(static_cast<float>(manager->GetPhysics().mGravity), 400.0f);
    EXPECT_FALSE(manager->GetPhysics().mFingerActive);
    EXPECT_FLOAT_EQ(static_cast<float>(manager->GetPhysics().mMass), 0.01f);
    // ASSERT instead of EXPECT, because the next checks index into the list and would read past
    // the end of an empty one.
    ASSERT_EQ(manager->GetInputSubMenus().size(), 1u);
    ASSERT_EQ(manager->GetOutputSubMenus().size(), 1u);
    EXPECT_EQ(manager->GetOutputSubMenus()[0].mTitle, "Outputs");
    // Jack and cable numbers count from 0, while the names of the jacks count from 1: output jack
    // 1 is "Patch Out 2".
    ASSERT_NE(manager->GetInputJack(1), nullptr);
    EXPECT_EQ(manager->GetInputJack(1)->GetBypassIndex(), 2);
    EXPECT_EQ(manager->GetInputJack(1)->GetNoneIndex(), -1);
    // Item 1 of Route A is "Out A": its cable runs to the red jack; Route B's to "Out B".
    ASSERT_TRUE(manager->GetCable(0).GetStyle().isVisible());
    // The cable takes the colour of the output jack it ends on, and its last point is that jack's
    // centre.
    EXPECT_EQ(manager->GetCable(0).GetStyle().GetColour().getARGB(), 0xFFFF0000u);
    EXPECT_EQ(manager->GetCable(0).GetPoints().back().mPosition.toFloat(), juce::Point<float>(210.0f, 70.0f));
    EXPECT_EQ(manager->GetCable(1).GetPoints().back().mPosition.toFloat(), juce::Point<float>(210.0f, 120.0f));
    EXPECT_EQ(manager->GetOutputJack(1)->getName(), "Patch Out 2");

    auto* number = dynamic_cast<TextBoxControlled*>(mRig.Find("Number"));
    auto* hex = dynamic_cast<TextBoxControlled*>(mRig.Find("Hex"));
    ASSERT_TRUE(number && hex);
    // The boxes already show the values of their parameters after the build, without a further
    // update from the model. The hex box adds the 0x prefix.
    EXPECT_EQ(number->GetText(), "3");
    EXPECT_EQ(hex->GetText(), "0x1");
    auto* plain = mRig.Find("Plain");
    // Two casts, because the first alone would also accept a controlled box if that is a kind of
    // TextBox. The plain box must not be bound to a parameter.
    EXPECT_NE(dynamic_cast<TextBox*>(plain), nullptr);
    EXPECT_EQ(dynamic_cast<TextBoxControlled*>(plain), nullptr);
    EXPECT_NE(dynamic_cast<CodeBox*>(mRig.Find("Code")), nullptr);
}

TEST_F(CableAndTextTreeTest, ElementErrorsEndTheBuild)
{
    const std::string manager = R"(<cablemanager title="P" x="0" y="0" w="10" h="10" )";
    // Each element is complete but for one mistake, so the message can only come from that. The
    // number 1e999 is well formed but overflows a double, and it is refused just like the word
    // "heavy". The text box is bound to a parameter with items, which makes the data-type
    // necessary.
    const std::pair<std::string, std::string> cases[] = {
        {manager + R"(nb-outputs="3" none-index="0" param="Route A"/>)",
         "Attribute (nb-inputs) required not defined"},
        {manager + R"(nb-inputs="1" nb-outputs="3" none-index="0" param="Route A" gravity="heavy"/>)",
         "P: gravity=\"heavy\" is not a number."},
        {manager + R"(nb-inputs="1" nb-outputs="3" none-index="0" param="Route A" mass="1e999"/>)",
         "P: mass=\"1e999\" is not a number."},
        {R"(<textbox title="T" x="0" y="0" w="10" h="10" param="Route A"/>)",
         "T: TextBox with discrete param must have data-type=\"dec\" or data-type=\"hex\"."},
    };
    for (const auto& [element, message] : cases)
    {
        // A fresh rig per case, so neither a tree nor an error text is left over from the case
        // before. The registration done in SetUp also serves these rigs.
        UIBuilderRig rig;
        rig.mGenerator.mParams[1] = {"Route A", {"Off", "Out A", "Out B"}, 0, 0.0f};
        EXPECT_FALSE(rig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(element))));
        // Searched as a part of the error, since the builder may put the name of the element or
        // other text around it.
        EXPECT_NE(rig.mBuilder->GetLastError().find(message), std::string::npos)
            << rig.mBuilder->GetLastError();
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
