// The film-strip slider through the real builder's slider factory, over strips the test writes:
// its table is the slider's under its own name plus the frame counts and the marker's place;
// each written on the element reads back through the table's getter, and a left-out one has the
// slider's default.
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
using RoundTrip::Row;

// "%KNOB%", "%PLAIN%" and "%MARK%" stand for a strip of 4 frames named with its count, a strip
// of 6 frames named without, and a marker strip of 3 frames of 8 x 8 named with its count.
std::vector<Row> ImageSliderRows()
{
    const AttributeValue zero(int32_t{0});
    const std::string mark = R"(marker-image="%MARK%" )";
    return {
        {"image-nb", R"(image="%KNOB%")", AttributeValue(int32_t{4}), AttributeValue(int32_t{4})},
        // A file name without a count takes "image-nb".
        {"image-nb", R"(image="%PLAIN%" image-nb="6")", AttributeValue(int32_t{6}),
         AttributeValue(int32_t{4})},
        {"marker-image-nb", R"(image="%KNOB%" )" + mark, AttributeValue(int32_t{3}), zero},
        {"marker-x", R"(image="%KNOB%" )" + mark + R"(marker-x="5")", AttributeValue(int32_t{5}),
         zero},
        {"marker-y", R"(image="%KNOB%" )" + mark + R"(marker-y="2+1")",
         AttributeValue(int32_t{3}), zero},
        // Read only beside a marker strip.
        {"marker-x", R"(image="%KNOB%" marker-x="5")", zero, zero},
        // Left out, the marker is as large as the marker strip's first frame.
        {"marker-w", R"(image="%KNOB%" )" + mark, AttributeValue(int32_t{8}), zero},
        {"marker-h", R"(image="%KNOB%" )" + mark, AttributeValue(int32_t{8}), zero},
        {"marker-w", R"(image="%KNOB%" )" + mark + R"(marker-w="12")",
         AttributeValue(int32_t{12}), zero},
        {"marker-h", R"(image="%KNOB%" )" + mark + R"(marker-h="7")", AttributeValue(int32_t{7}),
         zero},
    };
}

class ImageSliderRoundTripTest : public ::testing::Test
{
protected:
    ImageSliderRoundTripTest()
    {
        EXPECT_TRUE(RegisterSliderWidgets());
        mKnob = mStrips.WriteProbes("knob_4.png", 4);
        mPlain = mStrips.WriteProbes("plain.png", 6);
        mMark = mStrips.WriteProbes("mark_3.png", 3);
    }

    std::string Expand(std::string inText) const
    {
        for (const auto& [key, path] :
             {std::pair{std::string("%KNOB%"), mKnob}, {"%PLAIN%", mPlain}, {"%MARK%", mMark}})
            for (size_t at = inText.find(key); at != std::string::npos; at = inText.find(key))
                inText.replace(at, key.size(), path);
        return inText;
    }

    // Builds a written slider "W" and a plain one "L" over the four-frame strip.
    bool BuildImageSliders(DeclarativeUI::UIBuilderRig& ioRig, const std::string& inWritten) const
    {
        ioRig.mGenerator.mParams[1] = {"Drive", {}, 0, 0.5f};
        const std::string written =
            R"(<imageslider title="W" param="Drive" x="0" y="0" w="8" h="8" )" +
            Expand(inWritten) + "/>";
        const std::string leftOut = R"(<imageslider title="L" param="Drive" x="100" y="0" w="8" )"
                                    R"(h="8" image=")" + mKnob + R"("/>)";
        return ioRig.BuildText(
            DeclarativeUI::Description(DeclarativeUI::Components(written + leftOut)));
    }

    const juce::ScopedJuceInitialiser_GUI mJuce;
    const DeclarativeUI::ScopedCreatorTables mTables{
        DeclarativeUI::ScopedCreatorTables::kBuiltInOnly};
    SliderTest::StripFolder mStrips;
    std::string mKnob;
    std::string mPlain;
    std::string mMark;
};

TEST_F(ImageSliderRoundTripTest, EachTableAttributeWrittenReadsBackAndLeftOutHasItsDefault)
{
    RoundTrip::ExpectRowsRead(
        ImageSliderRows(),
        [this](DeclarativeUI::UIBuilderRig& ioRig, const std::string& inWritten)
        { return BuildImageSliders(ioRig, inWritten); },
        "imageslider");
}

TEST_F(ImageSliderRoundTripTest, EachSetterStoresWhatTheGetterReads)
{
    RoundTrip::ExpectSetterStores(
        ImageSliderRows(),
        [this](DeclarativeUI::UIBuilderRig& ioRig, const std::string& inWritten)
        { return BuildImageSliders(ioRig, inWritten); },
        R"(image="%KNOB%")");
}

TEST_F(ImageSliderRoundTripTest, RefusedDescriptionsSayWhatIsWrong)
{
    const std::string prefix = "[XML] Error on parse file test_gui.xml : ";
    const struct
    {
        std::string mWritten;
        std::string mError;
    } cases[] = {
        {"", "W: Attribute (image) required not defined"},
        {R"(image="%PLAIN%")", "W: Attribute (image-nb) required not defined"},
        {R"(image="%KNOB%" image-mapping-table="0,1.5")",
         "Can't read attribute image-mapping-table (must be bounded between 0 and 1) for slider "
         "W"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWritten);
        DeclarativeUI::UIBuilderRig rig;
        EXPECT_FALSE(BuildImageSliders(rig, c.mWritten));
        EXPECT_EQ(rig.ErrorMessage().rfind(prefix + c.mError, 0), 0u) << rig.ErrorMessage();
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
