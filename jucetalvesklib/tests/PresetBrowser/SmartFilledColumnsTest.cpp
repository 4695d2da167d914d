// The controller-bound filter columns: unbound they behave as their base; bound through the
// browser controller over a real database they show its selection and matching names, the types
// column opens a subtype panel per type bound to the subtypes controller, the " + " item adds a
// typed name, the controller's cursor is the highlighted item and the keys move through types
// and subtypes; missing neighbours make the steps that need them do nothing. Pictures of a types
// column with a subtype panel open and of an image column.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/PresetBrowser/SimpleFilledComponent.h"
#include "jucetalvesklib/src/PresetBrowser/SmartFilledComponent.h"
#include "jucetalvesklib/src/PresetBrowser/SmartFilledController.h"
#include "jucetalvesklib/src/PresetBrowser/SmartFilledTypes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/SmartFilledBankList.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"
#include "jucetalvesklib/tests/PresetBrowser/BrowserFixture.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::SmartFilledCases
{
namespace
{
using Names = std::vector<std::string>;
using ::Talvesk::Test::MouseSynth;

// Item height and items per row vary between the tests, while the padding stays 4 so that expected
// sizes depend on the two arguments alone.
SimpleFilledComponentAttributes Attributes(int32_t inItemHeight = 20, int32_t inPerRow = 0)
{
    SimpleFilledComponentAttributes attributes;
    attributes.mItemHeight = inItemHeight;
    attributes.mElementsByRow = inPerRow;
    attributes.mPadding = 4;
    return attributes;
}

// A controller of the test's own list, without a browser controller.
class ListController : public SmartFilledController
{
public:
    // The names are written straight into mItems and the matching subset follows, because a
    // matching name refers to an entry of the list. The tests call this before AddView, so the
    // list is not replaced under an attached column.
    void Fill(const Names& inNames, const Names& inMatching)
    {
        mItems = inNames;
        SetMatchingItems(inMatching);
    }
    // The path is only put together, without looking for the file: "Plain" with the folder
    // "/tmp/x" gives "/tmp/x/Plain.png" even when no such file exists. While mImageFolder is empty
    // the answer is an empty string for each name.
    std::string GetItemImage(const std::string& inName) override
    {
        return mImageFolder.empty() ? std::string() : mImageFolder + "/" + inName + ".png";
    }
    std::string mImageFolder;
};

// The click lands at (2, 2) in the item's own coordinates, so the item must already be laid out
// and larger than that. inModifiers carries the mouse button as well as the keys, so a Ctrl click
// has to be passed as kLeft combined with ctrlModifier; ctrlModifier alone would name no button.
void Click(DeclarativeUI::SmartComponent& ioItem, int inModifiers = MouseSynth::kLeft)
{
    MouseSynth(ioItem).Click({2.0f, 2.0f}, inModifiers);
}

// The loop stops at GetShownCount() and not at the size of the button list. The " + " item counts
// as shown and comes last, which the test of typed names relies on. The result is a copy, so it
// stays as it was when the column is refilled later.
Names Texts(const SimpleFilledComponent& inColumn)
{
    Names names;
    for (size_t i = 0; i < inColumn.GetShownCount(); ++i)
        names.push_back(inColumn.GetItemButtons()[i]->GetText());
    return names;
}

// The image starts transparent and is filled with opaque black, so each pixel read back is opaque
// and a spot that nothing painted reads 0xFF000000. That lets a test compare an opaque colour
// exactly. The component needs a size above zero, but it does not have to be in a window.
juce::Image Paint(juce::Component& ioComponent)
{
    juce::Image image(juce::Image::ARGB, ioComponent.getWidth(), ioComponent.getHeight(), true);
    juce::Graphics graphics(image);
    graphics.fillAll(juce::Colours::black);
    ioComponent.paintEntireComponent(graphics, false);
    return image;
}

// Fixture for columns that have no browser around them. The columns are locals of the test bodies,
// so they are destroyed before mShared and the JUCE initialiser held here.
class ColumnsWithoutBrowser : public ::testing::Test
{
protected:
    // The bounds are set before the initialisation so that the column already has a size when it
    // runs. A default selection is applied in this step too, so a test that wants one must bind
    // its controller before calling Ready.
    void Ready(SimpleFilledComponent& ioColumn, int inWidth = 300)
    {
        ioColumn.setBounds(0, 0, inWidth, 100);
        ioColumn.InitAfterAllGUILoaded(mShared);
    }
    // Declared before mShared, so JUCE's GUI side is up before the other member is built and goes
    // down only after it is destroyed.
    juce::ScopedJuceInitialiser_GUI mGui;
    DeclarativeUI::SShared mShared;
};

// Runs the same steps on a plain column and on an unbound smart one and compares the records they
// leave. A record is the selection after one click, followed by the number of items after an added
// name.
TEST_F(ColumnsWithoutBrowser, AnUnboundColumnListsSelectsAndClearsLikeItsBase)
{
    SimpleFilledComponent base("Base", Attributes());
    SmartFilledComponent smart("Smart", Attributes());
    Names clicked[2];
    size_t n = 0;
    for (SimpleFilledComponent* column : {&base, static_cast<SimpleFilledComponent*>(&smart)})
    {
        Ready(*column);
        column->SetItems({"Bass", "Keys", "Pad"}, false, true);
        column->SetSelectedNames({"Keys", "Pad"}, false);
        EXPECT_EQ(column->GetSelectedItems(), (Names{"Keys", "Pad"})) << column->getName();
        EXPECT_TRUE(column->IsItemSelected("Pad"));
        Click(*column->GetItemButtons()[0]);
        // n moves on here, which is why the item count further down is appended to clicked[n - 1],
        // the record of the same column.
        clicked[n++] = column->GetSelectedItems();
        // Without a controller nothing limits the names, so even one that is not in the list
        // counts as matching.
        EXPECT_TRUE(column->IsItemMatching("Nothing"));
        column->ClearSelection(false);
        EXPECT_TRUE(column->GetSelectedItems().empty());
        EXPECT_EQ(column->GetItems(), (Names{"Bass", "Keys", "Pad"}));
        column->AddItem("Lead");
        clicked[n - 1].push_back(std::to_string(column->GetItems().size()));
    }
    EXPECT_EQ(clicked[0], clicked[1]);
}

TEST_F(ColumnsWithoutBrowser, BoundSelectionMatchingAndHighlightLiveInTheController)
{
    ListController controller;
    // "Pad" is listed but left out of the matching names; it is the item that must come out
    // obscured and disabled below.
    controller.Fill({"Bass", "Keys", "Pad", "Lead"}, {"Bass", "Keys", "Lead"});
    SmartFilledComponent column("Column", Attributes());
    Ready(column);
    // Two links are made: SetFilterController tells the column where to read and write its state,
    // and AddView tells the controller which column to keep up to date. The names then appear in
    // the column without a SetItems call.
    column.SetFilterController(&controller);
    controller.AddView(&column);
    ASSERT_EQ(Texts(column), (Names{"Bass", "Keys", "Pad", "Lead"}));

    // A single-choice column: a plain click replaces, Ctrl adds, a click on a chosen one removes.
    const struct
    {
        size_t mItem;
        int mModifiers;
        Names mSelected;
    } clicks[] = {
        {0, MouseSynth::kLeft, {"Bass"}},
        {1, MouseSynth::kLeft, {"Keys"}},
        {3, MouseSynth::kLeft | juce::ModifierKeys::ctrlModifier, {"Keys", "Lead"}},
        {1, MouseSynth::kLeft, {"Lead"}},
    };
    // The clicks build on each other, so their order matters. The last one leaves only "Lead"
    // because the Ctrl click before it had left "Keys" and "Lead" selected; on an empty selection
    // the same click would have chosen "Keys".
    for (const auto& c : clicks)
    {
        Click(*column.GetItemButtons()[c.mItem], c.mModifiers);
        EXPECT_EQ(controller.GetSelectedItems(), c.mSelected) << c.mItem;
        EXPECT_EQ(column.GetSelectedItems(), c.mSelected);
        // All four buttons are compared, not just the clicked one, so a button that stays pressed
        // after its name was deselected is noticed.
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(column.GetItemButtons()[i]->GetToggleState(),
                      std::count(c.mSelected.begin(), c.mSelected.end(), Texts(column)[i]) != 0)
                << c.mItem << " item " << i;
    }
    // "Pad" is not matching: obscured (text alpha 102) and disabled.
    const EditableButton& pad = *column.GetItemButtons()[2];
    EXPECT_FALSE(column.IsItemMatching("Pad"));
    EXPECT_FALSE(pad.isEnabled());
    EXPECT_EQ(pad.GetInactiveTextColour().getAlpha(), 102);
    EXPECT_TRUE(column.GetItemButtons()[0]->isEnabled());

    // The controller's cursor is the highlighted item: white at alpha 102 without a hover colour.
    controller.SetCurrentIndex(2, true);
    // 0x66 is 102 in decimal. The neighbour at index 1 gives white at alpha 0, so the highlight
    // belongs to the cursor's item alone.
    EXPECT_EQ(column.GetItemBackgroundColour(2, false).getARGB(), 0x66FFFFFFu);
    EXPECT_EQ(column.GetItemBackgroundColour(1, false).getARGB(), 0x00FFFFFFu);
    SimpleFilledComponentAttributes hover = Attributes();
    hover.mItemHoverColour = juce::Colour(0xFF102030u);
    // This column is neither initialised nor added as a view. The colour is worked out when asked
    // for, from the controller's current index, which is still 2 from above.
    SmartFilledComponent hovered("Hovered", hover);
    hovered.SetFilterController(&controller);
    EXPECT_EQ(hovered.GetItemBackgroundColour(2, false).getARGB(), 0xFF102030u);
    // The binding is taken off by hand, since this column was never passed to AddView and the
    // DetachAllViews at the end is meant for the added one.
    hovered.SetFilterController(nullptr);

    column.ClearSelection(false);
    EXPECT_TRUE(controller.GetSelectedItems().empty());
    column.SelectItems({"Bass", "Lead"}, true, false);
    EXPECT_EQ(controller.GetSelectedItems(), (Names{"Bass", "Lead"}));
    // The column was declared after the controller and is therefore destroyed first. Detaching
    // here makes the controller drop its pointer while the column still exists.
    controller.DetachAllViews();
}

TEST_F(ColumnsWithoutBrowser, DefaultSelectedIsOneNameAndOnlyWithABoundController)
{
    SimpleFilledComponentAttributes attributes = Attributes();
    // The controller holds "A,B" as well as "A" and "B". If the default were split at its comma,
    // two names would be selected, and the expected single "A,B" would not come out.
    attributes.mDefaultSelected = "A,B";
    ListController controller;
    controller.Fill({"A,B", "A", "B"}, {"A,B", "A", "B"});
    SmartFilledComponent bound("Bound", attributes);
    ::Talvesk::Test::SignalProbe probe;
    ASSERT_TRUE(probe.Watch<void(const std::string&)>(bound, "SelectedNames"));
    ASSERT_TRUE(probe.Watch<void(int)>(bound, "IsEmpty"));
    bound.SetFilterController(&controller);
    controller.AddView(&bound);
    // Binding and adding the view may have sent signals already. They are thrown away so that the
    // events checked below come from the initialisation alone.
    probe.Clear();
    Ready(bound);
    EXPECT_EQ(controller.GetSelectedItems(), (Names{"A,B"}));
    ASSERT_FALSE(probe.Events().empty());
    EXPECT_NE(std::find(probe.Events().begin(), probe.Events().end(), "SelectedNames(A,B)"),
              probe.Events().end());
    // The order counts: IsEmpty(0) has to be the last event, so a listener hears about emptiness
    // once the default name is in place.
    EXPECT_EQ(probe.Events().back(), "IsEmpty(0)");

    SmartFilledComponent unbound("Unbound", attributes);
    ::Talvesk::Test::SignalProbe empty;
    ASSERT_TRUE(empty.Watch<void(int)>(unbound, "IsEmpty"));
    Ready(unbound);
    EXPECT_TRUE(unbound.GetSelectedItems().empty());
    // With no controller the default is not applied, and the column reports itself as empty.
    EXPECT_EQ(empty.Events().back(), "IsEmpty(1)");
    controller.DetachAllViews();
}

TEST_F(ColumnsWithoutBrowser, PreviewClicksGiveTheRowEdges)
{
    SimpleFilledComponentAttributes attributes = Attributes(20, 3);
    // This flag turns a click into a preview: it fills GetLastPreview() and leaves the selection
    // alone.
    attributes.mPreviewPanel = true;
    ListController controller;
    controller.Fill({"a", "b", "c", "d", "e", "f", "g"}, {"a", "b", "c", "d", "e", "f", "g"});
    SmartFilledComponent column("Preview", attributes);
    Ready(column);
    column.SetFilterController(&controller);
    controller.AddView(&column);
    // Seven items at three per row make the rows 0 to 2, 3 to 5, and 6 alone. An item starts a row
    // when its index modulo 3 is 0 and ends one when it is 2: 3 % 3 = 0 gives a start, 5 % 3 = 2
    // gives an end, and 1 is neither.
    const struct
    {
        size_t mItem;
        bool mStart, mEnd;
    } cases[] = {{0, true, false}, {1, false, false}, {2, false, true}, {3, true, false}, {5, false, true}};
    for (const auto& c : cases)
    {
        Click(*column.GetItemButtons()[c.mItem]);
        EXPECT_EQ(column.GetLastPreview().mPosition, static_cast<int32_t>(c.mItem));
        EXPECT_EQ(column.GetLastPreview().mRowStart, c.mStart) << c.mItem;
        EXPECT_EQ(column.GetLastPreview().mRowEnd, c.mEnd) << c.mItem;
        EXPECT_EQ(column.GetLastPreview().mSize, 10);
    }
    // A preview click selects nothing.
    EXPECT_TRUE(controller.GetSelectedItems().empty());
    controller.DetachAllViews();
}

TEST_F(ColumnsWithoutBrowser, StepsWithoutTheirNeighboursDoNothing)
{
    // A types column without controller: the arrows are taken and move nothing, a click keeps
    // the focus where it is, Tab past the shown types focuses nothing.
    SmartFilledTypes types("Types", Attributes(40));
    Ready(types);
    types.SetItems({"Bass", "Keys"}, false, true);
    EXPECT_TRUE(types.GetFocusResultsOnClick());
    // The result true means the key counts as handled, so JUCE does not pass it on to the parent
    // even though nothing moved.
    EXPECT_TRUE(types.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_TRUE(types.keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
    Click(*types.GetItemButtons()[0]);
    // The list is emptied before the second Tab, so there is no button left that could take the
    // focus.
    types.SetItems({}, false, true);
    EXPECT_TRUE(types.keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
    // No title: no subtype panel.
    EXPECT_EQ(types.FindViewport("Bass"), nullptr);

    // An image column without controller shows no image.
    SmartFilledWithImage images("Images", Attributes(100, 2), {});
    Ready(images);
    images.SetItems({"One"}, false, true);
    // The same kind of column gets one child per item with an image once a controller supplies a
    // path, as the picture test of the image column shows.
    EXPECT_EQ(images.GetItemButtons()[0]->GetChildCount(), 0u);

    // Indices the column does not hold are ignored.
    SmartFilledComponent column("Column", Attributes());
    Ready(column);
    column.SetItems({"A"}, false, true);
    // The three calls cover both ends of the range: 7 lies past the only item, while -1 and -3 lie
    // before the first.
    column.RefreshItem(7);
    column.SetHighlightedIndex(-1, true);
    column.ScrollToItem(-3);
    EXPECT_EQ(Texts(column), (Names{"A"}));
}

TEST_F(ColumnsWithoutBrowser, IconsComeFromExistingFilesOnly)
{
    ::Talvesk::Test::TempDir folder("kv-icons");
    const std::string icon = (folder.Path() / "wide.png").string();
    // The picture is 60 by 20. At an item height of 20 the width becomes 20 * 60 / 20 = 60, so the
    // button is expected to be three times as wide as it is high.
    juce::Image picture(juce::Image::ARGB, 60, 20, true);
    ASSERT_TRUE(::Talvesk::Test::WritePng(picture, icon));
    SmartFilledIcon column("Icons", Attributes(20));
    Ready(column);
    // In an icon column the item names are themselves file paths. The path without a file still
    // gets its button, only without an image.
    column.SetItems({icon, (folder.Path() / "missing.png").string()}, false, true);
    const EditableButton& shown = *column.GetItemButtons()[0];
    const EditableButton& missing = *column.GetItemButtons()[1];
    EXPECT_TRUE(shown.HasImage("bg-image"));
    // Height 20 kept, width from the 3:1 picture.
    EXPECT_EQ(shown.getHeight(), 20);
    EXPECT_EQ(shown.getWidth(), 60);
    EXPECT_FALSE(missing.HasImage("bg-image"));
}

TEST_F(ColumnsWithoutBrowser, EditableColumnFactoryAttributes)
{
    // The first row gives the defaults, a width of 100 and opaque white. The last shows that a
    // width that is not a number falls back to 100 instead of becoming 0 or failing the creation.
    const struct
    {
        std::string mElement;
        int32_t mWidth;
        juce::uint32 mColour;
    } cases[] = {
        {"<c item-h='20'/>", 100, 0xFFFFFFFFu},
        {"<c item-h='20' edit-width='140' edit-text-color='#FF112233'/>", 140, 0xFF112233u},
        {"<c item-h='20' edit-width='wide'/>", 100, 0xFFFFFFFFu},
    };
    for (const auto& c : cases)
    {
        ::Talvesk::Test::XmlSnippet node(c.mElement);
        auto column = EditableSmartFilledComponent::CreateFromNode(*node.Root(), "Edit", mShared);
        EXPECT_EQ(column->GetEditWidth(), c.mWidth) << c.mElement;
        EXPECT_EQ(column->GetEditTextColour().getARGB(), c.mColour) << c.mElement;
        // Creation from XML reads attributes only. The controller is attached later, by
        // SetFilterController or by the browser controller.
        EXPECT_EQ(column->GetController(), nullptr);
    }
}

// ---- on the browser controller over a real database -------------------------------------------

class BoundColumnsTest : public BrowserTest::BrowserFixture
{
protected:
    // Builds a column, places it in the browser and initialises it. The first argument is the
    // column's name, by which the browser controller finds it, so it has to be spelled exactly.
    // Tests must not delete the column, and the reference is good only while mBrowser lives. The
    // opaque white text gives the later alpha checks a known start: 255 for a matching item, 102
    // for an obscured one.
    template <typename T, typename... Args> T& AddColumn(Args&&... inArgs)
    {
        auto* column = new T(std::forward<Args>(inArgs)...);
        column->setBounds(0, 0, 900, 400);
        column->GetTextDrawable().SetTextColour(juce::Colours::white);
        mBrowser->addAndMakeVisible(column);
        mBrowser->AddChild(column);
        column->InitAfterAllGUILoaded(mShared);
        return *column;
    }
    // The title drawn outside the element matters here, since a types column without one gets no
    // subtype panels. The item height of 200 is what leads to panels 140 high in the layout
    // checks.
    SmartFilledTypes& AddTypes()
    {
        SimpleFilledComponentAttributes attributes = Attributes(200, 2);
        attributes.mDisplayTitleOutOfElement = true;
        attributes.mTitleBounds = "10,5,200,30";
        attributes.mTextActiveColour = juce::Colour(0xFFFFC000u);
        return AddColumn<SmartFilledTypes>("List Types Filter", attributes);
    }
    // Call this after Open() and after adding the test's own columns. A bank or types column is
    // created only if none with that name exists, so a test that needs special attributes adds its
    // own first and Bind leaves it alone.
    void Bind()
    {
        // The browser needs a bank column.
        if (mBrowser->GetChild("List Packs Filter", false) == nullptr)
            AddColumn<Widgets::SmartFilledBankList>("List Packs Filter", Attributes());
        if (mBrowser->GetChild("List Types Filter", false) == nullptr)
            AddTypes();
        // The columns must already be in the browser at this point, because the controller looks
        // them up in it and binds them by name. Showing comes last, when the browser and the
        // toolbar are both set.
        mController->setBrowserComponent(mBrowser.get());
        mController->SetToolbar(&mToolbar);
        mController->SetBrowserShown(true);
    }
    // The expectation is taken from the generated records and not from the controller, so the two
    // can be checked against each other. The set drops duplicates, as many presets share a
    // subtype, and hidden records and those of other instruments are left out. An empty subtype
    // stays in as an empty name.
    std::set<std::string> SubtypesOf(const std::string& inType) const
    {
        std::set<std::string> names;
        for (const BrowserTest::Record& record : mRecords)
            if (!record.mHidden && record.mId.mInstrumentId == 68 && record.mId.mType == inType &&
                true)
                names.insert(record.mId.mSubtype);
        return names;
    }
    ~BoundColumnsTest() override
    {
        // The columns go before the controller that they were bound to.
        if (mController != nullptr)
            mController->ClearBrowserComponent();
        // This has to follow ClearBrowserComponent(), which makes the controller let go of the
        // columns while they still exist. The null check above covers a test that ended before a
        // controller was there.
        mBrowser.reset();
    }

    // Declared before mBrowser and therefore destroyed after it, so the columns in the browser
    // never outlive the shared state they were initialised with.
    DeclarativeUI::SShared mShared;
    std::unique_ptr<::Talvesk::Test::FakeBrowserView> mBrowser =
        std::make_unique<::Talvesk::Test::FakeBrowserView>();
};

TEST_F(BoundColumnsTest, SelectionAndMatchingFollowTheRealController)
{
    Generate(300);
    Open();
    auto& banks = AddColumn<Widgets::SmartFilledBankList>("List Packs Filter", Attributes());
    SmartFilledTypes& types = AddTypes();
    auto& designers = AddColumn<SmartFilledComponent>("List Designers Filter", Attributes());
    Bind();
    // Being bound to exactly this sub-controller shows that the column's name led to the right
    // one. The checks are asserts because the rest of the test would mean nothing on a wrong
    // binding.
    ASSERT_EQ(designers.GetController(), &mController->GetDesignersColumn());
    ASSERT_EQ(banks.GetController(), &mController->GetBanksColumn());
    EXPECT_EQ(Texts(designers), mController->GetDesignersColumn().GetItems());
    EXPECT_EQ(Texts(banks), mController->GetBanksColumn().GetItems());
    // The bank menu's side is the controller that owns the bank column: a user bank gets the
    // whole menu, a factory bank none.
    ASSERT_EQ(banks.GetBankBrowser(), static_cast<Widgets::IBankBrowser*>(mController.get()));
    const Names users = mController->GetUserBankNames();
    ASSERT_FALSE(users.empty());
    EXPECT_EQ(Widgets::BankMenu::BuildMenu(users.front(), banks.GetBankBrowser(), false).mItems.size(), 4u);
    EXPECT_TRUE(Widgets::BankMenu::BuildMenu("Factory", banks.GetBankBrowser(), false).mItems.empty());

    // A type clicked: the results and every other column follow.
    const std::string type = Texts(types).at(0);
    Click(*types.GetItemButtons()[0]);
    EXPECT_EQ(mController->GetTypesColumn().GetSelectedItems(), (Names{type}));
    // Both sides come from different sources: the paths the controller lists, and the paths of the
    // generated records that pass the condition.
    EXPECT_EQ(ResultPaths(),
              Expected([&](const BrowserTest::Record& inR) { return inR.mId.mType == type; }));
    std::set<std::string> designersOfType;
    for (const BrowserTest::Record& record : mRecords)
        if (!record.mHidden && record.mId.mInstrumentId == 68 && record.mId.mType == type)
            designersOfType.insert(record.mId.mSoundDesigner);
    // Counts the unavailable designers. If each designer had a preset of this type, the loop would
    // never meet a disabled item, so the count must end above zero.
    size_t obscured = 0;
    for (size_t i = 0; i < designers.GetShownCount(); ++i)
    {
        const EditableButton& item = *designers.GetItemButtons()[i];
        const bool matching = designersOfType.count(item.GetText()) != 0;
        EXPECT_EQ(designers.IsItemMatching(item.GetText()), matching) << item.GetText();
        // Unavailable designers stay listed, disabled, their text at alpha 102.
        EXPECT_EQ(item.isEnabled(), matching) << item.GetText();
        EXPECT_EQ(item.GetInactiveTextColour().getAlpha(), matching ? 255 : 102) << item.GetText();
        obscured += matching ? 0 : 1;
    }
    EXPECT_GT(obscured, 0u) << "some designers made no preset of " << type;

    // A designer chosen besides narrows the results to both.
    size_t pick = 0;
    while (!designers.IsItemMatching(designers.GetItemButtons()[pick]->GetText()))
        ++pick;
    const std::string designer = designers.GetItemButtons()[pick]->GetText();
    Click(*designers.GetItemButtons()[pick]);
    // Choices in different columns are combined with "and": a result needs the type and the
    // designer.
    EXPECT_EQ(ResultPaths(), Expected([&](const BrowserTest::Record& inR)
                                      { return inR.mId.mType == type && inR.mId.mSoundDesigner == designer; }));
    EXPECT_TRUE(designers.GetItemButtons()[pick]->GetToggleState());
    // Clearing through the column reaches the controller, but only for the designers. The type
    // stays chosen, so the results widen to that type again and not to the whole database.
    designers.ClearSelection(true);
    EXPECT_TRUE(mController->GetDesignersColumn().GetSelectedItems().empty());
    EXPECT_EQ(ResultPaths(),
              Expected([&](const BrowserTest::Record& inR) { return inR.mId.mType == type; }));
}

TEST_F(BoundColumnsTest, EveryTypeCarriesItsSubtypeColumn)
{
    Generate(300);
    Open();
    SmartFilledTypes& types = AddTypes();
    Bind();
    ASSERT_GE(types.GetShownCount(), 2u);
    // One subtypes controller serves the panels of all types. A panel has no selection of its own,
    // so a change made through one of them is a change for all.
    FilterSubtypesController& subtypes = mController->GetSubtypesColumn();
    for (const std::string& type : Texts(types))
    {
        SCOPED_TRACE(type);
        ASSERT_NE(types.FindTitle(type), nullptr);
        EXPECT_EQ(types.FindTitle(type)->GetText(), type);
        SmartFilledComponent* column = types.FindSubtypeColumn(type);
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->getName().toStdString(), "List Types Filter subtypes filter " + type);
        EXPECT_EQ(column->GetController(), &subtypes);
        EXPECT_TRUE(column->GetFocusResultsOnClick());
        EXPECT_EQ(column->GetNavigationHint(), SmartFilledTypes::kSubtypeHint);
        // The subtypes controller's list of the type; every subtype a preset of it has is there.
        const Names shown = Texts(*column);
        EXPECT_EQ(shown, subtypes.SubtypesOfType(type));
        for (const std::string& name : SubtypesOf(type))
            EXPECT_NE(std::find(shown.begin(), shown.end(), name), shown.end()) << name;
        // Laid out: below the title's middle, 750 wide at zoom 1, 200 - 2 x 30 high.
        Widgets::ZoomableComponent* viewport = types.FindViewport(type);
        ASSERT_NE(viewport, nullptr);
        EXPECT_EQ(viewport->getWidth(), 750);
        EXPECT_EQ(viewport->getHeight(), 140);
        EXPECT_EQ(column->getWidth(), 735);
    }
    // A subtype clicked selects it in the subtypes controller and narrows the results.
    const std::string type = Texts(types).at(0);
    SmartFilledComponent& column = *types.FindSubtypeColumn(type);
    size_t pick = 0;
    // Passes over subtypes with an empty name, which are not shown, and those that do not match.
    // The bound in the condition ends the search when nothing fits, and the assert after it turns
    // that into a failure.
    while (pick < column.GetShownCount() && (column.GetItemButtons()[pick]->GetText().empty() ||
                                            !column.IsItemMatching(column.GetItemButtons()[pick]->GetText())))
        ++pick;
    ASSERT_LT(pick, column.GetShownCount());
    const std::string subtype = column.GetItemButtons()[pick]->GetText();
    Click(*column.GetItemButtons()[pick]);
    EXPECT_EQ(subtypes.GetSelectedItems(), (Names{subtype}));
    EXPECT_EQ(ResultPaths(), Expected([&](const BrowserTest::Record& inR)
                                      { return inR.mId.mType == type && inR.mId.mSubtype == subtype; }));

    // A bank choice that leaves a type without presets hides that type's panel.
    mController->GetSubtypesColumn().ClearSelection(true);
    // Takes the first visible record of the instrument and makes its bank the only chosen one.
    // Types with no preset in that bank then stop matching. The subtype chosen earlier was cleared
    // first, because it would have narrowed the matching types as well.
    const auto lonely = std::find_if(mRecords.begin(), mRecords.end(),
                                     [](const BrowserTest::Record& inR)
                                     { return !inR.mHidden && inR.mId.mInstrumentId == 68; });
    ASSERT_NE(lonely, mRecords.end());
    mController->GetBanksColumn().SetSelectedItems({lonely->mId.mPack}, true);
    size_t hidden = 0;
    for (const std::string& name : Texts(types))
    {
        const bool matching = types.IsItemMatching(name);
        // The panel of a type without presets is still found but not visible. It is hidden and not
        // removed, so it can come back when the bank choice changes.
        EXPECT_EQ(types.FindViewport(name)->isVisible(), matching) << name;
        EXPECT_EQ(types.FindSubtypeColumn(name)->isVisible(), matching) << name;
        hidden += matching ? 0 : 1;
    }
    EXPECT_GT(hidden, 0u) << "one bank holds every type";
}

TEST_F(BoundColumnsTest, KeysMoveThroughTypesAndSubtypesAndTheCursorHighlights)
{
    Generate(300);
    Open();
    SmartFilledTypes& types = AddTypes();
    auto& designers = AddColumn<SmartFilledComponent>("List Designers Filter", Attributes());
    Bind();
    // The controller's cursor: the highlighted designer, its background white at alpha 102.
    mController->GetDesignersColumn().SetCurrentIndex(1, true);
    EXPECT_EQ(designers.GetItemBackgroundColour(1, false).getARGB(), 0x66FFFFFFu);
    // The line above asks the column for the colour; this one reads what the button really holds,
    // so it also shows that moving the cursor updated the button.
    EXPECT_EQ(designers.GetItemButtons()[1]->GetInactiveColour().getARGB(), 0x66FFFFFFu);
    mController->GetDesignersColumn().SetCurrentIndex(2, true);
    // Moving the cursor must also take the highlight off the item it left, or two designers would
    // look current.
    EXPECT_NE(designers.GetItemButtons()[1]->GetInactiveColour().getARGB(), 0x66FFFFFFu);
    EXPECT_EQ(designers.GetItemButtons()[2]->GetInactiveColour().getARGB(), 0x66FFFFFFu);

    // The arrows move through the subtypes of the type that had the focus last.
    types.OnFocusGained(*types.GetItemButtons()[1]);
    EXPECT_EQ(types.GetKeyboardTypeIndex(), 1);
    SmartFilledComponent& second = *types.FindSubtypeColumn(Texts(types)[1]);
    // With a single subtype the first and the last would be the same item, and the wrapping below
    // could not be told from standing still.
    ASSERT_GT(second.GetShownCount(), 1u);
    EXPECT_TRUE(types.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    // With nothing focused yet, the left arrow goes to the last subtype, and the right arrow then
    // wraps round to the first visible one. With five subtypes that is index 4 and then 0, or 1 if
    // the name at 0 is empty.
    EXPECT_EQ(second.GetFocusedIndex(), second.GetShownCount() - 1);
    EXPECT_TRUE(types.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    // The first shown subtype (an empty name is not shown).
    size_t first = 0;
    while (!second.GetItemButtons()[first]->isVisible())
        ++first;
    EXPECT_EQ(second.GetFocusedIndex(), first);
    // With a modifier the arrows are not the column's.
    EXPECT_EQ(types.keyPressed(juce::KeyPress(juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0)),
              false);
}

TEST_F(BoundColumnsTest, ThePlusItemAddsATypedName)
{
    Generate(60);
    Open();
    SimpleFilledComponentAttributes attributes = Attributes();
    attributes.mLastElement = true;
    attributes.mLastElementName = " + ";
    auto& artists = AddColumn<EditableSmartFilledComponent>("List Artists Filter", attributes);
    Bind();
    SmartFilledController& controller = mController->GetArtistsColumn();
    const Names before = controller.GetItems();
    ASSERT_EQ(Texts(artists).back(), " + ");
    // Looks the button up anew on each call, because the " + " item moves: with 5 names it sits at
    // index 5, and after one is added at index 6. A reference kept from before would then point at
    // another item.
    const auto plus = [&]() -> EditableButton& { return *artists.GetItemButtons()[artists.GetShownCount() - 1]; };
    const struct
    {
        std::string mTyped;
        bool mAdded;
    } cases[] = {{"", false}, {" + ", false}, {"New Artist", true}};
    // Refused input still ends the editing. The expected list starts from the original names in
    // each round, which works because only the last case adds one; a second added name would have
    // to be carried along.
    for (const auto& c : cases)
    {
        SCOPED_TRACE("typed \"" + c.mTyped + "\"");
        EditableButton& item = plus();
        Click(item);
        ASSERT_TRUE(item.IsEditing());
        // The item widens to the edit width while it is being typed in. The attributes set none,
        // so it is the default of 100.
        EXPECT_EQ(item.getWidth(), 100) << "the edit width";
        item.GetTextEditor()->GetEditor().setText(c.mTyped);
        item.textEditorReturnKeyPressed(item.GetTextEditor()->GetEditor());
        EXPECT_FALSE(item.IsEditing());
        Names expected = before;
        if (c.mAdded)
            expected.push_back(c.mTyped);
        EXPECT_EQ(controller.GetItems(), expected);
        EXPECT_EQ(Texts(artists).back(), " + ");
        EXPECT_EQ(plus().getWidth() >= plus().getHeight(), true);
    }
    // A typed name is selected and matching at once, although no preset carries it yet.
    EXPECT_TRUE(controller.IsSelected("New Artist"));
    EXPECT_TRUE(controller.IsMatching("New Artist"));
    const Names shown = Texts(artists);
    // The new name stands directly before " + ". With 5 artists at the start, 7 entries are shown
    // now and the new one is at index 5.
    EXPECT_EQ(shown[shown.size() - 2], "New Artist");
}

// ---- pictures ---------------------------------------------------------------------------------

TEST_F(BoundColumnsTest, PictureOfATypesColumnWithItsSubtypePanelOpen)
{
    Generate(300);
    Open();
    SimpleFilledComponentAttributes attributes = Attributes(200, 1);
    attributes.mDisplayTitleOutOfElement = true;
    attributes.mTitleBounds = "10,5,300,30";
    attributes.mItemBackgroundColour = juce::Colour(0xFF202838u);
    attributes.mItemActiveColour = juce::Colour(0xFF3050A0u);
    attributes.mTextActiveColour = juce::Colour(0xFFFFC000u);
    auto& types = AddColumn<SmartFilledTypes>("List Types Filter", attributes);
    types.GetTextDrawable().SetTextColour(juce::Colours::white);
    Bind();
    const std::string type = Texts(types).at(0);
    SmartFilledComponent& panel = *types.FindSubtypeColumn(type);
    // An opaque colour used nowhere else in the picture, so a pixel of this value can only come
    // from the panel's background.
    panel.GetBackground().SetColour(juce::Colour(0xFF0A6040u));
    ASSERT_GT(panel.GetShownCount(), 0u);
    Click(*panel.GetItemButtons()[0]);
    // The layout is run once more after the click, so the picture and the bounds read below agree.
    types.LayoutChildren();
    const juce::Image image = Paint(types);
    ASSERT_TRUE(::Talvesk::Test::WritePicture(image, "smartfilled-types.png"));
    // The panel's background lies below the title, inside the first type item, right of the
    // subtypes.
    Widgets::ZoomableComponent& viewport = *types.FindViewport(type);
    const juce::Rectangle<int> area = viewport.getBounds();
    ASSERT_TRUE(viewport.isVisible());
    EXPECT_EQ(area, juce::Rectangle<int>(10, 100, 750, 140));
    // The point is 40 pixels left of the panel's right edge, at half its height, where no subtype
    // button covers the background. For a panel 735 wide, x is 10 + 735 - 40 = 705.
    const juce::Point<int> probe(area.getX() + panel.getWidth() - 40, area.getY() + panel.getHeight() / 2);
    const juce::Colour inside = image.getPixelAt(probe.x, probe.y);
    EXPECT_EQ(inside.getARGB(), 0xFF0A6040u) << inside.toDisplayString(true);
    // The item's own background above the panel.
    const juce::Colour item = image.getPixelAt(probe.x, area.getY() - 10);
    EXPECT_NE(item.getARGB(), 0xFF0A6040u);
    // Black is what Paint fills in beforehand, so this shows that the item painted something here
    // at all.
    EXPECT_NE(item.getARGB(), 0xFF000000u);
}

TEST_F(ColumnsWithoutBrowser, PictureOfAnImageColumn)
{
    ::Talvesk::Test::TempDir folder("kv-bank-images");
    const juce::Colour colours[] = {juce::Colour(0xFFE02020u), juce::Colour(0xFF20C040u)};
    const Names names = {"Red Bank", "Green Bank", "Plain"};
    // Only the first two names get a picture. "Plain" is left without a file, though the
    // controller still gives a path for it.
    for (size_t i = 0; i < 2; ++i)
    {
        juce::Image picture(juce::Image::ARGB, 64, 64, true);
        picture.clear(picture.getBounds(), colours[i]);
        ASSERT_TRUE(::Talvesk::Test::WritePng(picture, folder.Path() / (names[i] + ".png")));
    }
    ListController controller;
    controller.mImageFolder = folder.Path().string();
    // "Green Bank" has a picture on disk but does not match, so a hidden image there is due to the
    // matching and not to a missing file.
    controller.Fill(names, {"Red Bank", "Plain"});
    SimpleFilledComponentAttributes attributes = Attributes(240, 3);
    attributes.mItemBackgroundColour = juce::Colour(0xFF303030u);
    attributes.mNotMatching = SimpleFilledComponent::kShow;
    SmartFilledWithImage column("Bank Images", attributes, {10, 12, 8});
    Ready(column, 480);
    column.GetTextDrawable().SetTextColour(juce::Colours::white);
    column.SetFilterController(&controller);
    controller.AddView(&column);
    const EditableButton& red = *column.GetItemButtons()[0];
    // An assert, since the next line dereferences the child.
    ASSERT_EQ(red.GetChildCount(), 1u);
    DeclarativeUI::SmartComponent& redImage = *red.GetChildAt(0);
    EXPECT_EQ(redImage.getName().toStdString(), "Bank Images image Red Bank");
    // Padding 10 each side, 12 from the top, a square.
    EXPECT_EQ(redImage.getBounds(), juce::Rectangle<int>(10, 12, red.getWidth() - 20, red.getWidth() - 20));
    // Not matching: the image is hidden.
    const EditableButton& green = *column.GetItemButtons()[1];
    ASSERT_EQ(green.GetChildCount(), 1u);
    EXPECT_FALSE(green.GetChildAt(0)->isVisible());

    // Ready made the column only 100 high, less than one item of 240. At 250 the whole first row
    // fits into the picture, and the centres read below lie inside it.
    column.setSize(480, 250);
    const juce::Image image = Paint(column);
    ASSERT_TRUE(::Talvesk::Test::WritePicture(image, "smartfilled-images.png"));
    // The image's bounds are relative to its button and the button's to the column, so the two are
    // added to get a point in the painted picture. The source is one flat colour, so scaling
    // leaves its centre unchanged.
    const juce::Point<int> centre = red.getBounds().getTopLeft() + redImage.getBounds().getCentre();
    EXPECT_EQ(image.getPixelAt(centre.x, centre.y).getARGB(), 0xFFE02020u);
    const juce::Point<int> greenCentre =
        green.getBounds().getTopLeft() + green.GetChildAt(0)->getBounds().getCentre();
    // The hidden image must not be painted either; its place shows something other than the
    // picture's green.
    EXPECT_NE(image.getPixelAt(greenCentre.x, greenCentre.y).getARGB(), 0xFF20C040u);
    controller.DetachAllViews();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SmartFilledCases

namespace Talvesk::JuceTalveskLib::SmartFilledCases
{
namespace
{
// The registrations are called first, because the lookups below find an element only once it is
// registered. Each lookup has two steps, from the element name to its rule and from the rule to
// its creator.
TEST(SmartFilledRegistration, EveryColumnElementHasItsCreator)
{
    EXPECT_TRUE(RegisterSimpleFilledWidget());
    EXPECT_TRUE(RegisterSmartFilledWidgets());
    EXPECT_TRUE(RegisterSmartFilledTypesWidget());
    EXPECT_TRUE(Widgets::RegisterSmartFilledBankWidgets());
    const struct
    {
        const char* mElement;
        DeclarativeUI::WidgetCreator mCreator;
    } cases[] = {
        {"simplefilledcomponent", &SimpleFilledComponent::Create},
        {"smartfilledcomponent", &SmartFilledComponent::Create},
        {"smartfilledicon", &SmartFilledIcon::Create},
        {"smartfilledtypes", &SmartFilledTypes::Create},
        {"smartfilledwithimage", &SmartFilledWithImage::Create},
        {"editablesmartfilledcomponent", &EditableSmartFilledComponent::Create},
        {"smartfilledbanklist", &Widgets::SmartFilledBankList::Create},
        {"smartfilledbankimage", &Widgets::SmartFilledBankImage::Create},
    };
    for (const auto& c : cases)
    {
        const DeclarativeUI::ElementRule* rule = DeclarativeUI::FindWidgetRule(c.mElement);
        ASSERT_NE(rule, nullptr) << c.mElement;
        // Comparing the function itself catches an element wired to a related class, such as the
        // icon column to the plain smart column, which a mere check for some creator would let
        // pass.
        EXPECT_EQ(DeclarativeUI::FindWidgetCreator(*rule), c.mCreator) << c.mElement;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SmartFilledCases
