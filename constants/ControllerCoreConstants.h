#pragma once
// Constants only the controller core reads: the unsupported-sample-rate popup's title, the
// signature that opens every state stored as a text archive, and the interface identifiers of
// the NKS protocol and of the NKS host extension.
#include <array>
#include <cstdint>
#include <string_view>

namespace Talvesk::ControllerCoreConstants
{
inline constexpr std::string_view kUnsupportedSampleRateTitle = "Unsupported Sample Rate";
// Text-archive states begin with it (the archive's version follows).
inline constexpr std::string_view kTextArchiveSignature = "22 serialization::archive";

// Interface identifiers as their sixteen bytes in the memory order of the COM layout the
// protocols publish them in: Data1 as a little-endian 32-bit word, then two little-endian
// 16-bit words, then eight bytes as they stand.
using InterfaceIdBytes = std::array<uint8_t, 16>;
inline constexpr InterfaceIdBytes kNksPluginInterfaceId = {0x45, 0xAF, 0x93, 0x4E, 0x90, 0xA4,
                                                           0x68, 0x4C, 0xBF, 0x41, 0xB5, 0x35,
                                                           0x44, 0x30, 0x28, 0xAE};
inline constexpr InterfaceIdBytes kNksMetadataInterfaceId = {0x75, 0x16, 0x2E, 0x5F, 0xC2, 0x46,
                                                             0x61, 0x4B, 0x87, 0x68, 0x44, 0x87,
                                                             0x53, 0xE4, 0xFD, 0x07};
inline constexpr InterfaceIdBytes kHostExtensionInterfaceId = {0x22, 0x02, 0xCE, 0x66, 0x12, 0xEF,
                                                               0x67, 0x48, 0xA2, 0x9B, 0x88, 0xE1,
                                                               0xF6, 0x56, 0x5E, 0x61};

// The four 32-bit words of an identifier (as the SDK declares an interface identifier from
// them, whatever the platform's memory layout of its class-id type).
inline constexpr std::array<uint32_t, 4> InterfaceIdWords(const InterfaceIdBytes& inBytes)
{
    const auto byte = [&](std::size_t inAt) { return static_cast<uint32_t>(inBytes[inAt]); };
    const auto bigEndian = [&](std::size_t inAt)
    { return byte(inAt) << 24 | byte(inAt + 1) << 16 | byte(inAt + 2) << 8 | byte(inAt + 3); };
    return {byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24,
            (byte(4) | byte(5) << 8) << 16 | (byte(6) | byte(7) << 8), bigEndian(8),
            bigEndian(12)};
}
} // namespace Talvesk::ControllerCoreConstants
