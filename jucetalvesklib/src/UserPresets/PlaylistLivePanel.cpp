/*
 * Shows the controller's current playlist as two columns of toggle buttons, songs and the shown
 * song's presets, and turns clicks, slots and arrow keys into controller calls. The panel is a
 * view of the controller: its callbacks rebuild the buttons in OnItemsChanged or restyle them in
 * OnCurrentItemChanged and OnFocusedItemChanged, which also feed the name and comment signals.
 * mShownSongIndex is the song on display and may differ from the song of the controller's current
 * item. InitAfterAllGUILoaded has to run, or Attach be called, before there is a preset column to
 * fill. Switching the shown song destroys buttons, so song clicks and ShowItem defer it through
 * Post.
 */
#include "jucetalvesklib/src/UserPresets/PlaylistLivePanel.h"

#include <stdexcept>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/PlaylistStoreVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/UserPresets/BrowserPlaylists.h"
#include "jucetalvesklib/src/UserPresets/PlaylistController.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/graphics/Drawables/TextDrawable.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"

namespace Talvesk::JuceTalveskLib::UserPresets
{
namespace
{
namespace LiveNames = ::Talvesk::PlaylistStoreVocabulary;
constexpr const char* kLiveNoController = "The preset Browser Controller hasn't been created yet";
constexpr const char* kLiveCaller = "liveplaylistpanel";

// Stops exceptions derived from std::exception at the points where slots, clicks, keys, posted
// tasks and preset changes enter the panel, so a failing controller call ends in the log and not
// in the caller's event loop. Anything else that is thrown still passes through.
void LiveCatchAll(const char* inWhere, const std::function<void()>& inWork)
{
    try
    {
        inWork();
    }
    catch (const std::exception& e)
    {
        TLOG("gui", eLogError, "[PlaylistLivePanel] " << inWhere << ": " << e.what());
    }
}

std::string LiveName(std::string_view inName)
{
    return std::string(inName);
}

// The fill a column gives its buttons while off: its own background, else the default.
juce::Colour OwnFill(DeclarativeUI::SmartComponent& ioColumn)
{
    return ioColumn.GetCurrentDrawable().GetBackground().GetColour();
}

// The button needs its final bounds before this call, because ApplyTo derives the text box from
// its width and height. Both callers pass the same object as ioColumn and as inLook. The font
// height follows the scaled row: 60 pixels give 60 * 0.44 = 26.4, and 90 pixels at scale 1.5 give
// 39.6.
void StyleLiveButton(Button& ioButton, DeclarativeUI::SmartComponent& ioColumn,
                     const PlaylistLiveItemAttributes& inLook, int inHeight, float inScale)
{
    const juce::Colour fill = OwnFill(ioColumn);
    // The fill is stored as the inactive colour as well as painted, because OnFocusedItemChanged
    // reads it back to undo the highlight of a button that is off.
    ioButton.SetInactiveColour(fill);
    ioButton.GetCurrentDrawable().SetBackgroundColour(fill);
    const juce::Font font = ioColumn.GetCurrentDrawable().GetTextDrawable().GetFont();
    ioButton.GetCurrentDrawable().SetFont(font.withHeight(static_cast<float>(inHeight) * inLook.kFontHeightOfItem),
                                          true);
    inLook.ApplyTo(ioButton, inScale);
}
} // namespace

void PlaylistLiveItemAttributes::InitFromXML(const Node& inNode, DeclarativeUI::SShared& ioShared)
{
    const Node* style = ioShared.GetStyleNode(&inNode);
    const DrawableXml::Reader read(&inNode, style, ioShared);
    // Constants are expanded before parsing, so the attribute may hold a constant in place of
    // digits. A missing attribute leaves the value alone, and both text without a number and a
    // number too large for std::stol end as the same CException with the expanded text.
    const auto integer = [&](std::string_view inName, int32_t& ioValue)
    {
        if (const auto* attribute = read.Find(inName))
        {
            const std::string text = ioShared.ExpandConstants(attribute->value());
            try
            {
                ioValue = static_cast<int32_t>(std::stol(text));
            }
            catch (const std::exception&)
            {
                throw CException("Attribute " + std::string(inName) + " is not a number: " + text, __FILE__, __LINE__);
            }
        }
    };
    read.Read(LiveNames::kItemTextColorActiveAttributeName, mTextColourOn);
    read.Read(LiveNames::kItemTextColorInactiveAttributeName, mTextColourOff);
    read.Read(LiveNames::kItemBgColorActiveAttributeName, mBackgroundOn);
    read.Read(LiveNames::kItemHoverColorAttributeName, mHoverBackground);
    integer(LiveNames::kItemHeightAttributeName, mItemHeight);
    integer(LiveNames::kItemTextXPosAttributeName, mTextX);
}

void PlaylistLiveItemAttributes::ApplyTo(Button& ioButton, float inScale) const
{
    ioButton.SetToggleTextColours(mTextColourOff, mTextColourOn, mTextColourOff);
    ioButton.ApplyToggleTextColours(ioButton.GetToggleState());
    // Transparent white takes the hover background away.
    ioButton.SetHoverColour(mHoverBackground);
    ioButton.SetToggleColour(mBackgroundOn);
    TextDrawable& text = ioButton.GetCurrentDrawable().GetTextDrawable();
    text.SetJustification(juce::Justification::centredLeft);
    // The text starts item-text-x-pos in: its box is the button less that left strip.
    const int x = static_cast<int>(static_cast<float>(mTextX) * inScale);
    // With mTextX 20 and scale 1.5, x is 30, and a button 300 wide gets a text box from 30 with
    // width 270. An offset of zero, or one that would leave no width, keeps the bounds the text
    // already has.
    if (x > 0 && ioButton.getWidth() > x)
        text.SetBounds(juce::Rectangle<float>(static_cast<float>(x), 0.0f, static_cast<float>(ioButton.getWidth() - x),
                                              static_cast<float>(ioButton.getHeight())));
}

// --- Preset column ------------------------------------------------------------------------------

PlaylistLiveComponent::~PlaylistLiveComponent()
{
    // mButtons owns the buttons while the child list only points at them, so the links are cut
    // here before the members are destroyed.
    removeAllChildren();
}

// The look is read after construction because it comes from the element and the shared styles, not
// from the constructor. If an attribute is malformed, the exception leaves through here and the
// unique_ptr frees the column.
std::unique_ptr<DeclarativeUI::SmartComponent> PlaylistLiveComponent::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    auto column = std::make_unique<PlaylistLiveComponent>(ioRequest.mTitle);
    column->PlaylistLiveItemAttributes::InitFromXML(ioRequest.mNode, ioRequest.mBuilder.GetShared());
    return column;
}

