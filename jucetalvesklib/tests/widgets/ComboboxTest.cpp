// The combo box over fake parameter controllers: value mapping, the menu (answered by the
// scripted presenter), stepping, slots and signals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/widgets/Combobox.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/FakeMidiAssignmentManager.h"
#include "testsupport/widgets/FakeDiscreteControllerGenerator.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/ScriptedMenu.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using ::Talvesk::Test::FakeParameterController;
using ::Talvesk::Test::MouseSynth;
using ::Talvesk::Test::ScriptedMenu;
using ::Talvesk::Test::SignalProbe;
using Log = std::vector<std::string>;
using Kind = MenuItem::Kind;

// Four items, so the written values are 0, 1/3, 2/3 and 1.
const std::vector<std::string> kFour{"Sine", "Saw", "Square", "Noise"};

// Each test builds a box with Make, acts on it through the mouse, the menu or a slot, and then
// compares the controller's log of gestures and writes with the signals a probe recorded.
class ComboboxTest : public ::testing::Test
{
protected:
    // Item texts, start value and parameter ids. The first id is the box's main parameter and a
    // second one is for the additional switch. Calling it again replaces the box, and references
    // to the old one become invalid.
    Combobox& Make(std::vector<std::string> inItems, float inValue, std::vector<int32_t> inIds = {3})
    {
        mGenerator.mDefaultItems = std::move(inItems);
        mBox = std::make_unique<Combobox>("combo", &mGenerator, inIds);
        // The size matters to the mouse tests, which click at (5, 5), and to the icon test, which
        // derives a ratio from the height of 20.
        mBox->setBounds(0, 0, 100, 20);
        // Written straight to the field, so the box learns of it only through the refresh on the
        // next line.
        Param().mValue = inValue;
        mBox->UpdateViewFromModel(-1);
        // Drops whatever building and refreshing the box logged, so a test sees the effects of its
        // own actions alone.
        Param().mLog.clear();
        return *mBox;
    }
    // Dereferences the result without a check, so the id must be one the generator already knows.
    FakeParameterController& Param(int32_t inId = 3) { return *mGenerator.Find(inId); }
    // Fetches a slot by name and casts it to the expected signature. The cast is exact: a Sig that
    // differs from the registered one, or a missing slot, makes any_cast throw and ends the test.
    template <typename Sig> DeclarativeUI::SlotFunction<Sig> Slot(const std::string& inName)
    {
        DeclarativeUI::SignalSlotEntry entry;
        EXPECT_TRUE(mBox->GetSlot(inName, entry)) << inName;
        return boost::any_cast<DeclarativeUI::SlotFunction<Sig>>(entry.mValue);
    }
    // An ASSERT in a helper leaves the helper, not the calling test; after a failed connection the
    // test goes on with fewer signals recorded.
    void Watch(SignalProbe& ioProbe)
    {
        ASSERT_TRUE(ioProbe.Watch<void(int, float)>(*mBox, "ParameterValueChangedWithParamId"));
        ASSERT_TRUE(ioProbe.Watch<void(int)>(*mBox, "ClickOnItem"));
        ASSERT_TRUE(ioProbe.Watch<void(const std::string&)>(*mBox, "ClickOnItemString"));
    }
    // The menu's selectable entries at the top level: (id, text, ticked, enabled).
    static std::vector<std::string> Entries(const MenuModel& inMenu)
    {
        // Custom entries, as used for icons, are left out of the list, and a sub-menu appears as
        // one line without its contents.
        std::vector<std::string> out;
        for (const MenuItem& item : inMenu.mItems)
        {
            if (item.mKind == Kind::kItem)
                out.push_back(std::to_string(item.mId) + " " + item.mText + (item.mTicked ? " ticked" : "") +
                              (item.mEnabled ? "" : " disabled"));
            else if (item.mKind == Kind::kHeader)
                out.push_back("header " + item.mText);
            else if (item.mKind == Kind::kSeparator)
                out.push_back("separator");
            else if (item.mKind == Kind::kSubMenu)
                out.push_back("sub " + item.mText);
        }
        return out;
    }

    // The box is destroyed before the generator whose controllers it uses, and both go before JUCE
    // shuts down.
    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::FakeDiscreteControllerGenerator mGenerator;
    std::unique_ptr<Combobox> mBox;
};

