#pragma once
// The filter categories of the search proposals and an applied or proposed filter: the name of
// an item of one filter column with the action that toggles it there, as a click in that column
// would. Message thread.
#include <cstdint>
#include <functional>
#include <string>

namespace Talvesk::JuceTalveskLib
{
class PresetBrowserController;
class SmartFilledController;
class SoundStoreController;

namespace SearchFilters
{
enum class FiltersCategories : int32_t
{
    Instrument = 0,
    Type = 1,
    Subtype = 2,
    Style = 3,
    Bank = 4,
    StoreBank = 5,
    StorePreset = 6,
    Designer = 7,
    Artist = 8,
};

// Zone 8 stands for none.
inline constexpr int32_t kNoZone = 8;
inline constexpr int32_t kZoneCount = 8;

// "Instrument" ... "Artist"; a value above 8 throws std::runtime_error "Invalid filter type
// conversion.".
std::string GetDisplayName(FiltersCategories inCategory);
// The zone of the result dialog that shows the category; kNoZone above 8.
int32_t GetZone(FiltersCategories inCategory);
// The word of "Filter by <word>"; empty for the store categories, "unknown category" above 8.
std::string GetFilterWord(FiltersCategories inCategory);
// The filter column the category toggles; null for the store categories, above 8 or without
// a controller.
SmartFilledController* GetColumn(FiltersCategories inCategory, PresetBrowserController* inController);

// The query inputs of a searched category.
struct SearchedCategory
{
    FiltersCategories mCategory;
    const char* mTable;
    const char* mKeyColumn;
    int32_t mRowLimit;
};
// Type, Subtype, Style and Bank, in search order.
const SearchedCategory (&GetSearchedCategories())[4];
} // namespace SearchFilters

struct ActiveFilter
{
    using Action = std::function<void(const std::string& inName, PresetBrowserController*,
                                      SoundStoreController*)>;

    // Throws std::runtime_error "Filter callback not found" for a category above 8.
    ActiveFilter(SearchFilters::FiltersCategories inCategory, std::string inName,
                 PresetBrowserController* inController, SoundStoreController* inStoreController);

    // Runs the action on the record's own name and controllers.
    void Apply() const;

    SearchFilters::FiltersCategories category;
    std::string name;
    Action action;
    PresetBrowserController* controller = nullptr;
    SoundStoreController* storeController = nullptr;
};
} // namespace Talvesk::JuceTalveskLib
