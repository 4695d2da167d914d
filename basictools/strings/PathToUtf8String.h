#pragma once
// Path text for messages and keys: UTF-8 with "/" as the only separator.
#include <filesystem>
#include <string>

namespace Talvesk
{
std::string PathToUtf8String(const std::filesystem::path& inPath);
} // namespace Talvesk
