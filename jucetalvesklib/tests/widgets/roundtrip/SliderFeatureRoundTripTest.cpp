// The slider features' own table entries, through the real builder: written on the element they
// read back through the getter, left out they have the feature's default, and the setter stores
// what the getter reads.
#include <gtest/gtest.h>

#include <cstdint>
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

// Runs slider features through one table of expectations, each feature named by the type of a soft
// bar. The table feeds two tests: one builds a new pair of bars per row and reads the written and
// the left-out value, the other builds one pair per feature and sets the rows' values on its plain
// bar in turn. BuildFeature ties a table entry to BuildBars, which writes the text for both bars
// and supplies the parameters that the entry's child elements name. A new feature therefore needs
// an entry here and, if it binds a further parameter, that parameter in BuildBars.
struct FeatureEntryRows
{
    // Goes unchanged into the element's type attribute, and names the feature in the trace of a
    // failure.
    const char* mType;
    // The reading test uses the written text, the read value and the left-out value. The setter
    // test ignores the written text and the left-out value and sets the read value directly, so
    // that value must also be one the setter stores unchanged.
    std::vector<Row> mRows;
    // What both bars need to build: attributes, and child elements.
    std::string mBoth;
    // Empty for a feature that binds nothing beyond its main parameter. Entries that stop after
    // their rows leave this and mBoth as empty strings, which add nothing to the text.
    std::string mChildren;
};

// The title says which role the parameter plays for the bar, and the param has to match a name
// that BuildBars puts in the generator, here "Second".
const char* const kSecondary = R"(<multiple_params title="secondary" param="Second"/>)";
const char* const kSwitch = R"(<multiple_params title="Switch" param="Flip"/>)";
// "Region" is the one parameter that BuildBars gives a data buffer.
const char* const kRegion = R"(<multiple_params title="highlighted-region" param="Region"/>)";
const char* const kAmount = R"(<multiple_params title="mod-amount" param="Amount"/>)";

