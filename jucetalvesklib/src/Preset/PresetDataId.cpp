/*
 * Turns a preset identity into the forms needed outside the record: a log line, a file path, a
 * JSON object and string entries in its metadata map. The two metadata functions are a pair: one
 * writes the typed members into the map as text or erases their keys, the other rebuilds the
 * members from the map, taking defaults for absent keys. Members changed after a read reach the
 * map only once RefreshMetadataFromMembers runs again. Of the two path builders, only the one for
 * real files checks its components.
 */
#include <limits>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/strings/PathUtils.h"
#include "constants/PresetIdentityNames.h"
#include "jucetalvesklib/src/Preset/PresetData.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
const char* KindFolder(bool inFactory)
{
    return inFactory ? "Factory" : "User";
}

// Erasing matters as much as setting: the map may still hold an entry from an earlier read, and a
// member reset to its default would otherwise come back with the old value at the next read.
void SetOrErase(std::map<std::string, std::string>& ioMap, const std::string& inKey, bool inSet,
                const std::string& inValue)
{
    if (inSet)
        ioMap[inKey] = inValue;
    else
        ioMap.erase(inKey);
}

// Names become folder and file names, so a bank called ".." or a name containing "/" has to stop
// here, before it can point the path elsewhere.
void CheckComponent(const std::string& inName, const char* inWhat, const PresetDataId& inId)
{
    if (!IsSingleFileNameComponent(inName))
        THROW_EXCEPTION("Invalid " << inWhat << " name for a file path: \"" << inName << "\" - "
                                   << inId.ToString());
}
} // namespace

bool IsMultiCapableInstrument(uint32_t inInstrumentId)
{
    return inInstrumentId == kLegacySolvarraId1 || inInstrumentId == kLegacySolvarraId2 ||
           inInstrumentId == kSolvarraInstrumentId;
}

// Text is compared exactly, including case. Since the save time takes part, the same preset saved
// at two different times compares unequal, while two identities that differ only in mVariationIdx
// compare equal.
bool PresetDataId::operator==(const PresetDataId& inOther) const
{
    return mName == inOther.mName && mSoundDesigner == inOther.mSoundDesigner &&
           mPack == inOther.mPack && mArtist == inOther.mArtist && mType == inOther.mType &&
           mSubtype == inOther.mSubtype && mInstrumentId == inOther.mInstrumentId &&
           mIsFavorite == inOther.mIsFavorite && mCharacteristics == inOther.mCharacteristics &&
           mComment == inOther.mComment && mIsFactory == inOther.mIsFactory &&
           mTimeLastSave == inOther.mTimeLastSave &&
           mInstrumentVersion == inOther.mInstrumentVersion &&
           mLegacyFlag1 == inOther.mLegacyFlag1 && mLegacyFlag2 == inOther.mLegacyFlag2 &&
           mLegacyFlag3 == inOther.mLegacyFlag3 && mMode == inOther.mMode;
}

// Does not validate the names, so CheckComponent can use it to describe the very identity it
// refuses.
std::string PresetDataId::ToString() const
{
    PresetIdDescription description;
    description.mPresetName = mName;
    description.mSoundDesigner = mSoundDesigner;
    description.mBankName = mPack;
    description.mInstrumentId = static_cast<int32_t>(mInstrumentId);
    description.mIndex = static_cast<int32_t>(mInstrumentId);
    description.mTypeName = mType;
    description.mSubtypeName = mSubtype;
    description.mIsMulti = mMode == kModeMulti;
    description.mCharacteristics = mCharacteristics;
    description.mIsFactory = mIsFactory;
    return DescribePresetId(description);
}

std::string PresetDataId::GetFilePath(const std::string& inRoot, bool inFactory) const
{
    // Has to precede the separator test below, because calling back() on an empty string is
    // undefined.
    if (inRoot.empty())
        THROW_EXCEPTION("Cannot build a preset path without a root folder - " << ToString());
    // Both components are checked before any text is joined, so a refused identity never yields a
    // partial path.
    CheckComponent(mPack, "bank", *this);
    CheckComponent(mName, "preset", *this);
    std::string path = inRoot;
    // Roots with and without a trailing separator give the same result: "/p" and "/p/" with bank
    // "B" and name "N" both lead to "/p/User/B/N" for a user preset.
    if (!IsPathSeparator(path.back()))
        path += '/';
    path += KindFolder(inFactory);
    path += '/';
    path += mPack;
    path += '/';
    path += mName;
    return path;
}

