/*
 * Keeps a list of folder paths in a small XML file, with no copy in memory between calls. Read,
 * Add and Remove load the text through ReadText and parse it into a rapidxml document. Add and
 * Remove then change that document and pass it to Write, which checks the printed text by parsing
 * it again before it replaces the file. Exceptions from parsing are caught and logged inside these
 * three operations, while ParseEntries lets them through to its caller.
 */
#include "jucetalvesklib/src/SampleBrowser/UserSampleFolderList.h"

#include <rapidxml/rapidxml.hpp>
#include <rapidxml/rapidxml_print.hpp>

#include <iterator>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "basictools/files/ReplaceFile.h"
#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/xml/XMLParse.h"

namespace Talvesk::JuceTalveskLib::SampleBrowser
{
namespace
{
namespace fs = std::filesystem;
using Document = rapidxml::xml_document<char>;
using Node = rapidxml::xml_node<char>;

constexpr const char* kListCategory = "internal";
const std::string kCorrupted = std::string("Cannot parse ") + kUserFolderListFileName + " file. File is corupted.";
const std::string kNotWritten = std::string("Cannot write ") + kUserFolderListFileName + " file.";

// Throws rather than returning null, so callers can use the result unchecked inside their try
// blocks.
Node* RootNode(Document& ioDocument)
{
    Node* root = ioDocument.first_node("rootnode");
    if (root == nullptr)
        throw std::runtime_error("no rootnode element");
    return root;
}

Node* FirstEntry(const Node& inRoot)
{
    return inRoot.first_node("folderpath");
}

std::optional<std::string> EntryPath(const Node& inEntry)
{
    const rapidxml::xml_attribute<char>* path = inEntry.first_attribute("path");
    if (path == nullptr)
        return std::nullopt;
    // Built from the stored length, so a NUL inside the value is kept and the comparison in Write
    // can notice it.
    return std::string(path->value(), path->value_size());
}

// The file's bytes; none when it cannot be read or is empty.
std::optional<std::string> ReadText(const fs::path& inFile)
{
    std::string text;
    const Platform::FileReadStatus status = Platform::ReadRegularFile(inFile.string(), Platform::kMaxSettingsFileBytes, text);
    if (status != Platform::FileReadStatus::eRead || text.empty())
    {
        // A missing file is not logged: it can vanish between the caller's exists check and this
        // read. An empty file is not logged here either.
        if (status != Platform::FileReadStatus::eRead && status != Platform::FileReadStatus::eMissing)
            TLOG(kListCategory, eLogError, "Cannot read " << kUserFolderListFileName << ": "
                                                        << Platform::FileReadStatusText(status));
        return std::nullopt;
    }
    return text;
}

std::vector<std::string> Entries(const Node& inRoot)
{
    std::vector<std::string> entries;
    // Only the first entry is looked up by name; next_sibling without a name then visits whatever
    // elements follow. Add and Remove walk the list the same way, so the three agree on what
    // counts as an entry.
    for (const Node* entry = FirstEntry(inRoot); entry != nullptr; entry = entry->next_sibling())
        if (const auto path = EntryPath(*entry))
            entries.push_back(*path);
    return entries;
}

bool Write(const fs::path& inFile, Document& inDocument)
{
    std::string text;
    rapidxml::print(std::back_inserter(text), inDocument);
    // A document read from a damaged file may print as text that does not read back (a character
    // reference to nothing reads as a NUL): the file keeps what it has rather than lose the list.
    try
    {
        // Compares the entries of the printed text with those of the document in memory. A
        // difference or a parse error ends in the catch below, before the file is touched.
        if (UserSampleFolderList::ParseEntries(text) != Entries(*RootNode(inDocument)))
            throw std::runtime_error("the written list reads back otherwise");
    }
    catch (const std::exception& e)
    {
        TLOG(kListCategory, eLogError, kNotWritten << TLOG_VALUE(inFile.string()) << TLOG_VALUE(e.what()));
        return false;
    }
    if (Files::ReplaceFile(inFile, text) == Files::ReplaceResult::eReplaced)
        return true;
    TLOG(kListCategory, eLogError, kNotWritten << TLOG_VALUE(inFile.string()));
    return false;
}
} // namespace

UserSampleFolderList::UserSampleFolderList(const fs::path& inSamplesRoot)
    : mFile(inSamplesRoot / kUserFolderListFileName)
{
}

std::vector<std::string> UserSampleFolderList::ParseEntries(std::string inText)
{
    Document document;
    // rapidxml parses inside the given buffer and its nodes point into it, which is why the text
    // is taken by value and must live as long as the document is used. Entries copies the paths
    // out before both go away.
    xml_tools::ParseInPlace(document, inText, false);
    return Entries(*RootNode(document));
}

std::vector<std::string> UserSampleFolderList::Read() const
{
    std::error_code error;
    // The error_code overload reports a failed check through its argument instead of throwing, as
    // this line stands outside the try block.
    if (!fs::exists(mFile, error))
        return {};
    const std::optional<std::string> text = ReadText(mFile);
    if (!text)
        return {};
    try
    {
        return ParseEntries(*text);
    }
    catch (const std::exception& e)
    {
        TLOG(kListCategory, eLogError, kCorrupted << TLOG_VALUE(e.what()));
    }
    return {};
}

UserSampleFolderList::Result UserSampleFolderList::Add(const std::string& inFolder)
{
    try
    {
        Document document;
        // Declared outside the else branch because the parsed nodes point into its buffer until
        // Write has printed the document.
        std::string text;
        std::error_code error;
        if (!fs::exists(mFile, error))
        {
            Node* declaration = document.allocate_node(rapidxml::node_declaration);
            declaration->append_attribute(document.allocate_attribute("version", "1.0"));
            declaration->append_attribute(document.allocate_attribute("encoding", "utf-8"));
            // The declaration has to come before the root element in the printed file.
            document.append_node(declaration);
            document.append_node(document.allocate_node(rapidxml::node_element, "rootnode"));
        }
        else
        {
            std::optional<std::string> read = ReadText(mFile);
            if (!read)
                return Result::eFailed;
            // Moved before parsing, not after: moving a short string copies its characters to
            // another buffer, which would leave the nodes pointing at the old one.
            text = std::move(*read);
            xml_tools::ParseInPlace(document, text, false);
        }
        Node* root = RootNode(document);
        for (const Node* entry = FirstEntry(*root); entry != nullptr; entry = entry->next_sibling())
            if (EntryPath(*entry) == inFolder)
                return Result::eUnchanged;
        Node* entry = document.allocate_node(rapidxml::node_element, "folderpath");
        // allocate_string copies the folder and its terminating NUL into the document's pool, so
        // the attribute does not depend on the caller's string. The 0 lets rapidxml measure the
        // name; the value's size is passed explicitly.
        entry->append_attribute(document.allocate_attribute(
            "path", document.allocate_string(inFolder.c_str(), inFolder.size() + 1), 0, inFolder.size()));
        root->append_node(entry);
        return Write(mFile, document) ? Result::eChanged : Result::eFailed;
    }
    catch (const std::exception& e)
    {
        TLOG(kListCategory, eLogError, kCorrupted << TLOG_VALUE(e.what()));
    }
    return Result::eFailed;
}

UserSampleFolderList::Result UserSampleFolderList::Remove(const std::string& inFolder)
{
    try
    {
        std::error_code error;
        if (!fs::exists(mFile, error))
            return Result::eUnchanged;
        std::optional<std::string> text = ReadText(mFile);
        if (!text)
            return Result::eFailed;
        // Declared after the text, so it is destroyed first and never outlives the buffer its
        // nodes point into.
        Document document;
        xml_tools::ParseInPlace(document, *text, false);
        Node* root = RootNode(document);
        for (Node* entry = FirstEntry(*root); entry != nullptr; entry = entry->next_sibling())
            if (EntryPath(*entry) == inFolder)
            {
                // Returning straight after the removal matters: the detached node no longer has a
                // valid place among its siblings, so the loop must not step on from it.
                root->remove_node(entry);
                return Write(mFile, document) ? Result::eChanged : Result::eFailed;
            }
        return Result::eUnchanged;
    }
    catch (const std::exception& e)
    {
        TLOG(kListCategory, eLogError, kCorrupted << TLOG_VALUE(e.what()));
    }
    return Result::eFailed;
}
} // namespace Talvesk::JuceTalveskLib::SampleBrowser
