#pragma once
// Work another thread hands to the controller's message thread: a kind and the fields that kind
// reads, built by the named constructors below.
#include <cstdint>

#include "wrapperlib/src/Params/ParamValue.h"

namespace Talvesk::WrapperLib
{
enum ControllerMessageKind : int32_t
{
    kMessageSetParamValue = 0,
    kMessageSetParamValueIfChanged = 1,
    kMessageApplyReceivedState = 2,
    kMessageNotifySlotParameters = 3,
    kMessageShowUnsupportedSampleRate = 4,
    kMessageLoadMonoStereoDefaultPreset = 5,
};

struct ControllerMessage
{
    ControllerMessageKind mKind = kMessageSetParamValue;
    // SetParamValue and SetParamValueIfChanged.
    uint32_t mChangeSource = 0;
    uint32_t mParamId = 0;
    // NotifySlotParameters.
    int32_t mSlot = 0;
    int32_t mBroadcastKind = 0;
    // The poster's argument of the other kinds; no handler reads it.
    int32_t mArgument = -1;
    ParamValue mValue;

    static ControllerMessage SetParamValue(uint32_t inChangeSource, uint32_t inParamId,
                                           const ParamValue& inValue)
    {
        ControllerMessage message;
        message.mKind = kMessageSetParamValue;
        message.mChangeSource = inChangeSource;
        message.mParamId = inParamId;
        message.mValue = inValue;
        return message;
    }
    static ControllerMessage SetParamValueIfChanged(uint32_t inChangeSource, uint32_t inParamId,
                                                    const ParamValue& inValue)
    {
        ControllerMessage message = SetParamValue(inChangeSource, inParamId, inValue);
        message.mKind = kMessageSetParamValueIfChanged;
        return message;
    }
    static ControllerMessage NotifySlotParameters(int32_t inSlot, int32_t inBroadcastKind)
    {
        ControllerMessage message;
        message.mKind = kMessageNotifySlotParameters;
        message.mSlot = inSlot;
        message.mBroadcastKind = inBroadcastKind;
        return message;
    }
    // Kinds 2, 4 and 5, which carry at most a value.
    static ControllerMessage Of(ControllerMessageKind inKind, int32_t inArgument,
                                const ParamValue& inValue)
    {
        ControllerMessage message;
        message.mKind = inKind;
        message.mArgument = inArgument;
        message.mValue = inValue;
        return message;
    }
};
} // namespace Talvesk::WrapperLib
