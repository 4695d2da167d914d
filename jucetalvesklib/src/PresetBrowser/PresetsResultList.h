#pragma once
// The list of presets of the preset browser: rows of name, type and designer or bank with the
// liked heart and the featured mark, liking by the heart or Ctrl+L, tags by Ctrl+1..9 and the
// context menu, playlists and the controller's own sections in that menu, a delete confirmation,
// drag-out of presets to drop targets and the counts text. It loads nothing itself: the browser
// view listens to its clicks.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"
#include "jucetalvesklib/src/PresetBrowser/IPresetDragSource.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserModel.h"
#include "jucetalvesklib/src/PresetBrowser/PresetsResultListController.h"
#include "jucetalvesklib/src/dialogs/PopupsHelper.h"
#include "jucetalvesklib/src/widgets/ResultList.h"

namespace Talvesk::JuceTalveskLib
{
struct MenuModel;
namespace Widgets
{
class IMessagePopup;
}
namespace UserPresets
{
class TagsModel;
class PlaylistController;
} // namespace UserPresets
} // namespace Talvesk::JuceTalveskLib

namespace Talvesk::JuceTalveskLib::Widgets
{
// One preset shown, in display order.
struct SBrowserRow
{
    std::string mText0;
    std::string mText1;
    std::string mText2;
    uint8_t mFlags = 0;
    bool mLiked = false;
    bool mFeatured = false;
    // False: the row is not clickable and a click goes to the browser controller.
    bool mAvailable = true;
    bool operator==(const SBrowserRow&) const = default;
};

// The tags and the files of the presets of some rows.
struct PresetTagsInfo
{
    std::set<std::string> mTags;
    std::vector<std::string> mPaths;
};

class PresetsResultList : public ResultList,
                          public SRows<SBrowserRow>,
                          public IPresetDragSource,
                          public Dialogs::PopupsHelper
{
public:
    // Glyphs of the icon font.
    static constexpr const char* kIconFont = "Talvesk.ttf";
    static constexpr const char* kFeaturedGlyph = "\xEE\xA4\x80";       // U+E900
    static constexpr const char* kLikedGlyph = "\xEE\xAA\xAD";          // U+EAAD
    static constexpr const char* kLikeOutlineGlyph = "\xEE\xAA\xAC";    // U+EAAC
    static constexpr const char* kRecommendationGlyph = "\xEE\xA8\x8D"; // U+EA0D
    // Menu ids: "Tags..." is 1, the tags follow from 2; actions come after them.
    static constexpr int32_t kTagsTitleId = 1;
    static constexpr int32_t kFirstTagId = 2;
    // The run mode in which the list shows no context menu.
    static constexpr int32_t kNoMenuRunMode = 9;

    class IListener : public ResultList::IListener
    {
    public:
        // Rows whose liked flag changed, with the flag already updated.
        virtual void OnRowsFlagged(const std::map<int32_t, SBrowserRow>& /*inRows*/) {}
    };

    // inColumnMode: 0 name only, 1 name and type, 2 name, type and designer or bank.
    PresetsResultList(const std::string& inName,
                      std::unique_ptr<PresetsResultListController> inController,
                      const ResultListStyle& inStyle, int32_t inColumnMode,
                      const std::string& inFirstRowFont);
    ~PresetsResultList() override;

    // --- Own operations ------------------------------------------------------------------------
    virtual std::string GetDragDescription() const;
    // The row of the current preset; -1 here.
    virtual int32_t GetCurrentPresetRow();
    virtual PresetTagsInfo GetTagsInfo(const std::vector<int32_t>& inRows) const;
    virtual std::optional<PresetDataId> GetPresetDataId(int32_t inRow) const;
    virtual void ShowContextMenu(const juce::MouseEvent& inEvent);
    virtual void SetRowsLiked(const std::vector<int32_t>& inRows, bool inLiked);
    // The row shows inLiked, told of a like already made: no listener hears of it.
    void SetRowLikedShown(int32_t inRow, bool inLiked);

    // The rows replaced wholesale; RowsChanged follows.
    void SetBrowserRows(std::vector<SBrowserRow> inRows);
    const std::vector<SBrowserRow>& GetBrowserRows() const { return mRows; }
    // The rows toggle inTag: removed when one of them carries it, else added.
    void ToggleTag(const std::string& inTag, const PresetTagsInfo& inInfo);
    // The delete confirmation for exactly these presets.
    void ConfirmDelete(const std::vector<std::string>& inPaths);
    // "N preset(s)" on "NbPresetsChanged".
    void EmitCountText();
    void OpenRecommendation();

    PresetsResultListController* GetController() const { return mController.get(); }
    int32_t GetColumnMode() const { return mColumnMode; }
    void SetFirstRowSeparator(bool inOn, juce::Colour inColour)
    {
        mFirstRowSeparator = inOn;
        mSeparatorColour = inColour;
    }
    void SetPlaylistsMenu(bool inOn) { mPlaylistsMenu = inOn; }
    bool HasPlaylistsMenu() const { return mPlaylistsMenu; }
    void SetShowRecommendation(bool inOn) { mShowRecommendation = inOn; }
    bool IsShowingRecommendation() const { return mShowRecommendation; }
    void SetFeaturedOffset(int32_t inOffset) { mFeaturedOffset = inOffset; }
    int32_t GetFeaturedOffset() const { return mFeaturedOffset; }
    void SetFavoriteX(int32_t inX) { mFavoriteX = inX; }
    int32_t GetFavoriteX() const { return mFavoriteX; }
    // The run mode of the application (0 by default).
    void SetRunMode(int32_t inMode) { mRunMode = inMode; }
    // The current preset's row as the last refresh found it.
    int32_t GetCachedCurrentPresetRow() const { return mCurrentPresetRow; }
    // The message popup the confirmation uses (the shared "MessagePopup" once the GUI is loaded).
    void SetMessagePopup(IMessagePopup* inPopup) { mPopup = inPopup; }
    // Where the glyphs go, in list pixels (their h x h square's left edge).
    int32_t LikedGlyphX() const;
    int32_t FeaturedGlyphX() const;
    bool IsOnHeart(int32_t inX) const;

    // --- ResultList ----------------------------------------------------------------------------
    void mouseUp(const juce::MouseEvent& inEvent) override;
    bool keyPressed(const juce::KeyPress& inKey) override;
    void focusGained(FocusChangeType inCause) override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void HandleRowClick(int32_t inClickType, int32_t inRow, int32_t inX,
                        const juce::ModifierKeys& inModifiers) override;
    bool IsRowClickable(int32_t inRow) const override;
    void UpdateAccessibilityText(const std::string& inText, bool inAnnounce) override;
    int32_t GetColumnTextWidth(int32_t inColumn) const override;
    void StartRowDrag(juce::DragAndDropContainer& ioContainer, const juce::Image& inImage,
                      juce::Point<int> inOffset) override;

    // --- SRows ---------------------------------------------------------------------------------
    int32_t GetRowCount() const override { return static_cast<int32_t>(mRows.size()); }
    std::string GetCell(int32_t inRow, int32_t inColumn) const override;
    void RowsChanged() override;

    // --- IPresetDragSource ---------------------------------------------------------------------
    std::string GetDraggedPresetPath() const override;
    DraggedPresetList GetDraggedPresets() const override;
    int32_t GetDraggedPresetCount() const override;

protected:
    PresetBrowserController* BrowserController() const;
    PresetBrowserModel* Model() const;
    // The preset entry of a row (same order as the rows); null beyond either.
    const PresetRow* EntryOf(int32_t inRow) const;
    UserPresets::TagsModel* Tags() const;
    UserPresets::PlaylistController* Playlists() const;
    std::string CurrentTagName() const;
    // The menu's tags, in list order.
    std::vector<TagListEntry> TagList() const;

private:
    void DrawGlyph(juce::Graphics& ioGraphics, const char* inGlyph, int32_t inX, int32_t inTop,
                   int32_t inSize, juce::Colour inColour, const juce::Font& inFont) const;
    // Adds or removes (inAdd) the presets of inPaths and announces it.
    void ChangeTag(const std::string& inTag, const std::vector<std::string>& inPaths, bool inAdd);

    std::unique_ptr<PresetsResultListController> mController;
    int32_t mColumnMode = 2;
    bool mFirstRowSeparator = false;
    juce::Colour mSeparatorColour{0xFFFFFFFFu};
    bool mPlaylistsMenu = true;
    bool mShowRecommendation = false;
    int32_t mFeaturedOffset = 40;
    int32_t mFavoriteX = -1;
    int32_t mRunMode = 0;
    int32_t mCurrentPresetRow = -1;
    // The release being handled is on the heart.
    bool mHeartClick = false;
    IMessagePopup* mPopup = nullptr;
    juce::Component* mSearchBar = nullptr;
    DeclarativeUI::Signal<void()> mStartDraggingPreset;
    DeclarativeUI::Signal<void()> mStartDraggingPresetRestricted;
    DeclarativeUI::Signal<void(int)> mStartDraggingPresetList;
    DeclarativeUI::Signal<void()> mPresetDropped;
    DeclarativeUI::Signal<void()> mOpenRecommendation;
    DeclarativeUI::Signal<void()> mEscapePressed;
    DeclarativeUI::Signal<void()> mCreateNewPlaylist;
    DeclarativeUI::Signal<void(const std::string&)> mNbPresetsChanged;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
