/*
 * Writes and reads presets, favorite marks and import files as a text archive: a signature and
 * library version, then tokens separated by blanks, with texts stored as a byte count and raw
 * bytes. ArchiveWriter builds the whole archive in memory before a stream gets it, and
 * ArchiveReader walks over a view of the bytes. Both must visit the fields in the same order,
 * because the format has no field names. Both also note which classes have appeared, as class
 * information stands before the first object of a class. Malformed input ends in an exception.
 */
#include "jucetalvesklib/src/Preset/PresetArchive.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <iterator>
#include <ostream>
#include <set>
#include <system_error>
#include <type_traits>

#include <utf8cpp/utf8.h>

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr std::string_view kSignature = "serialization::archive";

// The class types that carry class information, once per archive.
enum class ArchiveClass
{
    PresetData,
    PresetDataId,
    FactoryModified,
    FileToImport,
    FileToImportList,
    TextList,
    TextMap,
    TextPair,
    IdList,
    IdListList,
    FloatMap,
    FloatPair,
};

class ArchiveWriter
{
public:
    ArchiveWriter()
    {
        // The first token has no blank before it. An archive starts with "22
        // serialization::archive", 22 being the length of the signature, and the library version
        // follows.
        mOut = std::to_string(kSignature.size());
        Token(kSignature);
        Unsigned(kArchiveLibraryVersion);
    }

    // Moves the text out of the writer, so one instance makes one archive and nothing may be
    // written after this call.
    std::string Finish()
    {
        mOut += '\n';
        return std::move(mOut);
    }

    void Token(std::string_view inText)
    {
        mOut += ' ';
        mOut.append(inText);
    }
    void Unsigned(uint64_t inValue) { Token(std::to_string(inValue)); }
    void Signed(int64_t inValue) { Token(std::to_string(inValue)); }
    void Bool(bool inValue) { Token(inValue ? "1" : "0"); }
    void Float(float inValue) { Token(FormatArchiveFloat(inValue)); }
    // The count is in bytes and the text is not escaped, so it may hold blanks and line feeds. "My
    // Pad" gives " 6 My Pad", and an empty text gives " 0 " with nothing behind the second blank.
    void Text(std::string_view inText)
    {
        Unsigned(inText.size());
        mOut += ' ';
        mOut.append(inText);
    }

    // Tracking level and class version before the first object of a class.
    void ClassInfo(ArchiveClass inClass, uint32_t inVersion)
    {
        // The insertion succeeds for the first object of a class. Of three identities in one
        // archive, the first is preceded by a 0 and the version, and the other two follow without
        // them.
        if (mSeen.insert(inClass).second)
        {
            Unsigned(0);
            Unsigned(inVersion);
        }
    }
    void CollectionHead(size_t inCount, uint32_t inItemVersion)
    {
        Unsigned(inCount);
        Unsigned(inItemVersion);
    }

    void TextList(const std::vector<std::string>& inList)
    {
        ClassInfo(ArchiveClass::TextList, 0);
        CollectionHead(inList.size(), 0);
        for (const auto& text : inList)
            Text(text);
    }
    template <typename Value> void Map(const std::map<std::string, Value>& inMap)
    {
        constexpr bool isText = std::is_same_v<Value, std::string>;
        ClassInfo(isText ? ArchiveClass::TextMap : ArchiveClass::FloatMap, 0);
        CollectionHead(inMap.size(), 0);
        for (const auto& [key, value] : inMap)
        {
            ClassInfo(isText ? ArchiveClass::TextPair : ArchiveClass::FloatPair, 0);
            Text(key);
            if constexpr (isText)
                Text(value);
            else
                Float(value);
        }
    }
    void IntList(const std::vector<int32_t>& inList)
    {
        // Lists of primitive numbers carry no class information.
        CollectionHead(inList.size(), 0);
        for (int32_t value : inList)
            Signed(value);
    }

