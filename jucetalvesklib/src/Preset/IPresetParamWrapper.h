#pragma once
// The link between preset records and parameters: which parameters take part, how one value
// moves between a record and its parameter, and the operations every wrapper shares on top of
// those (whole states, part and child states, version stamps).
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
    // May convert the stored value in place (the caller passes its working copy).
    virtual void BeforeApplyParam(PresetData& /*ioPreset*/, uint32_t /*inParamId*/, bool /*inFlag*/)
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
    // Writes the listed parameters of the part (part 0 for a single preset of a multi-capable
    // instrument).
    virtual bool ApplyPreset(const PresetData& inPreset, uint32_t inPart, bool inFlag);
    // The instrument version text stamped into presets for a catalogue id: "1.3.5.6366" for
    // this product, the catalogue row's number for other catalogue ids, "0" beyond.
    virtual std::string GetInstrumentVersion(uint32_t inInstrumentId) const;

    // The manager's current preset with the part's listed parameters stored over it.
    PresetData GetCurrentState(uint32_t inPart);
    // A part whose identity has no name or no bank only gets the values; otherwise the
    // preparation, the extras and the version stamps come first.
    bool ApplyPresetParams(const std::vector<uint32_t>& inIds, const PresetData& inPreset,
                           uint32_t inPart, bool inFlag);
    // The listed parameters of the part that belong to the child, in list order.
    std::vector<uint32_t> GetParamIdsOfChild(int32_t inChild, uint32_t inPart) const;
    PresetData GetChildState(int32_t inChild, uint32_t inPart);
    bool CopyChildState(int32_t inSource, int32_t inDestination, uint32_t inPart);
    void StampInstrumentVersions(PresetData& ioPreset) const;

    IPresetManager& GetPresetManager() const { return mPresetManager; }

private:
    IPresetManager& mPresetManager;
};
} // namespace Talvesk::JuceTalveskLib
