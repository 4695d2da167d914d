// The filter column base: its attribute record (defaults, style fallback, errors in reading
// order), the grid, flow, paging and separator layouts, the availability looks, the selection
// signals and the item images.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/DeclarativeUI/Actions/AccessibilityLayer.h"
#include "jucetalvesklib/src/DeclarativeUI/Actions/AccessibilityLayersManager.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/PresetBrowser/SimpleFilledComponent.h"
#include "jucetalvesklib/src/Registration/LibraryCreators.h"
#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "jucetalvesklib/tests/PresetBrowser/AddItemTyping.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::SimpleFilledCases
{
namespace
{
using ::Talvesk::Test::XmlSnippet;
using Names = std::vector<std::string>;

// The snippet is gone when this returns, so a test works from the record handed back by value. A
// faulty element makes the read throw, and the exception passes through to the caller.
SimpleFilledComponentAttributes Read(const std::string& inElement, DeclarativeUI::SShared& ioShared)
{
    XmlSnippet node(inElement);
    return SimpleFilledComponent::ReadAttributesFromXML(*node.Root(), ioShared);
}

// Turns the exception of a failed read into its text, so that a table of cases can compare
// messages. A read that succeeds gives "no error", which matches none of the expected beginnings.
// Only exceptions derived from std::exception are caught.
std::string ErrorOf(const std::string& inElement, DeclarativeUI::SShared& ioShared)
{
    try
    {
        Read(inElement, ioShared);
    }
    catch (const std::exception& inError)
    {
        return inError.what();
    }
    return "no error";
}

TEST(SimpleFilledAttributes, DefaultsStyleFallbackAndValueRules)
{
    // Declared before everything else in the test because locals are destroyed in reverse order:
    // JUCE is then shut down after the objects that use it.
    juce::ScopedJuceInitialiser_GUI gui;
    DeclarativeUI::SShared shared;
    // Only item-h is given, since reading fails without it; the values checked below are therefore
    // the defaults of the other attributes.
    const SimpleFilledComponentAttributes record = Read("<column item-h='20'/>", shared);
    EXPECT_EQ(record.mItemHeight, 20);
    EXPECT_EQ(record.mElementsByRow, 0);
    EXPECT_EQ(record.mNotMatching, SimpleFilledComponent::kObscure);
    EXPECT_TRUE(record.mMultipleSelection);
    EXPECT_TRUE(record.mMultipleSelectionUsingCommand);
    EXPECT_TRUE(record.mCloseOnClick);
    EXPECT_EQ(record.mImageType, "png");
    EXPECT_FLOAT_EQ(record.mHighlightAlpha, 0.6f);
    EXPECT_FLOAT_EQ(record.mTitleFontSizeRatio, 1.0f);
    EXPECT_EQ(record.mTitleJustification, 36);
    // The top byte of an ARGB value is the alpha, so the default is a fully transparent white.
    EXPECT_EQ(record.mItemActiveColour.getARGB(), 0x00FFFFFFu);
    EXPECT_FLOAT_EQ(record.mIcon.mMarginBefore, -1.0f);

    XmlSnippet style("<style item-h='32' elem-by-row='3'/>");
    // The key is the name that predefined-style refers to. The snippet stays in scope for the
    // reads that follow.
    shared.mPredefinedStyles["column"] = style.Root();
    // The element itself has no item-h, yet the read does not throw: a value from the style
    // satisfies a required attribute. Where both give elem-by-row, 3 from the style yields to 4
    // from the element.
    const SimpleFilledComponentAttributes styled =
        Read("<column predefined-style='column' elem-by-row='4'/>", shared);
    EXPECT_EQ(styled.mItemHeight, 32) << "item-h from the style";
    EXPECT_EQ(styled.mElementsByRow, 4) << "the element wins";

    // Each row names one attribute, the flag it fills and the value expected. A number counts as
    // true when it is above zero: 0.5 is true, so it is not cut to the integer 0 first, while 0
    // and -1 are false. The words true and false are accepted by bottom-padding.
    const struct
    {
        std::string mAttribute;
        bool SimpleFilledComponentAttributes::*mField;
        bool mExpected;
    } flags[] = {{"separator='0.5'", &SimpleFilledComponentAttributes::mSeparator, true},
                 {"separator='0'", &SimpleFilledComponentAttributes::mSeparator, false},
                 {"separator='-1'", &SimpleFilledComponentAttributes::mSeparator, false},
                 {"last-element='2'", &SimpleFilledComponentAttributes::mLastElement, true},
                 {"bottom-padding='true'", &SimpleFilledComponentAttributes::mBottomPadding, true}};
    for (const auto& flag : flags)
        EXPECT_EQ(Read("<column item-h='20' " + flag.mAttribute + "/>", shared).*flag.mField,
                  flag.mExpected)
            << flag.mAttribute;
    // The value is compared with its case: "Hide" is not recognised and leaves the default
    // kObscure without an error, whereas "hide" below selects the hide mode.
    EXPECT_EQ(Read("<column item-h='20' not-matching='Hide'/>", shared).mNotMatching,
              SimpleFilledComponent::kObscure);
    EXPECT_EQ(Read("<column item-h='20' not-matching='hide'/>", shared).mNotMatching,
              SimpleFilledComponent::kHide);
    // The leading digits are taken and the rest is dropped, so "12abc" gives 12 and raises no
    // error.
    EXPECT_EQ(Read("<column item-h='20' nb-char-before-ellipsize='12abc'/>", shared)
                  .mCharactersBeforeEllipsis,
              12);
    // The name is read only when last-element is on; otherwise it stays empty even though the
    // attribute is present.
    EXPECT_EQ(Read("<column item-h='20' last-element-name='More'/>", shared).mLastElementName, "")
        << "without last-element";
    EXPECT_EQ(Read("<column item-h='20' last-element='1' last-element-name='More'/>", shared)
                  .mLastElementName,
              "More");
}

TEST(SimpleFilledAttributes, TheFirstFaultyAttributeInReadingOrderIsReported)
{
    juce::ScopedJuceInitialiser_GUI gui;
    DeclarativeUI::SShared shared;
    // The cases fix the reading order. Alone, bottom-padding='yes' is reported although item-h is
    // missing too, so bottom-padding is read before item-h. The missing item-h is reported
    // although enable-icon is wrong, so item-h comes before enable-icon. Likewise
    // multiple-selection comes before dynamic-width. Moving a read in ReadAttributesFromXML
    // changes which message appears here.
    const struct
    {
        std::string mElement;
        std::string mStart;
    } cases[] = {
        {"<column bottom-padding='yes' item-h='20'/>",
         "Invalid argument for attribute bottom-padding in node column: required one of 0, false, "
         "1, true instead of : yes"},
        {"<column enable-icon='maybe'/>", "Attribute (item-h) required not defined"},
        {"<column bottom-padding='yes'/>", "Invalid argument for attribute bottom-padding"},
        {"<column item-h='20' multiple-selection='x' dynamic-width='y'/>",
         "Invalid argument for attribute multiple-selection"},
    };
    // rfind with position 0 can match only at the very start, which makes this a "starts with"
    // test; the cases may then give just the beginning of a long message.
    for (const auto& item : cases)
        EXPECT_EQ(ErrorOf(item.mElement, shared).rfind(item.mStart, 0), 0u)
            << item.mElement << " gave " << ErrorOf(item.mElement, shared);
}

TEST(SimpleFilledAttributes, BoundsTakeExactlyFourNumbers)
{
    // A blank after a comma and a minus sign are both accepted.
    EXPECT_EQ(SimpleFilledComponent::ParseBounds("1, -2,30,4"),
              (std::vector<int32_t>{1, -2, 30, 4}));
    // A wrong count is not an error: three numbers, or none at all, give an empty vector. A part
    // that is not a number throws instead, so callers have two kinds of failure to handle.
    EXPECT_TRUE(SimpleFilledComponent::ParseBounds("1,2,3").empty());
    EXPECT_TRUE(SimpleFilledComponent::ParseBounds("").empty());
    EXPECT_THROW(SimpleFilledComponent::ParseBounds("1,x,3,4"), std::invalid_argument);
    // Empty parts are dropped but blanks are kept: ",A,,B ," splits into "", "A", "", "B " and "",
    // of which "A" and "B " remain, the latter with its trailing blank.
    EXPECT_EQ(SimpleFilledComponent::SplitNames(",A,,B ,"), (Names{"A", "B "}));
}

// A column whose availability a test decides.
class Column : public SimpleFilledComponent
{
public:
    using SimpleFilledComponent::SimpleFilledComponent;
    // Replaces the column's own test of availability. With the set empty, every name counts as
    // available, so tests that do not fill it see no disabled or hidden item on this account.
    bool IsItemMatching(const std::string& inName) const override
    {
        return mUnavailable.count(inName) == 0;
    }
    // The tests fill this before SetItems, which gives the items their looks by asking
    // IsItemMatching.
    std::set<std::string> mUnavailable;
};

// What a listener of a column or an item hears.
struct Heard : DeclarativeUI::ISmartComponentListener
{
    Heard() : ISmartComponentListener("Heard") {}
    void OnDoubleClick(DeclarativeUI::SmartComponent& inSource, const juce::MouseEvent&) override
    {
        // Double clicks are noted by component name and the mouse coming or going by text, because
        // the double click test has to tell the column "Types" from its item "Types filters button
        // 1".
        mEvents.push_back("double " + inSource.getName().toStdString());
    }
    void OnMouseEnter(DeclarativeUI::SmartComponent& inSource, const juce::MouseEvent&) override
    {
        mEvents.push_back("enter " + inSource.GetText());
    }
    void OnMouseExit(DeclarativeUI::SmartComponent& inSource, const juce::MouseEvent&) override
    {
        mEvents.push_back("exit " + inSource.GetText());
    }
    // Events in the order of arrival, for the items and the column together, as one listener is
    // added to all of them.
    Names mEvents;
};

// Holds the JUCE set-up, the shared state and one column at a time. Tests build the column with
// Make, fill it with SetItems and then look at the buttons it laid out.
class SimpleFilledLayout : public ::testing::Test
{
protected:
    // A second call replaces the column and destroys the one before it, so references to the
    // earlier column or its buttons must not be used afterwards. Values still needed have to be
    // copied out first.
    Column& Make(const std::string& inAttributes, int inWidth = 300)
    {
        mColumn =
            std::make_unique<Column>("Types", Read("<column " + inAttributes + "/>", mShared));
        // The width has to be set before the layout, which divides it among the cells. The height
        // of 100 is only a start: SetItems puts the computed one in its place, such as 72 in the
        // first grid test.
        mColumn->setBounds(0, 0, inWidth, 100);
        mColumn->InitAfterAllGUILoaded(mShared);
        return *mColumn;
    }
    // Names "A", "B" and so on, one character each. Counts above 26 would run past the letter Z;
    // the tests ask for 12 at most.
    static Names Letters(size_t inCount)
    {
        Names names;
        for (size_t i = 0; i < inCount; ++i)
            names.push_back(std::string(1, static_cast<char>('A' + i)));
        return names;
    }
    // Reads each button's own visible flag, which JUCE keeps apart from the parents' state, so
    // paging can be checked without a window on the screen.
    std::vector<int> VisibleIndices() const
    {
        std::vector<int> shown;
        for (size_t i = 0; i < mColumn->GetItemButtons().size(); ++i)
            if (mColumn->GetItemButtons()[i]->isVisible())
                shown.push_back(static_cast<int>(i));
        return shown;
    }

    // The order of these members matters. They are destroyed from the last to the first: the
    // column, then the shared state it was built from, then JUCE itself.
    juce::ScopedJuceInitialiser_GUI mGui;
    DeclarativeUI::SShared mShared;
    std::unique_ptr<Column> mColumn;
};

TEST_F(SimpleFilledLayout, AGridOfThreeIn300WithPadding10)
{
    Column& column = Make("item-h='20' elem-by-row='3' padding='10'");
    column.SetItems(Letters(4), false, true);
    const auto& items = column.GetItemButtons();
    // cell int((300 - 20) / 3) = 93, gap (300 - 279) / 2 = 10.5.
    EXPECT_EQ(items[0]->getBounds(), juce::Rectangle<int>(0, 0, 93, 20));
    // Positions are cut to whole pixels only at the end: 93 + 10.5 = 103.5 gives 103, while the
    // next cell starts at 2 x 103.5 = 207. Rounding the gap first would put it at 206.
    EXPECT_EQ(items[1]->getX(), 103);
    EXPECT_EQ(items[2]->getX(), 207);
    EXPECT_EQ(items[3]->getBounds(), juce::Rectangle<int>(0, 30, 93, 20)) << "row 1: 20 + 10.5";
    // Four items at three a row need a second row. The height below counts three paddings of 10
    // for these two rows, not the widened gap of 10.5: 42 + 30 = 72.
    EXPECT_EQ(column.GetRowCount(), 2u);
    // (2 x (20 + 1) + 3 x 10) x 1.
    EXPECT_EQ(column.getHeight(), 72);
    column.SetItems({}, false, true);
    EXPECT_EQ(column.getHeight(), 1) << "an empty grid is one zoom factor high";
}

TEST_F(SimpleFilledLayout, OneColumnTakesTheWholeWidth)
{
    Column& column = Make("item-h='20' elem-by-row='1' padding='0'");
    column.SetItems(Letters(2), false, true);
    EXPECT_EQ(column.GetItemButtons()[0]->getWidth(), 300);
    // Even with a padding of 0 the rows stay one pixel apart, so the second item starts at 20 + 1
    // = 21.
    EXPECT_EQ(column.GetItemButtons()[1]->getY(), 21) << "gap max(1, 0)";
}

TEST_F(SimpleFilledLayout, PagingMovesByAPageLessOneAndStopsAtTheLastStart)
{
    // One row of four is shown out of ten items, so a page is 4 and a step is 3.
    Column& column = Make("item-h='20' elem-by-row='4' max-rows='1' padding='0'");
    ::Talvesk::Test::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(int)>(column, "DisableNext"));
    ASSERT_TRUE(probe.Watch<void(int)>(column, "DisablePrevious"));
    column.SetItems(Letters(10), false, true);
    EXPECT_EQ(column.GetFirstShown(), 0);
    EXPECT_EQ(VisibleIndices(), (std::vector<int>{0, 1, 2, 3}));
    // Starts go 0, 3, 6, so the last item of one page is the first of the next. The last start is
    // 10 - 4 = 6, where items 6 to 9 end the list; one more step forward stays there and
    // DisableNext keeps reporting 1. Going back passes 3 and stops at 0.
    const struct
    {
        bool mForward;
        int32_t mFirst;
        const char* mNext;
    } steps[] = {{true, 3, "DisableNext(0)"},
                 {true, 6, "DisableNext(1)"},
                 {true, 6, "DisableNext(1)"},
                 {false, 3, "DisableNext(0)"},
                 {false, 0, "DisableNext(0)"}};
    for (const auto& step : steps)
    {
        // Cleared before each step, so that the two events counted below come from this Scroll and
        // UpdateSize together.
        probe.Clear();
        column.Scroll(step.mForward);
        column.UpdateSize();
        EXPECT_EQ(column.GetFirstShown(), step.mFirst);
        // An ASSERT, because the next lines index into the events. The order is fixed as well:
        // DisablePrevious comes first, then DisableNext.
        ASSERT_EQ(probe.Events().size(), 2u);
        EXPECT_EQ(probe.Events()[1], step.mNext);
        EXPECT_EQ(probe.Events()[0],
                  std::string("DisablePrevious(") + (step.mFirst == 0 ? "1)" : "0)"));
        std::vector<int> expected;
        for (int i = step.mFirst; i < step.mFirst + 4; ++i)
            expected.push_back(i);
        EXPECT_EQ(VisibleIndices(), expected);
    }
    // Lifts the limit of max-rows: all ten items show, in rows of 4, 4 and 2, which makes the
    // three rows counted below.
    column.SetShowAll(true);
    EXPECT_EQ(VisibleIndices().size(), 10u) << "ShowAll shows every row";
    EXPECT_EQ(column.GetRowCount(), 3u);
}

TEST_F(SimpleFilledLayout, SeparatorsSitAboveItemsFourAndEight)
{
    Column& column =
        Make("item-h='20' elem-by-row='4' padding='10' separator='1' separator-color='FF112233'");
    column.SetItems(Letters(12), false, true);
    const auto& separators = column.GetSeparators();
    // Twelve items at four a row fill three rows. There are three separators, but the third has no
    // row below it and stays hidden.
    ASSERT_EQ(separators.size(), 3u);
    const auto& items = column.GetItemButtons();
    EXPECT_TRUE(separators[0]->isVisible());
    // Each separator is 2 pixels high, spans the full width and ends exactly where the row below
    // it begins, so it lies inside the gap of at least 10.
    EXPECT_EQ(separators[0]->getBounds(), juce::Rectangle<int>(0, items[4]->getY() - 2, 300, 2));
    EXPECT_EQ(separators[1]->getY(), items[8]->getY() - 2);
    EXPECT_FALSE(separators[2]->isVisible());
}

TEST_F(SimpleFilledLayout, TheFlowWrapsWhenTheRightEdgePlusTheGapPassesTheWidth)
{
    // Without elem-by-row the count stays 0, and the items flow: each is as wide as its text needs
    // instead of filling a cell.
    Column& column = Make("item-h='20' padding='10'", 100);
    column.SetItems({"A", "B", "A very long name that is wider than the column"}, false, true);
    const auto& items = column.GetItemButtons();
    EXPECT_EQ(items[0]->getPosition(), juce::Point<int>(0, 0));
    EXPECT_EQ(items[1]->getX(), items[0]->getWidth() + 10);
    EXPECT_EQ(items[1]->getY(), 0);
    // The long name does not fit beside the first two and moves to y = 20 + 10. It is wider than
    // the column itself, yet it still gets a row of its own and is not dropped.
    EXPECT_EQ(items[2]->getPosition(), juce::Point<int>(0, 30)) << "a new row";
    // The record holds the number of items in each row, from the top: A and B, then the long name.
    EXPECT_EQ(column.GetRowRecord(), (std::vector<int32_t>{2, 1}));
}

TEST_F(SimpleFilledLayout, AvailabilityLooksAndTheSelectionSignals)
{
    Column& column = Make("item-h='20' elem-by-row='3' not-matching='obscure'");
    column.mUnavailable = {"B"};
    ::Talvesk::Test::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(const std::string&, int)>(column, "AddOrRemoveNames"));
    ASSERT_TRUE(probe.Watch<void(const std::string&)>(column, "SelectedNames"));
    ASSERT_TRUE(probe.Watch<void(int)>(column, "IsEmpty"));
    column.SetItems({"A", "B", "C"}, true, true);
    const auto& items = column.GetItemButtons();
    EXPECT_FALSE(items[1]->isEnabled());
    // In the obscure mode an unavailable item stays in its place, disabled and with its text faded
    // to an alpha of 102 out of 255.
    EXPECT_EQ(items[1]->GetInactiveTextColour().getAlpha(), 102);
    EXPECT_TRUE(items[0]->isEnabled());
    // Filling the list reports whether it is empty, and none of the selection signals fires.
    EXPECT_EQ(probe.Events(), Names{"IsEmpty(0)"});
    probe.Clear();
    // The button is toggled first and the change is announced after it, the order in which a click
    // arrives: the names sent in SelectedNames follow the state of the buttons.
    items[2]->SetToggleState(true);
    column.SetItemSelected(true, "C", false, true);
    items[0]->SetToggleState(true);
    column.SetItemSelected(true, "A", false, true);
    // SelectedNames lists the selection in item order, not in the order of the clicks: C was
    // selected first, yet the second signal carries "A,C".
    EXPECT_EQ(probe.Events(), (Names{"AddOrRemoveNames(C,1)", "SelectedNames(C)",
                                     "AddOrRemoveNames(A,1)", "SelectedNames(A,C)"}));
    // A's button is not toggled here, only the change is passed on. That is why ComponentChanged
    // still names A further down.
    column.SetItemSelected(false, "A", false, false);
    // SetItemSelected has been called three times, for C, A and A again, but two records remain
    // and the last holds A's latest state. A repeated change of one name does not add a record.
    ASSERT_EQ(column.GetRecordedChanges().size(), 2u);
    EXPECT_EQ(column.GetRecordedChanges()[1], (std::pair<std::string, bool>{"A", false}));
    // Shrinking keeps the items and hides the surplus; the shown selection is reported.
    ASSERT_TRUE(probe.Watch<void(const std::string&)>(column, "ComponentChanged"));
    // The watch on ComponentChanged was added only now, so the event lists checked earlier could
    // not contain it.
    probe.Clear();
    column.SetItems({"A"}, false, true);
    EXPECT_EQ(probe.Events(), (Names{"IsEmpty(0)", "ComponentChanged(A)"}))
        << "C is selected but hidden";
    probe.Clear();
    column.SetItems({}, false, true);
    // An empty list still sends ComponentChanged, with an empty argument, so a listener learns
    // that nothing shown is selected any more.
    EXPECT_EQ(probe.Events(), (Names{"IsEmpty(1)", "ComponentChanged()"}));
    column.SetItems({"A"}, false, true);
    // Three buttons exist although the list went from three names to one, to none and back to one.
    // Code that walks the buttons must therefore check visibility, or the shown count, and not
    // take the size for the number of items.
    EXPECT_EQ(items.size(), 3u);
    EXPECT_FALSE(items[2]->isVisible());
    // The hide mode hides and deselects what is unavailable.
    Column& hide = Make("item-h='20' elem-by-row='3' not-matching='hide'");
    hide.mUnavailable = {"B"};
    hide.SetItems({"A", "B"}, false, true);
    // Selects both names, the unavailable B included. After UpdateItem has applied the hide mode
    // to item 1, B is neither visible nor selected.
    hide.SetSelectedNames({"A", "B"}, false);
    hide.UpdateItem(1);
    EXPECT_FALSE(hide.GetItemButtons()[1]->isVisible());
    EXPECT_FALSE(hide.GetItemButtons()[1]->GetToggleState());
}

