#pragma once
// A parameter that the host never sees: its value lives in the parameter object only.
#include "wrapperlib/src/Params/BaseParameter.h"

namespace Talvesk::WrapperLib
{
class InternalParam : public BaseParameter
{
public:
    using BaseParameter::BaseParameter;
    InternalParam(const InternalParam& inOther) = default;

    void ApplyValue(const ParamValue& inValue, uint32_t inChangeSource) override;
};
} // namespace Talvesk::WrapperLib
