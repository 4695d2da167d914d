#pragma once
// The product's instrument in the catalogue, apart from the host-facing identity so that the
// product's tools (the preset compiler) can name it without the plug-in interfaces.
#include <cstdint>

namespace Talvesk::Kelvane
{
// Played by slot 0; presets of this product carry it.
inline constexpr std::uint32_t kInstrumentId = 68;
} // namespace Talvesk::Kelvane
