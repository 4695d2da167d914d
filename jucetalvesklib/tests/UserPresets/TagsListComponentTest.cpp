// The tags list over the real tags model, browser controller and database: its rows, a click on
// a tag and on the favourites entry with the signals after the posted refresh, the edit-mode
// switch in file and database, presets dropped on a row, a refused rename, the focus cycle through
// the favourites entry and the rows by the keys, and a tag colour that does not parse drawn
// without its circle.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "jucetalvesklib/src/Json/TagFile.h"
#include "jucetalvesklib/src/UserPresets/TagsListComponent.h"
#include "jucetalvesklib/tests/UserPresets/PlaylistFixture.h"
#include "jucetalvesklib/tests/UserPresets/UserPresetsRecorders.h"
#include "testsupport/MessagePump.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::UserPresets::Test
{
namespace
{
struct TagDraggedList : juce::Component, FileDragSource
{
};

class TagsListComponentTest : public PlaylistFixture
{
protected:
    void SetUp() override
    {
        PlaylistFixture::SetUp();
        mPad = WritePreset("Pad");
        Populate();
        mList = std::make_unique<TagsListComponent>("Tags", mTags, mBrowser.get());
        mList->setBounds(0, 0, 200, 10);
        mList->SetPopups(&mPopups);
        for (const char* name : {"OpenTagsView", "OpenAllSoundsView", "OpenFavoritesView", "HideEditButton"})
            mProbe.Watch<void()>(*mList, name);
        mProbe.Watch<void(const std::string&)>(*mList, "SelectTag");
        mProbe.Watch<void(const std::string&)>(*mList, "SetEditButtonText");
        mList->Rebuild(true);
    }
    void TearDown() override
    {
        mList.reset();
        PlaylistFixture::TearDown();
    }
    std::vector<std::string> RowNames() const
    {
        std::vector<std::string> names;
        for (const auto& row : mList->GetItems())
            names.push_back(dynamic_cast<const TagDetailComponent&>(*row).GetTag().displayName);
        return names;
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    std::string mPad;
    RecordingPopups mPopups;
    ::Talvesk::Test::SignalProbe mProbe;
    std::unique_ptr<TagsListComponent> mList;
};

TEST_F(TagsListComponentTest, RowsAreTheMenuTagsNamedAndStacked)
{
    ASSERT_EQ(RowNames(), (std::vector<std::string>{"Red", "Orange", "Yellow"}));
    for (size_t i = 0; i < mList->GetItems().size(); ++i)
    {
        EXPECT_EQ(mList->GetItems()[i]->getName().toStdString(), "Tags_Item_" + std::to_string(i));
        EXPECT_EQ(mList->GetItems()[i]->getY(), static_cast<int>(i) * 85);
    }
    EXPECT_EQ(mList->getHeight(), 3 * 85);
    EXPECT_FALSE(mList->GetDrawSeparators());
    EXPECT_EQ(mTags->GetView(), mList.get());
}

TEST_F(TagsListComponentTest, ChoosingATagOrTheFavouritesFiltersAndTellsTheViews)
{
    mProbe.Clear();
    mList->SelectItem(1);
    EXPECT_EQ(mTags->GetCurrentTagName(), "Orange");
    EXPECT_EQ(mBrowser->GetBrowseMode(), 2) << "the tags mode";
    ::Talvesk::Test::PumpMessages(30);
    EXPECT_EQ(mProbe.Events(), (std::vector<std::string>{"OpenTagsView", "SelectTag(Orange)"}));
    EXPECT_TRUE(mList->IsItemSelected(1));
    EXPECT_TRUE(mList->GetItems()[1]->GetToggleState());

    mProbe.Clear();
    mList->SelectItem(-1);
    EXPECT_EQ(mTags->GetCurrentTagName(), "Liked");
    ::Talvesk::Test::PumpMessages(30);
    EXPECT_EQ(mProbe.Events(), (std::vector<std::string>{"OpenFavoritesView", "SelectTag(Liked)"}));

    // Out of range: nothing.
    mList->SelectItem(3);
    mList->SelectItem(-2);
    EXPECT_EQ(mTags->GetCurrentTagName(), "Liked");

    // A current tag that is gone: all sounds.
    mTags->SetCurrentTagName("Nope");
    mProbe.Clear();
    mList->Rebuild(false);
    EXPECT_EQ(mTags->GetCurrentTagName(), "");
    EXPECT_EQ(mProbe.Events(), std::vector<std::string>{"OpenAllSoundsView"});
}

// The browser lists the chosen tag's presets, also when one tag follows another in the tags mode.
TEST_F(TagsListComponentTest, ChoosingATagListsItsPresetsInTheBrowser)
{
    const TagEntry orange = mTags->GetEntries()[1];
    ASSERT_EQ(orange.name, "Orange");
    ASSERT_TRUE(mTags->AddPresetsToTag({mPad}, orange));
    const auto listed = [&] { return mBrowser->GetModel().GetResults().size(); };
    // A click on the row, as the mouse gives it: the row takes it though it has no fill.
    EXPECT_TRUE(mList->GetItems()[1]->hitTest(20, 10));
    mList->setVisible(true);
    EXPECT_EQ(mList->getComponentAt(20, 85 + 10), mList->GetItems()[1].get());
    ::Talvesk::Test::MouseSynth mouse(*mList->GetItems()[1]);
    mouse.Click({20.0f, 10.0f});
    EXPECT_EQ(mTags->GetCurrentTagName(), "Orange");
    EXPECT_EQ(listed(), 1u) << "Orange holds the pad";
    mList->SelectItem(0);
    EXPECT_EQ(listed(), 0u) << "Red holds nothing";
    mList->SelectItem(1);
    EXPECT_EQ(listed(), 1u) << "back to Orange";
    ::Talvesk::Test::PumpMessages(30);
}

TEST_F(TagsListComponentTest, InEditModeAClickSwitchesTheTagInFileAndDatabase)
{
    mList->ToggleEditMode();
    EXPECT_EQ(mProbe.Events(), std::vector<std::string>{"SetEditButtonText(Done)"});
    ::Talvesk::Test::PumpMessages(30);
    ASSERT_EQ(RowNames().size(), 7u) << "every tag in edit mode";
    const std::string before = mTags->GetCurrentTagName();
    ASSERT_EQ(RowNames()[3], "Green");
    mList->SelectItem(3);
    EXPECT_EQ(mTags->GetCurrentTagName(), before) << "the current tag stays";
    TagFile green("Green", *mBrowser);
    EXPECT_TRUE(green.GetRecord().show_in_menu) << "the file";
    EXPECT_EQ(Count("SELECT show_in_menu FROM Tags_V2 WHERE name = 'Green'"), 1) << "the database";
    EXPECT_TRUE(dynamic_cast<const TagDetailComponent&>(*mList->GetItems()[3]).GetTag().showInMenu);
    const juce::Image picture = mList->createComponentSnapshot(mList->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(::Talvesk::Test::WritePicture(picture, "TagsListEditMode.png"));

    // No row menu in edit mode.
    mList->ShowItemMenu(*mList->GetItems()[0]);
    mList->ToggleEditMode();
    EXPECT_EQ(mProbe.Events().back(), "SetEditButtonText(Edit)");
}

TEST_F(TagsListComponentTest, PresetsDroppedOnARowGetItsTag)
{
    TagDraggedList list;
    PresetData preset;
    ASSERT_TRUE(PresetData::ReadPresetFile(mPad, preset, 0));
    list.mPresets.emplace_back(preset, mPad);
    const auto details = [&](juce::Point<int> inAt) {
        return juce::DragAndDropTarget::SourceDetails{juce::var("DRAG"), &list, inAt};
    };
    juce::Component stranger;
    EXPECT_FALSE(mList->isInterestedInDragSource({juce::var(), &stranger, {}}));
    ASSERT_TRUE(mList->isInterestedInDragSource(details({5, 5})));
    mList->itemDragEnter(details({5, 100}));
    mList->itemDragMove(details({5, 100}));
    ASSERT_EQ(mList->GetDragHoverIndex(), std::optional<int32_t>(1));
    EXPECT_TRUE(mList->GetItems()[1]->GetToggleState()) << "the hovered row lights";
    mList->itemDropped(details({5, 100}));
    EXPECT_FALSE(mList->GetDragHoverIndex());
    EXPECT_FALSE(mList->GetItems()[1]->GetToggleState());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Preset_Tags_V2"), 1);
    TagFile orange("Orange", *mBrowser);
    EXPECT_EQ(orange.GetRecord().presets.size(), 1u);
}

TEST_F(TagsListComponentTest, ARefusedRenameShowsTheError)
{
    const auto& row = dynamic_cast<const TagDetailComponent&>(*mList->GetItems()[0]);
    mList->ShowRenamePopup(row);
    ASSERT_EQ(mPopups.mPrompts.size(), 1u);
    EXPECT_EQ(mPopups.mPrompts[0].mTitle, "Rename Tag");
    EXPECT_EQ(mPopups.mPrompts[0].mText, "Red");
    EXPECT_EQ(mPopups.mPrompts[0].mIconText, "\xEE\xA7\xBE");
    mProbe.Clear();
    EXPECT_TRUE(mPopups.mPrompts[0].mConfirm("Orange")) << "the popup closes";
    ASSERT_EQ(mPopups.mInfos.size(), 1u);
    EXPECT_EQ(mPopups.mInfos[0].rfind("Error: ", 0), 0u) << mPopups.mInfos[0];
    EXPECT_TRUE(mProbe.Events().empty());
    mList->ShowRenamePopup(row);
    EXPECT_TRUE(mPopups.mPrompts[1].mConfirm("Warm"));
    EXPECT_EQ(mProbe.Events(), std::vector<std::string>{"SelectTag(Warm)"});
}

// Up and down step through the favourites entry (-1) and the rows and wrap at both ends; the
// keys reach the list from the focused row, which does not handle them itself.
TEST_F(TagsListComponentTest, TheKeysCycleTheFocusThroughTheFavouritesAndTheRows)
{
    juce::Component window;
    DeclarativeUI::SmartComponent favorites("Liked Sounds Button");
    window.setBounds(0, 0, 200, 400);
    favorites.setBounds(0, 300, 200, 30);
    window.addAndMakeVisible(favorites);
    window.addAndMakeVisible(*mList);
    mList->SetFavoritesComponent(&favorites);
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);
    window.toFront(true);
    for (int i = 0; i < 50 && !window.getPeer()->isFocused(); ++i)
        ::Talvesk::Test::PumpMessages(20);
    ASSERT_EQ(mList->GetItems().size(), 3u);
    const auto focused = [&]() -> std::string
    {
        const auto* at = juce::Component::getCurrentlyFocusedComponent();
        return at != nullptr ? at->getName().toStdString() : "";
    };
    const auto press = [&](int inCode)
    {
        auto* at = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_NE(at, nullptr);
        const juce::KeyPress key(inCode);
        // As the toolkit does: the focused component, then its parents.
        for (; at != nullptr; at = at->getParentComponent())
            if (at->keyPressed(key))
                return;
    };
    const int down = juce::KeyPress::downKey;
    const int up = juce::KeyPress::upKey;

    // Tab enters the list; from the list itself either key goes to the favourites.
    mList->setWantsKeyboardFocus(true);
    favorites.grabKeyboardFocus();
    EXPECT_TRUE(mList->keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
    ASSERT_TRUE(mList->hasKeyboardFocus(false));
    EXPECT_FALSE(mList->keyPressed(juce::KeyPress(juce::KeyPress::tabKey))) << "Tab on the list goes on";
    press(up);
    EXPECT_EQ(focused(), "Liked Sounds Button");
    EXPECT_EQ(mList->GetFocusedIndex(), -1);

    // Down from the favourites (its own listener): the first row, then on and back round.
    const std::vector<std::pair<int, std::string>> steps = {
        {down, "Tags_Item_0"}, {down, "Tags_Item_1"}, {down, "Tags_Item_2"}, {down, "Liked Sounds Button"},
        {up, "Tags_Item_2"}, {up, "Tags_Item_1"}, {up, "Tags_Item_0"}, {up, "Liked Sounds Button"},
        {up, "Tags_Item_2"}};
    const std::vector<int32_t> indices = {0, 1, 2, -1, 2, 1, 0, -1, 2};
    for (size_t i = 0; i < steps.size(); ++i)
    {
        press(steps[i].first);
        EXPECT_EQ(focused(), steps[i].second) << "step " << i;
        EXPECT_EQ(mList->GetFocusedIndex(), indices[i]) << "step " << i;
        EXPECT_EQ(mList->GetSelection(), std::set<int32_t>{indices[i]}) << "step " << i;
    }
    // The favourites taking the focus by other means is index -1 too.
    favorites.grabKeyboardFocus();
    EXPECT_EQ(mList->GetFocusedIndex(), -1);
    // Outside -1 .. rows - 1 nothing moves.
    EXPECT_FALSE(mList->MoveFocusTo(3));
    EXPECT_FALSE(mList->MoveFocusTo(-2));
    EXPECT_EQ(focused(), "Liked Sounds Button");

    // Without rows the favourites keep the keys to themselves: the list does not take them.
    EXPECT_FALSE(mList->OnUpDownKeyPressed(*mList, true)) << "only the favourites entry";
    mList->ClearItems();
    EXPECT_FALSE(mList->OnUpDownKeyPressed(favorites, false));
    ASSERT_NE(mList->getAccessibilityHandler(), nullptr);
    EXPECT_EQ(mList->getAccessibilityHandler()->getRole(), juce::AccessibilityRole::group);
    window.removeAllChildren();
    window.removeFromDesktop();
}

// The browser view's favourites entry deleted before the list: the list forgets it.
TEST_F(TagsListComponentTest, AFavouritesEntryDeletedFirstIsForgotten)
{
    auto favorites = std::make_unique<DeclarativeUI::SmartComponent>("Liked Sounds Button");
    mList->SetFavoritesComponent(favorites.get());
    ASSERT_EQ(mList->GetFavoritesComponent(), favorites.get());
    favorites.reset();
    EXPECT_EQ(mList->GetFavoritesComponent(), nullptr);
    EXPECT_TRUE(mList->MoveFocusTo(-1));
    // A choice posts its refresh; the list deleted before it runs is not reached.
    mList->SelectItem(0);
    mList.reset();
    mProbe.Clear();
    ::Talvesk::Test::PumpMessages(30);
    EXPECT_EQ(mTags->GetCurrentTagName(), "Red");
}

TEST_F(TagsListComponentTest, ATagColourThatDoesNotParseIsDrawnWithoutItsCircle)
{
    TagDetailComponent good("Good", TagEntry{"Red", "Red", "FF0000", true});
    TagDetailComponent bad("Bad", TagEntry{"Red", "Red", "not a colour", true});
    for (TagDetailComponent* row : {&good, &bad})
    {
        row->setBounds(0, 0, 120, 30);
        row->mIsCurrent = true;
        row->mIconX = 5;
    }
    const juce::Image drawn = good.createComponentSnapshot(good.getLocalBounds(), true, 1.0f);
    EXPECT_GT(drawn.getPixelAt(9, 14).getRed(), 200) << "the red disc";
    juce::Image plain;
    EXPECT_NO_THROW(plain = bad.createComponentSnapshot(bad.getLocalBounds(), true, 1.0f));
    EXPECT_EQ(plain.getPixelAt(9, 14).getRed(), 0) << "no circle";
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::UserPresets::Test
