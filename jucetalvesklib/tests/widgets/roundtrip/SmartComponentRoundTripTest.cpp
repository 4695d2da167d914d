// The plain component through the real builder: each attribute of its table written on one
// element reads back through the table's getter, and an element that leaves it out has the
// component's default.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/widgets/roundtrip/RoundTripRows.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::AttributeValue;
using DeclarativeUI::SmartComponent;
using RoundTrip::Row;

std::vector<Row> SmartComponentRows()
{
    return {
        {"url", R"(url="https://example.org/manual")",
         AttributeValue(std::string("https://example.org/manual")), AttributeValue(std::string())},
        {"should-save-bounds", R"(should-save-bounds="0")", AttributeValue(false),
         AttributeValue(true)},
        {"should-save-bounds", R"(should-save-bounds="true")", AttributeValue(true),
         AttributeValue(true)},
        {"alpha-hit-test", R"(alpha-hit-test="0")", AttributeValue(false), AttributeValue(true)},
        {"alpha-hit-test", R"(alpha-hit-test="true")", AttributeValue(true), AttributeValue(true)},
        // Not read from the element: a hover look switches it on.
        {"juceRepaintOnMouseActivity", R"(hover-bg-color="#ff00ff00")", AttributeValue(true),
         AttributeValue(false)},
        {"fit-height-to-text", R"(fit-height-to-text="1")", AttributeValue(true),
         AttributeValue(false)},
        {"fit-width-to-text", R"(fit-width-to-text="true")", AttributeValue(true),
         AttributeValue(false)},
        // The padding is read only when the component fits.
        {"padding-for-fit-to-text", R"(fit-width-to-text="1" padding-for-fit-to-text="2*3")",
         AttributeValue(int32_t{6}), AttributeValue(int32_t{0})},
        {"padding-for-fit-to-text", R"(padding-for-fit-to-text="4")", AttributeValue(int32_t{0}),
         AttributeValue(int32_t{0})},
        {"padding-for-fit-to-text",
         R"(fit-height-to-text="1" text-multiline="1" padding-for-fit-to-text="4")",
         AttributeValue(int32_t{4}), AttributeValue(int32_t{0})},
        {"padding-for-fit-to-text", R"(fit-height-to-text="1" padding-for-fit-to-text="4")",
         AttributeValue(int32_t{0}), AttributeValue(int32_t{0})},
    };
}

class SmartComponentRoundTripTest : public ::testing::Test
{
protected:
    // Builds a written component "W" and a plain one "L".
    static bool BuildComponents(DeclarativeUI::UIBuilderRig& ioRig, const std::string& inWritten)
    {
        return ioRig.BuildText(DeclarativeUI::Description(DeclarativeUI::Components(
            R"(<smartcomponent title="W" x="0" y="0" w="100" h="60" )" + inWritten + "/>" +
            R"(<smartcomponent title="L" x="0" y="100" w="100" h="60"/>)")));
    }

    const juce::ScopedJuceInitialiser_GUI mJuce;
    const DeclarativeUI::ScopedCreatorTables mTables{
        DeclarativeUI::ScopedCreatorTables::kBuiltInOnly};
};

TEST_F(SmartComponentRoundTripTest, EachTableAttributeWrittenReadsBackAndLeftOutHasItsDefault)
{
    RoundTrip::ExpectRowsRead(SmartComponentRows(), BuildComponents);
}

