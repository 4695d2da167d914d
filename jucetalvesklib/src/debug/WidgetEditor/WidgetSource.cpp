/*
 * Finds a titled element in a GUI description by walking its XML as a build would: loops are
 * stepped, constants substituted and included files entered in place. One Search object carries
 * the constants, open loops, visit count and result through the mutually recursive SearchFile,
 * SearchNode and SearchLoop, where a true return means found and unwinds the whole walk.
 * LoadWidget runs that search once for the component and again for each style in its chains.
 * BuildPreviewText then flattens the collected texts into one self-contained description, and
 * SaveWidgetText puts an edited element back into its file. The searches report trouble through
 * the log and the record, whereas BuildPreviewText lets exceptions reach its caller.
 */
#include "jucetalvesklib/src/debug/WidgetEditor/WidgetSource.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <functional>
#include <set>
#include <string_view>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/xml_tools.h"
#include "constants/PluginMainConstants.h"
#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/Utils/NodeArrays.h"

namespace Talvesk::JuceTalveskLib::Debug
{
namespace
{
using Node = xml_tools::Node;

// Included files are followed this deep at most: a file including itself ends the search.
constexpr int kMaxIncludeDepth = 8;

// A missing attribute and an empty one both give an empty string, so callers can't tell them
// apart. The size is passed because rapidxml values need not be zero-terminated.
std::string AttributeOf(const Node& inNode, const char* inName)
{
    const auto* attribute = inNode.first_attribute(inName);
    return attribute != nullptr ? std::string(attribute->value(), attribute->value_size())
                                : std::string();
}

// Backslashes in the relative part become slashes, and exactly one separator is added when the
// folder lacks it: "res" with "gui\a.xml" gives "res/gui/a.xml", and so does "res/". An empty
// folder returns the relative path alone, without a leading slash that would make it absolute.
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

// State of one search through one section. The first four members refer to the caller's objects,
// so a Search must not outlive the call that made it.
struct Search
{
    const std::string& mResources;
    const std::string& mSection;
    const std::string& mTitle;
    const WidgetSearchOptions& mOptions;
    BasicShared mShared;
    // The variables of the loops being stepped, outermost first.
    std::vector<std::vector<ForLoopVariable>*> mLoops;
    // Counted over the whole search, across files and loop steps, so that nested loops can't
    // multiply without bound.
    std::size_t mVisited = 0;
    bool mStopped = false;
    WidgetRecord mRecord;
    std::string mText;
    // The errors logged so far, each with its file.
    std::set<std::string> mSaid;

    Search(const std::string& inResources, const std::string& inSection, const std::string& inTitle,
           const WidgetSearchOptions& inOptions)
        : mResources(inResources), mSection(inSection), mTitle(inTitle), mOptions(inOptions)
    {
    }

    // The record keeps the first error, while the log gets each distinct pair of file and message
    // once.
    void NoteError(const std::string& inFile, const std::string& inError)
    {
        if (mRecord.mError.empty())
            mRecord.mError = inError;
        // Each step of an outer loop meets a broken inner loop again: said once.
        if (mSaid.insert(inFile + inError).second)
            TLOG("gui", eLogError, "Widget editor: " << inFile << ": " << inError);
    }
};

// A loop being stepped: known to the search while it runs, its constants removed however its
// stepping ends.
struct LoopScope
{
    LoopScope(std::vector<ForLoopVariable>& ioVariables, Search& ioSearch)
        : mVariables(ioVariables), mSearch(ioSearch)
    {
        mSearch.mLoops.push_back(&mVariables);
    }
    // Runs on a normal end, on a find and on an exception alike. Without it, the variables of a
    // finished loop would still be substituted in the elements after it and would show up in
    // mLoopValues.
    ~LoopScope()
    {
        mSearch.mLoops.pop_back();
        FinishForLoop(mVariables, mSearch.mShared, true);
    }
    LoopScope(const LoopScope&) = delete;
    LoopScope& operator=(const LoopScope&) = delete;

