#pragma once
// Owner of one XML file whose top-level element is "rootnode": the text, the document parsed in
// place from it, and that element. Missing and unparsable-as-empty files leave it unloaded with
// an error line in the "gui" log category.
#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

namespace Talvesk
{
class XMLReader
{
public:
    // Parse errors propagate as the CException of xml_tools::ThrowParseError.
    explicit XMLReader(const std::string& inPath);
    virtual ~XMLReader();
    XMLReader(const XMLReader&) = delete;
    XMLReader& operator=(const XMLReader&) = delete;

    bool IsLoaded() const { return mLoaded; }
    rapidxml::xml_node<char>* GetRootNode() const { return mRootNode; }

protected:
    bool mLoaded = false;
    std::unique_ptr<rapidxml::xml_document<char>> mDocument;
    std::string mText;
    rapidxml::xml_node<char>* mRootNode = nullptr;
};
} // namespace Talvesk
