#include "wrapperlib/src/Params/BaseParameter.h"

#include <utility>

#include "wrapperlib/src/Params/ParameterNotifier.h"

namespace Talvesk::WrapperLib
{
BaseParameter::BaseParameter(uint32_t inId, const std::string& inName, bool inDiscrete,
                             const std::vector<std::string>& inItemNames, const std::string& inUnit,
                             float inDefault, ParameterNotifier& inNotifier)
    : mName(inName), mUnit(inUnit), mItemNames(inItemNames), mNotifier(inNotifier), mId(inId),
      mNormalizedValue(inDefault), mIsDiscrete(inDiscrete)
{
}

void BaseParameter::SetName(const std::string& inName)
{
    mName = inName;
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
