#include <charconv>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/exception/CException.h"
#include "basictools/strings/PathUtils.h"
#include "basictools/strings/StlUtils.h"
#include "basictools/text/TextHelpers.h"
#include "jucetalvesklib/src/Preset/PresetData.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
const char* KindFolder(bool inFactory)
{
    return inFactory ? "Factory" : "User";
}

// std::stoi's rule without its locale: leading white space, an optional sign, the longest run of
// digits.
int32_t ParseLeadingInt(const std::string& inText)
{
    std::string_view text = inText;
    while (!text.empty() && (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r')))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+' && text.size() > 1 && text[1] != '-')
        text.remove_prefix(1);
    int32_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        throw std::out_of_range("stoi argument out of range");
    if (result.ec != std::errc())
        throw std::invalid_argument("invalid stoi argument");
    return value;
}

void SetOrErase(std::map<std::string, std::string>& ioMap, const std::string& inKey, bool inSet,
                const std::string& inValue)
{
    if (inSet)
        ioMap[inKey] = inValue;
    else
        ioMap.erase(inKey);
}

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
    if (inRoot.empty())
        THROW_EXCEPTION("Cannot build a preset path without a root folder - " << ToString());
    CheckComponent(mPack, "bank", *this);
    CheckComponent(mName, "preset", *this);
    std::string path = inRoot;
    if (!IsPathSeparator(path.back()))
        path += '/';
    path += KindFolder(inFactory);
    path += '/';
    path += mPack;
    path += '/';
    path += mName;
    return path;
}

std::string PresetDataId::GetRelativeFilePath() const
{
    return GetInstrumentFullName(static_cast<int32_t>(mInstrumentId), true) + "/" +
           KindFolder(mIsFactory) + "/" + mPack + "/" + mName;
}

nlohmann::json PresetDataId::ToJson() const
{
    nlohmann::json json = nlohmann::json::object();
    json["path"] = ToNativeSeparators(GetRelativeFilePath());
    if (!mIsFactory)
    {
        json["preset_name"] = mName;
        json["type_name"] = mType;
        json["instrument_name"] = GetCatalogueName(static_cast<int32_t>(mInstrumentId));
    }
    return json;
}

bool PresetDataId::IsFullMulti() const
{
    return mMode == kModeMulti &&
           (mInstrumentId == kLegacySolvarraId1 || mInstrumentId == kSolvarraInstrumentId) &&
           mInstrumentPart1 != 0 && mInstrumentPart2 != 0;
}

void PresetDataId::RefreshMetadataFromMembers()
{
    auto& meta = mMetadata;
    meta.erase("Tags");
    SetOrErase(meta, "PlaylistPreset", mPlaylistPreset > 0, std::to_string(mPlaylistPreset));
    SetOrErase(meta, "InstrumentPart1", mInstrumentPart1 != 0, std::to_string(mInstrumentPart1));
    SetOrErase(meta, "InstVersionPart1", mInstrumentPart1 != 0, mInstVersionPart1);
    SetOrErase(meta, "InstrumentPart2", mInstrumentPart2 != 0, std::to_string(mInstrumentPart2));
    SetOrErase(meta, "InstVersionPart2", mInstrumentPart2 != 0, mInstVersionPart2);
    SetOrErase(meta, "InstrumentPart1VariationIdx", mInstrumentPart1VariationIdx != -1,
               std::to_string(mInstrumentPart1VariationIdx));
    SetOrErase(meta, "InstrumentPart2VariationIdx", mInstrumentPart2VariationIdx != -1,
               std::to_string(mInstrumentPart2VariationIdx));
    const std::pair<const char*, const std::string*> texts[] = {
        {"SVVersionFirst", &mSVVersionFirst},
        {"SVVersionLast", &mSVVersionLast},
        {"OriginalPackName", &mOriginalPackName},
        {"OriginalPresetName", &mOriginalPresetName},
        {"Artist", &mArtist},
        {"Subtype", &mSubtype},
        {"Type", &mType}};
    for (const auto& [key, text] : texts)
        SetOrErase(meta, key, !text->empty(), *text);
    SetOrErase(meta, "OriginalFactory", mOriginalFactory, "1");
    std::string characteristics;
    for (const auto& [kind, values] : mCharacteristics)
        characteristics += kind + "," + stlutils::join("|", values.begin(), values.end()) + ";";
    SetOrErase(meta, "Characteristics", !mCharacteristics.empty(), characteristics);
    SetOrErase(meta, "HardwareVersion", mHardwareVersion != -1, std::to_string(mHardwareVersion));
    SetOrErase(meta, "IsInitPreset", mIsInitPreset != -1, std::to_string(mIsInitPreset));
}

void PresetDataId::ReadMembersFromMetadata()
{
    const auto intOr = [this](const char* inKey, int32_t inDefault)
    {
        const auto found = mMetadata.find(inKey);
        return found == mMetadata.end() ? inDefault : ParseLeadingInt(found->second);
    };
    const auto textOf = [this](const char* inKey)
    {
        const auto found = mMetadata.find(inKey);
        return found == mMetadata.end() ? std::string() : found->second;
    };
    mPlaylistPreset = intOr("PlaylistPreset", 0);
    mInstrumentPart1 = static_cast<uint32_t>(intOr("InstrumentPart1", 0));
    mInstrumentPart2 = static_cast<uint32_t>(intOr("InstrumentPart2", 0));
    mInstrumentPart1VariationIdx = intOr("InstrumentPart1VariationIdx", -1);
    mInstrumentPart2VariationIdx = intOr("InstrumentPart2VariationIdx", -1);
    mHardwareVersion = intOr("HardwareVersion", -1);
    mIsInitPreset = intOr("IsInitPreset", -1);
    mInstVersionPart1 = textOf("InstVersionPart1");
    mInstVersionPart2 = textOf("InstVersionPart2");
    mSVVersionFirst = textOf("SVVersionFirst");
    mSVVersionLast = textOf("SVVersionLast");
    mOriginalPackName = textOf("OriginalPackName");
    mOriginalPresetName = textOf("OriginalPresetName");
    mArtist = textOf("Artist");
    mSubtype = textOf("Subtype");
    mType = textOf("Type");
    mOriginalFactory = intOr("OriginalFactory", 0) > 0;

    mCharacteristics.clear();
    const auto found = mMetadata.find("Characteristics");
    if (found == mMetadata.end())
        return;
    for (const auto& entry : SplitString(found->second, ";", false))
    {
        const auto pieces = SplitString(entry, ",", false);
        if (pieces.empty())
            continue;
        mCharacteristics[pieces[0]] =
            pieces.size() > 1 ? SplitString(pieces[1], "|", false) : std::vector<std::string>();
    }
}
} // namespace Talvesk::JuceTalveskLib
