/*
 * Brings folder texts to one spelling and keeps them in a fixed table where an entry's index is
 * its identity. AddPath and SetPath both store the output of StoredForm, so a lookup can compare
 * plain strings, and an empty string marks a free slot. The helpers split on '/' alone, which is
 * why Utf8StringToPath converts backslashes first. NormalizePathLexically never looks at the disk,
 * whereas WeaklyCanonicalPath does and uses the lexical form for what does not exist.
 */
#include "wrapperlib/src/actions/FilePathIndexer.h"

#include "wrapperlib/src/actions/ISamplesManager.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

namespace Talvesk::WrapperLib
{
namespace
{
namespace fs = std::filesystem;

constexpr size_t kMaxAddedLength = 258;
constexpr size_t kMaxStoredLength = 260;

bool IsDrive(const std::string& inComponent)
{
    return inComponent.size() == 2 && inComponent[1] == ':' &&
           std::isalpha(static_cast<unsigned char>(inComponent[0])) != 0;
}

// Different spellings of a folder have to meet in one text: "C:\Sounds\" and "C:/Sounds/./" both
// become "C:/Sounds".
std::string StoredForm(const std::string& inFolder)
{
    return PathToUtf8String(NormalizePathLexically(Utf8StringToPath(inFolder)));
}
} // namespace

// The code serves as an index into the text table, so the enum values and that table must keep the
// same order.
std::string FilePathIndexerResultToString(int32_t inCode)
{
    return SamplesManagerResultText(inCode);
}

fs::path Utf8StringToPath(const std::string& inText)
{
    std::string text = inText;
    std::replace(text.begin(), text.end(), '\\', '/');
    // The u8string makes the path read the bytes as UTF-8; a plain std::string would be taken in
    // the platform's narrow encoding.
    return fs::path(std::u8string(text.begin(), text.end()));
}

fs::path NormalizePathLexically(const fs::path& inPath)
{
    std::string text = PathToUtf8String(inPath);
    if (text.empty())
        return {};
    // Components, the root ("/") and a drive ("C:") each on their own.
    std::vector<std::string> components;
    size_t position = 0;
    if (text.size() >= 2 && IsDrive(text.substr(0, 2)))
    {
        components.push_back(text.substr(0, 2));
        position = 2;
    }
    if (position < text.size() && text[position] == '/')
    {
        components.emplace_back("/");
        while (position < text.size() && text[position] == '/')
            ++position;
    }
    const size_t rootCount = components.size();
    while (position <= text.size())
    {
        size_t slash = text.find('/', position);
        if (slash == std::string::npos)
            slash = text.size();
        // A trailing separator stands for ".".
        std::string component = text.substr(position, slash - position);
        if (!component.empty() || slash == text.size())
            components.push_back(component.empty() ? "." : component);
        position = slash + 1;
        while (position < text.size() && text[position] == '/')
            ++position;
    }
    std::vector<std::string> kept;
    int pending = 0;
    // Walking backwards lets a ".." be counted and then spent on the nearest name before it.
    // "/a/b/../c/" splits into "/", "a", "b", "..", "c" and "."; c is kept, the ".." uses up b, a
    // is kept, and reading the list in reverse gives "/a/c".
    for (size_t i = components.size(); i-- > rootCount;)
    {
        const std::string& component = components[i];
        if (component == ".")
        {
            if (i == 0 && kept.empty())
                kept.emplace_back(".");
        }
        else if (component == "..")
        {
            ++pending;
        }
        else if (pending > 0)
        {
            --pending;
        }
        else
        {
            kept.push_back(component);
        }
    }
    // Above a root there is nothing to climb to.
    if (rootCount == 0)
        for (; pending > 0; --pending)
            kept.emplace_back("..");
    std::string result;
    for (size_t i = 0; i < rootCount; ++i)
        result += components[i];
    for (size_t i = kept.size(); i-- > 0;)
    {
        if (!result.empty() && result.back() != '/' && result.back() != ':')
            result += '/';
        result += kept[i];
    }
    return fs::path(std::u8string(result.begin(), result.end()));
}

fs::path WeaklyCanonicalPath(const fs::path& inPath)
{
    std::error_code error;
    fs::path head = Utf8StringToPath(PathToUtf8String(inPath));
    std::vector<fs::path> tailParts;
    // Climbs to the deepest ancestor that exists, collecting the missing names last first. With
    // the error code overload, a path that cannot be examined counts as missing instead of
    // throwing.
    while (!head.empty() && !fs::exists(head, error))
    {
        tailParts.push_back(head.filename());
        const fs::path parent = head.parent_path();
        // A missing root is its own parent, so without this test the loop would not end.
        if (parent == head)
            break;
        head = parent;
    }
    fs::path tail;
    for (auto it = tailParts.rbegin(); it != tailParts.rend(); ++it)
        tail /= *it;
    tail = NormalizePathLexically(tail);
    if (!head.empty() && fs::exists(head, error))
    {
        const fs::path canonical = fs::canonical(head);
        return tail.empty() ? canonical : canonical / tail;
    }
    const fs::path whole = NormalizePathLexically(inPath);
    if (whole.empty())
        return {};
    if (whole.has_root_directory())
        return whole;
    return fs::canonical(fs::current_path()) / whole;
}

bool FilePathIndexer::AddPath(const std::string& inFolder, int32_t& outSlot)
{
    if (inFolder.size() > kMaxAddedLength || mCount >= kMaxSlots)
    {
        outSlot = -1;
        return false;
    }
    const std::string stored = StoredForm(inFolder);
    if (stored.size() <= kMaxStoredLength)
    {
        const auto it = std::find(mSlots.begin(), mSlots.end(), stored);
        if (it != mSlots.end() && !stored.empty())
        {
            outSlot = static_cast<int32_t>(it - mSlots.begin());
            return true;
        }
    }
    // The lowest free slot is taken: with 0 to 2 in use and 1 then cleared by SetPath, the next
    // new folder gets 1.
    const auto freeSlot = std::find(mSlots.begin(), mSlots.end(), std::string());
    if (freeSlot == mSlots.end())
        return false;
    *freeSlot = stored;
    outSlot = static_cast<int32_t>(freeSlot - mSlots.begin());
    ++mCount;
    return true;
}

// No search for duplicates is made here, so two slots can hold the same folder; AddPath then finds
// the lower one.
bool FilePathIndexer::SetPath(int32_t inSlot, const std::string& inFolder)
{
    if (inFolder.size() > kMaxStoredLength || inSlot < 0 || inSlot >= kMaxSlots)
        return false;
    std::string& slot = mSlots[static_cast<size_t>(inSlot)];
    if (inFolder.empty())
    {
        if (!slot.empty())
            --mCount;
        slot.clear();
        return true;
    }
    if (slot.empty())
        ++mCount;
    slot = StoredForm(inFolder);
    return true;
}

// For a valid index the reference is to the slot itself, so a later SetPath changes the text seen
// through it.
const std::string& FilePathIndexer::GetPath(int32_t inSlot) const
{
    static const std::string kNone;
    if (inSlot < 0 || inSlot >= kMaxSlots)
        return kNone;
    return mSlots[static_cast<size_t>(inSlot)];
}
} // namespace Talvesk::WrapperLib
