#pragma once
// Small facts the preset database's sources share.
#include <chrono>
#include <cstdint>
#include <string>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "jucetalvesklib/src/Preset/PresetData.h"

namespace Talvesk::JuceTalveskLib
{
inline constexpr const char* kDatabaseLogCategory = "database";
// The catalogue key of this product's own instrument.
inline constexpr uint32_t kOwnInstrumentKey = 68;

// The factory bank of the product, and the instrument whose single presets are not browsable.
inline constexpr const std::string_view& kFactoryBankName = ::Talvesk::FactoryBankName;
inline constexpr int32_t kMultiOnlyInstrumentKey = 26;
// The code of a name that cannot be one path component (its message: "This ... name is not
// allowed.").
inline constexpr int32_t kNotAPathComponent = 6;

// The code of a bank name that names a folder the product keeps in the maker's shared folder
// (its message: "This bank name is not allowed.").
inline constexpr int32_t kReservedBankName = 7;

// Seconds since 1970-01-01 UTC.
inline int64_t NowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// ValidateName, and a name that is not one file-name component is refused too: bank and preset
// names become folders and files below the presets root.
inline int32_t ValidatePathName(const std::string& inName)
{
    const int32_t code = ValidateName(inName);
    if (code != 0)
        return code;
    return IsSingleFileNameComponent(inName) ? 0 : kNotAPathComponent;
}

// Whether inName, in any letter case, is a folder the products keep in the maker's shared
// folder: their libraries ("x64"), controller definitions ("controllers"), images ("images") and
// each instrument's own folder. A bank of such a name would share the folder with them.
bool IsReservedSharedFolderName(const std::string& inName);

// ValidatePathName for the name of a new bank, which may not be a reserved shared folder name.
inline int32_t ValidateBankName(const std::string& inName)
{
    const int32_t code = ValidatePathName(inName);
    if (code != 0)
        return code;
    return IsReservedSharedFolderName(inName) ? kReservedBankName : 0;
}

// An effect product of the catalogue (kind 9).
inline bool IsEffectInstrument(uint32_t inKey)
{
    return Talvesk::IsEffectInstrument(inKey);
}
} // namespace Talvesk::JuceTalveskLib
