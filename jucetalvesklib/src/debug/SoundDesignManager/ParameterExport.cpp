// The content of the presets selected in the browser's result list as one CSV file, one column
// per preset; in diff mode only the rows in which they differ.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "basictools/text/VersionString.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/ParameterExport.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/SoundDesignerModeController.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
namespace
{
// Either of the two ids marks a host preset, whose parameters are shared out between the host and
// its two parts; a record with another id is exported whole.
bool IsHostPreset(const PresetDataId& inId)
{
    return inId.mInstrumentId == kPresetPlayerCatalogueId || inId.mInstrumentId == 1;
}

// The parameter-name prefix of part inPart of a host preset ("" for the host preset itself).
const std::string& PartPrefix(uint32_t inPart)
{
    // Built once, on the first call, and handed out by reference, so the strings have to be
    // static. The index is the part number.
    static const std::string kPrefixes[] = {
        "", GetSlotPrefixAndPartName(1, kPresetPlayerCatalogueId).first,
        GetSlotPrefixAndPartName(2, kPresetPlayerCatalogueId).first};
    // A part number above 2 falls back to the empty prefix instead of reading past the array.
    return kPrefixes[inPart < 3 ? inPart : 0];
}

// Quotes each name like a table cell, so that a comma inside a name opens no extra column: the
// names A and B,C give "A","B,C".
std::string JoinNames(const std::vector<std::string>& inNames)
{
    std::string joined;
    for (size_t i = 0; i < inNames.size(); ++i)
        joined += (i == 0 ? "" : ",") + QuoteCsvCell(inNames[i]);
    return joined;
}

std::string VariationName(const PresetDataId& inId)
{
    const VariationInfo* info = FindInstrumentVariations(static_cast<int32_t>(inId.mInstrumentId));
    // The index is signed, so a negative one is refused before the cast to size_t. An instrument
    // without a variation list and an index past its end give an empty text too.
    if (info == nullptr || inId.mVariationIdx < 0 ||
        static_cast<size_t>(inId.mVariationIdx) >= info->mNames.size())
        return {};
    return std::string(info->mNames[static_cast<size_t>(inId.mVariationIdx)]);
}

// The parameter's name for part inPart of a host preset (its prefix cut off), or nothing when
// the parameter is not the part's.
std::optional<std::string> PartParameter(const std::string& inName, uint32_t inPart, bool inHost)
{
    // Both prefixes are tested up front because the host needs both answers: a name is its own
    // only when it starts with neither.
    const bool slot1 = inName.starts_with(PartPrefix(1));
    const bool slot2 = inName.starts_with(PartPrefix(2));
    if (inPart == 0)
    {
        // Names are filtered only for a host preset. For another record, part 0 takes every name
        // as it stands, even one that starts with a slot prefix.
        if (inHost && (slot1 || slot2))
            return std::nullopt;
        return inName;
    }
    // Cutting the prefix lets a part's parameter share a row with the same parameter of a preset
    // exported whole: with the prefix P, the name PCutoff becomes Cutoff.
    if ((inPart == 1 && slot1) || (inPart == 2 && slot2))
        return inName.substr(PartPrefix(inPart).size());
    return std::nullopt;
}

// Rows come out in the sorted order of the map. The title is written even when the section has no
// rows.
void WriteRows(std::ostream& ioOut, const std::string& inTitle,
               const std::map<std::string, TableRow>& inRows)
{
    ioOut << '\n' << inTitle << '\n';
    for (const auto& [name, row] : inRows)
        ioOut << name << ',' << JoinCsvCells(row) << '\n';
}

// The key sorts by display name and then by parameter name, but only the display name is printed.
// Two parameters with the same display name therefore stay two rows with the same label.
void WriteRows(std::ostream& ioOut, const std::string& inTitle,
               const std::map<ParameterKey, TableRow>& inRows)
{
    ioOut << '\n' << inTitle << '\n';
    for (const auto& [key, row] : inRows)
        ioOut << key.first << ',' << JoinCsvCells(row) << '\n';
}
} // namespace

