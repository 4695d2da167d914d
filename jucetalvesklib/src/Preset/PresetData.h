#pragma once
// The preset record: parameter values by parameter name, text values (data blocks) by key, the
// preset's identity and, for multi-part presets, the identities of its parts. The same record is
// loaded into the engine, carried by the plug-in state, stored in preset files and bundles and
// read by the preset database.
//
// The stored form is our own text archive codec (PresetArchive.h); the file functions here go
// through it. Members below the identity's stored ones travel in mMetadata.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "basictools/text/VersionString.h"
#include "constants/PresetVocabulary.h"

namespace Talvesk::JuceTalveskLib
{
class PresetValidationReport;

// Catalogue identifiers the record treats apart.
constexpr uint32_t kSolvarraInstrumentId = 60;
constexpr uint32_t kLegacySolvarraId1 = 1;
constexpr uint32_t kLegacySolvarraId2 = 50;
// True for 1, 50 and 60: the instruments whose presets use the two-part layout.
bool IsMultiCapableInstrument(uint32_t inInstrumentId);

constexpr int32_t kModeSingle = 0;
constexpr int32_t kModeMulti = 1;

// Read flags of ReadPresetFile and ReadPresetId.
constexpr uint32_t kReadCheckAgainstFileSystem = 1;
constexpr uint32_t kReadMigrate = 2;

struct PresetDataId
{
    PresetDataId() = default;
    PresetDataId(std::string inName, std::string inPack)
        : mName(std::move(inName)), mPack(std::move(inPack))
    {
    }

    std::string mName;
    std::string mPack;
    uint32_t mInstrumentId = 0;
    std::string mSoundDesigner;
    std::string mLegacyType = "Unknown";
    std::string mLegacyCategory = "Custom";
    std::vector<std::string> mLegacyCharacteristics;
    bool mIsFactory = false;
    bool mIsFavorite = false;
    std::string mComment;
    uint64_t mTimeLastSave = 0;
    std::string mInstrumentVersion;
    int32_t mVariationIdx = -1;
    uint8_t mLegacyFlag1 = 0;
    uint8_t mLegacyFlag2 = 0;
    uint8_t mLegacyFlag3 = 0;
    int32_t mMode = kModeSingle;

    // Run-time state filled by the preset database; never stored.
    int32_t mRuntimeIndex = 0;
    // After a host state was read: the instrument version it was saved with.
    std::string mRuntimeText;
    bool mIsHiddenInBrowser = false;
    bool mRuntimeFlag = false;
    // Set on a record read from a host's state.
    bool mIsRestoredState = false;

    std::vector<int32_t> mProductIds;
    std::string mExtraText;
    std::map<std::string, std::string> mMetadata;

    // Mirrored into mMetadata on writing and read back from it.
    int32_t mPlaylistPreset = 0;
    int32_t mHardwareVersion = -1;
    int32_t mIsInitPreset = -1;
    std::string mOriginalPackName;
    std::string mOriginalPresetName;
    bool mOriginalFactory = false;
    uint32_t mInstrumentPart1 = 0;
    uint32_t mInstrumentPart2 = 0;
    int32_t mInstrumentPart1VariationIdx = -1;
    int32_t mInstrumentPart2VariationIdx = -1;
    std::string mSVVersionFirst;
    std::string mSVVersionLast;
    std::string mInstVersionPart1;
    std::string mInstVersionPart2;
    std::string mArtist;
    std::string mSubtype;
    std::string mType;
    std::map<std::string, std::vector<std::string>> mCharacteristics;

    // Identity equality: name, sound designer, pack, artist, type, subtype, instrument,
    // favourite, characteristics, comment, factory, save time, instrument version, the three
    // legacy flags and the mode. Other members are not compared.
    bool operator==(const PresetDataId& inOther) const;

    // One line for log messages.
    std::string ToString() const;

