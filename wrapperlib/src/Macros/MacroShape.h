#pragma once
// The value model of one macro mapping slot, shared by the message-thread value engine and the
// engine-side evaluation; the caller says where parameter values come from.
#include <algorithm>
#include <cstdint>

#include "wrapperlib/src/Macros/MacroDestinationList.h"
#include "wrapperlib/src/Params/ParamValue.h"

namespace Talvesk::WrapperLib::MacroShape
{
// Active segments of an envelope: clamp(int(points * envelope value), 0, points - 1).
inline int32_t ActiveSegments(uint32_t inPointCount, float inEnvelopeValue)
{
    if (inPointCount == 0)
        return 0;
    const auto n = static_cast<int32_t>(inPointCount);
    return std::clamp(static_cast<int32_t>(static_cast<float>(n) * inEnvelopeValue), 0, n - 1);
}

// The envelope of inDest applied to inInput; identity without an active segment.
template <typename ValueOf>
float Shape(const MacroDestination& inDest, float inInput, bool inTwoState, ValueOf&& inValueOf)
{
    const EnvelopeControlIds& e = inDest.mEnvelope;
    const uint32_t points = std::min(e.mPointXCount, e.mPointYCount);
    const int32_t segments =
        e.mEnvelopeId == -1 ? 0 : ActiveSegments(e.mPointXCount, inValueOf(e.mEnvelopeId));
    float f = inInput;
    for (int32_t k = 0; k < segments && static_cast<uint32_t>(k) + 1 < points; ++k)
    {
        const float x0 = inValueOf(e.mPointX[k]);
        const float x1 = inValueOf(e.mPointX[k + 1]);
        const float y0 = inValueOf(e.mPointY[k]);
        const float y1 = inValueOf(e.mPointY[k + 1]);
        if (x0 == x1)
            continue;
        if (x0 <= inInput && inInput < x1)
            f = inTwoState ? y0 : CurveInterpolate(x0, y0, x1, y1, inInput, 0.f);
        else if (inInput == 1.f && x1 == 1.f)
            f = y1;
    }
    return f;
}

// shape(c) * (2a - 1); 0 without a macro or an amount parameter.
template <typename ValueOf>
float Contribution(const MacroDestination& inDest, bool inTwoState, ValueOf&& inValueOf)
{
    if (inDest.mMacroParamId == -1 || inDest.mAmountParamId == -1)
        return 0.f;
    const float c = inDest.mMacroValueOverride != -1.f ? inDest.mMacroValueOverride
                                                       : inValueOf(inDest.mMacroParamId);
    const float amount = inValueOf(inDest.mAmountParamId);
    return Shape(inDest, c, inTwoState, inValueOf) * (2.f * amount - 1.f);
}

inline float ClampUnit(float inValue)
{
    return inValue >= 0.f ? std::min(inValue, 1.f) : 0.f;
}
} // namespace Talvesk::WrapperLib::MacroShape
