// An instance finds the hosted plug-in's bundle in the fixed folders only, loads nothing that
// anyone but the user or root could have put there, and keeps the plug-in only when it comes from
// the maker with the product's identity; the fakes are real shared libraries of other identities.
#include "tandrel/tests/TandrelRig.h"

#include <gmock/gmock.h>

#include <unistd.h>

namespace Talvesk::Tandrel::Test
{
namespace
{
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Joins the lines into one text with line breaks, so that a test can search for a message that
// runs over several lines, as the unique id warning does.
std::string WholeLog(const ModuleLog& inLog)
{
    std::string text;
    for (const std::string& line : inLog.Lines())
        text += line + "\n";
    return text;
}

// The fake's published parameters and the master bypass: 1210 less the read-only and the
// unpublished one, plus one.
constexpr int32_t kFakeAAXParameters = 1209;

// The vendor must match as a whole, with case ignored: TALVESK is accepted, while talvesk labs is
// refused although it starts with the right name.
TEST(TandrelDiscoveryTest, AcceptsTheMakersPlugInsAndRefusesOthers)
{
    const struct
    {
        std::string mVariant;
        bool mAccepted;
        std::string mLogged;
    } cases[] = {
        {"talvesk", true, "## Vendor   : Talvesk"},
        {"bypass", true, "## Vendor   : TALVESK"}, // the test is on the lower-cased vendor
        {"vendor", false, "WARNING !!! Plugins not enabled, coming from acme audio"},
        {"vendorsuffix", false, "WARNING !!! Plugins not enabled, coming from talvesk labs"},
        // A module without an instrument class is not loaded on a guess at another class.
        {"noaudio", false, "No class of category \"Audio Module Class\""},
    };
    // One module serves all cases. The bundle is looked for when an instance is created, so
    // changing the home folder between instances is enough.
    DescribedModule described;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mVariant);
        ScopedHome home(FakeBundle(c.mVariant));
        // The log must be opened before the instance is created, since the lines checked below are
        // written during that creation.
        ModuleLog log;
        auto instance = described.NewInstance();
        ASSERT_TRUE(instance);
        EXPECT_EQ(HostsPlugIn(*instance), c.mAccepted);
        const std::string text = WholeLog(log);
        EXPECT_THAT(text, HasSubstr(c.mLogged));
        EXPECT_THAT(text, HasSubstr("## Bundle id           : com.talvesk.aax.Kelvane-V"));
        EXPECT_THAT(text, HasSubstr("## AAX Unique ID       : 1263294030"));
        if (c.mAccepted)
        {
            // Accepted, the instance shows the hosted parameters that are published, plus its own
            // master bypass.
            EXPECT_EQ(instance->Effect().GetNumberOfParameters(), kFakeAAXParameters);
        }
        else
        {
            // A refused plug-in leaves a working instance whose one parameter is the master
            // bypass.
            EXPECT_EQ(instance->ParameterIds(), std::vector<std::string>{"MasterBypassID"});
        }
    }
    {
        SCOPED_TRACE("noaudio");
        ScopedHome home(FakeBundle("noaudio"));
        ModuleLog log;
        auto instance = described.NewInstance();
        // Contains compares whole lines, so the warning must end right after "coming from ": where
        // no class was loaded there is no vendor to name.
        EXPECT_THAT(log.Matching("WARNING !!! Plugins not enabled"),
                    Contains("WARNING !!! Plugins not enabled, coming from "));
    }
}

TEST(TandrelDiscoveryTest, TheBuiltBundleIsFoundInTheUsersVst3Folder)
{
    DescribedModule described;
    ScopedHome home(BuildPaths::kKelvaneBundle);
    ModuleLog log;
    auto instance = described.NewInstance();
    ASSERT_TRUE(instance);
    // A limit and not an exact count: it is enough to tell the product's parameters from the
    // single bypass of an instance without a plug-in.
    EXPECT_GT(instance->Effect().GetNumberOfParameters(), 1000);
    EXPECT_THAT(log.Matching("## Vendor   :"), Contains("## Vendor   : Talvesk"));
    EXPECT_THAT(log.Matching("## Unique ID:"), Contains("## Unique ID: 0"));
    // Only the module's own folder, tried first, has no bundle.
    EXPECT_EQ(log.Matching("VST file not found"),
              std::vector<std::string>{"VST file not found on " +
                                       fs::path(BuildPaths::kTandrelModule).parent_path().string() +
                                       "/kelvane_vst3.vst3"});
}