// The viewport is found by name, which works only once the components have been collected in
// mComponents. A missing name and a component of another type both give a null pointer and
// therefore the same exception.
void PlaylistLiveComponent::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    SmartComponent::InitAfterAllGUILoaded(ioShared);
    const auto found = ioShared.mComponents.find("Playlist Content Viewport");
    mViewport = found != ioShared.mComponents.end() ? dynamic_cast<Widgets::ZoomableComponent*>(found->second) : nullptr;
    if (mViewport == nullptr)
        throw CException("Cannot find zoomable parent of PlaylistLiveComponent(" + getName().toStdString() +
                             ") named Playlist Content Viewport",
                         "Talvesk::JuceTalveskLib::PlaylistLiveComponent::InitAfterAllGUILoaded", __LINE__);
}

// Destroys the old buttons and builds new ones, so pointers to earlier buttons are invalid
// afterwards and listeners do not carry over. OnItemsChanged therefore detaches before the call
// and adds itself to the new buttons after it.
void PlaylistLiveComponent::SetSong(const std::string& inSongName, int32_t inSongIndex,
                                    std::vector<PlaylistPresetInfo> inEntries)
{
    mSongName = inSongName;
    mEntries = std::move(inEntries);
    removeAllChildren();
    mButtons.clear();
    const float scale = GetScaleFactor();
    const auto height = static_cast<int>(scale * static_cast<float>(mItemHeight));
    int y = 0;
    for (const PlaylistPresetInfo& entry : mEntries)
    {
        // An entry without a name or file path gets no button and no gap, since y moves on only
        // when a button is made.
        if (entry.name.empty() || entry.filePath.empty())
            continue;
        // The button carries its song and entry index, so a click can be passed to
        // SelectSongPreset without searching the column.
        auto button = std::make_unique<PresetLiveComponent>(entry.name, inSongIndex, entry.index);
        button->setVisible(true);
        button->setBounds(0, y, getWidth(), height);
        y += height;
        button->SetText(entry.name);
        button->SetToggleState(false);
        StyleLiveButton(*button, *this, *this, height, scale);
        addAndMakeVisible(button.get());
        mButtons.push_back(std::move(button));
    }
    FitHeight();
}

