// The soft knob through the real builder's slider factory, bound to one parameter: the run-time
// table holds the knob's table attributes; each written on the element reads back through the
// table's getter, and a left-out one has the knob's default.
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

// Builds soft knobs from XML text through the real builder and checks their attributes by name, by
// value and by error message. SoftKnobRows pairs an attribute text with the value it reads as and
// the value a plain knob has, and BuildKnobs turns one such text into a written and a plain knob.
// The read-back test and the setter test take the same rows and the same BuildKnobs, so a row
// added once serves both. kOutlines drives the outline names, the outline rows and the table test.
// The slider widgets must be registered before a knob is built, which the fixture's constructor
// does.
const char* const kSoftKnobTableNames[] = {
    "angle", "radius", "ring-thickness", "ring-gradient-size", "ring-gradient-type",
    "ring-mirror-gradient", "ring-gradient-color", "ring-gradient-direction",
    "ring-rounded-corners", "ring-discrete", "ring-discrete-nb-values",
    "ring-discrete-values-radius", "ring-outline-thickness", "ring-outline-3D",
    "ring-outline-color", "inner-ring-thickness", "bipolar", "show-span-outline", "span-glow",
    "span-hover-glow", "value-marker-width", "value-marker-rounded", "center-color",
    "center-gradient", "center-hover-color", "center-value-color", "center-value-min-color",
    "center-value-max-color", "center-value-thickness", "center-value-width",
    "center-value-start", "center-text-display", "center-text-display-value",
    "center-text-value-unit-display", "center-text-value-display-mapping",
    "center-text-auto-rotate", "center-text-size", "center-text-color", "center-text",
    "center-value-display-as-icon", "center-value-icon-color", "center-value-icon-text",
    "center-value-icon-position", "rounded-center-value", "center-size", "center-shadow",
    "center-hover-shadow", "center-shadow-position", "center-position", "shadow-color",
    "shadow-hover-color", "shadow-offset-x-factor", "shadow-offset-y-factor",
    "border-hover-color", "hover-color-on-ring", "max-angle-color", "bipolar-side-opacity",
    "ring-inner-shadow-position", "ring-drop-shadow-position"};

// The ten settings of each of the three centre outlines.
const char* const kOutlineSettings[] = {
    "", "-contrast", "-gradient", "-gradient-follow-value", "-gradient-size",
    "-gradient-angle", "-gradient-start-color", "-gradient-end-color", "-color", "-hover-color"};
// SoftKnobRows picks out "center-outline" by its text to choose that outline's default, so a
// change of this name has to be made there too.
const char* const kOutlines[] = {"center-outline", "center-outer-outline",
                                 "center-extra-outline"};

// The lasting name of one outline setting, for a row.
const char* OutlineName(const char* inOutline, const char* inSetting)
{
    // Built once, on the first call, with 3 outlines x 10 settings = 30 names. The vector is
    // static and const, so its strings do not move and the pointers handed out stay valid after
    // the call.
    static const std::vector<std::string> names = []
    {
        std::vector<std::string> all;
        for (const char* outline : kOutlines)
            for (const char* setting : kOutlineSettings)
                all.push_back(std::string(outline) + setting);
        return all;
    }();
    const std::string name = std::string(inOutline) + inSetting;
    // The loop variable has to stay a reference: with a copy, c_str() would point into a string
    // that is gone when the function returns.
    for (const std::string& known : names)
        if (known == name)
            return known.c_str();
    // A pair that is in neither list gives an empty name, not a null pointer.
    return "";
}

// inWritten is the whole attribute text, not just the value, so a row can write one attribute and
// read another: ring-thickness="0.3" is written to read center-size as 0.94 - 0.3 = 0.64.
Row Real(const char* inName, const std::string& inWritten, double inRead, double inLeftOut)
{
    return {inName, inWritten, AttributeValue(inRead), AttributeValue(inLeftOut)};
}
// Writes the flag as 1 or 0: Flag("hover-color-on-ring", false, true) gives
// hover-color-on-ring="0". The two values should differ, or the row would pass even if the written
// text were ignored.
Row Flag(const char* inName, bool inWritten, bool inLeftOut)
{
    return {inName, std::string(inName) + "=\"" + (inWritten ? "1" : "0") + "\"",
            AttributeValue(inWritten), AttributeValue(inLeftOut)};
}
// inMore is put straight before the attribute, so text passed there must end with its own space.
// Inside this function the plain name Colour means the function itself, which is why the JUCE type
// is written with its namespace.
Row Colour(const char* inName, const std::string& inMore, juce::uint32 inArgb,
           juce::uint32 inLeftOut)
{
    // Eight hex digits and the closing null. The %08X below keeps leading zeros, so a colour with
    // a small alpha still gives all eight digits: 0x00FFFFFF becomes 00FFFFFF.
    char hex[9];
    std::snprintf(hex, sizeof(hex), "%08X", static_cast<unsigned>(inArgb));
    return {inName, inMore + std::string(inName) + "=\"" + hex + "\"",
            AttributeValue(juce::Colour(inArgb)), AttributeValue(juce::Colour(inLeftOut))};
}

