#pragma once
// The preset toolbar of GUI descriptions without a full preset browser: a click on the preset
// name opens a filter menu that narrows stepping to one bank or one type, or clears that, and
// (with "inline-delete") deletes the current preset. Everything else is the base toolbar's.
#include <memory>
#include <string>

#include "jucetalvesklib/src/PresetBrowser/BrowserToolbarPreset.h"

namespace Talvesk::JuceTalveskLib
{
class SimpleBrowserToolbarPreset : public BrowserToolbarPreset
{
public:
    static constexpr int32_t kModeAll = 0;
    static constexpr int32_t kModeBank = 1;
    static constexpr int32_t kModeType = 2;
    static constexpr int32_t kAllId = 1;
    static constexpr int32_t kDeleteId = -1;
    static constexpr const char* kNotAllowedText = "You are not allowed to delete the selected preset";

    using BrowserToolbarPreset::BrowserToolbarPreset;
    ~SimpleBrowserToolbarPreset() override = default;

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    // The filter menu as it would show now; throws std::runtime_error without a controller.
    MenuModel BuildFilterMenu();
    // The answer of the filter menu.
    void ApplyFilterChoice(int32_t inChoice);
    // The confirmation (or refusal) of "Delete current".
    void AskDeleteCurrent();
    // The confirmed deletion; false (shown) when nothing was deleted.
    bool DeleteCurrent(const PresetDataId& inTarget);
    int32_t GetFilterMode() const { return mFilterMode; }

protected:
    void OnPresetButtonClicked() override;

private:
    int32_t mFilterMode = kModeAll;
    // The names behind the ids of the menu last built.
    std::vector<std::string> mBanks;
    std::vector<std::string> mTypes;
};

// Registers "simple_browser_toolbar_preset" with the widget factory; false when it was refused
// (logged).
bool RegisterSimpleBrowserToolbarWidget();
} // namespace Talvesk::JuceTalveskLib
