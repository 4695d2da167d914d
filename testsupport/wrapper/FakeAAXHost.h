#pragma once
// The AAX plug-in's side of the editor's touch reports: records each (parameter, event) pair.
#include "wrapperlib/src/VST3/IAAXHost.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Talvesk::Test
{
class FakeAAXHost : public IAAXHost
{
public:
    void HandleParameterMouseEvent(int32_t inParamIndex, int32_t inEvent) override
    {
        mEvents.emplace_back(inParamIndex, inEvent);
    }
    std::vector<std::pair<int32_t, int32_t>> mEvents;
};
} // namespace Talvesk::Test
