#pragma once
// The link between preset records and parameters. This header holds the operations that the
// stand-alone model answers; the presets subsystem extends it.
#include <cstdint>
#include <string>
#include <vector>

#include "jucetalvesklib/src/Preset/PresetData.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;

class IPresetParamWrapper
{
public:
    explicit IPresetParamWrapper(IPresetManager& inPresetManager) : mPresetManager(inPresetManager)
    {
    }
    virtual ~IPresetParamWrapper() = default;
    IPresetParamWrapper(const IPresetParamWrapper&) = delete;
    IPresetParamWrapper& operator=(const IPresetParamWrapper&) = delete;

    // Which parameters the list operations cover.
    virtual void SelectAllParams() {}
    virtual void SelectStateParams() {}
    virtual void SelectPresetParams() {}
    virtual void PrepareStateCapture(PresetData& /*ioPreset*/, uint32_t /*inPart*/, bool /*inFlag*/)
    {
    }
    virtual void PrepareStateApply() {}
    virtual void SelectMidiAssignableParams() {}
    virtual void InitStateRecord(PresetData& /*ioPreset*/, uint32_t /*inPart*/, bool /*inFlag*/) {}
    virtual void BeforeApplyParam(const PresetData& /*inPreset*/, uint32_t /*inParamId*/,
                                  bool /*inFlag*/)
    {
    }
    virtual bool ApplyPresetExtras(const PresetData& /*inPreset*/, uint32_t /*inPart*/,
                                   bool /*inFlag*/)
    {
        return false;
    }
    virtual void ApplyParamFromPreset(const PresetData& inPreset, uint32_t inParamId,
                                      bool inFlag) = 0;
    virtual void StoreParamInPreset(PresetData& ioPreset, uint32_t inParamId,
                                    const void* inContext) = 0;
    virtual std::string GetParamText(uint32_t inParamId) const = 0;
    virtual std::string GetParamSecondText(uint32_t inParamId) const = 0;
    virtual int32_t GetParamPart(uint32_t inParamId) const = 0;
    virtual void GetPresetParamIds(std::vector<uint32_t>& outIds, uint32_t inPart,
                                   bool inFlag) const = 0;
    // The instrument version text stamped into presets for a catalogue id.
    virtual std::string GetInstrumentVersion(uint32_t inInstrumentId) const = 0;

    IPresetManager& GetPresetManager() const { return mPresetManager; }

private:
    IPresetManager& mPresetManager;
};
} // namespace Talvesk::JuceTalveskLib