TEST_F(ComboboxTest, ValuesShowItemsAndTheMenuWritesItemOverNMinusOne)
{
    ScriptedMenu menu;
    // Reading and writing use different formulas. A value v shows item floor(v * 4), so 0.5 gives
    // item 2, while choosing an item writes item / 3.
    Combobox& box = Make(kFour, 0.5f);
    EXPECT_EQ(box.GetText(), "Square");
    EXPECT_EQ(box.GetDisplayValue(), 2);

    SignalProbe probe;
    Watch(probe);
    MouseSynth(box).Click({5.0f, 5.0f});
    ASSERT_EQ(menu.OpenCount(), 1u);
    EXPECT_EQ(Entries(menu.Last()),
              (Log{"header Param 3", "1 Sine", "2 Saw", "3 Square ticked", "4 Noise"}));
    EXPECT_EQ(menu.Last().mTarget, &box);

    // Id 1 is position 0, item 0.
    ASSERT_TRUE(menu.Choose(1));
    EXPECT_EQ(Param().mLog, (Log{"begin", "value 0 notify", "end"}));
    // The string signal carries "Square", the text on the face before the choice, while the other
    // two carry the new value and index. The fake controller does not refresh the box by itself.
    EXPECT_EQ(probe.Events(), (Log{"ParameterValueChangedWithParamId(3,0)", "ClickOnItem(0)",
                                   "ClickOnItemString(Square)"}));

    Param().mLog.clear();
    box.OpenDropDown();
    ASSERT_TRUE(menu.Choose(4));
    // Id 4 is item 3, and 3 / 3 gives exactly 1.
    EXPECT_EQ(Param().mLog, (Log{"begin", "value 1 notify", "end"}));

    // Dismissing writes nothing.
    Param().mLog.clear();
    box.OpenDropDown();
    ASSERT_TRUE(menu.Dismiss());
    EXPECT_TRUE(Param().mLog.empty());
}

TEST_F(ComboboxTest, MappingEdges)
{
    struct Case
    {
        std::vector<std::string> mItems;
        float mValue;
        const char* mShown;
        // Expected position of the current item, which equals the item index because no display
        // order is set.
        int32_t mDisplay;
        // Text expected in the log; null means that the log is not checked.
        const char* mLogged;
    };
    // 0.2499 * 4 = 0.9996 still shows item 0, while 0.25 * 4 = 1 shows item 1. At 1.0 the product
    // is 4 and is held at the last item, 3. Values outside 0 to 1 are clamped and logged, and NaN
    // is handled as a negative value. A single item is shown for any value in the range.
    const Case cases[] = {
        {kFour, 0.0f, "Sine", 0, nullptr},
        {kFour, 0.2499f, "Sine", 0, nullptr},
        {kFour, 0.25f, "Saw", 1, nullptr},
        {kFour, 1.0f, "Noise", 3, nullptr},
        {kFour, 1.5f, "Noise", 3, "Combobox updated to a > 1 value"},
        {kFour, -0.2f, "Sine", 0, "Combobox updated to a negative value"},
        {kFour, std::numeric_limits<float>::quiet_NaN(), "Sine", 0, "Combobox updated to a negative value"},
        {{"Only"}, 0.7f, "Only", 0, nullptr},
    };
    for (const Case& c : cases)
    {
        ::Talvesk::Test::LogCapture log;
        Combobox& box = Make(c.mItems, c.mValue);
        EXPECT_EQ(box.GetText(), c.mShown) << c.mValue;
        EXPECT_EQ(box.GetDisplayValue(), c.mDisplay) << c.mValue;
        if (c.mLogged != nullptr)
        {
            // An ASSERT, because front() on the next line needs at least one match.
            ASSERT_FALSE(log.Matching(c.mLogged).empty()) << c.mLogged;
            EXPECT_NE(log.Matching(c.mLogged).front().find("[LOG] ## param_value = "), std::string::npos);
        }
    }
}

