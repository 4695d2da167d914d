// The live playlist view over the real playlist controller and database: its song and preset
// columns, the four texts it emits, song stepping at the ends, the playlist menu, the keys, the
// scrolling of ShowItem, posted work dropped once the panel has gone, and a picture.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/UserPresets/PlaylistLivePanel.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"
#include "jucetalvesklib/tests/UserPresets/PlaylistFixture.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/ScriptedMenu.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::UserPresets::Test
{
namespace
{
namespace T = ::Talvesk::Test;

// The real panel is driven by direct calls to its handlers. Work it posts is queued in mPosted
// instead of run, so a test can look at the state before and after RunPosted().
class PlaylistLivePanelTest : public PlaylistFixture
{
protected:
    void SetUp() override
    {
        PlaylistFixture::SetUp();
        for (const char* name : {"Pad", "Bass", "Keys", "Lead", "Organ"})
            mPaths.push_back(WritePreset(name));
        Populate();
        std::string name = "Live";
        std::string error;
        // Presets passed at creation end up in a song called "Song 1", a name the controller
        // supplies.
        ASSERT_TRUE(mPlaylists->CreatePlaylist(name, error, true, Dragged({mPaths[0], mPaths[1]})));
        ASSERT_TRUE(mPlaylists->AddSong("Live", "Intro", error, false));
        // With -1 the presets go to the end of the playlist, here into the song "Intro" added just
        // above.
        ASSERT_TRUE(mPlaylists->AddPresets(Dragged({mPaths[2], mPaths[3]}), "Live", -1));
        name = "Other";
        ASSERT_TRUE(mPlaylists->CreatePlaylist(name, error, true, Dragged({mPaths[4]})));
        mPlaylists->SetCurrentPlaylistName("Live");
        // The items are 0 header "Song 1", 1 Pad, 2 Bass, 3 header "Intro", 4 Keys, 5 Lead. The
        // tests use these numbers directly, so a change to the layout above shifts them.
        ASSERT_EQ(mPlaylists->GetItems().size(), 6u);

        // The holder is much taller than the 50-pixel viewport below; without that room the
        // viewport could not scroll to the position ShowItem is tested for.
        mHolder.setBounds(0, 0, 200, 400);
        mZoomable = std::make_unique<Widgets::ZoomableComponent>("Playlist Live Viewport");
        mZoomable->setBounds(0, 0, 200, 50);
        // With false the viewport does not take ownership of mHolder, which is a member of the
        // fixture and must not be deleted by it.
        mZoomable->GetViewport().setViewedComponent(&mHolder, false);
        mColumn = std::make_unique<PlaylistLiveComponent>("Live Playlist Component");
        // The height of 10 is a mere starting value, as for the panel: the columns set their own
        // height once they are filled.
        mColumn->setBounds(200, 0, 200, 10);
        mMenuButton = std::make_unique<DeclarativeUI::SmartComponent>("Stage Choose Playlist Menu Button");
        MakePanel();
    }
    // The order matters. The poster is in place before the panel can post, and the probe listens
    // before Attach() and OnItemsChanged(), so the song name sent while the columns first fill is
    // recorded too.
    void MakePanel()
    {
        mPanel = std::make_unique<PlaylistLivePanel>("Live Panel", &mManager, mPlaylists);
        mPanel->setBounds(0, 0, 200, 10);
        mHolder.addAndMakeVisible(mPanel.get());
        mPanel->SetPoster([this](std::function<void()> inTask) { mPosted.push_back(std::move(inTask)); });
        for (const char* signal :
             {"song-name-changed", "preset-name-changed", "preset-comments-changed", "song-preset-name-changed"})
            ASSERT_TRUE(mProbe.Watch<void(const std::string&)>(*mPanel, signal)) << signal;
        mPanel->Attach(mZoomable.get(), mColumn.get(), mMenuButton.get());
        mPanel->OnItemsChanged();
    }
    // The panel goes first: it was given plain pointers to the column and the viewport, and its
    // destructor takes it off the controller's list of views. After a test that already reset it,
    // the call does nothing.
    void TearDown() override
    {
        mPanel.reset();
        mColumn.reset();
        mZoomable.reset();
        PlaylistFixture::TearDown();
    }
    // Gives the button names in order, with a star for a button that is on: "Bass" becomes
    // "Bass*". The auto parameter lets it take song buttons as well as preset buttons.
    std::vector<std::string> Names(const auto& inButtons) const
    {
        std::vector<std::string> names;
        for (const auto& button : inButtons)
            names.push_back(button->getName().toStdString() + (button->GetToggleState() ? "*" : ""));
        return names;
    }
    void RunPosted()
    {
        // The queue is moved out before it runs. A task that posts again then adds to the fresh
        // mPosted, not to the vector being walked, and waits for the next call.
        auto tasks = std::move(mPosted);
        mPosted.clear();
        for (auto& task : tasks)
            task();
    }
    // Calls a slot through its registered name, as a signal connection would. The cast throws if
    // the slot has another signature. A failed ASSERT leaves just this helper, and the calling
    // test goes on.
    void Slot(const std::string& inName)
    {
        DeclarativeUI::SignalSlotEntry entry;
        ASSERT_TRUE(mPanel->GetSlot(inName, entry)) << inName;
        boost::any_cast<DeclarativeUI::SlotFunction<void()>>(entry.mValue)();
    }
    // Looks for an exact "signal(argument)" text anywhere in the record; position and number of
    // occurrences do not count.
    bool Has(const std::string& inEvent) const
    {
        const auto& events = mProbe.Events();
        return std::find(events.begin(), events.end(), inEvent) != events.end();
    }

    // Declared before the components, so that JUCE is initialised before they are built and shut
    // down after they are destroyed.
    juce::ScopedJuceInitialiser_GUI mGui;
    std::vector<std::string> mPaths;
    DeclarativeUI::SmartComponent mHolder{"Holder"};
    std::unique_ptr<Widgets::ZoomableComponent> mZoomable;
    std::unique_ptr<PlaylistLiveComponent> mColumn;
    std::unique_ptr<DeclarativeUI::SmartComponent> mMenuButton;
    // Stands before mPanel so that it outlives the panel whose signals it watches.
    T::SignalProbe mProbe;
    std::unique_ptr<PlaylistLivePanel> mPanel;
    std::vector<std::function<void()>> mPosted;
    // The panel is not handed this object, yet the menus it opens are recorded here, and a test
    // answers them by item id with Choose().
    T::ScriptedMenu mMenus;
};

TEST_F(PlaylistLivePanelTest, TheColumnsShowTheSongsAndTheShownSongsPresets)
{
    // No entry is current yet, so no preset has a star, but the first song is shown from the
    // start.
    EXPECT_EQ(Names(mPanel->GetSongButtons()), (std::vector<std::string>{"Song 1*", "Intro"}));
    EXPECT_EQ(Names(mColumn->GetButtons()), (std::vector<std::string>{"Pad", "Bass"}));
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(mPanel->GetSongButtons()[i]->getBounds(), juce::Rectangle<int>(0, 60 * static_cast<int>(i), 200, 60))
            << "item-height absent: 60 at zoom 1";
        EXPECT_EQ(mColumn->GetButtons()[i]->getY(), 60 * static_cast<int>(i));
    }
    // Two rows of 60 pixels in either column. The holder's 400 pixels and the starting height of
    // 10 play no part.
    EXPECT_EQ(mPanel->getHeight(), 120);
    EXPECT_EQ(mColumn->getHeight(), 120);
    EXPECT_TRUE(Has("song-name-changed(Song 1)"));

    // The current entry in the shown song: its button on, its name in the texts.
    mProbe.Clear();
    // Goes through the controller, which then tells the panel; item 2 is the second entry of the
    // shown song.
    ASSERT_TRUE(mPlaylists->SelectItem(2, false));
    EXPECT_EQ(Names(mColumn->GetButtons()), (std::vector<std::string>{"Pad", "Bass*"}));
    EXPECT_TRUE(Has("preset-name-changed(Bass)"));
    EXPECT_TRUE(Has("song-preset-name-changed(Song 1 : Bass)"));
    // In another song: every preset button off, empty preset texts, the shown song kept.
    mProbe.Clear();
    // Called on the panel alone, so the controller's current item stays 2. Switching the song is
    // the task of ShowItem(), which is why the shown song does not follow item 4 here.
    mPanel->OnCurrentItemChanged(4);
    EXPECT_EQ(Names(mColumn->GetButtons()), (std::vector<std::string>{"Pad", "Bass"}));
    // The whole record is compared, so the order is fixed as well and a repeated song-name-changed
    // would fail. The combined text keeps the song and the separator: "Song 1 : ".
    EXPECT_EQ(mProbe.Events(), (std::vector<std::string>{"preset-comments-changed()", "preset-name-changed()",
                                                         "song-preset-name-changed(Song 1 : )"}));

    // Entries without a name or a file get no button.
    PlaylistPresetInfo unnamed, nofile, named;
    unnamed.filePath = "/x";
    nofile.name = "No file";
    named.name = "Named";
    named.filePath = "/y";
    named.index = 2;
    mColumn->SetSong("S", 0, {unnamed, nofile, named});
    EXPECT_EQ(Names(mColumn->GetButtons()), (std::vector<std::string>{"Named"}));
    // The button stands at position 0 but reports 2, the entry's index in its song. Skipped
    // entries therefore do not shift the index a tap refers to.
    EXPECT_EQ(mColumn->GetButtons()[0]->GetEntryIndex(), 2);

    // No songs: both columns hidden, one pixel high, an empty song name.
    mProbe.Clear();
    mPlaylists->SetCurrentPlaylistName("");
    mPanel->OnItemsChanged();
    EXPECT_TRUE(mPanel->GetSongButtons().empty());
    EXPECT_FALSE(mPanel->isVisible());
    EXPECT_EQ(mPanel->getHeight(), 1);
    EXPECT_FALSE(mColumn->isVisible());
    EXPECT_EQ(mColumn->getHeight(), 1);
    EXPECT_TRUE(Has("song-name-changed()"));
}

TEST_F(PlaylistLivePanelTest, SongsStepWithinTheListAndTheMenuSwitchesPlaylists)
{
    // Drops any loads made during set-up, so the counts below cover this test alone.
    mBrowser->mLoads.clear();
    Slot("previous-song");
    EXPECT_EQ(mPanel->GetShownSongIndex(), 0) << "nothing before the first song";
    EXPECT_TRUE(mBrowser->mLoads.empty());
    Slot("next-song");
    // The slot switches the song at once, without RunPosted(), unlike a tap on a song button
    // further down.
    EXPECT_EQ(mPanel->GetShownSongIndex(), 1);
    EXPECT_EQ(Names(mColumn->GetButtons()), (std::vector<std::string>{"Keys*", "Lead"})) << "its first preset loaded";
    ASSERT_EQ(mBrowser->mLoads.size(), 1u);
    Slot("next-song");
    EXPECT_EQ(mPanel->GetShownSongIndex(), 1) << "nothing after the last song";
    EXPECT_EQ(mBrowser->mLoads.size(), 1u);

    // A tap on a preset loads it; a tap on a song is posted and shows it.
    mPanel->onSmartComponentClicked(*mColumn->GetButtons()[1], T::MouseSynth(*mColumn->GetButtons()[1]).Make({1, 1}, 0));
    // Lead is the second entry after header 3, so item 5. A tap on a preset acts directly, with
    // nothing to run from the queue.
    EXPECT_EQ(mPlaylists->GetCurrentItem(), 5);
    auto& first = *mPanel->GetSongButtons()[0];
    mPanel->onSmartComponentClicked(first, T::MouseSynth(first).Make({1, 1}, 0));
    EXPECT_EQ(mPanel->GetShownSongIndex(), 1) << "not before the posted task runs";
    // Runs what earlier steps queued as well, in order. The tap's task was posted last and so
    // decides the outcome.
    RunPosted();
    EXPECT_EQ(mPanel->GetShownSongIndex(), 0);
    // Showing a song also makes its first preset current: Pad, item 1.
    EXPECT_EQ(mPlaylists->GetCurrentItem(), 1);

    // The menu: every playlist, the current one ticked; choosing it again does nothing.
    mPanel->onSmartComponentClicked(*mMenuButton, T::MouseSynth(*mMenuButton).Make({1, 1}, 0));
    ASSERT_EQ(mMenus.OpenCount(), 1u);
    std::vector<std::string> entries;
    for (const MenuItem& item : mMenus.Last().mItems)
        entries.push_back(std::to_string(item.mId) + item.mText + (item.mTicked ? "*" : ""));
    // An entry reads as id, text and a star if ticked. Ids are positions in the playlist list
    // counted from 1, so Choose(2) below means "Other".
    EXPECT_EQ(entries, (std::vector<std::string>{"1Live*", "2Other"}));
    const size_t loads = mBrowser->mLoads.size();
    ASSERT_TRUE(mMenus.Choose(1));
    EXPECT_EQ(mBrowser->mLoads.size(), loads);
    // Another one: its first preset is loaded.
    mPanel->ShowPlaylistMenu();
    ASSERT_TRUE(mMenus.Choose(2));
    EXPECT_EQ(mPlaylists->GetCurrentPlaylistName(), "Other");
    // Exactly one load, Organ: switching the playlist does not reload the preset that was current
    // before.
    EXPECT_EQ(mBrowser->mLoads.size(), loads + 1);
    EXPECT_EQ(Names(mPanel->GetSongButtons()), (std::vector<std::string>{"Song 1*"}));
    EXPECT_EQ(Names(mColumn->GetButtons()), (std::vector<std::string>{"Organ*"}));
}

TEST_F(PlaylistLivePanelTest, ArrowsStepPresetsOnlyWithoutModifiers)
{
    ASSERT_TRUE(mPlaylists->SelectItem(1, false));
    // False tells JUCE that the key was not used, so it can be offered to other components; the
    // current item must stay as it was.
    EXPECT_FALSE(mPanel->keyPressed(juce::KeyPress(juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE(mPanel->keyPressed(juce::KeyPress(juce::KeyPress::upKey, juce::ModifierKeys::altModifier, 0)));
    EXPECT_EQ(mPlaylists->GetCurrentItem(), 1);
    EXPECT_TRUE(mPanel->keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(mPlaylists->GetCurrentItem(), 2);
    EXPECT_TRUE(mPanel->keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(mPlaylists->GetCurrentItem(), 1);
    // Up on the first preset: the header above, no earlier preset, nothing loaded.
    mBrowser->mLoads.clear();
    // The key counts as used even though there is nothing to load.
    EXPECT_TRUE(mPanel->keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_TRUE(mBrowser->mLoads.empty());
    EXPECT_FALSE(mPanel->keyPressed(juce::KeyPress('a')));
}

TEST_F(PlaylistLivePanelTest, ShowItemSwitchesTheSongAndScrollsItIntoView)
{
    // Item 4 is the first entry (index 0) of the second song: below the 50-pixel viewport.
    mPanel->ShowItem(4);
    ASSERT_EQ(mPosted.size(), 1u);
    RunPosted();
    EXPECT_EQ(mPanel->GetShownSongIndex(), 1);
    // The second song button is 60 high and starts at 60, so its middle is at 90. Half of the
    // 50-pixel viewport is 25, which puts the top of the view at 65.
    EXPECT_EQ(mZoomable->GetViewport().getViewPositionY(), 90 - 25) << "the song button centred";
    // A header or the first item shows nothing.
    mPanel->ShowItem(3);
    mPanel->ShowItem(0);
    EXPECT_TRUE(mPosted.empty());
}

TEST_F(PlaylistLivePanelTest, WorkPostedForAPanelThatWentIsDropped)
{
    auto& song = *mPanel->GetSongButtons()[1];
    mPanel->onSmartComponentClicked(song, T::MouseSynth(song).Make({1, 1}, 0));
    mPanel->ShowItem(4);
    mPanel->ShowPlaylistMenu();
    // The tap and ShowItem() post one task each. The menu opens directly and has its answer
    // outstanding, which makes three pending actions when the panel goes.
    ASSERT_EQ(mPosted.size(), 2u);
    const int32_t current = mPlaylists->GetCurrentItem();
    mPanel.reset();
    // The fixture owns the queued tasks, so they still run after the panel's end and have to
    // notice by themselves that it is gone.
    RunPosted();
    // The menu still accepts the choice; what is checked below is that it no longer changes the
    // playlist.
    EXPECT_TRUE(mMenus.Choose(2));
    EXPECT_EQ(mPlaylists->GetCurrentItem(), current);
    EXPECT_EQ(mPlaylists->GetCurrentPlaylistName(), "Live");
    EXPECT_TRUE(mPlaylists->GetViews().empty()) << "the panel left the controller";
}

TEST_F(PlaylistLivePanelTest, MissingPiecesFailTheBuild)
{
    try
    {
        PlaylistLivePanel panel("P", &mManager, nullptr);
        // Reached if the constructor does not throw. An exception of another type is not caught
        // here, and gtest reports it as a failure.
        ADD_FAILURE() << "a panel without a browser controller";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "The preset Browser Controller hasn't been created yet");
    }
    T::HarnessBuilder builder;
    PlaylistLiveComponent column("Column");
    try
    {
        // The column has no parent at all, so the search for its viewport must fail. The message
        // has to name both the column and the viewport it wanted.
        column.InitAfterAllGUILoaded(builder.GetShared());
        ADD_FAILURE() << "a preset column outside its viewport";
    }
    catch (const CException& e)
    {
        // Compares a part of the message, so further text around it does not matter.
        EXPECT_NE(std::string(e.what()).find("Cannot find zoomable parent of PlaylistLiveComponent(Column) named "
                                             "Playlist Content Viewport"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(PlaylistLivePanelTest, APictureOfTheTwoColumns)
{
    const T::XmlSnippet look("<liveplaylistpanel item-text-color-active='FFFFFFFF' item-text-color-inactive='FF808080' "
                             "item-bg-color-active='FF2060C0' item-hover-color='00FFFFFF' item-height='40' "
                             "item-text-x-pos='30'/>");
    T::HarnessBuilder builder;
    // The qualified name picks the base class's version, so the item attributes are read without
    // the rest of the panel's own set-up.
    mPanel->PlaylistLiveItemAttributes::InitFromXML(*look.Root(), builder.GetShared());
    mColumn->PlaylistLiveItemAttributes::InitFromXML(*look.Root(), builder.GetShared());
    EXPECT_EQ(mPanel->mItemHeight, 40);
    EXPECT_EQ(mPanel->mTextX, 30);
    EXPECT_EQ(mPanel->mBackgroundOn, juce::Colour(0xFF2060C0u));
    // The two columns get different backgrounds, so a sampled pixel tells whose background is
    // showing.
    mPanel->GetCurrentDrawable().SetBackgroundColour(juce::Colours::black);
    mColumn->GetCurrentDrawable().SetBackgroundColour(juce::Colour(0xFF202020u));
    ASSERT_TRUE(mPlaylists->SelectItem(2, false));
    // The buttons were laid out at 60 pixels before the attributes were read. Filling the columns
    // again gives them the new height of 40, hence 80 for two songs.
    mPanel->OnItemsChanged();
    juce::Component stage;
    stage.setBounds(0, 0, 400, 80);
    mHolder.removeChildComponent(mPanel.get());
    stage.addAndMakeVisible(mPanel.get());
    stage.addAndMakeVisible(mColumn.get());
    mPanel->setTopLeftPosition(0, 0);
    mColumn->setTopLeftPosition(200, 0);
    ASSERT_EQ(mPanel->getHeight(), 80);
    // At scale 1 a pixel of the image equals a component coordinate, which the samples below
    // depend on.
    const juce::Image image = stage.createComponentSnapshot(stage.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(T::WritePicture(image, "PlaylistLivePanel.png"));
    // The shown song (top left) and the current preset (bottom right) filled with the on colour,
    // the other song with the panel's own.
    EXPECT_EQ(image.getPixelAt(195, 5), juce::Colour(0xFF2060C0u));
    // The samples lie 5 pixels from a column's right edge, clear of the short names. With rows of
    // 40, y 5 falls in the first row and y 45 in the second.
    EXPECT_EQ(image.getPixelAt(195, 45), juce::Colours::black);
    EXPECT_EQ(image.getPixelAt(395, 45), juce::Colour(0xFF2060C0u));
    EXPECT_EQ(image.getPixelAt(395, 5), juce::Colour(0xFF202020u));
    // The names start item-text-x-pos in.
    const auto whiteIn = [&](int inLeft, int inRight)
    {
        int found = 0;
        // Covers the first row alone. Just fully white pixels count, so the blended edges of the
        // letters are left out.
        for (int y = 0; y < 40; ++y)
            for (int x = inLeft; x < inRight; ++x)
                found += image.getPixelAt(x, y) == juce::Colours::white ? 1 : 0;
        return found;
    };
    // Columns 0 to 29 must be empty, since the text starts at 30.
    EXPECT_EQ(whiteIn(0, 30), 0);
    EXPECT_GT(whiteIn(30, 120), 0) << "the shown song's name in the on colour";
    // The panel and the column belong to the fixture. They are detached without being deleted
    // before the local stage ends.
    stage.removeAllChildren();
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::UserPresets::Test