    // inRoot / "Factory" or "User" (by inFactory, not mIsFactory) / pack / name. Throws
    // CException when the pack or the name is not one file-name component or inRoot is empty.
    std::string GetFilePath(const std::string& inRoot, bool inFactory) const;
    // Instrument full name / kind folder / pack / name, with "/" separators.
    std::string GetRelativeFilePath() const;
    // {"path"} for factory presets; user presets add "preset_name", "type_name" and
    // "instrument_name".
    nlohmann::json ToJson() const;
    // Mode multi, instrument 1 or 60 and both part instruments set.
    bool IsFullMulti() const;

    // The metadata mirror: the archive writer calls the first before writing mMetadata, the
    // reader the second after reading it. An integer key that does not hold a decimal number in
    // range, and a "Characteristics" entry that cannot be read, are logged and read as absent.
    void RefreshMetadataFromMembers();
    void ReadMembersFromMetadata();

    // Type and characteristics migration (always true); characteristic filtering against the
    // vocabulary (always true); the type of the first vocabulary type listing mSubtype.
    bool MigrateTypeAndCharacteristics();
    bool FilterCharacteristics();
    bool UpdateTypeFromSubtype();
};

struct PresetData
{
    PresetDataId mId;
    std::vector<PresetDataId> mPartIds;
    std::vector<std::vector<PresetDataId>> mPartChildIds;
    std::map<std::string, float> mParamValues;
    std::map<std::string, std::string> mTextValues;

    // --- Files -----------------------------------------------------------------------------
    // These catch every exception, log under "preset" and report failure by their result.

    // Reads a whole record; inFlags: kReadCheckAgainstFileSystem, kReadMigrate. On false the
    // record may be partly filled.
    static bool ReadPresetFile(const std::string& inPath, PresetData& outPreset, uint32_t inFlags);
    // Reads only the identity of a preset file.
    static bool ReadPresetId(const std::string& inPath, PresetDataId& outId, uint32_t inFlags);
    // Writes ioPreset (zeroing non-finite values and rebuilding its metadata) through a
    // temporary file in the same folder that is read back and compared before it replaces
    // inPath. On failure the old file at inPath is left as it was.
    static bool WritePresetFile(const std::string& inPath, PresetData& ioPreset);
    // Writes at GetFilePath(inRoot, mIsFactory).
    bool SaveToFile(const std::string& inRoot);
    bool SaveToFileFromFullPath(const std::string& inPath);
    // Brings ioId's name (and, outside playlists, its pack) in line with the file name and
    // folder of inPath, rewriting the file when it stores a version of at most 7. A failed
    // rewrite is logged; ioId is corrected in any case.
    static void CheckPresetDataAgainstFileSystem(const std::string& inPath, PresetDataId& ioId);
    // Whether the records differ: identity equality, parameter values within 1e-5, text
    // values, part identities and part-child lists.
    bool DiffersFrom(const PresetData& inOther) const;
    // The record the browser hands to the preset manager when a preset or one of its parts is
    // saved under a new identity. Throws std::out_of_range for a slot beyond the part list.
    static PresetData MakeSlotIdentityRecord(const PresetDataId& inNewId,
                                             const PresetData& inSource, uint32_t inSlot,
                                             uint32_t inInstrumentId);

    // --- Identity and part queries -----------------------------------------------------------
    // {instrument, part number 0, 1 or 2} the preset stands for.
    std::pair<uint32_t, uint32_t> GetPartInstrument() const;
    uint32_t GetMainInstrument() const;
    // Slot 0 is the preset itself, slot n part n. Slots beyond the parts log and give 0, -1, "".
    uint32_t GetSlotInstrument(uint32_t inSlot) const;
    int32_t GetSlotVariation(uint32_t inSlot) const;
    std::string GetSlotVersionText(uint32_t inSlot) const;
    VersionTriple GetSlotVersion(uint32_t inSlot) const;
    // The preset's own instrument, then each part identity's.
    std::vector<uint32_t> GetAllInstruments() const;
    // The variation index from the variation parameter; false only when the instrument has a
    // variations row whose parameter the preset lacks.
    bool UpdateVariationIndex();
    bool UpdateVariationIndex(const std::map<int32_t, PresetVocabulary::VariationRow>& inTable);
    // Copies the parts' instruments, variations and versions into the identity's mirror fields;
    // false for instruments other than 1, 50 and 60.
    bool UpdatePartFields();