TEST_F(ComboboxTest, ChoosingTheCurrentItemWritesOnlyWhenForcedButAlwaysSignals)
{
    ScriptedMenu menu;
    // One item: the value 0.7 shows it and choosing it writes 0.
    Make({"Only"}, 0.7f);
    mBox->OpenDropDown();
    ASSERT_TRUE(menu.Choose(1));
    // With one item N - 1 is zero, so the written value cannot come from the division; it is 0.
    // The write happens because 0.7 differs from 0, although the shown item stays the same.
    EXPECT_EQ(Param().mLog, (Log{"begin", "value 0 notify", "end"}));

    Make(kFour, 1.0f / 3.0f);
    SignalProbe probe;
    Watch(probe);
    mBox->OpenDropDown();
    ASSERT_TRUE(menu.Choose(2));
    // Item 1 maps to 1/3, the value already held, so the gesture is opened and closed without a
    // write.
    EXPECT_EQ(Param().mLog, (Log{"begin", "end"}));
    // The signals do not depend on the write: listeners hear of the click on the current item too.
    EXPECT_EQ(probe.Events().size(), 3u);
    EXPECT_EQ(probe.Events()[1], "ClickOnItem(1)");

    // "force-notify-param" has no table entry: set it through the element reading instead.
    ::Talvesk::Test::XmlSnippet xml(R"(<combobox force-notify-param="1"/>)");
    DeclarativeUI::SShared shared;
    DeclarativeUI::ParametersAttributes params;
    // Reading this element on the existing box switches the forcing on; the box need not be
    // rebuilt.
    mBox->SetComboboxAttributes(*xml.Root(), shared, params, false);
    Param().mLog.clear();
    mBox->OpenDropDown();
    ASSERT_TRUE(menu.Choose(2));
    EXPECT_EQ(Param().mLog, (Log{"begin", "value 0.333333 notify", "end"}));

    // A menu answered after a cancellation applies nothing.
    Param().mLog.clear();
    mBox->OpenDropDown();
    // Cancelled while the menu is still open, so the flag must be checked when the answer arrives
    // and not when the menu opens.
    mBox->SetDropDownCancelled(true);
    ASSERT_TRUE(menu.Choose(4));
    EXPECT_TRUE(Param().mLog.empty());
}

TEST_F(ComboboxTest, NextAndPreviousWrapThroughThePositions)
{
    struct Case
    {
        std::vector<int32_t> mOrder; // empty: the parameter's own order
        float mValue;
        bool mNext;
        // Value expected in the write, worked out as item / 3 after the position has been turned
        // into an item.
        float mWritten;
    };
    const float third = 1.0f / 3.0f;
    // Steps are taken over positions, modulo their count. From position 3 next gives (3 + 1) mod 4
    // = 0. For the order 1, 3, 0 and display value -1, previous gives (-1 - 1 + 3) mod 3 = 1,
    // which is item 3 and is written as 1.
    const Case cases[] = {
        {{}, 1.0f, true, 0.0f},
        {{}, 0.0f, false, 1.0f},
        {{}, third, true, 2.0f * third},
        {{}, third, false, 0.0f},
        // Item 2 has no position: the display value is -1, next gives position 0 (item 1) and
        // previous the position before the last (item 3).
        {{1, 3, 0}, 2.0f * third, true, third},
        {{1, 3, 0}, 2.0f * third, false, 1.0f},
        // Two positions: previous from -1 is position 0.
        {{0, 1}, 1.0f, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        // A fresh box for each case, so that an order set by the case before does not remain.
        Make(kFour, 0.0f);
        if (!c.mOrder.empty())
            mBox->SetDisplayOrder(c.mOrder);
        Param().mValue = c.mValue;
        // Comes after SetDisplayOrder, so the display value is looked up in the new order.
        mBox->UpdateViewFromModel(-1);
        Param().mLog.clear();
        Slot<void()>(c.mNext ? "SetNextItem" : "SetPreviousItem")();
        // Begin, value and end: each step is one complete gesture. The size is asserted because
        // the next line indexes the log.
        ASSERT_EQ(Param().mLog.size(), 3u) << c.mValue << (c.mNext ? " next" : " previous");
        EXPECT_EQ(Param().mLog[1], FakeParameterController::FormatValue(c.mWritten, true))
            << c.mValue << (c.mNext ? " next" : " previous");
    }

    // With every item left out there is nothing to step to.
    Make(kFour, 0.0f);
    // An empty list here really leaves out all items, whereas in the table above it means that no
    // order is set. With zero positions the modulo would divide by zero, so the slots must return
    // first; not even a gesture is opened.
    mBox->SetDisplayOrder(std::vector<int32_t>{});
    Slot<void()>("SetNextItem")();
    Slot<void()>("SetPreviousItem")();
    EXPECT_TRUE(Param().mLog.empty());
}

TEST_F(ComboboxTest, SwitchToIdxClampsAndIsOneGesture)
{
    // Indices are held to 0 to 3 and then divided by 3: 7 becomes 3 and writes 1, -3 becomes 0 and
    // writes 0.
    const std::pair<int, float> cases[] = {{0, 0.0f}, {2, 2.0f / 3.0f}, {3, 1.0f}, {7, 1.0f}, {-3, 0.0f}};
    for (const auto& [index, written] : cases)
    {
        // 0.5 already shows item 2 but is not equal to 2/3, so index 2 still causes a write. The
        // start value differs from each value in the table, so no case falls under the rule that
        // skips equal values.
        Make(kFour, 0.5f);
        SignalProbe probe;
        ASSERT_TRUE(probe.Watch<void(int, float)>(*mBox, "ParameterValueChangedWithParamId"));
        Slot<void(int)>("SwitchToIdx")(index);
        EXPECT_EQ(Param().mLog, (Log{"begin", FakeParameterController::FormatValue(written, true), "end"}))
            << index;
        EXPECT_EQ(probe.Events().size(), 1u);
    }
}

TEST_F(ComboboxTest, TextsOfTheFace)
{
    Make(kFour, 0.0f);
    SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(int)>(*mBox, "SwitchIdx"));
    // Item 0 is the current one, so its new text appears on the face at once and SwitchIdx is
    // sent.
    Slot<void(const std::string&, int)>("SetItemText")("Off", 0);
    EXPECT_EQ(mBox->GetText(), "Off");
    EXPECT_EQ(probe.Events(), (Log{"SwitchIdx(0)"}));

    // A replacement text of the item's own text wins over the set text; the menu keeps the
    // parameter's texts (and set texts).
    ScriptedMenu menu;
    // Pairs of item text and replacement, separated by semicolons. The key is the parameter's own
    // text, "Sine", and not the "Off" set above.
    Slot<void(const std::string&)>("AddRenamedElements")("Sine,SINE;Saw,SAW");
    EXPECT_EQ(mBox->GetText(), "SINE");
    Param().mValue = 1.0f / 3.0f;
    mBox->UpdateViewFromModel(-1);
    EXPECT_EQ(mBox->GetText(), "SAW");
    mBox->OpenDropDown();
    // Index 0 is the header, so index 2 is item 1.
    EXPECT_EQ(Entries(menu.Last())[2], "2 Saw ticked");
    EXPECT_EQ(Entries(menu.Last())[1], "1 Off");

    ::Talvesk::Test::LogCapture log;
    // The slot logs bad entries and carries on, whereas the same mistakes in the
    // "renamed-elements" attribute throw. "Saw" has no comma and "Pulse" names no item.
    Slot<void(const std::string&)>("AddRenamedElements")("Saw;Pulse,P");
    EXPECT_EQ(log.Matching("received a badly formatted replacement text: Saw").size(), 1u);
    EXPECT_EQ(log.Matching("received a non valid replacement text: Pulse").size(), 1u);
    // The rejected entries leave the earlier replacement of "Saw" in place.
    EXPECT_EQ(mBox->GetText(), "SAW");

    // Without "update-selected-text" a parameter change leaves the face alone.
    ::Talvesk::Test::XmlSnippet xml(R"(<combobox update-selected-text="0"/>)");
    DeclarativeUI::SShared shared;
    DeclarativeUI::ParametersAttributes params;
    mBox->SetComboboxAttributes(*xml.Root(), shared, params, false);
    Param().mValue = 1.0f;
    mBox->UpdateViewFromModel(-1);
    EXPECT_EQ(mBox->GetText(), "SAW");
    // The position still follows the parameter, so the menu ticks the right entry even though the
    // face text is frozen.
    EXPECT_EQ(mBox->GetDisplayValue(), 3);
}

