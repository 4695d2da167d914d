#pragma once
// Small facts the preset database's sources share.
#include <cstdint>

#include "basictools/catalogue/InstrumentCatalogue.h"

namespace Talvesk::JuceTalveskLib
{
inline constexpr const char* kDatabaseLogCategory = "database";
// The catalogue key of this product's own instrument.
inline constexpr uint32_t kOwnInstrumentKey = 68;

// An effect product of the catalogue (kind 9).
inline bool IsEffectInstrument(uint32_t inKey)
{
    return Talvesk::IsEffectInstrument(inKey);
}
} // namespace Talvesk::JuceTalveskLib
