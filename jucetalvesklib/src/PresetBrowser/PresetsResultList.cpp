/*
 * Shows the browser's search results as rows and turns clicks, keys, menu choices and drags into
 * changes of likes, tags, playlists and presets. Row texts and flags come from mRows, set by
 * SetBrowserRows, while ids and file paths come from the model's results at the same index, so the
 * two must keep one order. Tags and playlists are reached through the browser controller, which
 * may be absent; the helpers then answer null or empty and their callers do nothing. Menu and
 * delete answers arrive later and act on paths captured when the question was put.
 */
#include "jucetalvesklib/src/PresetBrowser/PresetsResultList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "basictools/log/CLog.h"
#include "constants/DialogVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"
#include "jucetalvesklib/src/UserPresets/BrowserPlaylists.h"
#include "jucetalvesklib/src/UserPresets/PlaylistController.h"
#include "jucetalvesklib/src/UserPresets/TagColourIcon.h"
#include "jucetalvesklib/src/UserPresets/TagsModel.h"
#include "jucetalvesklib/src/Utils/Accessibility.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// The database key of the product's own instrument, whose playlists the menu offers.

ResultList::Column MakeColumn(float inWidth, float inPadding, juce::Justification inJustification)
{
    ResultList::Column column;
    column.mLayout.mProportion = inWidth;
    column.mLayout.mMargin = inPadding;
    column.mJustification = inJustification;
    return column;
}

// The widths are shares of the whole: the three columns of the default case take 0.36 + 0.30 +
// 0.30 = 0.96. The constructor clamps the mode to 0..2, so the default case stands for mode 2.
std::vector<ResultList::Column> ColumnsOfMode(int32_t inMode)
{
    const juce::Justification left = juce::Justification::centredLeft;
    switch (inMode)
    {
    case 0:
        return {MakeColumn(1.0f, 0.0f, juce::Justification::centred)};
    case 1:
        // 0.64 + 0.5: the second column runs past the right edge and is clipped.
        return {MakeColumn(0.64f, 0.11f, left), MakeColumn(0.5f, 0.04f, left)};
    default:
        return {MakeColumn(0.36f, 0.07f, left), MakeColumn(0.30f, 0.02f, left),
                MakeColumn(0.30f, 0.02f, left)};
    }
}

std::string CountText(int32_t inCount)
{
    // The plural starts at two, so an empty list reads "0 preset", one row "1 preset" and two rows
    // "2 presets".
    return std::to_string(inCount) + " preset" + (inCount >= 2 ? "s" : "");
}

std::string ForwardSlashes(std::string inPath)
{
    std::replace(inPath.begin(), inPath.end(), '\\', '/');
    return inPath;
}

// The tag's colour disc for a tag the presets carry, its ring for the others; none (logged) for
// a colour that does not parse, the entry still offered.
juce::Image TagSwatch(const TagListEntry& inTag, bool inHeld)
{
    try
    {
        return UserPresets::MakeTagColourIcon(inTag.mColor, inHeld);
    }
    catch (const std::exception& inError)
    {
        TLOG("preset", eLogError, "Tag " << inTag.mName << " shows no colour: " << inError.what());
        return {};
    }
}
} // namespace

PresetsResultList::PresetsResultList(const std::string& inName,
                                     std::unique_ptr<PresetsResultListController> inController,
                                     const ResultListStyle& inStyle, int32_t inColumnMode,
                                     const std::string& inFirstRowFont)
    : ResultList(inName, inStyle, static_cast<ISRows&>(*this), inFirstRowFont, RowLook::kSizedToRows),
      mController(std::move(inController)), mColumnMode(std::clamp(inColumnMode, 0, 2))
{
    RegisterSignal("StartDraggingPreset", &mStartDraggingPreset);
    RegisterSignal("StartDraggingPresetRestricted", &mStartDraggingPresetRestricted);
    RegisterSignal("StartDraggingPresetList", &mStartDraggingPresetList);
    RegisterSignal("PresetDropped", &mPresetDropped);
    RegisterSignal("OpenRecommendation", &mOpenRecommendation);
    RegisterSignal("EscapePressed", &mEscapePressed);
    RegisterSignal("CreateNewPlaylist", &mCreateNewPlaylist);
    RegisterSignal("NbPresetsChanged", &mNbPresetsChanged);
    // The slot shares its name with the signal above and goes through GuardUi, while the direct
    // calls in mouseUp do not.
    RegisterSlot<void()>("OpenRecommendation",
                         DeclarativeUI::SlotFunction<void()>(
                             [this]
                             { GuardUi("OpenRecommendation", [&] { OpenRecommendation(); }); }));
    SetDragEnabled(true);
    SetRightClickReported(true);
    SetColumns(ColumnsOfMode(mColumnMode));
}

PresetsResultList::~PresetsResultList() = default;

// ---- neighbours -------------------------------------------------------------------------------

PresetBrowserController* PresetsResultList::BrowserController() const
{
    return mController ? mController->GetBrowserController() : nullptr;
}

