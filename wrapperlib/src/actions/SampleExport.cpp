#include "wrapperlib/src/actions/SampleExport.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <system_error>

#include <Poco/DigestEngine.h>
#include <Poco/MD5Engine.h>

#include "basictools/log/CLog.h"
#include "basictools/modules/SharedLibrary.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/strings/PathUtils.h"
#include "wrapperlib/src/actions/AudioSampleArchive.h"
#include "wrapperlib/src/actions/FilePathIndexer.h"

namespace Talvesk::WrapperLib
{
namespace
{
namespace fs = std::filesystem;
using AudioSample = ISamplesManager::AudioSample;

constexpr size_t kDigestBlock = 8192;
constexpr size_t kMaxRecordPath = 255;

// POCO's MD5 engine, bound at the first digest: the plug-in does not load the library, with
// its thousands of bind-now relocations, at start-up for a comparison few sessions make. Only
// the constructor is looked up; the engine's other calls go through its virtual table.
class SampleExportMd5
{
public:
    static const SampleExportMd5& Get()
    {
        static const SampleExportMd5 sEngines;
        return sEngines;
    }

    bool IsAvailable() const { return mConstruct != nullptr; }

    // The digest of the rest of ioStream, read in kDigestBlock-byte blocks.
    Poco::DigestEngine::Digest DigestOf(std::istream& ioStream) const
    {
        alignas(Poco::MD5Engine) unsigned char storage[sizeof(Poco::MD5Engine)];
        mConstruct(reinterpret_cast<Poco::MD5Engine*>(storage));
        Poco::DigestEngine* engine = reinterpret_cast<Poco::MD5Engine*>(storage);
        char block[kDigestBlock];
        while (ioStream)
        {
            ioStream.read(block, sizeof(block));
            if (ioStream.gcount() > 0)
                engine->update(block, static_cast<unsigned>(ioStream.gcount()));
        }
        Poco::DigestEngine::Digest digest = engine->digest();
        engine->~DigestEngine();
        return digest;
    }

private:
    using Construct = void (*)(Poco::MD5Engine*);

    SampleExportMd5()
    {
        const auto failures = LoadFirstLibrary(
            mLibrary, {KV_POCO_FOUNDATION_LIBRARY}, false,
            [this](const SharedLibrary& inLibrary) -> const char*
            {
                mConstruct = inLibrary.GetFunction<Construct>("_ZN4Poco9MD5EngineC1Ev");
                return mConstruct != nullptr ? nullptr : "no MD5 engine";
            });
        if (failures.empty())
            return;
        if (failures.front().mRefused)
            TLOG("samples", eLogError,
                 KV_POCO_FOUNDATION_LIBRARY
                     << " has no MD5 engine: exported samples are compared byte by byte");
        else
            TLOG("samples", eLogError,
                 "No MD5 engine (" << failures.front().mReason
                                   << "): exported samples are compared byte by byte");
    }

