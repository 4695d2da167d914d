#pragma once
// The developer tools' receiver of named measures, as far as processor hosting reports to it.
#include <string>

namespace Talvesk::WrapperLib
{
class IPerformanceManager
{
public:
    // Stores inValue with its unit (at most 2 characters) under inName.
    virtual void SetMeasure(const std::string& inName, const std::string& inUnit,
                            float inValue) = 0;
    virtual ~IPerformanceManager() = default;
};
} // namespace Talvesk::WrapperLib
