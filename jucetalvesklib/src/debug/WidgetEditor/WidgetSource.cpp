#include "jucetalvesklib/src/debug/WidgetEditor/WidgetSource.h"

#include <exception>
#include <functional>
#include <set>
#include <string_view>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/xml_tools.h"

namespace Talvesk::JuceTalveskLib::Debug
{
namespace
{
using Node = xml_tools::Node;

// Included files are followed this deep at most: a file including itself ends the search.
constexpr int kMaxIncludeDepth = 8;

std::string AttributeOf(const Node& inNode, const char* inName)
{
    const auto* attribute = inNode.first_attribute(inName);
    return attribute != nullptr ? std::string(attribute->value(), attribute->value_size())
                                : std::string();
}

std::string JoinResource(const std::string& inFolder, const std::string& inRelative)
{
    std::string relative = inRelative;
    for (char& c : relative)
        if (c == '\\')
            c = '/';
    if (inFolder.empty())
        return relative;
    return inFolder.back() == '/' ? inFolder + relative : inFolder + "/" + relative;
}

bool SearchFile(const std::string& inResources, const std::string& inFile,
                const std::string& inSection, const std::string& inTitle, int inDepth,
                WidgetRecord& outRecord, std::string& outText);

// Depth-first in document order; an included file is searched where it is included.
bool SearchNode(const std::string& inResources, const Node& inNode, const std::string& inFile,
                const std::string& inSection, const std::string& inTitle, int inDepth,
                WidgetRecord& outRecord, std::string& outText)
{
    for (const Node* child = inNode.first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        if (TitleBeforeColon(AttributeOf(*child, "title")) == inTitle)
        {
            outRecord.mFound = true;
            outRecord.mFileName = inFile;
            outText = xml_tools::NodeToString(child);
            return true;
        }
        const std::string name(child->name(), child->name_size());
        const std::string included = AttributeOf(*child, "filename");
        if ((name == "xmlfile_component" || name == "xmlfile") && !included.empty())
        {
            if (SearchFile(inResources, included, inSection, inTitle, inDepth + 1, outRecord,
                           outText))
                return true;
            continue;
        }
        if (SearchNode(inResources, *child, inFile, inSection, inTitle, inDepth, outRecord,
                       outText))
            return true;
    }
    return false;
}

bool SearchFile(const std::string& inResources, const std::string& inFile,
                const std::string& inSection, const std::string& inTitle, int inDepth,
                WidgetRecord& outRecord, std::string& outText)
{
    if (inDepth > kMaxIncludeDepth)
        return false;
    xml_tools::Document document;
    std::string text;
    const Node* root = nullptr;
    try
    {
        root = xml_tools::LoadXMLRootNode(JoinResource(inResources, inFile), document, text);
    }
    catch (const std::exception& inError)
    {
        TLOG("gui", eLogError, "Widget editor: " << inError.what());
        return false;
    }
    if (root == nullptr)
        return false;
    // The root file holds named sections; an included file may be a section's content itself.
    const Node* section = root->first_node(inSection.c_str());
    if (section == nullptr && inDepth == 0)
        return false;
    return SearchNode(inResources, section != nullptr ? *section : *root, inFile, inSection,
                      inTitle, inDepth, outRecord, outText);
}

// The style texts whose name (title before ':') is inName, each stripped to its attributes,
// followed by the attributes of their parent styles.
std::string ResolvedAttributes(const std::string& inName, const std::vector<std::string>& inStyles,
                               std::set<std::string>& ioOpen)
{
    // A style that names itself as an ancestor would never end.
    if (!ioOpen.insert(inName).second)
        THROW_EXCEPTION("Predefined style " << inName << " is its own parent");
    std::string resolved;
    for (const std::string& style : inStyles)
    {
        const std::string title = xml_tools::ExtractAttributeValue(style, "title", false);
        if (TitleBeforeColon(title) != inName)
            continue;
        std::string attributes = style.size() > 18 ? style.substr(18) : std::string();
        const size_t titleAt = xml_tools::FindAttributeAssignment(attributes, "title");
        if (titleAt != std::string::npos)
        {
            const size_t open = attributes.find('"', titleAt);
            const size_t close = open == std::string::npos ? open : attributes.find('"', open + 1);
            if (close != std::string::npos)
                attributes.erase(titleAt, close + 1 - titleAt);
        }
        const size_t end = attributes.find("/>");
        if (end != std::string::npos)
            attributes.erase(end, 2);
        while (!attributes.empty() && (attributes.back() == '\n' || attributes.back() == ' ' ||
                                       attributes.back() == '\t' || attributes.back() == '\r'))
            attributes.pop_back();
        resolved += attributes;
        const size_t colon = title.find(':');
        if (colon != std::string::npos)
            resolved += ResolvedAttributes(title.substr(colon + 1), inStyles, ioOpen);
    }
    ioOpen.erase(inName);
    return resolved;
}

void ReplaceAll(std::string& ioText, const std::string& inFrom, const std::string& inTo)
{
    if (inFrom.empty())
        return;
    for (size_t at = ioText.find(inFrom); at != std::string::npos;
         at = ioText.find(inFrom, at + inTo.size()))
        ioText.replace(at, inFrom.size(), inTo);
}

bool IsPreviewSizeName(const std::string& inName)
{
    static const std::set<std::string> kKept = {"PW", "PH", "PXE", "PYE", "FILL"};
    return kKept.count(inName) != 0;
}
} // namespace

std::string TitleBeforeColon(const std::string& inTitle)
{
    return inTitle.substr(0, inTitle.find(':'));
}

WidgetRecord FindTitledElement(const std::string& inResourcesFolder, const std::string& inGuiFile,
                               const std::string& inSection, const std::string& inTitle,
                               std::string& outText)
{
    WidgetRecord record;
    outText.clear();
    if (!inTitle.empty())
        SearchFile(inResourcesFolder, inGuiFile, inSection, inTitle, 0, record, outText);
    return record;
}

LoadedWidget LoadWidget(const std::string& inResourcesFolder, const std::string& inGuiFile,
                        const std::string& inTitle)
{
    LoadedWidget loaded;
    loaded.mComponent =
        FindTitledElement(inResourcesFolder, inGuiFile, "components", inTitle, loaded.mComponentText);
    if (!loaded.mComponent.mFound)
        return loaded;
    const std::function<void(const Node&)> collect = [&](const Node& inElement) {
        std::string reference = xml_tools::GetPredefinedStyleName(&inElement);
        // Each parent is followed once per chain: "a:a" would loop.
        std::set<std::string> seen;
        while (!reference.empty() && seen.insert(reference).second)
        {
            std::string text;
            WidgetRecord record = FindTitledElement(inResourcesFolder, inGuiFile,
                                                    "predefined-styles", reference, text);
            if (!record.mFound)
                record = FindTitledElement(inResourcesFolder, inGuiFile, "components", reference, text);
            if (!record.mFound)
                break;
            loaded.mStyleTexts.push_back(text);
            loaded.mStyleRecords.push_back(record);
            const std::string title = xml_tools::ExtractAttributeValue(text, "title", false);
            const size_t colon = title.find(':');
            if (colon == std::string::npos)
                break;
            reference = title.substr(colon + 1);
        }
        for (const Node* child = inElement.first_node(); child != nullptr;
             child = child->next_sibling())
            if (child->type() == rapidxml::node_element)
                collect(*child);
    };
    xml_tools::Document document;
    std::string copy = loaded.mComponentText;
    try
    {
        document.parse<0>(copy.data());
        if (const Node* element = document.first_node())
            collect(*element);
    }
    catch (const std::exception& inError)
    {
        TLOG("gui", eLogError, "Widget editor: " << inError.what());
    }
    return loaded;
}

std::string BuildPreviewText(const std::string& inComponentText,
                             const std::vector<std::string>& inStyleTexts,
                             const ConstantTable& inConstants,
                             const std::map<std::string, std::string>& inLoopValues)
{
    std::string text = inComponentText;
    const size_t close = text.find('>');
    if (close != std::string::npos)
    {
        const size_t at = close > 0 && text[close - 1] == '/' ? close - 1 : close;
        text.insert(at, " check-bounds=\"0\"");
    }
    for (const std::string& style : inStyleTexts)
    {
        const std::string name =
            TitleBeforeColon(xml_tools::ExtractAttributeValue(style, "title", false));
        if (name.empty())
            continue;
        std::set<std::string> open;
        ReplaceAll(text, "predefined-style=\"" + name + "\"",
                   ResolvedAttributes(name, inStyleTexts, open));
    }
    ConstantTable numbers;
    for (const auto& [name, value] : inConstants)
        if (!IsPreviewSizeName(name))
            numbers[name] = value;
    // References to the kept names stay for the preview's own build.
    for (const char* kept : {"PW", "PH", "PXE", "PYE", "FILL"})
        numbers[kept] = std::string("${") + kept + "}";
    for (const auto& [name, value] : inLoopValues)
        numbers[name] = value;
    if (text.find("${") != std::string::npos)
        text = ReplaceConstantsInString(text, numbers);
    return "<components title=\"GUI\" x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">" + text +
           "<smartcomponent title=\"Toolbar_bottom_BG\" x=\"0\" y=\"0\" w=\"PW\" h=\"PH\" "
           "hide=\"1\"/> </components>";
}

WidgetSaveResult SaveWidgetText(const std::string& inResourcesFolder, const std::string& inFileName,
                                const std::string& inText)
{
    WidgetSaveResult result;
    if (inFileName.empty())
    {
        result.mError = "No file to save into";
        return result;
    }
    xml_tools::Document document;
    std::string copy = inText;
    try
    {
        document.parse<rapidxml::parse_validate_closing_tags>(copy.data());
    }
    catch (const rapidxml::parse_error& inError)
    {
        result.mError = std::string("Not saved, the text is not well-formed XML: ") + inError.what();
        return result;
    }
    const Node* element = document.first_node();
    if (element == nullptr || AttributeOf(*element, "title").empty())
    {
        result.mError = "Not saved, the text has no titled element";
        return result;
    }
    const std::string path = JoinResource(inResourcesFolder, inFileName);
    if (!xml_tools::ReplaceNodeInFile(path, element))
    {
        result.mError = "Not saved, no element titled \"" + AttributeOf(*element, "title") +
                        "\" could be replaced in " + inFileName;
        return result;
    }
    result.mOk = true;
    return result;
}
} // namespace Talvesk::JuceTalveskLib::Debug
