// The curve slope slider through the real builder's slider factory: its table is the slider's
// under its own name plus the curve's size, margin and direction; each written on the element
// reads back through the table's getter, and a left-out one has the slider's default.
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

std::vector<Row> CurveSlopeRows()
{
    return {
        {"curve-size", R"(curve-size="2.5")", AttributeValue(2.5), AttributeValue(4.0)},
        {"margin", R"(margin="3")", AttributeValue(3.0), AttributeValue(6.0)},
        {"rising", R"(rising="0")", AttributeValue(false), AttributeValue(true)},
    };
}

class CurveSlopeSliderRoundTripTest : public ::testing::Test
{
protected:
    CurveSlopeSliderRoundTripTest() { EXPECT_TRUE(RegisterSliderWidgets()); }

    // Builds a written slider "W" and a plain one "L" on the parameter "Slope".
    static bool BuildCurveSlopes(DeclarativeUI::UIBuilderRig& ioRig, const std::string& inWritten)
    {
        ioRig.mGenerator.mParams[1] = {"Slope", {}, 0, 0.5f};
        const std::string written =
            R"(<curveslopeslider title="W" param="Slope" x="0" y="0" w="60" h="40" )" +
            inWritten + "/>";
        const std::string leftOut =
            R"(<curveslopeslider title="L" param="Slope" x="100" y="0" w="60" h="40"/>)";
        return ioRig.BuildText(
            DeclarativeUI::Description(DeclarativeUI::Components(written + leftOut)));
    }

    const juce::ScopedJuceInitialiser_GUI mJuce;
    const DeclarativeUI::ScopedCreatorTables mTables{
        DeclarativeUI::ScopedCreatorTables::kBuiltInOnly};
};

TEST_F(CurveSlopeSliderRoundTripTest, EachTableAttributeWrittenReadsBackAndLeftOutHasItsDefault)
{
    RoundTrip::ExpectRowsRead(CurveSlopeRows(), BuildCurveSlopes, "curveslopeslider");
}

TEST_F(CurveSlopeSliderRoundTripTest, EachSetterStoresWhatTheGetterReads)
{
    RoundTrip::ExpectSetterStores(CurveSlopeRows(), BuildCurveSlopes);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
