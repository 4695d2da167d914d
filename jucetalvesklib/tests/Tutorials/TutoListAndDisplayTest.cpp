// The tutorial list's layout (title, category labels, entries, heights), its categories and the
// routing-help entry, its clicks; the text display's blocks, names and stacking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "jucetalvesklib/tests/Tutorials/TutorialRig.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib::Tutorials
{
namespace
{
// Each test writes its tutorial files first, then calls AddViews and Build, and only then changes
// styles, since Style writes into views that must already exist. A Rebuild follows to lay the
// blocks out with the new values.
class TutoListAndDisplayTest : public TutorialRig
{
protected:
    // Gives one text style the same font size and spacing in the list and in the display, so a
    // test can check either view. The indent goes to the list alone. The values are written
    // straight into the style entries, so callers run Rebuild before they measure anything.
    void Style(int32_t inStyle, float inSize, float inSpacing, float inIndent)
    {
        TutoTextStyleSettings& style = mList->GetStyles()[static_cast<size_t>(inStyle)];
        style.mFontSize = inSize;
        style.mSpacing = inSpacing;
        style.mIndent = inIndent;
        TutoTextStyleSettings& shown = mDisplay->GetStyles()[static_cast<size_t>(inStyle)];
        shown.mFontSize = inSize;
        shown.mSpacing = inSpacing;
    }
    // Reads the component names, which keep the full file stem, and not the shown texts, which are
    // shortened. A category index out of range throws from at() and fails the test.
    std::vector<std::string> Entries(size_t inCategory) const
    {
        std::vector<std::string> names;
        for (auto* button : mList->GetCategories().at(inCategory).mButtons)
            names.push_back(button->getName().toStdString());
        return names;
    }
};

TEST_F(TutoListAndDisplayTest, ListStacksTitleCategoriesAndEntries)
{
    // Only the first and third files carry a category element. The second has none and joins the
    // category opened before it, so "Sound" gets two entries and "Play" gets one.
    Write("12_Filter.xml", "<category title=\"Sound\"/><screen cond=\"next\"/>");
    Write("13_Env_Amp.xml", "<screen cond=\"next\"/>");
    Write("20_Arp.xml", "<category title=\"Play\"/><screen cond=\"next\"/>");
    AddViews();
    Build();
    // The three styles differ in spacing and indent, so a position computed with the wrong style's
    // value misses its expected number.
    Style(kStyleMainTitle, 20.0f, 10.0f, 5.0f);
    Style(kStyleHeader, 20.0f, 6.0f, 2.0f);
    Style(kStyleBody, 16.0f, 4.0f, 8.0f);
    mList->Rebuild();

    ASSERT_EQ(mList->GetCategories().size(), 2u);
    EXPECT_EQ(Entries(0), (std::vector<std::string>{"12_Filter", "13_Env_Amp"}));
    EXPECT_EQ(Entries(1), (std::vector<std::string>{"20_Arp"}));
    const auto& sound = mList->GetCategories()[0];
    const auto& play = mList->GetCategories()[1];
    // The shown text is the part between the first and second underscore: "12_Filter" gives
    // "Filter", and "13_Env_Amp" gives "Env" without the last part.
    EXPECT_EQ(sound.mButtons[0]->GetText(), "Filter");
    EXPECT_EQ(sound.mButtons[1]->GetText(), "Env");
    EXPECT_EQ(sound.mLabel->GetText(), "Sound");
    // Entries take clicks on their whole rectangle.
    const auto* hitTest = sound.mButtons[0]->GetAttributes().FindAttribute("alpha-hit-test");
    ASSERT_NE(hitTest, nullptr);
    EXPECT_FALSE(hitTest->getter(*sound.mButtons[0]).AsBool());
    EXPECT_TRUE(sound.mLabel->isVisible());

    UI::SmartComponent* title = mList->GetTitleLabel();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), "Explore The Instrument");
    EXPECT_EQ(title->getX(), 5);
    EXPECT_EQ(title->getY(), 0);
    // The indent moves the title without narrowing it: it starts at 5 and is still 300 wide.
    EXPECT_EQ(title->getWidth(), 300);
    // Glyph boxes: above zero, below the font's height.
    EXPECT_GT(title->getHeight(), 10);
    EXPECT_LE(title->getHeight(), 20);
    EXPECT_EQ(sound.mLabel->getX(), 2);
    // Glyph heights depend on the font, so each position is checked against the bottom of the
    // block above it plus that block's own spacing: 10 after the title, 6 after a label, 4 after
    // an entry.
    EXPECT_EQ(sound.mLabel->getY(), title->getBottom() + 10);
    EXPECT_EQ(sound.mButtons[0]->getX(), 8);
    EXPECT_EQ(sound.mButtons[0]->getY(), sound.mLabel->getBottom() + 6);
    EXPECT_EQ(sound.mButtons[1]->getY(), sound.mButtons[0]->getBottom() + 4);
    // A category ends with the last entry's spacing of 4 plus twice the header spacing, 2 x 6 =
    // 12.
    EXPECT_EQ(play.mLabel->getY(), sound.mButtons[1]->getBottom() + 4 + 12);
    EXPECT_EQ(play.mButtons[0]->getY(), play.mLabel->getBottom() + 6);
    // The last category gets the same closing gap, so the list ends 16 below its last entry.
    EXPECT_EQ(mList->getHeight(), play.mButtons[0]->getBottom() + 4 + 12);
    EXPECT_GT(sound.mLabel->getHeight(), sound.mButtons[0]->getHeight() / 2);

    // An entry's click starts its tutorial.
    ::Talvesk::Test::MouseSynth mouse(*play.mButtons[0]);
    mList->onSmartComponentClicked(*play.mButtons[0], mouse.Make({1.0f, 1.0f}, 0));
    // The index counts through all categories: Filter is 0, Env is 1 and Arp is 2, although Arp is
    // the first button of its own category.
    EXPECT_EQ(mRunner->GetCurrentIndex(), 2);
    mList->onSmartComponentClicked(*mClose, mouse.Make({1.0f, 1.0f}, 0));
    // The close component goes through the same click handler and ends the tutorial; -1 means that
    // none is running.
    EXPECT_EQ(mRunner->GetCurrentIndex(), -1);
}

