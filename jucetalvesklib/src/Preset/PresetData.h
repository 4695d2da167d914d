#pragma once
// The preset record: parameter values by parameter name and text values (data blocks) by key.
// This header holds the fields the stand-alone model reads and writes; the presets subsystem
// extends it.
#include <map>
#include <string>

namespace Talvesk::JuceTalveskLib
{
struct PresetData
{
    std::map<std::string, float> mParamValues;
    std::map<std::string, std::string> mTextValues;
};
} // namespace Talvesk::JuceTalveskLib
