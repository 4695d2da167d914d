// The sample marker overlay through the real builder, bound by title to its four positions: the
// run-time table holds its four colours; each written on the element reads back through the
// table's getter, and a left-out one has the overlay's default.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/SampleMarker.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/widgets/roundtrip/RoundTripRows.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::AttributeValue;
using RoundTrip::kUnset;
using RoundTrip::Row;

// Checks a sample marker overlay's colours, minimum loop widths and refusal messages by composing
// element text and building it in a rig. BuildMarkers is the one route to a build: it fills the
// generator's parameters, then describes two overlays at once, so a written "W" and a plain "L"
// come from the same text. The colour rows go through the shared row helper, which makes a new rig
// per row, while the other tests look the overlay up by title and question it directly. The
// creator must be registered before a build, which the fixture's constructor sees to.
const char* const kSampleMarkerTableNames[] = {"sample-marker-color", "loop-marker-color",
                                               "marker-hover-color", "loop-fill-color"};

// No two written colours are the same, so an attribute stored in another's field reads back wrong.
// Two of them have an alpha below FF (80 and 40), so a lost alpha shows as well. The defaults need
// that too: white is FFFFFFFF and kUnset is 00FFFFFF, which differ in alpha alone.
std::vector<Row> SampleMarkerRows()
{
    const AttributeValue white(juce::Colour(0xFFFFFFFFu));
    return {
        {"sample-marker-color", R"(sample-marker-color="FF102030")",
         AttributeValue(juce::Colour(0xFF102030u)), white},
        {"loop-marker-color", R"(loop-marker-color="80405060")",
         AttributeValue(juce::Colour(0x80405060u)), white},
        {"marker-hover-color", R"(marker-hover-color="FF708090")",
         AttributeValue(juce::Colour(0xFF708090u)), AttributeValue(kUnset)},
        {"loop-fill-color", R"(loop-fill-color="40A0B0C0")",
         AttributeValue(juce::Colour(0x40A0B0C0u)), AttributeValue(kUnset)},
    };
}

class SampleMarkerRoundTripTest : public ::testing::Test
{
protected:
    // Members are constructed before this body runs, so the creator is registered with mJuce and
    // mTables already in place.
    SampleMarkerRoundTripTest() { Widgets::RegisterSampleMarkerCreator(); }

    // Builds a written overlay "W" and a plain one "L" over the four positions, or over none.
    static bool BuildMarkers(DeclarativeUI::UIBuilderRig& ioRig, const std::string& inWritten,
                             bool inWithParams = true)
    {
        std::string params;
        int32_t id = 1;
        for (const char* role : {"Sample Start", "Sample End", "Loop Start", "Loop End"})
        {
            // The id gives the parameter its name, and the child element refers to that name: the
            // second pass stores "M2" under id 2 and binds it to "Sample End". The two spellings
            // must stay in step.
            ioRig.mGenerator.mParams[id] = {"M" + std::to_string(id), {}, 0, 0.5f};
            params += R"(<multiple_params title=")" + std::string(role) + R"(" param="M)" +
                      std::to_string(id) + R"("/>)";
            ++id;
        }
        // Only the child elements go; the four parameters stay in the generator. A refusal then
        // comes from what the element lacks. This has to precede the calls of marker, which reads
        // params by reference.
        if (!inWithParams)
            params.clear();
        const auto marker = [&params](const char* inTitle, int inY, const std::string& inMore)
        {
            return std::string(R"(<samplemarker title=")") + inTitle + R"(" x="0" y=")" +
                   std::to_string(inY) + R"(" w="300" h="100" )" + inMore + ">" + params +
                   "</samplemarker>";
        };
        return ioRig.BuildText(DeclarativeUI::Description(
            DeclarativeUI::Components(marker("W", 0, inWritten) + marker("L", 150, ""))));
    }

    // Declared before mTables, so JUCE is up before the tables are made and goes down after they
    // are destroyed.
    const juce::ScopedJuceInitialiser_GUI mJuce;
    const DeclarativeUI::ScopedCreatorTables mTables{
        DeclarativeUI::ScopedCreatorTables::kBuiltInOnly};
};

TEST_F(SampleMarkerRoundTripTest, TheTableHoldsTheAttributesARunningGuiReaches)
{
    DeclarativeUI::UIBuilderRig rig;
    ASSERT_TRUE(BuildMarkers(rig, "")) << rig.mBuilder->GetLastError();
    const auto* marker = dynamic_cast<const Widgets::SampleMarker*>(rig.Find("W"));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetAttributes().GetClassName(), "samplemarker");
    for (const char* name : kSampleMarkerTableNames)
        EXPECT_NE(marker->GetAttributes().FindAttribute(name), nullptr) << name;
}

TEST_F(SampleMarkerRoundTripTest, EachTableAttributeWrittenReadsBackAndLeftOutHasItsDefault)
{
    // The lambda is needed because BuildPair passes two arguments, and the default of
    // BuildMarkers' third is lost when it is called through a function pointer. No class name is
    // given, so the helper skips that comparison.
    RoundTrip::ExpectRowsRead<Widgets::SampleMarker>(
        SampleMarkerRows(), [](DeclarativeUI::UIBuilderRig& ioRig, const std::string& inWritten)
        { return BuildMarkers(ioRig, inWritten); });
}

