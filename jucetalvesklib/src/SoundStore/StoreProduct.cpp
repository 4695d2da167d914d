#include "jucetalvesklib/src/SoundStore/StoreProduct.h"

#include "basictools/text/TextHelpers.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include <boost/date_time/gregorian/gregorian.hpp>

namespace Talvesk::JuceTalveskLib
{
std::string FormatIssuedOn(const boost::gregorian::date& inDate)
{
    if (inDate.is_not_a_date())
        return "not-a-date-time";
    if (inDate.is_neg_infinity())
        return "-infinity";
    if (inDate.is_pos_infinity())
        return "+infinity";
    return boost::gregorian::to_iso_extended_string(inDate);
}

namespace
{
// The date library reads the year, the day and a month given as a number with a conversion that,
// on a long field holding a non-digit, multiplies past int's range before it fails (undefined
// behaviour). Such a field is refused here first: the library would refuse it too. It splits the
// text at the same separators and reads only the first three fields.
bool DateFieldsReadable(const std::string& inText)
{
    constexpr std::string_view kSeparators = ",-. /";
    const std::string_view text(inText);
    size_t start = 0;
    for (int field = 0; field < 3; ++field)
    {
        start = text.find_first_not_of(kSeparators, start);
        if (start == std::string_view::npos)
            return true;
        const size_t end = std::min(text.find_first_of(kSeparators, start), text.size());
        const std::string_view token = text.substr(start, end - start);
        start = end;
        const auto isDigit = [](char inChar) { return inChar >= '0' && inChar <= '9'; };
        // A month may be a name.
        if (field == 1 && !isDigit(token.front()))
            continue;
        if (!std::all_of(token.begin(), token.end(), isDigit))
            return false;
    }
    return true;
}
} // namespace

std::optional<boost::gregorian::date> ParseIssuedOn(const std::string& inText)
{
    if (!DateFieldsReadable(inText))
        return std::nullopt;
    try
    {
        const boost::gregorian::date date = boost::gregorian::from_string(inText);
        if (date.is_special())
            return std::nullopt;
        return date;
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}

std::string FormatParents(const std::vector<StoreProductParent>& inParents)
{
    std::string text;
    for (const StoreProductParent& parent : inParents)
    {
        if (!text.empty())
            text += ';';
        text += std::to_string(parent.id) + ',' + parent.name;
    }
    return text;
}

namespace
{
std::vector<std::string> SplitSkippingEmpty(const std::string& inText, char inSeparator)
{
    return SplitString(inText, std::string_view(&inSeparator, 1), false);
}
} // namespace

std::vector<StoreProductParent> ParseParents(const std::string& inText)
{
    std::vector<StoreProductParent> parents;
    for (const std::string& piece : SplitSkippingEmpty(inText, ';'))
    {
        const std::vector<std::string> parts = SplitSkippingEmpty(piece, ',');
        if (parts.empty())
            continue;
        StoreProductParent parent;
        int32_t id = 0;
        const auto [end, error] =
            std::from_chars(parts[0].data(), parts[0].data() + parts[0].size(), id);
        parent.id = error == std::errc() ? id : 0;
        if (parts.size() > 1)
            parent.name = parts[1];
        parents.push_back(parent);
    }
    std::stable_sort(parents.begin(), parents.end(),
                     [](const StoreProductParent& inA, const StoreProductParent& inB)
                     { return inA.name < inB.name; });
    return parents;
}

bool IsPlainPathElement(std::string_view inName)
{
    if (inName.empty() || inName == "." || inName == "..")
        return false;
    for (const char c : inName)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}
} // namespace Talvesk::JuceTalveskLib