PresetBrowserModel* PresetsResultList::Model() const
{
    return mController ? mController->GetModel() : nullptr;
}

// The row is checked against both the shown rows and the model's results, since the two are filled
// separately and may differ in length. The pointer aims into the model's results, so it must be
// used before those are replaced. Null also stands for "no model", which lets callers skip that
// check.
const PresetRow* PresetsResultList::EntryOf(int32_t inRow) const
{
    PresetBrowserModel* model = Model();
    if (model == nullptr || inRow < 0 || inRow >= GetRowCount() ||
        inRow >= static_cast<int32_t>(model->GetResults().size()))
        return nullptr;
    return &model->GetResults()[static_cast<size_t>(inRow)];
}

UserPresets::TagsModel* PresetsResultList::Tags() const
{
    // The controller knows its playlists by an interface; the tags exist only when the object
    // behind it is a BrowserPlaylists. A null from GetPlaylists passes through the cast as null,
    // so one test at the end covers every missing link.
    PresetBrowserController* controller = BrowserController();
    auto* playlists = controller
                          ? dynamic_cast<UserPresets::BrowserPlaylists*>(controller->GetPlaylists())
                          : nullptr;
    return playlists ? &playlists->GetTagsModel() : nullptr;
}

UserPresets::PlaylistController* PresetsResultList::Playlists() const
{
    PresetBrowserController* controller = BrowserController();
    auto* playlists = controller
                          ? dynamic_cast<UserPresets::BrowserPlaylists*>(controller->GetPlaylists())
                          : nullptr;
    return playlists ? &playlists->GetController() : nullptr;
}

std::string PresetsResultList::CurrentTagName() const
{
    UserPresets::TagsModel* tags = Tags();
    return tags ? tags->GetCurrentTagName() : std::string();
}

std::vector<TagListEntry> PresetsResultList::TagList() const
{
    PresetBrowserModel* model = Model();
    // The order of this list matters: a tag's index gives both its menu id in ShowContextMenu and
    // its Ctrl+digit in keyPressed.
    return model ? model->GetTags(true) : std::vector<TagListEntry>();
}

// ---- rows -------------------------------------------------------------------------------------

std::string PresetsResultList::GetCell(int32_t inRow, int32_t inColumn) const
{
    if (inRow < 0 || inRow >= GetRowCount() || inColumn < 0)
        return {};
    const SBrowserRow& row = mRows[static_cast<size_t>(inRow)];
    // Any column from 2 upwards answers the third text.
    return inColumn == 0 ? row.mText0 : (inColumn == 1 ? row.mText1 : row.mText2);
}

void PresetsResultList::SetBrowserRows(std::vector<SBrowserRow> inRows)
{
    mRows = std::move(inRows);
    // The selection holds row indices, not presets, so after a refresh only those beyond the new
    // end are dropped. With the selection {2, 7} and 4 new rows, 2 stays selected, whatever preset
    // now lies there. This must come before RowsChanged, whose listeners and painting index mRows
    // by the selection.
    mSelection.erase(std::remove_if(mSelection.begin(), mSelection.end(),
                                    [&](int32_t inRow)
                                    { return inRow < 0 || inRow >= GetRowCount(); }),
                     mSelection.end());
    RowsChanged();
}

void PresetsResultList::RowsChanged()
{
    // The hovered index belonged to the old rows; -1 matches none until the mouse reports a new
    // one.
    mHoveredRow = -1;
    // The flag is up just for this one layout call, so that a refresh of the rows does not scroll
    // the list as other layouts may.
    mSuppressScrollOnLayout = true;
    LayoutChildren();
    mSuppressScrollOnLayout = false;
    // Once per refresh: painting reads the cached row.
    mCurrentPresetRow = GetCurrentPresetRow();
    repaint();
    mListChanged();
    EmitCountText();
}

bool PresetsResultList::IsRowClickable(int32_t inRow) const
{
    return inRow >= 0 && inRow < GetRowCount() && mRows[static_cast<size_t>(inRow)].mAvailable;
}

int32_t PresetsResultList::GetColumnTextWidth(int32_t inColumn) const
{
    if (inColumn < 0 || static_cast<size_t>(inColumn) >= mColumns.size())
        return 0;
    // One row height, the side of the square a glyph is drawn in, is taken from the base width. A
    // column narrower than that gives 0 rather than a negative width.
    return std::max(ResultList::GetColumnTextWidth(inColumn) - RowHeight(), 0);
}

std::string PresetsResultList::GetDragDescription() const
{
    return "ROW_PRESET_DRAG";
}

int32_t PresetsResultList::GetCurrentPresetRow()
{
    // -1 equals no row index. While this is the answer, a multiple selection without the first-row
    // separator shows no recommendation glyph in Draw.
    return -1;
}

