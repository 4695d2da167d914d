#pragma once
// Path texts. Paths written on Windows use "\", ours use "/": every helper here takes both as
// separators and answers with "/", so a path read from such a file resolves the same way.
#include <string>
#include <string_view>

namespace Talvesk
{
// The part of inPath after the last character that belongs to inSeparators (the whole text when
// none does). Points into inPath, so log call sites can use it on __FILE__ without copying.
const char* GetFileNameFromPath(const char* inPath, std::string_view inSeparators);

// True for "/" and "\".
constexpr bool IsPathSeparator(char inChar) { return inChar == '/' || inChar == '\\'; }
// True when the path starts with "/", "\" or a drive letter and ":".
bool IsAbsolutePath(std::string_view inPath);
// inPath with every "\" turned into "/".
std::string ToNativeSeparators(std::string_view inPath);

// The folder of a path: trailing separators removed, "\" turned into "/", the text before the
// last separator. "/" for a path directly below the root, empty when there is no separator.
std::string GetParentFolder(std::string_view inPath);
// The text after the last separator (empty for a path ending with one).
std::string GetFileName(std::string_view inPath);
// The text before the last "." of the last path component; unchanged without such a dot.
std::string RemoveExtension(std::string_view inPath);
// The text from the last "." of the last path component (dot included); unchanged without one.
std::string GetExtension(std::string_view inPath);
// The separator used to join paths: "/".
std::string GetPathSeparator();
} // namespace Talvesk
