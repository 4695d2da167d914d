/*
 * Keeps one slot of a sample memory loaded at a time, chosen by a parameter. Create checks the
 * declared parameters, constructs the object and replays their values once, so the first sample
 * loads the same way as a later change. UpdateViewFromModel then passes a path change on to
 * MultiSampleMemory or swaps slots. The slot overrides compare their argument with mCurrentSlot
 * before they reach the base class, so the order of steps in a swap matters.
 */
#include "jucetalvesklib/src/widgets/SwappableSampleMemory.h"

#include <cmath>
#include <utility>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
SwappableSampleMemory::SwappableSampleMemory(const SampleMemoryAttributes& inAttributes,
                                             const std::vector<int32_t>& inParamIds, int32_t inSelectedSlotParamId,
                                             DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                             DeclarativeUI::SmartComponent* inOwner, SoundFileReaderFactory inReaders)
    : MultiSampleMemory(inAttributes, inParamIds, inGenerator, inOwner, std::move(inReaders)),
      mSelectedSlotParamId(inSelectedSlotParamId)
{
}

SwappableSampleMemory::~SwappableSampleMemory() = default;

std::unique_ptr<DeclarativeUI::ISampleMemory> SwappableSampleMemory::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::UIBuilder& builder = ioRequest.mBuilder;
    DeclarativeUI::SShared& shared = builder.GetShared();
    DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    const SampleMemoryAttributes attributes = ReadAttributes(ioRequest.mNode, shared, params.mIds, params.mTitles);
    if (attributes.mSlotParamIds.empty())
        THROW_EXCEPTION("SwappableSampleMemory : swappable_sample_memory must declare at least one sample with a "
                        "multiple_params titled "
                        << "sample-path-" << "N.");
    int32_t selected = -1;
    // The loop does not stop at a match, so of two parameters titled selected-slot the last one
    // wins. The second bound keeps the index inside mTitles if the lists differ in length.
    for (size_t i = 0; i < params.mIds.size() && i < params.mTitles.size(); ++i)
        if (params.mTitles[i] == "selected-slot")
            selected = params.mIds[i];
    if (selected < 0)
        THROW_EXCEPTION("SwappableSampleMemory : swappable_sample_memory must declare a multiple_params titled "
                        "selected-slot.");
    auto memory = std::make_unique<SwappableSampleMemory>(attributes, params.mIds, selected, &builder,
                                                          shared.mRootComponent);
    // Runs before the replay below, so that no path is taken from a parameter that holds no data.
    for (const int32_t id : attributes.mSlotParamIds)
        if (!memory->GetParamController(id).HoldsData())
            THROW_EXCEPTION("MultiSampleMemory : sample path parameters should all be data.");
    // The paths the parameters hold now are loaded as if they had just changed.
    memory->UpdateAllParams();
    return memory;
}

void SwappableSampleMemory::UpdateViewFromModel(int32_t inParamId)
{
    if (inParamId != mSelectedSlotParamId)
    {
        MultiSampleMemory::UpdateViewFromModel(inParamId);
        return;
    }
    const DeclarativeUI::IParameterController* controller = FindParamController(inParamId);
    if (controller == nullptr)
        return;
    const float value = controller->IsDiscrete() ? static_cast<float>(controller->GetCurrentItemIndex())
                                                 : controller->GetPlainValue();
    // Written as a negation so that NaN is refused too, before the cast to unsigned. With 4 slots,
    // 3.9 passes and becomes slot 3, while 4.0 and -0.5 leave the selection as it is.
    if (!(value >= 0.0f) || value >= static_cast<float>(GetSlotCount()))
        return;
    const auto slot = static_cast<uint32_t>(value);
    if (slot == mCurrentSlot)
        return;
    // Must come before mCurrentSlot changes: ClearSlot refuses a slot that is not current, so the
    // old sample would stay held. The load below needs the new value, as AcceptsResult compares
    // with it.
    ClearSlot(mCurrentSlot);
    mCurrentSlot = slot;
    // Nothing to read for a slot without a path.
    if (!mRequestedPaths[slot].empty())
        QueueLoad(slot, mRequestedPaths[slot], true);
}

const SampleRecord* SwappableSampleMemory::GetSample(uint32_t inSlot) const
{
    return inSlot == mCurrentSlot ? MultiSampleMemory::GetSample(inSlot) : nullptr;
}

bool SwappableSampleMemory::IsSlotEmpty(uint32_t inSlot) const
{
    // A slot that is not current counts as empty even while mRequestedPaths keeps a path for it.
    return inSlot != mCurrentSlot || MultiSampleMemory::IsSlotEmpty(inSlot);
}

bool SwappableSampleMemory::LoadSlot(uint32_t inSlot, const std::string& inPath)
{
    return inSlot == mCurrentSlot && MultiSampleMemory::LoadSlot(inSlot, inPath);
}

bool SwappableSampleMemory::ClearSlot(uint32_t inSlot)
{
    return inSlot == mCurrentSlot && MultiSampleMemory::ClearSlot(inSlot);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
