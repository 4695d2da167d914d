#pragma once
// Helpers of the logger kept apart so that they can be checked on their own: the line layouts,
// console colours and the naming of log files.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace Talvesk::LogFormat
{
// One finished line with its newline: the column layout, or the CSV layout when inCsv.
std::string FormatLine(bool inCsv, int64_t inElapsedMs, uint64_t inThreadId,
                       std::string_view inCategory, unsigned inCategoryWidth, int inLevel,
                       const std::string& inMessage);

// Escape sequence written before a console line when colours are on (empty for most levels),
// and the reset written after every line.
const char* ColourPrefix(int inLevel);
const char* ColourReset();

// Position of the extension's "." (the last "." with no separator after it), else the end.
std::size_t ExtensionPosition(const std::string& inName);
// inName with inText inserted at the extension position.
std::string InsertAtExtension(const std::string& inName, const std::string& inText);

// "2026_Dec_16_15-23-55" for Wednesday 16 December 2026 15:23:55 (two underscores before a
// one-digit day), independent of the C locale.
std::string DateSuffix(const std::tm& inLocalTime);

// Reads the rotation index file, gives the next index in 0..inRotateCount-1 and writes it back
// (failures are silent: an unreadable file gives 0).
int32_t NextRotationIndex(const std::string& inIndexFile, int32_t inRotateCount);
// The AAX plug-in's form of an "OutputFile" value: the text from the first "${" to the first
// "}" after it becomes the desktop ("${DESKTOP_DIR}"), downloads ("${DOWNLOADS_DIR}"), user
// profile ("${USER_DIR}") folder or inConfFolder ("${CONF_DIR}"); an unknown placeholder stays.
std::string ExpandOutputFilePlaceholder(const std::string& inValue, const std::string& inConfFolder);
} // namespace Talvesk::LogFormat
