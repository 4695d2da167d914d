#pragma once
// Names of the preset save popup, the browser combobox, the search bar and the search result
// dialog, with the filter-category tables.
#include <array>
#include <cstdint>
#include <string_view>

namespace Talvesk::PresetSearchVocabulary
{
// PresetMultiLoaderComponent
extern const std::string_view kPresetSavePopupName;
// PresetSavePopup
extern const std::string_view kEditableCharacteristicsAttributeName;
// BrowserCombobox
extern const std::string_view kItemTypeAttributeName;
extern const std::string_view kSetEllipsisSlotName;   // ()
extern const std::string_view kSetNoEllipsisSlotName; // ()
// SmartSearchBarPresetBrowser
extern const std::string_view kFilterValidatedVoidSignalName; // ()
extern const std::string_view kFilterValidatedSignalName;     // (int)
extern const std::string_view kDeleteKeyPressedSignalName;    // ()
extern const std::string_view kSearchResultDialogName;
// SearchResultDialog
extern const std::string_view kItemBgColorAttributeName;
extern const std::string_view kItemTextColorAttributeName;
extern const std::string_view kItemTextColorActiveAttributeName;
extern const std::string_view kSearchResultWidthAttributeName;

// Per search-filter category (SearchFilters::FiltersCategories, 0 to 8): its label, the table
// that holds its names and the column that links that table to the presets.
extern const std::array<std::string_view, 9> kFilterCategoryNames;
extern const std::array<std::string_view, 9> kFilterCategoryTables;
extern const std::array<std::string_view, 9> kFilterCategoryColumns;
// The label of inCategory; a number outside 0 to 8 throws std::runtime_error
// "Invalid filter type conversion.".
std::string_view GetFilterCategoryName(int32_t inCategory);
// "item-type" values of the browser combobox: types or banks.
extern const std::string_view kTypesItemTypeName;
extern const std::string_view kPacksItemTypeName;
} // namespace Talvesk::PresetSearchVocabulary