// An attribute may have several rows, one for each way its value comes about. The left-out value
// belongs to the plain knob, which gets none of the written text, so it stays the same across
// them: ring-thickness reads 0.25, 0.94 - 0.5 = 0.44 or 0.4 as written, but 0.4 when left out in
// all three rows.
std::vector<Row> SoftKnobRows()
{
    std::vector<Row> rows = {
        Real("angle", R"(angle="2")", 2.0, 2.670354),
        Real("radius", R"(radius="0.8")", 0.8, 1.0),
        Real("ring-thickness", R"(ring-thickness="0.25")", 0.25, 0.4),
        // A ring of 0 beside a centre fills what the centre leaves of 0.94.
        Real("ring-thickness", R"(ring-thickness="0" center-size="0.5")", 0.44, 0.4),
        Real("ring-thickness", R"(ring-thickness="0")", 0.4, 0.4),
        // Left out, the centre fills what the ring leaves of 0.94.
        Real("center-size", R"(center-size="0.5")", 0.5, 0.54),
        Real("center-size", R"(ring-thickness="0.3")", 0.64, 0.54),
        Flag("ring-rounded-corners", true, false),
        Flag("ring-discrete", true, false),
        {"ring-discrete-nb-values", R"(ring-discrete-nb-values="7")", AttributeValue(int32_t{7}),
         AttributeValue(int32_t{0})},
        Real("ring-discrete-values-radius", R"(ring-discrete-values-radius="6")", 6.0, 10.0),
        Real("ring-outline-thickness", R"(ring-outline-thickness="0.05")", 0.05, 0.0),
        Flag("ring-outline-3D", true, false),
        Colour("ring-outline-color", "", 0xFF102030u, 0xFF808080u),
        Real("inner-ring-thickness", R"(inner-ring-thickness="0.2")", 0.2, 0.133),
        Flag("bipolar", true, false),
        Flag("show-span-outline", true, false),
        Real("span-glow", R"(span-glow="3")", 3.0, 0.0),
        Real("span-hover-glow", R"(span-hover-glow="5")", 5.0, 0.0),
        // Left out, the hover glow is the glow.
        Real("span-hover-glow", R"(span-glow="3")", 3.0, 0.0),
        Real("value-marker-width", R"(value-marker-width="0.05")", 0.05, 0.03),
        Flag("value-marker-rounded", true, false),
        Colour("center-color", "", 0xFF112233u, 0x00FFFFFFu),
        Flag("center-gradient", true, false),
        Colour("center-hover-color", "", 0xFF445566u, 0x00FFFFFFu),
        // Left out, the hover centre is the centre.
        {"center-hover-color", R"(center-color="FF112233")",
         AttributeValue(juce::Colour(0xFF112233u)), AttributeValue(kUnset)},
        Colour("center-value-color", "", 0xFF778899u, 0x00FFFFFFu),
        Colour("center-value-min-color", "", 0xFF010203u, 0x00FFFFFFu),
        Colour("center-value-max-color", "", 0xFF040506u, 0x00FFFFFFu),
        // Left out, both ends take the indicator's colour.
        {"center-value-min-color", R"(center-value-color="FF778899")",
         AttributeValue(juce::Colour(0xFF778899u)), AttributeValue(kUnset)},
        {"center-value-max-color", R"(center-value-color="FF778899")",
         AttributeValue(juce::Colour(0xFF778899u)), AttributeValue(kUnset)},
        Real("center-value-thickness", R"(center-value-thickness="0.3")", 0.3, 0.2),
        Real("center-value-width", R"(center-value-width="0.5")", 0.5, 0.6),
        Real("center-value-start", R"(center-value-start="0.1")", 0.1, 0.0),
        Flag("center-text-display", true, false),
        Flag("center-text-display-value", true, false),
        Flag("center-text-value-unit-display", true, false),
        Flag("center-text-value-display-mapping", false, true),
        Flag("center-text-auto-rotate", true, false),
        Real("center-text-size", R"(center-text-size="-1")", -1.0, 20.0),
        Colour("center-text-color", "", 0xFF202020u, 0xFFFFFFFFu),
        {"center-text", R"(center-text="Cut")", AttributeValue(std::string("Cut")),
         AttributeValue(std::string())},
        Flag("center-value-display-as-icon", true, false),
        Colour("center-value-icon-color", "", 0xFF303030u, 0x00FFFFFFu),
        {"center-value-icon-text", R"(center-value-icon-text="x")",
         AttributeValue(std::string("x")), AttributeValue(std::string("\xEE\xA4\x93"))},
        Real("center-value-icon-position", R"(center-value-icon-position="0.5")", 0.5, 1.0),
        Flag("rounded-center-value", true, false),
        Flag("center-shadow", true, false),
        Flag("center-hover-shadow", true, false),
        // Left out, the hover shadow follows the shadow.
        {"center-hover-shadow", R"(center-shadow="1")", AttributeValue(true),
         AttributeValue(false)},
        {"center-shadow-position", R"(center-shadow-position="over-outlines")",
         AttributeValue(int32_t{1}), AttributeValue(int32_t{0})},
        {"center-position", R"(center-position="under-everything")", AttributeValue(int32_t{0}),
         AttributeValue(int32_t{2})},
        Colour("shadow-color", "", 0x80101010u, 0x90000000u),
        Colour("shadow-hover-color", "", 0x80202020u, 0x90000000u),
        // Left out, the hover shadow colour is the shadow colour.
        {"shadow-hover-color", R"(shadow-color="80101010")",
         AttributeValue(juce::Colour(0x80101010u)), AttributeValue(juce::Colour(0x90000000u))},
        Real("shadow-offset-x-factor", R"(shadow-offset-x-factor="2")", 2.0, 4.0),
        Real("shadow-offset-y-factor", R"(shadow-offset-y-factor="3")", 3.0, 4.0),
        Colour("border-hover-color", "", 0xFF404040u, 0x00FFFFFFu),
        Flag("hover-color-on-ring", false, true),
        Colour("max-angle-color", "", 0xFF505050u, 0x00FFFFFFu),
        Real("bipolar-side-opacity", R"(bipolar-side-opacity="0.5")", 0.5, 1.0),
        {"ring-inner-shadow-position", R"(ring-inner-shadow-position="foreground")",
         AttributeValue(int32_t{1}), AttributeValue(int32_t{0})},
        {"ring-drop-shadow-position", R"(ring-drop-shadow-position="background")",
         AttributeValue(int32_t{2}), AttributeValue(int32_t{0})},
    };
    // The three outlines' settings and defaults; the centre outline alone is a gradient.
    for (const char* outline : kOutlines)
    {
        // Going through std::string compares the characters; two const char pointers would be
        // compared by address.
        const bool centre = std::string(outline) == "center-outline";
        // Rows get their names from OutlineName and not from a temporary string, whose characters
        // would be gone before the rows are used.
        const auto name = [&](const char* inSetting) { return OutlineName(outline, inSetting); };
        const std::string prefix = outline;
        rows.push_back(Real(name(""), prefix + "=\"0.1\"", 0.1, 0.0));
        rows.push_back(Real(name("-contrast"), prefix + "-contrast=\"0.3\"", 0.3, 0.1));
        // The written value is the opposite of the outline's default, so that reading it back
        // proves something: the centre outline writes 0 and reads false against true, the other
        // two write 1 and read true against false.
        rows.push_back({name("-gradient"), prefix + "-gradient=\"" + (centre ? "0" : "1") + "\"",
                        AttributeValue(!centre), AttributeValue(centre)});
        rows.push_back({name("-gradient-follow-value"), prefix + "-gradient-follow-value=\"1\"",
                        AttributeValue(true), AttributeValue(false)});
        rows.push_back(Real(name("-gradient-size"), prefix + "-gradient-size=\"2\"", 2.0, 1.0));
        rows.push_back(
            Real(name("-gradient-angle"), prefix + "-gradient-angle=\"0.5\"", 0.5, 0.0));
        // With these four colours each outline has ten rows, one for each entry of
        // kOutlineSettings. A setting added to that list is looked up by the table test at once,
        // but its value is checked only when a row is added here as well.
        for (const char* colour : {"-gradient-start-color", "-gradient-end-color", "-color",
                                   "-hover-color"})
            rows.push_back({name(colour), prefix + colour + "=\"FF606060\"",
                            AttributeValue(juce::Colour(0xFF606060u)), AttributeValue(kUnset)});
    }
    return rows;
}

