/*
 * Resolves a configured relative name to a file to write and a starting file to fall back on, then
 * moves a list of folder paths between disk and memory as JSON. Load goes through ReadFile, which
 * tells a missing file from an unusable one, and ParseEntries; Save goes through WriteEntries and
 * replaces the file whole. The two share mReadOnly: Load decides it anew on each call and Save
 * obeys it, so Load has to run first for an unusable file to be protected. A refused name leaves
 * both paths empty, which Load and Save treat as having no file.
 */
#include "jucetalvesklib/src/MultiColumnBrowser/MCBUserFolderList.h"

#include <juce_core/juce_core.h>

#include <algorithm>

#include "basictools/files/ReplaceFile.h"
#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
namespace
{
namespace fs = std::filesystem;
constexpr const char* kMember = "user-folders";

// The relative name with "/" between its pieces; none when it is absolute or leaves its folder.
std::optional<fs::path> RelativeFile(std::string inName)
{
    // Done before the path is built: outside Windows a backslash is an ordinary character, so
    // "a\..\b" would pass as one piece with no ".." to find.
    std::replace(inName.begin(), inName.end(), '\\', '/');
    const fs::path path(inName);
    // A name such as "lists/" has no filename and is refused. The root-name test catches
    // "C:list.json" on Windows, which names a drive yet is not absolute.
    if (inName.empty() || path.is_absolute() || path.has_root_name() || !path.has_filename())
        return std::nullopt;
    for (const fs::path& piece : path)
        if (piece == "..")
            return std::nullopt;
    // Normalised last: "a/x/../b" would otherwise shrink to "a/b" before the loop could see its
    // "..".
    return path.lexically_normal();
}

// The toolkit's writer escapes a character past the basic plane as a pair of UTF-16 halves, and
// its reader takes each half as a character of its own: joined again here, so that a folder
// with such a character in its name reads back as it was saved.
std::string JoinedUtf8(const juce::String& inText)
{
    juce::String joined;
    joined.preallocateBytes(inText.getNumBytesAsUTF8());
    for (auto p = inText.getCharPointer(); !p.isEmpty();)
    {
        juce::juce_wchar c = p.getAndAdvance();
        // Example: 0xD83D then 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high half
        // at the end of the text sees the terminator in *p and is kept as it is.
        if (c >= 0xD800 && c <= 0xDBFF && *p >= 0xDC00 && *p <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (p.getAndAdvance() - 0xDC00);
        joined += juce::String::charToString(c);
    }
    return joined.toStdString();
}
} // namespace

MCBUserFolderList::MCBUserFolderList(std::string inRelativeName, const fs::path& inResourcesFolder,
                                     const fs::path& inDataRoot)
    : mRelativeName(std::move(inRelativeName))
{
    const std::optional<fs::path> relative = RelativeFile(mRelativeName);
    if (!relative)
    {
        if (!mRelativeName.empty())
            TLOG("gui", eLogError,
                 "User folder list file " << mRelativeName
                                          << " is not a name inside its folder: nothing is kept");
        return;
    }
    // An empty root leaves its path empty; joining it would give a path relative to the working
    // directory.
    if (!inDataRoot.empty())
        mFile = inDataRoot / *relative;
    if (!inResourcesFolder.empty())
        mStartFile = inResourcesFolder / *relative;
}

std::optional<std::vector<std::string>> MCBUserFolderList::ParseEntries(const std::string& inText)
{
    std::vector<std::string> entries;
    if (std::all_of(inText.begin(), inText.end(),
                    [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }))
        return entries;
    // Bytes that are not UTF-8 count as a failed parse, so Load makes the list read-only and no
    // Save writes altered names back.
    if (!juce::CharPointer_UTF8::isValidString(inText.data(), static_cast<int>(inText.size())))
        return std::nullopt;
    juce::var value;
    if (juce::JSON::parse(juce::String::fromUTF8(inText.data(), static_cast<int>(inText.size())),
                          value)
            .failed())
        return std::nullopt;
    const juce::DynamicObject* object = value.getDynamicObject();
    // Valid JSON of another shape gives an empty list, not none, so Load leaves the list writable
    // and a later Save may replace that file.
    if (object == nullptr || !object->hasProperty(kMember))
        return entries;
    if (const juce::Array<juce::var>* array = object->getProperty(kMember).getArray())
        for (const juce::var& element : *array)
            if (element.isString())
                entries.push_back(JoinedUtf8(element.toString()));
    return entries;
}

std::string MCBUserFolderList::WriteEntries(const Folders& inFolders)
{
    juce::Array<juce::var> array;
    for (const boost::filesystem::path& folder : inFolders)
        array.add(juce::String::fromUTF8(folder.string().c_str()));
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty(kMember, array);
    // The var takes over the released object by reference count, so nothing is left to delete
    // here.
    return juce::JSON::toString(juce::var(object.release()), false, 15).toStdString();
}

std::optional<std::vector<std::string>> MCBUserFolderList::ReadFile(const fs::path& inFile,
                                                                    bool& outPresent) const
{
    outPresent = false;
    std::string text;
    const Platform::FileReadStatus status =
        Platform::ReadRegularFile(inFile.string(), Platform::kMaxSettingsFileBytes, text);
    if (status == Platform::FileReadStatus::eMissing)
        return std::vector<std::string>{};
    // Set for every status but eMissing: a file that exists but cannot be read must not send Load
    // to the starting list.
    outPresent = true;
    if (status != Platform::FileReadStatus::eRead)
    {
        TLOG("gui", eLogError,
             "Cannot read user folder list JSON file " << inFile.string() << ": "
                                                       << Platform::FileReadStatusText(status));
        return std::nullopt;
    }
    std::optional<std::vector<std::string>> entries = ParseEntries(text);
    if (!entries)
        TLOG("gui", eLogError,
             "User folder list JSON file " << inFile.string()
                                           << " does not parse: it is left as it is");
    return entries;
}

MCBUserFolderList::Folders MCBUserFolderList::Load()
{
    // Cleared on each call, so a mended file can be saved again after the next Load.
    mReadOnly = false;
    Folders folders;
    if (mFile.empty())
        return folders;
    bool present = false;
    std::optional<std::vector<std::string>> entries = ReadFile(mFile, present);
    if (!present && !mStartFile.empty())
    {
        bool startPresent = false;
        entries = ReadFile(mStartFile, startPresent);
        // A broken starting list is not the user's: the first save replaces it below the data
        // root, leaving the installed file as it is.
        if (!entries)
            entries.emplace();
    }
    else if (!entries)
        mReadOnly = true;
    for (const std::string& entry : entries.value_or(std::vector<std::string>{}))
        folders.emplace_back(entry);
    return folders;
}

bool MCBUserFolderList::Save(const Folders& inFolders)
{
    if (mFile.empty() || mReadOnly)
    {
        TLOG("gui", eLogError,
             "Could not open user folder list JSON file " << mRelativeName << " for saving");
        return false;
    }
    // Receiving the error code keeps a file-system failure from throwing; success is judged by
    // ReplaceFile alone.
    std::error_code error;
    fs::create_directories(mFile.parent_path(), error);
    if (Files::ReplaceFile(mFile, WriteEntries(inFolders)) != Files::ReplaceResult::eReplaced)
    {
        TLOG("gui", eLogError,
             "Could not open user folder list JSON file " << mRelativeName << " for saving");
        return false;
    }
    return true;
}
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