// The look each item takes from the column when it is made: the column's border offset,
// justification and corner mask; the item's own corner radius, stroke, disabled colours and,
// on a column with a border, the active border colour with its hover one at "highlight-alpha".
TEST_F(SimpleFilledLayout, ItemsTakeTheirLookFromTheColumn)
{
    // The hover colour derives from the active border colour only on a bordered column that was
    // given no border-hover-color. Its alpha is the share of 255: 0.6 x 255 = 153 = 0x99, and 0.25
    // x 255 = 63.75, rounded to 64 = 0x40. Without a border the colours are used as given, with no
    // fallback to the text colour.
    const struct
    {
        const char* mWhat;
        std::string mAttributes;
        bool mBorder;
        juce::uint32 mActiveBorder; // on state, unless 0
        juce::uint32 mHoverBorder;
    } cases[] = {
        {"no border: the border colours as given", "border-color-active='FF112233' border-hover-color='FF445566'",
         false, 0xFF112233u, 0xFF445566u},
        {"a border: the active text colour, hovered at 0.6", "text-color-active='FFFF8000'", true,
         0xFFFF8000u, 0x99FF8000u},
        {"a border with its own colour and highlight-alpha 0.25",
         "border-color-active='FF00FF00' highlight-alpha='0.25'", true, 0xFF00FF00u, 0x4000FF00u},
        {"its hover colour when given", "border-color-active='FF00FF00' border-hover-color='FF0000FF'",
         true, 0xFF00FF00u, 0xFF0000FFu},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        Column& column = Make("item-h='20' elem-by-row='2' item-rounded-corners-size='6' "
                              "item-border-thickness='2' item-disable-color='80102030' "
                              "item-bg-disable-color='FF010203' item-border-disable-color='FF040506' " +
                              c.mAttributes);
        // The column's offset, corner mask, justification and border must be in place before
        // SetItems, because that call makes the item and the item takes them over at that moment.
        column.SetBorderOffset(3.0f);
        column.SetRoundedCorners(5);
        column.GetTextDrawable().SetJustification(33);
        column.SetBorderOn(c.mBorder);
        column.GetBorder().SetThickness(c.mBorder ? 1.0f : 0.0f);
        column.SetItems({"A"}, false, true);
        EditableButton& item = *column.GetItemButtons()[0];
        // Two roundings are kept apart: GetRoundedCorners is the mask of 5 from the column, and
        // GetCornerSize is the radius of 6 from item-rounded-corners-size.
        EXPECT_FLOAT_EQ(item.GetBorderOffset(), 3.0f);
        EXPECT_EQ(item.GetRoundedCorners(), 5);
        EXPECT_FLOAT_EQ(item.GetCornerSize(), 6.0f);
        EXPECT_FLOAT_EQ(item.GetBorder().GetThickness(), 2.0f);
        EXPECT_EQ(item.GetTextDrawable().GetJustification(), 33);
        EXPECT_EQ(item.GetDisabledColour(), 0x80102030u);
        EXPECT_EQ(item.GetDisabledDrawable().GetBackground().GetColour().getARGB(), 0xFF010203u);
        EXPECT_EQ(item.GetDisabledDrawable().GetBorder().GetColour().getARGB(), 0xFF040506u);
        EXPECT_EQ(item.GetBorderOn(), c.mBorder);
        EXPECT_EQ(std::as_const(item.GetHoverDrawable()).GetBorder().GetColour().getARGB(), c.mHoverBorder)
            << "under the mouse while off";
        // The same accessor gives the border of the current state, so the item is switched on
        // before the active colour is read.
        item.SetToggleState(true);
        EXPECT_EQ(std::as_const(item).GetBorder().GetColour().getARGB(), c.mActiveBorder);
        // A new active text colour gives a bordered column's items their border colour too.
        column.SetTextColorActive("FF808080");
        // Only the second case changes: it has a border and no border-color-active, so its border
        // follows the text to 0xFF808080. An explicit colour, or a column without a border, keeps
        // what it had. The change reaches an item that already exists.
        EXPECT_EQ(std::as_const(item).GetBorder().GetColour().getARGB(),
                  c.mBorder && c.mAttributes.find("border-color-active") == std::string::npos
                      ? 0xFF808080u
                      : c.mActiveBorder);
    }
}

