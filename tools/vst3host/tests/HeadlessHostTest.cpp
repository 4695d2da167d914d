// A host that renders, saves and loads without an editor on a machine where an X server runs on
// :0 (someone's desktop), in a private network and mount namespace where that server is the only
// one: the plug-in holds no connection to it, none is guessed when DISPLAY is unset, and the
// server going away mid-render ends nothing. With DISPLAY given, the first connection comes with
// the editor, which then draws.
#include "testsupport/BuildPaths.h"
#include "testsupport/src/CommandOutput.h"
#include "testsupport/src/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace Talvesk::Vst3Host
{
namespace
{
namespace fs = std::filesystem;

// "clients <step> <n>" by step, in the rig's words ("none" once the server is stopped).
std::map<std::string, std::string> ClientCounts(const std::vector<std::string>& inLines)
{
    std::map<std::string, std::string> counts;
    for (const std::string& line : inLines)
        if (line.rfind("clients ", 0) == 0)
        {
            const size_t space = line.rfind(' ');
            counts[line.substr(8, space - 8)] = line.substr(space + 1);
        }
    return counts;
}

bool Has(const std::vector<std::string>& inLines, const std::string& inStart)
{
    for (const std::string& line : inLines)
        if (line.rfind(inStart, 0) == 0)
            return true;
    return false;
}

struct HeadlessCase
{
    const char* mName;
    bool mGiveDisplay;
    bool mStopMidRender;
    bool mEditor;
    // What the server says of the host at each probe, in order.
    std::map<std::string, std::string> mClients;
};

void PrintTo(const HeadlessCase& inCase, std::ostream* outStream)
{
    *outStream << inCase.mName;
}

class HeadlessHostTest : public ::testing::TestWithParam<HeadlessCase>
{
};

TEST_P(HeadlessHostTest, TheServerSeesTheHostOnlyWithTheEditorAndItsEndEndsNothing)
{
    const HeadlessCase& c = GetParam();
    // Namespaces need root here (no user namespace is asked for: in one, file permissions would
    // not be what the product meets).
    if (std::system("unshare --net --mount true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no private network and mount namespace can be made here";
    ::Talvesk::Test::TempDir dir("kv-headless-host");
    const fs::path preset = fs::path(BuildPaths::kKelvanePresets) / "Kelvane V" / "Factory" /
                            "Textures" / "Metal Drone";
    ASSERT_TRUE(fs::exists(preset)) << preset;
    std::string command = "unshare --net --mount -- /bin/sh -c "
                          "'mount -t tmpfs -o mode=1777 kv-headless /tmp/.X11-unix && "
                          "exec \"$0\" \"$@\"' ";
    command += std::string(BuildPaths::kHeadlessRig);
    if (c.mGiveDisplay)
        command += " --display";
    if (c.mStopMidRender)
        command += " --stop-mid-render";
    command += " -- " + std::string(BuildPaths::kHeadlessHost) + " '" +
               std::string(BuildPaths::kKelvaneBundle) + "' '" + preset.string() + "'";
    if (c.mEditor)
        command += " --editor";
    std::string output;
    ASSERT_EQ(::Talvesk::Test::RunCommand(command, output, dir.Path()), 0) << output;
    const std::vector<std::string> lines = ::Talvesk::Test::Lines(output);

    ASSERT_TRUE(Has(lines, "server on :0")) << output;
    EXPECT_EQ(ClientCounts(lines), c.mClients) << output;
    EXPECT_EQ(Has(lines, "server stopped"), c.mStopMidRender) << output;
    // Every step went on after the server's end: the render, the state, the preset.
    EXPECT_TRUE(Has(lines, "host: audio 8 s")) << output;
    EXPECT_TRUE(Has(lines, "host: state ")) << output;
    EXPECT_TRUE(Has(lines, "host: preset played")) << output;
    EXPECT_EQ(Has(lines, "host: editor drawn"), c.mEditor && c.mGiveDisplay) << output;
    EXPECT_EQ(Has(lines, "host: editor refused"), c.mEditor && !c.mGiveDisplay) << output;
    EXPECT_FALSE(Has(lines, "host: error")) << output;
    EXPECT_TRUE(Has(lines, "host status 0")) << output;
}

// Before the server stops, no client; after, nothing to ask.
const std::map<std::string, std::string> kNoneThenStopped = {
    {"loaded", "0"},      {"initialized", "0"}, {"mid-render", "0"},
    {"rendered", "none"}, {"state", "none"},    {"preset", "none"}};

// No client through every step without an editor, then inCount at inStep (the editor's).
std::map<std::string, std::string> NoneUntil(const char* inStep, const char* inCount)
{
    std::map<std::string, std::string> clients;
    for (const char* step :
         {"loaded", "initialized", "mid-render", "rendered", "state", "preset", "before-editor"})
        clients[step] = "0";
    clients[inStep] = inCount;
    return clients;
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, HeadlessHostTest,
    ::testing::Values(
        HeadlessCase{"NoDisplayServerStopped", false, true, false, kNoneThenStopped},
        HeadlessCase{"DisplayGivenServerStopped", true, true, false, kNoneThenStopped},
        // No display is guessed for the editor either.
        HeadlessCase{"NoDisplayEditorRefused", false, false, true,
                     NoneUntil("editor-refused", "0")},
        // The one connection of the editor's toolkit, once what it opens for a moment is gone.
        HeadlessCase{"DisplayGivenEditorOpened", true, false, true,
                     NoneUntil("view-created", "1")}),
    [](const ::testing::TestParamInfo<HeadlessCase>& inInfo) { return inInfo.param.mName; });
} // namespace
} // namespace Talvesk::Vst3Host
