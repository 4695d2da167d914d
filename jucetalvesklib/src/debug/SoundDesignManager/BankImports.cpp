// Imports of the Export tab: a preset bundle as the default preset or as a factory bank, and a
// comments file into the preset files.
#include <algorithm>
#include <filesystem>
#include <sstream>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Preset/PresetBundle.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/SoundDesignerModeController.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
namespace fs = std::filesystem;

namespace
{
constexpr const char* kImportOpenError = "Error when trying to open file";

// inPath below inRoot, both taken as they resolve; false for anything that leaves the root.
bool StaysInside(const fs::path& inPath, const fs::path& inRoot)
{
    // weakly_canonical resolves links and dot-dot steps in the part of a path that exists and
    // normalises the rest, so a target not yet written can be tested too. A path that cannot be
    // resolved counts as outside.
    std::error_code error;
    const fs::path root = fs::weakly_canonical(inRoot, error);
    if (error)
        return false;
    const fs::path path = fs::weakly_canonical(inPath, error);
    if (error)
        return false;
    // Compared component by component, so the whole root must match and at least one component
    // must follow it. With root /p, /p/Factory/Bass passes, /p itself fails for having nothing
    // left over, and /p2/Bass fails at its first component, where a plain string prefix would have
    // let it through.
    const auto mismatch = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return mismatch.first == root.end() && mismatch.second != path.end();
}

// Where an imported record goes: root / instrument full name / "Factory" / bank / name. Empty
// when the bank or the name is no single file-name component or something other than a
// regular file stands there.
std::string FactoryTarget(const PresetData& inPreset, const std::string& inRoot)
{
    const PresetDataId& id = inPreset.mId;
    if (!IsSingleFileNameComponent(id.mPack) || !IsSingleFileNameComponent(id.mName))
        return {};
    const fs::path root =
        fs::path(inRoot) / GetInstrumentFullName(static_cast<int32_t>(id.mInstrumentId), true);
    const fs::path target = root / "Factory" / id.mPack / id.mName;
    std::error_code error;
    // symlink_status looks at the entry itself, not at what it points to, so a link standing at
    // the target is refused like a directory. A target that does not exist yet passes, and so does
    // a regular file, which the import then replaces.
    const fs::file_status status = fs::symlink_status(target, error);
    if (fs::exists(status) && !fs::is_regular_file(status))
        return {};
    // The check above sees only the last component; this one also resolves links among the parent
    // folders.
    if (!StaysInside(target, inRoot))
        return {};
    return target.string();
}
} // namespace

// False when Import returns false or throws. The exception ends here as a log line, so callers
// have a single failure path and set the status themselves.
bool SoundDesignerModeController::ReadBundle(std::vector<PresetData>& outPresets)
{
    bool read = false;
    try
    {
        std::vector<PresetDataId> failed;
        read = Import(mSelectedFile, outPresets, failed, {}, mManager.GetPresetsRootFolderPath());
    }
    catch (const std::exception& error)
    {
        TLOG_AT("preset", eLogError, "Cannot import " << mSelectedFile << ": " << error.what());
    }
    return read;
}

void SoundDesignerModeController::ImportAsDefaultBank()
{
    SetStatus(kStatusInformation, "Importing as default bank " + mImportBankName);
    std::vector<PresetData> presets;
    if (!ReadBundle(presets))
    {
        SetStatus(kStatusFailure, kImportOpenError);
        return;
    }
    // Counted before anything is stored: a refused bundle leaves the database as it was.
    if (presets.size() != 1)
    {
        SetStatus(kStatusFailure, "Should have only one preset");
        return;
    }
    // The database receives the record with the identity it had in the bundle. The fields below
    // are changed on a copy afterwards, so the Default name and Factory pack go only into the
    // file.
    if (!WithMessageThread([&] { mManager.AddPresetsToDataBase(presets, true); }))
    {
        SetStatus(kStatusFailure, kImportOpenError);
        return;
    }
    // The instrument id is kept from the bundle and picks the folder, so the file lands in root /
    // instrument / "Factory" / "Factory" / "Default".
    PresetData preset = presets.front();
    preset.mId.mIsFactory = true;
    preset.mId.mIsFavorite = false;
    preset.mId.mName = "Default";
    preset.mId.mPack = "Factory";
    preset.mId.mType = "Template";
    preset.mId.mSubtype.clear();
    preset.mId.mCharacteristics.clear();
    const std::string target = FactoryTarget(preset, mManager.GetPresetsRootFolderPath());
    // An empty target means the place was refused: no folder is made for it, and the test below
    // skips the write and reports the failure.
    if (!target.empty())
        fs::create_directories(fs::path(target).parent_path());
    if (!target.empty() && PresetData::WritePresetFile(target, preset))
        SetStatus(kStatusDone, "Successfully imported as Default preset");
    else
        SetStatus(kStatusFailure, "Cannot write Default preset");
}

