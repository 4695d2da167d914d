// The button family through the real builder: the run-time table holds the 31 attributes a
// running GUI reads and sets; each one written on the element reads back through the table's
// getter, and a left-out one has the button's default (unset colours are transparent white).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/BuildPaths.h"
#include "jucetalvesklib/tests/widgets/roundtrip/RoundTripRows.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::AttributeValue;
using RoundTrip::kUnset;
using RoundTrip::Row;

// The table's names, as a running GUI reaches them.
const char* const kTableNames[] = {
    "img-on", "img-off", "img-disable", "img-hover-on", "img-hover-off", "monostable",
    "istrigonmousedown", "right-click-only", "left-click-only", "text-color-active",
    "text-active", "text-color-hover", "text-color-hover-active", "bg-active-color",
    "border-hover-color", "border-active-color", "border-hover-active-color",
    "hover-active-color", "hover-text", "is-icon", "icon-text", "icon-text-active", "icon-font",
    "icon-fontsize", "icon-margin-before", "icon-margin-after", "vertical-icon",
    "text-before-icon", "switch-inactive-color", "switch-border-thickness",
    "switch-border-color"};

// An icon button in the product's icon font, which the test folder holds.
const std::string kIcon = R"(is-icon="1" icon-text="x" icon-font="Talvesk.ttf")";

// Gives the rows in three steps: the attributes with values of their own, the plain colours made
// by the helper, and then corrections to the left-out values of some colours. A row whose left-out
// value is std::nullopt names no default to expect.
std::vector<Row> ButtonRows()
{
    // Makes the row of a colour whose default is the unset colour. The colour is written as eight
    // hex digits with alpha first, so 0xFF102030 becomes name="FF102030".
    const auto colour = [](const char* inName, juce::uint32 inArgb)
    {
        // Eight digits and the closing zero.
        char hex[9];
        // The padding to eight digits matters for a low alpha: 0 has to become 00000000 and not a
        // single 0.
        std::snprintf(hex, sizeof(hex), "%08X", static_cast<unsigned>(inArgb));
        return Row{inName, std::string(inName) + "=\"" + hex + "\"",
                   AttributeValue(juce::Colour(inArgb)), AttributeValue(kUnset)};
    };
    // Icon attributes are written on a complete icon button, and those of the switch beside
    // switch="1", without which they are not read. The border colour also needs a thickness, for
    // the same reason.
    std::vector<Row> rows = {
        {"monostable", R"(monostable="1")", AttributeValue(true), AttributeValue(false)},
        {"monostable", R"(monostable="false")", AttributeValue(false), AttributeValue(false)},
        {"istrigonmousedown", R"(istrigonmousedown="1")", AttributeValue(true),
         AttributeValue(false)},
        {"right-click-only", R"(right-click-only="true")", AttributeValue(true),
         AttributeValue(false)},
        {"left-click-only", R"(left-click-only="1")", AttributeValue(true), AttributeValue(false)},
        {"text-active", R"(text-active="On")", AttributeValue(std::string("On")),
         AttributeValue(std::string())},
        {"hover-text", R"(hover-text="Over")", AttributeValue(std::string("Over")),
         AttributeValue(std::string())},
        {"is-icon", kIcon, AttributeValue(true), AttributeValue(false)},
        {"icon-text", kIcon, AttributeValue(std::string("x")), AttributeValue(std::string())},
        {"icon-font", kIcon, AttributeValue(std::string("Talvesk.ttf")), std::nullopt},
        {"icon-text-active", kIcon + R"( icon-text-active="y")", AttributeValue(std::string("y")),
         AttributeValue(std::string())},
        {"icon-fontsize", kIcon + R"( icon-fontsize="14")", AttributeValue(14.0), std::nullopt},
        // Margins are written in pixels and kept as fractions of the 100 px width; one
        // "icon-margin" gives both.
        {"icon-margin-before", kIcon + R"( icon-margin-before="3")", AttributeValue(0.03),
         AttributeValue(-1.0)},
        {"icon-margin-after", kIcon + R"( icon-margin-after="5")", AttributeValue(0.05),
         AttributeValue(-1.0)},
        {"icon-margin-before", kIcon + R"( icon-margin="4")", AttributeValue(0.04),
         AttributeValue(-1.0)},
        {"icon-margin-after", kIcon + R"( icon-margin="4")", AttributeValue(0.04),
         AttributeValue(-1.0)},
        {"vertical-icon", kIcon + R"( vertical-icon="1")", AttributeValue(true),
         AttributeValue(false)},
        {"text-before-icon", kIcon + R"( text-before-icon="1")", AttributeValue(true),
         AttributeValue(false)},
        {"switch-inactive-color", R"(switch="1" switch-inactive-color="FF405060")",
         AttributeValue(juce::Colour(0xFF405060u)), AttributeValue(kUnset)},
        {"switch-border-thickness", R"(switch="1" switch-border-thickness="2")",
         AttributeValue(2.0), std::nullopt},
        {"switch-border-color",
         R"(switch="1" switch-border-thickness="2" switch-border-color="FF111111")",
         AttributeValue(juce::Colour(0xFF111111u)), AttributeValue(kUnset)},
    };
    // These eight differ in nothing but their name, so one opaque colour serves them all.
    for (const char* name : {"text-color-active", "text-color-hover", "text-color-hover-active",
                             "bg-active-color", "border-hover-color", "border-active-color",
                             "border-hover-active-color", "hover-active-color"})
        rows.push_back(colour(name, 0xFF102030u));
    // Left out, the on-state text, fill and border take the off state's colours.
    for (Row& row : rows)
        for (const char* follows : {"text-color-active", "bg-active-color", "border-active-color"})
            if (std::string(row.mName) == follows)
                row.mLeftOut = std::nullopt;
    // Fully transparent black is a colour like any other; only 0x00FFFFFF means unset.
    rows.push_back(colour("bg-active-color", 0x00000000u));
    // This row was added after the loop above and still has the unset colour as its default, so
    // the correction is repeated for it.
    rows.back().mLeftOut = std::nullopt;
    // The list holds bg-active-color twice, once opaque and once as transparent black, so a name
    // does not identify a row.
    return rows;
}