// Makes the column exactly as high as its stacked buttons, which gives the viewport its scroll
// range: three rows of 60 pixels end at 180. With no buttons it shrinks to one pixel at the
// parent's width and is hidden.
void PlaylistLiveComponent::FitHeight()
{
    const int bottom = mButtons.empty() ? 0 : mButtons.back()->getBottom();
    if (bottom != 0)
    {
        setSize(getWidth(), bottom);
        setVisible(true);
    }
    else
    {
        setBounds(0, 0, getParentComponent() != nullptr ? getParentComponent()->getWidth() : getWidth(), 1);
        setVisible(false);
    }
    repaint();
}

// The height is fitted last so that it follows the buttons' final positions, whatever the base
// layout did to the column's size.
void PlaylistLiveComponent::LayoutChildren()
{
    for (auto& button : mButtons)
        button->LayoutChildren();
    SmartComponent::LayoutChildren();
    FitHeight();
}

// --- Panel ---------------------------------------------------------------------------------------

// A playlist entry's preset loads after its item became current (the load may be asynchronous):
// the comment follows once the preset manager holds the entry's preset.
class PlaylistLivePanel::CommentFollower final : public IPresetManager::IListener
{
public:
    // Registration lasts as long as the object. It keeps plain references, so the panel and the
    // manager must both outlive it; the panel guarantees its side by owning the follower and
    // resetting it first in its destructor.
    CommentFollower(PlaylistLivePanel& inPanel, IPresetManager& inManager)
        : mPanel(inPanel), mManager(inManager)
    {
        mManager.AddListener(this);
    }
    ~CommentFollower() override { mManager.RemoveListener(this); }
    // A copy would never have been added as a listener, yet its destructor would remove one, so
    // copying is ruled out.
    CommentFollower(const CommentFollower&) = delete;
    CommentFollower& operator=(const CommentFollower&) = delete;

    void OnPresetManagerChanged() override {}
    void OnCurrentPresetChanged() override
    {
        LiveCatchAll("preset comment", [this] { mPanel.EmitCurrentComment(); });
    }

private:
    PlaylistLivePanel& mPanel;
    IPresetManager& mManager;
};

// The controller is checked before anything is registered, and the other methods then use
// mController without testing it. The preset manager may be null: no CommentFollower is made then,
// and the comment signal carries empty text.
PlaylistLivePanel::PlaylistLivePanel(const std::string& inName, IPresetManager* inPresetManager,
                                     PlaylistController* inController)
    : SmartComponent(inName),
      ISmartComponentListener(inName + "_Listener"),
      mPresetManager(inPresetManager),
      mController(inController)
{
    if (mController == nullptr)
        throw std::runtime_error(kLiveNoController);
    RegisterSignal(LiveName(LiveNames::kSongNameChangedSignalName), &mSongNameChanged);
    RegisterSignal(LiveName(LiveNames::kPresetNameChangedSignalName), &mPresetNameChanged);
    RegisterSignal(LiveName(LiveNames::kPresetCommentsChangedSignalName), &mPresetCommentsChanged);
    RegisterSignal(LiveName(LiveNames::kSongPresetNameChangedSignalName), &mSongPresetNameChanged);
    RegisterSlot<void()>(LiveName(LiveNames::kPreviousPresetSlotName),
                         [this] { LiveCatchAll("previous preset", [this] { PreviousPreset(); }); });
    RegisterSlot<void()>(LiveName(LiveNames::kNextPresetSlotName), [this] { LiveCatchAll("next preset", [this] { NextPreset(); }); });
    RegisterSlot<void()>(LiveName(LiveNames::kPreviousSongSlotName),
                         [this] { LiveCatchAll("previous song", [this] { PreviousSong(); }); });
    RegisterSlot<void()>(LiveName(LiveNames::kNextSongSlotName), [this] { LiveCatchAll("next song", [this] { NextSong(); }); });
    // Without this the panel could not take keyboard focus itself, which keyPressed relies on for
    // the arrow keys.
    setWantsKeyboardFocus(true);
    if (mPresetManager != nullptr)
        mCommentFollower = std::make_unique<CommentFollower>(*this, *mPresetManager);
}

