#pragma once
// The per-voice values of one dispersion entry of a module cloner: one signed offset per voice,
// in voice order. The offsets are fixed; a seed only asks for the table to be written into the
// voices again, so no seed (0 included) can leave a voice without its value.
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace Talvesk::engine
{
class TableDisperser
{
public:
    TableDisperser() = default;
    explicit TableDisperser(std::vector<float> inValues) : values(std::move(inValues)) {}
    TableDisperser(std::initializer_list<float> inValues) : values(inValues) {}
    virtual ~TableDisperser() = default;

    // Leaves the table as it is.
    virtual void Disperse(uint32_t /*inSeed*/) {}

    std::vector<float> values;
};
} // namespace Talvesk::engine
