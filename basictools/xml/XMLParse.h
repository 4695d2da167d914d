#pragma once
// In-place parsing shared by the XML readers. rapidxml parses nested elements recursively, so the
// element depth is limited: a hostile file gets a parse error instead of exhausting the stack.
#include <rapidxml/rapidxml.hpp>

#include <string>

namespace Talvesk::xml_tools
{
// Deepest element nesting that is parsed.
constexpr int kMaxElementDepth = 256;

// Parses ioText in place (it must outlive the document). The full mode also keeps declaration,
// comment, doctype and processing-instruction nodes. Errors are rapidxml::parse_error; a text
// CheckElementDepth refuses is refused with its error, and the default mode counts the depth in
// the same pass as the parse.
void ParseInPlace(rapidxml::xml_document<char>& inDocument, std::string& ioText, bool inFullMode);

// Throws rapidxml::parse_error when the text nests elements deeper than kMaxElementDepth. The
// count is an upper bound of the depth the parser would reach.
void CheckElementDepth(const std::string& inText);
} // namespace Talvesk::xml_tools
