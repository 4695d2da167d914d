// The soft bar through the real builder's slider factory, bound to one parameter: the run-time
// table holds the bar's table attributes; each written on the element reads back through the
// table's getter, and a left-out one has the bar's default.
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
using RoundTrip::kUnset;
using RoundTrip::Row;

// The list serves twice: the table must hold each of these names, and FindName hands out its
// pointers. The literals live as long as the program. A shadow attribute added to the rows below
// needs its name here too, or its row gets an empty name.
const char* const kSoftBarTableNames[] = {
    "inner-width", "inner-height", "span-thickness", "bipolar", "bipolar-equal-thickness",
    "full-position", "inner-center", "center-thickness", "bar-hover-color", "center-color",
    "border-hover-color", "hover-behavior", "reverse-bar-drawing", "bar-inner-shadow-position",
    "bar-drop-shadow-position", "bar-inner-shadow", "bar-inner-shadow-color",
    "bar-inner-shadow-radius", "bar-inner-shadow-offset", "bar-drop-shadow",
    "bar-drop-shadow-color", "bar-drop-shadow-radius", "bar-drop-shadow-offset"};

// The lasting spelling of a table name, for a row.
const char* FindName(const std::string& inName)
{
    // The comparison is by content, but the pointer returned is the list's own. The argument is
    // often a temporary such as "bar-inner-shadow" + "-color", whose characters are gone once the
    // call's full expression ends.
    for (const char* known : kSoftBarTableNames)
        if (inName == known)
            return known;
    // An unknown name gives an empty text and not null, so the row still holds a valid string.
    return "";
}

std::vector<Row> SoftBarRows()
{
    const auto flag = [](const char* inName, bool inWritten, bool inLeftOut)
    {
        return Row{inName, std::string(inName) + "=\"" + (inWritten ? "1" : "0") + "\"",
                   AttributeValue(inWritten), AttributeValue(inLeftOut)};
    };
    // The bar's size is the divisor: inner-width 40 of 100 gives 0.4, and inner-height 10 of 20
    // gives 0.5. A margin is taken off once as a total, not once per side: 100 - 10 leaves 0.9,
    // and 20 - 4 leaves 0.8. Both spellings end in the same table entry. Read as a pixel,
    // inner-width="1" would give 0.01 instead of 1.0.
    std::vector<Row> rows = {
        // Pixels on the element, a ratio of the 100 x 20 bar in the table.
        {"inner-width", R"(inner-width="40")", AttributeValue(0.4), AttributeValue(1.0)},
        {"inner-width", R"(margin-width="10")", AttributeValue(0.9), AttributeValue(1.0)},
        {"inner-height", R"(inner-height="10")", AttributeValue(0.5), AttributeValue(1.0)},
        {"inner-height", R"(margin-height="4")", AttributeValue(0.8), AttributeValue(1.0)},
        // One is the full size, not one pixel.
        {"inner-width", R"(inner-width="1")", AttributeValue(1.0), AttributeValue(1.0)},
        {"span-thickness", R"(span-thickness="0.5")", AttributeValue(0.5), AttributeValue(1.0)},
        flag("bipolar", true, false),
        flag("bipolar-equal-thickness", true, false),
        flag("full-position", false, true),
        flag("inner-center", true, false),
        {"center-thickness", R"(center-thickness="2.5")", AttributeValue(2.5),
         AttributeValue(1.0)},
        {"bar-hover-color", R"(bar-hover-color="FF102030")",
         AttributeValue(juce::Colour(0xFF102030u)), AttributeValue(kUnset)},
        {"center-color", R"(center-color="FF405060")", AttributeValue(juce::Colour(0xFF405060u)),
         AttributeValue(kUnset)},
        {"border-hover-color", R"(border-hover-color="80708090")",
         AttributeValue(juce::Colour(0x80708090u)), AttributeValue(kUnset)},
        {"hover-behavior", R"(hover-behavior="2")", AttributeValue(int32_t{2}),
         AttributeValue(int32_t{0})},
        flag("reverse-bar-drawing", true, false),
        {"bar-inner-shadow-position", R"(bar-inner-shadow-position="foreground")",
         AttributeValue(int32_t{1}), AttributeValue(int32_t{0})},
        {"bar-drop-shadow-position", R"(bar-drop-shadow-position="background")",
         AttributeValue(int32_t{2}), AttributeValue(int32_t{0})},
    };
    // The two shadows share their suffixes, values and defaults, so each pass adds the same four
    // rows under another prefix.
    for (const char* kind : {"bar-inner-shadow", "bar-drop-shadow"})
    {
        const std::string prefix = kind;
        const auto name = [&](const char* inSuffix) { return FindName(prefix + inSuffix); };
        // The empty suffix names the switch itself. The three rows after it do not write the
        // switch, so a colour, radius or offset has to be kept even while its shadow is off.
        rows.push_back({name(""), prefix + "=\"1\"", AttributeValue(true), AttributeValue(false)});
        // A shadow colour left out is opaque black, unlike the hover and centre colours above,
        // which are kUnset.
        rows.push_back({name("-color"), prefix + "-color=\"FF203040\"",
                        AttributeValue(juce::Colour(0xFF203040u)),
                        AttributeValue(juce::Colour(0xFF000000u))});
        rows.push_back({name("-radius"), prefix + "-radius=\"3\"", AttributeValue(3.0),
                        AttributeValue(0.0)});
        // The offset is compared as text, so the getter has to give "2,3" with no space and no
        // decimals.
        rows.push_back({name("-offset"), prefix + "-offset=\"2,3\"",
                        AttributeValue(std::string("2,3")), AttributeValue(std::string("0,0"))});
    }
    return rows;
}

