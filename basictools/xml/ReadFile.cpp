#include "basictools/xml/ReadFile.h"

#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"

#include <utf8cpp/utf8.h>

#include <iterator>
#include <new>
#include <stdexcept>

namespace Talvesk
{
namespace
{
constexpr const char* kCategory = "description";
// Descriptions, presets and settings: far below this; a larger file is not one of ours.
constexpr size_t kMaxDocumentBytes = Platform::kMaxPresetFileBytes;

void AppendCodePoint(std::string& ioText, uint32_t inCodePoint)
{
    if (inCodePoint > 0x10FFFF || (inCodePoint >= 0xD800 && inCodePoint <= 0xDFFF))
        inCodePoint = 0xFFFD;
    utf8::append(static_cast<utf8::uint32_t>(inCodePoint), std::back_inserter(ioText));
}

// inDisplayPath is the path as the caller gave it, for the messages. A file that is missing,
// cannot be opened or is no regular file is the caller's to report (its message names what the
// file was for); a file that fails while read, or is far too large, is reported here.
std::string ReadWholeFile(const std::string& inPath, const std::string& inDisplayPath)
{
    std::string text;
    const Platform::FileReadStatus status =
        Platform::ReadRegularFile(inPath, kMaxDocumentBytes, text);
    if (status == Platform::FileReadStatus::eTooLarge ||
        status == Platform::FileReadStatus::eReadError)
        TLOG(kCategory, eLogError,
             "Error reading: " << inDisplayPath << " (" << Platform::FileReadStatusText(status)
                               << ")");
    return text;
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