    // The field order is the one ArchiveReader::Id expects for class version 7; mPlaylistPreset is
    // not among the written fields. A changed layout needs a class version and a reader branch of
    // its own, or archives already stored would be misread.
    void Id(PresetDataId& ioId)
    {
        ClassInfo(ArchiveClass::PresetDataId, kPresetClassVersion);
        Text(ioId.mName);
        Text(ioId.mPack);
        Signed(static_cast<int32_t>(ioId.mInstrumentId));
        Text(ioId.mSoundDesigner);
        Text(ioId.mLegacyType);
        TextList(ioId.mLegacyCharacteristics);
        Bool(ioId.mIsFactory);
        Bool(ioId.mIsFavorite);
        Text(ioId.mComment);
        Unsigned(ioId.mTimeLastSave);
        Text(ioId.mInstrumentVersion);
        Unsigned(ioId.mLegacyFlag1);
        Unsigned(ioId.mLegacyFlag2);
        Unsigned(ioId.mLegacyFlag3);
        Signed(ioId.mMode);
        Signed(ioId.mVariationIdx);
        IntList(ioId.mProductIds);
        Text(ioId.mExtraText);
        // The refresh has to come before the map is written, or the archive could carry metadata
        // older than the members. It changes the identity, which is why the parameter is not
        // const.
        ioId.RefreshMetadataFromMembers();
        Map(ioId.mMetadata);
    }
    void IdList(std::vector<PresetDataId>& ioList)
    {
        ClassInfo(ArchiveClass::IdList, 0);
        CollectionHead(ioList.size(), kPresetClassVersion);
        for (auto& id : ioList)
            Id(id);
    }
    void IdListList(std::vector<std::vector<PresetDataId>>& ioLists)
    {
        ClassInfo(ArchiveClass::IdListList, 0);
        CollectionHead(ioLists.size(), 0);
        for (auto& list : ioLists)
            IdList(list);
    }
    void Preset(PresetData& ioPreset)
    {
        ClassInfo(ArchiveClass::PresetData, kPresetClassVersion);
        Id(ioPreset.mId);
        IdList(ioPreset.mPartIds);
        IdListList(ioPreset.mPartChildIds);
        // Values that are not finite become 0 in the caller's record as well, so that record and
        // archive agree.
        for (auto& [key, value] : ioPreset.mParamValues)
            if (!std::isfinite(value))
                value = 0.0f;
        Map(ioPreset.mParamValues);
        Map(ioPreset.mTextValues);
    }
    void File(const FileToImport& inFile)
    {
        ClassInfo(ArchiveClass::FileToImport, kFileToImportClassVersion);
        std::string path = inFile.mPath;
        for (char& c : path)
            if (c == '\\')
                c = '/';
        Text(path);
        Text(inFile.mContent);
    }

private:
    std::string mOut;
    std::set<ArchiveClass> mSeen;
};

// The reader holds a view, so the bytes must outlive it. mPos never exceeds mBytes.size(), which
// keeps the subtractions in CollectionHead and Take from wrapping. When a read throws, the
// caller's object keeps what was filled in up to that point.
class ArchiveReader
{
public:
    explicit ArchiveReader(std::string_view inBytes) : mBytes(inBytes)
    {
        if (ReadSize() != kSignature.size())
            throw ArchiveError("invalid signature");
        SkipOneSeparator();
        if (Take(kSignature.size()) != kSignature)
            throw ArchiveError("invalid signature");
        mLibraryVersion = ReadInteger<uint32_t>();
        if (mLibraryVersion > kArchiveLibraryVersion)
            throw ArchiveError("unsupported version");
    }

    size_t Position() const { return mPos; }
    // The position after the last token and the line feed that ends the archive, if present.
    size_t EndPosition() const
    {
        return (mPos < mBytes.size() && mBytes[mPos] == '\n') ? mPos + 1 : mPos;
    }

    // Class version of the object about to be read; the stored one the first time.
    uint32_t ClassInfo(ArchiveClass inClass)
    {
        auto found = mVersions.find(inClass);
        // For a class seen before, no token may be read here: the next one is already the first
        // field of the object.
        if (found != mVersions.end())
            return found->second;
        const auto tracking = ReadInteger<uint32_t>();
        if (tracking != 0)
            throw ArchiveError("unsupported tracking level");
        const auto version = ReadInteger<uint32_t>();
        mVersions.emplace(inClass, version);
        return version;
    }
    // Element count, checked against the bytes left (every element takes at least one).
    size_t CollectionHead()
    {
        const size_t count = ReadSize();
        // Library versions up to 3 are read without an item version. Where it is present, it is
        // read to get past it and then dropped, as ClassInfo supplies the version.
        if (mLibraryVersion > 3)
            ReadInteger<uint32_t>();
        if (count > mBytes.size() - mPos)
            throw ArchiveError("invalid element count");
        return count;
    }

