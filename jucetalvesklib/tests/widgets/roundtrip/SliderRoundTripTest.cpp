// The settings every slider shares, through the real builder's slider factory for each view
// that needs no pictures: each "slider" table attribute written on the element reads back
// through the table's getter, a left-out one has the record's default, and the settings read
// from the element only stay out of the table.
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

// The curve slope slider is left out: its direction follows its own "rising".
const char* const kViews[] = {"softknob", "softbar", "textslider", "slidingknob"};

// Each row holds the attribute's name, the markup to write, the value expected on the element that
// has it, and the value expected on the one that leaves it out. In every row the two values
// differ, so an attribute the factory ignored would fail. A name may come back in several rows to
// cover several spellings.
std::vector<Row> SliderRows()
{
    // True is written as "1" and false as the word "false", so both spellings go through the
    // parser: flag("fine-tune", false, true) writes fine-tune="false", expects false, and expects
    // true when it is left out.
    const auto flag = [](const char* inName, bool inWritten, bool inLeftOut)
    {
        return Row{inName, std::string(inName) + "=\"" + (inWritten ? "1" : "false") + "\"",
                   AttributeValue(inWritten), AttributeValue(inLeftOut)};
    };
    // The text and the number it reads as are given apart, because the text may be a word or an
    // expression: "clip-to-bounds" reads as 3 and "2+1" as 3. The helper adds the outer quotes,
    // which lets a text close its own quote and go on with a second attribute, as the last row
    // does.
    const auto number =
        [](const char* inName, const char* inText, int32_t inRead, int32_t inLeftOut)
    {
        return Row{inName, std::string(inName) + "=\"" + inText + "\"", AttributeValue(inRead),
                   AttributeValue(inLeftOut)};
    };
    return {
        number("horizontal", "1", 1, 0),
        flag("reverse", true, false),
        // Read as the leading integer of the raw text.
        number("mapping-precision-finetune", "3 digits", 3, -1),
        flag("fine-tune", false, true),
        {"show-standard-tooltip", R"(show-standard-tooltip="Gain: @")",
         AttributeValue(std::string("Gain: @")), AttributeValue(std::string())},
        flag("follow-mouse", true, false),
        flag("unbounded-drag", false, true),
        number("drag-release-pos", "clip-to-bounds", 3, 0),
        number("drag-release-pos", "middle", 1, 0),
        flag("value-wrap", true, false),
        // An expression over the description's constants.
        number("discrete-value-offset", "OFFSET * 3", 6, 0),
        flag("use-wheel", true, false),
        number("wheel-nb-items-offset", "2+1", 3, 1),
        flag("discrete-wheel", true, false),
        {"discrete-wheel-step-mapped", R"(discrete-wheel-step-mapped="0.5")", AttributeValue(0.5),
         AttributeValue(0.1)},
        flag("slider-tooltip", false, true),
        // The element's own value before its predefined style's.
        number("wheel-nb-items-offset", R"(4" predefined-style="wheel)", 4, 1),
    };
}

class SliderRoundTripTest : public ::testing::Test
{
protected:
    // Members are initialised before this body runs, so JUCE is up and the creator tables are in
    // place when the slider widgets register.
    SliderRoundTripTest() { RegisterSliderWidgets(); }

    // Builds a written slider "W" and a plain one "L" of the view on the parameter "Depth".
    static bool BuildSliders(DeclarativeUI::UIBuilderRig& ioRig, const std::string& inView,
                             const std::string& inWritten)
    {
        // Both elements name "Depth", so the parameter has to be in the generator before the text
        // is built.
        ioRig.mGenerator.mParams[1] = {"Depth", {}, 0, 0.25f};
        // The tested markup is pasted in as it is, after the fixed attributes. With an empty text
        // "W" differs from "L" in title and position only.
        const std::string written = "<" + inView +
                                    R"( title="W" param="Depth" x="0" y="0" w="60" h="40" )" +
                                    inWritten + "/>";
        const std::string leftOut =
            "<" + inView + R"( title="L" param="Depth" x="100" y="0" w="60" h="40"/>)";
        // The rows depend on these two entries: OFFSET is 2, so "OFFSET * 3" reads 6, and the
        // style "wheel" offers 5 where the record's default is 1. The result is false when the
        // builder refuses the description.
        return ioRig.BuildText(DeclarativeUI::Description(
            R"(<constants><double name="OFFSET" value="2"/></constants>)"
            R"(<predefined-styles><predefined-style title="wheel" wheel-nb-items-offset="5"/>)"
            "</predefined-styles>" +
            DeclarativeUI::Components(written + leftOut)));
    }

    // Declared before the tables, so JUCE is initialised first and shut down last.
    const juce::ScopedJuceInitialiser_GUI mJuce;
    const DeclarativeUI::ScopedCreatorTables mTables{
        DeclarativeUI::ScopedCreatorTables::kBuiltInOnly};
};

