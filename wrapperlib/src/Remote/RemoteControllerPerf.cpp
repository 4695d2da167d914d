// The console's "perf" command: the performance recorder's recording and report.
#include "wrapperlib/src/Remote/RemoteController.h"

#include <cstdio>
#include <filesystem>

namespace Talvesk::WrapperLib
{
namespace
{
// A report named without a folder goes to the log folder; an absolute path stays; other
// relative paths (with folders or "..") are refused, so that a peer never writes relative to
// the host's working folder or outside the log folder.
bool ReportPath(const std::string& inName, const std::string& inLogFolder, std::string& outPath)
{
    const std::filesystem::path name(inName);
    if (name.is_absolute())
    {
        outPath = inName;
        return true;
    }
    if (inLogFolder.empty() || inName == "." || inName == ".." ||
        inName.find_first_of("/\\") != std::string::npos)
        return false;
    outPath = (std::filesystem::path(inLogFolder) / name).string();
    return true;
}
} // namespace

std::string RemoteController::CmdPerf(const Tokens& inTokens)
{
    IConsolePerfRecorder* recorder = mHost->GetPerfRecorder();
    if (!recorder)
        return "Error: no access to perf manager.";
    if (inTokens.size() < 2)
        return "Error: incorrect number of arguements in command 'perf'";
    const std::string& command = inTokens[1];
    if (command == "start")
    {
        const std::string& name = inTokens.Get(2);
        recorder->StartRecording(name.empty() ? "FromRemcon" : name);
        return "Started recording performance statistics.";
    }
    if (command == "stop")
    {
        recorder->StopRecording();
        return "Stopped recording performance statistics.";
    }
    if (command == "dump")
    {
        const std::string name = inTokens.Get(2).empty() ? "perflog.json" : inTokens.Get(2);
        IConsolePerfRecorder::DumpOptions options;
        for (size_t i = 2; i < inTokens.size(); ++i)
        {
            if (inTokens[i] == "no_named_dps")
                options.mNamed = false;
            else if (inTokens[i] == "only_named_dps")
            {
                options.mAudioProcessing = false;
                options.mRender = false;
                options.mNamed = true;
            }
        }
        std::string path;
        const std::string logFolder = mHost->GetLogFolder();
        if (!ReportPath(name, logFolder, path))
            return "Error: the report must be a file name or an absolute path: " + name;
        // The log folder is ours: made on first use, as the logs make it.
        if (!std::filesystem::path(name).is_absolute())
        {
            std::error_code error;
            std::filesystem::create_directories(logFolder, error);
        }
        if (!recorder->Dump(path, options))
            return "Error: could not write performance statistics to '" + path + "'.";
        return "Dumped performance statistics to file '" + name + "'.";
    }
    if (command == "clean_named_dps")
    {
        recorder->CleanNamedDataPoints();
        return "Cleaned named data points.";
    }
    if (command == "get_named_dp_value")
    {
        double value = 0.0;
        if (!recorder->GetNamedDataPointValue(inTokens.Get(2), value))
            return "null";
        char text[64];
        std::snprintf(text, sizeof(text), "%f", value);
        return text;
    }
    return "Error: unknown perf command '" + command + "'";
}
} // namespace Talvesk::WrapperLib
