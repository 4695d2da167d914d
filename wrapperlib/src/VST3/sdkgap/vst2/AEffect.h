#pragma once
// Our own declarations of the VST 2.4 entry record and host callback, limited to what our code
// uses. The record layout is the binary interface VST2 hosts expect from a plug-in's main
// function; no VST2 SDK is available here.
#include <cstdint>

namespace Talvesk::Vst2
{
struct AEffect;

using VstIntPtr = std::intptr_t;

// Host callback: (effect, opcode, index, value, pointer, option).
using audioMasterCallback = VstIntPtr (*)(AEffect*, std::int32_t, std::int32_t, VstIntPtr, void*,
                                          float);

// Host opcodes we send.
enum HostOpcode : std::int32_t
{
    audioMasterVersion = 1, // answers the host's VST version, 0 for hosts that predate it
};

using AEffectDispatcherProc = VstIntPtr (*)(AEffect*, std::int32_t, std::int32_t, VstIntPtr, void*,
                                            float);
using AEffectProcessProc = void (*)(AEffect*, float**, float**, std::int32_t);
using AEffectProcessDoubleProc = void (*)(AEffect*, double**, double**, std::int32_t);
using AEffectSetParameterProc = void (*)(AEffect*, std::int32_t, float);
using AEffectGetParameterProc = float (*)(AEffect*, std::int32_t);

// Four-character code with the first character in the most significant byte.
constexpr std::int32_t FourCharCode(char inA, char inB, char inC, char inD)
{
    return static_cast<std::int32_t>(
        (static_cast<std::uint32_t>(static_cast<unsigned char>(inA)) << 24) |
        (static_cast<std::uint32_t>(static_cast<unsigned char>(inB)) << 16) |
        (static_cast<std::uint32_t>(static_cast<unsigned char>(inC)) << 8) |
        static_cast<std::uint32_t>(static_cast<unsigned char>(inD)));
}

inline constexpr std::int32_t kEffectMagic = FourCharCode('V', 's', 't', 'P');

struct AEffect
{
    std::int32_t magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process; // deprecated accumulating process
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    std::int32_t numPrograms;
    std::int32_t numParams;
    std::int32_t numInputs;
    std::int32_t numOutputs;
    std::int32_t flags;
    VstIntPtr resvd1;
    VstIntPtr resvd2;
    std::int32_t initialDelay;
    std::int32_t realQualities;
    std::int32_t offQualities;
    float ioRatio;
    void* object;
    void* user;
    std::int32_t uniqueID;
    std::int32_t version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    char future[56];
};
} // namespace Talvesk::Vst2
