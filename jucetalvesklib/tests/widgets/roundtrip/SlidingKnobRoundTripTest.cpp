// The sliding knob through the real builder's slider factory: its table is the soft knob's under
// its own name plus the thumb's angle and placement; each written on the element reads back
// through the table's getter, and a left-out one has the knob's default.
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

std::vector<Row> SlidingKnobRows()
{
    const AttributeValue standard(int32_t{0});
    return {
        {"thumb-angle", R"(thumb-angle="0.5")", AttributeValue(0.5), AttributeValue(0.15707964)},
        {"thumb-position", R"(thumb-position="standard")", standard, standard},
        {"thumb-position", R"(thumb-position="centered")", AttributeValue(int32_t{1}), standard},
        {"thumb-position", R"(thumb-position="left")", AttributeValue(int32_t{2}), standard},
        {"thumb-position", R"(thumb-position="right")", AttributeValue(int32_t{3}), standard},
        // The soft knob's own entries come along.
        {"angle", R"(angle="2")", AttributeValue(2.0), AttributeValue(2.670354)},
    };
}

class SlidingKnobRoundTripTest : public ::testing::Test
{
protected:
    SlidingKnobRoundTripTest() { EXPECT_TRUE(RegisterSliderWidgets()); }

    // Builds a written knob "W" and a plain one "L" on the parameter "Pan".
    static bool BuildSlidingKnobs(DeclarativeUI::UIBuilderRig& ioRig, const std::string& inWritten)
    {
        ioRig.mGenerator.mParams[1] = {"Pan", {}, 0, 0.5f};
        const std::string written =
            R"(<slidingknob title="W" param="Pan" x="0" y="0" w="60" h="60" )" + inWritten +
            "/>";
        const std::string leftOut =
            R"(<slidingknob title="L" param="Pan" x="100" y="0" w="60" h="60"/>)";
        return ioRig.BuildText(
            DeclarativeUI::Description(DeclarativeUI::Components(written + leftOut)));
    }

    const juce::ScopedJuceInitialiser_GUI mJuce;
    const DeclarativeUI::ScopedCreatorTables mTables{
        DeclarativeUI::ScopedCreatorTables::kBuiltInOnly};
};

TEST_F(SlidingKnobRoundTripTest, EachTableAttributeWrittenReadsBackAndLeftOutHasItsDefault)
{
    RoundTrip::ExpectRowsRead(SlidingKnobRows(), BuildSlidingKnobs, "slidingknob");
}

TEST_F(SlidingKnobRoundTripTest, EachSetterStoresWhatTheGetterReads)
{
    RoundTrip::ExpectSetterStores(SlidingKnobRows(), BuildSlidingKnobs);
}

TEST_F(SlidingKnobRoundTripTest, RefusedDescriptionsSayWhatIsWrong)
{
    const std::string prefix = "[XML] Error on parse file test_gui.xml : ";
    const struct
    {
        std::string mWritten;
        std::string mError;
    } cases[] = {
        {R"(bipolar="1")", "W: SlidingKnob can't be bipolar."},
        // The names are exact, letter case included.
        {R"(thumb-position="Centered")", "W: thumb-position unknown: 'Centered'."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWritten);
        DeclarativeUI::UIBuilderRig rig;
        EXPECT_FALSE(BuildSlidingKnobs(rig, c.mWritten));
        EXPECT_EQ(rig.ErrorMessage().rfind(prefix + c.mError, 0), 0u) << rig.ErrorMessage();
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
