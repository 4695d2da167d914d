/*
 * Fills a preset description from database rows, for one preset or a whole selection. Loading
 * empties the description, turns the key texts into numbers, runs one query for them and passes
 * the text columns of each row to MergeField through a table that pairs columns with field
 * numbers. One switch leads from a field number to its text member, and clearing and merging share
 * it. The field enum, that switch and the table must therefore change together, and the table must
 * follow the column order of the query.
 */
#include "jucetalvesklib/src/PresetBrowser/PresetSaveInfo.h"

#include "constants/PresetInfoQueries.h"
#include "jucetalvesklib/src/PresetBrowser/Database.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// The text member of a field number; null above 12.
std::string* SaveInfoField(PresetSaveInfo& ioInfo, int32_t inField)
{
    switch (inField)
    {
    case PresetSaveInfo::kFieldName:
        return &ioInfo.mName;
    case PresetSaveInfo::kFieldTypeKey:
        return &ioInfo.mTypeKey;
    case PresetSaveInfo::kFieldTypeName:
        return &ioInfo.mTypeName;
    case PresetSaveInfo::kFieldSubtypeKey:
        return &ioInfo.mSubtypeKey;
    case PresetSaveInfo::kFieldSubtypeName:
        return &ioInfo.mSubtypeName;
    case PresetSaveInfo::kFieldBankKey:
        return &ioInfo.mBankKey;
    case PresetSaveInfo::kFieldBankName:
        return &ioInfo.mBankName;
    case PresetSaveInfo::kFieldSoundDesigner:
        return &ioInfo.mSoundDesigner;
    case PresetSaveInfo::kFieldArtist:
        return &ioInfo.mArtist;
    case PresetSaveInfo::kFieldInstrumentKey:
        return &ioInfo.mInstrumentKey;
    case PresetSaveInfo::kFieldFavorite:
        return &ioInfo.mFavorite;
    case PresetSaveInfo::kFieldFilePath:
        return &ioInfo.mFilePath;
    case PresetSaveInfo::kFieldComment:
        return &ioInfo.mComment;
    default:
        return nullptr;
    }
}

// Columns of the description query, in its order, and the field each is merged into (-1:
// read apart).
constexpr int32_t kSaveInfoColumnFields[] = {
    -1, // key
    PresetSaveInfo::kFieldComment,
    PresetSaveInfo::kFieldName,
    PresetSaveInfo::kFieldBankKey,
    PresetSaveInfo::kFieldInstrumentKey,
    PresetSaveInfo::kFieldSoundDesigner,
    PresetSaveInfo::kFieldArtist,
    PresetSaveInfo::kFieldTypeKey,
    PresetSaveInfo::kFieldTypeName,
    PresetSaveInfo::kFieldBankName,
    PresetSaveInfo::kFieldFavorite,
    PresetSaveInfo::kFieldFilePath,
    PresetSaveInfo::kFieldSubtypeKey,
    PresetSaveInfo::kFieldSubtypeName,
};
// The table above ends at column 13. Columns 14 and 15 are no mergeable fields and are read by
// hand, so a row needs 16 columns to be used.
constexpr int kSaveInfoFactoryColumn = 14;
constexpr int kSaveInfoVariationColumn = 15;
constexpr int kSaveInfoColumns = 16;
} // namespace

// A key text that is no number leaves the description empty.
PresetSaveInfo::PresetSaveInfo(const std::string& inKey, PresetBrowserController& ioController)
{
    LoadFromDatabase({inKey}, ioController);
}

void PresetSaveInfo::Clear()
{
    mName.clear();
    mKeys.clear();
    mCharacteristics.clear();
    // The pointer is used unchecked, so each number from 0 to 12 needs its case in SaveInfoField.
    for (int32_t field = kFieldName; field <= kFieldComment; ++field)
        SaveInfoField(*this, field)->clear();
    mVariationKey.clear();
    mIsFactory = false;
    mIsHidden = false;
    mMixedFields = 0;
}

void PresetSaveInfo::MergeField(int32_t inField, const std::string& inValue)
{
    std::string* field = SaveInfoField(*this, inField);
    // The mixed test must come before the empty test below. With "Ann", "Bob", "Ann" for the
    // artist, the second value empties the field and sets bit 8 (256); without the test the third
    // would fill it again.
    if (field == nullptr || IsMixed(inField) || *field == inValue)
        return;
    if (field->empty())
        *field = inValue;
    else
    {
        field->clear();
        mMixedFields |= 1u << inField;
    }
}

void PresetSaveInfo::LoadFromDatabase(const std::vector<std::string>& inKeys,
                                      PresetBrowserController& ioController)
{
    LoadFromDatabase(inKeys, ioController.GetModel().GetDatabase());
}

void PresetSaveInfo::LoadFromDatabase(const std::vector<std::string>& inKeys, Database& ioDatabase)
{
    Clear();
    std::vector<int64_t> keys;
    for (const std::string& text : inKeys)
        if (int64_t key = 0; ParseKeyText(text, key))
            keys.push_back(key);
    // With no usable key no query is run, and the description stays as Clear left it.
    if (keys.empty())
        return;
    SqlStatement statement(PresetInfoQueries::kPresetInfoQuery);
    statement.BindList(keys, ",") << ")";
    ioDatabase.execute(statement,
                       [&](int inColumns, char** inValues, char**)
                       {
                           // A shorter row is skipped whole, since the reads below go up to column
                           // 15.
                           if (inColumns < kSaveInfoColumns)
                               return 0;
                           // A null column pointer counts as empty text, because std::string must
                           // not be built from null.
                           const auto text = [&](int inColumn)
                           { return std::string(inValues[inColumn] ? inValues[inColumn] : ""); };
                           // Taken from the row and not from inKeys, so a key for which the query
                           // gives no row is absent from mKeys.
                           mKeys.push_back(text(0));
                           for (int column = 1; column < kSaveInfoFactoryColumn; ++column)
                               MergeField(kSaveInfoColumnFields[column], text(column));
                           // The first variation key that is not empty wins; differing ones are
                           // not marked as mixed.
                           if (mVariationKey.empty())
                               mVariationKey = text(kSaveInfoVariationColumn);
                           const std::string factory = text(kSaveInfoFactoryColumn);
                           // One factory preset makes the whole selection factory. Empty text and
                           // "0" count as no.
                           mIsFactory = mIsFactory || (!factory.empty() && factory != "0");
                           return 0;
                       });
}

PresetSaveInfo LoadPresetSaveInfo(Database& ioDatabase, const std::vector<std::string>& inKeys)
{
    PresetSaveInfo info;
    info.LoadFromDatabase(inKeys, ioDatabase);
    return info;
}
} // namespace Talvesk::JuceTalveskLib