std::optional<PresetDataId> PresetsResultList::GetPresetDataId(int32_t inRow) const
{
    const PresetRow* entry = EntryOf(inRow);
    return entry ? std::optional<PresetDataId>(entry->mId) : std::nullopt;
}

// Collects the file paths of the rows that have both a name and a pack, and the union of their
// tags: a tag carried by just one of the presets is in mTags. ToggleTag and the ticks of the
// context menu rest on that union. Rows without an entry are passed over, so mPaths may be shorter
// than inRows or empty.
PresetTagsInfo PresetsResultList::GetTagsInfo(const std::vector<int32_t>& inRows) const
{
    PresetTagsInfo info;
    PresetBrowserModel* model = Model();
    for (const int32_t row : inRows)
    {
        const PresetRow* entry = EntryOf(row);
        if (entry == nullptr || entry->mId.mName.empty() || entry->mId.mPack.empty())
            continue;
        info.mPaths.push_back(entry->mFilePath);
        // The model is used unchecked here because EntryOf has already answered null for every row
        // when there is none.
        for (const std::string& tag : model->GetPresetTags(entry->mFilePath))
            info.mTags.insert(tag);
    }
    return info;
}

void PresetsResultList::SetRowsLiked(const std::vector<int32_t>& inRows, bool inLiked)
{
    std::map<int32_t, SBrowserRow> changed;
    for (const int32_t row : inRows)
        if (row >= 0 && row < GetRowCount())
        {
            // The flag is set first and the row copied after it, so listeners receive the new
            // state. Rows out of range are left out of the map.
            mRows[static_cast<size_t>(row)].mLiked = inLiked;
            changed.emplace(row, mRows[static_cast<size_t>(row)]);
        }
    // The loop walks a copy of the list, so a listener that is added or removed during a call does
    // not upset the iteration. Listeners of the plain ResultList kind fail the cast and are not
    // told.
    const std::vector<ResultList::IListener*> listeners = GetRowListeners();
    for (ResultList::IListener* listener : listeners)
        if (auto* presets = dynamic_cast<IListener*>(listener))
            presets->OnRowsFlagged(changed);
    repaint();
}

// Changes the heart on screen alone: unlike SetRowsLiked it tells no listener, so it suits a state
// that was already changed elsewhere. An unchanged flag costs no repaint.
void PresetsResultList::SetRowLikedShown(int32_t inRow, bool inLiked)
{
    if (inRow < 0 || inRow >= GetRowCount() || mRows[static_cast<size_t>(inRow)].mLiked == inLiked)
        return;
    mRows[static_cast<size_t>(inRow)].mLiked = inLiked;
    repaint();
}

void PresetsResultList::EmitCountText()
{
    mNbPresetsChanged(CountText(GetRowCount()));
}

// ---- tags -------------------------------------------------------------------------------------

void PresetsResultList::ChangeTag(const std::string& inTag, const std::vector<std::string>& inPaths,
                                  bool inAdd)
{
    // Nothing is logged or announced for an empty list, so callers may pass the paths of an empty
    // selection.
    if (inPaths.empty())
        return;
    UserPresets::TagsModel* tags = Tags();
    if (tags == nullptr)
    {
        TLOG("GUI", eLogError, "Tag " << inTag << " not changed: the browser has no tags");
        return;
    }
    const UserPresets::TagEntry entry{inTag, {}, {}, true};
    const bool saved =
        inAdd ? tags->AddPresetsToTag(inPaths, entry) : tags->RemovePresetsFromTag(inPaths, entry);
    // A change that was not saved must not be read out as done.
    if (!saved)
        return;
    std::string text = "Preset ";
    // Joins the paths for a screen reader: "a\x" and "b" added to the tag T give "Preset a/x, b
    // added to tag T".
    for (size_t i = 0; i < inPaths.size(); ++i)
        text += ForwardSlashes(inPaths[i]) + (i + 1 < inPaths.size() ? "," : "") + " ";
    text += std::string(inAdd ? "added to" : "removed from") + " tag " + inTag;
    PostAccessibilityAnnouncement(text);
}

void PresetsResultList::ToggleTag(const std::string& inTag, const PresetTagsInfo& inInfo)
{
    // One preset carrying the tag is enough to make this a removal for all of them. Of three
    // presets with one tagged "Bass", the first toggle takes the tag from that one and the second
    // gives it to all three.
    ChangeTag(inTag, inInfo.mPaths, inInfo.mTags.count(inTag) == 0);
}

// ---- painting ---------------------------------------------------------------------------------

int32_t PresetsResultList::LikedGlyphX() const
{
    // The left edge of a square of one row height, centred in the left margin of the first column.
    // With a margin of 30, a padding of 10 and rows 20 high it is 15 + 10 - 10 = 15. IsOnHeart
    // works from the same centre, so the two must change together.
    if (mColumns.empty())
        return 0;
    const ResultListColumn& first = mColumns.front().mLayout;
    return (first.mInnerX - first.mX) / 2 + PaddingPixels() - RowHeight() / 2;
}

