// The new-playlist button over the real playlist controller: a click asks for "Playlist 1" and
// makes the playlist with its first song; a taken name keeps the prompt open after "Error";
// three presets dropped from a preset list make a playlist holding them; other drags are not
// taken.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/UserPresets/NewPlaylistButton.h"
#include "jucetalvesklib/tests/UserPresets/PlaylistFixture.h"
#include "jucetalvesklib/tests/UserPresets/UserPresetsRecorders.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib::UserPresets::Test
{
namespace
{
// A preset list being dragged from: a component that is a drag source.
struct DraggedList : juce::Component, FileDragSource
{
};

class NewPlaylistButtonTest : public PlaylistFixture
{
protected:
    void SetUp() override
    {
        PlaylistFixture::SetUp();
        for (const char* name : {"Pad", "Bass", "Keys"})
            mPaths.push_back(WritePreset(name));
        Populate();
        mButton = std::make_unique<NewPlaylistButton>("New Playlist Button", &mManager, mPlaylists);
        mButton->setBounds(0, 0, 40, 20);
        mButton->SetPopups(&mPopups);
    }
    void TearDown() override
    {
        mButton.reset();
        PlaylistFixture::TearDown();
    }
    juce::DragAndDropTarget::SourceDetails Details(juce::Component* inSource)
    {
        return {juce::var("DRAG"), inSource, {5, 5}};
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    std::vector<std::string> mPaths;
    RecordingPopups mPopups;
    std::unique_ptr<NewPlaylistButton> mButton;
};

TEST_F(NewPlaylistButtonTest, AClickAsksForTheNameAndMakesThePlaylistWithItsFirstSong)
{
    ::Talvesk::Test::MouseSynth mouse(*mButton);
    mButton->onSmartComponentClicked(*mButton, mouse.Make({5.f, 5.f}, ::Talvesk::Test::MouseSynth::kLeft));
    ASSERT_EQ(mPopups.mPrompts.size(), 1u);
    const TextPromptRequest& prompt = mPopups.mPrompts[0];
    EXPECT_EQ(prompt.mTitle, "New Playlist");
    EXPECT_EQ(prompt.mText, "Playlist 1");
    EXPECT_EQ(prompt.mIconText, "\xEE\xAC\xAB");
    EXPECT_EQ(prompt.mMaxLength, 32u);
    EXPECT_TRUE(prompt.mConfirm("Playlist 1"));
    EXPECT_TRUE(mPlaylists->PlaylistExists("Playlist 1"));
    EXPECT_EQ(SongNames("Playlist 1"), std::vector<std::string>{"Song 1"});

    // The next proposal skips the taken name; a taken name keeps the prompt open.
    mButton->onSmartComponentClicked(*mButton, mouse.Make({5.f, 5.f}, ::Talvesk::Test::MouseSynth::kLeft));
    ASSERT_EQ(mPopups.mPrompts.size(), 2u);
    EXPECT_EQ(mPopups.mPrompts[1].mText, "Playlist 2");
    EXPECT_FALSE(mPopups.mPrompts[1].mConfirm("Playlist 1"));
    ASSERT_FALSE(mPopups.mInfos.empty());
    EXPECT_EQ(mPopups.mInfos.back().rfind("Error: ", 0), 0u) << mPopups.mInfos.back();
}

TEST_F(NewPlaylistButtonTest, PresetsDroppedFromAListMakeAPlaylistHoldingThem)
{
    DraggedList list;
    for (const std::string& path : mPaths)
    {
        PresetData preset;
        ASSERT_TRUE(PresetData::ReadPresetFile(path, preset, 0));
        list.mPresets.emplace_back(preset, path);
    }
    juce::Component other;
    EXPECT_FALSE(mButton->isInterestedInDragSource(Details(&other)));
    ASSERT_TRUE(mButton->isInterestedInDragSource(Details(&list)));
    mButton->itemDragEnter(Details(&list));
    EXPECT_TRUE(mButton->IsDragHover());
    mButton->itemDropped(Details(&list));
    EXPECT_FALSE(mButton->IsDragHover());
    ASSERT_EQ(mPopups.mPrompts.size(), 1u);
    EXPECT_TRUE(mPopups.mPrompts[0].mConfirm("Dropped"));
    std::vector<PlaylistSong> songs;
    ASSERT_TRUE(mPlaylists->GetSongs("Dropped", songs));
    ASSERT_EQ(songs.size(), 1u) << "the button adds no song of its own";
    std::vector<std::string> names;
    for (const PlaylistPresetInfo& entry : songs[0].presets)
        names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Pad", "Bass", "Keys"}));

    // A drag that left before the drop makes nothing.
    mButton->itemDragEnter(Details(&list));
    mButton->itemDragExit(Details(&list));
    mButton->itemDropped(Details(&list));
    EXPECT_EQ(mPopups.mPrompts.size(), 1u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::UserPresets::Test