// A row's name is the attribute that is read, and the text may write a different one, which is how
// dependencies between attributes are covered. For example, switch-on-max="1" is read through
// "switch-on-min" and must give false, and fade-in-time-ms="300" is read through "idle-time-ms"
// and must give 300. The left-out value still belongs to the attribute that is read.
std::vector<FeatureEntryRows> FeatureEntries()
{
    // The C++ type of each value matters, because ExpectRead compares kinds as well as texts: 250
    // as a signed integer has the same text as uint64_t{250} but would fail. The fold paddings are
    // doubles (4.0) while the fader paddings are int32_t (5). Doubles are compared as text with
    // six decimals, so 0.075f, which is about 0.0750000030, still equals 0.075. A time of -1 reads
    // as 4294967295, the value -1 wraps to in 32 unsigned bits.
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
           AttributeValue(juce::Colour(0xFF708090u)), AttributeValue(RoundTrip::kUnset)},
          {"hidding-color", R"(hidding-color="FF112233")",
           AttributeValue(juce::Colour(0xFF112233u)), AttributeValue(juce::Colour(0xFF555555u))}}},
        {"ghost",
         {{"ghost-color", R"(ghost-color="FF102030")", AttributeValue(juce::Colour(0xFF102030u)),
           AttributeValue(juce::Colour(0x3FFFFFFFu))}}},
        {"double",
         {{"show-both-params", R"(show-both-params="1")", AttributeValue(true),
           AttributeValue(false)},
          {"secondary-color", R"(secondary-color="FF203040")",
           AttributeValue(juce::Colour(0xFF203040u)), AttributeValue(juce::Colour(0xFFFFFFFFu))},
          {"hide-secondary-tooltip", R"(hide-secondary-tooltip="true")", AttributeValue(true),
           AttributeValue(false)}},
         "",
         kSecondary},
        {"autofold",
         {{"fader-padding-fold-height", R"(fader-padding-fold-height="4")", AttributeValue(4.0),
           AttributeValue(0.0)},
          {"fader-padding-fold-width", R"(fader-padding-fold-width="6")", AttributeValue(6.0),
           AttributeValue(0.0)},
          // Milliseconds, the fraction dropped, none below 0.
          {"fold-animation-duration-ms", R"(fold-animation-duration-ms="250.7")",
           AttributeValue(uint64_t{250}), AttributeValue(uint64_t{500})},
          {"fold-animation-duration-ms", R"(fold-animation-duration-ms="-3")",
           AttributeValue(uint64_t{0}), AttributeValue(uint64_t{500})}},
         R"(fader-size="10")"},
        {"autofade",
         {{"fade-in-time-ms", R"(fade-in-time-ms="300")", AttributeValue(uint32_t{300}),
           AttributeValue(uint32_t{100})},
          {"idle-time-ms", R"(idle-time-ms="40")", AttributeValue(uint32_t{40}),
           AttributeValue(uint32_t{100})},
          // Left out, the idle time is the fade-in time given.
          {"idle-time-ms", R"(fade-in-time-ms="300")", AttributeValue(uint32_t{300}),
           AttributeValue(uint32_t{100})},
          // -1 is the largest time.
          {"fade-out-time-ms", R"(fade-out-time-ms="-1")", AttributeValue(uint32_t{4294967295u}),
           AttributeValue(uint32_t{100})},
          {"hide-when-transparent", R"(hide-when-transparent="2")", AttributeValue(true),
           AttributeValue(false)}}},
        {"highlight",
         {{"highlight-color", R"(highlight-color="FF304050")",
           AttributeValue(juce::Colour(0xFF304050u)), AttributeValue(juce::Colour(0xFFFFFF00u))},
          {"highlight-edit-range", R"(highlight-edit-range="0")", AttributeValue(false),
           AttributeValue(true)},
          {"highlight-display-extremities", R"(highlight-display-extremities="false")",
           AttributeValue(false), AttributeValue(true)}},
         "",
         kRegion},
        {"switch",
         {{"switch-sensitivity", R"(switch-sensitivity="0.3")", AttributeValue(0.3f),
           AttributeValue(0.15f)},
          {"switch-on-min", R"(switch-on-min="0")", AttributeValue(false), AttributeValue(true)},
          {"switch-on-min", R"(switch-on-max="1")", AttributeValue(false), AttributeValue(true)},
          {"switch-on-state", R"(switch-on-state="0")", AttributeValue(0.0), AttributeValue(1.0)},
          {"tooltip-on", R"(tooltip-on="On")", AttributeValue(std::string("On")),
           AttributeValue(std::string())},
          {"tooltip-off", R"(tooltip-off="Off")", AttributeValue(std::string("Off")),
           AttributeValue(std::string())}},
         "",
         kSwitch},
        {"feedback",
         {{"feedback-color", R"(feedback-color="FF405060")",
           AttributeValue(juce::Colour(0xFF405060u)), AttributeValue(juce::Colour(0xFFFF0000u))},
          {"feedback-over-modulation", R"(feedback-over-modulation="1")", AttributeValue(true),
           AttributeValue(false)},
          {"feedback-reverse", R"(feedback-reverse="1")", AttributeValue(true),
           AttributeValue(false)},
          {"feedback-hide-main-param", R"(feedback-hide-main-param="1")", AttributeValue(true),
           AttributeValue(false)},
          {"feedback-display-span", R"(feedback-display-span="1")", AttributeValue(true),
           AttributeValue(false)},
          {"feedback-smooth-window", R"(feedback-smooth-window="4")", AttributeValue(int32_t{4}),
           AttributeValue(int32_t{0})},
          // Counts below 0 are 0.
          {"feedback-smooth-window", R"(feedback-smooth-window="-2")", AttributeValue(int32_t{0}),
           AttributeValue(int32_t{0})},
          {"feedback-data-offset", R"(feedback-data-offset="3")", AttributeValue(int32_t{3}),
           AttributeValue(int32_t{0})},
          {"feedback-data-size", R"(feedback-data-size="8")", AttributeValue(int32_t{8}),
           AttributeValue(int32_t{0})},
          {"feedback-data-type", R"(feedback-data-type="byte")", AttributeValue(int32_t{1}),
           AttributeValue(int32_t{0})},
          {"feedback-data-type", R"(feedback-data-type="float")", AttributeValue(int32_t{0}),
           AttributeValue(int32_t{0})},
          {"use-assign-param-as-data", R"(use-assign-param-as-data="1")", AttributeValue(true),
           AttributeValue(false)},
          {"hide-slider-if-not-assigned", R"(hide-slider-if-not-assigned="1")",
           AttributeValue(true), AttributeValue(false)},
          {"feedback-history-size", R"(feedback-history-size="16")", AttributeValue(int32_t{16}),
           AttributeValue(int32_t{0})}}},
        {"modulation",
         {{"mod-color", R"(mod-color="FF506070")", AttributeValue(juce::Colour(0xFF506070u)),
           AttributeValue(juce::Colour(0xFFE88723u))},
          {"mod-inactive-color", R"(mod-inactive-color="FF607080")",
           AttributeValue(juce::Colour(0xFF607080u)), AttributeValue(juce::Colour(0xFFA0A0A0u))},
          {"mod-no-amount-color", R"(mod-no-amount-color="FF708090")",
           AttributeValue(juce::Colour(0xFF708090u)), AttributeValue(juce::Colour(0xFFA0A0A0u))},
          {"mod-hover-color", R"(mod-hover-color="FF8090A0")",
           AttributeValue(juce::Colour(0xFF8090A0u)), AttributeValue(RoundTrip::kUnset)},
          // shift 1, right button 32.
          {"mod-amount-click", R"(mod-amount-click="shift")", AttributeValue(int32_t{1}),
           AttributeValue(int32_t{0})},
          {"mod-base-click", R"(mod-base-click="right+shift")", AttributeValue(int32_t{33}),
           AttributeValue(int32_t{1})},
          {"mod-reverse", R"(mod-reverse="1")", AttributeValue(true), AttributeValue(false)},
          {"mod-range-multiplier", R"(mod-range-multiplier="2")", AttributeValue(2.0),
           AttributeValue(1.0)},
          {"mod-dead-zone", R"(mod-dead-zone="0.125")", AttributeValue(0.125),
           AttributeValue(0.075f)},
          {"show-empty-amount", R"(show-empty-amount="1")", AttributeValue(true),
           AttributeValue(false)},
          {"use-dest-index-as-feedback-offset", R"(use-dest-index-as-feedback-offset="1")",
           AttributeValue(true), AttributeValue(false)},
          {"mod-assign-always-on", R"(mod-assign-always-on="1")", AttributeValue(true),
           AttributeValue(false)},
          // The feedback's entries come with it.
          {"feedback-reverse", R"(feedback-reverse="1")", AttributeValue(true),
           AttributeValue(false)}},
         "",
         kAmount},
        {"fader",
         {{"fader-moustache-box-external-size", R"(fader-moustache-box-external-size="3")",
           AttributeValue(3.0), AttributeValue(0.0)},
          {"fader-shape", R"(fader-shape="circle")", AttributeValue(int32_t{1}),
           AttributeValue(int32_t{0})},
          {"fader-shape", R"(fader-shape="moustache-box")", AttributeValue(int32_t{2}),
           AttributeValue(int32_t{0})},
          {"fader-shape", R"(fader-shape="rectangle")", AttributeValue(int32_t{0}),
           AttributeValue(int32_t{0})},
          {"fader-hover-size-ratio", R"(fader-hover-size-ratio="1.5")", AttributeValue(1.5),
           AttributeValue(1.0)},
          {"fader-color", R"(fader-color="FF102030")", AttributeValue(juce::Colour(0xFF102030u)),
           AttributeValue(juce::Colour(0x00000000u))},
          {"fader-border-color", R"(fader-border-color="FF203040")",
           AttributeValue(juce::Colour(0xFF203040u)), AttributeValue(juce::Colour(0x00000000u))},
          {"fader-hover-border-color", R"(fader-hover-border-color="FF304050")",
           AttributeValue(juce::Colour(0xFF304050u)), AttributeValue(juce::Colour(0x00000000u))},
          {"fader-glow", R"(fader-glow="1")", AttributeValue(true), AttributeValue(false)},
          // A glow size given turns the glow on, unless it is -1; "fader-glow" has the last word.
          {"fader-glow", R"(fader-glow-size="20")", AttributeValue(true), AttributeValue(false)},
          {"fader-glow", R"(fader-glow-size="-1")", AttributeValue(false), AttributeValue(false)},
          {"fader-glow", R"(fader-glow-size="20" fader-glow="0")", AttributeValue(false),
           AttributeValue(false)},
          {"fader-glow-size", R"(fader-glow-size="20")", AttributeValue(20.0),
           AttributeValue(17.0)},
          {"fader-glow-size", R"(fader-glow-size="-1")", AttributeValue(17.0),
           AttributeValue(17.0)},
          {"fader-border-thickness", R"(fader-border-thickness="2")", AttributeValue(2.0),
           AttributeValue(0.0)},
          {"fader-hover-border-thickness", R"(fader-hover-border-thickness="3")",
           AttributeValue(3.0), AttributeValue(0.0)},
          {"fader-corners-size", R"(fader-corners-size="4")", AttributeValue(4.0),
           AttributeValue(0.0)},
          {"jump-to-mouse", R"(jump-to-mouse="0")", AttributeValue(false), AttributeValue(true)},
          {"fader-with-text", R"(fader-with-text="1")", AttributeValue(true),
           AttributeValue(false)},
          {"enable-hit-test", R"(enable-hit-test="1")", AttributeValue(true),
           AttributeValue(false)},
          {"fader-hit-box-expand", R"(fader-hit-box-expand="3")", AttributeValue(3.0),
           AttributeValue(0.0)},
          {"fader-padding-width", R"(fader-padding-width="5")", AttributeValue(int32_t{5}),
           AttributeValue(int32_t{0})},
          // Paddings below 0 are 0.
          {"fader-padding-width", R"(fader-padding-width="-5")", AttributeValue(int32_t{0}),
           AttributeValue(int32_t{0})},
          {"fader-padding-height", R"(fader-padding-height="6")", AttributeValue(int32_t{6}),
           AttributeValue(int32_t{0})},
          {"fader-display-arrows", R"(fader-display-arrows="1")", AttributeValue(true),
           AttributeValue(false)},
          {"fader-display-arrows-hover-only", R"(fader-display-arrows-hover-only="1")",
           AttributeValue(true), AttributeValue(false)},
          // The arrows' look is read only with arrows shown; left out, the size is 15.
          {"fader-arrows-size", R"(fader-display-arrows="1" fader-arrows-size="20")",
           AttributeValue(20.0), AttributeValue(15.0)},
          {"fader-arrows-size", R"(fader-arrows-size="20")", AttributeValue(15.0),
           AttributeValue(15.0)},
          {"fader-arrows-color",
           R"(fader-display-arrows-hover-only="1" fader-arrows-color="FF405060")",
           AttributeValue(juce::Colour(0xFF405060u)), AttributeValue(juce::Colour(0xFFFFFFFFu))},
          {"fader-arrow-next-icon", R"(fader-display-arrows="1" fader-arrow-next-icon="n")",
           AttributeValue(std::string("n")), AttributeValue(std::string("\xEF\x81\xB7"))},
          {"fader-arrow-prev-icon", R"(fader-display-arrows="1" fader-arrow-prev-icon="p")",
           AttributeValue(std::string("p")), AttributeValue(std::string("\xEF\x81\xB8"))},
          {"fader-arrows-spacing", R"(fader-display-arrows="1" fader-arrows-spacing="2")",
           AttributeValue(2.0), AttributeValue(0.0)}},
         R"(fader-size="10")"},
    };
}

