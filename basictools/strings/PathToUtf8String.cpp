#include "basictools/strings/PathToUtf8String.h"

#include <algorithm>

namespace Talvesk
{
std::string PathToUtf8String(const std::filesystem::path& inPath)
{
    const std::u8string utf8 = inPath.u8string();
    std::string text(utf8.begin(), utf8.end());
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}
} // namespace Talvesk