// The flowing rows give each item the corner radius and stroke, room for an icon beside its
// text, and with "cross" move the text left of the delete cross.
TEST_F(SimpleFilledLayout, TheFlowSizesItemsForTheirCornersIconAndCross)
{
    Column& plain = Make("item-h='20' item-rounded-corners-size='4' item-border-thickness='3'");
    plain.SetItems({"Bass"}, false, true);
    // Copied into a number because the next Make destroys this column. It is the baseline that the
    // item with an icon is measured against.
    const int32_t bare = plain.GetItemButtons()[0]->getWidth();
    EXPECT_FLOAT_EQ(plain.GetItemButtons()[0]->GetCornerSize(), 4.0f);
    EXPECT_FLOAT_EQ(plain.GetItemButtons()[0]->GetBorder().GetThickness(), 3.0f);
    Column& cross = Make("item-h='20' cross='1'");
    cross.SetItems({"Bass", "Keys"}, false, true);
    EXPECT_FLOAT_EQ(cross.GetItemButtons()[0]->GetTextDrawable().GetBounds().getX(), -24.0f);
    // The icon font from the product's resources.
    DeclarativeUI::UIBuilderRig rig;
    // copy_file does not create the folder it copies into, so the folder comes first. The font has
    // to be there before the column that names it in icon-font is built.
    std::filesystem::create_directories(std::filesystem::path(rig.File("fonts")));
    std::filesystem::copy_file(::Talvesk::Test::SourceDir() / "kelvane/resources/fonts/Talvesk.ttf",
                               rig.File("fonts/Talvesk.ttf"),
                               std::filesystem::copy_options::overwrite_existing);
    // Same text, item height and corner radius as the plain column, so the icon accounts for the
    // extra width.
    Column& icon = Make("item-h='20' item-rounded-corners-size='4' icon-text='X' icon-fontsize='12' "
                        "icon-font='Talvesk.ttf'");
    icon.SetItems({"Bass"}, false, true);
    // Guards the comparison below: with a glyph of no width, a wider item would say nothing about
    // the icon.
    ASSERT_GT(icon.GetItemButtons()[0]->GetIcon().mW, 0.0f);
    // The glyph's width in the icon font (which follows the item's size) and 18 more.
    EXPECT_GT(icon.GetItemButtons()[0]->getWidth(), bare + 18);
}