PlaylistLivePanel::~PlaylistLivePanel()
{
    // The follower goes first so that no preset change can reach a panel that is being taken
    // apart. The view and listener registrations follow while the buttons still exist, and the
    // children are unlinked last. A column or menu button that died earlier is already null
    // through OnDeleted.
    mCommentFollower.reset();
    mController->RemoveView(this);
    DetachFromButtons();
    if (mPresetColumn != nullptr)
        mPresetColumn->RemoveListener(this);
    if (mPlaylistMenuButton != nullptr)
        mPlaylistMenuButton->RemoveListener(this);
    removeAllChildren();
}

std::unique_ptr<DeclarativeUI::SmartComponent> PlaylistLivePanel::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    IPresetManager* manager = ioRequest.mBuilder.GetPresetManager();
    if (manager == nullptr || !manager->HasPresetBrowserController())
        throw std::runtime_error(kLiveNoController);
    auto* browser = dynamic_cast<PresetBrowserController*>(&manager->GetPresetBrowserController());
    // A failed cast at either step leaves a null controller, which the constructor turns into the
    // same runtime_error as the check above, so a panel without a controller is never returned.
    auto* playlists = browser != nullptr ? dynamic_cast<BrowserPlaylists*>(browser->GetPlaylists()) : nullptr;
    auto panel = std::make_unique<PlaylistLivePanel>(ioRequest.mTitle, manager,
                                                     playlists != nullptr ? &playlists->GetController() : nullptr);
    panel->PlaylistLiveItemAttributes::InitFromXML(ioRequest.mNode, ioRequest.mBuilder.GetShared());
    return panel;
}

void PlaylistLivePanel::Attach(Widgets::ZoomableComponent* inSongViewport, PlaylistLiveComponent* inPresetColumn,
                               DeclarativeUI::SmartComponent* inMenuButton)
{
    mSongViewport = inSongViewport;
    mPresetColumn = inPresetColumn;
    mPlaylistMenuButton = inMenuButton;
    if (mPresetColumn != nullptr)
        mPresetColumn->AddListener(this);
    if (mPlaylistMenuButton != nullptr)
        mPlaylistMenuButton->AddListener(this);
    // The panel joins the controller's views only if it is not listed yet, so a repeated call does
    // not register it twice. This comes after the pointers are set, so that controller callbacks
    // find the column in place.
    const auto& views = mController->GetViews();
    if (std::find(views.begin(), views.end(), this) == views.end())
        mController->AddView(this);
}

void PlaylistLivePanel::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    SmartComponent::InitAfterAllGUILoaded(ioShared);
    setVisible(true);
    auto& viewport = ioShared.GetRequiredComponentAs<Widgets::ZoomableComponent>("Playlist Live Viewport", kLiveCaller, "");
    auto& column = ioShared.GetRequiredComponentAs<PlaylistLiveComponent>("Live Playlist Component", kLiveCaller, "");
    auto& menu = ioShared.GetRequiredComponent("Stage Choose Playlist Menu Button", kLiveCaller, "");
    Attach(&viewport, &column, &menu);
}

// Has to run while the buttons are alive, so before mSongButtons is cleared and before the
// column's SetSong.
void PlaylistLivePanel::DetachFromButtons()
{
    for (auto& button : mSongButtons)
        button->RemoveListener(this);
    if (mPresetColumn != nullptr)
        for (const auto& button : mPresetColumn->GetButtons())
            button->RemoveListener(this);
}

// Bounds, font and text offset are fixed when a button is built, so a new size or scale needs a
// full rebuild and not just a move.
void PlaylistLivePanel::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    OnItemsChanged();
}

