#include "constants/ReservedDeviceNames.h"

#include <string>

namespace Talvesk::ReservedDeviceNames
{
constexpr std::string_view kResourcesUrlKey = "ResourcesUrl";
constexpr std::string_view kFAQUrlKey = "FAQUrl";

constexpr Constants::FixedSet<std::string_view, 22> kReservedDeviceNames{{{
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9",
}}};

bool IsReservedDeviceName(std::string_view inName)
{
    // ASCII folding: no reserved name holds another letter, and a byte-wise locale folding
    // could turn part of a multi-byte character into a letter.
    std::string upper(inName);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return kReservedDeviceNames.Contains(upper);
}
} // namespace Talvesk::ReservedDeviceNames
