#include "jucetalvesklib/src/widgets/PartialSelector.h"

#include "basictools/exception/CException.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
PartialSelector::ItemState PartialSelector::ComputeItemState(const ItemInputs& inInputs)
{
    if (inInputs.mActive)
        return {Look::Active, kStatusActive};
    if (inInputs.mSelected)
        return {Look::Selected, kStatusSelected};
    if (inInputs.mGroupC != 0.f || (!inInputs.mAnyGroupC && inInputs.mGroupB == 0.f))
        return inInputs.mHovered ? ItemState{Look::Hovered, kStatusHovered} : ItemState{Look::Default, kStatusDefault};
    return {Look::Disabled, kStatusDefault};
}

float PartialSelector::ValueAt(const std::vector<float>& inValues, size_t inPosition)
{
    return inPosition < inValues.size() ? inValues[inPosition] : 0.f;
}

PartialSelector::ItemInputs PartialSelector::InputsOf(const std::vector<float>& inValues,
                                                      int32_t inLastActiveDiscrete, uint32_t inCount,
                                                      uint32_t inItem, bool inHovered)
{
    ItemInputs inputs;
    inputs.mActive = static_cast<int64_t>(inItem) == static_cast<int64_t>(inLastActiveDiscrete) - 1;
    inputs.mSelected = ValueAt(inValues, 1 + static_cast<size_t>(inItem)) != 0.f;
    inputs.mGroupB = ValueAt(inValues, static_cast<size_t>(inCount) + 1 + inItem);
    inputs.mGroupC = ValueAt(inValues, 2 * static_cast<size_t>(inCount) + 1 + inItem);
    inputs.mAnyGroupC = AnyGroupC(inValues, inCount);
    inputs.mHovered = inHovered;
    return inputs;
}

bool PartialSelector::AnyGroupC(const std::vector<float>& inValues, uint32_t inCount)
{
    for (uint32_t i = 0; i < inCount; ++i)
        if (ValueAt(inValues, 2 * static_cast<size_t>(inCount) + 1 + i) == 1.f)
            return true;
    return false;
}

float PartialSelector::LastActiveValue(int32_t inIndex, int32_t inSteps)
{
    if (inSteps <= 1)
        return 0.f;
    return static_cast<float>(inIndex + 1) / static_cast<float>(inSteps - 1);
}

std::string PartialSelector::ImagePath(const std::string& inFolder, uint32_t inItem, const std::string& inSuffix)
{
    return inFolder + "/" + std::to_string(static_cast<uint64_t>(inItem) + 1) + inSuffix + ".png";
}

const std::string& PartialSelector::Suffixes::For(Look inLook) const
{
    switch (inLook)
    {
    case Look::Selected:
        return mSelected;
    case Look::Active:
        return mActive;
    case Look::Disabled:
        return mDisabled;
    case Look::Default:
    case Look::Hovered:
        break;
    }
    return mDefault;
}

PartialSelector::Suffixes PartialSelector::Suffixes::Resolve(const std::optional<std::string>& inDefault,
                                                             const std::optional<std::string>& inSelected,
                                                             const std::optional<std::string>& inDisabled,
                                                             const std::optional<std::string>& inActive)
{
    if (!inDefault)
        THROW_EXCEPTION("Partial Editor - Missing default image suffix");
    return {*inDefault, inSelected.value_or(*inDefault), inDisabled.value_or(*inDefault),
            inActive.value_or(*inDefault)};
}

void PartialSelector::Blinker::Start(int32_t inPeriodMs)
{
    if (mPeriodMs == 0)
        mPeriodMs = inPeriodMs;
}

void PartialSelector::Blinker::Blink(int32_t inIndex)
{
    if (inIndex < 0 || static_cast<uint32_t>(inIndex) >= Limit())
        return;
    mCounters[static_cast<size_t>(inIndex)] = kBlinkMs;
    Start(kBlinkPeriodMs);
}

void PartialSelector::Blinker::BlinkActive(int32_t inLastActiveDiscrete)
{
    for (uint32_t i = 0; i < Limit(); ++i)
        if (static_cast<int64_t>(i) + 1 == inLastActiveDiscrete)
            mCounters[i] = kBlinkActiveMs;
    Start(kBlinkActivePeriodMs);
}

std::vector<PartialSelector::Blinker::Show> PartialSelector::Blinker::Tick()
{
    std::vector<Show> shows;
    if (mPeriodMs == 0)
        return shows;
    bool anyPositive = false;
    for (uint32_t i = 0; i < Limit(); ++i)
    {
        int32_t& counter = mCounters[i];
        if (counter < 1)
        {
            shows.push_back(Show::Normal);
            continue;
        }
        anyPositive = true;
        shows.push_back(counter % (2 * mPeriodMs) != 0 ? Show::Active : Show::Disabled);
        counter -= mPeriodMs;
    }
    if (!anyPositive)
        mPeriodMs = 0;
    return shows;
}
} // namespace Talvesk::JuceTalveskLib::Widgets
