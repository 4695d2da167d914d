#pragma once
// The layer every XML-driven part calls on top of rapidxml: loading a file and parsing it in
// place, finding the "rootnode" element, attribute readers with fixed error texts, building and
// saving documents, and two text-level edits used by the authoring tools.
// Every error is a CException.
#include "basictools/math/expression/ArithmeticExpression.h"

#include <rapidxml/rapidxml.hpp>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace Talvesk::xml_tools
{
using Document = rapidxml::xml_document<char>;
using Node = rapidxml::xml_node<char>;
using Attribute = rapidxml::xml_attribute<char>;

// inText with the five markup characters (& < > " ') as entities: fit for an attribute value or
// element text written by hand.
std::string EscapeXmlText(std::string_view inText);

// Name of the top-level element of the files read by LoadXMLRootNode.
inline constexpr const char* kRootNodeName = "rootnode";

// outText receives the file's bytes and is parsed in place (default mode) into inDocument; it
// must outlive the document. False for a missing or empty file; a parse error throws the text
// of ThrowParseError.
bool LoadXMLFile(const std::string& inPath, Document& inDocument, std::string& outText);
// The first top-level "rootnode" element after LoadXMLFile; null when the file is missing, empty
// or has no such element.
Node* LoadXMLRootNode(const std::string& inPath, Document& inDocument, std::string& outText);
// Throws "Failed to parse file: <name>\nwith message: "<what>"\nat location: <text>".
[[noreturn]] void ThrowParseError(const rapidxml::parse_error& inError, const std::string& inText,
                                  const std::string& inFileName);

// 0 "item", 1 "path", 2 "id", 3 "name"; other ids throw.
std::string GetAttributeName(int inId);

// "0"/"false" and "1"/"true" exactly; anything else throws the invalid-argument text.
bool ParseBool(std::string_view inValue, std::string_view inNodeName,
               std::string_view inAttributeName);
// Boolean attribute; a null attribute throws "Attribute empty for node <node>".
bool GetBoolAttribute(const Attribute* inAttribute, std::string_view inNodeName);
// The same, where the value (bare or as ${NAME}) may name a variable whose number, rounded to
// the nearest integer, is parsed instead.
bool GetBoolAttribute(const Attribute* inAttribute, std::string_view inNodeName,
                      ExpressionVariables inVariables);

// Copy of the value of the node's first attribute named inName (the first of all for an empty
// name); none throws "Attribute (<name>) required not defined".
std::string GetRequiredAttribute(const Node* inNode, std::string_view inName);
// Throws, with the given source location, when inAttribute is null.
void RequireAttribute(const Attribute* inAttribute, const char* inFile, int inLine,
                      std::string_view inName, std::string_view inContext);
// Reads the "version" attribute as major.minor.patch.
bool GetVersionAttribute(const Node* inNode, int& outMajor, int& outMinor, int& outPatch);

// Building: names and values are copied into the document's pool.
Node* AppendNode(Document& inDocument, std::string_view inName, Node* inParent);
Attribute* AppendAttribute(Document& inDocument, Node* inNode, std::string_view inName,
                           std::string_view inValue);
// Appends a copy of inSource's attributes and element tree under inParent, named inName (the
// children keep their names). Text content is not copied.
Node* CopyNode(Document& inDocument, std::string_view inName, Node* inParent, const Node* inSource);
// Appends the declaration (version 1.0, utf-8) and an empty "rootnode"; returns the latter.
Node* CreateDocumentWithRootNode(Document* inDocument);

// Prints the document (tab indentation) into the file. The file is replaced only once the whole
// text has been written, so a failed save never leaves a half-written file.
bool SaveXMLFile(const std::string& inPath, const Document* inDocument);
std::string NodeToString(const Node* inNode);
// The "title" of a "predefined-style" element, else the element's "predefined-style" attribute.
std::string GetPredefinedStyleName(const Node* inNode);

// The raw attribute search finds an attribute's value in XML text without parsing it: the
// name followed by one of these, tried in this order (the first one found anywhere wins),
// then the value up to the next kQuote.
inline constexpr std::array<std::string_view, 4> kAttributeAssignPatterns = {"=\"", "= \"", " =\"",
                                                                        " = \""};
inline constexpr std::string_view kQuote = "\"";

// Position of the name of `name="` (with the blanks of kAttributeAssignPatterns); npos if
// absent. The name starts the text or follows white space or "<", so "name" is not found in
// display_name="...".
size_t FindAttributeAssignment(std::string_view inText, std::string_view inName);
// The quoted value of that assignment (stopping at ':' too when asked); empty if absent.
std::string ExtractAttributeValue(std::string_view inText, std::string_view inName,
                                  bool inStopAtColon);
// Replaces the element's text in the file by the node's printed form. Elements are located by
// their "title" attributes: a node (or a last child) without one is refused, file untouched.
bool ReplaceNodeInFile(const std::string& inPath, const Node* inNode);
} // namespace Talvesk::xml_tools