TEST(TandrelDiscoveryTest, WithNothingToFindEveryFolderIsReportedAndTheInstanceHasNoPlugIn)
{
    DescribedModule described;
    ScopedHome home;
    // A bundle in the working directory is never loaded.
    Talvesk::Test::TempDir workingDir("kv-tandrel-cwd");
    fs::create_directory_symlink(FakeBundle("talvesk"), workingDir.Path() / "kelvane_vst3.vst3");
    // The working directory belongs to the whole process. It is put back right after the instance
    // is created and before the first assertion, which could end the test early and leave later
    // tests in a deleted folder.
    const fs::path before = fs::current_path();
    fs::current_path(workingDir.Path());
    ModuleLog log;
    auto instance = described.NewInstance();
    fs::current_path(before);
    ASSERT_TRUE(instance);
    EXPECT_FALSE(HostsPlugIn(*instance));
    // The folders in the order they are tried: the module's own, the user's .vst3, then the common
    // ones. How many common folders there are depends on the platform, so they are asked for here.
    std::vector<std::string> expected = {
        "VST file not found on " + fs::path(BuildPaths::kTandrelModule).parent_path().string() +
            "/kelvane_vst3.vst3",
        "VST file not found on " + home.Path().string() + "/.vst3/kelvane_vst3.vst3"};
    for (const std::string& common : Platform::GetCommonProgramFilesFolders())
        expected.push_back("VST file not found on " + common + "/vst3/kelvane_vst3.vst3");
    // Exact in content and order. A search in the working directory would show as an extra line or
    // as a plug-in that was loaded.
    EXPECT_EQ(log.Matching("VST file not found on "), expected);
    EXPECT_THAT(log.Matching("Plugins not enabled"),
                Contains("WARNING !!! Plugins not enabled, coming from "));
}

TEST(TandrelDiscoveryTest, TheModulesOwnFolderComesFirst)
{
    // A copy of the module beside the maker's plug-in, and another maker's in ~/.vst3.
    Talvesk::Test::TempDir folder("kv-tandrel-beside");
    const fs::path module = folder.Path() / "tandrel.so";
    // It has to be a real copy in the new folder, as the module's own folder is that of the file
    // that was loaded.
    fs::copy_file(BuildPaths::kTandrelModule, module);
    fs::create_directory_symlink(FakeBundle("talvesk"), folder.Path() / "kelvane_vst3.vst3");
    // The home folder holds a plug-in of a refused vendor. If it were tried first, the instance
    // would not end up hosting the maker's plug-in.
    ScopedHome home(FakeBundle("vendor"));
    DescribedModule described(module.string());
    ModuleLog log;
    auto instance = described.NewInstance();
    ASSERT_TRUE(instance);
    EXPECT_TRUE(HostsPlugIn(*instance));
    // No folder was reported as empty, so the bundle was found at the first one tried.
    EXPECT_THAT(log.Matching("VST file not found"), IsEmpty());
}

TEST(TandrelDiscoveryTest, AModuleOfAnotherUserIsNeverLoaded)
{
    // Without root the owner of a file cannot be changed to another user, so the test is skipped
    // rather than failed.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    Talvesk::Test::TempDir folder("kv-tandrel-owner");
    const fs::path bundle = folder.Path() / ".vst3" / "kelvane_vst3.vst3";
    fs::create_directories(bundle.parent_path());
    // Copied and not linked: chown follows links, so a link would change the owner of the built
    // fake that the other tests load.
    fs::copy(FakeBundle("talvesk"), bundle, fs::copy_options::recursive);
    const fs::path binary = bundle / "Contents" / "x86_64-linux" / "kelvane_vst3.so";
    // The test runs as root here, so the number 65534 is neither the user nor root. The content is
    // that of the accepted fake, which leaves the owner as the one reason for a refusal.
    ASSERT_EQ(::chown(binary.c_str(), 65534, 65534), 0);
    Platform::ScopedEnvironmentVariable homeVariable("HOME", folder.Path().string());
    DescribedModule described;
    ModuleLog log;
    auto instance = described.NewInstance();
    ASSERT_TRUE(instance);
    EXPECT_FALSE(HostsPlugIn(*instance));
    // The path in the message is that of the binary inside the bundle, so the check is made on the
    // file to be loaded and not just on the bundle's folder.
    EXPECT_THAT(
        log.Matching("VST file skipped"),
        Contains("VST file skipped, not a regular file of the user or root: " + binary.string()));
}

TEST(TandrelDiscoveryTest, TheVst2FormIsAcceptedByItsUniqueId)
{
    const struct
    {
        std::string mVariant;
        bool mAccepted;
    } cases[] = {{"talvesk", true}, {"uid0", true}, {"uid", false}};
    // A module built in the other form. In this form the hosted unique id is compared with the
    // product id, which the first form does not do.
    DescribedModule described(Vst2FormModule());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mVariant);
        ScopedHome home(FakeBundle(c.mVariant));
        // This form writes its log under another name, so the default log would show none of its
        // lines.
        ModuleLog log("tandrel_vst2");
        auto instance = described.NewInstance();
        ASSERT_TRUE(instance);
        EXPECT_EQ(HostsPlugIn(*instance), c.mAccepted);
        const std::string text = WholeLog(log);
        EXPECT_THAT(text, HasSubstr("## File extension      : so"));
        if (!c.mAccepted)
        {
            // Expected as one run of three lines. The id 1482184792 that the fake reports differs
            // from the product's 1263294030, and the warning must show both.
            EXPECT_THAT(text, HasSubstr("WARNING !!! AAX Plugins product ID different of VST "
                                        "unique id \n[LOG] ## VSTUniqueID = 1482184792\n[LOG] ## "
                                        "cWrapper_ProductID = 1263294030"));
        }
    }
}
} // namespace
} // namespace Talvesk::Tandrel::Test
