#include "wrapperlib/src/Params/BaseParameter.h"

#include <utility>

#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"

namespace Talvesk::WrapperLib
{
BaseParameter::BaseParameter(uint32_t inId, const std::string& inName, bool inDiscrete,
                             const std::vector<std::string>& inItemNames, const std::string& inUnit,
                             float inDefault, ParameterNotifier& inNotifier)
    : mOwn(std::make_unique<OwnTexts>(OwnTexts{inName, inUnit})), mName(&mOwn->mName),
      mUnit(&mOwn->mUnit), mItemNames(inItemNames), mNotifier(inNotifier), mId(inId),
      mNormalizedValue(inDefault), mIsDiscrete(inDiscrete)
{
}

BaseParameter::BaseParameter(uint32_t inId, const ParameterDescriptor& inDescriptor,
                             float inDefault, ParameterNotifier& inNotifier)
    : mName(&inDescriptor.mDisplayName), mUnit(&inDescriptor.mUnit),
      mItemNames(inDescriptor.GetItemList().mNames), mNotifier(inNotifier), mId(inId),
      mNormalizedValue(inDefault), mIsDiscrete(inDescriptor.mIsDiscrete)
{
}

BaseParameter::BaseParameter(const BaseParameter& inOther)
    : ParamInterface(inOther), mValue(inOther.mValue),
      mOwn(inOther.mOwn ? std::make_unique<OwnTexts>(*inOther.mOwn) : nullptr),
      mName(inOther.mOwn && inOther.mName == &inOther.mOwn->mName ? &mOwn->mName : inOther.mName),
      mUnit(inOther.mOwn && inOther.mUnit == &inOther.mOwn->mUnit ? &mOwn->mUnit : inOther.mUnit),
      mItemNames(inOther.mItemNames), mNotifier(inOther.mNotifier), mId(inOther.mId),
      mNormalizedValue(inOther.mNormalizedValue), mIsDiscrete(inOther.mIsDiscrete),
      mPendingNotification(inOther.mPendingNotification)
{
}

void BaseParameter::SetName(const std::string& inName)
{
    // The new name may be the current one's own text.
    std::string name = inName;
    if (!mOwn)
        mOwn = std::make_unique<OwnTexts>();
    mOwn->mName = std::move(name);
    mName = &mOwn->mName;
}

void BaseParameter::ReferTo(const ParameterDescriptor& inDescriptor)
{
    mUnit = &inDescriptor.mUnit;
}

void BaseParameter::SetNormalizedValue(float inValue)
{
    mNormalizedValue = inValue;
}

void BaseParameter::NotifyChange(const ParamValue& inValue, uint32_t inChangeSource)
{
    mNotifier.Notify(mId, inValue, inChangeSource);
}

void BaseParameter::SetValue(ParamValue inValue, uint32_t inChangeSource, int32_t inMode)
{
    // A silent change leaves the mark set, so the next "if changed" notification goes out even
    // when it repeats the value the listeners have not heard of yet.
    if (mPendingNotification || !inValue.IsFloat() || !(inValue == mValue))
        mPendingNotification = true;
    mValue = std::move(inValue);
    ApplyValue(mValue, inChangeSource);
    if (inMode == kAlwaysNotify || (inMode == kNotifyIfChanged && mPendingNotification))
    {
        mPendingNotification = false;
        NotifyChange(mValue, inChangeSource);
    }
}
} // namespace Talvesk::WrapperLib