int32_t PresetsResultList::FeaturedGlyphX() const
{
    if (mColumns.empty())
        return 0;
    // Centres the square on the right edge of the first column, then moves it left by the scaled
    // offset: padding 10, width 200, row height 20, offset 8 and scale 1.5 give 10 + 200 - 10 - 12
    // = 188.
    return PaddingPixels() + mColumns.front().mLayout.mWidth - RowHeight() / 2 -
           static_cast<int32_t>(GetScaleFactor() * static_cast<float>(mFeaturedOffset));
}

bool PresetsResultList::IsOnHeart(int32_t inX) const
{
    if (mColumns.empty())
        return false;
    const ResultListColumn& first = mColumns.front().mLayout;
    const int32_t centre = (first.mInnerX - first.mX) / 2 + PaddingPixels();
    // The target is half a row wide, narrower than the drawn square: with a centre of 25 and rows
    // 20 high, x from 21 to 29 counts. Only x is tested; the row is settled by the click handling.
    return std::abs(inX - centre) < RowHeight() / 4;
}

void PresetsResultList::DrawGlyph(juce::Graphics& ioGraphics, const char* inGlyph, int32_t inX,
                                  int32_t inTop, int32_t inSize, juce::Colour inColour,
                                  const juce::Font& inFont) const
{
    ioGraphics.setColour(inColour);
    ioGraphics.setFont(inFont);
    // Centred on the square, widened when the glyph is wider: the toolkit drops glyphs that do
    // not fit their box.
    const juce::String glyph = juce::String::fromUTF8(inGlyph);
    // With a size of 20 and a glyph 23.4 wide the box is 24 + 2 = 26, and it starts 3 pixels left
    // of inX, so the glyph stays centred on its square.
    const int32_t width =
        std::max(inSize, static_cast<int32_t>(std::ceil(inFont.getStringWidthFloat(glyph))) + 2);
    ioGraphics.drawText(glyph, inX + inSize / 2 - width / 2, inTop, width, inSize,
                        juce::Justification::centred, false);
}

void PresetsResultList::Draw(juce::Graphics& ioGraphics)
{
    // The base paints the rows first, so that the glyphs below land on top of them.
    ResultList::Draw(ioGraphics);
    const int32_t height = RowHeight();
    if (height <= 0 || !IsLoaded())
        return;
    const int32_t padding = PaddingPixels();
    const juce::Colour text = std::as_const(*this).GetTextDrawable().GetTextColour();
    const juce::Font icons = ResultListFont(kIconFont, FontPixels() * 1.3f);
    const int32_t likedX = LikedGlyphX();
    const int32_t featuredX = FeaturedGlyphX();
    const size_t selected = mSelection.size();
    const int32_t last = LastVisibleRow();
    for (int32_t row = FirstVisibleRow(); row < last; ++row)
    {
        const int32_t top = RowTop(row);
        // A repaint of a small area, such as one row, skips the glyphs of the rows outside it.
        if (!ioGraphics.clipRegionIntersects({0, top, getWidth(), height}))
            continue;
        const SBrowserRow& data = mRows[static_cast<size_t>(row)];
        const bool isSelected = IsSelected(row);
        const bool hovered = row == mHoveredRow || row == mHighlightedRow;
        // Selection wins over hover, and hover over the plain text colour. An unavailable row then
        // keeps its colour at half the opacity, and its glyphs fade with it.
        juce::Colour colour =
            isSelected ? mStyle.mActiveTextColour : (hovered ? mStyle.mHoverTextColour : text);
        if (!data.mAvailable)
            colour = colour.withMultipliedAlpha(0.5f);
        if (mFirstRowSeparator && row == 0)
        {
            ioGraphics.setColour(mSeparatorColour);
            ioGraphics.fillRect(padding, height - 1, getWidth(), 1);
        }
        if (data.mFeatured)
            DrawGlyph(ioGraphics, kFeaturedGlyph, featuredX, top, height, colour, icons);
        // The faint outline heart invites a click and follows the mouse alone, not
        // mHighlightedRow. Its alpha of 51 out of 255 is one fifth.
        if (data.mLiked)
            DrawGlyph(ioGraphics, kLikedGlyph, likedX, top, height, colour, icons);
        else if (row == mHoveredRow)
            DrawGlyph(ioGraphics, kLikeOutlineGlyph, likedX, top, height,
                      mStyle.mHoverTextColour.withAlpha(uint8_t{51}), icons);
        if (mShowRecommendation)
        {
            // With the first-row separator the glyph shows on each hovered or selected row except
            // row 0. Without it, it shows on the selected row when that is the only one, or on the
            // current preset's row when several are selected.
            const bool show = mFirstRowSeparator ? row != 0 && (hovered || isSelected)
                                                 : (isSelected && selected == 1) ||
                                                       (selected > 1 && row == mCurrentPresetRow);
            if (show)
                DrawGlyph(ioGraphics, kRecommendationGlyph, getWidth() - height, top, height,
                          colour, icons);
        }
    }
}

