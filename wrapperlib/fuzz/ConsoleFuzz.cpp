// Runs arbitrary command lines through the console (tokeniser, completion, dispatch, the MIDI
// hex parser, the performance report's path rules): every reply is a text, and whatever reaches the standalone application is a
// sequence of whole MIDI messages, each starting with a status byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "basictools/platform/Platform.h"
#include "testsupport/fuzz/FuzzScratchFolder.h"
#include "wrapperlib/src/Remote/RemoteController.h"

using namespace Talvesk::WrapperLib;

namespace
{
// Takes every report request without writing anything.
struct SilentRecorder : IConsolePerfRecorder
{
    void StartRecording(const std::string&) override {}
    void StopRecording() override {}
    bool Dump(const std::string& inPath, const DumpOptions&) override { return !inPath.empty(); }
    void CleanNamedDataPoints() override {}
    bool GetNamedDataPointValue(const std::string& inName, double& outValue) override
    {
        outValue = static_cast<double>(inName.size());
        return !inName.empty();
    }
};

struct CheckingStandalone : IRemoteConsoleHost
{
    IConsolePerfRecorder* GetPerfRecorder() override { return &mRecorder; }
    std::string GetLogFolder() override { return "/nonexistent/logs"; }
    SilentRecorder mRecorder;

    bool HasStandaloneListener() const override { return true; }
    void NotifyStandalone(int32_t inCode, const void* inData, size_t inSize) override
    {
        StandaloneMidiRecord record;
        if (inCode != kStandaloneMidiMessage || inSize != sizeof(record))
            std::abort();
        std::memcpy(&record, inData, sizeof(record));
        const auto* bytes = reinterpret_cast<const uint8_t*>(record.mBytes);
        if (record.mByteCount == 0 || bytes[0] < 0x80)
            std::abort();
        if (bytes[0] == 0xF0 && bytes[record.mByteCount - 1] != 0xF7)
            std::abort();
    }
};

RemoteController& Console()
{
    // The console's server listens in a scratch folder of this run.
    static Talvesk::Test::FuzzScratchFolder runtime("kv-console-fuzz-");
    static Talvesk::Platform::ScopedEnvironmentVariable xdg("XDG_RUNTIME_DIR",
                                                            runtime.path.string());
    static RemoteController console(std::make_unique<CheckingStandalone>(), "fuzz.control");
    return console;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const std::string line(reinterpret_cast<const char*>(data), size);
    // "logs" changes the process's logger and prints to standard output on every call.
    if (line.find("logs") != std::string::npos)
        return 0;
    RemoteController& console = Console();
    try
    {
        (void)console.ProcessCommandLine(line);
    }
    catch (const std::exception&)
    {
        // What the console answers as an "Error: " line (a preset command without a browser,
        // an import path without extension); anything else escapes and stops the run.
    }
    (void)console.SendMidiHex(line);
    return 0;
}
