/*
 * Holds the parameter state, turns it into steps and text, and tells listeners when it is updated.
 * An update finds its entry, stores the new content and then, if asked, calls Notify, so a
 * listener that reads back during the call gets the new content. Reads of an unknown identifier
 * fall back to the default descriptor, while writes and registrations are dropped.
 */
#include "jucetalvesklib/src/Defaults/BasicParametersDescriptors.h"

#include <algorithm>
#include <cstring>

namespace Talvesk::JuceTalveskLib
{
void BasicParamDescriptor::SetData(const void* inData, uint32_t inSize)
{
    // Set even for size 0: an emptied block still counts as data.
    mHasData = true;
    mDataSize = inSize;
    if (inSize == 0)
    {
        // Swapping with a temporary gives the memory back; clear() would keep the capacity.
        std::vector<uint8_t>().swap(mData);
        return;
    }
    // Zero-filled first, so a null inData leaves inSize zero bytes; otherwise inData must hold at
    // least inSize bytes.
    mData.assign(inSize, 0);
    if (inData != nullptr)
        std::memcpy(mData.data(), inData, inSize);
}

int32_t BasicParamDescriptor::GetStepIndex() const
{
    const int32_t count = static_cast<int32_t>(mValueNames.size());
    if (count == 0)
        return 0;
    // Compared as a float first: a huge or NaN value must not overflow the conversion.
    const float scaled = static_cast<float>(count) * mValue;
    // Negated so that NaN, which fails every ordered comparison, also gives 0.
    if (!(scaled > 0.f))
        return 0;
    // With four names, 0.5 scales to 2 and gives step 2, while 0.75 scales to 3 and 1.0 to 4, both
    // giving 3, the last step.
    if (scaled >= static_cast<float>(count - 1))
        return count - 1;
    return static_cast<int32_t>(scaled);
}

std::string BasicParamDescriptor::GetValueText(DeclarativeUI::IParameterObserver* inObserver,
                                               int32_t inParamId) const
{
    std::string text;
    const int32_t step = GetStepIndex();
    // Without value names the step is 0 and so is the size, so this test fails and the observer is
    // asked.
    if (step >= 0 && static_cast<std::size_t>(step) < mValueNames.size())
        text = mValueNames[static_cast<std::size_t>(step)];
    else if (inObserver != nullptr)
        text = inObserver->GetValueTextForParam(inParamId);
    else
        return {};
    if (!mUnit.empty())
        text += " " + mUnit;
    return text;
}

const BasicParamDescriptor& BasicParametersDescriptors::GetDescriptor(uint32_t inParamId) const
{
    const auto it = mDescriptors.find(inParamId);
    return it == mDescriptors.end() ? mDefault : it->second;
}

void BasicParametersDescriptors::SetValue(uint32_t inParamId, float inValue, bool inNotify)
{
    const auto it = mDescriptors.find(inParamId);
    if (it == mDescriptors.end())
        return;
    it->second.mValue = inValue;
    if (inNotify)
        Notify(inParamId, it->second);
}

void BasicParametersDescriptors::SetData(uint32_t inParamId, const void* inData, uint32_t inSize,
                                         bool inNotify)
{
    const auto it = mDescriptors.find(inParamId);
    if (it == mDescriptors.end())
        return;
    it->second.SetData(inData, inSize);
    if (inNotify)
        Notify(inParamId, it->second);
}

void BasicParametersDescriptors::AddListener(uint32_t inParamId,
                                             DeclarativeUI::IParameterObserver* inListener)
{
    const auto it = mDescriptors.find(inParamId);
    // Null is kept out because Notify calls each entry unchecked; the set holds an observer once
    // however often it is added.
    if (it != mDescriptors.end() && inListener != nullptr)
        it->second.mListeners.insert(inListener);
}

void BasicParametersDescriptors::RemoveListener(uint32_t inParamId,
                                                DeclarativeUI::IParameterObserver* inListener)
{
    const auto it = mDescriptors.find(inParamId);
    if (it != mDescriptors.end())
        it->second.mListeners.erase(inListener);
}

void BasicParametersDescriptors::Notify(uint32_t inParamId,
                                        const BasicParamDescriptor& inDescriptor) const
{
    // A copy: a listener may remove itself while it is told.
    const auto listeners = inDescriptor.mListeners;
    for (DeclarativeUI::IParameterObserver* listener : listeners)
        listener->UpdateViewFromModel(static_cast<int32_t>(inParamId));
}
} // namespace Talvesk::JuceTalveskLib
