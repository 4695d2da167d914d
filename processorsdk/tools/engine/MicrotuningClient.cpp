/*
 * Binds an optional tuning library at run time and lets engine code ask it about note filtering
 * and retuning. Set-up calls take one mutex, search the folders, fill a table of function pointers
 * and then publish its address through an atomic pointer. The queries take no mutex: they load
 * that pointer, check that a master is present and call through the table, falling back to
 * standard tuning wherever an entry is null. The client count blocks a rebind while clients exist,
 * so the library is not unloaded under them.
 */
#include "processorsdk/tools/engine/MicrotuningClient.h"

#include "basictools/log/CLog.h"
#include "basictools/modules/SharedLibrary.h"
#include "basictools/platform/Platform.h"
#include "processorsdk/tools/engine/MicrotuningLibrary.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Talvesk::engine
{
struct TuningClient
{
    // Set only when the register entry point was really called, so deletion deregisters exactly
    // the clients that registered.
    bool registered = false;
};

namespace
{
constexpr const char* kLogCategory = "audio_engine";

// Process-wide binding, built on first use. It is destroyed (and the client library closed) when
// this library unloads or the process exits; engines, and with them every client, are deleted
// before that, so nothing is leaked across unloads of the processor library.
struct BindingState
{
    std::mutex mutex;
    // Stays true after a failed search too, so later clients don't search the folders again; only
    // a rebind retries.
    bool attempted = false;
    std::string overrideFolder;
    SharedLibrary library;
    std::string libraryPath;
    // sPublished points at this member, so it is refilled in place and its address stays the same.
    MicrotuningFunctions functions;
    // Counts every client, including those made without a library.
    uint32_t clientCount = 0;
};

BindingState& State()
{
    static BindingState state;
    return state;
}

// Published while nothing is bound, so readers always get a valid table and test single entries
// instead of the table pointer.
const MicrotuningFunctions kNoFunctions{};
// What the audio thread reads: kNoFunctions, or the state's table once it is filled.
std::atomic<const MicrotuningFunctions*> sPublished{&kNoFunctions};

std::string JoinPath(const std::string& inFolder, const char* inFile)
{
    if (!inFolder.empty() && inFolder.back() == '/')
        return inFolder + inFile;
    return inFolder + "/" + inFile;
}

template <typename Function>
void BindSymbol(const SharedLibrary& inLibrary, const char* inName, Function& outFunction,
                std::string& ioMissing)
{
    outFunction = inLibrary.GetFunction<Function>(inName);
    // A missing symbol doesn't fail the binding; its name is collected for one warning and its
    // entry stays null.
    if (outFunction == nullptr)
        ioMissing += (ioMissing.empty() ? "" : ", ") + std::string(inName);
}

// Caller holds the state's mutex.
bool BindLocked(BindingState& ioState)
{
    ioState.attempted = true;
    // Readers are sent to the empty table first; only then are the entries cleared and the library
    // that holds their code unloaded.
    sPublished.store(&kNoFunctions, std::memory_order_release);
    ioState.functions = MicrotuningFunctions{};
    ioState.library.Unload();
    ioState.libraryPath.clear();

    std::vector<std::string> folders;
    // An override replaces the platform folders entirely; there is no fallback to them.
    if (!ioState.overrideFolder.empty())
        folders.push_back(ioState.overrideFolder);
    else
        folders = Platform::GetCommonProgramFilesFolders();

    std::string tried;
    for (const std::string& folder : folders)
    {
        const std::string path = JoinPath(folder, kMicrotuningLibraryFileName);
        tried += (tried.empty() ? "" : ", ") + path;
        // The first folder whose library loads wins, so folder order is priority.
        if (ioState.library.LoadLib(path))
        {
            ioState.libraryPath = path;
            break;
        }
    }
    if (!ioState.library.IsLoaded())
    {
        TLOG(kLogCategory, eLogNotice,
             "Microtuning client library not found (" << (tried.empty() ? "no folder" : tried)
                                                      << "): standard tuning");
        return false;
    }

    MicrotuningFunctions& f = ioState.functions;
    std::string missing;
    BindSymbol(ioState.library, "MTS_RegisterClient", f.registerClient, missing);
    BindSymbol(ioState.library, "MTS_DeregisterClient", f.deregisterClient, missing);
    BindSymbol(ioState.library, "MTS_HasMaster", f.hasMaster, missing);
    BindSymbol(ioState.library, "MTS_ShouldFilterNote", f.shouldFilterNote, missing);
    BindSymbol(ioState.library, "MTS_ShouldFilterNoteMultiChannel", f.shouldFilterNoteMultiChannel,
               missing);
    BindSymbol(ioState.library, "MTS_GetTuningTable", f.getTuningTable, missing);
    BindSymbol(ioState.library, "MTS_GetMultiChannelTuningTable", f.getMultiChannelTuningTable,
               missing);
    BindSymbol(ioState.library, "MTS_UseMultiChannelTuning", f.useMultiChannelTuning, missing);
    BindSymbol(ioState.library, "MTS_GetScaleName", f.getScaleName, missing);
    if (!missing.empty())
        TLOG(kLogCategory, eLogWarning,
             "Microtuning client library " << ioState.libraryPath << " lacks " << missing);
    else
        TLOG(kLogCategory, eLogInfo, "Microtuning client library " << ioState.libraryPath);

    // The release store comes after the last table write and pairs with the acquire load in
    // GetMicrotuningFunctions, so a reader that sees this pointer also sees the filled entries.
    sPublished.store(&ioState.functions, std::memory_order_release);
    return true;
}

bool IsChannel(int32_t inChannel)
{
    return inChannel >= 0 && inChannel < 16;
}
bool IsNote(int32_t inNote)
{
    return inNote >= 0 && inNote < 128;
}

bool MasterPresent(const MicrotuningFunctions& inFunctions)
{
    return inFunctions.hasMaster != nullptr && inFunctions.hasMaster();
}

// Whether the master tunes inChannel on its own (and the entry points for it are bound).
bool UsesChannelTuning(const MicrotuningFunctions& inFunctions, int32_t inChannel)
{
    // The range test comes first, so the library is not called with a channel outside 0..15.
    return IsChannel(inChannel) && inFunctions.useMultiChannelTuning != nullptr &&
           inFunctions.useMultiChannelTuning(static_cast<char>(inChannel));
}
} // namespace

std::vector<std::string> GetMicrotuningLibraryFolders()
{
    BindingState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.overrideFolder.empty())
        return {state.overrideFolder};
    return Platform::GetCommonProgramFilesFolders();
}

