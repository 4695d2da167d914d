// The filter column base: its attribute record (defaults, style fallback, errors in reading
// order), the grid, flow, paging and separator layouts, the availability looks, the selection
// signals and the item images.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/PresetBrowser/SimpleFilledComponent.h"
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

SimpleFilledComponentAttributes Read(const std::string& inElement, DeclarativeUI::SShared& ioShared)
{
    XmlSnippet node(inElement);
    return SimpleFilledComponent::ReadAttributesFromXML(*node.Root(), ioShared);
}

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
    juce::ScopedJuceInitialiser_GUI gui;
    DeclarativeUI::SShared shared;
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
    EXPECT_EQ(record.mItemActiveColour.getARGB(), 0x00FFFFFFu);
    EXPECT_FLOAT_EQ(record.mIcon.mMarginBefore, -1.0f);

    XmlSnippet style("<style item-h='32' elem-by-row='3'/>");
    shared.mPredefinedStyles["column"] = style.Root();
    const SimpleFilledComponentAttributes styled =
        Read("<column predefined-style='column' elem-by-row='4'/>", shared);
    EXPECT_EQ(styled.mItemHeight, 32) << "item-h from the style";
    EXPECT_EQ(styled.mElementsByRow, 4) << "the element wins";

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
    EXPECT_EQ(Read("<column item-h='20' not-matching='Hide'/>", shared).mNotMatching,
              SimpleFilledComponent::kObscure);
    EXPECT_EQ(Read("<column item-h='20' not-matching='hide'/>", shared).mNotMatching,
              SimpleFilledComponent::kHide);
    EXPECT_EQ(Read("<column item-h='20' nb-char-before-ellipsize='12abc'/>", shared)
                  .mCharactersBeforeEllipsis,
              12);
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
    for (const auto& item : cases)
        EXPECT_EQ(ErrorOf(item.mElement, shared).rfind(item.mStart, 0), 0u)
            << item.mElement << " gave " << ErrorOf(item.mElement, shared);
}

TEST(SimpleFilledAttributes, BoundsTakeExactlyFourNumbers)
{
    EXPECT_EQ(SimpleFilledComponent::ParseBounds("1, -2,30,4"),
              (std::vector<int32_t>{1, -2, 30, 4}));
    EXPECT_TRUE(SimpleFilledComponent::ParseBounds("1,2,3").empty());
    EXPECT_TRUE(SimpleFilledComponent::ParseBounds("").empty());
    EXPECT_THROW(SimpleFilledComponent::ParseBounds("1,x,3,4"), std::invalid_argument);
    EXPECT_EQ(SimpleFilledComponent::SplitNames(",A,,B ,"), (Names{"A", "B "}));
}

// A column whose availability a test decides.
class Column : public SimpleFilledComponent
{
public:
    using SimpleFilledComponent::SimpleFilledComponent;
    bool IsItemMatching(const std::string& inName) const override
    {
        return mUnavailable.count(inName) == 0;
    }
    std::set<std::string> mUnavailable;
};

class SimpleFilledLayout : public ::testing::Test
{
protected:
    Column& Make(const std::string& inAttributes, int inWidth = 300)
    {
        mColumn =
            std::make_unique<Column>("Types", Read("<column " + inAttributes + "/>", mShared));
        mColumn->setBounds(0, 0, inWidth, 100);
        mColumn->InitAfterAllGUILoaded(mShared);
        return *mColumn;
    }
    static Names Letters(size_t inCount)
    {
        Names names;
        for (size_t i = 0; i < inCount; ++i)
            names.push_back(std::string(1, static_cast<char>('A' + i)));
        return names;
    }
    std::vector<int> VisibleIndices() const
    {
        std::vector<int> shown;
        for (size_t i = 0; i < mColumn->GetItemButtons().size(); ++i)
            if (mColumn->GetItemButtons()[i]->isVisible())
                shown.push_back(static_cast<int>(i));
        return shown;
    }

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
    EXPECT_EQ(items[1]->getX(), 103);
    EXPECT_EQ(items[2]->getX(), 207);
    EXPECT_EQ(items[3]->getBounds(), juce::Rectangle<int>(0, 30, 93, 20)) << "row 1: 20 + 10.5";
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
    EXPECT_EQ(column.GetItemButtons()[1]->getY(), 21) << "gap max(1, 0)";
}

