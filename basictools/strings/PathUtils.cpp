#include "basictools/strings/PathUtils.h"

#include <cctype>

namespace Talvesk
{
namespace
{
size_t LastSeparator(std::string_view inPath)
{
    return inPath.find_last_of("/\\");
}

// Position of the dot that starts the extension of the last component, or npos.
size_t ExtensionDot(std::string_view inPath)
{
    const size_t dot = inPath.rfind('.');
    if (dot == std::string_view::npos)
        return dot;
    const size_t separator = LastSeparator(inPath);
    if (separator != std::string_view::npos && dot < separator)
        return std::string_view::npos;
    return dot;
}
} // namespace

const char* GetFileNameFromPath(const char* inPath, std::string_view inSeparators)
{
    if (!inPath)
        return "";
    const char* result = inPath;
    for (const char* p = inPath; *p; ++p)
        if (inSeparators.find(*p) != std::string_view::npos)
            result = p + 1;
    return result;
}

bool IsAbsolutePath(std::string_view inPath)
{
    if (inPath.empty())
        return false;
    if (IsPathSeparator(inPath.front()))
        return true;
    return inPath.size() >= 2 && inPath[1] == ':' &&
           std::isalpha(static_cast<unsigned char>(inPath[0]));
}

std::string ToNativeSeparators(std::string_view inPath)
{
    std::string result(inPath);
    for (char& c : result)
        if (c == '\\')
            c = '/';
    return result;
}

std::string GetParentFolder(std::string_view inPath)
{
    size_t length = inPath.size();
    while (length > 0 && IsPathSeparator(inPath[length - 1]))
        --length;
    const std::string trimmed = ToNativeSeparators(inPath.substr(0, length));
    const size_t separator = trimmed.rfind('/');
    if (separator == std::string::npos)
        return {};
    // The root stays a folder: the parent of "/usr" is "/", not a relative empty text.
    if (separator == 0 && IsPathSeparator(inPath.front()))
        return "/";
    return trimmed.substr(0, separator);
}

std::string GetFileName(std::string_view inPath)
{
    const size_t separator = LastSeparator(inPath);
    if (separator == std::string_view::npos)
        return std::string(inPath);
    return std::string(inPath.substr(separator + 1));
}

std::string RemoveExtension(std::string_view inPath)
{
    const size_t dot = ExtensionDot(inPath);
    if (dot == std::string_view::npos)
        return std::string(inPath);
    return std::string(inPath.substr(0, dot));
}

std::string GetExtension(std::string_view inPath)
{
    const size_t dot = ExtensionDot(inPath);
    if (dot == std::string_view::npos)
        return std::string(inPath);
    return std::string(inPath.substr(dot));
}

std::string GetPathSeparator() { return "/"; }
} // namespace Talvesk
