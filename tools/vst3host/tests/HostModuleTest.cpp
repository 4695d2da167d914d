/*
 * Checks how a path becomes a loaded VST3 module and how its contents are described, against the
 * built Kelvane bundle and deliberately broken modules in a temporary folder. The tests follow the
 * order of the work: path to binary, binary to factory, factory to description and text. The
 * failure cases then stop that chain at different points and look for the matching message. Class
 * id formatting is tested alone on fixed bytes, and no test depends on another.
 */
#include "tools/vst3host/HostModule.h"

#include "testsupport/BuildPaths.h"
#include "testsupport/src/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Talvesk::Vst3Host
{
namespace fs = std::filesystem;

TEST(Vst3HostModule, BundleFolderResolvesToItsLinuxBinary)
{
    std::string error;
    const std::string binary = ResolveModuleBinary(BuildPaths::kKelvaneBundle, error);
    EXPECT_EQ(binary,
              std::string(BuildPaths::kKelvaneBundle) + "/Contents/x86_64-linux/kelvane_vst3.so")
        << error;
    // A trailing separator and the binary itself name the same module.
    EXPECT_EQ(ResolveModuleBinary(std::string(BuildPaths::kKelvaneBundle) + "/", error), binary);
    // Feeding the result back in must change nothing, so a caller may pass an already resolved
    // path.
    EXPECT_EQ(ResolveModuleBinary(binary, error), binary);
}

TEST(Vst3HostModule, LoadsTheBundleFolderAndTheBinary)
{
    for (const std::string& path :
         {std::string(BuildPaths::kKelvaneBundle),
          std::string(BuildPaths::kKelvaneBundle) + "/Contents/x86_64-linux/kelvane_vst3.so"})
    {
        std::string error;
        auto module = CHostModule::Load(path, error);
        // A fatal check, because the lines below dereference the module; with a null one the test
        // has to end here and show the error.
        ASSERT_TRUE(module) << error;
        ASSERT_NE(module->Factory(), nullptr);
        FactoryDescription description;
        ASSERT_TRUE(DescribeFactory(module->Factory(), description, error)) << error;
        EXPECT_EQ(description.mInterfaceVersion, 3);
        EXPECT_EQ(description.mVendor, "Talvesk");
        // Fatal as well: the entries 0 and 1 are indexed right after, which a shorter list would
        // turn into an out-of-range access.
        ASSERT_EQ(description.mClasses.size(), 2u);
        EXPECT_TRUE(description.mClasses[0].mHasInfoW);
        EXPECT_EQ(description.mClasses[0].mName, "Kelvane V");
        EXPECT_EQ(description.mClasses[1].mCategory, "Plugin Compatibility Class");

        const std::string text = FormatDescription(description);
        // The search text includes the label and the line end, so the id has to fill the rest of
        // its line; extra digits after it would fail the match.
        EXPECT_NE(text.find("  cid:           64626E47584F54454B4C563350726F63\n"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("  sdk version:   VST 3.7.5\n"), std::string::npos) << text;
    }
}

TEST(Vst3HostModule, FailuresNameTheirCause)
{
    Talvesk::Test::TempDir dir("kv-vst3host");
    fs::create_directories(dir.Path() / "empty.vst3" / "Contents" / "x86_64-linux");
    // With a .so in the expected folder the lookup finds a binary, and the failure comes from
    // loading its contents. In empty.vst3 the same folder holds nothing, so that case ends at the
    // lookup.
    const auto notAModule = dir.WriteFile("bad.vst3/Contents/x86_64-linux/bad.so", "not an ELF");
    fs::create_directories(dir.Path() / "plain-folder");

    struct Case
    {
        std::string mPath;
        std::string mExpected;
    };
    const Case cases[] = {
        {(dir.Path() / "missing.vst3").string(), "not found"},
        {(dir.Path() / "empty.vst3").string(), "has no binary"},
        {(dir.Path() / "plain-folder").string(), "not a .vst3 bundle"},
        {(dir.Path() / "bad.vst3").string(), "cannot load"},
        {BuildPaths::kTandrelModule, "does not export GetPluginFactory"},
        {"", "invalid module path"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        // Non-fatal checks, so one wrong case does not hide those after it; the path in the
        // message tells which case failed.
        EXPECT_EQ(CHostModule::Load(c.mPath, error), nullptr) << c.mPath;
        EXPECT_NE(error.find(c.mExpected), std::string::npos) << c.mPath << ": " << error;
    }
}

// The bytes are chosen to expose formatting slips: 0x0a must keep its leading zero as "0A", and
// 0xff must print as "FF" although it is negative in a signed byte, not widened to "FFFFFFFF". A
// GUID-style reading that swaps the first four bytes would begin with 807F0100 instead of
// 00017F80.
TEST(Vst3HostModule, CidPrintsBytesInMemoryOrder)
{
    // 0x80 and 0xff exceed 127, the largest int8 value, so brace initialisation would reject them
    // as narrowing without the casts.
    const Steinberg::TUID cid = {0x00,
                                 0x01,
                                 0x7f,
                                 static_cast<Steinberg::int8>(0x80),
                                 static_cast<Steinberg::int8>(0xff),
                                 0x10,
                                 0x20,
                                 0x30,
                                 0x40,
                                 0x50,
                                 0x60,
                                 0x70,
                                 0x0a,
                                 0x0b,
                                 0x0c,
                                 0x0d};
    EXPECT_EQ(CidToHex(cid), "00017F80FF102030405060700A0B0C0D");
}
} // namespace Talvesk::Vst3Host
