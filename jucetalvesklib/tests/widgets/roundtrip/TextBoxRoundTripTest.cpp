// The text box family through the real builder: each attribute of its run-time table written on
// the element, read back through the table's getter, and the value the box has when the
// attribute is left out. Values and defaults are those of the box's attribute record.
#include <gtest/gtest.h>

#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/CodeBox.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/src/widgets/TextBoxControlled.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/widgets/roundtrip/RoundTripRows.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::AttributeValue;
using RoundTrip::kUnset;
using RoundTrip::Row;

// Checks the attributes of text boxes built from XML text, with one set of rows for the whole
// family. The parameterised test runs the rows over "textbox" and "codebox" and looks at both as
// TextBox. The second test binds the box to a parameter and expects a TextBoxControlled from
// either element name. In both, a local build function turns a row's text into a written box "W"
// and a plain box "L" and is handed to RoundTrip::ExpectRowsRead. The creators must be registered
// after the scoped tables exist and before the first build.
std::vector<Row> TextBoxRows()
{
    return {
        {"editable", R"(editable="1")", AttributeValue(true), AttributeValue(false)},
        {"show-scrollbar", R"(show-scrollbar="true")", AttributeValue(true), AttributeValue(false)},
        {"highlight-color", R"(highlight-color="FF102030")",
         AttributeValue(juce::Colour(0xFF102030u)), AttributeValue(kUnset)},
        {"highlighted-text-color", R"(highlighted-text-color="80405060")",
         AttributeValue(juce::Colour(0x80405060u)), AttributeValue(kUnset)},
        {"focused-border-color", R"(focused-border-color="FF000000")",
         AttributeValue(juce::Colour(0xFF000000u)), AttributeValue(kUnset)},
        {"multiline", R"(multiline="1")", AttributeValue(true), AttributeValue(false)},
        // Read only beside "multiline", whatever its value.
        {"return-starts-new-line", R"(multiline="0" return-starts-new-line="1")",
         AttributeValue(true), AttributeValue(false)},
        {"return-starts-new-line", R"(return-starts-new-line="1")", AttributeValue(false),
         AttributeValue(false)},
        {"immediate-text-update", R"(immediate-text-update="false")", AttributeValue(false),
         AttributeValue(true)},
        {"empty-text", R"(empty-text="Type a name")", AttributeValue(std::string("Type a name")),
         AttributeValue(std::string())},
        {"discrete-offset", R"(discrete-offset="2147483647")", AttributeValue(int32_t{2147483647}),
         AttributeValue(int32_t{0})},
        {"discrete-offset", R"(discrete-offset="2+3")", AttributeValue(int32_t{5}),
         AttributeValue(int32_t{0})},
    };
}

// The test parameter is the XML element name, so another box of the family needs only a new value
// in the instantiation below.
class TextBoxRoundTripTest : public ::testing::TestWithParam<const char*>
{
protected:
    // The family's creators only, as the library registers them.
    TextBoxRoundTripTest() { RegisterTextBoxWidgets(); }

    // Constructed before the constructor's body, so RegisterTextBoxWidgets runs with these tables
    // already in place.
    const DeclarativeUI::ScopedCreatorTables mTables{
        DeclarativeUI::ScopedCreatorTables::kBuiltInOnly};
};

TEST_P(TextBoxRoundTripTest, EachTableAttributeWrittenReadsBackAndLeftOutHasItsDefault)
{
    // Kept as a std::string so that it can be joined with literals. The build function holds it by
    // reference, so it has to live until ExpectRowsRead returns.
    const std::string element = GetParam();
    SCOPED_TRACE(element);
    const auto build = [&element](DeclarativeUI::UIBuilderRig& ioRig, const std::string& inWritten)
    {
        const std::string written =
            "<" + element + R"( title="W" x="0" y="0" w="100" h="20" )" + inWritten + "/>";
        // The plain box starts at y = 30, below the written one, which ends at 20.
        const std::string leftOut = "<" + element + R"( title="L" x="0" y="30" w="100" h="20"/>)";
        return ioRig.BuildText(
            DeclarativeUI::Description(DeclarativeUI::Components(written + leftOut)));
    };
    RoundTrip::ExpectRowsRead<TextBox>(TextBoxRows(), build, element);
}

// A TEST_P runs only through an instantiation; this one gives two runs, one for each element name.
INSTANTIATE_TEST_SUITE_P(Family, TextBoxRoundTripTest, ::testing::Values("textbox", "codebox"));

// A box bound to a parameter is built by its own creator from the same reading.
TEST(TextBoxControlledRoundTripTest, EachTableAttributeWrittenReadsBackAndLeftOutHasItsDefault)
{
    // Has to come before the registration, in the order the fixture above gets from its member.
    const DeclarativeUI::ScopedCreatorTables tables{DeclarativeUI::ScopedCreatorTables::kBuiltInOnly};
    RegisterTextBoxWidgets();
    // The loop variable's type turns each literal into a std::string, which the joins below need.
    for (const std::string element : {"textbox", "textbox-controlled"})
    {
        SCOPED_TRACE(element);
        const auto build =
            [&element](DeclarativeUI::UIBuilderRig& ioRig, const std::string& inWritten)
        {
            // Set inside the build function because each rig has its own generator, and before
            // BuildText because the boxes name the parameter.
            ioRig.mGenerator.mParams[1] = {"Route A", {"Off", "Out A", "Out B"}, 0, 0.0f};
            // Shared by both boxes, so they differ only in title, y position and the written
            // attributes.
            const std::string bound = R"( param="Route A" data-type="dec" x="0" w="100" h="20" )";
            const std::string written =
                "<" + element + R"( title="W" y="0")" + bound + inWritten + "/>";
            const std::string leftOut = "<" + element + R"( title="L" y="30")" + bound + "/>";
            return ioRig.BuildText(
                DeclarativeUI::Description(DeclarativeUI::Components(written + leftOut)));
        };
        // The type and the last argument are the same for both element names: with a parameter, a
        // plain "textbox" is expected to be a TextBoxControlled too.
        RoundTrip::ExpectRowsRead<TextBoxControlled>(TextBoxRows(), build, "textboxcontrolled");
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