class ButtonRoundTripTest : public ::testing::Test
{
protected:
    // Runs after mTables is constructed, so the button's creators are registered while the scoped
    // tables are in place.
    ButtonRoundTripTest() { RegisterButtonWidgets(); }

    // Builds a written button "W" and a plain one "L".
    bool Build(DeclarativeUI::UIBuilderRig& ioRig, const std::string& inWritten)
    {
        // The font goes into the rig's own folder before the build, since kIcon names the file
        // without a path. It is copied for descriptions without an icon too, which keeps Build the
        // same for all callers.
        std::filesystem::create_directories(ioRig.File("fonts"));
        // Without overwrite_existing, copy_file would throw if the same rig were built a second
        // time.
        std::filesystem::copy_file(::Talvesk::Test::SourceDir() / "kelvane/resources/fonts/Talvesk.ttf",
                                   ioRig.File("fonts/Talvesk.ttf"),
                                   std::filesystem::copy_options::overwrite_existing);
        // The width of 100 is part of the expected values: the margins are kept as fractions of
        // it, so 3 px read back as 0.03. Another width would change the margin rows.
        const std::string written =
            R"(<button title="W" x="0" y="0" w="100" h="20" )" + inWritten + "/>";
        // The plain button stands below the written one, from y 30, and shows what the same build
        // gives when nothing is written.
        const std::string leftOut = R"(<button title="L" x="0" y="30" w="100" h="20"/>)";
        return ioRig.BuildText(
            DeclarativeUI::Description(DeclarativeUI::Components(written + leftOut)));
    }

    // Limits the creators to the built-in ones until the test ends, so what else has been
    // registered in the process does not matter.
    const DeclarativeUI::ScopedCreatorTables mTables{
        DeclarativeUI::ScopedCreatorTables::kBuiltInOnly};
};

