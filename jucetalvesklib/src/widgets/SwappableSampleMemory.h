#pragma once
// A sample memory that holds only the slot its "selected-slot" parameter chooses
// ("swappable_sample_memory"): the paths of every slot are kept, and a change of selection
// clears the slot that was held and loads the chosen one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/MultiSampleMemory.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
class SwappableSampleMemory : public MultiSampleMemory
{
public:
    SwappableSampleMemory(const SampleMemoryAttributes& inAttributes, const std::vector<int32_t>& inParamIds,
                          int32_t inSelectedSlotParamId, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                          DeclarativeUI::SmartComponent* inOwner, SoundFileReaderFactory inReaders = {});
    ~SwappableSampleMemory() override;

    // "swappable_sample_memory". Throws CException without a slot parameter, with one that
    // holds no data, or without a "selected-slot" parameter.
    static std::unique_ptr<DeclarativeUI::ISampleMemory> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void UpdateViewFromModel(int32_t inParamId) override;

    // Only the current slot holds a sample.
    const SampleRecord* GetSample(uint32_t inSlot) const override;
    bool IsSlotEmpty(uint32_t inSlot) const override;
    bool LoadSlot(uint32_t inSlot, const std::string& inPath) override;
    bool ClearSlot(uint32_t inSlot) override;

    uint32_t GetCurrentSlot() const { return mCurrentSlot; }
    int32_t GetSelectedSlotParamId() const { return mSelectedSlotParamId; }

private:
    bool AcceptsResult(uint32_t inSlot) const override { return inSlot == mCurrentSlot; }

    uint32_t mCurrentSlot = 0;
    int32_t mSelectedSlotParamId;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
