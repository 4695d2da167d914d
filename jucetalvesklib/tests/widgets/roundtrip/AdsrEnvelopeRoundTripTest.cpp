// The ADSR envelope editor through the real builder, bound by role to four parameters: the
// run-time table holds its nine attributes; each written on the element reads back through the
// table's getter, and a left-out one has the editor's default.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/curves/ADSREnvelope.h"
#include "jucetalvesklib/src/widgets/curves/RegisterCurveWidgets.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/widgets/roundtrip/RoundTripRows.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::AttributeValue;
using RoundTrip::Row;

// The test looks these names up one by one: a missing name fails, while an additional one in the
// table goes unnoticed.
const char* const kAdsrTableNames[] = {"index",       "sustain-style", "sustain-size",
                                       "using-rates", "linear-time",   "default-color",
                                       "hl-color",    "draw-glow",     "shift-drag-enable"};

// Each row holds the attribute's name, the text written on the element, the value then expected,
// and the value expected when it is left out. Some names have several rows, one for each way of
// writing them.
std::vector<Row> AdsrRows()
{
    // Style 0 means no sustain part, and it is both the default and the result of an unknown text.
    const AttributeValue none(int32_t{0});
    // Integers may be written as sums: index="1+2" reads back as 3. The styles are kept as
    // numbers, with img as 1 and line as 2. The default of hl-color has an alpha of 0, so it is
    // fully transparent although its colour part is set.
    return {
        {"index", R"(index="2")", AttributeValue(int32_t{2}), AttributeValue(int32_t{-1})},
        {"index", R"(index="1+2")", AttributeValue(int32_t{3}), AttributeValue(int32_t{-1})},
        {"sustain-style", R"(sustain-style="img")", AttributeValue(int32_t{1}), none},
        {"sustain-style", R"(sustain-style="line")", AttributeValue(int32_t{2}), none},
        // Any other text is no sustain part.
        {"sustain-style", R"(sustain-style="dots")", none, none},
        {"sustain-size", R"(sustain-style="line" sustain-size="0.5")", AttributeValue(0.5),
         AttributeValue(1.0)},
        // Read only beside a sustain line.
        {"sustain-size", R"(sustain-size="0.5")", AttributeValue(1.0), AttributeValue(1.0)},
        {"using-rates", R"(using-rates="1")", AttributeValue(true), AttributeValue(false)},
        {"linear-time", R"(linear-time="false")", AttributeValue(false), AttributeValue(true)},
        {"default-color", R"(default-color="FF102030")",
         AttributeValue(juce::Colour(0xFF102030u)), AttributeValue(juce::Colour(0x4C6551D0u))},
        {"hl-color", R"(hl-color="FF00A8FF")", AttributeValue(juce::Colour(0xFF00A8FFu)),
         AttributeValue(juce::Colour(0x0000A8FFu))},
        {"draw-glow", R"(draw-glow="0")", AttributeValue(false), AttributeValue(true)},
        {"shift-drag-enable", R"(shift-drag-enable="true")", AttributeValue(true),
         AttributeValue(false)},
    };
}

class AdsrEnvelopeRoundTripTest : public ::testing::Test
{
protected:
    // The members are constructed before this body runs, so the curve widgets are registered when
    // JUCE and the scoped creator tables already exist.
    AdsrEnvelopeRoundTripTest() { Widgets::RegisterCurveWidgets(); }

    // Builds a written editor "W" and a plain one "L", each bound to the roles inRoles.
    static bool BuildEnvelopes(DeclarativeUI::UIBuilderRig& ioRig, const std::string& inWritten,
                               const std::vector<std::string>& inRoles = {"attack", "decay",
                                                                          "sustain", "release"})
    {
        // Adds one parameter per role to the rig and writes the matching elements, such as
        // title="decay" with param="Pdecay". Both editors receive the same text and so share their
        // parameters. A test can leave out a role or add one through inRoles to provoke an error.
        std::string params;
        int32_t id = 1;
        for (const std::string& role : inRoles)
        {
            ioRig.mGenerator.mParams[id++] = {"P" + role, {}, 0, 0.5f};
            params += R"(<multiple_params title=")" + role + R"(" param="P)" + role + R"("/>)";
        }
        // inMore lands inside the opening tag, so it has to be attribute text and not child
        // elements.
        const auto envelope = [&params](const char* inTitle, int inY, const std::string& inMore)
        {
            return std::string(R"(<adsrenvelope title=")") + inTitle + R"(" x="0" y=")" +
                   std::to_string(inY) + R"(" w="300" h="100" )" + inMore + ">" + params +
                   "</adsrenvelope>";
        };
        // "L" is built beside "W" in the same description, which gives the defaults under the same
        // conditions. At y 150 it lies clear of "W", which ends at 100.
        return ioRig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            envelope("W", 0, inWritten) + envelope("L", 150, ""))));
    }

    const juce::ScopedJuceInitialiser_GUI mJuce;
    // Keeps the set of creators under the control of this fixture for the length of a test,
    // starting from the built-in ones.
    const DeclarativeUI::ScopedCreatorTables mTables{
        DeclarativeUI::ScopedCreatorTables::kBuiltInOnly};
};

