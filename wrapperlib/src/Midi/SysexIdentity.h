#pragma once
// The bytes that open every System Exclusive message to the maker's controllers: the maker's
// three-byte manufacturer identifier, then the model byte of the protocol-1 controller family,
// or the device and model bytes of the protocol-2/3 family. The MIDI output's item messages and
// the hardware controllers' screen messages share them.
#include <array>
#include <cstdint>

namespace Talvesk::WrapperLib::Sysex
{
inline constexpr uint8_t kStart = 0xF0;
inline constexpr uint8_t kEnd = 0xF7;
inline constexpr std::array<uint8_t, 3> kManufacturerId = {0x00, 0x7F, 0x6B};
inline constexpr uint8_t kProtocol1Model = 0x02;
inline constexpr uint8_t kProtocol23Device = 0x7F;
inline constexpr uint8_t kProtocol23Model = 0x42;
} // namespace Talvesk::WrapperLib::Sysex
