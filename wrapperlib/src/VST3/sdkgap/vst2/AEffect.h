#pragma once
// Our own declarations of the VST 2.4 entry record, host callback, opcodes and event records,
// limited to what our adapter and our test host use. The record layout is the binary interface
// VST2 hosts expect from a plug-in's main function; no VST2 SDK is available here.
#include <cstddef>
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
    audioMasterAutomate = 0, // index: parameter, option: normalised value
    audioMasterVersion = 1,  // answers the host's VST version, 0 for hosts that predate it
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterGetTime = 7, // value: wanted VstTimeInfo flags; answers a VstTimeInfo* or 0
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15, // index: editor width, value: editor height
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetCurrentProcessLevel = 23, // 4: offline rendering
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterVendorSpecific = 35, // index, value and pointer: the vendor's call
    audioMasterCanDo = 37,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43, // index: parameter
    audioMasterEndEdit = 44,   // index: parameter
};

// Effect opcodes a host sends through the dispatcher.
enum EffectOpcode : std::int32_t
{
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2, // value: program
    effGetProgram = 3,
    effSetProgramName = 4, // ptr: text
    effGetProgramName = 5, // ptr: buffer of kVstMaxProgNameLen
    effGetParamLabel = 6,  // index, ptr: buffer of kVstMaxParamStrLen
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10, // opt: rate
    effSetBlockSize = 11,  // value: largest block
    effMainsChanged = 12,  // value: 1 resume, 0 suspend
    effEditGetRect = 13,   // ptr: ERect** receiving the editor's rectangle; answers 1
    effEditOpen = 14,      // ptr: the parent window (an X window id on Linux); answers 1
    effEditClose = 15,
    effEditIdle = 19, // the host's editor thread, regularly while the editor is open
    effIdentify = 22,
    effGetChunk = 23,      // index: 0 bank, 1 program; ptr: void** receiving the data; returns size
    effSetChunk = 24,      // index: 0 bank, 1 program; value: size; ptr: data
    effProcessEvents = 25, // ptr: VstEvents*
    effCanBeAutomated = 26,
    effString2Parameter = 27,      // index, ptr: text (null: may it be converted)
    effGetProgramNameIndexed = 29, // index: program, ptr: buffer of kVstMaxProgNameLen
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effSetSpeakerArrangement = 42,
    effSetBypass = 44,
    effGetEffectName = 45, // ptr: buffer of kVstMaxEffectNameLen
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51, // ptr: text; answers 1 yes, -1 no, 0 unknown
    effGetTailSize = 52,
    effIdle = 53,
    effGetParameterProperties = 56,
    effGetVstVersion = 58,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetProcessPrecision = 77,
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79,
};

inline constexpr std::int32_t kVstVersion = 2400;

// Buffer sizes of the texts an effect writes, terminating zero included.
inline constexpr std::int32_t kVstMaxProgNameLen = 24;
inline constexpr std::int32_t kVstMaxParamStrLen = 8;
inline constexpr std::int32_t kVstMaxEffectNameLen = 32;
inline constexpr std::int32_t kVstMaxVendorStrLen = 64;
inline constexpr std::int32_t kVstMaxProductStrLen = 64;
// Longer parameter names that current hosts take.
inline constexpr std::int32_t kVstExtMaxParamStrLen = 32;

// What effGetParameterProperties writes (ptr: the record; answers 1 when written).
enum ParameterFlags : std::int32_t
{
    kVstParameterIsSwitch = 1 << 0,
    kVstParameterUsesIntegerMinMax = 1 << 1,
    kVstParameterUsesFloatStep = 1 << 2,
    kVstParameterUsesIntStep = 1 << 3,
};

inline constexpr std::int32_t kVstMaxLabelLen = 64;
inline constexpr std::int32_t kVstMaxShortLabelLen = 8;
inline constexpr std::int32_t kVstMaxCategLabelLen = 24;

struct VstParameterProperties
{
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[kVstMaxLabelLen];
    std::int32_t flags;
    std::int32_t minInteger;
    std::int32_t maxInteger;
    std::int32_t stepInteger;
    std::int32_t largeStepInteger;
    char shortLabel[kVstMaxShortLabelLen];
    std::int16_t displayIndex;
    std::int16_t category;
    std::int16_t numParametersInCategory;
    std::int16_t reserved;
    char categoryLabel[kVstMaxCategLabelLen];
    char future[16];
};
static_assert(sizeof(VstParameterProperties) == 152, "the host reads 152 bytes");

// The editor's rectangle as effEditGetRect gives it.
struct ERect
{
    std::int16_t top;
    std::int16_t left;
    std::int16_t bottom;
    std::int16_t right;
};

enum EffectFlags : std::int32_t
{
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

enum PlugCategory : std::int32_t
{
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
};

enum EventType : std::int32_t
{
    kVstMidiType = 1,
    kVstSysExType = 6,
};

// Header of every event; byteSize counts what follows the first two fields.
struct VstEvent
{
    std::int32_t type;
    std::int32_t byteSize;
    std::int32_t deltaFrames; // sample offset in the next block
    std::int32_t flags;
    char data[16];
};

struct VstMidiEvent
{
    std::int32_t type; // kVstMidiType
    std::int32_t byteSize;
    std::int32_t deltaFrames;
    std::int32_t flags;
    std::int32_t noteLength;
    std::int32_t noteOffset;
    char midiData[4]; // status, data 1, data 2, 0
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// The events of the next block; the array holds numEvents pointers (declared with two).
struct VstEvents
{
    std::int32_t numEvents;
    VstIntPtr reserved;
    VstEvent* events[2];
};

enum TimeInfoFlags : std::int32_t
{
    kVstTransportChanged = 1,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
};

// What audioMasterGetTime answers.
struct VstTimeInfo
{
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    std::int32_t timeSigNumerator;
    std::int32_t timeSigDenominator;
    std::int32_t smpteOffset;
    std::int32_t smpteFrameRate;
    std::int32_t samplesToNextClock;
    std::int32_t flags;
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

namespace Talvesk::Vst2
{
// Hosts read these records by offset: the layout must not drift.
static_assert(sizeof(VstEvent) == 32 && sizeof(VstMidiEvent) == 32);
static_assert(sizeof(VstTimeInfo) == 88);
static_assert(sizeof(void*) != 8 || (offsetof(AEffect, object) == 96 &&
                                     offsetof(AEffect, uniqueID) == 112 && sizeof(AEffect) == 192));
} // namespace Talvesk::Vst2
