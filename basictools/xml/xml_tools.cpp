/*
 * Loads XML text into a rapidxml document, reads and checks attributes, builds and copies nodes,
 * and writes the result back to disk. Loading reads the file into the caller's string and parses
 * it in place, so string and document must be kept together; parser errors leave as CException
 * with an excerpt of the text. New nodes and attributes take their memory from the document's pool
 * and live as long as it does. Replacing a single node works on the raw file text instead, so the
 * rest of the file is written back as it was read.
 */
#include "basictools/xml/xml_tools.h"

#include "basictools/exception/CException.h"
#include "basictools/files/ReplaceFile.h"
#include "basictools/xml/ReadFile.h"
#include "basictools/xml/XMLParse.h"

#include <rapidxml/rapidxml_print.hpp>
#include <utf8cpp/utf8.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace Talvesk::xml_tools
{
namespace
{
// Counts bytes before invalid UTF-8 is replaced, so the printed excerpt can come out longer.
constexpr size_t kMaxLocationLength = 100;

std::string_view NameOf(const Node* inNode)
{
    return {inNode->name(), inNode->name_size()};
}

std::string_view NameOf(const Attribute* inAttribute)
{
    return {inAttribute->name(), inAttribute->name_size()};
}

std::string_view ValueOf(const Attribute* inAttribute)
{
    return {inAttribute->value(), inAttribute->value_size()};
}

// A null node is treated like a node without attributes, which spares the callers a check of their
// own.
const Attribute* FindOwnAttribute(const Node* inNode, std::string_view inName)
{
    if (!inNode)
        return nullptr;
    for (const Attribute* a = inNode->first_attribute(); a; a = a->next_attribute())
    {
        if (inName.empty() || NameOf(a) == inName)
            return a;
    }
    return nullptr;
}

// The whole list is walked because the last child may be text or a comment, which does not count
// here.
const Node* LastElementChild(const Node* inNode)
{
    const Node* last = nullptr;
    for (const Node* child = inNode->first_node(); child; child = child->next_sibling())
    {
        if (child->type() == rapidxml::node_element)
            last = child;
    }
    return last;
}

// Zero-terminated copy in the document's pool (null for the empty text), so that names and
// values never point into the caller's memory.
char* CopyToPool(Document& inDocument, std::string_view inText)
{
    if (inText.empty())
        return nullptr;
    // With a null source the pool only reserves the space. The extra byte is for the terminator,
    // while callers pass the length without it.
    char* copy = inDocument.allocate_string(nullptr, inText.size() + 1);
    std::memcpy(copy, inText.data(), inText.size());
    copy[inText.size()] = '\0';
    return copy;
}

Node* AppendCopyOfAttributes(Document& inDocument, Node* inTarget, const Node* inSource)
{
    for (const Attribute* a = inSource->first_attribute(); a; a = a->next_attribute())
        AppendAttribute(inDocument, inTarget, NameOf(a), ValueOf(a));
    return inTarget;
}

bool WriteFileReplacing(const std::string& inPath, const std::string& inContent)
{
    // Every result other than a completed replacement is reported as false.
    return Files::ReplaceFile(inPath, inContent) == Files::ReplaceResult::eReplaced;
}

std::string RoundedDecimal(double inValue)
{
    // Halves round away from zero: 0.4 gives "0", while 0.5 and 1.4 give "1". NaN fails both
    // comparisons below and is printed as text, which ParseBool then refuses.
    const double rounded = std::round(inValue);
    if (rounded >= -9.2e18 && rounded <= 9.2e18)
        return std::to_string(static_cast<long long>(rounded));
    char text[512];
    std::snprintf(text, sizeof(text), "%.0f", rounded);
    return text;
}
} // namespace

void ThrowParseError(const rapidxml::parse_error& inError, const std::string& inText,
                     const std::string& inFileName)
{
    std::string location;
    const char* where = inError.where<char>();
    const char* begin = inText.data();
    const char* end = begin + inText.size();
    // The error position is a pointer into the parsed buffer, so inText must be that very string
    // and not a copy. The excerpt is left empty when the pointer lies outside it.
    if (where && where >= begin && where <= end)
    {
        // The excerpt ends after the first ">", or before a line break or a terminator that
        // in-place parsing may have written. From "<a b>text" it keeps "<a b>".
        for (const char* p = where; p < end && location.size() < kMaxLocationLength; ++p)
        {
            if (*p == '\0' || *p == '\n')
                break;
            location += *p;
            if (*p == '>')
                break;
        }
    }
    // A damaged file's bytes go into log lines and onto the editor's error screen: control
    // characters become "?" and invalid UTF-8 (also a sequence cut by the length bound) U+FFFD.
    for (char& c : location)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
            c = '?';
    std::string printable;
    utf8::replace_invalid(location.begin(), location.end(), std::back_inserter(printable));
    THROW_EXCEPTION("Failed to parse file: " << inFileName << "\nwith message: \"" << inError.what()
                                             << "\"\nat location: " << printable);
}

bool LoadXMLFile(const std::string& inPath, Document& inDocument, std::string& outText)
{
    // Reading comes first, since the nodes will point into outText; changing the string afterwards
    // would invalidate them.
    outText = ReadFileToString(inPath);
    // An empty text means there is nothing to parse and is reported by the return value, whereas
    // malformed text throws.
    if (outText.empty())
        return false;
    try
    {
        ParseInPlace(inDocument, outText, false);
    }
    catch (const rapidxml::parse_error& error)
    {
        ThrowParseError(error, outText, inPath);
    }
    return true;
}

Node* LoadXMLRootNode(const std::string& inPath, Document& inDocument, std::string& outText)
{
    if (!LoadXMLFile(inPath, inDocument, outText))
        return nullptr;
    // Only top-level nodes are examined. When none matches, the result is null although the
    // document stays filled.
    for (Node* node = inDocument.first_node(); node; node = node->next_sibling())
    {
        if (node->type() == rapidxml::node_element && NameOf(node) == kRootNodeName)
            return node;
    }
    return nullptr;
}

std::string GetAttributeName(int inId)
{
    switch (inId)
    {
    case 0:
        return "item";
    case 1:
        return "path";
    case 2:
        return "id";
    case 3:
        return "name";
    default:
        THROW_EXCEPTION("Attribute name not defined for id " << inId);
    }
}

bool ParseBool(std::string_view inValue, std::string_view inNodeName,
               std::string_view inAttributeName)
{
    // The match is exact, so "True" or " 1" throws rather than being taken as a boolean.
    if (inValue == "0" || inValue == "false")
        return false;
    if (inValue == "1" || inValue == "true")
        return true;
    THROW_EXCEPTION("Invalid argument for attribute "
                    << inAttributeName << " in node " << inNodeName
                    << ": required one of 0, false, 1, true instead of : " << inValue);
}

bool GetBoolAttribute(const Attribute* inAttribute, std::string_view inNodeName)
{
    if (!inAttribute)
        THROW_EXCEPTION("Attribute empty for node " << inNodeName);
    return ParseBool(ValueOf(inAttribute), inNodeName, NameOf(inAttribute));
}

bool GetBoolAttribute(const Attribute* inAttribute, std::string_view inNodeName,
                      ExpressionVariables inVariables)
{
    if (!inAttribute)
        THROW_EXCEPTION("Attribute empty for node " << inNodeName);
    const std::string_view value = ValueOf(inAttribute);
    std::string_view key = value;
    // Both spellings reach the same variable: "${visible}" has 10 characters, so substr(2, 7)
    // gives "visible", and a bare "visible" is looked up as it stands.
    if (value.size() >= 3 && value.starts_with("${") && value.ends_with('}'))
        key = value.substr(2, value.size() - 3);
    // The variable is tried before the literal words and is rounded first, so 0.6 counts as true
    // while 2 throws. The text is not evaluated as an expression.
    if (const double* number = inVariables.Find(key))
        return ParseBool(RoundedDecimal(*number), inNodeName, NameOf(inAttribute));
    // An unknown "${x}" ends up here and throws with its original spelling in the message.
    return ParseBool(value, inNodeName, NameOf(inAttribute));
}

std::string GetRequiredAttribute(const Node* inNode, std::string_view inName)
{
    // A null node is reported as a missing attribute too.
    const Attribute* attribute = FindOwnAttribute(inNode, inName);
    if (!attribute)
        THROW_EXCEPTION("Attribute (" << inName << ") required not defined");
    return std::string(ValueOf(attribute));
}

void RequireAttribute(const Attribute* inAttribute, const char* inFile, int inLine,
                      std::string_view inName, std::string_view inContext)
{
    if (inAttribute)
        return;
    std::string message;
    if (!inContext.empty())
    {
        message += inContext;
        message += ": ";
    }
    message += "Attribute (";
    message += inName;
    message += ") required not defined";
    // Thrown directly with the file and line passed in, so that the error points at the caller's
    // check and not at this function.
    throw CException(message, inFile, inLine);
}

bool GetVersionAttribute(const Node* inNode, int& outMajor, int& outMinor, int& outPatch)
{
    const std::string version = GetRequiredAttribute(inNode, "version");
    const size_t firstDot = version.find('.');
    if (firstDot == std::string::npos)
        THROW_EXCEPTION("Version without . : " << version);
    const size_t secondDot = version.find('.', firstDot + 1);
    if (secondDot == std::string::npos)
        THROW_EXCEPTION("Version without 2 . : " << version);
    // stoi stops at the first character that is not a digit, so "2.10.3" gives 2, 10 and 3, and a
    // further ".4" would be ignored. The outputs stay untouched when a dot is missing. Failure is
    // signalled by exceptions only; the function never returns false.
    outMajor = std::stoi(version);
    outMinor = std::stoi(version.substr(firstDot + 1));
    outPatch = std::stoi(version.substr(secondDot + 1));
    return true;
}

Node* AppendNode(Document& inDocument, std::string_view inName, Node* inParent)
{
    Node* node = inDocument.allocate_node(rapidxml::node_element, CopyToPool(inDocument, inName),
                                          nullptr, inName.size());
    // Without a parent the node stays detached, but the pool still owns it, so it must not be
    // deleted.
    if (inParent)
        inParent->append_node(node);
    return node;
}

Attribute* AppendAttribute(Document& inDocument, Node* inNode, std::string_view inName,
                           std::string_view inValue)
{
    Attribute* attribute = inDocument.allocate_attribute(CopyToPool(inDocument, inName),
                                                         CopyToPool(inDocument, inValue),
                                                         inName.size(), inValue.size());
    if (inNode)
        inNode->append_attribute(attribute);
    return attribute;
}

// The top copy is named inName, while the descendants keep their names. Only elements and their
// attributes are copied; text and comments are dropped. The parent must lie outside the source
// tree, because the walk would otherwise keep meeting the nodes it adds.
Node* CopyNode(Document& inDocument, std::string_view inName, Node* inParent, const Node* inSource)
{
    Node* copy = AppendNode(inDocument, inName, inParent);
    if (!inSource)
        return copy;
    AppendCopyOfAttributes(inDocument, copy, inSource);
    // Iterative, so that the depth of a built document never matters.
    std::vector<std::pair<const Node*, Node*>> pending{{inSource, copy}};
    while (!pending.empty())
    {
        // The pair is copied out before the pop, since emplace_back below may move the vector's
        // storage. Taking the last entry first changes only which subtree is filled next; siblings
        // are appended in their source order.
        auto [source, target] = pending.back();
        pending.pop_back();
        for (const Node* child = source->first_node(); child; child = child->next_sibling())
        {
            if (child->type() != rapidxml::node_element)
                continue;
            Node* childCopy = AppendNode(inDocument, NameOf(child), target);
            AppendCopyOfAttributes(inDocument, childCopy, child);
            pending.emplace_back(child, childCopy);
        }
    }
    return copy;
}

Node* CreateDocumentWithRootNode(Document* inDocument)
{
    if (!inDocument)
        return nullptr;
    // The declaration is appended first so that it is printed ahead of the root. Literals can be
    // stored without a pool copy because they live for the whole program. Nothing is cleared, so
    // nodes already in the document stay in front.
    Node* declaration = inDocument->allocate_node(rapidxml::node_declaration);
    declaration->append_attribute(inDocument->allocate_attribute("version", "1.0"));
    declaration->append_attribute(inDocument->allocate_attribute("encoding", "utf-8"));
    inDocument->append_node(declaration);
    Node* root = inDocument->allocate_node(rapidxml::node_element, kRootNodeName);
    inDocument->append_node(root);
    return root;
}

bool SaveXMLFile(const std::string& inPath, const Document* inDocument)
{
    if (!inDocument)
        return false;
    std::string text;
    // The whole document is printed to memory before the file is touched.
    rapidxml::print(std::back_inserter(text), *inDocument, 0);
    return WriteFileReplacing(inPath, text);
}

std::string NodeToString(const Node* inNode)
{
    std::string text;
    if (inNode)
        rapidxml::print(std::back_inserter(text), *inNode, 0);
    return text;
}

std::string GetPredefinedStyleName(const Node* inNode)
{
    if (!inNode)
        return {};
    // A style node is known by its own title, other nodes by the style they refer to. No attribute
    // and an empty one both give the empty text.
    const bool isStyle = NameOf(inNode) == "predefined-style";
    const Attribute* attribute = FindOwnAttribute(inNode, isStyle ? "title" : "predefined-style");
    return attribute ? std::string(ValueOf(attribute)) : std::string();
}

size_t FindAttributeAssignment(std::string_view inText, std::string_view inName)
{
    // Rejects a hit in the middle of a longer name: when searching for id, the one inside grid is
    // passed over because "r" stands before it.
    const auto startsAName = [&](size_t inAt)
    {
        if (inAt == 0)
            return true;
        const char before = inText[inAt - 1];
        return before == '<' || before == ' ' || before == '\t' || before == '\n' ||
               before == '\r';
    };
    // Patterns are tried in turn over the whole text, so a hit for an earlier pattern wins even if
    // a later pattern would match nearer the start. The result is the offset of the name, not of
    // the value.
    for (std::string_view pattern : kAttributeAssignPatterns)
    {
        const std::string wanted = std::string(inName) + std::string(pattern);
        for (size_t at = inText.find(wanted); at != std::string_view::npos;
             at = inText.find(wanted, at + 1))
            if (startsAName(at))
                return at;
    }
    return std::string_view::npos;
}

std::string ExtractAttributeValue(std::string_view inText, std::string_view inName,
                                  bool inStopAtColon)
{
    if (inText.empty() || inName.empty())
        return {};
    const size_t assignment = FindAttributeAssignment(inText, inName);
    if (assignment == std::string_view::npos)
        return {};
    const size_t open = inText.find(kQuote, assignment);
    if (open == std::string_view::npos)
        return {};
    const size_t start = open + 1;
    size_t close = inText.find(kQuote, start);
    // npos is the largest size_t, so the minimum picks whichever delimiter exists. With the flag
    // set, the value a:b gives a; a colon beyond the closing quote has no effect.
    if (inStopAtColon)
        close = std::min(close, inText.find(':', start));
    // An unterminated value runs to the end of the text. The result is raw, with no entities
    // decoded.
    if (close == std::string_view::npos)
        return std::string(inText.substr(start));
    return std::string(inText.substr(start, close - start));
}

bool ReplaceNodeInFile(const std::string& inPath, const Node* inNode)
{
    if (!inNode)
        return false;
    std::string text = ReadFileToString(inPath);
    if (text.empty())
        return false;

    // The node and its chain of last children, each located by its title after its parent's "<".
    std::vector<const Node*> chain;
    // For a node whose last child is B, and B's last child is C, the chain is node, B, C. It is
    // needed because the end of the node can only be found by starting from its innermost last
    // element.
    for (const Node* node = inNode; node; node = LastElementChild(node))
        chain.push_back(node);
    // Text content of the innermost node cannot be located by the "/>" rule.
    if (chain.back()->first_node())
        return false;
    std::vector<size_t> begins(chain.size());
    size_t searchFrom = 0;
    for (size_t k = 0; k < chain.size(); ++k)
    {
        const Attribute* title = FindOwnAttribute(chain[k], "title");
        if (!title)
            return false;
        // The title is the key and is compared byte for byte with the file text. A node whose
        // title was changed in memory, or whose last child is not in the file yet, is therefore
        // not found and the file stays as it is.
        const std::string pattern = "title=\"" + std::string(ValueOf(title)) + "\"";
        const size_t found = text.find(pattern, searchFrom);
        if (found == std::string::npos)
            return false;
        const size_t open = text.rfind('<', found);
        if (open == std::string::npos)
            return false;
        begins[k] = open;
        searchFrom = open + 1;
    }
    // The innermost element has no content, so its "/>" is its end.
    size_t end = text.find("/>", begins.back());
    if (end == std::string::npos)
        return false;
    end += 2;
    // Each remaining ancestor adds one closing tag. In <a title="x"><b title="y"/></a> the end
    // first stands after "/>", and the single pass moves it behind </a>.
    for (size_t k = chain.size() - 1; k > 0; --k)
    {
        end = text.find('>', end);
        if (end == std::string::npos)
            return false;
        end += 1;
    }
    // The printed node ends with its own line break, so the old one is removed with it; otherwise
    // each save would add an empty line.
    if (end < text.size() && text[end] == '\n')
        ++end;
    text.replace(begins.front(), end - begins.front(), NodeToString(inNode));
    return WriteFileReplacing(inPath, text);
}

std::string EscapeXmlText(std::string_view inText)
{
    std::string out;
    out.reserve(inText.size());
    // Each input character is handled once and the output is not scanned again, so text that is
    // already escaped gets escaped a second time: "&lt;" becomes "&amp;lt;".
    for (const char c : inText)
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c; break;
        }
    return out;
}
} // namespace Talvesk::xml_tools