// Titles beside the items ("display-title-out-of-element"): plain ones, and buttons with
// "is-title-button" whose click selects the name; a shrunk list hides them with their items.
TEST_F(SimpleFilledLayout, TitlesBesideTheItems)
{
    for (const bool buttons : {false, true})
    {
        SCOPED_TRACE(buttons ? "title buttons" : "plain titles");
        Column& column = Make(std::string("item-h='20' elem-by-row='2' display-title-out-of-element='1' "
                                          "title-bounds='4,30,50,10' text-color-active='FFFF0000'") +
                              (buttons ? " is-title-button='1'" : ""));
        ::Talvesk::Test::SignalProbe probe;
        ASSERT_TRUE(probe.Watch<void(const std::string&, int)>(column, "AddOrRemoveNames"));
        column.SetItems({"Bass", "Keys"}, false, true);
        // Selecting by name sends no AddOrRemoveNames: the probe is already watching, and the
        // events checked further down hold only the click on Bass.
        column.SetSelectedNames({"Keys"}, false);
        // Brings the item's title up to date with the selection, so the checks below find it in
        // the active text colour.
        column.UpdateItem(1);
        DeclarativeUI::SmartComponent* title = column.FindTitle("Keys");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getName().toStdString(), "Types title Keys");
        EXPECT_EQ(title->getParentComponent(), &column) << "drawn by the column, beside the item";
        EXPECT_EQ(title->GetText(), "Keys");
        EXPECT_EQ(title->GetTextDrawable().GetTextColour().getARGB(), 0xFFFF0000u) << "selected";
        const EditableButton& keys = *column.GetItemButtons()[1];
        // The first two numbers of title-bounds are an offset from the item's position, not a
        // place in the column: the title sits 4 to the right of the item and 30 below its top.
        EXPECT_EQ(title->getPosition(), keys.getPosition() + juce::Point<int>(4, 30));
        EXPECT_EQ(title->getHeight(), 10);
        auto* button = dynamic_cast<Button*>(title);
        EXPECT_EQ(button != nullptr, buttons);
        // A plain title takes the width of 50 from title-bounds, which is checked in the other
        // branch. For a title button only the position and the height are checked.
        if (button != nullptr)
        {
            EXPECT_TRUE(button->GetToggleState());
            // A click on Bass's title selects Bass.
            auto* bass = dynamic_cast<Button*>(column.FindTitle("Bass"));
            ASSERT_NE(bass, nullptr);
            // The handler is called directly, so the test first puts the button into the state a
            // click would leave it in. The 1 in the signal reports that state.
            bass->SetToggleState(true);
            column.onSmartComponentClicked(*bass, ::Talvesk::Test::MouseSynth(*bass).Make({1.0f, 1.0f}, 0));
            EXPECT_EQ(probe.Events(), Names{"AddOrRemoveNames(Bass,1)"});
        }
        else
            EXPECT_EQ(title->getWidth(), 50);
        // The title pointer is still used after the list shrinks: the title of a dropped item is
        // hidden and not deleted.
        column.SetItems({"Bass"}, false, true);
        EXPECT_FALSE(title->isVisible()) << "hidden with its item";
    }
}

