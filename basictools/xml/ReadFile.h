#pragma once
// Whole-file reading for the XML layer. A file that cannot be read completely gives an empty
// text (and a logged error) rather than a partly filled buffer.
#include <cstddef>
#include <istream>
#include <string>

namespace Talvesk
{
// The whole file; empty when it cannot be opened, is not a regular file (checked on the open
// descriptor, so a FIFO or a device never blocks the caller), is larger than 64 MiB, or could
// not be read to its end.
std::string ReadFileToString(const std::string& inPath);
// The same for a wide path (converted to UTF-8 for the file system and the messages).
std::string ReadFileToStringW(const std::wstring& inPath);
// UTF-8 form of a wide text. Surrogate pairs are combined; invalid code units become U+FFFD.
std::string WideToUtf8(const std::wstring& inText);

namespace detail
{
// Reads exactly inSize bytes from the stream's current position; a short read logs the error
// for inDisplayPath and gives the empty text.
std::string ReadExactly(std::istream& inStream, size_t inSize, const std::string& inDisplayPath);
} // namespace detail
} // namespace Talvesk
