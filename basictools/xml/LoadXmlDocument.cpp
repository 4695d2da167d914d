/*
 * Reads a file into a heap-allocated document, parses it there and hands it over only once its
 * root is known.
 */
#include "basictools/xml/LoadXmlDocument.h"

#include "basictools/xml/ReadFile.h"
#include "basictools/xml/XMLParse.h"
#include "basictools/xml/xml_tools.h"

namespace Talvesk
{
bool LoadXmlDocument(const std::filesystem::path& inPath, std::unique_ptr<XmlDocument>& outDocument)
{
    // Cleared first, so a failed load, by return or by exception, never leaves the caller with the
    // previous document.
    outDocument.reset();
    auto document = std::make_unique<XmlDocument>();
    document->mText = ReadFileToString(inPath.string());
    if (document->mText.empty())
        return false;
    try
    {
        xml_tools::ParseInPlace(document->mDocument, document->mText, false);
    }
    catch (const rapidxml::parse_error& inError)
    {
        xml_tools::ThrowParseError(inError, document->mText, inPath.string());
    }
    rapidxml::xml_node<char>* root = document->mDocument.first_node();
    if (root != nullptr && root->type() == rapidxml::node_declaration)
        root = root->next_sibling();
    document->mRoot = root;
    // Only the pointer moves; mText stays where it is, so the nodes' pointers remain valid.
    outDocument = std::move(document);
    return true;
}
} // namespace Talvesk