// Rebuilds both columns from the controller: song buttons first, then the presets of the shown
// song, then the toggle states and texts of the current item. It does not change mShownSongIndex,
// so callers set that beforehand.
void PlaylistLivePanel::OnItemsChanged()
{
    // Resizing the panel lays it out again, which rebuilds: once is enough.
    if (mRebuilding)
        return;
    // setSize below can lead back here through LayoutChildren. The setter restores the flag even
    // when an exception leaves the method; a flag stuck at true would make every later rebuild
    // return at once.
    const juce::ScopedValueSetter<bool> rebuilding(mRebuilding, true);
    DetachFromButtons();
    removeAllChildren();
    mSongButtons.clear();
    const float scale = GetScaleFactor();
    const auto height = static_cast<int>(scale * static_cast<float>(mItemHeight));
    const std::vector<PlaylistSong>& songs = mController->GetSongsOfCurrent();
    int y = 0;
    for (size_t i = 0; i < songs.size(); ++i)
    {
        auto button = std::make_unique<PlaylistLiveItem>(songs[i].name);
        button->setVisible(true);
        button->setBounds(0, y, getWidth(), height);
        y += height;
        StyleLiveButton(*button, *this, *this, height, scale);
        // The lit song button marks the song on display, which need not be the one the current
        // preset belongs to.
        button->SetToggleState(static_cast<int32_t>(i) == mShownSongIndex);
        button->SetText(songs[i].name);
        button->repaint();
        button->AddListener(this);
        addAndMakeVisible(button.get());
        mSongButtons.push_back(std::move(button));
    }
    if (mPresetColumn != nullptr)
    {
        // The shown index can be past the end after a switch to a shorter playlist: index 4 with
        // three songs empties the preset column and sends an empty song name.
        if (mShownSongIndex < 0 || static_cast<size_t>(mShownSongIndex) >= songs.size())
        {
            mPresetColumn->SetSong("", -1, {});
            mSongNameChanged("");
        }
        else
        {
            const PlaylistSong& song = songs[static_cast<size_t>(mShownSongIndex)];
            mPresetColumn->SetSong(song.name, mShownSongIndex, song.presets);
            mSongNameChanged(song.name);
            // A focus change named a song that was not on display, and its colours went with the
            // old buttons. Now that the column is filled again, the focus is applied once more.
            // The flag is cleared first because the call sets it again if the focused song is
            // still not the shown one.
            if (mFocusOnOtherSong)
            {
                mFocusOnOtherSong = false;
                OnFocusedItemChanged(mController->GetFocusedItem());
            }
        }
        for (const auto& button : mPresetColumn->GetButtons())
            button->AddListener(this);
    }
    // The new preset buttons all start switched off, so this has to follow SetSong to light the
    // current entry and send its texts.
    OnCurrentItemChanged(mController->GetCurrentItem());
    if (!songs.empty())
    {
        setSize(getWidth(), y);
        setVisible(true);
    }
    else
    {
        setBounds(0, 0, getParentComponent() != nullptr ? getParentComponent()->getWidth() : getWidth(), 1);
        setVisible(false);
    }
    repaint();
}

// The controller's items form one flat list of song headers and presets. In a list of header,
// preset, preset, header, preset, row 3 is a header and gives entry -1, so no preset button is lit
// and the preset text stays empty; row 2 gives that preset's own entry index. An index outside the
// list is treated like a header.
void PlaylistLivePanel::OnCurrentItemChanged(int32_t inCurrentItem)
{
    const std::vector<PlaylistItem>& items = mController->GetItems();
    const int32_t song = mController->GetSongOfItem(inCurrentItem).index;
    const bool isPreset = inCurrentItem >= 0 && static_cast<size_t>(inCurrentItem) < items.size() &&
                          !items[static_cast<size_t>(inCurrentItem)].isSongHeader;
    const int32_t entry = isPreset ? items[static_cast<size_t>(inCurrentItem)].preset.index : -1;
    std::string presetText;
    if (mPresetColumn != nullptr)
    {
        // Clearing every lit button first keeps at most one preset on, also when the current item
        // has moved to another song.
        for (const auto& button : mPresetColumn->GetButtons())
            if (button->GetToggleState())
                button->SetToggleState(false);
        // When the current item is a header or belongs to a song that is not shown, the old
        // comment must not stay beside the wrong presets.
        if (song != mShownSongIndex || entry == -1)
            mPresetCommentsChanged("");
        else
        {
            const auto& buttons = mPresetColumn->GetButtons();
            if (entry >= 0 && static_cast<size_t>(entry) < buttons.size())
                buttons[static_cast<size_t>(entry)]->SetToggleState(true);
            presetText = items[static_cast<size_t>(inCurrentItem)].preset.name;
            // This can still be the comment of the preset loaded before. EmitCurrentComment sends
            // the entry's own comment once the manager reports the change.
            mPresetCommentsChanged(mPresetManager != nullptr ? mPresetManager->GetCurrentPreset().mId.mComment
                                                             : std::string());
        }
    }
    mPresetNameChanged(presetText);
    // The song part is the shown song, not necessarily the current item's. Song "Intro" with
    // preset "Pad" gives "Intro : Pad", and without a current preset in that song the text is
    // "Intro : ".
    const std::vector<PlaylistSong>& songs = mController->GetSongsOfCurrent();
    const std::string songText = mShownSongIndex >= 0 && static_cast<size_t>(mShownSongIndex) < songs.size()
                                     ? songs[static_cast<size_t>(mShownSongIndex)].name
                                     : std::string();
    mSongPresetNameChanged(songText + " : " + presetText);
}

