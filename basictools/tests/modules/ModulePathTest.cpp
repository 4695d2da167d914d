/*
 * Checks that the module path and the host path name the same absolute file when the library is
 * linked into the test executable, and that a thread can read back the description it gave itself.
 */
#include "basictools/modules/ModulePath.h"
#include "basictools/modules/ThreadName.h"
#include "basictools/platform/Platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace Talvesk
{
namespace
{
TEST(ModulePathTest, StaticallyLinkedModuleIsTheTestExecutable)
{
    const std::string module = GetModulePath();
    const std::string host = GetHostFullPath();
    ASSERT_FALSE(host.empty());
    EXPECT_EQ(module, host);
    EXPECT_TRUE(std::filesystem::path(host).is_absolute());
    EXPECT_EQ(std::filesystem::path(host).filename(), "basictools_tests");
}

TEST(ModulePathTest, ThreadDescriptionNamesTheCallingThread)
{
    std::string name;
    std::thread worker([&] {
        SetCurrentThreadDescription("OutputMidiMgr");
        name = Platform::GetCurrentThreadName();
    });
    // Joining before the check makes the worker's write to name visible here.
    worker.join();
    EXPECT_EQ(name, "OutputMidiMgr");
}
} // namespace
} // namespace Talvesk
