#pragma once
// The VST2 face of a VST3 instrument: one AEffect over one instance of a VST3 class, which this
// adapter hosts the way a VST3 host would (host context, component handler, process data).
//
// Why it is built this way:
// - The host reads numParams, numPrograms and the flags right after the main function returns,
//   so the VST3 instance is created and initialised before the AEffect is handed out.
// - setParameter may come from any thread, the audio thread included. Values go through one
//   atomic cell per parameter: the processor takes the changed ones at the start of the next
//   block, and the controller is told at once, or from the next dispatcher call on another
//   thread when the change came from the audio thread (a controller is not real-time safe).
// - processReplacing, the accumulating process and effProcessEvents never allocate: every
//   buffer, event list and parameter queue is sized when processing resumes.
// - Every entry a host calls catches everything; a failed block leaves silence.
#include "wrapperlib/src/VST3/sdkgap/vst2/AEffect.h"

#include <pluginterfaces/base/ipluginbase.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace Talvesk::WrapperLib
{
// The bank form of a state, as effGetChunk answers for a bank: a "VstW" header (version 1, not
// bypassed) and a "CcnK" bank record of kind "FBCh" for the effect inFxId whose chunk is
// inState. The form that the plug-in's own state reader recognises as written by a VST2 host.
std::string WrapVst2Bank(std::string_view inState, std::int32_t inFxId, std::int32_t inFxVersion,
                         std::int32_t inCurrentProgram);

enum class Vst2ChunkCheck
{
    Plain,     // not a VST2 bank: the bytes are the state itself
    Bank,      // a bank of this effect: outState is its chunk
    Malformed, // a "VstW" bank record that is cut or inconsistent
    Foreign,   // a bank written for another effect
    Empty,     // no bytes, or a bank without a chunk
};

// What a chunk handed to effSetChunk holds.
Vst2ChunkCheck CheckVst2Chunk(std::string_view inBytes, std::int32_t inFxId,
                              std::string_view& outState);

// Creates the effect for class inCid of inFactory; null when the class cannot be created,
// is no audio processor or fails to initialise. The effect holds its own factory reference and
// deletes itself on effClose, then calls inOnClosed when given.
Vst2::AEffect* CreateVst2Adapter(Steinberg::IPluginFactory* inFactory, const Steinberg::TUID inCid,
                                 std::int32_t inVst2Id, Vst2::audioMasterCallback inHost,
                                 void (*inOnClosed)() = nullptr);
} // namespace Talvesk::WrapperLib
