#pragma once
// The view type through which modules read their load-time parameter-name lists.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Talvesk::dsp::tables
{
/// One module type's own parameter names in index order. Every entry views a string literal, so
/// its data() is zero-terminated and lives as long as the library.
using ParamNameList = std::span<const std::string_view>;

/// Copies a list into owned strings, for module bases that keep their names as std::string.
/// Allocates: construction time only, never while processing.
inline std::vector<std::string> ToStringVector(ParamNameList inNames)
{
    return std::vector<std::string>(inNames.begin(), inNames.end());
}
} // namespace Talvesk::dsp::tables
