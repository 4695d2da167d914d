#include "wrapperlib/src/Params/InstrumentParamFunctions.h"

#include <cctype>
#include <fstream>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/xml/xml_tools.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamsLog.h"

namespace Talvesk::WrapperLib
{
namespace
{
constexpr uint32_t kAllChannelsMidiChannel = 17;

void WriteParamElement(std::ostream& ioStream, const ParameterDescriptor& inDescriptor)
{
    ioStream << "<param name=\"" << xml_tools::EscapeXmlText(inDescriptor.mName) << "\" display_name=\""
             << xml_tools::EscapeXmlText(inDescriptor.mDisplayName) << "\"/>\n";
}
} // namespace

InstrumentParamDesc* FindInstrumentParamDesc(uint32_t inInstrumentId)
{
    if (inInstrumentId == 0)
        return nullptr;
    return InstrumentParamDescArray::Get().Find(inInstrumentId);
}

size_t GetVstParamCount(uint32_t inInstrumentId)
{
    const InstrumentParamDesc* table = FindInstrumentParamDesc(inInstrumentId);
    return table == nullptr ? 0 : table->GetVstParamCount();
}

size_t GetInternalParamCount(uint32_t inInstrumentId)
{
    const InstrumentParamDesc* table = FindInstrumentParamDesc(inInstrumentId);
    return table == nullptr ? 0 : table->GetInternalParamCount();
}

int32_t GetFirstMIDICCHelperVstIndexOfInstrument(uint32_t inInstrumentId)
{
    const InstrumentParamDesc* table = FindInstrumentParamDesc(inInstrumentId);
    if (table == nullptr || !table->HasFirstMIDICCHelper())
        return -1;
    return static_cast<int32_t>(table->GetFirstMIDICCHelperVstIndex());
}

bool IsMidiCCHelperParam(uint32_t inFirstHelper, uint32_t inParamId)
{
    return inParamId >= inFirstHelper &&
           static_cast<uint64_t>(inParamId) <
               static_cast<uint64_t>(inFirstHelper) + kMidiHelperCount;
}

std::pair<uint32_t, bool> GetParamIdFromNameForInstrument(uint32_t inInstrumentId,
                                                          std::string_view inName)
{
    const InstrumentParamDesc* table = FindInstrumentParamDesc(inInstrumentId);
    if (table == nullptr)
        return {0, false};
    return table->GetParamIdFromName(inName);
}

std::pair<uint32_t, bool> GetGlobalParamIdFromName(uint32_t inInstrumentId, uint32_t inSlot,
                                                   std::string_view inName)
{
    const auto [id, found] = GetParamIdFromNameForInstrument(inInstrumentId, inName);
    if (!found)
        return {0, false};
    return {GlobalParamId(inSlot, id), true};
}

std::pair<uint32_t, bool> GetParamIdFromText(uint32_t inInstrumentId, std::string_view inText)
{
    if (inText.starts_with(kSlotPrefix))
    {
        size_t end = kSlotPrefix.size();
        while (end < inText.size() && std::isdigit(static_cast<unsigned char>(inText[end])))
            ++end;
        if (end > kSlotPrefix.size() && end < inText.size() && inText[end] == '_')
        {
            // Only the slots the controller has: a larger number (console text) could overflow,
            // or reach another slot's identifiers or the internal bit. Once past the last slot
            // a further digit only makes the number larger.
            uint32_t slot = 0;
            for (size_t at = kSlotPrefix.size(); at < end && slot < kParamSlotCount; ++at)
                slot = slot * 10 + static_cast<uint32_t>(inText[at] - '0');
            if (slot >= kParamSlotCount)
                return {0, false};
            const auto [id, found] =
                GetParamIdFromNameForInstrument(inInstrumentId, inText.substr(end + 1));
            if (!found)
                return {0, false};
            return {GlobalParamId(slot, id), true};
        }
    }
    return GetParamIdFromNameForInstrument(inInstrumentId, inText);
}

std::string AddSlotPrefixToParamName(uint32_t inSlot, const std::string& inName)
{
    if (inSlot == 0)
        return inName;
    return std::string(kSlotPrefix) + std::to_string(inSlot) + "_" + inName;
}

std::optional<uint32_t> GetMidiControllerParamId(uint32_t inInstrumentId, int32_t inController,
                                                 int32_t inChannel)
{
    const InstrumentParamDesc* table = FindInstrumentParamDesc(inInstrumentId);
    if (table == nullptr || inChannel < 0)
        return std::nullopt;
    const auto& controllers = table->GetMidiControllerParams();
    const auto it = controllers.find(inController);
    if (it == controllers.end() || it->second.empty())
        return std::nullopt;
    const auto& entries = it->second;
    size_t entry = 0;
    if (static_cast<uint32_t>(inChannel) != kAllChannelsMidiChannel &&
        static_cast<size_t>(inChannel) + 1 < entries.size())
        entry = static_cast<size_t>(inChannel) + 1;
    return entries[entry];
}

int32_t GetMpeControllerParamId(uint32_t inInstrumentId, int32_t inChannel, int32_t inController,
                                uint32_t& outId)
{
    const InstrumentParamDesc* table = FindInstrumentParamDesc(inInstrumentId);
    if (table == nullptr)
        return 1;
    const auto& map = table->GetMpeControllerParams();
    const auto it = map.find({inChannel, inController});
    if (it == map.end())
        return 1;
    outId = it->second;
    return 0;
}

bool GetSlotParamIdFromEngineId(uint32_t inInstrumentId, uint32_t inSlot, uint32_t inEngineId,
                                uint32_t& outGlobalId)
{
    outGlobalId = ~0u;
    const InstrumentParamDesc* table = FindInstrumentParamDesc(inInstrumentId);
    if (table == nullptr)
        return false;
    const std::optional<uint32_t> localId = table->GetParamIdFromEngineId(inEngineId);
    if (!localId.has_value() ||
        IsParamIndexOutOfRange(inInstrumentId, *localId & ~kInternalParamBit,
                               !IsInternalParamId(*localId)))
        return false;
    outGlobalId = GlobalParamId(inSlot, *localId);
    return true;
}

bool IsParamIndexOutOfRange(uint32_t inInstrumentId, uint32_t inIndex, bool inHost)
{
    const InstrumentParamDesc* table = FindInstrumentParamDesc(inInstrumentId);
    if (table == nullptr)
        return true;
    const size_t size = inHost ? table->GetVstParamCount() : table->GetInternalParamCount();
    if (inIndex < size)
        return false;
    PARAMS_LOG_AT("parameters", eLogError,
                  (inHost ? "InstrumentParamDescProxy: out of range vst param index "
                          : "InstrumentParamDescProxy: out of range internal param index ")
                      << "\n[LOG] ## inSlotParamIdx = " << inIndex << "\n[LOG] ## inInstrumentId = "
                      << GetInstrumentName(static_cast<int32_t>(inInstrumentId)));
    return true;
}

bool DumpParameterDescriptors(const std::string& inPath, uint32_t inInstrumentId)
{
    const InstrumentParamDesc* table = FindInstrumentParamDesc(inInstrumentId);
    if (table == nullptr)
    {
        PARAMS_LOG_AT("parameters", eLogError,
                      "No parameter table for instrument " << inInstrumentId << " to dump");
        return false;
    }
    std::ofstream file(inPath, std::ios::binary | std::ios::trunc);
    if (!file.is_open())
        return false;
    file << "<rootnode>\n<vst>\n";
    for (const ParameterDescriptor& descriptor : table->GetVstParamDescriptors())
        if (descriptor.mHostFlags != kHostMidiCCHelper)
            WriteParamElement(file, descriptor);
    file << "</vst>\n<internal>\n";
    for (const ParameterDescriptor& descriptor : table->GetInternalParamDescriptors())
        WriteParamElement(file, descriptor);
    file << "</internal>\n</rootnode>\n\n";
    file.flush();
    return static_cast<bool>(file);
}

std::string GetParamValueText(IParamManager& inManager, uint32_t inGlobalId,
                              const ParamValue& inValue, bool inWithUnit)
{
    const ParameterDescriptor& descriptor = inManager.GetDescriptor(inGlobalId);
    const ParamItemList& items = descriptor.GetItemList();
    std::string text;
    if (items.GetItemCount() > 0)
        text = items.mNames[items.GetIndexOfNormalized(inValue.GetFloat())];
    else
        text = FormatParamValue(descriptor.mMapping.ToValue(inValue.GetFloat()),
                                descriptor.mMapping.GetPrecision());
    if (inWithUnit && !descriptor.mUnit.empty())
        text += " " + descriptor.mUnit;
    return text;
}
} // namespace Talvesk::WrapperLib
