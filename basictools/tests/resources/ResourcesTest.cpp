/*
 * Tests where resource files and helper libraries are looked for, and in what order. The fixture
 * builds a small machine in a temporary folder; tests plant files of one name in several places,
 * ask which is found, and often add or remove copies between searches on the same Resources
 * object. Several tests also move the current directory to a folder that holds a decoy, to show
 * that it takes no part. Library tests can load the file found and ask for its id, which confirms
 * the copy by content and not just by path. The last tests cover the data folder helper and the
 * process-wide instance, which depends on the environment of the test run.
 */
#include "basictools/resources/Resources.h"

#include "basictools/modules/SharedLibrary.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace Talvesk
{
namespace
{
namespace fs = std::filesystem;

// Moves the whole process to another current directory for a scope. As a local of a test body it
// is destroyed before the fixture's members, so the process has left the temporary folder by the
// time mRoot goes.
class ScopedWorkingDirectory
{
public:
    // mOld is taken in the initialiser list, before the body changes the directory; the other way
    // round it would remember inPath. If inPath does not exist, current_path throws and the
    // directory stays as it was.
    explicit ScopedWorkingDirectory(const fs::path& inPath) : mOld(fs::current_path())
    {
        fs::current_path(inPath);
    }
    ~ScopedWorkingDirectory() { fs::current_path(mOld); }

private:
    fs::path mOld;
};

// A machine with an installed data root, a plug-in bundle and a developer's working copy:
//   <root>/programdata/Talvesk/...                   installed data
//   <root>/wc/build/plugin.vst3/Contents/x86_64-linux/plugin.so   the module (G = plugin.vst3)
//   <root>/wc/build/plugin.vst3/data/...             working copy data (G/data)
//   <root>/cwd                                       the host's current directory
class ResourcesTest : public ::testing::Test
{
protected:
    // Members are built in the order of their declaration, not of this list: mRoot comes first and
    // mBundle before mModule, which is derived from it. Reordering the declarations would use a
    // path that is not built yet.
    ResourcesTest()
        : mProgramData(mRoot.Path() / "programdata"),
          mBundle(mRoot.Path() / "wc/build/plugin.vst3"),
          mModule(mBundle / "Contents/x86_64-linux/plugin.so"),
          mCwd(mRoot.Path() / "cwd")
    {
        fs::create_directories(mProgramData);
        // Only the folder of the module is made. plugin.so itself is not written, as the tests
        // work with its path alone.
        fs::create_directories(mModule.parent_path());
        fs::create_directories(mCwd);
    }

    // WriteFile wants a path relative to the root, so the absolute inPath is turned back into one:
    // <root>/cwd/a.xml becomes cwd/a.xml. inPath must therefore lie below mRoot. Its folders need
    // not exist beforehand.
    fs::path Write(const fs::path& inPath, const std::string& inContent = "x")
    {
        return mRoot.WriteFile(fs::relative(inPath, mRoot.Path()).string(), inContent);
    }
    // Folders in the search list end with '/', so that a file name can be appended directly; this
    // brings an expected path into that form.
    static std::string Folder(const fs::path& inPath) { return inPath.string() + "/"; }

    Talvesk::Test::TempDir mRoot{"kv-resources"};
    fs::path mProgramData;
    fs::path mBundle;
    fs::path mModule;
    fs::path mCwd;
};

TEST_F(ResourcesTest, SearchListPutsInstalledFoldersFirstAndNeverTheWorkingDirectory)
{
    // The two extra slashes on the data root must not show in GetProgramDataPath or in the list
    // below.
    Resources resources(mProgramData.string() + "//", mModule.string());
    EXPECT_EQ(resources.GetProgramDataPath(), mProgramData.string());
    EXPECT_EQ(resources.GetProductName(), "plugin");
    resources.EnsureInitialized();

    const std::string m = Folder(mModule.parent_path());
    const std::string p = Folder(mBundle / "Contents");
    const std::string pd = Folder(mProgramData / "Talvesk/plugin");
    // Vectors compare position by position, so this pins the order as well as the content: the
    // module's folder, the bundle's Contents, the installed data of the product, and the working
    // copy last. Both spellings of "resources" appear because file names on Linux are
    // case-sensitive.
    const std::vector<std::string> expected = {
        m, m + "resources/", p + "resources/", p + "Resources/", p,
        pd, pd + "resources/", Folder(mBundle / "data/resources"),
    };
    EXPECT_EQ(resources.GetSearchPaths(), expected);
    for (const std::string& entry : resources.GetSearchPaths())
    {
        // front() and back() are undefined on an empty string, so an empty entry has to end the
        // test here.
        ASSERT_FALSE(entry.empty());
        EXPECT_EQ(entry.front(), '/') << entry;
        EXPECT_EQ(entry.back(), '/') << entry;
    }
}

TEST_F(ResourcesTest, InstalledFileWinsOverWorkingCopyAndWorkingDirectory)
{
    // This decoy stays in place to the end, so the last search, with the other two copies gone,
    // could succeed only through the current directory.
    Write(mCwd / "Kelvane V.xml");
    const fs::path workingCopy = Write(mBundle / "data/resources/Kelvane V.xml");
    const fs::path installed = Write(mProgramData / "Talvesk/plugin/resources/Kelvane V.xml");
    ScopedWorkingDirectory cwd(mCwd);

    Resources resources(mProgramData.string(), mModule.string());
    std::string folder;
    ASSERT_TRUE(resources.FindFile("Kelvane V.xml", folder));
    EXPECT_EQ(fs::path(folder + "Kelvane V.xml"), installed);

    // The same object is asked again: FindFile looks at the disk on each search, so removing the
    // installed file uncovers the working copy.
    fs::remove(installed);
    ASSERT_TRUE(resources.FindFile("Kelvane V.xml", folder));
    EXPECT_EQ(fs::path(folder + "Kelvane V.xml"), workingCopy);

    fs::remove(workingCopy);
    EXPECT_FALSE(resources.FindFile("Kelvane V.xml", folder, false))
        << "a file in the current directory must never be found";
}

TEST_F(ResourcesTest, BundleResourcesAreFound)
{
    // Found through the "Resources" entry with the capital R.
    const fs::path file = Write(mBundle / "Contents/Resources/log.conf");
    Resources resources(mProgramData.string(), mModule.string());
    std::string folder;
    ASSERT_TRUE(resources.FindFile("log.conf", folder));
    EXPECT_EQ(fs::path(folder + "log.conf"), file);
}

TEST_F(ResourcesTest, ResourcesFolderComesFirstAndMustBeAbsolute)
{
    const fs::path other = Write(mRoot.Path() / "other/Kelvane V_gui.xml");
    // A rival in the installed data: without it, finding the file in the other folder would say
    // nothing about the order.
    Write(mProgramData / "Talvesk/plugin/Kelvane V_gui.xml");
    Write(mCwd / "rel/Kelvane V_gui.xml");
    ScopedWorkingDirectory cwd(mCwd);

    Resources resources(mProgramData.string(), mModule.string());
    EXPECT_EQ(resources.GetResourcesFolder(), "");
    // "rel" exists below the current directory and holds the file, so the refusal comes from the
    // form of the path and not from a missing folder.
    resources.SetResourcesFolder("rel");
    EXPECT_EQ(resources.GetResourcesFolder(), "") << "a relative folder is refused";

    resources.SetResourcesFolder(other.parent_path().string());
    EXPECT_EQ(resources.GetResourcesFolder(), Folder(other.parent_path()));
    std::string folder;
    ASSERT_TRUE(resources.FindFile("Kelvane V_gui.xml", folder));
    EXPECT_EQ(folder, Folder(other.parent_path()));

    // Caller-supplied lists: relative and empty prefixes are skipped.
    EXPECT_FALSE(resources.FindFile("Kelvane V_gui.xml", folder, false, "", {"", "rel/", "./rel/"}));
    // A list given by the caller replaces the object's own, even when it is empty: the file lies
    // in the resources folder and in the installed data, yet neither is found.
    EXPECT_FALSE(resources.FindFile("Kelvane V_gui.xml", folder, false, "rel/", {}));
}

TEST_F(ResourcesTest, AbsoluteNamesAreTestedAsTheyAre)
{
    const fs::path file = Write(mRoot.Path() / "abs/file.xml");
    Resources resources(mProgramData.string(), mModule.string());
    // Set beforehand to show that a hit on an absolute name overwrites it with "", so that folder
    // + name is still the right path.
    std::string folder = "unchanged";
    EXPECT_TRUE(resources.FindFile(file.string(), folder));
    EXPECT_EQ(folder, "");

    // A path written on Windows resolves the same way.
    std::string windowsStyle = file.string();
    // On Linux a backslash is an ordinary character in a file name, so without a conversion the
    // whole string would be one relative name.
    for (char& c : windowsStyle)
        if (c == '/')
            c = '\\';
    EXPECT_TRUE(resources.FindFile(windowsStyle, folder));
    EXPECT_FALSE(resources.FindFile("C:\\abs\\file.xml", folder, false));
    EXPECT_FALSE(resources.FindFile((mRoot.Path() / "abs/missing.xml").string(), folder, false));
    EXPECT_FALSE(resources.FindFile("", folder, false));

    // Relative names written with "\" are found below the prefixes.
    Write(mProgramData / "Talvesk/plugin/controllers/keys.xml");
    EXPECT_TRUE(resources.FindFile("controllers\\keys.xml", folder));
    // Only the prefix comes back. "controllers" belongs to the name that was asked for and is not
    // part of folder.
    EXPECT_EQ(folder, Folder(mProgramData / "Talvesk/plugin"));
}

TEST_F(ResourcesTest, AddNewResourcesPathMovesTheFolderToTheFront)
{
    Resources resources(mProgramData.string(), mModule.string());
    // The lambda returns the list by value, so initial keeps the state before the calls below even
    // if the object's own list changes.
    const std::vector<std::string> initial = [&] {
        resources.EnsureInitialized();
        return resources.GetSearchPaths();
    }();

    resources.AddNewResourcesPath("");
    EXPECT_EQ(resources.GetSearchPaths(), initial);
    resources.AddNewResourcesPath("relative/path");
    EXPECT_EQ(resources.GetSearchPaths(), initial);
    EXPECT_EQ(resources.GetResourcesFolder(), "");

    const std::string other = (mRoot.Path() / "instrument2").string();
    resources.AddNewResourcesPath(other);
    // With and without the final '/' it is the same folder: the list grows by one entry, not by
    // two.
    resources.AddNewResourcesPath(other + "/");
    std::vector<std::string> expected = initial;
    expected.insert(expected.begin(), other + "/");
    EXPECT_EQ(resources.GetSearchPaths(), expected);
    EXPECT_EQ(resources.GetResourcesFolder(), other + "/");

    // An existing entry moves instead of being duplicated.
    resources.AddNewResourcesPath(initial.back());
    // Mirrors the move on the expected list: [o, a, z] turns into [z, o, a], with the length
    // unchanged.
    expected.pop_back();
    expected.insert(expected.begin(), initial.back());
    EXPECT_EQ(resources.GetSearchPaths(), expected);
}

TEST_F(ResourcesTest, ProductNameComesFromTheModuleFileName)
{
    struct NameCase
    {
        std::string mModule;
        std::string mProduct;
    };
    // None of these modules needs to exist. The ending is dropped, be it .so or .vst3, and a name
    // without one is used whole. The change from 3 to 4 depends on the exact spelling: "solvarra
    // 3" with a small s stays as it is.
    const NameCase cases[] = {
        {"/opt/x/Solvarra 3.so", "Solvarra 4"},
        {"/opt/x/Solvarra 3", "Solvarra 4"},
        {"/opt/x/solvarra 3.so", "solvarra 3"},
        {"/opt/x/Kelvane V.vst3", "Kelvane V"},
        {"", ""},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(Resources(mProgramData.string(), c.mModule).GetProductName(), c.mProduct)
            << c.mModule;

    // Without a module path only the data folder is searched.
    Resources unknown(mProgramData.string(), "");
    unknown.EnsureInitialized();
    const std::string pd = Folder(mProgramData / "Talvesk");
    // pd already ends with '/' and the empty product name adds nothing before the next one, hence
    // "Talvesk//" and "Talvesk//resources/". The strings are compared as text, so the doubled
    // slash matters here, though the file system ignores it.
    EXPECT_EQ(unknown.GetSearchPaths(), (std::vector<std::string>{pd + "/", pd + "/resources/"}));
}

TEST_F(ResourcesTest, SharedFolderPrefersTheInstalledOne)
{
    Resources resources(mProgramData.string(), mModule.string());
    // Neither folder exists yet. They are then created with the less preferred one first, so each
    // step shows the answer changing: an exception, the working copy, the installed folder.
    EXPECT_THROW(GetSharedFolderPath(resources), std::runtime_error);
    fs::create_directories(mBundle / "data/Shared");
    EXPECT_EQ(GetSharedFolderPath(resources), Folder(mBundle / "data/Shared"));
    fs::create_directories(mProgramData / "Talvesk/Shared");
    EXPECT_EQ(GetSharedFolderPath(resources), Folder(mProgramData / "Talvesk/Shared"));
    // The bank images lie below it, whether the shared folder ends with a separator or not.
    const std::string images =
        (mProgramData / "Talvesk/Shared").generic_string() + "/images/orv8_images/packs";
    EXPECT_EQ(GetPacksImageFolder(GetSharedFolderPath(resources)), images);
    EXPECT_EQ(GetPacksImageFolder((mProgramData / "Talvesk/Shared").string()), images);
    try
    {
        // The data root does not exist and there is no module path, which leaves no place to look.
        // EXPECT_THROW would check only the type, so the message is caught by hand, and FAIL
        // reports a call that returns.
        GetSharedFolderPath(Resources(mProgramData.string() + "/none", ""));
        FAIL();
    }
    catch (const std::runtime_error& inError)
    {
        EXPECT_STREQ(inError.what(), "ERROR : unable to find Shared folder");
    }
}

// Adds the means to put a library named helper.so into a folder and to ask a loaded one which
// build it is.
class SharedLibraryFolderTest : public ResourcesTest
{
protected:
    // The copies share one file name and differ only in content, so a search cannot tell them
    // apart but LoadedId can. The folder is made first because copy_file does not create it.
    void Plant(const fs::path& inFolder, const char* inSource)
    {
        fs::create_directories(inFolder);
        fs::copy_file(inSource, inFolder / "helper.so", fs::copy_options::overwrite_existing);
    }
    // Gives -1 both when the library does not load and when it lacks the function, so a comparison
    // with 1 fails in either case. The function is called while library is still in scope and its
    // code is loaded.
    static int LoadedId(const std::string& inPath)
    {
        SharedLibrary library;
        if (!library.LoadLib(inPath))
            return -1;
        const auto id = library.GetFunction<int (*)()>("KvFakeLibraryId");
        return id ? id() : -1;
    }
};

TEST_F(SharedLibraryFolderTest, InstalledLibraryWinsOverPlantedCopies)
{
    Plant(mCwd, BuildPaths::kFakeLibraryPlanted);
    Plant(mCwd / "x64", BuildPaths::kFakeLibraryPlanted);
    Plant(mBundle / "data/Shared/x64", BuildPaths::kFakeLibraryPlanted);
    Plant(mProgramData / "Talvesk/Shared/x64", BuildPaths::kFakeLibraryInstalled);
    ScopedWorkingDirectory cwd(mCwd);

    Resources resources(mProgramData.string(), mModule.string());
    // The resources folder is pointed at a planted copy on purpose: even then the installed folder
    // comes first.
    resources.SetResourcesFolder((mCwd / "x64").string());
    // The library name is given without its ending, and the folder comes back without a final '/',
    // unlike the one from GetSharedFolderPath.
    EXPECT_EQ(FindSharedLibraryFolder("helper", resources),
              (mProgramData / "Talvesk/Shared/x64").string());
    const std::string path = GetDynamicLibraryPath("helper", resources);
    EXPECT_EQ(path, (mProgramData / "Talvesk/Shared/x64/helper.so").string());
    EXPECT_EQ(FindDynamicLibraryPathIfAny("helper", resources), path);
    EXPECT_EQ(LoadedId(path), 1);
}

TEST_F(SharedLibraryFolderTest, LinksAreFollowedAndADanglingOneIsPassedOver)
{
    const fs::path installed = mProgramData / "Talvesk/Shared/x64";
    fs::create_directories(installed);
    // The entry helper.so is there, but its target is not, so the search has to go on to the
    // working copy.
    fs::create_symlink(mProgramData / "nothing-here.so", installed / "helper.so");
    Plant(mBundle / "data/Shared/x64", BuildPaths::kFakeLibraryPlanted);
    Resources resources(mProgramData.string(), mModule.string());
    EXPECT_EQ(FindSharedLibraryFolderIfAny("helper", resources),
              (mBundle / "data/Shared/x64").string());

    Plant(mProgramData / "real", BuildPaths::kFakeLibraryInstalled);
    // create_symlink fails on a name that is taken, so the dangling link goes first; fs::remove
    // deletes the link and not a target.
    fs::remove(installed / "helper.so");
    fs::create_symlink(mProgramData / "real/helper.so", installed / "helper.so");
    // The answer is the folder that holds the link, not "real", where the file itself lies.
    EXPECT_EQ(FindSharedLibraryFolderIfAny("helper", resources), installed.string());
    EXPECT_EQ(LoadedId(FindDynamicLibraryPathIfAny("helper", resources)), 1);
}

TEST_F(SharedLibraryFolderTest, LibraryBesideTheModuleAndResourcesFolders)
{
    // The resources folder exists: ".." after it only resolves through an existing folder.
    fs::create_directories(mProgramData / "Talvesk/plugin/resources");
    Resources resources(mProgramData.string(), mModule.string());
    resources.SetResourcesFolder((mProgramData / "Talvesk/plugin/resources").string());

    Plant(mProgramData / "Talvesk/plugin/Shared/x64", BuildPaths::kFakeLibraryInstalled);
    // Comparing fs::path values does not resolve "..", so the expected path has to be spelled with
    // "resources/..", just as the search puts it together.
    EXPECT_EQ(fs::path(FindSharedLibraryFolder("helper", resources)),
              mProgramData / "Talvesk/plugin/resources/../Shared/x64");

    // The copy beside the resources folder is still there, so this shows that the one in the
    // bundle is preferred.
    Plant(mBundle / "Shared/x64", BuildPaths::kFakeLibraryInstalled);
    EXPECT_EQ(FindSharedLibraryFolder("helper", resources), (mBundle / "Shared/x64").string());
}

TEST_F(SharedLibraryFolderTest, WorkingCopyIsTheLastResortAndTheCurrentDirectoryNone)
{
    Plant(mCwd, BuildPaths::kFakeLibraryPlanted);
    Plant(mCwd / "x64", BuildPaths::kFakeLibraryPlanted);
    ScopedWorkingDirectory cwd(mCwd);
    Resources resources(mProgramData.string(), mModule.string());
    try
    {
        FindSharedLibraryFolder("helper", resources);
        FAIL() << "the copy in the current directory must not be found";
    }
    catch (const std::runtime_error& inError)
    {
        EXPECT_STREQ(inError.what(), "ERROR : unable to find helper folder");
    }
    // The IfAny forms report the same miss with an empty string where the plain form throws.
    EXPECT_EQ(FindSharedLibraryFolderIfAny("helper", resources), "");
    EXPECT_EQ(FindDynamicLibraryPathIfAny("helper", resources), "");

    // A library that turns up later is found by the next search: nothing remembers the miss.
    Plant(mBundle / "data/Shared/x64", BuildPaths::kFakeLibraryPlanted);
    EXPECT_EQ(FindSharedLibraryFolder("helper", resources),
              (mBundle / "data/Shared/x64").string());
    EXPECT_EQ(FindSharedLibraryFolderIfAny("helper", resources),
              (mBundle / "data/Shared/x64").string());
    EXPECT_EQ(FindDynamicLibraryPathIfAny("helper", resources),
              (mBundle / "data/Shared/x64/helper.so").string());
}

TEST(ResourcesDataFolderTest, IsInDataFolder)
{
    std::string base;
    EXPECT_TRUE(IsInDataFolder("/wc/data/Kelvane V_gui.xml", base));
    EXPECT_EQ(base, "/wc");
    // Backslashes come back as '/', in the base as well.
    EXPECT_TRUE(IsInDataFolder("C:\\wc\\data\\gui.xml", base));
    EXPECT_EQ(base, "C:/wc");
    // Only a folder named exactly "data" counts, not a longer name or another case. The base is
    // written even when the answer is false; it is then the folder of the file.
    EXPECT_FALSE(IsInDataFolder("/wc/database/gui.xml", base));
    EXPECT_EQ(base, "/wc/database");
    EXPECT_FALSE(IsInDataFolder("/wc/Data/gui.xml", base));
    EXPECT_EQ(base, "/wc/Data");
}

TEST(ResourcesSingletonTest, ProcessInstanceUsesTheTestDataRootAndExecutable)
{
    Resources* resources = Resources::GetInstance();
    ASSERT_NE(resources, nullptr);
    const char* dataRoot = std::getenv("TALVESK_PROGRAMDATA");
    // The variable has to be set by whoever runs the tests. Without it the test ends here, before
    // a path is built from a null pointer.
    ASSERT_NE(dataRoot, nullptr);
    EXPECT_EQ(resources->GetProgramDataPath(), fs::path(dataRoot).string());
    // Taken from the name of the test executable, so renaming that binary breaks this line.
    EXPECT_EQ(resources->GetProductName(), "basictools_tests");
    EXPECT_FALSE(IsUILibraryTestBinary());
    EXPECT_FALSE(IsWrapperLibTestBinary());

    std::string path;
    EXPECT_TRUE(GetKnownFolderPath(Platform::EKnownFolder::CommonAppData, path));
    EXPECT_EQ(path, resources->GetProgramDataPath());
}
} // namespace
} // namespace Talvesk