// ---- mouse ------------------------------------------------------------------------------------

void PresetsResultList::mouseUp(const juce::MouseEvent& inEvent)
{
    // The end of a drag is handled before the buttons and glyph zones, so that letting go over a
    // heart or the recommendation glyph does not also count as a click on it.
    if (IsDragInProgress())
    {
        mPresetDropped();
        if (mDropCallback)
        {
            // The callback is taken out and cleared before it is posted, so it runs once per drop.
            // The explicit null is needed because a moved-from std::function may still hold
            // something. Posting lets this mouse event finish before the callback runs.
            std::function<void()> callback = std::move(mDropCallback);
            mDropCallback = nullptr;
            juce::MessageManager::callAsync([callback]
                                            { GuardUi("Preset drop", [&] { callback(); }); });
        }
        ResultList::mouseUp(inEvent);
        return;
    }
    if (inEvent.mods.isRightButtonDown() || inEvent.mods.isPopupMenu())
    {
        // The base is not called for a right click here; ShowContextMenu does that itself when the
        // row must first be selected.
        if (mRunMode != kNoMenuRunMode)
            GuardUi("PresetsResultList menu", [&] { ShowContextMenu(inEvent); });
        return;
    }
    const int32_t x = inEvent.getPosition().getX();
    const int32_t height = RowHeight();
    if (mShowRecommendation && !mColumns.empty())
    {
        const ResultListColumn& first = mColumns.front().mLayout;
        // The strip at the right edge that belongs to the recommendation glyph: with a width of
        // 400, a first-column margin of 30, rows 20 high and a padding of 10, it starts past 400 -
        // 15 - 5 - 10 = 370.
        if (x > getWidth() - (first.mInnerX - first.mX) / 2 - height / 4 - PaddingPixels())
        {
            const int32_t row = RowAt(inEvent.getPosition().getY());
            // Read before the base sees the click, which may select the row. With the separator,
            // one click both selects and opens, except on row 0, which is only selected. Without
            // it, the first click selects and the next one opens.
            const bool wasSelected = IsSelected(row);
            if (mFirstRowSeparator)
            {
                if (!wasSelected)
                    ResultList::mouseUp(inEvent);
                if (row != 0)
                    OpenRecommendation();
            }
            else if (!wasSelected)
                ResultList::mouseUp(inEvent);
            else
                OpenRecommendation();
            return;
        }
    }
    // A click on the heart must not alter the selection, so selecting is switched off while the
    // base handles it. HandleRowClick reads mHeartClick during that call. The caller's own setting
    // is put back afterwards, since HandleRowClick clears mSelectionDisabled on its way.
    mHeartClick = IsOnHeart(x);
    const bool disabled = mSelectionDisabled;
    if (mHeartClick)
        mSelectionDisabled = true;
    ResultList::mouseUp(inEvent);
    mSelectionDisabled = disabled;
    mHeartClick = false;
}

void PresetsResultList::HandleRowClick(int32_t inClickType, int32_t inRow, int32_t inX,
                                       const juce::ModifierKeys& inModifiers)
{
    if (inRow < 0 || inRow >= GetRowCount())
        return;
    if (!mRows[static_cast<size_t>(inRow)].mAvailable)
        // The controller's answer to a click on an unavailable preset: nothing in this product.
        return;
    if (mHeartClick && inClickType != kRightClick)
    {
        // A heart inside the selection acts on all selected rows, one outside it on its own row
        // alone. The clicked row decides the new state: with row 2 liked and row 5 not, both
        // selected, a click on the heart of 5 leaves both liked.
        const std::vector<int32_t> rows =
            IsSelected(inRow) ? mSelection : std::vector<int32_t>{inRow};
        SetRowsLiked(rows, !mRows[static_cast<size_t>(inRow)].mLiked);
        mSelectionDisabled = false;
        return;
    }
    ResultList::HandleRowClick(inClickType, inRow, inX, inModifiers);
}

void PresetsResultList::OpenRecommendation()
{
    // During a drag neither the signal nor the scrolling may happen, as the rows would move under
    // the mouse.
    if (IsDragInProgress())
        return;
    mOpenRecommendation();
    // The selection is read after the signal, so a change made by one of its slots counts. Its
    // first entry is then scrolled to the top of the viewport.
    if (!mSelection.empty() && mScrollingOwner != nullptr)
    {
        TalveskViewport& viewport = mScrollingOwner->GetViewport();
        viewport.setViewPosition(viewport.getViewPositionX(), RowTop(mSelection.front()));
    }
}

// ---- context menu -----------------------------------------------------------------------------

