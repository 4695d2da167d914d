// Finding presets by designer or parameter value, setting one value in many presets, copying the
// effect bus of a host preset and moving presets into a variation of the product.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "basictools/text/TextHelpers.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetPaths.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/FilterReport.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/SoundDesignerModeController.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
namespace fs = std::filesystem;

// Kinds run from 0 to 5: equal, at most, at least, less, greater and different. An unknown kind
// matches nothing, so a filter with one ends in "No preset match".
bool MatchesComparison(float inValue, int32_t inKind, float inThreshold)
{
    switch (inKind)
    {
    case 0:
        // Several cases are written as negations, which matters for NaN, where each comparison is
        // false: kinds 0, 1, 2 and 4 then match while 3 and 5 do not. Swapping in the direct
        // operator would change which presets are listed.
        return !(inValue < inThreshold) && !(inValue > inThreshold);
    case 1:
        return !(inValue > inThreshold);
    case 2:
        return !(inValue < inThreshold);
    case 3:
        return inValue < inThreshold;
    case 4:
        return !(inValue <= inThreshold);
    case 5:
        return inValue < inThreshold || inValue > inThreshold;
    default:
        return false;
    }
}

// Builds the tail of each status of ConvertToVariation. "Left" covers every target not stored,
// whether it was not reached yet or could not be written: 10 targets with 3 created and 2 replaced
// give 5 left.
std::string FormatVariationCounts(int32_t inCreated, int32_t inReplaced, size_t inTargets)
{
    // The target count is unsigned, so it is widened to a signed type before subtracting;
    // otherwise a negative difference would wrap to a huge number.
    const int64_t left =
        static_cast<int64_t>(inTargets) - static_cast<int64_t>(inReplaced) - inCreated;
    return "(Presets :" + std::to_string(inCreated) + " created, " + std::to_string(inReplaced) +
           " replaced, " + std::to_string(left) + " left)";
}

// Compares the instrument id of each target with the first non-zero one and stops at the first
// that differs. FilterByParameterValue relies on mAllHostPresets, set here, to choose the
// parameter name it looks up.
void SoundDesignerModeController::CheckSameInstrument()
{
    uint32_t common = 0;
    for (const PresetDataId& id : GetTargetPresets())
    {
        // The record is new for each target, so nothing read from one preset can be taken for the
        // next one's instrument.
        PresetData record;
        const std::string path = LookUpPresetFile(id);
        if (!path.empty())
            PresetData::ReadPresetFile(path, record, kReadMigrate);
        // Zero means that no instrument has been seen yet. With ids 0, 7, 7 the first leaves
        // common at 0, the second sets it to 7 and the third agrees.
        if (common == 0)
            common = record.mId.mInstrumentId;
        if (record.mId.mInstrumentId != common)
        {
            mAllSameInstrument = false;
            return;
        }
    }
    mAllSameInstrument = true;
    if (common == kHostInstrumentId)
        mAllHostPresets = true;
}

// Turns a preset id into a row for the result list, or nullopt when the browser's model has no
// usable path or key for it. Both filters drop such presets, so their counts cover listed rows
// only.
std::optional<PresetRow> SoundDesignerModeController::MakeResultRow(const PresetDataId& inId)
{
    PresetBrowserController& browser = RequireBrowser();
    PresetRow row;
    row.mId = inId;
    std::string key;
    // The model is read inside WithMessageThread, and the lambda fills row and key by reference.
    // The code below reads both at once, so the call has to have finished its work by the time it
    // returns.
    WithMessageThread(
        [&]
        {
            row.mFilePath = browser.GetModel().GetPresetFilePath(inId, true);
            key = browser.GetModel().GetPresetKeyFromPath(MakeComparablePath(row.mFilePath, true));
        });
    // The whole key must be a number. An empty key gives an error code, and "12a" parses as 12 but
    // stops before the end, so both are refused.
    const auto parsed = std::from_chars(key.data(), key.data() + key.size(), row.mKey);
    if (row.mFilePath.empty() || parsed.ec != std::errc() || parsed.ptr != key.data() + key.size())
    {
        // No database row for it: it cannot be listed.
        TLOG_AT("preset", eLogWarning, "No database row for " << inId.ToString());
        return std::nullopt;
    }
    return row;
}