TEST_F(TutoListAndDisplayTest, EntriesFadeTheBodyColourWhenOnAndUnderTheMouse)
{
    Write("12_Filter.xml", "<category title=\"Sound\"/><screen cond=\"next\"/>");
    Write("13_Env.xml", "<screen cond=\"next\"/>");
    AddViews();
    Build();
    // On and hover keep the body's red, green and blue and set alpha to 0xCC. In the last case,
    // scaling the alpha 0x40 by 0xCC of 0xFF would give 0x33 instead.
    const struct
    {
        juce::uint32 mBody, mOff, mOnAndHover;
    } cases[] = {
        {0xFF336699u, 0xFF336699u, 0xCC336699u},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0xCCFFFFFFu},
        // The body's own alpha is replaced, not scaled.
        {0x40102030u, 0x40102030u, 0xCC102030u},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.mBody);
        mList->GetStyles()[static_cast<size_t>(kStyleBody)].mColour = juce::Colour(c.mBody);
        // The entries take up the changed body colour here; the counts below also show that
        // repeated rebuilds don't pile up entries.
        mList->Rebuild();
        ASSERT_EQ(mList->GetCategories().size(), 1u);
        ASSERT_EQ(mList->GetCategories()[0].mButtons.size(), 2u);
        for (UI::SmartComponent* component : mList->GetCategories()[0].mButtons)
        {
            auto* entry = dynamic_cast<JuceTalveskLib::Button*>(component);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->GetTextDrawable().GetTextColour().getARGB(), c.mOff);
            // The hover drawable holds its own text colour, so an entry that is off already fades
            // under the mouse while its normal text stays at the body colour.
            EXPECT_EQ(entry->GetHoverDrawable().GetTextDrawable().GetTextColour().getARGB(), c.mOnAndHover);
            entry->SetToggleState(true);
            EXPECT_EQ(entry->GetTextDrawable().GetTextColour().getARGB(), c.mOnAndHover);
            EXPECT_EQ(entry->GetHoverDrawable().GetTextDrawable().GetTextColour().getARGB(), c.mOnAndHover);
            entry->SetToggleState(false);
            // Switching off must bring the full body colour back, so the faded colour can't simply
            // overwrite it.
            EXPECT_EQ(entry->GetTextDrawable().GetTextColour().getARGB(), c.mOff);
        }
    }
}

TEST_F(TutoListAndDisplayTest, WithoutCategoriesLabelsTakeNoSpace)
{
    Write("a.xml", "<screen cond=\"next\"/>");
    AddViews();
    Build();
    ASSERT_FALSE(mRunner->HasCategories());
    Style(kStyleMainTitle, 0.0f, 0.0f, 0.0f);
    Style(kStyleHeader, 20.0f, 6.0f, 0.0f);
    Style(kStyleBody, 16.0f, 4.0f, 0.0f);
    // These two join the category made from the file, which gives three.
    mList->AddTutorials("X", {"x1"});
    mList->AddTutorials("Y", {"y1"});
    mList->Rebuild();
    const auto& categories = mList->GetCategories();
    ASSERT_EQ(categories.size(), 3u);
    EXPECT_FALSE(categories[1].mLabel->isVisible());
    EXPECT_EQ(categories[0].mButtons[0]->getY(), 0);
    // A hidden label drops both its height and the 6 below it, but the closing gap between
    // categories stays: 4 + 12 = 16.
    EXPECT_EQ(categories[1].mButtons[0]->getY(), categories[0].mButtons[0]->getBottom() + 4 + 12);
    EXPECT_EQ(categories[2].mButtons[0]->getY(), categories[1].mButtons[0]->getBottom() + 4 + 12);
}

TEST_F(TutoListAndDisplayTest, CategoriesRefillAndRoutingHelp)
{
    AddViews();
    Build();
    // No entries, an empty title and no title spacing: height 1.
    Style(kStyleMainTitle, 0.0f, 0.0f, 0.0f);
    mList->Rebuild();
    EXPECT_EQ(mList->getHeight(), 1);
    mList->AddTutorials("X", {"a", "b"});
    // Adding under a title already in the list replaces its entries, so "a" and "b" go and no
    // second "X" appears.
    mList->AddTutorials("X", {"c"});
    ASSERT_EQ(mList->GetCategories().size(), 1u);
    EXPECT_EQ(Entries(0), std::vector<std::string>{"c"});
    // This title is filtered: "Other" is left out. When nothing remains, as in the next call, the
    // whole category disappears.
    mList->AddTutorials("Routing Help", {"Other", "Unknown Host"});
    ASSERT_EQ(mList->GetCategories().size(), 2u);
    EXPECT_EQ(Entries(1), std::vector<std::string>{"Unknown Host"});
    mList->AddTutorials("Routing Help", {"Other"});
    EXPECT_EQ(mList->GetCategories().size(), 1u);
    // A category without entries still ends with twice the header spacing (8 by default).
    mList->AddTutorials("X", {});
    // Unlike the routing help, "X" stays in the list when empty. Its height is 0 for the title
    // plus 2 x 8.
    mList->Rebuild();
    EXPECT_EQ(mList->getHeight(), 16);
}

TEST_F(TutoListAndDisplayTest, DisplayStacksTextBlocksAndImages)
{
    juce::Image picture(juce::Image::ARGB, 40, 20, true);
    const auto folder = mResources.Path() / "bitmap" / "tutorials";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(::Talvesk::Test::WritePng(picture, folder / "pic.png"));
    // The display is given only the bare file name, so the resources folder must point at the
    // test's own tree before the image block is built.
    Resources::GetInstance()->SetResourcesFolder(mResources.Path().string());
    AddViews();
    Build();
    Style(kStyleTitle, 24.0f, 10.0f, 0.0f);
    Style(kStyleBody, 14.0f, 6.0f, 0.0f);
    mDisplay->SetTexts({{kStyleTitle, "Title"}, {kStyleBody, "Body text"}, {kStyleImage, "pic.png"}});
    mDisplay->Rebuild();
    ASSERT_EQ(mDisplay->GetChildCount(), 3u);
    UI::SmartComponent* title = mDisplay->GetChildAt(0);
    UI::SmartComponent* body = mDisplay->GetChildAt(1);
    UI::SmartComponent* image = mDisplay->GetChildAt(2);
    // The number in a name is the block's position among all blocks, not a count per style.
    EXPECT_EQ(title->getName(), "TutoTextDisplay_title_0");
    EXPECT_EQ(body->getName(), "TutoTextDisplay_body_1");
    EXPECT_EQ(image->getName(), "TutoTextDisplay_image_2");
    EXPECT_EQ(title->GetText(), "Title");
    EXPECT_EQ(title->getY(), 0);
    EXPECT_GT(title->getHeight(), 0);
    EXPECT_EQ(body->getY(), title->getBottom() + 10);
    EXPECT_EQ(image->getY(), body->getBottom() + 6);
    // The picture at the display's width: 40 x 20 shown 300 wide is 150 high.
    EXPECT_EQ(image->getWidth(), 300);
    EXPECT_EQ(image->getHeight(), 150);
    // The display ends at its last block, with no closing gap as in the list.
    EXPECT_EQ(mDisplay->getHeight(), image->getBottom());

    // A new width rebuilds the blocks.
    mDisplay->setSize(200, mDisplay->getHeight());
    // The children are fetched again because the resize rebuilt them; the pointers taken above may
    // no longer be valid.
    ASSERT_EQ(mDisplay->GetChildCount(), 3u);
    EXPECT_EQ(mDisplay->GetChildAt(0)->getWidth(), 200);
    // The picture keeps its proportions at the new width: 200 x 20 / 40 = 100.
    EXPECT_EQ(mDisplay->GetChildAt(2)->getHeight(), 100);
    // No texts: nothing changes.
    mDisplay->SetTexts({});
    mDisplay->Rebuild();
    EXPECT_EQ(mDisplay->GetChildCount(), 3u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Tutorials
