#pragma once
// Where preset records meet parameter objects: writes a preset's values into the parameters of
// one part or of all parts (converting values stored under older descriptions), collects the
// current values back into a record, lists the parameters presets store and answers descriptor
// texts. A selection chosen before each use (mask of descriptor flags and change origin)
// decides which parameters take part; parameters flagged "resetonload" always do.
//
// The loader thread keeps a selection of its own, so a state capture on the message thread can
// never change the mask or origin of a load being prepared. On that thread values go into the
// loading parameter set only, stored silently (origin 1): no host object hears of them until
// the apply step moves them in on the message thread.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "jucetalvesklib/src/Preset/IPresetParamWrapper.h"

namespace Talvesk::WrapperLib
{
class IPresetController;
class InstrumentParamDesc;
class ParameterDescriptor;

// What the converter of older presets receives for one part.
struct PresetPartContext
{
    IPresetController* mController = nullptr;
    const InstrumentParamDesc* mTable = nullptr;
    // Empty, or "_Slot" + n + "_".
    std::string mPrefix;
    // Empty, or "Part " + n.
    std::string mPartName;
    uint32_t mPart = 0;
    JuceTalveskLib::PresetData* mPreset = nullptr;
    JuceTalveskLib::PresetDataId* mPartId = nullptr;
};

class PresetParamWrapper : public JuceTalveskLib::IPresetParamWrapper
{
public:
    using PresetData = JuceTalveskLib::PresetData;

    static constexpr uint32_t kSlotCount = 3;

    // inController may be null: then nothing is listed, applied or stored.
    PresetParamWrapper(JuceTalveskLib::IPresetManager& inManager, IPresetController* inController);

    void SelectAllParams() override { Select(0, CurrentSelection().mOrigin.load()); }
    void SelectStateParams() override;
    void SelectPresetParams() override;
    void PrepareStateCapture(PresetData& ioPreset, uint32_t inPart, bool inFlag) override;
    void PrepareStateApply() override;
    void SelectMidiAssignableParams() override;
    void InitStateRecord(PresetData& ioPreset, uint32_t inPart, bool inAsync) override;
    void BeforeApplyParam(PresetData& ioPreset, uint32_t inParamId, bool inAsync) override;
    bool ApplyPresetExtras(const PresetData& inPreset, uint32_t inPart, bool inAsync) override;
    void ApplyParamFromPreset(const PresetData& inPreset, uint32_t inParamId,
                              bool inAsync) override;
    void StoreParamInPreset(PresetData& ioPreset, uint32_t inParamId,
                            const void* inContext) override;
    std::string GetParamText(uint32_t inParamId) const override;
    std::string GetParamSecondText(uint32_t inParamId) const override;
    int32_t GetParamPart(uint32_t inParamId) const override;
    void GetPresetParamIds(std::vector<uint32_t>& outIds, uint32_t inPart,
                           bool inAsync) const override;
    bool ApplyPreset(const PresetData& inPreset, uint32_t inPart, bool inAsync) override;
    std::string GetInstrumentVersion(uint32_t inInstrumentId) const override;

    uint32_t GetSelectionMask() const { return CurrentSelection().mMask.load(); }
    int32_t GetOrigin() const { return CurrentSelection().mOrigin.load(); }

    // The preset key of a parameter name in a slot.
    static std::string KeyOf(uint32_t inSlot, const std::string& inName);

private:
    struct Selection
    {
        std::atomic<uint32_t> mMask{0};
        std::atomic<int32_t> mOrigin{4};
    };
    Selection& CurrentSelection();
    const Selection& CurrentSelection() const;
    void Select(uint32_t inMask, int32_t inOrigin);

    const InstrumentParamDesc* TableOfSlot(uint32_t inSlot, bool inLoadingRecord) const;
    const ParameterDescriptor& Descriptor(uint32_t inParamId, bool inLoadingRecord) const;
    bool IsSelected(const ParameterDescriptor& inDescriptor, uint32_t inMask) const;
    std::vector<uint32_t> PartsOf(uint32_t inPart, bool inLoadingRecord) const;
    // Internal, then host parameters of each part's instrument that the mask selects.
    template <typename Visit>
    void ForEachSelectedId(const std::vector<uint32_t>& inParts, uint32_t inMask,
                           bool inLoadingRecord, Visit&& inVisit) const;
    // Converts the value stored under inKey from the description the part was saved with.
    void ConvertVersionedValue(PresetData& ioPreset, const ParameterDescriptor& inDescriptor,
                               const std::string& inKey, uint32_t inSlot) const;

    IPresetController* mController;
    Selection mSelection;
    Selection mLoaderSelection;
};
} // namespace Talvesk::WrapperLib
