// The macro, mapping and reserved state keys of a preset record: removal, default names and
// their capitalisation.
#include "jucetalvesklib/src/Preset/PresetData.h"

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "jucetalvesklib/src/Preset/PresetLog.h"

#include <array>

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr uint32_t kMacroCount = 4;
constexpr int32_t kMacroDestinations = 36;
constexpr int32_t kCurvePoints = 32;
constexpr int32_t kMappingIndexes = 20;
// Indexed by macro number minus one, so the order fixes which macro gets which name.
constexpr std::array<const char*, kMacroCount> kDefaultMacroNames = {"Brightness", "Timbre", "Time",
                                                                     "Movement"};

// Case changes touch ASCII letters only, so UTF-8 sequences pass unchanged.
char AsciiLower(char inChar)
{
    // Plain range tests do not depend on the locale, and bytes outside ASCII match neither range,
    // whether char is signed or not.
    return inChar >= 'A' && inChar <= 'Z' ? char(inChar - 'A' + 'a') : inChar;
}
char AsciiUpper(char inChar)
{
    return inChar >= 'a' && inChar <= 'z' ? char(inChar - 'a' + 'A') : inChar;
}

// The key prefix of the part GetPartInstrument designates.
std::string MacroPartPrefix(const PresetData& inPreset)
{
    const uint32_t part = inPreset.GetPartInstrument().second;
    return GetSlotPrefixAndPartName(static_cast<int32_t>(part),
                                    static_cast<int32_t>(inPreset.mId.mInstrumentId))
        .first;
}

std::string MacroNameKey(const std::string& inPrefix, uint32_t inMacro)
{
    // With an empty prefix, macro 2 gives "__Macro2_Name"; the number is one-based.
    return inPrefix + "__Macro" + std::to_string(inMacro) + "_Name";
}
} // namespace

bool PresetData::RemoveKeys(const std::vector<std::string>& inParamNames,
                            const std::vector<std::string>& inTextKeys)
{
    // Erasing an absent key counts 0, so callers can list every possible key and still learn
    // whether the record changed.
    size_t erased = 0;
    for (const std::string& name : inParamNames)
        erased += mParamValues.erase(name);
    for (const std::string& key : inTextKeys)
        erased += mTextValues.erase(key);
    return erased > 0;
}

bool PresetData::RemoveMacrosParameters(uint32_t inSlot, std::optional<uint32_t> inMacroIndex)
{
    // Slot 0 uses bare keys; the other slots take the key prefix the catalogue gives for the
    // preset's instrument.
    const std::string prefix =
        inSlot == 0 ? std::string()
                    : GetSlotPrefixAndPartName(static_cast<int32_t>(inSlot),
                                               static_cast<int32_t>(mId.mInstrumentId))
                          .first;
    if (inMacroIndex && *inMacroIndex >= kMacroCount)
    {
        PRESET_LOG_AT("preset", eLogError, "Cannot remove macro at index " << *inMacroIndex);
        return false;
    }

    std::vector<std::string> params;
    std::vector<std::string> texts;
    // The argument is zero-based and the keys one-based: index 2 gives first = last = 3, while no
    // index gives 1 to 4.
    const uint32_t first = inMacroIndex ? *inMacroIndex + 1 : 1;
    const uint32_t last = inMacroIndex ? *inMacroIndex + 1 : kMacroCount;
    for (uint32_t m = first; m <= last; ++m)
    {
        const std::string macro = prefix + "Macro" + std::to_string(m);
        params.push_back(prefix + "__Macro" + std::to_string(m));
        texts.push_back(MacroNameKey(prefix, m));
        for (int32_t i = 1; i <= kMacroDestinations; ++i)
        {
            const std::string index = std::to_string(i);
            texts.push_back(macro + "_Mapped" + index);
            // Numeric fields go to the parameter list and mapping entries to the text list, since
            // RemoveKeys searches a separate map for each. The index ends the key, as in
            // "Macro1_Amount5".
            for (const char* field :
                 {"_Amount", "_MinValue", "_MaxValue", "_BaseValue", "_TotalValue"})
                params.push_back(macro + field + index);
            const std::string envelope = macro + "_Env" + index;
            params.push_back(envelope + "_LastActivePointIndex");
            // Each destination has its own envelope, with keys such as "Macro1_Env5_PointX32". One
            // macro therefore lists 36 * (5 + 1 + 64) + 1 = 2521 parameter keys, most of which may
            // be absent.
            for (int32_t j = 1; j <= kCurvePoints; ++j)
            {
                params.push_back(envelope + "_PointX" + std::to_string(j));
                params.push_back(envelope + "_PointY" + std::to_string(j));
            }
        }
    }
    // These keys name no macro, so removing a single macro must leave them alone. Their numbering
    // runs from 0 to 19, unlike the one-based macro keys.
    if (!inMacroIndex)
    {
        for (int32_t k = 0; k < kMappingIndexes; ++k)
        {
            texts.push_back(prefix + "__HW_Mapped__" + std::to_string(k));
            texts.push_back(prefix + "__Mapped__" + std::to_string(k));
        }
    }
    return RemoveKeys(params, texts);
}

bool PresetData::SetDefaultMacroNames(std::optional<uint32_t> inMacroIndex)
{
    const std::string prefix = MacroPartPrefix(*this);
    // Index 1 writes "Timbre" under "__Macro2_Name" after the prefix, replacing any name there. An
    // index of 4 or more matches no macro, and the result is still true.
    for (uint32_t m = 1; m <= kMacroCount; ++m)
        if (!inMacroIndex || *inMacroIndex + 1 == m)
            mTextValues[MacroNameKey(prefix, m)] = kDefaultMacroNames[m - 1];
    return true;
}

bool PresetData::NormalizeMacroNames()
{
    const std::string prefix = MacroPartPrefix(*this);
    for (uint32_t m = 1; m <= kMacroCount; ++m)
    {
        // Looks up with find because operator[] would create empty names for macros that have
        // none.
        const auto found = mTextValues.find(MacroNameKey(prefix, m));
        if (found == mTextValues.end())
            continue;
        std::string name = found->second;
        for (char& c : name)
            c = AsciiLower(c);
        // The name is already in lower case, so "Fx" and "fX" end up as "FX" too. Others keep one
        // capital: "LOW CUT" becomes "Low cut". The empty test guards front().
        if (name == "fx")
            name = "FX";
        else if (!name.empty())
            name.front() = AsciiUpper(name.front());
        found->second = std::move(name);
    }
    return true;
}

bool PresetData::RemoveReservedStateKeys()
{
    // Matches the marker anywhere in the key, so keys with a slot prefix in front of it go as
    // well.
    return std::erase_if(mTextValues,
                         [](const auto& inEntry) {
                             return inEntry.first.find("__STATE__RESERVED__") != std::string::npos;
                         }) > 0;
}

bool PresetData::RemoveMacroMappedKeys()
{
    std::vector<std::string> texts;
    // Covers the 4 * 36 = 144 keys without a slot prefix. Macro names, values and envelopes stay,
    // as do the mappings of prefixed slots.
    for (uint32_t m = 1; m <= kMacroCount; ++m)
        for (int32_t i = 1; i <= kMacroDestinations; ++i)
            texts.push_back("Macro" + std::to_string(m) + "_Mapped" + std::to_string(i));
    return RemoveKeys({}, texts);
}
} // namespace Talvesk::JuceTalveskLib
