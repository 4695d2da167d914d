// The built bundle with one kind of its resources damaged, as a broken download, a full disk or
// a careless edit leaves it: each picture, each shader, the font, the GUI description and its
// parts, and the images table, each × {cut in half, a flipped bit, empty, garbage, a folder in
// its place}. A host in a process of its own loads the copy, opens the editor and plays a chord:
// the host survives (no crash, no sanitizer report), the editor opens or is refused with a
// logged line, the log names the damaged file, and the chord sounds.
#include "basictools/platform/Platform.h"
#include "kelvane/tests/robust/CaseNames.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/SpecialFiles.h"
#include "testsupport/src/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace Talvesk::Kelvane
{
namespace
{
namespace fs = std::filesystem;

// Far beyond what a host needs, under the sanitizers too: only a hang reaches it.
constexpr auto kHostBound = std::chrono::seconds(300);

enum class Damage
{
    eTruncated,
    eFlipped,
    eEmpty,
    eGarbage,
    eDirectory,
};

const char* DamageName(Damage inDamage)
{
    switch (inDamage)
    {
    case Damage::eTruncated:
        return "cut in half";
    case Damage::eFlipped:
        return "a flipped bit";
    case Damage::eEmpty:
        return "empty";
    case Damage::eGarbage:
        return "garbage";
    case Damage::eDirectory:
        return "a folder";
    }
    return "?";
}

std::string ReadText(const fs::path& inPath)
{
    std::ifstream stream(inPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void Apply(Damage inDamage, const fs::path& inFile)
{
    switch (inDamage)
    {
    case Damage::eTruncated:
        fs::resize_file(inFile, fs::file_size(inFile) / 2);
        return;
    case Damage::eFlipped:
    {
        // Inside a picture's pixel data (past its 33 bytes of signature and header), or the
        // middle of any other file.
        std::string bytes = ReadText(inFile);
        if (bytes.empty())
            return;
        const size_t at = bytes.size() / 2;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
        std::ofstream(inFile, std::ios::binary | std::ios::trunc) << bytes;
        return;
    }
    case Damage::eEmpty:
        fs::resize_file(inFile, 0);
        return;
    case Damage::eGarbage:
        std::ofstream(inFile, std::ios::binary | std::ios::trunc)
            << ::Talvesk::Test::GarbageBytes();
        return;
    case Damage::eDirectory:
        fs::remove(inFile);
        fs::create_directories(inFile);
        return;
    }
}

// A copy of the built bundle: the binaries linked, the resources copied, the log written to a
// file of the test's.
class BundleCopy
{
public:
    BundleCopy() : mDir("kv-damaged-bundle")
    {
        const fs::path built = BuildPaths::kKelvaneBundle;
        const fs::path binaries = Bundle() / "Contents" / "x86_64-linux";
        fs::create_directories(binaries);
        for (const auto& binary : fs::directory_iterator(built / "Contents" / "x86_64-linux"))
            fs::create_symlink(fs::canonical(binary.path()), binaries / binary.path().filename());
        fs::copy(built / "Contents" / "Resources", Resources(), fs::copy_options::recursive);
        std::ofstream(Resources() / "log.conf", std::ios::trunc)
            << "LogInRelease 1\nExtendedFilename 0\nOutputFile " << LogFile().string()
            << "\ngui info\ninit info\ndescription info\npreset warning\n";
    }
    fs::path Bundle() const { return mDir.Path() / "kelvane_vst3.vst3"; }
    fs::path Resources() const { return Bundle() / "Contents" / "Resources"; }
    fs::path LogFile() const { return mDir.Path() / "plugin.log"; }
    fs::path Folder() const { return mDir.Path(); }

private:
    ::Talvesk::Test::TempDir mDir;
};

struct HostRun
{
    bool mExited = false;
    int mExitCode = -1;
    int mSignal = 0;
    std::string mOutput;
};

// The host program on the copy, its standard output and error kept in a file.
HostRun RunHost(const BundleCopy& inCopy)
{
    const fs::path output = inCopy.Folder() / "host.out";
    // The editor's OpenGL context leaves Mesa's allocations to the end of the process.
    std::string asan = "ASAN_OPTIONS=detect_leaks=0:halt_on_error=1";
    if (const char* inherited = std::getenv("ASAN_OPTIONS"))
        asan = std::string("ASAN_OPTIONS=") + inherited + ":detect_leaks=0";
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::string(*variable).rfind("ASAN_OPTIONS=", 0) != 0)
            environment.emplace_back(*variable);
    environment.push_back(asan);
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    std::string program = BuildPaths::kDamagedBundleHost;
    std::string bundle = inCopy.Bundle().string();
    char* argv[] = {program.data(), bundle.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // The host leads a process group of its own, so whatever it forked (the toolkit asks the
    // desktop's settings through a child process, which under the address checker can hang
    // before it execs) ends with it instead of spinning on as an orphan.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t child = 0;
    HostRun run;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0)
    {
        run.mOutput = "the host could not be started";
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + kHostBound;
    int status = 0;
    for (;;)
    {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            run.mOutput = "hang: the host did not end\n";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(-child, SIGKILL);
    run.mExited = WIFEXITED(status);
    run.mExitCode = run.mExited ? WEXITSTATUS(status) : -1;
    run.mSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.mOutput += ReadText(output);
    return run;
}

// The value after inKey at the start of a line of inText; empty when there is none.
std::string ValueOf(const std::string& inText, const std::string& inKey)
{
    std::istringstream lines(inText);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(inKey + " ", 0) == 0)
            return line.substr(inKey.size() + 1);
    return {};
}

size_t CountOf(const std::string& inText, const std::string& inPart)
{
    size_t count = 0;
    for (size_t at = inText.find(inPart); at != std::string::npos; at = inText.find(inPart, at + 1))
        ++count;
    return count;
}

struct ResourceGroup
{
    const char* mName;
    // Which files of the resources folder (path relative to it, with "/") are damaged.
    std::function<bool(const std::string&)> mSelects;
    // Pictures: each that is damaged and loaded is said once, with a placeholder shown.
    bool mPictures = false;
    // A table made here from the frames of a folder (the bundle ships numbered frames only).
    bool mMakeStripTable = false;
};

bool EndsWith(const std::string& inText, const std::string& inEnd)
{
    return inText.size() >= inEnd.size() &&
           inText.compare(inText.size() - inEnd.size(), inEnd.size(), inEnd) == 0;
}

std::string NameOf(const std::string& inRelative)
{
    return inRelative.substr(inRelative.find_last_of('/') + 1);
}

const ResourceGroup kGroups[] = {
    {"every picture",
     [](const std::string& inPath)
     { return inPath.rfind("images/", 0) == 0 && EndsWith(inPath, ".png"); },
     true},
    {"knob pictures",
     [](const std::string& inPath)
     { return inPath.rfind("images/", 0) == 0 && NameOf(inPath).rfind("knob_l", 0) == 0; },
     true},
    {"logo", [](const std::string& inPath) { return NameOf(inPath) == "logo.png"; }, true},
    {"LED pictures",
     [](const std::string& inPath)
     { return inPath.rfind("images/", 0) == 0 && NameOf(inPath).rfind("led", 0) == 0; },
     true},
    {"every shader", [](const std::string& inPath) { return inPath.rfind("shaders/", 0) == 0; }},
    {"font", [](const std::string& inPath) { return inPath.rfind("fonts/", 0) == 0; }},
    {"GUI description", [](const std::string& inPath) { return inPath == "kelvane_vst3_gui.xml"; }},
    {"GUI description parts",
     [](const std::string& inPath) { return inPath.rfind("gui_xml/", 0) == 0; }},
    {"images table", [](const std::string& inPath) { return EndsWith(inPath, "/.astr"); }, false,
     true},
};

void PutLE32(std::string& ioBytes, uint32_t inValue)
{
    for (int i = 0; i < 4; ++i)
        ioBytes.push_back(static_cast<char>((inValue >> (8 * i)) & 0xFF));
}

// The strip table of a folder: "ASTR", 0, the entry count, the first entry's size, then the
// offset of each entry and the entries, here the numbered frames of the large knob.
void MakeStripTable(const fs::path& inFolder)
{
    std::vector<std::string> frames;
    for (int frame = 1; fs::exists(inFolder / ("knob_l" + std::to_string(frame) + ".png")); ++frame)
        frames.push_back(ReadText(inFolder / ("knob_l" + std::to_string(frame) + ".png")));
    std::string table = "ASTR";
    PutLE32(table, 0);
    PutLE32(table, static_cast<uint32_t>(frames.size()));
    PutLE32(table, 0);
    PutLE32(table, 0);
    uint32_t offset = 20 + 4 * static_cast<uint32_t>(frames.size());
    for (const std::string& frame : frames)
    {
        PutLE32(table, offset);
        offset += static_cast<uint32_t>(frame.size());
    }
    for (const std::string& frame : frames)
        table += frame;
    std::ofstream(inFolder / ".astr", std::ios::binary) << table;
}

class DamagedBundleTest : public ::testing::TestWithParam<ResourceGroup>
{
};

TEST_P(DamagedBundleTest, TheHostSurvivesTheEditorOpensOrRefusesAndTheChordSounds)
{
    const ResourceGroup& group = GetParam();
    for (const Damage damage : {Damage::eTruncated, Damage::eFlipped, Damage::eEmpty,
                                Damage::eGarbage, Damage::eDirectory})
    {
        SCOPED_TRACE(std::string(group.mName) + ", " + DamageName(damage));
        const BundleCopy copy;
        if (group.mMakeStripTable)
            for (const auto& folder : fs::directory_iterator(copy.Resources() / "images"))
                MakeStripTable(folder.path());
        std::vector<std::string> damaged;
        for (const auto& entry : fs::recursive_directory_iterator(copy.Resources()))
        {
            const std::string relative =
                fs::relative(entry.path(), copy.Resources()).generic_string();
            if (entry.is_regular_file() && group.mSelects(relative))
                damaged.push_back(relative);
        }
        ASSERT_FALSE(damaged.empty());
        for (const std::string& relative : damaged)
            Apply(damage, copy.Resources() / relative);

        const HostRun run = RunHost(copy);
        const std::string log = ReadText(copy.LogFile());
        // For the record: what the host saw.
        std::cout << "[ CASE     ] " << group.mName << ", " << DamageName(damage) << ": "
                  << damaged.size() << " files; editor " << ValueOf(run.mOutput, "editor")
                  << "; chord " << ValueOf(run.mOutput, "rms_db") << " dB; "
                  << CountOf(log, "| error") << " error lines" << std::endl;
        // The host survives: it ends by itself, without a signal or a sanitizer report.
        ASSERT_TRUE(run.mExited) << "signal " << run.mSignal << "\n" << run.mOutput;
        ASSERT_EQ(run.mExitCode, 0) << run.mOutput;
        // The chord sounds with the editor open (or refused).
        const std::string rms = ValueOf(run.mOutput, "rms_db");
        ASSERT_FALSE(rms.empty()) << run.mOutput;
        EXPECT_GT(std::stod(rms), -60.0) << run.mOutput;
        EXPECT_EQ(ValueOf(run.mOutput, "finite"), "1");
        // The editor opens, or is refused with a line that says so.
        if (ValueOf(run.mOutput, "editor") == "none")
        {
            EXPECT_NE(log.find("| error"), std::string::npos) << "refused without a word:\n" << log;
        }
        // The log names what is damaged. A folder where the optional table would be is no table:
        // the frames are read as without one.
        const bool optional = damage == Damage::eDirectory && group.mMakeStripTable;
        const bool named =
            optional || std::any_of(damaged.begin(), damaged.end(),
                                    [&](const std::string& inRelative)
                                    { return log.find(NameOf(inRelative)) != std::string::npos; });
        EXPECT_TRUE(named) << "no damaged file named in the log:\n" << log.substr(0, 20000);
        if (group.mPictures && damage != Damage::eDirectory)
        {
            // Each damaged picture the editor loaded is said once, with its placeholder.
            std::map<std::string, int> said;
            std::istringstream lines(log);
            for (std::string line; std::getline(lines, line);)
                if (const size_t at = line.find("[TalveskImageManager] Picture ");
                    at != std::string::npos)
                    ++said[line.substr(at, line.find(" cannot be used") - at)];
            EXPECT_FALSE(said.empty()) << log.substr(0, 20000);
            for (const auto& [picture, times] : said)
                EXPECT_EQ(times, 1) << picture;
        }
    }
}

// A suite per group, so that the groups run side by side.
INSTANTIATE_TEST_SUITE_P(AllPictures, DamagedBundleTest, ::testing::Values(kGroups[0]),
                         CaseName<ResourceGroup>);
INSTANTIATE_TEST_SUITE_P(Knob, DamagedBundleTest, ::testing::Values(kGroups[1]),
                         CaseName<ResourceGroup>);
INSTANTIATE_TEST_SUITE_P(Logo, DamagedBundleTest, ::testing::Values(kGroups[2]),
                         CaseName<ResourceGroup>);
INSTANTIATE_TEST_SUITE_P(Led, DamagedBundleTest, ::testing::Values(kGroups[3]),
                         CaseName<ResourceGroup>);
INSTANTIATE_TEST_SUITE_P(Shaders, DamagedBundleTest, ::testing::Values(kGroups[4]),
                         CaseName<ResourceGroup>);
INSTANTIATE_TEST_SUITE_P(Font, DamagedBundleTest, ::testing::Values(kGroups[5]),
                         CaseName<ResourceGroup>);
INSTANTIATE_TEST_SUITE_P(GuiDescription, DamagedBundleTest, ::testing::Values(kGroups[6]),
                         CaseName<ResourceGroup>);
INSTANTIATE_TEST_SUITE_P(GuiParts, DamagedBundleTest, ::testing::Values(kGroups[7]),
                         CaseName<ResourceGroup>);
INSTANTIATE_TEST_SUITE_P(ImagesTable, DamagedBundleTest, ::testing::Values(kGroups[8]),
                         CaseName<ResourceGroup>);
} // namespace
} // namespace Talvesk::Kelvane
