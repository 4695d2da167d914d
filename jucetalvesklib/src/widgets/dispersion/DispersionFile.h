#pragma once
// The text file of the dispersion panel: one line per selectable parameter,
// "<name> : <v0>, <v1>, ..." with six decimals in the C locale. Reading checks the whole file
// before anything is applied, so a bad file changes nothing.
#include <cstddef>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib::Widgets
{
std::string FormatDispersionLine(const std::string& inName, const std::vector<float>& inValues);

struct DispersionWrite
{
    // Index of the name in the list given to ParseDispersionText.
    size_t mEntry = 0;
    std::vector<float> mValues;
};

struct DispersionImport
{
    std::vector<DispersionWrite> mWrites;
    // Empty when the file can be applied.
    std::string mError;
};

// Lines split at CR LF, LF or CR; a line whose key (the text before the first " : ") names no
// entry of inNames is skipped; values past inMaxValues are ignored; a value that is not a
// number refuses the whole file.
DispersionImport ParseDispersionText(const std::string& inText, const std::vector<std::string>& inNames,
                                     size_t inMaxValues);
} // namespace Talvesk::JuceTalveskLib::Widgets
