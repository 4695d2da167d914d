#pragma once
// A parsed document that owns the text it was parsed from (rapidxml parses in place, so the
// names and values of the nodes point into that text).
#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

namespace Talvesk
{
class XMLDocument : public rapidxml::xml_document<char>
{
public:
    // Takes the text and parses it (full mode keeps declaration, comment, doctype and
    // processing-instruction nodes). A parse error throws the text of xml_tools::ThrowParseError
    // naming inSourceName.
    XMLDocument(std::string inText, bool inFullMode, const std::string& inSourceName);
    XMLDocument(const XMLDocument&) = delete;
    XMLDocument& operator=(const XMLDocument&) = delete;

    // Reads and parses a file (default mode). An empty or unreadable file gives false and leaves
    // outDocument unchanged.
    static bool LoadFromFile(const std::wstring& inPath, std::unique_ptr<XMLDocument>& outDocument);

    // The first top-level node, or the one after it when the first is the declaration.
    rapidxml::xml_node<char>* GetRootElement() const { return mRootElement; }
    const std::string& GetText() const { return mText; }

private:
    std::string mText;
    rapidxml::xml_node<char>* mRootElement = nullptr;
};

// A document for a text held in memory, with the source name "<string>".
std::unique_ptr<XMLDocument> ParseXMLString(std::string inText, bool inFullMode);
} // namespace Talvesk