    template <typename T> T ReadInteger()
    {
        const std::string_view token = NextToken();
        T value{};
        const auto* first = token.data();
        const auto* last = token.data() + token.size();
        const auto result = std::from_chars(first, last, value);
        // The whole token has to be a number that fits T: "12x" throws, and so does "300000000000"
        // for a 32-bit value or "-1" for an unsigned one.
        if (result.ec != std::errc() || result.ptr != last)
            throw ArchiveError("invalid number");
        return value;
    }
    uint8_t ReadByte()
    {
        const auto value = ReadInteger<uint32_t>();
        if (value > 255)
            throw ArchiveError("invalid number");
        return static_cast<uint8_t>(value);
    }
    bool ReadBool() { return ReadInteger<uint32_t>() != 0; }
    float ReadFloat()
    {
        std::string_view token = NextToken();
        // std::from_chars does not accept a leading plus sign.
        if (!token.empty() && token.front() == '+')
            token.remove_prefix(1);
        float value = 0.0f;
        const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
        // A value out of range passes this test and becomes 0 below, so "1e99" reads as 0, while
        // "1.5x" throws because the token is not used up.
        if (result.ptr != token.data() + token.size() ||
            (result.ec != std::errc() && result.ec != std::errc::result_out_of_range))
            throw ArchiveError("invalid number");
        // The writer stores non-finite values as 0; anything that reads as one becomes 0 too.
        if (result.ec != std::errc() || !std::isfinite(value))
            return 0.0f;
        return value;
    }
    std::string ReadText()
    {
        const size_t size = ReadSize();
        // Exactly one separator is skipped, as further blanks belong to the text: a size of 2
        // followed by two blanks and "a" gives " a".
        SkipOneSeparator();
        return std::string(Take(size));
    }

    void TextList(std::vector<std::string>& outList)
    {
        ClassInfo(ArchiveClass::TextList);
        const size_t count = CollectionHead();
        outList.clear();
        for (size_t i = 0; i < count; ++i)
            outList.push_back(ReadText());
    }
    template <typename Value> void Map(std::map<std::string, Value>& outMap)
    {
        constexpr bool isText = std::is_same_v<Value, std::string>;
        ClassInfo(isText ? ArchiveClass::TextMap : ArchiveClass::FloatMap);
        const size_t count = CollectionHead();
        outMap.clear();
        for (size_t i = 0; i < count; ++i)
        {
            ClassInfo(isText ? ArchiveClass::TextPair : ArchiveClass::FloatPair);
            // The key is read in a statement of its own, so that it is taken from the archive
            // before the value. For a repeated key the last value stays.
            std::string key = ReadText();
            if constexpr (isText)
                outMap.insert_or_assign(std::move(key), ReadText());
            else
                outMap.insert_or_assign(std::move(key), ReadFloat());
        }
    }
    void IntList(std::vector<int32_t>& outList)
    {
        const size_t count = CollectionHead();
        outList.clear();
        for (size_t i = 0; i < count; ++i)
            outList.push_back(ReadInteger<int32_t>());
    }

