// Drag and drop of the playlist editor: the drop positions over rows as rectangles (halves, the
// first row, song snapping with its tie, below the last row, the press threshold), and over the
// real controller and database a preset entry and a song moved by a drop, presets of another
// source appended and moved after the position, the refused drops, the view's answers as a drag
// source, and a view that goes during its own drop.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/UserPresets/PlaylistComponent.h"
#include "jucetalvesklib/src/UserPresets/PlaylistDropLogic.h"
#include "jucetalvesklib/tests/UserPresets/PlaylistFixture.h"
#include "jucetalvesklib/tests/UserPresets/UserPresetsRecorders.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/ScriptedMenu.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::UserPresets::Test::DragDrop
{
namespace
{
namespace T = ::Talvesk::Test;
using Click = PlaylistSelection::Click;
constexpr int32_t S = PlaylistSelection::kSongRows;
constexpr int32_t P = PlaylistSelection::kPresetRows;
constexpr const char* kRowDrag = "DRAG_PRESETS_FROM_PLAYLISTS";

TEST(PlaylistDropLogicTest, DropPositionsFollowTheRowHalvesAndSongBorders)
{
    // Rows of 80 pixels: 0 song, 1 preset, 2 preset, 3 song (top 240), 4 preset, 5 preset.
    std::vector<PlaylistDropRow> rows;
    for (int i = 0; i < 6; ++i)
        rows.push_back({{0, 80 * i, 300, 80}, true, i == 0 || i == 3});
    const PlaylistDropLogic logic(rows, 480);
    const struct
    {
        const char* mWhat;
        juce::Point<int> mAt;
        int32_t mKind;
        bool mOver;
        int32_t mExpected;
    } cases[] = {
        {"preset, upper half: after the row before", {10, 170}, P, true, 1},
        {"preset, lower half: after the row", {10, 200}, P, true, 2},
        {"preset, first row upper half: after the first header", {10, 10}, P, true, 0},
        {"song, first row upper half: before every song", {10, 10}, S, true, -1},
        {"song nearer its own top: before it", {10, 119}, S, true, -1},
        {"song at equal distance: before the next one", {10, 120}, S, true, 2},
        {"song nearer the next top", {10, 200}, S, true, 2},
        {"song over the last song: before it", {10, 330}, S, true, 2},
        {"song over the last row: the raw index", {10, 470}, S, true, 5},
        {"song without hovering: no snapping", {10, 200}, S, false, 2},
        {"below the last row", {10, 479 + 30}, P, true, 5},
        {"beside the rows", {400, 100}, P, true, -2},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(logic.GetDropIndex(entry.mAt, entry.mKind, entry.mOver), entry.mExpected) << entry.mWhat;
    // A list higher than its rows: at or below its height is after the last row too.
    const PlaylistDropLogic tall(rows, 600);
    EXPECT_EQ(tall.GetItemIndexAt({10, 500}, P, true), 5);
    EXPECT_EQ(tall.GetItemIndexAt({400, 500}, P, true), 5) << "below the rows, whatever x";
    EXPECT_EQ(PlaylistDropLogic({}, 10).GetDropIndex({1, 1}, P, true), -2) << "no rows";
    EXPECT_EQ(logic.HeaderOf(5), 3);
    EXPECT_EQ(logic.HeaderOf(2), 0);

    EXPECT_FALSE(PlaylistDropLogic::PassesDragThreshold({0, 0}, {6, 0}));
    EXPECT_TRUE(PlaylistDropLogic::PassesDragThreshold({0, 0}, {7, 0}));
    EXPECT_FALSE(PlaylistDropLogic::PassesDragThreshold({0, 0}, {4, 5})) << "6.4 rounds to 6";
    EXPECT_TRUE(PlaylistDropLogic::PassesDragThreshold({0, 0}, {5, 5})) << "7.07 rounds to 7";
}

// Presets dragged from elsewhere: a component that is a preset drag source.
struct SourceComponent : juce::Component, FileDragSource
{
};

// The editor inside a drag container, as in the editor window.
struct Container : juce::Component, juce::DragAndDropContainer
{
};

class PlaylistDragDropTest : public PlaylistFixture
{
protected:
    void SetUp() override
    {
        PlaylistFixture::SetUp();
        for (const char* name : {"Pad", "Bass", "Keys", "Lead", "Organ", "Brass"})
            mPaths.push_back(WritePreset(name));
        Populate();
        std::string name = "Live";
        std::string error;
        ASSERT_TRUE(mPlaylists->CreatePlaylist(name, error, true, Dragged({mPaths[0], mPaths[1]})));
        ASSERT_TRUE(mPlaylists->AddSong("Live", "Intro", error, false));
        ASSERT_TRUE(mPlaylists->AddPresets(Dragged({mPaths[2], mPaths[3]}), "Live", -1));
        mPlaylists->SetCurrentPlaylistName("Live");
        mView = std::make_unique<PlaylistComponent>("Editor", mPlaylists);
        mView->setBounds(0, 0, 300, 10);
        mContainer.setBounds(0, 0, 300, 600);
        mContainer.addAndMakeVisible(mView.get());
        mView->SetPopups(&mPopups);
        mView->SetPoster([this](std::function<void()> inTask) { mPosted.push_back(std::move(inTask)); });
        mView->RebuildItems();
        ASSERT_EQ(Rows(), (std::vector<std::string>{"song Song 1", "Pad", "Bass", "song Intro", "Keys", "Lead"}));
    }
    void TearDown() override
    {
        mView.reset();
        PlaylistFixture::TearDown();
    }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> texts;
        for (const PlaylistItem& item : mPlaylists->GetItems())
            texts.push_back(item.isSongHeader ? "song " + item.song.name : item.preset.name);
        return texts;
    }
    // A drag of row inRow pressed at (10, 10) of it and moved by inDistance pixels.
    void DragRow(int32_t inRow, float inDistance, int inModifiers = T::MouseSynth::kLeft)
    {
        Button& row = *mView->GetItems()[static_cast<size_t>(inRow)];
        T::MouseSynth mouse(row);
        mouse.Down({10.0f, 10.0f});
        mView->OnMouseDrag(row, mouse.Make({10.0f + inDistance, 10.0f}, inModifiers, 1, true));
    }
    juce::DragAndDropTarget::SourceDetails Details(juce::Component* inSource, juce::Point<int> inAt,
                                                   const char* inDescription = kRowDrag)
    {
        return {juce::var(inDescription), inSource, inAt};
    }
    // Hovers and drops at inAt, as the toolkit does.
    void Drop(const juce::DragAndDropTarget::SourceDetails& inDetails)
    {
        ASSERT_TRUE(mView->isInterestedInDragSource(inDetails));
        mView->itemDragMove(inDetails);
        mView->itemDropped(inDetails);
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    std::vector<std::string> mPaths;
    Container mContainer;
    RecordingPopups mPopups;
    std::vector<std::function<void()>> mPosted;
    std::unique_ptr<PlaylistComponent> mView;
    T::ScriptedMenu mMenus;
};

TEST_F(PlaylistDragDropTest, ARowDragStartsPastSixPixelsAndTakesTheSelection)
{
    DragRow(4, 6.0f);
    EXPECT_TRUE(mView->GetSelection().GetRows().empty()) << "6 pixels start nothing";
    EXPECT_TRUE(mPlaylists->GetCopiedItems().empty());
    DragRow(4, 7.0f);
    EXPECT_EQ(mView->GetSelection().GetRows(), (std::set<int32_t>{4}));
    EXPECT_EQ(mView->GetSelection().GetKind(), P);
    ASSERT_EQ(mPlaylists->GetCopiedItems().size(), 1u);
    EXPECT_EQ(mPlaylists->GetCopiedItems()[0].preset.name, "Keys");
    EXPECT_EQ(mView->GetDragSourcePlaylist(), "Live");
    // With ctrl a row of the same kind joins; a song starts a selection of its own kind.
    DragRow(1, 7.0f, T::MouseSynth::kLeft | juce::ModifierKeys::commandModifier);
    EXPECT_EQ(mView->GetSelection().GetRows(), (std::set<int32_t>{1, 4}));
    DragRow(3, 7.0f, T::MouseSynth::kLeft | juce::ModifierKeys::commandModifier);
    EXPECT_EQ(mView->GetSelection().GetRows(), (std::set<int32_t>{3}));
    EXPECT_EQ(mView->GetSelection().GetKind(), S);

    // The image: the selected rows stacked at 0.7 alpha.
    const T::XmlSnippet look("<playlistcomponent item-active-color='FFFFFFFF'/>");
    T::HarnessBuilder builder;
    UserPresetsViewBase::ReadAttributes(*mView, *look.Root(), builder.GetShared());
    mView->RebuildItems();
    mView->ClickRow(1, Click{}, false);
    mView->ClickRow(2, Click{false, true, false}, false);
    int offset = -1;
    const juce::Image image = mView->MakeDragImage(2, offset);
    EXPECT_EQ(image.getWidth(), 300);
    EXPECT_EQ(image.getHeight(), 2 * 85);
    EXPECT_EQ(offset, 85) << "the grabbed row is the second in the stack";
    int alpha = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            alpha = std::max(alpha, static_cast<int>(image.getPixelAt(x, y).getAlpha()));
    EXPECT_NEAR(alpha, 0.7 * 255.0, 1.0) << "opaque rows at 0.7";
    EXPECT_TRUE(T::WritePicture(image, "PlaylistDragImage.png"));
}

TEST_F(PlaylistDragDropTest, DroppedRowsMoveInTheModel)
{
    // "Keys" dropped on the lower half of "Pad": after it.
    DragRow(4, 10.0f);
    Drop(Details(mView.get(), {10, 85 + 60}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"song Song 1", "Pad", "Keys", "Bass", "song Intro", "Lead"}));
    EXPECT_FALSE(mView->IsDraggingOver());

    // The song "Intro" dragged onto the upper half of the first row: before every song.
    ASSERT_EQ(mView->GetItems()[4]->GetText(), "Intro");
    DragRow(4, 10.0f);
    ASSERT_EQ(mView->GetSelection().GetKind(), S);
    Drop(Details(mView.get(), {10, 10}));
    EXPECT_EQ(SongNames("Live"), (std::vector<std::string>{"Intro", "Song 1"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"song Intro", "Lead", "song Song 1", "Pad", "Keys", "Bass"}));
}

TEST_F(PlaylistDragDropTest, PresetsFromAnotherSourceAreAddedAfterThePosition)
{
    SourceComponent source;
    source.mPresets = {{PresetData(), mPaths[4]}, {PresetData(), RootText() + "/missing"}, {PresetData(), mPaths[5]}};
    const auto details = Details(&source, {10, 85 + 10}, "ROW_PRESET_DRAG");
    ASSERT_TRUE(mView->isInterestedInDragSource(details));
    // Hovering the upper half of "Pad": the song's header shows selected, the line at Pad's top.
    mView->itemDragMove(details);
    EXPECT_EQ(mView->GetDropHeaderIndex(), 0);
    EXPECT_TRUE(mView->IsItemSelected(0));
    EXPECT_TRUE(mView->GetDraggingLine().isVisible());
    EXPECT_EQ(mView->GetDraggingLine().getBounds().getCentreY(), 85) << "the line centred on the top of Pad";
    mView->itemDropped(details);
    // The unreadable preset is skipped and only the two added move: "Lead" stays last.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"song Song 1", "Organ", "Brass", "Pad", "Bass", "song Intro", "Keys",
                                                "Lead"}));
    EXPECT_EQ(mView->GetDropHeaderIndex(), -1);
    EXPECT_FALSE(mView->GetDraggingLine().isVisible());
}

TEST_F(PlaylistDragDropTest, RefusedDropsChangeNothing)
{
    // Rows of another playlist editor, and a component that offers no presets.
    PlaylistComponent other("Other Editor", mPlaylists);
    EXPECT_FALSE(mView->isInterestedInDragSource(Details(&other, {10, 10})));
    juce::Component plain;
    EXPECT_FALSE(mView->isInterestedInDragSource(Details(&plain, {10, 10}, "ROW_PRESET_DRAG")));
    // Beside the rows, above the last row's bottom: no position, nothing moves.
    DragRow(4, 10.0f);
    const std::vector<std::string> before = Rows();
    Drop(Details(mView.get(), {400, 100}));
    EXPECT_EQ(Rows(), before);
    SourceComponent source;
    source.mPresets = {{PresetData(), mPaths[4]}};
    Drop(Details(&source, {400, 100}, "ROW_PRESET_DRAG"));
    EXPECT_EQ(Rows(), before);
}

TEST_F(PlaylistDragDropTest, TheViewAnswersOtherTargetsWithItsSelectedPresets)
{
    mView->ClickRow(2, Click{}, false);
    mView->ClickRow(4, Click{false, true, false}, false);
    mPlaylists->CopyItems(mView->GetSelection().GetRows());
    EXPECT_EQ(mView->GetDraggedPresetCount(), 2);
    const auto presets = mView->GetDraggedPresets();
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0].first.mId.mName, "Bass");
    EXPECT_EQ(presets[1].first.mId.mName, "Keys");
    EXPECT_EQ(mView->GetDraggedPresetPath(), mPlaylists->GetItems()[2].preset.filePath);
    // A song selection offers no presets.
    mView->ClickRow(3, Click{}, false);
    EXPECT_EQ(mView->GetDraggedPresetCount(), 0);
    EXPECT_TRUE(mView->GetDraggedPresets().empty());
    EXPECT_EQ(mView->GetDraggedPresetPath(), "");
}

TEST_F(PlaylistDragDropTest, PasteGoesAfterTheClickedRow)
{
    // The clipboard pasted from the last row's menu: after it (a position the list has).
    mView->ClickRow(1, Click{}, false);
    mView->CopySelection();
    mView->ClickRow(5, Click{}, false);
    mView->ClickRow(5, Click{false, false, true}, false);
    ASSERT_TRUE(mMenus.Choose(3));
    ASSERT_EQ(mPosted.size(), 1u);
    auto task = std::move(mPosted[0]);
    mPosted.clear();
    task();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"song Song 1", "Pad", "Bass", "song Intro", "Keys", "Lead", "Pad"}));
}

TEST_F(PlaylistDragDropTest, AViewDeletedByItsOwnDropIsLeftAlone)
{
    // Whoever hears "ItemDropped" closes the browser page, and the view with it.
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(mView->GetSignal("ItemDropped", entry));
    auto* signal = boost::any_cast<DeclarativeUI::Signal<void()>*>(entry.mValue);
    signal->connect([this] { mView.reset(); });
    DragRow(4, 10.0f);
    const auto details = Details(mView.get(), {10, 85 + 60});
    ASSERT_TRUE(mView->isInterestedInDragSource(details));
    mView->itemDragMove(details);
    mView->itemDropped(details);
    EXPECT_EQ(mView, nullptr);
    EXPECT_TRUE(mPlaylists->GetViews().empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::UserPresets::Test::DragDrop