void SoundDesignerModeController::ImportAsFactoryBank()
{
    SetStatus(kStatusInformation, "Importing as factory bank " + mImportBankName);
    // The bank name becomes a folder name in every target path. Testing it first means that a bad
    // name stops the import before the bundle is read or the database touched.
    if (!IsSingleFileNameComponent(mImportBankName))
    {
        SetStatus(kStatusFailure, "Invalid bank name " + mImportBankName);
        return;
    }
    std::vector<PresetData> presets;
    if (!ReadBundle(presets) ||
        !WithMessageThread([&] { mManager.AddPresetsToDataBase(presets, true); }))
    {
        SetStatus(kStatusFailure, kImportOpenError);
        return;
    }
    bool refused = false;
    for (PresetData& preset : presets)
    {
        // A host preset must convert to a plug-in single from both slots. Each attempt works on
        // its own copy, which is then dropped, so this is purely a test and the preset is written
        // unconverted. A failing slot ends the whole import, and files written for earlier presets
        // stay.
        if (preset.mId.mInstrumentId == kHostInstrumentId)
            for (const uint32_t slot : {1u, 2u})
            {
                PresetData copy = preset;
                if (!copy.ConvertSolvarraSlotToPluginSingle(slot, false))
                {
                    SetStatus(kStatusFailure, "Invalid Slot " + std::to_string(slot) +
                                                  "  for preset " + preset.mId.mName);
                    return;
                }
            }
        preset.mId.mIsFactory = true;
        preset.mId.mIsFavorite = false;
        preset.mId.mPack = mImportBankName;
        const std::string target = FactoryTarget(preset, mManager.GetPresetsRootFolderPath());
        // create_directories also returns false when the folder is already there, as it is from
        // the second preset of a bank onwards. Only false together with an error set is a failure.
        std::error_code error;
        if (target.empty())
        {
            TLOG_AT("preset", eLogError,
                    "Import as factory: no place for " << preset.mId.mName << ", not written");
            // One preset without a place does not stop the others: the loop goes on and the final
            // status mentions the log.
            refused = true;
        }
        else if (!fs::create_directories(fs::path(target).parent_path(), error) && error)
        {
            TLOG_AT("preset", eLogError, "Import as factory: " << error.message());
            refused = true;
        }
        else if (!PresetData::WritePresetFile(target, preset))
            refused = true;
        // Looked at after the write, so a cancel lets the current preset finish and leaves the
        // files written so far in place.
        if (mRunState.load() == kRunCancelRequested)
        {
            mProgress.store(1.0);
            SetStatus(kStatusNotice, "Import cancelled");
            return;
        }
        // Each preset adds an equal share, 0.25 for a bundle of four. The division is reached only
        // inside the loop, so the size is not zero.
        AddProgress(1.0 / static_cast<double>(presets.size()));
    }
    if (refused)
        SetStatus(kStatusNotice, "Some presets could not be written, please check the logs");
    else
        SetStatus(kStatusDone, "Successfully imported as Factory");
}

// Each line holds a preset path relative to the presets root, a comma or semicolon, and the
// comment. Lines are applied one at a time and the first bad one ends the import, so presets named
// on earlier lines keep their new comments.
void SoundDesignerModeController::ImportComments()
{
    SetStatus(kStatusInformation, "Importing comments into presets");
    std::string content;
    if (Platform::ReadRegularFile(mSelectedFile, Platform::kMaxSettingsFileBytes, content) !=
        Platform::FileReadStatus::eRead)
    {
        SetStatus(kStatusFailure, kImportOpenError);
        return;
    }
    std::istringstream file(content);
    const std::string root = mManager.GetPresetsRootFolderPath();
    std::string line;
    while (std::getline(file, line))
    {
        if (mRunState.load() == kRunCancelRequested)
            return;
        // Only the first separator splits the line: "Bass/Deep,warm, wide" gives the path
        // Bass/Deep and the comment "warm, wide". A blank line has no separator and ends the
        // import as badly formatted.
        const size_t separator = line.find_first_of(",;");
        if (separator == std::string::npos)
        {
            SetStatus(kStatusFailure, "Bad formatted: " + line);
            return;
        }
        const std::string path = root + "/" + line.substr(0, separator);
        std::string comment = line.substr(separator + 1);
        // One enclosing pair of quotes is taken off; quotes inside stay as they are. The size test
        // keeps a lone quote from counting as both ends, while a bare pair gives an empty comment.
        if (comment.size() > 1 && comment.front() == '"' && comment.back() == '"')
            comment = comment.substr(1, comment.size() - 2);
        // The file names its presets: none of them may lie outside the presets root.
        PresetData preset;
        // The order matters: a path is opened only once it is known to lie below the root. An
        // empty root is refused first, since the path would then start at the top of the file
        // system.
        if (root.empty() || !StaysInside(path, root) ||
            !PresetData::ReadPresetFile(path, preset, kReadMigrate))
        {
            SetStatus(kStatusFailure, "Cannot load preset " + line);
            return;
        }
        preset.mId.mComment = comment;
        if (!PresetData::WritePresetFile(path, preset))
        {
            SetStatus(kStatusFailure, "Cannot write comment for " + line);
            return;
        }
    }
    SetStatus(kStatusDone, "Successfully import comments into presets");
}
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager
