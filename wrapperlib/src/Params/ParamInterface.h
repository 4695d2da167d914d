#pragma once
// The read-only face through which the controller hands a parameter to the rest of the system.
#include <cstddef>
#include <cstdint>
#include <string>

#include "wrapperlib/src/Params/ParamValue.h"

namespace Talvesk::WrapperLib
{
class ParamInterface
{
public:
    virtual ~ParamInterface() = default;
    virtual const ParamValue& GetValue() const = 0;
    virtual const std::string& GetName() const = 0;
    // Global identifier: slot * 1000000 + local identifier.
    virtual uint32_t GetId() const = 0;
    virtual float GetNormalizedValue() const = 0;
    virtual bool IsDiscrete() const = 0;
    virtual size_t GetItemCount() const = 0;
};
} // namespace Talvesk::WrapperLib
