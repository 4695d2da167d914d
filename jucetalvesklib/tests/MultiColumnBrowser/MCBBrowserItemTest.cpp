// The browser's rows and columns as the product's builder makes them from their elements: state
// images and icons picked by the row's name through the conversion file, the selected icon
// swapped in, the looks of a column's rows, separators between the items of a row, and the
// column's guards.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "jucetalvesklib/src/MultiColumnBrowser/MCBBrowserItem.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBBrowserListContainer.h"
#include "jucetalvesklib/src/Registration/LibraryCreators.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
namespace
{
using DeclarativeUI::Components;
using DeclarativeUI::Description;
using DeclarativeUI::UIBuilderRig;

class MCBBrowserItemTest : public ::testing::Test
{
protected:
    void SetUp() override { DeclarativeUI::RegisterLibraryCreators(); }
    void WriteImage(const std::string& inRelative)
    {
        const std::filesystem::path path = mRig.File(inRelative);
        std::filesystem::create_directories(path.parent_path());
        juce::Image image(juce::Image::ARGB, 4, 4, true);
        ASSERT_TRUE(::Talvesk::Test::WritePng(image, path));
    }
    // A row of the template for inName, made as a column makes it.
    std::unique_ptr<MCBBrowserItem> Row(const MCBBrowserItem& inTemplate, const std::string& inName,
                                        bool inFactory, bool inLeaf = true)
    {
        std::unique_ptr<IMCBBrowserItem> made = inTemplate.CloneAs(inName);
        made->SetFactory(inFactory);
        made->CopyFromTemplate(inTemplate, 0, {0, 0});
        made->SetItemText(inName);
        made->CreateIcons(inTemplate, inLeaf, true);
        return std::unique_ptr<MCBBrowserItem>(dynamic_cast<MCBBrowserItem*>(made.release()));
    }

