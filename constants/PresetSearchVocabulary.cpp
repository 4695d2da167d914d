/*
 * Defines the names used by the preset save popup, the browser combobox, the search bar and the
 * search results, and maps a filter category number to its label. The three category arrays are
 * parallel: one index selects the label, the table and the linking column, so a category has to be
 * inserted at the same position in each.
 */
#include "constants/PresetSearchVocabulary.h"

#include <stdexcept>

namespace Talvesk::PresetSearchVocabulary
{
constexpr std::string_view kPresetSavePopupName = "PresetSavePopup";
constexpr std::string_view kEditableCharacteristicsAttributeName = "editable-characteristics";
constexpr std::string_view kItemTypeAttributeName = "item-type";
constexpr std::string_view kSetEllipsisSlotName = "SetEllipsis";
constexpr std::string_view kSetNoEllipsisSlotName = "SetNoEllipsis";
constexpr std::string_view kFilterValidatedVoidSignalName = "FilterValidatedVoid";
constexpr std::string_view kFilterValidatedSignalName = "FilterValidated";
constexpr std::string_view kDeleteKeyPressedSignalName = "DeleteKeyPressed";
constexpr std::string_view kSearchResultDialogName = "SearchResultDialog";
constexpr std::string_view kItemBgColorAttributeName = "item-bg-color";
constexpr std::string_view kItemTextColorAttributeName = "item-text-color";
constexpr std::string_view kItemTextColorActiveAttributeName = "item-text-color-active";
constexpr std::string_view kSearchResultWidthAttributeName = "search-result-width";

// Index 3, for example, reads "Style" here, "Characteristics" in the tables and
// "characteristic_key" in the columns.
constexpr std::array<std::string_view, 9> kFilterCategoryNames{
    "Instrument",   "Type",           "Subtype",  "Style", "Bank",
    "Store (Bank)", "Store (Preset)", "Designer", "Artist"};
constexpr std::array<std::string_view, 9> kFilterCategoryTables{"Variations",
                                                                "Types_V2",
                                                                "Subtypes_V2",
                                                                "Characteristics",
                                                                "Packs",
                                                                "Purchasable_Packs",
                                                                "Purchasable_Packs_Presets",
                                                                "Sound_Designers",
                                                                "Artists"};
// Indexes 5 and 6 share "product_id", so the column alone does not identify a category.
constexpr std::array<std::string_view, 9> kFilterCategoryColumns{
    "instrument_id", "type_v2",        "subtype_v2", "characteristic_key", "pack", "product_id",
    "product_id",    "sound_designer", "artist"};

// Relies on the bounds check of at() and translates its exception into the error promised to
// callers.
std::string_view GetFilterCategoryName(int32_t inCategory)
{
    try
    {
        // A negative number becomes a huge unsigned index in the cast, so at() rejects it as it
        // does 9 and above; no separate test for the sign is needed.
        return kFilterCategoryNames.at(static_cast<std::size_t>(inCategory));
    }
    catch (const std::out_of_range&)
    {
        throw std::runtime_error("Invalid filter type conversion.");
    }
}
constexpr std::string_view kTypesItemTypeName = "Types";
constexpr std::string_view kPacksItemTypeName = "Packs";
} // namespace Talvesk::PresetSearchVocabulary