// Clearing, filling and refreshing happen in one WithMessageThread call, so the browser is
// refreshed only once the new rows are complete. Callers handle the empty case themselves, before
// calling.
void SoundDesignerModeController::ShowResults(const std::vector<PresetRow>& inRows)
{
    PresetBrowserController& browser = RequireBrowser();
    WithMessageThread(
        [&]
        {
            browser.GetModel().ClearResults();
            for (const PresetRow& row : inRows)
                browser.GetModel().GetResults().push_back(row);
            browser.RefreshPresetList(false, false);
        });
    SetStatus(kStatusDone, std::to_string(inRows.size()) + " presets match. See the result list");
}

// Searches all presets, not just the current targets as FilterByParameterValue does. The name must
// match exactly, and "ALL" accepts every designer.
void SoundDesignerModeController::FilterBySoundDesigner(const std::string& inDesigner)
{
    SetStatus(kStatusNotice, "Filtering all the presets with sound designer " + inDesigner);
    std::vector<PresetRow> rows;
    for (const PresetDataId& id : GetAllPresets())
        if (inDesigner == "ALL" || id.mSoundDesigner == inDesigner)
            if (const std::optional<PresetRow> row = MakeResultRow(id))
                rows.push_back(*row);
    // Returning here leaves the rows of the previous search in the browser, as only ShowResults
    // clears them.
    if (rows.empty())
    {
        SetStatus(kStatusNotice, "No preset match");
        return;
    }
    ShowResults(rows);
}

// Replaces both path separators and the null character by an underscore, so the result stays one
// name inside the export folder: "a/b" becomes "a_b.csv" and ".." becomes "_.csv".
std::string FilterReportName(const std::string& inKey)
{
    // A parameter name is no file name: only its own characters go into the report's name.
    std::string name;
    for (const char c : inKey)
        name += (c == '/' || c == '\\' || c == '\0') ? '_' : c;
    if (name == "." || name == "..")
        name = "_";
    return name + ".csv";
}

// Returns the path written, or an empty string if the file could not be opened or written. A
// report that already exists under the same name is overwritten.
std::string WriteFilterReport(const std::string& inFolder, const std::string& inKey,
                              const std::vector<std::pair<std::string, float>>& inRows)
{
    const std::string path = inFolder + "/" + FilterReportName(inKey);
    std::ofstream file(path, std::ios::trunc);
    if (!file)
        return {};
    file << "Preset,Value\n";
    for (const auto& [preset, value] : inRows)
        file << preset << ',' << value << '\n';
    // Closing flushes what is still buffered, so the stream is tested only afterwards; a test
    // before it would miss a write that fails at the flush.
    file.close();
    return file ? path : std::string();
}

// Reads each target from its file and compares the stored value, then writes a CSV report and
// lists the matches. Targets without a file, or whose file does not read, are passed over without
// ending the search.
void SoundDesignerModeController::FilterByParameterValue(const std::string& inName, int32_t inKind,
                                                         float inThreshold)
{
    SetStatus(kStatusNotice, "Filtering all the presets for the parameter " + inName);
    // Host presets carry the parameters of their first part under its prefix.
    const std::string key =
        mAllHostPresets ? GetSlotPrefixAndPartName(1, kPresetPlayerCatalogueId).first + inName
                        : inName;
    std::vector<PresetRow> rows;
    // Runs parallel to rows: both grow in the same branch, so index i means the same preset in
    // each when the report is built.
    std::vector<float> values;
    for (const PresetDataId& id : GetTargetPresets())
    {
        PresetData record;
        const std::string path = LookUpPresetFile(id);
        if (path.empty() || !PresetData::ReadPresetFile(path, record, kReadMigrate))
            continue;
        // A preset that lacks the parameter never matches, not even for kind 5, "different".
        const auto found = record.mParamValues.find(key);
        if (found == record.mParamValues.end() ||
            !MatchesComparison(found->second, inKind, inThreshold))
            continue;
        if (const std::optional<PresetRow> row = MakeResultRow(id))
        {
            rows.push_back(*row);
            values.push_back(found->second);
        }
    }
    if (rows.empty())
    {
        SetStatus(kStatusNotice, "No preset match");
        return;
    }
    std::vector<std::pair<std::string, float>> report;
    for (size_t i = 0; i < rows.size(); ++i)
        report.emplace_back(rows[i].mFilePath, values[i]);
    // A report that cannot be written is only logged; the matches are still shown.
    if (WriteFilterReport(RefreshExportFolder(), key, report).empty())
        TLOG_AT("preset", eLogWarning, "Could not write the filter report of " << key);
    ShowResults(rows);
}

