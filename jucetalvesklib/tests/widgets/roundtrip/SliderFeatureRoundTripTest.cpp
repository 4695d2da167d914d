// The slider features' own table entries, through the real builder: written on the element they
// read back through the getter, left out they have the feature's default, and the setter stores
// what the getter reads.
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

struct FeatureEntryRows
{
    const char* mType;
    std::vector<Row> mRows;
};

std::vector<FeatureEntryRows> FeatureEntries()
{
    return {
        {"customreset",
         {{"custom-reset-value", R"(custom-reset-value="0.2")", AttributeValue(0.2),
           AttributeValue(0.5)}}},
        {"discretizedmappedsensitivity",
         {{"steps", R"(steps="5")", AttributeValue(int32_t{5}), AttributeValue(int32_t{-1})},
          // shift 1 + right button 32.
          {"apply-discretization-only-on", R"(apply-discretization-only-on="right+shift")",
           AttributeValue(int32_t{33}), AttributeValue(int32_t{0})},
          {"bipolar-sensitivity", R"(bipolar-sensitivity="1")", AttributeValue(true),
           AttributeValue(false)}}},
        {"hiddenandvarying",
         {{"min-alpha", R"(min-alpha="0.25")", AttributeValue(0.25), AttributeValue(0.5)},
          {"max-alpha", R"(max-alpha="0.75")", AttributeValue(0.75), AttributeValue(1.0)},
          {"alpha-origin", R"(alpha-origin="0.375")", AttributeValue(0.375), AttributeValue(0.5)},
          {"positive-color", R"(positive-color="FF102030")",
           AttributeValue(juce::Colour(0xFF102030u)), AttributeValue(RoundTrip::kUnset)},
          {"neutral-color", R"(neutral-color="FF405060")",
           AttributeValue(juce::Colour(0xFF405060u)), AttributeValue(RoundTrip::kUnset)},
          {"negative-color", R"(negative-color="FF708090")",
           AttributeValue(juce::Colour(0xFF708090u)), AttributeValue(RoundTrip::kUnset)}}},
    };
}

class SliderFeatureRoundTripTest : public ::testing::Test
{
protected:
    SliderFeatureRoundTripTest() { RegisterSliderWidgets(); }

    // A written bar "W" and a plain one "L" of the feature set on the parameter "Depth".
    static bool BuildBars(DeclarativeUI::UIBuilderRig& ioRig, const std::string& inType,
                          const std::string& inWritten)
    {
        ioRig.mGenerator.mParams[1] = {"Depth", {}, 0, 0.25f};
        const std::string head = R"(<softbar type=")" + inType + R"(" param="Depth" )";
        return ioRig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            head + R"(title="W" x="0" y="0" w="60" h="20" )" + inWritten + "/>" + head +
            R"(title="L" x="0" y="30" w="60" h="20"/>)")));
    }

    const juce::ScopedJuceInitialiser_GUI mJuce;
    const DeclarativeUI::ScopedCreatorTables mTables{
        DeclarativeUI::ScopedCreatorTables::kBuiltInOnly};
};

TEST_F(SliderFeatureRoundTripTest, EachEntryWrittenReadsBackAndLeftOutHasItsDefault)
{
    for (const FeatureEntryRows& feature : FeatureEntries())
        for (const Row& row : feature.mRows)
        {
            SCOPED_TRACE(std::string(feature.mType) + " " + row.mWritten);
            DeclarativeUI::UIBuilderRig rig;
            ASSERT_TRUE(BuildBars(rig, feature.mType, row.mWritten))
                << rig.mBuilder->GetLastError();
            for (const char* title : {"W", "L"})
            {
                const DeclarativeUI::SmartComponent* bar = rig.Find(title);
                ASSERT_NE(bar, nullptr) << title;
                RoundTrip::ExpectRead(*bar, row, std::string(title) == "W");
            }
        }
}

TEST_F(SliderFeatureRoundTripTest, EachSetterStoresWhatTheGetterReads)
{
    for (const FeatureEntryRows& feature : FeatureEntries())
    {
        SCOPED_TRACE(feature.mType);
        DeclarativeUI::UIBuilderRig rig;
        ASSERT_TRUE(BuildBars(rig, feature.mType, "")) << rig.mBuilder->GetLastError();
        DeclarativeUI::SmartComponent* bar = rig.Find("L");
        ASSERT_NE(bar, nullptr);
        for (const Row& row : feature.mRows)
            RoundTrip::ExpectSetterStores(*bar, row);
    }
    // The modifier mask also takes the text the element would hold.
    DeclarativeUI::UIBuilderRig rig;
    ASSERT_TRUE(BuildBars(rig, "discretized", "")) << rig.mBuilder->GetLastError();
    DeclarativeUI::SmartComponent* bar = rig.Find("L");
    ASSERT_NE(bar, nullptr);
    const DeclarativeUI::AttributeDescriptor& mask =
        bar->GetAttributes().GetAttribute("apply-discretization-only-on");
    mask.setter(*bar, AttributeValue(std::string("ctrl+alt")));
    EXPECT_EQ(mask.getter(*bar).AsInt(), 6);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