    void Id(PresetDataId& ioId)
    {
        const uint32_t version = ClassInfo(ArchiveClass::PresetDataId);
        if (version > kPresetMaxReadClassVersion)
            throw std::runtime_error("PresetDataId version " + std::to_string(version) +
                                     " is too high. Can't read preset.");
        // Version 0 holds four fields and no bank, so the bank follows from the factory flag.
        // Members for which a version has no field keep what ioId held on entry.
        if (version == 0)
        {
            ioId.mName = ReadText();
            ioId.mSoundDesigner = ReadText();
            ioId.mLegacyType = ReadText();
            ioId.mIsFactory = ReadBool();
            ioId.mPack = ioId.mIsFactory ? "Factory" : "User";
            return;
        }
        ioId.mName = ReadText();
        ioId.mPack = ReadText();
        ioId.mInstrumentId = static_cast<uint32_t>(ReadInteger<int32_t>());
        ioId.mSoundDesigner = ReadText();
        ioId.mLegacyType = ReadText();
        TextList(ioId.mLegacyCharacteristics);
        ioId.mIsFactory = ReadBool();
        ioId.mIsFavorite = ReadBool();
        ioId.mComment = ReadText();
        ioId.mTimeLastSave = ReadInteger<uint64_t>();
        ioId.mInstrumentVersion = ReadText();
        if (version >= 2)
        {
            ioId.mLegacyFlag1 = ReadByte();
            ioId.mLegacyFlag2 = ReadByte();
            ioId.mLegacyFlag3 = ReadByte();
            ioId.mMode = ReadInteger<int32_t>();
        }
        if (version >= 4)
            ioId.mVariationIdx = ReadInteger<int32_t>();
        if (version >= 5)
        {
            IntList(ioId.mProductIds);
            ioId.mExtraText = ReadText();
        }
        // Version 6 carries a single duration where later versions have the metadata map. A stored
        // 480 becomes the text "480" under "SampleDuration" unless that key exists already, and 0
        // adds nothing.
        if (version == 6)
        {
            const auto duration = ReadInteger<uint64_t>();
            if (duration != 0)
                ioId.mMetadata.try_emplace("SampleDuration", std::to_string(duration));
            return;
        }
        if (version >= 7)
        {
            Map(ioId.mMetadata);
            ioId.ReadMembersFromMetadata();
        }
        if (version >= 8)
        {
            // The content is dropped, but the list has to be read, or the next field would be
            // looked for in the wrong place.
            std::vector<std::string> obsolete;
            TextList(obsolete);
        }
        if (version >= 9)
            ioId.mPlaylistPreset = ReadInteger<int32_t>();
    }
    void IdList(std::vector<PresetDataId>& outList)
    {
        ClassInfo(ArchiveClass::IdList);
        const size_t count = CollectionHead();
        outList.clear();
        for (size_t i = 0; i < count; ++i)
        {
            outList.emplace_back();
            Id(outList.back());
        }
    }
    void IdListList(std::vector<std::vector<PresetDataId>>& outLists)
    {
        ClassInfo(ArchiveClass::IdListList);
        const size_t count = CollectionHead();
        outLists.clear();
        for (size_t i = 0; i < count; ++i)
        {
            outLists.emplace_back();
            IdList(outLists.back());
        }
    }