// The form of the value decides which map is changed: text that reads as a float goes to
// mParamValues, anything else to mTextValues. inCreate counts for numbers only, as a text value
// must already exist in the preset.
void SoundDesignerModeController::SetParameterValue(const std::string& inName,
                                                    const std::string& inValue, bool inCreate)
{
    SetStatus(kStatusNotice, "Setting all the presets for the parameter " + inName);
    const std::vector<PresetDataId> targets = GetTargetPresets();
    const bool number = IsFloatString(inValue);
    const float value = number ? std::strtof(inValue.c_str(), nullptr) : 0.f;
    const std::string refused = "Can't set the value : " + inValue + " to parameter: " + inName;
    RunBatch({.mCancelTest = false},
             [&](PresetData& ioPreset)
             {
                 if (number)
                 {
                     // Both ends are allowed, so 0 and 1 are stored while 1.5 is refused before
                     // the preset is touched.
                     if (value < 0.f || value > 1.f)
                     {
                         SetStatus(kStatusFailure, "The value must be between 0 and 1");
                         return BatchStep::kSkip;
                     }
                     const auto found = ioPreset.mParamValues.find(inName);
                     if (found == ioPreset.mParamValues.end() && !inCreate)
                     {
                         SetStatus(kStatusFailure, refused);
                         return BatchStep::kSkip;
                     }
                     // The index operator also inserts, which is how inCreate adds a parameter the
                     // preset did not have.
                     ioPreset.mParamValues[inName] = value;
                     return BatchStep::kStore;
                 }
                 const auto found = ioPreset.mTextValues.find(inName);
                 if (found == ioPreset.mTextValues.end())
                 {
                     SetStatus(kStatusFailure, refused);
                     return BatchStep::kSkip;
                 }
                 found->second = inValue;
                 return BatchStep::kStore;
             });
    SetStatus(kStatusDone, inName + "  changed to " + inValue + " for " +
                               std::to_string(targets.size()) + " presets");
}

// Copies the FXBus parameters of one target to the others. The base is looked up by name among the
// targets, so it must itself be one of them.
void SoundDesignerModeController::DuplicateFx(const std::string& inBaseName)
{
    const std::vector<PresetDataId> targets = GetTargetPresets();
    PresetData base;
    for (const PresetDataId& id : targets)
        if (id.mName == inBaseName)
        {
            const std::string path = LookUpPresetFile(id);
            if (!path.empty())
                PresetData::ReadPresetFile(path, base, kReadMigrate);
        }
    // An empty name or pack is taken to mean that no base was loaded, which covers a name that no
    // target has. Without this stop the batch would run with nothing to copy.
    if (base.mId.mName.empty() || base.mId.mPack.empty())
    {
        SetStatus(kStatusFailure, "Base Preset " + inBaseName + " not initialized");
        return;
    }
    SetStatus(kStatusNotice, "Duplicate FX from " + inBaseName);
    // A target that does not read is named as the list names it.
    static constexpr BatchFrame kFrame{
        .mStopOnReadFailure = true, .mNameInReadFailure = true, .mListedNameInReadFailure = true};
    const bool done = RunBatch(kFrame,
                               [&](PresetData& ioPreset)
                               {
                                   // The base already holds these values, so it is not stored
                                   // again.
                                   if (ioPreset.mId.mName == inBaseName)
                                       return BatchStep::kSkip;
                                   if (ioPreset.mId.mInstrumentId != kHostInstrumentId)
                                   {
                                       SetStatus(kStatusFailure, "Preset " + ioPreset.mId.mName +
                                                                     " must be an Solvarra preset");
                                       return BatchStep::kSkip;
                                   }
                                   // Only names that begin with "FXBus" are copied. Values missing
                                   // in the target are added, and FXBus values that the base lacks
                                   // stay as they were.
                                   for (const auto& [name, value] : base.mParamValues)
                                       if (name.rfind("FXBus", 0) == 0)
                                           ioPreset.mParamValues[name] = value;
                                   return BatchStep::kStore;
                               });
    // When the batch does not complete, the status it left is kept instead of being covered by an
    // OK.
    if (done)
        SetStatus(kStatusDone, "Duplicate FX from " + inBaseName + ": OK");
}