TEST_F(AdsrEnvelopeRoundTripTest, TheTableHoldsTheAttributesARunningGuiReaches)
{
    DeclarativeUI::UIBuilderRig rig;
    ASSERT_TRUE(BuildEnvelopes(rig, "")) << rig.mBuilder->GetLastError();
    const auto* envelope = dynamic_cast<const Widgets::ADSREnvelope*>(rig.Find("W"));
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(envelope->GetAttributes().GetClassName(), "adsrenvelope");
    // Goes on after a miss, so one run lists all the names that are absent.
    for (const char* name : kAdsrTableNames)
        EXPECT_NE(envelope->GetAttributes().FindAttribute(name), nullptr) << name;
}

TEST_F(AdsrEnvelopeRoundTripTest, EachTableAttributeWrittenReadsBackAndLeftOutHasItsDefault)
{
    // The callback passes on just the rig and the text, so the four default roles apply.
    // BuildEnvelopes is static, which is why the lambda needs no capture.
    RoundTrip::ExpectRowsRead<Widgets::ADSREnvelope>(
        AdsrRows(), [](DeclarativeUI::UIBuilderRig& ioRig, const std::string& inWritten)
        { return BuildEnvelopes(ioRig, inWritten); });
}

TEST_F(AdsrEnvelopeRoundTripTest, EachSetterStoresWhatTheGetterReads)
{
    DeclarativeUI::UIBuilderRig rig;
    ASSERT_TRUE(BuildEnvelopes(rig, "")) << rig.mBuilder->GetLastError();
    auto* envelope = dynamic_cast<Widgets::ADSREnvelope*>(rig.Find("W"));
    ASSERT_NE(envelope, nullptr);
    // None of these values is the attribute's default, so a setter that did nothing would be
    // noticed. The style is set to 2, a line, before the size, matching the builder's rule that a
    // size belongs to a line.
    const std::pair<const char*, AttributeValue> sets[] = {
        {"index", AttributeValue(int32_t{4})},
        {"sustain-style", AttributeValue(int32_t{2})},
        {"sustain-size", AttributeValue(0.25)},
        {"using-rates", AttributeValue(true)},
        {"linear-time", AttributeValue(false)},
        {"default-color", AttributeValue(juce::Colour(0xFF010203u))},
        {"hl-color", AttributeValue(juce::Colour(0xFF040506u))},
        {"draw-glow", AttributeValue(false)},
        {"shift-drag-enable", AttributeValue(true)},
    };
    for (const auto& [name, value] : sets)
    {
        const DeclarativeUI::AttributeDescriptor* descriptor =
            envelope->GetAttributes().FindAttribute(name);
        ASSERT_NE(descriptor, nullptr) << name;
        // Goes through the descriptor with a run-time value, as opposed to XML text. The same
        // editor takes all the values in turn, so they add up.
        descriptor->setter(*envelope, value);
        // Both sides are turned into text first, so a mismatch is printed in readable form.
        EXPECT_EQ(RoundTrip::Text(descriptor->getter(*envelope)), RoundTrip::Text(value)) << name;
    }
}

TEST_F(AdsrEnvelopeRoundTripTest, RefusedDescriptionsSayWhatIsWrong)
{
    const std::string prefix = "[XML] Error on parse file test_gui.xml : ";
    // The first case has a bad attribute on "W" alone. In the other two the roles are wrong for
    // both editors, and the messages name "W", the first in the description.
    const struct
    {
        std::string mWritten;
        std::vector<std::string> mRoles;
        std::string mError;
    } cases[] = {
        {R"(feedback-type="glow")", {"attack", "decay", "sustain", "release"},
         "[ADSR] Unknown feedback type glow"},
        // The message names no role.
        {"", {"attack", "decay", "sustain"}, "W: Missing required parameter ."},
        {"",
         {"attack", "decay", "sustain", "release", "feedback_phase_position", "feedback_value"},
         "(W) can't use both feedback_value and feedback_phase_position"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mError);
        // Parameters and errors stay in a rig, so the next case starts with an empty one.
        DeclarativeUI::UIBuilderRig rig;
        EXPECT_FALSE(BuildEnvelopes(rig, c.mWritten, c.mRoles));
        // rfind with position 0 can match only at the very start, so 0 means "begins with". The
        // message may go on after the expected text.
        EXPECT_EQ(rig.ErrorMessage().rfind(prefix + c.mError, 0), 0u) << rig.ErrorMessage();
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
