/*
 * Holds a parameter's value and supplies its name, unit and item names, taken from a shared
 * descriptor unless the parameter has its own. Own creates the OwnTexts record on demand, when a
 * name, notifier or extension is set; from then on the name and unit fall back to the descriptor
 * kept in that record, and mHasOwn tells which case applies. SetValue stores a value, applies it
 * and then reports it through the notifier, which also lives in the record.
 */
#include "wrapperlib/src/Params/BaseParameter.h"

#include <utility>

#include "wrapperlib/src/Params/ParamItemList.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"

namespace Talvesk::WrapperLib
{
// The name and unit are copied, but inItemNames and inNotifier are kept by address and must
// outlive the parameter.
BaseParameter::BaseParameter(uint32_t inId, const std::string& inName, bool inDiscrete,
                             const std::vector<std::string>& inItemNames, const std::string& inUnit,
                             float inDefault, ParameterNotifier& inNotifier)
    : mDescriptor(nullptr), mId(inId), mNormalizedValue(inDefault), mIsDiscrete(inDiscrete)
{
    // The unique_ptr frees the record if copying a text throws, since the destructor would not run
    // then.
    auto own = std::make_unique<OwnTexts>();
    own->mNotifier = &inNotifier;
    own->mName = inName;
    own->mUnit = inUnit;
    own->mItemNames = &inItemNames;
    own->mHasName = true;
    own->mHasUnit = true;
    mOwn = own.release();
    mHasOwn = true;
}

BaseParameter::BaseParameter(uint32_t inId, const ParameterDescriptor& inDescriptor,
                             float inDefault, ParameterNotifier& inNotifier)
    : BaseParameter(inId, inDescriptor, inDefault)
{
    KeepNotifier(inNotifier);
}

BaseParameter::BaseParameter(uint32_t inId, const ParameterDescriptor& inDescriptor,
                             float inDefault)
    : mDescriptor(&inDescriptor), mId(inId), mNormalizedValue(inDefault),
      mIsDiscrete(inDescriptor.mIsDiscrete)
{
}

BaseParameter::BaseParameter(const BaseParameter& inOther)
    : ParamInterface(inOther), mValue(inOther.mValue), mDescriptor(inOther.mDescriptor),
      mId(inOther.mId), mNormalizedValue(inOther.mNormalizedValue),
      mPendingNotification(inOther.mPendingNotification), mDerivedSmall(inOther.mDerivedSmall),
      mIsDiscrete(inOther.mIsDiscrete)
{
    if (inOther.mHasOwn)
    {
        // The copy gets its own texts and a clone of the extension, but points to the same item
        // name list and descriptor.
        mOwn = new OwnTexts(*inOther.mOwn);
        mHasOwn = true;
    }
    // A copy is never in the original's room: it keeps the notifier itself.
    KeepNotifier(inOther.GetNotifier());
}

BaseParameter::~BaseParameter()
{
    if (mHasOwn)
        delete mOwn;
}

BaseParameter::OwnTexts::OwnTexts(const OwnTexts& inOther)
    : mName(inOther.mName), mUnit(inOther.mUnit), mItemNames(inOther.mItemNames),
      mDescriptor(inOther.mDescriptor), mNotifier(inOther.mNotifier),
      mExtension(inOther.mExtension ? inOther.mExtension->Clone() : nullptr),
      mHasName(inOther.mHasName), mHasUnit(inOther.mHasUnit)
{
}

BaseParameter::OwnTexts& BaseParameter::Own()
{
    if (!mHasOwn)
    {
        auto own = std::make_unique<OwnTexts>();
        // Once mHasOwn is set, GetName and GetUnit look only at the record's descriptor, so the
        // present one is carried over.
        own->mDescriptor = mDescriptor;
        mOwn = own.release();
        mHasOwn = true;
    }
    return *mOwn;
}

void BaseParameter::KeepNotifier(ParameterNotifier& inNotifier)
{
    Own().mNotifier = &inNotifier;
}

ParameterNotifier& BaseParameter::GetNotifier() const
{
    // Needs a record with a notifier in it, as KeepNotifier leaves behind.
    return *mOwn->mNotifier;
}

void BaseParameter::SetExtension(std::unique_ptr<Extension> inExtension)
{
    Own().mExtension = std::move(inExtension);
}

const std::string& BaseParameter::GetName() const
{
    return mHasOwn ? (mOwn->mHasName ? mOwn->mName : mOwn->mDescriptor->mDisplayName)
                   : mDescriptor->mDisplayName;
}

const std::string& BaseParameter::GetUnit() const
{
    return mHasOwn ? (mOwn->mHasUnit ? mOwn->mUnit : mOwn->mDescriptor->mUnit)
                   : mDescriptor->mUnit;
}

const std::vector<std::string>& BaseParameter::GetItemNames() const
{
    if (mHasOwn && mOwn->mItemNames)
        return *mOwn->mItemNames;
    return GetDescriptor()->GetItemList().mNames;
}

void BaseParameter::SetName(const std::string& inName)
{
    // The new name may be the current one's own text.
    std::string name = inName;
    OwnTexts& own = Own();
    own.mName = std::move(name);
    own.mHasName = true;
}

void BaseParameter::ReferTo(const ParameterDescriptor& inDescriptor)
{
    if (!mHasOwn)
    {
        mDescriptor = &inDescriptor;
        return;
    }
    mOwn->mDescriptor = &inDescriptor;
    // The unit now comes from the new descriptor while an own name stays: after SetName("Cutoff"),
    // a descriptor with "Drive" and "dB" gives "Cutoff" and "dB".
    mOwn->mHasUnit = false;
}

void BaseParameter::SetNormalizedValue(float inValue)
{
    mNormalizedValue = inValue;
}

void BaseParameter::NotifyChange(const ParamValue& inValue, uint32_t inChangeSource)
{
    GetNotifier().Notify(mId, inValue, inChangeSource);
}

void BaseParameter::SetValue(ParamValue inValue, uint32_t inChangeSource, int32_t inMode)
{
    // Has to come before the move, while inValue is intact and mValue still holds the previous
    // value.
    MarkPendingFor(inValue);
    mValue = std::move(inValue);
    ApplyValue(mValue, inChangeSource);
    if (inMode == kAlwaysNotify || (inMode == kNotifyIfChanged && mPendingNotification))
    {
        // Cleared before the call, so that a mark set by a nested SetValue during the notification
        // is not wiped afterwards. When nothing is notified, the flag is not cleared here.
        mPendingNotification = false;
        NotifyChange(mValue, inChangeSource);
    }
}
} // namespace Talvesk::WrapperLib