    UIBuilderRig mRig;
};

TEST_F(MCBBrowserItemTest, StateImagesAndIconsFollowTheNameAndTheConversionFile)
{
    const std::string rows = mRig.File("rows");
    const std::string icons = mRig.File("icons");
    for (const char* file : {"rows/pad lush_off.png", "rows/pad lush_on.png",
                             "rows/pad lush_hover_on.png", "rows/pads_on.png", "rows/pads_off.png"})
        ASSERT_NO_FATAL_FAILURE(WriteImage(file));
    for (const char* icon :
         {"icons/padicon.svg", "icons/talvesk.svg", "icons/pad lush.svg", "icons/bass.svg"})
        mRig.Write(icon, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>");
    // CR LF, a key in capitals (never matched), a line of two fields, a second line for a key.
    mRig.Write("conversion.txt", "pad strings;pads;padicon\r\nPad Lush;pads;padicon\r\n"
                                 "organ;organs\r\npad strings;other;other\r\nbass;;;");
    ASSERT_TRUE(mRig.BuildText(Description(Components(
        "<MCBBrowsertextitem title=\"Row\" x=\"0\" y=\"0\" w=\"120\" h=\"20\" image-folder=\"" +
        rows + "\" image-extension=\".png\" image-is-background=\"1\" icon-folder=\"" + icons +
        "\" item-conversion-file=\"" + mRig.File("conversion.txt") +
        "\" list-names=\"A\">"
        "<smartcomponent title=\"Row_ItemIcon\" x=\"2\" y=\"2\" w=\"16\" h=\"16\" "
        "text-color=\"0xFFFFFFFF\"/>"
        "<smartcomponent title=\"Row_SelectedIcon\" x=\"2\" y=\"2\" w=\"16\" h=\"16\"/>"
        "</MCBBrowsertextitem>"))))
        << mRig.mBuilder->GetLastError();
    auto* declared = dynamic_cast<MCBBrowserItem*>(mRig.Find("Row"));
    ASSERT_NE(declared, nullptr);
    EXPECT_EQ(declared->GetItemName(), "Declared_Template");
    EXPECT_EQ(declared->GetNames().mImageNames.size(), 3u);
    EXPECT_EQ(declared->GetNames().mImageNames.at("pad strings"), "pads");
    EXPECT_EQ(declared->GetNames().mIconNames.at("bass"), "");

    const auto ends = [](const std::string& inPath, const std::string& inEnd)
    {
        return inPath.size() >= inEnd.size() &&
               inPath.compare(inPath.size() - inEnd.size(), inEnd.size(), inEnd) == 0;
    };
    // Its own images by its lower-case name; hover-off falls back to off; no pre-selected
    // image falls back to on.
    std::unique_ptr<MCBBrowserItem> lush = Row(*declared, "Pad Lush", false);
    EXPECT_TRUE(ends(lush->GetImagePath("img-off"), "rows/pad lush_off.png"))
        << lush->GetImagePath("img-off");
    EXPECT_TRUE(ends(lush->GetImagePath("img-hover-off"), "rows/pad lush_off.png"));
    EXPECT_TRUE(ends(lush->GetImagePath("img-hover-on"), "rows/pad lush_hover_on.png"));
    EXPECT_TRUE(ends(lush->GetImagePath("img-pre-selected"), "rows/pad lush_on.png"));
    EXPECT_EQ(lush->GetText(), "Pad Lush");
    ASSERT_NE(lush->GetItemIcon(), nullptr);
    EXPECT_TRUE(ends(lush->GetItemIcon()->GetImagePath("bg-image"), "icons/pad lush.svg"));

    // Through the conversion file: shared images and icon.
    std::unique_ptr<MCBBrowserItem> strings = Row(*declared, "Pad Strings", false);
    EXPECT_TRUE(ends(strings->GetImagePath("img-on"), "rows/pads_on.png"));
    EXPECT_TRUE(ends(strings->GetItemIcon()->GetImagePath("bg-image"), "icons/padicon.svg"));

    // A factory row without an icon entry takes the maker's icon (the two-field line lists
    // nothing); one listed with an empty icon name takes its own name.
    std::unique_ptr<MCBBrowserItem> factory = Row(*declared, "Pad Lush", true);
    EXPECT_TRUE(ends(factory->GetItemIcon()->GetImagePath("bg-image"), "icons/talvesk.svg"));
    std::unique_ptr<MCBBrowserItem> organ = Row(*declared, "Organ", true);
    EXPECT_TRUE(ends(organ->GetItemIcon()->GetImagePath("bg-image"), "icons/talvesk.svg"));
    std::unique_ptr<MCBBrowserItem> bass = Row(*declared, "Bass", true);
    EXPECT_TRUE(ends(bass->GetItemIcon()->GetImagePath("bg-image"), "icons/bass.svg"))
        << bass->GetItemIcon()->GetImagePath("bg-image");

    // A row's file path shows its last component.
    std::unique_ptr<MCBBrowserItem> path = Row(*declared, "Bank/Sub/Pad Lush", false);
    EXPECT_EQ(path->GetText(), "Pad Lush");

    // Selecting swaps the icons, deselecting swaps them back.
    ASSERT_NE(lush->GetSelectedIcon(), nullptr);
    lush->SetSelected(true);
    EXPECT_TRUE(lush->GetSelectedIcon()->isVisible());
    EXPECT_FALSE(lush->GetItemIcon()->isVisible());
    EXPECT_TRUE(lush->GetToggleState());
    lush->SetSelected(false);
    EXPECT_FALSE(lush->GetSelectedIcon()->isVisible());
    EXPECT_TRUE(lush->GetItemIcon()->isVisible());
}

TEST_F(MCBBrowserItemTest, RowsAreLaidOutByIndexAndItemsPerRow)
{
    using R = juce::Rectangle<int>;
    const R templateBounds(0, 0, 50, 20);
    // One a row: index i at i x (H + v).
    EXPECT_EQ(IMCBBrowserItem::LaidOutBounds(templateBounds, 1.0f, 3, 1, {0, 2}), R(0, 66, 50, 20));
    // Four a row: index 5 in the second slot of the second row.
    EXPECT_EQ(IMCBBrowserItem::LaidOutBounds(templateBounds, 1.0f, 5, 4, {4, 0}),
              R(54, 20, 50, 20));
    EXPECT_EQ(IMCBBrowserItem::LaidOutBounds(templateBounds, 1.0f, 5, 4, {4, 8}),
              R(54, 30, 50, 20));
    EXPECT_EQ(IMCBBrowserItem::LaidOutBounds(templateBounds, 1.0f, 0, 1, {0, 2}), R(0, 0, 50, 20));
}

TEST_F(MCBBrowserItemTest, TheColumnElementGuardsItsCountAndItsItemsPerRow)
{
    ASSERT_TRUE(mRig.BuildText(Description(
        Components("<MCBBrowserListContainer title=\"Zero\" x=\"0\" y=\"0\" w=\"100\" h=\"100\" "
                   "number-of-column=\"0\"/>"
                   "<MCBBrowserListContainer title=\"Three\" x=\"0\" y=\"0\" w=\"100\" h=\"100\" "
                   "number-of-column=\"3\"/>"))))
        << mRig.mBuilder->GetLastError();
    auto* zero = dynamic_cast<MCBBrowserListContainer*>(mRig.Find("Zero"));
    auto* three = dynamic_cast<MCBBrowserListContainer*>(mRig.Find("Three"));
    ASSERT_NE(zero, nullptr);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(zero->GetItemsPerRow(), 1u);
    EXPECT_EQ(three->GetItemsPerRow(), 3u);
    ASSERT_NE(zero->GetContent(), nullptr);
    EXPECT_EQ(zero->GetContent()->getName(), "Zero_viewport");
    // Without an item template nothing is made, and no row height is divided by; the all-ones
    // count of a leaf is refused.
    zero->SetItemCount(5);
    EXPECT_EQ(zero->GetItems().size(), 5u);
    EXPECT_EQ(zero->GetContent()->getHeight(), 0);
    zero->SetItemCount(UINT64_MAX);
    EXPECT_TRUE(zero->GetItems().empty());
    zero->SelectItem(3, true);
    zero->ScrollToCurrentItem(true, false);
    EXPECT_EQ(zero->GetSelectedIndex(), 3u);

    UIBuilderRig tooBig;
    EXPECT_FALSE(tooBig.BuildText(Description(
        Components("<MCBBrowserListContainer title=\"Big\" x=\"0\" y=\"0\" w=\"100\" h=\"100\" "
                   "number-of-column=\"2147483648\"/>"))));
    EXPECT_NE(tooBig.mBuilder->GetLastError().find(
                  "attribute number-of-column too big: 2147483648 (max 2147483647)"),
              std::string::npos)
        << tooBig.mBuilder->GetLastError();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
