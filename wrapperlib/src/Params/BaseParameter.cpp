#include "wrapperlib/src/Params/BaseParameter.h"

#include <utility>

#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"

namespace Talvesk::WrapperLib
{
BaseParameter::BaseParameter(uint32_t inId, const std::string& inName, bool inDiscrete,
                             const std::vector<std::string>& inItemNames, const std::string& inUnit,
                             float inDefault, ParameterNotifier& inNotifier)
    : mOwn(std::make_unique<OwnTexts>(OwnTexts{inName, inUnit, &inItemNames, true, true})),
      mNotifier(inNotifier), mId(inId), mNormalizedValue(inDefault), mIsDiscrete(inDiscrete)
{
}

BaseParameter::BaseParameter(uint32_t inId, const ParameterDescriptor& inDescriptor,
                             float inDefault, ParameterNotifier& inNotifier)
    : mDescriptor(&inDescriptor), mNotifier(inNotifier), mId(inId), mNormalizedValue(inDefault),
      mIsDiscrete(inDescriptor.mIsDiscrete)
{
}

BaseParameter::BaseParameter(const BaseParameter& inOther)
    : ParamInterface(inOther), mValue(inOther.mValue),
      mOwn(inOther.mOwn ? std::make_unique<OwnTexts>(*inOther.mOwn) : nullptr),
      mDescriptor(inOther.mDescriptor), mNotifier(inOther.mNotifier), mId(inOther.mId),
      mNormalizedValue(inOther.mNormalizedValue), mIsDiscrete(inOther.mIsDiscrete),
      mPendingNotification(inOther.mPendingNotification)
{
}

const std::string& BaseParameter::GetName() const
{
    return mOwn && mOwn->mHasName ? mOwn->mName : mDescriptor->mDisplayName;
}

const std::string& BaseParameter::GetUnit() const
{
    return mOwn && mOwn->mHasUnit ? mOwn->mUnit : mDescriptor->mUnit;
}

const std::vector<std::string>& BaseParameter::GetItemNames() const
{
    return mOwn && mOwn->mItemNames ? *mOwn->mItemNames : mDescriptor->GetItemList().mNames;
}

void BaseParameter::SetName(const std::string& inName)
{
    // The new name may be the current one's own text.
    std::string name = inName;
    if (!mOwn)
        mOwn = std::make_unique<OwnTexts>();
    mOwn->mName = std::move(name);
    mOwn->mHasName = true;
}

void BaseParameter::ReferTo(const ParameterDescriptor& inDescriptor)
{
    mDescriptor = &inDescriptor;
    if (mOwn)
        mOwn->mHasUnit = false;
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
