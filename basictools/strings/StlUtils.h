#pragma once
// Joining texts with a separator.
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Talvesk::stlutils
{
// The texts of [inBegin, inEnd) joined by inSeparator: empty for an empty range, else the first
// text followed by separator and text for each further one. Takes any random-access range of
// strings (vectors, arrays, spans); a range whose end lies before its beginning throws
// std::invalid_argument.
template <typename Iterator>
std::string join(std::string_view inSeparator, Iterator inBegin, Iterator inEnd)
{
    static_assert(std::random_access_iterator<Iterator>,
                  "stlutils::join needs a random-access range of strings");
    if (inEnd < inBegin)
        throw std::invalid_argument("stlutils::join : end must be reachable from begin");
    std::string result;
    if (inBegin == inEnd)
        return result;
    size_t size = inSeparator.size() * static_cast<size_t>(inEnd - inBegin - 1);
    for (Iterator it = inBegin; it != inEnd; ++it)
        size += std::string_view(*it).size();
    result.reserve(size);
    result.append(std::string_view(*inBegin));
    for (Iterator it = std::next(inBegin); it != inEnd; ++it)
    {
        result.append(inSeparator);
        result.append(std::string_view(*it));
    }
    return result;
}
} // namespace Talvesk::stlutils