    std::vector<ForLoopVariable>& mVariables;
    Search& mSearch;
};

// Constants are expanded before the cut at ':', so with i at 3 the title "knob${i}:base" is
// searched as "knob3". A ':' that comes from a constant's value cuts the title as well.
std::string SearchedTitle(const Node& inNode, const BasicShared& inShared)
{
    const std::string title = AttributeOf(inNode, "title");
    try
    {
        return TitleBeforeColon(inShared.ExpandConstantsTolerant(title));
    }
    catch (const std::exception&)
    {
        // An unclosed reference: only the title as written can match.
        return TitleBeforeColon(title);
    }
}

bool SearchFile(Search& ioSearch, const std::string& inFile, int inDepth);
bool SearchNode(Search& ioSearch, const Node& inNode, const std::string& inFile, int inDepth);

// Steps the loop and searches its children again at each step with the new values. A loop that
// can't be built or stepped is noted and counts as not found, so the search goes on with the
// element after it.
bool SearchLoop(Search& ioSearch, const Node& inFor, const std::string& inFile, int inDepth)
{
    // mLoops holds the loops open around this one, including those of the files that include the
    // current one, so the limit applies across files.
    if (ioSearch.mLoops.size() >= static_cast<size_t>(kMaxIterateDepth))
    {
        ioSearch.NoteError(inFile, "Nested loops, conditions and templates are too deep");
        return false;
    }
    std::vector<ForLoopVariable> variables;
    try
    {
        variables = BuildForLoopVariables(inFor, ioSearch.mShared);
    }
    catch (const std::exception& inError)
    {
        ioSearch.NoteError(inFile, inError.what());
        return false;
    }
    // Declared after variables so that it is destroyed first: its destructor still needs them. It
    // is also created before the first Next, so an exception while stepping cleans up too.
    const LoopScope scope(variables, ioSearch);
    try
    {
        for (;;)
        {
            bool more = true;
            // All variables advance together, and the loop ends as soon as one runs out: with 3
            // and 5 values there are 3 steps. Next stands before "&& more" so that every variable
            // is advanced even after one has ended.
            for (auto& variable : variables)
                more = variable.Next(ioSearch.mShared, true) && more;
            if (!more || ioSearch.mStopped)
                return false;
            if (SearchNode(ioSearch, inFor, inFile, inDepth))
                return true;
        }
    }
    catch (const std::exception& inError)
    {
        ioSearch.NoteError(inFile, inError.what());
    }
    return false;
}

// Depth-first in document order; an included file is searched where it is included.
bool SearchNode(Search& ioSearch, const Node& inNode, const std::string& inFile, int inDepth)
{
    for (const Node* child = inNode.first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        // The element that would exceed the limit is counted but not examined. mStopped then makes
        // the enclosing loops give up too, instead of stepping on through their remaining values.
        if (++ioSearch.mVisited > kMaxIterateVisits)
        {
            ioSearch.NoteError(inFile, "Loops and conditions expand to too many elements (max " +
                                           std::to_string(kMaxIterateVisits) + ")");
            ioSearch.mStopped = true;
        }
        if (ioSearch.mStopped)
            return false;
        const std::string name(child->name(), child->name_size());
        // A loop is no element of the built interface: only what it repeats can be found.
        if (name == "for")
        {
            // With expansion off, the children of the loop are searched once, as if they stood
            // directly in its parent, and no loop values are recorded.
            const bool found = ioSearch.mOptions.mExpandLoops
                                   ? SearchLoop(ioSearch, *child, inFile, inDepth)
                                   : SearchNode(ioSearch, *child, inFile, inDepth);
            if (found)
                return true;
            continue;
        }
        // Tested before the includes and the children, so an outer element wins over a descendant
        // of the same title, and an including element can be found by its own title.
        if (SearchedTitle(*child, ioSearch.mShared) == ioSearch.mTitle)
        {
            ioSearch.mRecord.mFound = true;
            ioSearch.mRecord.mFileName = inFile;
            // Goes from the outermost loop inwards, so for a name used twice the inner value wins:
            // i at 2 outside and at 5 inside is recorded as 5.
            for (const auto* loop : ioSearch.mLoops)
                for (const ForLoopVariable& variable : *loop)
                    ioSearch.mRecord.mLoopValues[variable.GetName()] = variable.GetCurrent();
            // Printed here because the nodes belong to a document local to SearchFile, which is
            // gone once the search returns. The text is the element as written, with its
            // references unexpanded.
            ioSearch.mText = xml_tools::NodeToString(child);
            return true;
        }
        const std::string included = AttributeOf(*child, "filename");
        // The included file takes the place of the element's own children, which are not searched.
        // Constants and open loops stay in effect inside it.
        if ((name == "xmlfile_component" || name == "xmlfile") && !included.empty())
        {
            if (SearchFile(ioSearch, included, inDepth + 1))
                return true;
            continue;
        }
        if (SearchNode(ioSearch, *child, inFile, inDepth))
            return true;
    }
    return false;
}

// Loads one file and searches its section. A file that is too deep or can't be loaded counts as
// not found, so the walk goes on in the file that included it.
bool SearchFile(Search& ioSearch, const std::string& inFile, int inDepth)
{
    // The first file has depth 0, so up to eight nested includes are followed and a ninth is
    // ignored without an error.
    if (inDepth > kMaxIncludeDepth)
        return false;
    // Both live until the search below has returned, because the nodes reached from root depend on
    // them.
    xml_tools::Document document;
    std::string text;
    const Node* root = nullptr;
    try
    {
        root =
            xml_tools::LoadXMLRootNode(JoinResource(ioSearch.mResources, inFile), document, text);
    }
    catch (const std::exception& inError)
    {
        // Goes to the log but not into the record, so a caller sees mFound false and no mError for
        // a file that can't be loaded.
        TLOG("gui", eLogError, "Widget editor: " << inError.what());
        return false;
    }
    if (root == nullptr)
        return false;
    // References are substituted as the build of this description substitutes them.
    if (inDepth == 0)
    {
        // Set once from the first file, before any title is expanded. A file without the attribute
        // counts as version 1, and the attribute of an included file is ignored.
        const std::string version = AttributeOf(*root, "syntax_version");
        ioSearch.mShared.SetSyntaxVersion(version.empty() ? 1 : std::atoi(version.c_str()));
    }
    // The root file holds named sections; an included file may be a section's content itself.
    const Node* section = root->first_node(ioSearch.mSection.c_str());
    // Without its section the first file has nothing to search, whereas an included file without
    // one is searched from its root element.
    if (section == nullptr && inDepth == 0)
        return false;
    return SearchNode(ioSearch, section != nullptr ? *section : *root, inFile, inDepth);
}

// The constants of the plug-in's build, as a build context: numbers are also numeric constants
// for the loops' bounds.
void FillConstants(BasicShared& ioShared, const ConstantTable& inConstants)
{
    ioShared.mStringConstants = inConstants;
    for (const auto& [name, value] : inConstants)
    {
        // strtod converts nothing here and leaves end at the start, which is also the end of an
        // empty string, so the test below would take the value for the number 0.
        if (value.empty())
            continue;
        char* end = nullptr;
        const double number = std::strtod(value.c_str(), &end);
        // The whole value must be a number: "12" and "1.5" pass, "12px" doesn't. The finite test
        // keeps out "inf" and "nan", which strtod accepts.
        if (end == value.c_str() + value.size() && std::isfinite(number))
            ioShared.mDoubleConstants[name] = number;
    }
}

WidgetRecord FindInSection(const std::string& inResources, const std::string& inGuiFile,
                           const std::string& inSection, const std::string& inTitle,
                           const ConstantTable& inConstants, const WidgetSearchOptions& inOptions,
                           std::string& outText)
{
    // Each section gets a fresh Search, so the visit count, constants and errors of an earlier
    // attempt don't carry over.
    Search search(inResources, inSection, inTitle, inOptions);
    FillConstants(search.mShared, inConstants);
    SearchFile(search, inGuiFile, 0);
    outText = std::move(search.mText);
    return std::move(search.mRecord);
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
        // What follows reduces the text to bare attributes that can stand inside another element's
        // tag.
        std::string attributes = style.size() > 18 ? style.substr(18) : std::string();
        const size_t titleAt = xml_tools::FindAttributeAssignment(attributes, "title");
        // The style's own title must go, or the element taking the attributes would have two. From
        // title="a:b" x="1" the eleven characters up to the closing quote are erased, which leaves
        // x="1" with its leading space.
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
        // The parent's attributes come after the style's own, and its own parent is followed in
        // the same way.
        const size_t colon = title.find(':');
        if (colon != std::string::npos)
            resolved += ResolvedAttributes(title.substr(colon + 1), inStyles, ioOpen);
    }
    // A name is open only while its own chain is being resolved, so two styles may share a parent,
    // while a chain from a to b and back to a throws.
    ioOpen.erase(inName);
    return resolved;
}

void ReplaceAll(std::string& ioText, const std::string& inFrom, const std::string& inTo)
{
    if (inFrom.empty())
        return;
    // The search resumes behind the inserted text, so a replacement that contains inFrom is not
    // replaced again.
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
    // Without a ':' the find gives npos and the whole title is returned; "a:b:c" gives "a".
    return inTitle.substr(0, inTitle.find(':'));
}

WidgetRecord FindTitledElement(const std::string& inResourcesFolder, const std::string& inGuiFile,
                               const std::string& inSection, const std::string& inTitle,
                               const ConstantTable& inConstants,
                               const WidgetSearchOptions& inOptions, std::string& outText)
{
    outText.clear();
    // An empty title would match the first element that has none.
    if (inTitle.empty())
        return {};
    WidgetRecord record = FindInSection(inResourcesFolder, inGuiFile, inSection, inTitle,
                                        inConstants, inOptions, outText);
    if (record.mFound || !inOptions.mSearchComponentsToo || inSection == "components")
        return record;
    WidgetRecord retried = FindInSection(inResourcesFolder, inGuiFile, "components", inTitle,
                                         inConstants, inOptions, outText);
    // The second search replaces the first record, so an error met only in the first section is
    // carried over to explain a failure.
    if (retried.mError.empty())
        retried.mError = record.mError;
    return retried;
}

LoadedWidget LoadWidget(const std::string& inResourcesFolder, const std::string& inGuiFile,
                        const std::string& inTitle, const ConstantTable& inConstants)
{
    LoadedWidget loaded;
    // Default options expand loops, so a component repeated by a loop can be found by the title it
    // gets at one of the steps.
    loaded.mComponent = FindTitledElement(inResourcesFolder, inGuiFile, "components", inTitle,
                                          inConstants, {}, loaded.mComponentText);
    if (!loaded.mComponent.mFound)
        return loaded;
    WidgetSearchOptions styleSearch;
    styleSearch.mSearchComponentsToo = true;
    const std::function<void(const Node&)> collect = [&](const Node& inElement) {
        std::string reference = xml_tools::GetPredefinedStyleName(&inElement);
        // Each parent is followed once per chain: "a:a" would loop.
        std::set<std::string> seen;
        // Follows one chain: a reference to "a" finds the style titled "a:b", whose part after the
        // colon is looked up next, until a title has no colon or a style isn't found.
        while (!reference.empty() && seen.insert(reference).second)
        {
            std::string text;
            WidgetRecord record =
                FindTitledElement(inResourcesFolder, inGuiFile, "predefined-styles", reference,
                                  inConstants, styleSearch, text);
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
    // rapidxml parses in place and writes into its buffer, so a copy is parsed and mComponentText
    // stays as printed. If parsing fails, the component is still returned, without styles.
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
        // The attribute goes before the slash of a self-closing tag: <knob title="x"/> becomes
        // <knob title="x" check-bounds="0"/>.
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
        // The attributes are resolved before the text is searched, so a style that is its own
        // ancestor throws even when nothing here refers to it.
        ReplaceAll(text, "predefined-style=\"" + name + "\"",
                   ResolvedAttributes(name, inStyleTexts, open));
    }
    ConstantTable numbers;
    // The order of the three fills matters: caller's constants first, then the kept names mapped
    // to their own references, then the loop values, which win over a constant of the same name.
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
    return std::string(PluginMainConstants::kFallbackGuiOpen) + text +
           std::string(PluginMainConstants::kFallbackGuiClose);
}

// Checks the text fully before the file is touched, and each refusal returns with mOk false and a
// reason.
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
    // The parsed nodes point into this copy, so it has to live until the element has been written.
    std::string copy = inText;
    try
    {
        // By default rapidxml doesn't compare the names of closing tags, so without this flag
        // <a></b> would pass as well-formed.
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
