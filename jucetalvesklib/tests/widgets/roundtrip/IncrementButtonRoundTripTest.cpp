// The stepping button's step and wrap through the real builder: written on the element they
// read back through the table's getter (the step kept modulo the parameter's four values, an
// expression over the build's constants), left out they are 1 and on; a table write of the step
// is kept modulo the count too.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/buttons/IButton.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/widgets/roundtrip/RoundTripRows.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::AttributeValue;
using RoundTrip::Row;

class IncrementButtonRoundTripTest : public ::testing::Test
{
protected:
    IncrementButtonRoundTripTest() { RegisterIButtonWidgets(); }

    // A written stepper "W" and a plain one "L" on a parameter of four values.
    static bool Build(DeclarativeUI::UIBuilderRig& ioRig, const std::string& inWritten)
    {
        ioRig.mGenerator.mParams[1] = {"Steps", {"a", "b", "c", "d"}, 0, 0.0f};
        const std::string head = R"(<ibutton type="increment" param="Steps" )";
        return ioRig.BuildText(DeclarativeUI::Description(
            R"(<constants><double name="TWO" value="2"/></constants>)" +
            DeclarativeUI::Components(head + R"(title="W" x="0" y="0" w="30" h="20" )" + inWritten +
                                      "/>" + head + R"(title="L" x="0" y="30" w="30" h="20"/>)")));
    }

    const juce::ScopedJuceInitialiser_GUI mJuce;
    const DeclarativeUI::ScopedCreatorTables mTables{
        DeclarativeUI::ScopedCreatorTables::kBuiltInOnly};
};

TEST_F(IncrementButtonRoundTripTest, StepAndWrapWrittenReadBackAndLeftOutAreOneAndOn)
{
    const Row rows[] = {
        {"increment", R"(increment="2")", AttributeValue(int32_t{2}), AttributeValue(int32_t{1})},
        {"increment", R"(increment="5")", AttributeValue(int32_t{1}), AttributeValue(int32_t{1})},
        {"increment", R"(increment="-1")", AttributeValue(int32_t{-1}), AttributeValue(int32_t{1})},
        {"increment", R"(increment="TWO + 1")", AttributeValue(int32_t{3}),
         AttributeValue(int32_t{1})},
        {"wrap", R"(wrap="0")", AttributeValue(false), AttributeValue(true)},
        {"wrap", R"(wrap="1")", AttributeValue(true), AttributeValue(true)},
    };
    RoundTrip::ExpectRowsRead(rows, Build);
}

TEST_F(IncrementButtonRoundTripTest, ATableWriteOfTheStepIsKeptModuloTheCount)
{
    DeclarativeUI::UIBuilderRig rig;
    ASSERT_TRUE(Build(rig, "")) << rig.mBuilder->GetLastError();
    DeclarativeUI::SmartComponent* button = rig.Find("L");
    ASSERT_NE(button, nullptr);
    const DeclarativeUI::AttributesTable& table = button->GetAttributes();
    const DeclarativeUI::AttributeDescriptor& step = table.GetAttribute("increment");
    const DeclarativeUI::AttributeDescriptor& wrap = table.GetAttribute("wrap");
    EXPECT_TRUE(step.defaultValue == AttributeValue(int32_t{1}));
    EXPECT_TRUE(wrap.defaultValue == AttributeValue(true));
    struct Write
    {
        int32_t mWritten;
        int32_t mHeld;
    };
    for (const Write& entry : {Write{3, 3}, Write{4, 0}, Write{6, 2}, Write{-5, -1}, Write{1, 1}})
    {
        step.setter(*button, AttributeValue(entry.mWritten));
        EXPECT_EQ(step.getter(*button).AsInt(), entry.mHeld) << entry.mWritten;
    }
    wrap.setter(*button, AttributeValue(false));
    EXPECT_FALSE(wrap.getter(*button).AsBool());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
