#include "basictools/xml/ReadFile.h"

#include "basictools/log/CLog.h"

#include <utf8cpp/utf8.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <stdexcept>

namespace Talvesk
{
namespace
{
constexpr const char* kCategory = "description";

void AppendCodePoint(std::string& ioText, uint32_t inCodePoint)
{
    if (inCodePoint > 0x10FFFF || (inCodePoint >= 0xD800 && inCodePoint <= 0xDFFF))
        inCodePoint = 0xFFFD;
    utf8::append(static_cast<utf8::uint32_t>(inCodePoint), std::back_inserter(ioText));
}

// inDisplayPath is the path as the caller gave it, for the messages.
std::string ReadWholeFile(const std::string& inPath, const std::string& inDisplayPath)
{
    std::ifstream stream(inPath, std::ios::binary);
    if (!stream.is_open())
        return {};
    // A directory opens on this system, and seeking in it gives a meaningless size.
    std::error_code error;
    if (!std::filesystem::is_regular_file(inPath, error))
        return {};
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();
    if (size < 0)
        return {};
    stream.seekg(0, std::ios::beg);
    if (!stream)
        return {};

    return detail::ReadExactly(stream, static_cast<size_t>(size), inDisplayPath);
}
} // namespace

namespace detail
{
std::string ReadExactly(std::istream& inStream, size_t inSize, const std::string& inDisplayPath)
{
    std::string text;
    try
    {
        text.resize(inSize);
    }
    catch (const std::exception&)
    {
        TLOG(kCategory, eLogError, "Error reading: " << inDisplayPath);
        return {};
    }
    inStream.read(text.data(), static_cast<std::streamsize>(inSize));
    if (static_cast<size_t>(inStream.gcount()) != inSize)
    {
        if (inStream.eof())
            TLOG(kCategory, eLogError, "Unexpected end of file while reading: " << inDisplayPath);
        else
            TLOG(kCategory, eLogError, "Error reading: " << inDisplayPath);
        return {};
    }
    return text;
}
} // namespace detail

std::string ReadFileToString(const std::string& inPath)
{
    return ReadWholeFile(inPath, inPath);
}

std::string ReadFileToStringW(const std::wstring& inPath)
{
    const std::string path = WideToUtf8(inPath);
    return ReadWholeFile(path, path);
}

std::string WideToUtf8(const std::wstring& inText)
{
    std::string result;
    result.reserve(inText.size());
    for (size_t i = 0; i < inText.size(); ++i)
    {
        const uint32_t unit = static_cast<uint32_t>(inText[i]);
        // Texts that came from UTF-16 sources may still hold surrogate pairs.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < inText.size())
        {
            const uint32_t low = static_cast<uint32_t>(inText[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF)
            {
                AppendCodePoint(result, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        AppendCodePoint(result, unit);
    }
    return result;
}
} // namespace Talvesk