// Stores each target again as a preset of the given variation. All checks on the product and the
// name come before the loop, so a refused request changes no preset.
void SoundDesignerModeController::ConvertToVariation(const std::string& inVariation)
{
    if (inVariation.empty())
    {
        SetStatus(kStatusFailure, "Variation is empty.");
        return;
    }
    const InstrumentCatalogueRow* product = GetCatalogueRow(static_cast<int32_t>(mInstrumentId));
    if (product == nullptr || product->mKind != kEffectInstrumentKind)
    {
        SetStatus(kStatusFailure, "This instrument is not an FX.");
        return;
    }
    const VariationInfo* variations = FindInstrumentVariations(static_cast<int32_t>(mInstrumentId));
    if (variations == nullptr || variations->mCountsEachVariation)
    {
        SetStatus(kStatusFailure,
                  "This instrument doesn't have variations or they are visible in the browser.");
        return;
    }
    const auto found = std::find(variations->mNames.begin(), variations->mNames.end(), inVariation);
    // The name becomes the pack of each stored preset, so it has to be a single file name
    // component as well as a listed variation.
    if (found == variations->mNames.end() || !IsSingleFileNameComponent(inVariation))
    {
        SetStatus(kStatusFailure, "Variation " + inVariation + " is not a valid variation.");
        return;
    }
    const auto index = static_cast<int32_t>(found - variations->mNames.begin());
    const size_t last = variations->mNames.size() - 1;
    // Spreads the variations evenly over 0 to 1: with five names, index 2 gives 2 / 4 = 0.5. A
    // single name gives 0, which avoids dividing by zero.
    const float value = last == 0 ? 0.f : static_cast<float>(index) / static_cast<float>(last);
    const std::vector<PresetDataId> targets = GetTargetPresets();
    const std::string root = mManager.GetPresetsRootFolderPath() + "/" +
                             GetInstrumentFullName(static_cast<int32_t>(mInstrumentId), true);
    int32_t created = 0;
    int32_t replaced = 0;
    SetStatus(kStatusNotice, "Converting to variation " + inVariation);
    for (const PresetDataId& id : targets)
    {
        // Cancelling is tested between presets, so those already stored stay and are counted in
        // the message.
        if (mRunState.load() == kRunCancelRequested)
        {
            SetStatus(kStatusNotice, "Convertion cancelled " +
                                         FormatVariationCounts(created, replaced, targets.size()));
            return;
        }
        const std::string path = LookUpPresetFile(id);
        PresetData record;
        // A preset that does not read ends the whole run, unlike a missing path or a failed save
        // below, which are logged and passed over.
        if (path.empty() || !PresetData::ReadPresetFile(path, record, kReadMigrate))
        {
            SetStatus(kStatusFailure, "Error when loading preset " + path + ". " +
                                          FormatVariationCounts(created, replaced, targets.size()));
            return;
        }
        // The index, the pack and the parameter value change together, so the stored preset names
        // the same variation in all three places.
        record.mId.mVariationIdx = index;
        record.mId.mPack = inVariation;
        record.mParamValues[std::string(variations->mParameterName)] = value;
        std::string target;
        try
        {
            target = record.mId.GetFilePath(root, record.mId.mIsFactory);
        }
        catch (const std::exception& error)
        {
            TLOG_AT("preset", eLogError, "No variation path for " << record.mId.ToString());
            continue;
        }
        std::replace(target.begin(), target.end(), '\\', '/');
        // Saved over an earlier copy, which goes only once the new one is written.
        std::error_code error;
        // This must be tested before saving, because afterwards the file is there in either case
        // and each preset would count as replaced. The target path serves this test only;
        // SavePreset is given the record.
        const bool existed = fs::is_regular_file(target, error);
        if (!SavePreset(record))
        {
            TLOG_AT("preset", eLogError,
                    "Could not store the variation of " << record.mId.ToString());
            continue;
        }
        ++(existed ? replaced : created);
        AddProgress(1.0 / static_cast<double>(targets.size()));
    }
    SetStatus(kStatusDone, "Convert to Variation" + inVariation + ": OK " +
                               FormatVariationCounts(created, replaced, targets.size()));
}
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager
