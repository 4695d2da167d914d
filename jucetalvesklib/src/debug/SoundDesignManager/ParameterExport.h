#pragma once
// The tables of the parameter export: one column per exported preset, rows by name.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "jucetalvesklib/src/Preset/PresetData.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;
}

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
// A cell per column; a missing one when that preset lacks the value.
using TableRow = std::vector<std::optional<std::string>>;
// Display name, then parameter name.
using ParameterKey = std::pair<std::string, std::string>;

struct PresetParameterTable
{
    std::vector<std::string> mNames;
    std::map<std::string, TableRow> mInfoRows;
    std::map<std::string, TableRow> mMetadataRows;
    std::map<ParameterKey, TableRow> mParameterRows;
    std::map<ParameterKey, TableRow> mDataParameterRows;
    std::map<ParameterKey, TableRow> mAddedParameterRows;
    std::map<ParameterKey, TableRow> mAddedDataParameterRows;

    // One column from the identity inId of the record (part 0) or of its part 1 or 2.
    void AddPreset(const PresetDataId& inId, uint32_t inPart, const PresetData& inRecord,
                   size_t inColumn, IPresetManager& inManager);
    // Drops the rows in which the inCount presets agree.
    void RemoveUnchanged(size_t inCount);
    void Write(std::ostream& ioOut, const std::string& inTitle, bool inTwo) const;
};

void AddTableCell(TableRow& ioRow, size_t inColumn, const std::string& inText);
// Double-quoted with its quotes doubled; nothing for a missing cell.
std::string QuoteCsvCell(const std::optional<std::string>& inCell);
std::string JoinCsvCells(const TableRow& inRow);
// Rows that fewer than inCount presets have go to the added rows.
void MoveAddedRows(std::map<ParameterKey, TableRow>& ioRows,
                   std::map<ParameterKey, TableRow>& ioAdded, size_t inCount);
// The display text of a data value: mapped parameter names, a hex dump of binary values, text
// with its NUL bytes turned into blanks.
std::string GetDataValueText(const std::string& inName, const std::string& inValue,
                             const std::function<std::string(int32_t)>& inMappedName);
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager
