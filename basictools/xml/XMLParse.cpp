#include "basictools/xml/XMLParse.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// First position at or after inFrom holding inFirst, inSecond or the zero byte. Blocks of 16 are
// read only while they lie within the text and its terminating zero (inLimit is one past that
// zero), so the search never reads outside the string. Inlined: the scans call it once per value.
[[gnu::always_inline]] inline const char* FindEitherOrZero(const char* inFrom, const char* inLimit,
                                                           char inFirst, char inSecond)
{
    const char* p = inFrom;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(inFirst);
    const __m128i second = _mm_set1_epi8(inSecond);
    const __m128i zero = _mm_setzero_si128();
    while (inLimit - p >= 16)
    {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int found = _mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, first), _mm_cmpeq_epi8(block, second)),
                         _mm_cmpeq_epi8(block, zero)));
        if (found != 0)
            return p + __builtin_ctz(static_cast<unsigned>(found));
        p += 16;
    }
#else
    (void)inLimit;
#endif
    while (*p != inFirst && *p != inSecond && *p != '\0')
        ++p;
    return p;
}

[[gnu::always_inline]] inline const char* FindCharOrZero(const char* inFrom, const char* inLimit,
                                                         char inChar)
{
    return FindEitherOrZero(inFrom, inLimit, inChar, inChar);
}

// "=", ">" or the zero byte: where a start tag's reading stops next.
const char* FindTagStop(const char* inFrom, const char* inLimit)
{
    return FindEitherOrZero(inFrom, inLimit, '=', '>');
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

// From an attribute's "=" past its quoted value (blanks allowed before the quote); null when no
// quote follows or the value ends at the zero byte.
[[gnu::always_inline]] inline const char* SkipValue(const char* inEquals, const char* inLimit)
{
    const char* p = inEquals + 1;
    while (IsBlank(*p))
        ++p;
    const char quote = *p;
    if (quote != '"' && quote != '\'')
        return nullptr;
    p = FindCharOrZero(p + 1, inLimit, quote);
    return *p == quote ? p + 1 : nullptr;
}

// Reads a start tag the way the parser does (element name, attributes with quoted values, then
// ">" or "/>"), so that quotes are only taken as delimiters where the parser takes them.
// ioPos is on the "<" and ends after the tag. Every loop stops at a zero byte, which no class
// holds, so the scan never reads past the string's terminating zero.
ETagEnd ScanStartTag(const std::string& inText, size_t& ioPos)
{
    const char* const text = inText.c_str();
    const char* const limit = text + inText.size() + 1;
    const char* p = text + ioPos + 1;
    const char* const nameStart = p;
    while (IsElementNameChar(*p))
        ++p;
    if (p == nameStart)
        return ETagEnd::Error;
    for (;;)
    {
        while (IsBlank(*p))
            ++p;
        if (!IsAttributeNameChar(*p))
            break;
        while (IsAttributeNameChar(*p))
            ++p;
        while (IsBlank(*p))
            ++p;
        if (*p != '=')
            return ETagEnd::Error;
        p = SkipValue(p, limit);
        if (p == nullptr)
            return ETagEnd::Error;
    }
    if (*p == '>')
    {
        ioPos = static_cast<size_t>(p + 1 - text);
        return ETagEnd::Open;
    }
    if (p[0] == '/' && p[1] == '>')
    {
        ioPos = static_cast<size_t>(p + 2 - text);
        return ETagEnd::SelfClosed;
    }
    return ETagEnd::Error;
}

// Reads a start tag by its "=" signs and quoted values instead of character by character. In a
// tag the parser reads (a name, then attributes with quoted values) neither sign occurs outside
// a value after the name, so this ends exactly where ScanStartTag ends; it may read on through a
// tag the parser refuses, where ScanStartTag stops.
ETagEnd SkipStartTag(const std::string& inText, size_t& ioPos)
{
    const char* const text = inText.c_str();
    const char* const limit = text + inText.size() + 1;
    // Element names may hold "=" and quotes: the name is read by the parser's class.
    const char* p = text + ioPos + 1;
    while (IsElementNameChar(*p))
        ++p;
    for (p = FindTagStop(p, limit); *p == '='; p = FindTagStop(p, limit))
    {
        p = SkipValue(p, limit);
        if (p == nullptr)
            return ETagEnd::Error;
    }
    if (*p == '\0')
        return ETagEnd::Error;
    ioPos = static_cast<size_t>(p + 1 - text);
    return p[-1] == '/' ? ETagEnd::SelfClosed : ETagEnd::Open;
}

// Position of the first start tag at or after inFrom nested deeper than kMaxElementDepth, where
// inDepth elements are open at inFrom, or npos. The walk skips less than the parser would
// (doctype subsets, quoted declaration values), never more, so it can only overestimate the
// depth; it stops where inScanTag refuses a tag.
template <typename ScanTag>
size_t FindTooDeepElement(const std::string& inText, ScanTag inScanTag, size_t inFrom, int inDepth)
{
    const size_t size = inText.size();
    int depth = inDepth;
    size_t i = inFrom;
    const char* text = inText.c_str();
    const char* const limit = text + size + 1;
    while (i < size)
    {
        // Straight to the next "<"; a zero byte ends the scan as it ends the parser.
        i = static_cast<size_t>(FindCharOrZero(text + i, limit, '<') - text);
        if (i >= size || text[i] == '\0')
            break;
        // The character after "<" tells the kinds apart (the terminating zero when at the end).
        const char next = text[i + 1];
        if (next == '!')
        {
            if (inText.compare(i, 4, "<!--") == 0)
                i = SkipPast(inText, i + 4, "-->");
            else if (inText.compare(i, 9, "<![CDATA[") == 0)
                i = SkipPast(inText, i + 9, "]]>");
            else
                i = SkipPast(inText, i + 2, ">");
        }
        else if (next == '?')
            i = SkipPast(inText, i + 2, "?>");
        else if (next == '/')
        {
            if (depth > 0)
                --depth;
            i = SkipPast(inText, i + 2, ">");
        }
        else
        {
            if (++depth > kMaxElementDepth)
                return i;
            switch (inScanTag(inText, i))
            {
            case ETagEnd::Open:
                break;
            case ETagEnd::SelfClosed:
                --depth;
                break;
            case ETagEnd::Error:
                return std::string::npos; // the parser stops here too
            }
        }
    }
    return std::string::npos;
}

[[noreturn]] void ThrowTooDeep(const char* inWhere)
{
    throw rapidxml::parse_error("elements nested too deeply", const_cast<char*>(inWhere));
}

void CheckElementDepthFrom(const std::string& inText, size_t inFrom, int inDepth)
{
    // Up to the first tag the parser refuses both walks count alike; past it the quick one may
    // count more, never less. So a text it keeps within the limit is within it.
    if (FindTooDeepElement(inText, SkipStartTag, inFrom, inDepth) == std::string::npos)
        return;
    const size_t tooDeep = FindTooDeepElement(inText, ScanStartTag, inFrom, inDepth);
    if (tooDeep != std::string::npos)
        ThrowTooDeep(inText.data() + tooDeep);
}

// The default mode counts the depth while the parser reads: the parser's own node reader is
// replaced, for this one flag value, by one that counts the open elements around the element
// reader. The flag bit is one rapidxml does not use, so the parse is the default one otherwise.
constexpr int kDepthCountingFlags = rapidxml::parse_default | 0x40000000;

struct DepthCount
{
    const std::string* mText = nullptr;
    int mDepth = 0;
};
thread_local DepthCount tDepthCount;

// A "<!" node other than a comment or CDATA (a doctype's subset above all) is where the
// separate walk would read markup the parser skips: from there on the walk decides, as it would
// have decided over the whole text, so that the same texts are refused. The text after the
// parser's position is still untouched.
void CheckDepthAfterDeclaration(const char* inAfterBracket)
{
    const DepthCount& count = tDepthCount;
    if (std::strncmp(inAfterBracket, "!--", 3) == 0 ||
        std::strncmp(inAfterBracket, "![CDATA[", 8) == 0)
        return;
    const std::string& text = *count.mText;
    const size_t from = SkipPast(text, static_cast<size_t>(inAfterBracket - text.data()) + 1, ">");
    CheckElementDepthFrom(text, from, count.mDepth);
}
} // namespace
} // namespace Talvesk::xml_tools

