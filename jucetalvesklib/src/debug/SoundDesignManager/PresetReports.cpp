// The text reports of the Export tab and the batch edits of the Utilities tab.
#include <algorithm>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <locale>
#include <sstream>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "basictools/platform/Platform.h"
#include "constants/PlaylistDebugExportVocabulary.h"
#include "constants/PresetVocabulary.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/RelativePresetPath.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/SoundDesignerModeController.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
namespace
{
// Used both when a file cannot be opened and when the check after closing it fails.
constexpr const char* kOpenError = "Error when trying to open file";

using PlaylistDebugExportVocabulary::FormatCsvLine;

// The semicolon separates the columns of the preset list, so one inside a comment is turned into a
// full stop: Warm; wide becomes Warm. wide. The argument is a copy, and the preset's own comment
// stays as it is.
std::string CommentCell(std::string inComment)
{
    std::replace(inComment.begin(), inComment.end(), ';', '.');
    return inComment;
}

// Ids at or above the catalogue's size give an empty text, so a preset with an unknown instrument
// still gets its row.
std::string ShortName(uint32_t inId)
{
    return inId < static_cast<uint32_t>(kInstrumentCount)
               ? GetCatalogueName(static_cast<int32_t>(inId))
               : std::string();
}

} // namespace

// Backslashes are turned into slashes, so the paths in a report read the same on every platform.
std::string RelativePresetPath(const PresetDataId& inId)
{
    std::string path = inId.GetFilePath(
        GetInstrumentFullName(static_cast<int32_t>(inId.mInstrumentId), true), inId.mIsFactory);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string SoundDesignerModeController::RefreshExportFolder()
{
    std::string folder;
    // The Desktop stands in both when the preference cannot be read and when it is stored empty.
    // The result is kept in mExportFolder as well as returned, and each export calls this again,
    // so a changed preference takes effect at the next one.
    if (!mManager.GetTextPreference(kExportFolderPreference, folder, 0) || folder.empty())
        folder = Platform::GetKnownFolder(Platform::EKnownFolder::Desktop);
    mExportFolder = folder;
    return folder;
}

// Writes one row per target, but only for presets whose file is found and can be read. The cells
// come from the listed identity, not from the record, so the read serves purely as a test.
void SoundDesignerModeController::ExportPresetsToCsv()
{
    SetStatus(kStatusDone, "Exporting " + mPackLabel + " to CSV");
    const std::vector<PresetDataId> targets = GetTargetPresets();
    // The folder is looked up anew here, and an earlier export of the same pack is overwritten.
    std::ofstream file(RefreshExportFolder() + "/" + mPackLabel + ".csv", std::ios::trunc);
    if (!file)
    {
        SetStatus(kStatusFailure, kOpenError);
        return;
    }
    file << "Preset;Designer;Bank;Instrument;Type;Subtype;Artist;Comment;\n";
    for (const PresetDataId& id : targets)
    {
        const std::string path = LookUpPresetFile(id);
        PresetData record;
        if (path.empty() || !PresetData::ReadPresetFile(path, record, kReadMigrate))
            continue;
        // Returning here leaves the rows written so far in the file, which the stream closes when
        // it goes out of scope.
        if (mRunState.load() == kRunCancelRequested)
        {
            mProgress.store(1.0);
            SetStatus(kStatusNotice, "Export cancelled");
            return;
        }
        file << FormatCsvLine({id.mName, id.mSoundDesigner, id.mPack, ShortName(id.mInstrumentId),
                               id.mType, id.mSubtype, id.mArtist, CommentCell(id.mComment)})
             << '\n';
        // Each target counts for an equal share: with 200 targets a step is 0.005. The division
        // cannot meet a zero, since the loop body runs only when there is a target.
        AddProgress(1.0 / static_cast<double>(targets.size()));
    }
    // The rows may still sit in the stream's buffer, so success is judged only after close() has
    // flushed them.
    file.close();
    if (!file)
    {
        SetStatus(kStatusFailure, kOpenError);
        return;
    }
    SetStatus(kStatusDone, "Successfully exported to CSV");
}

// Works from the listed identities alone and opens no preset file, so a preset appears here even
// if its file could not be read. A preset is named by its relative path, which tells apart presets
// of the same name in different places.
void SoundDesignerModeController::ExportComments()
{
    SetStatus(kStatusDone, "Exporting comments to text");
    const std::vector<PresetDataId> targets = GetTargetPresets();
    std::ofstream file(RefreshExportFolder() + "/" + mPackLabel + "_COMMENTS.csv", std::ios::trunc);
    if (!file)
    {
        SetStatus(kStatusFailure, kOpenError);
        return;
    }
    for (const PresetDataId& id : targets)
    {
        file << FormatCsvLine({RelativePresetPath(id), CommentCell(id.mComment)}) << '\n';
        AddProgress(1.0 / static_cast<double>(targets.size()));
    }
    file.close();
    mProgress.store(1.0);
    if (!file)
        SetStatus(kStatusFailure, kOpenError);
    else
        SetStatus(kStatusDone, "Successfully exported comments to text");
}

void SoundDesignerModeController::ExportArtists()
{
    SetStatus(kStatusDone, "Exporting artists to csv");
    // Progress is reset before the targets are gathered, so the bar does not start from the end of
    // an earlier run.
    mProgress.store(0.0);
    const std::vector<PresetDataId> targets = GetTargetPresets();
    std::ofstream file(RefreshExportFolder() + "/" + mPackLabel + "_ARTISTS.csv", std::ios::trunc);
    // A report that writes nothing says so.
    if (!file)
    {
        TLOG_AT("preset", eLogError, "Could not generate artist file for pack");
        SetStatus(kStatusFailure, kOpenError);
        // Progress goes to full on failure too, so the bar does not stay at zero.
        mProgress.store(1.0);
        return;
    }
    for (const PresetDataId& id : targets)
    {
        file << FormatCsvLine({id.mName, id.mArtist}) << '\n';
        AddProgress(1.0 / static_cast<double>(targets.size()));
    }
    file.close();
    mProgress.store(1.0);
    if (!file)
    {
        TLOG_AT("preset", eLogError, "Could not generate artist file for pack");
        SetStatus(kStatusFailure, kOpenError);
    }
}

// Writes the messages of the last validation and runs none itself. The file name does not contain
// the pack, so each export replaces the one before, whichever bank it was for.
void SoundDesignerModeController::ExportSpellIssues()
{
    SetStatus(kStatusDone, "Exporting spell issues to text");
    std::ofstream file(RefreshExportFolder() + "/preset_spell_issues.txt", std::ios::trunc);
    if (!file)
    {
        SetStatus(kStatusFailure, kOpenError);
        return;
    }
    // No validation yet, or none with spelling warnings: an empty file.
    const auto found = mWarningReport.find(kIssueSpelling);
    if (found != mWarningReport.end())
        for (const ValidationIssue& issue : found->second)
            file << issue.mMessage << '\n';
    file.close();
    mProgress.store(1.0);
    if (!file)
        SetStatus(kStatusFailure, kOpenError);
    else
        SetStatus(kStatusDone, "Successfully exported spell issues to text");
}

// --- Batch edits --------------------------------------------------------------------------------

bool SoundDesignerModeController::RunBatch(
    const BatchFrame& inFrame, const std::function<BatchStep(PresetData&)>& inChange,
    const std::function<void(const PresetData&)>& inAfterStore)
{
    // The list is taken once, before any change, so renaming presets or giving them another
    // instrument during the run does not alter which ones are visited.
    const std::vector<PresetDataId> targets = GetTargetPresets();
    for (const PresetDataId& id : targets)
    {
        // Tested between presets, so none is left half edited. Those already stored keep their
        // change, and false tells the caller not to report completion.
        if (inFrame.mCancelTest && mRunState.load() == kRunCancelRequested)
            return false;
        // The listed identity is turned into a path before the record changes; that path still
        // names the old file after inChange has given the preset a new name.
        const std::string path = LookUpPresetFile(id);
        PresetData record;
        if (path.empty() || !PresetData::ReadPresetFile(path, record, kReadMigrate))
        {
            // The frame picks the source of the name: the list entry, or the record that the read
            // was meant to fill.
            const std::string& name =
                inFrame.mListedNameInReadFailure ? id.mName : record.mId.mName;
            SetStatus(kStatusFailure, inFrame.mNameInReadFailure
                                          ? "Error when loading preset " + name
                                          : std::string("Error when loading preset"));
            // Depending on the frame, an unreadable preset either ends the batch, with the message
            // left standing, or is passed over.
            if (inFrame.mStopOnReadFailure)
                return false;
            continue;
        }
        // inChange edits the record in memory only. Whether it reaches the disk depends on the
        // step it returns: kStop ends the batch and kSkip moves on, both without storing this
        // preset.
        const BatchStep step = inChange(record);
        if (step == BatchStep::kStop)
            return false;
        if (step == BatchStep::kSkip)
            continue;
        // There are two ways to store. ReplacePreset gets the old path together with the changed
        // record, while WritePresetFile writes back to the very path the record was read from.
        if (inFrame.mReplace)
        {
            if (!ReplacePreset(path, record))
                TLOG_AT("preset", eLogError, "Could not store " << record.mId.ToString());
        }
        else if (!PresetData::WritePresetFile(path, record))
        {
            SetStatus(kStatusFailure, "Error when saving preset " + record.mId.mName);
            return false;
        }
        if (inAfterStore)
            inAfterStore(record);
        AddProgress(1.0 / static_cast<double>(targets.size()));
    }
    // Reached only when the loop got to the end of the list, an empty list included.
    return true;
}

void SoundDesignerModeController::SetNameAffix(bool inPrefix, bool inAdd,
                                               const std::string& inAffix)
{
    SetStatus(kStatusNotice, "Setting Affix");
    const bool done = RunBatch({},
                               [&](PresetData& ioPreset)
                               {
                                   // A reference into the record, so the edit lands in what
                                   // RunBatch stores afterwards.
                                   std::string& name = ioPreset.mId.mName;
                                   // The prefix Big and the name Bass give BigBass, as a suffix
                                   // BassBig; a separator has to be part of the affix.
                                   if (inAdd)
                                       name = inPrefix ? inAffix + name : name + inAffix;
                                   else if (const size_t at = name.find(inAffix);
                                            !inAffix.empty() && at != std::string::npos)
                                       name.erase(at, inAffix.size());
                                   return BatchStep::kStore;
                               });
    // When RunBatch returns false, its own status has to stay visible, so the closing message is
    // set only on true.
    if (done)
        SetStatus(kStatusDone, "Affix Changed");
}

void SoundDesignerModeController::ConvertToMulti()
{
    SetStatus(kStatusNotice, "Converting to Multi");
    const bool done = RunBatch({.mStopOnReadFailure = true, .mNameInReadFailure = true},
                               [](PresetData& ioPreset)
                               {
                                   // The order matters: the conversion changes the record, so a
                                   // host preset must be ruled out before it is called. A record
                                   // that cannot be converted is skipped and its file stays
                                   // untouched.
                                   if (ioPreset.mId.mInstrumentId == kHostInstrumentId ||
                                       !ioPreset.ConvertPresetToSolvarraSlot(1, kModeMulti))
                                       return BatchStep::kSkip;
                                   return BatchStep::kStore;
                               });
    if (done)
        SetStatus(kStatusDone, "Conversion Done");
}

// Takes one of two routes. Resetting all macros of a preset that is not a multi with two parts
// only strips their parameters and stores the record. In the other cases the stripped record is
// loaded into the instrument, the macros are rebuilt there, and the resulting state is copied back
// into the preset.
void SoundDesignerModeController::ResetMacros(std::optional<uint32_t> inMacro)
{
    SetStatus(kStatusNotice, "Reseting Macros");
    const bool done =
        RunBatch({.mCancelTest = false, .mStopOnReadFailure = true, .mNameInReadFailure = true},
                 [&](PresetData& ioPreset)
                 {
                     const PresetDataId& id = ioPreset.mId;
                     // Both parts must hold an instrument: a multi with part ids 5 and 0 is
                     // treated like a single.
                     const bool twoPartMulti = id.mMode == kModeMulti &&
                                               (id.mInstrumentId == 1 || id.mInstrumentId == 60) &&
                                               id.mInstrumentPart1 != 0 && id.mInstrumentPart2 != 0;
                     // All work is done on a copy, so that ioPreset keeps the file's content until
                     // the new state is complete.
                     PresetData record = ioPreset;
                     bool converted = false;
                     // A preset of a single instrument is put into slot 1 of the host when just
                     // one macro is reset. The flag records this, so the captured state can be
                     // turned back at the end.
                     if (record.mId.mInstrumentId != kHostInstrumentId && inMacro)
                         converted = record.ConvertPresetToSolvarraSlot(1, kModeSingle);
                     record.RemoveMacrosParameters(0, inMacro);
                     // In a two-part multi with one chosen macro, the parts keep their macro
                     // parameters for the load; only those of part 0 are removed.
                     if (!(twoPartMulti && inMacro))
                     {
                         record.RemoveMacrosParameters(1, inMacro);
                         record.RemoveMacrosParameters(2, inMacro);
                     }
                     // No macro has to be rebuilt here, so the instrument need not load the preset
                     // at all.
                     if (!twoPartMulti && !inMacro)
                     {
                         ioPreset = record;
                         return BatchStep::kStore;
                     }
                     PresetLoadRequest request;
                     // Looked up from the untouched identity, since the one in record may have
                     // been changed by the conversion.
                     request.mPath = LookUpPresetFile(ioPreset.mId);
                     // A preset the instrument cannot take is stored as it was: nothing half reset.
                     if (!mManager.LoadPreset(record, request))
                     {
                         SetStatus(kStatusFailure, "Error when loading preset " + record.mId.mName);
                         // kStop keeps RunBatch from storing this preset and from going on to the
                         // next, and the failure message stays visible.
                         return BatchStep::kStop;
                     }
                     // The multi has macros generated for each of its two parts. The other branch
                     // is reached only with a chosen macro, because the case without one has
                     // already returned above.
                     if (twoPartMulti)
                         for (const uint32_t part : {1u, 2u})
                             mManager.GenerateMacros(static_cast<int32_t>(part), inMacro);
                     else
                         for (const uint32_t part : {0u, 1u, 2u})
                             mManager.LoadMacroPage(part, inMacro);
                     // Taken only after the macros are rebuilt; an earlier capture would miss
                     // them.
                     PresetData state = mManager.GetCurrentState(0);
                     // With all macros reset, those of the two parts are stripped once more from
                     // the captured state, which leaves only the ones at part 0.
                     if (twoPartMulti && !inMacro)
                     {
                         state.RemoveMacrosParameters(1, inMacro);
                         state.RemoveMacrosParameters(2, inMacro);
                     }
                     // Undoes the move into slot 1, so the file again holds a preset of its own
                     // instrument and not a host preset.
                     if (converted)
                         state.ConvertSolvarraSlotToPluginSingle(1, false);
                     // The values and identities are taken over member by member; what is not
                     // assigned here stays as it was read from the file.
                     ioPreset.mParamValues = state.mParamValues;
                     ioPreset.mTextValues = state.mTextValues;
                     ioPreset.mId = state.mId;
                     ioPreset.mPartIds = state.mPartIds;
                     ioPreset.mPartChildIds = state.mPartChildIds;
                     return BatchStep::kStore;
                 });
    if (done)
        SetStatus(kStatusDone, "Reset Macros Done");
}

void SoundDesignerModeController::RenameMacros(std::optional<uint32_t> inMacro)
{
    // The macro index counts from 0 and the message from 1: index 0 shows as 1, and no index as
    // All.
    SetStatus(kStatusNotice,
              "Renaming Macros " + (inMacro ? std::to_string(*inMacro + 1) : std::string("All")));
    // The frame is shared with ReformatMacros; neither of the two edits changes the preset's name.
    const bool done = RunBatch(kInPlaceFrame,
                               [&](PresetData& ioPreset)
                               {
                                   ioPreset.SetDefaultMacroNames(inMacro);
                                   return BatchStep::kStore;
                               });
    if (done)
        SetStatus(kStatusDone, "Rename Macros Done");
}

void SoundDesignerModeController::ReformatMacros()
{
    SetStatus(kStatusNotice, "Reformat Macros Name");
    const bool done = RunBatch(kInPlaceFrame,
                               [](PresetData& ioPreset)
                               {
                                   ioPreset.NormalizeMacroNames();
                                   return BatchStep::kStore;
                               });
    if (done)
        SetStatus(kStatusDone, "Reformat Macros Done");
}

void SoundDesignerModeController::CapitalizeNames()
{
    SetStatus(kStatusNotice, "Setting AAA -> Aaa");
    const bool done = RunBatch({},
                               [](PresetData& ioPreset)
                               {
                                   // Only the name in the record is changed here; how it is stored
                                   // is decided by the frame's defaults, as in SetNameAffix.
                                   ioPreset.mId.mName = CapitalizeWords(ioPreset.mId.mName);
                                   return BatchStep::kStore;
                               });
    if (done)
        SetStatus(kStatusDone, "Conversion Done");
}

void SoundDesignerModeController::SetInstrumentId(uint32_t inInstrumentId)
{
    // Identifier 0 is no instrument: every preset would lose its own.
    if (inInstrumentId == 0 || inInstrumentId >= static_cast<uint32_t>(kInstrumentCount))
    {
        SetStatus(kStatusFailure, "Please select an instrument");
        return;
    }
    const std::string name = GetCatalogueName(static_cast<int32_t>(inInstrumentId));
    // The result is not used, because the closing message is set after each stored preset instead.
    // It therefore appears only if at least one preset was stored. A cancel request does not
    // interrupt this batch.
    RunBatch(
        {.mCancelTest = false},
        [&](PresetData& ioPreset)
        {
            ioPreset.mId.mInstrumentId = inInstrumentId;
            return BatchStep::kStore;
        },
        [&](const PresetData&) {
            SetStatus(kStatusDone,
                      "Instrument ID changed to " + name + " - Please reload the bank");
        });
}
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
namespace
{
// The validation rows are joined with bare commas and no quotes, so a comma inside a text would
// shift the columns after it: Too bright, harsh becomes Too bright harsh.
std::string WithoutCommas(std::string inText)
{
    inText.erase(std::remove(inText.begin(), inText.end(), ','), inText.end());
    return inText;
}

// Writes one row per issue, grouped by issue code, so a preset with three issues appears three
// times with the same leading cells. The blank line at the end separates one report from the next.
void WriteIssueRows(std::ostream& ioOut, const IssueReport& inReport)
{
    for (const auto& [code, issues] : inReport)
        for (const ValidationIssue& issue : issues)
        {
            const PresetDataId& id = issue.mPreset.mId;
            ioOut << id.mName << ',' << id.mSoundDesigner << ',' << id.mPack << ','
                  << ShortName(id.mInstrumentId) << ',' << id.mType << ','
                  << WithoutCommas(id.mComment) << ','
                  << WithoutCommas(PresetVocabulary::GetValidationTitle(code)) << ','
                  << WithoutCommas(issue.mMessage);
            // The styles follow the eight fixed cells, one cell per value and without the name of
            // their kind: the kinds Genre with House and Techno and Mood with Dark add House,
            // Techno, Dark.
            for (const auto& [kind, values] : id.mCharacteristics)
            {
                ioOut << ", ";
                for (size_t i = 0; i < values.size(); ++i)
                    ioOut << (i == 0 ? "" : ", ") << values[i];
            }
            ioOut << '\n';
        }
    ioOut << '\n';
}
} // namespace

// On failure it sets and shows the status itself; on success it returns true and leaves the status
// alone, so the caller has to announce the result.
bool SoundDesignerModeController::ExportValidationResults(const std::string& inFilePath)
{
    std::ofstream file(inFilePath, std::ios::trunc);
    if (!file)
    {
        // The tab's export said nothing here: the user would look for a file never written.
        TLOG_AT("preset", eLogError, "Could not write validation results to " << inFilePath);
        SetStatus(kStatusFailure, kOpenError);
        ShowStatus();
        return false;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the local struct, unlike localtime, which returns a shared one that another thread
    // could overwrite.
    localtime_r(&now, &local);
    // "%c" of the classic locale, whatever the process's locale is.
    std::ostringstream date;
    // The locale has to be set before the date is written, as put_time takes the day and month
    // names from the stream.
    date.imbue(std::locale::classic());
    date << std::put_time(&local, "%c");
    file << "Validation of bank " << mPackLabel << " on " << date.str() << "\n\n";
    file << "Preset,Designer,Bank,Instrument,Type,Comment,Error Type,Error Message,Styles\n";
    // Errors come before warnings. Both share the single heading above, so a row's kind shows only
    // in its error type and its place.
    WriteIssueRows(file, mErrorReport);
    WriteIssueRows(file, mWarningReport);
    file.close();
    if (!file)
    {
        SetStatus(kStatusFailure, kOpenError);
        ShowStatus();
        return false;
    }
    return true;
}
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager
