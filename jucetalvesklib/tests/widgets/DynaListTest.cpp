// The dynamic list: rows cloned from its template with prefixed names, growing and shrinking by
// slot, signals wired inside each row, column and grid layouts, and the flex growth table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/Flex.h"
#include "jucetalvesklib/src/widgets/DynaList.h"
#include "jucetalvesklib/src/widgets/RegisterWidgets.h"
#include "jucetalvesklib/src/widgets/Shadower.h"
#include "jucetalvesklib/src/widgets/Spinner.h"
#include "jucetalvesklib/src/widgets/StatusBars.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using DeclarativeUI::SmartComponent;
using DeclarativeUI::UIBuilderRig;

// Builds a description holding one list "D" around a 40 by 20 template "item" with two parts.
// inAttributes lands inside the dynalist tag, so it must be well-formed attribute text, and
// inInside goes after the template, as its sibling. The row height of 20 and the width text
// w="100" are relied on by the height and grid checks below.
std::string Gui(const std::string& inAttributes, const std::string& inInside = {})
{
    return "<rootnode syntax_version=\"2\"><components x=\"0\" y=\"0\" w=\"400\" h=\"900\">"
           "<dynalist title=\"D\" x=\"0\" y=\"0\" w=\"100\" h=\"100\" template-comp=\"item\" " +
           inAttributes +
           ">"
           "<smartcomponent title=\"item\" x=\"0\" y=\"0\" w=\"40\" h=\"20\">"
           "<smartcomponent title=\"label\" x=\"0\" y=\"0\" w=\"20\" h=\"20\"/>"
           "<smartcomponent title=\"value\" x=\"20\" y=\"0\" w=\"20\" h=\"20\"/>"
           "</smartcomponent>" +
           inInside + "</dynalist></components></rootnode>";
}

// Calls a slot by its name, as a connection in the GUI description does.
template <typename Sig, typename... A> void CallSlot(SmartComponent& ioOwner, const std::string& inName, A... inArgs)
{
    // The entry carries the slot type-erased, so Sig has to be spelled exactly as the slot was
    // registered: any_cast throws on any other signature. That is why callers write it out and
    // leave just the argument types to deduction. The ASSERT ends this helper alone, not the
    // calling test.
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(ioOwner.GetSlot(inName, entry)) << inName;
    boost::any_cast<DeclarativeUI::SlotFunction<Sig>>(entry.mValue)(inArgs...);
}

class DynaListTest : public ::testing::Test
{
protected:
    // Leaves mList pointing at the built list "D". The ASSERTs here return from Build and not from
    // the test, so callers wrap the call in ASSERT_NO_FATAL_FAILURE; without it they would go on
    // with a null mList.
    void Build(const std::string& inAttributes, const std::string& inInside = {})
    {
        RegisterWidgets();
        ASSERT_TRUE(mRig.BuildText(Gui(inAttributes, inInside))) << mRig.mBuilder->GetLastError();
        mList = dynamic_cast<DynaList*>(mRig.Find("D"));
        ASSERT_NE(mList, nullptr);
    }
    // Collects the row names in list order, so one comparison checks the number of rows, their
    // order and their prefixes.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const SmartComponent* row : mList->GetElements())
            names.push_back(row->getName().toStdString());
        return names;
    }

    // Has to outlive every use of mList, which is a plain pointer to a component found through the
    // rig.
    UIBuilderRig mRig;
    DynaList* mList = nullptr;
};

// The prefix is the zero-based row index and is put on the parts inside a row as well as on the
// row itself: row 1 holds "1label" and no "0label". The template stays hidden while its clones are
// shown.
TEST_F(DynaListTest, RowsAreClonesWithTheRowNumberInFrontOfEveryName)
{
    ASSERT_NO_FATAL_FAILURE(Build("initial-nb-elem=\"2\""));
    EXPECT_FALSE(mList->GetTemplate()->isVisible());
    EXPECT_EQ(Names(), (std::vector<std::string>{"0item", "1item"}));
    SmartComponent* second = mList->GetElements()[1];
    EXPECT_TRUE(second->isVisible());
    EXPECT_NE(second->GetChild("1label", false), nullptr);
    EXPECT_NE(second->GetChild("1value", false), nullptr);
    EXPECT_EQ(second->GetChild("0label", false), nullptr);
}

// Parts of the template that draw something of their own are cloned as their own kind.
TEST_F(DynaListTest, ShadowsProgressBarsAndSpinnersAreClonedAsThemselves)
{
    // The description is written out here because Gui has a fixed template made of plain
    // components.
    RegisterWidgets();
    ASSERT_TRUE(mRig.BuildText(
        "<rootnode syntax_version=\"2\"><components x=\"0\" y=\"0\" w=\"400\" h=\"900\">"
        "<dynalist title=\"D\" x=\"0\" y=\"0\" w=\"100\" h=\"100\" template-comp=\"item\" initial-nb-elem=\"2\">"
        "<smartcomponent title=\"item\" x=\"0\" y=\"0\" w=\"80\" h=\"20\">"
        "<shadower title=\"shadow\" x=\"0\" y=\"0\" w=\"20\" h=\"10\" radius=\"6\" off-x=\"3\" off-y=\"1\" "
        "alpha=\"0.5\"><smartcomponent title=\"inner\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/></shadower>"
        "<progressbar title=\"bar\" x=\"20\" y=\"0\" w=\"20\" h=\"10\"/>"
        "<spinner title=\"spin\" x=\"40\" y=\"0\" w=\"20\" h=\"10\" period=\"2\"/>"
        "</smartcomponent></dynalist></components></rootnode>"))
        << mRig.mBuilder->GetLastError();
    mList = dynamic_cast<DynaList*>(mRig.Find("D"));
    ASSERT_NE(mList, nullptr);
    // Takes the second row so that the expected prefix is 1, and at() so that a short list throws
    // instead of reading past its end.
    SmartComponent* row = mList->GetElements().at(1);
    auto* shadow = dynamic_cast<Shadower*>(row->GetChild("1shadow", false));
    ASSERT_NE(shadow, nullptr);
    // The same shadow as the template's, relative to the same height.
    EXPECT_FLOAT_EQ(shadow->GetSettings().mRadius, 0.6f);
    // Radius and offsets are divided by the shadower's height of 10: radius 6 gives 0.6, off-x 3
    // gives 0.3 and off-y 1 gives 0.1. Alpha is a plain factor and stays 0.5.
    EXPECT_FLOAT_EQ(shadow->GetSettings().mOffsetX, 0.3f);
    EXPECT_FLOAT_EQ(shadow->GetSettings().mOffsetY, 0.1f);
    EXPECT_FLOAT_EQ(shadow->GetSettings().mAlpha, 0.5f);
    // Cloning goes on below the shadower, and the row prefix reaches its child too.
    EXPECT_NE(shadow->GetChild("1inner", false), nullptr);
    EXPECT_NE(dynamic_cast<ProgressBar*>(row->GetChild("1bar", false)), nullptr);
    auto* spin = dynamic_cast<Spinner*>(row->GetChild("1spin", false));
    ASSERT_NE(spin, nullptr);
    // 40 pi over 2000 ms.
    EXPECT_NEAR(spin->GetStep(), 125.66370614359172 / 2000.0, 1e-6);
}

TEST_F(DynaListTest, ResizeDeletesFromTheBackAndZeroLeavesThePadding)
{
    ASSERT_NO_FATAL_FAILURE(Build("initial-nb-elem=\"5\" padding=\"4\""));
    // Column: padding, then padding and height per row.
    EXPECT_EQ(mList->getHeight(), 4 + 5 * 24);
    // Rows 3 and 4 go, and the remaining rows keep their names. The height follows as 4 + 3 x 24 =
    // 76.
    CallSlot<void(int)>(*mList, "Resize", 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"0item", "1item", "2item"}));
    EXPECT_EQ(mList->getHeight(), 4 + 3 * 24);
    // A new row is numbered by the count before it is added. With three rows left it becomes
    // "3item", the name a deleted row had before.
    CallSlot<void()>(*mList, "EmplaceBack");
    EXPECT_EQ(Names().back(), "3item");
    CallSlot<void()>(*mList, "DeleteBack");
    // A negative size counts as zero: the rows go and one padding of 4 remains as height.
    CallSlot<void(int)>(*mList, "Resize", -2);
    EXPECT_TRUE(mList->GetElements().empty());
    EXPECT_EQ(mList->getHeight(), 4);
    // Deleting from an empty list is harmless.
    CallSlot<void()>(*mList, "DeleteBack");
    EXPECT_TRUE(mList->GetElements().empty());
}