// The two marker colours set at run time also colour their pair of markers.
TEST_F(SampleMarkerRoundTripTest, EachSetterStoresWhatTheGetterReads)
{
    DeclarativeUI::UIBuilderRig rig;
    ASSERT_TRUE(BuildMarkers(rig, "")) << rig.mBuilder->GetLastError();
    auto* marker = dynamic_cast<Widgets::SampleMarker*>(rig.Find("W"));
    ASSERT_NE(marker, nullptr);
    const std::pair<const char*, juce::uint32> sets[] = {
        {"sample-marker-color", 0xFF010203u},
        {"loop-marker-color", 0xFF040506u},
        {"marker-hover-color", 0xFF070809u},
        {"loop-fill-color", 0x800A0B0Cu},
    };
    for (const auto& [name, argb] : sets)
    {
        const DeclarativeUI::AttributeDescriptor* descriptor =
            marker->GetAttributes().FindAttribute(name);
        ASSERT_NE(descriptor, nullptr) << name;
        descriptor->setter(*marker, AttributeValue(juce::Colour(argb)));
        EXPECT_EQ(descriptor->getter(*marker).AsColour(), juce::Colour(argb)) << name;
    }
    // Read after all four setters have run, so this also shows that the hover and fill colours,
    // set last, left the markers' own colours alone. Indices 0 and 1 take the sample colour, 2 and
    // 3 the loop colour.
    EXPECT_EQ(marker->GetMarkerColour(0), juce::Colour(0xFF010203u));
    EXPECT_EQ(marker->GetMarkerColour(1), juce::Colour(0xFF010203u));
    EXPECT_EQ(marker->GetMarkerColour(2), juce::Colour(0xFF040506u));
    EXPECT_EQ(marker->GetMarkerColour(3), juce::Colour(0xFF040506u));
}

// What the element gives the overlay outside the table, and the markers coloured by the colours
// it writes.
TEST_F(SampleMarkerRoundTripTest, BuildOnlyAttributesAndMarkerColoursComeFromTheElement)
{
    const struct
    {
        std::string mWritten;
        int32_t mFrames;
        float mMs;
    } cases[] = {
        {"", 0, 1.0f},
        {R"(min-loop-w="12")", 12, 1.0f},
        {R"(min-loop-w-in-ms="2.5")", 0, 2.5f},
    };
    // Giving one width leaves the other at its default: 12 frames still reads 1.0 ms, and 2.5 ms
    // still reads 0 frames.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWritten);
        DeclarativeUI::UIBuilderRig rig;
        ASSERT_TRUE(BuildMarkers(rig, c.mWritten)) << rig.mBuilder->GetLastError();
        const auto* marker = dynamic_cast<const Widgets::SampleMarker*>(rig.Find("W"));
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->GetMinLoopWidthFrames(), c.mFrames);
        EXPECT_FLOAT_EQ(marker->GetMinLoopWidthMs(), c.mMs);
    }
    DeclarativeUI::UIBuilderRig rig;
    ASSERT_TRUE(BuildMarkers(rig, R"(sample-marker-color="FF112233" loop-marker-color="FF445566")"))
        << rig.mBuilder->GetLastError();
    // "L" stands in the same build and must stay white, so a colour written on "W" may not reach
    // its neighbour.
    for (const char* title : {"W", "L"})
    {
        const auto* marker = dynamic_cast<const Widgets::SampleMarker*>(rig.Find(title));
        ASSERT_NE(marker, nullptr) << title;
        const bool written = std::string(title) == "W";
        const juce::Colour sample(written ? 0xFF112233u : 0xFFFFFFFFu);
        const juce::Colour loop(written ? 0xFF445566u : 0xFFFFFFFFu);
        EXPECT_EQ(marker->GetMarkerColour(0), sample) << title;
        EXPECT_EQ(marker->GetMarkerColour(1), sample) << title;
        EXPECT_EQ(marker->GetMarkerColour(2), loop) << title;
        EXPECT_EQ(marker->GetMarkerColour(3), loop) << title;
    }
}

TEST_F(SampleMarkerRoundTripTest, RefusedDescriptionsSayWhatIsWrong)
{
    const std::string prefix = "[XML] Error on parse file test_gui.xml : ";
    {
        DeclarativeUI::UIBuilderRig rig;
        EXPECT_FALSE(BuildMarkers(rig, R"(min-loop-w="10" min-loop-w-in-ms="5")"));
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // "begins with". Any text after the expected part is accepted.
        EXPECT_EQ(rig.ErrorMessage().rfind(prefix + "[SampleMarker] Attributes min-loop-w and "
                                                    "min-loop-w-in-ms are exclusive for component W",
                                           0),
                  0u)
            << rig.ErrorMessage();
    }
    DeclarativeUI::UIBuilderRig rig;
    EXPECT_FALSE(BuildMarkers(rig, "", false));
    EXPECT_EQ(rig.ErrorMessage().rfind(prefix + "Missing parameters for component 'W' ", 0), 0u)
        << rig.ErrorMessage();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
