// Constants, processor elements and the item-list and mapping-table declarations of the
// description.
#include <cctype>
#include <cstdlib>
#include <memory>
#include <vector>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/mapping/TablePotardMapping.h"
#include "basictools/strings/PathToUtf8String.h"
#include "basictools/xml/xml_tools.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/TalveskProcessor/ContentLoader.h"
#include "wrapperlib/src/TalveskProcessor/DescriptionReading.h"
#include "wrapperlib/src/TalveskProcessor/ParsingContext.h"
#include "wrapperlib/src/TalveskProcessor/ProcessorDescriptors.h"

namespace Talvesk::WrapperLib
{
using namespace Description;

namespace
{
constexpr std::string_view kReservedConstantCharacters = " ()*/\\%+-<>=!&|";

bool IgnoreIfExists(const Node* inConstant)
{
    const Attribute* ignore = FindAttribute(inConstant, "ignore-if-exists");
    return ignore != nullptr && ValueOf(ignore) == "1";
}
} // namespace

bool ContentLoader::ParseConstants(const Node* inNode, ParsingContext& ioContext)
{
    const Node* constants = FirstChild(inNode, "constants");
    if (constants == nullptr)
        return true;
    for (const Node* child = FirstElement(constants); child != nullptr; child = NextElement(child))
    {
        const std::string_view kind = NameOf(child);
        if (kind == "xmlfile")
        {
            DescriptionNestingScope nesting(ioContext);
            std::filesystem::path canonical;
            const Node* root = LoadIncludedDocument(child, ioContext, canonical);
            IncludedFileScope scope(ioContext, canonical);
            ParseConstants(root, ioContext);
            continue;
        }
        const std::string name = RequireAttribute(child, "name");
        if (name.empty() || name.front() == '-' ||
            std::isdigit(static_cast<unsigned char>(name.front())))
            THROW_EXCEPTION("Constants can't begin with a '-' or a number: " << name);
        if (kind == "double")
        {
            if (ioContext.mNumericConstants.count(name) != 0 && IgnoreIfExists(child))
                continue;
            const std::string value = RequireAttribute(child, "value");
            const double number = ioContext.Evaluate(value);
            if (name.find_first_of(kReservedConstantCharacters) != std::string::npos)
                THROW_EXCEPTION("Invalid arithmetic constant name \""
                                << name << "\": contains reserved characters ( ()*/\\%+-<>=!&|)");
            if (!ioContext.mNumericConstants.emplace(name, number).second)
                THROW_EXCEPTION("Arithmetic constant \"" << name << "\" already exists !");
        }
        else if (kind == "string")
        {
            if (ioContext.mTextConstants.count(name) != 0 && IgnoreIfExists(child))
                continue;
            const std::string value = ioContext.SubstituteText(RequireAttribute(child, "value"));
            for (const auto& [existing, existingValue] : ioContext.mTextConstants)
                if (existing.find(name) != std::string::npos ||
                    name.find(existing) != std::string::npos)
                    THROW_EXCEPTION("Conflict in constant names (one is a substring of the other): "
                                    << name << " vs " << existing << " ");
            ioContext.mTextConstants.emplace(name, value);
        }
        else
        {
            TLOG("gui", eLogError,
                 TLOG_FILE_NAME << ":" << __LINE__
                                << " [Talvesk::WrapperLib::ContentLoader::ParseConstants] "
                                << "[XML] Constants Node not supported in param xml: " << kind
                                << " title = " << name);
            return false;
        }
    }
    return true;
}

void ContentLoader::ReadProcessorNode(const Node* inProcessor, bool inSingle)
{
    const std::string instance = RequireAttribute(inProcessor, "instance");
    const std::string libName = RequireAttribute(inProcessor, "libname");
    RequireAttribute(inProcessor, "libpath");
    const std::string libPath64 = RequireAttribute(inProcessor, "libpath64");
    const std::string type = libPath64 + "\\" + libName + ".dll";
    bool main = inSingle;
    if (const Attribute* isMain = FindAttribute(inProcessor, "is_main"))
        main = xml_tools::GetBoolAttribute(isMain, NameOf(inProcessor));
    ProcessorDescriptors& processors = *ProcessorDescriptors::GetInstance();
    if (processors.Contains(instance))
        THROW_EXCEPTION("Duplicate processor name " << instance);
    if (!processors.AddDescriptor(type, instance, main))
        TLOG("description", eLogError,
             "processor descriptor could not be added\n[LOG] ## instance_name = " << instance);
    TLOG("description", eLogInfo, "Processor : id=" << instance << ", name=" << type);
}

void ContentLoader::DeclareItemLists(const Node* inNode, ParsingContext& ioContext,
                                     bool inEmptyFirst)
{
    if (inEmptyFirst)
        ioContext.mItemLists.clear();
    for (const Node* list = FirstChild(inNode, "item_list"); list != nullptr;
         list = NextSibling(list, "item_list"))
    {
        const std::string name = RequireAttribute(list, "name");
        if (ioContext.mItemLists.count(name) != 0)
            THROW_EXCEPTION("Duplicated Item List name " << name);
        ParamItemList* read = ReadUnversionnedItemList(list, ioContext, name, false);
        ioContext.mItemLists.emplace(name, read);
    }
}

void ContentLoader::DeclareMappingTables(const Node* inNode, ParsingContext& ioContext)
{
    for (const Node* table = FirstChild(inNode, "mapping-table"); table != nullptr;
         table = NextSibling(table, "mapping-table"))
    {
        const std::string name = RequireAttribute(table, "name");
        const std::string values = RequireAttribute(table, "values");
        std::vector<float> numbers;
        const char* text = values.c_str();
        while (*text != '\0')
        {
            if (*text == ',' || *text == ' ' || *text == '\t' || *text == 'f')
            {
                ++text;
                continue;
            }
            char* end = nullptr;
            const float number = std::strtof(text, &end);
            if (end == text)
                THROW_EXCEPTION("mapping-table '" << name
                                                  << "': Can't convert value to float: " << text);
            numbers.push_back(number);
            text = end;
        }
        if (ioContext.mParamTable != nullptr)
            ioContext.mParamTable->AddCustomMapping(
                name, std::make_unique<MappingTools::TablePotardMapping>(std::move(numbers)));
    }
}
} // namespace Talvesk::WrapperLib