void PresetsResultList::ShowContextMenu(const juce::MouseEvent& inEvent)
{
    const int32_t count = GetRowCount();
    // A click below the last row clamps to count, one past the end. No entry exists there, so with
    // at most one row selected info.mPaths stays empty and no menu opens. With several rows
    // selected the menu still opens for them.
    const int32_t pointed = std::clamp(RowAt(inEvent.getPosition().getY()), 0, count);
    std::vector<int32_t> targets =
        mSelection.size() <= 1 ? std::vector<int32_t>{pointed} : mSelection;
    if (pointed < count && !GetCell(pointed, 0).empty() && !IsSelected(pointed))
    {
        // The right click selects the row as a click would.
        const bool disabled = mSelectionDisabled;
        mSelectionDisabled = false;
        ResultList::mouseUp(inEvent);
        mSelectionDisabled = disabled;
        targets = mSelection;
    }
    const PresetTagsInfo info = GetTagsInfo(targets);
    // Empty as well when none of the targets has both a name and a pack.
    if (info.mPaths.empty())
        return;

    MenuModel menu;
    std::map<int32_t, std::function<void()>> actions;
    const std::vector<TagListEntry> tags = TagList();
    // The tags own the ids from kFirstTagId on, by index, and the other actions follow: with 3
    // tags the first one gets kFirstTagId + 3. addAction counts on across the submenus too, so
    // that a single map serves every level.
    int32_t nextId = kFirstTagId + static_cast<int32_t>(tags.size());
    const auto addAction = [&](MenuModel& ioMenu, const std::string& inText,
                               std::function<void()> inAction, bool inEnabled = true,
                               bool inTicked = false)
    {
        ioMenu.AddItem(nextId, inText, inTicked, inEnabled);
        actions.emplace(nextId++, std::move(inAction));
    };

    PresetBrowserController* controller = BrowserController();
    bool deletable = controller != nullptr && controller->GetPresetManager().IsSoundDesignMode();
    if (!deletable)
    {
        deletable = true;
        // One factory preset among the targets is enough to withhold the delete entry, unless its
        // mPlaylistPreset is not 0. Sound-design mode skips this test.
        for (const int32_t row : targets)
            if (const std::optional<PresetDataId> id = GetPresetDataId(row);
                id && id->mIsFactory && id->mPlaylistPreset == 0)
                deletable = false;
    }
    // The actions can run after the list has been destroyed; the pointer then reads null, where a
    // captured this would dangle.
    juce::Component::SafePointer<PresetsResultList> safe(this);
    if (GetDeleteKeyEnabled() && deletable)
    {
        addAction(menu, "Delete Preset",
                  [safe, paths = info.mPaths]
                  {
                      if (safe != nullptr)
                          safe->ConfirmDelete(paths);
                  });
        menu.AddSeparator();
    }
    menu.AddItem(kTagsTitleId, "Tags...", false, false);
    for (size_t i = 0; i < tags.size(); ++i)
    {
        // Ticked as soon as one of the targets carries the tag, which is also when choosing it
        // removes the tag from them all.
        const bool held = info.mTags.count(tags[i].mName) != 0;
        menu.AddItem(kFirstTagId + static_cast<int32_t>(i), tags[i].mName, held, true,
                     TagSwatch(tags[i], held));
    }

    if (mPlaylistsMenu)
    {
        MenuModel playlists;
        PresetBrowserModel* model = Model();
        const std::vector<std::string> names =
            model ? model->GetPlaylistNames(std::to_string(kOwnInstrumentKey)) : std::vector<std::string>();
        for (const std::string& name : names)
            addAction(playlists, name,
                      [safe, name, paths = info.mPaths]
                      {
                          if (safe == nullptr)
                              return;
                          if (UserPresets::PlaylistController* owner = safe->Playlists())
                              owner->AddPresetsToPlaylist(paths, name);
                      });
        if (!names.empty())
            playlists.AddSeparator();
        addAction(playlists, "+ New Playlist",
                  [safe]
                  {
                      if (safe != nullptr)
                          safe->mCreateNewPlaylist();
                  });
        menu.AddSubMenu("Add To Playlist", playlists);
    }

    if (controller != nullptr)
    {
        const auto addSection = [&](const MenuSection& inSection)
        {
            const auto build = [&](const std::vector<MenuSectionItem>& inItems)
            {
                MenuModel sub;
                for (const MenuSectionItem& item : inItems)
                    addAction(
                        sub, item.mText, item.mAction ? item.mAction : [] {}, item.mEnabled,
                        item.mTicked);
                return sub;
            };
            if (!inSection.mItems.empty())
                menu.AddSubMenu(inSection.mTitle, build(inSection.mItems));
        };
        addSection(controller->GetExtraMenuSection());
        const MenuSection submenus =
            controller->GetCopyToBankMenuSection(info.mPaths, mPopup, mTextInputPopup);
        // Starting as "separated" when mFlag is not set suppresses the line altogether. Otherwise
        // it is drawn once, ahead of the first section that has items, so that empty sections
        // leave no stray line.
        bool separated = !submenus.mFlag;
        for (const auto& [title, items] : submenus.mSubMenus)
        {
            if (items.empty())
                continue;
            if (!separated)
            {
                menu.AddSeparator();
                separated = true;
            }
            addSection(MenuSection{title, items, {}, false});
        }
    }

    // The answer comes later: it acts on the presets the menu was opened for, and is dropped when
    // the list has gone.
    ModalUi::ShowMenu(
        menu, *this,
        [this, actions, info, tags](int32_t inChoice)
        {
            GuardUi("PresetsResultList menu choice",
                    [&]
                    {
                        // Tag ids are told apart by range and turned back into an index: with 3
                        // tags, kFirstTagId + 2 is the third. Any other id goes to the map, and an
                        // id without an entry does nothing. The tags are a copy, so the index
                        // still fits if the model's list has changed meanwhile.
                        if (inChoice >= kFirstTagId &&
                            inChoice < kFirstTagId + static_cast<int32_t>(tags.size()))
                            ToggleTag(tags[static_cast<size_t>(inChoice - kFirstTagId)].mName,
                                      info);
                        else if (const auto found = actions.find(inChoice); found != actions.end())
                            found->second();
                    });
        });
}