void SetMicrotuningLibraryFolderOverride(const std::string& inFolder)
{
    if (!inFolder.empty() && inFolder.front() != '/')
    {
        TLOG(kLogCategory, eLogError,
             "Microtuning library folder must be an absolute path, ignored: " << inFolder);
        return;
    }
    BindingState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Only stored here; a library that is already bound stays in use until
    // RebindMicrotuningLibrary.
    state.overrideFolder = inFolder;
}

bool BindMicrotuningLibrary()
{
    BindingState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.attempted)
        return state.library.IsLoaded();
    return BindLocked(state);
}

bool RebindMicrotuningLibrary()
{
    BindingState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // A rebind would unload code that existing clients are registered with, so it is refused and
    // the current state is answered.
    if (state.clientCount != 0)
    {
        TLOG(kLogCategory, eLogError,
             "Microtuning library not rebound: " << state.clientCount << " clients exist");
        return state.library.IsLoaded();
    }
    return BindLocked(state);
}

std::string GetMicrotuningLibraryPath()
{
    BindingState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.libraryPath;
}

const MicrotuningFunctions& GetMicrotuningFunctions()
{
    return *sPublished.load(std::memory_order_acquire);
}

TuningClient* CreateTuningClient()
{
    BindingState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Calls BindLocked directly because the mutex is already held and is not recursive. A failed
    // bind still yields a client.
    if (!state.attempted)
        BindLocked(state);
    auto* client = new TuningClient;
    if (state.functions.registerClient != nullptr)
    {
        state.functions.registerClient();
        client->registered = true;
    }
    ++state.clientCount;
    return client;
}

void DeleteTuningClient(TuningClient* inClient)
{
    if (inClient == nullptr)
        return;
    BindingState& state = State();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // The table is still the one used at registration, since this client's count has prevented
        // a rebind.
        if (inClient->registered && state.functions.deregisterClient != nullptr)
            state.functions.deregisterClient();
        if (state.clientCount > 0)
            --state.clientCount;
    }
    delete inClient;
}

bool TuningHasMaster()
{
    return MasterPresent(GetMicrotuningFunctions());
}

bool ShouldFilterNote(const TuningClient* inClient, int32_t inNote, int32_t inChannel)
{
    // Fetched once, so the null checks and the calls below use the same table.
    const MicrotuningFunctions& f = GetMicrotuningFunctions();
    if (inClient == nullptr || !IsNote(inNote) || !MasterPresent(f))
        return false;
    const char note = static_cast<char>(inNote);
    if (f.shouldFilterNoteMultiChannel != nullptr && UsesChannelTuning(f, inChannel))
        return f.shouldFilterNoteMultiChannel(note, static_cast<char>(inChannel));
    return f.shouldFilterNote != nullptr && f.shouldFilterNote(note);
}

double GetNoteRetuning(const TuningClient* inClient, int32_t inNote, int32_t inChannel)
{
    const MicrotuningFunctions& f = GetMicrotuningFunctions();
    if (inClient == nullptr || !IsNote(inNote) || !MasterPresent(f))
        return 0.0;
    const double* table = nullptr;
    if (f.getMultiChannelTuningTable != nullptr && UsesChannelTuning(f, inChannel))
        table = f.getMultiChannelTuningTable(static_cast<char>(inChannel));
    // Also reached when the channel's own table came back null, so the shared table is the second
    // choice.
    if (table == nullptr && f.getTuningTable != nullptr)
        table = f.getTuningTable();
    if (table == nullptr)
        return 0.0;
    const double frequency = table[inNote];
    if (!std::isfinite(frequency) || !(frequency > 0.0))
        return 0.0;
    // Distance from A4 in semitones minus the note's own distance. Note 60 at 264 Hz: 12 *
    // log2(0.6) = -8.844, minus -9, gives about +0.156.
    const double retuning = 12.0 * std::log2(frequency / 440.0) - (inNote - 69);
    // A tiny positive frequency can underflow to 0 in the division, making the logarithm minus
    // infinity.
    return std::isfinite(retuning) ? retuning : 0.0;
}
} // namespace Talvesk::engine
