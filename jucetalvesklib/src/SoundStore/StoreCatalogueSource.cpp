/*
 * Turns the catalogue file's JSON array into StoreProduct records. FetchProducts reads the bytes
 * and hands them to ParseCatalogue, which calls ReadProduct for each entry; the Take overloads
 * there move one field each and throw on a wrong type. Failures have two levels: an unreadable
 * file or a document that is no array gives nullopt, while a bad entry is logged and left out of
 * an otherwise valid list.
 */
#include "jucetalvesklib/src/SoundStore/StoreCatalogueSource.h"

#include <cstdint>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using Json = nlohmann::json;

// Numbers are taken only as integers within the field's range: nlohmann's own conversion of a
// float or a large unsigned value is undefined.
int64_t Integer(const Json& inValue, int64_t inMin, int64_t inMax)
{
    // The parser stores non-negative integers as unsigned and negative ones as signed, hence two
    // branches. The comparison is made unsigned, so inMax must not be negative. For an int32 field
    // 3000000000 is refused here, -5 goes through the branch below, and 3.0 is no integer at all.
    if (inValue.is_number_unsigned())
    {
        const uint64_t value = inValue.get<uint64_t>();
        if (value > static_cast<uint64_t>(inMax))
            throw std::out_of_range("number out of range");
        return static_cast<int64_t>(value);
    }
    if (!inValue.is_number_integer())
        throw std::invalid_argument("not an integer");
    const int64_t value = inValue.get<int64_t>();
    if (value < inMin || value > inMax)
        throw std::out_of_range("number out of range");
    return value;
}

// In all overloads a missing key or a null leaves outValue at its default. The range passed to
// Integer makes the narrowing cast lossless.
void Take(const Json& inObject, const char* inKey, int32_t& outValue)
{
    const auto found = inObject.find(inKey);
    if (found != inObject.end() && !found->is_null())
        outValue = static_cast<int32_t>(Integer(*found, INT32_MIN, INT32_MAX));
}

void Take(const Json& inObject, const char* inKey, bool& outValue)
{
    const auto found = inObject.find(inKey);
    if (found == inObject.end() || found->is_null())
        return;
    // There is no conversion: 1 or "true" refuses the product, with the key named in the log.
    if (!found->is_boolean())
        throw std::invalid_argument(std::string(inKey) + " is no boolean");
    outValue = found->get<bool>();
}

void Take(const Json& inObject, const char* inKey, std::string& outValue)
{
    const auto found = inObject.find(inKey);
    if (found == inObject.end() || found->is_null())
        return;
    // get_ref throws when the value is no string, so a number is not turned into text.
    outValue = found->get_ref<const std::string&>();
}

void Take(const Json& inObject, const char* inKey, std::vector<std::string>& outValue)
{
    const auto found = inObject.find(inKey);
    if (found == inObject.end() || found->is_null())
        return;
    // Entries are appended in file order and repeats are kept; a null inside the array throws,
    // unlike a null in place of the array.
    for (const Json& entry : found->get_ref<const Json::array_t&>())
        outValue.push_back(entry.get_ref<const std::string&>());
}

StoreProduct ReadProduct(const Json& inObject)
{
    StoreProduct product;
    Take(inObject, "product_id", product.product_id);
    Take(inObject, "name", product.name);
    Take(inObject, "price", product.price);
    Take(inObject, "base_price", product.base_price);
    Take(inObject, "is_free", product.is_free);
    Take(inObject, "is_currently_free", product.is_currently_free);
    Take(inObject, "discount", product.discount);
    Take(inObject, "preset_count", product.preset_count);
    Take(inObject, "icons_folder", product.icons_folder);
    Take(inObject, "baseline", product.baseline);
    Take(inObject, "sound_designer", product.sound_designer);
    Take(inObject, "description", product.description);
    Take(inObject, "preview_names", product.preview_names);
    Take(inObject, "preset_names", product.preset_names);
    // Read without Take, so null is not the same as missing for parents: get_ref throws and the
    // product is refused. The same holds for genres, issued_on and demo_songs below.
    if (const auto parents = inObject.find("parents"); parents != inObject.end())
        for (const Json& parent : parents->get_ref<const Json::array_t&>())
        {
            StoreProductParent read;
            Take(parent, "id", read.id);
            Take(parent, "name", read.name);
            product.parents.push_back(read);
        }
    if (const auto genres = inObject.find("genres"); genres != inObject.end())
        for (const auto& [genre, subgenres] : genres->get_ref<const Json::object_t&>())
        {
            // The genre is created before its subgenres are read, so an empty array leaves a genre
            // with an empty set, which the synchronisation logs and skips. Repeated subgenres
            // collapse in the set.
            auto& set = product.genres[genre];
            for (const Json& subgenre : subgenres.get_ref<const Json::array_t&>())
                set.insert(subgenre.get_ref<const std::string&>());
        }
    // A text that is no date leaves the default without an error, whereas a value that is no text
    // refuses the product.
    if (const auto date = inObject.find("issued_on"); date != inObject.end())
        if (const auto parsed = ParseIssuedOn(date->get_ref<const std::string&>()))
            product.issued_on = *parsed;
    if (const auto songs = inObject.find("demo_songs"); songs != inObject.end())
        for (const Json& song : songs->get_ref<const Json::array_t&>())
        {
            StoreDemoSong read;
            Take(song, "title", read.title);
            Take(song, "file", read.file);
            Take(song, "description", read.description);
            Take(song, "url", read.url);
            product.demo_songs.push_back(read);
        }
    // Without a hash the optional stays empty, and SyncPurchasablePacks then rewrites the pack on
    // every run.
    if (const auto hash = inObject.find("hash"); hash != inObject.end() && !hash->is_null())
        product.hash = Integer(*hash, INT64_MIN, INT64_MAX);
    return product;
}
} // namespace

std::optional<std::vector<StoreProduct>>
FileStoreCatalogueSource::ParseCatalogue(std::string_view inText)
{
    // With exceptions turned off, broken JSON gives a discarded value, which is no array either,
    // so both cases end in the same branch. The text "[]" is valid and returns an empty list, not
    // nullopt.
    const Json document = Json::parse(inText, nullptr, false);
    if (!document.is_array())
    {
        TLOG("soundstore", eLogError, "The store catalogue is no JSON array");
        return std::nullopt;
    }
    std::vector<StoreProduct> products;
    for (const Json& entry : document)
    {
        // The try block sits inside the loop so that one bad entry costs only itself.
        try
        {
            // Needed because find on a non-object simply finds nothing: without this test the
            // entry 5 would become a product made of defaults.
            if (!entry.is_object())
                throw std::invalid_argument("not an object");
            products.push_back(ReadProduct(entry));
        }
        catch (const std::exception& inError)
        {
            TLOG("soundstore", eLogError,
                 "A product of the store catalogue was refused: " << inError.what());
        }
    }
    return products;
}

std::optional<std::vector<StoreProduct>> FileStoreCatalogueSource::FetchProducts()
{
    std::string bytes;
    const Platform::FileReadStatus status = Platform::ReadRegularFile(mPath, kMaxFileBytes, bytes);
    if (status != Platform::FileReadStatus::eRead)
    {
        TLOG("soundstore", eLogError, "The store catalogue " << mPath << " could not be read");
        return std::nullopt;
    }
    return ParseCatalogue(bytes);
}
} // namespace Talvesk::JuceTalveskLib
