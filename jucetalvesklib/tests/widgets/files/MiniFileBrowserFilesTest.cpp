/*
 * Tests the file rules of a browser on real files: listing and stepping, finding by name, choosing
 * a save target, and deciding what may be deleted. The functions take the declared folders as a
 * list and keep no state, so each test works on the fixture's two folders or on a list of its own.
 * Failures come back as a problem text, an empty optional or false. Paths are judged by where they
 * lead, so "..", links and look-alike prefixes are covered along with ordinary names.
 */
#include "jucetalvesklib/src/widgets/files/MiniFileBrowserFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/src/TempDir.h"

namespace Talvesk::JuceTalveskLib::BrowserFiles
{
namespace
{
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Folders A (writable) and B (read-only, hidden from menus) below a temporary root, with files
// that sort differently in bytes and in menus.
class MiniFileBrowserFilesTest : public ::testing::Test
{
protected:
    MiniFileBrowserFilesTest()
    {
        // b.mid exists in both folders, which lets a test see which one wins. The mixed upper and
        // lower case tests the extension filter and the sort order.
        for (const char* file : {"A/b.mid", "A/Default.mid", "A/Z.MID", "A/a.Mid", "A/notes.txt",
                                 "B/c.mid", "B/b.mid", "outside.mid"})
            mRoot.WriteFile(file, "x");
        // A directory with a matching extension: a filter that looked only at names would list it
        // as a file.
        fs::create_directories(mRoot.Path() / "A" / "folder.mid");
        // The first flag marks a folder as read-only and the last one hides it from menus.
        mFolders = {{Path("A"), false, false, false}, {Path("B"), true, false, true}};
    }
    std::string Path(const std::string& inRelative) const
    {
        return (mRoot.Path() / inRelative).generic_string();
    }
    Strings Names(const Strings& inPaths) const
    {
        // Paths relative to the root keep the expected lists free of the temporary directory's
        // name.
        Strings names;
        for (const std::string& path : inPaths)
            names.push_back(fs::path(path).lexically_relative(mRoot.Path()).generic_string());
        return names;
    }

    ::Talvesk::Test::TempDir mRoot;
    // The order matters: a lookup by name takes the first folder that has the file, while "save
    // as" takes the last writable one.
    std::vector<Folder> mFolders;
    // Given in lower case, yet Z.MID and a.Mid must match as well.
    const Strings mMidi = {".mid"};
};

TEST_F(MiniFileBrowserFilesTest, FoldersListDefaultFirstThenByteOrderAndFilterByExtension)
{
    std::string problem;
    // In byte order "Z" (90) comes before "a" (97), so Z.MID precedes a.Mid.
    EXPECT_EQ(Names(ListFolder(mFolders[0], mMidi, false, problem)),
              (Strings{"A/Default.mid", "A/Z.MID", "A/a.Mid", "A/b.mid"}));
    EXPECT_TRUE(problem.empty()) << problem;
    EXPECT_EQ(Names(ListFolder(mFolders[0], {}, false, problem)),
              (Strings{"A/Default.mid", "A/Z.MID", "A/a.Mid", "A/b.mid", "A/notes.txt"}))
        << "no extension list: every file, never a folder";

    // The set sorts by full path, so all of A comes before B and Default.mid gets no special
    // place.
    const std::set<std::string> known = KnownFiles(mFolders, mMidi);
    EXPECT_EQ(Names(Strings(known.begin(), known.end())),
              (Strings{"A/Default.mid", "A/Z.MID", "A/a.Mid", "A/b.mid", "B/b.mid", "B/c.mid"}))
        << "stepping follows the byte order, hidden folders included";

    // A leading wildcard is dropped and the rest is lowered; a text without a dot has no
    // extension.
    EXPECT_EQ(LowerExtension("*.MID"), ".mid");
    EXPECT_EQ(LowerExtension("noext"), "");
}

TEST_F(MiniFileBrowserFilesTest, MissingFoldersAreReportedOrCreated)
{
    std::string problem;
    const Folder missing{Path("C/deep"), false, true, false};
    // With the third argument false, the missing folder is only reported and not created.
    EXPECT_TRUE(ListFolder(missing, mMidi, false, problem).empty());
    EXPECT_FALSE(problem.empty());
    // Cleared so that the next check sees only what the second call reports.
    problem.clear();
    EXPECT_TRUE(ListFolder(missing, mMidi, true, problem).empty());
    EXPECT_TRUE(problem.empty()) << problem;
    // Both levels, C and deep, were missing and had to be created.
    EXPECT_TRUE(fs::is_directory(Path("C/deep")));

    // A file in the way of a folder: the creation fails, is reported, and nothing is listed.
    const Folder blocked{Path("outside.mid/sub"), false, true, false};
    EXPECT_TRUE(ListFolder(blocked, mMidi, true, problem).empty());
    EXPECT_NE(problem.find("could not create"), std::string::npos) << problem;
    const Folder notAFolder{Path("outside.mid"), false, false, false};
    EXPECT_TRUE(ListFolder(notAFolder, mMidi, false, problem).empty());
    EXPECT_NE(problem.find("not a folder"), std::string::npos) << problem;
}

TEST_F(MiniFileBrowserFilesTest, StepsWrapRoundAndNeedTwoFiles)
{
    const std::set<std::string> known = {"/x/a", "/x/b", "/x/c"};
    struct Case
    {
        std::string current;
        bool next;
        std::string expected;
    };
    // Next after the last file gives the first, and previous before the first gives the last. A
    // current file that is not in the set still yields a step: from "" next gives the first file,
    // and from "/y/gone" previous gives the last.
    for (const Case& c : {Case{"/x/a", true, "/x/b"}, Case{"/x/c", true, "/x/a"},
                          Case{"/x/a", false, "/x/c"}, Case{"/x/b", false, "/x/a"},
                          Case{"", true, "/x/a"}, Case{"/y/gone", false, "/x/c"}})
    {
        SCOPED_TRACE(c.current + (c.next ? " next" : " prev"));
        EXPECT_EQ(StepFile(known, c.current, c.next), std::optional<std::string>(c.expected));
    }
    // With one file or none there is nothing to step to, so the result is empty instead of the
    // same file again.
    EXPECT_FALSE(StepFile({"/x/a"}, "/x/a", true).has_value());
    EXPECT_FALSE(StepFile({}, "", false).has_value());
}

TEST_F(MiniFileBrowserFilesTest, NamesAreFoundOnlyInsideTheDeclaredFolders)
{
    EXPECT_EQ(FindByName(mFolders, "b.mid"), std::optional<std::string>(Path("A/b.mid")))
        << "the first folder wins";
    EXPECT_EQ(FindByName(mFolders, "c.mid"), std::optional<std::string>(Path("B/c.mid")));
    // Only a bare file name is accepted. "B/c.mid" is refused although that file lies in a
    // declared folder, and both kinds of slash count as separators. "folder.mid" exists but is a
    // directory.
    for (const std::string& name :
         {std::string("../outside.mid"), std::string("..\\outside.mid"), Path("outside.mid"),
          std::string("B/c.mid"), std::string(".."), std::string(""), std::string("folder.mid"),
          std::string("missing.mid")})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FindByName(mFolders, name).has_value());
    }

