// The in-app export: the targets' preset files and samples, their bundle and the recommendation
// files in a time-stamped folder, zipped beside it. File-system failures end the export with a
// failure status; copies already made stay.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Preset/PresetBundle.h"
#include "jucetalvesklib/src/Preset/PresetChecks.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/UserPresets/PlaylistArchive.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/RelativePresetPath.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/SoundDesignerModeController.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
namespace
{
namespace fs = std::filesystem;

// ReadArchiveHeaderVersion files its messages under codes; the export copies those of these two
// into the error report.
constexpr int32_t kIssueInvalidFile = 34;
constexpr int32_t kIssueInvalidHeader = 38;

// A file-system step that failed: the export stops with a failure status naming it.
struct ExportFailure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// A folder that already exists is no error, so the export can call this again for each preset and
// sample. The is_directory test also refuses a path where no error was reported but no folder
// stands.
void MakeFolders(const fs::path& inFolder)
{
    std::error_code error;
    fs::create_directories(inFolder, error);
    if (error || !fs::is_directory(inFolder))
        throw ExportFailure("Error - Cannot create the folder " + inFolder.string() +
                            (error ? " : " + error.message() : std::string()));
}

// Copies inSource to inTarget unless something is already there: earlier copies are kept.
void CopyOnce(const fs::path& inSource, const fs::path& inTarget)
{
    // symlink_status doesn't follow links, so a link whose target is gone still counts as present
    // and is left alone. The error it may set needs no test: copy_file sets the variable afresh.
    std::error_code error;
    if (fs::exists(fs::symlink_status(inTarget, error)))
        return;
    fs::copy_file(inSource, inTarget, error);
    if (error)
        throw ExportFailure("Error - Cannot copy " + inSource.string() + " to " +
                            inTarget.string() + " : " + error.message());
}

// The in-app folder name of an instrument: its lower-case name with hyphens; empty from 105 on.
std::string InAppFolderName(uint32_t inId)
{
    // The id is compared while still unsigned, so a huge value can't turn negative in the cast and
    // reach the catalogue as an index. A row without a family key gives an empty name too, and
    // joining that to "presets" or "samples" leaves the files directly in that folder.
    const InstrumentCatalogueRow* row = inId < static_cast<uint32_t>(kInstrumentCount)
                                            ? GetCatalogueRow(static_cast<int32_t>(inId))
                                            : nullptr;
    return row != nullptr && row->mFamilyKey != nullptr ? row->mFamilyKey : "";
}

// The export's time stamp: local time to the minute, as 20240131_09h05.
std::string TimeStamp(std::chrono::system_clock::time_point inStart)
{
    // The cast drops the fraction of a second before the conversion to time_t.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::seconds>(inStart));
    std::tm local{};
    // localtime_r fills the caller's own struct, not one shared between threads.
    localtime_r(&seconds, &local);
    char text[32];
    // tm_year counts from 1900 and tm_mon from 0: 124, 0, 31, 9 and 5 give 20240131_09h05. Two
    // exports of a pack in the same minute get the same folder; MakeFolders accepts it and
    // CopyOnce keeps what is there.
    std::snprintf(text, sizeof text, "%04d%02d%02d_%02dh%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
    return text;
}

// "Factory/bank/name" or "User/bank/name".
std::string RootlessPath(const PresetDataId& inId)
{
    std::string path = std::string(inId.mIsFactory ? "Factory" : "User") + "/" + inId.mPack + "/" +
                       inId.mName;
    // Pack and preset names may carry backslashes; the report shows forward slashes throughout.
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

ValidationIssue MakeIssue(int32_t inCode, const std::string& inMessage, const std::string& inPath,
                          const PresetData& inPreset)
{
    // The current path and the listed path start out equal. A later fix moves the first and finds
    // the file by the second.
    ValidationIssue issue;
    issue.mCode = inCode;
    issue.mMessage = inMessage;
    issue.mPath = inPath;
    issue.mDisplayPath = inPath;
    issue.mPreset = inPreset;
    return issue;
}

// The files that travel with a record, as the bundle export adds them.
std::vector<FileToExport> FilesToExport(IPresetManager& inManager, const PresetData& inPreset)
{
    // The conversion gets a copy, so the caller's record stays as it was, whatever the call does
    // to its argument. The export asks twice for a record's files: once to copy the samples, once
    // to fill the bundle.
    PresetData copy = inPreset;
    std::vector<FileToExport> files;
    inManager.ConvertPresetWithActions(copy, files, true);
    return files;
}

// The instrument whose full name is the last component of the file's bundle path; else inOwner.
uint32_t SampleInstrument(const FileToExport& inFile, uint32_t inOwner)
{
    // Where the backslash is no path separator, stem() would take a whole recorded Windows path as
    // one name, hence the replacement. "Samples\Bank\Name.wav" gives the stem "Name", which is
    // then compared with the full names.
    std::string recorded = inFile.mRecordedPath;
    std::replace(recorded.begin(), recorded.end(), '\\', '/');
    const std::string stem = fs::path(recorded).stem().string();
    // The search starts at 1, so id 0 can't be found by name. An empty stem matches nothing and
    // leaves the file with its owner.
    for (int32_t id = 1; id < kInstrumentCount; ++id)
        if (!stem.empty() && GetInstrumentFullName(id, true) == stem)
            return static_cast<uint32_t>(id);
    return inOwner;
}
} // namespace

void SoundDesignerModeController::ExportToInApp()
{
    // The try block spans the whole export: a failed folder or copy step throws from the helpers
    // and ends in the one handler below, which reports it.
    try
    {
        SetStatus(kStatusNotice, "Exporting to In App");
        const std::vector<PresetDataId> targets = GetTargetPresets();
        // Collects the records in the form the bundle takes them; Export writes them together
        // after the loop.
        std::vector<PresetData> bundle;
        RefreshExportFolder();
        const fs::path packFolder = fs::path(mExportFolder) / (mPackLabel + "_InApp");
        std::error_code error;
        // create_directory makes one level, so the export folder must exist by now, which is why
        // it is refreshed first. A pack folder left by an earlier export is accepted.
        fs::create_directory(packFolder, error);
        if (error || !fs::is_directory(packFolder))
            throw ExportFailure("Error - Cannot create the folder " + packFolder.string() +
                                (error ? " : " + error.message() : std::string()));
        const fs::path stamped = packFolder / TimeStamp(std::chrono::system_clock::now());
        MakeFolders(stamped);

        // The loop fills up to half of the progress: 10 targets add 0.05 each, and the bundle adds
        // 0.25 after it. Without targets the share is 0, which avoids a division by zero.
        const double share = targets.empty() ? 0.0 : 0.5 / static_cast<double>(targets.size());
        for (const PresetDataId& target : targets)
        {
            if (mRunState.load() == kRunCancelRequested)
                return;
            const std::string path = LookUpPresetFile(target);
            PresetData record;
            if (path.empty() || !PresetData::ReadPresetFile(path, record, kReadMigrate))
            {
                // There is no record to report, so the issue carries a stub holding just the
                // target's id. One unreadable preset doesn't end the export: the loop goes on with
                // the next.
                PresetData stub;
                stub.mId = target;
                mErrorReport[kIssueUnreadable].push_back(
                    MakeIssue(kIssueUnreadable, RootlessPath(target), path, stub));
                continue;
            }
            // The name becomes a file name in the export folder.
            if (!IsSingleFileNameComponent(record.mId.mName))
            {
                // The preset is skipped before anything of it is copied: its name is joined to the
                // presets folder below, and a name with a separator would point to another folder.
                mErrorReport[kIssueUnreadable].push_back(MakeIssue(
                    kIssueUnreadable, RootlessPath(target) + " - invalid name", path, record));
                continue;
            }
            // An older format is rewritten in place with the record as read: a host single
            // keeps its own form in its file, the bundle takes its first part.
            PresetValidationReport heads;
            // Stays -1 when the version can't be read; the preset is then exported without being
            // rewritten.
            int32_t version = -1;
            try
            {
                version = ReadArchiveHeaderVersion(heads, path);
            }
            catch (const std::exception& failure)
            {
                TLOG_AT("preset", eLogWarning, "No archive version in " << path << ": "
                                                                         << failure.what());
            }
            // Header problems are recorded, yet they don't keep the preset out of the export.
            for (const int32_t code : {kIssueInvalidFile, kIssueInvalidHeader})
                for (const std::string& message : heads.Get(code))
                    mErrorReport[code].push_back(MakeIssue(code, message, path, record));
            // The file is written for versions 8 and 9 alone, as && stops before the call
            // otherwise. This must come before the conversion below, or a host single's file would
            // be overwritten with its first part, and before CopyOnce, so that the copy has the
            // rewritten format.
            if ((version == 8 || version == 9) && !PresetData::WritePresetFile(path, record))
            {
                mErrorReport[kIssueUnreadable].push_back(MakeIssue(
                    kIssueUnreadable, RootlessPath(target) + " - write failed", path, record));
                continue;
            }
            // Changes the record in memory and not the file. The folder name, the samples and the
            // bundle below use the record as it stands after this step.
            if (record.mId.mInstrumentId == kHostInstrumentId && record.mId.mMode == kModeSingle)
                record.ConvertSolvarraSlotToPluginSingle(1, false);
            bundle.push_back(record);

            const fs::path presets =
                stamped / "presets" / InAppFolderName(record.mId.mInstrumentId);
            MakeFolders(presets);
            // Copies the file itself, so a host single arrives here in its own form although the
            // bundle holds the converted record.
            CopyOnce(path, presets / record.mId.mName);

            for (const FileToExport& file : FilesToExport(mManager, record))
            {
                // A sample goes to the folder of the instrument its recorded path names, which can
                // differ from the preset's. If the path names none, the preset's instrument is
                // used.
                const fs::path samples =
                    stamped / "samples" /
                    InAppFolderName(SampleInstrument(file, record.mId.mInstrumentId));
                MakeFolders(samples);
                const fs::path source(file.mSourcePath);
                // A missing sample ends the whole export, unlike an unreadable preset, which is
                // recorded and skipped. The progress is filled so the bar doesn't stop halfway.
                if (!fs::is_regular_file(source, error))
                {
                    mProgress.store(1.0);
                    SetStatus(kStatusFailure,
                              "Error ! The sample " + file.mSourcePath + " doesn't exist");
                    return;
                }
                CopyOnce(source, samples / source.filename());
            }
            // Reached by exported presets alone; the skipped ones add nothing, so the loop may end
            // below 0.5.
            AddProgress(share);
        }
        const size_t issueCodes = mErrorReport.size();

        const std::string extension = RequireBrowser().GetPresetFileExtension();
        SetStatus(kStatusNotice, "Exporting to " + extension + "... (may take some time)");
        const BundleExportResult exported =
            Export((stamped / (mPackLabel + "." + extension)).string(), bundle,
                   [this](const PresetData& inRecord, std::vector<FileToExport>& ioFiles)
                   {
                       // Appends to ioFiles, so entries already in the list are kept.
                       const std::vector<FileToExport> files = FilesToExport(mManager, inRecord);
                       ioFiles.insert(ioFiles.end(), files.begin(), files.end());
                   });
        // A bundle that could not be written is logged here and the export goes on.
        if (!exported.mSuccess)
            TLOG_AT("preset", eLogWarning, "In-app bundle not written: " << exported.mMessage);
        AddProgress(0.25);
        // A cancel request during the bundle is noticed once Export has returned. The files made
        // so far stay.
        if (mRunState.load() == kRunCancelRequested)
        {
            mProgress.store(1.0);
            SetStatus(kStatusNotice, "...");
            return;
        }
        if (!GenerateRecommendations(stamped.string(), false, false, true, true))
        {
            SetStatus(kStatusFailure, "Error - Recommendation generation failed");
            return;
        }
        SetStatus(kStatusNotice, "Compressing to zip... (may take some time)");
        mProgress.store(0.8);
        std::string zipError;
        if (!UserPresets::WriteFolderArchive(stamped.string(), stamped.string() + ".zip", {},
                                             false, zipError))
            throw ExportFailure("Error - Cannot write " + stamped.string() + ".zip : " + zipError);
        mProgress.store(1.0);
        if (mRunState.load() == kRunCancelRequested)
        {
            SetStatus(kStatusNotice, "Cancelling...");
            return;
        }
        if (issueCodes == 0 && exported.mSuccess)
            SetStatus(kStatusDone, "Successfully exported " + mPackLabel + " to InApp");
        else
            SetStatus(kStatusFailure, "Error " + mPackLabel + " : Check _CONVERSION_INVALID.txt");
    }
    catch (const std::exception& failure)
    {
        TLOG_AT("preset", eLogError, "In-app export failed: " << failure.what());
        mProgress.store(1.0);
        // The texts of ExportFailure already begin with "Error - "; other exceptions get that
        // prefix here, so the status reads the same for both.
        SetStatus(kStatusFailure, dynamic_cast<const ExportFailure*>(&failure) != nullptr
                                      ? std::string(failure.what())
                                      : std::string("Error - ") + failure.what());
    }
}

bool SoundDesignerModeController::GenerateRecommendations(const std::string& inFolder,
                                                          bool inAllPresets, bool inCheckOnly,
                                                          bool inWriteDataset,
                                                          bool inReportFailure)
{
    // Stays empty for an effect instrument when all presets are asked for, and otherwise when the
    // result list is in use or the pack has no label. The loop is then skipped and no list file is
    // written.
    std::vector<PresetDataId> presets;
    if (inAllPresets)
    {
        if (!IsEffectInstrument(mInstrumentId))
            presets = GetAllPresets();
    }
    else if (!mUseResultList && !mPackLabel.empty())
        presets = GetTargetPresets();

    // No analysis computes recommendation data yet: every preset is listed as not generated.
    const nlohmann::json dataset;
    std::vector<std::string> notGenerated;
    const size_t count = presets.size();
    size_t done = 0;
    for (const PresetDataId& preset : presets)
    {
        if (mRunState.load() == kRunCancelRequested)
        {
            mProgress.store(1.0);
            SetStatus(kStatusNotice, "Generation cancelled, done " + std::to_string(done) + "/" +
                                         std::to_string(count));
            // Leaves the loop but not the method: the presets listed so far are still written
            // below, and done holds their number.
            break;
        }
        ++done;
        // Replaces the progress instead of adding to it, so within an export the bar starts over
        // here. With 4 presets the third gives 0.75. The division runs inside the loop, where
        // count is at least 1.
        mProgress.store(static_cast<double>(done) / static_cast<double>(count));
        SetStatus(kStatusNotice, "Generating " + preset.mPack + "/" + preset.mName + " - " +
                                     std::to_string(done) + " / " + std::to_string(count));
        notGenerated.push_back(
            preset.mPack + "/" + preset.mName + " - " +
            GetInstrumentFullName(static_cast<int32_t>(preset.mInstrumentId), true) +
            " - Path : " + RelativePresetPath(preset));
    }

    // The recommendation folder is optional: without it nothing is written.
    std::string folder = inFolder + "/recommendation";
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (inWriteDataset)
    {
        // An output stream creates no folders, so without the folder it fails to open and the test
        // below skips the write. The data set is a default JSON value, which dump writes as null.
        std::ofstream file(folder + "/dataset_mfcc.json", std::ios::trunc);
        if (file)
            file << dataset.dump(4);
    }
    // With no preset handled there is no list, and a list from an earlier run stays untouched.
    if (done > 0)
    {
        std::ofstream file(folder + "/" + mPackLabel + (inCheckOnly ? "_CHECKED" : "_GENERATED") +
                               ".txt",
                           std::ios::trunc);
        if (file)
            for (const std::string& line : notGenerated)
                file << line << '\n';
    }
    if (inCheckOnly)
    {
        if (notGenerated.empty())
            SetStatus(kStatusDone, "OK");
        else
            SetStatus(kStatusNotice,
                      "Failed to generate " + std::to_string(notGenerated.size()) + " files");
    }
    else
        SetStatus(kStatusDone, "Generated " + std::to_string(done) + " / " +
                                   std::to_string(count) + " files");
    return inReportFailure ? false : done == 0;
}
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager
