/*
 * Follows a discrete parameter and turns the XML file belonging to the chosen item into a six-byte
 * table of connections. Create checks the action node and gathers the file paths in item order,
 * and the constructor registers the loader with the source parameter. ParamChangedNotification
 * then picks a file by index, and Load parses it and writes the table to the destination
 * parameter. The last loaded value is remembered, so a repeated float value costs no second parse.
 */
#include "wrapperlib/src/actions/XMLDataLoader.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/actions/ActionReading.h"
#include "wrapperlib/src/actions/IActionController.h"
#include "constants/ParameterActionKeys.h"

namespace Talvesk::WrapperLib
{
namespace
{
namespace LoaderKeys = ParameterActionKeys::XMLDataLoader;

using Node = rapidxml::xml_node<char>;
using namespace ActionReading;

// Leading blanks and a sign allowed, digits up to the first other character.
int32_t ReadId(const Node& inNode, bool& outFound)
{
    // std::stoi throws when there is no number or it does not fit an int; Load catches that and
    // gives up the file. A missing id goes through outFound instead, because the 0 returned with
    // it is also a valid destination id.
    const auto* attribute = inNode.first_attribute("id");
    outFound = attribute != nullptr;
    return outFound ? std::stoi(attribute->value()) : 0;
}
} // namespace

XMLDataLoader* XMLDataLoader::Create(const rapidxml::xml_node<char>& inNode,
                                     const std::string& /*inActionName*/,
                                     ParamIdResolver inResolver, IActionController* inController,
                                     JuceTalveskLib::BasicShared* inShared)
{
    // Without both names the loader would have nothing to follow or nowhere to write.
    const std::string sourceName = RequiredText(&inNode, LoaderKeys::kSrcAttribute, inShared);
    const std::string destinationName = RequiredText(&inNode, LoaderKeys::kDestAttribute, inShared);
    const uint32_t source = inResolver(sourceName);
    const uint32_t destination = inResolver(destinationName);
    if (destination == kUnknownParamId)
        THROW_EXCEPTION("[XMLDataLoader] Unknown dest param: " << destinationName);
    size_t items = 0;
    if (inController)
    {
        const auto& descriptor = inController->GetParamManager().GetDescriptor(source);
        if (!descriptor.mIsDiscrete)
            THROW_EXCEPTION("[XMLDataLoader] SrcParam must be discrete: " << descriptor.mName);
        items = descriptor.GetItemList().GetItemCount();
        if (items == 0)
            THROW_EXCEPTION("[XMLDataLoader] SrcParam has no items: " << descriptor.mName);
    }
    std::vector<std::string> files;
    BasicShared fallback;
    JuceTalveskLib::IterateChildNodes(
        &inNode, SharedOrEmpty(inShared, fallback),
        [&](Node& inChild)
        {
            const std::string name(inChild.name(), inChild.name_size());
            if (name != LoaderKeys::kChildNode)
                THROW_EXCEPTION("[XMLDataLoader] Unknown node " << name);
            const std::string path = RequiredText(&inChild, LoaderKeys::kPathAttribute, inShared);
            std::string folder;
            // A file that is not found is left out without a gap. With a controller the count
            // check below then throws: three items with one file missing give 2 against 3.
            if (CSingleton<Resources>::GetInstance()->FindFile(path, folder))
                files.push_back(folder + path);
        },
        JuceTalveskLib::kActionFileIterateFlags);
    // Files are matched to items by position alone, so equal counts are what ties a file to its
    // item. Without a controller there is no item count to compare with.
    if (inController && files.size() != items)
        THROW_EXCEPTION("[XMLDataLoader] Number of child:  "
                        << files.size() << " != Numbers of param values: " << items);
    return new XMLDataLoader(source, destination, std::move(files), inController);
}

XMLDataLoader::XMLDataLoader(uint32_t inSource, uint32_t inDestination,
                             std::vector<std::string> inFiles, IActionController* inController)
    : mSource(inSource), mDestination(inDestination), mFiles(std::move(inFiles)),
      mController(inController)
{
    if (mController)
        mController->GetParamManager().RegisterController(mSource, *this);
}

void XMLDataLoader::ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                             uint32_t /*inChangeSource*/)
{
    if (!mController || inParamId != mSource || mFiles.empty())
        return;
    // A value that is not a float counts as 0 and skips the comparison, so it is loaded each time
    // it arrives.
    const float value = inValue.IsFloat() ? inValue.GetFloat() : 0.f;
    if (inValue.IsFloat() && value == mLastValue)
        return;
    const size_t count =
        mController->GetParamManager().GetDescriptor(mSource).GetItemList().GetItemCount();
    // The empty check above keeps size() - 1 from wrapping round. The clamp covers a list shorter
    // than the item count: with 2 files, index 3 becomes 1.
    const size_t index = std::min(DiscreteIndex(value, count), mFiles.size() - 1);
    // A failed load is tried again when the same value comes back.
    if (Load(mFiles[index]))
        mLastValue = value;
    else
        mLastValue = -1.f;
}