void PlaylistLivePanel::EmitCurrentComment()
{
    if (mPresetColumn == nullptr || mPresetManager == nullptr)
        return;
    const int32_t current = mController->GetCurrentItem();
    const std::vector<PlaylistItem>& items = mController->GetItems();
    // These are the cases in which OnCurrentItemChanged sent an empty comment, so a preset change
    // must not fill it again.
    if (current < 0 || static_cast<size_t>(current) >= items.size() ||
        items[static_cast<size_t>(current)].isSongHeader ||
        mController->GetSongOfItem(current).index != mShownSongIndex)
        return;
    // Another preset loaded meanwhile from elsewhere is not the entry's.
    const PresetDataId& loaded = mPresetManager->GetCurrentPreset().mId;
    // Both conditions count: a preset with the entry's name but mPlaylistPreset 0 sends nothing,
    // and neither does a playlist preset with another name.
    if (loaded.mPlaylistPreset == 0 || loaded.mName != items[static_cast<size_t>(current)].preset.name)
        return;
    mPresetCommentsChanged(loaded.mComment);
}

std::pair<int32_t, int32_t> PlaylistLivePanel::GetSongAndPresetIndex(int32_t inItem) const
{
    const std::vector<PlaylistItem>& items = mController->GetItems();
    if (inItem <= 0 || static_cast<size_t>(inItem) >= items.size() || items[static_cast<size_t>(inItem)].isSongHeader)
        return {-1, -1};
    const PlaylistPresetInfo& entry = items[static_cast<size_t>(inItem)].preset;
    return {entry.songIndex, entry.index};
}

// Every button first returns to the colour of its toggle state, which removes the previous
// highlight; only then is the focused one painted. A header or an invalid index therefore just
// clears the highlight.
void PlaylistLivePanel::OnFocusedItemChanged(int32_t inFocusedItem)
{
    const auto [song, entry] = GetSongAndPresetIndex(inFocusedItem);
    if (mPresetColumn == nullptr)
        return;
    const auto& buttons = mPresetColumn->GetButtons();
    for (const auto& button : buttons)
        button->GetCurrentDrawable().SetBackgroundColour(button->GetToggleState() ? mBackgroundOn
                                                                                  : button->GetInactiveColour());
    if (song == -1 || entry == -1)
        return;
    // The shown column does not hold the focused song yet, so OnItemsChanged is told to repeat
    // this call after its next rebuild.
    if (song != mShownSongIndex)
        mFocusOnOtherSong = true;
    if (entry >= 0 && static_cast<size_t>(entry) < buttons.size())
    {
        PresetLiveComponent& button = *buttons[static_cast<size_t>(entry)];
        // Without a hover background (transparent white) the drawables paint no fill.
        button.GetCurrentDrawable().SetBackgroundColour(button.GetToggleState() ? mBackgroundOn : mHoverBackground);
        button.repaint();
    }
}

// Brings a preset row into view: switches the shown song if needed, then scrolls both columns. The
// indices are worked out now but used later in a posted task, and header rows end at the check for
// a negative song.
void PlaylistLivePanel::ShowItem(int32_t inIndex)
{
    if (mSongViewport == nullptr)
        return;
    // Named copies: a lambda cannot capture a structured binding on every compiler we build with.
    const std::pair<int32_t, int32_t> indices = GetSongAndPresetIndex(inIndex);
    const int32_t song = indices.first;
    const int32_t entry = indices.second;
    if (song < 0 || static_cast<size_t>(song) >= mSongButtons.size())
        return;
    // The panel may be deleted before the task runs; the SafePointer is null by then, where a
    // captured this would dangle.
    juce::Component::SafePointer<PlaylistLivePanel> self(this);
    Post([self, song, entry]
         {
             if (self == nullptr)
                 return;
             LiveCatchAll("show item", [&]
                      {
                          // The switch has to come before the scrolling because it replaces the
                          // buttons; the scroll targets are then taken from the new vectors.
                          if (song != self->mShownSongIndex)
                          {
                              self->mShownSongIndex = song;
                              self->OnItemsChanged();
                          }
                          // The range is tested again because the playlist may have changed
                          // between posting and running.
                          if (self->mSongViewport != nullptr && static_cast<size_t>(song) < self->mSongButtons.size())
                              self->ScrollToShow(*self->mSongViewport, *self->mSongButtons[static_cast<size_t>(song)]);
                          PlaylistLiveComponent* column = self->mPresetColumn;
                          if (entry >= 1 && column != nullptr && column->GetViewport() != nullptr &&
                              static_cast<size_t>(entry) < column->GetButtons().size())
                              self->ScrollToShow(*column->GetViewport(), *column->GetButtons()[static_cast<size_t>(entry)]);
                      });
         });
}