TEST_F(SmartComponentRoundTripTest, EachSetterStoresWhatTheGetterReads)
{
    DeclarativeUI::UIBuilderRig rig;
    ASSERT_TRUE(BuildComponents(rig, R"(url="https://example.org")"))
        << rig.mBuilder->GetLastError();
    SmartComponent* component = rig.Find("L");
    ASSERT_NE(component, nullptr);
    const juce::MouseCursor hand(juce::MouseCursor::PointingHandCursor);
    EXPECT_NE(component->getMouseCursor(), hand);
    for (const Row& row : SmartComponentRows())
        RoundTrip::ExpectSetterStores(*component, row);
    // Fitting the width to the text stops fitting the height, and the other way round.
    const auto& table = component->GetAttributes();
    table.GetAttribute("fit-height-to-text").setter(*component, AttributeValue(true));
    EXPECT_FALSE(component->GetFitWidthToText());
    table.GetAttribute("fit-width-to-text").setter(*component, AttributeValue(false));
    EXPECT_TRUE(component->GetFitHeightToText());
    // A link, from the element or the table, shows the pointing hand.
    EXPECT_EQ(component->getMouseCursor(), hand);
    EXPECT_EQ(rig.Find("W")->getMouseCursor(), hand);
}
// A widget that never saves its bounds says so through the table too.
TEST_F(SmartComponentRoundTripTest, TheTableAsksForTheBoundsSavingThroughTheGetter)
{
    struct Unsaved : SmartComponent
    {
        Unsaved() : SmartComponent("unsaved") {}
        bool GetShouldSaveBounds() const override { return false; }
    };
    const Unsaved unsaved;
    const auto& entry = unsaved.GetAttributes().GetAttribute("should-save-bounds");
    EXPECT_FALSE(entry.getter(unsaved).AsBool());
    EXPECT_TRUE(entry.defaultValue.AsBool());
}

// Attributes the table does not hold: each reaches what the component does with it, and a left
// out one leaves it off.
TEST_F(SmartComponentRoundTripTest, ElementOnlyAttributesReachTheComponent)
{
    const auto clipWidth = [](const SmartComponent& inComponent)
    {
        const std::optional<juce::Path> path = inComponent.GetChildrenClipPath();
        return path ? path->getBounds().getWidth() : -1.0f;
    };
    const struct
    {
        std::string mWritten;
        float mClipWidth;
    } cases[] = {
        {R"(clip-children="1")", 100.0f},
        {R"(clip-children="true" border-thickness="5")", 100.0f},
        // Inside a 5 pixel border on each side.
        {R"(clip-children="1" clip-inside-borders="1" border-thickness="5")", 90.0f},
        {R"(clip-children="0" clip-inside-borders="1" border-thickness="5")", -1.0f},
        {R"(clip-inside-borders="1")", -1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWritten);
        DeclarativeUI::UIBuilderRig rig;
        ASSERT_TRUE(BuildComponents(rig, c.mWritten)) << rig.mBuilder->GetLastError();
        EXPECT_FLOAT_EQ(clipWidth(*rig.Find("W")), c.mClipWidth);
        EXPECT_FALSE(rig.Find("L")->GetChildrenClipPath().has_value());
    }
}

TEST_F(SmartComponentRoundTripTest, ElementOnlyColoursReachTheComponent)
{
    const struct
    {
        std::string mWritten;
        juce::uint32 mDisabled;
    } cases[] = {
        {R"(disable-color="#ff0000ff")", 0xFF0000FFu},
        // The colour that means none is stored as it is: the overlay is then left out.
        {R"(disable-color="00FFFFFF")", 0x00FFFFFFu},
        {R"(opengl-overlay-color="#80ff0000")", 0xD4555555u},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWritten);
        DeclarativeUI::UIBuilderRig rig;
        ASSERT_TRUE(BuildComponents(rig, c.mWritten)) << rig.mBuilder->GetLastError();
        EXPECT_EQ(rig.Find("W")->GetDisabledColour(), c.mDisabled);
        EXPECT_EQ(rig.Find("L")->GetDisabledColour(), 0xD4555555u);
    }
}

TEST_F(SmartComponentRoundTripTest, RefusedCombinationsSayWhatIsWrong)
{
    const std::string prefix = "[XML] Error on parse file test_gui.xml : ";
    const struct
    {
        std::string mWritten;
        std::string mError;
    } cases[] = {
        {R"(clip-children="1" excluded-region="0,0,10,10")",
         "W: excluded-region and clip-children are incompatible"},
        {R"(fit-height-to-text="1" fit-width-to-text="1")",
         "W: fit-height-to-text and fit-width-to-text are incompatible"},
        {R"(fit-height-to-text="1" text-ellipsize="1")",
         R"(W: fit-height-to-text="1" is not compatible with ellipsize="1")"},
        {R"(fit-width-to-text="1" text-multiline="1")",
         "W: fit-width-to-text and text-multiline are incompatible"},
        // Only the plain boolean words.
        {R"(clip-children="yes")", ""},
        {R"(alpha-hit-test="${ON}")", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWritten);
        DeclarativeUI::UIBuilderRig rig;
        EXPECT_FALSE(BuildComponents(rig, c.mWritten));
        EXPECT_EQ(rig.ErrorMessage().rfind(prefix + c.mError, 0), 0u) << rig.ErrorMessage();
    }
    DeclarativeUI::UIBuilderRig rig;
    EXPECT_TRUE(BuildComponents(rig, R"(clip-children="0" excluded-region="0,0,10,10")"))
        << rig.ErrorMessage();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