TEST_F(ButtonRoundTripTest, TheTableHoldsTheAttributesARunningGuiReaches)
{
    DeclarativeUI::UIBuilderRig rig;
    ASSERT_TRUE(Build(rig, "")) << rig.mBuilder->GetLastError();
    const auto* button = dynamic_cast<const Button*>(rig.Find("W"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetAttributes().GetClassName(), "button");
    // Checks presence alone. The values behind the names are the matter of the row test below.
    for (const char* name : kTableNames)
        EXPECT_NE(button->GetAttributes().FindAttribute(name), nullptr) << name;
}

TEST_F(ButtonRoundTripTest, EachTableAttributeWrittenReadsBackAndLeftOutHasItsDefault)
{
    // Build is a member function, so the lambda has to capture this.
    RoundTrip::ExpectRowsRead<Button>(
        ButtonRows(), [this](DeclarativeUI::UIBuilderRig& ioRig, const std::string& inWritten)
        { return Build(ioRig, inWritten); });
}

// The switch outside the table: each part read when written, and a part whose gate is closed
// (no shadow radius, no border thickness) left as on a plain switch whatever it says.
TEST_F(ButtonRoundTripTest, TheSwitchReadsItsPartsBehindTheirGates)
{
    // The plain switch provides the defaults to compare with, so the closed-gate checks below need
    // no default numbers of their own for the shadow and the thumb.
    DeclarativeUI::UIBuilderRig plainRig;
    ASSERT_TRUE(Build(plainRig, R"(switch="1")")) << plainRig.mBuilder->GetLastError();
    const auto* plainButton = dynamic_cast<const Button*>(plainRig.Find("W"));
    ASSERT_NE(plainButton, nullptr);
    // A copy, while the later cases hold references into their buttons. Those references last as
    // long as the rig that built the button.
    const Button::SwitchAttributes plain = plainButton->GetSwitch();
    EXPECT_TRUE(plain.mEnabled);

    DeclarativeUI::UIBuilderRig rig;
    // Both gates are open here, with a shadow radius of 2 and a border thickness of 1.5, and so
    // the offsets and colours behind them must be read.
    ASSERT_TRUE(Build(rig, R"(switch="1" switch-w="12" switch-h="6" switch-color="FF223344" )"
                           R"(switch-shadow-radius="2" switch-shadow-x="1" switch-shadow-y="3" )"
                           R"(switch-shadow-color="FF000011" switch-border-thickness="1.5" )"
                           R"(switch-border-color="FF556677")"))
        << rig.mBuilder->GetLastError();
    const auto* button = dynamic_cast<const Button*>(rig.Find("W"));
    ASSERT_NE(button, nullptr);
    // The values differ from one another, so two parts swapped in the reading would show up.
    const Button::SwitchAttributes& written = button->GetSwitch();
    EXPECT_FLOAT_EQ(written.mThumbWidth, 12.0f);
    EXPECT_FLOAT_EQ(written.mThumbHeight, 6.0f);
    EXPECT_EQ(written.mColour, juce::Colour(0xFF223344u));
    EXPECT_FLOAT_EQ(written.mShadowRadius, 2.0f);
    EXPECT_FLOAT_EQ(written.mShadowX, 1.0f);
    EXPECT_FLOAT_EQ(written.mShadowY, 3.0f);
    EXPECT_EQ(written.mShadowColour, juce::Colour(0xFF000011u));
    EXPECT_FLOAT_EQ(written.mBorderThickness, 1.5f);
    EXPECT_EQ(written.mBorderColour, juce::Colour(0xFF556677u));

    DeclarativeUI::UIBuilderRig gatedRig;
    // No radius and no thickness are given, so both gates are closed. The shadow offset of 5 and
    // the two colours are accepted without an error but have no effect.
    ASSERT_TRUE(Build(gatedRig, R"(switch="1" switch-shadow-x="5" switch-shadow-color="FF000011" )"
                                R"(switch-border-color="FF556677")"))
        << gatedRig.mBuilder->GetLastError();
    const auto* gatedButton = dynamic_cast<const Button*>(gatedRig.Find("W"));
    ASSERT_NE(gatedButton, nullptr);
    const Button::SwitchAttributes& gated = gatedButton->GetSwitch();
    EXPECT_FLOAT_EQ(gated.mShadowX, plain.mShadowX);
    EXPECT_EQ(gated.mShadowColour, plain.mShadowColour);
    // The border colour is compared with the unset colour itself, which fixes its default as well.
    EXPECT_EQ(gated.mBorderColour, juce::Colour(kUnset.getARGB()));

    // Without the switch nothing of it is read.
    DeclarativeUI::UIBuilderRig offRig;
    ASSERT_TRUE(Build(offRig, R"(switch="0" switch-w="12" switch-border-thickness="2")"))
        << offRig.mBuilder->GetLastError();
    const auto* offButton = dynamic_cast<const Button*>(offRig.Find("W"));
    ASSERT_NE(offButton, nullptr);
    EXPECT_FALSE(offButton->GetSwitch().mEnabled);
    // The written 12 is ignored, and the width equals that of a plain switch that is on. The
    // thickness of 2 is dropped likewise and stays 0.
    EXPECT_FLOAT_EQ(offButton->GetSwitch().mThumbWidth, plain.mThumbWidth);
    EXPECT_FLOAT_EQ(offButton->GetSwitch().mBorderThickness, 0.0f);
}

// The switch's off colour is used once read or written, even as the unset colour; without
// "switch" it is not read.
TEST_F(ButtonRoundTripTest, TheSwitchsOffColourIsUsedOnceReadOrWritten)
{
    // The colour alone cannot tell whether it was given: the first and third cases both end with
    // kUnset. The flag separates them, false when nothing was written and true when 00FFFFFF was.
    const struct
    {
        const char* mWritten;
        bool mGiven;
        juce::Colour mColour;
    } cases[] = {
        {R"(switch="1")", false, kUnset},
        {R"(switch="1" switch-inactive-color="FF405060")", true, juce::Colour(0xFF405060u)},
        {R"(switch="1" switch-inactive-color="00FFFFFF")", true, kUnset},
        {R"(switch="0" switch-inactive-color="FF405060")", false, kUnset},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWritten);
        DeclarativeUI::UIBuilderRig rig;
        ASSERT_TRUE(Build(rig, c.mWritten)) << rig.mBuilder->GetLastError();
        const auto* button = dynamic_cast<const Button*>(rig.Find("W"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetSwitch().mInactiveColourGiven, c.mGiven);
        EXPECT_EQ(button->GetSwitch().mInactiveColour, c.mColour);
    }
    // Starts again from a switch without an off colour, where the flag is false, and now uses the
    // run-time setter instead of the description.
    DeclarativeUI::UIBuilderRig rig;
    ASSERT_TRUE(Build(rig, R"(switch="1")")) << rig.mBuilder->GetLastError();
    auto* button = dynamic_cast<Button*>(rig.Find("W"));
    ASSERT_NE(button, nullptr);
    const DeclarativeUI::AttributeDescriptor& inactive =
        button->GetAttributes().GetAttribute("switch-inactive-color");
    // The colour before and after is the same unset one, so the flag is what shows that the setter
    // ran.
    inactive.setter(*button, AttributeValue(kUnset));
    EXPECT_TRUE(button->GetSwitch().mInactiveColourGiven);
    EXPECT_EQ(button->GetSwitch().mInactiveColour, kUnset);
}

// What the description may not say, in the builder's words.
TEST_F(ButtonRoundTripTest, RefusedDescriptionsSayWhatIsWrong)
{
    const std::string prefix = "[XML] Error on parse file test_gui.xml : ";
    // The texts are matched letter by letter, so a change to the builder's wording must be
    // repeated here. 00FFFFFF is refused for these two colours because it is the value that means
    // unset. The switch's off colour accepts it, since there a flag of its own records that a
    // colour was given.
    const struct
    {
        std::string mWritten;
        std::string mError;
    } cases[] = {
        {R"(left-click-only="1" right-click-only="1")",
         "Does not support both left-click-only and right-click-only used together."},
        {R"(text-color-active="00FFFFFF")", "Cannot use transparentwhite colour for attribute "
                                            "text-color-active on component buttonas it is the "
                                            "default value"},
        {R"(hover-active-color="00FFFFFF")", "Cannot use transparentwhite colour for attribute "
                                             "hover-active-color on component buttonas it is "
                                             "the default value"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWritten);
        // A failed build leaves its message in the rig, so every case has its own.
        DeclarativeUI::UIBuilderRig rig;
        EXPECT_FALSE(Build(rig, c.mWritten));
        // Tests that the message begins with the prefix and the error; text after them is allowed.
        EXPECT_EQ(rig.ErrorMessage().rfind(prefix + c.mError, 0), 0u) << rig.ErrorMessage();
    }
    // A boolean that is none of 0, false, 1 and true.
    DeclarativeUI::UIBuilderRig rig;
    // Only the attribute's name is looked for here, so the rest of the wording is free to change.
    EXPECT_FALSE(Build(rig, R"(monostable="yes")"));
    EXPECT_NE(rig.ErrorMessage().find("monostable"), std::string::npos) << rig.ErrorMessage();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
