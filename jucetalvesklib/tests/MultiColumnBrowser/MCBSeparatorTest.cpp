// The browser separator: built by the product's builder from its element, copied per gap with
// its template's look and a gap name, and placed between rows or between the items of a row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/MultiColumnBrowser/MCBSeparator.h"
#include "jucetalvesklib/src/Registration/LibraryCreators.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
namespace
{
using DeclarativeUI::Components;
using DeclarativeUI::Description;
using DeclarativeUI::UIBuilderRig;

class MCBSeparatorTest : public ::testing::Test
{
protected:
    // A failed ASSERT only leaves this helper, not the test that called it. Callers therefore wrap
    // the call in ASSERT_NO_FATAL_FAILURE, so that they do not go on with separators that were not
    // built.
    void Build(const std::string& inSeparators)
    {
        DeclarativeUI::RegisterLibraryCreators();
        ASSERT_TRUE(mRig.BuildText(Description(Components(inSeparators))))
            << mRig.mBuilder->GetLastError();
    }
    MCBSeparator* Get(const std::string& inName) const
    {
        // Gives null both when the name is unknown and when the component is of another type.
        return dynamic_cast<MCBSeparator*>(mRig.Find(inName));
    }

    UIBuilderRig mRig;
};

TEST_F(MCBSeparatorTest, TheBuilderMakesItFromItsElement)
{
    ::Talvesk::Test::LogCapture log("GUI debug\n");
    ASSERT_NO_FATAL_FAILURE(Build(
        "<MCBSeparator title=\"H\" x=\"0\" y=\"0\" w=\"100\" h=\"2\" list-names=\"List A;List B\"/>"
        "<MCBSeparator title=\"V\" x=\"0\" y=\"0\" w=\"1\" h=\"20\" list-names=\"List A\" "
        "is-vertical=\"1\" "
        "hover-color=\"FF00FF00\"/>"
        "<MCBSeparator title=\"Lonely\" x=\"0\" y=\"0\" w=\"1\" h=\"1\"/>"));
    MCBSeparator* horizontal = Get("H");
    MCBSeparator* vertical = Get("V");
    MCBSeparator* lonely = Get("Lonely");
    ASSERT_NE(horizontal, nullptr);
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(lonely, nullptr);
    EXPECT_EQ(horizontal->GetListNames(), (std::vector<std::string>{"List A", "List B"}));
    EXPECT_FALSE(horizontal->IsVertical());
    EXPECT_TRUE(vertical->IsVertical());
    // Leaving out the mandatory list-names does not stop the build; the separator is made without
    // any columns and the lack is logged.
    EXPECT_TRUE(lonely->GetListNames().empty());
    EXPECT_EQ(
        log.Matching("Mandatory attribute list-names not found or is empty for component : Lonely")
            .size(),
        1u);
    // The shorter text matches the message for every component, so a count of one shows that H and
    // V caused none.
    EXPECT_EQ(log.Matching("Mandatory attribute list-names").size(), 1u);

    // A copy has the orientation and look, but serves no column and stands at gap 0.
    std::unique_ptr<MCBSeparator> copy = vertical->CloneAs();
    // A placeholder name; CopyFromTemplate() below gives the copy its real one.
    EXPECT_EQ(copy->getName(), "tmp");
    EXPECT_TRUE(copy->IsVertical());
    EXPECT_TRUE(copy->GetListNames().empty());
    EXPECT_EQ(copy->GetIndex(), 0u);
    // The template has a hover-color, so it must repaint when the mouse enters or leaves, and the
    // copy takes that over.
    EXPECT_TRUE(copy->GetRepaintsOnMouseActivity());

    // Named after the gap, or after the template alone; a template without a hover colour ends
    // the copy's repainting on mouse activity.
    copy->CopyFromTemplate(*horizontal, 4, 20.0f, 100.0f, 1);
    // The template's name, an underscore and the gap index. The orientation changes with the
    // template too, since this copy came from a vertical one.
    EXPECT_EQ(copy->getName(), "H_4");
    EXPECT_FALSE(copy->IsVertical());
    EXPECT_FALSE(copy->GetRepaintsOnMouseActivity());
    copy->CopyFromTemplate(*vertical, MCBSeparator::kNoIndex, 20.0f, 50.0f, 3);
    EXPECT_EQ(copy->getName(), "V");
    // Copying again from a template with a hover colour turns repainting back on, so one object
    // can serve different templates in turn.
    EXPECT_TRUE(copy->GetRepaintsOnMouseActivity());
    // Without an index the template's own position is kept.
    EXPECT_EQ(copy->getBounds(), juce::Rectangle<int>(0, 0, 1, 20));

    copy->CopyFromTemplate(*horizontal, 0, 20.0f, 100.0f, 1);
    // Gap 0 lies below one row of height 20, so y is 20.
    EXPECT_EQ(copy->getBounds(), juce::Rectangle<int>(0, 20, 100, 2));
    copy->CopyFromTemplate(*horizontal, 1, 20.0f, 100.0f, 1);
    // Gap 1 lies below two rows and one separator of height 2: 2 * 20 + 2 = 42.
    EXPECT_EQ(copy->getBounds(), juce::Rectangle<int>(0, 42, 100, 2));
}

TEST(MCBSeparatorPlaceTest, RowsAndItemsOfARow)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<int> templateBounds;
        float scale;
        bool vertical;
        uint64_t index;
        float itemHeight;
        float itemWidth;
        uint64_t perRow;
        juce::Rectangle<int> expected;
    };
    // With three items of width 50 in a row, vertical gaps 0 and 1 stand at x 50 and 100, with y
    // at -20 for the first row. Gap 3 opens the second row, so x is 50 again and y is 0. In the
    // scaled case 3 * 1.5 becomes 4 and 101 * 1.5 becomes 151, and y is two unscaled rows plus the
    // scaled height: 40 + 4 = 44. Without an index, or with zero items per row, the template's
    // bounds come back unchanged, so nothing is divided by zero.
    const std::vector<Case> cases = {
        {"one per row, gap 0", {0, 0, 100, 2}, 1.0f, false, 0, 20.0f, 100.0f, 1, {0, 20, 100, 2}},
        {"one per row, gap 1", {0, 0, 100, 2}, 1.0f, false, 1, 20.0f, 100.0f, 1, {0, 42, 100, 2}},
        {"vertical, gap 0 of three",
         {0, 0, 1, 20},
         1.0f,
         true,
         0,
         20.0f,
         50.0f,
         3,
         {50, -20, 1, 20}},
        {"vertical, gap 1 of three",
         {0, 0, 1, 20},
         1.0f,
         true,
         1,
         20.0f,
         50.0f,
         3,
         {100, -20, 1, 20}},
        {"vertical, second row", {0, 0, 1, 20}, 1.0f, true, 3, 20.0f, 50.0f, 3, {50, 0, 1, 20}},
        {"horizontal after the first row",
         {0, 0, 150, 2},
         1.0f,
         false,
         2,
         20.0f,
         50.0f,
         3,
         {0, 20, 150, 2}},
        {"horizontal after the second row",
         {0, 3, 150, 2},
         1.0f,
         false,
         5,
         20.0f,
         50.0f,
         3,
         {0, 46, 150, 2}},
        // The template's bounds are scaled and rounded down first.
        {"scaled", {3, 3, 101, 3}, 1.5f, false, 1, 20.0f, 100.0f, 1, {4, 44, 151, 4}},
        {"no index",
         {7, 9, 100, 2},
         1.0f,
         false,
         MCBSeparator::kNoIndex,
         20.0f,
         100.0f,
         1,
         {7, 9, 100, 2}},
        {"no items per row", {7, 9, 100, 2}, 1.0f, false, 3, 20.0f, 100.0f, 0, {7, 9, 100, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // PlacedBounds() is static and gets everything as arguments, so these cases need neither a
        // builder nor a component.
        EXPECT_EQ(MCBSeparator::PlacedBounds(c.templateBounds, c.scale, c.vertical, c.index,
                                             c.itemHeight, c.itemWidth, c.perRow),
                  c.expected);
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