class SoftBarRoundTripTest : public ::testing::Test
{
protected:
    // GoogleTest makes a new fixture for each test, so registration has to report success every
    // time it is repeated in one run, not just the first time.
    SoftBarRoundTripTest() { EXPECT_TRUE(RegisterSliderWidgets()); }

    // Builds a written bar "W" and a plain one "L" on the parameter "Level".
    static bool BuildBars(DeclarativeUI::UIBuilderRig& ioRig, const std::string& inWritten)
    {
        ioRig.mGenerator.mParams[1] = {"Level", {}, 0, 0.25f};
        // The ratios in SoftBarRows are worked out from w="100" and h="20"; a change of size here
        // changes the expected values there.
        const std::string written =
            R"(<softbar title="W" param="Level" x="0" y="0" w="100" h="20" )" + inWritten + "/>";
        // The plain bar has the same size, so its default ratios are measured against the same 100
        // x 20, and it sits lower down, clear of the first bar, which ends at y 20.
        const std::string leftOut =
            R"(<softbar title="L" param="Level" x="0" y="40" w="100" h="20"/>)";
        return ioRig.BuildText(
            DeclarativeUI::Description(DeclarativeUI::Components(written + leftOut)));
    }

    // The order matters: JUCE is initialised before the creator tables, and the tables are
    // released before JUCE shuts down.
    const juce::ScopedJuceInitialiser_GUI mJuce;
    const DeclarativeUI::ScopedCreatorTables mTables{
        DeclarativeUI::ScopedCreatorTables::kBuiltInOnly};
};

TEST_F(SoftBarRoundTripTest, TheTableHoldsTheAttributesARunningGuiReaches)
{
    DeclarativeUI::UIBuilderRig rig;
    ASSERT_TRUE(BuildBars(rig, "")) << rig.mBuilder->GetLastError();
    const DeclarativeUI::SmartComponent* bar = rig.Find("W");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetAttributes().GetClassName(), "softbar");
    // Each listed name must be found; entries the table holds beyond the list are accepted. A
    // failure prints the missing name, and the loop goes on to the rest.
    for (const char* name : kSoftBarTableNames)
        EXPECT_NE(bar->GetAttributes().FindAttribute(name), nullptr) << name;
}

TEST_F(SoftBarRoundTripTest, EachTableAttributeWrittenReadsBackAndLeftOutHasItsDefault)
{
    // BuildBars already takes just the rig and the markup, so it is passed directly, with no
    // lambda around it.
    RoundTrip::ExpectRowsRead(SoftBarRows(), BuildBars);
}

// On a built bar left plain, each written value set through the table reads back.
TEST_F(SoftBarRoundTripTest, EachSetterStoresWhatTheGetterReads)
{
    RoundTrip::ExpectSetterStores(SoftBarRows(), BuildBars);
}

TEST_F(SoftBarRoundTripTest, RefusedDescriptionsSayWhatIsWrong)
{
    const std::string prefix = "[XML] Error on parse file test_gui.xml : ";
    DeclarativeUI::UIBuilderRig rig;
    // Each of the two alone would set the inner-width ratio, here to 0.1 or 0.95, so the builder
    // refuses the pair instead of picking one.
    EXPECT_FALSE(BuildBars(rig, R"(inner-width="10" margin-width="5")"));
    // Only the start of the message is compared, up to the title "W", which tells which element
    // was refused.
    EXPECT_EQ(rig.ErrorMessage().rfind(
                  prefix + "Can't have both inner-width and margin-width for slider W", 0),
              0u)
        << rig.ErrorMessage();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