bool XMLDataLoader::Load(const std::string& inFile)
{
    // The error_code overload reports a file system error as false instead of throwing, which
    // matters because this call stands outside the try block.
    std::error_code error;
    if (!std::filesystem::exists(inFile, error))
    {
        TLOG("description", eLogError, "[XML] Error on parse algorithm file " << inFile);
        return false;
    }
    try
    {
        // rapidxml nodes live in the document and point into the parsed text, so both must outlive
        // the walk over root.
        xml_tools::Document document;
        std::string text;
        const Node* root = xml_tools::LoadXMLRootNode(inFile, document, text);
        if (root == nullptr)
        {
            TLOG("midi", eLogError, " Error on opening XML file : algorithm = " << inFile);
            return false;
        }
        // Clears the connections of the previous file. A root without dest children therefore
        // writes six zero bytes.
        mBitField.assign(kBitFieldSize, 0);
        for (const Node* dest = root->first_node("dest"); dest != nullptr;
             dest = dest->next_sibling("dest"))
        {
            bool found = false;
            const int32_t d = ReadId(*dest, found);
            if (!found)
                return false;
            for (const Node* src = dest->first_node("src"); src != nullptr;
                 src = src->next_sibling("src"))
            {
                const int32_t s = ReadId(*src, found);
                if (!found)
                    return false;
                // Each destination has six neighbouring bits; destinations count from 0, sources
                // from 1. Destination 1 with source 3 gives 1 * 6 + 3 - 1 = 8, which is bit 0 of
                // byte 1. The 48 bits hold destinations 0 to 7, and the 64-bit product keeps a
                // huge id from overflowing.
                const int64_t bit = int64_t{d} * 6 + s - 1;
                if (s < 1 || s > 6 || bit < 0 || bit >= static_cast<int64_t>(kBitFieldSize * 8))
                {
                    // Would address memory beyond the 6 bytes, or another destination's bit.
                    TLOG("description", eLogError,
                         "[XML] Ignoring connection of source " << s << " to destination " << d
                                                                << " in " << inFile);
                    continue;
                }
                mBitField[static_cast<size_t>(bit / 8)] |= static_cast<uint8_t>(1u << (bit % 8));
            }
        }
        // Reached after the whole file was walked, so a missing or unreadable id part-way leaves
        // the destination parameter at its former value.
        mController->GetParamManager().SetParamValue(
            ChangeSource::kProgram, mDestination,
            ParamValue::FromData(mBitField.data(), mBitField.size()));
        return true;
    }
    catch (const std::exception& inError)
    {
        TLOG("description", eLogError,
             "[XML] Error on parse XML data file " << inFile << " : " << inError.what());
    }
    catch (...)
    {
        TLOG("description", eLogError, "[XML] Error on parse XML data file " << inFile);
    }
    return false;
}
} // namespace Talvesk::WrapperLib