// GoogleTest makes a new fixture for each test, so JUCE, the creator tables and the registration
// are set up again before each one, and no test relies on another having run.
class SliderFeatureRoundTripTest : public ::testing::Test
{
protected:
    // Runs after the members below are constructed, so the slider widgets are registered while
    // mTables is alive.
    SliderFeatureRoundTripTest() { RegisterSliderWidgets(); }

    // A written bar "W" and a plain one "L" of the feature set on the parameter "Depth", with
    // the further parameters a feature may ask for.
    static bool BuildBars(DeclarativeUI::UIBuilderRig& ioRig, const FeatureEntryRows& inFeature,
                          const std::string& inWritten)
    {
        // All five parameters are there for any feature, and the elements pick theirs by name, so
        // an unused one does no harm to a build. "Depth" is the main parameter of both bars.
        ioRig.mGenerator.mParams[1] = {"Depth", {}, 0, 0.25f};
        ioRig.mGenerator.mParams[2] = {"Second", {}, 0, 0.5f};
        ioRig.mGenerator.mParams[3] = {"Flip", {}, 0, 0.0f};
        // The fifth value is the data buffer, eight zero bytes. The other parameters leave it out.
        ioRig.mGenerator.mParams[4] = {"Region", {}, 0, 0.0f, std::vector<uint8_t>(8, 0)};
        ioRig.mGenerator.mParams[5] = {"Amount", {}, 0, 0.5f};
        // The part both bars share, up to the attributes that differ. It leaves the start tag open
        // and ends in a space, so whatever follows is separated from mBoth even when mBoth is
        // empty.
        const std::string head = R"(<softbar type=")" + std::string(inFeature.mType) +
                                 R"(" param="Depth" )" + inFeature.mBoth + " ";
        // Closes the start tag, so attributes have to be placed before it; the feature's children
        // follow.
        const std::string tail = ">" + inFeature.mChildren + "</softbar>";
        // For "autofold" both bars get fader-size="10" from the head, and only "W" gets a row's
        // text, such as fader-padding-fold-height="4". "W" covers y 0 to 20 and "L" starts at 30,
        // so they don't overlap. Since both are in one description, a text that is refused on "W"
        // fails the build for "L" too.
        return ioRig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            head + R"(title="W" x="0" y="0" w="60" h="20" )" + inWritten + tail + head +
            R"(title="L" x="0" y="30" w="60" h="20")" + tail)));
    }

    // The bars of inFeature, which must outlive the builder.
    static RoundTrip::BuildPair BuildFeature(const FeatureEntryRows& inFeature)
    {
        // The lambda holds a reference, not a copy. Passing a temporary would leave it dangling by
        // the time the returned function is called; the tests pass an element of a vector that
        // lives as long as their loop.
        return [&inFeature](DeclarativeUI::UIBuilderRig& ioRig, const std::string& inWritten)
        { return BuildBars(ioRig, inFeature, inWritten); };
    }

    // The declaration order matters: JUCE is initialised before mTables is made, and shut down
    // after mTables is gone.
    const juce::ScopedJuceInitialiser_GUI mJuce;
    const DeclarativeUI::ScopedCreatorTables mTables{
        DeclarativeUI::ScopedCreatorTables::kBuiltInOnly};
};

