#pragma once
// Value-mapping curves: a curve turns a normalised position (0..1: knob travel, host automation,
// widget position) into a shaped value and back. The plug-in and the processor library share
// them, the latter on its audio thread, so every operation is const, allocation-free and
// lock-free.
#include <cstdint>

namespace Talvesk::MappingTools
{
class IPotardMapping
{
public:
    virtual ~IPotardMapping() = default;

    // Position 0..1 to curve value.
    virtual float Map(float inX) const = 0;
    // Curve value to position (the inverse of Map on the curve's domain).
    virtual float Unmap(float inY) const = 0;
    // First shape parameter, 0 for curves without one.
    virtual float GetShape() const = 0;
    // Second shape parameter, 0 for curves without one.
    virtual float GetSecondParameter() const = 0;
    // Maps inCount positions in place; every element gets exactly the value Map gives it.
    virtual void MapBlock(float* ioValues, uint32_t inCount) const = 0;
    // True when Map already yields real units, so a holder must not scale by its range.
    virtual bool HasOwnRange() const = 0;
};

// A curve that carries its own value range (the table curves).
class IPotardMappingCustom : public IPotardMapping
{
public:
    virtual float GetMinValue() const = 0;
    virtual float GetMaxValue() const = 0;
};
} // namespace Talvesk::MappingTools
