#include "jucetalvesklib/src/Preset/PresetData.h"

#include "constants/ReservedDeviceNames.h"

namespace Talvesk::JuceTalveskLib
{
int32_t ValidateName(const std::string& inName)
{
    if (inName.empty())
        return 1;
    // Presets travel to systems that refuse device names as file names.
    if (ReservedDeviceNames::IsReservedDeviceName(inName))
        return 4;
    if (inName.front() == ' ' || inName.back() == ' ')
        return 2;
    if (inName.front() == '.' || inName.back() == '.')
        return 3;
    return 0;
}

std::string GetNameValidationErrorMessage(int32_t inCode, const std::string& inKind)
{
    switch (inCode)
    {
    case 0:
        return {};
    case 1:
        return inKind + " name cannot be empty.";
    case 2:
        return inKind + " name cannot start or end with a space.";
    case 3:
        return inKind + " name cannot start or end with a dot.";
    case 4:
        return inKind + " name cannot be used because it's reserved by the system.";
    case 5:
        return inKind + " already exists.";
    default:
        return "This " + inKind + " name is not allowed.";
    }
}

bool IsSingleFileNameComponent(const std::string& inName)
{
    if (inName.empty() || inName == "." || inName == "..")
        return false;
    return inName.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

std::string TruncateUtf8(const std::string& inText, size_t inMaxBytes)
{
    if (inText.size() <= inMaxBytes)
        return inText;
    const auto isContinuation = [&inText](size_t inAt)
    { return (static_cast<unsigned char>(inText[inAt]) & 0xC0) == 0x80; };
    // Step back to the start of the sequence that does not fit; a sequence is at most four
    // bytes, so longer runs are not UTF-8 and are cut where asked.
    size_t cut = inMaxBytes;
    while (cut > 0 && inMaxBytes - cut < 3 && isContinuation(cut))
        --cut;
    return inText.substr(0, isContinuation(cut) ? inMaxBytes : cut);
}
} // namespace Talvesk::JuceTalveskLib
