/*
 * Walks the constants section of an XML tree in document order and adds each double or string to
 * the shared build context. An include is read into its own document and walked by the same
 * function, so its constants are in place before the element after it is read. The stack of open
 * includes travels down this recursion to stop cycles. Constants added before an error or an early
 * return stay in the context.
 */
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/strings/PathToUtf8String.h"
#include "basictools/xml/ReadFile.h"
#include "basictools/xml/XMLDocument.h"
#include "basictools/xml/xml_tools.h"

namespace Talvesk::WrapperLib::ActionFileParsingHelper
{
namespace
{
using Node = rapidxml::xml_node<char>;
namespace fs = std::filesystem;

bool ParseConstants(const Node* inRoot, JuceTalveskLib::BasicShared& ioShared,
                    const fs::path& inFolder, std::vector<fs::path>& ioIncludeStack)
{
    const Node* constants = inRoot ? inRoot->first_node("constants") : nullptr;
    if (constants == nullptr)
        return true;
    for (const Node* element = constants->first_node(); element != nullptr;
         element = element->next_sibling())
    {
        // Comments and text are nodes too and carry no constant.
        if (element->type() != rapidxml::node_element)
            continue;
        const std::string elementName(element->name(), element->name_size());
        if (elementName == "xmlfile")
        {
            const std::string fileName = xml_tools::GetRequiredAttribute(element, "filename");
            const fs::path path = inFolder / fs::path(fileName);
            const std::string pathText = PathToUtf8String(path);
            std::error_code error;
            if (!fs::exists(path, error))
                THROW_EXCEPTION("Could not find file " << pathText);
            // Nested includes all resolve against the top folder, so a file that includes
            // itself, directly or through others, would be read for ever.
            const fs::path canonical = fs::weakly_canonical(path, error);
            // Different spellings of one path, such as a/../b.xml and b.xml, must give the same
            // key, or a cycle would go unnoticed. If the path can't be resolved on disk, it is at
            // least normalised as text.
            const fs::path key = error ? path.lexically_normal() : canonical;
            // Only files still being read are on the stack. If b.xml includes c.xml and that
            // includes b.xml, the stack holds b and c and the second b throws; including b.xml
            // twice in a row is allowed.
            if (std::find(ioIncludeStack.begin(), ioIncludeStack.end(), key) !=
                ioIncludeStack.end())
                THROW_EXCEPTION("Constants file includes itself: " << pathText);
            std::string text = ReadFileToString(pathText);
            if (text.empty())
                THROW_EXCEPTION("Failed to read file " << pathText);
            XMLDocument document(std::move(text), false, pathText);
            // The nodes belong to the document, so it must outlive the recursive call below.
            const Node* root = document.GetRootElement();
            if (root == nullptr)
                THROW_EXCEPTION("File " << pathText << " has no root node.");
            ioIncludeStack.push_back(key);
            ParseConstants(root, ioShared, inFolder, ioIncludeStack);
            ioIncludeStack.pop_back();
            continue;
        }

        // An empty name throws as well; "gain2" passes, "2gain" does not.
        const std::string name = xml_tools::GetRequiredAttribute(element, "name");
        if (name.empty() || name[0] == '-' || (name[0] >= '0' && name[0] <= '9'))
            THROW_EXCEPTION("Constants can't begin with a '-' or a number: " << name);
        const auto* ignoreAttribute = element->first_attribute("ignore-if-exists");
        // Just the exact text "1" switches this on; "true" counts as off.
        const bool ignoreIfExists =
            ignoreAttribute != nullptr &&
            std::string_view(ignoreAttribute->value(), ignoreAttribute->value_size()) == "1";
        if (elementName == "double")
        {
            const std::string value = xml_tools::GetRequiredAttribute(element, "value");
            // The expression sees the double constants held at this moment, so a constant must
            // come before those built on it.
            ioShared.AddDoubleConstant(name,
                                       ArithmeticExpression::Evaluate(
                                           value, ExpressionVariables(ioShared.mDoubleConstants)),
                                       ignoreIfExists);
        }
        else if (elementName == "string")
        {
            ioShared.AddStringConstant(name, xml_tools::GetRequiredAttribute(element, "value"),
                                       ignoreIfExists);
        }
        else
        {
            TLOG("gui", eLogError,
                 "[XML] Constants Node not supported in param xml: " << elementName
                                                                     << " title = " << name);
            return false;
        }
    }
    return true;
}
} // namespace

bool ParseActionConstants(const rapidxml::xml_node<char>* inRoot,
                          JuceTalveskLib::BasicShared& ioShared,
                          const std::filesystem::path& inFolder)
{
    std::vector<fs::path> includeStack;
    return ParseConstants(inRoot, ioShared, inFolder, includeStack);
}
} // namespace Talvesk::WrapperLib::ActionFileParsingHelper
