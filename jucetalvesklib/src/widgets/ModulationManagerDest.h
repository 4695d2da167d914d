#pragma once
// What a component answers to be a modulation destination. The modulation manager finds it by
// a run-time cast of a registered component; when the current source changes it re-binds the
// component's amount (and activation) parameter slots to the matrix parameters of that source
// and this destination, refreshes the component, and tells it whether the source may modulate
// it. The operations are declared in the order the manager relies on.
#include <cstdint>

namespace Talvesk::JuceTalveskLib
{
class ModulationManagerDest
{
public:
    virtual ~ModulationManagerDest() = default;
    // Positions in the component's parameter list; -1 for none.
    virtual int32_t GetModAmountParamIndex() const = 0;
    virtual int32_t GetModActivatedParamIndex() const = 0;
    virtual int32_t GetAssignedParamIndex() const = 0;
    // The destination's number, given once at registration.
    virtual void SetDestinationIndex(int32_t inIndex) = 0;
    // The amount that means no modulation.
    virtual float GetNeutralAmount() const = 0;
    // Whether the current source may modulate this destination; false with no source.
    virtual void SetModulationEnabled(bool inEnabled) = 0;
};
} // namespace Talvesk::JuceTalveskLib
