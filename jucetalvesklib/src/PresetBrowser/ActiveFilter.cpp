/*
 * Turns a filter category into its display name, dialog zone, proposal word and column, and builds
 * filters that can be applied later. The lookups share one table indexed by the enum value, except
 * the column, which a switch picks from the controller. An ActiveFilter chooses its action once,
 * at construction, and Apply runs it with the stored name and controllers.
 */
#include "jucetalvesklib/src/PresetBrowser/ActiveFilter.h"

#include <stdexcept>

#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"

namespace Talvesk::JuceTalveskLib
{
namespace SearchFilters
{
namespace
{
struct CategoryData
{
    const char* mDisplayName;
    int32_t mZone;
    const char* mWord;
};

// Row order must follow the enum values, since the value is the index. Zones do not: both store
// rows share zone 5, so Artist is row 8 but zone 7.
constexpr CategoryData kCategories[] = {
    {"Instrument", 0, "instrument"},  {"Type", 1, "type"},   {"Subtype", 2, "sub-type"},
    {"Style", 3, "style"},            {"Bank", 4, "bank"},   {"Store (Bank)", 5, ""},
    {"Store (Preset)", 5, ""},        {"Designer", 6, "designer"}, {"Artist", 7, "artist"}};

const CategoryData* Find(FiltersCategories inCategory)
{
    // The unsigned cast turns a negative value into a huge one, so a single comparison rejects
    // both ends: -1 becomes 4294967295.
    const auto index = static_cast<uint32_t>(inCategory);
    return index < std::size(kCategories) ? &kCategories[index] : nullptr;
}
} // namespace

std::string GetDisplayName(FiltersCategories inCategory)
{
    const CategoryData* data = Find(inCategory);
    // Only the display name treats an unknown category as an error; the zone and the word fall
    // back to a default.
    if (data == nullptr)
        throw std::runtime_error("Invalid filter type conversion.");
    return data->mDisplayName;
}

int32_t GetZone(FiltersCategories inCategory)
{
    const CategoryData* data = Find(inCategory);
    return data != nullptr ? data->mZone : kNoZone;
}

std::string GetFilterWord(FiltersCategories inCategory)
{
    const CategoryData* data = Find(inCategory);
    return data != nullptr ? data->mWord : "unknown category";
}

SmartFilledController* GetColumn(FiltersCategories inCategory, PresetBrowserController* inController)
{
    if (inController == nullptr)
        return nullptr;
    switch (inCategory)
    {
    case FiltersCategories::Instrument:
        return &inController->GetInstrumentsColumn();
    case FiltersCategories::Type:
        return &inController->GetTypesColumn();
    case FiltersCategories::Subtype:
        return &inController->GetSubtypesColumn();
    case FiltersCategories::Style:
        return &inController->GetCharacteristicsColumn();
    case FiltersCategories::Bank:
        return &inController->GetBanksColumn();
    case FiltersCategories::Designer:
        return &inController->GetDesignersColumn();
    case FiltersCategories::Artist:
        return &inController->GetArtistsColumn();
    // The store categories have no column and end up here with the unknown values.
    default:
        return nullptr;
    }
}

const SearchedCategory (&GetSearchedCategories())[4]
{
    // Static, because the function returns a reference to the array. That type also keeps the
    // length of 4, so callers can use a range loop.
    static const SearchedCategory kSearched[4] = {
        {FiltersCategories::Type, "Types_V2", "type_v2", 3},
        {FiltersCategories::Subtype, "Subtypes_V2", "subtype_v2", 2},
        {FiltersCategories::Style, "Characteristics", "characteristic_key", 3},
        {FiltersCategories::Bank, "Packs", "pack", 2}};
    return kSearched;
}
} // namespace SearchFilters

ActiveFilter::ActiveFilter(SearchFilters::FiltersCategories inCategory, std::string inName,
                           PresetBrowserController* inController,
                           SoundStoreController* inStoreController)
    : category(inCategory), name(std::move(inName)), controller(inController),
      storeController(inStoreController)
{
    // Runs after the members are initialised; a throw here means that no object comes into being.
    // The cast rejects negative values as well.
    if (static_cast<uint32_t>(inCategory) > static_cast<uint32_t>(SearchFilters::FiltersCategories::Artist))
        throw std::runtime_error("Filter callback not found");
    if (inCategory == SearchFilters::FiltersCategories::StoreBank ||
        inCategory == SearchFilters::FiltersCategories::StorePreset)
    {
        // The sound store is not part of this product.
        action = [](const std::string&, PresetBrowserController*, SoundStoreController*) {};
        return;
    }
    // Captures the category alone. Name and controllers arrive as arguments when Apply runs, so a
    // copied or changed record acts on its own fields and not on those of the filter it came from.
    action = [inCategory](const std::string& inFilterName, PresetBrowserController* inOwner,
                          SoundStoreController*)
    {
        // Without a controller there is no column, and applying the filter does nothing.
        if (SmartFilledController* column = SearchFilters::GetColumn(inCategory, inOwner))
            column->ToggleItem(inFilterName, true, true);
    };
}

void ActiveFilter::Apply() const
{
    // The member is public and may have been emptied; calling an empty std::function would throw.
    if (action)
        action(name, controller, storeController);
}
} // namespace Talvesk::JuceTalveskLib
