// The text slider through the real builder's slider factory: its table is the slider's under its
// own name plus the text display's entries; each written on the element reads back through the
// table's getter, and a left-out one has the slider's default.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/sliders/compositions/RegisterSliderWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/widgets/roundtrip/RoundTripRows.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::AttributeValue;
using RoundTrip::Row;

std::vector<Row> TextSliderRows()
{
    const auto flag = [](const char* inName, bool inWritten, bool inLeftOut)
    {
        return Row{inName, std::string(inName) + "=\"" + (inWritten ? "1" : "0") + "\"",
                   AttributeValue(inWritten), AttributeValue(inLeftOut)};
    };
    return {
        flag("display-mapping", false, true),
        flag("display-unit", true, false),
        {"unit", R"(display-unit="0" unit="Hz")", AttributeValue(std::string("Hz")),
         AttributeValue(std::string())},
        // Read only beside "display-unit", whatever its value.
        {"unit", R"(unit="Hz")", AttributeValue(std::string()), AttributeValue(std::string())},
        {"precision-displayed", R"(precision-displayed="1")", AttributeValue(uint32_t{1}),
         AttributeValue(uint32_t{3})},
        {"precision-displayed", R"(precision-displayed="0")", AttributeValue(uint32_t{0}),
         AttributeValue(uint32_t{3})},
        flag("adapt-precision", true, false),
        // Without the display mapping neither the unit's display nor the adapted precision is
        // read.
        {"display-unit", R"(display-mapping="0" display-unit="1")", AttributeValue(false),
         AttributeValue(false)},
        {"adapt-precision", R"(display-mapping="0" adapt-precision="1")", AttributeValue(false),
         AttributeValue(false)},
        {"span-height", R"(span-height="0.5")", AttributeValue(0.5), AttributeValue(0.2)},
        flag("rounded-span", true, false),
        flag("value-marker", true, false),
    };
}

class TextSliderRoundTripTest : public ::testing::Test
{
protected:
    TextSliderRoundTripTest() { EXPECT_TRUE(RegisterSliderWidgets()); }

    // Builds a written slider "W" and a plain one "L" on the parameter "Gain".
    static bool BuildTextSliders(DeclarativeUI::UIBuilderRig& ioRig, const std::string& inWritten)
    {
        ioRig.mGenerator.mParams[1] = {"Gain", {}, 0, 0.5f};
        const std::string written =
            R"(<textslider title="W" param="Gain" x="0" y="0" w="80" h="20" )" + inWritten +
            "/>";
        const std::string leftOut =
            R"(<textslider title="L" param="Gain" x="0" y="40" w="80" h="20"/>)";
        return ioRig.BuildText(
            DeclarativeUI::Description(DeclarativeUI::Components(written + leftOut)));
    }

    const juce::ScopedJuceInitialiser_GUI mJuce;
    const DeclarativeUI::ScopedCreatorTables mTables{
        DeclarativeUI::ScopedCreatorTables::kBuiltInOnly};
};

TEST_F(TextSliderRoundTripTest, EachTableAttributeWrittenReadsBackAndLeftOutHasItsDefault)
{
    RoundTrip::ExpectRowsRead(TextSliderRows(), BuildTextSliders, "textslider");
}

TEST_F(TextSliderRoundTripTest, EachSetterStoresWhatTheGetterReadsAndRefusesWhatDoesNotFit)
{
    DeclarativeUI::UIBuilderRig rig;
    ASSERT_TRUE(BuildTextSliders(rig, "")) << rig.mBuilder->GetLastError();
    DeclarativeUI::SmartComponent* slider = rig.Find("L");
    ASSERT_NE(slider, nullptr);
    for (const Row& row : TextSliderRows())
        RoundTrip::ExpectSetterStores(*slider, row);
    // A count of decimals is never negative; the refusal leaves the count as it was.
    const DeclarativeUI::AttributeDescriptor* precision =
        slider->GetAttributes().FindAttribute("precision-displayed");
    ASSERT_NE(precision, nullptr);
    EXPECT_ANY_THROW(precision->setter(*slider, AttributeValue(int32_t{-1})));
    EXPECT_EQ(RoundTrip::Text(precision->getter(*slider)), "0");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