    // A link inside a folder that leads out of it is not followed.
    fs::create_symlink(Path("outside.mid"), Path("A/link.mid"));
    // The name is a plain one and the link lies in A, so it can only be refused because of where
    // the link leads.
    EXPECT_FALSE(FindByName(mFolders, "link.mid").has_value());
}

TEST_F(MiniFileBrowserFilesTest, SaveAsNamesAndTargets)
{
    struct Case
    {
        std::string name;
        bool valid;
    };
    // The limit is 32 characters. Reserved device names are refused in upper, lower and mixed
    // case, as are separators, a leading space or dot, a trailing dot and bytes outside ASCII.
    for (const Case& c : {
             Case{"My Song (v2) [a]&{b}'", true},
             Case{"x", true},
             Case{std::string(32, 'n'), true},
             Case{std::string(33, 'n'), false},
             Case{"", false},
             Case{" lead", false},
             Case{"trail.", false},
             Case{".hidden", false},
             Case{"CON", false},
             Case{"con", false},
             Case{"Com1", false},
             Case{"a/b", false},
             Case{"a\\b", false},
             Case{"..", false},
             Case{"semi;colon", false},
             Case{"\xC3\xA9t\xC3\xA9", false},
         })
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidSaveAsName(c.name), c.valid);
    }
    EXPECT_EQ(SaveAsPath("/data/A", "Song", ".xml"), std::optional<std::string>("/data/A/Song.xml"));
    // The name check also applies when the path is built, so a refused name yields no path at all.
    EXPECT_FALSE(SaveAsPath("/data/A", "CON", ".xml").has_value());
    EXPECT_FALSE(SaveAsPath("", "Song", ".xml").has_value());

    // The last writable folder, shown or not.
    const std::vector<Folder> folders = {
        {"/a", false, false, false}, {"/b", false, false, true}, {"/c", true, false, false}};
    // /c comes later but is read-only, so the search falls back to /b, which counts although it is
    // hidden.
    EXPECT_EQ(SaveAsFolder(folders), std::optional<std::string>("/b"));
    EXPECT_FALSE(SaveAsFolder({{"/c", true, false, false}}).has_value());
}

