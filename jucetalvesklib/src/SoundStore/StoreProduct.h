#pragma once
// The records of the sound store's catalogue, the action and page states of its packs, and the
// text forms the catalogue tables store them in.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <boost/date_time/gregorian/gregorian_types.hpp>

namespace Talvesk::JuceTalveskLib
{
struct StoreProductParent
{
    int32_t id = 0;
    std::string name;
    bool operator==(const StoreProductParent&) const = default;
};

struct StoreDemoSong
{
    std::string title;
    std::string file;
    std::string description;
    std::string url;
    bool operator==(const StoreDemoSong&) const = default;
};

struct PresetPackShortInfo
{
    int32_t product_id = 0;
    std::string name;
    std::string price;
    std::string base_price;
    bool is_free = false;
    bool is_currently_free = false;
    bool is_new = false;
    bool in_cart = false;
    std::string discount;
    int32_t preset_count = 0;
    int32_t installed_preset_count = 0;
    std::string icons_folder;
    std::string baseline;
    int32_t state = 0;
};

struct StoreProduct : PresetPackShortInfo
{
    std::vector<StoreProductParent> parents;
    std::string sound_designer;
    std::string description;
    std::vector<std::string> preview_names;
    std::vector<std::string> preset_names;
    std::map<std::string, std::set<std::string>> genres;
    boost::gregorian::date issued_on{boost::date_time::not_a_date_time};
    std::vector<StoreDemoSong> demo_songs;
    std::optional<int64_t> hash;
};

enum class PackActionState : int32_t
{
    AddToCart = 0,
    Install = 2,
    Installed = 3,
    Installing = 5,
    InCart = 8,
};

enum class CurrentPackState : int32_t
{
    None = 0,
    Selected = 1,
    StagedFull = 3,
    ReadyToInstall = 7,
    Installed = 8,
    StagedPreview = 9,
};

// "2024-03-01"; "not-a-date-time", "-infinity", "+infinity" for the special dates.
std::string FormatIssuedOn(const boost::gregorian::date& inDate);
// Year, month, day with any of ",-. /" between; the month as a number or an English name. None
// for anything else (the special texts included).
std::optional<boost::gregorian::date> ParseIssuedOn(const std::string& inText);

// "12,Name;7,Other"; no parents: empty.
std::string FormatParents(const std::vector<StoreProductParent>& inParents);
// Sorted by name, byte-wise.
std::vector<StoreProductParent> ParseParents(const std::string& inText);

// One plain file-name element: not empty, no separator, not "." or "..", no drive ("C:"), no
// control character. Pack names and image folders become paths, so nothing else is taken.
bool IsPlainPathElement(std::string_view inName);
} // namespace Talvesk::JuceTalveskLib