TEST_F(ComboboxTest, ColourSlotsTakeHexadecimalText)
{
    Make(kFour, 0.0f);
    Slot<void(const std::string&)>("SetDropDownColor")("FF102030");
    EXPECT_EQ(mBox->GetDropDownColour().getARGB(), 0xFF102030u);
    // The "0x" prefix is optional: both spellings are read as ARGB.
    Slot<void(const std::string&)>("SetDropDownColorHover")("0x80FFFFFF");
    EXPECT_EQ(mBox->GetDropDownHoverColour().getARGB(), 0x80FFFFFFu);
    Slot<void(const std::string&)>("SetTextColorHover")("zz");
    // Text that is not hexadecimal gives a white with zero alpha; the slot neither throws nor
    // keeps the former colour.
    EXPECT_EQ(mBox->GetHoverDrawable().GetTextDrawable().GetTextColour().getARGB(), 0x00FFFFFFu);
    Slot<void(const std::string&)>("SetTextColorHover")("FFABCDEF");
    EXPECT_EQ(mBox->GetHoverDrawable().GetTextDrawable().GetTextColour().getARGB(), 0xFFABCDEFu);

    ScriptedMenu menu;
    Slot<void()>("OpenDropDown")();
    // The slot has to open the same menu as a click does.
    EXPECT_EQ(menu.OpenCount(), 1u);
    // The run-time table of the class.
    const DeclarativeUI::AttributesTable& table = mBox->GetAttributes();
    for (const char* name : {"header", "header-name", "show-popup", "uses-icon", "bg-active-color",
                             "default-text", "item-height"})
        EXPECT_NE(table.FindAttribute(name), nullptr) << name;
    // Setters in the table take the component and a typed value, so an attribute can be changed at
    // run time without reading an element again.
    table.GetAttribute("item-height").setter(*mBox, DeclarativeUI::AttributeValue(12));
    EXPECT_EQ(mBox->GetItemHeight(), 12);
    table.GetAttribute("default-text").setter(*mBox, DeclarativeUI::AttributeValue(std::string("Pick")));
    EXPECT_EQ(mBox->GetDefaultText(), "Pick");
}

TEST_F(ComboboxTest, DisabledItemsGreyTheirEntryWhereverItStands)
{
    ScriptedMenu menu;
    Make(kFour, 0.0f);
    // Arguments are the item index and a flag, where 1 disables the item.
    Slot<void(int, int)>("SetItemDisabled")(0, 1);
    Slot<void(int, int)>("SetItemDisabled")(2, 1);
    // Indices 4 and -1 lie just outside the four items; both are ignored, and the list below keeps
    // its length.
    Slot<void(int, int)>("SetItemDisabled")(4, 1);
    Slot<void(int, int)>("SetItemDisabled")(-1, 1);
    EXPECT_EQ(mBox->GetDisabledItems(), (std::vector<bool>{true, false, true, false}));
    mBox->OpenDropDown();
    // The current entry stays enabled.
    EXPECT_EQ(Entries(menu.Last()),
              (Log{"header Param 3", "1 Sine ticked", "2 Saw", "3 Square disabled", "4 Noise"}));
    // Closes the pending menu before the order changes and the next menu opens.
    menu.Dismiss();

    // Reordered, the bit follows its item, not the position.
    mBox->SetDisplayOrder(std::vector<int32_t>{2, 1, 3});
    mBox->OpenDropDown();
    // Item 2 now stands at position 0 and takes its disabled state there. Item 0 is current but
    // has no position in this order, so no entry is ticked.
    EXPECT_EQ(Entries(menu.Last()),
              (Log{"header Param 3", "1 Square disabled", "2 Saw", "3 Noise"}));
    menu.Dismiss();

    Slot<void(int)>("SetAllItemDisabled")(0);
    EXPECT_EQ(mBox->GetDisabledItems(), (std::vector<bool>(4, false)));
    // Unlike the menu, the stored bits make no exception for the current item: item 0 is marked as
    // well.
    Slot<void(int)>("SetAllItemDisabled")(1);
    EXPECT_EQ(mBox->GetDisabledItems(), (std::vector<bool>(4, true)));
}

