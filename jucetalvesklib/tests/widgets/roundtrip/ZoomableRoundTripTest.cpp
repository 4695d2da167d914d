// The zoomable container through the real builder, each around its own content: the run-time
// table holds the scroll-bar and sizing attributes; each written on the element reads back
// through the table's getter, and a left-out one has the container's default.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/widgets/roundtrip/RoundTripRows.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::AttributeValue;
using RoundTrip::Row;

// Builds zoomable containers from XML text, each around one child, and checks the names in their
// table, the values read back, the setters and the refusal messages. BuildZoomables writes two
// containers, "W" with the attributes under test and "L" without them, and the tests go through
// it. ZoomableRows feeds the read-back test, while the setter test has its own list of values. The
// fixture registers the zoomable widgets before a description is built.
const char* const kZoomableTableNames[] = {
    "scrollbar-width", "scrollbar-color",          "scrollbar-bg-color",      "zooming",
    "stretch-width",   "adapt-to-children-height", "adapt-to-children-width", "scroll-x-on-drag"};

std::vector<Row> ZoomableRows()
{
    // A number may be written as an expression: "4*3" reads as 12. Flags are written against their
    // default, so "zooming" gets 0 and "stretch-width" gets 1; otherwise a row would pass with its
    // text ignored.
    return {
        // At zoom 1 the thickness reads as written.
        {"scrollbar-width", R"(scrollbar-width="8")", AttributeValue(int32_t{8}),
         AttributeValue(int32_t{0})},
        {"scrollbar-width", R"(scrollbar-width="4*3")", AttributeValue(int32_t{12}),
         AttributeValue(int32_t{0})},
        {"scrollbar-color", R"(scrollbar-color="FF112233")",
         AttributeValue(juce::Colour(0xFF112233u)), AttributeValue(juce::Colour(0xFF6B6B6Fu))},
        {"scrollbar-bg-color", R"(scrollbar-bg-color="80445566")",
         AttributeValue(juce::Colour(0x80445566u)), AttributeValue(juce::Colour(0x00FFFFFFu))},
        {"zooming", R"(zooming="0")", AttributeValue(false), AttributeValue(true)},
        {"stretch-width", R"(stretch-width="1")", AttributeValue(true), AttributeValue(false)},
        {"adapt-to-children-height", R"(adapt-to-children-height="true")", AttributeValue(true),
         AttributeValue(false)},
        {"adapt-to-children-width", R"(adapt-to-children-width="1")", AttributeValue(true),
         AttributeValue(false)},
        {"scroll-x-on-drag", R"(scroll-x-on-drag="false")", AttributeValue(false),
         AttributeValue(true)},
    };
}

class ZoomableRoundTripTest : public ::testing::Test
{
protected:
    // Runs after the members are constructed, so the creators are registered while mTables is in
    // place.
    ZoomableRoundTripTest() { Widgets::RegisterZoomableWidgets(); }

    // Builds a written container "W" around "WC" and a plain one "L" around "LC".
    static bool BuildZoomables(DeclarativeUI::UIBuilderRig& ioRig, const std::string& inWritten,
                               const std::string& inWrittenContent = "WC")
    {
        // inAttached is the title the container asks for and inContent the title its child really
        // has. They are separate so that a test can make them disagree.
        const auto zoomable = [](const char* inTitle, int inY, const std::string& inAttached,
                                 const std::string& inContent, const std::string& inMore)
        {
            // Starts from a std::string, since two literals cannot be joined with a plus.
            return std::string(R"(<zoomablecomponent title=")") + inTitle + R"(" x="0" y=")" +
                   std::to_string(inY) + R"(" w="100" h="100" attached_comp=")" + inAttached +
                   "\" " + inMore + R"(><smartcomponent title=")" + inContent +
                   R"(" x="0" y="0" w="100" h="100"/></zoomablecomponent>)";
        };
        // Only "W" takes the caller's text and child title, so a refusal comes from "W". "L"
        // starts at y = 150, clear of "W", which ends at 100.
        return ioRig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            zoomable("W", 0, "WC", inWrittenContent, inWritten) +
            zoomable("L", 150, "LC", "LC", ""))));
    }

    // Comes before mTables so that JUCE is started first and shut down last.
    const juce::ScopedJuceInitialiser_GUI mJuce;
    const DeclarativeUI::ScopedCreatorTables mTables{
        DeclarativeUI::ScopedCreatorTables::kBuiltInOnly};
};

