// The flex container through the real builder: its keyword attributes written on one element
// read back as their numbers through the table's getter, and an element that leaves them out has
// the container's default.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/widgets/roundtrip/RoundTripRows.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::AttributeValue;
using RoundTrip::Row;

std::vector<Row> FlexRows()
{
    return {
        {"align-items", R"(align-items="center")", AttributeValue(int32_t{3}),
         AttributeValue(int32_t{0})},
        {"align-items", R"(align-items="flex-start")", AttributeValue(int32_t{1}),
         AttributeValue(int32_t{0})},
        {"wrap", R"(wrap="wrap")", AttributeValue(int32_t{1}), AttributeValue(int32_t{0})},
        {"wrap", R"(wrap="wrapReverse")", AttributeValue(int32_t{2}), AttributeValue(int32_t{0})},
    };
}

class FlexRoundTripTest : public ::testing::Test
{
protected:
    // Builds a written flex "W" and a plain one "L".
    static bool BuildFlexes(DeclarativeUI::UIBuilderRig& ioRig, const std::string& inWritten)
    {
        return ioRig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            R"(<flex-horizontal title="W" x="0" y="0" w="100" h="60" )" + inWritten + "/>" +
            R"(<flex-horizontal title="L" x="0" y="100" w="100" h="60"/>)")));
    }

    const juce::ScopedJuceInitialiser_GUI mJuce;
    const DeclarativeUI::ScopedCreatorTables mTables{
        DeclarativeUI::ScopedCreatorTables::kBuiltInOnly};
};

TEST_F(FlexRoundTripTest, EachKeywordWrittenReadsBackAsItsNumberAndLeftOutHasItsDefault)
{
    // Each setter is tried on the plain flex of the row's own build.
    RoundTrip::ExpectRowsRead(
        FlexRows(), BuildFlexes, {},
        [](DeclarativeUI::SmartComponent& ioFlex, const Row& inRow, bool inWritten)
        {
            if (!inWritten)
                RoundTrip::ExpectSetterStores(ioFlex, inRow);
        });
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