TEST_F(SliderRoundTripTest, EachTableAttributeWrittenReadsBackAndLeftOutHasItsDefault)
{
    for (const char* view : kViews)
    {
        SCOPED_TRACE(view);
        // The lambda binds the view, which turns the three-argument BuildSliders into the
        // two-argument builder that the row check calls.
        RoundTrip::ExpectRowsRead(
            SliderRows(), [view](DeclarativeUI::UIBuilderRig& ioRig, const std::string& inWritten)
            { return BuildSliders(ioRig, view, inWritten); });
    }
}

TEST_F(SliderRoundTripTest, APredefinedStyleGivesWhatTheElementLeavesOut)
{
    DeclarativeUI::UIBuilderRig rig;
    // "W" names the style but writes no offset itself, so the 5 can come only from the style. With
    // the row where a written 4 beats that 5, this fixes the order: element, then style, then
    // default.
    ASSERT_TRUE(BuildSliders(rig, "softknob", R"(predefined-style="wheel")"))
        << rig.mBuilder->GetLastError();
    const DeclarativeUI::SmartComponent* slider = rig.Find("W");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetAttributes().GetAttribute("wheel-nb-items-offset").getter(*slider).AsInt(),
              5);
}

TEST_F(SliderRoundTripTest, EachSetterStoresWhatTheGetterReads)
{
    for (const char* view : kViews)
    {
        SCOPED_TRACE(view);
        DeclarativeUI::UIBuilderRig rig;
        // Nothing is written here, so the values read back below come from the setters and not
        // from markup.
        ASSERT_TRUE(BuildSliders(rig, view, "")) << rig.mBuilder->GetLastError();
        DeclarativeUI::SmartComponent* slider = rig.Find("L");
        ASSERT_NE(slider, nullptr);
        for (const Row& row : SliderRows())
            RoundTrip::ExpectSetterStores(*slider, row);
        // Only the four known release positions are stored.
        const DeclarativeUI::AttributeDescriptor& release =
            slider->GetAttributes().GetAttribute("drag-release-pos");
        // 7 is none of the four positions and reads back as 3, the number that "clip-to-bounds"
        // has in the rows.
        release.setter(*slider, AttributeValue(int32_t{7}));
        EXPECT_EQ(release.getter(*slider).AsInt(), 3);
        // The word "value" has no row of its own; it takes the number between "middle", 1, and
        // "clip-to-bounds", 3.
        EXPECT_EQ(release.parser("value", "W").AsInt(), 2);
    }
}

TEST_F(SliderRoundTripTest, TheSettingsReadFromTheElementOnlyAreNotInTheTable)
{
    DeclarativeUI::UIBuilderRig rig;
    ASSERT_TRUE(BuildSliders(rig, "softknob", "")) << rig.mBuilder->GetLastError();
    const DeclarativeUI::SmartComponent* slider = rig.Find("W");
    ASSERT_NE(slider, nullptr);
    // FindAttribute gives null for a name the table lacks, which is the expected result here.
    // Moving one of these settings into the table means taking it off this list and giving it a
    // row in SliderRows.
    for (const char* name :
         {"sensitivity", "fine-sensitivity", "discrete-auto-sensitivity", "move-in-parent",
          "mapping", "mapping-min", "mapping-max", "mapping-precision", "snap-to-precision",
          "automatic-reset-ms", "hover-animation", "custom-reset-value"})
        EXPECT_EQ(slider->GetAttributes().FindAttribute(name), nullptr) << name;
}

TEST_F(SliderRoundTripTest, RefusedSettingsSayWhatIsWrong)
{
    const std::string prefix = "[XML] Error on parse file test_gui.xml : ";
    // The two mapping limits are tried in mirror image: writing only the maximum names the minimum
    // as missing, and writing only the minimum names the maximum. An expression such as 0/0 has no
    // numeric result and is refused instead of stored.
    const struct
    {
        std::string mWritten;
        std::string mError;
    } cases[] = {
        {R"(drag-release-pos="far")", "softbar: unknown drag-release-pos : 'far'"},
        {R"(snap-to-precision="All")", "Unknown value for snap-to-precision: All"},
        {R"(mapping="log" mapping-max="10")", "Attribute (mapping-min) required not defined"},
        {R"(mapping-min="1")", "Attribute (mapping-max) required not defined"},
        {R"(discrete-wheel-step-mapped="0/0")",
         "attribute discrete-wheel-step-mapped is not a number"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWritten);
        // A new rig for each case keeps the message of one refusal out of the next check.
        DeclarativeUI::UIBuilderRig rig;
        // The view matters, since the first expected message starts with its name.
        EXPECT_FALSE(BuildSliders(rig, "softbar", c.mWritten));
        // Searching backwards from position 0 can match only at the start, so this is a "starts
        // with" test and the builder may add details after the message.
        EXPECT_EQ(rig.ErrorMessage().rfind(prefix + c.mError, 0), 0u) << rig.ErrorMessage();
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