TEST_F(ZoomableRoundTripTest, TheTableHoldsTheAttributesARunningGuiReaches)
{
    DeclarativeUI::UIBuilderRig rig;
    ASSERT_TRUE(BuildZoomables(rig, "")) << rig.mBuilder->GetLastError();
    // A dynamic_cast of a null pointer gives null, so the one check below covers both a missing
    // component and one of another type.
    const auto* zoomable = dynamic_cast<const Widgets::ZoomableComponent*>(rig.Find("W"));
    ASSERT_NE(zoomable, nullptr);
    EXPECT_EQ(zoomable->GetAttributes().GetClassName(), "zoomablecomponent");
    for (const char* name : kZoomableTableNames)
        EXPECT_NE(zoomable->GetAttributes().FindAttribute(name), nullptr) << name;
}

TEST_F(ZoomableRoundTripTest, EachTableAttributeWrittenReadsBackAndLeftOutHasItsDefault)
{
    // A lambda is needed here: BuildZoomables has a third parameter, and its default value is lost
    // when the function is passed as a pointer.
    RoundTrip::ExpectRowsRead<Widgets::ZoomableComponent>(
        ZoomableRows(), [](DeclarativeUI::UIBuilderRig& ioRig, const std::string& inWritten)
        { return BuildZoomables(ioRig, inWritten); });
}

// Colours go to both bars; the getter reads the vertical one.
TEST_F(ZoomableRoundTripTest, EachSetterStoresWhatTheGetterReads)
{
    DeclarativeUI::UIBuilderRig rig;
    ASSERT_TRUE(BuildZoomables(rig, "")) << rig.mBuilder->GetLastError();
    auto* zoomable = dynamic_cast<Widgets::ZoomableComponent*>(rig.Find("W"));
    ASSERT_NE(zoomable, nullptr);
    // The values differ from the container's defaults, for example 7 against 0 for the width, so a
    // setter that does nothing is noticed.
    const std::pair<const char*, AttributeValue> sets[] = {
        {"scrollbar-width", AttributeValue(int32_t{7})},
        {"scrollbar-color", AttributeValue(juce::Colour(0xFF010203u))},
        {"scrollbar-bg-color", AttributeValue(juce::Colour(0xFF040506u))},
        {"zooming", AttributeValue(false)},
        {"stretch-width", AttributeValue(true)},
        {"adapt-to-children-height", AttributeValue(true)},
        {"scroll-x-on-drag", AttributeValue(false)},
    };
    // All values go to the same container, so each setter runs on the state the earlier ones left
    // behind.
    for (const auto& [name, value] : sets)
    {
        const DeclarativeUI::AttributeDescriptor* descriptor =
            zoomable->GetAttributes().FindAttribute(name);
        // Stops the test, because the descriptor is used right below.
        ASSERT_NE(descriptor, nullptr) << name;
        descriptor->setter(*zoomable, value);
        EXPECT_EQ(RoundTrip::Text(descriptor->getter(*zoomable)), RoundTrip::Text(value)) << name;
    }
    // The getter covers the vertical bar only, so the horizontal one is asked directly; it must
    // have the colour set in the loop above.
    EXPECT_EQ(zoomable->GetViewport().getHorizontalScrollBar().findColour(
                  juce::ScrollBar::thumbColourId),
              juce::Colour(0xFF010203u));
}

TEST_F(ZoomableRoundTripTest, RefusedDescriptionsSayWhatIsWrong)
{
    const std::string prefix = "[XML] Error on parse file test_gui.xml : ";
    // The first two cases fail through their attributes. The last writes none and fails through
    // its child: the container asks for "WC" while the child is titled "Other".
    const struct
    {
        std::string mWritten;
        std::string mContent;
        std::string mError;
    } cases[] = {
        {R"(adapt-to-children-height="1" adapt-to-children-width="1")", "WC",
         "W : A zoomable comp can't adapt to children both width and height."},
        {R"(controller_comp="C")", "WC", "Zoomable W uses deprecated attribute controller_comp"},
        {"", "Other", "ZoomableComponent W : undefined attached_comp WC"},
    };
    for (const auto& c : cases)
    {
        // The child's title is part of the trace because the last case has no written text to tell
        // it by.
        SCOPED_TRACE(c.mWritten + " " + c.mContent);
        // One rig per case keeps an earlier error message out of the check.
        DeclarativeUI::UIBuilderRig rig;
        EXPECT_FALSE(BuildZoomables(rig, c.mWritten, c.mContent));
        // True only if the message starts with the expected text; its remainder is not compared.
        EXPECT_EQ(rig.ErrorMessage().rfind(prefix + c.mError, 0), 0u) << rig.ErrorMessage();
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