TEST_F(MiniFileBrowserFilesTest, SaveAsWritesIntoTheLastWritableFolderAndNeverOverwritesUnasked)
{
    // Writable A, read-only B, writable C (hidden): C is the target.
    std::vector<Folder> folders = mFolders;
    // Added last, so C becomes the target even though A is writable too. It is hidden, which must
    // not matter.
    folders.push_back({Path("C"), false, false, true});
    mRoot.WriteFile("C/Taken.mid", "x");
    struct Case
    {
        std::string name;
        bool canAsk;
        SaveAsAction expected;
        std::string path;
    };
    // An existing target leads to a question only if one can be asked; without a popup the same
    // name gives kSave. Refused names keep the dialog open and carry no path.
    for (const Case& c : {
             Case{"New", true, SaveAsAction::kSave, "C/New.mid"},
             Case{"Taken", true, SaveAsAction::kAskOverwrite, "C/Taken.mid"},
             Case{"Taken", false, SaveAsAction::kSave, "C/Taken.mid"},
             Case{"", true, SaveAsAction::kKeepAsking, ""},
             Case{"CON", true, SaveAsAction::kKeepAsking, ""},
             Case{"../A/b", true, SaveAsAction::kKeepAsking, ""},
         })
    {
        SCOPED_TRACE(c.name + (c.canAsk ? " with a popup" : " without a popup"));
        const SaveAsDecision decision = DecideSaveAs(folders, c.name, ".mid", c.canAsk);
        EXPECT_EQ(decision.mAction, c.expected);
        // Path("") would give the root folder, so an empty expectation is compared with an empty
        // string instead.
        EXPECT_EQ(decision.mPath, c.path.empty() ? std::string() : Path(c.path));
    }
    EXPECT_EQ(DecideSaveAs({{Path("B"), true, false, false}}, "New", ".mid", true).mAction,
              SaveAsAction::kKeepAsking)
        << "no writable folder";
}

TEST_F(MiniFileBrowserFilesTest, SelectionsAndDeletionsStayInTheDeclaredFolders)
{
    struct Case
    {
        std::string path;
        bool declared;
        bool deletable;
    };
    // A file must lie directly in a declared folder once ".." is resolved: "A/../A/b.mid" passes
    // and "A/../outside.mid" does not. Deleting also needs a writable folder, which is why B/c.mid
    // is declared but not deletable.
    for (const Case& c : {
             Case{Path("A/b.mid"), true, true},
             Case{Path("A/../A/b.mid"), true, true},
             Case{Path("B/c.mid"), true, false}, // read-only folder
             Case{Path("outside.mid"), false, false},
             Case{Path("A/sub/deeper.mid"), false, false}, // not directly inside
             Case{Path("A/../outside.mid"), false, false},
             Case{"", false, false},
         })
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsInDeclaredFolder(mFolders, c.path), c.declared);
        EXPECT_EQ(CanDelete(mFolders, c.path), c.deletable);
    }
    // The same folder reached through a link counts as that folder.
    fs::create_directory_symlink(Path("A"), Path("alias"));
    // The path text names "alias", which is not in the folder list, so the real folders have to be
    // compared.
    EXPECT_TRUE(CanDelete(mFolders, Path("alias/b.mid")));
}

TEST_F(MiniFileBrowserFilesTest, RelativePresetPathsStayBelowTheRoot)
{
    // The fixture never creates this folder, so these paths are resolved without the files having
    // to exist.
    const std::string root = Path("Presets");
    struct Case
    {
        std::string relative;
        std::optional<std::string> expected;
    };
    // Backslashes count as separators, so "\etc\passwd" is as absolute as its slash form.
    // "Bank/../../secret" goes down one level and up two, which ends above the root.
    for (const Case& c : {
             Case{"Bank/Lead.kvp", root + "/Bank/Lead.kvp"},
             Case{"Bank\\Lead.kvp", root + "/Bank/Lead.kvp"},
             Case{"./Bank/./Lead.kvp", root + "/Bank/Lead.kvp"},
             Case{"../secret", std::nullopt},
             Case{"Bank/../../secret", std::nullopt},
             Case{"/etc/passwd", std::nullopt},
             Case{"\\etc\\passwd", std::nullopt},
             Case{"C:\\Windows", std::nullopt},
             Case{"", std::nullopt},
         })
    {
        SCOPED_TRACE(c.relative);
        EXPECT_EQ(ResolveBelowRoot(root, c.relative), c.expected);
    }
    // With an empty root there is nothing to stay below, so even a harmless relative path gives no
    // result.
    EXPECT_FALSE(ResolveBelowRoot("", "Bank/Lead.kvp").has_value());
    EXPECT_TRUE(IsInside(Path("A"), Path("A/b.mid")));
    // A folder does not lie inside itself. "AB" shares its first letter with "A" but is another
    // folder, so whole path parts must be compared and not just the leading text.
    EXPECT_FALSE(IsInside(Path("A"), Path("A")));
    EXPECT_FALSE(IsInside(Path("A"), Path("AB/b.mid")));
}

TEST_F(MiniFileBrowserFilesTest, RemovalReportsWhatItCouldNotRemove)
{
    std::string problem;
    EXPECT_TRUE(RemoveFile(Path("A/b.mid"), problem)) << problem;
    EXPECT_FALSE(fs::exists(Path("A/b.mid")));
    // Removing the same file a second time fails and has to say why.
    EXPECT_FALSE(RemoveFile(Path("A/b.mid"), problem));
    EXPECT_FALSE(problem.empty());
    // Cleared so that the last check proves the refused folder left a message of its own.
    problem.clear();
    EXPECT_FALSE(RemoveFile(Path("A/folder.mid"), problem)) << "a folder is never removed";
    EXPECT_TRUE(fs::is_directory(Path("A/folder.mid")));
    EXPECT_FALSE(problem.empty());
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::BrowserFiles
