#pragma once
// The floating dialog of search proposals under the browser's search bar: for the typed text it
// asks the database for the type, subtype, style and bank names that contain it and shows them
// as a row of buttons in the zone of their category; a proposal chosen with the mouse or the
// keys is applied by the search bar as a filter. Declared once as the shared component
// "SearchResultDialog"; the search bar re-parents it to the GUI's root. Message thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/PresetBrowser/ActiveFilter.h"

namespace Talvesk::JuceTalveskLib
{
class PresetBrowserController;
class SmartSearchBarPresetBrowser;
namespace DeclarativeUI
{
struct WidgetRequest;
}

// One proposal: its filter, its place among the dialog's proposals and the bar that applies it.
class SearchResultComponent : public DeclarativeUI::SmartComponent
{
public:
    SearchResultComponent(ActiveFilter inFilter, SmartSearchBarPresetBrowser* inSearchBar);
    ~SearchResultComponent() override;

    const ActiveFilter& GetFilter() const { return mFilter; }
    int32_t GetIndex() const { return mIndex; }
    void SetIndex(int32_t inIndex) { mIndex = inIndex; }

    void mouseDown(const juce::MouseEvent& inEvent) override;

private:
    ActiveFilter mFilter;
    int32_t mIndex = 0;
    SmartSearchBarPresetBrowser* mSearchBar = nullptr;
};

class SearchResultDialog : public DeclarativeUI::SmartComponent
{
public:
    static constexpr int32_t kMargin = 10;
    static constexpr int32_t kWidthBase = 30;
    static constexpr int32_t kWidthPerByte = 16;
    static constexpr int32_t kCornerRadius = 10;
    static constexpr int32_t kProposalHeight = 45;
    static constexpr float kFontHeight = 28.0f;

    // The containers and zones in zone order.
    static const std::vector<std::string>& ResultContainerNames();
    static const std::vector<std::string>& ZoneNames();

    SearchResultDialog(const std::string& inName, PresetBrowserController* inController);
    ~SearchResultDialog() override;

    // "search-result-dialog": throws std::runtime_error "The preset Browser Controller hasn't
    // been created yet" without the preset manager's controller.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void Search(const std::string& inText, int32_t inX, int32_t inY, int32_t inWidth);
    void Hide() override;
    void SelectDown();
    void SelectUp();
    void SelectNextInRow();
    void SelectPreviousInRow();
    // The proposal looks: the keyboard selection, the active filters; the number of proposals.
    size_t UpdateResultsLook();
    // The zone of the selected proposal; 8 without a selection or past the proposals.
    int32_t ZoneOfSelection() const;

    void SetSearchBar(SmartSearchBarPresetBrowser* inBar) { mSearchBar = inBar; }
    SmartSearchBarPresetBrowser* GetSearchBar() const { return mSearchBar; }
    bool IsShowing() const { return mShowing; }
    bool IsSelectionActive() const { return mSelectionActive; }
    int32_t GetSelectedIndex() const { return mSelectedIndex; }
    void SetSelection(bool inActive, int32_t inIndex)
    {
        mSelectionActive = inActive;
        mSelectedIndex = inIndex;
    }
    const std::vector<SearchResultComponent*>& GetResults() const { return mResults; }
    int32_t GetVisibleZoneCount() const { return mVisibleZoneCount; }
    DeclarativeUI::SmartComponent* GetResultContainer(size_t inZone) const
    {
        return inZone < mResultContainers.size() ? mResultContainers[inZone] : nullptr;
    }
    DeclarativeUI::SmartComponent* GetZone(size_t inZone) const
    {
        return inZone < mZones.size() ? mZones[inZone] : nullptr;
    }

    void SetItemColours(juce::Colour inBackground, juce::Colour inText, juce::Colour inTextActive)
    {
        mItemBackground = inBackground;
        mItemText = inText;
        mItemTextActive = inTextActive;
    }
    void SetSearchResultWidth(int32_t inWidth) { mSearchResultWidth = inWidth; }

    bool keyPressed(const juce::KeyPress& inKey) override;
    void focusLost(FocusChangeType inCause) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;

private:
    void QueryCategory(SearchFilters::FiltersCategories inCategory, const std::string& inText,
                       std::vector<std::unique_ptr<SearchResultComponent>>& ioProposals);
    void Place(std::unique_ptr<SearchResultComponent> inProposal, float inZoom);
    size_t ContainerOfIndex(size_t inIndex) const;
    void Select(int32_t inIndex);
    int32_t CountInContainer(const DeclarativeUI::SmartComponent* inContainer) const;
    juce::Colour HoverColour() const;

    PresetBrowserController* mController = nullptr;
    SoundStoreController* mStoreController = nullptr;
    SmartSearchBarPresetBrowser* mSearchBar = nullptr;
    std::vector<DeclarativeUI::SmartComponent*> mResultContainers;
    std::vector<DeclarativeUI::SmartComponent*> mZones;
    int32_t mZoneCount = SearchFilters::kZoneCount;
    std::vector<SearchResultComponent*> mResults;
    // The container of each proposal of mResults.
    std::vector<size_t> mResultZones;
    int32_t mSelectedIndex = 0;
    bool mSelectionActive = false;
    bool mShowing = false;
    int32_t mVisibleZoneCount = 0;
    int32_t mRowHeight = 0;
    bool mSearching = false;
    juce::Colour mItemBackground{0x00000000u};
    juce::Colour mItemText{0x00000000u};
    juce::Colour mItemTextActive{0x00000000u};
    int32_t mSearchResultWidth = 0;
};

// Registers "search-result-dialog" with the widget factory; false when it was refused (logged).
bool RegisterSearchResultDialogWidget();
} // namespace Talvesk::JuceTalveskLib
