#include "wrapperlib/src/Params/InternalParam.h"

namespace Talvesk::WrapperLib
{
void InternalParam::ApplyValue(const ParamValue& /*inValue*/, uint32_t /*inChangeSource*/)
{
    // The value has no other home than mValue.
}
} // namespace Talvesk::WrapperLib
