#pragma once
// Our own declarations of the tuning client library's C entry points: exactly the nine that the
// engine binds by name. The library is optional; it is looked for at run time and every entry
// point that could not be bound stays null.
#include <string>
#include <vector>

namespace Talvesk::engine
{
// Entry point signatures of the client library (C linkage, plain C types). Notes and channels
// travel as char; the tuning tables hold 128 frequencies in Hz, one per MIDI note.
using MtsRegisterClientFunction = void (*)();
using MtsDeregisterClientFunction = void (*)();
using MtsHasMasterFunction = bool (*)();
using MtsShouldFilterNoteFunction = bool (*)(char inNote);
using MtsShouldFilterNoteMultiChannelFunction = bool (*)(char inNote, char inChannel);
using MtsGetTuningTableFunction = const double* (*)();
using MtsGetMultiChannelTuningTableFunction = const double* (*)(char inChannel);
using MtsUseMultiChannelTuningFunction = bool (*)(char inChannel);
using MtsGetScaleNameFunction = const char* (*)();

// File name of the client library inside each searched folder.
inline constexpr const char* kMicrotuningLibraryFileName = "libMTS.so";

// The bound entry points; null where the library or the symbol is missing. Filled once when the
// library is bound and only read afterwards.
struct MicrotuningFunctions
{
    MtsRegisterClientFunction registerClient = nullptr;
    MtsDeregisterClientFunction deregisterClient = nullptr;
    MtsHasMasterFunction hasMaster = nullptr;
    MtsShouldFilterNoteFunction shouldFilterNote = nullptr;
    MtsShouldFilterNoteMultiChannelFunction shouldFilterNoteMultiChannel = nullptr;
    MtsGetTuningTableFunction getTuningTable = nullptr;
    MtsGetMultiChannelTuningTableFunction getMultiChannelTuningTable = nullptr;
    MtsUseMultiChannelTuningFunction useMultiChannelTuning = nullptr;
    MtsGetScaleNameFunction getScaleName = nullptr;
};

// Folders searched for the client library, in order: the override when one is set, else the
// common program-files folders of the platform layer.
std::vector<std::string> GetMicrotuningLibraryFolders();

// Makes the loader search only inFolder (an absolute path; tests point it at a fake library).
// An empty text removes the override; a relative path is refused and logged, so the library is
// never looked for in the current working directory. Takes effect at the next binding.
void SetMicrotuningLibraryFolderOverride(const std::string& inFolder);

// Binds the library when it is not bound yet (the first tuning client does it). Not on the
// audio thread. Answers whether a library was loaded.
bool BindMicrotuningLibrary();
// Unloads and binds again with the current folders. Only while no tuning client exists (tests).
bool RebindMicrotuningLibrary();
// Full path of the loaded library, empty when none is loaded.
std::string GetMicrotuningLibraryPath();
// The bound entry points; all null before binding and without a library. Audio-thread safe.
const MicrotuningFunctions& GetMicrotuningFunctions();
} // namespace Talvesk::engine
