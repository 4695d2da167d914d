// scripts/install and its uninstall in a temporary home: factory files are replaced, user files
// and "User" folders are never touched, uninstall removes only what install put there, and the
// installed bundle runs read-only without anything written into it.
#include "kelvane/tests/factory/FactoryPresetSupport.h"
#include "kelvane/tests/factory/InstalledCopy.h"

#include <set>

namespace Talvesk::Kelvane::FactoryTest
{
namespace
{
// Each test builds its own InstalledCopy, whose constructor has already run the install script
// once, so the first checks see a fresh install and later RunInstall calls act on top of it. Two
// kinds of evidence are compared: ReadBytes for the content of single files, and Tree for which
// files and folders exist. Tree returns sorted relative paths, so two snapshots compare equal
// whatever order the directory is read in, but a file whose content alone changed does not show.
std::set<std::string> Tree(const fs::path& inRoot)
{
    std::set<std::string> entries;
    std::error_code error;
    // The error_code overloads end the walk instead of throwing, so a root that does not exist
    // gives an empty set.
    for (fs::recursive_directory_iterator it(inRoot, error), end; !error && it != end;
         it.increment(error))
        entries.insert(fs::relative(it->path(), inRoot).generic_string());
    return entries;
}

void WriteText(const fs::path& inPath, const std::string& inText)
{
    fs::create_directories(inPath.parent_path());
    // The unnamed stream closes at the end of this statement, so the bytes are in the file before
    // the script, a separate process, looks at it.
    std::ofstream(inPath, std::ios::binary | std::ios::trunc) << inText;
}

TEST(Install, PutsTheBundleAndTheLibraryInPlaceAndAgainOverItself)
{
    InstalledCopy install;
    EXPECT_TRUE(fs::is_regular_file(install.Bundle() / "Contents/x86_64-linux/kelvane_vst3.so"));
    EXPECT_TRUE(
        fs::is_regular_file(install.Bundle() / "Contents/x86_64-linux/libkelvaneProcessor.so"));
    EXPECT_TRUE(fs::is_regular_file(install.Product() / "presets.featured.xml"));
    for (const std::string& name : FactoryPresetNames())
        EXPECT_EQ(ReadBytes(install.Product() / "Factory" / name),
                  ReadBytes(ProductFolder() / "Factory" / name))
            << name;
    // The constructor's run already left install.out in the home, so the second run's output adds
    // no entry.
    const auto first = Tree(install.Home());
    EXPECT_EQ(install.RunInstall(""), 0);
    EXPECT_EQ(Tree(install.Home()), first);
}

TEST(Install, ReplacesFactoryFilesAndLeavesUserFilesAlone)
{
    InstalledCopy install;
    const fs::path user = install.Product() / "User" / "My Bank" / "My Sound";
    const fs::path edited = install.Product() / "Factory" / "Leads" / "Sync Lead";
    const fs::path ownCopy = install.Product() / "Factory" / "Leads" / "My Own Copy";
    // Like ownCopy, this is an extra file below Factory; what sets it apart is its line in the
    // manifest, a path relative to the data root.
    const fs::path stale = install.Product() / "Factory" / "Retired" / "Gone";
    WriteText(user, "user preset bytes");
    WriteText(edited, "edited factory preset");
    WriteText(ownCopy, "a file the user put there");
    WriteText(stale, "from an earlier release");
    // An earlier release installed the stale file.
    std::ofstream(install.DataRoot() / "install" / "kelvane_v.manifest", std::ios::app)
        << "Presets/Kelvane V/Factory/Retired/Gone\n";

    ASSERT_EQ(install.RunInstall(""), 0);
    EXPECT_EQ(ReadBytes(user), "user preset bytes");
    EXPECT_EQ(ReadBytes(ownCopy), "a file the user put there");
    EXPECT_EQ(ReadBytes(edited), ReadBytes(ProductFolder() / "Factory" / "Leads" / "Sync Lead"));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_FALSE(fs::exists(stale.parent_path()));

    ASSERT_EQ(install.RunInstall("--uninstall"), 0);
    EXPECT_FALSE(fs::exists(install.Bundle()));
    EXPECT_FALSE(fs::exists(install.Product() / "presets.featured.xml"));
    EXPECT_FALSE(fs::exists(install.Product() / "Factory" / "Stereo"));
    EXPECT_EQ(ReadBytes(user), "user preset bytes");
    EXPECT_EQ(ReadBytes(ownCopy), "a file the user put there");
    // Tree lists folders too: "Leads" remains because it still holds the user's file, while every
    // other factory folder must be gone.
    EXPECT_EQ(Tree(install.Product() / "Factory"),
              (std::set<std::string>{"Leads", "Leads/My Own Copy"}));
    EXPECT_TRUE(fs::is_directory(install.Home() / ".vst3"));
    // A second uninstall has nothing left to do.
    EXPECT_EQ(install.RunInstall("--uninstall"), 0);
    EXPECT_EQ(ReadBytes(user), "user preset bytes");
}

TEST(Install, ReadOnlyBundleStartsAndNothingIsWrittenIntoIt)
{
    InstalledCopy install;
    const auto before = Tree(install.Bundle());
    fs::permissions(install.Bundle(),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // Creating a file needs write permission on its folder, so only the folders change and the
    // files keep their modes.
    for (const auto& entry : fs::recursive_directory_iterator(install.Bundle()))
        if (entry.is_directory())
            fs::permissions(entry.path(),
                            fs::perms::owner_write | fs::perms::group_write |
                                fs::perms::others_write,
                            fs::perm_options::remove);
    {
        // The inner scope destroys the session and then the bundle before the permissions return
        // and the tree is compared, so files written during shutdown count too.
        BundleInstance bundle(install.Bundle().string());
        auto session = bundle.NewSession(48000.0);
        ASSERT_TRUE(session);
        const NoteRender r = PlayNotes(*session, 48000.0, {60}, 0.5, 4.0);
        EXPECT_GT(::Talvesk::Test::ToDb(
                      ::Talvesk::Test::Rms(std::span<const float>(r.mLeft).first(r.mNoteOffFrame))),
                  -50.0);
    }
    // Without write permission the home's destructor could not empty these folders, and it ignores
    // the error, so the copy would stay behind unnoticed.
    for (const auto& entry : fs::recursive_directory_iterator(install.Bundle()))
        if (entry.is_directory())
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
    fs::permissions(install.Bundle(), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(Tree(install.Bundle()), before);
    // The preset database lives beside the presets in the data root.
    EXPECT_TRUE(fs::is_directory(install.DataRoot() / "Presets"));
}
} // namespace
} // namespace Talvesk::Kelvane::FactoryTest
