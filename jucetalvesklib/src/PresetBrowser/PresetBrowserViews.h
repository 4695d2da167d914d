#pragma once
// What the preset browser controller and its filter columns ask of the browser's views: the
// filter column views, the browser view with its result list and named buttons, and the preset
// toolbar. The views implement these; the controller finds the column views by their GUI names
// below the browser component. Message thread.
#include <cstdint>
#include <string>
#include <vector>

#include "jucetalvesklib/src/PresetBrowser/PresetBrowserModel.h"

namespace Talvesk::JuceTalveskLib
{
class FilterItemCallbacks;
class SmartFilledController;

// One filter column view (list, grid or home page view of a column).
class IFilterColumnView
{
public:
    virtual ~IFilterColumnView() = default;

    // The column whose clicks, keys and clearing the view reports.
    virtual void SetFilterController(SmartFilledController* inController) = 0;
    // Rebuilds the item buttons from the names (the controllers pass false, true).
    virtual void SetItems(const std::vector<std::string>& inNames, bool inFlag, bool inClear) = 0;
    virtual void RefreshItem(int32_t inIndex) = 0;
    virtual void SetHighlightedIndex(int32_t inIndex, bool inHighlight) = 0;
    virtual void ScrollToItem(int32_t inIndex) = 0;
    // The image of an item from the view's image path prefix; empty without one.
    virtual std::string GetItemImagePath(const std::string& inName, bool inHover) = 0;
    virtual std::string GetImagePathPrefix() const = 0;
    virtual void SetHideDisabledItems(bool inHide) = 0;
    // Shown for 1 or more.
    virtual void SetVisibleFromValue(int32_t inValue) = 0;
    // Shows or hides the view when its listeners allow it.
    virtual void SetShown(bool inShown) = 0;
    // False while the view is torn down or sits in a hidden parent.
    virtual bool IsUpdatable() const { return true; }
    virtual void UpdateSelectionLook() {}
    // Takes the view out of its parent component (a replaced per-type view).
    virtual void RemoveFromParent() {}
    // The active-filters list the view shows (the active-filters view only); null: none.
    virtual void SetActiveFilters(FilterItemCallbacks* /*inFilters*/) {}
    virtual std::string GetViewName() const = 0;
};

// A named button of the browser view that a node of the hardware browse tree stands for.
class IBrowseButton
{
public:
    virtual ~IBrowseButton() = default;
    virtual bool IsToggledOn() const = 0;
    virtual bool IsShowing() const = 0;
    // Shows it hovered or not (forced hover, a synthetic enter or exit, a repaint).
    virtual void SetHovered(bool inHovered) = 0;
    // A synthetic mouse-down and mouse-up under a forced hover: the button performs its action.
    virtual void Click() = 0;
};

// The browser's result list.
class IResultListView
{
public:
    virtual ~IResultListView() = default;
    // The rows to show, in result order; the list redraws.
    virtual void SetRows(const std::vector<PresetRow>& inRows) = 0;
    virtual std::vector<int32_t> GetSelectedRows() const = 0;
    // Replaces the selection (no row for an empty list); with inScroll the first is scrolled to,
    // the top without one.
    virtual void SetSelection(const std::vector<int32_t>& inRows, bool inScroll) = 0;
    virtual void ShowRow(int32_t inRow, float inFraction) = 0;
    // The row shows inLiked as its favourite state (a like made elsewhere), and repaints.
    virtual void ShowRowLiked(int32_t inRow, bool inLiked) = 0;
    virtual void Reset() = 0;
    virtual void Refresh() = 0;
    virtual void ScrollToStart() = 0;
    // Header columns with choice lists.
    virtual int32_t GetHeaderColumnCount() const = 0;
    virtual std::vector<std::string> GetColumnChoices(int32_t inPosition) const = 0;
    virtual void SetColumnChoice(int32_t inPosition, int32_t inChoice) = 0;
    virtual void SetColumnTitle(int32_t inPosition, const std::string& inTitle) = 0;
    virtual void SetFavoritesColumnVisible(bool inVisible) = 0;
    virtual void SetFeaturedColumnVisible(bool inVisible) = 0;
    virtual void LayoutColumns() = 0;
};

// The preset browser view.
class IPresetBrowserView
{
public:
    virtual ~IPresetBrowserView() = default;

    // Null until the result list exists.
    virtual IResultListView* GetResultList() = 0;
    virtual void SetResultCounter(int32_t inSelected, int32_t inTotal) = 0;
    // The result list's selection changed: the view copies it into the model's selection,
    // updates the counter and emits its selection signals.
    virtual void OnResultSelectionChanged() = 0;
    virtual void OnPresetLoaded() = 0;
    virtual void ShowLoadResult(int32_t inCode) = 0;
    // Empties the search box (notifying its change) and the active-filters list.
    virtual void ClearSearch() = 0;
    virtual void SetSearchState(bool inActive) = 0;
    virtual void RefreshActiveFilters() = 0;
    virtual bool IsHomePanelActive() const = 0;
    virtual bool IsAllSoundsTabActive() const = 0;
    virtual void EmitHomePageSignals() = 0;
    virtual void EmitFilterSignal() = 0;
    virtual void EmitPanelSignal() = 0;
    virtual void EmitUpdateSignal() = 0;
    virtual void EmitShowHideResultButton(bool inShow) = 0;
    // Switches the filter panels off ("CloseFilterPanels", then the result button hidden).
    virtual void CloseFilterPanels() = 0;
    virtual void SetMessage(const std::string& inText) = 0;
    virtual void SetMessageVisible(bool inVisible) = 0;
    virtual void SetIndicator(int32_t inValue) = 0;
    // MIDI came in.
    virtual void FlashMidiIndicator() = 0;
    // A named button ("Types Filter Button" ...); null when the view has none.
    virtual IBrowseButton* FindBrowseButton(const std::string& inName) = 0;
    // The description of a filter item at a point; nothing in a view that shows none.
    virtual void ShowItemDescription(int32_t /*inCentreX*/, int32_t /*inCentreY*/,
                                     const std::string& /*inName*/,
                                     const std::string& /*inDescription*/,
                                     const std::string& /*inImagePath*/)
    {
    }
};

// The preset toolbar.
class IPresetToolbar
{
public:
    virtual ~IPresetToolbar() = default;
    virtual void Update() = 0;
    // Saves (mode, part number): directly, or through its save-as popup.
    virtual void Save(int32_t inMode, int32_t inPart) = 0;
    // One of its two popups shows.
    virtual bool IsPopupShowing() const = 0;
    // Its favourite button shows the current preset's new favourite state.
    virtual void ShowFavoriteState(bool inFavorite) = 0;
    // A load result of the preset loader (non-zero codes: the failures).
    virtual void OnLoadStateChanged(int32_t /*inCode*/) {}
};
} // namespace Talvesk::JuceTalveskLib
