/*
 * Serves one parameter by passing reads and edits to the shared descriptor store under the current
 * identifier. Each read looks the descriptor up again, so a rebind takes effect at once. The
 * observer is registered on construction, moved by Rebind and removed on destruction, and edits
 * reach it through the store.
 */
#include "jucetalvesklib/src/Defaults/BasicParameterController.h"

namespace Talvesk::JuceTalveskLib
{
BasicParameterController::BasicParameterController(int32_t inParamId,
                                                   DeclarativeUI::IParameterObserver* inObserver)
    : mParamId(inParamId), mObserver(inObserver)
{
    BasicParametersDescriptors::GetInstance()->AddListener(static_cast<uint32_t>(mParamId),
                                                           mObserver);
}

BasicParameterController::~BasicParameterController()
{
    // A null observer was never inserted, so removing it changes nothing.
    BasicParametersDescriptors::GetInstance()->RemoveListener(static_cast<uint32_t>(mParamId),
                                                              mObserver);
}

void BasicParameterController::Rebind(int32_t inParamId)
{
    BasicParametersDescriptors* descriptors = BasicParametersDescriptors::GetInstance();
    // The old identifier must be left before mParamId changes; afterwards the registration could
    // no longer be found, and the observer would still be told about the old parameter.
    descriptors->RemoveListener(static_cast<uint32_t>(mParamId), mObserver);
    mParamId = inParamId;
    descriptors->AddListener(static_cast<uint32_t>(mParamId), mObserver);
}

const BasicParamDescriptor& BasicParameterController::Descriptor() const
{
    return BasicParametersDescriptors::GetInstance()->GetDescriptor(
        static_cast<uint32_t>(mParamId));
}

DeclarativeUI::ParamDataBlock BasicParameterController::GetData() const
{
    const BasicParamDescriptor& descriptor = Descriptor();
    // An empty block is reported as a null pointer and size 0, whatever data() returns for an
    // empty vector.
    if (descriptor.mData.empty())
        return {nullptr, 0};
    return {descriptor.mData.data(), descriptor.mDataSize};
}

std::string BasicParameterController::GetDataAsString() const
{
    const BasicParamDescriptor& descriptor = Descriptor();
    return std::string(descriptor.mData.begin(), descriptor.mData.end());
}

float BasicParameterController::GetPlainValue() const
{
    const BasicParamDescriptor& descriptor = Descriptor();
    // Five value names and mValue 0.5 give step int(2.5), so 2.0; a continuous parameter sends
    // mValue through its mapping instead.
    if (descriptor.mIsDiscrete)
        return static_cast<float>(descriptor.GetStepIndex());
    return descriptor.mMapping.ToValue(descriptor.mValue);
}

void BasicParameterController::SetValueFromGui(float inValue, bool inNotify)
{
    BasicParametersDescriptors::GetInstance()->SetValue(static_cast<uint32_t>(mParamId), inValue,
                                                        inNotify);
}

void BasicParameterController::SetDataFromGui(const uint8_t* inData, uint32_t inSize, bool inNotify)
{
    BasicParametersDescriptors::GetInstance()->SetData(static_cast<uint32_t>(mParamId), inData,
                                                       inSize, inNotify);
}
} // namespace Talvesk::JuceTalveskLib
