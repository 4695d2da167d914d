/*
 * Finds the folder of an instrument's samples and reads the sample settings of its actions XML.
 * One template does the parsing with a caller-supplied key function: SamplesManager uses it to get
 * parameter ids, ReadActionNode to keep the plain names. ReadActionNode takes one element at a
 * time and calls itself for the elements of a referenced file, passing on the same shared
 * constants. The sample, processor and subfolder lists run in parallel, so one index means the
 * same "sample" element in all of them.
 */
#include "wrapperlib/src/actions/SampleExportHelper.h"

#include <cstdint>
#include <cstdlib>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/strings/PathToUtf8String.h"
#include "basictools/xml/xml_tools.h"
#include "constants/ParameterActionKeys.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "wrapperlib/src/actions/ActionFileParsingHelper.h"
#include "wrapperlib/src/actions/ActionReading.h"

namespace Talvesk::WrapperLib
{
namespace
{
using Node = rapidxml::xml_node<char>;

// Pieces between ";": two in a row give an empty piece, a trailing one adds nothing.
std::vector<std::string> SplitList(const std::string& inText)
{
    // "a;;b;" gives "a", "" and "b", ";" alone gives one empty piece, and an empty text gives
    // none.
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < inText.size())
    {
        size_t end = inText.find(';', start);
        if (end == std::string::npos)
            end = inText.size();
        pieces.push_back(inText.substr(start, end - start));
        // For the last piece end is the text's size, so start moves one past it and the loop ends.
        start = end + 1;
    }
    return pieces;
}
} // namespace

std::filesystem::path GetSamplesFolder(const std::string& inInstrumentFullName)
{
    return GetSamplesFolder(inInstrumentFullName, *CSingleton<Resources>::GetInstance());
}

std::filesystem::path GetSamplesFolder(const std::string& inInstrumentFullName,
                                       const Resources& inResources)
{
    namespace fs = std::filesystem;
    const fs::path name = fs::u8path(inInstrumentFullName);
    const std::string& programData = inResources.GetProgramDataPath();
    // No folder relative to the working directory: without the data folder there is no main
    // candidate.
    fs::path result =
        programData.empty() ? fs::path() : fs::u8path(programData) / "Talvesk" / "Samples" / name;
    // The base folder: the module's path without its last three components, the bundle's own
    // folder for the plug-in's module. Paths are compared as they are, the file system here
    // telling letter cases apart.
    fs::path base = fs::u8path(inResources.GetModulePath());
    // "/p/X.vst3/Contents/x86_64-linux/X.so" becomes "/p/X.vst3" after three rounds. A relative
    // path with fewer components runs empty, which ends the loop early and rules out the second
    // candidate.
    for (int i = 0; i < 3 && !base.empty(); ++i)
    {
        // A trailing separator leaves an empty file name, and parent_path would then remove only
        // the separator. Dropping it first makes each round remove a real component. The
        // has_relative_path test stops at "/", whose parent is itself.
        while (!base.has_filename() && base.has_relative_path())
            base = base.parent_path();
        base = base.parent_path();
    }
    // Passing an error code keeps the exists calls from throwing; a folder that cannot be queried
    // counts as not existing.
    std::error_code error;
    const auto usable = [](const fs::path& inFolder)
    {
        std::error_code statusError;
        const fs::file_status status = fs::status(inFolder, statusError);
        if (statusError || !fs::exists(status) || status.permissions() == fs::perms::none)
            return false;
        // A folder whose emptiness cannot be told holds nothing this can use.
        const bool empty = fs::is_empty(inFolder, statusError);
        // On an error is_empty returns false, which would pass for a folder with content, so the
        // error is tested as well.
        return !statusError && !empty;
    };
    // The second candidate is looked at only when the first is unset or unusable. An existing but
    // empty main folder therefore still stays the result when there is nothing beside the module.
    if (!base.empty() && fs::exists(base, error) && (result.empty() || !usable(result)))
    {
        const fs::path beside = base / "data" / "sample" / name;
        if (fs::exists(beside, error))
            result = beside;
    }
    if (!result.empty() && fs::exists(result, error))
        TLOG("description", eLogInfo, "[CONF] Samples located on " << PathToUtf8String(result));
    else
        TLOG("description", eLogInfo, "[CONF] No samples folder defined.");
    return result;
}

namespace SampleExportHelper
{
// Attributes are read first, then the "sample" children. The parameter names inside mInfo stay
// empty here, since the keys may not be names; a caller that wants them there moves them over, as
// ReadActionNode does.
template <typename Key>
Parameters<Key> GetAllParametersAndExtensions(const rapidxml::xml_node<char>& inNode,
                                              JuceTalveskLib::BasicShared* inShared,
                                              const std::function<Key(const std::string&)>& inKey,
                                              const std::string& inInstrumentFullName)
{
    Parameters<Key> result;
    result.mInfo.mSamplesRootFolder = PathToUtf8String(GetSamplesFolder(inInstrumentFullName));
    for (const auto* attribute = inNode.first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        const std::string name(attribute->name(), attribute->name_size());
        const std::string value(attribute->value(), attribute->value_size());
        // The ignore lists are taken literally, while each "extension" piece is expanded after the
        // split, so a ";" that comes out of an expansion does not split again. For
        // "full-inapp-export" only a number above zero switches the setting on: "1" does, but "0",
        // "-1" and "true" do not.
        if (name == "ignore-export-ext")
            for (auto& piece : SplitList(value))
                result.mInfo.mIgnoredExportExtensions.push_back(std::move(piece));
        else if (name == "ignore-export-folders")
            for (auto& piece : SplitList(value))
                result.mInfo.mIgnoredExportFolders.push_back(std::move(piece));
        else if (name == "full-inapp-export")
            result.mInfo.mFullInAppExport = std::strtol(value.c_str(), nullptr, 10) > 0;
        else if (name == "extension")
            for (const auto& piece : SplitList(value))
                result.mExtensions.push_back(ActionReading::Expand(inShared, piece));
    }
    JuceTalveskLib::BasicShared fallback;
    JuceTalveskLib::IterateChildNodes(
        &inNode, ActionReading::SharedOrEmpty(inShared, fallback),
        [&](Node& inChild)
        {
            const std::string name(inChild.name(), inChild.name_size());
            if (name != "sample")
                THROW_EXCEPTION("[SAMPLES MANAGER] unknown tag name " << name);
            const auto param = ActionReading::OptionalText(&inChild, "param", inShared);
            const auto processor =
                ActionReading::OptionalText(&inChild, "processor_param", inShared);
            // Both names are required before anything is added, which keeps the key lists equally
            // long.
            if (!param || !processor)
                THROW_EXCEPTION(
                    "[SAMPLES MANAGER] missing param id for sample and/or processor path " << name);
            result.mSampleKeys.push_back(inKey(*param));
            result.mProcessorKeys.push_back(inKey(*processor));
            // A missing subfolder is stored as an empty text, so that the entry keeps its place
            // beside its sample.
            result.mInfo.mExportSubfolders.push_back(
                ActionReading::OptionalText(&inChild, "export-subfolder", inShared).value_or(""));
        },
        JuceTalveskLib::kActionFileIterateFlags);
    return result;
}

// Elements with other names are ignored. For a "samplesmanager" directly under the root, a later
// one replaces an earlier one, whereas a file reference that comes after it is not opened.
void ReadActionNode(const rapidxml::xml_node<char>& inChild,
                    std::optional<SampleExportInfo>& ioResult,
                    JuceTalveskLib::BasicShared& ioShared, uint32_t inInstrumentId)
{
    const std::string name(inChild.name(), inChild.name_size());
    if (name == ParameterActionKeys::kSamplesManagerAction)
    {
        // The names are their own keys, so no parameter has to exist for this reading and none is
        // rejected as unknown.
        const std::function<std::string(const std::string&)> key = [](const std::string& inName)
        { return inName; };
        auto parameters = GetAllParametersAndExtensions<std::string>(
            inChild, &ioShared, key,
            GetInstrumentFullName(static_cast<int32_t>(inInstrumentId), true));
        // The names go into mInfo before mInfo itself is moved into the result.
        parameters.mInfo.mSampleParamNames = std::move(parameters.mSampleKeys);
        parameters.mInfo.mProcessorParamNames = std::move(parameters.mProcessorKeys);
        ioResult = std::move(parameters.mInfo);
        return;
    }
    if (name != "xmlfile_actions" || ioResult)
        return;
    const std::string fileName = ActionReading::RequiredText(&inChild, "filename", nullptr);
    std::string folder;
    // The folder is put in front of the file name as it stands, so it has to end with its
    // separator.
    if (!CSingleton<Resources>::GetInstance()->FindFile(fileName, folder))
    {
        TLOG("description", eLogError, "[XML] Could not get file: " << fileName);
        return;
    }
    // The rapidxml nodes belong to the document and point into the text, so both must live until
    // the loop over the children is done.
    xml_tools::Document document;
    std::string text;
    const Node* root = xml_tools::LoadXMLRootNode(folder + fileName, document, text);
    if (root == nullptr)
        THROW_EXCEPTION("Node ("
                        << "rootnode"
                        << ") required not defined ");
    // The file's constants have to be known before its children are read, because their parameter
    // names and extensions are expanded with ioShared.
    ActionFileParsingHelper::ParseActionConstants(root, ioShared, folder);
    for (const Node* child = root->first_node(); child != nullptr; child = child->next_sibling())
    {
        // Comments and text between the elements are nodes too.
        if (child->type() != rapidxml::node_element)
            continue;
        // Starting empty for each child means the last child that yields settings wins, and one
        // that yields none leaves ioResult untouched.
        std::optional<SampleExportInfo> found;
        ReadActionNode(*child, found, ioShared, inInstrumentId);
        if (found)
            ioResult = std::move(found);
    }
}

// The template's body is visible only in this source file, so a further key type needs its own
// instantiation here or its callers will not link.
template Parameters<uint32_t> GetAllParametersAndExtensions<uint32_t>(
    const rapidxml::xml_node<char>&, JuceTalveskLib::BasicShared*,
    const std::function<uint32_t(const std::string&)>&, const std::string&);
template Parameters<std::string> GetAllParametersAndExtensions<std::string>(
    const rapidxml::xml_node<char>&, JuceTalveskLib::BasicShared*,
    const std::function<std::string(const std::string&)>&, const std::string&);
} // namespace SampleExportHelper
} // namespace Talvesk::WrapperLib