void PresetsResultList::ConfirmDelete(const std::vector<std::string>& inPaths)
{
    // Without a popup to ask with, nothing is deleted.
    if (mPopup == nullptr)
    {
        TLOG("GUI", eLogError, "Presets not deleted: there is no message popup to confirm with");
        return;
    }
    const size_t count = inPaths.size();
    const std::string plural = count >= 2 ? "s" : "";
    const std::string text =
        "Are you sure you want to delete " + std::to_string(count) + " preset" + plural + "?";
    // The popup can be the shared one, so every text and row it shows is set anew here; anything
    // left out would keep what its last user put there.
    mPopup->SetType(IMessagePopup::kDelete);
    mPopup->SetTitleText("Delete Preset" + plural);
    mPopup->SetMessageText(text);
    mPopup->SetMessageTextVisible(true);
    mPopup->FitToMessage(text);
    juce::Component::SafePointer<PresetsResultList> safe(this);
    // Exactly the presets confirmed, whatever the selection has become meanwhile.
    mPopup->SetRowText(0, "Ok");
    mPopup->SetRowVisible(0, true);
    mPopup->SetRowCallback(
        0,
        [safe, inPaths]
        {
            if (safe != nullptr)
                if (PresetBrowserController* controller = safe->BrowserController())
                    GuardUi("Delete presets", [&] { controller->DeletePresets(inPaths); });
            return true;
        },
        true);
    // Row 0 is taken for granted, while the cancel row is filled only when the popup has one.
    if (mPopup->HasRow(1))
    {
        mPopup->SetRowText(1, "Cancel");
        mPopup->SetRowVisible(1, true);
        mPopup->SetRowCallback(
            1, [] { return true; }, true);
    }
    mPopup->Show();
}

// ---- keys and focus ---------------------------------------------------------------------------

bool PresetsResultList::keyPressed(const juce::KeyPress& inKey)
{
    // The playlist keys come first, so a key the controller takes never reaches the handling of
    // tags, likes or deletion below.
    if (PresetBrowserController* controller = BrowserController();
        controller && controller->HandlePlaylistKey(inKey))
        return true;
    const juce::ModifierKeys mods = inKey.getModifiers();
    const int code = inKey.getKeyCode();
    const bool ctrl = mods.isCtrlDown() || mods.isCommandDown();
    if (code == juce::KeyPress::escapeKey && !mods.isShiftDown() && !ctrl && !mods.isAltDown())
    {
        mEscapePressed();
        // Escape is announced by the signal and still handed on, so the base can react to it as
        // well.
        return ResultList::keyPressed(inKey);
    }
    // Main-row and number-pad digits both become 1 to 9; 0 stays as "no digit", so Ctrl+0 falls
    // through to the base.
    int32_t digit = 0;
    if (code >= '1' && code <= '9')
        digit = code - '0';
    else if (code >= juce::KeyPress::numberPad1 && code <= juce::KeyPress::numberPad9)
        digit = code - juce::KeyPress::numberPad0;
    if (digit > 0 && ctrl && !mods.isAltDown() && !mSelection.empty())
    {
        const std::vector<TagListEntry> tags = TagList();
        // Ctrl+3 toggles tags[2] on the selected presets. A digit beyond the number of tags does
        // nothing but is still consumed.
        if (static_cast<size_t>(digit) <= tags.size())
            ToggleTag(tags[static_cast<size_t>(digit - 1)].mName, GetTagsInfo(mSelection));
        return true;
    }
    if ((code == 'L' || code == 'l') && ctrl && !mods.isAltDown() && !mSelection.empty())
    {
        const int32_t first = mSelection.front();
        // The first selected row sets the direction for all of them, as the clicked row does for
        // the heart.
        if (first >= 0 && first < GetRowCount())
            SetRowsLiked(mSelection, !mRows[static_cast<size_t>(first)].mLiked);
        return true;
    }
    if (code == juce::KeyPress::deleteKey)
    {
        // In a tag's view Delete takes the presets out of that tag; it never adds them.
        if (const std::string tag = CurrentTagName(); !tag.empty())
        {
            // With nothing selected the path list is empty and ChangeTag returns at once, but the
            // key is consumed, so the base's own handling of Delete does not run in a tag's view.
            ChangeTag(tag, GetTagsInfo(mSelection).mPaths, false);
            return true;
        }
    }
    return ResultList::keyPressed(inKey);
}

