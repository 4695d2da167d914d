#pragma once
// A tool run as a user runs it from a shell, and what it printed, line by line.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace Talvesk::Test
{
// Runs a shell command with both its output streams in a file of inFolder: its exit code (-1
// when it did not exit) and what it printed.
inline int RunCommand(const std::string& inCommand, std::string& outOutput,
                      const std::filesystem::path& inFolder)
{
    const std::filesystem::path log = inFolder / "command.log";
    const int status = std::system((inCommand + " >" + log.string() + " 2>&1").c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    outOutput = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::vector<std::string> Lines(const std::string& inText)
{
    std::vector<std::string> lines;
    std::istringstream in(inText);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
} // namespace Talvesk::Test
