#pragma once
// The preset list the preset browser's description builds ("presetbrowserresultlist"): the
// browser controller's result list, whose rows it builds from the controller's results (name,
// type, and designer, bank or instrument as the header's third column chooses), and which knows
// the row of the current preset.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/PresetBrowser/PresetBrowserViews.h"
#include "jucetalvesklib/src/PresetBrowser/PresetsResultList.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}
} // namespace Talvesk::JuceTalveskLib

namespace Talvesk::JuceTalveskLib::Widgets
{
class PresetsResultListHeader;

class PresetBrowserResultList : public PresetsResultList, public IResultListView
{
public:
    using PresetsResultList::PresetsResultList;

    // Throws std::runtime_error "The preset Browser Controller hasn't been created yet" without
    // one, CException for a missing style attribute.
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);

    // The row of the preset manager's current preset among the results; -1 without the
    // recommendation button, without a controller or when the preset is not listed.
    int32_t GetCurrentPresetRow() override;
    virtual void ShowAndFocus();

    // The header whose columns and toggles the controller reaches through this list; found as
    // "PRL Header" near the list once the GUI is loaded when none was given.
    void SetHeader(PresetsResultListHeader* inHeader) { mHeader = inHeader; }
    PresetsResultListHeader* GetHeader() const { return mHeader; }
    // Third column: 0 sound designer, 1 bank, 2 instrument.
    int32_t GetThirdColumnOption() const { return mThirdColumnOption; }
    // The rows of the results as the list shows them.
    std::vector<SBrowserRow> BuildRows(const std::vector<PresetRow>& inResults) const;

    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;

    // --- IResultListView -----------------------------------------------------------------------
    void SetRows(const std::vector<PresetRow>& inRows) override;
    std::vector<int32_t> GetSelectedRows() const override { return mSelection; }
    void SetSelection(const std::vector<int32_t>& inRows, bool inScroll) override;
    void ShowRow(int32_t inRow, float inFraction) override;
    void ShowRowLiked(int32_t inRow, bool inLiked) override { SetRowLikedShown(inRow, inLiked); }
    void Reset() override;
    void Refresh() override { repaint(); }
    void ScrollToStart() override { ScrollToRow(0); }
    int32_t GetHeaderColumnCount() const override;
    std::vector<std::string> GetColumnChoices(int32_t inPosition) const override;
    void SetColumnChoice(int32_t inPosition, int32_t inChoice) override;
    void SetColumnTitle(int32_t inPosition, const std::string& inTitle) override;
    void SetFavoritesColumnVisible(bool inVisible) override;
    void SetFeaturedColumnVisible(bool inVisible) override;
    void LayoutColumns() override;

private:
    PresetsResultListHeader* mHeader = nullptr;
    int32_t mThirdColumnOption = 0;
};

// Registers "presetbrowserresultlist" with the widget factory; false when it was refused (logged).
bool RegisterResultListWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
