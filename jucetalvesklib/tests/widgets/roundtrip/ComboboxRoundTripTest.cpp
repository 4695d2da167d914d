// The combobox family through the real builder, bound to a four-item parameter: the run-time
// table holds the attributes a running GUI reaches; each one written on the element reads back
// through the table's getter, and a left-out one has the combobox's default.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/Combobox.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/widgets/roundtrip/RoundTripRows.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::AttributeValue;
using RoundTrip::kUnset;
using RoundTrip::Row;

// The table's names in the order it lists them.
const char* const kComboboxTableNames[] = {"header",   "header-name",     "show-popup",
                                           "uses-icon", "bg-active-color", "item-height"};

// A row gives the table name, the attribute text for "W", the value expected there and the value
// expected on the plain "L". The text may hold more than the named attribute, as where uses-icon
// goes along with bg-active-color.
std::vector<Row> ComboboxRows()
{
    // Written values differ from the defaults, so an attribute the builder ignored would show up.
    // The exception is bg-active-color on its own, where staying unset is the expected result. In
    // the expression row 10+2.7 is 12.7 and gives 12, where rounding would give 13.
    return {
        {"header", R"(header="0")", AttributeValue(false), AttributeValue(true)},
        {"header-name", R"(header-name="Shape")", AttributeValue(std::string("Shape")),
         AttributeValue(std::string())},
        {"show-popup", R"(show-popup="false")", AttributeValue(false), AttributeValue(true)},
        {"uses-icon", R"(uses-icon="1")", AttributeValue(true), AttributeValue(false)},
        {"bg-active-color", R"(uses-icon="1" bg-active-color="FF102030")",
         AttributeValue(juce::Colour(0xFF102030u)), AttributeValue(kUnset)},
        // Read only beside an icon list.
        {"bg-active-color", R"(bg-active-color="FF102030")", AttributeValue(kUnset),
         AttributeValue(kUnset)},
        {"default-text", R"(default-text="Pick one")", AttributeValue(std::string("Pick one")),
         AttributeValue(std::string())},
        {"item-height", R"(item-height="18")", AttributeValue(int32_t{18}),
         AttributeValue(int32_t{-1})},
        // An arithmetic expression, truncated.
        {"item-height", R"(item-height="10+2.7")", AttributeValue(int32_t{12}),
         AttributeValue(int32_t{-1})},
    };
}

class ComboboxRoundTripTest : public ::testing::Test
{
protected:
    // The member mTables is already constructed when this body runs, so the registration comes
    // after the scoped tables are set up.
    ComboboxRoundTripTest() { RegisterComboboxWidgets(); }

    // Builds a written combobox "W" and a plain one "L" on the parameter "Wave".
    static bool BuildComboboxes(DeclarativeUI::UIBuilderRig& ioRig, const std::string& inWritten)
    {
        // Other tests lean on these items: the refused descriptions name "Saw" as present,
        // "Triangle" and "Pulse" as absent, and 7 as an index beyond the last one, 3.
        ioRig.mGenerator.mParams[1] = {"Wave", {"Sine", "Saw", "Square", "Noise"}, 0, 0.0f};
        const std::string written =
            R"(<combobox title="W" param="Wave" x="0" y="0" w="100" h="20" )" + inWritten + "/>";
        const std::string leftOut =
            R"(<combobox title="L" param="Wave" x="0" y="30" w="100" h="20"/>)";
        // The result is handed back instead of asserted, because the refusal test expects false
        // while the others expect true.
        return ioRig.BuildText(
            DeclarativeUI::Description(DeclarativeUI::Components(written + leftOut)));
    }

    const DeclarativeUI::ScopedCreatorTables mTables{
        DeclarativeUI::ScopedCreatorTables::kBuiltInOnly};
};