// The column's accessibility, highlight and double clicks: a button or an ignored column by
// its navigation; a highlighted item looks hovered and hears the mouse come and go; an item's
// double click is the column's.
TEST_F(SimpleFilledLayout, AccessibilityHighlightAndDoubleClicks)
{
    Column& column = Make("item-h='20' elem-by-row='3'");
    const std::unique_ptr<juce::AccessibilityHandler> arrows = column.createAccessibilityHandler();
    EXPECT_EQ(arrows->getRole(), juce::AccessibilityRole::button);
    EXPECT_TRUE(arrows->getActions().contains(juce::AccessibilityActionType::press));
    // With arrow keys the column acts as one focusable button. Without them it is ignored and its
    // items take the focus one by one. The role is chosen when a handler is created, hence the
    // second call.
    column.SetArrowKeyNavigation(false);
    EXPECT_EQ(column.createAccessibilityHandler()->getRole(), juce::AccessibilityRole::ignored);

    Column& shown = Make("item-h='20' elem-by-row='3'");
    shown.SetItems({"A", "B"}, false, true);
    Heard heard;
    for (const auto& item : shown.GetItemButtons())
        item->AddListener(&heard);
    shown.AddListener(&heard);
    // At most one item is highlighted: moving to item 1 takes the hover from item 0, and
    // ClearHighlight takes it from item 1.
    shown.HighlightItem(0);
    EXPECT_TRUE(shown.GetItemButtons()[0]->IsHovered());
    shown.HighlightItem(1);
    EXPECT_FALSE(shown.GetItemButtons()[0]->IsHovered());
    EXPECT_TRUE(shown.GetItemButtons()[1]->IsHovered());
    shown.ClearHighlight();
    EXPECT_FALSE(shown.GetItemButtons()[1]->IsHovered());
    // The new item is entered before the old one is left: "enter B" precedes "exit A". A listener
    // that clears its state on every exit would lose the item just entered.
    EXPECT_EQ(heard.mEvents, (Names{"enter A", "enter B", "exit A", "exit B"}));
    heard.mEvents.clear();
    shown.GetItemButtons()[1]->mouseDoubleClick(::Talvesk::Test::MouseSynth(*shown.GetItemButtons()[1]).Make({1.0f, 1.0f}, 0));
    // One double click is heard twice, from the item and from the column. The order of the two is
    // not part of the check, so the events are sorted first.
    std::sort(heard.mEvents.begin(), heard.mEvents.end());
    EXPECT_EQ(heard.mEvents, (Names{"double Types", "double Types filters button 1"}));
    // The listener is a local and dies before the fixture's column, so it has to be removed from
    // every item and from the column itself.
    for (const auto& item : shown.GetItemButtons())
        item->RemoveListener(&heard);
    shown.RemoveListener(&heard);
}

// With Tab navigation a column's items follow it in its accessibility layer, in item order,
// each once; resized elements sit at their cell plus "element-bounds", however often updated.
TEST_F(SimpleFilledLayout, TabItemsJoinTheLayerAndResizedElementsKeepTheirPlace)
{
    AccessibilityLayersManager manager;
    AccessibilityLayer layer("Browser", manager, false, 0, "", {});
    DeclarativeUI::SmartComponent before("Before");
    ASSERT_TRUE(layer.AddComponent(&before, 0));
    Column& column = Make("item-h='20' elem-by-row='2'");
    // Switches to Tab navigation, the mode in which the items join the layer as components of
    // their own. It is set before the items are made.
    column.SetArrowKeyNavigation(false);
    ASSERT_TRUE(layer.AddComponent(&column, 1));
    column.SetItems({"A", "B"}, false, true);
    // The same list is set twice on purpose: the layer must still hold each item once, directly
    // after the column.
    column.SetItems({"A", "B"}, false, true);
    const auto& items = column.GetItemButtons();
    EXPECT_EQ(layer.GetComponents(), (std::vector<DeclarativeUI::SmartComponent*>{
                                         &before, &column, items[0].get(), items[1].get()}));

    Column& resized = Make("item-h='20' elem-by-row='2' element-resize='1' element-bounds='2,3,10,8'");
    resized.SetItems({"A", "B"}, false, true);
    const EditableButton& b = *resized.GetItemButtons()[1];
    const juce::Rectangle<int> placed = b.getBounds();
    // Cells of (300 - 1) / 2 = 149 with the gap widened to 2: the second at x 151, then + 2.
    EXPECT_EQ(placed.getPosition(), juce::Point<int>(151 + 2, 3));
    EXPECT_EQ(placed.getWidth(), 10);
    EXPECT_EQ(placed.getHeight(), 8);
    // Repeated updates must start from the cell each time. If they added the 2 and 3 to the
    // current place, the item would drift from x 153 to 155 and then 157.
    resized.UpdateItem(1);
    resized.UpdateItem(1);
    EXPECT_EQ(b.getBounds(), placed);
    EXPECT_FALSE(b.GetTextDisplay()) << "a resized element draws no text of its own";
}

// The drawables declared inside a column's element are drawn on each of its items, where they
// keep the place they had in the column, and no longer on the column itself.
TEST_F(SimpleFilledLayout, DeclaredDrawablesDecorateEveryItem)
{
    // The creators have to be registered before BuildChild, which makes the column from the name
    // of its element.
    DeclarativeUI::RegisterLibraryCreators();
    DeclarativeUI::SmartComponent root("Root");
    root.setBounds(0, 0, 400, 200);
    const XmlSnippet node("<simplefilledcomponent title='Decorated' x='0' y='0' w='200' h='40' "
                          "item-h='20' elem-by-row='2'><graphics><drawable title='mark' x='0' "
                          "y='0' w='20' h='20' bg-color='FFFF0000'/></graphics></simplefilledcomponent>");
    // A cast to a reference throws std::bad_cast when the built child is of another type, so the
    // test fails here and does not go on with a null pointer.
    auto& column = dynamic_cast<SimpleFilledComponent&>(::Talvesk::Test::BuildChild(root, node.Root(), mShared));
    ASSERT_EQ(column.GetExtraDrawables().size(), 1u);
    // Loading leaves the declared drawable on the column. These two calls move it to the item
    // decorations, and SetItems then gives each item its own, so they have to come first.
    column.UpdateAfterChildrenLoading();
    column.InitAfterAllGUILoaded(mShared);
    EXPECT_TRUE(column.GetExtraDrawables().empty()) << "the column draws it no more";
    ASSERT_EQ(column.GetItemDecorations().size(), 1u);
    column.SetItems({"A", "B"}, false, true);
    for (const auto& item : column.GetItemButtons())
    {
        ASSERT_EQ(item->GetExtraDrawables().size(), 1u);
        auto* mark = dynamic_cast<ADrawable*>(item->GetExtraDrawables()[0]);
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(std::as_const(*mark).GetBackground().GetColour().getARGB(), 0xFFFF0000u);
        // A tenth of the column's width and half its height: the same share of the item.
        const juce::Rectangle<float> bounds = mark->GetBounds();
        EXPECT_FLOAT_EQ(bounds.getWidth(), 0.1f * static_cast<float>(item->getWidth()));
        EXPECT_FLOAT_EQ(bounds.getHeight(), 0.5f * static_cast<float>(item->getHeight()));
    }
}

// A new size is recorded in the parent, which lays the column out at it again.
TEST_F(SimpleFilledLayout, TheNewSizeIsRecordedInTheParent)
{
    DeclarativeUI::SmartComponent parent("Parent");
    parent.setBounds(0, 0, 300, 400);
    // Built by hand instead of with Make, because the column has to be in its parent before
    // InitAfterAllGUILoaded.
    mColumn = std::make_unique<Column>("Types", Read("<column item-h='20' elem-by-row='1'/>", mShared));
    mColumn->setBounds(0, 0, 300, 21);
    // Two separate registrations: the first makes it a JUCE child, the second gives it the record
    // that the parent lays it out from.
    parent.addAndMakeVisible(mColumn.get());
    parent.AddChild(mColumn.get());
    mColumn->InitAfterAllGUILoaded(mShared);
    mColumn->SetItems({"A", "B", "C"}, false, true);
    const int32_t height = mColumn->getHeight();
    // Three rows of 20 + 1 and four paddings of the default 0 make 63, up from the initial 21.
    ASSERT_EQ(height, 3 * 21 + 4 * 0);
    EXPECT_DOUBLE_EQ(parent.GetChildRecord(mColumn.get())->mUnscaledHeight, height);
    // Without the updated record this layout would put the column back to its first height of 21.
    parent.LayoutChildren();
    EXPECT_EQ(mColumn->getHeight(), height);
    // The fixture's pointer still owns the column, so the parent lets go of it before going out of
    // scope.
    parent.ReleaseChild("Types");
}

TEST_F(SimpleFilledLayout, AddItemKeepsOneAdditionalElementLast)
{
    Column& column = Make("item-h='20' elem-by-row='3'");
    // The duplicate "Pads" is deliberate: AddItem leaves one of each name, does not add the name a
    // second time and puts " + " at the end.
    column.SetItems({"Bass", "Pads", "Pads"}, false, true);
    column.AddItem("Pads");
    EXPECT_EQ(column.GetItems(), (Names{"Bass", "Pads", " + "}));
    // The name passed to AddItem ends up selected, even though it was in the list before.
    EXPECT_TRUE(column.GetItemButtons()[1]->GetToggleState());
    EXPECT_TRUE(column.GetItemButtons()[2]->IsEditable()) << "the additional element is editable";
    EXPECT_FALSE(column.GetItemButtons()[1]->IsEditable());
    // SetItems replaces the whole list, the additional element included; the next AddItem puts a
    // single one back.
    column.SetItems({"Bass", "Keys"}, false, true);
    column.AddItem("Keys");
    EXPECT_EQ(column.GetItems(), (Names{"Bass", "Keys", " + "}));
}

// The input restriction reaches the items made before it and those made after it: at most 16
// characters of the given set.
TEST_F(SimpleFilledLayout, TheItemInputRestrictionReachesEveryItem)
{
    Column& column = Make("item-h='20' elem-by-row='3'");
    column.SetItems({" + "}, false, true);
    // Typed before the restriction is set, to show that the cuts below come from it and not from
    // the field itself.
    EXPECT_EQ(TypedIntoAddItem(column, "free,text;of any length"), "free,text;of any length")
        << "unrestricted before";
    column.SetItemInputRestriction("abcdefghijklmnopqrstuvwxyz ");
    // The limit and the character set work together: 17 letters keep the first 16, and "warm,dark
    // pad" loses only its comma, since the blank belongs to the set.
    const struct
    {
        const char* mWhat;
        std::string mTyped;
        std::string mKept;
    } cases[] = {
        {"16 characters are kept", std::string(16, 'a'), std::string(16, 'a')},
        {"the 17th is not taken", std::string(17, 'a'), std::string(16, 'a')},
        {"characters outside the set are not taken", "warm,dark pad", "warmdark pad"},
    };
    // The first pass types into the item that existed when the restriction was set. The second
    // grows the list to four, so that the additional element falls on a button made later.
    for (const bool later : {false, true})
    {
        // Later: the additional element is an item made after the restriction.
        if (later)
            column.SetItems({"a", "b", "c", " + "}, false, true);
        for (const auto& c : cases)
            EXPECT_EQ(TypedIntoAddItem(column, c.mTyped), c.mKept)
                << c.mWhat << (later ? " (item made later)" : "");
    }
}

TEST_F(SimpleFilledLayout, ArrowsStepWithoutWrappingHomeAndEndJump)
{
    Column& column = Make("item-h='20' elem-by-row='3'");
    column.SetItems(Letters(4), false, true);
    // Calls keyPressed directly, with no text character and no modifiers unless they are given.
    const auto key = [&](int inCode, int inMods = 0)
    { return column.keyPressed(juce::KeyPress(inCode, juce::ModifierKeys(inMods), 0)); };
    EXPECT_TRUE(key(juce::KeyPress::endKey));
    EXPECT_EQ(column.GetFocusedIndex(), 3u);
    // The key is reported as handled although the focus stays on the last item, so JUCE does not
    // pass it on to the parent.
    EXPECT_TRUE(key(juce::KeyPress::rightKey));
    EXPECT_EQ(column.GetFocusedIndex(), 3u) << "no wrap-around";
    // Up steps back by one item and not by one row: in this grid of three, index 3 goes to 2 and
    // not to 0.
    EXPECT_TRUE(key(juce::KeyPress::upKey));
    EXPECT_EQ(column.GetFocusedIndex(), 2u);
    EXPECT_TRUE(key(juce::KeyPress::homeKey));
    EXPECT_EQ(column.GetFocusedIndex(), 0u);
    EXPECT_TRUE(key(juce::KeyPress::leftKey));
    EXPECT_EQ(column.GetFocusedIndex(), 0u);
    // A hidden item is stepped over.
    column.GetItemButtons()[1]->setVisible(false);
    EXPECT_TRUE(key(juce::KeyPress::downKey));
    EXPECT_EQ(column.GetFocusedIndex(), 2u);
    // With shift held the key is refused: false lets JUCE offer it to the parent, and the focus
    // stays where it was.
    EXPECT_FALSE(key(juce::KeyPress::endKey, juce::ModifierKeys::shiftModifier))
        << "not the column's";
    EXPECT_EQ(column.GetFocusedIndex(), 2u);
}

TEST_F(SimpleFilledLayout, TheLastElementIsShownNeverSelectedAndOnlyReportsItsClick)
{
    Column& column = Make("item-h='20' elem-by-row='3' last-element='1' last-element-name='More'");
    ::Talvesk::Test::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void()>(column, "LastAdditionalElementClicked"));
    ASSERT_TRUE(probe.Watch<void(const std::string&, int)>(column, "AddOrRemoveNames"));
    ASSERT_TRUE(probe.Watch<void(const std::string&)>(column, "SelectedNames"));
    column.SetItems({"A", "B"}, false, true);
    // The last element counts as shown, so it sits at index 2 after the two names and is reached
    // like any other button.
    EXPECT_EQ(column.GetShownCount(), 3u);
    EXPECT_EQ(column.GetItems().back(), "More");
    // "More" is left out of the selection even when asked for by name, and no error is raised.
    column.SetSelectedNames({"A", "More"}, false);
    EXPECT_EQ(column.GetSelectedItems(), Names{"A"});
    EditableButton& more = *column.GetItemButtons()[2];
    const juce::MouseEvent click = ::Talvesk::Test::MouseSynth(more).Make({1.0f, 1.0f}, 0);
    column.onSmartComponentClicked(more, click);
    // Neither AddOrRemoveNames nor SelectedNames fires, so a listener of the selection does not
    // have to filter this element out.
    EXPECT_EQ(probe.Events(), Names{"LastAdditionalElementClicked"});
    probe.Clear();
    column.GetItemButtons()[1]->SetToggleState(true);
    // The event was made on the last element, yet B is reported: the component passed first
    // decides which item was clicked. A stays selected beside B because multiple selection is on
    // by default.
    column.onSmartComponentClicked(*column.GetItemButtons()[1], click);
    EXPECT_EQ(probe.Events(), (Names{"AddOrRemoveNames(B,1)", "SelectedNames(A,B)"}));
}

TEST_F(SimpleFilledLayout, ImagesJoinWithSlashesTakeOnlyPlainNamesAndCacheMisses)
{
    ::Talvesk::Test::TempDir resources("kv-filled-images");
    // The resources object is shared by the whole process, so its folder is kept here and put back
    // on the last line. The checks in between are EXPECT ones, which do not leave the test early;
    // an ASSERT would skip the restoring.
    const std::string previous = Resources::GetInstance()->GetResourcesFolder();
    Resources::GetInstance()->SetResourcesFolder(resources.Path().string());
    // The content is not an image: finding a path depends only on the file being there. The file
    // secret.png lies outside the image folder, for the refused names below.
    for (const char* file : {"images/banks/Keys.png", "images/banks/hover/Keys.png",
                             "images/banks/default.png", "images/secret.png"})
        resources.WriteFile(file, "x");
    Column& column = Make("item-h='20' image-path='images/banks/'");
    // Compared by a part of the path, since the beginning depends on the temporary folder.
    const std::string keys = column.GetItemImagePath("Keys", false, false);
    EXPECT_NE(keys.find("images/banks/Keys.png"), std::string::npos) << keys;
    EXPECT_NE(column.GetItemImagePath("Keys", true, false).find("images/banks/hover/Keys.png"),
              std::string::npos);
    EXPECT_NE(column.GetItemImagePath("Pads", false, true).find("images/banks/default.png"),
              std::string::npos);
    // The call before this one found default.png for the same name. The empty result shows that
    // the default is not kept as the path of "Pads" itself.
    EXPECT_EQ(column.GetItemImagePath("Pads", false, false), "") << "no default asked for";
    // The file this would lead to, images/secret.png, does exist, so the empty result comes from
    // refusing the name and not from a missing file.
    EXPECT_EQ(column.GetItemImagePath("../secret", false, false), "")
        << "not one file-name component";
    // Here a default is asked for and exists, but a refused name does not get it either.
    EXPECT_EQ(column.GetItemImagePath("x/../../secret", false, true), "");
    // A found path and a miss are both kept.
    std::filesystem::remove(resources.Path() / "images/banks/Keys.png");
    // The file has just been removed and the earlier path is still returned: a path in the cache
    // is not checked against the disk again.
    EXPECT_EQ(column.GetItemImagePath("Keys", false, false), keys);
    // Asked before the file is written, to put the miss in the cache. An image added later
    // therefore does not show up in the same column.
    EXPECT_EQ(column.GetItemImagePath("Bass", false, false), "");
    resources.WriteFile("images/banks/Bass.png", "x");
    EXPECT_EQ(column.GetItemImagePath("Bass", false, false), "") << "the miss is cached";
    Resources::GetInstance()->SetResourcesFolder(previous);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SimpleFilledCases
