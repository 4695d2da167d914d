/*
 * Builds documents from a file or from a text in memory, both through the one constructor, which
 * takes over the text, parses it and finds the root.
 */
#include "basictools/xml/XMLDocument.h"

#include "basictools/xml/ReadFile.h"
#include "basictools/xml/XMLParse.h"
#include "basictools/xml/xml_tools.h"

#include <algorithm>

namespace Talvesk
{
XMLDocument::XMLDocument(std::string inText, bool inFullMode, const std::string& inSourceName)
    : mText(std::move(inText))
{
    try
    {
        // Parses the member, since inText has been moved from and the nodes need a buffer that
        // lives as long as they do.
        xml_tools::ParseInPlace(*this, mText, inFullMode);
    }
    catch (const rapidxml::parse_error& error)
    {
        xml_tools::ThrowParseError(error, mText, inSourceName);
    }
    mRootElement = first_node();
    if (mRootElement && mRootElement->type() == rapidxml::node_declaration)
        mRootElement = mRootElement->next_sibling();
}

bool XMLDocument::LoadFromFile(const std::wstring& inPath,
                               std::unique_ptr<XMLDocument>& outDocument)
{
    std::string text = ReadFileToStringW(inPath);
    if (text.empty())
        return false;
    std::string sourceName = WideToUtf8(inPath);
    // Changes only the name used in parse errors; the file has already been read by its original
    // path.
    std::replace(sourceName.begin(), sourceName.end(), '\\', '/');
    // If parsing throws, the assignment is not reached and outDocument keeps its former document.
    outDocument = std::make_unique<XMLDocument>(std::move(text), false, sourceName);
    return true;
}

std::unique_ptr<XMLDocument> ParseXMLString(std::string inText, bool inFullMode)
{
    return std::make_unique<XMLDocument>(std::move(inText), inFullMode, "<string>");
}
} // namespace Talvesk
