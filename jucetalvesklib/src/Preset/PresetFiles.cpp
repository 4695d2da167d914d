// Single preset files. Every file written here goes to a temporary file in the target's folder
// first; it replaces the target only once it has been read back and found equal, so a failed
// save never leaves a half-written or wrong preset behind, nor loses the one that was there.
#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/files/ReplaceFile.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/platform/Platform.h"
#include "basictools/resources/Resources.h"
#include "basictools/strings/PathUtils.h"
#include "jucetalvesklib/src/Preset/PresetArchive.h"
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "jucetalvesklib/src/Preset/PresetLog.h"

namespace Talvesk::JuceTalveskLib
{
namespace fs = std::filesystem;

namespace
{
// The absolute difference must be strictly below this: 0.5 and 0.500001 count as equal, 0.5 and
// 0.5001 do not.
constexpr float kValueTolerance = 1e-5f;
// Limit for correcting a stored record on disk: class version 7 is still rewritten, version 8 is
// left as it is.
constexpr uint32_t kHighestRewrittenVersion = 7;

// Returns a suffix with its own leading space, or nothing when the exception has no text, so
// callers can append it unconditionally.
std::string WithError(const std::exception& inError)
{
    const std::string text = inError.what();
    return text.empty() ? std::string() : " with error : " + text;
}

// Runs a file read, logging every failure as an unreadable preset.
template <typename Read> bool ReadGuarded(const std::string& inPath, Read&& inRead)
{
    // A false result from inRead is passed on without logging, so a callable that returns false
    // has to log its own reason. Nothing is rolled back on an exception: whatever inRead had
    // already written to outer objects stays.
    try
    {
        return inRead();
    }
    catch (const std::exception& error)
    {
        PRESET_LOG(eLogError,
                   "Invalid preset : could not read data \"" << inPath << "\"" << WithError(error));
    }
    catch (...)
    {
        PRESET_LOG(eLogError, "Invalid preset : could not read data \"" << inPath << "\"");
    }
    return false;
}

// The file's bytes through the checked reader: outOpened is false for a missing file; anything
// else that is not a readable regular file throws.
std::string ReadPresetFileBytes(const fs::path& inPath, bool& outOpened)
{
    std::string bytes;
    const Platform::FileReadStatus status =
        Platform::ReadRegularFile(inPath.string(), Platform::kMaxPresetFileBytes, bytes);
    outOpened = status == Platform::FileReadStatus::eRead;
    if (!outOpened && status != Platform::FileReadStatus::eMissing)
        throw ArchiveError(std::string("input stream error (") +
                           Platform::FileReadStatusText(status) + ")");
    return bytes;
}

void CreateParentFolder(const fs::path& inPath)
{
    // A bare file name has an empty parent and nothing to create. The overloads used throw on
    // failure, so the callers run this inside their try blocks.
    const fs::path parent = inPath.parent_path();
    if (!parent.empty() && !fs::exists(parent))
        fs::create_directories(parent);
}

bool IdListsDiffer(const std::vector<PresetDataId>& inA, const std::vector<PresetDataId>& inB)
{
    // Order counts, so the same ids in another order differ. The size test also keeps the index
    // valid for inB.
    if (inA.size() != inB.size())
        return true;
    for (size_t i = 0; i < inA.size(); ++i)
        if (!(inA[i] == inB[i]))
            return true;
    return false;
}

// The side file's folder keeps the preset's four parent levels below root / "FactoryEdit".
fs::path FactoryInfoPath(const std::string& inPresetPath)
{
    // Normalising first removes "." and ".." parts, which would otherwise be counted as folder
    // levels.
    const fs::path preset = fs::path(inPresetPath).lexically_normal();
    const fs::path bank = preset.parent_path();
    const fs::path kind = bank.parent_path();
    const fs::path instrument = kind.parent_path();
    const fs::path root = instrument.parent_path();
    // Refuses a path with too few levels. For /Kind/Bank/Lead the instrument level is "/" itself
    // and has no file name; for the relative Inst/Kind/Bank/Lead the root is empty.
    if (preset.filename().empty() || bank.filename().empty() || kind.filename().empty() ||
        instrument.filename().empty() || root.empty())
        throw std::invalid_argument("a factory preset path needs four parent folders: " +
                                    inPresetPath);
    std::string bankName = bank.filename().string();
    if (bankName == "Quilmet Factory")
        bankName = "Factory";
    // For example /r/Inst/Kind/Soft/Lead gives /r/FactoryEdit/Inst/Kind/Soft/Lead.info.
    return root / "FactoryEdit" / instrument.filename() / kind.filename() / bankName /
           (preset.filename().string() + ".info");
}

// Writes inBytes to a temporary file beside inTarget, lets inCheck read it back, then renames it
// over inTarget. Throws on a stream or file-system failure; false when the check refused it.
// The temporary file never outlives the call.
bool ReplaceFileChecked(const fs::path& inTarget, const std::string& inBytes,
                        const std::function<bool(const fs::path&)>& inCheck)
{
    switch (Files::ReplaceFile(inTarget, inBytes, inCheck))
    {
    case Files::ReplaceResult::eReplaced:
        PRESET_LOG(eLogNotice, "save preset to file : " << inTarget.string());
        return true;
    case Files::ReplaceResult::eCheckRefused:
        return false;
    case Files::ReplaceResult::eWriteFailed:
        PRESET_LOG(eLogError, "could not reopen preset for save for error checking permissions: "
                                  << inTarget.string());
        throw ArchiveError("output stream error");
    // Leaves the switch for the throw below, so a failed rename reaches the caller as an
    // exception, unlike a refused check, which returns false.
    case Files::ReplaceResult::eRenameFailed:
        break;
    }
    throw ArchiveError("could not replace " + inTarget.string());
}
} // namespace

void WritePresetToStream(std::ostream& outStream, PresetData& ioPreset)
{
    WritePresetArchive(outStream, ioPreset);
}

void ReadPresetFromStream(PresetData& outPreset, std::istream& inStream)
{
    ReadPresetArchive(inStream, outPreset);
}

bool PresetData::ReadPresetFile(const std::string& inPath, PresetData& outPreset, uint32_t inFlags)
{
    return ReadGuarded(
        inPath,
        [&]
        {
            bool opened = false;
            const std::string bytes = ReadPresetFileBytes(fs::path(inPath), opened);
            // A missing file is logged here with its own text and returns false; other read
            // failures throw and are logged by ReadGuarded.
            if (!opened)
            {
                PRESET_LOG(eLogError, "Could not read preset. File not found: " << inPath);
                return false;
            }
            ReadPresetArchive(bytes, outPreset);
            // Runs on the id just read from the archive, so the steps below and the final log line
            // see the name and bank that match the file's place on disk.
            if (inFlags & kReadCheckAgainstFileSystem)
                CheckPresetDataAgainstFileSystem(inPath, outPreset.mId);
            // Must follow the archive read: the favourite flag from the side file replaces the one
            // stored in the preset.
            if (outPreset.mId.mIsFactory)
                ReadFactoryInfoFile(inPath, outPreset.mId);
            if (outPreset.mId.mVariationIdx == -1)
                outPreset.UpdateVariationIndex();
            const PresetDataId& id = outPreset.mId;
            // A part counts as known only with both an instrument and a version. With part 1 set
            // to instrument 12 but no version, and part 2 empty, neither is known and the fields
            // are filled in again.
            const bool part1Known = id.mInstrumentPart1 != 0 && !id.mInstVersionPart1.empty();
            const bool part2Known = id.mInstrumentPart2 != 0 && !id.mInstVersionPart2.empty();
            if (IsMultiCapableInstrument(id.mInstrumentId) && !part1Known && !part2Known)
                outPreset.UpdatePartFields();
            // Migration comes last, so it works on the corrected id and the completed part fields.
            if (inFlags & kReadMigrate)
                outPreset.MigrateAfterRead();
            TLOG("preset", eLogInfo,
                 "+ preset " << outPreset.mId.mName << " in bank " << outPreset.mId.mPack
                             << " from file " << inPath);
            return true;
        });
}

bool PresetData::ReadPresetId(const std::string& inPath, PresetDataId& outId, uint32_t inFlags)
{
    return ReadGuarded(inPath,
                       [&]
                       {
                           bool opened = false;
                           const std::string bytes = ReadPresetFileBytes(fs::path(inPath), opened);
                           // Thrown rather than returned, so that ReadGuarded logs the missing
                           // file; returning false would leave no trace.
                           if (!opened)
                               throw ArchiveError("input stream error");
                           // Parsing goes into a helper that starts with the caller's id. If the
                           // archive cannot be read, outId keeps its previous content.
                           PresetDataParseHelper helper;
                           helper.mId = outId;
                           ReadPresetArchiveId(bytes, helper);
                           outId = std::move(helper.mId);
                           if (inFlags & kReadCheckAgainstFileSystem)
                               CheckPresetDataAgainstFileSystem(inPath, outId);
                           if (outId.mIsFactory)
                               ReadFactoryInfoFile(inPath, outId);
                           if (inFlags & kReadMigrate)
                               outId.MigrateTypeAndCharacteristics();
                           return true;
                       });
}

void PresetData::CheckPresetDataAgainstFileSystem(const std::string& inPath, PresetDataId& ioId)
{
    const fs::path path(inPath);
    const std::string fileName = path.filename().string();
    const std::string folderName = path.parent_path().filename().string();
    // Nothing is read or written when the id already agrees with the path. A playlist preset is
    // compared by name only, as its bank need not match its folder.
    if (ioId.mName == fileName && (ioId.mPlaylistPreset != 0 || ioId.mPack == folderName))
        return;

    // The caller's id is corrected before the file is touched, so it is right even when the
    // rewrite below is skipped or fails. For .../Soft/Lead the name becomes Lead and the bank
    // Soft.
    ioId.mName = fileName;
    if (ioId.mPlaylistPreset == 0)
        ioId.mPack = folderName;

    // The stored record is corrected on disk as well, unless it was written by a later program
    // (a version this one would downgrade) or cannot be rewritten (a read-only factory file).
    try
    {
        bool opened = false;
        // The record is read afresh because only the id was passed in, and the whole preset has to
        // be written back. Only the name and bank change in it.
        const std::string bytes = ReadPresetFileBytes(path, opened);
        if (!opened)
            throw ArchiveError("input stream error");
        // The version is taken before the full parse, so a record of a later version is neither
        // parsed nor rewritten here.
        const uint32_t version = ReadArchiveClassVersion(bytes);
        if (version > kHighestRewrittenVersion)
        {
            PRESET_LOG(eLogNotice, "Preset stored with class version "
                                       << version << " is not rewritten: " << inPath);
            return;
        }
        PresetData record;
        ReadPresetArchive(bytes, record);
        record.mId.mName = fileName;
        if (ioId.mPlaylistPreset == 0)
            record.mId.mPack = folderName;
        // WritePresetFile reads its result back with ReadPresetArchive and not with
        // ReadPresetFile, so this correction does not call itself again.
        if (!WritePresetFile(inPath, record))
            PRESET_LOG(eLogError, "Could not correct the name and bank stored in " << inPath);
    }
    catch (const std::exception& error)
    {
        PRESET_LOG(eLogError,
                   "Could not correct the name and bank stored in " << inPath << WithError(error));
    }
}

bool PresetData::WritePresetFile(const std::string& inPath, PresetData& ioPreset)
{
    if (inPath.empty())
    {
        PRESET_LOG(eLogError, "Couldn't write preset file, empty path");
        return false;
    }
    const fs::path path(inPath);
    std::string bytes;
    // The whole archive is built in memory first. If that fails, no temporary file has been
    // started and the target is untouched.
    try
    {
        if (fs::exists(path))
            TLOG("preset", eLogInfo, "Writing preset to a file that already exists." << inPath);
        CreateParentFolder(path);
        bytes = WritePresetArchive(ioPreset);
    }
    catch (const std::exception& error)
    {
        PRESET_LOG(eLogError, "Failed to write data to " << inPath << WithError(error));
        return false;
    }

    // Set once the check has logged its own reason, so an exception that follows is not logged a
    // second time.
    bool checkFailed = false;
    // Receives the temporary file, before it replaces the target. Returning false keeps the old
    // preset in place.
    const auto check = [&](const fs::path& inWritten)
    {
        try
        {
            bool opened = false;
            const std::string written = ReadPresetFileBytes(inWritten, opened);
            if (!opened)
                PRESET_LOG(eLogError,
                           "could not reopen preset after save for error checking: " << inPath);
            PresetData readBack;
            ReadPresetArchive(written, readBack);
            // Compares the parsed content and not the bytes, so parameter values may differ within
            // the tolerance.
            if (!readBack.DiffersFrom(ioPreset))
                return true;
            PRESET_LOG(eLogError, "error while writing preset " << ioPreset.mId.ToString());
        }
        catch (const std::exception& error)
        {
            PRESET_LOG(eLogError,
                       "Failed to check for errors in file " << inPath << WithError(error));
        }
        checkFailed = true;
        return false;
    };
    try
    {
        return ReplaceFileChecked(path, bytes, check);
    }
    catch (const std::exception& error)
    {
        if (!checkFailed)
            PRESET_LOG(eLogError, "Failed to write data to " << inPath << WithError(error));
    }
    return false;
}

namespace
{
// Name and bank are the last parts of the path SaveToFile builds. SaveToFileFromFullPath asks for
// them too, although its path is given, because they are stored inside the preset.
bool CanBeSaved(const PresetDataId& inId)
{
    if (!inId.mName.empty() && !inId.mPack.empty())
        return true;
    PRESET_LOG(eLogError,
               "can not save a preset that has no pack nor preset name : " << inId.ToString());
    return false;
}
} // namespace

bool PresetData::SaveToFile(const std::string& inRoot)
{
    if (!CanBeSaved(mId))
        return false;
    try
    {
        // WritePresetFile already turns its write errors into false, so the try here mainly covers
        // building the path.
        return WritePresetFile(mId.GetFilePath(inRoot, mId.mIsFactory), *this);
    }
    catch (const std::exception& error)
    {
        PRESET_LOG(eLogError, "can not save preset : " << error.what());
    }
    return false;
}

bool PresetData::SaveToFileFromFullPath(const std::string& inPath)
{
    if (!CanBeSaved(mId))
        return false;
    if (inPath.empty())
    {
        PRESET_LOG(eLogError, "can not save a preset with an empty path");
        return false;
    }
    return WritePresetFile(inPath, *this);
}

bool PresetData::DiffersFrom(const PresetData& inOther) const
{
    if (!(mId == inOther.mId))
        return true;
    if (mParamValues.size() != inOther.mParamValues.size())
        return true;
    // The two containers are walked in step. The size test above keeps the second iterator from
    // running past its end, and a key missing on one side shows up as a mismatch at that position.
    for (auto it = mParamValues.begin(), other = inOther.mParamValues.begin();
         it != mParamValues.end(); ++it, ++other)
    {
        // The comparison is written as "not smaller" so that NaN counts as different. A preset
        // holding a NaN value therefore differs even from its own copy and does not pass the check
        // in WritePresetFile.
        if (it->first != other->first || !(std::fabs(it->second - other->second) < kValueTolerance))
        {
            TLOG("preset", eLogInfo,
                 "Preset are different " << it->first << " : " << it->second
                                         << " =/= " << other->first << " : " << other->second);
            return true;
        }
    }
    if (mTextValues != inOther.mTextValues)
        return true;
    if (IdListsDiffer(mPartIds, inOther.mPartIds))
        return true;
    if (mPartChildIds.size() != inOther.mPartChildIds.size())
        return true;
    for (size_t i = 0; i < mPartChildIds.size(); ++i)
        if (IdListsDiffer(mPartChildIds[i], inOther.mPartChildIds[i]))
            return true;
    return false;
}

PresetData PresetData::MakeSlotIdentityRecord(const PresetDataId& inNewId,
                                              const PresetData& inSource, uint32_t inSlot,
                                              uint32_t inInstrumentId)
{
    // Only the ids are copied from the source; parameter and text values stay as a new PresetData
    // has them.
    PresetData record;
    record.mId = inSource.mId;
    record.mPartIds = inSource.mPartIds;
    record.mPartChildIds = inSource.mPartChildIds;
    // A reference into the record, so the assignments below change the result directly.
    PresetDataId& id = record.mId;
    // Slot 0 stands for the whole preset and takes over its id; a higher slot stands for one part,
    // stored at index slot - 1.
    if (inSlot == 0)
    {
        id = inNewId;
        id.mInstrumentId = inInstrumentId;
        if (inInstrumentId == 26)
            id.mMode = kModeMulti;
        const int32_t partCount = GetSlotCount(static_cast<int32_t>(inInstrumentId));
        if (partCount > 0 && id.mMode == kModeMulti)
        {
            // Fits the part list to the instrument's slot count: surplus parts copied from the
            // source are cut off and missing ones are added with default ids.
            record.mPartIds.resize(static_cast<size_t>(partCount));
            // The parts of such an instrument are single presets of that same instrument. Solvarra
            // parts keep the mode and instrument they have.
            if (inInstrumentId != kSolvarraInstrumentId)
                for (auto& part : record.mPartIds)
                {
                    part.mMode = kModeSingle;
                    part.mInstrumentId = id.mInstrumentId;
                }
        }
    }
    else
    {
        // Valid slots run from 1 to the number of parts: with four parts, slot 4 changes index 3
        // and slot 5 throws.
        if (inSlot > record.mPartIds.size())
            throw std::out_of_range("slot " + std::to_string(inSlot) + " beyond the " +
                                    std::to_string(record.mPartIds.size()) + " parts");
        // A single source becomes a Solvarra preset whose first part describes the new one. The
        // order matters: the part 1 fields must be copied from the instrument id and version
        // before the next two lines overwrite those.
        if (inSource.mId.mMode == kModeSingle)
        {
            id = inNewId;
            id.mInstrumentPart1 = id.mInstrumentId;
            id.mInstVersionPart1 = id.mInstrumentVersion;
            id.mInstrumentId = kSolvarraInstrumentId;
            id.mInstrumentVersion = id.mSVVersionLast;
            id.mMode = kModeSingle;
        }
        record.mPartIds[inSlot - 1] = inNewId;
    }
    // Cleared for every slot, because the id copied from either the source or inNewId may carry
    // them.
    id.mIsHiddenInBrowser = false;
    id.mRuntimeFlag = false;
    return record;
}

// Throws std::invalid_argument for a path with too few parent folders, whereas the read and write
// functions below catch it and return false.
std::string GetFactoryInfoFilePath(const std::string& inPresetPath)
{
    return FactoryInfoPath(inPresetPath).string();
}

bool ReadFactoryInfoFile(const std::string& inPresetPath, PresetDataId& ioId)
{
    fs::path path;
    // The path is worked out in its own try because a preset outside the tree is a normal case,
    // logged as information; failures in the second block are logged as errors.
    try
    {
        path = FactoryInfoPath(inPresetPath);
    }
    catch (const std::exception& error)
    {
        // A preset outside the presets tree has no side file.
        TLOG("preset", eLogInfo, "No favourite file for " << inPresetPath << ": " << error.what());
        return false;
    }
    try
    {
        bool opened = false;
        const std::string bytes = ReadPresetFileBytes(path, opened);
        // A missing side file is not logged: the preset keeps the flag it was read with.
        if (!opened)
            return false;
        PresetDataFactoryModified record;
        // Read into a separate record, so ioId changes only after the whole side file has been
        // parsed, and then only in its favourite flag.
        ReadFactoryModifiedArchive(bytes, record);
        ioId.mIsFavorite = record.mIsFavorite;
        return true;
    }
    catch (const std::exception& error)
    {
        PRESET_LOG(eLogError,
                   "Could not read the favourite file of " << inPresetPath << WithError(error));
    }
    return false;
}

bool WriteFactoryInfoFile(const std::string& inPresetPath, const PresetDataId& inId)
{
    try
    {
        const fs::path path = FactoryInfoPath(inPresetPath);
        CreateParentFolder(path);
        PresetDataFactoryModified record;
        record.mIsFavorite = inId.mIsFavorite;
        std::ostringstream stream;
        WriteFactoryModifiedArchive(stream, record);
        const std::string bytes = stream.str();
        // The side file must come back byte for byte the same, a stricter test than the one for
        // presets, which are parsed and compared by value.
        return ReplaceFileChecked(path, bytes,
                                  [&bytes](const fs::path& inWritten)
                                  {
                                      bool opened = false;
                                      return ReadPresetFileBytes(inWritten, opened) == bytes;
                                  });
    }
    catch (const std::exception& error)
    {
        PRESET_LOG(eLogError,
                   "Could not write the favourite file of " << inPresetPath << WithError(error));
    }
    return false;
}

std::string GetPresetsRootFolder()
{
    Resources& resources = *CSingleton<Resources>::GetInstance();
    std::string beside;
    const std::string resourcesParent = GetParentFolder(resources.GetResourcesFolder());
    // Without a usable parent this candidate stays empty and is skipped, so no folder directly
    // under "/" is ever tried. Resources in /a/b/Resources would give /a/b/preset.
    if (!resourcesParent.empty() && resourcesParent != "/")
        beside = resourcesParent + "/preset";
    std::string installed;
    if (!resources.GetProgramDataPath().empty())
        installed = resources.GetProgramDataPath() + "/Talvesk/Presets";

    std::string folder;
    std::error_code error;
    // The folder beside the resources wins over the one in the data root. With an error_code,
    // is_directory returns false for a missing path and does not throw.
    if (!beside.empty() && fs::is_directory(beside, error))
        folder = beside;
    else if (!installed.empty() && fs::is_directory(installed, error))
        folder = installed;
    else if (!installed.empty())
    {
        // The bundle is read-only once installed and the preset database lives beside the
        // presets: a missing root is made in the data root, never inside the bundle.
        fs::create_directories(installed, error);
        // Tests for the folder itself because create_directories also returns false when nothing
        // had to be created.
        if (fs::is_directory(installed, error))
            folder = installed;
    }
    // The empty string returned then is the only sign of failure, so callers have to test for it
    // before building paths on it.
    if (folder.empty())
        PRESET_LOG_AT("description", eLogError, "[CONF] No presets folder can be found or made");
    else
        TLOG("description", eLogInfo, "[CONF] Presets located on " << folder);
    return folder;
}

// Only builds the path and does not test whether the file exists; an empty result means that the
// resources folder is unknown.
std::string GetDefaultPresetFilePath(const std::string& inSuffix)
{
    const std::string resourcesParent =
        GetParentFolder(CSingleton<Resources>::GetInstance()->GetResourcesFolder());
    if (resourcesParent.empty() || resourcesParent == "/")
    {
        PRESET_LOG(eLogError, "No default preset file: the resources folder is unknown");
        return {};
    }
    const InstrumentCatalogueRow* row = GetCatalogueRow(GetProductInstrumentId());
    // A product without a catalogue row counts as no effect, and the suffix is dropped. With the
    // parent /a/b and suffix "_fx", an effect gets /a/b/tmp/defaultpreset_fx.pref and other
    // products get /a/b/tmp/defaultpreset.pref.
    const bool isEffect = row != nullptr && row->mKind == kEffectInstrumentKind;
    return resourcesParent + "/tmp/defaultpreset" + (isEffect ? inSuffix : std::string()) + ".pref";
}
} // namespace Talvesk::JuceTalveskLib
