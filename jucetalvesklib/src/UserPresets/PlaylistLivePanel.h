#pragma once
// The stage view of the current playlist: a column of large song buttons, a column with the
// preset buttons of the shown song, a button with a menu of all playlists, and the current song
// and preset names and the preset's comment as signals. A tap on a preset loads it; a tap on a
// song shows its presets and loads its first one; slots step through presets and songs.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/UserPresets/IPlaylistController.h"
#include "jucetalvesklib/src/UserPresets/PlaylistRecords.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;
namespace DeclarativeUI
{
struct WidgetRequest;
}
namespace Widgets
{
class ZoomableComponent;
}

namespace UserPresets
{
class PlaylistController;

// The look both columns give their buttons.
class PlaylistLiveItemAttributes
{
public:
    using Node = rapidxml::xml_node<char>;
    static constexpr int32_t kDefaultItemHeight = 60;
    static constexpr float kFontHeightOfItem = 0.44f;

    // The six attributes from the element, else its predefined style; absent ones keep their
    // values. Throws CException on a malformed value.
    void InitFromXML(const Node& inNode, DeclarativeUI::SShared& ioShared);
    void ApplyTo(Button& ioButton, float inScale) const;

    juce::Colour mTextColourOn{0x00000000u};
    juce::Colour mTextColourOff{0x00000000u};
    juce::Colour mBackgroundOn{0x00000000u};
    juce::Colour mHoverBackground{0x00000000u};
    int32_t mItemHeight = kDefaultItemHeight;
    int32_t mTextX = 0;
};

class PlaylistLiveItem : public Button
{
public:
    explicit PlaylistLiveItem(const std::string& inName) : Button(inName, false) {}
};

class PresetLiveComponent : public Button
{
public:
    PresetLiveComponent(const std::string& inName, int32_t inSongIndex, int32_t inEntryIndex)
        : Button(inName, false), mSongIndex(inSongIndex), mEntryIndex(inEntryIndex)
    {
    }
    int32_t GetSongIndex() const { return mSongIndex; }
    int32_t GetEntryIndex() const { return mEntryIndex; }

private:
    int32_t mSongIndex;
    int32_t mEntryIndex;
};

// The preset column: one button per named entry of the shown song.
class PlaylistLiveComponent : public DeclarativeUI::SmartComponent, public PlaylistLiveItemAttributes
{
public:
    explicit PlaylistLiveComponent(const std::string& inName) : SmartComponent(inName) {}
    ~PlaylistLiveComponent() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void SetSong(const std::string& inSongName, int32_t inSongIndex, std::vector<PlaylistPresetInfo> inEntries);
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void LayoutChildren() override;

    const std::string& GetSongName() const { return mSongName; }
    const std::vector<PlaylistPresetInfo>& GetEntries() const { return mEntries; }
    const std::vector<std::unique_ptr<PresetLiveComponent>>& GetButtons() const { return mButtons; }
    Widgets::ZoomableComponent* GetViewport() const { return mViewport; }
    void SetViewport(Widgets::ZoomableComponent* inViewport) { mViewport = inViewport; }

private:
    void FitHeight();

    std::string mSongName;
    std::vector<PlaylistPresetInfo> mEntries;
    std::vector<std::unique_ptr<PresetLiveComponent>> mButtons;
    Widgets::ZoomableComponent* mViewport = nullptr;
};

class PlaylistLivePanel : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener,
                          public IPlaylistController::IView,
                          public PlaylistLiveItemAttributes
{
public:
    // inController: the browser's playlist controller; throws std::runtime_error without one.
    PlaylistLivePanel(const std::string& inName, IPresetManager* inPresetManager, PlaylistController* inController);
    ~PlaylistLivePanel() override;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    // Where deferred work goes (tests run it later); the default posts to the message thread.
    using Poster = std::function<void(std::function<void()>)>;
    void SetPoster(Poster inPoster) { mPoster = std::move(inPoster); }
    // The three components the GUI description gives the panel (tests set them directly).
    void Attach(Widgets::ZoomableComponent* inSongViewport, PlaylistLiveComponent* inPresetColumn,
                DeclarativeUI::SmartComponent* inMenuButton);

    // IPlaylistController::IView.
    void OnItemsChanged() override;
    void OnCurrentItemChanged(int32_t inCurrentItem) override;
    void ShowItem(int32_t inIndex) override;
    void OnFocusedItemChanged(int32_t inFocusedItem) override;

    void SelectSong(int32_t inSongIndex, bool inSelectFirstPreset);
    // (song index, entry index) of a preset row after the first item; (-1, -1) otherwise.
    std::pair<int32_t, int32_t> GetSongAndPresetIndex(int32_t inItem) const;
    void PreviousPreset();
    void NextPreset();
    void PreviousSong();
    void NextSong();
    void ShowPlaylistMenu();
    void ApplyPlaylistMenuChoice(int32_t inChoice);

    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void LayoutChildren() override;
    bool keyPressed(const juce::KeyPress& inKey) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnDeleted(DeclarativeUI::SmartComponent& inComponent) override;

    int32_t GetShownSongIndex() const { return mShownSongIndex; }
    const std::vector<std::unique_ptr<PlaylistLiveItem>>& GetSongButtons() const { return mSongButtons; }
    PlaylistLiveComponent* GetPresetColumn() const { return mPresetColumn; }

private:
    class CommentFollower;

    void Post(std::function<void()> inTask);
    // The comment of the current item's preset when the item is an entry of the shown song:
    // the preset manager's current preset once that is the entry's.
    void EmitCurrentComment();
    void DetachFromButtons();
    void ScrollToShow(Widgets::ZoomableComponent& ioViewport, const juce::Component& inButton);

    IPresetManager* mPresetManager;
    PlaylistController* mController;
    Widgets::ZoomableComponent* mSongViewport = nullptr;
    DeclarativeUI::SmartComponent* mPlaylistMenuButton = nullptr;
    PlaylistLiveComponent* mPresetColumn = nullptr;
    int32_t mShownSongIndex = 0;
    bool mFocusOnOtherSong = false;
    DeclarativeUI::Signal<void(const std::string&)> mSongNameChanged;
    DeclarativeUI::Signal<void(const std::string&)> mPresetNameChanged;
    DeclarativeUI::Signal<void(const std::string&)> mPresetCommentsChanged;
    DeclarativeUI::Signal<void(const std::string&)> mSongPresetNameChanged;
    std::vector<std::unique_ptr<PlaylistLiveItem>> mSongButtons;
    Poster mPoster;
    bool mRebuilding = false;
    std::unique_ptr<CommentFollower> mCommentFollower;
};

// Registers "liveplaylistpanel", "liveplaylistcomponent" with the widget factory; false when it was
// refused (logged).
bool RegisterPlaylistLiveWidgets();
} // namespace UserPresets
} // namespace Talvesk::JuceTalveskLib