// GoogleTest makes a new fixture for each test, so the tables are set up and the widgets
// registered again every time.
class SoftKnobRoundTripTest : public ::testing::Test
{
protected:
    // Members are constructed before this body runs, so the registration happens while mTables is
    // already in place. An EXPECT is used because the ASSERT macros return from the function,
    // which a constructor does not allow; a failed registration is therefore reported and the test
    // still runs.
    SoftKnobRoundTripTest() { EXPECT_TRUE(RegisterSliderWidgets()); }

    // Builds a written knob "W" and a plain one "L" on the parameter "Cut".
    static bool BuildKnobs(DeclarativeUI::UIBuilderRig& ioRig, const std::string& inWritten)
    {
        // The parameter has to be there before BuildText, since both knobs refer to it by name.
        ioRig.mGenerator.mParams[1] = {"Cut", {}, 0, 0.25f};
        // The raw string ends with a space, so inWritten can follow directly without one of its
        // own.
        const std::string written =
            R"(<softknob title="W" param="Cut" x="0" y="0" w="60" h="60" )" + inWritten + "/>";
        // Differs from the written knob only in title, position and the missing attributes. At x =
        // 100 it lies clear of the first knob, which ends at 60.
        const std::string leftOut =
            R"(<softknob title="L" param="Cut" x="100" y="0" w="60" h="60"/>)";
        // The builder's result is passed on unchecked, because the refusal test needs a false
        // here.
        return ioRig.BuildText(
            DeclarativeUI::Description(DeclarativeUI::Components(written + leftOut)));
    }