TEST_F(SimpleFilledLayout, PagingMovesByAPageLessOneAndStopsAtTheLastStart)
{
    Column& column = Make("item-h='20' elem-by-row='4' max-rows='1' padding='0'");
    ::Talvesk::Test::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(int)>(column, "DisableNext"));
    ASSERT_TRUE(probe.Watch<void(int)>(column, "DisablePrevious"));
    column.SetItems(Letters(10), false, true);
    EXPECT_EQ(column.GetFirstShown(), 0);
    EXPECT_EQ(VisibleIndices(), (std::vector<int>{0, 1, 2, 3}));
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
        probe.Clear();
        column.Scroll(step.mForward);
        column.UpdateSize();
        EXPECT_EQ(column.GetFirstShown(), step.mFirst);
        ASSERT_EQ(probe.Events().size(), 2u);
        EXPECT_EQ(probe.Events()[1], step.mNext);
        EXPECT_EQ(probe.Events()[0],
                  std::string("DisablePrevious(") + (step.mFirst == 0 ? "1)" : "0)"));
        std::vector<int> expected;
        for (int i = step.mFirst; i < step.mFirst + 4; ++i)
            expected.push_back(i);
        EXPECT_EQ(VisibleIndices(), expected);
    }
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
    ASSERT_EQ(separators.size(), 3u);
    const auto& items = column.GetItemButtons();
    EXPECT_TRUE(separators[0]->isVisible());
    EXPECT_EQ(separators[0]->getBounds(), juce::Rectangle<int>(0, items[4]->getY() - 2, 300, 2));
    EXPECT_EQ(separators[1]->getY(), items[8]->getY() - 2);
    EXPECT_FALSE(separators[2]->isVisible());
}

TEST_F(SimpleFilledLayout, TheFlowWrapsWhenTheRightEdgePlusTheGapPassesTheWidth)
{
    Column& column = Make("item-h='20' padding='10'", 100);
    column.SetItems({"A", "B", "A very long name that is wider than the column"}, false, true);
    const auto& items = column.GetItemButtons();
    EXPECT_EQ(items[0]->getPosition(), juce::Point<int>(0, 0));
    EXPECT_EQ(items[1]->getX(), items[0]->getWidth() + 10);
    EXPECT_EQ(items[1]->getY(), 0);
    EXPECT_EQ(items[2]->getPosition(), juce::Point<int>(0, 30)) << "a new row";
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
    EXPECT_EQ(items[1]->GetInactiveTextColour().getAlpha(), 102);
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_EQ(probe.Events(), Names{"IsEmpty(0)"});
    probe.Clear();
    items[2]->SetToggleState(true);
    column.SetItemSelected(true, "C", false, true);
    items[0]->SetToggleState(true);
    column.SetItemSelected(true, "A", false, true);
    EXPECT_EQ(probe.Events(), (Names{"AddOrRemoveNames(C,1)", "SelectedNames(C)",
                                     "AddOrRemoveNames(A,1)", "SelectedNames(A,C)"}));
    column.SetItemSelected(false, "A", false, false);
    ASSERT_EQ(column.GetRecordedChanges().size(), 2u);
    EXPECT_EQ(column.GetRecordedChanges()[1], (std::pair<std::string, bool>{"A", false}));
    // Shrinking keeps the items and hides the surplus; the shown selection is reported.
    ASSERT_TRUE(probe.Watch<void(const std::string&)>(column, "ComponentChanged"));
    probe.Clear();
    column.SetItems({"A"}, false, true);
    EXPECT_EQ(probe.Events(), (Names{"IsEmpty(0)", "ComponentChanged(A)"}))
        << "C is selected but hidden";
    probe.Clear();
    column.SetItems({}, false, true);
    EXPECT_EQ(probe.Events(), (Names{"IsEmpty(1)", "ComponentChanged()"}));
    column.SetItems({"A"}, false, true);
    EXPECT_EQ(items.size(), 3u);
    EXPECT_FALSE(items[2]->isVisible());
    // The hide mode hides and deselects what is unavailable.
    Column& hide = Make("item-h='20' elem-by-row='3' not-matching='hide'");
    hide.mUnavailable = {"B"};
    hide.SetItems({"A", "B"}, false, true);
    hide.SetSelectedNames({"A", "B"}, false);
    hide.UpdateItem(1);
    EXPECT_FALSE(hide.GetItemButtons()[1]->isVisible());
    EXPECT_FALSE(hide.GetItemButtons()[1]->GetToggleState());
}

TEST_F(SimpleFilledLayout, AddItemKeepsOneAdditionalElementLast)
{
    Column& column = Make("item-h='20' elem-by-row='3'");
    column.SetItems({"Bass", "Pads", "Pads"}, false, true);
    column.AddItem("Pads");
    EXPECT_EQ(column.GetItems(), (Names{"Bass", "Pads", " + "}));
    EXPECT_TRUE(column.GetItemButtons()[1]->GetToggleState());
    EXPECT_TRUE(column.GetItemButtons()[2]->IsEditable()) << "the additional element is editable";
    EXPECT_FALSE(column.GetItemButtons()[1]->IsEditable());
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
    EXPECT_EQ(TypedIntoAddItem(column, "free,text;of any length"), "free,text;of any length")
        << "unrestricted before";
    column.SetItemInputRestriction("abcdefghijklmnopqrstuvwxyz ");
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
    const auto key = [&](int inCode, int inMods = 0)
    { return column.keyPressed(juce::KeyPress(inCode, juce::ModifierKeys(inMods), 0)); };
    EXPECT_TRUE(key(juce::KeyPress::endKey));
    EXPECT_EQ(column.GetFocusedIndex(), 3u);
    EXPECT_TRUE(key(juce::KeyPress::rightKey));
    EXPECT_EQ(column.GetFocusedIndex(), 3u) << "no wrap-around";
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
    EXPECT_EQ(column.GetShownCount(), 3u);
    EXPECT_EQ(column.GetItems().back(), "More");
    column.SetSelectedNames({"A", "More"}, false);
    EXPECT_EQ(column.GetSelectedItems(), Names{"A"});
    EditableButton& more = *column.GetItemButtons()[2];
    const juce::MouseEvent click = ::Talvesk::Test::MouseSynth(more).Make({1.0f, 1.0f}, 0);
    column.onSmartComponentClicked(more, click);
    EXPECT_EQ(probe.Events(), Names{"LastAdditionalElementClicked"});
    probe.Clear();
    column.GetItemButtons()[1]->SetToggleState(true);
    column.onSmartComponentClicked(*column.GetItemButtons()[1], click);
    EXPECT_EQ(probe.Events(), (Names{"AddOrRemoveNames(B,1)", "SelectedNames(A,B)"}));
}

TEST_F(SimpleFilledLayout, ImagesJoinWithSlashesTakeOnlyPlainNamesAndCacheMisses)
{
    ::Talvesk::Test::TempDir resources("kv-filled-images");
    const std::string previous = Resources::GetInstance()->GetResourcesFolder();
    Resources::GetInstance()->SetResourcesFolder(resources.Path().string());
    for (const char* file : {"images/banks/Keys.png", "images/banks/hover/Keys.png",
                             "images/banks/default.png", "images/secret.png"})
        resources.WriteFile(file, "x");
    Column& column = Make("item-h='20' image-path='images/banks/'");
    const std::string keys = column.GetItemImagePath("Keys", false, false);
    EXPECT_NE(keys.find("images/banks/Keys.png"), std::string::npos) << keys;
    EXPECT_NE(column.GetItemImagePath("Keys", true, false).find("images/banks/hover/Keys.png"),
              std::string::npos);
    EXPECT_NE(column.GetItemImagePath("Pads", false, true).find("images/banks/default.png"),
              std::string::npos);
    EXPECT_EQ(column.GetItemImagePath("Pads", false, false), "") << "no default asked for";
    EXPECT_EQ(column.GetItemImagePath("../secret", false, false), "")
        << "not one file-name component";
    EXPECT_EQ(column.GetItemImagePath("x/../../secret", false, true), "");
    // A found path and a miss are both kept.
    std::filesystem::remove(resources.Path() / "images/banks/Keys.png");
    EXPECT_EQ(column.GetItemImagePath("Keys", false, false), keys);
    EXPECT_EQ(column.GetItemImagePath("Bass", false, false), "");
    resources.WriteFile("images/banks/Bass.png", "x");
    EXPECT_EQ(column.GetItemImagePath("Bass", false, false), "") << "the miss is cached";
    Resources::GetInstance()->SetResourcesFolder(previous);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SimpleFilledCases
