#pragma once
// Loading of an XML file that other files include: the document keeps its text buffer alive
// (it is parsed in place) and knows its root element.
#include <rapidxml/rapidxml.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace Talvesk
{
struct XmlDocument
{
    // Parsed in place: the nodes point into mText.
    std::string mText;
    rapidxml::xml_document<char> mDocument;
    // The first node, or the one after it when the first is the XML declaration; null for a
    // document without nodes.
    rapidxml::xml_node<char>* mRoot = nullptr;
};

// Reads and parses the whole file. False (with outDocument empty) for an empty or unreadable
// file, read errors being logged on "description"; a syntax error throws CException with the
// text of xml_tools::ThrowParseError.
bool LoadXmlDocument(const std::filesystem::path& inPath,
                     std::unique_ptr<XmlDocument>& outDocument);
} // namespace Talvesk
