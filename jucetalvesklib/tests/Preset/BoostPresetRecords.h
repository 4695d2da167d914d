/*
 * Carries preset records through Boost text archives in both directions, using wrapper types whose
 * template argument is the class version. One serialize body per type both reads and writes, so
 * the order of the fields in it is the format and must not change. A preset wraps its own id, its
 * part ids and their children in id wrappers of the same version, archives those and copies the
 * result back. The version traits have to be visible before an archive is used with the types,
 * since Boost takes from them the number it stores and passes on when writing.
 */
#pragma once
// The preset records declared to the serialization library as our stored form lays them out, with
// the class version as a template argument, so that tests can read what we write with the
// library's own text archive and write any version with it.
#include "jucetalvesklib/src/Preset/PresetArchive.h"

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib
{
// The duration sits beside the id because version 6 alone archives it; other versions leave it
// untouched.
template <int V> struct BoostId
{
    PresetDataId mId;
    uint64_t mDuration = 0;
};

// The prelude fields take part in version 0 only, and the duration is handed to the wrapper of the
// preset's own id.
template <int V> struct BoostPreset
{
    PresetData mPreset;
    uint8_t mPrelude1 = 0;
    uint8_t mPrelude2 = 0;
    uint8_t mPrelude3 = 0;
    int32_t mPreludeMode = 0;
    uint64_t mDuration = 0;
};

struct BoostFavourite
{
    bool mIsFavorite = false;
};

struct BoostFile
{
    std::string mPath;
    std::string mContent;
};
} // namespace Talvesk::JuceTalveskLib

namespace boost::serialization
{
// BOOST_CLASS_VERSION specialises for one concrete type, so a template over V needs this partial
// specialisation with the same members written out.
template <int V> struct version<Talvesk::JuceTalveskLib::BoostId<V>>
{
    typedef mpl::int_<V> type;
    typedef mpl::integral_c_tag tag;
    BOOST_STATIC_CONSTANT(int, value = V);
};
template <int V> struct version<Talvesk::JuceTalveskLib::BoostPreset<V>>
{
    typedef mpl::int_<V> type;
    typedef mpl::integral_c_tag tag;
    BOOST_STATIC_CONSTANT(int, value = V);
};
} // namespace boost::serialization
// These two records have one fixed version. The number is stored in the archive, but their
// serialize functions do not look at it.
BOOST_CLASS_VERSION(Talvesk::JuceTalveskLib::BoostFavourite, 7)
BOOST_CLASS_VERSION(Talvesk::JuceTalveskLib::BoostFile, 1)

