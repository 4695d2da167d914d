#include "basictools/xml/XMLParse.h"

#include <cstring>

namespace Talvesk::xml_tools
{
namespace
{
constexpr int kFullModeFlags = rapidxml::parse_declaration_node | rapidxml::parse_comment_nodes |
                               rapidxml::parse_doctype_node | rapidxml::parse_pi_nodes;

// Position just after the first occurrence of inToken at or after inFrom, or the end.
size_t SkipPast(const std::string& inText, size_t inFrom, const char* inToken)
{
    const size_t found = inText.find(inToken, inFrom);
    return found == std::string::npos ? inText.size() : found + std::strlen(inToken);
}
// The parser's own character classes, so that the scan agrees with it.
using Tables = rapidxml::internal::lookup_tables<0>;

bool IsBlank(char inChar)
{
    return Tables::lookup_whitespace[static_cast<unsigned char>(inChar)] != 0;
}

bool IsElementNameChar(char inChar)
{
    return Tables::lookup_node_name[static_cast<unsigned char>(inChar)] != 0;
}

bool IsAttributeNameChar(char inChar)
{
    return Tables::lookup_attribute_name[static_cast<unsigned char>(inChar)] != 0;
}

enum class ETagEnd
{
    Open,
    SelfClosed,
    Error
};

// Reads a start tag the way the parser does (element name, attributes with quoted values, then
// ">" or "/>"), so that quotes are only taken as delimiters where the parser takes them.
// ioPos is on the "<" and ends after the tag.
ETagEnd ScanStartTag(const std::string& inText, size_t& ioPos)
{
    const size_t size = inText.size();
    auto at = [&](size_t inIndex) { return inIndex < size ? inText[inIndex] : '\0'; };
    size_t j = ioPos + 1;
    const size_t nameStart = j;
    while (IsElementNameChar(at(j)))
        ++j;
    if (j == nameStart)
        return ETagEnd::Error;
    for (;;)
    {
        while (IsBlank(at(j)))
            ++j;
        if (!IsAttributeNameChar(at(j)))
            break;
        while (IsAttributeNameChar(at(j)))
            ++j;
        while (IsBlank(at(j)))
            ++j;
        if (at(j) != '=')
            return ETagEnd::Error;
        ++j;
        while (IsBlank(at(j)))
            ++j;
        const char quote = at(j);
        if (quote != '"' && quote != '\'')
            return ETagEnd::Error;
        ++j;
        while (at(j) != quote && at(j) != '\0')
            ++j;
        if (at(j) != quote)
            return ETagEnd::Error;
        ++j;
    }
    if (at(j) == '>')
    {
        ioPos = j + 1;
        return ETagEnd::Open;
    }
    if (at(j) == '/' && at(j + 1) == '>')
    {
        ioPos = j + 2;
        return ETagEnd::SelfClosed;
    }
    return ETagEnd::Error;
}
} // namespace

void CheckElementDepth(const std::string& inText)
{
    // The scan skips less than the parser would (doctype subsets, quoted declaration values),
    // never more, so it can only overestimate the depth.
    const size_t size = inText.size();
    int depth = 0;
    size_t i = 0;
    while (i < size && inText[i] != '\0')
    {
        if (inText[i] != '<')
        {
            ++i;
            continue;
        }
        if (inText.compare(i, 4, "<!--") == 0)
            i = SkipPast(inText, i + 4, "-->");
        else if (inText.compare(i, 9, "<![CDATA[") == 0)
            i = SkipPast(inText, i + 9, "]]>");
        else if (inText.compare(i, 2, "<!") == 0)
            i = SkipPast(inText, i + 2, ">");
        else if (inText.compare(i, 2, "<?") == 0)
            i = SkipPast(inText, i + 2, "?>");
        else if (inText.compare(i, 2, "</") == 0)
        {
            if (depth > 0)
                --depth;
            i = SkipPast(inText, i + 2, ">");
        }
        else
        {
            if (++depth > kMaxElementDepth)
                throw rapidxml::parse_error("elements nested too deeply",
                                            const_cast<char*>(inText.data() + i));
            switch (ScanStartTag(inText, i))
            {
            case ETagEnd::Open:
                break;
            case ETagEnd::SelfClosed:
                --depth;
                break;
            case ETagEnd::Error:
                return; // the parser stops here too
            }
        }
    }
}

void ParseInPlace(rapidxml::xml_document<char>& inDocument, std::string& ioText, bool inFullMode)
{
    CheckElementDepth(ioText);
    if (inFullMode)
        inDocument.parse<kFullModeFlags>(ioText.data());
    else
        inDocument.parse<rapidxml::parse_default>(ioText.data());
}
} // namespace Talvesk::xml_tools