    // --- Two-part presets of the host product ------------------------------------------------
    // Each returns true when the record changed; a refused request logs and changes nothing.
    bool ConvertPresetToSolvarraSlot(uint32_t inSlot, int32_t inMode);
    bool SetSolvarraFxSelectors();
    bool ConvertSolvarraSlotToPluginSingle(uint32_t inSlot, bool inKeepName);
    bool ReplaceSolvarraSlotWithPluginSingle(const PresetData& inSource, uint32_t inSlot);
    bool RemoveSlot(uint32_t inSlot);
    bool ConvertPresetChildXToChildY(uint32_t inX, uint32_t inY);

    // --- Clean-ups after reading, checks, macro and reserved keys ----------------------------
    bool MigrateAfterRead();
    bool MigrateParamsForSlot(uint32_t inSlot);
    // inWhich: 0 the record, 1 part 1, 2 part 2.
    bool CheckVariationIdx(uint32_t inWhich) const;
    bool UpdateVariationIdxFromParams(uint32_t inWhich);
    void CheckNameForValidation(PresetValidationReport& ioReport,
                                const std::string& inFileName) const;
    bool RemoveKeys(const std::vector<std::string>& inParamNames,
                    const std::vector<std::string>& inTextKeys);
    bool RemoveMacrosParameters(uint32_t inSlot, std::optional<uint32_t> inMacroIndex);
    bool SetDefaultMacroNames(std::optional<uint32_t> inMacroIndex);
    bool NormalizeMacroNames();
    bool RemoveReservedStateKeys();
    bool RemoveMacroMappedKeys();
};

// The favourite mark of a factory preset, kept in a side file because factory preset files are
// never rewritten.
struct PresetDataFactoryModified
{
    bool mIsFavorite = false;
};

// An additional file carried by a preset bundle: where it goes and its bytes.
struct FileToImport
{
    std::string mPath; // UTF-8, "/" separators once archived
    std::string mContent;
};

// A file to put into a bundle: the file to read, the path to record, and a third path the
// bundle writers do not use.
struct FileToExport
{
    std::string mSourcePath;
    std::string mRecordedPath;
    std::string mOtherPath;
};

// Read in place of a PresetData when only the identity is wanted.
struct PresetDataParseHelper
{
    PresetDataId mId;
};

// One text archive of a record, without any clean-up; exceptions pass to the caller.
void WritePresetToStream(std::ostream& outStream, PresetData& ioPreset);
void ReadPresetFromStream(PresetData& outPreset, std::istream& inStream);

// The favourite side file of a factory preset.
std::string GetFactoryInfoFilePath(const std::string& inPresetPath);
bool ReadFactoryInfoFile(const std::string& inPresetPath, PresetDataId& ioId);
bool WriteFactoryInfoFile(const std::string& inPresetPath, const PresetDataId& inId);

// The presets root folder: the bundle's "preset" folder beside the resources folder when it
// exists, else the data root's "Talvesk/Presets", which is created when missing (the bundle's
// folder never is). Empty when none can be found or made.
std::string GetPresetsRootFolder();
// The default-preset file; empty when the resources folder is unknown.
std::string GetDefaultPresetFilePath(const std::string& inSuffix);

// Name rule of user-given names: 0 valid, 1 empty, 2 space at an end, 3 dot at an end,
// 4 reserved by the system.
int32_t ValidateName(const std::string& inName);
// The message of a ValidateName code; inKind names the thing ("Preset", "Bank").
std::string GetNameValidationErrorMessage(int32_t inCode, const std::string& inKind);
// Whether inName can be one file-name component: not "", ".", "..", and without "/", "\" or
// NUL.
bool IsSingleFileNameComponent(const std::string& inName);
// At most inMaxBytes of inText, cut before a UTF-8 sequence that would not fit whole.
std::string TruncateUtf8(const std::string& inText, size_t inMaxBytes);
} // namespace Talvesk::JuceTalveskLib