// Cells are placed by column number, not appended, so a preset that lacks a value leaves a gap and
// the later columns keep their place. Writing the same column again replaces its text.
void AddTableCell(TableRow& ioRow, size_t inColumn, const std::string& inText)
{
    // The row grows only as far as needed, and the new cells start out missing: column 2 in an
    // empty row gives two missing cells and then the text. A row may thus be shorter than the
    // number of presets, which the diff functions have to allow for.
    if (ioRow.size() < inColumn + 1)
        ioRow.resize(inColumn + 1);
    ioRow[inColumn] = inText;
}

// A missing cell and an empty text stay distinct in the file: the first gives nothing at all, the
// second a pair of quotes.
std::string QuoteCsvCell(const std::optional<std::string>& inCell)
{
    if (!inCell)
        return {};
    std::string quoted = "\"";
    // Each quote inside the text is written twice, so 5" pad becomes "5"" pad".
    for (const char c : *inCell)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Missing cells keep their separators: a row with only its third cell set gives two commas and
// then the quoted text. Cells beyond the end of a short row add no commas.
std::string JoinCsvCells(const TableRow& inRow)
{
    std::string joined;
    for (size_t i = 0; i < inRow.size(); ++i)
        joined += (i == 0 ? "" : ",") + QuoteCsvCell(inRow[i]);
    return joined;
}

// Erases the rows that tell the presets apart in nothing: those without a single value, and those
// where all inCount presets hold the same value. It works on any key type, so one function serves
// both the plain and the parameter tables.
template <typename Key> void RemoveUnchangedRows(std::map<Key, TableRow>& ioRows, size_t inCount)
{
    for (auto row = ioRows.begin(); row != ioRows.end();)
    {
        const TableRow& cells = row->second;
        // This is also true for a row without cells, so such a row is dropped.
        const bool allMissing = std::none_of(cells.begin(), cells.end(),
                                             [](const auto& inCell) { return inCell.has_value(); });
        // The test for an empty row must come first, as front() needs an element. A missing cell
        // never equals a present one, so a single gap makes the row differ.
        const bool allSame =
            !cells.empty() && cells.front().has_value() &&
            std::all_of(cells.begin(), cells.end(),
                        [&](const auto& inCell) { return inCell == cells.front(); });
        // The size check keeps rows that the last presets lack: with three presets, a row of two
        // equal cells says that the third has no such value. erase() returns the next row, which
        // is why the loop header does not advance.
        row =
            allMissing || (allSame && cells.size() == inCount) ? ioRows.erase(row) : std::next(row);
    }
}

// Splits the rows some preset lacks from those all presets have with different values. Run it
// after RemoveUnchangedRows, so that only rows with a difference are left to sort.
void MoveAddedRows(std::map<ParameterKey, TableRow>& ioRows,
                   std::map<ParameterKey, TableRow>& ioAdded, size_t inCount)
{
    for (auto row = ioRows.begin(); row != ioRows.end();)
    {
        const TableRow& cells = row->second;
        // A value can be absent in two ways: the row ends before the last column, or it has a gap.
        // With two presets, a value only the first has gives one cell, and a value only the second
        // has gives a gap and a cell.
        const bool added = cells.size() < inCount ||
                           std::any_of(cells.begin(), cells.end(),
                                       [](const auto& inCell) { return !inCell.has_value(); });
        if (!added)
        {
            ++row;
            continue;
        }
        // cells refers into the row that is erased next, so the copy has to be made first.
        ioAdded.emplace(row->first, cells);
        row = ioRows.erase(row);
    }
}

// The two tables of added rows are left out because they are filled afterwards, from the rows that
// survive here.
void PresetParameterTable::RemoveUnchanged(size_t inCount)
{
    RemoveUnchangedRows(mInfoRows, inCount);
    RemoveUnchangedRows(mMetadataRows, inCount);
    RemoveUnchangedRows(mParameterRows, inCount);
    RemoveUnchangedRows(mDataParameterRows, inCount);
}

// inTwo changes the titles and adds the two sections of added rows. Those tables are filled only
// by MoveAddedRows, so the caller must have run it before it passes true.
void PresetParameterTable::Write(std::ostream& ioOut, const std::string& inTitle, bool inTwo) const
{
    ioOut << inTitle << ',' << JoinNames(mNames) << '\n';
    WriteRows(ioOut, "Info", mInfoRows);
    WriteRows(ioOut, "Metadata", mMetadataRows);
    WriteRows(ioOut, inTwo ? "Modified Parameters" : "Parameters", mParameterRows);
    if (inTwo)
        WriteRows(ioOut, "Added Parameters", mAddedParameterRows);
    WriteRows(ioOut, inTwo ? "Modified Data Parameters" : "Data Parameters", mDataParameterRows);
    if (inTwo)
        WriteRows(ioOut, "Added Data Parameters", mAddedDataParameterRows);
}

// Tries three readings in turn: a parameter id for mapping names, a hex dump if a byte is not
// text, and otherwise the text itself. inMappedName may be empty; the id is then shown as a
// number.
std::string GetDataValueText(const std::string& inName, const std::string& inValue,
                             const std::function<std::string(int32_t)>& inMappedName)
{
    // rfind with position 0 tests only the start of the name. Names starting with Macro need
    // Mapped somewhere after it as well, so other macro texts are not taken for ids.
    const bool mapped =
        inName.rfind("__Mapped", 0) == 0 || inName.rfind("__HW_Mapped", 0) == 0 ||
        (inName.rfind("Macro", 0) == 0 && inName.find("Mapped") != std::string::npos);
    // A mapping value shorter than four bytes cannot hold an id and is treated like any other
    // value.
    if (mapped && inValue.size() >= 4)
    {
        int32_t id = 0;
        // The id is copied bytewise because the string's data need not be aligned for an int32_t.
        // The bytes are read in the machine's own order; four bytes of ff give -1, shown as None.
        std::memcpy(&id, inValue.data(), sizeof(id));
        if (id == -1)
            return "None";
        const std::string name = inMappedName ? inMappedName(id) : std::string();
        // An id without a name is printed unsigned, so one with the top bit set does not show as a
        // negative number.
        return name.empty() ? std::to_string(static_cast<uint32_t>(id)) : name;
    }
    const bool binary = std::any_of(
        inValue.begin(), inValue.end(),
        [](char inChar)
        {
            const auto byte = static_cast<unsigned char>(inChar);
            // NUL does not make a value binary, since it is handled as a blank below. Any byte
            // above 127 does, and so does a control character that is not white space.
            return byte != 0 && (byte > 127 || (!std::isprint(byte) && !std::isspace(byte)));
        });
    if (binary)
    {
        static const char* const kHex = "0123456789abcdef";
        std::string text = "(hexdump) ";
        for (const char c : inValue)
        {
            // The cast to unsigned comes first because a negative char would shift to a negative
            // index. The byte 9c gives index 9 and index 12, hence the digits 9 and c.
            const auto byte = static_cast<unsigned char>(c);
            text += kHex[byte >> 4];
            text += kHex[byte & 15];
        }
        return text;
    }
    // Each run of NUL bytes, the leading one too, becomes one blank; those at the end go.
    size_t end = inValue.size();
    // Cutting the end first keeps the loop below from turning the final NUL bytes into a blank. A
    // value of nothing but NUL bytes becomes an empty text.
    while (end > 0 && inValue[end - 1] == '\0')
        --end;
    std::string text;
    // Only the first NUL of a run adds a blank: the bytes NUL, a, b, NUL, NUL, c, NUL give a
    // blank, ab, a blank and c.
    for (size_t i = 0; i < end; ++i)
        if (inValue[i] != '\0')
            text += inValue[i];
        else if (i == 0 || inValue[i - 1] != '\0')
            text += ' ';
    return text;
}

// Fills one column in the info, metadata and parameter tables. inId supplies the identity, which
// for a part is the part's own, while the parameters always come from the whole record and are
// filtered by inPart.
void PresetParameterTable::AddPreset(const PresetDataId& inId, uint32_t inPart,
                                     const PresetData& inRecord, size_t inColumn,
                                     IPresetManager& inManager)
{
    mNames.push_back(inId.mName);
    std::string productIds;
    for (size_t i = 0; i < inId.mProductIds.size(); ++i)
        productIds += (i == 0 ? "" : ", ") + std::to_string(inId.mProductIds[i]);
    // The order of this list does not reach the file: the rows go into a sorted map, so Comment is
    // printed before Instrument. An instrument id outside the catalogue gives an empty text
    // instead of a lookup.
    const std::pair<const char*, std::string> info[] = {
        {"Bank", inId.mPack},
        {"Instrument", inId.mInstrumentId < static_cast<uint32_t>(kInstrumentCount)
                           ? GetInstrumentName(static_cast<int32_t>(inId.mInstrumentId))
                           : std::string()},
        {"Version", inId.mInstrumentVersion},
        {"Variation", VariationName(inId)},
        {"Sound Designer", inId.mSoundDesigner},
        {"Factory", inId.mIsFactory ? "Yes" : "No"},
        {"Favorite", inId.mIsFavorite ? "Yes" : "No"},
        {"Mode", inId.mMode != 0 ? "Multi" : "Single"},
        {"Comment", inId.mComment},
        {"Timestamp", std::to_string(inId.mTimeLastSave)},
        {"Store Product Id", productIds},
    };
    for (const auto& [row, text] : info)
        AddTableCell(mInfoRows[row], inColumn, text);

    for (const auto& [key, text] : inId.mMetadata)
    {
        // Characteristics packs several pairs into one text, so it is spread over rows of its own;
        // all other metadata takes one row per key.
        if (key != "Characteristics")
        {
            AddTableCell(mMetadataRows[key], inColumn, text);
            continue;
        }
        size_t start = 0;
        while (start <= text.size())
        {
            // The last item has no semicolon after it, so npos is brought down to the text's
            // length. With start then at length plus one, the loop ends.
            const size_t end = std::min(text.find(';', start), text.size());
            const std::string item = text.substr(start, end - start);
            if (!item.empty())
            {
                const size_t comma = item.find(',');
                // The text Genre,House;Live gives a row Genre with House and a row Live with an
                // empty cell. Without a comma, substr(0, npos) takes the whole item as the row
                // name.
                AddTableCell(mMetadataRows[item.substr(0, comma)], inColumn,
                             comma == std::string::npos ? std::string() : item.substr(comma + 1));
            }
            start = end + 1;
        }
    }

    const bool host = IsHostPreset(inRecord.mId);
    // The version of the identity being exported goes along with each value, so that the display
    // text is asked for that version.
    const VersionTriple version = ParseVersion(inId.mInstrumentVersion);
    for (const auto& [name, value] : inRecord.mParamValues)
        if (const std::optional<std::string> cut = PartParameter(name, inPart, host))
        {
            const auto [display, text] =
                inManager.GetParamDisplayTexts(inId.mInstrumentId, *cut, value, version);
            // The key holds the display name and the cut name, so parameters with equal display
            // names do not overwrite each other.
            AddTableCell(mParameterRows[{display, *cut}], inColumn, text);
        }
    // A mapping names its parameter by id: the preset parameter's name.
    const auto mappedName = [&inManager](int32_t inParamId)
    { return inManager.GetParamSecondText(static_cast<uint32_t>(inParamId)); };
    for (const auto& [name, value] : inRecord.mTextValues)
        if (const std::optional<std::string> cut = PartParameter(name, inPart, host))
            AddTableCell(
                mDataParameterRows[{inManager.GetParamDisplayName(inId.mInstrumentId, *cut), name}],
                inColumn, GetDataValueText(*cut, value, mappedName));
}

void SoundDesignerModeController::ExportParameters(const std::string& inFilePath, bool inDiff)
{
    SetStatus(kStatusInformation, "Exporting to CSV...");
    PresetBrowserController& browser = RequireBrowser();
    std::vector<std::string> paths;
    bool bound = true;
    WithMessageThread(
        [&]
        {
            // The browser's view and its list are read inside WithMessageThread. The lambda writes
            // to locals by reference that are read right after the call, so it must have finished
            // when the call returns.
            IPresetBrowserView* view = browser.GetBrowserView();
            IResultListView* list = view != nullptr ? view->GetResultList() : nullptr;
            if (list == nullptr)
            {
                bound = false;
                return;
            }
            paths = browser.GetModel().GetPresetPathsFromIndices(list->GetSelectedRows());
        });
    if (!bound)
    {
        SetStatus(kStatusFailure, "Unable to get presets from the result list selection");
        return;
    }
    // The diff check comes before the check for an empty selection, so a diff of nothing asks for
    // two presets, not one.
    if (inDiff && paths.size() < 2)
    {
        SetStatus(kStatusFailure, "Need to select at least 2 presets in the result list.");
        return;
    }
    if (paths.empty())
    {
        SetStatus(kStatusFailure, "Need to select at least 1 preset in the result list.");
        return;
    }

    PresetParameterTable hostTable;
    PresetParameterTable part1Table;
    PresetParameterTable part2Table;
    std::vector<std::string> readNames;
    std::vector<std::string> failed;
    bool anyHost = false;
    for (size_t column = 0; column < paths.size(); ++column)
    {
        PresetData record;
        // A failed read does not end the loop, so the message can name every file that could not
        // be read. Nothing is written in that case.
        if (!PresetData::ReadPresetFile(paths[column], record, kReadMigrate))
        {
            failed.push_back(std::filesystem::path(paths[column]).filename().string());
            continue;
        }
        readNames.push_back(record.mId.mName);
        if (IsHostPreset(record.mId))
        {
            anyHost = true;
            // The column is the preset's place in the selection and is the same in all three
            // tables, so that one column means one preset throughout.
            hostTable.AddPreset(record.mId, 0, record, column, mManager);
            // Instrument id 0 stands for an empty part, which adds no column. The size is tested
            // before the element is touched.
            if (!record.mPartIds.empty() && record.mPartIds[0].mInstrumentId != 0)
                part1Table.AddPreset(record.mPartIds[0], 1, record, column, mManager);
            if (record.mPartIds.size() >= 2 && record.mPartIds[1].mInstrumentId != 0)
                part2Table.AddPreset(record.mPartIds[1], 2, record, column, mManager);
        }
        else
            part1Table.AddPreset(record.mId, 0, record, column, mManager);
    }
    if (!failed.empty())
    {
        std::string names;
        for (size_t i = 0; i < failed.size(); ++i)
            names += (i == 0 ? "" : ", ") + failed[i];
        SetStatus(kStatusFailure, "Failed to read " + names);
        return;
    }

    // Every read has succeeded at this point, so this equals the number of columns, which the diff
    // functions need to spot short rows.
    const size_t count = readNames.size();
    // Added rows get their own sections only with exactly two presets. With three or more, a row
    // with gaps stays among the others.
    const bool two = inDiff && count == 2;
    if (inDiff)
        for (PresetParameterTable* table : {&hostTable, &part1Table, &part2Table})
        {
            // Without a host preset only the first part's table has been filled; it then serves as
            // the only table.
            if (!anyHost && table != &part1Table)
                continue;
            // Unchanged rows go first, and what is left is then split into modified and added.
            table->RemoveUnchanged(count);
            if (two)
            {
                MoveAddedRows(table->mParameterRows, table->mAddedParameterRows, count);
                MoveAddedRows(table->mDataParameterRows, table->mAddedDataParameterRows, count);
            }
        }

    // Opened only after all checks and reads, because trunc empties an existing file at once.
    std::ofstream file(inFilePath, std::ios::trunc);
    if (!file)
    {
        TLOG_AT("preset", eLogError, "Could not create " << inFilePath);
        SetStatus(kStatusFailure, "Error when trying to open file");
        return;
    }
    const auto anyName = [](const PresetParameterTable& inTable)
    {
        // False for a table without presets as well, so the section of a part that no preset uses
        // is left out.
        return std::any_of(inTable.mNames.begin(), inTable.mNames.end(),
                           [](const std::string& inName) { return !inName.empty(); });
    };
    if (anyHost)
    {
        file << "Preset," << JoinNames(readNames) << '\n';
        file << "\n----------------\n";
        hostTable.Write(file, "Solvarra Preset", two);
        if (anyName(part1Table))
        {
            file << "\n----------------\n";
            part1Table.Write(file, "Part 1 Preset", two);
        }
        if (anyName(part2Table))
        {
            file << "\n----------------\n";
            part2Table.Write(file, "Part 2 Preset", two);
        }
    }
    else
        part1Table.Write(file, "Preset", two);
    // Closing flushes the buffered rows, so the check that follows also catches a write that fails
    // only now, such as on a full disk.
    file.close();
    if (!file)
    {
        SetStatus(kStatusFailure, "Error when trying to open file");
        return;
    }
    SetStatus(kStatusDone, "Export done");
}
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager
