/*
 * Moves parameter values between a PresetData and the shared BasicParametersDescriptors singleton.
 * Both directions find a preset value by the descriptor's name and not by the numeric id, so a
 * stored value is found again only while that name stays the same. The text and id queries read
 * the same singleton, and this class adds no state of its own.
 */
#include "jucetalvesklib/src/Defaults/BasicPresetParamWrapper.h"

#include <limits>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/Defaults/BasicParametersDescriptors.h"

namespace Talvesk::JuceTalveskLib
{
void BasicPresetParamWrapper::ApplyParamFromPreset(const PresetData& inPreset, uint32_t inParamId,
                                                   bool /*inFlag*/)
{
    BasicParametersDescriptors* descriptors = BasicParametersDescriptors::GetInstance();
    const std::string& name = descriptors->GetDescriptor(inParamId).mName;
    // A name found in neither map leaves the descriptor as it was, so a preset that lacks the
    // parameter does not reset it.
    if (const auto data = inPreset.mTextValues.find(name); data != inPreset.mTextValues.end())
    {
        // The length is passed on as 32 bits, so a longer string would be cut by the cast below.
        // It is refused instead, without falling back to the numeric value.
        if (data->second.size() > std::numeric_limits<uint32_t>::max())
        {
            TLOG("preset", eLogError, "Preset data too large for parameter " << name);
            return;
        }
        descriptors->SetData(inParamId, data->second.data(),
                             static_cast<uint32_t>(data->second.size()), true);
    }
    else if (const auto value = inPreset.mParamValues.find(name);
             value != inPreset.mParamValues.end())
        descriptors->SetValue(inParamId, value->second, true);
}

void BasicPresetParamWrapper::StoreParamInPreset(PresetData& ioPreset, uint32_t inParamId,
                                                 const void* /*inContext*/)
{
    const BasicParamDescriptor& descriptor =
        BasicParametersDescriptors::GetInstance()->GetDescriptor(inParamId);
    // One map is written and the other left as it is. The string is built from iterators, so zero
    // bytes inside the data are kept.
    if (descriptor.mHasData)
        ioPreset.mTextValues[descriptor.mName] =
            std::string(descriptor.mData.begin(), descriptor.mData.end());
    else
        ioPreset.mParamValues[descriptor.mName] = descriptor.mValue;
}

std::string BasicPresetParamWrapper::GetParamText(uint32_t inParamId) const
{
    return BasicParametersDescriptors::GetInstance()->GetDescriptor(inParamId).mName;
}

std::string BasicPresetParamWrapper::GetParamSecondText(uint32_t inParamId) const
{
    return BasicParametersDescriptors::GetInstance()->GetDescriptor(inParamId).mSecondName;
}

int32_t BasicPresetParamWrapper::GetParamPart(uint32_t inParamId) const
{
    return BasicParametersDescriptors::GetInstance()->GetDescriptor(inParamId).mInt1;
}

void BasicPresetParamWrapper::GetPresetParamIds(std::vector<uint32_t>& outIds, uint32_t /*inPart*/,
                                                bool /*inFlag*/) const
{
    // Identifiers the caller left in the vector do not survive.
    outIds.clear();
    for (const auto& entry : BasicParametersDescriptors::GetInstance()->GetDescriptors())
        outIds.push_back(entry.first);
}

std::string BasicPresetParamWrapper::GetInstrumentVersion(uint32_t inInstrumentId) const
{
    switch (inInstrumentId)
    {
    case 3:
        return "2.2";
    case 6:
        return "3.3";
    case 60:
        return "1.1.1.1";
    default:
        return {};
    }
}
} // namespace Talvesk::JuceTalveskLib
