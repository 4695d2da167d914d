#pragma once
// The stepping feature of the "increment" button: the value a click writes, moving a discrete
// parameter by a step, wrapping or stopping at the first and last allowed values, passing over
// skipped ones.
#include <cstdint>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"

namespace Talvesk::JuceTalveskLib
{
class WithParamIncrement
{
public:
    WithParamIncrement();
    // The step and the wrap: read from the element, and in the run-time table, where a write
    // of the step keeps it modulo the count.
    static const DeclarativeUI::AttributeRows<WithParamIncrement>& Rows();

    // Checks and stores the settings for a parameter of inCount values: the step is kept modulo
    // the count (a negative step stays negative), inSkipped lists value indices. Throws
    // CException naming inComponent for a parameter that is not discrete, a skipped index out of
    // range or every value skipped.
    void Configure(const std::string& inComponent, bool inDiscrete, int32_t inCount,
                   int32_t inStep, bool inWrap, const std::vector<int32_t>& inSkipped);

    // The value to write for the new state: the current one on the edge that does not trigger,
    // else the next allowed value.
    float GetParamValueForState(bool inState, bool inTriggerOnMouseDown, float inCurrent) const;

    int32_t GetStep() const { return mStep; }
    bool GetWrap() const { return mWrap; }
    // Run-time changes through the attribute table; the step is kept modulo the count.
    void SetStep(int32_t inStep) { mStep = mCount > 0 ? inStep % mCount : inStep; }
    void SetWrap(bool inWrap) { mWrap = inWrap; }
    const std::vector<bool>& GetAllowed() const { return mAllowed; }

private:
    bool IsSkipped(int32_t inIndex) const;

    int32_t mCount = 0;
    int32_t mStep;
    bool mWrap;
    // One entry per value; empty when nothing is skipped.
    std::vector<bool> mAllowed;
};
} // namespace Talvesk::JuceTalveskLib
