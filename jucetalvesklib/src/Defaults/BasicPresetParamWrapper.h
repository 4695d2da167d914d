#pragma once
// The preset parameter wrapper of the stand-alone model, over BasicParametersDescriptors.
#include "jucetalvesklib/src/Preset/IPresetParamWrapper.h"

namespace Talvesk::JuceTalveskLib
{
class BasicPresetParamWrapper : public IPresetParamWrapper
{
public:
    explicit BasicPresetParamWrapper(IPresetManager& inPresetManager)
        : IPresetParamWrapper(inPresetManager)
    {
    }

    // The preset's data value of the parameter's name first, else its numeric value.
    void ApplyParamFromPreset(const PresetData& inPreset, uint32_t inParamId, bool inFlag) override;
    // The data bytes when the parameter holds data, else its value.
    void StoreParamInPreset(PresetData& ioPreset, uint32_t inParamId,
                            const void* inContext) override;
    std::string GetParamText(uint32_t inParamId) const override;
    std::string GetParamSecondText(uint32_t inParamId) const override;
    int32_t GetParamPart(uint32_t inParamId) const override;
    // Every identifier of the descriptor map, in order.
    void GetPresetParamIds(std::vector<uint32_t>& outIds, uint32_t inPart,
                           bool inFlag) const override;
    // 3 -> "2.2", 6 -> "3.3", 60 -> "1.1.1.1", anything else empty.
    std::string GetInstrumentVersion(uint32_t inInstrumentId) const override;
};
} // namespace Talvesk::JuceTalveskLib