void PlaylistLivePanel::ScrollToShow(Widgets::ZoomableComponent& ioViewport, const juce::Component& inButton)
{
    juce::Viewport& viewport = ioViewport.GetViewport();
    juce::Component* content = viewport.getViewedComponent();
    if (content == nullptr)
        return;
    // A button's bounds are relative to its column, while the view area is in coordinates of the
    // viewed content, so they are converted before being compared.
    const juce::Rectangle<int> bounds = content->getLocalArea(inButton.getParentComponent(), inButton.getBounds());
    const juce::Rectangle<int> visible = viewport.getViewArea();
    if (bounds.getY() >= visible.getY() && bounds.getBottom() <= visible.getBottom())
        return;
    // Centres the button: one from 600 to 660 in a viewport 400 high gives 630 - 200 = 430. Near
    // the top the result can be negative, and juce::Viewport limits it to the content.
    viewport.setViewPosition(0, bounds.getCentreY() - viewport.getHeight() / 2);
}

// Two separate decisions: a preset is selected only when the current item lies in another song, so
// going back to the current song does not restart it at its first preset, and the columns are
// rebuilt only when the shown song really changes.
void PlaylistLivePanel::SelectSong(int32_t inSongIndex, bool inSelectFirstPreset)
{
    if (inSelectFirstPreset && inSongIndex != mController->GetSongOfItem(mController->GetCurrentItem()).index)
        mController->SelectSongPreset(inSongIndex, 0, false);
    if (inSongIndex != mShownSongIndex)
    {
        mShownSongIndex = inSongIndex;
        OnItemsChanged();
    }
}

void PlaylistLivePanel::PreviousPreset()
{
    const int32_t current = mController->GetCurrentItem();
    if (current <= 0)
        return;
    const std::vector<PlaylistItem>& items = mController->GetItems();
    const auto before = static_cast<size_t>(current - 1);
    // Directly above the first preset of a song lies its header, which is no preset. The header is
    // selected as a stepping stone and the controller then moves back from there; in the middle of
    // a song the row above is taken directly.
    if (before < items.size() && items[before].isSongHeader)
    {
        mController->SelectItem(current - 1, true);
        mController->SelectPreviousPreset();
    }
    else
        mController->SelectItem(current - 1, false);
}

void PlaylistLivePanel::NextPreset()
{
    mController->SelectNextPreset();
}

// Steps from the song on display, not from the current item's song, and stops at the first song
// without wrapping round.
void PlaylistLivePanel::PreviousSong()
{
    if (mShownSongIndex > 0)
        SelectSong(mShownSongIndex - 1, true);
}

void PlaylistLivePanel::NextSong()
{
    // With five songs and index 4 shown, 5 < 5 fails, so the last song stays.
    if (static_cast<size_t>(mShownSongIndex) + 1 < mController->GetSongsOfCurrent().size())
        SelectSong(mShownSongIndex + 1, true);
}

void PlaylistLivePanel::ShowPlaylistMenu()
{
    MenuModel menu;
    const std::vector<PlaylistEntry>& playlists = mController->GetPlaylists();
    // Item numbers start at 1, so playlist 0 is item 1; ApplyPlaylistMenuChoice subtracts the one
    // again and takes anything below 1 as no choice.
    for (size_t i = 0; i < playlists.size(); ++i)
        menu.AddItem(static_cast<int32_t>(i) + 1, playlists[i].name,
                     playlists[i].name == mController->GetCurrentPlaylistName());
    if (mPlaylistMenuButton != nullptr)
        menu.mTarget = mPlaylistMenuButton;
    // The choice arrives through a callback, by which time the panel may be gone.
    juce::Component::SafePointer<PlaylistLivePanel> self(this);
    ModalUi::ShowMenu(menu, *this,
                      [self](int32_t inChoice)
                      {
                          if (self != nullptr)
                              LiveCatchAll("playlist menu", [&] { self->ApplyPlaylistMenuChoice(inChoice); });
                      });
}

