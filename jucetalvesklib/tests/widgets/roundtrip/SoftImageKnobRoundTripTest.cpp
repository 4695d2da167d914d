// The image knob through the real builder's slider factory, over pictures the test writes: its
// table is the soft knob's under its own name plus the image roles, their tints and the centre
// image's place; each written on the element reads back through the table's getter, and a
// left-out one has the knob's default.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/sliders/compositions/RegisterSliderWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/widgets/roundtrip/RoundTripRows.h"
#include "jucetalvesklib/tests/widgets/sliders/views/StripFixture.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::AttributeValue;
using RoundTrip::kUnset;
using RoundTrip::Row;

class SoftImageKnobRoundTripTest : public ::testing::Test
{
protected:
    SoftImageKnobRoundTripTest()
    {
        EXPECT_TRUE(RegisterSliderWidgets());
        mCentre = mPictures.WriteProbes("centre.png", 1);
        mHover = mPictures.WriteProbes("hover.png", 1);
    }

    // Every knob has the centre picture; the hover picture is the second one.
    std::vector<Row> SoftImageKnobRows() const
    {
        const std::string hover = "\"" + mHover + "\"";
        const std::string relative = R"(center-image-relative-w="0.5" )";
        return {
            {"center-image", "", AttributeValue(mCentre), AttributeValue(mCentre)},
            // Left out, the hover centre is the centre picture.
            {"center-hover-image", "center-hover-image=" + hover, AttributeValue(mHover),
             AttributeValue(mCentre)},
            {"span-hover-image", "span-hover-image=" + hover, AttributeValue(mHover),
             AttributeValue(std::string())},
            {"bg-image-color", R"(bg-image-color="FF102030")",
             AttributeValue(juce::Colour(0xFF102030u)), AttributeValue(kUnset)},
            {"span-hover-image-color", R"(span-hover-image-color="80405060")",
             AttributeValue(juce::Colour(0x80405060u)), AttributeValue(kUnset)},
            {"center-image-x", R"(center-image-x="3")", AttributeValue(3.0), AttributeValue(0.0)},
            {"center-image-y", R"(center-image-y="4")", AttributeValue(4.0), AttributeValue(0.0)},
            // Left out, the centre picture keeps its own 8 x 8 pixels.
            {"center-image-w", R"(center-image-w="20")", AttributeValue(20.0),
             AttributeValue(8.0)},
            {"center-image-h", R"(center-image-h="10")", AttributeValue(10.0),
             AttributeValue(8.0)},
            // Relative placement reads only its own names, with their own defaults, and becomes
            // pixels of the 60 x 60 knob.
            {"center-image-w", relative, AttributeValue(30.0), AttributeValue(8.0)},
            {"center-image-h", relative + R"(center-image-h="10")", AttributeValue(60.0),
             AttributeValue(8.0)},
            {"center-image-x", relative + R"(center-image-x="3")", AttributeValue(0.0),
             AttributeValue(0.0)},
        };
    }

    // Builds a written knob "W" and a plain one "L", both over the centre picture unless
    // inWithCentre is false.
    bool BuildImageKnobs(DeclarativeUI::UIBuilderRig& ioRig, const std::string& inWritten,
                         bool inWithCentre = true) const
    {
        ioRig.mGenerator.mParams[1] = {"Tone", {}, 0, 0.5f};
        const std::string centre = inWithCentre ? R"(center-image=")" + mCentre + "\" " : "";
        const std::string written =
            R"(<softimageknob title="W" param="Tone" x="0" y="0" w="60" h="60" )" + centre +
            inWritten + "/>";
        const std::string leftOut =
            R"(<softimageknob title="L" param="Tone" x="100" y="0" w="60" h="60" center-image=")" +
            mCentre + R"("/>)";
        return ioRig.BuildText(
            DeclarativeUI::Description(DeclarativeUI::Components(written + leftOut)));
    }

    const juce::ScopedJuceInitialiser_GUI mJuce;
    const DeclarativeUI::ScopedCreatorTables mTables{
        DeclarativeUI::ScopedCreatorTables::kBuiltInOnly};
    SliderTest::StripFolder mPictures;
    std::string mCentre;
    std::string mHover;
};

TEST_F(SoftImageKnobRoundTripTest, EachTableAttributeWrittenReadsBackAndLeftOutHasItsDefault)
{
    RoundTrip::ExpectRowsRead(
        SoftImageKnobRows(),
        [this](DeclarativeUI::UIBuilderRig& ioRig, const std::string& inWritten)
        { return BuildImageKnobs(ioRig, inWritten); },
        "softimageknob");
}

TEST_F(SoftImageKnobRoundTripTest, EachSetterStoresWhatTheGetterReads)
{
    RoundTrip::ExpectSetterStores(SoftImageKnobRows(), [this](DeclarativeUI::UIBuilderRig& ioRig,
                                                              const std::string& inWritten)
                                  { return BuildImageKnobs(ioRig, inWritten); });
}

TEST_F(SoftImageKnobRoundTripTest, RefusedDescriptionsSayWhatIsWrong)
{
    const std::string prefix = "[XML] Error on parse file test_gui.xml : ";
    {
        // Without any centre picture the hover one is looked up under an empty path.
        DeclarativeUI::UIBuilderRig rig;
        EXPECT_FALSE(BuildImageKnobs(rig, "", false));
        EXPECT_EQ(rig.ErrorMessage().rfind(prefix + "Can't find center-hover-image  for component W",
                                           0),
                  0u)
            << rig.ErrorMessage();
    }
    DeclarativeUI::UIBuilderRig rig;
    EXPECT_FALSE(BuildImageKnobs(rig, R"(span-hover-image="missing.png")"));
    EXPECT_EQ(rig.ErrorMessage().rfind(
                  prefix + "Can't find span-hover-image missing.png for component W", 0),
              0u)
        << rig.ErrorMessage();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