void PresetsResultList::UpdateAccessibilityText(const std::string& inText, bool inAnnounce)
{
    const bool focused = hasKeyboardFocus(false);
    // Without a selection the list describes itself: the text "Bass" and 12 rows give "Bass
    // presets, 12 presets found", and an empty text just "12 presets found".
    if (mSelection.empty())
    {
        const std::string title = (inText.empty() ? std::string() : inText + " presets, ") +
                                  std::to_string(GetRowCount()) + " presets found";
        SetAccessibilityTexts(title, getHelpText().toStdString(), "", focused);
        return;
    }
    // The last entry of the selection speaks for all of them, for example as "Warm Pad, liked".
    const int32_t anchor = mSelection.back();
    if (anchor < 0 || anchor >= GetRowCount())
        return;
    const std::string title =
        GetCell(anchor, 0) + (mRows[static_cast<size_t>(anchor)].mLiked ? ", liked" : "");
    // An unchanged title is not set again unless the caller asks for it, which spares the listener
    // repeats of the same row.
    if (inAnnounce || ResultListText(title) != getTitle())
        SetAccessibilityTexts(title, "", "", focused);
}

void PresetsResultList::focusGained(FocusChangeType inCause)
{
    UpdateAccessibilityText(CurrentTagName(), false);
    SmartComponent::focusGained(inCause);
    EmitCountText();
}

void PresetsResultList::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    ResultList::InitAfterAllGUILoaded(ioShared);
    PopupsHelper::Init(ioShared);
    // The component named here is a fallback, looked up only while mPopup is still null after
    // PopupsHelper::Init. If it is not an IMessagePopup the cast leaves mPopup null, and
    // ConfirmDelete then refuses.
    if (mPopup == nullptr)
        if (const auto found =
                ioShared.mComponents.find(std::string(DialogVocabulary::kMessagePopupName));
            found != ioShared.mComponents.end())
            mPopup = dynamic_cast<IMessagePopup*>(found->second);
    if (const auto found = ioShared.mComponents.find("searchbar");
        found != ioShared.mComponents.end())
        mSearchBar = found->second;
    EmitCountText();
}

// ---- drag-out ---------------------------------------------------------------------------------

void PresetsResultList::StartRowDrag(juce::DragAndDropContainer& ioContainer,
                                     const juce::Image& inImage, juce::Point<int> inOffset)
{
    const std::vector<int32_t>& dragged = GetDraggedRows();
    if (dragged.empty() || GetCell(dragged.front(), 0).empty())
        return;
    // The drag carries only the fixed description and this component as its source. The presets
    // themselves are fetched from the source through GetDraggedPresetPath or GetDraggedPresets.
    ioContainer.startDragging(juce::var(juce::String(GetDragDescription())), this,
                              juce::ScaledImage(inImage), false, &inOffset);
    mStartDraggingPresetList(static_cast<int>(dragged.size()));
    // The list signal goes out for any number of rows, with their count; the two single-preset
    // signals follow only when exactly one is dragged.
    if (dragged.size() == 1 && dragged.front() < GetRowCount())
    {
        mStartDraggingPreset();
        mStartDraggingPresetRestricted();
    }
}

int32_t PresetsResultList::GetDraggedPresetCount() const
{
    return static_cast<int32_t>(GetDraggedRows().size());
}

std::string PresetsResultList::GetDraggedPresetPath() const
{
    const std::vector<int32_t>& dragged = GetDraggedRows();
    const PresetRow* entry = dragged.empty() ? nullptr : EntryOf(dragged.front());
    return entry ? entry->mFilePath : std::string();
}

IPresetDragSource::DraggedPresetList PresetsResultList::GetDraggedPresets() const
{
    DraggedPresetList presets;
    for (const int32_t row : GetDraggedRows())
    {
        const PresetRow* entry = EntryOf(row);
        if (entry == nullptr || entry->mId.mName.empty() || entry->mId.mPack.empty())
            continue;
        PresetData preset;
        // Each preset is read from disk when the list is asked for, so the time this takes grows
        // with the number of rows. A file that cannot be read is logged and left out, so the
        // result may be shorter than GetDraggedPresetCount says.
        if (!PresetData::ReadPresetFile(entry->mFilePath, preset, kReadMigrate))
        {
            TLOG("internal", eLogError, "Preset " << entry->mFilePath << " could not be read");
            continue;
        }
        presets.emplace_back(std::move(preset), entry->mFilePath);
    }
    return presets;
}
} // namespace Talvesk::JuceTalveskLib::Widgets