TEST_F(DynaListTest, GridRowsWrapAtTheListWidth)
{
    struct Case
    {
        int mWidth;
        // Expected top-left corners of the four rows in list order. The last one also gives the
        // expected list height.
        std::vector<juce::Point<int>> mPositions;
    };
    // Rows of 40 with padding 5: 100 holds two per line; 42 is narrower than a row and its
    // padding, so each row has a line of its own.
    const Case cases[] = {
        {100, {{5, 5}, {50, 5}, {5, 30}, {50, 30}}},
        {42, {{5, 5}, {5, 30}, {5, 55}, {5, 80}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWidth);
        UIBuilderRig rig;
        RegisterWidgets();
        std::string text = Gui("display=\"grid\" padding=\"5\"");
        // The first w="100" in the text belongs to the dynalist, since the enclosing components
        // element is 400 wide. The 7 is the length of that attribute text, quotes included.
        text.replace(text.find("w=\"100\""), 7, "w=\"" + std::to_string(c.mWidth) + "\"");
        ASSERT_TRUE(rig.BuildText(text)) << rig.mBuilder->GetLastError();
        // mList points into this iteration's rig, so it is valid inside the loop body only.
        mList = dynamic_cast<DynaList*>(rig.Find("D"));
        ASSERT_NE(mList, nullptr);
        mList->Resize(4);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(mList->GetElements()[i]->getPosition(), c.mPositions[i]) << i;
        // The list ends one row height and one padding below the last row's top: 30 + 20 + 5 = 55
        // at width 100, and 80 + 20 + 5 = 105 at width 42.
        EXPECT_EQ(mList->getHeight(), c.mPositions.back().y + 20 + 5);
    }
}

TEST_F(DynaListTest, ConnectionsJoinTheRowsOwnParts)
{
    // The connection uses the template's unprefixed names. Each row gets its own copy between its
    // own parts, so changing "1label" must reach "1value" and leave "0value" empty.
    ASSERT_NO_FATAL_FAILURE(Build("initial-nb-elem=\"2\"", "<signals><connect src=\"label\" signal=\"TextChanged\" "
                                                             "dest=\"value\" slot=\"SetText\"/></signals>"));
    SmartComponent* label = mList->GetElements()[1]->GetChild("1label", false);
    label->SetText("abc");
    EXPECT_EQ(mList->GetElements()[1]->GetChild("1value", false)->GetTextDrawable().GetText(), "abc");
    EXPECT_EQ(mList->GetElements()[0]->GetChild("0value", false)->GetTextDrawable().GetText(), "");
}

TEST_F(DynaListTest, BuildErrorsNameTheList)
{
    struct Case
    {
        std::string mText;
        std::string mMessage;
    };
    // The list has no children at all, so the template lookup has nothing to find.
    const std::string missing =
        "<rootnode syntax_version=\"2\"><components x=\"0\" y=\"0\" w=\"400\" h=\"900\">"
        "<dynalist title=\"D\" x=\"0\" y=\"0\" w=\"100\" h=\"10\" template-comp=\"row\"/>"
        "</components></rootnode>";
    // Signal ends are looked up among the cloned parts, so the messages show the name with the row
    // number: "nope" is reported as "0nope" for the first row. The last case leaves out the slot
    // attribute and expects just the word "slot" somewhere in the error.
    const Case cases[] = {
        {missing, "D: can't find template_comp 'row'. Must be a direct child of D."},
        {Gui("initial-nb-elem=\"1\"", "<signals><connect src=\"nope\" signal=\"TextChanged\" dest=\"value\" "
                                      "slot=\"SetText\"/></signals>"),
         "D: can't find signal src 0nope"},
        {Gui("initial-nb-elem=\"1\"", "<signals><connect src=\"label\" signal=\"TextChanged\" dest=\"nope\" "
                                      "slot=\"SetText\"/></signals>"),
         "D: can't find signal dest 0nope"},
        {Gui("", "<signals><connect src=\"label\" signal=\"TextChanged\" dest=\"value\"/></signals>"), "slot"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mMessage);
        UIBuilderRig rig;
        RegisterWidgets();
        EXPECT_FALSE(rig.BuildText(c.mText));
        // Compares by substring, so the builder may put more text around the expected message.
        EXPECT_NE(rig.mBuilder->GetLastError().find(c.mMessage), std::string::npos)
            << rig.mBuilder->GetLastError();
    }
}

TEST(FlexGrowthTest, DirectionAndWrapPickTheAxisFlags)
{
    struct Row
    {
        // Direction and wrap are the raw numbers handed to the setters. mFirst is the expected
        // GetGrowFromLastItem and mSecond the expected GetVerticalGrowth.
        int32_t mDirection;
        int32_t mWrap;
        bool mFirst;
        bool mSecond;
    };
    // Covers the twelve pairs of directions 0 to 3 with wraps 0 to 2. Neither number decides
    // alone: direction 2 gives true and true with wrap 0, but false and false with wrap 2.
    const Row rows[] = {
        {0, 0, true, false}, {0, 1, true, true},   {0, 2, false, true}, {2, 0, true, true},
        {2, 1, true, false}, {2, 2, false, false}, {1, 0, false, false}, {1, 1, true, false},
        {1, 2, false, true}, {3, 0, false, true},  {3, 1, true, false}, {3, 2, false, false},
        // A pair outside the table takes the first row.
        {7, 0, true, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.mDirection) + "/" + std::to_string(row.mWrap));
        DeclarativeUI::Flex flex("f");
        // Both values are set before the flags are read, because the flags belong to the pair.
        flex.SetWrap(row.mWrap);
        flex.SetDirection(row.mDirection);
        EXPECT_EQ(flex.GetGrowFromLastItem(), row.mFirst);
        EXPECT_EQ(flex.GetVerticalGrowth(), row.mSecond);
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
