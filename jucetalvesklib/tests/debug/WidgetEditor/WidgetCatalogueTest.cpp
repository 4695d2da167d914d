// The widget catalogue read from a template folder in a temporary folder: template files split
// into their component and style texts, categories and their overview tiles, which files are
// templates, and the paging (eight tiles a page, tiles growing when fewer than four are shown).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "jucetalvesklib/src/debug/WidgetEditor/WidgetCatalogue.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::JuceTalveskLib::Debug
{
namespace
{
// The cut is made at ">,": the '>' stays with the component and the comma is dropped.
TEST(WidgetCatalogueTest, ATemplateSplitsIntoItsComponentAndStyles)
{
    struct Case
    {
        std::string mText;
        std::string mComponent;
        std::vector<std::string> mStyles;
    };
    // The first case splits twice, once after the component and once between the styles. In the
    // second the blank after the comma is dropped. The comma in "a,b" follows no '>', so it does
    // not split, and an empty text gives an empty component and no styles.
    const Case cases[] = {
        {R"(<knob title="k" predefined-style="a"/>,<predefined-style title="a:b" x="1"/>,)"
         R"(<predefined-style title="b"/>)",
         R"(<knob title="k" predefined-style="a"/>)",
         {R"(<predefined-style title="a:b" x="1"/>)", R"(<predefined-style title="b"/>)"}},
        // A style starts at its '<'.
        {R"(<label title="l"/>, <x/>)", R"(<label title="l"/>)", {"<x/>"}},
        // Without ">," the whole text is the component.
        {R"(<label title="a,b"/>)", R"(<label title="a,b"/>)", {}},
        {"", "", {}},
    };
    for (const Case& c : cases)
    {
        const WidgetTemplateText split = SplitWidgetTemplate(c.mText);
        EXPECT_EQ(split.mComponent, c.mComponent) << c.mText;
        EXPECT_EQ(split.mStyles, c.mStyles) << c.mText;
    }
}

class WidgetCatalogueFolderTest : public ::testing::Test
{
protected:
    // The default text is a minimal component without a style, for tests in which just the file's
    // name or number matters.
    void Template(const std::string& inRelative, const std::string& inText = "<knob/>")
    {
        mDir.WriteFile("gui_xml/widgetEditorTemplatesGenerated/" + inRelative, inText);
    }
    // Reads the folder anew on each call, so a test can add files between two reads.
    WidgetCatalogue Read() const
    {
        return ReadWidgetCatalogue(WidgetTemplateFolder(mDir.Path().string()));
    }
    ::Talvesk::Test::TempDir mDir{"kv-widgetcatalogue"};
};

TEST_F(WidgetCatalogueFolderTest, CategoriesTheirTemplatesAndOverviewTiles)
{
    Template("Knobs/knob.xml", R"(<knob title="first"/>,<predefined-style title="s"/>)");
    Template("Knobs/big.xml", R"(<knob title="big"/>)");
    // The extension is compared by case: this file and notes.txt hold a valid component text, yet
    // Knobs counts just big and knob.
    Template("Knobs/LOUD.XML");
    Template("Knobs/notes.txt");
    Template("Empty/blank.xml", "");
    Template("Labels/label.xml", R"(<label title="l"/>)");
    const WidgetCatalogue catalogue = Read();
    // Four entries: the overview and three categories, of which Empty has no templates.
    ASSERT_EQ(catalogue.mCounts.size(), 4u) << "the empty category keeps its number";
    EXPECT_EQ(catalogue.mCounts[0], 2) << "no overview tile for the empty category";
    // Two overview tiles, two knobs and one label. The overview's records come first, which is why
    // the loop reads indexes 0 and 1.
    ASSERT_EQ(catalogue.mRecords.size(), 5u);
    for (size_t i = 0; i < 2; ++i)
    {
        const WidgetTemplateRecord& overview = catalogue.mRecords[i];
        EXPECT_EQ(overview.mCategory, 0);
        // The index in mRecords where the category's own templates begin.
        const size_t first = catalogue.SectionStart(overview.mStandsFor);
        ASSERT_LT(first, catalogue.mRecords.size());
        // The first template of its category, under the folder's name.
        EXPECT_EQ(overview.mComponentText, catalogue.mRecords[first].mComponentText);
        EXPECT_EQ(catalogue.mRecords[first].mCategory, overview.mStandsFor);
        // The folder listing decides which category comes first, so the branch goes by title, not
        // by index.
        if (overview.mTitle == "Knobs")
        {
            EXPECT_EQ(catalogue.mCounts[static_cast<size_t>(overview.mStandsFor)], 2);
            // Byte order of the file names: big before knob.
            EXPECT_EQ(catalogue.mRecords[first].mTitle, "big");
            EXPECT_EQ(catalogue.mRecords[first + 1].mTitle, "knob");
            EXPECT_EQ(catalogue.mRecords[first + 1].mStyleTexts,
                      std::vector<std::string>{R"(<predefined-style title="s"/>)"});
        }
        else
            EXPECT_EQ(overview.mTitle, "Labels");
    }
}

TEST_F(WidgetCatalogueFolderTest, PagesOfEightAndTilesThatGrowWhenFew)
{
    for (int i = 1; i <= 9; ++i)
        Template("Many/t" + std::to_string(i) + ".xml");
    const WidgetCatalogue catalogue = Read();
    // Nine templates after one overview record, so category 1 occupies records 1 to 9.
    ASSERT_EQ(catalogue.mCounts, (std::vector<int32_t>{1, 9}));

    const CataloguePage first = ComputeCataloguePage(catalogue, 1, 0, 800);
    EXPECT_EQ(first.mPageCount, 2);
    // mEnd is one past the last record: page 0 covers records 1 to 8, so mEnd is 9.
    EXPECT_EQ(first.mEnd - first.mFirst, 8u);
    EXPECT_EQ(first.mFirst, 1u);
    EXPECT_TRUE(first.mNext);
    EXPECT_FALSE(first.mPrevious);
    EXPECT_TRUE(first.mBack);
    EXPECT_EQ(first.mTileSize, 180); // 800 / 4 - 20

    const CataloguePage second = ComputeCataloguePage(catalogue, 1, 1, 800);
    EXPECT_EQ(second.mEnd - second.mFirst, 1u);
    // The category starts at 1 and the page skips eight, so 1 + 8 = 9, the last record.
    EXPECT_EQ(second.mFirst, 9u);
    EXPECT_TRUE(second.mPrevious);
    EXPECT_FALSE(second.mNext);

    // One overview tile: as wide as the container allows.
    const CataloguePage overview = ComputeCataloguePage(catalogue, 0, 0, 800);
    // 800 / 1 - 20: the divisor is the number of tiles when fewer than four are shown.
    EXPECT_EQ(overview.mTileSize, 780);
    EXPECT_FALSE(overview.mBack);
    EXPECT_FALSE(overview.mNext);
}

TEST_F(WidgetCatalogueFolderTest, TwoTemplatesAndNoCategoryAtAll)
{
    EXPECT_EQ(ComputeCataloguePage(Read(), 0, 0, 800).mNext, true) << "next shown, does nothing";
    const CataloguePage none = ComputeCataloguePage(Read(), 0, 0, 800);
    // No template has been written yet, so the folder does not exist and the catalogue comes back
    // empty instead of failing.
    EXPECT_EQ(none.mShownCount, 0);
    EXPECT_EQ(none.mPageCount, 0);
    // With nothing shown there is no divisor, so the size is 0 and not the result of a division.
    EXPECT_EQ(none.mTileSize, 0);
    EXPECT_FALSE(none.mPrevious);
    EXPECT_FALSE(none.mBack);
    EXPECT_EQ(none.mEnd, none.mFirst);

    Template("Two/a.xml");
    Template("Two/b.xml");
    const CataloguePage two = ComputeCataloguePage(Read(), 1, 0, 800);
    // 800 / 2 - 20. Category 1 exists now because Read() went back to the folder after the two
    // files were written.
    EXPECT_EQ(two.mTileSize, 380);
    EXPECT_EQ(two.mEnd - two.mFirst, 2u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Debug
