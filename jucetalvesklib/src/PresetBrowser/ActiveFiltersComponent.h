#pragma once
// The "Active Filters" column of the browser: the filters applied in every column, in the order
// of the controller's active-filters list; a click on one removes it (its name is toggled off in
// its own column). Arrow keys past either end and Tab go back to the search bar. Message thread.
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/PresetBrowser/PresetBrowserViews.h"
#include "jucetalvesklib/src/PresetBrowser/SimpleFilledComponent.h"

namespace Talvesk::JuceTalveskLib
{
class FilterItemCallbacks;
namespace DeclarativeUI
{
struct WidgetRequest;
}

class ActiveFiltersComponent : public SimpleFilledComponent, public IFilterColumnView
{
public:
    // The delete cross of an item.
    static constexpr const char* kCrossGlyph = "\xEE\xA4\x85"; // U+E905

    ActiveFiltersComponent(const std::string& inName,
                           const SimpleFilledComponentAttributes& inAttributes);
    ~ActiveFiltersComponent() override;

    // "activefilterscomponent".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    FilterItemCallbacks* GetActiveFilters() const { return mActiveFilters; }

    // --- SimpleFilledComponent -----------------------------------------------------------------
    bool keyPressed(const juce::KeyPress& inKey) override;
    bool IsItemSelected(const std::string& inName) const override;
    void CustomiseItem(EditableButton& ioItem, const std::string& inName, bool inSelected,
                       bool inAvailable) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inSource,
                                 const juce::MouseEvent& inEvent) override;
    void OnFocusGained(DeclarativeUI::SmartComponent& inSource) override;
    void OnFocusLost(DeclarativeUI::SmartComponent& inSource) override;

    // --- IFilterColumnView ---------------------------------------------------------------------
    // Filled by the controller's active-filters list, not by one filter column.
    void SetFilterController(SmartFilledController*) override {}
    void SetItems(const std::vector<std::string>& inNames, bool inRecordChanges,
                  bool inClearRecorded) override;
    void RefreshItem(int32_t inIndex) override;
    void SetHighlightedIndex(int32_t inIndex, bool inHighlight) override;
    using SimpleFilledComponent::ScrollToItem;
    void ScrollToItem(int32_t inIndex) override;
    using SimpleFilledComponent::GetItemImagePath;
    std::string GetItemImagePath(const std::string& inName, bool inHover) override;
    std::string GetImagePathPrefix() const override { return mAttributes.mImagePath; }
    void SetHideDisabledItems(bool inHide) override;
    void SetVisibleFromValue(int32_t inValue) override;
    void SetShown(bool inShown) override { setVisible(inShown); }
    void SetActiveFilters(FilterItemCallbacks* inFilters) override { mActiveFilters = inFilters; }
    std::string GetViewName() const override { return getName().toStdString(); }

private:
    bool IsLastElement(const DeclarativeUI::SmartComponent& inItem) const;
    // Closes the panels and hands the keyboard to the search bar; false without a browser.
    bool ReturnToSearchBar(bool inSelectAll);

    FilterItemCallbacks* mActiveFilters = nullptr;
};

// Registers "activefilterscomponent" with the widget factory; false when it was refused (logged).
bool RegisterActiveFiltersWidget();
} // namespace Talvesk::JuceTalveskLib