    SharedLibrary mLibrary;
    Construct mConstruct = nullptr;
};

// Without the engine the same answer comes from the bytes themselves.
bool SameBytes(std::istream& ioA, std::istream& ioB)
{
    char a[kDigestBlock];
    char b[kDigestBlock];
    while (ioA && ioB)
    {
        ioA.read(a, sizeof(a));
        ioB.read(b, sizeof(b));
        if (ioA.gcount() != ioB.gcount() ||
            !std::equal(a, a + ioA.gcount(), b))
            return false;
    }
    return !ioA && !ioB;
}

bool SameDigest(std::istream& ioA, std::istream& ioB)
{
    const SampleExportMd5& md5 = SampleExportMd5::Get();
    if (!md5.IsAvailable())
        return SameBytes(ioA, ioB);
    return md5.DigestOf(ioA) == md5.DigestOf(ioB);
}

std::string Join(const std::vector<std::string>& inParts)
{
    std::string joined;
    for (const auto& part : inParts)
    {
        if (part.empty())
            continue;
        if (!joined.empty())
            joined += '/';
        joined += part;
    }
    return joined;
}

std::string FirstComponent(const std::string& inPath)
{
    const std::string text = ToNativeSeparators(inPath);
    return text.substr(0, text.find('/'));
}

std::string Subfolder(const SampleExportInfo& inInfo, size_t inIndex)
{
    return inIndex < inInfo.mExportSubfolders.size() ? inInfo.mExportSubfolders[inIndex] : "";
}

void StoreRecord(PresetData& ioPreset, const std::string& inKey, AudioSample inSample,
                 const std::string& inPath)
{
    inSample.SetPath(inPath.substr(0, std::min(inPath.size(), kMaxRecordPath)));
    inSample.mSampleState = 0;
    ioPreset.mTextValues[inKey] = SerializeAudioSample(inSample);
}

// The preset's sample record under inKey, if it has one.
std::optional<AudioSample> FindRecord(const PresetData& inPreset, const std::string& inKey)
{
    const auto it = inPreset.mTextValues.find(inKey);
    if (it == inPreset.mTextValues.end())
        return std::nullopt;
    return DeserializeAudioSample(it->second);
}

bool HasIgnoredExtension(const SampleExportInfo& inInfo, const std::string& inStored)
{
    const std::string extension = GetExtension(GetFileName(inStored));
    return std::find(inInfo.mIgnoredExportExtensions.begin(), inInfo.mIgnoredExportExtensions.end(),
                     extension) != inInfo.mIgnoredExportExtensions.end();
}

bool IsRegularFile(const fs::path& inPath)
{
    std::error_code error;
    return fs::is_regular_file(inPath, error);
}

bool PathExists(const fs::path& inPath)
{
    std::error_code error;
    return fs::exists(inPath, error);
}

bool SameContent(const fs::path& inFile, const std::string& inContent)
{
    std::istringstream stream(inContent);
    return IsSameFileContent(inFile, stream, inContent.size());
}

// The file below the root that a bundle's relative path names, or nothing when it would lie
// outside the root (after "..", an absolute path or a symbolic link).
std::optional<fs::path> ResolveInside(const fs::path& inRoot, const std::string& inRelative)
{
    if (inRelative.empty() || IsAbsolutePath(inRelative))
        return std::nullopt;
    const fs::path relative = NormalizePathLexically(Utf8StringToPath(inRelative));
    if (relative.empty() || *relative.begin() == "..")
        return std::nullopt;
    const std::string root = PathToUtf8String(WeaklyCanonicalPath(inRoot));
    const fs::path target = WeaklyCanonicalPath(inRoot / relative);
    const std::string text = PathToUtf8String(target);
    if (root.empty() || text.size() <= root.size() || text.compare(0, root.size(), root) != 0 ||
        (root.back() != '/' && text[root.size()] != '/'))
        return std::nullopt;
    return target;
}
} // namespace

bool IsSameFileContent(const fs::path& inFile, std::istream& inContent, uint64_t inContentSize)
{
    std::error_code error;
    const auto size = fs::file_size(inFile, error);
    if (error || size != inContentSize)
        return false;
    std::string bytes;
    if (Platform::ReadRegularFile(inFile.string(), static_cast<size_t>(size), bytes) !=
        Platform::FileReadStatus::eRead)
        return false;
    std::istringstream file(bytes);
    return SameDigest(file, inContent);
}

std::string MakeNumberedFileName(const std::string& inPath, uint32_t inNumber)
{
    const size_t slash = inPath.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = inPath.rfind('.');
    const std::string suffix = "_" + std::to_string(inNumber);
    if (dot == std::string::npos || dot < nameStart)
        return inPath + suffix;
    return inPath.substr(0, dot) + suffix + inPath.substr(dot);
}

void CollectSampleFilesForExport(PresetData& ioPreset, std::vector<FileToExport>& ioFiles,
                                 const SampleExportInfo& inInfo, const std::string& inKeyPrefix,
                                 bool inInAppExport)
{
    const std::string& bank = ioPreset.mId.mPack;
    for (size_t i = 0; i < inInfo.mSampleParamNames.size(); ++i)
    {
        const std::string key = inKeyPrefix + inInfo.mSampleParamNames[i];
        const auto record = FindRecord(ioPreset, key);
        if (!record)
            continue;
        const AudioSample& sample = *record;
        const std::string stored(sample.GetPath());
        const bool keepAll = inInAppExport && (inInfo.mFullInAppExport ||
                                               stored.find("Factory/" + bank) != std::string::npos);
        if (stored.empty() || (HasIgnoredExtension(inInfo, stored) && !keepAll))
            continue;
        FileToExport file;
        if (IsAbsolutePath(stored))
        {
            file.mSourcePath = stored;
        }
        else
        {
            const std::string text = ToNativeSeparators(stored);
            const bool ignoredFolder = std::any_of(
                inInfo.mIgnoredExportFolders.begin(), inInfo.mIgnoredExportFolders.end(),
                [&text](const std::string& inFolder)
                { return !inFolder.empty() && text.find(inFolder) != std::string::npos; });
            if (ignoredFolder && !keepAll)
                continue;
            file.mSourcePath = PathToUtf8String(Utf8StringToPath(inInfo.mSamplesRootFolder) /
                                                Utf8StringToPath(stored));
            file.mOtherPath = inInfo.mSamplesRootFolder;
        }
        file.mRecordedPath = FirstComponent(stored) == "Factory"
                                 ? ToNativeSeparators(stored)
                                 : Join({"User", Subfolder(inInfo, i), bank, GetFileName(stored)});
        StoreRecord(ioPreset, key, sample, file.mRecordedPath);
        ioFiles.push_back(std::move(file));
    }
}

void PlaceImportedSampleFiles(PresetData& ioPreset, std::vector<FileToImport>& ioFiles,
                              const SampleExportInfo& inInfo, const std::string& inKeyPrefix)
{
    const fs::path root = Utf8StringToPath(inInfo.mSamplesRootFolder);
    for (size_t i = 0; i < inInfo.mSampleParamNames.size(); ++i)
    {
        const std::string key = inKeyPrefix + inInfo.mSampleParamNames[i];
        const auto value = ioPreset.mTextValues.find(key);
        if (value == ioPreset.mTextValues.end())
            continue;
        AudioSample sample = DeserializeAudioSample(value->second);
        const std::string stored = PathToUtf8String(
            NormalizePathLexically(Utf8StringToPath(std::string(sample.GetPath()))));
        if (stored.empty())
            continue;
        const auto entry = std::find_if(ioFiles.begin(), ioFiles.end(),
                                        [&stored](const FileToImport& inFile) {
                                            return PathToUtf8String(NormalizePathLexically(
                                                       Utf8StringToPath(inFile.mPath))) == stored;
                                        });
        if (entry == ioFiles.end())
            continue;
        auto target = ResolveInside(root, entry->mPath);
        if (!target)
        {
            TLOG("preset", eLogError,
                 "[SampleImport] Refusing a sample path outside the samples folder: "
                     << entry->mPath);
            ioFiles.erase(entry);
            continue;
        }
        if (!PathExists(*target))
        {
            if (FirstComponent(entry->mPath) == "Factory")
            {
                entry->mPath = PathToUtf8String(*target);
                continue;
            }
            const std::string relative =
                Join({ioPreset.mId.mIsFactory ? "Factory" : "User", Subfolder(inInfo, i),
                      ioPreset.mId.mPack, GetFileName(entry->mPath)});
            if (relative == ToNativeSeparators(entry->mPath))
            {
                entry->mPath = PathToUtf8String(*target);
                continue;
            }
            const auto placed = ResolveInside(root, relative);
            if (!placed)
            {
                TLOG("preset", eLogError,
                     "[SampleImport] Refusing a sample path outside the samples folder: "
                         << relative);
                ioFiles.erase(entry);
                continue;
            }
            StoreRecord(ioPreset, key, sample, relative);
            sample = DeserializeAudioSample(ioPreset.mTextValues[key]);
            target = placed;
            if (!PathExists(*target))
            {
                entry->mPath = PathToUtf8String(*target);
                continue;
            }
            entry->mPath = relative;
        }
        // Reuse what is there only when it is the same file; anything else gets a new number.
        if (IsRegularFile(*target) && SameContent(*target, entry->mContent))
        {
            ioFiles.erase(entry);
            continue;
        }
        uint32_t number = 1;
        bool present = false;
        for (;; ++number)
        {
            const fs::path candidate =
                Utf8StringToPath(MakeNumberedFileName(PathToUtf8String(*target), number));
            if (!PathExists(candidate))
                break;
            if (IsRegularFile(candidate) && SameContent(candidate, entry->mContent))
            {
                present = true;
                break;
            }
        }
        const std::string numbered = MakeNumberedFileName(entry->mPath, number);
        StoreRecord(ioPreset, key, sample, numbered);
        if (present)
            ioFiles.erase(entry);
        else
            entry->mPath = PathToUtf8String(root / Utf8StringToPath(numbered));
    }
}

void CollectSampleFilesForHardware(PresetData& ioPreset, std::vector<FileToExport>& ioFiles,
                                   const SampleExportInfo& inInfo, const std::string& inKeyPrefix)
{
    const std::string base =
        PathToUtf8String(fs::canonical(Utf8StringToPath(inInfo.mSamplesRootFolder)));
    for (size_t i = 0; i < inInfo.mSampleParamNames.size(); ++i)
    {
        const std::string key = inKeyPrefix + inInfo.mSampleParamNames[i];
        const auto record = FindRecord(ioPreset, key);
        if (!record)
            continue;
        const AudioSample& sample = *record;
        const std::string stored(sample.GetPath());
        if (stored.empty() || HasIgnoredExtension(inInfo, stored))
            continue;
        FileToExport file;
        file.mOtherPath = base;
        if (IsAbsolutePath(stored))
        {
            file.mSourcePath = stored;
            file.mRecordedPath = Join({"User", ioPreset.mId.mPack, GetFileName(stored)});
            StoreRecord(ioPreset, key, sample, file.mRecordedPath);
        }
        else
        {
            file.mSourcePath = PathToUtf8String(Utf8StringToPath(base) / Utf8StringToPath(stored));
            file.mRecordedPath = stored;
        }
        const bool listed = std::any_of(ioFiles.begin(), ioFiles.end(),
                                        [&file](const FileToExport& inOther)
                                        {
                                            return inOther.mSourcePath == file.mSourcePath &&
                                                   inOther.mRecordedPath == file.mRecordedPath &&
                                                   inOther.mOtherPath == file.mOtherPath;
                                        });
        if (!listed)
            ioFiles.push_back(std::move(file));
    }
}
} // namespace Talvesk::WrapperLib