    // Declared first, so it is constructed before mTables and destroyed after it; JUCE stays up
    // for as long as the tables exist.
    const juce::ScopedJuceInitialiser_GUI mJuce;
    const DeclarativeUI::ScopedCreatorTables mTables{
        DeclarativeUI::ScopedCreatorTables::kBuiltInOnly};
};

TEST_F(SoftKnobRoundTripTest, TheTableHoldsTheAttributesARunningGuiReaches)
{
    // The rig is local to the test body, so the built knobs are gone before the fixture's tables
    // and JUCE are.
    DeclarativeUI::UIBuilderRig rig;
    // Has to stop the test on failure, as the lines below use the built knob.
    ASSERT_TRUE(BuildKnobs(rig, "")) << rig.mBuilder->GetLastError();
    const DeclarativeUI::SmartComponent* knob = rig.Find("W");
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetAttributes().GetClassName(), "softknob");
    // Checks presence only: a missing name fails and is printed, while an entry the table holds
    // beyond these names does not fail.
    for (const char* name : kSoftKnobTableNames)
        EXPECT_NE(knob->GetAttributes().FindAttribute(name), nullptr) << name;
    // Looks up the 30 combined outline names. On failure the two parts are printed one after the
    // other, which gives the full name.
    for (const char* outline : kOutlines)
        for (const char* setting : kOutlineSettings)
            EXPECT_NE(knob->GetAttributes().FindAttribute(std::string(outline) + setting), nullptr)
                << outline << setting;
}

TEST_F(SoftKnobRoundTripTest, EachTableAttributeWrittenReadsBackAndLeftOutHasItsDefault)
{
    // BuildKnobs can be passed as it is because it is static and needs no fixture object.
    RoundTrip::ExpectRowsRead(SoftKnobRows(), BuildKnobs);
}
// On a built knob left plain, each written value set through the table reads back.
TEST_F(SoftKnobRoundTripTest, EachSetterStoresWhatTheGetterReads)
{
    RoundTrip::ExpectSetterStores(SoftKnobRows(), BuildKnobs);
}

TEST_F(SoftKnobRoundTripTest, RefusedDescriptionsSayWhatIsWrong)
{
    const std::string prefix = "[XML] Error on parse file test_gui.xml : ";
    // Each case is a text the builder must refuse, with the start of the message it must give. The
    // range [0;1[ leaves out its upper end, so the last case uses 1, the smallest value too large.
    const struct
    {
        std::string mWritten;
        std::string mError;
    } cases[] = {
        {R"(bipolar="1" reverse-ring-drawing="1")",
         "softknob: bipolar and reverse-ring-drawing can't be used at the same time."},
        {R"(center-shadow-position="middle")",
         "softknob: unknown center-shadow-position : 'middle'"},
        {R"(ring-drop-shadow-position="top")", "softknob: unknown ring shadow position : 'top'"},
        {R"(background-value-span-min="1")",
         "softknob: value of background-value-span-min should be in [0;1["},
    };
    for (const auto& c : cases)
    {
        // Adds the written text to a failure message, as all cases share the same two checks.
        SCOPED_TRACE(c.mWritten);
        // A new rig for each case, so that the message read below cannot come from an earlier one.
        DeclarativeUI::UIBuilderRig rig;
        EXPECT_FALSE(BuildKnobs(rig, c.mWritten));
        // rfind with position 0 can match only at the very start, so this asks whether the message
        // begins with the expected text; whatever follows it is left open.
        EXPECT_EQ(rig.ErrorMessage().rfind(prefix + c.mError, 0), 0u) << rig.ErrorMessage();
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