    // The record's class version and, for version 0, the prelude and the identity.
    uint32_t PresetHead(PresetData& ioPreset)
    {
        const uint32_t version = ClassInfo(ArchiveClass::PresetData);
        if (version > kPresetMaxReadClassVersion)
            throw std::runtime_error("PresetData version " + std::to_string(version) +
                                     " is too high. Can't read preset.");
        uint8_t a = 0;
        uint8_t b = 0;
        uint8_t c = 0;
        int32_t mode = 0;
        // Version 0 puts three flags, a mode and an ignored boolean before the identity. A stored
        // "1 0 1 3 0" ends as mLegacyFlag1 0, mLegacyFlag2 1, mLegacyFlag3 1 and mMode 1, since
        // modes from 2 up become 1.
        if (version == 0)
        {
            a = ReadByte();
            b = ReadByte();
            c = ReadByte();
            mode = ReadInteger<int32_t>();
            ReadBool();
        }
        Id(ioPreset.mId);
        // The values go in after Id, because Id writes the same members when the identity's own
        // class version is 2 or higher.
        if (version == 0)
        {
            // The first two stored values cross over.
            ioPreset.mId.mLegacyFlag1 = b;
            ioPreset.mId.mLegacyFlag2 = a;
            ioPreset.mId.mLegacyFlag3 = c;
            ioPreset.mId.mMode = mode < 2 ? mode : 1;
        }
        return version;
    }
    void Preset(PresetData& ioPreset)
    {
        const uint32_t version = PresetHead(ioPreset);
        IdList(ioPreset.mPartIds);
        // Below version 3 there are no child lists to read, and mPartChildIds stays as it was.
        if (version >= 3)
            IdListList(ioPreset.mPartChildIds);
        Map(ioPreset.mParamValues);
        Map(ioPreset.mTextValues);
        // This needs both maps read first: it moves entries from the text map to the value map,
        // which Map clears before filling.
        if (version == 0)
            MoveNumericTexts(ioPreset);
    }
    void File(FileToImport& outFile)
    {
        ClassInfo(ArchiveClass::FileToImport);
        outFile.mPath = ReadText();
        if (!utf8::is_valid(outFile.mPath.begin(), outFile.mPath.end()))
            throw std::range_error("FileToImport path is not valid UTF-8");
        outFile.mContent = ReadText();
    }

private:
    // Version 0 kept parameter values as texts.
    static void MoveNumericTexts(PresetData& ioPreset)
    {
        for (auto it = ioPreset.mTextValues.begin(); it != ioPreset.mTextValues.end();)
        {
            std::string_view text = it->second;
            while (!text.empty() &&
                   (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r')))
                text.remove_prefix(1);
            if (!text.empty() && text.front() == '+')
                text.remove_prefix(1);
            float value = 0.0f;
            const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
            // A number at the start of the text is enough: " +0.5 dB" gives 0.5 and leaves the
            // text map, while "Off" stays there. A value already held under the same key is
            // replaced.
            if (result.ec == std::errc() && result.ptr != text.data())
            {
                ioPreset.mParamValues.insert_or_assign(it->first,
                                                       std::isfinite(value) ? value : 0.0f);
                it = ioPreset.mTextValues.erase(it);
            }
            else
                ++it;
        }
    }

    size_t ReadSize() { return ReadInteger<size_t>(); }

    void SkipWhitespace()
    {
        while (mPos < mBytes.size() && (mBytes[mPos] == ' ' || mBytes[mPos] == '\n' ||
                                        mBytes[mPos] == '\r' || mBytes[mPos] == '\t'))
            ++mPos;
    }
    std::string_view NextToken()
    {
        SkipWhitespace();
        const size_t start = mPos;
        while (mPos < mBytes.size() && mBytes[mPos] != ' ' && mBytes[mPos] != '\n' &&
               mBytes[mPos] != '\r' && mBytes[mPos] != '\t')
            ++mPos;
        // At the end of the input the token is empty, and this throws, so callers get at least one
        // character.
        if (start == mPos)
            throw ArchiveError("input stream error");
        return mBytes.substr(start, mPos - start);
    }
    void SkipOneSeparator()
    {
        if (mPos >= mBytes.size())
            throw ArchiveError("input stream error");
        ++mPos;
    }
    std::string_view Take(size_t inSize)
    {
        // The size is compared with the bytes left, because mPos + inSize could overflow for a
        // huge stored size.
        if (inSize > mBytes.size() - mPos)
            throw ArchiveError("input stream error");
        const std::string_view bytes = mBytes.substr(mPos, inSize);
        mPos += inSize;
        return bytes;
    }

    std::string_view mBytes;
    size_t mPos = 0;
    uint32_t mLibraryVersion = 0;
    std::map<ArchiveClass, uint32_t> mVersions;
};

std::string ReadAll(std::istream& inStream)
{
    std::string bytes{std::istreambuf_iterator<char>(inStream), std::istreambuf_iterator<char>()};
    if (inStream.bad())
        throw ArchiveError("input stream error");
    return bytes;
}

void Emit(std::ostream& outStream, const std::string& inBytes)
{
    outStream.write(inBytes.data(), static_cast<std::streamsize>(inBytes.size()));
    // The flush pushes buffered bytes out, so that a failing write can show in the stream state
    // tested next.
    outStream.flush();
    if (!outStream)
        throw ArchiveError("output stream error");
}
} // namespace

std::string FormatArchiveFloat(float inValue)
{
    if (!std::isfinite(inValue))
        return "0";
    char buffer[32];
    // This gives up to eight significant digits without trailing zeros: 0.1f becomes "0.1" and one
    // third becomes "0.33333334". Such a text is far shorter than 32 characters, so the conversion
    // cannot run out of buffer.
    const auto result =
        std::to_chars(buffer, buffer + sizeof(buffer), inValue, std::chars_format::general, 8);
    return std::string(buffer, result.ptr);
}

std::string WritePresetArchive(PresetData& ioPreset)
{
    ArchiveWriter writer;
    writer.Preset(ioPreset);
    return writer.Finish();
}

void WritePresetArchive(std::ostream& outStream, PresetData& ioPreset)
{
    // The stream is tested before the archive is built, because building it can change the record.
    if (!outStream)
        throw ArchiveError("output stream error");
    Emit(outStream, WritePresetArchive(ioPreset));
}

void WriteFactoryModifiedArchive(std::ostream& outStream, const PresetDataFactoryModified& inRecord)
{
    ArchiveWriter writer;
    writer.ClassInfo(ArchiveClass::FactoryModified, kPresetClassVersion);
    writer.Bool(inRecord.mIsFavorite);
    Emit(outStream, writer.Finish());
}

void WriteFileToImportArchive(std::ostream& outStream, const FileToImport& inFile)
{
    ArchiveWriter writer;
    writer.File(inFile);
    Emit(outStream, writer.Finish());
}

void WriteFilesToImportArchive(std::ostream& outStream, const std::vector<FileToImport>& inFiles)
{
    ArchiveWriter writer;
    writer.ClassInfo(ArchiveClass::FileToImportList, 0);
    // The item version in the head does not replace the class information, which the first File
    // call still writes before its path.
    writer.CollectionHead(inFiles.size(), kFileToImportClassVersion);
    for (const auto& file : inFiles)
        writer.File(file);
    Emit(outStream, writer.Finish());
}

void ReadPresetArchive(std::string_view inBytes, PresetData& ioPreset, size_t* outConsumed)
{
    ArchiveReader reader(inBytes);
    reader.Preset(ioPreset);
    // The offset lies behind the archive and its closing line feed, where a caller can go on with
    // bytes that follow.
    if (outConsumed)
        *outConsumed = reader.EndPosition();
}

void ReadPresetArchive(std::istream& inStream, PresetData& ioPreset)
{
    // The temporary string lives until the call has returned, which the reader's view of it needs.
    ReadPresetArchive(ReadAll(inStream), ioPreset);
}

void ReadPresetArchiveId(std::string_view inBytes, PresetDataParseHelper& ioHelper)
{
    ArchiveReader reader(inBytes);
    PresetData record;
    // The identity passes through a scratch record, so that members the archive has no field for
    // keep the helper's values. Reading stops after the identity; part lists and parameter values
    // are not parsed.
    record.mId = std::move(ioHelper.mId);
    reader.PresetHead(record);
    ioHelper.mId = std::move(record.mId);
}

void ReadPresetArchiveId(std::istream& inStream, PresetDataParseHelper& ioHelper)
{
    ReadPresetArchiveId(ReadAll(inStream), ioHelper);
}

void ReadFactoryModifiedArchive(std::string_view inBytes, PresetDataFactoryModified& outRecord)
{
    ArchiveReader reader(inBytes);
    reader.ClassInfo(ArchiveClass::FactoryModified);
    outRecord.mIsFavorite = reader.ReadBool();
}

void ReadFileToImportArchive(std::string_view inBytes, FileToImport& outFile)
{
    ArchiveReader reader(inBytes);
    reader.File(outFile);
}

void ReadFilesToImportArchive(std::string_view inBytes, std::vector<FileToImport>& outFiles,
                              size_t* outConsumed)
{
    ArchiveReader reader(inBytes);
    reader.ClassInfo(ArchiveClass::FileToImportList);
    const size_t count = reader.CollectionHead();
    outFiles.clear();
    for (size_t i = 0; i < count; ++i)
    {
        outFiles.emplace_back();
        reader.File(outFiles.back());
    }
    if (outConsumed)
        *outConsumed = reader.EndPosition();
}

uint32_t ReadArchiveClassVersion(std::string_view inHead)
{
    ArchiveReader reader(inHead);
    // The class information of the first object is read directly, tracking level first. If the
    // head ends in "0 1", the 1 might be the start of 10, so at least one more byte has to follow
    // the version.
    if (reader.ReadInteger<uint32_t>() != 0)
        throw ArchiveError("unsupported tracking level");
    const auto version = reader.ReadInteger<uint32_t>();
    // A version token at the very end of the head may have been cut.
    if (reader.Position() >= inHead.size())
        throw ArchiveError("input stream error");
    return version;
}
} // namespace Talvesk::JuceTalveskLib
