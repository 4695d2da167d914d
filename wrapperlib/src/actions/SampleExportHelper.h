#pragma once
// The sample part of a "samplesmanager" element: the sample and processor parameters, the
// accepted extensions and the export settings of one instrument.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"

namespace Talvesk
{
class Resources;
}

namespace Talvesk::WrapperLib
{
struct SampleExportInfo
{
    std::vector<std::string> mSampleParamNames;
    std::vector<std::string> mProcessorParamNames;
    std::vector<std::string> mIgnoredExportExtensions;
    std::vector<std::string> mIgnoredExportFolders;
    std::vector<std::string> mExportSubfolders;
    std::string mSamplesRootFolder;
    bool mFullInAppExport = false;
};

// The folder of an instrument's sample set: "Samples/<name>" in the maker's folder of the common
// data folder; when that is missing or empty, "data/sample/<name>" in the folder three levels
// above the module (the plug-in's bundle), when that exists. Logs where the set is, or that there
// is none; the first candidate is returned when neither exists.
std::filesystem::path GetSamplesFolder(const std::string& inInstrumentFullName);
// The same with the data folder and the module path of inResources.
std::filesystem::path GetSamplesFolder(const std::string& inInstrumentFullName,
                                       const Resources& inResources);

namespace SampleExportHelper
{
template <typename Key> struct Parameters
{
    std::vector<Key> mSampleKeys;
    std::vector<Key> mProcessorKeys;
    std::vector<std::string> mExtensions;
    SampleExportInfo mInfo;
};

// Reads the element; inKey turns each (expanded) parameter name into a key and may throw.
template <typename Key>
Parameters<Key> GetAllParametersAndExtensions(const rapidxml::xml_node<char>& inNode,
                                              JuceTalveskLib::BasicShared* inShared,
                                              const std::function<Key(const std::string&)>& inKey,
                                              const std::string& inInstrumentFullName);
// One child of an actions file's root: a "samplesmanager" gives the instrument's export info
// (replacing an earlier one); an "xmlfile_actions", while there is none yet, is followed through
// the resource folders (missing: logged and skipped).
void ReadActionNode(const rapidxml::xml_node<char>& inChild,
                    std::optional<SampleExportInfo>& ioResult,
                    JuceTalveskLib::BasicShared& ioShared, uint32_t inInstrumentId);
} // namespace SampleExportHelper
} // namespace Talvesk::WrapperLib