namespace rapidxml
{
// The parser's attribute reader, with the value read in blocks of 16 up to its closing quote or
// first entity reference instead of byte by byte (a description is mostly attribute values).
// Entities are expanded by the parser's own routine from the first "&" on, so every value reads
// as before. Blocks stay within the text and its terminating zero; every zero the parser writes
// lies behind the read position, so the first zero met is where the parser would stop too.
template <>
template <>
void xml_document<char>::parse_node_attributes<Talvesk::xml_tools::kDepthCountingFlags>(
    char*& text, xml_node<char>* node)
{
    using namespace Talvesk::xml_tools;
    constexpr int Flags = kDepthCountingFlags;
    constexpr int AttFlags = Flags & ~parse_normalize_whitespace;
    const std::string& whole = *tDepthCount.mText;
    const char* const limit = whole.c_str() + whole.size() + 1;
    while (attribute_name_pred::test(*text))
    {
        char* name = text;
        ++text;
        skip<attribute_name_pred, Flags>(text);
        xml_attribute<char>* attribute = this->allocate_attribute();
        attribute->name(name, static_cast<std::size_t>(text - name));
        node->append_attribute(attribute);
        skip<whitespace_pred, Flags>(text);
        if (*text != '=')
            throw parse_error("expected =", text);
        ++text;
        attribute->name()[attribute->name_size()] = 0;
        skip<whitespace_pred, Flags>(text);
        const char quote = *text;
        if (quote != '\'' && quote != '"')
            throw parse_error("expected ' or \"", text);
        ++text;

        char* value = text;
        text = const_cast<char*>(FindEitherOrZero(text, limit, quote, '&'));
        char* end = text;
        if (*text == '&')
            end = quote == '\''
                      ? skip_and_expand_character_refs<attribute_value_pred<'\''>,
                                                       attribute_value_pure_pred<'\''>, AttFlags>(
                            text)
                      : skip_and_expand_character_refs<attribute_value_pred<'"'>,
                                                       attribute_value_pure_pred<'"'>, AttFlags>(
                            text);
        attribute->value(value, static_cast<std::size_t>(end - value));
        if (*text != quote)
            throw parse_error("expected ' or \"", text);
        ++text;
        attribute->value()[attribute->value_size()] = 0;
        skip<whitespace_pred, Flags>(text);
    }
}

template <>
template <>
xml_node<char>* xml_document<char>::parse_node<Talvesk::xml_tools::kDepthCountingFlags>(char*& text)
{
    using namespace Talvesk::xml_tools;
    if (text[0] == '!' || text[0] == '?')
    {
        // Leaf nodes: nothing nests below them.
        if (text[0] == '!')
            CheckDepthAfterDeclaration(text);
        return parse_node<parse_default>(text);
    }
    DepthCount& count = tDepthCount;
    if (++count.mDepth > kMaxElementDepth)
    {
        // The "<" may carry the zero that ends the text before it; the text is given up anyway.
        text[-1] = '<';
        ThrowTooDeep(text - 1);
    }
    xml_node<char>* element = parse_element<kDepthCountingFlags>(text);
    --count.mDepth;
    return element;
}
} // namespace rapidxml

namespace Talvesk::xml_tools
{
void CheckElementDepth(const std::string& inText)
{
    CheckElementDepthFrom(inText, 0, 0);
}

void ParseInPlace(rapidxml::xml_document<char>& inDocument, std::string& ioText, bool inFullMode)
{
    if (inFullMode)
    {
        // Kept declaration values are read in full by the parser: the separate walk decides.
        CheckElementDepth(ioText);
        inDocument.parse<kFullModeFlags>(ioText.data());
        return;
    }
    tDepthCount = DepthCount{&ioText, 0};
    inDocument.parse<kDepthCountingFlags>(ioText.data());
}
} // namespace Talvesk::xml_tools