namespace boost::serialization
{
// When reading, inVersion is the number found in the archive; when writing, it is V. The blocks
// add up: version 5 has the base fields, the flags and mode, the variation index, and the product
// ids with the extra text, and then ends.
template <class Archive, int V>
void serialize(Archive& ioArchive, Talvesk::JuceTalveskLib::BoostId<V>& ioId,
               unsigned int inVersion)
{
    auto& id = ioId.mId;
    if (inVersion == 0)
    {
        ioArchive& id.mName& id.mSoundDesigner& id.mLegacyType& id.mIsFactory;
        return;
    }
    // The instrument number is archived as a signed value, so an id above 2147483647 stands in the
    // text as a negative number and the cast back restores it.
    auto instrument = static_cast<int32_t>(id.mInstrumentId);
    ioArchive& id.mName& id.mPack& instrument& id.mSoundDesigner& id.mLegacyType;
    ioArchive& id.mLegacyCharacteristics& id.mIsFactory& id.mIsFavorite& id.mComment;
    ioArchive& id.mTimeLastSave& id.mInstrumentVersion;
    id.mInstrumentId = static_cast<uint32_t>(instrument);
    if (inVersion >= 2)
        ioArchive& id.mLegacyFlag1& id.mLegacyFlag2& id.mLegacyFlag3& id.mMode;
    if (inVersion >= 4)
        ioArchive& id.mVariationIdx;
    if (inVersion >= 5)
        ioArchive& id.mProductIds& id.mExtraText;
    // The test is for equality because later versions do not carry the duration: version 7 goes
    // straight from the extra text to the metadata.
    if (inVersion == 6)
    {
        ioArchive& ioId.mDuration;
        return;
    }
    if (inVersion >= 7)
        ioArchive& id.mMetadata;
    if (inVersion >= 8)
    {
        // Written as an empty list, and read only to be dropped. Without it the playlist field of
        // version 9 would be read from the wrong place.
        std::vector<std::string> obsolete;
        ioArchive& obsolete;
    }
    if (inVersion >= 9)
        ioArchive& id.mPlaylistPreset;
}

// Each wrapped id gets a duration of 0, which is what version 6 then writes for part ids.
template <int V>
std::vector<Talvesk::JuceTalveskLib::BoostId<V>>
Wrap(const std::vector<Talvesk::JuceTalveskLib::PresetDataId>& inIds)
{
    std::vector<Talvesk::JuceTalveskLib::BoostId<V>> wrapped;
    for (const auto& id : inIds)
        wrapped.push_back({id});
    return wrapped;
}

template <int V>
std::vector<Talvesk::JuceTalveskLib::PresetDataId>
Unwrap(const std::vector<Talvesk::JuceTalveskLib::BoostId<V>>& inIds)
{
    std::vector<Talvesk::JuceTalveskLib::PresetDataId> ids;
    for (const auto& id : inIds)
        ids.push_back(id.mId);
    return ids;
}

template <class Archive, int V>
void serialize(Archive& ioArchive, Talvesk::JuceTalveskLib::BoostPreset<V>& ioPreset,
               unsigned int inVersion)
{
    auto& preset = ioPreset.mPreset;
    if (inVersion == 0)
    {
        // Holds the place of one stored flag: false when writing, ignored when reading.
        bool unused = false;
        ioArchive& ioPreset.mPrelude1& ioPreset.mPrelude2& ioPreset.mPrelude3;
        ioArchive& ioPreset.mPreludeMode& unused;
    }
    // Works on a copy and stores it back afterwards. When writing, this puts back the values that
    // were there, so the record stays the same; when reading, it is how the loaded id reaches the
    // preset.
    Talvesk::JuceTalveskLib::BoostId<V> id{preset.mId, ioPreset.mDuration};
    ioArchive& id;
    preset.mId = id.mId;
    auto parts = Wrap<V>(preset.mPartIds);
    ioArchive& parts;
    preset.mPartIds = Unwrap<V>(parts);
    if (inVersion >= 3)
    {
        std::vector<std::vector<Talvesk::JuceTalveskLib::BoostId<V>>> children;
        for (const auto& list : preset.mPartChildIds)
            children.push_back(Wrap<V>(list));
        ioArchive& children;
        // The lists are rebuilt from the wrappers in both directions. Without the clear, writing a
        // preset would append a second copy of its child lists to it.
        preset.mPartChildIds.clear();
        for (const auto& list : children)
            preset.mPartChildIds.push_back(Unwrap<V>(list));
    }
    ioArchive& preset.mParamValues& preset.mTextValues;
}

template <class Archive>
void serialize(Archive& ioArchive, Talvesk::JuceTalveskLib::BoostFavourite& ioRecord, unsigned int)
{
    ioArchive& ioRecord.mIsFavorite;
}

template <class Archive>
void serialize(Archive& ioArchive, Talvesk::JuceTalveskLib::BoostFile& ioFile, unsigned int)
{
    ioArchive& ioFile.mPath& ioFile.mContent;
}
} // namespace boost::serialization

namespace Talvesk::JuceTalveskLib
{
// The archive checks its header as it is constructed, and an exception thrown for malformed text
// passes through to the calling test.
template <typename T> T ReadWithBoost(const std::string& inArchive)
{
    std::istringstream stream(inArchive);
    boost::archive::text_iarchive archive(stream);
    T record;
    archive >> record;
    return record;
}

template <typename T> std::string WriteWithBoost(const T& inRecord)
{
    // The inner block ends the archive before the text is taken, because the archive may still
    // write to the stream in its destructor.
    std::ostringstream stream;
    {
        boost::archive::text_oarchive archive(stream);
        archive << inRecord;
    }
    return stream.str();
}
} // namespace Talvesk::JuceTalveskLib
