/*
 * Checks how the attributes of an XML element and of the predefined style it names become one
 * style record, and how columns are laid out in whole pixels. The XML cases compare the record
 * with and without a style and match the error texts of malformed elements. The layout case
 * compares positions worked out by hand.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/widgets/ResultListStyle.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Test::XmlSnippet;

// Enough attributes for reading to succeed, put into the test elements as they are. The colours
// differ in their last digit, so two attributes mixed up with each other would be noticed.
const char* const kRequired =
    "title-color=\"FF000001\" header-color=\"FF000002\" bar-color=\"FF000003\" font=\"Inter\" "
    "fontsize-title=\"14\" fontsize=\"12\" scrollbar-width=\"6\" row-height=\"20\" "
    "bg-hover-color=\"FF000004\" bg-active-color=\"FF000005\" text-hover-color=\"FF000006\" "
    "text-active-color=\"FF000007\" text-color-grey=\"FF000008\"";

TEST(ResultListStyleTest, ReadsTheElementThenItsStyleWithTheirDefaults)
{
    DeclarativeUI::SShared shared;
    // The style's padding is an expression over this constant: 3 * 2 gives the 6 expected below.
    shared.mDoubleConstants["PAD"] = 3.0;
    XmlSnippet style("<style display-title=\"0\" padding-x=\"${PAD} * 2\" font-title=\"Bold\"/>");
    shared.mPredefinedStyles["list"] = style.Root();
    {
        XmlSnippet element(std::string("<presetbrowserresultlist ") + kRequired + "/>");
        const ResultListStyle record = GetResultListAttributes(element.Root(), "List", shared);
        // Without a "font-title" the title takes the general font.
        EXPECT_EQ(record.mTitleFont, "Inter");
        EXPECT_FLOAT_EQ(record.mPaddingX, 0.0f);
        EXPECT_TRUE(record.mDisplayTitle);
        EXPECT_EQ(record.mTitleColour.getARGB(), 0xFF000001u);
        EXPECT_EQ(record.mGreyTextColour.getARGB(), 0xFF000008u);
        EXPECT_FLOAT_EQ(record.mRowHeight, 20.0f);
        EXPECT_EQ(record.mNonClickableIcon, "");
    }
    {
        // "display-title" of the style is not read; the rest is.
        XmlSnippet element(std::string("<presetbrowserresultlist predefined-style=\"list\" ") +
                           kRequired + "/>");
        const ResultListStyle record = GetResultListAttributes(element.Root(), "List", shared);
        EXPECT_TRUE(record.mDisplayTitle);
        EXPECT_FLOAT_EQ(record.mPaddingX, 6.0f);
        EXPECT_EQ(record.mTitleFont, "Bold");
    }
    {
        XmlSnippet element(std::string("<presetbrowserresultlist display-title=\"false\" ") +
                           kRequired + "/>");
        // On the element itself the attribute is read, and "false" is an accepted spelling; "yes"
        // below is not.
        EXPECT_FALSE(GetResultListAttributes(element.Root(), "List", shared).mDisplayTitle);
    }
    // Elements paired with a part of the message they must cause. The first lacks nearly
    // everything, and the title colour is the attribute reported.
    const std::pair<std::string, std::string> errors[] = {
        {"<l font=\"Inter\"/>", "List: Attribute (title-color) required not defined"},
        {std::string("<l ") + kRequired + " display-title=\"yes\"/>", "display-title"},
        {std::string("<l predefined-style=\"none\" ") + kRequired + "/>", "Style none not existing"},
    };
    for (const auto& [text, message] : errors)
    {
        XmlSnippet element(text);
        try
        {
            // The result is dropped because the call has to throw; reaching the next line is the
            // failure.
            GetResultListAttributes(element.Root(), "List", shared);
            ADD_FAILURE() << text;
        }
        catch (const CException& inError)
        {
            EXPECT_THAT(inError.what(), ::testing::HasSubstr(message));
        }
    }
}

TEST(ResultListStyleTest, ColumnsTakeTruncatedSharesFromTheStart)
{
    std::vector<ResultListColumn> columns(3);
    const float proportions[] = {0.5f, 0.3f, 0.2f};
    for (size_t i = 0; i < columns.size(); ++i)
    {
        columns[i].mProportion = proportions[i];
        columns[i].mMargin = 0.01f;
    }
    LayoutResultListColumns(columns, 333, 10);
    // Width, x, text x and text width. 333 * 0.5 = 166.5 becomes 166, so the next column starts at
    // 10 + 166 = 176. The margin of 3.33 becomes 3 and is taken from the left side only. The
    // widths add up to 331, and the two pixels lost by truncation stay free at the right end.
    const int32_t expected[3][4] = {{166, 10, 13, 163}, {99, 176, 179, 96}, {66, 275, 278, 63}};
    for (size_t i = 0; i < columns.size(); ++i)
    {
        EXPECT_EQ(columns[i].mWidth, expected[i][0]) << i;
        EXPECT_EQ(columns[i].mX, expected[i][1]) << i;
        EXPECT_EQ(columns[i].mInnerX, expected[i][2]) << i;
        EXPECT_EQ(columns[i].mInnerWidth, expected[i][3]) << i;
    }
    std::vector<ResultListColumn> none;
    // Having no columns is allowed and leaves the list empty.
    LayoutResultListColumns(none, 333, 10);
    EXPECT_TRUE(none.empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
