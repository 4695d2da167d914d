#pragma once
// Where the store's list of products comes from. The product's own source lies outside the
// plug-in; here the list is read from a JSON file (an array of product objects).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jucetalvesklib/src/SoundStore/StoreProduct.h"

namespace Talvesk::JuceTalveskLib
{
class IStoreCatalogueSource
{
public:
    virtual ~IStoreCatalogueSource() = default;
    // The complete list of the instrument's products; none when it cannot be had (logged).
    virtual std::optional<std::vector<StoreProduct>> FetchProducts() = 0;
};

// Keys: "product_id", "name", "price", "base_price", "is_free", "is_currently_free",
// "discount", "preset_count", "icons_folder", "baseline", "sound_designer", "description",
// "parents" ([{"id", "name"}]), "preview_names", "preset_names", "genres" ({genre: [sub-genre]}),
// "issued_on" (text), "demo_songs" ([{"title", "file", "description", "url"}]), "hash".
// Missing keys keep their defaults; a value of the wrong type refuses that product (logged).
class FileStoreCatalogueSource : public IStoreCatalogueSource
{
public:
    explicit FileStoreCatalogueSource(std::string inPath) : mPath(std::move(inPath)) {}
    std::optional<std::vector<StoreProduct>> FetchProducts() override;

    // The products of a catalogue text; none when it is no JSON array.
    static std::optional<std::vector<StoreProduct>> ParseCatalogue(std::string_view inText);

    static constexpr size_t kMaxFileBytes = size_t{64} << 20;

private:
    std::string mPath;
};
} // namespace Talvesk::JuceTalveskLib