void PlaylistLivePanel::ApplyPlaylistMenuChoice(int32_t inChoice)
{
    const std::vector<PlaylistEntry>& playlists = mController->GetPlaylists();
    // The list is read afresh, so the number is checked against its present length and not the
    // length it had when the menu was built.
    if (inChoice < 1 || static_cast<size_t>(inChoice) > playlists.size())
        return;
    // A copy, so the name stays valid whatever switching does to the controller's list.
    const std::string name = playlists[static_cast<size_t>(inChoice - 1)].name;
    // Choosing the playlist that is already current ends here, so the position in it is kept.
    if (name == mController->GetCurrentPlaylistName())
        return;
    mController->SetCurrentPlaylistName(name);
    mController->SelectNextPreset();
}

void PlaylistLivePanel::onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    LiveCatchAll("click", [&]
             {
                 if (&inComponent == mPlaylistMenuButton)
                 {
                     ShowPlaylistMenu();
                     return;
                 }
                 // Preset buttons are recognised by type and bring their own indices; song buttons
                 // carry none and are found by address in mSongButtons, where the position is the
                 // song index.
                 if (auto* preset = dynamic_cast<PresetLiveComponent*>(&inComponent))
                 {
                     mController->SelectSongPreset(preset->GetSongIndex(), preset->GetEntryIndex(), false);
                     return;
                 }
                 for (size_t j = 0; j < mSongButtons.size(); ++j)
                     if (mSongButtons[j].get() == &inComponent)
                     {
                         juce::Component::SafePointer<PlaylistLivePanel> self(this);
                         const auto song = static_cast<int32_t>(j);
                         // SelectSong can rebuild the columns and so destroy the very button whose
                         // click is being handled. Posting lets the click finish first, and the
                         // task keeps the song index, not a pointer to the button.
                         Post([self, song]
                              {
                                  if (self != nullptr)
                                      LiveCatchAll("song", [&] { self->SelectSong(song, true); });
                              });
                         return;
                     }
             });
}

void PlaylistLivePanel::OnDeleted(DeclarativeUI::SmartComponent& inComponent)
{
    if (&inComponent == mPresetColumn)
    {
        for (const auto& button : mPresetColumn->GetButtons())
            button->RemoveListener(this);
        // The null pointer is what makes the rebuild, the focus and comment updates and the
        // destructor skip the column from now on.
        mPresetColumn = nullptr;
    }
    else if (&inComponent == mPlaylistMenuButton)
        mPlaylistMenuButton = nullptr;
}

bool PlaylistLivePanel::keyPressed(const juce::KeyPress& inKey)
{
    const juce::ModifierKeys mods = inKey.getModifiers();
    // Only plain arrow keys step through presets; combinations with Shift, Ctrl, Alt or Command go
    // to the base class.
    if (mods.isShiftDown() || mods.isCommandDown() || mods.isCtrlDown() || mods.isAltDown())
        return SmartComponent::keyPressed(inKey);
    const int code = inKey.getKeyCode();
    if (code == juce::KeyPress::downKey)
    {
        LiveCatchAll("down", [this] { NextPreset(); });
        // True marks the key as used, so JUCE does not offer it to parent components, even when
        // there was nothing to step to or the step failed and was logged.
        return true;
    }
    if (code == juce::KeyPress::upKey)
    {
        LiveCatchAll("up", [this] { PreviousPreset(); });
        return true;
    }
    return SmartComponent::keyPressed(inKey);
}

// callAsync returns at once and runs the task later on the message thread, so each task has to
// check for itself that the panel still exists. A poster that is set replaces this entirely and
// decides when the task runs.
void PlaylistLivePanel::Post(std::function<void()> inTask)
{
    if (mPoster)
        mPoster(std::move(inTask));
    else
        juce::MessageManager::callAsync(std::move(inTask));
}

bool RegisterPlaylistLiveWidgets()
{
    // The panel needs both registrations, since its InitAfterAllGUILoaded asks for a
    // PlaylistLiveComponent; one batch gives one result for the pair.
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"liveplaylistpanel", {}, 0, &PlaylistLivePanel::Create});
    batch.Widget({"liveplaylistcomponent", {}, 0, &PlaylistLiveComponent::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::UserPresets