// Takes the kind from mIsFactory and joins the names unchecked, unlike GetFilePath, so its result
// should not be used to open or write a file without a check of its own.
std::string PresetDataId::GetRelativeFilePath() const
{
    return GetInstrumentFullName(static_cast<int32_t>(mInstrumentId), true) + "/" +
           KindFolder(mIsFactory) + "/" + mPack + "/" + mName;
}

nlohmann::json PresetDataId::ToJson() const
{
    nlohmann::json json = nlohmann::json::object();
    json["path"] = ToNativeSeparators(GetRelativeFilePath());
    // The path is present for both kinds; a reader of the object must not expect the three names
    // below for a factory preset.
    if (!mIsFactory)
    {
        json["preset_name"] = mName;
        json["type_name"] = mType;
        json["instrument_name"] = GetCatalogueName(static_cast<int32_t>(mInstrumentId));
    }
    return json;
}

// Stricter than IsMultiCapableInstrument: instrument 50 is not accepted, and a multi preset with
// one empty part does not count as full.
bool PresetDataId::IsFullMulti() const
{
    return mMode == kModeMulti &&
           (mInstrumentId == kLegacySolvarraId1 || mInstrumentId == kSolvarraInstrumentId) &&
           mInstrumentPart1 != 0 && mInstrumentPart2 != 0;
}

// Each default is expressed by the absence of its key, and ReadMembersFromMetadata restores that
// default. A variation index of 3 is stored as "3", while -1 erases the key and reads back as -1.
// Keys not named here stay in the map untouched. A new mirrored member needs a line in both
// functions, or its value is lost on one of the two ways.
void PresetDataId::RefreshMetadataFromMembers()
{
    using namespace PresetIdentityNames;
    auto& meta = mMetadata;
    // The map is keyed by std::string, so the string_view constants are converted here once for
    // all the calls below.
    const auto set = [&meta](std::string_view inKey, bool inSet, const std::string& inValue)
    { SetOrErase(meta, std::string(inKey), inSet, inValue); };
    // This key is only removed: nothing below sets it again and ReadMembersFromMetadata does not
    // look for it. The version keys that follow depend on the part's instrument, not on their own
    // text: with part 1 at 0, a version left in mInstVersionPart1 is dropped, and with an
    // instrument set, even an empty version is stored.
    meta.erase(std::string(kTagsKey));
    set(kPlaylistPresetKey, mPlaylistPreset > 0, std::to_string(mPlaylistPreset));
    set(kInstrumentPart1Key, mInstrumentPart1 != 0, std::to_string(mInstrumentPart1));
    set(kInstVersionPart1Key, mInstrumentPart1 != 0, mInstVersionPart1);
    set(kInstrumentPart2Key, mInstrumentPart2 != 0, std::to_string(mInstrumentPart2));
    set(kInstVersionPart2Key, mInstrumentPart2 != 0, mInstVersionPart2);
    set(kInstrumentPart1VariationIdxKey, mInstrumentPart1VariationIdx != -1,
        std::to_string(mInstrumentPart1VariationIdx));
    set(kInstrumentPart2VariationIdxKey, mInstrumentPart2VariationIdx != -1,
        std::to_string(mInstrumentPart2VariationIdx));
    // The table holds pointers to the members, so no text is copied until it is stored. For these
    // seven, empty text and an absent key mean the same.
    const std::pair<std::string_view, const std::string*> texts[] = {
        {kSVVersionFirstKey, &mSVVersionFirst},
        {kSVVersionLastKey, &mSVVersionLast},
        {kOriginalPackNameKey, &mOriginalPackName},
        {kOriginalPresetNameKey, &mOriginalPresetName},
        {kArtistKey, &mArtist},
        {kSubtypeKey, &mSubtype},
        {kTypeKey, &mType}};
    for (const auto& [key, text] : texts)
        set(key, !text->empty(), *text);
    set(kOriginalFactoryKey, mOriginalFactory, "1");
    // The value has no escape: a type or value it could not give back is left out, logged.
    const EncodedCharacteristics characteristics = EncodeCharacteristics(mCharacteristics);
    // These errors only produce log lines; whatever text could be encoded is still stored, and
    // empty text erases the key.
    for (const std::string& error : characteristics.mErrors)
        TLOG("preset", eLogWarning, error << " - " << mName);
    set(kCharacteristicsKey, !characteristics.mText.empty(), characteristics.mText);
    set(kHardwareVersionKey, mHardwareVersion != -1, std::to_string(mHardwareVersion));
    set(kIsInitPresetKey, mIsInitPreset != -1, std::to_string(mIsInitPreset));
}

// Overwrites every mirrored member, including those whose key is absent, so values from an earlier
// use of the same object do not survive. The map itself is not changed.
void PresetDataId::ReadMembersFromMetadata()
{
    using namespace PresetIdentityNames;
    // The pointer refers to text inside mMetadata and stays valid because nothing in this function
    // modifies the map.
    const auto find = [this](std::string_view inKey) -> const std::string*
    {
        const auto found = mMetadata.find(std::string(inKey));
        return found == mMetadata.end() ? nullptr : &found->second;
    };
    // A malformed number (an imported or hand-edited file) reads as an absent key, logged:
    // the rest of the identity, and the record around it, are still read.
    const auto number = [&](std::string_view inKey, int64_t inMin, int64_t inMax, int64_t inDefault)
    {
        const std::string* text = find(inKey);
        // Starts as the default, which is what an absent key returns. The 64-bit type lets one
        // parser serve both signed members and instrument ids up to 4294967295, which would not
        // fit in int32_t.
        int64_t value = inDefault;
        std::string error;
        if (text != nullptr && !ParseDecimalMetadata(inKey, *text, inMin, inMax, value, error))
            TLOG("preset", eLogWarning, error << " - " << mName);
        return value;
    };
    const auto int32Of = [&](std::string_view inKey, int32_t inDefault)
    {
        // The bounds are those of the target type, so a parsed value within them survives the
        // narrowing cast unchanged.
        return static_cast<int32_t>(number(inKey, std::numeric_limits<int32_t>::min(),
                                           std::numeric_limits<int32_t>::max(), inDefault));
    };
    const auto instrumentOf = [&](std::string_view inKey)
    { return static_cast<uint32_t>(number(inKey, 0, std::numeric_limits<uint32_t>::max(), 0)); };
    const auto textOf = [&](std::string_view inKey)
    {
        const std::string* text = find(inKey);
        return text == nullptr ? std::string() : *text;
    };
    // The defaults match the conditions in RefreshMetadataFromMembers: 0 for the playlist number
    // and the part instruments, -1 for variation indexes, the hardware version and the init mark.
    mPlaylistPreset = int32Of(kPlaylistPresetKey, 0);
    mInstrumentPart1 = instrumentOf(kInstrumentPart1Key);
    mInstrumentPart2 = instrumentOf(kInstrumentPart2Key);
    mInstrumentPart1VariationIdx = int32Of(kInstrumentPart1VariationIdxKey, -1);
    mInstrumentPart2VariationIdx = int32Of(kInstrumentPart2VariationIdxKey, -1);
    mHardwareVersion = int32Of(kHardwareVersionKey, -1);
    mIsInitPreset = int32Of(kIsInitPresetKey, -1);
    mInstVersionPart1 = textOf(kInstVersionPart1Key);
    mInstVersionPart2 = textOf(kInstVersionPart2Key);
    mSVVersionFirst = textOf(kSVVersionFirstKey);
    mSVVersionLast = textOf(kSVVersionLastKey);
    mOriginalPackName = textOf(kOriginalPackNameKey);
    mOriginalPresetName = textOf(kOriginalPresetNameKey);
    mArtist = textOf(kArtistKey);
    mSubtype = textOf(kSubtypeKey);
    mType = textOf(kTypeKey);
    // Written as "1" or not at all, but any positive number reads as true.
    mOriginalFactory = int32Of(kOriginalFactoryKey, 0) > 0;

    // Clearing comes before the early return, so an identity without the key ends up with no
    // characteristics instead of the previous ones.
    mCharacteristics.clear();
    const std::string* characteristics = find(kCharacteristicsKey);
    if (characteristics == nullptr)
        return;
    DecodedCharacteristics decoded = DecodeCharacteristics(*characteristics);
    // Decoding errors are logged one by one, and the characteristics that were decoded are still
    // taken over.
    for (const std::string& error : decoded.mErrors)
        TLOG("preset", eLogWarning, error << " - " << mName);
    mCharacteristics = std::move(decoded.mCharacteristics);
}
} // namespace Talvesk::JuceTalveskLib