TEST_F(ComboboxTest, ClicksOpenTheMenuOnlyWhenNotTakenAndAllowed)
{
    struct Case
    {
        // True when the controller takes the click for itself, in which case the box must not open
        // a menu as well.
        bool mTaken;
        bool mEnabled;
        bool mShowPopup;
        int mModifiers;
        size_t mMenus;
    };
    const Case cases[] = {
        {false, true, true, MouseSynth::kLeft, 1},
        {true, true, true, MouseSynth::kRight, 0},
        {false, false, true, MouseSynth::kLeft, 0},
        {false, true, false, MouseSynth::kLeft, 0},
    };
    for (const Case& c : cases)
    {
        // A new presenter for each case, so the count below covers that case alone.
        ScriptedMenu menu;
        Make(kFour, 0.0f);
        Param().mTakesSelection = c.mTaken;
        mBox->setEnabled(c.mEnabled);
        mBox->GetAttributes().GetAttribute("show-popup").setter(*mBox, DeclarativeUI::AttributeValue(c.mShowPopup));
        // Press without release: the menu opens on mouse down.
        MouseSynth(*mBox).Down({5.0f, 5.0f}, c.mModifiers);
        EXPECT_EQ(menu.Shown().size(), c.mMenus) << c.mTaken << c.mEnabled << c.mShowPopup;
    }
}

TEST_F(ComboboxTest, TheSecondParameterIsATickedSwitchAtTheEnd)
{
    ScriptedMenu menu;
    // The items of parameter 9 are set before Make builds the box, in the same way as the default
    // items.
    mGenerator.mItemsById[9] = {"Off", "On"};
    Make(kFour, 0.0f, {3, 9});
    ::Talvesk::Test::XmlSnippet xml(R"(<combobox header="0"/>)");
    DeclarativeUI::SShared shared;
    DeclarativeUI::ParametersAttributes params;
    mBox->SetComboboxAttributes(*xml.Root(), shared, params, false);
    // As Create sets it for an "additional-param".
    mBox->SetHasAdditionalParam(true);
    // Set after the box was built and without a refresh; the menu still shows the tick because it
    // reads the second parameter when it opens.
    Param(9).mValue = 1.0f;
    mBox->OpenDropDown();
    // The switch takes the id after the last item, 4 + 1 = 5. It is labelled with the parameter's
    // name and not with one of its items.
    EXPECT_EQ(Entries(menu.Last()),
              (Log{"1 Sine ticked", "2 Saw", "3 Square", "4 Noise", "separator", "5 Param 9 ticked"}));
    ASSERT_TRUE(menu.Choose(5));
    // Choosing the switch inverts it, from 1 to 0. Unlike an item choice it is a plain write,
    // without begin and end and without the notify mark.
    EXPECT_EQ(Param(9).mLog, (Log{"value 0"}));
    EXPECT_TRUE(Param().mLog.empty());

    // An item choice writes the main parameter only.
    Param(9).mLog.clear();
    mBox->OpenDropDown();
    ASSERT_TRUE(menu.Choose(3));
    EXPECT_EQ(Param().mLog, (Log{"begin", FakeParameterController::FormatValue(2.0f / 3.0f, true), "end"}));
    EXPECT_TRUE(Param(9).mLog.empty());
}

TEST_F(ComboboxTest, IconEntriesAreComponentsSizedByTheItemHeight)
{
    ScriptedMenu menu;
    Make(kFour, 1.0f / 3.0f);
    ::Talvesk::Test::XmlSnippet xml(
        R"(<combobox uses-icon="1" bg-active-color="FF112233" item-height="10" header-name="Wave"/>)");
    DeclarativeUI::SShared shared;
    DeclarativeUI::ParametersAttributes params;
    mBox->SetComboboxAttributes(*xml.Root(), shared, params, false);
    mBox->UpdateAfterChildrenLoading();
    // The height of an entry divided by the height of the box, 10 / 20.
    EXPECT_FLOAT_EQ(mBox->GetItemHeightRatio(), 0.5f);
    mBox->OpenDropDown();
    const MenuModel& shown = menu.Last();
    EXPECT_EQ(shown.mItemHeight, 10);
    ASSERT_EQ(shown.mItems.size(), 5u);
    EXPECT_EQ(shown.mItems[0].mText, "Wave");
    // Index 2 is item 1, the current one for the value 1/3.
    const MenuItem& current = shown.mItems[2];
    ASSERT_EQ(current.mKind, Kind::kCustom);
    EXPECT_EQ(current.mId, 2);
    // The entry holds a function that builds the component, so the test calls it to get one to
    // inspect.
    auto entry = current.mCustom();
    int width = 0;
    int height = 0;
    entry->getIdealSize(width, height);
    // The ideal width is that of the box, and the height is the item height.
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 10);
    // Asserted before the child is fetched, since the cast below works on child 0.
    ASSERT_EQ(entry->getNumChildComponents(), 1);
    auto* item = dynamic_cast<ComboboxIconItem*>(entry->getChildComponent(0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetText(), "Saw");
    EXPECT_TRUE(item->IsSelected());
    // The entry for item 0 has to be built unselected; the selected look belongs to the current
    // item alone.
    auto other = shown.mItems[1].mCustom();
    EXPECT_FALSE(dynamic_cast<ComboboxIconItem*>(other->getChildComponent(0))->IsSelected());
    // Custom entries keep the numbering of plain ones, so id 4 still means item 3.
    ASSERT_TRUE(menu.Choose(4));
    EXPECT_EQ(Param().mLog, (Log{"begin", "value 1 notify", "end"}));
}

TEST_F(ComboboxTest, AChoiceAfterTheComboboxIsGoneDoesNothing)
{
    ScriptedMenu menu;
    Make(kFour, 0.0f);
    mBox->OpenDropDown();
    // The menu is still waiting for its answer, so its callback outlives the box and must find out
    // that the box is gone before touching it.
    mBox.reset();
    // Choose reports that the menu took the answer; the point of the test is that running the
    // callback does not crash.
    EXPECT_TRUE(menu.Choose(2));
}

TEST_F(ComboboxTest, AContinuousParameterIsRefused)
{
    // A parameter without items counts as continuous, and the constructor throws instead of
    // leaving a box that has nothing to choose from.
    mGenerator.mDefaultItems.clear();
    EXPECT_THROW(Combobox("c", &mGenerator, 3), CException);
}
// The learn overlay over the whole box: blue violet while unassigned during learn, red once
// assigned, nothing on a disabled box.
TEST_F(ComboboxTest, TheLearnOverlayCoversTheBox)
{
    ::Talvesk::Test::FakeMidiAssignmentManager midi;
    Combobox& box = Make(kFour, 0.0f);
    box.InitMidiAssignables(&midi, &box);
    // Draws the overlay alone into a transparent image of the box's size and returns its middle
    // pixel, so an alpha of 0 means that nothing was drawn there.
    const auto pixel = [&box]
    {
        juce::Image image(juce::Image::ARGB, 100, 20, true);
        juce::Graphics g(image);
        box.DrawLearnOverlay(g);
        return image.getPixelAt(50, 10);
    };
    EXPECT_EQ(pixel().getAlpha(), 0);
    DeclarativeUI::MidiAssignable& record = box.GetMidiAssignable(-1);
    // Both flags are set before the first coloured result; with neither set the pixel above was
    // transparent.
    record.mLearnable = true;
    record.mMidiLearnOn = true;
    juce::Colour shown = pixel();
    // Half opaque, so the box stays visible under the overlay. JUCE stores ARGB pixels
    // premultiplied, and the tolerances absorb the rounding that this causes at half alpha.
    EXPECT_NEAR(shown.getAlpha(), 128, 2);
    EXPECT_NEAR(shown.getRed(), 0x8A, 3);
    EXPECT_NEAR(shown.getBlue(), 0xE2, 3);
    // Learn mode stays on; the assignment alone changes the colour.
    record.SetAssignment(0, 74);
    shown = pixel();
    EXPECT_NEAR(shown.getRed(), 255, 3);
    EXPECT_NEAR(shown.getBlue(), 0, 3);
    // The record is still assigned and learning, so the empty pixel comes from the disabled state
    // alone.
    box.setEnabled(false);
    EXPECT_EQ(pixel().getAlpha(), 0);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