TEST_F(SliderFeatureRoundTripTest, EachEntryWrittenReadsBackAndLeftOutHasItsDefault)
{
    // The range-for keeps the returned vector alive until the loop ends, so the reference held by
    // each BuildFeature function stays valid.
    for (const FeatureEntryRows& feature : FeatureEntries())
    {
        SCOPED_TRACE(feature.mType);
        // With no widget type or class name given, the bars are checked as SmartComponent only, so
        // one call serves all the features. A fatal failure inside the helper leaves the helper,
        // not this loop: the remaining rows of that feature are skipped, and the next feature is
        // still tried.
        RoundTrip::ExpectRowsRead(feature.mRows, BuildFeature(feature));
    }
}

TEST_F(SliderFeatureRoundTripTest, EachSetterStoresWhatTheGetterReads)
{
    for (const FeatureEntryRows& feature : FeatureEntries())
    {
        SCOPED_TRACE(feature.mType);
        // Sets on "L", which was built without any row's text, so a value can only come from the
        // setter. The rows share that one bar and run in order: "fold-animation-duration-ms" is
        // set to 250 and then to 0, and must follow both times.
        RoundTrip::ExpectSetterStores(feature.mRows, BuildFeature(feature));
    }
    // The modifier mask also takes the text the element would hold.
    DeclarativeUI::UIBuilderRig rig;
    // The braces make a temporary entry without rows, attributes or children. That is fine here
    // because BuildBars uses it during the call, whereas BuildFeature would keep a reference to
    // it.
    ASSERT_TRUE(BuildBars(rig, {"discretized", {}}, "")) << rig.mBuilder->GetLastError();
    DeclarativeUI::SmartComponent* bar = rig.Find("L");
    ASSERT_NE(bar, nullptr);
    const DeclarativeUI::AttributeDescriptor& mask =
        bar->GetAttributes().GetAttribute("apply-discretization-only-on");
    // The value goes in as a string although the attribute is an integer mask, so the names have
    // to be turned into bits on the way.
    mask.setter(*bar, AttributeValue(std::string("ctrl+alt")));
    // JUCE's modifier flags are 2 for ctrl and 4 for alt, which together make 6. The number is
    // compared directly because the text that was set, "ctrl+alt", is not what the getter returns.
    EXPECT_EQ(mask.getter(*bar).AsInt(), 6);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