TEST_F(ComboboxRoundTripTest, TheTableHoldsTheAttributesARunningGuiReaches)
{
    DeclarativeUI::UIBuilderRig rig;
    ASSERT_TRUE(BuildComboboxes(rig, "")) << rig.mBuilder->GetLastError();
    const auto* box = dynamic_cast<const Combobox*>(rig.Find("W"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetAttributes().GetClassName(), "combobox");
    // Each name is looked up separately and reported on failure, so one missing attribute does not
    // hide the next.
    for (const char* name : kComboboxTableNames)
        EXPECT_NE(box->GetAttributes().FindAttribute(name), nullptr) << name;
}

TEST_F(ComboboxRoundTripTest, EachTableAttributeWrittenReadsBackAndLeftOutHasItsDefault)
{
    // The build function is passed instead of a finished rig, since each row needs a build with
    // its own attribute text.
    RoundTrip::ExpectRowsRead<Combobox>(ComboboxRows(), BuildComboboxes);
}

// A setter stores what the getter then reads.
TEST_F(ComboboxRoundTripTest, EachSetterStoresWhatTheGetterReads)
{
    DeclarativeUI::UIBuilderRig rig;
    ASSERT_TRUE(BuildComboboxes(rig, "")) << rig.mBuilder->GetLastError();
    auto* box = dynamic_cast<Combobox*>(rig.Find("W"));
    ASSERT_NE(box, nullptr);
    // Each value differs from what a plain combobox starts with, for example 24 against -1 for
    // item-height, so a setter that did nothing would fail. The sets all go to the same box, one
    // after another.
    const std::pair<const char*, AttributeValue> sets[] = {
        {"header", AttributeValue(false)},
        {"header-name", AttributeValue(std::string("Mode"))},
        {"show-popup", AttributeValue(false)},
        {"uses-icon", AttributeValue(true)},
        {"bg-active-color", AttributeValue(juce::Colour(0xFF405060u))},
        {"default-text", AttributeValue(std::string("Choose"))},
        {"item-height", AttributeValue(int32_t{24})},
    };
    for (const auto& [name, value] : sets)
    {
        const DeclarativeUI::AttributeDescriptor* descriptor =
            box->GetAttributes().FindAttribute(name);
        // Stops the test here, as the descriptor is dereferenced next.
        ASSERT_NE(descriptor, nullptr) << name;
        descriptor->setter(*box, value);
        // Both sides are turned into text, so one comparison serves booleans, strings, colours and
        // integers.
        EXPECT_EQ(RoundTrip::Text(descriptor->getter(*box)), RoundTrip::Text(value)) << name;
    }
}

// The flags outside the table: written, and left out with their defaults.
TEST_F(ComboboxRoundTripTest, BuildOnlyFlagsWrittenAndLeftOut)
{
    DeclarativeUI::UIBuilderRig rig;
    // Each flag is written as the opposite of its default, and both "0"/"1" and "true" are used as
    // spellings. The values are read through the widget's own getters, not through the table.
    ASSERT_TRUE(BuildComboboxes(rig, R"(update-selected-text="0" force-notify-param="1" )"
                                     R"(align-popup-right="true")"))
        << rig.mBuilder->GetLastError();
    const auto* written = dynamic_cast<const Combobox*>(rig.Find("W"));
    const auto* leftOut = dynamic_cast<const Combobox*>(rig.Find("L"));
    ASSERT_NE(written, nullptr);
    ASSERT_NE(leftOut, nullptr);
    EXPECT_FALSE(written->IsUpdateSelectedText());
    EXPECT_TRUE(written->IsForceNotifyParam());
    EXPECT_TRUE(written->IsAlignPopupRight());
    EXPECT_TRUE(leftOut->IsUpdateSelectedText());
    EXPECT_FALSE(leftOut->IsForceNotifyParam());
    EXPECT_FALSE(leftOut->IsAlignPopupRight());
}

// What the description may not say, in the builder's words.
TEST_F(ComboboxRoundTripTest, RefusedDescriptionsSayWhatIsWrong)
{
    const std::string prefix = "[XML] Error on parse file test_gui.xml : ";
    // Each case isolates one reason for refusal. "Saw" exists, so the first fails on the
    // combination with display-order alone. "Triangle,TRI" is a well-formed pair naming an absent
    // item, while "Saw" by itself lacks the new name. In "1_7" the index 1 is valid for four items
    // and 7 is not.
    const struct
    {
        std::string mWritten;
        std::string mError;
    } cases[] = {
        {R"(display-order="0_1" exclude-elements="Saw")",
         "W: display-order and exclude-elements are not compatible"},
        {R"(renamed-elements="Triangle,TRI")",
         "W: renamed-elements: 'Triangle' not found in text array."},
        {R"(renamed-elements="Saw")", "W: renamed-elements badly formatted"},
        {R"(exclude-elements="Pulse")", "W: exclude-elements: 'Pulse' not found in text array."},
        {R"(display-order="1_7")",
         "display-order attribute on component W out of order for indexParam 7"},
        {R"(display-drop-down="1" responsive-drop-down="1" dropdown-icon-offset-x="3")",
         "Incompatible attributes ('dropdown-icon-offset-x' and 'responsive-drop-down') on "
         "component W"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWritten);
        // A new rig for each case keeps the error of one refused build out of the next.
        DeclarativeUI::UIBuilderRig rig;
        EXPECT_FALSE(BuildComboboxes(rig, c.mWritten));
        // rfind from position 0 can match only at the start, so this is a starts-with check: it
        // gives 0 on a match and npos otherwise. Text after the expected message is accepted, and
        // the full message is printed on failure.
        EXPECT_EQ(rig.ErrorMessage().rfind(prefix + c.mError, 0), 0u) << rig.ErrorMessage();
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
